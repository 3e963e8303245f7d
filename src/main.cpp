#include <QApplication>

#include "platform/FontFaces.h"
#include "platform/HeapReserve.h"
#include "database/OutputRun.h"
#include "database/SpellingLookups.h"
#include "views/sources/FieldCodesDialog.h"
#include "prefs/SpellChecker.h"
#include "queries/QuerySelectionSource.h"
#include "views/prefs/PrShtSpellOptions.h"
#include "platform/Profile.h"
#include "shell/TamrixApp.h"
#include "shell/TipDlg.h"
#include "ui/controls/MyRichEditCtrl.h"

int main(int argc, char* argv[])
{
    // Before anything fills the heap: its pages are then taken in huge
    // pages, a fault each instead of hundreds.
    HeapReserve::ReserveHeap();
    QApplication app(argc, argv);
    InstallFontFaces();
    QApplication::setOrganizationName(QString::fromLatin1(Profile::kOrganization));
    QApplication::setApplicationName(QString::fromLatin1(Profile::kApplication));

    // The running program shows its tips; tests and the screenshots install
    // their own runners or none, so that no modal dialog waits for them.
    CTamrixApp::SetTipRunner([](QWidget* parent, bool atStartup) {
        if (atStartup) {
            ShowTipOfTheDayAtStartup(parent);
            return;
        }
        CTipDlg dialog(parent);
        if (dialog.IsFileOpen())
            dialog.exec();
    });

    // The field-code command of sentence texts opens the field codes dialog.
    CMyRichEditCtrl::SetFieldCodeDialog([](int editFlags, QString& code, QWidget* parent) {
        return (editFlags & CMyRichEditCtrl::kSentence) && CFieldCodeDlg::Run(code, parent);
    });

    // Output runs select people by saved queries too.
    CQuerySelectionSource querySelection;
    COutputRun::InstallSelectionSource(&querySelection);

    CTamrixApp theApp;
    if (!theApp.InitInstance(QApplication::arguments().mid(1))) {
        theApp.ExitInstance();
        return 1;
    }
    // The checker reads its dictionaries from the preferences, so it comes
    // after them and goes (saving the user's words) before they do.
    CreateSpellChecker();
    // Capitalised words recorded as places or people's names in the active
    // database are not misspellings.
    if (g_pSpellChecker)
        InstallSpellingLookups(*g_pSpellChecker);
    CSpellChecker::SetOptionsSheetRunner(&CPrShtSpellOptions::Run);
    const int result = app.exec();
    DestroySpellChecker();
    theApp.ExitInstance();
    return result;
}
