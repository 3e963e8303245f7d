// The preferences document against the profile: what an empty or older
// profile gives, values of the wrong type or size, saving and reading back,
// copying, and what the document writes at the end of a run.
#include "PrefsFixture.h"

#include <QFile>
#include <QtEndian>

#include <csignal>
#include <cstdio>
#include <functional>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/AppServices.h"
#include "platform/ScriptedMessageService.h"
#include "prefs/OptionsDoc.h"
#include "prefs/ProfileFont.h"

namespace {


using OptionsDocProfileTest = PrefsFixture;

// Nothing is stored yet, so what the document holds after loading is its own default. CleanExit
// reads 0 because no earlier run has left a mark of a normal end.
TEST_F(OptionsDocProfileTest, AnEmptyProfileGivesTheDefaultsAndMarksTheRun)
{
    COptionsDoc doc;
    doc.LoadFromProfile();

    // The table lets one loop check fields of different meaning, and the name is printed when a
    // row fails. The colours are unsigned in the document; the casts to int keep their value
    // because they all lie below 0x80000000.
    const struct
    {
        const char* name;
        int actual;
        int expected;
    } ints[] = {
        {"Language", doc.Language, kSystemLanguage},
        {"LanguageOutput", doc.LanguageOutput, kSystemLanguage},
        {"LanguageId", doc.LanguageId, kSystemLanguage},
        {"ImageDepth", doc.ImageDepth, 1},
        {"ReportFormat", doc.ReportFormat, 1},
        {"MaxRTFDPI", doc.MaxRTFDPI, 100},
        {"OpenLastDatabase", doc.OpenLastDatabase, 0},
        {"ShowBlankBasicEvents", doc.ShowBlankBasicEvents, 1},
        {"MaxApp", doc.MaxApp, 1},
        {"MaxInds", doc.MaxInds, 0},
        {"MaxCharts", doc.MaxCharts, 1},
        {"DialogRememberSize", doc.DialogRememberSize, 0},
        {"AutoCloseOutputViews", doc.AutoCloseOutputViews, 1},
        {"WndSizePosition", doc.WndSizePosition, 0},
        {"FixedWidth", doc.FixedWidth, 626},
        {"FixedHeight", doc.FixedHeight, 363},
        {"CleanExit", doc.CleanExit, 0},
        {"ConfirmReplace", doc.ConfirmReplace, 1},
        {"RemoveExisting", doc.RemoveExisting, 1},
        {"Browser", doc.Browser, 0},
        {"UiCharSet", doc.UiCharSet, 0},
        {"UiCodePage", doc.UiCodePage, 1252},
        {"Individuals", int(doc.Individuals), 0x02CCD2FF},
        {"Preferences", int(doc.Preferences), 0x0280C0FF},
        {"UnknownCodes", int(doc.UnknownCodes), 0x02008000},
        {"Export", int(doc.Export), 0x02AEC9C5},
    };
    // EXPECT instead of ASSERT lets the loop go on after a wrong default, so one run shows every
    // row that differs.
    for (const auto& value : ints)
        EXPECT_EQ(value.actual, value.expected) << value.name;
    EXPECT_EQ(doc.LastImageFormat, QStringLiteral("png"));
    EXPECT_EQ(doc.LastChartType, QStringLiteral("tct"));
    EXPECT_EQ(doc.LastReportType, QStringLiteral("trt"));
    EXPECT_EQ(doc.Prefix, QStringLiteral("tmweb"));
    EXPECT_EQ(doc.SpellingLanguage, QStringLiteral("English (US)"));
    EXPECT_TRUE(doc.LastDatabase.isEmpty());
    // Both lists have their full fixed length even with nothing stored, so code may index them
    // without asking for the size first.
    EXPECT_EQ(doc.SplitterRatios.size(), 35);
    EXPECT_EQ(doc.ColumnWidths.size(), 243);
    EXPECT_TRUE(doc.OpenWindows.isEmpty());
    // Filling in defaults does not count as a change. If it did, the first exit would write the
    // whole set of defaults into the profile.
    EXPECT_FALSE(doc.IsModified());

    EXPECT_FALSE(IsStored(kOperationSection, QStringLiteral("CleanExit"))) << "the run is marked beside the profile";
    EXPECT_FALSE(IsStored(kDisplaySection, QStringLiteral("WndSizePosition")));
    EXPECT_FALSE(IsStored(kOperationSection, QStringLiteral("Language"))) << "loading writes no preference";
}

// The older value is one lower than the new mode: 1 becomes 2 and 2 becomes 3. An older 0 gives
// mode 1 only when the stored width differs from the default 626, as 700 does; otherwise it gives
// 0, and so does the unknown value 7.
TEST_F(OptionsDocProfileTest, TheOlderSizingModeIsTranslatedAndWrittenAtOnce)
{
    const struct
    {
        int older;
        int fixedWidth;
        int expected;
    } cases[] = {
        {1, 626, 2},
        {2, 626, 3},
        {0, 700, 1},  // a fixed size of its own
        {0, 626, 0},
        {7, 626, 0},
    };
    for (const auto& c : cases) {
        // Loading stores the translated mode, and a stored mode wins over the older value. Without
        // clearing the section, the second pass would find the 2 written by the first and never
        // translate anything.
        Profile::RemoveSection(kDisplaySection);
        Profile::WriteProfileInt(kDisplaySection, QStringLiteral("WindowSizePosition"), c.older);
        Profile::WriteProfileInt(kDisplaySection, QStringLiteral("FixedWidth"), c.fixedWidth);
        COptionsDoc doc;
        doc.LoadFromProfile();
        EXPECT_EQ(doc.WndSizePosition, c.expected) << c.older << " " << c.fixedWidth;
        // The document is still alive and no save was called, so the value found here was written
        // by the load itself.
        EXPECT_EQ(Stored(kDisplaySection, QStringLiteral("WndSizePosition")).toInt(), c.expected) << c.older;
    }

    // A stored mode wins over the older value, which is then not read.
    Profile::WriteProfileInt(kDisplaySection, QStringLiteral("WndSizePosition"), 1);
    // Translated, this 2 would give mode 3, so the 1 expected below can only come from the stored
    // mode.
    Profile::WriteProfileInt(kDisplaySection, QStringLiteral("WindowSizePosition"), 2);
    COptionsDoc doc;
    doc.LoadFromProfile();
    EXPECT_EQ(doc.WndSizePosition, 1);
}

// The size of the stored value decides whether it is read as a font; a wrong size leaves that one
// font at its default and does not touch the others.
TEST_F(OptionsDocProfileTest, AFontIsTakenOnlyFromExactlyOneHundredAndTwentyEightBytes)
{
    CLogFontEx stored;
    stored.Reset();
    // Heights are negative tenths of a point, so -140 is 14 points. Height, face and colour all
    // differ from the default notes font, so a font that was not taken cannot pass for one that
    // was.
    stored.lfHeight = -140;
    stored.lfWeight = 700;
    stored.lfFaceName = QStringLiteral("DejaVu Serif");
    stored.colour = 0x102030;
    const QByteArray image = FontProfileImage(stored);
    ASSERT_EQ(image.size(), 128);

    // One byte too few and one too many are both refused, so the rule is an exact length and not a
    // minimum. The extra byte follows a complete, valid image, which shows that the reader does
    // not just take the first 128 bytes.
    const struct
    {
        const char* what;
        QByteArray bytes;
        bool taken;
    } cases[] = {
        {"128 bytes", image, true},
        {"127 bytes", image.left(127), false},
        {"129 bytes", image + QByteArray(1, '\x7f'), false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        Profile::WriteProfileBinary(kDisplaySection, QStringLiteral("NotesFont"), c.bytes);
        COptionsDoc doc;
        doc.LoadFromProfile();
        if (c.taken) {
            EXPECT_EQ(doc.NotesFont.lfFaceName, QStringLiteral("DejaVu Serif")) << c.what;
            EXPECT_EQ(doc.NotesFont.lfHeight, -140) << c.what;
            EXPECT_EQ(doc.NotesFont.lfWeight, 700) << c.what;
            EXPECT_EQ(doc.NotesFont.colour, 0x102030u) << c.what;
        } else {
            // A refused value leaves the complete default, Times New Roman at 12 points, and no
            // mixture of stored and default fields.
            EXPECT_EQ(doc.NotesFont.lfFaceName, QStringLiteral("Times New Roman")) << c.what;
            EXPECT_EQ(doc.NotesFont.lfHeight, -120) << c.what;
        }
        EXPECT_EQ(doc.PrimaryFont.lfFaceName, QStringLiteral("Arial")) << "a neighbour stays: " << c.what;
        EXPECT_EQ(doc.LabelsFont.lfWeight, 700) << c.what;
    }
    // A text where the font belongs is no font either.
    Profile::WriteProfileString(kDisplaySection, QStringLiteral("NotesFont"), QString::fromLatin1(image.toHex()));
    COptionsDoc doc;
    doc.LoadFromProfile();
    EXPECT_EQ(doc.NotesFont.lfFaceName, QStringLiteral("Times New Roman"));
}

// The offsets are a storage format: profiles already written depend on them, so moving a field
// would make stored fonts read wrongly. Each field gets a value of its own, so that two swapped
// fields would show.
TEST_F(OptionsDocProfileTest, TheFontImageKeepsItsFieldsInPlace)
{
    CLogFontEx font;
    font.Reset();
    font.lfHeight = -100;
    font.lfWeight = 700;
    font.lfItalic = true;
    font.lfCharSet = 204;
    font.lfPitchAndFamily = 0x22;
    font.lfFaceName = QStringLiteral("Arial");
    font.colour = 0x0000FF;
    font.letterCase = CLogFontEx::kCaseUpper;
    font.sampleWidth = 321;
    font.sampleHeight = 55;
    font.referenceScale = 1.5;
    const QByteArray image = FontProfileImage(font);
    // Four zero bytes come first, so the fields known from the Windows LOGFONTW structure sit four
    // bytes further on: the height at 4 instead of 0, the weight at 20 instead of 16, the face at
    // 32 instead of 28.
    EXPECT_EQ(image.left(4), QByteArray(4, '\0'));
    EXPECT_EQ(qFromLittleEndian<qint32>(image.constData() + 4), -100);
    EXPECT_EQ(qFromLittleEndian<qint32>(image.constData() + 20), 700);
    EXPECT_EQ(quint8(image.at(24)), 1) << "italic";
    EXPECT_EQ(quint8(image.at(27)), 204) << "character set";
    EXPECT_EQ(quint8(image.at(31)), 0x22) << "pitch and family";
    // The face is stored as UTF-16 with the low byte first, two bytes a letter, so "Arial" fills
    // bytes 32 to 41. The length 10 is given because the literal contains zeros and would
    // otherwise end after the A.
    EXPECT_EQ(image.mid(32, 10), QByteArray("A\0r\0i\0a\0l\0", 10));
    EXPECT_EQ(image.mid(42, 2), QByteArray(2, '\0')) << "the face ends";
    // The face has room for 32 units of two bytes, 64 in all, so the colour begins at 32 + 64 =
    // 96.
    EXPECT_EQ(qFromLittleEndian<qint32>(image.constData() + 96), 0xFF);
    EXPECT_EQ(qFromLittleEndian<qint32>(image.constData() + 100), 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(image.constData() + 104), 321);
    // The sample width ends at 108, but the double begins at 112, the next multiple of eight. 1.5
    // is 0x3FF8000000000000, whose bytes are reversed here because the low one comes first.
    EXPECT_EQ(image.mid(112, 8), QByteArray::fromHex("000000000000f83f")) << "1.5 as a double";
    EXPECT_EQ(qFromLittleEndian<qint32>(image.constData() + 120), 55);

    CLogFontEx read;
    ASSERT_TRUE(FontFromProfileImage(image, read));
    EXPECT_TRUE(read.IsEqual(font));
    // The sample sizes and the scale are compared one by one, so the round trip is proved for them
    // whatever IsEqual takes into account.
    EXPECT_EQ(read.sampleWidth, 321);
    EXPECT_EQ(read.sampleHeight, 55);
    EXPECT_DOUBLE_EQ(read.referenceScale, 1.5);

    // A face of 32 units keeps room for its end.
    font.lfFaceName = QString(40, QLatin1Char('x'));
    // The name of 40 letters is cut to 31, which leaves the last of the 32 units for the closing
    // zero. The font object is the one filled above, so this also shows that reading replaces the
    // former face.
    ASSERT_TRUE(FontFromProfileImage(FontProfileImage(font), read));
    EXPECT_EQ(read.lfFaceName, QString(31, QLatin1Char('x')));
}

TEST_F(OptionsDocProfileTest, StoredRectanglesCountOnlyWhileWindowsKeepTheirSize)
{
    // A rectangle is stored as four 32-bit integers with the low byte first, 16 bytes in all. The
    // loop writes 10, 20, 30 and 40 at offsets 0, 4, 8 and 12.
    QByteArray first(16, '\0');
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(10 * (i + 1), first.data() + 4 * i);
    Profile::WriteProfileBinary(kDisplaySection, QStringLiteral("WndRects"), first);

    Profile::WriteProfileInt(kDisplaySection, QStringLiteral("WndSizePosition"), 2);
    COptionsDoc remembered;
    remembered.LoadFromProfile();
    EXPECT_EQ(remembered.WndRects[0], (WndRect{10, 20, 30, 40}));
    // This document never loads the profile; its computed rectangles are the measure for every
    // slot that should not come from storage.
    COptionsDoc computed;
    computed.ResetWindowRects();
    // The stored value covers one slot of the 24, and a short list is accepted: the slots it does
    // not reach keep their computed rectangles.
    EXPECT_EQ(remembered.WndRects[1], computed.WndRects[1]) << "only the first rectangle is replaced";
    EXPECT_EQ(remembered.WndRects[23], computed.WndRects[23]);

    // The 16 stored bytes stay as they were and only the mode changes, so the difference in the
    // result comes from the mode alone.
    Profile::WriteProfileInt(kDisplaySection, QStringLiteral("WndSizePosition"), 0);
    COptionsDoc byDefault;
    byDefault.LoadFromProfile();
    EXPECT_EQ(byDefault.WndRects[0], computed.WndRects[0]) << "recomputed in mode 0";

    // Over 384 bytes is not a rectangle list at all.
    Profile::WriteProfileInt(kDisplaySection, QStringLiteral("WndSizePosition"), 3);
    // Twenty-four rectangles of 16 bytes make 384 bytes, and 25 make 400. The whole value is
    // refused, not just cut after the 24th rectangle, so slot 0 is computed too. Mode 3 is set so
    // that the length and not the mode is the reason.
    Profile::WriteProfileBinary(kDisplaySection, QStringLiteral("WndRects"), first.repeated(25));
    COptionsDoc tooLong;
    tooLong.LoadFromProfile();
    EXPECT_EQ(tooLong.WndRects[0], computed.WndRects[0]);
    // The main window's rectangle only from exactly 16 bytes.
    for (const QByteArray& bytes : {first.left(12), first + QByteArray(4, '\x01')}) {
        // The two sizes are 12 and 20 bytes, one integer short and one too many. Unlike the slots,
        // the main window has no computed rectangle to fall back on and stays all zero.
        Profile::WriteProfileBinary(kDisplaySection, QStringLiteral("WndMainRect"), bytes);
        COptionsDoc wrongMain;
        wrongMain.LoadFromProfile();
        EXPECT_EQ(wrongMain.WndMainRect, WndRect{}) << bytes.size();
    }
    Profile::WriteProfileBinary(kDisplaySection, QStringLiteral("WndMainRect"), first);
    COptionsDoc main;
    main.LoadFromProfile();
    EXPECT_EQ(main.WndMainRect, (WndRect{10, 20, 30, 40}));
}

// A border of 1 and a frame of 3 on both sides add 2 * (1 + 3) = 8 to the width. The height gets
// the same 8 and the caption's 20, together 28.
TEST_F(OptionsDocProfileTest, WindowRectanglesAddTheFrameToEachSlotsSize)
{
    SystemValues system = GetSystemValues();
    system.borderWidth = 1;
    system.frameWidth = 3;
    system.captionHeight = 20;
    // The call hands back the values used before, which the last line of the test restores. No
    // ASSERT may be put in between, since it would leave the test early and let later tests
    // compute with these sizes.
    const SystemValues previous = SetSystemValues(system);
    COptionsDoc doc;
    doc.ResetWindowRects();
    // Some slots differ from the base size of 626 by 363: slot 0 is 100 taller, slot 9 is 500
    // wide, slots 10 and 16 are 100 wider and slot 13 is 116 taller. Slot 5 stands for the plain
    // ones.
    EXPECT_EQ(doc.WndRects[0], (WndRect{0, 0, 626 + 8, 463 + 20 + 8}));
    EXPECT_EQ(doc.WndRects[9], (WndRect{0, 0, 500 + 8, 363 + 28}));
    EXPECT_EQ(doc.WndRects[10], (WndRect{0, 0, 726 + 8, 363 + 28}));
    EXPECT_EQ(doc.WndRects[16], (WndRect{0, 0, 726 + 8, 363 + 28}));
    EXPECT_EQ(doc.WndRects[13], (WndRect{0, 0, 626 + 8, 479 + 28}));
    EXPECT_EQ(doc.WndRects[5], (WndRect{0, 0, 626 + 8, 363 + 28}));
    doc.WndSizePosition = 1;
    doc.FixedWidth = 400;
    doc.FixedHeight = 300;
    // Changing the mode or the fixed size does not move the rectangles by itself; they are
    // computed anew only by this call. In mode 1 a slot's own size no longer counts, so slots 0
    // and 13 come out alike.
    doc.ResetWindowRects();
    EXPECT_EQ(doc.WndRects[0], (WndRect{0, 0, 408, 328})) << "one fixed size for every slot";
    EXPECT_EQ(doc.WndRects[13], (WndRect{0, 0, 408, 328}));
    SetSystemValues(previous);
}

// The stored list is emptied whether or not it is used, so a list serves one start at most.
// OpenLastDatabase decides only whether the document receives it.
TEST_F(OptionsDocProfileTest, TheReopenListIsTakenAndTheStoredOneEmptied)
{
    for (int reopen : {0, 1}) {
        Profile::WriteProfileInt(kOperationSection, QStringLiteral("OpenLastDatabase"), reopen);
        // The list has to be stored again for each pass, because the load in the pass before
        // emptied it. The semicolon separates the paths.
        Profile::WriteProfileString(kOperationSection, QStringLiteral("LastDatabase"), QStringLiteral("/a/one.tdb;/b/two.tdb"));
        COptionsDoc doc;
        doc.LoadFromProfile();
        EXPECT_EQ(Stored(kOperationSection, QStringLiteral("LastDatabase")).toString(), QString()) << reopen;
        if (reopen)
            EXPECT_EQ(doc.LastDatabase, (QStringList{QStringLiteral("/a/one.tdb"), QStringLiteral("/b/two.tdb")}));
        else
            EXPECT_TRUE(doc.LastDatabase.isEmpty());
    }
    // A pre-release build keeps its own list.
    COptionsDoc::SetPreReleaseBuild(true);
    Profile::WriteProfileString(kOperationSection, QStringLiteral("LastBetaDatabase"), QStringLiteral("/beta.tdb"));
    // OpenLastDatabase is still 1 from the last pass of the loop, and without it the document
    // would get no list here either.
    COptionsDoc beta;
    beta.LoadFromProfile();
    // The setting is static and so shared by all documents. It is put back right after the load,
    // before any check, so that later tests see an ordinary build again.
    COptionsDoc::SetPreReleaseBuild(false);
    EXPECT_EQ(beta.LastDatabase, QStringList{QStringLiteral("/beta.tdb")});
    EXPECT_EQ(Stored(kOperationSection, QStringLiteral("LastBetaDatabase")).toString(), QString());
}

// CreateFonts combines the style fonts with the base fonts, and a style font takes over the height
// and face of the base it is being combined with. What remains in it afterwards is the last base,
// so the order of the combinations can be seen from outside.
TEST_F(OptionsDocProfileTest, StyleFontsKeepTheLastBaseTheyWereMadeWith)
{
    COptionsDoc doc;
    // The three bases get heights of 11, 8 and 20 points, so each result below tells which base it
    // was made from.
    doc.PrimaryFont.lfHeight = -110;
    doc.PrimaryFont.lfFaceName = QStringLiteral("Primary Face");
    doc.ListsFont.lfHeight = -80;
    doc.ListsFont.lfFaceName = QStringLiteral("Lists Face");
    doc.HeadersFont.lfHeight = -200;
    doc.CreateFonts();
    // For the mark style the last base is the primary font; for the other two styles it is the
    // lists font.
    EXPECT_EQ(doc.MarkFont.lfHeight, -110);
    EXPECT_EQ(doc.MarkFont.lfFaceName, QStringLiteral("Primary Face"));
    for (const CLogFontEx* style : {&doc.DefaultsFont, &doc.AutoTextFont}) {
        EXPECT_EQ(style->lfHeight, -80);
        EXPECT_EQ(style->lfFaceName, QStringLiteral("Lists Face"));
    }
    // Each font object has its base's size and face and its style's slant.
    EXPECT_DOUBLE_EQ(doc.MarkHeadersFontObject.pointSizeF(), 20.0);
    EXPECT_TRUE(doc.MarkHeadersFontObject.italic());
    EXPECT_DOUBLE_EQ(doc.DefaultsPrimaryFontObject.pointSizeF(), 11.0);
    EXPECT_EQ(doc.DefaultsPrimaryFontObject.family(), QStringLiteral("Primary Face"));
    EXPECT_DOUBLE_EQ(doc.AutoTextListsFontObject.pointSizeF(), 8.0);
    EXPECT_DOUBLE_EQ(doc.PrimaryFontObject.pointSizeF(), 11.0);
    EXPECT_FALSE(doc.PrimaryFontObject.italic());
    EXPECT_EQ(doc.LabelsFontObject.weight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(doc.DialogFontObject.pointSizeF(), 8.0);
    EXPECT_TRUE(doc.FontsCreated);

    // The interface's code page and character set follow the language.
    doc.Language = 1049;
    // 1049 is the Windows identifier of Russian, to which code page 1251 and character set 204
    // belong. The values change only when the fonts are created again, so a new language needs
    // this call.
    doc.CreateFonts();
    EXPECT_EQ(doc.UiCodePage, 1251);
    EXPECT_EQ(doc.UiCharSet, 204);
    doc.Language = 0;
    doc.CreateFonts();
    EXPECT_EQ(doc.UiCharSet, 1);
}

// Zero is replaced while loading, and the save then stores the replacement, so the profile no
// longer holds the 0 afterwards.
TEST_F(OptionsDocProfileTest, ALanguageOfZeroBecomesTheSystemsAndIsSavedAsSuch)
{
    Profile::WriteProfileInt(kOperationSection, QStringLiteral("Language"), 0);
    Profile::WriteProfileInt(kOperationSection, QStringLiteral("LanguageOutput"), 0x10409);
    COptionsDoc doc;
    doc.LoadFromProfile();
    EXPECT_EQ(doc.Language, kSystemLanguage);
    EXPECT_EQ(doc.LanguageOutput, 0x10409);
    // 0x10409 has a bit above the low 16. The full number is kept in LanguageOutput, and only the
    // derived identifier drops the upper part: 0x10409 & 0xFFFF = 0x0409.
    EXPECT_EQ(doc.LanguageOutputId, 0x0409) << "the low 16 bits";
    doc.SaveToProfile();
    EXPECT_EQ(Stored(kOperationSection, QStringLiteral("Language")).toInt(), kSystemLanguage);
}

// Values are not converted from one type to another. Each wrong one is replaced by its own
// default, while the rest of the section is still read.
TEST_F(OptionsDocProfileTest, AValueOfTheWrongTypeTakesItsDefault)
{
    Profile::WriteProfileString(kDatesSection, QStringLiteral("CutoffYear"), QStringLiteral("seventeen"));
    // Read as a little-endian integer these four bytes would be 80. The default of 100 below shows
    // that binary data is not taken for a number even when its size would fit.
    Profile::WriteProfileBinary(kDatesSection, QStringLiteral("LivingYears"), QByteArray::fromHex("50000000"));
    Profile::WriteProfileBinary(QStringLiteral("Names"), QStringLiteral("IDNumbersPrefix"), QByteArray("<"));
    Profile::WriteProfileString(kDisplaySection, QStringLiteral("OpenWindows"), QStringLiteral("78,5"));
    Profile::WriteProfileInt(kDatesSection, QStringLiteral("DoubleDates"), 0);
    COptionsDoc doc;
    doc.LoadFromProfile();
    EXPECT_EQ(doc.CutoffYear, 1752);
    EXPECT_EQ(doc.LivingYears, 100);
    EXPECT_EQ(doc.IDNumbersPrefix, QStringLiteral("("));
    EXPECT_TRUE(doc.OpenWindows.isEmpty());
    EXPECT_EQ(doc.DoubleDates, 0) << "a neighbour of the right type is read";
}

// Every kind of value moved off its default, saved, and read by a fresh
// document: the same values come back.
TEST_F(OptionsDocProfileTest, WhatTheProgramWritesReadsBackValueByValue)
{
    // Loading first gives the document a known state to differ from, which matters because
    // SavePathsAndLayout writes only values changed since then.
    COptionsDoc written;
    written.LoadFromProfile();
    written.About = 3;
    written.BC1 = 2;
    written.DateOrder = 1;
    written.DateSep = QStringLiteral("/");
    written.DateSecondSep = QStringLiteral(",");
    written.DateMonth1 = 0;
    written.LivingYears = 90;
    written.Language = 2057;
    written.LanguageOutput = 1036;
    written.MaxApp = 0;
    written.DialogRememberSize = 1;
    // The mode also decides whether the stored rectangles count. With 0 here, the rectangle set
    // for slot 4 further down would be computed anew on reading and the comparison would fail.
    written.WndSizePosition = 3;
    written.FixedWidth = 700;
    written.NoColors = 1;
    written.Individuals = 0x02112233;
    written.Export = 0x02445566;
    written.NotesFont.lfFaceName = QStringLiteral("DejaVu Serif");
    written.NotesFont.lfUnderline = true;
    written.TextExpansion = 12;
    written.SurnameUpper = 1;
    written.IDNumbersSuffix = QStringLiteral("]");
    written.Editing = 1;
    written.OpenLastDatabase = 1;
    written.PreferredFolder = QStringLiteral("/home/u/Family");
    written.NoPubPlace = QStringLiteral("s.l.");
    written.StatusBarOutputFlag = 0;
    written.RichTextViewer = 1;
    written.Browser = 1;
    written.HomePageURL = QStringLiteral("https://example.org/");
    written.LocalFolder = QStringLiteral("/home/u/web");
    written.ChartPath = QStringLiteral("/home/u/charts");
    written.ExportGEDCOMPath = QStringLiteral("/home/u/ged");
    written.LastImageFormat = QStringLiteral("jpg");
    written.WndRects[4] = WndRect{1, 2, 3, 4};
    written.WndMainRect = WndRect{5, 6, 700, 800};
    // The numbers are deliberately out of order: the list must come back in the order it was
    // stored in, not sorted.
    written.OpenWindows = {78, 5, 7};
    written.LayoutRects = {WndRect{1, 1, 2, 2}, WndRect{3, 3, 4, 4}, WndRect{5, 5, 6, 6}};
    // The last of the 243 widths and the first of the 35 ratios are changed, so a list cut short
    // or shifted by one would show.
    written.ColumnWidths[242] = 77;
    written.SplitterRatios[0] = 400;
    // The values are divided between two calls: this one writes the preferences and the next one
    // the paths and the window layout. Leaving either out would bring back defaults for its part.
    written.SaveToProfile();
    written.SavePathsAndLayout();

    // The first document still exists and has written nothing at its end, so everything read here
    // comes from the two save calls.
    COptionsDoc read;
    read.LoadFromProfile();
    EXPECT_EQ(read.About, 3);
    EXPECT_EQ(read.BC1, 2);
    EXPECT_EQ(read.DateOrder, 1);
    EXPECT_EQ(read.DateSep, QStringLiteral("/"));
    EXPECT_EQ(read.DateSecondSep, QStringLiteral(","));
    EXPECT_EQ(read.DateMonth1, 0);
    EXPECT_EQ(read.LivingYears, 90);
    EXPECT_EQ(read.Language, 2057);
    EXPECT_EQ(read.LanguageOutput, 1036);
    EXPECT_EQ(read.MaxApp, 0);
    EXPECT_EQ(read.DialogRememberSize, 1);
    EXPECT_EQ(read.WndSizePosition, 3);
    EXPECT_EQ(read.FixedWidth, 700);
    EXPECT_EQ(read.NoColors, 1);
    EXPECT_EQ(read.Individuals, 0x02112233u);
    EXPECT_EQ(read.Export, 0x02445566u);
    EXPECT_TRUE(read.NotesFont.IsEqual(written.NotesFont));
    // This font was never changed; it shows that a default also survives being written and read.
    EXPECT_TRUE(read.PrimaryFont.IsEqual(written.PrimaryFont));
    EXPECT_EQ(read.TextExpansion, 12);
    EXPECT_EQ(read.SurnameUpper, 1);
    EXPECT_EQ(read.IDNumbersSuffix, QStringLiteral("]"));
    EXPECT_EQ(read.Editing, 1);
    EXPECT_EQ(read.OpenLastDatabase, 1);
    EXPECT_EQ(read.PreferredFolder, QStringLiteral("/home/u/Family"));
    EXPECT_EQ(read.NoPubPlace, QStringLiteral("s.l."));
    EXPECT_EQ(read.StatusBarOutputFlag, 0);
    EXPECT_EQ(read.RichTextViewer, 1);
    EXPECT_EQ(read.Browser, 1);
    EXPECT_EQ(read.HomePageURL, QStringLiteral("https://example.org/"));
    EXPECT_EQ(read.LocalFolder, QStringLiteral("/home/u/web"));
    EXPECT_EQ(read.ChartPath, QStringLiteral("/home/u/charts"));
    EXPECT_EQ(read.ExportGEDCOMPath, QStringLiteral("/home/u/ged"));
    EXPECT_EQ(read.LastImageFormat, QStringLiteral("jpg"));
    EXPECT_EQ(read.WndRects[4], (WndRect{1, 2, 3, 4}));
    EXPECT_EQ(read.WndMainRect, (WndRect{5, 6, 700, 800}));
    EXPECT_EQ(read.OpenWindows, (QList<qint32>{78, 5, 7}));
    EXPECT_EQ(read.LayoutRects, written.LayoutRects);
    EXPECT_EQ(read.ColumnWidths, written.ColumnWidths);
    EXPECT_EQ(read.SplitterRatios, written.SplitterRatios);
    EXPECT_EQ(read.SpellingLanguage, written.SpellingLanguage);
}

// Saving preferences, spelling values, paths and the mark of a normal end are separate steps. One
// value of each other group is changed here to show that SaveToProfile does not write it along
// with its own.
TEST_F(OptionsDocProfileTest, SavingLeavesTheSpellingValuesPathsAndMarkerAlone)
{
    COptionsDoc doc;
    doc.LoadFromProfile();
    doc.IgnoreCaps = 1;
    doc.MediaPath = QStringLiteral("/m");
    doc.SaveToProfile();
    EXPECT_FALSE(IsStored(kSpellingSection, QStringLiteral("IgnoreCaps")));
    EXPECT_FALSE(IsStored(kOperationSection, QStringLiteral("MediaPath")));
    EXPECT_FALSE(IsStored(kOperationSection, QStringLiteral("CleanExit")));
    doc.SaveSpellingOptions();
    EXPECT_EQ(Stored(kSpellingSection, QStringLiteral("IgnoreCaps")).toInt(), 1);
}

// Neither document touches the profile, so the result depends only on the copy and on the defaults
// of the receiving document.
TEST_F(OptionsDocProfileTest, CopyingTakesTheUserPreferencesAndMarksTheCopyModified)
{
    COptionsDoc from;
    from.DateSep1 = QStringLiteral("-");
    from.Language = 1036;
    from.Tools = 0x02010203;
    from.LabelsFont.lfFaceName = QStringLiteral("Copied");
    from.DialogFont.lfHeight = -90;
    from.ImportDataPath = QStringLiteral("/in");
    from.Prefix = QStringLiteral("web");
    // One list is longer than its fixed length and the other shorter. The copy keeps the
    // receiver's lengths: 40 ratios are cut to 35, and 10 widths are followed by 233 zeros.
    from.SplitterRatios = QList<qint32>(40, 9);
    from.ColumnWidths = QList<qint32>(10, 4);
    from.IgnoreNumbers = 0;
    from.LastDatabase = {QStringLiteral("/x.tdb")};
    from.WndSizePosition = 2;
    from.WndRects[0] = WndRect{1, 2, 3, 4};
    from.OpenWindows = {78, 1};

    COptionsDoc to;
    to.CopyFrom(from);
    EXPECT_TRUE(to.IsModified());
    EXPECT_EQ(to.DateSep1, QStringLiteral("-"));
    EXPECT_EQ(to.Language, 1036);
    // The source only had Language set; the identifier that belongs to it is brought into line in
    // the copy.
    EXPECT_EQ(to.LanguageId, 1036);
    EXPECT_EQ(to.Tools, 0x02010203u);
    EXPECT_EQ(to.LabelsFont.lfFaceName, QStringLiteral("Copied"));
    EXPECT_EQ(to.DialogFont.lfHeight, -90);
    EXPECT_EQ(to.ImportDataPath, QStringLiteral("/in"));
    EXPECT_EQ(to.Prefix, QStringLiteral("web"));
    EXPECT_EQ(to.SplitterRatios, QList<qint32>(35, 9)) << "35 entries, the first of the other's";
    QList<qint32> widths(243, 0);
    for (int i = 0; i < 10; ++i)
        widths[i] = 4;
    EXPECT_EQ(to.ColumnWidths, widths);
    EXPECT_EQ(to.WndSizePosition, 2);
    // Not copied.
    EXPECT_EQ(to.IgnoreNumbers, 1);
    EXPECT_TRUE(to.LastDatabase.isEmpty());
    EXPECT_NE(to.WndRects[0], from.WndRects[0]);
    EXPECT_TRUE(to.OpenWindows.isEmpty());
}

TEST_F(OptionsDocProfileTest, TheEndOfARunWritesTheLayoutAndTheCleanMarkButNotUnchangedPreferences)
{
    {
        COptionsDoc doc;
        doc.LoadFromProfile();
        AppServices::setOptions(&doc);
        // Someone stores a preference meanwhile: an unchanged document does not
        // write its own over it.
        Profile::WriteProfileInt(kDatesSection, QStringLiteral("CutoffYear"), 1700);
        EXPECT_TRUE(doc.SaveModified(true));
        // The path is set after SaveModified has returned, so it can reach the profile only
        // through the document's destructor at the end of this block.
        doc.ReportPath = QStringLiteral("/reports");
        // The application's pointer is cleared while the document still exists, because it would
        // otherwise point to a destroyed object after the block.
        AppServices::setOptions(nullptr);
    }
    EXPECT_EQ(Stored(kDatesSection, QStringLiteral("CutoffYear")).toInt(), 1700);
    EXPECT_EQ(Stored(kOperationSection, QStringLiteral("CleanExit")).toInt(), 1);
    EXPECT_EQ(Stored(kOperationSection, QStringLiteral("ReportPath")).toString(), QStringLiteral("/reports"));

    COptionsDoc next;
    next.LoadFromProfile();
    EXPECT_EQ(next.CleanExit, 1) << "the last run ended normally";

    // A modified application document saves at exit, only then.
    next.CutoffYear = 1600;
    // SaveModified writes only when three things hold: the document is modified, it is the
    // application's, and the program is exiting. The calls below add them one at a time. The
    // result is true even when nothing was written, so it must not be read as proof of a save.
    next.SetModifiedFlag();
    EXPECT_TRUE(next.SaveModified(true)) << "not the application's";
    EXPECT_EQ(Stored(kDatesSection, QStringLiteral("CutoffYear")).toInt(), 1700);
    AppServices::setOptions(&next);
    EXPECT_TRUE(next.SaveModified(false));
    EXPECT_EQ(Stored(kDatesSection, QStringLiteral("CutoffYear")).toInt(), 1700) << "not exiting";
    EXPECT_TRUE(next.SaveModified(true));
    EXPECT_EQ(Stored(kDatesSection, QStringLiteral("CutoffYear")).toInt(), 1600);
    // A successful save clears the flag, so a second call would not write the same values again.
    EXPECT_FALSE(next.IsModified());
    AppServices::setOptions(nullptr);
}

// The destructor writes paths and the mark only for a document that has loaded the profile.
// Otherwise a short-lived document would replace the stored path by its empty default and claim a
// normal end.
TEST_F(OptionsDocProfileTest, ADocumentThatNeverReadTheProfileWritesNothingWhenItGoes)
{
    Profile::WriteProfileString(kOperationSection, QStringLiteral("MediaPath"), QStringLiteral("/kept"));
    {
        COptionsDoc neverLoaded;
    }
    EXPECT_EQ(Stored(kOperationSection, QStringLiteral("MediaPath")).toString(), QStringLiteral("/kept"));
    EXPECT_FALSE(IsStored(kOperationSection, QStringLiteral("CleanExit")));
}

// The document remembers the layout values it loaded and compares with those, not with what the
// profile holds now. This keeps it from putting old values over newer ones.
TEST_F(OptionsDocProfileTest, OnlyLayoutValuesTheDocumentChangedAreWrittenBack)
{
    COptionsDoc doc;
    doc.LoadFromProfile();
    // Another window keeps its own newer value under a name the document has.
    Profile::WriteProfileString(kDisplaySection, QStringLiteral("ColumnWidths"), QStringLiteral("10,20"));
    Profile::WriteProfileString(kOperationSection, QStringLiteral("BackupSrcPath"), QStringLiteral("/newer"));
    doc.QueryPath = QStringLiteral("/queries");
    doc.SavePathsAndLayout();
    EXPECT_EQ(Stored(kDisplaySection, QStringLiteral("ColumnWidths")).toString(), QStringLiteral("10,20"));
    EXPECT_EQ(Stored(kOperationSection, QStringLiteral("BackupSrcPath")).toString(), QStringLiteral("/newer"));
    EXPECT_EQ(Stored(kOperationSection, QStringLiteral("QueryPath")).toString(), QStringLiteral("/queries"));
    // Changed after that, it is written.
    doc.BackupSrcPath = QStringLiteral("/mine");
    // The path now differs from the remembered one and is written, even though the profile holds a
    // newer value from elsewhere: the last change wins.
    doc.SavePathsAndLayout();
    EXPECT_EQ(Stored(kOperationSection, QStringLiteral("BackupSrcPath")).toString(), QStringLiteral("/mine"));
}

TEST_F(OptionsDocProfileTest, AProfileThatCannotBeWrittenIsReportedOnce)
{
    // A profile whose folder is a file: QSettings cannot replace it.
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The parent of this path is a plain file, so the profile cannot be created there whatever
    // rights the user has. A read-only folder would not stop root.
    Profile::useFile(m_dir.filePath(QStringLiteral("blocker/profile.ini")));
    COptionsDoc doc;
    doc.LoadFromProfile();
    doc.SetModifiedFlag();
    // Three different saves and the flush below all meet the same failure, yet the user must get a
    // single message and not one for each.
    doc.SaveToProfile();
    doc.MediaPath = QStringLiteral("/m");
    doc.SavePathsAndLayout();
    doc.SaveSpellingOptions();
    EXPECT_FALSE(FlushPrefsProfile());
    // ASSERT is needed because the next check reads the last message, which exists only if there
    // is one.
    ASSERT_EQ(m_services.messages().Messages().size(), 1);
    EXPECT_TRUE(m_services.messages().LastText().contains(QStringLiteral("blocker/profile.ini")))
        << m_services.messages().LastText().toStdString();
}

// ResetAll restores preferences but not what the user's installation and work depend on. The
// fields are moved off their defaults first, in both groups, so a kept value and a reset one can
// be told apart.
TEST_F(OptionsDocProfileTest, TheResetsLeaveTheLanguagesPathsSpellingAndLayoutAlone)
{
    COptionsDoc doc;
    doc.Language = 1036;
    doc.MediaPath = QStringLiteral("/m");
    doc.IgnoreCaps = 1;
    doc.MainDic = QStringLiteral("/d/MainENG.tdt");
    doc.OpenWindows = {78, 2};
    doc.LastDatabase = {QStringLiteral("/a.tdb")};
    doc.RichTextViewer = 1;
    doc.Browser = 1;
    doc.DateSecondSep = QStringLiteral(",");
    doc.MaxInds = 1;
    doc.Media = 1;
    doc.LastChartType = QStringLiteral("png");
    doc.ResetAll();
    EXPECT_EQ(doc.Language, 1036);
    EXPECT_EQ(doc.MediaPath, QStringLiteral("/m"));
    EXPECT_EQ(doc.IgnoreCaps, 1);
    EXPECT_EQ(doc.MainDic, QStringLiteral("/d/MainENG.tdt"));
    EXPECT_EQ(doc.OpenWindows, (QList<qint32>{78, 2}));
    EXPECT_EQ(doc.LastDatabase, QStringList{QStringLiteral("/a.tdb")});
    // From here on the fields belong to the group that is reset, and each is back at the default
    // an empty profile would give.
    EXPECT_EQ(doc.RichTextViewer, 0);
    EXPECT_EQ(doc.Browser, 0);
    EXPECT_EQ(doc.DateSecondSep, QStringLiteral(" "));
    EXPECT_EQ(doc.MaxInds, 0);
    EXPECT_EQ(doc.Media, 0x02C0C0C0u);
    EXPECT_EQ(doc.LastChartType, QStringLiteral("tct"));
}

// With true, the faces and text colours come from the system instead of the built-in defaults.
// They are compared with the system functions and not with fixed names, since they differ from one
// machine to another.
TEST_F(OptionsDocProfileTest, SystemFontsTakeTheSystemsFacesAndColours)
{
    COptionsDoc doc;
    doc.ResetFontDefaults(true);
    // The height is positive here, unlike the -120 of the ordinary default.
    EXPECT_EQ(doc.NotesFont.lfHeight, 100);
    EXPECT_EQ(doc.ListsFont.lfFaceName, QStringLiteral("Arial")) << "the lists keep their face";
    EXPECT_EQ(doc.PrimaryFont.lfFaceName, SystemGuiFontFace());
    EXPECT_EQ(doc.LabelsFont.lfFaceName, SystemFontFace());
    EXPECT_EQ(doc.PrimaryFont.colour, SystemWindowTextColour());
    EXPECT_EQ(doc.LabelsFont.colour, SystemButtonTextColour());
    // The two style colours stay fixed; they carry a meaning of their own and do not follow the
    // system's text colour.
    EXPECT_EQ(doc.MarkFont.colour, 0x0000FFu);
    EXPECT_EQ(doc.DefaultsFont.colour, 0x808080u);
}

// A file that cannot be opened gives a text of its own, so that it is not mistaken for an empty
// file in a comparison.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The function returns nothing because ASSERT requires that. A failed ASSERT leaves only this
// helper and not the calling test. The file is closed, and its bytes written out, when the local
// object goes.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Runs the body in a child process that ends as soon as the body returns,
// without the destructors of what is left, as a program that crashes or is
// killed does; gives the child's exit code.
int InAChildThatNeverEnds(const std::function<int()>& body)
{
    // Output still waiting in the buffers would be copied into the child and could appear twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    // The child must end here: if it returned, a second copy of the test program would go on with
    // the remaining tests.
    if (child == 0)
        std::_Exit(body());
    int status = 0;
    // A child ended by a signal also gives -1. Exit codes lie between 0 and 255, so this cannot be
    // confused with a result of the body.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A run that reads the preferences and changes none writes nothing to the
// profile, neither at its start nor at its exit: the file keeps its bytes,
// down to a comment the profile's writer would drop. A run that changes a
// value writes it at exit.
TEST_F(OptionsDocProfileTest, AStartAndExitThatChangeNothingLeaveTheProfileAsItWas)
{
    {
        // An ordinary run comes first, so the file already holds a path and the mark of a normal
        // end. Otherwise the next exit would have something new to write.
        COptionsDoc earlier;
        earlier.LoadFromProfile();
        earlier.ReportPath = QStringLiteral("/reports");
    }
    const QByteArray before = "; kept by hand\n" + FileBytes(ProfilePath());
    WriteBytes(ProfilePath(), before);
    // The file was changed without going through the profile, so it is opened anew before the next
    // document loads from it.
    Profile::useFile(ProfilePath());
    {
        COptionsDoc doc;
        doc.LoadFromProfile();
        EXPECT_EQ(doc.CleanExit, 1);
        EXPECT_EQ(doc.ReportPath, QStringLiteral("/reports"));
        // Flushing while the document is alive brings any write made by the load to the file now.
        // This tells a write at the start from one at the exit, which is checked after the block.
        EXPECT_TRUE(FlushPrefsProfile());
        EXPECT_EQ(FileBytes(ProfilePath()), before) << "the start wrote the profile";
    }
    EXPECT_EQ(FileBytes(ProfilePath()), before) << "the exit wrote the profile";

    {
        COptionsDoc doc;
        doc.LoadFromProfile();
        doc.ChartPath = QStringLiteral("/charts");
    }
    EXPECT_EQ(Stored(kOperationSection, QStringLiteral("ChartPath")).toString(), QStringLiteral("/charts"));
    // Writing the changed path must not lose the entries of the earlier run.
    EXPECT_EQ(Stored(kOperationSection, QStringLiteral("ReportPath")).toString(), QStringLiteral("/reports"));
    EXPECT_EQ(Stored(kOperationSection, QStringLiteral("CleanExit")).toInt(), 1);
}

// The next start tells a run that never reached its exit, though the profile
// still says the run before that ended normally.
TEST_F(OptionsDocProfileTest, ARunThatNeverEndedIsToldAtTheNextStart)
{
    {
        // This run ends normally and leaves CleanExit at 1, the value the crashed run below must
        // find and must not disturb.
        COptionsDoc first;
        first.LoadFromProfile();
    }
    EXPECT_EQ(InAChildThatNeverEnds([] {
        // Never destroyed: the child ends before its exit is written.
        auto* crashed = new COptionsDoc;
        crashed->LoadFromProfile();
        return crashed->CleanExit == 1 ? 0 : 1;
    }), 0) << "the run before it ended normally";
    // The child worked on the profile in a process of its own, so it is opened again here before
    // the next document reads it.
    Profile::useFile(ProfilePath());
    {
        COptionsDoc next;
        next.LoadFromProfile();
        // The stored CleanExit is still 1 from the first run. The 0 comes from the mark that a
        // load leaves beside the profile and that the child never lived to clear.
        EXPECT_EQ(next.CleanExit, 0) << "the last run never ended";
    }
    // The document before this one reached its destructor, so the crash is told once and not at
    // every later start.
    COptionsDoc after;
    after.LoadFromProfile();
    EXPECT_EQ(after.CleanExit, 1) << "the last run ended normally";
}

// A profile that cannot be written whole (the disk refuses the bytes: a
// file size limit stands for a full disk here, even for root) stays as it
// was; the failure is reported.
TEST_F(OptionsDocProfileTest, AProfileThatCannotBeWrittenStaysWhole)
{
    {
        COptionsDoc earlier;
        earlier.LoadFromProfile();
        earlier.ReportPath = QStringLiteral("/reports/of/a/long/folder/name");
    }
    const QByteArray before = FileBytes(ProfilePath());
    // The old file must be longer than the 16 bytes allowed below, or the limit might not be
    // reached. The check also rules out the short text FileBytes gives for a missing file.
    ASSERT_GT(before.size(), 64);
    Profile::useFile(ProfilePath());
    // The limit and the ignored signal belong to the child alone, so the test program itself can
    // go on writing. The child answers 0 when the write failed as expected, 1 when it succeeded
    // and 2 when the limit could not be set.
    EXPECT_EQ(InAChildThatNeverEnds([] {
        // Exceeding the size limit raises this signal, which ends the process by default. Ignored,
        // it lets the write return an error that the program can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        COptionsDoc doc;
        doc.LoadFromProfile();
        doc.ReportPath = QStringLiteral("/elsewhere");
        doc.ChartPath = QStringLiteral("/charts");
        // The exit is written by hand, because the destructor would run only after the result of
        // the flush has been computed for the return.
        doc.WriteAtExit();
        return FlushPrefsProfile() ? 1 : 0;
    }), 0) << "the write failed";
    // Not only must the new values be absent: the old content has to be complete, without a cut at
    // the 16th byte.
    EXPECT_EQ(FileBytes(ProfilePath()), before);
}

} // namespace

namespace {

// The document made for code that runs without the application only reads:
// it must not take the reopen list or mark a run the application is about
// to start. Run in a fresh process, where no such document exists yet.
void ReadPreferencesWithoutTheApplication(const QString& profile)
{
    Profile::useFile(profile);
    Profile::WriteProfileString(kOperationSection, QStringLiteral("LastDatabase"), QStringLiteral("/a.tdb"));
    // With this set, an ordinary load would hand the list to the document and empty the stored
    // one, which is exactly what must not happen here.
    Profile::WriteProfileInt(kOperationSection, QStringLiteral("OpenLastDatabase"), 1);
    Profile::WriteProfileInt(kOperationSection, QStringLiteral("CleanExit"), 1);
    // With no application document registered, GetOptionsDoc has to supply one of its own.
    AppServices::setOptions(nullptr);
    const bool read = GetOptionsDoc().LastDatabase == QStringList{QStringLiteral("/a.tdb")};
    const bool kept = Profile::GetProfileString(kOperationSection, QStringLiteral("LastDatabase")) == QStringLiteral("/a.tdb")
        && Profile::GetProfileInt(kOperationSection, QStringLiteral("CleanExit"), 0) == 1;
    // The result travels as the exit code, since this runs in a child process whose failed
    // expectations would not count in the parent.
    std::exit(read && kept ? 0 : 1);
}

TEST_F(OptionsDocProfileTest, PreferencesReadWithoutTheApplicationLeaveTheProfileAsItWas)
{
    // In this style GoogleTest starts the test program again for the statement instead of only
    // forking, so no document made by an earlier test exists in that process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadPreferencesWithoutTheApplication(m_dir.filePath(QStringLiteral("alone.ini"))),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
