#include "places/PlaceText.h"

#include "foundation/NameText.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "foundation/WordLists.h"
#include "model/PlaceFlagNamesSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/RecentFlag.h"
#include "places/PlaceDetail.h"
#include "model/RecordTransaction.h"
#include "model/RecordsetOwner.h"
#include "platform/MessageBoxes.h"
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDateTime.h"
#include "platform/db/DbStatement.h"
#include "prefs/OptionsDoc.h"

#include <QHash>
#include <QScopeGuard>
#include <QVarLengthArray>

#include <algorithm>

namespace {

constexpr int kStrTooManyParts = 2636;
constexpr int kStrConfirmNewName = 2610;
constexpr int kStrLevelWords = 41566;
constexpr int kStrSiteTypes = 41569;
constexpr int kStrSiteWords = 41570;
constexpr int kStrTempleCodes = 34178;
constexpr int kMaxChain = 64;
// The [Name] column's size: a longer name is cut when saved.
constexpr int kNameColumnSize = 255;
constexpr int kPlainFlags = kPlacePlain | kPlaceShowWellknown;

// A word list of the language module, upper case, each item between blanks.
QStringList UpperWordList(int stringId)
{
    QStringList list;
    SplitToArray(list, ResString(stringId).toUpper(), QStringLiteral(";"), QStringLiteral(" "), QStringLiteral(" "));
    return list;
}

const QStringList& SiteTypeNames()
{
    static const QStringList names = UpperWordList(kStrSiteTypes);
    return names;
}

const QStringList& SiteWords()
{
    static const QStringList words = UpperWordList(kStrSiteWords);
    return words;
}

const QStringList& TempleCodes()
{
    static const QStringList codes = LoadProgramString(kStrTempleCodes).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return codes;
}

bool IsDigitChar(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int DigitCount(const QString& text)
{
    int digits = 0;
    for (QChar c : text)
        digits += IsDigitChar(c) ? 1 : 0;
    return digits;
}

// "%06d%c%07d%c": latitude, hemisphere, longitude, hemisphere.
bool IsCoordinates(const QString& part)
{
    if (part.size() != 15)
        return false;
    const QChar northSouth = part.at(6);
    const QChar eastWest = part.at(14);
    if ((northSouth != QLatin1Char('N') && northSouth != QLatin1Char('S'))
        || (eastWest != QLatin1Char('E') && eastWest != QLatin1Char('W')))
        return false;
    const int latitude = part.left(6).toInt();
    const int longitude = part.mid(7, 7).toInt();
    return QString::asprintf("%06d%c%07d%c", latitude, northSouth.toLatin1(), longitude, eastWest.toLatin1()) == part;
}

enum class NumberKind { kNone, kPostal, kTelephone };

// A part of digits and "+-()./ " that holds one of " +-().": a ZIP+4 or a
// telephone number.
NumberKind NumericKind(const QString& part)
{
    static const QString allowed = QStringLiteral("0123456789 +-()./");
    static const QString marks = QStringLiteral(" +-().");
    if (part.size() < 6)
        return NumberKind::kNone;
    bool hasMark = false;
    for (QChar c : part) {
        if (!allowed.contains(c))
            return NumberKind::kNone;
        hasMark = hasMark || marks.contains(c);
    }
    const int digits = DigitCount(part);
    if (digits == 0 || !hasMark)
        return NumberKind::kNone;
    if (part.at(5) == QLatin1Char('-') && ((digits == 9 && part.size() == 10) || (digits == 8 && part.size() == 9)))
        return NumberKind::kPostal;
    return digits >= 7 ? NumberKind::kTelephone : NumberKind::kNone;
}

// Upper-case letters and digits with blanks and hyphens ("LE1 5WW"): at
// most three letters in a row, never a letter right after a blank.
bool IsLetterPostalCode(const QString& part)
{
    if (part.size() < 3 || DigitCount(part) == 0 || part != part.toUpper())
        return false;
    if (part == QLatin1String("WW1") || part == QLatin1String("WW2"))
        return false;
    int letters = 0;
    QChar before;
    for (QChar c : part) {
        if (c.isLetter()) {
            if (++letters > 3 || before == QLatin1Char(' '))
                return false;
        } else if (IsDigitChar(c) || c == QLatin1Char(' ') || c == QLatin1Char('-')) {
            letters = 0;
        } else {
            return false;
        }
        before = c;
    }
    return true;
}

bool IsTitleWord(const QString& part)
{
    qsizetype end = 0;
    while (end < part.size() && part.at(end) != QLatin1Char('.') && part.at(end) != QLatin1Char(' '))
        ++end;
    const QString word = part.left(end).toUpper();
    for (const char* title : {"MR", "MRS", "MS", "DR", "REV"}) {
        if (word == QLatin1String(title))
            return true;
    }
    return false;
}

// A column of the row a statement stands on, as a whole number the way a
// read value converts: integers cut to int, null as 0, other kinds through
// their value.
int PlaceRowInt(const DbStatement& stmt, int column)
{
    if (sqlite3_column_type(stmt.Handle(), column) == SQLITE_INTEGER)
        return int(stmt.Int64(column));
    return stmt.Value(column).toInt();
}

} // namespace

// The parts of a text, lowest first; the first siteCount are site parts.
struct CPlaceTextParser::Parts
{
    QStringList text;
    QList<int> level;
    int siteCount = 0;

    void RemoveAt(qsizetype i)
    {
        text.removeAt(i);
        level.removeAt(i);
        if (i < siteCount)
            --siteCount;
    }
};

CPlaceTextParser::CPlaceTextParser(DbDatabase& db)
    : m_db(db)
{
}

CPlaceTextParser::~CPlaceTextParser() = default;

CPlacesSet& CPlaceTextParser::PlaceRows()
{
    if (!m_placeRows)
        m_placeRows = std::make_unique<CPlacesSet>(&m_db);
    if (!m_placeRows->IsOpen())
        m_placeRows->Open();
    return *m_placeRows;
}

CPlacesNamesSet& CPlaceTextParser::NameRows()
{
    if (!m_nameRows)
        m_nameRows = std::make_unique<CPlacesNamesSet>(&m_db);
    if (!m_nameRows->IsOpen())
        m_nameRows->Open();
    return *m_nameRows;
}

void CPlaceTextParser::NormalizePlaceText(QString& text)
{
    // A level signature: "(", only "123456-", ")" at the end.
    QString trimmed = text.trimmed();
    CPlacesNamesSet::RemoveLevelSignature(trimmed);
    trimmed = trimmed.trimmed();
    if (trimmed.startsWith(QLatin1Char('<')) && trimmed.endsWith(QLatin1Char('>')))
        trimmed = trimmed.mid(1, trimmed.size() - 2);
    qsizetype start = 0;
    qsizetype end = trimmed.size();
    const auto isEdge = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char(','); };
    while (start < end && isEdge(trimmed.at(start)))
        ++start;
    while (end > start && isEdge(trimmed.at(end - 1)))
        --end;
    text = trimmed.mid(start, end - start);
}

bool CPlaceTextParser::IsTempleCode(const QString& text)
{
    return !text.isEmpty() && text == text.toUpper() && TempleCodes().contains(text);
}

int CPlaceTextParser::SiteTypeOf(const QString& text)
{
    const QStringList& words = SiteWords();
    QString prepared = text;
    prepared.replace(QLatin1Char('.'), QLatin1Char(' '));
    prepared = prepared.simplified();
    const unsigned options = kFindUpper | kFindPadBlanks;
    int found = FindWordInText(words, prepared, options | kFindAtEnd);
    if (found < 0)
        found = FindWordInText(words, prepared, options | kFindBeforeOf);
    if (found < 0)
        return IsTempleCode(text) ? kTempleType : -1;
    // The site-word list runs each type's name before the words meaning it.
    for (int i = found; i >= 0; --i) {
        const int type = int(SiteTypeNames().indexOf(words.at(i)));
        if (type >= 0)
            return type;
    }
    return -1;
}

void CPlaceTextParser::SetKeepNameChains(bool keep)
{
    m_keepChains = keep;
    m_keptParents.clear();
    m_keptLevels.clear();
    ForgetKeptNames();
}

void CPlaceTextParser::ForgetKeptNames()
{
    m_keptHits.clear();
    m_keptHitTexts.clear();
}

bool CPlaceTextParser::TextOrder::operator()(const QString& a, const QString& b) const
{
    return CompareTextIgnoringCase(a, b) < 0;
}

DbStatement& CPlaceTextParser::NameRowsOfText()
{
    // The two forms as a list walk the name index in its order where two
    // alternatives would be sorted again.
    return m_db.CachedStatement(
        QStringLiteral("SELECT [ID], [Level], [Parent ID], [Flags], [Full ID], [Name] FROM [Place Names] "
                       "WHERE [Name] IN (?1, ?1 || '.') ORDER BY [Name], [ID]"));
}

const QList<CPlaceTextParser::NameHit>& CPlaceTextParser::KeptNameHits(const QString& key)
{
    if (const auto kept = m_keptHits.constFind(key); kept != m_keptHits.constEnd())
        return kept.value();
    DbStatement& rows = NameRowsOfText();
    const auto done = qScopeGuard([&rows] { rows.Reset(); });
    rows.Bind(1, key);
    QList<NameHit> hits;
    while (rows.Step())
        hits.append({PlaceRowInt(rows, 0), PlaceRowInt(rows, 1), PlaceRowInt(rows, 2), PlaceRowInt(rows, 3),
            PlaceRowInt(rows, 4), rows.Text(5)});
    m_keptHitTexts.emplace(key, key);
    m_keptHitTexts.emplace(key + QLatin1Char('.'), key);
    return m_keptHits.insert(key, std::move(hits)).value();
}

void CPlaceTextParser::KeepNewNameHit(const NameHit& hit)
{
    // The rows are in the order of their names, equal names by id: the new
    // row goes after every name not above its own.
    const auto [first, last] = m_keptHitTexts.equal_range(hit.name);
    for (auto it = first; it != last; ++it) {
        const auto kept = m_keptHits.find(it->second);
        if (kept == m_keptHits.end())
            continue;
        QList<NameHit>& hits = kept.value();
        const auto at = std::upper_bound(hits.begin(), hits.end(), hit,
            [](const NameHit& added, const NameHit& row) { return CompareTextIgnoringCase(added.name, row.name) < 0; });
        hits.insert(at, hit);
    }
}

template <class Body>
bool CPlaceTextParser::WriteAllOrNothing(Body&& body, bool failsOnlyByEngine)
{
    bool done = false;
    const auto forget = qScopeGuard([&] {
        if (!done) {
            m_keptParents.clear();
            m_keptLevels.clear();
            ForgetKeptNames();
            m_recentFlag = 0;
        }
    });
    if (failsOnlyByEngine && m_enclosedFailsWhole && m_db.GetTransactionLevel() > 0) {
        // An engine failure passes on and undoes the whole enclosing load,
        // and the body has no other way to fail: an undo point of its own
        // would never be used.
        done = std::forward<Body>(body)();
        return done;
    }
    done = RunAllOrNothing(&m_db, std::forward<Body>(body));
    return done;
}

bool CPlaceTextParser::FailsOnlyByEngine(const Parts& parts) const
{
    // Each part becomes names written directly, which fail only by an
    // engine error; a part written through the sets (a name cut to its
    // column) or an empty one may end the write without one.
    if (!m_directRows)
        return false;
    for (const QString& part : parts.text) {
        if (part.trimmed().isEmpty() || part.size() > kNameColumnSize)
            return false;
    }
    return true;
}

int CPlaceTextParser::LevelOf(int nameId)
{
    if (m_keepChains) {
        if (const auto kept = m_keptLevels.constFind(nameId); kept != m_keptLevels.constEnd())
            return kept.value();
    }
    DbStatement& stmt = m_db.CachedStatement(QStringLiteral("SELECT [Level] FROM [Place Names] WHERE [ID] = ?"));
    stmt.BindInt64(1, nameId);
    const int level = stmt.Step() && !stmt.IsNull(0) ? int(stmt.Int64(0)) : 0;
    stmt.Reset();
    if (m_keepChains)
        m_keptLevels.insert(nameId, level);
    return level;
}

int CPlaceTextParser::ParentOf(int nameId)
{
    if (m_keepChains) {
        if (const auto kept = m_keptParents.constFind(nameId); kept != m_keptParents.constEnd())
            return kept.value();
    }
    DbStatement& stmt = m_db.CachedStatement(QStringLiteral("SELECT [Parent ID] FROM [Place Names] WHERE [ID] = ?"));
    stmt.BindInt64(1, nameId);
    const int parent = stmt.Step() && !stmt.IsNull(0) ? int(stmt.Int64(0)) : 0;
    stmt.Reset();
    if (m_keepChains)
        m_keptParents.insert(nameId, parent);
    return parent;
}

bool CPlaceTextParser::HasAncestor(int nameId, int parentId, int ancestor, QHash<int, int>& reach)
{
    // Up the chain from the name, its parent already read, at most
    // kMaxChain steps. The names of one look-up share their upper names:
    // reach keeps, of each name walked through, the steps from it up to the
    // ancestor, or -1 when its chain ends without it.
    QVarLengthArray<int, 8> path;
    int node = nameId;
    int next = parentId;
    for (int depth = 0; depth < kMaxChain; ++depth) {
        path.append(node);
        if (next <= 0 || next == node) {
            for (int walked : path)
                reach.insert(walked, -1);
            return false;
        }
        if (next == ancestor) {
            for (qsizetype i = 0; i < path.size(); ++i)
                reach.insert(path.at(i), int(path.size() - i));
            return true;
        }
        if (const auto known = reach.constFind(next); known != reach.constEnd()) {
            if (known.value() < 0) {
                for (int walked : path)
                    reach.insert(walked, -1);
                return false;
            }
            const int total = int(path.size()) + known.value();
            if (total > kMaxChain)
                return false;
            for (qsizetype i = 0; i < path.size(); ++i)
                reach.insert(path.at(i), total - int(i));
            return true;
        }
        node = next;
        next = ParentOf(node);
    }
    return false; // the chain limit: a loop or a chain too long
}

int CPlaceTextParser::FindPartInNames(QString& part, int parent, int highestLevel, int wantedLevel)
{
    const QString key = part.left(255);
    int best = highestLevel + 1;
    int result = 0;
    QHash<int, int> reach;
    // Whether the row ends the search: the first name of the level wanted.
    const auto take = [&](int id, int level, int rowParent, const auto& flagsAndFull) {
        if (level >= best)
            return false;
        if (m_asWritten) {
            // Only the name the text's own chain leads to.
            if (rowParent != qMax(parent, 0))
                return false;
        } else if (parent <= 0 ? level > 3 : (rowParent != parent && !HasAncestor(id, rowParent, parent, reach))) {
            return false;
        }
        const auto [flags, fullId] = flagsAndFull();
        const bool autoreplace = (flags & kNameAutoreplace) && fullId > 0;
        result = autoreplace ? fullId : id;
        best = level;
        return level == wantedLevel;
    };
    if (m_keepChains) {
        // A batch reads the rows of a text once; many of its places share
        // their upper names.
        const QList<NameHit>& hits = KeptNameHits(key);
        for (const NameHit& hit : hits) {
            if (take(hit.id, hit.level, hit.parent, [&hit] { return std::pair{hit.flags, hit.fullId}; }))
                break;
        }
    } else {
        // The rows are read as they are stepped: the walks up the chains
        // only read other rows, and the search ends at the first name of
        // the level wanted.
        DbStatement& rows = NameRowsOfText();
        const auto done = qScopeGuard([&rows] { rows.Reset(); });
        rows.Bind(1, key);
        while (rows.Step()) {
            if (take(PlaceRowInt(rows, 0), PlaceRowInt(rows, 1), PlaceRowInt(rows, 2),
                    [&rows] { return std::pair{PlaceRowInt(rows, 3), PlaceRowInt(rows, 4)}; }))
                break;
        }
    }
    if (result != 0 || wantedLevel > 2 || m_asWritten)
        return result;
    // "Ashby Leicestershire": the last word may be a known county or state
    // under which the words before it are a new name.
    const qsizetype blank = part.lastIndexOf(QLatin1Char(' '));
    if (blank <= 0)
        return 0;
    const QString before = part.left(blank).trimmed();
    for (const char* keep : {"New", "Lower", "Upper"}) {
        if (before == QLatin1String(keep))
            return 0;
    }
    if (before.endsWith(QLatin1String(" or")))
        return 0;
    QString last = part.mid(blank + 1);
    const int found = FindPartInNames(last, parent, highestLevel, wantedLevel + 3);
    if (found <= 0 || LevelOf(found) > 2)
        return 0;
    part = before;
    return -found;
}

void CPlaceTextParser::TakeOutNonNames(Parts& parts)
{
    bool telephoneDone = false;
    for (qsizetype i = parts.text.size() - 1; i >= 0 && parts.text.size() > 1; --i) {
        const QString part = parts.text.at(i);
        bool taken = false;
        if (m_coordinates.isEmpty() && IsCoordinates(part)) {
            m_coordinates = part;
            taken = true;
        } else if (const NumberKind kind = NumericKind(part); kind == NumberKind::kPostal && m_postalCode.isEmpty()) {
            m_postalCode = part;
            taken = true;
        } else if (kind == NumberKind::kTelephone && !telephoneDone) {
            m_telephone = part;
            telephoneDone = true;
            taken = true;
        } else if (m_postalCode.isEmpty() && IsLetterPostalCode(part)) {
            m_postalCode = part;
            taken = true;
        }
        if (taken)
            parts.RemoveAt(i);
    }
}

void CPlaceTextParser::AssignLevels(Parts& parts, int currentLevel, int highestLevel)
{
    // The caller's highest level is the deepest a new part may lie: the
    // parts above a name of level n are parsed with n - 1, and none of them
    // may come out below that name. Without room for sites there are none.
    const int deepest = qBound(1, highestLevel, kSiteLevel);
    const qsizetype siteCount = deepest == kSiteLevel ? parts.siteCount : 0;
    const qsizetype count = parts.text.size();
    for (qsizetype i = 0; i < siteCount && i < count; ++i)
        parts.level[i] = kSiteLevel;
    // Words that mark a level, from the highest part down.
    int running = currentLevel;
    bool siteBelow = false;
    for (qsizetype i = count - 1; i >= siteCount; --i, ++running) {
        const QString& part = parts.text.at(i);
        if (siteBelow) {
            parts.level[i] = kSiteLevel;
            continue;
        }
        if (!part.contains(QLatin1Char(' ')))
            continue;
        if (running <= 3 && deepest >= 3 && CPlacesNamesSet::LevelOfWords(part, 3) == 3)
            parts.level[i] = 3;
        else if (running <= 4 && deepest >= 4 && CPlacesNamesSet::LevelOfWords(part, 4) == 4)
            parts.level[i] = 4;
        else if (running <= 5 && deepest >= 5 && CPlacesNamesSet::LevelOfWords(part, 5) == 5)
            parts.level[i] = 5;
        else if (siteCount == 0 && deepest == kSiteLevel && running <= kSiteLevel && SiteTypeOf(part) >= 0) {
            parts.level[i] = kSiteLevel;
            siteBelow = true;
        }
    }
    // The rest from the lowest up, each one level above the part below; a
    // settlement, county or country candidate moves up one level when the
    // parts above leave room for it. Parts that find no free level above
    // the deepest one are stacked at it rather than put below it.
    for (qsizetype i = 0; i < count; ++i) {
        if (parts.level.at(i) != 0)
            continue;
        int candidate = i == 0 ? deepest : parts.level.at(i - 1) - 1;
        if ((candidate == 6 || candidate == 4 || candidate == 3) && candidate > currentLevel) {
            const int lowered = candidate - 1;
            bool room = true;
            for (qsizetype k = 1; i + k < count && room; ++k) {
                const int above = parts.level.at(i + k);
                room = (above == 0 || above <= lowered - k) && lowered - k > currentLevel;
            }
            if (room)
                candidate = lowered;
        }
        parts.level[i] = qMin(qMax(candidate, qMax(currentLevel, 1)), deepest);
    }
}

int CPlaceTextParser::ParseWithDetail(QString& detail, const QString& text, int parent, int highestLevel,
    int lowestLevel, int siteType, const QString& extra)
{
    m_detail = detail;
    m_detailPreset = true;
    const int result = ParsePlaceText(text, parent, highestLevel, lowestLevel, siteType, extra);
    m_detailPreset = false;
    detail = m_detail;
    return result;
}

int CPlaceTextParser::ParsePlaceText(const QString& typed, int parent, int highestLevel, int lowestLevel, int siteType,
    const QString& extra)
{
    if (!m_detailPreset)
        m_detail.clear();
    m_telephone.clear();
    m_postalCode.clear();
    m_coordinates.clear();
    m_newLevels.clear();
    const COptionsDoc& options = GetOptionsDoc();
    bool ask = options.ConfirmNewPlaces != 0 || typed.endsWith(QLatin1Char(' ')) || typed.endsWith(QLatin1Char(','));
    QString text = typed;
    NormalizePlaceText(text);
    if (text.isEmpty())
        return 0;

    // A five-digit number after the last blank is a postal code of its own.
    const qsizetype lastBlank = text.lastIndexOf(QLatin1Char(' '));
    if (!m_asWritten && lastBlank > 0 && text.size() - lastBlank - 1 == 5 && text.at(lastBlank - 1) != QLatin1Char(',')
        && DigitCount(text.mid(lastBlank + 1)) == 5)
        text[lastBlank] = QLatin1Char(',');
    if (highestLevel == kSiteLevel && lowestLevel == kSiteLevel)
        text += QLatin1Char(';');
    if (!m_asWritten)
        text.replace(QLatin1String(", or "), QLatin1String(" or "));
    for (qsizetype i = 2; i < text.size() && !m_asWritten; ++i) {
        if (text.at(i) == QLatin1Char('.') && text.at(i - 1).isUpper() && text.at(i - 2).isUpper()
            && (i < 3 || !text.at(i - 3).isLetter()))
            text.remove(i--, 1);
    }

    Parts parts;
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
    const auto split = [&](const QString& piece) {
        int added = 0;
        for (const QString& raw : piece.split(QLatin1Char(','))) {
            const QString part = raw.trimmed();
            if (!part.isEmpty()) {
                parts.text.append(part);
                parts.level.append(0);
                ++added;
            }
        }
        return added;
    };
    if (semicolon >= 0) {
        parts.siteCount = split(text.left(semicolon));
        split(text.mid(semicolon + 1));
    } else {
        split(text);
    }
    if (parts.text.size() >= 2 && !m_asWritten)
        TakeOutNonNames(parts);

    if (parts.siteCount == 0 && !parts.text.isEmpty() && parts.text.first().contains(QLatin1Char(' '))
        && IsTitleWord(parts.text.first()))
        parts.siteCount = 1;
    if (parts.text.size() >= 2 && !m_asWritten) {
        QString secondLast = parts.text.at(parts.text.size() - 2);
        const QString last = parts.text.last();
        const QVariant lastLevel = m_db.QueryValue(
            QStringLiteral("SELECT min([Level]) FROM [Place Names] WHERE [Name] = ? AND [Level] BETWEEN 1 AND 6"), {last});
        const bool lastIsName = lastLevel.isValid() && !lastLevel.isNull();
        // The search for the country, which may read many equal names, only
        // where the last part's own level leaves the move open.
        if ((!lastIsName || lastLevel.toInt() == kSiteLevel) && FindPartInNames(secondLast, 0, 1, 1) > 0) {
            parts.text.move(parts.text.size() - 1, 0);
            ++parts.siteCount;
        }
    }
    if (parts.siteCount == 0 && !parts.text.isEmpty() && IsTempleCode(parts.text.first())) {
        parts.siteCount = 1;
        siteType = kTempleType;
    }
    if (highestLevel != kSiteLevel && parts.text.size() > highestLevel) {
        if (options.AllowPlaceOverflow) {
            // The parts beyond the levels run over into the lowest part's
            // level: they become names stacked at that level, and nothing
            // typed is lost.
            while (parts.text.size() > std::max(highestLevel, 1)) {
                parts.text[1] = parts.text.at(0) + QStringLiteral(", ") + parts.text.at(1);
                parts.RemoveAt(0);
            }
        } else {
            if (!m_confirmationsOff)
                InfoBox(ResString(kStrTooManyParts), text, highestLevel);
            while (parts.text.size() > highestLevel)
                parts.RemoveAt(0);
        }
    }
    if (options.PlacesPropercase) {
        for (QString& part : parts.text) {
            if (IsTempleCode(part) || ((part.size() == 2 || part.size() == 3) && part == part.toUpper()))
                continue;
            CapitaliseName(part);
        }
    }

    // Resolution from the country down.
    int current = 1;
    while (!parts.text.isEmpty()) {
        const qsizetype top = parts.text.size() - 1;
        QString& part = parts.text[top];
        if (part.isEmpty()) {
            parts.RemoveAt(top);
            continue;
        }
        const int wanted = top == 0 ? qMax(current, lowestLevel) : current;
        const int found = FindPartInNames(part, parent, highestLevel, wanted);
        if (found == 0)
            break;
        parent = found > 0 ? found : -found;
        current = LevelOf(parent) + 1;
        if (found > 0)
            parts.RemoveAt(top);
    }
    if (parts.text.isEmpty()) {
        // All of it is stored already; what was taken out still goes onto
        // the place.
        if (!HasPlaceDetails())
            return parent;
        return WriteAllOrNothing([&] { return StoreOnPlace(parent); }, true) ? parent : 0;
    }

    AssignLevels(parts, current, highestLevel);
    m_newLevels = parts.level;
    if (ask && !m_confirmationsOff && m_partsDialog) {
        PartsRequest request{parent, parts.text, parts.level, m_detail};
        const int chosen = m_partsDialog(request);
        if (chosen < 0)
            return -1;
        m_detail = request.detail;
        return chosen;
    }
    int result = 0;
    const bool wasOff = m_confirmationsOff;
    m_confirmationsOff = true;
    const bool done = WriteAllOrNothing([&] {
        result = CreateParts(parts, parent, siteType, extra);
        return result > 0 && StoreOnPlace(result);
    }, FailsOnlyByEngine(parts));
    m_confirmationsOff = wasOff;
    return done ? result : 0;
}

int CPlaceTextParser::CreateParts(Parts& parts, int parent, int siteType, const QString& extra)
{
    // Inside the parse's own all-or-nothing write, which the confirmations
    // are off for: a part that fails undoes the whole parse, so the parts
    // need no undo of their own.
    for (qsizetype i = parts.text.size() - 1; i >= 0; --i) {
        const QString& text = parts.text.at(i);
        parent = text.trimmed().isEmpty() ? 0 : AddNamePieces(text, parent, parts.level.at(i), siteType, extra);
        if (parent <= 0)
            return 0;
    }
    return parent;
}

bool CPlaceTextParser::StoreOnPlace(int nameId)
{
    if (!HasPlaceDetails())
        return true;
    const int placeId = m_db.QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {nameId}).toInt();
    if (placeId <= 0)
        return true;
    if (!m_coordinates.isEmpty()) {
        const int latitude = m_coordinates.left(6).toInt() * (m_coordinates.at(6) == QLatin1Char('S') ? -1 : 1);
        const int longitude = m_coordinates.mid(7, 7).toInt() * (m_coordinates.at(14) == QLatin1Char('W') ? -1 : 1);
        m_db.Execute(QStringLiteral("UPDATE [Places] SET [Latitude] = ?, [Longitude] = ? WHERE [ID] = ?"),
            {latitude, longitude, placeId});
    }
    if (m_telephone.isEmpty() && m_postalCode.isEmpty())
        return true;
    QVariant contact = m_db.QueryValue(QStringLiteral("SELECT [Contact Ref] FROM [Contact Links] WHERE [Ref Type] = 'P' "
                                                      "AND [Ref] = ? ORDER BY [Sequence] LIMIT 1"),
        {placeId});
    if (!contact.isValid()) {
        m_db.Execute(QStringLiteral("INSERT INTO [Contacts] ([Place]) VALUES (?)"), {nameId});
        contact = m_db.GetLastInsertRowId();
        m_db.Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence]) "
                                    "VALUES ('P', ?, ?, 0)"),
            {placeId, contact});
    }
    if (!m_telephone.isEmpty())
        m_db.Execute(QStringLiteral("UPDATE [Contacts] SET [Telephone] = ? WHERE [ID] = ?"), {m_telephone, contact});
    if (!m_postalCode.isEmpty())
        m_db.Execute(QStringLiteral("UPDATE [Contacts] SET [Zip/Postal Code] = ? WHERE [ID] = ?"), {m_postalCode, contact});
    return true;
}

int CPlaceTextParser::AddNewPlaceName(const QString& text, int parent, int level, int siteType, const QString& extra)
{
    if (text.trimmed().isEmpty())
        return 0;
    if (!m_confirmationsOff && GetOptionsDoc().ConfirmNewPlaces) {
        const QString levelWord = ResString(kStrLevelWords).split(QLatin1Char(';')).value(level - 1);
        const QString parentName = parent > 0 ? CPlacesNamesSet(&m_db).GetFullName(parent, -1, kPlainFlags) : QString();
        if (!ConfirmBox(ResString(kStrConfirmNewName), QStringLiteral("%1 {||b %2}").arg(levelWord, text), parentName))
            return 0;
    }
    int result = 0;
    const bool done = WriteAllOrNothing([&] {
        result = AddNamePieces(text, parent, level, siteType, extra);
        return result > 0;
    });
    return done ? result : 0;
}

int CPlaceTextParser::AddNamePieces(const QString& text, int parent, int level, int siteType, const QString& extra)
{
    const QStringList pieces = text.split(QLatin1Char(','));
    for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
        const QString piece = pieces.at(i).trimmed();
        if (piece.isEmpty())
            continue;
        parent = AddOneName(piece, parent, level, siteType, extra);
        if (parent <= 0)
            return 0;
    }
    if (parent <= 0)
        return 0;
    if (CRecordsetOwner* document = CRecordsetOwner::Find(&m_db))
        document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    return parent;
}

int CPlaceTextParser::AddOneName(const QString& name, int parent, int level, int siteType, const QString& /*extra*/)
{
    // A name too long for its column is cut to it by the set's save: only
    // names that fit are written directly.
    if (m_directRows && name.size() <= kNameColumnSize) {
        const int type = level == kSiteLevel ? (siteType >= 0 ? siteType : SiteTypeOf(name)) : 0;
        return InsertOneName(name, parent, level, type);
    }
    // The set may store the name otherwise than given (cut to its column).
    if (m_keepChains)
        ForgetKeptNames();
    CPlacesSet& places = PlaceRows();
    places.AddNew();
    if (places.GetEditMode() != dbEditAdd)
        return 0;
    places.SetFieldLong(places.m_Level, level);
    int type = 0;
    if (level == kSiteLevel) {
        type = siteType >= 0 ? siteType : SiteTypeOf(name);
        places.SetFieldLong(places.m_Type, qMax(type, 0));
    }
    places.Update();
    if (places.GetEditMode() != dbEditNone)
        return 0;
    const int placeId = places.m_ID;
    const bool temple = level == kSiteLevel && type == kTempleType;
    CPlacesNamesSet& names = NameRows();
    names.AddNew();
    if (names.GetEditMode() != dbEditAdd)
        return 0;
    names.SetFieldLong(names.m_ParentID, parent);
    names.SetFieldLong(names.m_Level, level);
    names.SetFieldText(names.m_Name, temple ? name.toUpper() : name);
    names.SetFieldLong(names.m_PlaceID, placeId);
    names.SetFieldLong(names.m_Sequence, 0);
    names.SetFieldLong(names.m_Flags, temple ? (kNameStandard | kNamePostal) : kNameStandard);
    names.Update();
    if (names.GetEditMode() != dbEditNone)
        return 0;
    names.SetBookmarkSafe(names.GetLastModifiedBookmark());
    return names.m_ID;
}

int CPlaceTextParser::InsertOneName(const QString& name, int parent, int level, int type)
{
    // The rows the sets write for a new name: the place (its stamp and the
    // current researcher as every save gives them), the flag new places
    // carry, then the name, in that order, so that the keys come out the
    // same.
    CRecordsetOwner* document = CRecordsetOwner::Find(&m_db);
    const int researcher = document ? document->GetCurrentResearcher() : 0;
    const auto bindResearcher = [researcher](DbStatement& stmt, int index) {
        if (researcher != 0)
            stmt.BindInt64(index, researcher);
        else
            stmt.BindNull(index);
    };
    DbStatement& place = m_db.CachedStatement(
        QStringLiteral("INSERT INTO [Places] ([Level], [Type], [Latitude], [Longitude], [Place Sort Date], [Flags], "
                       "[Researcher], [Change Date]) VALUES (?, ?, 0, 0, 0, 0, ?, ?)"));
    place.BindInt64(1, level);
    place.BindInt64(2, level == kSiteLevel ? qMax(type, 0) : 0);
    bindResearcher(place, 3);
    place.Bind(4, QVariant::fromValue(DbDateTime::CurrentDateTime()));
    place.Execute();
    place.Reset();
    const int placeId = int(m_db.GetLastInsertRowId());
    // The flag's number is found (or the flag made) once: nothing else
    // removes it during the load, and a rolled-back write that made it
    // forgets it.
    if (m_recentFlag <= 0) {
        if (!m_flagNames)
            m_flagNames = std::make_unique<CPlaceFlagNamesSet>(&m_db);
        m_recentFlag = m_flagNames->AddDefaultFlag(QStringLiteral("RECENT"), kStrRecentFlag, kStrRecentDefinition);
    }
    if (m_recentFlag > 0 && placeId > 0) {
        // The unique key on place and flag keeps a row already there (left by
        // a damaged file) single, as a read before the write would.
        DbStatement& flag = m_db.CachedStatement(
            QStringLiteral("INSERT OR IGNORE INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (?, ?)"));
        flag.BindInt64(1, placeId);
        flag.BindInt64(2, m_recentFlag);
        const int added = flag.Execute();
        flag.Reset();
        if (added > 0 && document)
            document->SetEventTagsStale(); // as every flag set does: the lookups are read again
    }
    const bool temple = level == kSiteLevel && type == kTempleType;
    DbStatement& row = m_db.CachedStatement(
        QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Parent ID], [Sequence], [Name], [Flags], "
                       "[Full ID], [Name Sort Date], [Researcher], [Change Date]) VALUES (?, ?, ?, 0, ?, ?, 0, 0, ?, ?)"));
    row.BindInt64(1, placeId);
    row.BindInt64(2, level);
    row.BindInt64(3, parent);
    const QString text = temple ? name.toUpper() : name;
    if (text.isEmpty())
        row.BindNull(4);
    else
        row.Bind(4, text);
    row.BindInt64(5, temple ? (kNameStandard | kNamePostal) : kNameStandard);
    bindResearcher(row, 6);
    row.Bind(7, QVariant::fromValue(DbDateTime::CurrentDateTime()));
    row.Execute();
    row.Reset();
    const int id = int(m_db.GetLastInsertRowId());
    // The row as the search reads it (a name without text is null, which
    // no search finds).
    if (m_keepChains && !text.isEmpty())
        KeepNewNameHit({id, level, parent, temple ? (kNameStandard | kNamePostal) : kNameStandard, 0, text});
    return id;
}

// ---- Names of one place, import texts and sites ----------------------------------

int CPlaceTextParser::AddNameToPlace(const QString& input, int placeId, int level)
{
    QString text = input;
    NormalizePlaceText(text);
    if (text.isEmpty() || placeId <= 0)
        return 0;
    CPlacesNamesSet names(&m_db);
    const QString firstPart = text.section(QLatin1Char(','), 0, 0).trimmed();
    const int fullFlags = kPlacePlain | kPlaceShowWellknown | kPlaceKeepDefault | kPlaceEmptyLevels;
    int similar = 0;
    int sequence = 0;
    for (const QVariantList& row : m_db.Query(
             QStringLiteral("SELECT [ID], [Sequence] FROM [Place Names] WHERE [Place ID] = ? ORDER BY [Sequence], [ID]"),
             {placeId})) {
        const int id = row.value(0).toInt();
        sequence = qMax(sequence, row.value(1).toInt() + 1);
        const QString full = names.GetFullName(id, -1, fullFlags);
        if (full == text)
            return id;
        if (similar == 0
            && (full.compare(text, Qt::CaseInsensitive) == 0 || full.startsWith(text, Qt::CaseInsensitive)
                || full.startsWith(firstPart + QLatin1Char(','), Qt::CaseInsensitive)))
            similar = id;
    }
    if (similar != 0)
        return similar;

    // A new name: its own part, and the rest as the chain above it. A text
    // of more than five parts keeps the last four for the chain.
    QStringList parts = text.split(QLatin1Char(','));
    const qsizetype ownParts = parts.size() > 5 ? parts.size() - 4 : 1;
    const QString own = parts.mid(0, ownParts).join(QLatin1Char(',')).trimmed();
    QString rest = parts.mid(ownParts).join(QLatin1Char(','));
    int highest = level - 1;
    while (rest.startsWith(QLatin1Char(',')) || rest.startsWith(QLatin1Char(' '))) {
        if (rest.startsWith(QLatin1Char(',')))
            highest = qMax(1, highest - 1);
        rest.remove(0, 1);
    }
    int added = 0;
    WriteAllOrNothing([&] {
        int parent = 0;
        if (!rest.trimmed().isEmpty() && highest >= 1) {
            parent = ParsePlaceText(rest, 0, highest, 1, -1, QString());
            if (parent < 0)
                return false;
        }
        names.Open();
        names.AddNew();
        if (names.GetEditMode() != dbEditAdd)
            return false;
        names.SetFieldLong(names.m_PlaceID, placeId);
        names.SetFieldLong(names.m_Level, level);
        names.SetFieldLong(names.m_ParentID, qMax(parent, 0));
        names.SetFieldText(names.m_Name, own);
        names.SetFieldLong(names.m_Sequence, sequence);
        names.SetFieldLong(names.m_Flags, sequence == 0 ? kNameStandard : 0);
        names.Update();
        if (names.GetEditMode() != dbEditNone)
            return false;
        names.SetBookmarkSafe(names.GetLastModifiedBookmark());
        added = names.m_ID;
        return true;
    });
    if (m_keepChains)
        ForgetKeptNames();
    return added;
}

bool CPlaceTextParser::ResolveImportPlace(const QString& input, int* nameId, int* siteId, const QString& prefix,
    const QString& extra)
{
    *nameId = 0;
    *siteId = 0;
    QString text = input;
    NormalizePlaceText(text);
    QString detail;
    const QString whole = text;
    SplitPlaceDetail(text, detail, prefix);
    // A lower-case part of its own ("bristol, Gloucestershire") is a level
    // of the place, not words about it.
    if (m_asWritten && detail.trimmed().endsWith(QLatin1Char(','))) {
        text = whole;
        detail.clear();
    }
    if (text.isEmpty())
        return false;
    const int found = ParseWithDetail(detail, text, 0, kSiteLevel, 1, -1, extra);
    if (found <= 0)
        return false;
    if (LevelOf(found) == kSiteLevel) {
        CPlacesNamesSet names(&m_db);
        *nameId = names.FindHigherLevel(found);
        *siteId = found;
    } else {
        *nameId = found;
    }
    return true;
}

int CPlaceTextParser::FindOrAddSiteName(const QString& input, int parent, int siteType)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return 0;
    const QList<QVariantList> rows = m_db.Query(
        QStringLiteral("SELECT n.[ID], n.[Parent ID], p.[Type] FROM [Place Names] n LEFT JOIN [Places] p ON p.[ID] = n.[Place ID] "
                       "WHERE n.[Name] = ? AND n.[Level] = ? ORDER BY n.[ID]"),
        {text, kSiteLevel});
    for (const QVariantList& row : rows) {
        if ((parent <= 0 || row.value(1).toInt() == parent) && row.value(2).toInt() == siteType)
            return row.value(0).toInt();
    }
    const bool confirmations = m_confirmationsOff;
    m_confirmationsOff = true;
    const int added = AddNewPlaceName(text, qMax(parent, 0), kSiteLevel, siteType, QString());
    m_confirmationsOff = confirmations;
    return added;
}
