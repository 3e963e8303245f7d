// The picture of a report with a floating picture: the first person's
// photograph set on the media page to stand at the left of the text, run
// from the report options window, in the report window.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "shell/MainFrame.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "views/layout/GenRepView.h"
#include "views/reports/RepBodyPages.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOptionsView.h"
#include "reportdefs/RepOptionsDoc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Draws a photograph, links it to the first person and runs a descendant report with the picture
// settings made on the media page. The settings go through the page's own controls, as a user
// would make them, before the run button is clicked. The new report window is then found as the
// active subwindow and the whole frame is saved. The two inserted rows are deleted on each of the
// three ways out, in the full run after both windows are closed.
constexpr int kFloatShotDescendantReport = 3;

const ShotRegistration reportFloat("report-floating-picture", [](const ShotContext& context) {
    DbDatabase& db = *context.doc->GetDatabase();
    const int first = db.QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Individuals]")).toInt();
    // A photograph of the first person: a sky over a field.
    QImage image(300, 220, QImage::Format_RGB32);
    // Fills the whole image, because a new QImage has undefined pixels. The field is painted over
    // the lower part.
    image.fill(QColor(120, 170, 220));
    {
        // The inner block destroys the painter, and so ends painting, before the image is saved.
        QPainter painter(&image);
        // The field starts at y 140 and is 80 high, which reaches exactly to the bottom of the 220
        // pixel image.
        painter.fillRect(0, 140, 300, 80, QColor(90, 150, 80));
        painter.setBrush(QColor(240, 220, 120));
        painter.drawEllipse(200, 30, 50, 50);
    }
    const QString path = QDir(*context.scratch).filePath(QStringLiteral("float-photograph.png"));
    image.save(path);
    db.Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name], [Title]) "
                              "VALUES ('Portrait', 1, ?, 'Portrait')"),
        {path});
    // Read before the link row is inserted, since that INSERT changes the last row id.
    const qint64 media = db.GetLastInsertRowId();
    db.Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                              "VALUES ('I', ?, ?, 1)"),
        {first, media});
    // The link row goes first, then the media row it points to. Both are found through the id
    // captured here, so other media in the database stay as they are.
    const auto cleanUp = [&db, media] {
        db.Execute(QStringLiteral("DELETE FROM [Multimedia Link] WHERE [Multimedia Ref] = ?"), {media});
        db.Execute(QStringLiteral("DELETE FROM [Multimedia] WHERE [ID] = ?"), {media});
    };

    context.frame->RunCommand(TemplateCommandId(kViewReportOptions, kFloatShotDescendantReport, 0));
    QApplication::processEvents();
    CRepOptionsView* view = nullptr;
    for (QMdiSubWindow* window : context.frame->mdiArea()->subWindowList()) {
        auto* options = window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
        if (options && options->options().m_ReportType == kFloatShotDescendantReport)
            view = options;
    }
    // One null check covers both cases, a window that was not found and a window without a media
    // page.
    auto* mediaPage = view ? view->page<CRepMediaPage>() : nullptr;
    if (!mediaPage) {
        cleanUp();
        SaveShot(nullptr, "report-floating-picture");
        return;
    }
    CRepIndividualsPage* selection = view->individualsPage();
    selection->TypeIntoRow(0, QString::number(first));
    selection->generationsGroup()->button(1)->click();
    selection->firstGenerationEdit()->setText(QStringLiteral("1"));
    // The range runs from generation 1 to 2, so the report can take in the first person's children
    // as well.
    selection->lastGenerationEdit()->setText(QStringLiteral("2"));
    view->sheet()->SetActivePage(mediaPage);
    // A click is used rather than setChecked, so that handlers of the clicked signal run too.
    mediaPage->control<QRadioButton>(1875)->click();
    // Pairs of control id and the index to choose in that combo box. Events are handled after each
    // choice, so work queued by one change is done before the next is made.
    for (const auto& [id, index] : {std::pair{1734, 1}, std::pair{1798, 1}, std::pair{1196, 2}, std::pair{1061, 1}}) {
        mediaPage->control<QComboBox>(id)->setCurrentIndex(index);
        QApplication::processEvents();
    }
    mediaPage->control<QLineEdit>(1729)->setText(QStringLiteral("1.8"));
    // setText does not emit editingFinished, so the signal is sent by hand for code that takes
    // over the value at that point.
    mediaPage->control<QLineEdit>(1729)->editingFinished();
    view->button(CRepOptionsView::kRun)->click();
    QApplication::processEvents();
    QMdiSubWindow* active = context.frame->mdiArea()->activeSubWindow();
    // The cast fails if the active window is not a report, for example when the options window
    // stayed in front.
    auto* report = active ? qobject_cast<CGenRepView*>(active->widget()) : nullptr;
    if (!report) {
        cleanUp();
        SaveShot(nullptr, "report-floating-picture");
        return;
    }
    active->showMaximized();
    QApplication::processEvents();
    SaveShot(context.frame, "report-floating-picture");
    active->close();
    view->OnClose();
    QApplication::processEvents();
    cleanUp();
});

} // namespace
