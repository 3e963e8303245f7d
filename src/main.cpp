#include <QApplication>

#include "prefs/SpellChecker.h"
#include "platform/Profile.h"
#include "shell/TamrixApp.h"
#include "shell/TipDlg.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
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

    CTamrixApp theApp;
    if (!theApp.InitInstance(QApplication::arguments().mid(1))) {
        theApp.ExitInstance();
        return 1;
    }
    // The checker reads its dictionaries from the preferences, so it comes
    // after them and goes (saving the user's words) before they do.
    CreateSpellChecker();
    const int result = app.exec();
    DestroySpellChecker();
    theApp.ExitInstance();
    return result;
}
