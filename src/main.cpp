#include <QApplication>

#include "foundation/StringLoader.h"
#include "platform/Profile.h"
#include "shell/MainFrame.h"

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(Profile::kOrganization));
    QApplication::setApplicationName(QString::fromLatin1(Profile::kApplication));

    InstallStringLoader();

    CMainFrame frame;
    frame.show();
    return app.exec();
}
