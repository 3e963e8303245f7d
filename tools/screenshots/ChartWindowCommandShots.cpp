// The chart window's own commands: a descendant chart in its frame (outer
// frame red, inner frame blue) over a background picture, the chart
// properties dialog opened with nothing selected, the chart with its end
// boxes hidden, and a legend with a row per style picture.
#include "Shots.h"

#include "charts/ChartLegend.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/LineageStruct.h"
#include "layout/ViewZoom.h"
#include "shell/MainFrame.h"
#include "views/charts/ChartDocuments.h"
#include "views/charts/ChartSizeDialog.h"
#include "views/charts/ChartView.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

#include <memory>

namespace {

// Lets pending events run in three rounds, since one round can queue work for the next. Each step
// that changes a window is followed by this call before a picture or a measurement depends on it.
void SettleCommandShots()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A pale sky-to-meadow picture for the chart's background.
QString WriteBackgroundPicture(const QString& folder)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    QPainter painter(&picture);
    // The gradient's end point matches the picture's height of 300, so the colours run the full
    // way down. Row 150, for instance, gets an even mix of the two.
    QLinearGradient gradient(0, 0, 0, 300);
    gradient.setColorAt(0.0, QColor(220, 235, 255));
    gradient.setColorAt(1.0, QColor(215, 240, 205));
    painter.fillRect(picture.rect(), gradient);
    // The painter must let go of the image before the image is saved.
    painter.end();
    const QString path = QDir(folder).filePath(QStringLiteral("chart-background.png"));
    picture.save(path);
    return path;
}

// Two charts are shown one after the other. The first stays open for three pictures, each building
// on the window as the last one left it; the second is made from new options for the legend.
const ShotRegistration chartCommandShots("chart-window-commands", [](const ShotContext& context) {
    auto options = std::make_unique<CChartOptionsDoc>();
    options->SetDefaults(CChartOptionsDoc::kDescendant);
    options->m_pDatabaseDoc = context.doc;
    options->GetLineage().m_Members = {1};
    options->GetLineage().m_RelationFilter = CLineageStruct::kFilterAll;
    options->Value(187) = 1;        // the chart frame
    // Colours here hold red in the lowest byte, so 0x0000C0 is red 192, and 0xC00000 below is blue
    // 192.
    options->Value(166) = 0x0000C0; // outer frame dark red
    options->Value(146) = 6;
    options->Value(165) = 0xC00000; // inner frame dark blue
    options->Value(154) = 3;
    options->Value(61) = 1;         // the picture stretched
    // The picture is written to the scratch folder while the options are being filled in, so the
    // file is already there when the chart is generated.
    options->Text(CChartOptionsDoc::kTextBackgroundPicture) = WriteBackgroundPicture(*context.scratch);
    auto* view = qobject_cast<CGenChartView*>(ChartDocuments::GenerateChart(std::move(options), context.doc));
    if (!view) {
        SaveShot(nullptr, "chart-frame-background");
        return;
    }
    if (QMdiSubWindow* sub = context.frame->mdiArea()->activeSubWindow())
        sub->showMaximized();
    // The maximised window has to reach its final size first, because the zoom that fits
    // everything depends on the room in the view.
    SettleCommandShots();
    view->ApplyZoomBox(CViewZoom::kBoxFitAll, QString(), true);
    SettleCommandShots();
    SaveShot(context.frame, "chart-frame-background");

    // Nothing selected: the chart's own properties.
    view->OnCommand(CGenChartView::kCmdObjectProperties);
    SettleCommandShots();
    SaveShot(view->ChartDialog(), "chart-properties-dialog");
    // The dialog is hidden before the chart is changed and pictured again. It is asked for anew
    // each time, as the view may have none.
    if (view->ChartDialog())
        view->ChartDialog()->hide();

    // Changes the open chart itself, so it has to come after the picture that shows the end boxes.
    view->OnCommand(CGenChartView::kCmdHideEndBoxes);
    SettleCommandShots();
    SaveShot(context.frame, "chart-end-boxes-hidden");
    // Cleared while the view still exists; neither the chart nor the view is used once the window
    // has been closed.
    if (CGenChartDoc* chart = view->Chart())
        chart->SetModifiedFlag(false);
    context.frame->CloseView(view);
    SettleCommandShots();

    // A legend with a row per style picture.
    const QString star = QDir(*context.scratch).filePath(QStringLiteral("legend-star.png"));
    {
        QImage picture(32, 32, QImage::Format_ARGB32);
        // A new image starts with undefined pixels, so it is cleared first. Being transparent, the
        // corners around the disc let the background through.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 40, 40));
        painter.setPen(Qt::NoPen);
        // Starting at 2 and 28 wide, the disc ends at 30, which leaves a margin of two pixels on
        // each side of the 32.
        painter.drawEllipse(QRect(2, 2, 28, 28));
        painter.end();
        picture.save(star);
    }
    // The first options were moved into the first chart, so everything the second chart shares
    // with it is set again here.
    auto legendOptions = std::make_unique<CChartOptionsDoc>();
    legendOptions->SetDefaults(CChartOptionsDoc::kDescendant);
    legendOptions->m_pDatabaseDoc = context.doc;
    legendOptions->GetLineage().m_Members = {1};
    legendOptions->GetLineage().m_RelationFilter = CLineageStruct::kFilterAll;
    legendOptions->Value(CChartOptionsDoc::kValueLegendPlacement) = 4;
    legendOptions->Value(123) = 1; // style names
    legendOptions->Value(128) = 1; // style pictures
    legendOptions->StyleSets()[0].m_strName = QStringLiteral("Everyone");
    // The file and its number go into two lists, one entry in each; a further picture would need
    // an entry in both.
    legendOptions->StyleSets()[0].m_personExtras.IconFiles = {star};
    legendOptions->StyleSets()[0].m_personExtras.IconNumbers = {0};
    auto* legendView
        = qobject_cast<CGenChartView*>(ChartDocuments::GenerateChart(std::move(legendOptions), context.doc));
    if (!legendView) {
        SaveShot(nullptr, "chart-legend-style-pictures");
        return;
    }
    if (QMdiSubWindow* sub = context.frame->mdiArea()->activeSubWindow())
        sub->showMaximized();
    SettleCommandShots();
    // The legend is recognised by its type among the drawn objects. Should there be none, the
    // picture is still taken, with the view left where it was.
    for (CDrawObj* object : legendView->Doc()->GetObjects()) {
        if (dynamic_cast<CChartLegend*>(object)) {
            legendView->SetZoomFactor(1.0f, false, true);
            legendView->CentreOnObject(object);
            break;
        }
    }
    SettleCommandShots();
    SaveShot(context.frame, "chart-legend-style-pictures");
    if (CGenChartDoc* chart = legendView->Chart())
        chart->SetModifiedFlag(false);
    context.frame->CloseView(legendView);
    SettleCommandShots();
});

} // namespace
