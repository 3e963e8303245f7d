#include <QApplication>

#include "platform/Profile.h"
#include "shell/TamrixApp.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(Profile::kOrganization));
    QApplication::setApplicationName(QString::fromLatin1(Profile::kApplication));

    CTamrixApp theApp;
    if (!theApp.InitInstance(QApplication::arguments().mid(1))) {
        theApp.ExitInstance();
        return 1;
    }
    const int result = app.exec();
    theApp.ExitInstance();
    return result;
}
