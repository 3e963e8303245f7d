// The one main of every test executable: a headless Qt application, standard
// paths in test mode (nothing touches the user's home) and a scratch profile.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef TAMRIX_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include "foundation/StringLoader.h"
#include "platform/FontFaces.h"
#include "platform/Profile.h"
#include "support/TestFonts.h"

int main(int argc, char** argv)
{
    // Offscreen, unless a walk through the windows is to be seen on a real
    // X server (TAMRIX_TEST_PLATFORM=xcb).
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("TAMRIX_TEST_PLATFORM") ? qgetenv("TAMRIX_TEST_PLATFORM") : QByteArray("offscreen"));
    // The same locale on every machine: dates, numbers and the order of
    // texts written by the tests' reports must not follow the user's.
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANGUAGE", "");
    // A home of its own for each test program: the per-user folders (the
    // favourites, logs, dictionaries) are then this run's alone, and test
    // programs run side by side never see each other's files.
    QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", home.path().toLocal8Bit());
    // And a temporary folder of its own: tests that look for the program's
    // scratch files there must not see another program's at the same time.
    QTemporaryDir scratch;
    if (scratch.isValid()) {
        // Open to every user, as the system's own is: some tests give up
        // root in a child process and must still reach their files.
        QFile::setPermissions(scratch.path(), QFileDevice::Permissions(0x7777));
        qputenv("TMPDIR", scratch.path().toLocal8Bit());
    }
    QStandardPaths::setTestModeEnabled(true);
    // Text is measured with the fonts the goldens were made with, and only
    // those, before the font system first reads its configuration.
    QTemporaryDir fontConfigDir;
    PinTestFonts(fontConfigDir.path());
    TestApplication app(argc, argv);
    InstallFontFaces();
    TestApplication::setOrganizationName(QStringLiteral("Quillfern Works"));
    TestApplication::setApplicationName(QStringLiteral("Tamrix Family History Tests"));

    QTemporaryDir profileDir;
    Profile::useFile(profileDir.filePath(QStringLiteral("profile.ini")));
    // The program's own string files, as the application loads them; tests
    // that need other texts load files or install a hook of their own.
    InstallStringLoader();

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The profile writes itself out when it closes: close it while its
    // scratch folder still exists, so that the folder goes with it.
    Profile::useFile(QString());
    return result;
}
