// A descendant chart of the sample family whose boxes show the portraits
// linked to the people, their style's icon and their event lines, with a
// legend that explains the abbreviations the boxes use.
#include "Shots.h"

#include "charts/Box.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "layout/ViewZoom.h"
#include "platform/db/DbDatabase.h"
#include "shell/MainFrame.h"
#include "views/charts/ChartDocuments.h"
#include "views/charts/ChartView.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>

#include <memory>

namespace {

// Pictures a descendant chart that starts from person 1, once fitted whole into the window and
// once at full size around that person's box. Portraits for persons 1 to 3 are drawn, saved beside
// the database and linked through temporary media rows; the style's icon goes to the scratch
// folder. All of this must be in place before the chart is generated from the options. Between
// changes to the window the event queue is drained, so that each picture shows the finished state.
// After both pictures the chart is closed and the temporary rows are deleted.
void SettleBoxPictureShots()
{
    // Handling one event can queue another, as a resize leads to a repaint, so the queue is run
    // more than once.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A small drawn portrait: a head and shoulders on a coloured ground.
QString WriteBoxPortrait(const QString& folder, const QString& name, QColor ground)
{
    QImage picture(60, 80, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the ground has to be filled before anything is
    // drawn.
    picture.fill(ground);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 70, 60));
    // The shoulders run from y 52 to 102 on a picture 80 high, so the lower edge cuts them off.
    // Head and shoulders are both centred on x 30, half the width.
    painter.drawEllipse(QRect(8, 52, 44, 50));
    painter.setBrush(QColor(235, 200, 170));
    painter.drawEllipse(QRect(18, 16, 24, 30));
    // Painting has to be finished before the image is saved.
    painter.end();
    const QString path = QDir(folder).filePath(name);
    picture.save(path);
    return path;
}

const ShotRegistration chartBoxPictureShots("chart-box-pictures", [](const ShotContext& context) {
    DbDatabase* db = context.doc->GetDatabase();
    // Media are read from the database's own folder.
    const QString mediaFolder = QFileInfo(context.doc->GetPathName()).absolutePath();
    const QColor grounds[] = {QColor(170, 200, 230), QColor(200, 225, 180), QColor(235, 210, 170)};
    // The ids also index the colours: person 1 takes grounds[0] and person 3 grounds[2], so a
    // longer loop needs more colours.
    for (int id = 1; id <= 3; ++id) {
        const QString path = WriteBoxPortrait(mediaFolder, QStringLiteral("portrait-%1.png").arg(id), grounds[id - 1]);
        // Media ids are 9000 plus the person's id, here 9001 to 9003, which lets the clean-up find
        // them by number alone. Only the bare file name is stored, since the folder is the
        // database's own.
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [File Name], [Title], [Media Type]) VALUES (?, ?, ?, 1)"),
            {9000 + id, QFileInfo(path).fileName(), QStringLiteral("Portrait %1").arg(id)});
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES ('I', ?, ?, 1)"),
            {id, 9000 + id});
    }
    const QString star = QDir(*context.scratch).filePath(QStringLiteral("box-star.png"));
    {
        QImage icon(16, 16, QImage::Format_ARGB32);
        // The transparent ground leaves only the red disc visible, not a square around it.
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 40, 40));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(1, 1, 14, 14));
        painter.end();
        icon.save(star);
    }
    auto options = std::make_unique<CChartOptionsDoc>();
    options->SetDefaults(CChartOptionsDoc::kDescendant);
    options->m_pDatabaseDoc = context.doc;
    options->GetLineage().m_Members = {1};
    options->GetLineage().m_RelationFilter = CLineageStruct::kFilterAll;
    options->GetLineage().m_DescendantMode = 2;
    options->GetLineage().m_DescendantGenerations = 2;
    options->Value(CChartOptionsDoc::kValueLegendPlacement) = 4;
    options->Value(128) = 1; // style pictures
    CChartStyleSet& style = options->StyleSets()[0];
    style.m_strName = QStringLiteral("Family");
    style.m_personPictures = {10, 0, 0}; // left of the texts
    style.m_partnerPictures = {10, 0, 0};
    // File and number belong together by position, so both lists hold one entry.
    style.m_personExtras.IconFiles = {star};
    style.m_personExtras.IconNumbers = {0};
    // The options are handed over here; neither they nor the style reference taken from them may
    // be used afterwards.
    auto* view = qobject_cast<CGenChartView*>(ChartDocuments::GenerateChart(std::move(options), context.doc));
    if (!view) {
        SaveShot(nullptr, "chart-box-pictures-legend");
        return;
    }
    // As large as the workspace, without leaving the workspace maximised
    // for the windows opened after this picture.
    if (QMdiSubWindow* sub = context.frame->mdiArea()->activeSubWindow()) {
        sub->showNormal();
        sub->setGeometry(context.frame->mdiArea()->rect());
    }
    SettleBoxPictureShots();
    // The resize is settled first, so that the fit is made for the window's new size.
    view->ApplyZoomBox(CViewZoom::kBoxFitAll, QString(), true);
    SettleBoxPictureShots();
    SaveShot(context.frame, "chart-box-pictures-legend");
    // The first person's box and its neighbours at full size.
    for (CDrawObj* object : view->Doc()->GetObjects()) {
        // The cast gives null for drawn objects that are not boxes, and a box may have no person,
        // so both are tested before the id is read.
        if (const auto* box = dynamic_cast<const CBox*>(object); box && box->m_pPerson && box->m_pPerson->m_ID == 1) {
            view->SetZoomFactor(1.0f, false, true);
            view->CentreOnObject(object);
            break;
        }
    }
    SettleBoxPictureShots();
    SaveShot(context.frame, "chart-box-pictures-full-size");
    // The flag is cleared before closing, so that the chart does not count as having unsaved
    // changes.
    if (CGenChartDoc* chart = view->Chart())
        chart->SetModifiedFlag(false);
    context.frame->CloseView(view);
    SettleBoxPictureShots();
    // Links go before the media they point to, and both only after the chart is closed. The
    // condition takes every id above 9000, so it relies on the database having no media of its own
    // in that range.
    db->Execute(QStringLiteral("DELETE FROM [Multimedia Link] WHERE [Multimedia Ref] > 9000"));
    db->Execute(QStringLiteral("DELETE FROM [Multimedia] WHERE [ID] > 9000"));
});

} // namespace
