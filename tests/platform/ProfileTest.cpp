#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/Profile.h"

TEST(Profile, RoundTripsEveryTypeThroughTheIniFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    Profile::useFile(path);

    EXPECT_EQ(Profile::GetProfileInt("Dates", "CutoffYear", 1752), 1752);
    EXPECT_EQ(Profile::GetProfileString("Operation", "PreferredFolder", "none"), QStringLiteral("none"));

    ASSERT_TRUE(Profile::WriteProfileInt("Dates", "CutoffYear", 1582));
    ASSERT_TRUE(Profile::WriteProfileString("Dates", "DateSep", " "));
    ASSERT_TRUE(Profile::WriteProfileString("Operation", "LastDatabase", QStringLiteral("/a/Müller.tdb;/b/x y.tdb")));
    ASSERT_TRUE(Profile::WriteProfileDouble("Style", "Scale", 1.25));
    ASSERT_TRUE(Profile::WriteProfileBinary("Windows", "Rect", QByteArray("\x00\x01\xff", 3)));
    ASSERT_TRUE(Profile::Flush());

    // A fresh QSettings on the same file sees what was written.
    Profile::useFile(path);
    EXPECT_EQ(Profile::GetProfileInt("Dates", "CutoffYear", 1752), 1582);
    EXPECT_EQ(Profile::GetProfileString("Dates", "DateSep"), QStringLiteral(" "));
    EXPECT_EQ(Profile::GetProfileString("Operation", "LastDatabase"), QStringLiteral("/a/Müller.tdb;/b/x y.tdb"));
    EXPECT_DOUBLE_EQ(Profile::GetProfileDouble("Style", "Scale", 0), 1.25);
    EXPECT_EQ(Profile::GetProfileBinary("Windows", "Rect"), QByteArray("\x00\x01\xff", 3));

    // A value that is not a number falls back to the default.
    Profile::WriteProfileString("Dates", "DateOrder", "abc");
    EXPECT_EQ(Profile::GetProfileInt("Dates", "DateOrder", 2), 2);

    Profile::RemoveEntry("Dates", "CutoffYear");
    EXPECT_FALSE(Profile::HasEntry("Dates", "CutoffYear"));
    Profile::useFile(QString());
}
