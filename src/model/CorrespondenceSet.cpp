/*
 * Stores rows of correspondence and translates between a row and one line of text. GetDisplayName
 * builds the line from the row's fields; BuildFilter takes such a line apart from left to right
 * into type, direction, correspondent, date and subject, and leaves a condition, its bound values
 * and the m_Parsed members. FindByName runs that condition, and FindOrAddByName reads the m_Parsed
 * members after it to fill a new row, so no other BuildFilter call may come between. AddNew sets
 * starting values that the caller then overwrites, and Update supplies a missing direction before
 * the base saves.
 */
#include "model/CorrespondenceSet.h"

#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/StringLoader.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/RecordDeletion.h"
#include "model/RecordKinds.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "model/ResearchersSet.h"
#include "model/ResultSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

namespace {

constexpr int kStrTypeWords = 41632;
constexpr int kStrToName = 41633;   // direction "1" before a name
constexpr int kStrFromName = 41634; // direction "0" before a name
constexpr int kStrReceived = 41635; // direction "0" alone
constexpr int kStrSent = 41636;     // direction "1" alone
constexpr int kStrAskAdd = 1954;
constexpr int kStrAskDelete = 2494;
constexpr int kVisit = 5;
constexpr int kCall = 0;
constexpr unsigned kListDateForm = 16;

QStringList TypeWords()
{
    // The position of a word in the list is the number stored in [Type], so the resource string
    // must keep its order. split keeps empty parts, so an empty entry still holds its number.
    return ResString(kStrTypeWords).split(QLatin1Char(';'));
}

// Whether the typed word begins the word (letter case ignored).
bool Abbreviates(const QString& typed, const QString& word)
{
    // The first test is needed because startsWith accepts an empty prefix: the empty word taken
    // from "; 3 Mar 1901" would otherwise match the first type.
    return !typed.isEmpty() && word.startsWith(typed, Qt::CaseInsensitive);
}

// The first word of text and the text after it, leading blanks removed. A
// word ends at a blank, or before the ";" or ":" that the display text puts
// after it ("call sent; 3 Mar 1901").
QString TakeWord(QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != QLatin1Char(' ') && text.at(end) != QLatin1Char(';')
        && text.at(end) != QLatin1Char(':'))
        ++end;
    const QString word = text.left(end);
    // A blank is dropped, but a ";" or ":" stays in text because BuildFilter looks for it later.
    // "call sent; 3 Mar 1901" gives "call" and leaves "sent; 3 Mar 1901"; the next call gives
    // "sent" and leaves "; 3 Mar 1901".
    text = text.mid(end < text.size() && text.at(end) == QLatin1Char(' ') ? end + 1 : end);
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    return word;
}

} // namespace

CCorrespondenceSet::CCorrespondenceSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindCorrespondence;
}

QString CCorrespondenceSet::GetDefaultSQL() const
{
    return QStringLiteral("[Correspondence]");
}

void CCorrespondenceSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[SR]"), m_SR);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Long(QStringLiteral("[Date]"), m_Date);
    fx.Text(QStringLiteral("[Text Date]"), m_TextDate);
    fx.Long(QStringLiteral("[Corresponding Researcher]"), m_CorrespondingResearcher);
    fx.Long(QStringLiteral("[Correspondent Type]"), m_CorrespondentType);
    fx.Long(QStringLiteral("[Correspondent]"), m_Correspondent);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Text(QStringLiteral("[Storage Filename]"), m_StorageFilename);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// ---- New rows and saves ---------------------------------------------------------

void CCorrespondenceSet::AddNew()
{
    CIDNameSet::AddNew();
    m_Name.clear();
    m_Description.clear();
    m_StorageFilename.clear();
    m_TextDate.clear();
    m_CorrespondingResearcher = 0;
    if (CRecordsetOwner* document = GetRecordsetDocument(this)) {
        const int researcher = document->GetCurrentResearcher();
        if (researcher != 0)
            m_CorrespondingResearcher = researcher;
    }
    m_Correspondent = 0;
    m_CorrespondentType = kResearcherType;
    m_Date = 0;
    m_SR = QStringLiteral("0");
    m_Type = 0;
}

void CCorrespondenceSet::Update()
{
    // BuildFilter leaves the direction empty when the typed text names none, and FindOrAddByName
    // copies it as it is, so such a row is saved as received.
    if (m_SR.isEmpty())
        m_SR = QStringLiteral("0");
    for (QString* text : {&m_Name, &m_StorageFilename, &m_Description, &m_TextDate}) {
        if (text->isEmpty())
            SetFieldText(*text, QString());
    }
    CIDNameSet::Update();
}

// ---- Display text and its inverse ------------------------------------------------

QString CCorrespondenceSet::GetDisplayName()
{
    QString text;
    const QStringList types = TypeWords();
    if (m_Type >= 0 && m_Type < types.size())
        text = types.at(m_Type);
    QString correspondent;
    if (m_Correspondent > 0) {
        if (m_CorrespondentType == kIndividual) {
            CIndividualsSet individuals(GetDatabase());
            if (individuals.OpenChecked() && individuals.FindByID(m_Correspondent))
                correspondent = individuals.FormatDisplayName(0, 0, QString());
        } else if (m_CorrespondentType == kPlace) {
            CPlacesSet places(GetDatabase());
            if (places.OpenChecked() && places.FindByID(m_Correspondent))
                correspondent = places.GetDisplayName();
        } else {
            CResearchersSet researchers(GetDatabase());
            if (researchers.OpenChecked() && researchers.FindByID(m_Correspondent))
                correspondent = researchers.GetDisplayName();
        }
    }
    const bool sent = m_SR == QLatin1String("1");
    // An ID whose row is not found leaves the name empty and is shown like a record without a
    // correspondent.
    if (!correspondent.isEmpty()) {
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += ResString(sent ? kStrToName : kStrFromName) + QLatin1Char(' ') + correspondent;
    } else if (m_Type != kVisit && (m_Type != kCall || sent)) {
        // Reached for a sent call and for types other than 0 and 5. A received call or a visit
        // without a correspondent shows its type word alone.
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += ResString(sent ? kStrSent : kStrReceived);
    }
    if (LongOrZero(m_Date) > 0) {
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += FormatDate(m_Date, m_TextDate, kListDateForm);
    }
    if (!m_Name.isEmpty()) {
        if (!text.isEmpty())
            text += QStringLiteral(": ");
        text += m_Name;
    }
    return text;
}

QString CCorrespondenceSet::BuildFilter(const QString& typed)
{
    // Cleared before the early returns, since FindOrAddByName reads these members even when the
    // result is empty; values of an earlier text would otherwise go into the new row.
    m_ParsedType = -1;
    m_ParsedDirection.clear();
    m_ParsedCorrespondent = 0;
    m_ParsedCorrespondentType = kResearcherType;
    m_ParsedDate = 0;
    m_filterParams.clear();
    QString text = typed;
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    if (text.isEmpty())
        return QString();
    text += QLatin1Char(' ');
    QStringList conditions;
    // The type: the first word abbreviates a type word.
    {
        // The word is taken from a copy, and text moves on only when the word matches; else the
        // word stays to be tried as a direction or as part of a name.
        QString rest = text;
        const QString word = TakeWord(rest);
        const QStringList types = TypeWords();
        for (int i = 0; i < types.size(); ++i) {
            if (!types.at(i).isEmpty() && Abbreviates(word, types.at(i))) {
                m_ParsedType = i;
                text = rest;
                conditions << QStringLiteral("[Type] = ?");
                // Values are appended in the order of their conditions, as the placeholders are
                // filled by position.
                m_filterParams << i;
                break;
            }
        }
    }
    // The direction: the next word abbreviates a direction word.
    if (!text.trimmed().isEmpty()) {
        QString rest = text;
        const QString word = TakeWord(rest);
        // Tried in this order, so an abbreviation that fits several words takes the first. A name
        // need not follow, whichever word is used.
        const struct {
            int stringId;
            const char* direction;
        } directions[] = {{kStrToName, "1"}, {kStrSent, "1"}, {kStrReceived, "0"}, {kStrFromName, "0"}};
        for (const auto& d : directions) {
            if (Abbreviates(word, ResString(d.stringId))) {
                m_ParsedDirection = QLatin1String(d.direction);
                text = rest;
                conditions << QStringLiteral("[SR] = ?");
                m_filterParams << m_ParsedDirection;
                break;
            }
        }
    }
    // The correspondent: the text up to the first ":" or ";".
    qsizetype end = 0;
    // Without a ";" or ":" all the remaining text is the name: "letter 1901" looks for a
    // correspondent called 1901, while "letter; 1901" reads a date.
    while (end < text.size() && text.at(end) != QLatin1Char(':') && text.at(end) != QLatin1Char(';'))
        ++end;
    const QString name = text.left(end).trimmed();
    if (!name.isEmpty()) {
        DbDatabase* db = GetDatabase();
        int found = 0;
        // Researchers come first, then individuals by typed text and by name row, then places. A
        // later source is tried only while nothing is found, and foundType changes with the source
        // because an ID means nothing without its table.
        int foundType = kResearcherType;
        CResearchersSet researchers(db);
        if (researchers.OpenChecked())
            found = researchers.FindByName(name, false);
        if (found <= 0) {
            foundType = kIndividual;
            CIndividualsSet individuals(db);
            found = individuals.OpenChecked() ? individuals.FindByTypedText(name, false, false, false) : 0;
            if (found <= 0) {
                CIndNamesSet names(db);
                CIndNamesSet::ResetLookup();
                if (names.OpenChecked() && names.LookupName(name, 0, 0, 0, CIndNamesSet::kLookupNames, 0) > 0)
                    found = names.m_IndID;
            }
        }
        if (found <= 0) {
            foundType = kPlace;
            CPlacesNamesSet places(db);
            QString typed = name;
            if (places.OpenChecked()
                && places.LookupPlaceText(typed, 0, 6, 1, CPlacesNamesSet::kLookupPrefix, QString(), 0) > 0)
                found = places.m_PlaceID;
        }
        if (found <= 0) {
            // An unknown name makes the whole text fail; leaving the condition out instead would
            // find records with other correspondents. The m_Parsed members keep what was read so
            // far.
            m_filterParams.clear();
            return QString();
        }
        m_ParsedCorrespondent = found;
        m_ParsedCorrespondentType = foundType;
        conditions << QStringLiteral("[Correspondent] = ?") << QStringLiteral("[Correspondent Type] = ?");
        m_filterParams << found << foundType;
    }
    text = text.mid(end);
    if (text.startsWith(QLatin1Char(';')))
        text.remove(0, 1);
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    // The date: the text up to the first ":".
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    QString dateText = (colon < 0 ? text : text.left(colon)).trimmed();
    if (!dateText.isEmpty()) {
        const int sortDate = ParseDate(dateText);
        if (sortDate == 0) {
            m_filterParams.clear();
            return QString();
        }
        m_ParsedDate = sortDate;
        conditions << QStringLiteral("[Date] = ?");
        m_filterParams << sortDate;
        // The colon is kept here and removed below, so the subject is reached the same way with or
        // without a date. Only the first colon separates; later ones stay in the subject.
        text = colon < 0 ? QString() : text.mid(colon);
    }
    if (text.startsWith(QLatin1Char(':')))
        text.remove(0, 1);
    const QString subject = text.trimmed();
    if (!subject.isEmpty()) {
        conditions << QStringLiteral("JETLIKE([Name], ?)");
        // The closing "*" makes this a prefix search: "Bapt" is bound as "Bapt*" and finds
        // "Baptism".
        m_filterParams << subject + QLatin1Char('*');
    }
    // A text of separators only, such as ";", adds no condition and so gives an empty string too.
    return conditions.join(QStringLiteral(" AND "));
}

int CCorrespondenceSet::FindByName(const QString& text, bool allowPrefix)
{
    Q_UNUSED(allowPrefix);
    const QString condition = BuildFilter(text);
    // An empty condition has to stop here, as it would leave a WHERE with nothing after it.
    if (condition.isEmpty())
        return 0;
    int id = 0;
    try {
        const QVariant found = GetDatabase()->QueryValue(
            QStringLiteral("SELECT [ID] FROM [Correspondence] WHERE ") + condition + QStringLiteral(" ORDER BY [ID] LIMIT 1"),
            m_filterParams);
        id = found.toInt();
    } catch (const DbException&) {
        return 0; // a text the engine cannot take finds nothing
    }
    // The query gives only the number; this moves the set to the row so that its fields can be
    // read.
    if (id > 0)
        FindByID(id);
    return id;
}

int CCorrespondenceSet::FindOrAddByName(const QString& text, int options)
{
    const QString typed = text.trimmed();
    if (!IsOpen())
        OpenChecked();
    if (typed.isEmpty())
        return 0;
    const int found = FindByName(typed, false);
    if (found > 0)
        return (options & kFindNoExisting) ? 0 : found;
    if (options & kFindOnly)
        return 0;
    if (YesNoCancelBox(ResString(kStrAskAdd), typed) != IDYES)
        return 0;
    // Left by the BuildFilter call inside FindByName above. They go into the fields after AddNew,
    // which resets those same fields.
    const qint32 type = m_ParsedType;
    const QString direction = m_ParsedDirection;
    const qint32 correspondent = m_ParsedCorrespondent;
    const qint32 correspondentType = m_ParsedCorrespondentType;
    const qint32 date = m_ParsedDate;
    AddNew();
    m_Type = type;
    m_SR = direction;
    m_Correspondent = correspondent;
    m_CorrespondentType = correspondentType;
    m_Date = date;
    m_Name = typed;
    Update();
    // A finished save leaves edit mode, so a mode still set means that the row was not stored.
    if (GetEditMode() != dbEditNone)
        return 0; // the save failed and was shown
    SetBookmarkSafe(GetLastModifiedBookmark());
    return m_ID;
}

bool CCorrespondenceSet::MatchesTypeFilter(int flags) const
{
    if (flags & 0x1)
        return true;
    // Numbers outside 0 to 5 pass only with 0x1; the check also keeps the shift count below valid.
    if (m_Type < 0 || m_Type > kVisit)
        return false;
    // Type 0 tests 0x2 and type 3 tests 0x10, so flags of 0x12 select these two types.
    return (flags & (0x2 << m_Type)) != 0;
}

// ---- The general note in the row ---------------------------------------------------

bool CCorrespondenceSet::SetTextByCode(int id, const QString& noteType, const QString& text)
{
    if (noteType != QLatin1String("G") || !CanUpdate())
        return false;
    // The result does not tell whether a row was written: an ID that is not found changes nothing
    // and still gives true.
    if (FindByID(id)) {
        Edit();
        m_Description = text;
        Update();
    }
    return true;
}

bool CCorrespondenceSet::GetTextByCode(int id, const QString& noteType, QString& text)
{
    if (noteType != QLatin1String("G"))
        return false;
    // When the ID is not found, text keeps the caller's value and the result is still true.
    if (FindByID(id))
        text = m_Description;
    return true;
}

// ---- Deletion ---------------------------------------------------------------

int CCorrespondenceSet::DeleteWithLinks(int id, int options)
{
    return DeleteRecord(id, options);
}

// Opens the set when needed, then passes on the kAskFirst bit alone; other option bits have no
// effect here.
int CCorrespondenceSet::DeleteRecord(int id, int options)
{
    if (!IsOpen())
        OpenChecked();
    // The objective links, list memberships, notes and mark hang on the
    // record in the reference catalogue.
    return DeleteWithCatalogue(*this, id, options & kAskFirst, {0, kTypeCorrespondence, kStrAskDelete});
}
