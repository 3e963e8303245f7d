/*
 * Answers questions about the program's windows from one table: which template, caption, badge,
 * saved position and history name belong to a view kind. The lookups search that table through
 * FindViewRow; caption, badge and history name also draw on the record kinds, whose rows are found
 * by FindKindOfView. DecodeTemplateCommand and TemplateCommandId are a pair that translates
 * between menu commands and templates, using the first command numbers of the chart and report
 * kinds.
 */
#include "ui/ViewKinds.h"

#include "charts/ChartKinds.h"
#include "reportdefs/ReportKinds.h"

namespace {

// Each kind's template menu owns twenty commands from its first one.
constexpr int kTemplateRangeSize = 20;

} // namespace

// The table is built on the first call and not changed after, so pointers to its rows stay good
// while the program runs. A field a row leaves out has the default of ViewKindInfo. Searches take
// the first match, so the order of rows matters where a value repeats: slot 17 stands in two rows,
// and the one with order 28 answers for it.
const QList<ViewKindInfo>& ViewKindTable()
{
    using D = ViewDocument;
    using F = ViewFrame;
    // clang-format off
    static const QList<ViewKindInfo> table = {
        {.order = 1, .templateId = 134, .kind = kViewDatabaseWindow, .frame = F::DataChild},
        {.order = 2, .templateId = 129, .kind = kViewIndividuals, .rectSlot = 0, .defaultSize = {626, 463}},
        {.order = 3, .templateId = 130, .kind = kViewChart, .document = D::ChartDocument, .badge = {0x4E9A06, 'G'},
            .rectSlot = 19},
        {.order = 4, .templateId = 132, .kind = kViewChartOptions, .document = D::ChartOptions, .captionId = 401,
            .rectSlot = 13, .defaultSize = {626, 479}, .optionsWindow = true, .historyNameId = 401},
        {.order = 5, .templateId = 146, .kind = kViewPlaces, .rectSlot = 1},
        {.order = 6, .templateId = 138, .kind = kViewSourceTemplates, .rectSlot = 11},
        {.order = 7, .templateId = 147, .kind = kViewEventTags, .rectSlot = 10, .defaultSize = {726, 363}},
        {.order = 8, .templateId = 142, .kind = kViewCitations, .rectSlot = 2},
        {.order = 9, .templateId = 141, .kind = kViewMedia, .rectSlot = 5},
        {.order = 10, .templateId = 160, .kind = kViewNotes, .rectSlot = 22},
        {.order = 11, .templateId = 155, .kind = kViewResearchers, .rectSlot = 23},
        {.order = 12, .templateId = 135, .kind = kViewSources, .rectSlot = 4},
        {.order = 13, .templateId = 148, .kind = kViewResearch, .rectSlot = 7},
        {.order = 14, .templateId = 150, .kind = kViewCorrespondence, .rectSlot = 6},
        {.order = 15, .templateId = 149, .kind = kViewProjects, .rectSlot = 8},
        {.order = 16, .templateId = 139, .kind = kViewDatabaseBrowser, .frame = F::Splitter, .rectSlot = 9,
            .defaultSize = {500, 363}, .historyNameId = 540},
        {.order = 17, .templateId = 143, .kind = kViewDatabaseSetup, .captionId = 475, .badge = {0x555753, 'D'},
            .rectSlot = 16, .defaultSize = {726, 363}},
        {.order = 18, .templateId = 137, .kind = kViewQuery, .document = D::QueryDocument, .badge = {0x2E3436, 'Q'},
            .rectSlot = 12},
        {.order = 19, .templateId = 131, .kind = kViewReport, .document = D::ReportDocument, .badge = {0x204A87, 'R'},
            .rectSlot = 20},
        {.order = 20, .templateId = 144, .kind = kViewReportSecond, .document = D::ReportDocument},
        {.order = 21, .templateId = 156, .kind = kViewReportThird, .document = D::ReportDocument},
        {.order = 22, .templateId = 145, .kind = kViewWebPage, .document = D::WebDocument},
        {.order = 23, .templateId = 157, .kind = kViewWebPageSecond, .document = D::WebDocument},
        {.order = 24, .templateId = 159, .kind = kViewWebPageFourth, .document = D::WebDocument},
        {.order = 25, .templateId = 158, .kind = kViewWebPageThird, .document = D::WebDocument},
        {.order = 26, .templateId = 140, .kind = kViewReportOptions, .document = D::ReportOptions, .captionId = 417,
            .rectSlot = 14, .optionsWindow = true, .historyNameId = 417},
        {.order = 27, .templateId = 151, .kind = kViewExportOptions, .document = D::ExportOptions, .captionId = 567,
            .rectSlot = 18, .optionsWindow = true, .historyNameId = 666},
        {.order = 28, .templateId = 152, .kind = kViewImportOptions, .document = D::ImportOptions, .captionId = 41751,
            .rectSlot = 17, .optionsWindow = true, .historyNameId = 667},
        {.order = 29, .templateId = 133, .kind = kViewPreferences, .document = D::Preferences, .captionId = 400,
            .badge = {0x555753, 'O'}, .rectSlot = 15, .historyNameId = 400},
        {.order = 30, .templateId = 153, .kind = kViewGedcomImportOptions, .document = D::ImportOptions,
            .rectSlot = 17},
        {.order = 31, .templateId = 154, .kind = kViewOtherImportOptions, .document = D::ImportOptions},
    };
    // clang-format on
    return table;
}

namespace {

// Returns the first row the test accepts, as a pointer into the shared table that the caller must
// not delete, or null when there is none.
template <typename Matches>
const ViewKindInfo* FindViewRow(Matches matches)
{
    for (const ViewKindInfo& info : ViewKindTable()) {
        if (matches(info))
            return &info;
    }
    return nullptr;
}

} // namespace

const ViewKindInfo* FindViewKind(int kind)
{
    return FindViewRow([kind](const ViewKindInfo& info) { return info.kind == kind; });
}

const ViewKindInfo* FindViewTemplate(int templateId)
{
    return FindViewRow([templateId](const ViewKindInfo& info) { return info.templateId == templateId; });
}

// Gives -1 for an unknown template; DefaultClientSize accepts that value and answers with the
// default size.
int GetWindowRectIndex(int templateId)
{
    const ViewKindInfo* info = FindViewTemplate(templateId);
    return info ? info->rectSlot : -1;
}

QSize DefaultClientSize(int placementIndex)
{
    // A negative index means no slot and is not searched for. Slot 13 gives 626 by 479; a slot no
    // row uses gets the same default as a row that names no size.
    if (placementIndex >= 0) {
        if (const ViewKindInfo* info
            = FindViewRow([placementIndex](const ViewKindInfo& row) { return row.rectSlot == placementIndex; }))
            return info->defaultSize;
    }
    return ViewKindInfo{}.defaultSize;
}

int ViewCaptionId(int kind)
{
    // The record kind comes first and the table fills in for windows without one. A captionId set
    // here for a view that has a record kind would therefore have no effect.
    if (const RecordKindInfo* row = FindKindOfView(kind))
        return row->captionId;
    const ViewKindInfo* info = FindViewKind(kind);
    return info ? info->captionId : 0;
}

RecordBadge ViewBadge(int kind)
{
    if (const RecordKindInfo* row = FindKindOfView(kind))
        return row->badge;
    const ViewKindInfo* info = FindViewKind(kind);
    // An unknown kind gets an empty badge rather than an error.
    return info ? info->badge : RecordBadge{};
}

int ViewHistoryNameId(int kind)
{
    // The browser shows lists, the one record kind it is the window of: it
    // enters the history by its own name.
    if (const ViewKindInfo* info = FindViewKind(kind); info && info->historyNameId)
        return info->historyNameId;
    // Asked second, the reverse of ViewCaptionId, so a history name in the table overrides the
    // record kind's singular name.
    if (const RecordKindInfo* row = FindKindOfView(kind))
        return row->singularId;
    return 0;
}

// The way back from ViewHistoryNameId: a name id leads to the view kind it stands for.
int ViewKindOfHistoryName(int nameId)
{
    // ViewHistoryNameId gives 0 when a view has no name, so such an id must not be matched against
    // the rows.
    if (nameId <= 0)
        return kViewNone;
    for (const RecordKindInfo& row : RecordKindRows()) {
        // A record kind without a window is passed over, and the search goes on to the later rows
        // and then to the view table.
        if (row.singularId == nameId && row.viewKind != kViewNone)
            return row.viewKind;
    }
    // For example, 417 leads to kViewReportOptions, provided no record kind with a window has
    // claimed that number above.
    const ViewKindInfo* info = FindViewRow([nameId](const ViewKindInfo& row) { return row.historyNameId == nameId; });
    return info ? info->kind : kViewNone;
}

bool IsOptionsWindow(int kind)
{
    const ViewKindInfo* info = FindViewKind(kind);
    // An unknown kind counts as no options window.
    return info && info->optionsWindow;
}

TemplateCommand DecodeTemplateCommand(int command)
{
    // With a first command of 1000 the range is 1000 to 1019, and 1020 is already outside. A first
    // command of 0 or less marks a kind without a template menu and matches nothing.
    const auto within = [command](int first) { return first > 0 && command >= first && command < first + kTemplateRangeSize; };
    // Chart kinds are tried before report kinds, so the ranges must not overlap: a shared number
    // would be read as a chart template. Command 1007 in a range starting at 1000 gives index 7,
    // along with the chart kind and the window it belongs to.
    for (const ChartKindRow& row : ChartKindRows()) {
        if (within(row.firstCommandId))
            return {command - row.firstCommandId, row.kind, kViewChartOptions};
    }
    for (const ReportKindRow& row : ReportKindRows()) {
        if (within(row.firstCommandId))
            return {command - row.firstCommandId, row.type, kViewReportOptions};
    }
    // The default value tells the caller that the number is not a template command.
    return {};
}

// The inverse of DecodeTemplateCommand: index 7 in a range starting at 1000 gives 1007. A result
// of 0 means there is no such command.
int TemplateCommandId(int kind, int type, int index)
{
    // An index of 20 would run into the numbers after this kind's range and could name another
    // kind's template.
    if (index < 0 || index >= kTemplateRangeSize)
        return 0;
    // Stays 0 for a window kind other than the two below and for a type that is not found, which
    // makes the result 0 as well.
    int first = 0;
    if (kind == kViewChartOptions) {
        if (const ChartKindRow* row = FindChartKind(type))
            first = row->firstCommandId;
    } else if (kind == kViewReportOptions) {
        if (const ReportKindRow* row = FindReportKind(type))
            first = row->firstCommandId;
    }
    return first > 0 ? first + index : 0;
}
