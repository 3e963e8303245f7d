#include "model/RecordKindRegistry.h"

namespace {

constexpr DataItemRange kNoItems{-1, -1};
constexpr DataItemRange kMediaItems{kItemMedia, kItemMedia};

// The record view of every kind with one shows its browse list in the
// browser, its marks with their count, and its records with theirs.
constexpr unsigned kBrowserAll
    = kBrowserBrowseItem | kBrowserBrowseDrop | kBrowserMarkedItem | kBrowserMarkedCount | kBrowserCounted;

// A place's names from the smallest jurisdiction up, joined by commas; id is
// the SQL giving the place's id.
#define PLACE_FULL_NAME(id)                                                                              \
    "(SELECT group_concat([Name], ', ') FROM (SELECT [Name] FROM [Place Names] WHERE [Place ID] = " id \
    " ORDER BY [Level] DESC, [Sequence]))"

// A person's surname and name, for sorting, by the person's id column of r.
#define PERSON_SORT(column)                                                                    \
    "(SELECT [Surname] FROM [Individuals] WHERE [ID] = r.[" column "]),"                      \
    " (SELECT [Name] FROM [Individuals] WHERE [ID] = r.[" column "])"

constexpr int kStrName = 41523;

// The list shows a person's name surname first, or given names first where
// the user asks; the table's "LastFirst" index sorts the former, "Name" the
// latter.
constexpr BrowserColumns kIndividualColumns{
    "SELECT [Name], [Surname] FROM [Individuals] WHERE [ID] = ?1",
    "r.[Name] AS [Name], r.[Surname] AS [Surname]",
    1,
    {{kStrName, kTextPersonName, "LastFirst", "Name", false, "r.[Surname], r.[Name]", "r.[Name]"}}};

constexpr BrowserColumns kFamilyColumns{
    "SELECT p.[Name], p.[Surname], m.[Name], m.[Surname] FROM [Families] f"
    " LEFT JOIN [Individuals] p ON p.[ID] = f.[Father]"
    " LEFT JOIN [Individuals] m ON m.[ID] = f.[Mother] WHERE f.[ID] = ?1",
    "NULL AS [Name], NULL AS [Surname]",
    2,
    {{kStrName, kTextPersonName, "Name", nullptr, true, PERSON_SORT("Father") ", " PERSON_SORT("Mother"), nullptr},
        {kStrName, kTextPersonName, nullptr, nullptr, false, PERSON_SORT("Mother") ", " PERSON_SORT("Father"),
            nullptr}}};

// A place sorts by its standard name (the one marked standard, else its
// first), then by the name above it: the place's other names, however old,
// do not move it.
constexpr BrowserColumns kPlaceColumns{
    "SELECT " PLACE_FULL_NAME("?1") " FROM [Places] WHERE [ID] = ?1",
    "NULL AS [Name], NULL AS [Surname]",
    1,
    {{kStrName, kTextAsStored, "Name", nullptr, true,
        "(SELECT s.[Name] FROM [Place Names] s WHERE s.[Place ID] = r.[ID]"
        " ORDER BY COALESCE(s.[Flags], 0) & 1 DESC, s.[Sequence], s.[ID] LIMIT 1),"
        " (SELECT p.[Name] FROM [Place Names] s LEFT JOIN [Place Names] p ON p.[ID] = s.[Parent ID]"
        " WHERE s.[Place ID] = r.[ID] ORDER BY COALESCE(s.[Flags], 0) & 1 DESC, s.[Sequence], s.[ID] LIMIT 1)",
        nullptr}}};

// Citations keep the order they were listed in.
constexpr BrowserColumns kCitationColumns{
    "SELECT COALESCE(s.[Name], '') || CASE WHEN c.[Where In Source] IS NULL THEN ''"
    " ELSE ', ' || c.[Where In Source] END FROM [Citations] c"
    " LEFT JOIN [Sources] s ON s.[ID] = c.[Source Ref] WHERE c.[ID] = ?1",
    "NULL AS [Name], NULL AS [Surname]",
    1,
    {{2844, kTextAsStored, nullptr, nullptr, false, nullptr, nullptr}}};

constexpr BrowserColumns kResearcherColumns{
    "SELECT [Name] FROM [Researchers] WHERE [ID] = ?1",
    "r.[Name] AS [Name], r.[Surname] AS [Surname]",
    1,
    {{kStrName, kTextAsStored, "Name", nullptr, true, "r.[Name]", nullptr}}};

constexpr BrowserColumns kNoteColumns{
    "SELECT [Note] FROM [Notes] WHERE [ID] = ?1",
    "NULL AS [Name], NULL AS [Surname]",
    1,
    {{kStrName, kTextRich, "Name", nullptr, true, "substr(trim(r.[Note]), 1, 50)", nullptr}}};

// Events are not sorted by their participants' index: there is none.
constexpr BrowserColumns kEventColumns{
    "SELECT e.[Date], e.[Tag], p.[Name], p.[Surname], " PLACE_FULL_NAME("e.[Place]") " FROM [Events] e"
    " LEFT JOIN [Individuals] p ON p.[ID] = e.[Primary] WHERE e.[ID] = ?1",
    "NULL AS [Name], NULL AS [Surname]",
    4,
    {{41641, kTextAsStored, "DateKey", nullptr, false, "r.[Sort Date]", nullptr},
        {1835, kTextAsStored, "Tag", nullptr, false, "r.[Tag]", nullptr},
        {41461, kTextPersonName, nullptr, nullptr, false, PERSON_SORT("Primary"), nullptr},
        {570, kTextAsStored, "PlaceKey", nullptr, false, PLACE_FULL_NAME("r.[Place]"), nullptr}}};

// The browser lists event tags from memory: the sort indexes name that
// list's own orders.
constexpr BrowserColumns kEventTagColumns{
    "SELECT [Tag], [Name], CAST([Language] AS TEXT) FROM [Event Tags] WHERE [ID] = ?1",
    "r.[Name] AS [Name], NULL AS [Surname]",
    3,
    {{614, kTextAsStored, "Tag", nullptr, false, "r.[Tag], r.[Language]", nullptr},
        {kStrName, kTextAsStored, "Name", nullptr, false, "r.[Name]", nullptr},
        {2312, kTextAsStored, "Language", nullptr, false, "r.[Language], r.[Tag]", nullptr}}};

// A kind with a table and no columns of its own shows the table's [Name];
// a kind without a table has the column and nothing to read it.
constexpr BrowserColumns kNamedColumns{
    "", "r.[Name] AS [Name], NULL AS [Surname]", 1, {{kStrName, kTextAsStored, "Name", nullptr, true, "r.[Name]", nullptr}}};
constexpr BrowserColumns kUnreadColumns{
    "", "NULL AS [Name], NULL AS [Surname]", 1, {{kStrName, kTextAsStored, "Name", nullptr, true, nullptr, nullptr}}};

} // namespace

const QList<RecordKindInfo>& RecordKindRows()
{
    // clang-format off
    static const QList<RecordKindInfo> rows = {
        {kKindIndividual, 'I', kTypeIndividual, kMarkKindIndividual, 'B', kIndividualItems, "Individuals",
            "SELECT [ID] FROM [Individuals] ORDER BY [ID]",
            BrowseListCode(kKindIndividual), BrowseListCode(kKindIndividual), kViewIndividuals,
            462, 483, 462, 2717, 2716, 1, kBrowserAll, {0x3465A4, 'I'}, &kIndividualColumns},
        // Families live in the individuals' windows: their browse and result
        // lists are the individuals'.
        {kKindFamily, 'F', kTypeFamily, kMarkKindFamily, 'C', kFamilyItems, "Families",
            "SELECT [ID] FROM [Families] ORDER BY [ID]",
            0, 0, kViewNone, 463, 0, 0, 0, 0, 0, kBrowserAll & ~kBrowserBrowseDrop, {}, &kFamilyColumns},
        {kKindPlace, 'P', kTypePlace, kMarkKindPlace, 'D', kPlaceItems, "Places",
            "SELECT [ID] FROM [Places] ORDER BY [ID]",
            BrowseListCode(kKindPlace), BrowseListCode(kKindPlace), kViewPlaces,
            464, 570, 464, 2718, 2719, 3, kBrowserAll, {0x204A87, 'P'}, &kPlaceColumns},
        {kKindCitation, 'T', kTypeCitation, kMarkKindCitation, 'E', kNoItems, "Citations",
            "SELECT [ID] FROM [Citations] ORDER BY [ID]",
            BrowseListCode(kKindCitation), BrowseListCode(kKindCitation), kViewCitations,
            465, 41495, 465, 2722, 2723, 5, kBrowserAll, {0x75507B, 'C'}, &kCitationColumns},
        {kKindSource, 'S', kTypeSource, kMarkKindSource, 'F', kNoItems, "Sources",
            "SELECT [ID] FROM [Sources] ORDER BY [ID]",
            BrowseListCode(kKindSource), BrowseListCode(kKindSource), kViewSources,
            466, 538, 466, 2724, 2725, 6, kBrowserAll, {0x8F5902, 'S'}},
        {kKindMedia, 'M', kTypeMedia, kMarkKindMedia, 'G', kMediaItems, "Multimedia",
            "SELECT [ID] FROM [Multimedia] ORDER BY [ID]",
            BrowseListCode(kKindMedia), BrowseListCode(kKindMedia), kViewMedia,
            467, 467, 467, 2726, 2727, 8, kBrowserAll, {0x4E9A06, 'M'}},
        {kKindCorrespondence, 'Z', kTypeCorrespondence, kMarkKindCorrespondence, 'H', kNoItems, "Correspondence",
            "SELECT [ID] FROM [Correspondence] ORDER BY [ID]",
            BrowseListCode(kKindCorrespondence), BrowseListCode(kKindCorrespondence), kViewCorrespondence,
            468, 468, 468, 2728, 2729, 7, kBrowserAll, {0x8F5902, 'L'}},
        {kKindResearcher, 'R', kTypeResearcher, kMarkKindResearcher, 'I', kNoItems, "Researchers",
            "SELECT [ID] FROM [Researchers] ORDER BY [ID]",
            BrowseListCode(kKindResearcher), BrowseListCode(kKindResearcher), kViewResearchers,
            469, 547, 469, 2732, 2733, 9, kBrowserAll, {0x729FCF, 'W'}, &kResearcherColumns},
        {kKindResearch, 'K', kTypeResearchTarget, kMarkKindResearchTarget, 'J', kNoItems, "Research",
            "SELECT [ID] FROM [Research] ORDER BY [ID]",
            BrowseListCode(kKindResearch), BrowseListCode(kKindResearch), kViewResearch,
            470, 41498, 41750, 2720, 2721, 4, kBrowserAll, {0xA40000, 'R'}},
        // The objectives item lists the top objectives; the others are
        // reached through their parents.
        {kKindObjective, 'J', kTypeObjective, kMarkKindObjective, 'K', kNoItems, "Project Objectives",
            "SELECT [ID] FROM [Project Objectives] WHERE COALESCE([Parent ID], 0) <= 0 ORDER BY [ID]",
            BrowseListCode(kKindObjective), BrowseListCode(kKindObjective), kViewProjects,
            471, 571, 471, 2730, 2731, 10, kBrowserAll, {0x5C3566, 'J'}},
        // Notes are reached through their records: no marks, no browse list.
        {kKindNote, 'O', -1, -1, 0, kNoItems, "Notes",
            "SELECT [ID] FROM [Notes] ORDER BY [ID]",
            0, 0, kViewNotes, 472, 0, 472, 0, 0, 0, kBrowserCounted, {0xC4A000, 'N'}, &kNoteColumns},
        // Events live in the individuals' windows, but keep their own lists.
        {kKindEvent, 'E', kTypeEvent, kMarkKindEvent, 'M', kEventItems, "Events",
            "SELECT [ID] FROM [Events] ORDER BY [ID]",
            BrowseListCode(kKindEvent), BrowseListCode(kKindEvent), kViewNone,
            473, 0, 0, 0, 0, 0, kBrowserMarkedItem | kBrowserMarkedCount | kBrowserCounted, {}, &kEventColumns},
        // Event tags are many per language: neither their records nor their
        // marks are counted. Their marked list is category "L", number 16,
        // which notes, never marked, leave free.
        {kKindEventTag, 'Y', kTypeEventTag, kMarkKindEventTag, 'L', kNoItems, "Event Tags",
            "SELECT [ID] FROM [Event Tags] ORDER BY [ID]",
            0, 0, kViewEventTags, 474, 41748, 41748, 2734, 2735, 11,
            kBrowserBrowseItem | kBrowserBrowseDrop | kBrowserMarkedItem,
            {0xCE5C00, 'E'}, &kEventTagColumns},
        // User lists are kept in the database browser.
        {kKindList, 'L', -1, -1, 0, kNoItems, "Lists",
            "SELECT [ID] FROM [Lists] WHERE COALESCE([Flags], 0) = 0 ORDER BY [Name]",
            0, 0, kViewDatabaseBrowser, 41585, 0, 496, 2715, 2713, 2, kBrowserCounted, {0x2E7D6B, 'B'}},
        // Sub-records without a letter of their own: they are marked and
        // cited, and shown in their owners' windows.
        {kKindNone, 0, kTypeName, kMarkKindName, 0, kNameItems, "Individual Names", "",
            0, 0, kViewNone, 0, 0, 0, 0, 0, 0, 0, {}},
        {kKindNone, 0, kTypeChildLink, kMarkKindChildLink, 0, kChildLinkItems, "Child to Family Links", "",
            0, 0, kViewNone, 0, 0, 0, 0, 0, 0, 0, {}},
        {kKindNone, 0, kTypeContact, kMarkKindContact, 0, kNoItems, "Contacts", "",
            0, 0, kViewNone, 0, 0, 0, 0, 0, 0, 0, {}},
        {kKindNone, 0, kTypePlaceName, kMarkKindPlaceName, 0, kPlaceNameItems, "Place Names", "",
            0, 0, kViewNone, 0, 0, 0, 0, 0, 0, 0, {}},
        // Source templates have a window of their own but are never marked
        // nor listed by the browser.
        {kKindNone, 0, -1, -1, 0, kNoItems, "Source Templates", "",
            0, 0, kViewSourceTemplates, 0, 41749, 41749, 2736, 2737, 12, 0, {0xAD7FA8, 'T'}},
    };
    // clang-format on
    return rows;
}

namespace {

template <typename Matches>
const RecordKindInfo* FindRow(Matches matches)
{
    for (const RecordKindInfo& row : RecordKindRows()) {
        if (matches(row))
            return &row;
    }
    return nullptr;
}

} // namespace

const RecordKindInfo* FindRecordKind(int kind)
{
    if (kind == kKindNone)
        return nullptr;
    return FindRow([kind](const RecordKindInfo& row) { return row.kind == kind; });
}

const RecordKindInfo* FindRecordType(int recordType)
{
    if (recordType < 0)
        return nullptr;
    return FindRow([recordType](const RecordKindInfo& row) { return row.recordType == recordType; });
}

const RecordKindInfo* FindKindOfView(int viewKind)
{
    if (viewKind == kViewNone)
        return nullptr;
    return FindRow([viewKind](const RecordKindInfo& row) { return row.viewKind == viewKind; });
}

const RecordKindInfo* FindKindOfLinkCode(int code)
{
    if (const RecordKindInfo* row = FindRecordType(code))
        return row;
    const RecordKindInfo* row = FindKindOfView(code);
    return row && row->kind == kKindNone && row->recordType < 0 ? row : nullptr;
}

const RecordKindInfo* FindMarkKind(int markKind)
{
    if (markKind < 0)
        return nullptr;
    return FindRow([markKind](const RecordKindInfo& row) { return row.markKind == markKind; });
}

const RecordKindInfo* FindKindOfTable(const QString& table)
{
    if (table.isEmpty())
        return nullptr;
    return FindRow([&table](const RecordKindInfo& row) { return table == QLatin1String(row.table); });
}

const RecordKindInfo* FindMarkedCategory(QChar category)
{
    if (category.isNull())
        return nullptr;
    return FindRow([category](const RecordKindInfo& row) {
        return row.markedCategory && category == QLatin1Char(row.markedCategory);
    });
}

const RecordKindInfo* FindCategoryNumber(int category)
{
    return FindRow([category](const RecordKindInfo& row) {
        return row.markedCategory && MarkedCategoryNumber(row.markedCategory) == category;
    });
}

QChar RecordKindLetter(int kind)
{
    const RecordKindInfo* row = FindRecordKind(kind);
    return row ? QChar::fromLatin1(row->letter) : QChar();
}

int RecordKindFromLetter(QChar letter)
{
    if (letter.isNull())
        return kKindNone;
    const RecordKindInfo* row
        = FindRow([letter](const RecordKindInfo& info) { return info.letter && letter == QLatin1Char(info.letter); });
    return row ? int(row->kind) : int(kKindNone);
}

QString TableOfRecordKind(int kind)
{
    const RecordKindInfo* row = FindRecordKind(kind);
    return row ? QString::fromLatin1(row->table) : QString();
}

int MarkKindOfRecordType(int recordType)
{
    const RecordKindInfo* row = FindRecordType(recordType);
    return row ? row->markKind : -1;
}

bool KindShows(int kind, unsigned presence)
{
    const RecordKindInfo* row = FindRecordKind(kind);
    return row && (row->browser & presence) == presence;
}

int RecordTypeOfKind(int kind)
{
    const RecordKindInfo* row = FindRecordKind(kind);
    return row ? row->recordType : -1;
}

int RecordTypeOfView(int viewKind)
{
    const RecordKindInfo* row = FindKindOfView(viewKind);
    return row ? row->recordType : -1;
}

int KindOfRecordType(int recordType)
{
    const RecordKindInfo* row = FindRecordType(recordType);
    return row ? int(row->kind) : int(kKindNone);
}

int BrowseListOfViewKind(int viewKind)
{
    // The record types of families and events are not windows of their own,
    // but their record views' lists go by them.
    const RecordKindInfo* row = FindRecordType(viewKind);
    return row && row->browseList ? row->browseList : BrowseListCode(kKindIndividual);
}

int ResultListOfRecordType(int recordType)
{
    const RecordKindInfo* row = FindRecordType(recordType);
    return row && row->resultList ? row->resultList : BrowseListCode(kKindIndividual);
}

const BrowserColumns& BrowserColumnsOfKind(int kind)
{
    const RecordKindInfo* row = FindRecordKind(kind == kKindResultRow ? int(kKindIndividual) : kind);
    if (row && row->browserColumns)
        return *row->browserColumns;
    return row && *row->table ? kNamedColumns : kUnreadColumns;
}

QString BrowserColumnsSql(int kind)
{
    const RecordKindInfo* row = FindRecordKind(kind == kKindResultRow ? int(kKindIndividual) : kind);
    if (!row)
        return QString();
    if (row->browserColumns)
        return QString::fromLatin1(row->browserColumns->columnsSql);
    if (!*row->table)
        return QString();
    return QStringLiteral("SELECT [Name] FROM [%1] WHERE [ID] = ?1").arg(QLatin1String(row->table));
}

QString PlaceFullNameSql(const QString& idExpression)
{
    return QString::fromLatin1(PLACE_FULL_NAME("%1")).arg(idExpression);
}

// The query texts above are built from these; they end with this file.
#undef PLACE_FULL_NAME
#undef PERSON_SORT
