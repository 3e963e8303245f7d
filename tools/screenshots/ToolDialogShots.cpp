// Pictures of the tool windows: date converter and calculator, replace,
// database information, properties, relationship, backup and restore, the
// data-problem limits.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "views/database/DatabaseInfoDlg.h"
#include "views/database/PropertiesDlg.h"
#include "views/database/RelationshipDlg.h"
#include "views/database/RepairDatabaseDlg.h"
#include "views/database/RestoreFolderDlg.h"
#include "views/database/ZipAddDialog.h"
#include "views/foundation/DateCalculatorDlg.h"
#include "views/foundation/DateConverterDlg.h"
#include "ui/controls/CheckComboBox.h"
#include "views/foundation/ReplaceDlg.h"
#include "views/queries/FindDlg.h"
#include "model/IndividualsSet.h"
#include "queries/FindSettings.h"
#include "views/queries/ProblemOptionsDialog.h"
#include "shell/MainFrame.h"

#include <QTreeWidget>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Each constant hands a name and a lambda to the shot registry during static initialisation; main
// later runs the lambdas in name order, all on the same frame and document. A lambda builds its
// dialog on the stack, fills it where needed, shows it without a modal loop, which would wait for
// ever with no user, and passes it to SaveShot, which handles pending events before grabbing the
// picture. A window that cannot be had goes in as a null widget, which makes the run fail.
const ShotRegistration kConverter("tool-date-converter", [](const ShotContext& context) {
    CDateConverterDlg dlg(context.frame);
    dlg.Open(true, false);
    // 22 September 1792 is the first day of the French Republican calendar.
    dlg.SetCurrentDate(1792, 9, 22);
    SaveShot(&dlg, "tool-date-converter");
    dlg.CloseTool();
});

const ShotRegistration kCalculator("tool-date-calculator", [](const ShotContext& context) {
    CDateCalculatorDlg dlg(context.frame);
    dlg.Open(true, false);
    dlg.edit(CDateCalculatorDlg::kFirstDateControl)->setText(QStringLiteral("15 March 1850"));
    // Setting the text from code is not a user finishing the field, so the handler is called by
    // hand after each date. The two dates lie 2 years, 1 month and 25 days apart.
    dlg.OnFirstDateDone();
    dlg.edit(CDateCalculatorDlg::kSecondDateControl)->setText(QStringLiteral("10 May 1852"));
    dlg.OnSecondDateDone();
    SaveShot(&dlg, "tool-date-calculator");
    dlg.CloseTool();
});

const ShotRegistration kReplace("tool-replace", [](const ShotContext& context) {
    CFindSettings settings;
    // Read as a regular expression, this pair turns Johnson into Johnsen. The shot only shows the
    // dialog and does not start a replacement.
    settings.m_SearchText = QStringLiteral("(\\w+)son");
    settings.m_ReplaceText = QStringLiteral("$1sen");
    settings.m_WholeWord = true;
    settings.m_ScopeMask = CFindSettings::kScopeGeneralNotes;
    CReplaceDlg dlg(settings, context.frame);
    dlg.show();
    SaveShot(&dlg, "tool-replace");
    // Its scope list: the same records and fields as the find dialog's.
    dlg.scopeCombo()->showPopup();
    // This second picture belongs to the same registration: TAMRIX_SHOTS=tool-replace takes both,
    // while the longer name tool-replace-scope does not select this shot.
    if (QTreeWidget* tree = dlg.scopeCombo()->DropDown()) {
        tree->resize(360, 620);
        SaveShot(tree, "tool-replace-scope");
    } else {
        // The null widget counts as a failure under this picture's name, so a missing list does
        // not pass unnoticed.
        SaveShot(nullptr, "tool-replace-scope");
    }
    dlg.scopeCombo()->hidePopup();
});

const ShotRegistration kFind("tool-find", [](const ShotContext& context) {
    CFindSettings settings;
    settings.m_SearchText = QStringLiteral("Johnson");
    settings.m_MatchCase = true;
    settings.m_ScopeMask = CFindSettings::kScopeGeneralNotes;
    CFindDlg dlg(settings, context.frame);
    dlg.show();
    SaveShot(&dlg, "tool-find");
});

const ShotRegistration kProblemOptions("tool-data-problems", [](const ShotContext& context) {
    CProblemOptionsDialog dlg(context.frame);
    dlg.show();
    SaveShot(&dlg, "tool-data-problems");
});

const ShotRegistration kInfo("tool-database-info", [](const ShotContext& context) {
    CDatabaseInfoDlg dlg(context.frame);
    dlg.show(); // the active database: the sample family
    SaveShot(&dlg, "tool-database-info");
});

const ShotRegistration kProperties("tool-properties", [](const ShotContext& context) {
    CPropertiesDlg dlg(context.frame);
    dlg.Open(false, false);
    CIndividualsSet people(context.doc->GetDatabase());
    people.Open();
    // m_ID is read from the current record, so the set must stand on one before ShowRecord is
    // called.
    people.MoveFirst();
    dlg.ShowRecord(&people, people.m_ID);
    SaveShot(&dlg, "tool-properties");
    // people is declared after dlg and is therefore destroyed first; closing here happens while
    // both still exist.
    dlg.CloseTool();
});

const ShotRegistration kRelationship("tool-relationship", [](const ShotContext& context) {
    CRelationshipDlg dlg(context.doc, context.frame);
    if (!dlg.Open(true, false)) {
        SaveShot(nullptr, "tool-relationship");
        return;
    }
    for (const auto& [slot, name] : {std::pair{int(CRelationshipDlg::kFillFirst), "Peter Hartwell"},
             std::pair{int(CRelationshipDlg::kFillSecond), "Walter Pike"}}) {
        dlg.personEdit(slot)->setText(QString::fromLatin1(name));
        // The lookup is told only the slot, so the name has to be in that slot's edit beforehand.
        dlg.LookUpTyped(slot);
    }
    dlg.resize(420, 360);
    SaveShot(&dlg, "tool-relationship");
    dlg.CloseTool();
});

const ShotRegistration kBackup("tool-backup-files", [](const ShotContext& context) {
    CZipAddDialog dlg(context.doc->GetPathName(), QString(), context.frame);
    dlg.resize(760, 520);
    dlg.show();
    SaveShot(&dlg, "tool-backup-files");
});

const ShotRegistration kRestore("tool-restore-folder", [](const ShotContext& context) {
    // The scratch path is main's temporary folder. The caption is fixed text, and no archive is
    // opened for it here.
    CRestoreFolderDlg dlg(*context.scratch, QStringLiteral("Restore 2 files from Family.ZIP"), context.frame);
    dlg.show();
    SaveShot(&dlg, "tool-restore-folder");
});

const ShotRegistration kRepair("tool-check-database", [](const ShotContext& context) {
    CRepairDatabaseDlg dlg(context.frame);
    dlg.SetPath(context.doc->GetPathName());
    dlg.show();
    SaveShot(&dlg, "tool-check-database");
});

} // namespace
