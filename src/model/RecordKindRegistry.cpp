#include "model/RecordKindRegistry.h"

namespace {

constexpr DataItemRange kNoItems{-1, -1};
constexpr DataItemRange kMediaItems{kItemMedia, kItemMedia};

// The record view of every kind with one shows its browse list in the
// browser, its marks with their count, and its records with theirs.
constexpr unsigned kBrowserAll
    = kBrowserBrowseItem | kBrowserBrowseDrop | kBrowserMarkedItem | kBrowserMarkedCount | kBrowserCounted;

} // namespace

const QList<RecordKindInfo>& RecordKindRows()
{
    // clang-format off
    static const QList<RecordKindInfo> rows = {
        {kKindIndividual, 'I', kTypeIndividual, kMarkKindIndividual, 'B', kIndividualItems, "Individuals",
            "SELECT [ID] FROM [Individuals] ORDER BY [ID]",
            BrowseListCode(kKindIndividual), BrowseListCode(kKindIndividual), kViewIndividuals,
            462, 483, 462, 2717, 2716, 1, kBrowserAll, {0x3465A4, 'I'}},
        // Families live in the individuals' windows: their browse and result
        // lists are the individuals'.
        {kKindFamily, 'F', kTypeFamily, kMarkKindFamily, 'C', kFamilyItems, "Families",
            "SELECT [ID] FROM [Families] ORDER BY [ID]",
            0, 0, kViewNone, 463, 0, 0, 0, 0, 0, kBrowserAll & ~kBrowserBrowseDrop, {}},
        {kKindPlace, 'P', kTypePlace, kMarkKindPlace, 'D', kPlaceItems, "Places",
            "SELECT [ID] FROM [Places] ORDER BY [ID]",
            BrowseListCode(kKindPlace), BrowseListCode(kKindPlace), kViewPlaces,
            464, 570, 464, 2718, 2719, 3, kBrowserAll, {0x204A87, 'P'}},
        {kKindCitation, 'T', kTypeCitation, kMarkKindCitation, 'E', kNoItems, "Citations",
            "SELECT [ID] FROM [Citations] ORDER BY [ID]",
            BrowseListCode(kKindCitation), BrowseListCode(kKindCitation), kViewCitations,
            465, 41495, 465, 2722, 2723, 5, kBrowserAll, {0x75507B, 'C'}},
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
            469, 547, 469, 2732, 2733, 9, kBrowserAll, {0x729FCF, 'W'}},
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
            0, 0, kViewNotes, 472, 0, 472, 0, 0, 0, kBrowserCounted, {0xC4A000, 'N'}},
        // Events live in the individuals' windows, but keep their own lists.
        {kKindEvent, 'E', kTypeEvent, kMarkKindEvent, 'M', kEventItems, "Events",
            "SELECT [ID] FROM [Events] ORDER BY [ID]",
            BrowseListCode(kKindEvent), BrowseListCode(kKindEvent), kViewNone,
            473, 0, 0, 0, 0, 0, kBrowserMarkedItem | kBrowserMarkedCount | kBrowserCounted, {}},
        // Event tags are many per language: neither their records nor their
        // marks are counted. Their marked list is category "L", number 16,
        // which notes, never marked, leave free.
        {kKindEventTag, 'Y', kTypeEventTag, kMarkKindEventTag, 'L', kNoItems, "Event Tags",
            "SELECT [ID] FROM [Event Tags] ORDER BY [ID]",
            0, 0, kViewEventTags, 474, 41748, 41748, 2734, 2735, 11,
            kBrowserBrowseItem | kBrowserBrowseDrop | kBrowserMarkedItem,
            {0xCE5C00, 'E'}},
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
