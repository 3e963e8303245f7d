#include "ui/ViewKinds.h"

namespace {

struct TemplateRange
{
    int kind;
    int type;
    int first;
};

// Twenty commands each; report type 18 does not exist.
constexpr TemplateRange kTemplateRanges[] = {
    {kViewChartOptions, 1, 32900}, {kViewChartOptions, 2, 32920}, {kViewChartOptions, 3, 32940},
    {kViewChartOptions, 4, 32960}, {kViewChartOptions, 5, 32980}, {kViewReportOptions, 1, 33000},
    {kViewReportOptions, 2, 34000}, {kViewReportOptions, 3, 33020}, {kViewReportOptions, 4, 34020},
    {kViewReportOptions, 5, 33110}, {kViewReportOptions, 6, 33060}, {kViewReportOptions, 7, 34050},
    {kViewReportOptions, 8, 42000}, {kViewReportOptions, 9, 42020}, {kViewReportOptions, 10, 42040},
    {kViewReportOptions, 11, 42060}, {kViewReportOptions, 12, 42080}, {kViewReportOptions, 13, 42100},
    {kViewReportOptions, 14, 42120}, {kViewReportOptions, 15, 42140}, {kViewReportOptions, 16, 42160},
    {kViewReportOptions, 17, 42180}, {kViewReportOptions, 19, 33080},
};
constexpr int kTemplateRangeSize = 20;

} // namespace

const QList<ViewKindInfo>& ViewKindTable()
{
    using D = ViewDocument;
    using F = ViewFrame;
    // clang-format off
    static const QList<ViewKindInfo> table = {
        {.order = 1, .templateId = 134, .kind = kViewDatabaseWindow, .frame = F::DataChild,
            .viewClass = "CDatabaseView"},
        {.order = 2, .templateId = 129, .kind = kViewIndividuals, .viewClass = "CIndividualsView",
            .rectSlot = 0, .defaultSize = {626, 463}},
        {.order = 3, .templateId = 130, .kind = kViewChart, .document = D::ChartDocument,
            .viewClass = "CGenChartView", .badge = {0x4E9A06, 'G'}, .rectSlot = 19},
        {.order = 4, .templateId = 132, .kind = kViewChartOptions, .document = D::ChartOptions,
            .viewClass = "CChartOptionsView", .captionId = 401, .rectSlot = 13, .defaultSize = {626, 479},
            .optionsWindow = true, .historyNameId = 401},
        {.order = 5, .templateId = 146, .kind = kViewPlaces, .viewClass = "CPlacesView", .rectSlot = 1},
        {.order = 6, .templateId = 138, .kind = kViewSourceTemplates, .viewClass = "CTemplatesView",
            .rectSlot = 11},
        {.order = 7, .templateId = 147, .kind = kViewEventTags, .viewClass = "CEvtTagsView", .rectSlot = 10,
            .defaultSize = {726, 363}},
        {.order = 8, .templateId = 142, .kind = kViewCitations, .viewClass = "CCitationsView", .rectSlot = 2},
        {.order = 9, .templateId = 141, .kind = kViewMedia, .viewClass = "CMediaView", .rectSlot = 5},
        {.order = 10, .templateId = 160, .kind = kViewNotes, .viewClass = "CNotesView", .rectSlot = 22},
        {.order = 11, .templateId = 155, .kind = kViewResearchers, .viewClass = "CResearchersView",
            .rectSlot = 23},
        {.order = 12, .templateId = 135, .kind = kViewSources, .viewClass = "CSourcesView", .rectSlot = 4},
        {.order = 13, .templateId = 148, .kind = kViewResearch, .viewClass = "CResearchView", .rectSlot = 7},
        {.order = 14, .templateId = 150, .kind = kViewCorrespondence, .viewClass = "CCorrespondenceView",
            .rectSlot = 6},
        {.order = 15, .templateId = 149, .kind = kViewProjects, .viewClass = "CProjectView", .rectSlot = 8},
        {.order = 16, .templateId = 139, .kind = kViewDatabaseBrowser, .frame = F::Splitter,
            .viewClass = "CListPropertiesView", .rectSlot = 9, .defaultSize = {500, 363}, .historyNameId = 540},
        {.order = 17, .templateId = 143, .kind = kViewDatabaseSetup, .viewClass = "CDataSetupView",
            .captionId = 475, .badge = {0x555753, 'D'}, .rectSlot = 16, .defaultSize = {726, 363}},
        {.order = 18, .templateId = 137, .kind = kViewQuery, .document = D::QueryDocument,
            .viewClass = "CQueryView", .badge = {0x2E3436, 'Q'}, .rectSlot = 12},
        {.order = 19, .templateId = 131, .kind = kViewReport, .document = D::ReportDocument,
            .viewClass = "CGenRepView", .badge = {0x204A87, 'R'}, .rectSlot = 20},
        {.order = 20, .templateId = 144, .kind = kViewReportSecond, .document = D::ReportDocument,
            .viewClass = "CGenRepView"},
        {.order = 21, .templateId = 156, .kind = kViewReportThird, .document = D::ReportDocument,
            .viewClass = "CGenRepView"},
        {.order = 22, .templateId = 145, .kind = kViewWebPage, .document = D::WebDocument,
            .viewClass = "CGenWebView"},
        {.order = 23, .templateId = 157, .kind = kViewWebPageSecond, .document = D::WebDocument,
            .viewClass = "CGenWebView"},
        {.order = 24, .templateId = 159, .kind = kViewWebPageFourth, .document = D::WebDocument,
            .viewClass = "CGenWebView"},
        {.order = 25, .templateId = 158, .kind = kViewWebPageThird, .document = D::WebDocument,
            .viewClass = "CGenWebView"},
        {.order = 26, .templateId = 140, .kind = kViewReportOptions, .document = D::ReportOptions,
            .viewClass = "CRepOptionsView", .captionId = 417, .rectSlot = 14, .optionsWindow = true,
            .historyNameId = 417},
        {.order = 27, .templateId = 151, .kind = kViewExportOptions, .document = D::ExportOptions,
            .viewClass = "CExportView", .captionId = 567, .rectSlot = 18, .optionsWindow = true,
            .historyNameId = 666},
        {.order = 28, .templateId = 152, .kind = kViewImportOptions, .document = D::ImportOptions,
            .viewClass = "CImportView", .captionId = 41751, .rectSlot = 17, .optionsWindow = true,
            .historyNameId = 667},
        {.order = 29, .templateId = 133, .kind = kViewPreferences, .document = D::Preferences,
            .viewClass = "COptionsView", .captionId = 400, .badge = {0x555753, 'O'}, .rectSlot = 15,
            .historyNameId = 400},
        {.order = 30, .templateId = 153, .kind = kViewGedcomImportOptions, .document = D::ImportOptions,
            .viewClass = "CImportView", .rectSlot = 17},
        {.order = 31, .templateId = 154, .kind = kViewOtherImportOptions, .document = D::ImportOptions,
            .viewClass = "CImportView"},
    };
    // clang-format on
    return table;
}

namespace {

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

int GetWindowRectIndex(int templateId)
{
    const ViewKindInfo* info = FindViewTemplate(templateId);
    return info ? info->rectSlot : -1;
}

QSize DefaultClientSize(int placementIndex)
{
    if (placementIndex >= 0) {
        if (const ViewKindInfo* info
            = FindViewRow([placementIndex](const ViewKindInfo& row) { return row.rectSlot == placementIndex; }))
            return info->defaultSize;
    }
    return ViewKindInfo{}.defaultSize;
}

int ViewCaptionId(int kind)
{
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
    return info ? info->badge : RecordBadge{};
}

int ViewHistoryNameId(int kind)
{
    // The browser shows lists, the one record kind it is the window of: it
    // enters the history by its own name.
    if (const ViewKindInfo* info = FindViewKind(kind); info && info->historyNameId)
        return info->historyNameId;
    if (const RecordKindInfo* row = FindKindOfView(kind))
        return row->singularId;
    return 0;
}

int ViewKindOfHistoryName(int nameId)
{
    if (nameId <= 0)
        return kViewNone;
    for (const RecordKindInfo& row : RecordKindRows()) {
        if (row.singularId == nameId && row.viewKind != kViewNone)
            return row.viewKind;
    }
    const ViewKindInfo* info = FindViewRow([nameId](const ViewKindInfo& row) { return row.historyNameId == nameId; });
    return info ? info->kind : kViewNone;
}

bool IsOptionsWindow(int kind)
{
    const ViewKindInfo* info = FindViewKind(kind);
    return info && info->optionsWindow;
}

TemplateCommand DecodeTemplateCommand(int command)
{
    for (const TemplateRange& range : kTemplateRanges) {
        if (command >= range.first && command < range.first + kTemplateRangeSize)
            return {command - range.first, range.type, range.kind};
    }
    return {};
}

int TemplateCommandId(int kind, int type, int index)
{
    if (index < 0 || index >= kTemplateRangeSize)
        return 0;
    for (const TemplateRange& range : kTemplateRanges) {
        if (range.kind == kind && range.type == type)
            return range.first + index;
    }
    return 0;
}
