// The one main of every test executable: a headless Qt application, standard
// paths in test mode (nothing touches the user's home) and a scratch profile.
#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef TAMRIX_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include "platform/Profile.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName(QStringLiteral("Quillfern Works"));
    TestApplication::setApplicationName(QStringLiteral("Tamrix Family History Tests"));

    QTemporaryDir profileDir;
    Profile::useFile(profileDir.filePath(QStringLiteral("profile.ini")));

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
