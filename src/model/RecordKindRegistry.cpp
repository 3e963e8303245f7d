/*
 * Keeps one constant list with a row for each record kind and for some sub-records, and answers
 * questions about kinds from it. RecordKindRows holds the list; the Find functions hand a test to
 * FindRow, which gives the matching row or null, and the smaller functions translate one code into
 * another through that row, with a default when there is none. The list also carries what the
 * browser needs: column layouts, their SQL, and functions that make a recordset and read its list
 * texts. The only shared state is the list, built at its first use and not changed afterwards.
 */
#include "model/RecordKindRegistry.h"

#include "model/CitationsSet.h"
#include "model/CorrespondenceSet.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "model/MediaSet.h"
#include "model/NotesSet.h"
#include "model/PlacesSet.h"
#include "model/ProjectSet.h"
#include "model/ResearchSet.h"
#include "model/ResearchersSet.h"
#include "model/SourcesSet.h"
#include "foundation/NullValues.h"

namespace {

constexpr DataItemRange kNoItems{-1, -1};
// The range starts and ends on the same item, since media have a single data item.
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

// The query gives four values for two columns, because a kTextPersonName column takes a [Name] and
// a [Surname]. The left joins keep a family whose father or mother is missing, with nulls for that
// person. The first column sorts by the father and then the mother, the second the other way
// round. The 2 counts the column entries below it and must change with them.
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

// The query reads [Name] alone, because a kTextAsStored column takes one value. The surname goes
// along in the second text, but the column neither shows it nor sorts by it.
constexpr BrowserColumns kResearcherColumns{
    "SELECT [Name] FROM [Researchers] WHERE [ID] = ?1",
    "r.[Name] AS [Name], r.[Surname] AS [Surname]",
    1,
    {{kStrName, kTextAsStored, "Name", nullptr, true, "r.[Name]", nullptr}}};

// Sorting looks at the first 50 characters only, so notes that differ later tie. The trim comes
// before the cut: a note stored with two leading blanks sorts by its first word, and the blanks do
// not use up the 50.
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
    "SELECT [Tag], [Name], [Language] FROM [Event Tags] WHERE [ID] = ?1",
    "r.[Name] AS [Name], NULL AS [Surname]",
    3,
    {{614, kTextAsStored, "Tag", nullptr, false, "r.[Tag], r.[Language]", nullptr},
        {kStrName, kTextAsStored, "Name", nullptr, false, "r.[Name]", nullptr},
        {2312, kTextLanguage, "Language", nullptr, false, "r.[Language], r.[Tag]", nullptr}}};

// A kind with a table and no columns of its own shows the table's [Name];
// a kind without a table has the column and nothing to read it.
constexpr BrowserColumns kNamedColumns{
    "", "r.[Name] AS [Name], NULL AS [Surname]", 1, {{kStrName, kTextAsStored, "Name", nullptr, true, "r.[Name]", nullptr}}};
// Also the answer for a kind without a row in the list, so there are no r columns to rely on: both
// name texts are NULL and the sort expression is null.
constexpr BrowserColumns kUnreadColumns{
    "", "NULL AS [Name], NULL AS [Surname]", 1, {{kStrName, kTextAsStored, "Name", nullptr, true, nullptr, nullptr}}};

// Makes one plain function per set class, whose address a row can keep in newRecordset. Set must
// derive from CIDNameSet and take the database in its constructor. The caller owns the set
// returned; nothing here opens it or puts it on a record.
template <class Set>
std::unique_ptr<CIDNameSet> NewSetOf(DbDatabase* db)
{
    return std::make_unique<Set>(db);
}

// What a kind's in-memory lists show of the record a set stands on.
void StoredNameText(CIDNameSet& set, QString& name, QString& /*surname*/)
{
    // The surname keeps whatever the caller passed in, so a caller that reuses its string from
    // record to record must clear it first.
    name = set.m_Name;
}

// The only one of these readers that fills in the surname; the others leave that string as it was.
void PersonListTexts(CIDNameSet& set, QString& name, QString& surname)
{
    // The cast is unchecked. It holds because the individuals' row pairs this reader with
    // NewSetOf<CIndividualsSet>; a row that named another set class beside it would have undefined
    // behaviour here. The place and event readers depend on their rows in the same way.
    auto& person = static_cast<CIndividualsSet&>(set);
    name = person.FormatDisplayName(2, 1, QString());
    surname = person.m_Surname;
}

// A place's names are rows of [Place Names], so the text is asked of the set as a display name
// instead of being taken from m_Name.
void PlaceListText(CIDNameSet& set, QString& name, QString& /*surname*/)
{
    name = static_cast<CPlacesSet&>(set).GetDisplayName();
}

void EventListText(CIDNameSet& set, QString& name, QString& /*surname*/)
{
    // An event without a sort date shows 0, not the null marker.
    auto& event = static_cast<CEventsSet&>(set);
    // Both texts are filled in by one arg call, so a tag that itself contains "%1" is not replaced
    // a second time. An event with the tag BIRT and a null sort date gives "0 BIRT".
    name = QStringLiteral("%1 %2").arg(QString::number(LongOrZero(event.m_SortDate)), event.m_Tag);
}

} // namespace

// The list is a local static: it is built at the first call, once even with several threads, and
// references and pointers into it stay valid until the program ends. The initialisers must follow
// the order in which RecordKindInfo declares its fields. Each kind, record type, view, mark kind,
// letter, category and table may stand in one row only, because the lookups take the first match
// and would never reach a second.
const QList<RecordKindInfo>& RecordKindRows()
{
    // clang-format off
    static const QList<RecordKindInfo> rows = {
        {.kind = kKindIndividual, .letter = 'I', .recordType = kTypeIndividual,
            .markKind = kMarkKindIndividual, .markedCategory = 'B', .items = kIndividualItems,
            .table = "Individuals", .defaultQuery = "SELECT [ID] FROM [Individuals] ORDER BY [ID]",
            .browseList = BrowseListCode(kKindIndividual), .resultList = BrowseListCode(kKindIndividual),
            .viewKind = kViewIndividuals, .nameId = 462, .singularId = 483, .captionId = 462, .newId = 2717,
            .deleteId = 2716, .buttonImage = 1, .browser = kBrowserAll, .badge = {0x3465A4, 'I'},
            .browserColumns = &kIndividualColumns,
            .newRecordset = &NewSetOf<CIndividualsSet>, .readListTexts = &PersonListTexts},
        // Families live in the individuals' windows: their browse and result
        // lists are the individuals'.
        {.kind = kKindFamily, .letter = 'F', .recordType = kTypeFamily, .markKind = kMarkKindFamily,
            .markedCategory = 'C', .items = kFamilyItems, .table = "Families",
            .defaultQuery = "SELECT [ID] FROM [Families] ORDER BY [ID]", .nameId = 463,
            .browser = kBrowserAll & ~kBrowserBrowseDrop, .browserColumns = &kFamilyColumns,
            .newRecordset = &NewSetOf<CFamSet>, .readListTexts = &StoredNameText},
        {.kind = kKindPlace, .letter = 'P', .recordType = kTypePlace, .markKind = kMarkKindPlace,
            .markedCategory = 'D', .items = kPlaceItems, .table = "Places",
            .defaultQuery = "SELECT [ID] FROM [Places] ORDER BY [ID]",
            .browseList = BrowseListCode(kKindPlace), .resultList = BrowseListCode(kKindPlace),
            .viewKind = kViewPlaces, .nameId = 464, .singularId = 570, .captionId = 464, .newId = 2718,
            .deleteId = 2719, .buttonImage = 3, .browser = kBrowserAll, .badge = {0x204A87, 'P'},
            .browserColumns = &kPlaceColumns,
            .newRecordset = &NewSetOf<CPlacesSet>, .readListTexts = &PlaceListText},
        {.kind = kKindCitation, .letter = 'T', .recordType = kTypeCitation, .markKind = kMarkKindCitation,
            .markedCategory = 'E', .table = "Citations",
            .defaultQuery = "SELECT [ID] FROM [Citations] ORDER BY [ID]",
            .browseList = BrowseListCode(kKindCitation), .resultList = BrowseListCode(kKindCitation),
            .viewKind = kViewCitations, .nameId = 465, .singularId = 41495, .captionId = 465, .newId = 2722,
            .deleteId = 2723, .buttonImage = 5, .browser = kBrowserAll, .badge = {0x75507B, 'C'},
            .browserColumns = &kCitationColumns,
            .newRecordset = &NewSetOf<CCitationsSet>, .readListTexts = &StoredNameText},
        {.kind = kKindSource, .letter = 'S', .recordType = kTypeSource, .markKind = kMarkKindSource,
            .markedCategory = 'F', .table = "Sources",
            .defaultQuery = "SELECT [ID] FROM [Sources] ORDER BY [ID]",
            .browseList = BrowseListCode(kKindSource), .resultList = BrowseListCode(kKindSource),
            .viewKind = kViewSources, .nameId = 466, .singularId = 538, .captionId = 466, .newId = 2724,
            .deleteId = 2725, .buttonImage = 6, .browser = kBrowserAll, .badge = {0x8F5902, 'S'},
            .newRecordset = &NewSetOf<CSourcesSet>, .readListTexts = &StoredNameText},
        {.kind = kKindMedia, .letter = 'M', .recordType = kTypeMedia, .markKind = kMarkKindMedia,
            .markedCategory = 'G', .items = kMediaItems, .table = "Multimedia",
            .defaultQuery = "SELECT [ID] FROM [Multimedia] ORDER BY [ID]",
            .browseList = BrowseListCode(kKindMedia), .resultList = BrowseListCode(kKindMedia),
            .viewKind = kViewMedia, .nameId = 467, .singularId = 467, .captionId = 467, .newId = 2726,
            .deleteId = 2727, .buttonImage = 8, .browser = kBrowserAll, .badge = {0x4E9A06, 'M'},
            .newRecordset = &NewSetOf<CMediaSet>, .readListTexts = &StoredNameText},
        {.kind = kKindCorrespondence, .letter = 'Z', .recordType = kTypeCorrespondence,
            .markKind = kMarkKindCorrespondence, .markedCategory = 'H', .table = "Correspondence",
            .defaultQuery = "SELECT [ID] FROM [Correspondence] ORDER BY [ID]",
            .browseList = BrowseListCode(kKindCorrespondence),
            .resultList = BrowseListCode(kKindCorrespondence), .viewKind = kViewCorrespondence, .nameId = 468,
            .singularId = 468, .captionId = 468, .newId = 2728, .deleteId = 2729, .buttonImage = 7,
            .browser = kBrowserAll, .badge = {0x8F5902, 'L'},
            .newRecordset = &NewSetOf<CCorrespondenceSet>, .readListTexts = &StoredNameText},
        {.kind = kKindResearcher, .letter = 'R', .recordType = kTypeResearcher,
            .markKind = kMarkKindResearcher, .markedCategory = 'I', .table = "Researchers",
            .defaultQuery = "SELECT [ID] FROM [Researchers] ORDER BY [ID]",
            .browseList = BrowseListCode(kKindResearcher), .resultList = BrowseListCode(kKindResearcher),
            .viewKind = kViewResearchers, .nameId = 469, .singularId = 547, .captionId = 469, .newId = 2732,
            .deleteId = 2733, .buttonImage = 9, .browser = kBrowserAll, .badge = {0x729FCF, 'W'},
            .browserColumns = &kResearcherColumns,
            .newRecordset = &NewSetOf<CResearchersSet>, .readListTexts = &StoredNameText},
        {.kind = kKindResearch, .letter = 'K', .recordType = kTypeResearchTarget,
            .markKind = kMarkKindResearchTarget, .markedCategory = 'J', .table = "Research",
            .defaultQuery = "SELECT [ID] FROM [Research] ORDER BY [ID]",
            .browseList = BrowseListCode(kKindResearch), .resultList = BrowseListCode(kKindResearch),
            .viewKind = kViewResearch, .nameId = 470, .singularId = 41498, .captionId = 41750, .newId = 2720,
            .deleteId = 2721, .buttonImage = 4, .browser = kBrowserAll, .badge = {0xA40000, 'R'},
            .newRecordset = &NewSetOf<CResearchSet>, .readListTexts = &StoredNameText},
        // The objectives item lists the top objectives; the others are
        // reached through their parents.
        {.kind = kKindObjective, .letter = 'J', .recordType = kTypeObjective, .markKind = kMarkKindObjective,
            .markedCategory = 'K', .table = "Project Objectives",
            .defaultQuery = "SELECT [ID] FROM [Project Objectives] WHERE COALESCE([Parent ID], 0) <= 0 ORDER BY [ID]",
            .browseList = BrowseListCode(kKindObjective), .resultList = BrowseListCode(kKindObjective),
            .viewKind = kViewProjects, .nameId = 471, .singularId = 571, .captionId = 471, .newId = 2730,
            .deleteId = 2731, .buttonImage = 10, .browser = kBrowserAll, .badge = {0x5C3566, 'J'},
            .newRecordset = &NewSetOf<CProjectSet>},
        // Notes are reached through their records: no marks, no browse list.
        {.kind = kKindNote, .letter = 'O', .table = "Notes",
            .defaultQuery = "SELECT [ID] FROM [Notes] ORDER BY [ID]", .viewKind = kViewNotes, .nameId = 472,
            .captionId = 472, .browser = kBrowserCounted, .badge = {0xC4A000, 'N'},
            .browserColumns = &kNoteColumns,
            .newRecordset = &NewSetOf<CNotesSet>, .readListTexts = &StoredNameText},
        // Events live in the individuals' windows, but keep their own lists.
        {.kind = kKindEvent, .letter = 'E', .recordType = kTypeEvent, .markKind = kMarkKindEvent,
            .markedCategory = 'M', .items = kEventItems, .table = "Events",
            .defaultQuery = "SELECT [ID] FROM [Events] ORDER BY [ID]",
            .browseList = BrowseListCode(kKindEvent), .resultList = BrowseListCode(kKindEvent), .nameId = 473,
            .browser = kBrowserMarkedItem | kBrowserMarkedCount | kBrowserCounted,
            .browserColumns = &kEventColumns,
            .newRecordset = &NewSetOf<CEventsSet>, .readListTexts = &EventListText},
        // Event tags are many per language: neither their records nor their
        // marks are counted. Their marked list is category "L", number 16,
        // which notes, never marked, leave free.
        {.kind = kKindEventTag, .letter = 'Y', .recordType = kTypeEventTag, .markKind = kMarkKindEventTag,
            .markedCategory = 'L', .table = "Event Tags",
            .defaultQuery = "SELECT [ID] FROM [Event Tags] ORDER BY [ID]", .viewKind = kViewEventTags,
            .nameId = 474, .singularId = 41748, .captionId = 41748, .newId = 2734, .deleteId = 2735,
            .buttonImage = 11, .browser = kBrowserBrowseItem | kBrowserBrowseDrop | kBrowserMarkedItem,
            .badge = {0xCE5C00, 'E'}, .browserColumns = &kEventTagColumns,
            .newRecordset = &NewSetOf<CEventTagsSet>},
        // User lists are kept in the database browser.
        {.kind = kKindList, .letter = 'L', .table = "Lists",
            .defaultQuery = "SELECT [ID] FROM [Lists] WHERE COALESCE([Flags], 0) = 0 ORDER BY [Name]",
            .viewKind = kViewDatabaseBrowser, .nameId = 41585, .captionId = 496, .newId = 2715,
            .deleteId = 2713, .buttonImage = 2, .browser = kBrowserCounted, .badge = {0x2E7D6B, 'B'}},
        // Sub-records without a letter of their own: they are marked and
        // cited, and shown in their owners' windows.
        {.recordType = kTypeName, .markKind = kMarkKindName, .items = kNameItems, .table = "Individual Names"},
        {.recordType = kTypeChildLink, .markKind = kMarkKindChildLink, .items = kChildLinkItems,
            .table = "Child to Family Links"},
        {.recordType = kTypeContact, .markKind = kMarkKindContact, .table = "Contacts"},
        {.recordType = kTypePlaceName, .markKind = kMarkKindPlaceName, .items = kPlaceNameItems,
            .table = "Place Names"},
        // Source templates have a window of their own but are never marked
        // nor listed by the browser.
        {.table = "Source Templates", .viewKind = kViewSourceTemplates, .singularId = 41749,
            .captionId = 41749, .newId = 2736, .deleteId = 2737, .buttonImage = 12, .badge = {0xAD7FA8, 'T'}},
    };
    // clang-format on
    return rows;
}

namespace {

// Walks the rows in list order and returns the first that the test accepts, or null. As a template
// it takes each caller's lambda directly. The pointer leads into the static list, so it may be
// kept but must not be deleted.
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
    // The rows of names, contacts and other sub-records give no kind, and a search for kKindNone
    // could stop at one of them.
    if (kind == kKindNone)
        return nullptr;
    return FindRow([kind](const RecordKindInfo& row) { return row.kind == kind; });
}

// Sub-records are found here too: a contact has a record type but no kind, so a row returned need
// not have a usable kind or letter.
const RecordKindInfo* FindRecordType(int recordType)
{
    // Notes, lists and source templates set no record type; a negative number means "none" and
    // must not find the first of them.
    if (recordType < 0)
        return nullptr;
    return FindRow([recordType](const RecordKindInfo& row) { return row.recordType == recordType; });
}

const RecordKindInfo* FindKindOfView(int viewKind)
{
    // Families, events and the sub-records name no view, so kViewNone must be turned away before
    // it can pick one of their rows. For the same reason no view code leads to a family or an
    // event.
    if (viewKind == kViewNone)
        return nullptr;
    return FindRow([viewKind](const RecordKindInfo& row) { return row.viewKind == viewKind; });
}

// Reads the code as a record type first and as a view only when that fails, so a number that is
// both gives the record type's row.
const RecordKindInfo* FindKindOfLinkCode(int code)
{
    if (const RecordKindInfo* row = FindRecordType(code))
        return row;
    const RecordKindInfo* row = FindKindOfView(code);
    // At this point a view counts only when its row has neither a kind nor a record type, which is
    // the case of source templates. The views of notes and lists give null here, although
    // FindKindOfView finds their rows.
    return row && row->kind == kKindNone && row->recordType < 0 ? row : nullptr;
}

const RecordKindInfo* FindMarkKind(int markKind)
{
    // Rows that are never marked, such as those of notes and lists, set no mark kind, and a
    // negative number must not lead to them.
    if (markKind < 0)
        return nullptr;
    return FindRow([markKind](const RecordKindInfo& row) { return row.markKind == markKind; });
}

// The name is compared without brackets and with regard to case, as in "Place Names". The deletion
// of records depends on this row: it notes a deleted row's mark for removal only when the row
// found here has both a mark kind and a record type.
const RecordKindInfo* FindKindOfTable(const QString& table)
{
    // BrowserColumnsOfKind allows for rows with an empty table text; an empty name must not match
    // such a row.
    if (table.isEmpty())
        return nullptr;
    return FindRow([&table](const RecordKindInfo& row) { return table == QLatin1String(row.table); });
}

// Category letters are not kind letters. 'B' is the marked list of individuals, whose kind letter
// is 'I', while 'I' as a category means the researchers.
const RecordKindInfo* FindMarkedCategory(QChar category)
{
    if (category.isNull())
        return nullptr;
    return FindRow([category](const RecordKindInfo& row) {
        // A zero markedCategory says that the row has no marked list.
        return row.markedCategory && category == QLatin1Char(row.markedCategory);
    });
}

const RecordKindInfo* FindCategoryNumber(int category)
{
    return FindRow([category](const RecordKindInfo& row) {
        // The zero test has to come first, so that MarkedCategoryNumber is asked only about real
        // category letters and a row without a marked list cannot answer to a number.
        return row.markedCategory && MarkedCategoryNumber(row.markedCategory) == category;
    });
}

// This is not the letter on the kind's badge: a citation has the letter 'T' and the badge 'C',
// while the badge 'T' belongs to source templates.
QChar RecordKindLetter(int kind)
{
    const RecordKindInfo* row = FindRecordKind(kind);
    // Each row with a kind has a letter as well, so the null character comes back only for
    // kKindNone or a kind without a row.
    return row ? QChar::fromLatin1(row->letter) : QChar();
}

// Reverses RecordKindLetter, which works because no two rows share a letter. Case counts: 'I'
// gives the individuals, 'i' gives kKindNone.
int RecordKindFromLetter(QChar letter)
{
    if (letter.isNull())
        return kKindNone;
    const RecordKindInfo* row
        = FindRow([letter](const RecordKindInfo& info) { return info.letter && letter == QLatin1Char(info.letter); });
    return row ? int(row->kind) : int(kKindNone);
}

// The name comes without brackets, which the SQL built from it must add since some names contain
// blanks. Tables of sub-records, such as [Place Names], cannot be reached this way because their
// rows give no kind.
QString TableOfRecordKind(int kind)
{
    const RecordKindInfo* row = FindRecordKind(kind);
    return row ? QString::fromLatin1(row->table) : QString();
}

// Works for sub-records as well: individual names, child links, contacts and place names have mark
// kinds though they have no kind. A type without a row gives -1.
int MarkKindOfRecordType(int recordType)
{
    const RecordKindInfo* row = FindRecordType(recordType);
    return row ? row->markKind : -1;
}

// All bits of presence must be set, not just one. For families kBrowserBrowseItem alone gives
// true, but together with kBrowserBrowseDrop it gives false, because their row leaves the second
// out. A presence of 0 is true for any kind that has a row.
bool KindShows(int kind, unsigned presence)
{
    const RecordKindInfo* row = FindRecordKind(kind);
    return row && (row->browser & presence) == presence;
}

// An unknown kind gives -1. Notes and lists have rows but set no record type, so what comes back
// for them is that field's default.
int RecordTypeOfKind(int kind)
{
    const RecordKindInfo* row = FindRecordKind(kind);
    return row ? row->recordType : -1;
}

// Goes by the view a row names, so the types of families and events are not returned from here;
// their records are shown in the individuals' windows.
int RecordTypeOfView(int viewKind)
{
    const RecordKindInfo* row = FindKindOfView(viewKind);
    return row ? row->recordType : -1;
}

// kKindNone is the answer for an unknown type and also for a sub-record's type, such as a place
// name's. A caller that must tell the two apart needs FindRecordType.
int KindOfRecordType(int recordType)
{
    const RecordKindInfo* row = FindRecordType(recordType);
    return row ? int(row->kind) : int(kKindNone);
}

// The number is looked up as a record type, not through FindKindOfView. A window therefore gets
// its own list only while its view code equals the type of the records it shows.
int BrowseListOfViewKind(int viewKind)
{
    // The record types of families and events are not windows of their own,
    // but their record views' lists go by them.
    const RecordKindInfo* row = FindRecordType(viewKind);
    // The type of events gives their own list. The row of families sets no browse list and so
    // gives the individuals', as does a number that no row has.
    return row && row->browseList ? row->browseList : BrowseListCode(kKindIndividual);
}

// Families, contacts and other types whose row sets no result list share the one of the
// individuals, and so does an unknown type; a caller cannot see from the result that the fallback
// was used.
int ResultListOfRecordType(int recordType)
{
    const RecordKindInfo* row = FindRecordType(recordType);
    return row && row->resultList ? row->resultList : BrowseListCode(kKindIndividual);
}

// Gives a reference to a constant of this namespace, never to a temporary, so the caller may keep
// it.
const BrowserColumns& BrowserColumnsOfKind(int kind)
{
    // Result rows have no row in the list and take the individuals' columns. BrowserColumnsSql
    // makes the same replacement, and the two must agree, or the layout would not fit the values
    // read.
    const RecordKindInfo* row = FindRecordKind(kind == kKindResultRow ? int(kKindIndividual) : kind);
    if (row && row->browserColumns)
        return *row->browserColumns;
    // The first character of the table text is read through its pointer, so a row without a table
    // must hold an empty string and not null. Sources, media and lists come out with
    // kNamedColumns, an unknown kind with kUnreadColumns.
    return row && *row->table ? kNamedColumns : kUnreadColumns;
}

// Gives the query that reads one record's texts, with the record's id as parameter ?1, or an empty
// string when there is nothing to read. It does not go through BrowserColumnsOfKind, because
// kNamedColumns serves many tables and its own query is empty.
QString BrowserColumnsSql(int kind)
{
    const RecordKindInfo* row = FindRecordKind(kind == kKindResultRow ? int(kKindIndividual) : kind);
    if (!row)
        return QString();
    if (row->browserColumns)
        return QString::fromLatin1(row->browserColumns->columnsSql);
    if (!*row->table)
        return QString();
    // Only %1 is replaced; ?1 stays for the engine to bind. For sources the result is SELECT
    // [Name] FROM [Sources] WHERE [ID] = ?1.
    return QStringLiteral("SELECT [Name] FROM [%1] WHERE [ID] = ?1").arg(QLatin1String(row->table));
}

// The expression becomes part of the SQL and is not bound as a value, so pass a parameter such as
// ?1 or a column with its alias, such as e.[Place]. A bare [ID] would be taken as the column of
// [Place Names], which the inner query reads, and not as the outer row's.
QString PlaceFullNameSql(const QString& idExpression)
{
    // The macro pastes string literals together at compile time, so it is given the placeholder
    // "%1", and arg then puts the caller's expression in its place.
    return QString::fromLatin1(PLACE_FULL_NAME("%1")).arg(idExpression);
}

// The query texts above are built from these; they end with this file.
#undef PLACE_FULL_NAME
#undef PERSON_SORT
