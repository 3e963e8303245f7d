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
    {kViewChartOptions, 1, 32900}, {kViewChartOptions, 2, 32920}, {kViewChartOptions, 3, 32960},
    {kViewChartOptions, 4, 32940}, {kViewChartOptions, 5, 32980}, {kViewReportOptions, 1, 33000},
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
    static const QList<ViewKindInfo> table = {
        {1, 134, kViewDatabaseWindow, D::Database, F::DataChild, "CDatabaseView"},
        {2, 129, kViewIndividuals, D::Database, F::Child, "CIndividualsView"},
        {3, 130, kViewChart, D::ChartDocument, F::Child, "CGenChartView"},
        {4, 132, kViewChartOptions, D::ChartOptions, F::Child, "CChartOptionsView"},
        {5, 146, kViewPlaces, D::Database, F::Child, "CPlacesView"},
        {6, 138, kViewSourceTemplates, D::Database, F::Child, "CTemplatesView"},
        {7, 147, kViewEventTags, D::Database, F::Child, "CEvtTagsView"},
        {8, 142, kViewCitations, D::Database, F::Child, "CCitationsView"},
        {9, 141, kViewMedia, D::Database, F::Child, "CMediaView"},
        {10, 160, kViewNotes, D::Database, F::Child, "CNotesView"},
        {11, 155, kViewResearchers, D::Database, F::Child, "CResearchersView"},
        {12, 135, kViewSources, D::Database, F::Child, "CSourcesView"},
        {13, 148, kViewResearch, D::Database, F::Child, "CResearchView"},
        {14, 150, kViewCorrespondence, D::Database, F::Child, "CCorrespondenceView"},
        {15, 149, kViewProjects, D::Database, F::Child, "CProjectView"},
        {16, 139, kViewDatabaseBrowser, D::Database, F::Splitter, "CListPropertiesView"},
        {17, 143, kViewDatabaseSetup, D::Database, F::Child, "CDataSetupView"},
        {18, 137, kViewQuery, D::QueryDocument, F::Child, "CQueryView"},
        {19, 131, kViewReport, D::ReportDocument, F::Child, "CGenRepView"},
        {20, 144, kViewReportSecond, D::ReportDocument, F::Child, "CGenRepView"},
        {21, 156, kViewReportThird, D::ReportDocument, F::Child, "CGenRepView"},
        {22, 145, kViewWebPage, D::WebDocument, F::Child, "CGenWebView"},
        {23, 157, kViewWebPageSecond, D::WebDocument, F::Child, "CGenWebView"},
        {24, 159, kViewWebPageFourth, D::WebDocument, F::Child, "CGenWebView"},
        {25, 158, kViewWebPageThird, D::WebDocument, F::Child, "CGenWebView"},
        {26, 140, kViewReportOptions, D::ReportOptions, F::Child, "CRepOptionsView"},
        {27, 151, kViewExportOptions, D::ExportOptions, F::Child, "CExportView"},
        {28, 152, kViewImportOptions, D::ImportOptions, F::Child, "CImportView"},
        {29, 133, kViewPreferences, D::Preferences, F::Child, "COptionsView"},
        {30, 153, kViewGedcomImportOptions, D::ImportOptions, F::Child, "CImportView"},
        {31, 154, kViewOtherImportOptions, D::ImportOptions, F::Child, "CImportView"},
    };
    return table;
}

const ViewKindInfo* FindViewKind(int kind)
{
    for (const ViewKindInfo& info : ViewKindTable()) {
        if (info.kind == kind)
            return &info;
    }
    return nullptr;
}

const ViewKindInfo* FindViewTemplate(int templateId)
{
    for (const ViewKindInfo& info : ViewKindTable()) {
        if (info.templateId == templateId)
            return &info;
    }
    return nullptr;
}

int GetWindowRectIndex(int templateId)
{
    switch (templateId) {
    case 129: return 0;
    case 146: return 1;
    case 142: return 2;
    case 135: return 4;
    case 141: return 5;
    case 150: return 6;
    case 148: return 7;
    case 149: return 8;
    case 139: return 9;
    case 147: return 10;
    case 138: return 11;
    case 137: return 12;
    case 132: return 13;
    case 140: return 14;
    case 133: return 15;
    case 143: return 16;
    case 152:
    case 153: return 17;
    case 151: return 18;
    case 130: return 19;
    case 131: return 20;
    case 160: return 22;
    case 155: return 23;
    default: return -1;
    }
}

QSize DefaultClientSize(int placementIndex)
{
    switch (placementIndex) {
    case 0: return {626, 463};
    case 9: return {500, 363};
    case 10:
    case 16: return {726, 363};
    case 13: return {626, 479};
    default: return {626, 363};
    }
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
