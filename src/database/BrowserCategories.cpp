#include "database/BrowserCategories.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ListsSet.h"
#include "model/MemorySet.h"
#include "model/RecordKinds.h"
#include "model/RecordTypes.h"
#include "foundation/NameText.h"
#include "foundation/RtfPlainTextReader.h"
#include "platform/db/DbDatabase.h"

#include <QRegularExpression>

#include <iterator>

namespace {

struct TypeEntry
{
    int recordType;
    int viewKind;
    const char* table;
};

// Record types 6 to 18 in order.
constexpr TypeEntry kTypes[] = {
    {kKindIndividual, kTypeIndividual, "Individuals"},
    {kKindFamily, kTypeFamily, "Families"},
    {kKindPlace, kTypePlace, "Places"},
    {kKindCitation, kTypeCitation, "Citations"},
    {kKindSource, kTypeSource, "Sources"},
    {kKindMedia, kTypeMedia, "Multimedia"},
    {kKindCorrespondence, kTypeCorrespondence, "Correspondence"},
    {kKindResearcher, kTypeResearcher, "Researchers"},
    {kKindResearch, kTypeResearchTarget, "Research"},
    {kKindObjective, kTypeObjective, "Project Objectives"},
    {kKindNote, -1, "Notes"},
    {kKindEvent, kTypeEvent, "Events"},
    {kKindEventTag, kTypeEventTag, "Event Tags"},
};
static_assert(std::size(kTypes) == kKindEventTag - kKindIndividual + 1);

const TypeEntry* EntryOf(int recordType)
{
    if (recordType < kKindIndividual || recordType > kKindEventTag)
        return nullptr;
    return &kTypes[recordType - kKindIndividual];
}

// The flag table and its record column of a flag subtype.
struct FlagTable
{
    const char* table;
    const char* column;
    int recordType;
};

const FlagTable* FlagTableOf(int subtype)
{
    static constexpr FlagTable kTables[] = {
        {"Individual Flags", "Ind ID", kKindIndividual},
        {"Place Flags", "Place ID", kKindPlace},
        {"Media Flags", "Media ID", kKindMedia},
    };
    if (subtype < kSubtypeIndividualFlag || subtype > kSubtypeMediaFlag)
        return nullptr;
    return &kTables[subtype - kSubtypeIndividualFlag];
}

QList<ListMember> MembersOfQuery(DbDatabase& db, const QString& sql, const QVariantList& params)
{
    QList<ListMember> members;
    const QList<QVariantList> rows = db.Query(sql, params);
    members.reserve(rows.size());
    for (const QVariantList& row : rows) {
        ListMember member;
        member.ref = row.value(0).toInt();
        if (row.size() > 1)
            member.ref2 = row.value(1).toInt();
        if (row.size() > 2)
            member.description = row.value(2).toString();
        members.append(member);
    }
    return members;
}

QList<ListMember> MembersOfMemorySet(const CMemorySet* set)
{
    QList<ListMember> members;
    if (!set)
        return members;
    const QList<qint32> ids = set->GetIDs();
    members.reserve(ids.size());
    for (int n = 1; n <= ids.size(); ++n) {
        ListMember member;
        member.ref = ids.at(n - 1);
        member.description = set->GetRow(n).description;
        members.append(member);
    }
    return members;
}

// The document's in-memory list behind a code, or none.
CMemorySet* MemoryListOfCode(CTamrixDoc& doc, int code)
{
    if (code >= MarkedListCode(kKindIndividual) && code <= MarkedListCode(kKindEventTag)) {
        const int viewKind = ViewKindOfRefType(code - MarkedListCode(0));
        const int kind = CTamrixDoc::MarkKindOfRecordType(viewKind);
        if (viewKind < 0 || kind < 0)
            return nullptr;
        doc.RefreshMarkedLists();
        return doc.GetMemorySet(CTamrixDoc::kMarkedListFirst + kind);
    }
    if ((code >= kCodeOutputSelection && code <= kCodeReportIndividuals && code != kCodeDuplicates
            && code != kCodeProblems)
        || (code > kCodeBrowseLists && code <= BrowseListCode(kKindEventTag)))
        return doc.GetMemorySet(code);
    return nullptr;
}

} // namespace

void DecodeRefTypeCode(int code, int* id, int* subtype)
{
    if (!IsPackedCode(code)) {
        *id = code;
        *subtype = -1;
        return;
    }
    *id = (code - kCodeLists) / 8;
    *subtype = (code - kCodeLists) % 8;
}

int RefTypeGroup(int code)
{
    if (IsPackedCode(code)) {
        int id = 0;
        int subtype = 0;
        DecodeRefTypeCode(code, &id, &subtype);
        if (subtype == kSubtypeUserList)
            return kGroupUserList;
        if (subtype == kSubtypeObjective)
            return kGroupObjective;
        return kGroupOtherPacked;
    }
    if (code >= kKindIndividual && code <= kKindEventTag)
        return kGroupRecords;
    if (code > kCodeBrowseLists && code <= BrowseListCode(kKindEventTag))
        return kGroupBrowse;
    if (code >= MarkedListCode(kKindIndividual) && code <= MarkedListCode(kKindEventTag))
        return kGroupMarked;
    if (code >= FolderCode(kKindIndividual) && code <= FolderCode(kKindEventTag))
        return kGroupFolder;
    if (code == kCodeDuplicates || code == kCodeProblems)
        return kGroupComputedStored;
    return kGroupInMemory;
}

int ViewKindOfRefType(int recordType)
{
    const TypeEntry* entry = EntryOf(recordType);
    return entry ? entry->viewKind : -1;
}

int RefTypeOfViewKind(int viewKind)
{
    for (const TypeEntry& entry : kTypes) {
        if (entry.viewKind == viewKind)
            return entry.recordType;
    }
    return 0;
}

QString TableOfRefType(int recordType)
{
    const TypeEntry* entry = EntryOf(recordType);
    return entry ? QString::fromLatin1(entry->table) : QString();
}

int RoleKindFlag(int kind)
{
    static constexpr int kFlags[] = {128, 256, 2, 4, 32, 64, 1, 512, 8, 1024, 16};
    return kind >= 1 && kind <= int(std::size(kFlags)) ? kFlags[kind - 1] : 0;
}

QString RefTypeLetterOfCode(CTamrixDoc& doc, int code)
{
    if (IsPackedCode(code)) {
        int id = 0;
        int subtype = 0;
        DecodeRefTypeCode(code, &id, &subtype);
        if (subtype == kSubtypeUserList) {
            DbDatabase* db = doc.GetDatabase();
            if (!db)
                return QString();
            return db->QueryValue(QStringLiteral("SELECT [Ref Type] FROM [Lists] WHERE [ID] = ?"), {id}).toString();
        }
    }
    if (code == kCodeLists)
        return QStringLiteral("L");
    const int type = RecordTypeOfCode(doc, code);
    const QChar letter = RecordKindLetter(type);
    return letter.isNull() ? QString() : QString(letter);
}

int RecordTypeOfCode(CTamrixDoc& doc, int code)
{
    if (IsPackedCode(code)) {
        int id = 0;
        int subtype = 0;
        DecodeRefTypeCode(code, &id, &subtype);
        switch (subtype) {
        case kSubtypeUserList: {
            DbDatabase* db = doc.GetDatabase();
            if (!db)
                return 0;
            const QString letter
                = db->QueryValue(QStringLiteral("SELECT [Ref Type] FROM [Lists] WHERE [ID] = ?"), {id}).toString();
            const int type = letter.isEmpty() ? int(kKindIndividual) : RecordKindFromLetter(letter.at(0).toUpper());
            return type == kKindList ? 0 : type;
        }
        case kSubtypeObjective: return kKindObjective;
        case kSubtypeRoleKind: return kKindEventTag;
        default: {
            const FlagTable* table = FlagTableOf(subtype);
            return table ? table->recordType : 0;
        }
        }
    }
    switch (RefTypeGroup(code)) {
    case kGroupRecords: return code;
    case kGroupBrowse: return code - 45;
    case kGroupMarked: return code - 60;
    case kGroupFolder: return code - 79;
    case kGroupComputedStored: return kKindIndividual;
    default: break;
    }
    if (code == kCodeIndividualFlags)
        return kKindIndividual;
    if (code == kCodePlaceFlags)
        return kKindPlace;
    if (code == kCodeMediaFlags)
        return kKindMedia;
    if (code == kCodeRoles)
        return kKindEventTag;
    if (CMemorySet* set = MemoryListOfCode(doc, code)) {
        if (code == kCodeHistory)
            return kCodeHistory;
        const int kind = set->m_RecordKind;
        return kind >= kKindIndividual && kind <= kKindEventTag ? kind : int(kKindIndividual);
    }
    return 0;
}

QList<ListMember> CategoryMembers(CTamrixDoc& doc, int code)
{
    DbDatabase* db = doc.GetDatabase();
    if (!db || !db->IsOpen())
        return {};
    int id = 0;
    int subtype = 0;
    DecodeRefTypeCode(code, &id, &subtype);
    if (IsPackedCode(code)) {
        if (subtype == kSubtypeUserList)
            return MembersOfQuery(*db,
                QStringLiteral("SELECT [Ref], COALESCE([Ref2], 0), [Description] FROM [List Links]"
                               " WHERE [List Ref] = ? ORDER BY rowid"),
                {id});
        if (subtype == kSubtypeObjective)
            return MembersOfQuery(*db,
                QStringLiteral("SELECT [ID] FROM [Project Objectives] WHERE [Parent ID] = ? ORDER BY [ID]"), {id});
        if (subtype == kSubtypeRoleKind) {
            CMemorySet roles(db);
            doc.FillRoleSet(roles, RoleKindFlag(id));
            return MembersOfMemorySet(&roles);
        }
        if (const FlagTable* table = FlagTableOf(subtype))
            return MembersOfQuery(*db,
                QStringLiteral("SELECT [%1] FROM [%2] WHERE [Flag ID] = ? ORDER BY [%1]")
                    .arg(QLatin1String(table->column), QLatin1String(table->table)),
                {id});
        return {};
    }
    if (code == kCodeDuplicates || code == kCodeProblems)
        return MembersOfQuery(*db,
            QStringLiteral("SELECT [Ref], COALESCE([Ref2], 0), [Description] FROM [List Links]"
                           " WHERE [List Ref] = ? ORDER BY [Ref], [Ref2]"),
            {code == kCodeDuplicates ? -2 : -1});
    if (code == kKindObjective)
        return MembersOfQuery(*db,
            QStringLiteral("SELECT [ID] FROM [Project Objectives] WHERE COALESCE([Parent ID], 0) <= 0 ORDER BY [ID]"),
            {});
    if (code >= kKindIndividual && code <= kKindEventTag)
        return MembersOfQuery(
            *db, QStringLiteral("SELECT [ID] FROM [%1] ORDER BY [ID]").arg(TableOfRefType(code)), {});
    if (RefTypeGroup(code) == kGroupFolder)
        return MembersOfQuery(*db,
            QStringLiteral("SELECT [ID] FROM [Lists] WHERE [Ref Type] = ? AND COALESCE([Flags], 0) = 0 ORDER BY [Name]"),
            {QString(RecordKindLetter(code - 79))});
    if (code == kCodeLists)
        return MembersOfQuery(
            *db, QStringLiteral("SELECT [ID] FROM [Lists] WHERE COALESCE([Flags], 0) = 0 ORDER BY [Name]"), {});
    return MembersOfMemorySet(MemoryListOfCode(doc, code));
}

int CListsSet::GetMemberCount(CTamrixDoc& doc, int idOrCode, int subtype)
{
    const int code = subtype < 0 ? idOrCode : EncodeRefTypeCode(idOrCode, subtype);
    DbDatabase* db = doc.GetDatabase();
    if (!db || !db->IsOpen())
        return -1;
    int id = 0;
    DecodeRefTypeCode(code, &id, &subtype);
    if (IsPackedCode(code)) {
        if (subtype == kSubtypeUserList)
            return db->QueryValue(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] = ?"), {id}).toInt();
        if (const FlagTable* table = FlagTableOf(subtype))
            return db
                ->QueryValue(QStringLiteral("SELECT count(*) FROM [%1] WHERE [Flag ID] = ?").arg(QLatin1String(table->table)),
                    {id})
                .toInt();
        if (subtype == kSubtypeRoleKind)
            return int(CategoryMembers(doc, code).size());
        return -1;
    }
    if (code == kCodeDuplicates || code == kCodeProblems)
        return db
            ->QueryValue(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] = ?"),
                {code == kCodeDuplicates ? -2 : -1})
            .toInt();
    if (code == kKindEventTag)
        return 0;
    if (code == kKindObjective)
        return db
            ->QueryValue(QStringLiteral("SELECT count(*) FROM [Project Objectives] WHERE COALESCE([Parent ID], 0) <= 0"))
            .toInt();
    if (code >= kKindIndividual && code < kKindEventTag)
        return db->QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(TableOfRefType(code))).toInt();
    if (RefTypeGroup(code) == kGroupFolder)
        return db
            ->QueryValue(QStringLiteral("SELECT count(*) FROM [Lists] WHERE [Ref Type] = ? AND COALESCE([Flags], 0) = 0"),
                {QString(RecordKindLetter(code - 79))})
            .toInt();
    if (code == kCodeLists)
        return db->QueryValue(QStringLiteral("SELECT count(*) FROM [Lists] WHERE COALESCE([Flags], 0) = 0")).toInt();
    if (code == MarkedListCode(kKindEventTag))
        return -1;
    if (CMemorySet* set = MemoryListOfCode(doc, code))
        return int(set->GetIDs().size());
    return -1;
}

int CategoryMemberCount(CTamrixDoc& doc, int code)
{
    return CListsSet::GetMemberCount(doc, code);
}

QString LabelWithoutCount(const QString& label)
{
    QString text = label;
    StripTrailingNumberInParens(text);
    return text;
}

QString LabelWithCount(const QString& name, int count)
{
    return count > 0 ? QStringLiteral("%1 (%2)").arg(name).arg(count) : name;
}

QList<int> ColumnHeadingsOfType(int recordType)
{
    switch (recordType) {
    case kKindEvent: return {41641, 1835, 41461, 570};
    case kKindEventTag: return {614, 41523, 2312};
    case kKindFamily: return {41523, 41523};
    case kKindCitation: return {2844};
    default: return {41523};
    }
}

namespace {

// [Individuals].[Name] holds the whole name with the surname between
// slashes ("Mary Ann /Carver/"); the list shows "Carver, Mary Ann" or, given
// names first, "Mary Ann Carver".
QString PersonDisplayName(const QString& fullName, const QString& surname, bool givenFirst)
{
    static const QRegularExpression kSurnamePart(QStringLiteral("/[^/]*/?"));
    QString given = fullName;
    given.remove(kSurnamePart);
    given = given.simplified();
    if (givenFirst)
        return QStringList({given, surname}).join(QLatin1Char(' ')).simplified();
    if (surname.isEmpty())
        return given;
    return given.isEmpty() ? surname : surname + QStringLiteral(", ") + given;
}

// The two columns PersonDisplayName is made from.
QString PersonNameSql(const QString& alias, bool)
{
    return QStringLiteral("%1.[Name], %1.[Surname]").arg(alias);
}

QString ColumnSql(int recordType, int column, bool givenFirst)
{
    switch (recordType) {
    case kKindIndividual: return QStringLiteral("SELECT [ID], [Name], [Surname] FROM [Individuals]");
    case kKindFamily:
        return QStringLiteral("SELECT f.[ID], %1 FROM [Families] f LEFT JOIN [Individuals] p ON p.[ID] = f.[%2]")
            .arg(PersonNameSql(QStringLiteral("p"), givenFirst),
                column == 2 ? QStringLiteral("Mother") : QStringLiteral("Father"));
    case kKindPlace:
        return QStringLiteral("SELECT [Place ID], group_concat([Name], ', ') FROM"
                              " (SELECT [Place ID], [Name] FROM [Place Names] ORDER BY [Place ID], [Level] DESC, [Sequence])"
                              " GROUP BY [Place ID]");
    case kKindCitation:
        return QStringLiteral("SELECT c.[ID], COALESCE(s.[Name], '') || CASE WHEN c.[Where In Source] IS NULL THEN ''"
                              " ELSE ', ' || c.[Where In Source] END FROM [Citations] c"
                              " LEFT JOIN [Sources] s ON s.[ID] = c.[Source Ref]");
    case kKindSource:
    case kKindMedia:
    case kKindCorrespondence:
    case kKindResearcher:
    case kKindResearch:
    case kKindObjective:
        return QStringLiteral("SELECT [ID], [Name] FROM [%1]").arg(TableOfRefType(recordType));
    case kKindNote: return QStringLiteral("SELECT [ID], [Note] FROM [Notes]");
    case kKindEvent:
        switch (column) {
        case 1: return QStringLiteral("SELECT [ID], [Date] FROM [Events]");
        case 2: return QStringLiteral("SELECT [ID], [Tag] FROM [Events]");
        case 3:
            return QStringLiteral("SELECT e.[ID], %1 FROM [Events] e LEFT JOIN [Individuals] p ON p.[ID] = e.[Primary]")
                .arg(PersonNameSql(QStringLiteral("p"), givenFirst));
        default:
            return QStringLiteral("SELECT e.[ID], n.[Name] FROM [Events] e JOIN [Place Names] n ON n.[Place ID] = e.[Place]"
                                  " GROUP BY e.[ID]");
        }
    case kKindEventTag:
        switch (column) {
        case 1: return QStringLiteral("SELECT [ID], [Tag] FROM [Event Tags]");
        case 2: return QStringLiteral("SELECT [ID], [Name] FROM [Event Tags]");
        default: return QStringLiteral("SELECT [ID], CAST([Language] AS TEXT) FROM [Event Tags]");
        }
    case kKindList: return QStringLiteral("SELECT [ID], [Name] FROM [Lists]");
    default: return QString();
    }
}

} // namespace

QHash<int, QString> ColumnTextsOfType(CTamrixDoc& doc, int recordType, int column, bool givenFirst)
{
    QHash<int, QString> texts;
    DbDatabase* db = doc.GetDatabase();
    const QString sql = ColumnSql(recordType, column, givenFirst);
    if (!db || !db->IsOpen() || sql.isEmpty())
        return texts;
    const QList<QVariantList> rows = db->Query(sql);
    texts.reserve(rows.size());
    for (const QVariantList& row : rows) {
        QString text = row.size() >= 3
            ? PersonDisplayName(row.value(1).toString(), row.value(2).toString(), givenFirst)
            : row.value(1).toString();
        if (recordType == kKindNote && text.startsWith(QLatin1Char('{')))
            text = CRtfPlainTextReader::ToPlainText(text);
        if (recordType == kKindNote)
            text = text.simplified();
        texts.insert(row.value(0).toInt(), text);
    }
    return texts;
}

// ---- The browser's names of categories ---------------------------------------

namespace {

constexpr int kStrRecords = 41601;
constexpr int kStrRoleKinds = 2829;

// A type's name as a label: the strings are shared with running text, so
// they may start in lower case.
QString AsLabel(const QString& text)
{
    return text.isEmpty() ? text : text.at(0).toUpper() + text.mid(1);
}

// The label of a fixed code: the record type's name for the items standing
// for one type, else the item's own string.
QString NameOfFixedCode(int code)
{
    switch (code) {
    case kCodeRecords: return ResString(kStrRecords);
    case kCodeFlagsGroup: return ResString(514);
    case kCodeIndividualFlags:
    case kCodePlaceFlags:
    case kCodeMediaFlags:
    case kCodeRoles: return AsLabel(ResString(436 + code));
    case kCodeSpecialLists: return ResString(41600);
    case kCodeOutputSelection: return ResString(41678);
    case kCodeGraphFirst: return ResString(41580);
    case kCodeGraphSecond: return ResString(41581);
    case kCodeHistory: return ResString(41582);
    case kCodeDuplicates: return ResString(558);
    case kCodeProblems: return ResString(557);
    case kCodeQueryResults: return ResString(482);
    case kCodeReportSelection: return ResString(41583);
    case kCodeReportIndividuals: return ResString(41584);
    case kCodeBrowseLists: return ResString(41602);
    case kCodeMarkedGroup: return ResString(654);
    case kCodeLists: return ResString(41585);
    default: break;
    }
    if (code >= kKindIndividual && code <= kKindEventTag)
        return AsLabel(ResString(456 + code));
    if (RefTypeGroup(code) == kGroupBrowse)
        return AsLabel(ResString(411 + code));
    if (RefTypeGroup(code) == kGroupMarked)
        return AsLabel(ResString(396 + code));
    if (RefTypeGroup(code) == kGroupFolder)
        return AsLabel(ResString(377 + code));
    return QString::number(code);
}

// The [Flags] bits GetFlagNames takes for the flag subtypes.
int FlagNameFlagsOfSubtype(int subtype)
{
    switch (subtype) {
    case kSubtypePlaceFlag: return 8;
    case kSubtypeMediaFlag: return 4;
    default: return 0;
    }
}

} // namespace

QString CListsSet::GetListName(CTamrixDoc& doc, int idOrCode, int subtype)
{
    const int code = subtype < 0 ? idOrCode : EncodeRefTypeCode(idOrCode, subtype);
    if (code == kCodeRoot)
        return doc.GetTitle();
    if (!IsPackedCode(code))
        return NameOfFixedCode(code);
    int id = 0;
    DecodeRefTypeCode(code, &id, &subtype);
    DbDatabase* db = doc.GetDatabase();
    switch (subtype) {
    case kSubtypeUserList:
        return db ? db->QueryValue(QStringLiteral("SELECT [Name] FROM [Lists] WHERE [ID] = ?"), {id}).toString() : QString();
    case kSubtypeObjective:
        return db ? db->QueryValue(QStringLiteral("SELECT [Name] FROM [Project Objectives] WHERE [ID] = ?"), {id}).toString()
                  : QString();
    case kSubtypeRoleKind: {
        QStringList kinds;
        LoadResStringList(kinds, kStrRoleKinds);
        return id >= 1 && id <= kinds.size() ? kinds.at(id - 1) : QString();
    }
    default: return doc.GetFlagNames(id, FlagNameFlagsOfSubtype(subtype));
    }
}

QString CListsSet::GetRefTypeLetter(CTamrixDoc& doc, int idOrCode, int subtype, int form)
{
    const int code = subtype < 0 ? idOrCode : EncodeRefTypeCode(idOrCode, subtype);
    QString letter = RefTypeLetterOfCode(doc, code);
    if (letter.isEmpty() && RefTypeGroup(code) == kGroupUserList && form == 0)
        return letter; // a list's own empty [Ref Type]
    if (letter.isEmpty()) {
        const QChar typeLetter = RecordKindLetter(RecordTypeOfCode(doc, code));
        letter = typeLetter.isNull() ? QStringLiteral("?") : QString(typeLetter);
    }
    return letter;
}

int CListsSet::GetRefTypeImage(CTamrixDoc& doc, int code)
{
    // Groups and the items of the special lists have pictures of their own;
    // everything standing for records of a type shows that type's picture.
    switch (code) {
    case kCodeRoot: return 38;
    case kCodeRecords: return 40;
    case kCodeFlagsGroup: return 14;
    case kCodeSpecialLists: return 39;
    case kCodeHistory: return 18;
    case kCodeDuplicates: return 17;
    case kCodeProblems: return 20;
    case kCodeBrowseLists: return 19;
    case kCodeMarkedGroup: return 15;
    case kCodeLists: return 13;
    default: break;
    }
    if (RefTypeGroup(code) == kGroupMarked)
        return code - 44;
    if (RefTypeGroup(code) == kGroupObjective)
        return 9;
    const int type = RecordTypeOfCode(doc, code);
    return type >= kKindIndividual && type <= kKindEventTag ? type - kKindIndividual : 0;
}

CMemorySet* CListsSet::OpenMemberSet(
    CTamrixDoc& doc, int idOrCode, int subtype, int* flags, std::unique_ptr<CMemorySet>* owned)
{
    const int code = subtype < 0 ? idOrCode : EncodeRefTypeCode(idOrCode, subtype);
    *flags = 0;
    owned->reset();
    DbDatabase* db = doc.GetDatabase();
    if (!db || !db->IsOpen())
        return nullptr;
    const int type = RecordTypeOfCode(doc, code);
    if (CMemorySet* own = MemoryListOfCode(doc, code)) {
        *flags |= kMemberSetOfDocument;
        if (code != kCodeHistory && type != 0)
            own->m_RecordKind = type;
        return own;
    }
    const int group = RefTypeGroup(code);
    if (group != kGroupRecords && group != kGroupComputedStored && !IsPackedCode(code))
        return nullptr;
    const QList<ListMember> members = CategoryMembers(doc, code);
    auto set = std::make_unique<CMemorySet>(db);
    set->SetRowCount(int(members.size()));
    for (int n = 0; n < members.size(); ++n)
        set->SetRow(n + 1, members.at(n).ref, QString(), QString(), members.at(n).description);
    set->m_RecordKind = type;
    *owned = std::move(set);
    return owned->get();
}
