/*
 * Exercises the Profile functions against an ini file in a temporary folder: typed values written
 * under a section and key must come back equal, a write that changes nothing must leave the file's
 * bytes alone, and the run mark must tell an ended run from one that never ended. Profile::useFile
 * selects the file for all later calls, so the tests point it at their own folder first and finish
 * by passing an empty path. Flush comes before a look at the file's bytes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include "platform/Profile.h"

TEST(Profile, RoundTripsEveryTypeThroughTheIniFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    Profile::useFile(path);

    // Nothing has been written yet, so both reads must hand back the default that the caller
    // passed.
    EXPECT_EQ(Profile::GetProfileInt("Dates", "CutoffYear", 1752), 1752);
    EXPECT_EQ(Profile::GetProfileString("Operation", "PreferredFolder", "none"), QStringLiteral("none"));

    ASSERT_TRUE(Profile::WriteProfileInt("Dates", "CutoffYear", 1582));
    ASSERT_TRUE(Profile::WriteProfileString("Dates", "DateSep", " "));
    ASSERT_TRUE(Profile::WriteProfileString("Operation", "LastDatabase", QStringLiteral("/a/Müller.tdb;/b/x y.tdb")));
    ASSERT_TRUE(Profile::WriteProfileDouble("Style", "Scale", 1.25));
    // The length is given because the data starts with a zero byte; without it QByteArray would
    // stop at that byte and hold nothing.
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

    // HasEntry can tell a removed key from one that holds the default value, which GetProfileInt
    // could not.
    Profile::RemoveEntry("Dates", "CutoffYear");
    EXPECT_FALSE(Profile::HasEntry("Dates", "CutoffYear"));
    Profile::useFile(QString());
}

namespace {

// Answers a marker text when the file cannot be opened, so that an absent file is told from an
// empty one.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

// A value written as the file holds it already is no change: the file keeps
// its own bytes (here a comment the profile's writer would drop). A value
// that differs, even in type or by one byte, is written.
TEST(Profile, WritingWhatTheFileHoldsLeavesItUntouched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    // The values as the profile writes them, and a comment its writer drops.
    Profile::useFile(path);
    ASSERT_TRUE(Profile::WriteProfileInt("Dates", "CutoffYear", 1582));
    ASSERT_TRUE(Profile::WriteProfileString("Dates", "DateSep", " "));
    ASSERT_TRUE(Profile::WriteProfileDouble("Dates", "Scale", 1.25));
    ASSERT_TRUE(Profile::WriteProfileString("Operation", "LastDatabase", "/a/x.tdb"));
    ASSERT_TRUE(Profile::WriteProfileString("Operation", "Empty", QString()));
    ASSERT_TRUE(Profile::WriteProfileBinary("Windows", "Rect", QByteArray("\x00\x01\xff", 3)));
    ASSERT_TRUE(Profile::Flush());
    // The comment line goes in front of bytes the profile wrote itself. The values thus have
    // exactly the form its writer gives them, and losing the comment is enough to show that the
    // file was written again.
    const QByteArray handWritten = "; kept by hand\n" + FileBytes(path);
    // Each case makes one call on a fresh copy of handWritten; changes says whether the file must
    // differ afterwards, and what names the case in a failure.
    const struct {
        const char* what;
        std::function<bool()> write;
        bool changes;
    } cases[] = {
        {"the same number", [] { return Profile::WriteProfileInt("Dates", "CutoffYear", 1582); }, false},
        {"the same text", [] { return Profile::WriteProfileString("Dates", "DateSep", " "); }, false},
        {"the same path", [] { return Profile::WriteProfileString("Operation", "LastDatabase", "/a/x.tdb"); }, false},
        {"the same empty text", [] { return Profile::WriteProfileString("Operation", "Empty", QString()); }, false},
        {"the same double", [] { return Profile::WriteProfileDouble("Dates", "Scale", 1.25); }, false},
        {"the same bytes", [] { return Profile::WriteProfileBinary("Windows", "Rect", QByteArray("\x00\x01\xff", 3)); }, false},
        {"removing what is not there", [] { Profile::RemoveEntry("Dates", "Missing"); return true; }, false},
        {"another number", [] { return Profile::WriteProfileInt("Dates", "CutoffYear", 1752); }, true},
        {"a new value", [] { return Profile::WriteProfileInt("Dates", "DateOrder", 0); }, true},
        {"other bytes", [] { return Profile::WriteProfileBinary("Windows", "Rect", QByteArray("\x00\x01\xfe", 3)); }, true},
        {"bytes for a text", [] { return Profile::WriteProfileBinary("Dates", "DateSep", QByteArray(" ")); }, true},
        {"a text for bytes", [] { return Profile::WriteProfileString("Windows", "Rect", QStringLiteral("x")); }, true},
        {"an empty text for a missing one", [] { return Profile::WriteProfileString("Operation", "None", QString()); }, true},
        {"removing a value", [] { Profile::RemoveEntry("Dates", "CutoffYear"); return true; }, true},
    };
    for (const auto& c : cases) {
        {
            // Truncating drops what the case before left, so the cases do not depend on their
            // order. The block closes the file, and with that empties QFile's buffer, before the
            // profile turns to it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(handWritten);
        }
        // Selected again for each case, because the bytes were just replaced behind the profile's
        // back.
        Profile::useFile(path);
        // A write that is skipped as no change still has to report success, so true is expected
        // whatever the case's changes says. The removals answer true themselves.
        EXPECT_TRUE(c.write()) << c.what;
        EXPECT_TRUE(Profile::Flush()) << c.what;
        if (c.changes)
            EXPECT_NE(FileBytes(path), handWritten) << c.what;
        else
            EXPECT_EQ(FileBytes(path), handWritten) << c.what;
    }
    Profile::useFile(QString());
}

// The run mark: a run that never ended leaves it, and the next start sees it.
TEST(Profile, TheRunMarkTellsARunThatNeverEnded)
{
    QTemporaryDir dir;
    Profile::useFile(dir.filePath(QStringLiteral("p.ini")));
    EXPECT_FALSE(Profile::MarkRunStarted()) << "the first run";
    // No MarkRunEnded lies between the two calls, so the second finds the mark of the first. It
    // also starts a run of its own, which the next line ends.
    EXPECT_TRUE(Profile::MarkRunStarted()) << "the first run did not end";
    Profile::MarkRunEnded();
    EXPECT_FALSE(Profile::MarkRunStarted()) << "the last run ended";
    Profile::MarkRunEnded();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("p.ini")))) << "the profile itself is not written";
    Profile::useFile(QString());
}
