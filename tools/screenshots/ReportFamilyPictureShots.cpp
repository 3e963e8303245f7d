// The picture of a family report with a portrait: a portrait linked to the
// sample family's first person, the key persons' pictures switched on, the
// Family report run from its options window into the report window.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "shell/MainFrame.h"
#include "ui/ViewKinds.h"
#include "views/layout/GenRepView.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOptionsView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>

namespace {

// Puts a drawn portrait into the database for a short time, runs a family report that uses it and
// saves a picture of the main window. The media record and its link must exist before the report
// runs, and the options are set before the run button is clicked. The forget function removes both
// rows again and is called on each way out after they were inserted.
constexpr int kFamilyShotReportType = 5;

// A small drawn portrait: a head and shoulders on a sepia ground.
QString DrawFamilyShotPortrait(const QString& folder)
{
    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(QColor(205, 185, 150));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 65, 45));
    // The ellipse spans y 100 to 190 on an image 160 high, so its lowest 30 pixels are cut off and
    // the shoulders run out of the picture.
    painter.drawEllipse(QRect(10, 100, 100, 90));
    painter.setBrush(QColor(230, 200, 170));
    painter.drawEllipse(QRect(35, 30, 50, 62));
    // Painting is ended by hand because the painter lives until the function returns, while the
    // image is saved before that.
    painter.end();
    const QString path = QDir(folder).filePath(QStringLiteral("family-portrait.png"));
    image.save(path, "PNG");
    return path;
}

const ShotRegistration familyPicture("report-family-portrait", [](const ShotContext& context) {
    DbDatabase& db = *context.doc->GetDatabase();
    // MIN over an empty table gives NULL, which toInt turns into 0.
    const int first = db.QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Individuals]")).toInt();
    const QString path = DrawFamilyShotPortrait(context.scratch ? *context.scratch : QDir::tempPath());
    db.Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name], [Title], [Caption], "
                              "[Preferred Size]) VALUES ('Portrait', 1, ?, 'Portrait', 'About 1900', 150)"),
        {path});
    // Must be read before the next INSERT, which would replace the last row id with that of the
    // link row.
    const int media = int(db.GetLastInsertRowId());
    db.Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                              "VALUES ('I', ?, ?, 1)"),
        {first, media});
    // Deletes the link row before the media row it refers to. The id is captured by value and the
    // database by reference, so this may run only while the document's database exists.
    const auto forget = [&db, media] {
        db.Execute(QStringLiteral("DELETE FROM [Multimedia Link] WHERE [Multimedia Ref] = ?"), {media});
        db.Execute(QStringLiteral("DELETE FROM [Multimedia] WHERE [ID] = ?"), {media});
    };

    context.frame->RunCommand(TemplateCommandId(kViewReportOptions, kFamilyShotReportType, 0));
    QApplication::processEvents();
    CRepOptionsView* view = nullptr;
    for (QMdiSubWindow* window : context.frame->mdiArea()->subWindowList()) {
        auto* options = window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
        // The loop does not stop at a match, so with several windows of this type the last one in
        // the list is used.
        if (options && options->options().m_ReportType == kFamilyShotReportType)
            view = options;
    }
    if (!view) {
        SaveShot(nullptr, "report-family-portrait");
        forget();
        return;
    }
    CRepIndividualsPage* selection = view->individualsPage();
    selection->TypeIntoRow(0, QString::number(first));
    selection->generationsGroup()->button(1)->click();
    // First and last generation are both 1, which limits the range to a single generation.
    selection->firstGenerationEdit()->setText(QStringLiteral("1"));
    selection->lastGenerationEdit()->setText(QStringLiteral("1"));
    // A reference into the view's own options, so the three settings below are in place when the
    // run button is clicked.
    CRepMediaSet& keyPersons = view->options().m_MediaSets[0];
    keyPersons.m_MediaOn = 3; // every picture of the person
    keyPersons.m_MediaPosition = 0;
    keyPersons.m_MediaChoiceA = 1;
    view->button(CRepOptionsView::kRun)->click();
    QApplication::processEvents();
    QMdiSubWindow* active = context.frame->mdiArea()->activeSubWindow();
    // The report is taken from whichever subwindow is active after the run. If that is still the
    // options window, the cast gives null and the missing picture is reported.
    auto* report = active ? qobject_cast<CGenRepView*>(active->widget()) : nullptr;
    if (!report) {
        SaveShot(nullptr, "report-family-portrait");
        forget();
        return;
    }
    active->showMaximized();
    QApplication::processEvents();
    SaveShot(context.frame, "report-family-portrait");
    // Both windows are closed and pending events handled before the rows they were made from are
    // deleted.
    active->close();
    view->OnClose();
    QApplication::processEvents();
    forget();
});

} // namespace
