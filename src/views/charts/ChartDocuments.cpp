#include "views/charts/ChartDocuments.h"

#include "charts/ChartGenerationLayout.h"
#include "charts/ChartLegend.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "layout/MyDC.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "ui/FrameHost.h"
#include "views/charts/ChartOptionsView.h"
#include "views/charts/ChartView.h"
#include "views/layout/PageLayoutDocument.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace ChartDocuments {

namespace {

// Keeps the options of a chart alive until after the chart: a child of the
// window document is deleted only once the document's own members (the
// chart among them) are gone.
class ChartOptionsKeeper : public QObject
{
public:
    ChartOptionsKeeper(std::unique_ptr<CChartOptionsDoc> options, QObject* parent)
        : QObject(parent), m_options(std::move(options))
    {
    }

private:
    std::unique_ptr<CChartOptionsDoc> m_options;
};

QString SaveChart(CGenDoc& document, const QString& path)
{
    auto* chart = dynamic_cast<CGenChartDoc*>(&document);
    if (!chart)
        return QCoreApplication::translate("ChartDocuments", "This document is not a chart.");
    // The chart reports its own failures to the user; the text is the
    // window's answer.
    if (!chart->OnSaveDocument(path))
        return QCoreApplication::translate("ChartDocuments", "The chart could not be saved to %1.").arg(path);
    return {};
}

QWidget* MakeChartView(QObject* document, int)
{
    auto* page = qobject_cast<CPageLayoutDocument*>(document);
    if (!page || !dynamic_cast<CGenChartDoc*>(page->Doc()))
        return nullptr;
    return new CGenChartView(page);
}

} // namespace

QWidget* OpenChart(std::unique_ptr<CGenChartDoc> chart, std::unique_ptr<CChartOptionsDoc> options)
{
    CFrameHost* host = CFrameHost::Main();
    if (!host || !chart)
        return nullptr;
    const QString path = chart->m_strPathName;
    auto* document = new CPageLayoutDocument(std::move(chart));
    if (options)
        new ChartOptionsKeeper(std::move(options), document);
    document->SetPathName(path);
    document->SetSaver(SaveChart);
    if (auto* frame = dynamic_cast<QObject*>(host))
        document->setParent(frame);
    QWidget* view = host->OpenView(kViewChart, document, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
    if (!view) {
        delete document;
        return nullptr;
    }
    // The document goes with the last window on it.
    QObject::connect(view, &QObject::destroyed, document, [document] {
        CFrameHost* frame = CFrameHost::Main();
        if (!frame || frame->ViewsOf(document).isEmpty())
            document->deleteLater();
    });
    return view;
}

QWidget* GenerateChart(std::unique_ptr<CChartOptionsDoc> options, CTamrixDoc* database)
{
    if (!options || !database)
        return nullptr;
    // The title and legend texts of this chart's key people.
    options->ExpandTitles();
    auto chart = std::make_unique<CGenChartDoc>(database, options.get());
    // The chart says why it could not be made when it knows.
    if (!GenerateChartLayout(*chart))
        return nullptr;
    // The options' background picture behind the chart, in its frame.
    chart->MakeBackgroundPicture();
    chart->m_DocText = ResString(options->CaptionStringId());
    // A chart just made holds nothing the user did: closing it asks nothing
    // until it is changed by hand.
    chart->SetModifiedFlag(false);
    return OpenChart(std::move(chart), std::move(options));
}

QWidget* OpenChartFile(const QString& path)
{
    auto chart = std::make_unique<CGenChartDoc>();
    // A refused file was reported by the chart.
    if (!chart->OnOpenDocument(path))
        return nullptr;
    chart->SetModifiedFlag(false);
    if (chart->m_DocText.isEmpty())
        chart->m_DocText = QFileInfo(path).completeBaseName();
    return OpenChart(std::move(chart), nullptr);
}

void Register()
{
    RegisterChartLegendClass();
    CFrameHost::RegisterViewFactory(kViewChart, MakeChartView);
    CFrameHost::RegisterFileOpener(QStringLiteral("tct"), [](const QString& path) { return OpenChartFile(path) != nullptr; });
    CChartOptionsView::SetGenerator(
        [](std::unique_ptr<CChartOptionsDoc> copy, CTamrixDoc* database, CChartOptionsView*) {
            return GenerateChart(std::move(copy), database) != nullptr;
        });
}

} // namespace ChartDocuments
