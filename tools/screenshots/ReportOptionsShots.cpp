// Pictures of the report options window: the selection and sections pages
// of a descendant report, the list columns page of an individuals list and
// the column properties dialog.
#include "Shots.h"

#include "platform/db/DbDatabase.h"
#include "shell/MainFrame.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "views/reports/RepColumnDialog.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOContentPage.h"
#include "views/reports/RepOptionsView.h"
#include "views/reports/RepSectionsPage.h"
#include "reportdefs/RepOptionsDoc.h"

#include "database/TamrixDoc.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QAbstractButton>
#include <QDir>
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The report types pictured: a descendant report and an individuals list.
constexpr int kShotDescendantReport = 3;
constexpr int kShotIndividualsList = 8;

// Runs the command for the report type, lets events be handled and searches the MDI windows for
// the view. The first view of that type is returned, so callers close theirs before asking for
// another. Null means that none was found.
CRepOptionsView* OpenReportOptions(const ShotContext& context, int type)
{
    context.frame->RunCommand(TemplateCommandId(kViewReportOptions, type, 0));
    QApplication::processEvents();
    for (QMdiSubWindow* window : context.frame->mdiArea()->subWindowList()) {
        auto* view = window ? qobject_cast<CRepOptionsView*>(window->widget()) : nullptr;
        if (view && view->options().m_ReportType == type)
            return view;
    }
    return nullptr;
}

// The view must not be null, so callers check it first. If its parent is not an MDI subwindow the
// size is left alone and only events are handled.
void Maximise(CRepOptionsView* view)
{
    if (auto* window = qobject_cast<QMdiSubWindow*>(view->parentWidget()))
        window->showMaximized();
    QApplication::processEvents();
}

// Works through two options windows in order, the descendant report and then the individuals list,
// closing the first before the second is opened. A window that is not found ends the function with
// a null picture.
const ShotRegistration reportOptions("report-options-window", [](const ShotContext& context) {
    CRepOptionsView* view = OpenReportOptions(context, kShotDescendantReport);
    if (!view) {
        SaveShot(nullptr, "report-options-selection");
        return;
    }
    Maximise(view);
    CRepIndividualsPage* selection = view->individualsPage();
    const int first = context.doc->GetDatabase()->QueryValue(QStringLiteral("SELECT MIN([ID]) FROM [Individuals]")).toInt();
    selection->TypeIntoRow(0, QString::number(first));
    // The button is clicked before the generation numbers are typed, so that anything the click
    // changes on the page comes first and the typed range stays.
    selection->generationsGroup()->button(1)->click();
    selection->firstGenerationEdit()->setText(QStringLiteral("1"));
    selection->lastGenerationEdit()->setText(QStringLiteral("2"));
    QApplication::processEvents();
    SaveShot(view, "report-options-selection");

    view->sheet()->SetActivePage(view->sectionsPage());
    CRepSectionsPage* sections = view->sectionsPage();
    // The file is written and closed before its path is entered in the table, so it already exists
    // if the page looks it up. Its content is a minimal RTF text.
    const QString preface = QDir(*context.scratch).filePath(QStringLiteral("Preface.rtf"));
    QFile file(preface);
    if (file.open(QIODevice::WriteOnly))
        file.write("{\\rtf1 Preface}");
    file.close();
    // Takes the last row, so the table must have at least one. The index is read once, before the
    // edits: if the first edit adds a row, the title still goes beside its file.
    const int row = sections->table()->rowCount() - 1;
    sections->EditCell(row, CRepSectionsPage::kFile, preface);
    sections->EditCell(row, CRepSectionsPage::kTitle, QStringLiteral("Preface"));
    QApplication::processEvents();
    SaveShot(view, "report-options-sections");
    view->OnClose();
    QApplication::processEvents();

    CRepOptionsView* list = OpenReportOptions(context, kShotIndividualsList);
    if (!list) {
        SaveShot(nullptr, "report-options-columns");
        return;
    }
    Maximise(list);
    // Taken before the columns page is activated, so it shows the page the window opened with.
    SaveShot(list, "report-options-list-selection");
    CRepOContentPage* columns = list->columnsPage();
    list->sheet()->SetActivePage(columns);
    columns->SelectGroup(9);
    // Picks the second entry of the group, so group 9 must offer at least two columns, as item
    // returns null beyond the end.
    columns->availableList()->item(1)->setSelected(true);
    columns->button(CRepOContentPage::kAdd)->click();
    columns->button(CRepOContentPage::kLineBreak)->click();
    // Rows count from 0, so this is the second of the chosen rows. It is selected before the
    // column dialog is opened below.
    columns->SelectChosenRow(1);
    QApplication::processEvents();
    SaveShot(list, "report-options-columns");
    // The call returns while the dialog is still open, and the dialog is then fetched from the
    // view. A null pointer means it did not open and is reported as a missing picture.
    list->OpenColumnDialog();
    if (CRepColumnDialog* dialog = list->columnDialog()) {
        dialog->parenthesesBox()->click();
        // Fits the dialog to its contents after the click, in case the click changed what it
        // shows.
        dialog->adjustSize();
        QApplication::processEvents();
        SaveShot(dialog, "report-column-dialog");
        // Hidden rather than deleted here, as the pointer came from the view. This is done before
        // the view itself is closed.
        dialog->hide();
    } else {
        SaveShot(nullptr, "report-column-dialog");
    }
    list->OnClose();
    QApplication::processEvents();
});

// The selection page of the reports with charts or family sheets: the
// pedigree report's generations per chart and text, the family report's
// spouses and relatives; the individual report's relatives and the
// projects list's objectives.
const ShotRegistration reportSelections("report-options-selections", [](const ShotContext& context) {
    // Pairs of report type and picture name, so another selection page can be added with one more
    // entry.
    const std::pair<int, const char*> shots[] = {{2, "report-options-selection-pedigree"},
        {5, "report-options-selection-family"}, {6, "report-options-selection-individual"},
        {15, "report-options-selection-projects"}};
    for (const auto& [type, name] : shots) {
        CRepOptionsView* view = OpenReportOptions(context, type);
        if (!view) {
            SaveShot(nullptr, name);
            // Goes on to the next type, so one window that is not found does not cost the
            // remaining pictures.
            continue;
        }
        Maximise(view);
        SaveShot(view, name);
        // Closes this window before the next type is opened, so that they do not pile up in the
        // MDI area.
        view->OnClose();
        QApplication::processEvents();
    }
});

} // namespace
