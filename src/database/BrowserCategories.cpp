/*
 * Answers the database browser's questions about a category, which is named by one integer code:
 * its record type, label, picture, member count and members. A code is either a fixed value,
 * sorted into a group by RefTypeGroup, or an ID and a subtype packed together, which
 * DecodeRefTypeCode takes apart. RecordTypeOfCode then tells which table and columns apply to the
 * members. These come as copied values from CategoryMembers or as an open recordset from
 * OpenMemberSet, drawn from the database or from the document's in-memory lists, which
 * MemoryListOfCode finds.
 */
#include "database/BrowserCategories.h"

#include "database/LookupCaches.h"
#include "database/MarkedRecords.h"
#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "foundation/NameText.h"
#include "foundation/RtfPlainTextReader.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/CorrespondenceSet.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "model/KindRecordsets.h"
#include "model/ListMembersSet.h"
#include "model/ListsSet.h"
#include "model/MediaSet.h"
#include "model/MemorySet.h"
#include "model/NotesSet.h"
#include "model/PlacesSet.h"
#include "model/ProjectSet.h"
#include "model/ResearchSet.h"
#include "model/ResearchersSet.h"
#include "model/SourcesSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbStatement.h"

#include <QRegularExpression>

#include <iterator>

namespace {

// The flag table and its record column of a flag subtype.
struct FlagTable
{
    // Table and column names are spliced into the SQL text, since identifiers cannot be bound as
    // parameters, so they come from the constants below.
    const char* table;
    const char* column;
    int recordType;
};

// Returns null for a subtype that is not a flag. The result points into a static table, so callers
// may hold it and must not free it.
const FlagTable* FlagTableOf(int subtype)
{
    // The rows must follow the order of the subtype constants, because the subtype minus
    // kSubtypeIndividualFlag is the row index.
    static constexpr FlagTable kTables[] = {
        {"Individual Flags", "Ind ID", kKindIndividual},
        {"Place Flags", "Place ID", kKindPlace},
        {"Media Flags", "Media ID", kKindMedia},
    };
    if (subtype < kSubtypeIndividualFlag || subtype > kSubtypeMediaFlag)
        return nullptr;
    return &kTables[subtype - kSubtypeIndividualFlag];
}

// Reads each row by column position, so a query must select the record's ID first, then the second
// ID, then the description. A query with one column leaves the other two fields at their defaults.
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

// Copies a memory set into values that outlive it. A null set gives an empty list, so the result
// of MemoryListOfCode can be passed in unchecked.
QList<ListMember> MembersOfMemorySet(const CMemorySet* set)
{
    QList<ListMember> members;
    if (!set)
        return members;
    const QList<qint32> ids = set->GetIDs();
    members.reserve(ids.size());
    // Rows of the set count from 1 and the ID list from 0, so row n belongs to ids.at(n - 1).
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
    if (code >= MarkedListCode(kKindIndividual) && code <= MarkedListCode(kKindEventTag))
        return doc.Marks().GetMarkedListSet(code);
    // Duplicates and problems lie inside this code range but are stored in [List Links], so they
    // are left out here and read by query. The strict comparison leaves out kCodeBrowseLists, the
    // heading above the browse lists.
    if ((code >= kCodeOutputSelection && code <= kCodeReportIndividuals && code != kCodeDuplicates
            && code != kCodeProblems)
        || (code > kCodeBrowseLists && code <= BrowseListCode(kKindEventTag)))
        return doc.Marks().GetMemorySet(code);
    return nullptr;
}

} // namespace

// Undoes the packing kCodeLists + 8 * ID + subtype: an offset of 42 from kCodeLists is ID 5,
// subtype 2. An unpacked code comes back unchanged as the ID with subtype -1, which callers can
// tell from a real subtype.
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

// Sorts a code into the group that decides where its members are kept. kGroupInMemory is what
// remains after the other tests and also takes in headings, so it does not prove that a list
// exists; MemoryListOfCode decides that.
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

// Maps a role kind, counted from 1, to its bit for FillRoleSet. The bits do not follow the order
// of the kinds: kind 1 gives 128 and kind 7 gives 1. A kind outside the table gives 0.
int RoleKindFlag(int kind)
{
    static constexpr int kFlags[] = {128, 256, 2, 4, 32, 64, 1, 512, 8, 1024, 16};
    return kind >= 1 && kind <= int(std::size(kFlags)) ? kFlags[kind - 1] : 0;
}

// A user list answers with its own stored [Ref Type], which may be empty; GetRefTypeLetter relies
// on seeing that empty value. Other codes go through their record type, and one without a letter
// gives an empty string.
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
    // RecordTypeOfCode has no case for this code, so its letter is given here.
    if (code == kCodeLists)
        return QStringLiteral("L");
    const int type = RecordTypeOfCode(doc, code);
    const QChar letter = RecordKindLetter(type);
    return letter.isNull() ? QString() : QString(letter);
}

// Finds the kind of record a category holds, or 0 when there is none to name. The history answers
// with its own code, which is not a record kind, so callers must check the range before using the
// result as one.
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
            // A list with no [Ref Type] counts as a list of individuals, and a lower-case letter
            // is accepted like its capital.
            const int type = letter.isEmpty() ? int(kKindIndividual) : RecordKindFromLetter(letter.at(0).toUpper());
            // A list of lists has no record type here. OpenOwnedMemberSet takes this 0 and falls
            // back to individuals.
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
    // A record kind is its own code, while browse, marked and folder codes are the kind added to a
    // base. Subtracting the base, the code for kind 0, gives the kind back.
    switch (RefTypeGroup(code)) {
    case kGroupRecords: return code;
    case kGroupBrowse: return code - BrowseListCode(0);
    case kGroupMarked: return code - MarkedListCode(0);
    case kGroupFolder: return code - FolderCode(0);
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
        // A memory list whose kind is outside the record kinds is treated as holding individuals.
        const int kind = set->m_RecordKind;
        return kind >= kKindIndividual && kind <= kKindEventTag ? kind : int(kKindIndividual);
    }
    return 0;
}

// Returns the members as copies that later changes to the lists do not touch. The open database is
// required for every code, so even an in-memory list comes back empty without it.
QList<ListMember> CategoryMembers(CTamrixDoc& doc, int code)
{
    DbDatabase* db = doc.GetDatabase();
    if (!db || !db->IsOpen())
        return {};
    int id = 0;
    int subtype = 0;
    DecodeRefTypeCode(code, &id, &subtype);
    if (IsPackedCode(code)) {
        // Members of a user list keep the row order of the link table; the two stored tool lists
        // further down are sorted by their refs instead.
        if (subtype == kSubtypeUserList)
            return MembersOfQuery(*db,
                QStringLiteral("SELECT [Ref], COALESCE([Ref2], 0), [Description] FROM [List Links]"
                               " WHERE [List Ref] = ? ORDER BY rowid"),
                {id});
        if (subtype == kSubtypeObjective)
            return MembersOfQuery(*db,
                QStringLiteral("SELECT [ID] FROM [Project Objectives] WHERE [Parent ID] = ? ORDER BY [ID]"), {id});
        if (subtype == kSubtypeRoleKind) {
            // This set lasts only for the block, which is enough because MembersOfMemorySet copies
            // what it needs before returning.
            CMemorySet roles(db);
            doc.Lookups().FillRoleSet(roles, RoleKindFlag(id));
            return MembersOfMemorySet(&roles);
        }
        if (const FlagTable* table = FlagTableOf(subtype))
            return MembersOfQuery(*db,
                QStringLiteral("SELECT [%1] FROM [%2] WHERE [Flag ID] = ? ORDER BY [%1]")
                    .arg(QLatin1String(table->column), QLatin1String(table->table)),
                {id});
        return {};
    }
    // These two lists share [List Links] with the user lists and are told apart by negative list
    // IDs, -2 for duplicates and -1 for problems.
    if (code == kCodeDuplicates || code == kCodeProblems)
        return MembersOfQuery(*db,
            QStringLiteral("SELECT [Ref], COALESCE([Ref2], 0), [Description] FROM [List Links]"
                           " WHERE [List Ref] = ? ORDER BY [Ref], [Ref2]"),
            {code == kCodeDuplicates ? -2 : -1});
    if (code >= kKindIndividual && code <= kKindEventTag)
        return MembersOfQuery(*db, QString::fromLatin1(FindRecordKind(code)->defaultQuery), {});
    // Only lists whose [Flags] are zero or null are shown. GetMemberCount and OpenLists use the
    // same condition, and the three must change together or the count in a label will differ from
    // the rows below it.
    if (RefTypeGroup(code) == kGroupFolder)
        return MembersOfQuery(*db,
            QStringLiteral("SELECT [ID] FROM [Lists] WHERE [Ref Type] = ? AND COALESCE([Flags], 0) = 0 ORDER BY [Name]"),
            {QString(RecordKindLetter(code - FolderCode(0)))});
    if (code == kCodeLists)
        return MembersOfQuery(*db, QString::fromLatin1(FindRecordKind(kKindList)->defaultQuery), {});
    // The remaining codes are in-memory lists; a heading has none and ends up empty.
    return MembersOfMemorySet(MemoryListOfCode(doc, code));
}

// Counts the members of a category, mostly in SQL without loading them. The result -1 means that
// there is no count to give, as with a closed database, while 0 is a real answer. A negative
// subtype says that idOrCode is already a complete code.
int CListsSet::GetMemberCount(CTamrixDoc& doc, int idOrCode, int subtype)
{
    const int code = subtype < 0 ? idOrCode : EncodeRefTypeCode(idOrCode, subtype);
    DbDatabase* db = doc.GetDatabase();
    if (!db || !db->IsOpen())
        return -1;
    int id = 0;
    // This overwrites the subtype parameter, so a caller that passed a packed code with subtype -1
    // reaches the same branches as one that passed ID and subtype apart.
    DecodeRefTypeCode(code, &id, &subtype);
    if (IsPackedCode(code)) {
        if (subtype == kSubtypeUserList)
            return db->QueryValue(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] = ?"), {id}).toInt();
        if (const FlagTable* table = FlagTableOf(subtype))
            return db
                ->QueryValue(QStringLiteral("SELECT count(*) FROM [%1] WHERE [Flag ID] = ?").arg(QLatin1String(table->table)),
                    {id})
                .toInt();
        // An objective with a null parent counts as a child of ID 0, the top level.
        if (subtype == kSubtypeObjective)
            return db
                ->QueryValue(QStringLiteral("SELECT count(*) FROM [Project Objectives] WHERE COALESCE([Parent ID], 0) = ?"),
                    {id})
                .toInt();
        // There is no count query for roles, so the members are built and measured.
        if (subtype == kSubtypeRoleKind)
            return int(CategoryMembers(doc, code).size());
        return -1;
    }
    if (code == kCodeDuplicates || code == kCodeProblems)
        return db
            ->QueryValue(QStringLiteral("SELECT count(*) FROM [List Links] WHERE [List Ref] = ?"),
                {code == kCodeDuplicates ? -2 : -1})
            .toInt();
    if (code >= kKindIndividual && code <= kKindEventTag) {
        // Kinds without kBrowserCounted report 0 and spare the query.
        if (!KindShows(code, kBrowserCounted))
            return 0;
        // Wrapping the default query counts the same rows that CategoryMembers lists for this
        // kind, whatever conditions that query holds.
        return db
            ->QueryValue(QStringLiteral("SELECT count(*) FROM (%1)").arg(QLatin1String(FindRecordKind(code)->defaultQuery)))
            .toInt();
    }
    if (RefTypeGroup(code) == kGroupFolder)
        return db
            ->QueryValue(QStringLiteral("SELECT count(*) FROM [Lists] WHERE [Ref Type] = ? AND COALESCE([Flags], 0) = 0"),
                {QString(RecordKindLetter(code - FolderCode(0)))})
            .toInt();
    if (code == kCodeLists)
        return db->QueryValue(QStringLiteral("SELECT count(*) FROM [Lists] WHERE COALESCE([Flags], 0) = 0")).toInt();
    // For marked lists the kind decides whether a count is given at all; the others answer -1 even
    // when records are marked.
    if (RefTypeGroup(code) == kGroupMarked && !KindShows(code - MarkedListCode(0), kBrowserMarkedCount))
        return -1;
    if (CMemorySet* set = MemoryListOfCode(doc, code))
        return int(set->GetIDs().size());
    return -1;
}

QString LabelWithoutCount(const QString& label)
{
    QString text = label;
    StripTrailingNumberInParens(text);
    return text;
}

// Adds the count only when it is positive: "Places" with 12 becomes "Places (12)", while 0 and the
// -1 of GetMemberCount leave the name bare. LabelWithoutCount takes the number off again.
QString LabelWithCount(const QString& name, int count)
{
    return count > 0 ? QStringLiteral("%1 (%2)").arg(name).arg(count) : name;
}

// The headings stand in the order of the column table, so the heading at index 0 belongs to column
// 1 in BrowserSortIndex.
QList<int> ColumnHeadingsOfType(int recordType)
{
    const BrowserColumns& list = BrowserColumnsOfKind(recordType);
    QList<int> headings;
    for (int column = 0; column < list.count; ++column)
        headings << list.columns[column].headingId;
    return headings;
}

namespace {

// [Individuals].[Name] holds the whole name with the surname between
// slashes ("Mary Ann /Carver/"); the list shows "Carver, Mary Ann" or, given
// names first, "Mary Ann Carver".
QString PersonDisplayName(const QString& fullName, const QString& surname, bool givenFirst)
{
    // The closing slash is optional, so a name stored as "Mary Ann /Carver" loses its surname part
    // as well.
    static const QRegularExpression kSurnamePart(QStringLiteral("/[^/]*/?"));
    QString given = fullName;
    given.remove(kSurnamePart);
    // Cutting the surname out of the middle leaves two spaces, which this folds into one: "John
    // /Carver/ Jr" gives "John Jr".
    given = given.simplified();
    // Simplifying after the join removes the stray space when either part is empty.
    if (givenFirst)
        return QStringList({given, surname}).join(QLatin1Char(' ')).simplified();
    if (surname.isEmpty())
        return given;
    return given.isEmpty() ? surname : surname + QStringLiteral(", ") + given;
}

} // namespace

// Names the table index that sorts a column. Column 0 stands for the primary key and shown columns
// count from 1. An empty result means that the column cannot be sorted this way, and quiet is then
// false; otherwise it carries the column's quietSort setting.
QString BrowserSortIndex(int recordType, int column, bool givenFirst, bool* quiet)
{
    *quiet = false;
    if (column == 0)
        return QStringLiteral("PrimaryKey");
    const BrowserColumns& list = BrowserColumnsOfKind(recordType);
    if (column > list.count)
        return QString();
    const BrowserColumn& shown = list.columns[column - 1];
    // Columns without a separate index for given names first use their normal one in both modes.
    const char* index = givenFirst && shown.givenFirstSortIndex ? shown.givenFirstSortIndex : shown.sortIndex;
    if (!index)
        return QString();
    *quiet = shown.quietSort;
    return QString::fromLatin1(index);
}

// Reads one record and shapes its fields into the texts of the browser's columns. The result is
// empty when the database is closed, the type has no column query or the ID finds no row.
QStringList RecordColumnTexts(CTamrixDoc& doc, int recordType, int id, bool givenFirst)
{
    DbDatabase* db = doc.GetDatabase();
    const QString sql = BrowserColumnsSql(recordType);
    if (!db || !db->IsOpen() || sql.isEmpty())
        return {};
    DbStatement& statement = db->CachedStatement(sql);
    statement.BindAll({id});
    if (!statement.Step())
        return {};
    // The texts are copied out before Reset, because the row's values can be read only while the
    // statement stands on it.
    QStringList texts;
    for (int column = 0; column < statement.ColumnCount(); ++column)
        texts << statement.Text(column);
    statement.Reset();
    const BrowserColumns& list = BrowserColumnsOfKind(recordType);
    QStringList shown;
    // The query's fields and the shown columns do not run in step, so next counts fields
    // separately. A person's name uses two fields, the whole name and the surname: if it is column
    // 0, column 1 starts at field 2.
    int next = 0;
    for (int column = 0; column < list.count; ++column) {
        switch (list.columns[column].shape) {
        case kTextPersonName:
            shown << PersonDisplayName(texts.value(next), texts.value(next + 1), givenFirst);
            next += 2;
            break;
        case kTextRich: {
            QString text = texts.value(next++);
            // Only text that starts with a brace, as RTF does, goes through the reader; other text
            // is already plain. Both end up on one line through simplified().
            if (text.startsWith(QLatin1Char('{')))
                text = CRtfPlainTextReader::ToPlainText(text);
            shown << text.simplified();
            break;
        }
        case kTextAsStored: shown << texts.value(next++); break;
        case kTextLanguage: {
            QString code;
            shown << GetLanguageAbbrev(code, texts.value(next++).toInt());
            break;
        }
        }
    }
    return shown;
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
    // The string ID is computed from the code, so the numeric values of these four codes are tied
    // to the string table and cannot be renumbered alone.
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
    // Takes the group's base off the code to get the kind, so a type's folder, marked list, browse
    // list and record item share one name string.
    const int kind = RefTypeGroup(code) == kGroupMarked ? code - MarkedListCode(0)
        : RefTypeGroup(code) == kGroupBrowse        ? code - BrowseListCode(0)
        : RefTypeGroup(code) == kGroupFolder        ? code - FolderCode(0)
                                                    : code;
    if (kind >= kKindIndividual && kind <= kKindEventTag)
        return AsLabel(ResString(FindRecordKind(kind)->nameId));
    // A code with no name shows as its number.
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

// Gives the plain name of a category, without count or quotes. The root shows the document's
// title, fixed codes use resource strings, and packed codes look their name up by ID. Without a
// database, user lists and objectives have an empty name.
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
        // Role kinds count from 1 and the loaded names from 0, so kind 3 is at(2). An ID beyond
        // the names gives an empty string.
        return id >= 1 && id <= kinds.size() ? kinds.at(id - 1) : QString();
    }
    default: return doc.Lookups().GetFlagNames(id, FlagNameFlagsOfSubtype(subtype));
    }
}

// Puts packed categories in quotation marks, since their names may read like ordinary words in a
// sentence: a user list named Cousins gives "Cousins" with the quotes. The optional name receives
// the text without them.
QString CListsSet::SelectionLabel(CTamrixDoc& doc, int code, QString* name)
{
    const QString own = IsPackedCode(code) ? GetListName(doc, code) : NameOfFixedCode(code);
    if (name)
        *name = own;
    return IsPackedCode(code) ? u'"' + own + u'"' : own;
}

// Unlike RefTypeLetterOfCode this gives an empty letter in one case only, a user list without [Ref
// Type] when form is 0. With another form such a list gets the letter for individuals, and a code
// without a type gives "?".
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
    // Pictures of the marked lists run in the same order as their codes, so a fixed offset is
    // enough; moving the codes means changing it.
    if (RefTypeGroup(code) == kGroupMarked)
        return code - 44;
    if (RefTypeGroup(code) == kGroupObjective)
        return 9;
    const int type = RecordTypeOfCode(doc, code);
    // The pictures of the record types start at 0 in the order of the kinds. A code without a
    // type, whose result would fall outside that range, shares picture 0 with the first kind.
    return type >= kKindIndividual && type <= kKindEventTag ? type - kKindIndividual : 0;
}

// ---- The member sets of the categories ----------------------------------------

namespace {

// The ORDER BY terms that sort the members of a link table by a column of
// the record list (r: the linked record, l: the link); empty for the link
// order. Sort 2 on individuals is the name column with given names first.
QString MemberOrder(int recordType, int sortColumn)
{
    const BrowserColumns& list = BrowserColumnsOfKind(recordType);
    if (sortColumn <= 0)
        return QString();
    const char* order = nullptr;
    if (sortColumn <= list.count)
        order = list.columns[sortColumn - 1].memberOrder;
    else if (sortColumn == 2)
        order = list.columns[0].givenFirstMemberOrder;
    return order ? QString::fromLatin1(order) : QString();
}

// The members of a link table: the links of a list (user list, or the
// tools' lists -1 and -2) or the rows of a flag table, each joined to its
// record, sorted by a column of the record list (ties in the order the
// links were made).
std::unique_ptr<CIDNameSet> OpenLinkMembers(DbDatabase* db, int recordType, const QString& linkTable,
    const QString& refColumn, bool withListColumns, const QString& keyColumn, int key, int sortColumn)
{
    // The join needs a table name even when the type has none of its own.
    QString table = TableOfRecordKind(recordType);
    if (table.isEmpty())
        table = QStringLiteral("Individuals");
    // Flag tables have no second ref or description, so constants under the same names give the
    // recordset the same columns from either source.
    const QString listColumns = withListColumns
        ? QStringLiteral("COALESCE(l.[Ref2], 0) AS [Ref2], l.[Description] AS [Description]")
        : QStringLiteral("0 AS [Ref2], NULL AS [Description]");
    QString order = MemberOrder(recordType, sortColumn);
    if (!order.isEmpty())
        order += QStringLiteral(", ");
    // The ref column follows the chosen sort, and rowid decides only between links equal in
    // everything before it. With no sort column, links to 7, 3 and 7 therefore come out as 3, 7,
    // 7.
    order += QStringLiteral("l.[%1]").arg(refColumn);
    if (withListColumns)
        order += QStringLiteral(", COALESCE(l.[Ref2], 0)");
    order += QStringLiteral(", l.rowid");
    // The left join keeps a link whose record no longer exists; its record columns are then null.
    // Names go in as text and only the key is bound.
    const QString sql = QStringLiteral("SELECT l.[%1] AS [ID], %2, %3 FROM [%4] l LEFT JOIN [%5] r ON r.[ID] = l.[%1]"
                                       " WHERE l.[%6] = ? ORDER BY %7")
                            .arg(refColumn, listColumns, QString::fromLatin1(BrowserColumnsOfKind(recordType).memberNames), linkTable, table, keyColumn, order);
    auto set = std::make_unique<CListMembersSet>(db);
    set->Open(dbOpenDynaset, sql, {key});
    set->m_RecordKind = recordType;
    return set;
}

// The event tags of the database as rows of an in-memory list (the tag as
// the surname, the language's three-letter code as the description), so
// that the list's own orders sort them by tag, name or language.
std::unique_ptr<CIDNameSet> OpenEventTagRows(DbDatabase* db)
{
    auto set = std::make_unique<CMemorySet>(db);
    const QList<QVariantList> rows
        = db->Query(QStringLiteral("SELECT [ID], [Name], [Tag], [Language] FROM [Event Tags] ORDER BY [ID]"));
    // The rows must be allocated before SetRow fills them, and they count from 1 while the query
    // result counts from 0.
    set->SetRowCount(int(rows.size()));
    for (int n = 0; n < rows.size(); ++n) {
        const QVariantList& row = rows.at(n);
        QString language;
        GetLanguageAbbrev(language, row.value(3).toInt());
        set->SetRow(n + 1, row.value(0).toInt(), row.value(1).toString(), row.value(2).toString(), language);
    }
    set->m_RecordKind = kKindEventTag;
    // The rows already carry their texts, which this flag records.
    set->m_UpdateOptions |= CMemorySet::kNamesLoaded;
    return set;
}

// The objectives under a parent (0: the top level).
std::unique_ptr<CIDNameSet> OpenObjectives(DbDatabase* db, int parent, int sortColumn)
{
    auto set = std::make_unique<CProjectSet>(db);
    // Names can repeat, so the ID settles their order and keeps it the same from one opening to
    // the next.
    const QString order = sortColumn == 1 ? QStringLiteral("[Name], [ID]") : QStringLiteral("[ID]");
    // For the top level "<= ?" is bound to 0 and, with COALESCE, takes in parents that are null, 0
    // or negative. A real parent is matched exactly.
    set->Open(dbOpenDynaset,
        QStringLiteral("SELECT * FROM [Project Objectives] WHERE COALESCE([Parent ID], 0) %1 ORDER BY %2")
            .arg(parent > 0 ? QStringLiteral("= ?") : QStringLiteral("<= ?"), order),
        {parent});
    set->m_RecordKind = kKindObjective;
    return set;
}

// The user lists, all or of one [Ref Type] letter.
std::unique_ptr<CIDNameSet> OpenLists(DbDatabase* db, const QString& letter, int sortColumn)
{
    // CListsSet serves here as the recordset over [Lists], apart from its static functions that
    // answer for categories.
    auto set = std::make_unique<CListsSet>(db);
    const QString order = sortColumn == 1 ? QStringLiteral("[Name], [ID]") : QStringLiteral("[ID]");
    if (letter.isEmpty())
        set->Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [Lists] WHERE COALESCE([Flags], 0) = 0 ORDER BY %1").arg(order));
    else
        set->Open(dbOpenDynaset,
            QStringLiteral("SELECT * FROM [Lists] WHERE [Ref Type] = ? AND COALESCE([Flags], 0) = 0 ORDER BY %1").arg(order),
            {letter});
    set->m_RecordKind = kKindList;
    return set;
}

// Opens a new recordset for a category that is not one of the document's in-memory lists, or
// returns null if the code has no members to open. The type must be the result of RecordTypeOfCode
// for the same code. Flags are only added to, so the caller clears them first.
std::unique_ptr<CIDNameSet> OpenOwnedMemberSet(CTamrixDoc& doc, DbDatabase* db, int code, int type, int sortColumn, int* flags)
{
    int id = 0;
    int subtype = 0;
    DecodeRefTypeCode(code, &id, &subtype);
    if (IsPackedCode(code)) {
        switch (subtype) {
        case kSubtypeUserList: {
            // Without this check an ID that matches no list would open as a list with no members;
            // null lets the caller tell the two apart.
            if (!db->QueryValue(QStringLiteral("SELECT count(*) FROM [Lists] WHERE [ID] = ?"), {id}).toInt())
                return nullptr;
            return OpenLinkMembers(db, type == 0 ? int(kKindIndividual) : type, QStringLiteral("List Links"),
                QStringLiteral("Ref"), true, QStringLiteral("List Ref"), id, sortColumn);
        }
        case kSubtypeObjective: return OpenObjectives(db, id, sortColumn);
        case kSubtypeRoleKind: {
            auto roles = std::make_unique<CMemorySet>(db);
            // Roles are filled in the order FillRoleSet gives; sortColumn plays no part for them.
            doc.Lookups().FillRoleSet(*roles, RoleKindFlag(id));
            roles->m_RecordKind = kKindEventTag;
            roles->m_UpdateOptions |= CMemorySet::kNamesLoaded;
            return roles;
        }
        default: {
            const FlagTable* table = FlagTableOf(subtype);
            if (!table)
                return nullptr;
            return OpenLinkMembers(db, table->recordType, QString::fromLatin1(table->table),
                QString::fromLatin1(table->column), false, QStringLiteral("Flag ID"), id, sortColumn);
        }
        }
    }
    // The flags tell the caller how to show these rows: problems take two rows each, duplicates
    // are named by the second ref.
    if (code == kCodeDuplicates || code == kCodeProblems) {
        *flags |= code == kCodeProblems ? CListsSet::kMemberSetTwoRows : CListsSet::kMemberSetNamedBySecond;
        return OpenLinkMembers(db, kKindIndividual, QStringLiteral("List Links"), QStringLiteral("Ref"), true,
            QStringLiteral("List Ref"), code == kCodeDuplicates ? -2 : -1, sortColumn);
    }
    if (code == kKindObjective)
        return OpenObjectives(db, 0, sortColumn);
    // Event tags must be tested ahead of the range below, which ends at this kind and would open
    // them as a plain table.
    if (code == kKindEventTag)
        return OpenEventTagRows(db);
    if (code >= kKindIndividual && code <= kKindEventTag) {
        // The whole table in the order of an index: sorting switches the
        // index, nothing is read before the rows are shown.
        std::unique_ptr<CIDNameSet> set = NewRecordsetOfKind(db, code);
        // The type may have no recordset class, in which case the null is passed on. sortColumn is
        // not applied on this path; BrowserSortIndex supplies index names for table order.
        if (set) {
            set->Open(dbOpenTable);
            set->m_RecordKind = code;
        }
        return set;
    }
    if (RefTypeGroup(code) == kGroupFolder)
        return OpenLists(db, QString(RecordKindLetter(code - FolderCode(0))), sortColumn);
    if (code == kCodeLists)
        return OpenLists(db, QString(), sortColumn);
    return nullptr;
}

} // namespace

// Opens the members of a category for browsing. An in-memory list belongs to the document: it is
// returned with kMemberSetOfDocument set and owned left empty, and must not be deleted. Any other
// set is held by owned, and the returned pointer is valid only as long as that is. Null means that
// there is nothing to open or the database failed.
CIDNameSet* CListsSet::OpenMemberSet(
    CTamrixDoc& doc, int idOrCode, int subtype, int* flags, int sortColumn, std::unique_ptr<CIDNameSet>* owned)
{
    const int code = subtype < 0 ? idOrCode : EncodeRefTypeCode(idOrCode, subtype);
    *flags = 0;
    // This destroys the set from an earlier call with the same holder, even if this call then
    // fails, so pointers to it must no longer be used.
    owned->reset();
    DbDatabase* db = doc.GetDatabase();
    if (!db || !db->IsOpen())
        return nullptr;
    const int type = RecordTypeOfCode(doc, code);
    try {
        if (CMemorySet* own = MemoryListOfCode(doc, code)) {
            *flags |= kMemberSetOfDocument;
            // Writes back the type RecordTypeOfCode settled on, which replaces a kind outside the
            // range with individuals. The history is skipped because its type is its own code and
            // not a record kind.
            if (code != kCodeHistory && type != 0)
                own->m_RecordKind = type;
            // The list is shared with the rest of the document, so this moves the current row for
            // its other users too.
            own->MoveFirst();
            return own;
        }
        std::unique_ptr<CIDNameSet> set = OpenOwnedMemberSet(doc, db, code, type, sortColumn, flags);
        if (!set)
            return nullptr;
        // An empty set has no first row to move to, so it is handed over as opened.
        if (set->GetRecordCount() > 0)
            set->MoveFirst();
        *owned = std::move(set);
        // The pointer is taken from owned after the move, because set is empty by then.
        return owned->get();
    } catch (const DbException&) {
        *flags = 0;
        return nullptr;
    }
}
