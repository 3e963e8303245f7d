/*
 * Holds one place as text fields and turns it into a chain of rows in [Place Names]. The move
 * methods take text out of one field and hand it to Put, which may push the target's old text on
 * through further fields. LoadPlace fills the fields by climbing from a name to its parents;
 * FindNewNames and Store go from level 1 down, each name found becoming the parent of the next
 * lookup. Both use FindChildName, so they look names up by the same rule.
 */
#include "places/PlaceParts.h"

#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"

#include <QStringList>

namespace {

const QString kJoin = QStringLiteral(", ");

QString TrimEnd(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

QString TrimStart(QString text)
{
    while (!text.isEmpty() && text.front() == QLatin1Char(' '))
        text.remove(0, 1);
    return text;
}

QString JoinNonEmpty(const QString& first, const QString& second)
{
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return first + kJoin + second;
}

// The part after the last comma; a text without one (or with one only at its
// start) is taken whole.
QString TakeLastPart(QString& text)
{
    // From "Church, Leeds, York" this returns "York" and leaves "Church, Leeds".
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    if (comma <= 0) {
        return std::exchange(text, QString());
    }
    const QString part = TrimStart(text.mid(comma + 1));
    text = TrimEnd(text.left(comma));
    return part;
}

// From "Church, Leeds" this returns "Church" and leaves "Leeds"; a text that starts with a comma
// is taken whole.
QString TakeFirstPart(QString& text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma <= 0)
        return std::exchange(text, QString());
    const QString part = text.left(comma);
    text = TrimStart(text.mid(comma + 1));
    return part;
}

// Cleans a level's text for lookups: trailing commas and blanks go.
QString LookupText(QString text)
{
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(',')))
        text = text.chopped(1).trimmed();
    return text;
}

// Restores a preference whatever way the store ends.
class PreferenceOff
{
public:
    // Copies the value before zeroing it and keeps a reference, so the preference must outlive
    // this object.
    explicit PreferenceOff(int& value) : m_value(value), m_saved(value) { m_value = 0; }
    ~PreferenceOff() { m_value = m_saved; }
    PreferenceOff(const PreferenceOff&) = delete;
    PreferenceOff& operator=(const PreferenceOff&) = delete;
    int Saved() const { return m_saved; }

private:
    int& m_value;
    int m_saved;
};

} // namespace

// Sites accumulate: setting "Mill" and then "Park" gives "Park, Mill", and an empty text changes
// nothing there, so Clear has to come first when sites are to be replaced. The other fields are
// overwritten, and a field outside kLevel1 to kUnassigned is ignored.
void CPlaceParts::SetPart(int field, const QString& text)
{
    if (field < kLevel1 || field >= kFieldCount)
        return;
    m_parts[field] = field == kSites ? JoinNonEmpty(text, m_parts[field]) : text;
}

QString CPlaceParts::GetPart(int field) const
{
    return field >= kLevel1 && field < kFieldCount ? TrimEnd(m_parts[field]) : QString();
}

void CPlaceParts::Clear()
{
    m_parts.fill(QString());
}

// The field must be valid, as it is not checked here. The recursion keeps its direction and ends
// at an empty field or at one that joins texts. With levels 1 to 3 holding A, B and C, LevelUp(3)
// leaves level 3 empty, C in level 2 and "B, A" in level 1.
void CPlaceParts::Put(int field, const QString& text, bool upward)
{
    QString& target = m_parts[field];
    if (target.isEmpty() && field != kLevel1) {
        target = text;
        return;
    }
    const QString old = target;
    switch (field) {
    case kUnassigned:
        if (upward) {
            target = text;
            Put(kSites, old, true);
        } else {
            target = JoinNonEmpty(old, text);
        }
        return;
    case kSites:
        target = upward ? JoinNonEmpty(text, old) : JoinNonEmpty(old, text);
        return;
    case kPostal:
        target = text;
        Put(upward ? kLevel5 : kSites, old, upward);
        return;
    case kLevel5:
        target = text;
        // On the way down level 5 goes to the sites and passes over the postal code.
        Put(upward ? kLevel4 : kSites, old, upward);
        return;
    case kLevel4:
    case kLevel3:
    case kLevel2:
        target = text;
        Put(upward ? field - 1 : field + 1, old, upward);
        return;
    case kLevel1:
        if (old.isEmpty()) {
            target = text;
        } else if (upward) {
            target = JoinNonEmpty(text, old);
        } else {
            // The lowest name of level 1 stands first, so it is the one to leave: "Wales, United
            // Kingdom" with an empty text keeps "United Kingdom" and sends "Wales" to level 2.
            QString rest = old;
            const QString first = TakeFirstPart(rest);
            target = JoinNonEmpty(rest, text);
            Put(kLevel2, first, false);
        }
        return;
    default:
        return;
    }
}

// The part goes in front of the sites, which keeps the written order: unassigned "A, B" and sites
// "C" become "A" and "B, C".
void CPlaceParts::UnassignedToSites()
{
    const QString part = TakeLastPart(m_parts[kUnassigned]);
    Put(kSites, part, true);
}

void CPlaceParts::SitesToUnassigned()
{
    const QString part = TakeFirstPart(m_parts[kSites]);
    Put(kUnassigned, part, false);
}

void CPlaceParts::SitesToLevel5()
{
    const QString part = TakeLastPart(m_parts[kSites]);
    Put(kLevel5, part, true);
}

void CPlaceParts::SitesToPostal()
{
    const QString part = TakeLastPart(m_parts[kSites]);
    Put(kPostal, part, true);
}

void CPlaceParts::PostalToSites()
{
    const QString text = std::exchange(m_parts[kPostal], QString());
    Put(kSites, text, false);
}

void CPlaceParts::PostalToLevel5()
{
    const QString text = std::exchange(m_parts[kPostal], QString());
    Put(kLevel5, text, true);
}

// With postal code P and sites "A", the text of level 5 replaces P and the sites become "A, P".
void CPlaceParts::Level5ToPostal()
{
    const QString text = std::exchange(m_parts[kLevel5], QString());
    Put(kPostal, text, false);
}

void CPlaceParts::Level5ToSites()
{
    const QString text = std::exchange(m_parts[kLevel5], QString());
    Put(kSites, text, false);
}

void CPlaceParts::LevelUp(int level)
{
    if (level < kLevel2 || level > kLevel5)
        return;
    const QString text = std::exchange(m_parts[level], QString());
    Put(level - 1, text, true);
}

// Level 5 is refused here because its ways down are Level5ToPostal and Level5ToSites. Moving level
// 4 onto an occupied level 5 sends the old text to the end of the sites.
void CPlaceParts::LevelDown(int level)
{
    if (level < kLevel2 || level > kLevel4)
        return;
    const QString text = std::exchange(m_parts[level], QString());
    Put(level + 1, text, false);
}

void CPlaceParts::EmptyIntoLevel1()
{
    Put(kLevel1, QString(), false);
}

// A null parent counts as 0, so parentId 0 finds the names at the top. Duplicates resolve to the
// lowest id, which keeps repeated lookups consistent.
int CPlaceParts::FindChildName(DbDatabase& db, const QString& name, int parentId, int level)
{
    const QVariant id = db.QueryValue(
        QStringLiteral("SELECT [ID] FROM [Place Names] WHERE [Level] = ? AND ifnull([Parent ID], 0) = ? AND [Name] = ? "
                       "ORDER BY [ID] LIMIT 1"),
        {level, parentId, name});
    return id.isValid() ? id.toInt() : 0;
}

// Writes the place row before the name row, which needs its id. There is no transaction here; the
// one in Store covers both rows.
int CPlaceParts::AddName(DbDatabase& db, const QString& name, int parentId, int level)
{
    // Every name is a place of its own, with this name as its first.
    CPlacesSet places(&db);
    places.Open();
    places.AddNew();
    places.m_Level = level;
    places.Update();
    places.SetBookmarkSafe(places.GetLastModifiedBookmark());
    const int placeId = places.m_ID;

    CPlacesNamesSet names(&db);
    names.Open();
    names.AddNew();
    names.m_PlaceID = placeId;
    names.m_Level = level;
    names.m_ParentID = parentId;
    names.m_Sequence = 1;
    names.m_Name = name;
    names.m_Flags = 0;
    names.m_FullID = 0;
    names.Update();
    names.SetBookmarkSafe(names.GetLastModifiedBookmark());
    return names.m_ID;
}

bool CPlaceParts::LoadPlace(DbDatabase& db, int nameId)
{
    Clear();
    int current = nameId;
    // The parent chain is data: a loop in it must not hang the dialog.
    for (int depth = 0; current > 0 && depth < 64; ++depth) {
        const QList<QVariantList> rows = db.Query(
            QStringLiteral("SELECT [Name], [Level], [Parent ID], [Flags] FROM [Place Names] WHERE [ID] = ?"), {current});
        if (rows.isEmpty())
            break;
        const QString name = rows.first().value(0).toString();
        const int level = rows.first().value(1).toInt();
        const int flags = rows.first().value(3).toInt();
        // The climb meets lower names first, so appending keeps the sites lowest first. The first
        // flagged site becomes the postal code; another flagged one joins the sites.
        if (level >= kLevel1 && level <= kLevel5)
            m_parts[level] = JoinNonEmpty(m_parts[level], name);
        else if (level >= kSites && (flags & kPostalFlag) && m_parts[kPostal].isEmpty())
            m_parts[kPostal] = name;
        else if (level >= kSites)
            m_parts[kSites] = JoinNonEmpty(m_parts[kSites], name);
        if (level == kLevel1)
            break;
        current = rows.first().value(2).toInt();
    }
    return nameId > 0;
}

// A level left empty is passed over, so the next one is looked up under the nearest filled level
// above, as Store does.
CPlaceParts::Marks CPlaceParts::FindNewNames(DbDatabase& db) const
{
    Marks marks;
    int parent = 0;
    for (int level = kLevel1; level <= kLevel5; ++level) {
        QString text = LookupText(m_parts[level]);
        if (level == kLevel1)
            text = LookupText(text.section(QLatin1Char(','), 0, 0));
        if (text.isEmpty())
            continue;
        const int found = FindChildName(db, text, parent, level);
        if (found == 0) {
            // Nothing can hang from a name that does not exist, so the whole sites text and any
            // postal code count as new too.
            marks.firstNewField = level;
            marks.newSitesLength = int(m_parts[kSites].size());
            marks.postalNew = !LookupText(m_parts[kPostal]).isEmpty();
            return marks;
        }
        parent = found;
    }
    const QString sites = LookupText(m_parts[kSites]);
    int siteParent = parent;
    if (!sites.isEmpty()) {
        // A stored site name may hold commas itself, so the whole text is tried as one name before
        // it is split.
        if (const int whole = FindChildName(db, sites, parent, kSites); whole != 0) {
            siteParent = whole;
        } else {
            // The tail that exists: from each comma on, the rest must be a chain.
            marks.newSitesLength = int(sites.size());
            // For "Mill, Church, Park" the first tail is "Church, Park": if Park exists under the
            // parent and Church under Park, the length is 4 and covers "Mill". Otherwise the tail
            // "Park" is tried, giving 12.
            for (qsizetype comma = sites.indexOf(QLatin1Char(',')); comma > 0;
                 comma = sites.indexOf(QLatin1Char(','), comma + 1)) {
                const QString tail = TrimStart(sites.mid(comma + 1));
                int chainParent = parent;
                bool allFound = true;
                QStringList parts = tail.split(QLatin1Char(','));
                for (qsizetype i = parts.size() - 1; i >= 0 && allFound; --i) {
                    chainParent = FindChildName(db, parts.at(i).trimmed(), chainParent, kSites);
                    allFound = chainParent != 0;
                }
                if (allFound) {
                    marks.newSitesLength = int(comma);
                    break;
                }
            }
            if (marks.newSitesLength > 0)
                marks.firstNewField = kSites;
            siteParent = 0;
        }
    }
    const QString postal = LookupText(m_parts[kPostal]);
    if (!postal.isEmpty())
        marks.postalNew = siteParent == 0 && !sites.isEmpty() ? true
                                                              : FindChildName(db, postal, siteParent, kSites) == 0;
    return marks;
}

// An existing name is returned without a question. An empty confirm adds without asking; a refusal
// sets cancelled and returns 0, so callers must check cancelled before using the id.
int CPlaceParts::FindOrAdd(DbDatabase& db, const QString& name, int parentId, int level, const Confirm& confirm,
                           bool& cancelled)
{
    if (const int found = FindChildName(db, name, parentId, level); found != 0)
        return found;
    if (confirm) {
        const QString parentName = parentId > 0 ? CPlacesNamesSet(&db).GetFullName(parentId, -1, 0x40020) : QString();
        if (!confirm(level, name, parentName)) {
            cancelled = true;
            return 0;
        }
    }
    return AddName(db, name, parentId, level);
}

// Works from the last part to the first, because the highest name is written last: "Mill, Park"
// finds or adds Park under parentId, then Mill under Park, and returns the id of Mill. Empty parts
// between commas are skipped.
int CPlaceParts::StoreChain(DbDatabase& db, const QString& text, int parentId, int level, const Confirm& confirm,
                            bool& cancelled)
{
    QStringList parts = text.split(QLatin1Char(','));
    for (qsizetype i = parts.size() - 1; i >= 0 && !cancelled; --i) {
        const QString part = parts.at(i).trimmed();
        if (part.isEmpty())
            continue;
        parentId = FindOrAdd(db, part, parentId, level, confirm, cancelled);
    }
    return parentId;
}

int CPlaceParts::Store(DbDatabase& db, const Confirm& confirm)
{
    COptionsDoc& options = GetOptionsDoc();
    const PreferenceOff confirmOff(options.ConfirmNewPlaces);
    // The saved value decides, since the live preference is already 0 here.
    const Confirm ask = confirmOff.Saved() ? confirm : Confirm();
    bool cancelled = false;
    int parent = 0;
    m_lastError.clear();
    db.BeginTrans();
    try {
        for (int level = kLevel1; level <= kLevel5 && !cancelled; ++level) {
            const QString text = GetPart(level).trimmed();
            if (text.isEmpty())
                continue;
            // Only level 1 is split at commas; a comma in levels 2 to 5 stays part of the name.
            parent = level == kLevel1 ? StoreChain(db, text, parent, level, ask, cancelled)
                                      : FindOrAdd(db, text, parent, level, ask, cancelled);
        }
        const QString sites = GetPart(kSites).trimmed();
        if (!sites.isEmpty() && !cancelled) {
            const int whole = FindChildName(db, sites, parent, kSites);
            parent = whole != 0 ? whole : StoreChain(db, sites, parent, kSites, ask, cancelled);
        }
        const QString postal = GetPart(kPostal).trimmed();
        if (!postal.isEmpty() && !cancelled) {
            parent = FindOrAdd(db, postal, parent, kSites, ask, cancelled);
            // A cancelled step has left parent at 0. The OR keeps the name's other flags.
            if (!cancelled)
                db.Execute(QStringLiteral("UPDATE [Place Names] SET [Flags] = ifnull([Flags], 0) | ? WHERE [ID] = ?"),
                           {kPostalFlag, parent});
        }
        // With every field empty parent is 0 as well; that ends like a cancel, with no error text.
        if (cancelled || parent == 0) {
            db.Rollback();
            return 0;
        }
        db.CommitTrans();
        return parent;
    } catch (const DbException& error) {
        db.Rollback();
        m_lastError = error.GetDescription();
        return 0;
    }
}

CPlaceParts::Confirm CPlaceParts::AskBeforeAdding()
{
    return [](int level, const QString& name, const QString& parentName) {
        constexpr int kStrAddUnder = 2610;
        constexpr int kStrAddTop = 2611;
        constexpr int kStrLevelWords = 41566;
        if (parentName.isEmpty())
            return ConfirmBox(LoadMessageString(kStrAddTop), EscapeMessageText(name));
        const QStringList words = LoadMessageString(kStrLevelWords).split(QLatin1Char(';'));
        // Level 1 takes the first word; a list that is too short gives an empty one.
        const QString levelWord = level - 1 < words.size() ? words.at(level - 1) : QString();
        return ConfirmBox(LoadMessageString(kStrAddUnder), levelWord, EscapeMessageText(name), parentName);
    };
}
