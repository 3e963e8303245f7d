#include "model/DataItems.h"
#include "foundation/CountStrings.h"
#include "model/IndividualsSet.h"

#include "model/RecentFlag.h"
#include "model/RecordsetOwner.h"
#include "foundation/Calendars.h"
#include "foundation/DateFormatter.h"
#include "foundation/Languages.h"
#include "foundation/NameText.h"
#include "foundation/NullValues.h"
#include "foundation/Phonetic.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "foundation/TextEncoding.h"
#include "model/ChildtoFamSet.h"
#include "model/CitationsSet.h"
#include "model/EventsSet.h"
#include "model/ResearchSet.h"
#include "model/FamSet.h"
#include "model/ContactLinksSet.h"
#include "model/FieldCodesLinkSet.h"
#include "model/IndNamesSet.h"
#include "model/NameTypes.h"
#include "model/NotesSet.h"
#include "model/RecordKinds.h"
#include "model/SpousetoFamSet.h"
#include "model/RecordTransaction.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "model/FamilySchema.h"
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbStatement.h"
#include "prefs/OptionsDoc.h"

#include <algorithm>
#include <utility>

namespace {

// The mark category of individuals.
constexpr int kIndividualMarkKind = 0;

constexpr int kStrPersonHeader = 2366;
constexpr int kStrPersonWithoutName = 2367;
constexpr int kStrAskMoveBirth = 2919;

constexpr int kStrLivingFlag = 616;
constexpr int kStrAskDeletePerson = 2604;
constexpr int kStrDeleteCaption = 41659;
constexpr int kStrRowsDeleted = 41835;


bool IsAllCapitals(const QString& word)
{
    return word == word.toUpper();
}

// The part of an event's participants a tag gives: 0 one principal, 1 a
// birth (subject in [Other], parents in [Primary] and [Spouse]), 2 a couple,
// 3 a principal and a second party in [Other].
int TagSecondary(DbDatabase* db, const QString& tag)
{
    const QVariant v = db->QueryValue(
        QStringLiteral("SELECT [Secondary] FROM [Event Tags] WHERE [Tag] = ? AND [Secondary] IS NOT NULL "
                       "ORDER BY [Language] LIMIT 1"),
        {tag});
    if (v.isValid())
        return v.toInt();
    const QString upper = tag.toUpper();
    if (upper == QLatin1String("BIRT") || upper == QLatin1String("CHR") || upper == QLatin1String("BAPM")
        || upper == QLatin1String("ADOP"))
        return 1;
    if (upper == QLatin1String("MARR") || upper == QLatin1String("ENGA") || upper == QLatin1String("DIV")
        || upper == QLatin1String("MARB") || upper == QLatin1String("MARL"))
        return 2;
    return 0;
}

} // namespace

CIndividualsSet::CIndividualsSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindIndividual;
}

CIndividualsSet::~CIndividualsSet() = default;

QString CIndividualsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Individuals]");
}

void CIndividualsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Parents]"), m_Parents);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Surname]"), m_Surname);
    fx.Text(QStringLiteral("[Search Name]"), m_SearchName);
    fx.Text(QStringLiteral("[Search Surname]"), m_SearchSurname);
    fx.Text(QStringLiteral("[Sex]"), m_Sex);
    fx.Long(QStringLiteral("[From Date]"), m_FromDate);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Long(QStringLiteral("[To Date]"), m_ToDate);
    fx.Long(QStringLiteral("[Generation]"), m_Generation);
    fx.Byte(QStringLiteral("[Surety]"), m_Surety);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

CIndNamesSet& CIndividualsSet::NamesSet()
{
    if (!m_pNames)
        m_pNames = std::make_unique<CIndNamesSet>(GetDatabase());
    if (!m_pNames->IsOpen())
        m_pNames->Open(kDbOpenDefault);
    return *m_pNames;
}

// ---- Saving -----------------------------------------------------------------

void CIndividualsSet::AddNew()
{
    CIDNameSet::AddNew();
    if (GetEditMode() != dbEditAdd)
        return;
    m_ID = 0;
    m_Name.clear();
    m_Surname.clear();
    m_FromDate = 0;
    m_ToDate = 0;
    m_Parents = 0;
}

int CIndividualsSet::IssueNewID()
{
    // Above every id in the table and every id ever issued: what a deleted
    // person left behind (a mark, a copied id, a reference another program
    // kept) must never attach to a newcomer. The file remembers the highest
    // issued id; it is written before the row, so a save that fails only
    // skips an id. Both highest ids are read afresh for every new person
    // (other writers on this connection add people too), through statements
    // prepared once: a bulk save adds people by the thousand.
    DbDatabase* db = GetDatabase();
    int id = 0;
    if (HasIssuedIDStore()) {
        DbStatement& highest = db->CachedStatement(QStringLiteral(
            "SELECT max(coalesce((SELECT max([ID]) FROM [Individuals]), 0), "
            "coalesce((SELECT max(seq) FROM sqlite_sequence WHERE name = 'Individuals'), 0))"));
        if (highest.Step())
            id = int(highest.Int64(0));
        highest.Reset();
    } else {
        DbStatement& highest = db->CachedStatement(QStringLiteral("SELECT max([ID]) FROM [Individuals]"));
        if (highest.Step() && !highest.IsNull(0))
            id = int(highest.Int64(0));
        highest.Reset();
    }
    id = std::max(id, 0) + 1;
    RememberIssuedID(id);
    return id;
}

// The highest individual id ever issued is kept where the engine keeps the
// counters of the tables whose ids it assigns itself, so that people get
// the same never-reused ids as every other record without a change to the
// settings row's stored layout.
bool CIndividualsSet::HasIssuedIDStore()
{
    DbStatement& store = GetDatabase()->CachedStatement(
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'"));
    const bool found = store.Step();
    store.Reset();
    return found;
}

int CIndividualsSet::IssuedID()
{
    if (!HasIssuedIDStore())
        return 0;
    return GetDatabase()
        ->QueryValue(QStringLiteral("SELECT max(seq) FROM sqlite_sequence WHERE name = 'Individuals'"))
        .toInt();
}

void CIndividualsSet::RememberIssuedID(int id)
{
    if (id <= 0 || !HasIssuedIDStore())
        return;
    DbDatabase* db = GetDatabase();
    DbStatement& raise =
        db->CachedStatement(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = 'Individuals'"));
    raise.BindInt64(1, id);
    if (raise.Execute() == 0) {
        DbStatement& first =
            db->CachedStatement(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('Individuals', ?1)"));
        first.BindInt64(1, id);
        first.Execute();
    }
}

void CIndividualsSet::Update()
{
    if (!CanUpdate() || GetEditMode() == dbEditNone) {
        CIDNameSet::Update();
        return;
    }
    const bool adding = GetEditMode() == dbEditAdd;
    if (adding && (m_ID == 0 || m_ID == NO_VALUE))
        m_ID = IssueNewID();
    if (m_Surname.isEmpty())
        SetFieldText(m_Surname, QString());
    if (m_Sex.isEmpty())
        SetFieldText(m_Sex, QStringLiteral("U"));
    CIDNameSet::Update();
    if (GetEditMode() != dbEditNone)
        return; // the save failed and said so
    CRecordsetOwner* document = GetRecordsetDocument(this);
    if (document)
        document->InvalidateCaches(CRecordsetOwner::kInvalidateGraph);
    if (adding && document) {
        SetBookmarkSafe(GetLastModifiedBookmark());
        const int flag = FlagId(QStringLiteral("RECENT"), kStrRecentFlag, kStrRecentDefinition, true);
        if (flag > 0) {
            DbStatement& stmt = GetDatabase()->CachedStatement(
                QStringLiteral("INSERT OR IGNORE INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (?, ?)"));
            stmt.BindInt64(1, m_ID);
            stmt.BindInt64(2, flag);
            stmt.Execute();
        }
    }
}

int CIndividualsSet::FlagId(const QString& tag, int nameString, int definitionString, bool add)
{
    DbDatabase* db = GetDatabase();
    // Asked at every new person's save: prepared once, read afresh each
    // time (the user may rename or delete the flag between saves).
    DbStatement& lookup = db->CachedStatement(
        QStringLiteral("SELECT [Flag ID] FROM [Flag Names] WHERE [Tag] = ? ORDER BY [ID] LIMIT 1"));
    lookup.Bind(1, tag);
    const QVariant found = lookup.Step() ? lookup.Value(0) : QVariant();
    lookup.Reset();
    if (found.isValid())
        return found.toInt();
    if (!add)
        return -1;
    const int flagId = db->QueryValue(QStringLiteral("SELECT coalesce(max([Flag ID]), 0) + 1 FROM [Flag Names]")).toInt();
    const QString name = ResString(nameString);
    const QString definition = definitionString ? ResString(definitionString) : QString();
    db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Ref Type], [Language], [Name], "
                               "[Definition]) VALUES (?, ?, 'I', 0, ?, ?)"),
        {flagId, tag, name.isEmpty() ? QVariant() : QVariant(name),
            definition.isEmpty() ? QVariant() : QVariant(definition)});
    return flagId;
}

bool CIndividualsSet::HasFlag(int flagId)
{
    if (flagId <= 0)
        return false;
    return GetDatabase()
        ->QueryValue(QStringLiteral("SELECT 1 FROM [Individual Flags] WHERE [Ind ID] = ? AND [Flag ID] = ?"),
            {m_ID, flagId})
        .isValid();
}

bool CIndividualsSet::UpdateSearchFields()
{
    if (!IsOpen() || (GetEditMode() == dbEditNone && (IsEOF() || IsBOF())))
        return false;
    QString name;
    QString surname;
    int hidden = 0;
    const bool composed = NamesSet().BuildIndividualName(m_ID, name, surname, 0, hidden);
    return TakeComposedName(name, surname, hidden, composed);
}

bool CIndividualsSet::UpdateSearchFieldsFromOnlyName(const QString& name, const QString& surname, int flags, int type)
{
    if (!IsOpen() || (GetEditMode() == dbEditNone && (IsEOF() || IsBOF())))
        return false;
    if (!NamesSet().IsOpen())
        return UpdateSearchFields();
    // The row as the table gives it back: an empty text is stored as null.
    CIndNamesSet::NameOfPerson row{name.isEmpty() ? QString() : name, surname.isEmpty() ? QString() : surname, flags,
        true, 0, QString()};
    NameTypeClassAndLabel typeOf = GetNameTypeClassAndLabel(GetDatabase(), type);
    row.nameClass = typeOf.typeClass;
    row.label = std::move(typeOf.label);
    QString composedName;
    QString composedSurname;
    int hidden = 0;
    const bool composed = CIndNamesSet::ComposeIndividualName({row}, composedName, composedSurname, 0, hidden);
    return TakeComposedName(composedName, composedSurname, hidden, composed);
}

bool CIndividualsSet::TakeComposedName(QString name, QString surname, int hidden, bool composed)
{
    if (name.isEmpty() && surname.isEmpty()) {
        // A person without names keeps the name it has.
        name = m_Name;
        surname = m_Surname;
    }
    const quint8 surety = hidden ? quint8(m_Surety | kSuretyHiddenName) : quint8(m_Surety & ~kSuretyHiddenName);
    const QString searchName = CIndNamesSet::SearchForm(name);
    const QString searchSurname = CIndNamesSet::SearchForm(surname);
    if (name == m_Name && surname == m_Surname && surety == m_Surety && searchName == m_SearchName
        && searchSurname == m_SearchSurname)
        return composed;
    const bool editing = GetEditMode() != dbEditNone;
    if (!editing)
        Edit();
    SetFieldText(m_Name, name);
    SetFieldText(m_Surname, surname);
    SetFieldByte(m_Surety, surety);
    SetFieldText(m_SearchName, searchName.left(255));
    SetFieldText(m_SearchSurname, searchSurname.left(255));
    if (!editing)
        Update();
    return composed;
}

void CIndividualsSet::RecomposeNames(DbDatabase* database, QList<int> people)
{
    std::sort(people.begin(), people.end());
    people.erase(std::unique(people.begin(), people.end()), people.end());
    CIndividualsSet individuals(database);
    individuals.Open();
    for (const int person : std::as_const(people)) {
        if (person > 0 && individuals.FindByID(person))
            individuals.UpdateSearchFields();
    }
}

void CIndividualsSet::RebuildSearchNames()
{
    if (!IsOpen() || !CanUpdate())
        return;
    m_UpdateOptions |= kUpdateKeepStamps;
    CRecordTransaction transaction(GetDatabase());
    for (MoveFirst(); !IsEOF(); MoveNext()) {
        Edit();
        SetFieldText(m_SearchName, FoldedUpper(m_Name).left(255));
        SetFieldText(m_SearchSurname, FoldedUpper(m_Surname).left(255));
        CIDNameSet::Update();
    }
    transaction.Commit();
    m_UpdateOptions &= ~kUpdateKeepStamps;
}

const char* const CIndividualsSet::kVitalEventColumns =
    "[Tag], [Type], [Primary], [Other], [Sort Date], [Date], [Flags]";

CIndividualsSet::VitalSummary CIndividualsSet::VitalSummaryOf(int person, int sequence, int generation,
    const QList<QVariantList>& rows)
{
    VitalSummary summary;
    const int base = qAbs(sequence) % 10;
    bool birth = false;
    for (const QVariantList& r : rows) {
        const QString tag = r.value(0).toString();
        if (r.value(3).toInt() != person || r.value(4).toInt() == 0 || (r.value(6).toInt() & 0x08))
            continue;
        if (!QStringLiteral("BIRT CHR BAPM ").contains(tag + QLatin1Char(' ')) || tag.isEmpty())
            continue;
        summary.fromDate = r.value(4).toInt();
        summary.fromEnd = GetRangeEndKey(r.value(5).toString(), base);
        birth = true;
        if (tag == QLatin1String("BIRT") && r.value(1).toString().compare(QLatin1String("STILLBORN"), Qt::CaseInsensitive) == 0) {
            summary.toDate = summary.fromDate;
            summary.toEnd = summary.fromEnd;
        }
        break;
    }
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const QVariantList& r = *it;
        if (r.value(2).toInt() != person || (r.value(6).toInt() & 0x08) || r.value(4).toInt() == 0)
            continue;
        const QString tag = r.value(0).toString();
        const int endBase = qAbs(generation) % 10;
        if (tag == QLatin1String("DEAT")) {
            summary.toDate = r.value(4).toInt();
            summary.toEnd = GetRangeEndKey(r.value(5).toString(), endBase);
            break;
        }
        if (tag == QLatin1String("BURI") && summary.toDate == 0) {
            summary.toDate = r.value(4).toInt();
            summary.toEnd = GetRangeEndKey(r.value(5).toString(), endBase);
        }
    }
    if (!birth) {
        if (sequence > 0)
            summary.fromEnd = sequence;
        else if (summary.toDate != 0)
            summary.fromEnd = SetSortDateQualifier(summary.toDate - 5000000, 2);
    }
    return summary;
}

CIndividualsSet::VitalSummary CIndividualsSet::CurrentVitalSummary()
{
    const int person = m_ID;
    const QList<QVariantList> rows = GetDatabase()->Query(
        QStringLiteral("SELECT %1 FROM [Events] WHERE [Primary] = ?1 OR [Spouse] = ?1 OR [Other] = ?1 "
                       "ORDER BY [Sort Date], [ID]")
            .arg(QLatin1String(kVitalEventColumns)),
        {person});
    return VitalSummaryOf(person, LongOrZero(m_Sequence), LongOrZero(m_Generation), rows);
}

int CIndividualsSet::UpdateVitalSummary(CEventsSet* /*events*/)
{
    if (!CanUpdate() || IsEOF() || IsBOF())
        return 0;
    const VitalSummary summary = CurrentVitalSummary();
    const VitalSummary stored{LongOrZero(m_FromDate), LongOrZero(m_Sequence), LongOrZero(m_ToDate),
        LongOrZero(m_Generation)};
    if (summary == stored)
        return 0;
    const bool editing = GetEditMode() != dbEditNone;
    if (!editing)
        Edit();
    SetFieldLong(m_FromDate, summary.fromDate);
    SetFieldLong(m_Sequence, summary.fromEnd);
    SetFieldLong(m_ToDate, summary.toDate);
    SetFieldLong(m_Generation, summary.toEnd);
    Update();
    SetBookmarkSafe(GetLastModifiedBookmark());
    if (editing)
        Edit();
    return 1;
}

// ---- Texts ------------------------------------------------------------------

QString CIndividualsSet::GetDisplayName()
{
    return FormatDisplayName(0, 0, QString());
}

QString CIndividualsSet::FormatDisplayName(int nameOptions, int styleOptions, const QString& text)
{
    return FormatName(nameOptions, styleOptions, text, 0);
}

namespace {

// Under a source focus people are shown by their name of the earlier-name
// type (else their first name row); false when there is no focus or the
// person has no name rows, who then keeps the own name.
bool FocusedName(CIndividualsSet& people, QString& name)
{
    const CRecordsetOwner* document = GetRecordsetDocument(&people);
    if (!document || document->GetSelectionMode() <= 0)
        return false;
    // The document's cached slot; worked out from the file while the cache is not loaded.
    int type = document->GetNameTypeSlot(kNameSlotFormer);
    if (type == 0)
        type = GetNameTypeSlot(people.GetDatabase(), kNameSlotFormer);
    return people.NamesSet().GetNameOfType(people.m_ID, name, type) >= 0;
}

// The given names with initials for the first and (with later initials)
// the other words; a word in capitals or without a capital stays, a quoted
// nickname among the later words is left out.
QString InitialsOfGivenNames(const QString& given, int nameOptions)
{
    const QStringList words = given.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList out;
    for (int i = 0; i < words.size(); ++i) {
        const QString& w = words.at(i);
        if (i == 0) {
            if ((nameOptions & CIndividualsSet::kNameFirstInitial) && w.at(0).isUpper() && !IsAllCapitals(w))
                out << QString(w.at(0)) + QLatin1Char('.');
            else
                out << w;
        } else if (!(nameOptions & CIndividualsSet::kNameLaterInitials)) {
            out << w;
        } else if (w.startsWith(QLatin1Char('"'))) {
            continue;
        } else if (!w.at(0).isUpper() || IsAllCapitals(w)) {
            out << w;
        } else {
            out << QString(w.at(0)) + QLatin1Char('.');
        }
    }
    return out.join(QLatin1Char(' '));
}

// The blanks at either end of a part of a name (blanks only: other white
// space stays).
QStringView NamePartWithoutTrailingBlanks(QStringView text)
{
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

QStringView NamePartWithoutLeadingBlanks(QStringView text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    return text;
}

// A name split at its surname marks into given names and the rest (surname
// and suffix). Without marks, a passed text takes its last word as the
// surname and the person's own name is all given names.
void SplitAtSurname(QStringView name, bool ownName, QStringView& given, QStringView& rest)
{
    const qsizetype slash = name.indexOf(u'/');
    if (slash >= 0) {
        given = NamePartWithoutTrailingBlanks(name.first(slash));
        rest = name.sliced(slash + 1);
    } else if (!ownName) {
        const qsizetype blank = name.lastIndexOf(u' ');
        if (blank >= 0) {
            given = NamePartWithoutTrailingBlanks(name.first(blank));
            rest = name.sliced(blank + 1);
        } else {
            rest = name;
        }
    } else {
        given = name;
    }
}

// The surname without its marks, in capitals, as its initial and between
// marks as asked, in that order.
QString ShapeSurname(QStringView marked, int nameOptions, int styleOptions)
{
    QString surname;
    if (!marked.contains(u'/')) {
        surname = marked.toString();
    } else {
        surname.reserve(marked.size());
        for (qsizetype from = 0; from <= marked.size();) {
            qsizetype slash = marked.indexOf(u'/', from);
            if (slash < 0)
                slash = marked.size();
            surname.append(marked.sliced(from, slash - from));
            from = slash + 1;
        }
    }
    if ((styleOptions & CIndividualsSet::kStyleCaseMask) == CIndividualsSet::kStyleSurnameCapitals)
        surname = std::move(surname).toUpper();
    if ((nameOptions & CIndividualsSet::kNameSurnameInitial) && !surname.isEmpty()) {
        surname.truncate(1);
        surname.append(u'.');
    }
    if (styleOptions & CIndividualsSet::kStyleSurnameMarks) {
        surname.prepend(u'/');
        surname.append(u'/');
    }
    return surname;
}

// "Given Surname Suffix", "Surname, Given, Suffix" or the surname alone.
QString ArrangeNameParts(QStringView given, QString surname, QStringView suffix, int nameOptions)
{
    const bool surnameFirst = nameOptions & CIndividualsSet::kNameSurnameFirst;
    if (!surnameFirst && (nameOptions & CIndividualsSet::kNameSurnameOnly))
        return surname;
    // A suffix that brings its own comma is joined as it stands.
    const QLatin1String suffixGap = suffix.isEmpty() || suffix.startsWith(u',') ? QLatin1String()
        : surnameFirst                                                       ? QLatin1String(", ")
                                                                             : QLatin1String(" ");
    QString name;
    name.reserve(given.size() + surname.size() + suffix.size() + 4);
    if (surnameFirst) {
        name.append(surname);
        if (!given.isEmpty())
            name.append(QLatin1String(", ")).append(given);
    } else {
        name.append(given);
        if (!surname.isEmpty())
            name.append(u' ').append(surname);
    }
    name.append(suffixGap).append(suffix);
    return name;
}

// The name rebuilt from its parts with initials, the surname's form and
// order the options ask for.
QString RebuildName(const QString& name, bool ownName, int nameOptions, int styleOptions)
{
    QStringView given;
    QStringView rest;
    SplitAtSurname(name, ownName, given, rest);
    QString initials;
    if (nameOptions & (CIndividualsSet::kNameFirstInitial | CIndividualsSet::kNameLaterInitials)) {
        initials = InitialsOfGivenNames(given.toString(), nameOptions);
        given = initials;
    }
    QStringView surname = rest;
    QStringView suffix;
    const qsizetype last = rest.lastIndexOf(u'/');
    if (last >= 0) {
        suffix = NamePartWithoutLeadingBlanks(rest.sliced(last + 1));
        surname = rest.first(last);
    }
    return ArrangeNameParts(given, ShapeSurname(surname, nameOptions, styleOptions), suffix, nameOptions);
}

} // namespace

QString CIndividualsSet::NameToFormat(int nameOptions, const QString& text, int nameType, bool& ownName)
{
    ownName = false;
    QString name;
    if (!text.isEmpty()) {
        name = text;
        if (nameType > 0 && GetNameTypeClass(GetDatabase(), nameType) == kNameClassBracket)
            name = QLatin1Char('[') + text + QLatin1Char(']');
        return name;
    }
    if (FocusedName(*this, name))
        return name;
    ownName = true;
    if ((nameOptions & kNameNoHidden) && (m_Surety & kSuretyHiddenName)) {
        QString surname;
        int hidden = 0;
        QString composed;
        NamesSet().BuildIndividualName(m_ID, composed, surname, 1, hidden);
        return composed;
    }
    return m_Name;
}

void CIndividualsSet::AddNamePreferences(int& nameOptions, int& styleOptions)
{
    if (nameOptions & kNameInitialsToo)
        nameOptions |= kNameLaterInitials;
    const COptionsDoc& prefs = GetOptionsDoc();
    const int field = styleOptions & kStylePrefsMask;
    if (field == 0 && prefs.IDNumbers)
        styleOptions |= kStyleWithId;
    if (field <= 1 && prefs.NameYearRange)
        nameOptions |= kNameYearRange;
    if (field <= 2) {
        if (prefs.SurnameMarks)
            styleOptions |= kStyleSurnameMarks;
        if (prefs.SurnameUpper)
            styleOptions |= kStyleSurnameCapitals;
    }
}

QString CIndividualsSet::FormatName(int nameOptions, int styleOptions, const QString& text, int nameType)
{
    bool own = false;
    QString name = NameToFormat(nameOptions, text, nameType, own);
    return FinishName(std::move(name), own, nameOptions, styleOptions);
}

bool CIndividualsSet::PlainDisplayNameOf(int id, QString& name, bool& found)
{
    found = false;
    DbDatabase* db = GetDatabase();
    if (id == 0 || !db || !IsOpen())
        return false;
    // Under a source focus the name comes from the person's name rows.
    const CRecordsetOwner* document = GetRecordsetDocument(this);
    if (document && document->GetSelectionMode() > 0)
        return false;
    DbStatement& stmt = db->CachedStatement(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = ?"));
    stmt.BindInt64(1, id);
    QString stored;
    try {
        found = stmt.Step();
        if (found && !stmt.IsNull(0))
            stored = stmt.Text(0);
    } catch (...) {
        stmt.Reset();
        throw;
    }
    stmt.Reset();
    if (found)
        name = FinishName(std::move(stored), true, 0, kStyleNoPreferences);
    return true;
}

bool CIndividualsSet::FormatsAsOwnName(const QString& text, int nameOptions, int styleOptions)
{
    if (text.isEmpty())
        return true;
    if (text != m_Name || ((nameOptions & kNameNoHidden) && (m_Surety & kSuretyHiddenName)))
        return false;
    const CRecordsetOwner* document = GetRecordsetDocument(this);
    if (document && document->GetSelectionMode() > 0)
        return false;
    // The own name and a passed one are split alike once a surname mark
    // is found: only a name without one takes its last word as surname.
    QString name = text;
    if (styleOptions & kStyleRtfEscape)
        EscapeRtfSpecials(name);
    EscapeNameSlashes(name);
    return name.contains(u'/');
}

QString CIndividualsSet::FinishName(QString name, bool own, int nameOptions, int styleOptions)
{
    if (styleOptions & kStyleRtfEscape)
        EscapeRtfSpecials(name);
    AddNamePreferences(nameOptions, styleOptions);
    EscapeNameSlashes(name);
    // Marks kept as stored need no rebuilding: no capitals, initials or reordering.
    const bool keep = (styleOptions & kStyleSurnameMarks) && (styleOptions & kStyleCaseMask) != kStyleSurnameCapitals && !(nameOptions & 0x7C);
    if (!keep)
        name = RebuildName(name, own, nameOptions, styleOptions);
    name = name.trimmed();
    UnescapeNameSlashes(name);
    if ((styleOptions & kStyleCaseMask) == kStyleAllCapitals)
        name = name.toUpper();
    else if ((styleOptions & kStyleCaseMask) == kStyleAllSmall)
        name = name.toLower();
    if ((styleOptions & kStyleWithId) && GetEditMode() != dbEditAdd) {
        const COptionsDoc& prefs = GetOptionsDoc();
        name += QLatin1Char(' ') + prefs.IDNumbersPrefix + QString::number(m_ID) + prefs.IDNumbersSuffix;
    }
    if (nameOptions & (kNameLifeDates | kNameYearRange))
        name += FormatLifeDates(nameOptions, 0);
    CollapseBlanks(name);
    return name;
}

QString CIndividualsSet::FormatLifeDates(int nameOptions, unsigned dateFlags)
{
    if (!(nameOptions & (kNameLifeDates | kNameYearRange)))
        return QString();
    unsigned flags = dateFlags | kDateSecondRow;
    QString fromText;
    QString toText;
    const int from = LongOrZero(m_FromDate);
    const int to = LongOrZero(m_ToDate);
    if (nameOptions & kNameYearRange) {
        flags |= kDateYearOnly;
    } else {
        const int fq = qAbs(from) % 10;
        if ((fq == DQ_BETWEEN || fq == DQ_FROM) && LongOrZero(m_Sequence) / 10 * 10 != 0)
            fromText = QString::asprintf("%d", LongOrZero(m_Sequence) / 10 * 10);
        const int tq = qAbs(to) % 10;
        if ((tq == DQ_BETWEEN || tq == DQ_FROM) && LongOrZero(m_Generation) / 10 * 10 != 0)
            toText = QString::asprintf("%d", LongOrZero(m_Generation) / 10 * 10);
    }
    const QString born = from != 0 ? FormatDate(from, fromText, flags) : QString();
    const QString died = to != 0 ? FormatDate(to, toText, flags) : QString();
    if (born.isEmpty() && died.isEmpty())
        return QString();
    return QStringLiteral(" (%1 - %2)").arg(born, died);
}

QString CIndividualsSet::GetSurnameNaturalForm()
{
    for (qsizetype i = 0; i < m_Surname.size(); ++i) {
        if (m_Surname.at(i) == QLatin1Char('/') && (i == 0 || m_Surname.at(i - 1) != QLatin1Char('\\')))
            return TrimTrailingBlanks(m_Surname.mid(i + 1) + m_Surname.left(i));
    }
    return m_Surname;
}

QString CIndividualsSet::GetSurnameFirstKey()
{
    if (m_Surname.isEmpty())
        return m_Name;
    return m_Surname + QStringLiteral("  ") + m_Name;
}

QString CIndividualsSet::GetFirstGivenName(int nameOptions, int styleOptions, const QString& text)
{
    QString name;
    if (styleOptions & kStyleSurnameMarks) {
        name = m_Name;
        if ((nameOptions & kNameNoHidden) && (m_Surety & kSuretyHiddenName)) {
            QString surname;
            int hidden = 0;
            NamesSet().BuildIndividualName(m_ID, name, surname, 1, hidden);
        }
    } else if (!text.isEmpty()) {
        name = text;
    } else {
        CIndNamesSet& names = NamesSet();
        if (names.SeekPrimaryName(m_ID) != 0)
            name = names.m_Name;
    }
    if (styleOptions & kStyleRtfEscape)
        EscapeRtfSpecials(name);
    EscapeNameSlashes(name);
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    if (slash >= 0) {
        name.truncate(slash);
    } else {
        const qsizetype blank = name.indexOf(QLatin1Char(' '));
        if (blank > 0)
            name.truncate(blank);
    }
    if (name.startsWith(QLatin1Char('(')))
        name.remove(0, 1);
    name = TrimTrailingBlanks(name);
    UnescapeNameSlashes(name);
    if ((styleOptions & kStyleCaseMask) == kStyleAllCapitals)
        name = name.toUpper();
    else if ((styleOptions & kStyleCaseMask) == kStyleAllSmall)
        name = name.toLower();
    if (styleOptions & kStyleWithId) {
        const COptionsDoc& prefs = GetOptionsDoc();
        name += QLatin1Char(' ') + prefs.IDNumbersPrefix + QString::number(m_ID) + prefs.IDNumbersSuffix;
    }
    return name;
}

bool CIndividualsSet::IsLiving()
{
    if (IsLivingByDates(LongOrZero(m_FromDate), LongOrZero(m_ToDate), GetOptionsDoc().LivingYears))
        return true;
    if (m_LivingFlag == 0)
        m_LivingFlag = FlagId(QStringLiteral("LIVING"), kStrLivingFlag, 0, false);
    return HasFlag(m_LivingFlag);
}

bool CIndividualsSet::IsLivingByDates(int fromDate, int toDate, int livingYears)
{
    return toDate == 0 && (livingYears <= 0 || fromDate == 0 || AgeFromSortDate(fromDate) < livingYears);
}

bool CIndividualsSet::IsNameUnique(int individual)
{
    if (individual < 1 || !FindByID(individual))
        return false;
    const QString name = m_Name;
    const QString index = GetIndexName();
    bool unique = false;
    if (SetIndex(QStringLiteral("Name"), true) && Seek(QStringLiteral("="), {name})) {
        if (m_ID == individual) {
            MoveNext();
            unique = IsEOF() || m_Name.toUpper() != name.toUpper();
        }
    }
    SetIndex(index, true);
    FindByID(individual);
    SetIndex(index, true);
    SetBookmarkSafe(individual);
    return unique;
}

bool CIndividualsSet::SetSexFromText(const QString& text)
{
    if (IsEOF() || IsBOF() || !CanUpdate())
        return false;
    static const QString letters = QStringLiteral("MFUO");
    const QChar c = text.isEmpty() ? QChar() : text.at(0).toUpper();
    QString letter = QStringLiteral("U");
    const qsizetype at = c.isNull() ? -1 : letters.indexOf(c);
    if (at >= 0)
        letter = letters.at(at);
    try {
        Edit();
        SetFieldText(m_Sex, letter);
        Update();
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        CancelUpdate();
        return false;
    }
    return GetEditMode() == dbEditNone;
}

int CIndividualsSet::GetItemSurety(int item, int subItem)
{
    if (IsEOF() || IsBOF())
        return 0;
    if (item == kItemIndividualNoteG || item == kItemIndividualNoteR) {
        // The surety of a citation in the person's general or research note
        // is the letter after its marker.
        CNotesSet notes(GetDatabase());
        return notes.GetCitationMarkerSurety(
            QStringLiteral("I"), m_ID, item == kItemIndividualNoteG ? QStringLiteral("G") : QStringLiteral("R"), subItem);
    }
    if (item != kItemIndividual)
        return 0;
    return CCitationsSet::CitedSurety(*GetDatabase(), kItemIndividual, m_ID, m_Surety & 0x07);
}

bool CIndividualsSet::SetItemSurety(int item, int subItem, int value)
{
    if (IsEOF() || IsBOF())
        return item == kItemIndividual ? false : true;
    if (item == kItemIndividualNoteG || item == kItemIndividualNoteR) {
        CNotesSet notes(GetDatabase());
        return notes.SetCitationMarkerSuffix(
            QStringLiteral("I"), m_ID, item == kItemIndividualNoteG ? QStringLiteral("G") : QStringLiteral("R"), subItem, value);
    }
    if (item != kItemIndividual)
        return true;
    Edit();
    SetFieldByte(m_Surety, quint8((m_Surety & ~0x07) | (value & 0x07)));
    Update();
    return true;
}

// ---- The typed-text lookup ----------------------------------------------------

namespace {

// What the name words are read by for the typed text after its first word:
// every two words one blank parts, as the words hold them, and each word
// that no such pair holds, alone. Every name that goes on as typed has a
// word row that begins with each of them.
QStringList NameWordTerms(const QString& rest)
{
    const QStringList pieces = rest.split(QLatin1Char(' '));
    QStringList terms;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (pieces.at(i).isEmpty())
            continue;
        const bool paired = i + 1 < pieces.size() && !pieces.at(i + 1).isEmpty();
        const bool pairedBefore = i > 0 && !pieces.at(i - 1).isEmpty();
        if (paired)
            terms << pieces.at(i) + QLatin1Char(' ') + pieces.at(i + 1);
        else if (!pairedBefore)
            terms << pieces.at(i);
    }
    return terms;
}

// Which of the typed terms begins the fewest name words of names that begin
// with first (read up to a bound); the longest of those as rare.
qsizetype RarestNameWord(DbDatabase& db, const QStringList& words, const QString& first)
{
    if (words.size() < 2)
        return 0;
    // Counting stops at a bound: a common word is shared by a large part of
    // a file, and only which word is rarest matters, not by how much. Past
    // the fewest found so far a count tells nothing more either: the
    // longest words, most often the rarest, are counted first, and each
    // other count stops one row after the fewest.
    constexpr int kCountBound = 2000;
    static const QString kCount = QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM [%1] WHERE [First] = ?4 "
                                                 "AND [Word] >= ?1 AND [Word] < ?2 LIMIT ?3)")
                                      .arg(QString::fromLatin1(kNameWordsTable));
    DbStatement& rows = db.CachedStatement(kCount);
    QList<qsizetype> order;
    for (qsizetype i = 0; i < words.size(); ++i)
        order.append(i);
    std::stable_sort(order.begin(), order.end(),
        [&words](qsizetype a, qsizetype b) { return words.at(a).size() > words.at(b).size(); });
    qsizetype rarest = 0;
    qint64 fewest = -1;
    for (const qsizetype i : std::as_const(order)) {
        rows.Bind(1, words.at(i));
        rows.Bind(2, TextPrefixEnd(words.at(i)));
        rows.BindInt64(3, fewest < 0 ? kCountBound : qMin<qint64>(kCountBound, fewest + 1));
        rows.Bind(4, first);
        const qint64 count = rows.Step() ? rows.Int64(0) : 0;
        rows.Reset();
        // Of words as rare, the longest: it passes over fewer other names.
        if (fewest < 0 || count < fewest || (count == fewest && words.at(i).size() >= words.at(rarest).size())) {
            fewest = count;
            rarest = i;
        }
    }
    return rarest;
}

} // namespace

bool CIndividualsSet::TypedStage(int stage, bool resume)
{
    const bool searchStage = stage == 2 || stage == 4;
    const QString& t = searchStage ? m_TypedSearch : m_TypedText;
    QString key = t;
    if (stage >= 3) {
        if (t.contains(QLatin1Char('/')))
            return false;
        key = t.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty) + QLatin1Char(' ');
    }
    const QString index = searchStage ? QStringLiteral("Search Name") : QStringLiteral("Name");
    if (resume) {
        MoveNext();
        if (IsEOF())
            return false;
    } else if (!SetIndex(index, true)) {
        return false;
    }
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const QString restOfText = blank >= 0 ? t.mid(blank) : QString();
    // The rows are read in the index's order by one statement over the
    // index alone (the name and the rowid), not loaded row by row into the
    // set: the run of a common first word can be long. Where the typed text
    // goes on after its first word, the name words give just the names in
    // which that word follows a blank, instead of the whole run. The set is
    // left where its own walk would have stopped.
    const QString column = searchStage ? QStringLiteral("[Search Name]") : QStringLiteral("[Name]");
    // Each term of the rest (two words, or a word alone) begins a word row
    // of every name that goes on as typed. The rows of the rarest are read;
    // the others are asked of each of those people whose name begins with
    // the key (asked of the person's row, not the word's, the engine checks
    // the name first: most of the rarest word's people fall away there).
    QStringList words = stage >= 3 && t.size() > key.size() ? NameWordTerms(restOfText) : QStringList();
    // The words hold the first word in every form it is stored in, compared
    // by its letters: the typed form seeks them all.
    const QString first = key.chopped(1);
    const bool byWords = !words.isEmpty() && CFamilySchema::HasNameWords(*GetDatabase());
    if (byWords)
        words.move(RarestNameWord(*GetDatabase(), words, first), 0);
    // From the key, or on a resumed walk from the row after the set's, to
    // the end of the names that begin with the key. Over the name words the
    // name's own index must not be chosen: "+" keeps the engine off it.
    auto range = [resume](const QString& name, const QString& rowid) {
        return resume ? QStringLiteral("(%1, %2) >= (?1, ?2) AND %1 < ?3").arg(name, rowid)
                      : QStringLiteral("%1 >= ?1 AND %1 < ?3").arg(name);
    };
    // The statement's text depends only on the stage's kind, the resume and
    // the number of words: made once for each, not at every look-up.
    thread_local QHash<quint32, QString> texts;
    const quint32 kind = quint32(searchStage) | quint32(resume) << 1 | quint32(byWords) << 2 | quint32(words.size()) << 3;
    QString& sql = texts[kind];
    if (sql.isEmpty()) {
        if (byWords) {
            const QString table = QString::fromLatin1(kNameWordsTable);
            // The other words are asked of the person before the person's row
            // is read: the index by person holds the words.
            QString others;
            for (qsizetype i = 1; i < words.size(); ++i)
                others += QStringLiteral(" AND EXISTS (SELECT 1 FROM [%1] AS o WHERE o.[Ind ID] = w.[Ind ID] "
                                         "AND o.[Word] >= ?%2 AND o.[Word] < ?%3)")
                              .arg(table)
                              .arg(4 + 2 * i)
                              .arg(5 + 2 * i);
            // A person whose name and search form both hold the words comes
            // twice, next to itself: the walk below passes over the repeat.
            sql = QStringLiteral("SELECT i.rowid, i.%1 FROM [%2] AS w JOIN [Individuals] AS i ON i.rowid = w.[Ind ID] "
                                 "WHERE w.[First] = ?%5 AND w.[Word] >= ?4 AND w.[Word] < ?5%3 AND %4 "
                                 "ORDER BY i.%1, i.rowid")
                      .arg(column, table, others, range(QStringLiteral("+i.") + column, QStringLiteral("i.rowid")))
                      .arg(4 + 2 * words.size());
        } else {
            sql = QStringLiteral("SELECT rowid, %1 FROM [Individuals] WHERE %2 ORDER BY %1, rowid")
                      .arg(column, range(column, QStringLiteral("rowid")));
        }
    }
    DbStatement& walk = GetDatabase()->CachedStatement(sql);
    if (resume) {
        walk.Bind(1, searchStage ? m_SearchName : m_Name);
        walk.BindInt64(2, m_ID);
    } else {
        walk.Bind(1, key);
    }
    walk.Bind(3, TextPrefixEnd(key));
    if (byWords) {
        for (qsizetype i = 0; i < words.size(); ++i) {
            walk.Bind(int(4 + 2 * i), words.at(i));
            walk.Bind(int(5 + 2 * i), TextPrefixEnd(words.at(i)));
        }
        walk.Bind(int(4 + 2 * words.size()), first);
    }
    qint64 stopRow = 0;
    qint64 lastRow = 0;
    bool found = false;
    while (walk.Step()) {
        const int id = int(walk.Int64(0));
        if (id == lastRow)
            continue;
        lastRow = id;
        QString form = searchStage ? walk.Text(1) : walk.Text(1).toUpper();
        if (stage >= 3)
            form = WithoutSlashes(form);
        // The range also holds the key's accented variants, which lie among
        // the names that begin with it: they are passed over, not an end.
        if (!form.startsWith(key))
            continue;
        if (stage >= 3 && t.size() > key.size()) {
            const qsizetype firstBlank = form.indexOf(QLatin1Char(' '));
            if (firstBlank < 0 || form.indexOf(restOfText, firstBlank) < 0)
                continue;
        }
        if (!m_TypedPrefix && form != t)
            continue;
        if (!m_TypedAmbiguity) {
            m_FirstTypedMatch = id;
            stopRow = id;
            found = true;
            break;
        }
        if (m_FirstTypedMatch == 0) {
            m_FirstTypedMatch = id;
        } else if (m_FirstTypedMatch != id) {
            stopRow = id; // a second person: ambiguous
            found = true;
            break;
        }
    }
    walk.Reset();
    if (stopRow != 0) {
        SetBookmarkSafe(stopRow);
        m_TypedPosition = TypedPosition();
    } else {
        // The run went to the end of the range, or nothing lies from the key on.
        m_TypedPosition = {lastRow, key};
    }
    return found;
}

void CIndividualsSet::PlaceAfterTypedLookup()
{
    const TypedPosition position = std::exchange(m_TypedPosition, TypedPosition());
    if (position.fromKey.isEmpty())
        return;
    if (position.afterRow != 0) {
        SetBookmarkSafe(position.afterRow);
        MoveNext();
    } else {
        Seek(QStringLiteral(">="), {position.fromKey});
    }
}

int CIndividualsSet::FindByTypedText(const QString& text, bool allowPrefix, bool checkAmbiguity, bool searchForms)
{
    m_TypedPrefix = allowPrefix;
    m_TypedAmbiguity = checkAmbiguity;
    m_TypedSearchForms = searchForms;
    m_TypedStage = 0;
    m_FirstTypedMatch = 0;
    m_TypedPosition = TypedPosition();
    QString t = TrimLeadingBlanks(text).toUpper();
    const int shown = ExtractIdFromDisplayName(t);
    if (!IsOpen())
        Open(kDbOpenDefault);
    if (shown > 0 && FindByID(shown))
        return shown;
    t = t.trimmed();
    if (t.isEmpty())
        return 0;
    m_TypedText = t;
    m_TypedSearch = FoldedUpper(t);
    for (int stage = 1; stage <= 4; ++stage) {
        if ((stage == 2 || stage == 4) && !searchForms)
            continue;
        if (TypedStage(stage, false)) {
            m_TypedStage = stage;
            return checkAmbiguity ? -1 : m_ID;
        }
    }
    if (m_FirstTypedMatch != 0) {
        m_TypedStage = 0;
        m_TypedPosition = TypedPosition();
        FindByID(m_FirstTypedMatch);
        return m_FirstTypedMatch;
    }
    PlaceAfterTypedLookup();
    return 0;
}

int CIndividualsSet::FindNextTyped()
{
    if (m_TypedStage == 0 || !IsOpen())
        return 0;
    m_FirstTypedMatch = 0;
    m_TypedAmbiguity = false;
    m_TypedPosition = TypedPosition();
    for (int stage = m_TypedStage; stage <= 4; ++stage) {
        if ((stage == 2 || stage == 4) && !m_TypedSearchForms)
            continue;
        if (TypedStage(stage, stage == m_TypedStage)) {
            m_TypedStage = stage;
            return m_ID;
        }
    }
    m_TypedStage = 0;
    PlaceAfterTypedLookup();
    return 0;
}

// ---- Deleting ---------------------------------------------------------------

int CIndividualsSet::DeleteWithLinks(int id, int options)
{
    if (id == 0)
        id = (IsOpen() && !IsEOF() && !IsBOF()) ? m_ID : 0;
    if (id == 0 || !FindByID(id) || !CanUpdate())
        return 0;
    if ((options & 0x01)
        && !WarnConfirmBox(ResString(kStrAskDeletePerson, kResBoldQuoted), id, GetDisplayName()))
        return 0;
    DbDatabase* db = GetDatabase();
    CRecordsetOwner* document = GetRecordsetDocument(this);
    int count = 0;
    QList<int> couples; // families whose marriage date may change
    const bool deleted = RunAllOrNothing(db, [&] {
        auto run = [db, &count](const char* sql, const QVariantList& params) {
            count += db->Execute(QString::fromLatin1(sql), params);
        };
        const QVariantList me {id};
        for (const QVariantList& row : db->Query(
                 QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1"), me))
            couples.append(row.value(0).toInt());
        // Field codes in texts that point at the person give way to the name.
        count += CFieldCodesLinkSet(db).RepointFieldCodes(QStringLiteral("I"), id, -1);
        count += NamesSet().DeleteNamesOfIndividual(id);
        run("DELETE FROM [Individual Flags] WHERE [Ind ID] = ?", me);
        // An address only this person used goes with its link and notes.
        count += CContactLinksSet(db).DeleteLinks(QStringLiteral("I"), id);
        // Child-to-family links with their notes, citations and targets.
        count += CChildtoFamSet(db).DeleteLinks(id, 0);
        // The person leaves the families as a spouse: the family keeps its
        // other spouse and its children, with "no such person" in the slot.
        // A family left without a real parent goes.
        count += CSpousetoFamSet(db).RemoveSpouseFromAll(id, nullptr);
        run("DELETE FROM [Spouse to Family Links] WHERE [Spouse Ref] = ?", me);
        for (const char* parent : {"Father", "Mother"}) {
            // A family the person heads without a link of their own.
            for (const QVariantList& f : db->Query(
                     QStringLiteral("SELECT [ID] FROM [Families] WHERE [%1] = ?").arg(QLatin1String(parent)), me))
                db->Execute(QStringLiteral("UPDATE [Families] SET [%1] = ? WHERE [ID] = ?").arg(QLatin1String(parent)),
                    {NewUnknownParentID(*db, qstrcmp(parent, "Father") == 0), f.value(0)});
        }
        // Events: the person's own are deleted with all that hangs on them; in
        // events of others (a marriage with a known spouse, a child's birth)
        // the person's slot becomes "no such person" (-1), or "no one" (0)
        // for a second party.
        const QList<QVariantList> events = db->Query(
            QStringLiteral("SELECT [ID], [Tag], [Primary], [Spouse], [Other] FROM [Events] "
                           "WHERE [Primary] = ?1 OR [Spouse] = ?1 OR [Other] = ?1"),
            me);
        QHash<QString, int> secondaryOfTag;
        CEventsSet eventRows(db);
        eventRows.Open(kDbOpenDefault);
        for (const QVariantList& e : events) {
            const int eventId = e.value(0).toInt();
            const QString tag = e.value(1).toString();
            const int primary = e.value(2).toInt();
            const int spouse = e.value(3).toInt();
            const int other = e.value(4).toInt();
            auto found = secondaryOfTag.constFind(tag);
            const int secondary = found != secondaryOfTag.constEnd()
                ? found.value()
                : *secondaryOfTag.insert(tag, TagSecondary(db, tag));
            bool own = false;
            switch (secondary) {
            case 1:
                own = other == id;
                break;
            case 2:
                own = (primary == id && (spouse <= 0 || spouse == id)) || (spouse == id && primary <= 0);
                break;
            default:
                own = primary == id;
                break;
            }
            const QVariantList event {eventId};
            if (own) {
                if (eventRows.FindByID(eventId))
                    count += eventRows.DeleteEvent(0, 0);
                continue;
            }
            if (primary == id)
                run("UPDATE [Events] SET [Primary] = -1 WHERE [ID] = ?", event);
            if (spouse == id)
                run("UPDATE [Events] SET [Spouse] = -1 WHERE [ID] = ?", event);
            if (other == id)
                run("UPDATE [Events] SET [Other] = 0 WHERE [ID] = ?", event);
        }
        // Witness rows of the person, each with its citations.
        CCitationsSet citations(db);
        for (const QVariantList& w :
            db->Query(QStringLiteral("SELECT [ID] FROM [Witnesses] WHERE [Ind ID] = ?"), me)) {
            count += citations.DeleteCitations(kWitnessItems.first, kWitnessItems.last, w.value(0).toInt());
            run("DELETE FROM [Witnesses] WHERE [ID] = ?", {w.value(0)});
        }
        // The person's citations, with their excerpts, notes and list entries.
        QList<int> ownCitations;
        for (const QVariantList& c : db->Query(
                 QStringLiteral("SELECT [ID] FROM [Citations] WHERE [Data Item Code] BETWEEN ?2 AND ?3 AND "
                                "([Ind Ref] = ?1 OR ([Data Item Code] BETWEEN ?4 AND ?5 AND [Data Item Ref] = ?1))"),
                 {id, kPersonItems.first, kPersonItems.last, kIndividualItems.first, kIndividualItems.last}))
            ownCitations.append(c.value(0).toInt());
        count += citations.DeleteCitationRows(ownCitations);
        const QVariantList mineAsOthers{id, kPersonItems.first, kPersonItems.last};
        run("UPDATE [Citations] SET [Ind Ref2] = 0 WHERE [Ind Ref2] = ? AND [Data Item Code] BETWEEN ? AND ?", mineAsOthers);
        run("UPDATE [Citations] SET [Ind Ref3] = 0 WHERE [Ind Ref3] = ? AND [Data Item Code] BETWEEN ? AND ?", mineAsOthers);
        run("DELETE FROM [Field Codes Link] WHERE [Note Ref Type] = 'N' AND [Note Ref] IN "
            "(SELECT [ID] FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ?)", me);
        run("DELETE FROM [Notes] WHERE [Ref Type] = 'I' AND [Ref] = ?", me);
        run("DELETE FROM [Multimedia Link] WHERE [Ref Type] = 'I' AND [Ref] = ?", me);
        count += CResearchSet(db).DeleteTargetsWhere(QStringLiteral("([Type] & 255) = 0 AND [Main ID] = ?1"), me);
        run("DELETE FROM [List Links] WHERE [Ref Type] = 'I' AND [Ref] = ?", me);
        // Rows that name the person without belonging to the person.
        db->Execute(QStringLiteral("UPDATE [Researchers] SET [Ind ID] = NULL WHERE [Ind ID] = ?"), me);
        db->Execute(QStringLiteral("UPDATE [Correspondence] SET [Correspondent] = 0 "
                                   "WHERE [Correspondent] = ? AND [Correspondent Type] = 0"),
            me);
        db->Execute(QStringLiteral("UPDATE [Tamrix] SET [Home Individual] = 0 WHERE [Home Individual] = ?"), me);
        db->Execute(QStringLiteral("UPDATE [Tamrix] SET [Last Individual] = 0 WHERE [Last Individual] = ?"), me);
        if (!FindByID(id))
            return false;
        // The id is never issued again.
        RememberIssuedID(id);
        if (!FindByID(id))
            return false;
        Delete();
        return true;
    });
    if (!deleted)
        return 0;
    if (document) {
        document->SetRecordMark(id, kIndividualMarkKind, CRecordsetOwner::kMarkRemove);
        for (const int family : std::as_const(couples))
            document->QueueMarriageDateRefresh(family);
    }
    const int result = count + 1;
    if (options & 0x01)
        MessageBoxRes(0, kStrDeleteCaption, FormatText(ResCountString(kStrRowsDeleted, {result}), result));
    return result;
}

bool CIndividualsSet::CheckPrimaryName(QString* log)
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return false;
    // A look that writes nothing: the check must leave the file as it was
    // (seeking the primary name would mark one when none is).
    if (GetDatabase()->QueryValue(QStringLiteral("SELECT 1 FROM [Individual Names] WHERE [Ind ID] = ? LIMIT 1"), {m_ID}).isValid())
        return false;
    if (log) {
        const QString header = FormatText(ResString(kStrPersonHeader), m_ID);
        *log += FormatText(QStringLiteral("%s: ") + ResString(kStrPersonWithoutName) + QStringLiteral("\n"), header);
    }
    return true;
}

// ---- Parent families and birth ------------------------------------------------

QString CIndividualsSet::GetParentFamilyName(int family)
{
    if (!IsOpen() || IsEOF() || IsBOF() || family == 0)
        return QString();
    DbDatabase* db = GetDatabase();
    const QVariant linked = db->QueryValue(
        QStringLiteral("SELECT 1 FROM [Child to Family Links] WHERE [Child Ref] = ? AND [Family Ref] = ? LIMIT 1"),
        {m_ID, family});
    if (!linked.isValid())
        return QString();
    CFamSet families(db);
    families.Open(kDbOpenDefault);
    return families.FindByID(family) ? families.GetDisplayName() : QString();
}

namespace {

// The father and mother of a family (0 and 0 when it is not found) and its
// display name.
struct FamilyParents
{
    int father = 0;
    int mother = 0;
    QString name;
};

FamilyParents ReadFamilyParents(DbDatabase* db, int family)
{
    FamilyParents parents;
    if (family == 0)
        return parents;
    CFamSet families(db);
    families.Open(kDbOpenDefault);
    if (families.FindByID(family)) {
        parents.father = LongOrZero(families.m_Father);
        parents.mother = LongOrZero(families.m_Mother);
        parents.name = families.GetDisplayName();
    }
    return parents;
}

} // namespace

bool CIndividualsSet::SetBirthDate(const QString& dateText, int family, bool ask)
{
    if (!IsOpen() || IsEOF() || IsBOF() || !CanUpdate())
        return false;
    const int person = m_ID;
    DbDatabase* db = GetDatabase();
    const FamilyParents parents = ReadFamilyParents(db, family);
    CEventsSet events(db);
    int eventId = 0;
    try {
        events.OpenIndividualEvents(person, 1, 0, 1);
        const QString birth = QStringLiteral("BIRT");
        eventId = events.FindOrAddByTag(birth, parents.father, parents.mother, person, false);
        if (eventId == 0 && ask) {
            // A birth with other parents: the user may mean these parents.
            const int other = events.FindOrAddByTag(birth, 0, 0, person, false);
            if (other != 0 && YesNoBox(ResString(kStrAskMoveBirth), GetDisplayName(), parents.name)) {
                events.Edit();
                events.SetFieldLong(events.m_Primary, parents.father);
                events.SetFieldLong(events.m_Spouse, parents.mother);
                events.Update();
                return true;
            }
        }
        if (eventId == 0)
            eventId = events.FindOrAddByTag(birth, parents.father, parents.mother, person, true);
        if (eventId == 0 || !events.FindByID(eventId))
            return false;
        events.Edit();
        events.SetDateText(dateText, false);
        events.Update();
        events.FindByID(eventId);
    } catch (const DbException& e) {
        if (events.GetEditMode() != dbEditNone)
            events.CancelUpdate();
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return false;
    }
    if (CRecordsetOwner* document = GetRecordsetDocument(this)) {
        // The birth is cited from a focused source for the person and the
        // known parents; the person's birth summary follows the event.
        document->UpdateSelectionEntry(
            kItemEvent, person, std::max(0, parents.father), std::max(0, parents.mother), eventId);
        document->UpdateIndividualSummaries(0);
    }
    return true;
}

QString CIndividualsSet::GetBirthDateText(int family, unsigned dateFlags)
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return QString();
    DbDatabase* db = GetDatabase();
    const FamilyParents parents = ReadFamilyParents(db, family);
    CEventsSet events(db);
    events.OpenIndividualEvents(m_ID, 1, 0, 1);
    if (events.FindOrAddByTag(QStringLiteral("BIRT"), parents.father, parents.mother, m_ID, false) == 0)
        return QString();
    return FormatDate(events.m_SortDate, events.m_Date, dateFlags);
}

// ---- Copying to another database ------------------------------------------------

bool CIndividualsSet::CopyFrom(CIndividualsSet& source, int newId, const QHash<qint32, qint32>& researcherMap,
    int mode)
{
    if (!CanUpdate())
        return false;
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return false;
    m_RefType = QStringLiteral("I");
    m_ID = newId;
    m_Sex = source.m_Sex;
    m_ChangeDate = source.m_ChangeDate;
    m_Sequence = source.m_Sequence;
    m_Surety = source.m_Surety;
    const auto researcher = researcherMap.constFind(source.m_Researcher);
    if (researcher != researcherMap.constEnd())
        m_Researcher = researcher.value();
    if (mode == 3 || mode == 4) {
        // A private person: a placeholder name of its sex, no dates, no parents.
        static const QString letters = QStringLiteral("MFU");
        const QChar sex = source.m_Sex.isEmpty() ? QChar() : source.m_Sex.at(0).toUpper();
        qsizetype form = sex.isNull() ? -1 : letters.indexOf(sex);
        if (form < 0)
            form = 3;
        QString word;
        GetRelationshipWord(word, int(form), 0, 0, QString());
        m_Surname = ResString(kStrLivingFlag);
        m_Name = word + QStringLiteral(" /") + m_Surname + QLatin1Char('/');
        mode = 3;
    } else {
        m_Name = source.m_Name;
        m_Surname = source.m_Surname;
        if (mode != 2) {
            m_Parents = source.m_Parents;
            m_FromDate = source.m_FromDate;
            m_ToDate = source.m_ToDate;
            m_Generation = source.m_Generation;
        }
    }
    // The copy keeps the source's change date and mapped researcher.
    const int options = m_UpdateOptions;
    m_UpdateOptions |= kUpdateKeepStamps;
    try {
        Update(); // shows a database error itself
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
    }
    m_UpdateOptions = options;
    if (GetEditMode() != dbEditNone) {
        CancelUpdate();
        return false;
    }
    return true;
}
