/*
 * Checks how COptionsDoc fills its public fields from the profile, which defaults stand in for
 * missing values, and what it writes back. A typical test stores values through Profile, calls
 * LoadFromProfile and compares the fields; some then call a reset and expect the defaults again.
 * The profile is state shared by all the tests, so the fixture empties the sections they use
 * before each one. The last test leaves the profile alone and covers which document GetOptionsDoc
 * answers.
 */
#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "prefs/OptionsDoc.h"

namespace {

class OptionsDocTest : public ::testing::Test
{
protected:
    // The sections go before a test rather than after it, so values left by an earlier test cannot
    // pass for defaults. What the last test wrote stays in the profile. A test that writes to
    // another section needs that section added here.
    void SetUp() override
    {
        Profile::RemoveSection(QStringLiteral("Dates"));
        Profile::RemoveSection(QStringLiteral("Names"));
        Profile::RemoveSection(QStringLiteral("Operation"));
        Profile::RemoveSection(QStringLiteral("Style"));
        Profile::RemoveSection(QStringLiteral("Display"));
    }
};

TEST_F(OptionsDocTest, LoadDefaultsWhenProfileIsEmpty)
{
    COptionsDoc doc;
    doc.LoadFromProfile();
    EXPECT_EQ(doc.CutoffYear, 1752);
    EXPECT_EQ(doc.DefaultCentury, 1);
    EXPECT_EQ(doc.DoubleDates, 1);
    EXPECT_EQ(doc.SinceUntil, 1);
    EXPECT_EQ(doc.LivingYears, 100);
    EXPECT_EQ(doc.About1, 1);
    EXPECT_EQ(doc.Calc1, 2);
    EXPECT_EQ(doc.DateMonth, 1);
    // The two date formats have defaults of their own: month form 1 for the first, 3 for the one
    // whose fields end in 1.
    EXPECT_EQ(doc.DateMonth1, 3);
    EXPECT_EQ(doc.DateSecondSep, QStringLiteral(" "));
    EXPECT_EQ(doc.IDNumbersPrefix, QStringLiteral("("));
    EXPECT_EQ(doc.ProcessEmbedded, 1);
    EXPECT_EQ(doc.StatusBarOutputFlag, 1);
    EXPECT_EQ(doc.TopLanguages, 1);
}

// The stored word DEFAULT is worked out from the first separator, the month form and the order. A
// blank first separator becomes a comma only for order 1 with month form 0 or 1; otherwise the
// first separator is repeated, so "/" gives "/". A stored blank is worked out in the same way,
// while a stored ";" is kept as it is.
TEST_F(OptionsDocTest, DefaultSecondSeparatorFollowsFirstOrBecomesComma)
{
    struct Case { const char* sep; int month; int order; const char* stored; const char* expected; };
    const Case cases[] = {
        {" ", 1, 1, "DEFAULT", ","},   // "March 5, 1890"
        {" ", 0, 1, "DEFAULT", ","},
        {" ", 2, 1, "DEFAULT", " "},   // abbreviated months keep the blank
        {" ", 1, 0, "DEFAULT", " "},   // day-first keeps the blank
        {"/", 1, 1, "DEFAULT", "/"},
        {"-", 4, 2, "DEFAULT", "-"},
        {" ", 1, 1, " ", ","},
        {" ", 1, 1, ";", ";"},
    };
    for (const Case& c : cases) {
        // All four values are written anew in each round, so no case depends on what the one
        // before it left.
        Profile::WriteProfileString(QStringLiteral("Dates"), QStringLiteral("DateSep1"), QString::fromLatin1(c.sep));
        Profile::WriteProfileInt(QStringLiteral("Dates"), QStringLiteral("DateMonth1"), c.month);
        Profile::WriteProfileInt(QStringLiteral("Dates"), QStringLiteral("DateOrder1"), c.order);
        Profile::WriteProfileString(QStringLiteral("Dates"), QStringLiteral("DateSecondSep1"), QString::fromLatin1(c.stored));
        COptionsDoc doc;
        doc.LoadFromProfile();
        EXPECT_EQ(doc.DateSecondSep1, QString::fromLatin1(c.expected)) << c.sep << " " << c.month << " " << c.order;
        // The second separator of the other format must not follow the values stored for this one.
        EXPECT_EQ(doc.DateSecondSep, QStringLiteral(" "));
    }
}

// The fields are first set to values other than the defaults, so each check proves a change made
// by the reset. Nothing is loaded here: both second separators become a plain blank, with no comma
// worked out.
TEST_F(OptionsDocTest, ResetDateDefaultsUsesBlankSecondSeparators)
{
    COptionsDoc doc;
    doc.DateSecondSep = QStringLiteral(",");
    doc.DateSecondSep1 = QStringLiteral("/");
    doc.CutoffYear = 1700;
    doc.About = 3;
    doc.ResetDateDefaults();
    EXPECT_EQ(doc.DateSecondSep, QStringLiteral(" "));
    EXPECT_EQ(doc.DateSecondSep1, QStringLiteral(" "));
    EXPECT_EQ(doc.CutoffYear, 1752);
    EXPECT_EQ(doc.About, 0);
}

TEST_F(OptionsDocTest, ReadsStoredValues)
{
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("Language"), 1031);
    Profile::WriteProfileInt(QStringLiteral("Dates"), QStringLiteral("CutoffYear"), 1700);
    Profile::WriteProfileString(QStringLiteral("Names"), QStringLiteral("IDNumbersPrefix"), QStringLiteral("["));
    // A stored 0 has to come back as 0 and not be taken for a missing value.
    Profile::WriteProfileInt(QStringLiteral("Style"), QStringLiteral("StatusBarProgramFlag"), 0);
    COptionsDoc doc;
    doc.LoadFromProfile();
    EXPECT_EQ(doc.Language, 1031);
    EXPECT_EQ(doc.CutoffYear, 1700);
    EXPECT_EQ(doc.IDNumbersPrefix, QStringLiteral("["));
    EXPECT_EQ(doc.StatusBarProgramFlag, 0);
}

// These values have no field in the document, so each read goes by the name in the Operation
// section and the caller supplies the default.
TEST_F(OptionsDocTest, OperationIntegersWithoutAFieldAreReadAndWrittenByName)
{
    COptionsDoc doc;
    EXPECT_EQ(doc.GetOperationInt(QStringLiteral("LastList"), 6), 6) << "the default when none is stored";
    doc.WriteOperationInt(QStringLiteral("LastList"), 1013);
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("Operation"), QStringLiteral("LastList"), 0), 1013);
    EXPECT_EQ(doc.GetOperationInt(QStringLiteral("LastList"), 6), 1013);
    EXPECT_EQ(COptionsDoc().GetOperationInt(QStringLiteral("LastList"), 6), 1013) << "kept in the profile";
    // The default -5 differs from the stored 1013, so getting it back proves that nothing was
    // written under Display.
    EXPECT_EQ(Profile::GetProfileInt(QStringLiteral("Display"), QStringLiteral("LastList"), -5), -5)
        << "only in its own section";
    // A negative number must survive the round trip and not be read as a missing value.
    doc.WriteOperationInt(QStringLiteral("LastList"), -3);
    EXPECT_EQ(doc.GetOperationInt(QStringLiteral("LastList"), 6), -3);
}

TEST_F(OptionsDocTest, ToolWindowColourAndFonts)
{
    COptionsDoc doc;
    doc.LoadFromProfile();
    EXPECT_EQ(doc.NoColors, 0);
    EXPECT_EQ(doc.Tools, 0x02C4D2CBu);
    // In the Windows LOGFONT, whose field names these are, a negative height is that of the
    // characters and not of the whole cell.
    EXPECT_EQ(doc.PrimaryFont.lfHeight, -100);
    EXPECT_EQ(doc.PrimaryFont.lfWeight, 0) << "the weight the font does not care about";
    EXPECT_EQ(doc.PrimaryFont.lfFaceName, QStringLiteral("Arial"));
    EXPECT_EQ(doc.LabelsFont.lfHeight, -100);
    EXPECT_EQ(doc.LabelsFont.lfWeight, 700);

    Profile::WriteProfileInt(QStringLiteral("Display"), QStringLiteral("NoColors"), 1);
    Profile::WriteProfileInt(QStringLiteral("Display"), QStringLiteral("Tools"), 0x02102030);
    // Loading again into the same document must overwrite the fields the first load set.
    doc.LoadFromProfile();
    EXPECT_EQ(doc.NoColors, 1);
    EXPECT_EQ(doc.Tools, 0x02102030u);

    // The reset has to bring the defaults back although other values were stored and loaded just
    // before.
    doc.ResetAll();
    EXPECT_EQ(doc.NoColors, 0);
    EXPECT_EQ(doc.Tools, 0x02C4D2CBu);
}

TEST_F(OptionsDocTest, MarkAutoTextHeadersFontsAndTheExcludedColour)
{
    COptionsDoc doc;
    doc.LoadFromProfile();
    // Each style is set apart by its slant and colour, in the face of a base font.
    EXPECT_EQ(doc.MarkFont.lfFaceName, doc.PrimaryFont.lfFaceName);
    EXPECT_TRUE(doc.MarkFont.lfItalic);
    EXPECT_EQ(doc.MarkFont.lfWeight, 0);
    EXPECT_EQ(doc.MarkFont.colour, 0x0000FFu);
    EXPECT_TRUE(doc.AutoTextFont.lfItalic);
    EXPECT_EQ(doc.AutoTextFont.lfWeight, 0);
    EXPECT_EQ(doc.AutoTextFont.colour, 0x008000u);
    EXPECT_TRUE(doc.DefaultsFont.lfItalic);
    EXPECT_EQ(doc.DefaultsFont.colour, 0x808080u);
    EXPECT_EQ(doc.HeadersFont.lfHeight, -160);
    EXPECT_EQ(doc.HeadersFont.lfPitchAndFamily, 0x22);
    EXPECT_FALSE(doc.HeadersFont.lfItalic);
    EXPECT_EQ(doc.NotesFont.lfFaceName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(doc.NotesFont.lfHeight, -120);
    EXPECT_EQ(doc.ListsFont.lfHeight, -90);
    EXPECT_EQ(doc.Excluded, 0x02EAEAEAu);

    Profile::WriteProfileInt(QStringLiteral("Display"), QStringLiteral("Excluded"), 0x02203040);
    doc.LoadFromProfile();
    EXPECT_EQ(doc.Excluded, 0x02203040u);
    EXPECT_EQ(doc.Tools, 0x02C4D2CBu) << "a neighbouring colour stays";
    doc.ResetAll();
    EXPECT_EQ(doc.Excluded, 0x02EAEAEAu);
}

TEST_F(OptionsDocTest, ThePreviewColourAndTheTextExpansion)
{
    COptionsDoc doc;
    doc.LoadFromProfile();
    EXPECT_EQ(doc.Preview, 0x02F6FFFFu);
    EXPECT_EQ(doc.TextExpansion, 0);
    Profile::WriteProfileInt(QStringLiteral("Display"), QStringLiteral("Preview"), 0x02102030);
    Profile::WriteProfileInt(QStringLiteral("Display"), QStringLiteral("TextExpansion"), 15);
    doc.LoadFromProfile();
    EXPECT_EQ(doc.Preview, 0x02102030u);
    EXPECT_EQ(doc.TextExpansion, 15);
    EXPECT_EQ(doc.Excluded, 0x02EAEAEAu) << "a neighbouring colour stays";
    doc.ResetAll();
    EXPECT_EQ(doc.Preview, 0x02F6FFFFu);
    EXPECT_EQ(doc.TextExpansion, 0);
}

// The size handed to RestoreDialogSize is also its answer whenever no usable size is stored, so
// "opened" coming back below means the stored bytes were passed over.
TEST_F(OptionsDocTest, DialogSizesAreKeptAsEightBytesPerDialog)
{
    COptionsDoc doc;
    doc.DialogRememberSize = 1;
    const QSize opened(300, 200);
    EXPECT_EQ(doc.RestoreDialogSize(opened, 1525), opened) << "nothing saved yet";

    doc.SaveDialogSize(QSize(640, 480), 1525);
    // The dialog's number is part of the value name. 640 is 0x0280 and 480 is 0x01E0, which gives
    // the bytes 80 02 00 00 and e0 01 00 00.
    const QByteArray stored = Profile::GetProfileBinary(QStringLiteral("Display"), QStringLiteral("Dialog1525"));
    EXPECT_EQ(stored, QByteArray::fromHex("80020000e0010000")) << "width then height, little-endian";
    EXPECT_EQ(doc.RestoreDialogSize(opened, 1525), QSize(640, 480));
    EXPECT_EQ(doc.RestoreDialogSize(opened, 1647), opened) << "each dialog has its own";

    // Values this program did not write are not sizes.
    const struct
    {
        const char* what;
        QByteArray bytes;
    } unusable[] = {
        {"too short", QByteArray::fromHex("80020000e001")},
        {"a text", QByteArrayLiteral("1000,800")},
        {"zero wide", QByteArray::fromHex("00000000e0010000")},
        {"negative", QByteArray::fromHex("ffffffffe0010000")},
    };
    // Length alone cannot rule out every case: "1000,800" is exactly eight bytes, and its first
    // four, read as a little-endian number, give 0x30303031, a width of over 800 million.
    for (const auto& c : unusable) {
        Profile::WriteProfileBinary(QStringLiteral("Display"), QStringLiteral("Dialog1525"), c.bytes);
        EXPECT_EQ(doc.RestoreDialogSize(opened, 1525), opened) << c.what;
    }

    // With remembering off the current size is kept instead and answered.
    doc.SaveDialogSize(QSize(640, 480), 1525);
    // A valid 640 by 480 is stored again at this point, so answering 300 by 200 shows that the
    // switch, and not a bad value, decides.
    doc.DialogRememberSize = 0;
    EXPECT_EQ(doc.RestoreDialogSize(opened, 1525), opened);
    doc.DialogRememberSize = 1;
    // A different current size is passed here, so 300 by 200 can only come from the profile, where
    // the call made with remembering off put it in place of 640 by 480.
    EXPECT_EQ(doc.RestoreDialogSize(QSize(10, 10), 1525), opened) << "the size stored while off";
}

TEST_F(OptionsDocTest, InstalledDocumentReplacesTheLazyOne)
{
    COptionsDoc mine;
    mine.CutoffYear = 1600;
    SetOptionsDoc(&mine);
    EXPECT_EQ(GetOptionsDoc().CutoffYear, 1600);
    // The document is installed by its address and lives on this test's stack, so it has to be
    // taken out before the test returns. GetOptionsDoc must still answer a document afterwards,
    // just not this one.
    SetOptionsDoc(nullptr);
    EXPECT_NE(&GetOptionsDoc(), &mine);
}

} // namespace
