// The report option file: files of every version from 3003 written from the
// byte layout, read with their conversions and written again as the newest;
// damaged and hostile files refused with a message; the examples of old
// forms (list kinds, margins, the old print line, coded masks).
#include "OptionFileBytes.h"

#include "reportdefs/ReportTypes.h"

#include "foundation/StringLoader.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"

#include <gtest/gtest.h>

namespace {

// Joins the recorded messages, one to a line, so that a failed check can print what the reader
// complained about.
QString AllTexts(const ScriptedMessageService& messages)
{
    QString all;
    for (const MessageRequest& m : messages.Messages())
        all += m.text + QLatin1Char('\n');
    return all;
}

// Reset comes first so that the fields not set here have the same values in every font, which the
// byte comparisons depend on.
CLogFontEx Font(const char* face, int height, bool italic = false)
{
    CLogFontEx font;
    font.Reset();
    font.lfFaceName = QLatin1String(face);
    font.lfHeight = height;
    font.lfItalic = italic;
    return font;
}

// A document with a distinct value in (nearly) every member; measurements
// are multiples of ten so that every file form can hold them.
void MakeSource(CRepOptionsDoc& d)
{
    // Starts from full defaults so that members not set below have settled values too, and the
    // list entries edited later, such as media set 2, exist.
    d.SetDefaults(ReportType::kDescendant);
    d.m_DatabasePath = QStringLiteral("/data/Family.tdb");
    CLineageStruct& l = d.GetLineage();
    l.m_Members = {12, -1, -7};
    l.m_MemberNames = {QStringLiteral("/data/Lines.tqy")};
    l.m_AncestorMode = 2;
    l.m_AncestorDateLimit = 190001012;
    l.m_AncestorGenerations = 5;
    l.m_DescendantMode = 0;
    l.m_DescendantDateLimit = 195001012;
    l.m_DescendantGenerations = 6;
    l.m_RelationFilter = 0x43;
    l.m_UpwardMode = 2;
    l.m_UpwardGenerations = 3;
    l.m_DownwardMode = 4;
    l.m_DownwardGenerations = 7;
    l.m_LimitSwitch = 1;
    l.m_OptionChoice = 3;
    l.m_OptionBits = 3;

    d.m_FirstChoice = 2;
    d.m_GenerationsMode = 1;
    d.m_FirstGeneration = 2;
    d.m_LastGeneration = 9;
    d.m_SecondChoice = 3;
    d.m_Switch1151 = 0;
    d.m_Switch1269 = 0;
    // Files before 3017 turn every non-zero choice into 1, so 1 is the non-zero value that reads
    // back unchanged from every version.
    d.m_FamilyChoice = 1;
    d.m_Switch1275 = 0;
    d.m_ReportSubtype = 4;
    d.m_WebOutput = 1;
    d.m_ListOption1279 = 1;
    d.m_ListOption1280 = 1;
    d.m_ListOption1282 = 1;
    d.m_ProjectOption = 0;
    d.m_FamilyIndividualMode = 2;
    // Lies inside the range 4 to 6 to which the reader clamps this choice, so no version alters
    // it.
    d.m_PedigreeChoice = 5;
    // The bits are non-zero so that the conversion of files before 3021 leaves them alone; a value
    // of 0 would come back as 2 for this report type.
    d.m_SelectionBits = 5;
    // This count and the number of labels down are checked by the list kind test to show that the
    // words after the optional old one are read from their right places.
    d.m_FamilyCount = 7;
    d.m_LabelWidth = 3500;
    d.m_LabelHeight = 1750;
    d.m_LabelsAcross = 3;
    d.m_LabelsDown = 8;
    d.ReturnAddress() = QStringLiteral("PO Box 7");
    d.m_PedigreeNumber = 11;
    d.m_PedigreeText = QStringLiteral("Pedigree");
    d.m_ReportTypeName = QStringLiteral("Descendants");
    d.m_ListOptionNumber = 3;
    d.m_TitlePageOn = 1;
    d.m_CompactTitlePage = 1;
    d.m_TitleText = QStringLiteral("The Smiths");
    d.m_SubtitleText = QStringLiteral("of Kent");
    d.m_ContentsOn = 1;
    d.m_ContentsSwitch = 1;
    d.m_AuthorTitleText = QStringLiteral("by J. Doe");
    d.m_ResearcherId = 4;
    d.m_TitleFont = Font("Arial", -260);
    d.m_Contents2Font = Font("Georgia", -110, true);
    d.m_Type9SectionOn = 1;
    d.m_Type9SectionSwitch = 0;

    for (int type : {CRepSection::kContents, CRepSection::kKeyPerson}) {
        auto s = std::make_unique<CRepSection>();
        // The fixed id replaces the one drawn from the running counter. Without it, two documents
        // filled by this function would have different ids and their saved bytes could not be
        // compared.
        s->m_nSectionId = 40 + type;
        s->m_nFlags = type == CRepSection::kContents ? 0x2 : 0x41;
        s->m_SectionType = type;
        s->m_KeyId = 77;
        s->m_Generation = 2;
        s->m_GenerationText = QStringLiteral("2");
        s->m_NewPage = 0;
        s->m_Title = QStringLiteral("Section %1").arg(type);
        s->m_Detail = QStringLiteral("detail");
        s->m_SectionOption = 0;
        s->m_LeftMargin = 90;
        s->m_TopMargin = 80;
        s->m_RightMargin = 70;
        s->m_BottomMargin = 60;
        s->m_Gutter = 5;
        s->m_MirrorMargins = 1;
        s->m_OuterLeft = 30;
        s->m_OuterRight = 20;
        // One list with three parts and one with two, the first of them empty, so that both the
        // count and the blank entries have to be stored.
        s->m_OddHeader = {QStringLiteral("L"), QStringLiteral("C"), QStringLiteral("R")};
        s->m_EvenFooter = {QString(), QStringLiteral("[PAGE]")};
        d.m_Sections.push_back(std::move(s));
    }

    d.m_IndexColumns = 3;
    d.m_IndexEntryForm = 2;
    d.m_IndexSwitch = {0, 1, 0, 1, 0, 1};
    d.m_IndexOn = 1;
    d.m_Endnotes = 0;
    d.m_SourcesSectionOn = 1;
    d.m_IndexFont = Font("Times New Roman", -90);
    d.m_BodyFormatChoice = 2;
    d.m_FooterFont = Font("Arial", -70);
    d.m_OddHeaderText = QStringLiteral("odd");
    d.m_EvenHeaderText = QStringLiteral("even");
    d.m_GenerationHeadingStyle = 3;
    d.m_FooterText = QStringLiteral("footer");
    d.m_OddHeaderPosition = 1;
    d.m_EvenHeaderPosition = 2;
    d.m_FooterPosition = 3;
    d.m_GenerationHeadingChoice = 4;
    d.m_SectionTitleAlignment = 2;
    d.m_SectionTitlePattern = QStringLiteral("[KEY]");
    d.m_CitationPlacement = 3;
    d.m_CitationText = QStringLiteral("cite");
    d.m_CitationSeparator = QStringLiteral(" / ");

    // Content sets as the coded choices of old files decode.
    d.m_ContentSets.clear();
    // These values are not free: the coded choices in older files must decode to exactly these
    // sets. A change here needs matching codes in the writer, or the old versions no longer
    // compare equal.
    for (int kind = 0; kind < 3; ++kind) {
        CRepContentSet c;
        c.m_Kind = kind;
        c.m_TagBits = 256;
        c.m_TagList = QStringLiteral(";USERID;");
        c.m_GroupBits = 506;
        c.m_ChoiceBitsA = 4;
        c.m_ChoiceBitsB = 2;
        c.m_EventBits = 512;
        c.m_EventList = QStringLiteral(";MARR;DEAT;BIRT;");
        c.m_FixedBits = 454;
        c.m_Mode = 1;
        c.m_KindBitsA = 128;
        c.m_KindBitsB = 64;
        // Takes the kind, 0 to 2, so that the sets differ in more than their kind and a mix-up
        // between them shows.
        c.m_Flag1 = kind;
        c.m_Flag2 = 1;
        c.m_Flag3 = 0;
        c.m_Flag4 = 1;
        d.m_ContentSets.append(c);
    }
    d.ContentLevel() = 2;
    d.ContentSwitch(1) = 1;
    d.ContentSwitch(2) = 1;
    d.ContentSwitch(3) = 0;
    d.m_CitationMode = 2;
    d.m_CitationSwitch = 1;
    d.m_ReportContentStyle = 1;
    d.m_ShowBirthdays = 0;
    d.m_BirthdayAnnotation = 2;
    d.m_FirstWeekday = 1;
    d.m_CalendarMonth = 4;
    d.m_WeekRowLayout = 1;
    d.m_CalendarYear = 1999;
    d.m_ShowAnniversaries = 1;
    d.m_AnniversaryAnnotation = 0;
    d.m_AgeLimit = 90;

    // A column as an old file's choice 1 of kind 9 converts.
    CRepField f;
    f.m_SourceId = 3;
    f.m_FieldKind = 9;
    f.m_Variant = 2;
    f.m_FieldOptionA = 1;
    f.m_HeadingLabel = QStringLiteral("Born");
    f.m_Label = QStringLiteral("Birth date");
    f.m_ShownLabel = QStringLiteral("Birth date");
    f.m_FieldOptionB = 2;
    f.m_SortDirection = -1;
    f.m_SortPosition = 1;
    f.m_FieldSwitch = 1;
    f.m_FieldFlags = 5;
    // The state after conversion: a column whose old choice has been translated holds -1 here, and
    // the version test expects that from every version.
    f.m_OldChoice = -1;
    f.m_SelectBits = 4;
    f.m_FieldOptionE = 6;
    f.m_Qualifier = QStringLiteral("q");
    d.m_Fields = {f};

    d.DetailSwitchA() = 1;
    d.DetailSwitchB() = 1;
    d.DetailSwitchC() = 1;
    // The numbers start at 1 and the values alternate 1, 0, 1 and so on. The zeros matter, because
    // files before 3017 do not hold these switches and must give 1 for all seven.
    for (int n = 1; n <= 7; ++n)
        d.DetailSwitch(n) = n % 2;

    d.m_MediaSets[2].m_MediaSize = 300;
    d.m_MediaSets[2].m_MediaSelect = 4;
    d.m_PicturesOnce = 0;
    d.PictureMode() = 2;
    d.m_TitlePictureText = QStringLiteral("cover");
    d.m_TitlePictureId = 8;
    d.CaptionFont() = Font("Arial", -60);
    d.m_CalendarPictureTexts = {QStringLiteral("jan"), QStringLiteral("feb")};

    // 40 and 48 are what the old code 5 stands for in the first and the second mask, so coded and
    // uncoded files can both give them.
    d.m_PersonGroupMask1 = 40;
    d.m_PersonGroupMask2 = 48;
    d.m_NarrativeRadio = 1;
    d.m_NarrativeSwitch = {1, 0, 1, 0, 1, 0, 1};
    // The last two entries also have to be reachable from the old clause words, for example 1 and
    // 0, which decode to 1 in the sixth entry.
    d.m_NarrativeChoice = {1, 2, 3, 4, 5, 1, 2};
    d.m_NarrativeIndent1 = 120;
    d.m_NarrativeIndent2 = 370;

    // Files before 3602 hold a tenth of such a measurement, here 120, and the reader multiplies it
    // by ten. A value such as 1205 would lose its last digit on the way.
    d.m_TopMargin = 1200;
    d.m_BottomMargin = 900;
    d.m_LeftMargin = 800;
    d.m_RightMargin = 700;
    d.m_FormatSpacing = {260, 270, 110, 280};
    d.m_BindingMargin = 50;
    d.m_FormatSwitch2 = 1;
    d.m_SectionSwitch1280 = 1;
    d.m_NewPagePerPerson = 2;
    d.m_PageNumberPosition = 5;
    d.m_PageNumberStyle = 1;
    d.m_FirstPageNumberText = QStringLiteral("[PAGE] 3");
    d.m_FormatSwitch1 = 1;
    d.m_PrintDatePosition = 4;
    d.m_TreeLineStyle = 2;
    d.m_TextSwitchA = 1;
    d.m_TextSwitchB = 1;
    d.m_TextSwitchC = 1;
    d.m_TextSwitchD = 0;
    // The body, general notes and research notes fonts all differ, so the fallback to the body
    // font in files before 3111 can be seen.
    d.m_BodyFont = Font("Georgia", -130);
    d.m_LabelFont = Font("Arial", -110);
    d.m_GeneralNotesFont = Font("Georgia", -100, true);
    d.m_ResearchNotesFont = Font("Courier New", -90);
    d.m_PageNumberFont = Font("Arial", -75);
    d.m_FramesOn = 1;
    d.m_FrameA = {1, 400, 2, 3, 5, 0x112233};
    d.m_FrameB = {1, 600, 3, 2, 6, 0x445566};
    // Fills the entries with 10, 20 and so on up to 110, so an entry read from the wrong place can
    // be recognised by its value.
    for (int i = 0; i < 11; ++i)
        d.BaseBox(i) = (i + 1) * 10;
    d.m_BoxSetting = {1, 2, 3, 4};
    d.m_BoxValue = {5, 6, 7, 8};
    d.m_BoxColour = {1, 2, 3, 4, 5};
}

// What a file of the version gives for the source's values: the fallbacks
// of fields it does not hold.
void ApplyVersion(CRepOptionsDoc& d, int v)
{
    // The conditions are separate and not a chain of else branches, because the fallbacks add up:
    // version 3003 takes every one of them except that for 3600 alone.
    if (v < 3602)
        d.ReturnAddress().clear();
    if (v < 3600)
        d.GetLineage().m_OptionChoice = 0;
    // An equality and not a lower bound: 3600 is expected to give the bits without the lists,
    // while earlier versions still get the lists by decoding their coded choices.
    if (v == 3600)
        for (CRepContentSet& c : d.m_ContentSets) {
            c.m_TagList.clear();
            c.m_GroupList.clear();
            c.m_EventList.clear();
        }
    if (v < 3300)
        d.m_ProjectOption = 1;
    if (v < 3203)
        d.DetailSwitchC() = 0;
    // Both notes fonts take the body font, which these files do hold, and not a fixed default.
    if (v < 3111)
        d.m_GeneralNotesFont = d.m_ResearchNotesFont = d.m_BodyFont;
    if (v < 3100) {
        // Without the stored values the placement is 1, the text is empty and the separator is the
        // same "; " that a new document gets.
        d.m_CitationPlacement = 1;
        d.m_CitationText.clear();
        d.m_CitationSeparator = QStringLiteral("; ");
    }
    if (v < 3022)
        d.m_ListOptionNumber = 0;
    if (v < 3021)
        d.m_ListOption1282 = 0;
    // Switches A and B fall back to 0 but the seven numbered ones to 1, so they cannot share one
    // fallback. Switch C came later and has its own condition above.
    if (v < 3017) {
        d.DetailSwitchA() = d.DetailSwitchB() = 0;
        for (int n = 1; n <= 7; ++n)
            d.DetailSwitch(n) = 1;
        for (CRepField& f : d.m_Fields)
            f.m_Qualifier.clear();
    }
    if (v < 3004)
        d.m_TextSwitchD = 1;
}

// The members the pages rebuild from the lists a file gave.
void TakeSavedSelection(CRepOptionsDoc& d)
{
    // MakeSource fills just the current lists, while loading also fills the stored ones. Taking
    // the stored lists over makes the bytes saved afterwards depend on what the file really held.
    d.GetLineage().m_Members = d.GetLineage().m_StoredMembers;
    d.GetLineage().m_MemberNames = d.GetLineage().m_StoredMemberNames;
}

// Writes the standard source document in the given shape. Tests that need another value in the
// document build and change their own source instead.
QByteArray FileOf(const OptionFileShape& shape)
{
    CRepOptionsDoc source;
    MakeSource(source);
    return OptionFileWriter(shape).Write(source);
}

// The bytes are handed over directly, and the path supplies the file name that the messages show,
// as in the case of the wrong product tag below.
const QString kPath = QStringLiteral("/reports/Smiths.TRO");

} // namespace

TEST(RepOptionsFile, EveryVersionReadsAndIsWrittenAgainAsTheNewest)
{
    // Replaces the application's services for this scope, so messages are recorded and can be
    // inspected. One instance serves the whole loop, so the final check covers every version.
    ScopedAppServices services;
    // Runs through all 600 numbers and not just those where the form changed, so a version between
    // two changes must behave like the form it belongs to.
    for (int version = 3003; version <= 3602; ++version) {
        SCOPED_TRACE(version);
        OptionFileShape shape;
        shape.version = version;
        const QByteArray bytes = FileOf(shape);

        CRepOptionsDoc read;
        ASSERT_TRUE(read.LoadBytes(bytes, kPath)) << AllTexts(services.messages()).toStdString();
        EXPECT_EQ(read.m_nFileVersion, version);
        // The selection lists come back as the saved and the current ones.
        EXPECT_EQ(read.GetLineage().m_StoredMembers, (QList<int>{12, -1, -7}));
        EXPECT_EQ(read.GetLineage().m_StoredMemberNames, QStringList{QStringLiteral("/data/Lines.tqy")});
        EXPECT_EQ(read.GetLineage().m_Members, (QList<int>{12, -1, -7}));
        // The conversions that every old form goes through.
        EXPECT_EQ(read.m_TopMargin, 1200);
        EXPECT_EQ(read.m_FrameB.width, 600);
        EXPECT_EQ(read.m_PersonGroupMask2, 48);
        EXPECT_EQ(read.m_NarrativeChoice[5], 1);
        EXPECT_EQ(read.m_FamilyChoice, 1);
        // QList's value() returns a default object when the list is too short, so a missing entry
        // gives a failed comparison and not an access past the end.
        EXPECT_EQ(read.m_Fields.value(0).m_SelectBits, 4);
        EXPECT_EQ(read.m_Fields.value(0).m_OldChoice, -1);
        EXPECT_EQ(read.m_ContentSets.value(1).m_EventBits, 512);
        EXPECT_EQ(read.m_Sections.size(), 2u);
        EXPECT_EQ(read.m_Sections[0]->m_OddHeader, (QStringList{"L", "C", "R"}));

        // The expected document is built afresh and not derived from the one that was read, so a
        // reading error cannot hide in both sides of the comparison.
        CRepOptionsDoc expected;
        MakeSource(expected);
        ApplyVersion(expected, version);
        TakeSavedSelection(read);
        const QByteArray rewritten = read.SaveBytes();
        // Compares every stored member at once. A new member needs a value in MakeSource, and a
        // fallback in ApplyVersion if older files lack it.
        EXPECT_EQ(rewritten, expected.SaveBytes());

        // Written as the newest and read again: the same values.
        CRepOptionsDoc again;
        ASSERT_TRUE(again.LoadBytes(rewritten, kPath));
        EXPECT_EQ(again.m_nFileVersion, 3602);
        TakeSavedSelection(again);
        // After one conversion nothing may change any more: a second round through the file has to
        // give identical bytes.
        EXPECT_EQ(again.SaveBytes(), rewritten);
    }
    EXPECT_TRUE(services.messages().Messages().isEmpty()) << AllTexts(services.messages()).toStdString();
}

// The default shape describes the newest form. This ties the test's own writer to SaveBytes, so a
// change of the layout has to be made in both, and the other tests can rely on the writer's bytes.
TEST(RepOptionsFile, TheNewestFormIsTheDocumentsOwnBytes)
{
    CRepOptionsDoc source;
    MakeSource(source);
    OptionFileShape shape;
    EXPECT_EQ(source.SaveBytes(), OptionFileWriter(shape).Write(source));
}

TEST(RepOptionsFile, OldListKindsBecomeReportTypes)
{
    ScopedAppServices services;
    // The first four members describe the file, the last two what the reader must make of it.
    struct Case {
        int version, type, oldKind, bits;
        int typeAfter, bitsAfter;
    };
    // For type 8 the old kind is added to the type, so kind 3 gives 8 + 3 = 11 and kind 10 gives
    // 18. For lists, bits 2 become 2 + 4 = 6 and 0 becomes 4. Type 18 follows the rule of the
    // other types, where 0 becomes 2.
    const Case cases[] = {
        {3020, 8, 3, 2, 11, 6},  // a media list: the all-records bit is added
        {3020, 8, 3, 1, 11, 1},  // a saved selection alone stays
        {3020, 8, 0, 0, 8, 4},
        {3020, 8, 10, 0, 18, 2}, // the type without a name is no list
        {3020, 3, 3, 0, 3, 2},   // other types: no bits become the current record
        {3020, 3, 3, 4, 3, 4},
        {3021, 8, 3, 2, 8, 2},   // from 3021 the word is not there
    };
    for (const Case& c : cases) {
        OptionFileShape shape;
        shape.version = c.version;
        shape.type = c.type;
        shape.oldListKind = c.oldKind;
        CRepOptionsDoc source;
        MakeSource(source);
        source.m_SelectionBits = c.bits;
        CRepOptionsDoc read;
        ASSERT_TRUE(read.LoadBytes(OptionFileWriter(shape).Write(source), kPath)) << c.oldKind;
        EXPECT_EQ(read.m_ReportType, c.typeAfter) << c.version << " " << c.type << " " << c.oldKind;
        EXPECT_EQ(read.m_SelectionBits, c.bitsAfter) << c.version << " " << c.type << " " << c.oldKind;
        // The words after it are read in their places.
        EXPECT_EQ(read.m_FamilyCount, 7);
        EXPECT_EQ(read.m_LabelsDown, 8);
    }
    EXPECT_TRUE(services.messages().Messages().isEmpty());
}

TEST(RepOptionsFile, MeasurementsOfOlderFilesAreTenTimesLarger)
{
    ScopedAppServices services;
    // 3601 is the last version with the smaller unit and 3602 the first without it, so the two
    // together fix the boundary.
    for (int version : {3599, 3601, 3602}) {
        CRepOptionsDoc source;
        MakeSource(source);
        // Both branches put the same number 100 into the file. What it means depends on the
        // version alone: 1000 before 3602, and 100 from then on.
        source.m_TopMargin = version == 3602 ? 100 : 1000; // the writer stores a tenth before 3602
        source.m_BindingMargin = version == 3602 ? 100 : 1000;
        OptionFileShape shape;
        shape.version = version;
        const QByteArray bytes = OptionFileWriter(shape).Write(source);
        CRepOptionsDoc read;
        ASSERT_TRUE(read.LoadBytes(bytes, kPath));
        EXPECT_EQ(read.m_TopMargin, version == 3602 ? 100 : 1000) << version;
        EXPECT_EQ(read.m_BindingMargin, version == 3602 ? 100 : 1000) << version;
        // Label sizes are not among the scaled measurements.
        EXPECT_EQ(read.m_LabelWidth, 3500) << version;
        // MakeSource gave these entries 20 and 30. A factor of ten applied on one side only would
        // show up as ten times or a tenth of that.
        EXPECT_EQ(read.BaseBox(CRepOptionsDoc::kBaseBoxSpacing2), 20) << version;
        EXPECT_EQ(read.BaseBox(CRepOptionsDoc::kBaseFrameOn), 30) << version;
    }
}

TEST(RepOptionsFile, TheOldPrintLineBecomesTheCurrentOne)
{
    ScopedAppServices services;
    // The current print line comes from the output language, and these tests have no fixture that
    // loads it, so it is loaded here and unloaded at the end.
    ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
    const QString current = QStringLiteral("Printed by Tamrix [TAMRIXVERSION]");
    EXPECT_EQ(CRepOptionsDoc::DefaultFooterText(), current);
    struct Case {
        const char* stored;
        QString read;
    };
    // The match is exact. A blank at the end or small letters make it a text of the user's own,
    // which is kept, and an empty footer stays empty and does not receive the default.
    const Case cases[] = {
        {"Printed by Tamrix 3.0", current},
        {"Printed by Tamrix 3.0 ", QStringLiteral("Printed by Tamrix 3.0 ")},
        {"printed by tamrix 3.0", QStringLiteral("printed by tamrix 3.0")},
        {"", QString()},
    };
    // The oldest and the newest version give the same results, so the replacement depends on the
    // text and not on the version of the file.
    for (int version : {3003, 3602}) {
        for (const Case& c : cases) {
            CRepOptionsDoc source;
            MakeSource(source);
            source.m_FooterText = QLatin1String(c.stored);
            OptionFileShape shape;
            shape.version = version;
            CRepOptionsDoc read;
            ASSERT_TRUE(read.LoadBytes(OptionFileWriter(shape).Write(source), kPath));
            EXPECT_EQ(read.m_FooterText, c.read) << version << " " << c.stored;
            // The neighbouring text must come through as stored, since the replacement concerns
            // the footer alone.
            EXPECT_EQ(read.m_SectionTitlePattern, QStringLiteral("[KEY]"));
        }
    }
    UnloadOutputLanguageFile();
}

TEST(RepOptionsFile, CodedPersonGroupMasksAndClauseChoicesOfOldFiles)
{
    ScopedAppServices services;
    struct Case {
        int code1, code2, mask1, mask2;
    };
    // The two masks decode by different tables: code 8 gives 88 in the first and 56 in the second,
    // and code 9 gives 0 in the first but 88 in the second. The codes tried outside the tables,
    // such as 0, 10 and -3, give an empty mask and do not make the file fail.
    const Case masks[] = {
        {5, 5, 40, 48}, {1, 1, 2047, 2047}, {2, 2, 122, 122}, {3, 3, 8, 8}, {4, 4, 32, 32}, {6, 6, 24, 40},
        {7, 7, 56, 24}, {8, 8, 88, 56}, {9, 9, 0, 88}, {0, 10, 0, 0}, {-3, -1, 0, 0},
    };
    for (const Case& c : masks) {
        OptionFileShape shape;
        // The version has to be one that still stores codes; with the newest form the shape's old
        // codes would not be put to the test.
        shape.version = 3599;
        shape.oldMaskCode1 = c.code1;
        shape.oldMaskCode2 = c.code2;
        CRepOptionsDoc read;
        ASSERT_TRUE(read.LoadBytes(FileOf(shape), kPath));
        EXPECT_EQ(read.m_PersonGroupMask1, c.mask1) << c.code1;
        EXPECT_EQ(read.m_PersonGroupMask2, c.mask2) << c.code2;
        EXPECT_EQ(read.m_NarrativeRadio, 1);
    }
    struct Clause {
        int a, b, choice6;
    };
    // Two old words become one choice. When the first is 0 the result is 2 whatever the second
    // says; when it is 1, a second word of 0 gives 1 and of 1 gives 0; a first word of 2 gives 0.
    for (const Clause& c : {Clause{0, 0, 2}, Clause{0, 1, 2}, Clause{1, 0, 1}, Clause{1, 1, 0}, Clause{2, 5, 0}}) {
        OptionFileShape shape;
        shape.version = 3105;
        shape.oldClauseA = c.a;
        shape.oldClauseB = c.b;
        CRepOptionsDoc read;
        ASSERT_TRUE(read.LoadBytes(FileOf(shape), kPath));
        // Index 5 is the sixth choice. The seventh and the fourth, checked next, must keep the
        // source's 2 and 4, which shows that the two old words were read in their right places.
        EXPECT_EQ(read.m_NarrativeChoice[5], c.choice6) << c.a << " " << c.b;
        EXPECT_EQ(read.m_NarrativeChoice[6], 2);
        EXPECT_EQ(read.m_NarrativeChoice[3], 4);
    }
    // Any non-zero family choice of a file before 3017 reads as 1.
    OptionFileShape family;
    family.version = 3016;
    // The 9 replaces the source's choice in the file, so the 1 expected below comes from the
    // conversion and not from MakeSource.
    family.oldFamilyChoice = 9;
    CRepOptionsDoc read;
    ASSERT_TRUE(read.LoadBytes(FileOf(family), kPath));
    EXPECT_EQ(read.m_FamilyChoice, 1);
    EXPECT_EQ(read.m_Switch1275, 0);
}

TEST(RepOptionsFile, APedigreeChoiceOutsideFourToSixIsClamped)
{
    ScopedAppServices services;
    // Values just outside the range and the two ends of int must all land on the nearer bound. The
    // extremes would expose a clamp that calculates a difference and overflows.
    for (auto [stored, read] : {std::pair{99, 6}, {6, 6}, {4, 4}, {3, 4}, {-7, 4}, {INT_MIN, 4}, {INT_MAX, 6}}) {
        OptionFileShape shape;
        shape.pedigreeChoice = stored;
        CRepOptionsDoc doc;
        ASSERT_TRUE(doc.LoadBytes(FileOf(shape), kPath)) << stored;
        EXPECT_EQ(doc.m_PedigreeChoice, read) << stored;
        EXPECT_EQ(doc.m_SelectionBits, 5);
    }
    // The correction is silent: unlike a bad report type, a choice out of range neither refuses
    // the file nor shows a message.
    EXPECT_TRUE(services.messages().Messages().isEmpty());
}

TEST(RepOptionsFile, HostileFilesAreRefusedWithAMessage)
{
    struct Case {
        const char* what;
        OptionFileShape shape;
        QString message;
    };
    // Starts from a valid newest file and applies one change, so each row states just what is
    // wrong with it and nothing else can cause the refusal.
    const auto shaped = [](auto change) {
        OptionFileShape shape;
        change(shape);
        return shape;
    };
    // The general wording, expected when the header is in order but the contents cannot be read.
    // The rows below with a bad tag, version or type expect a message naming that fault.
    const QString cannotOpen = QStringLiteral("could not be opened");
    std::vector<Case> cases = {
        {"type 0", shaped([](auto& s) { s.type = 0; }), QStringLiteral("report type 0")},
        {"type 20", shaped([](auto& s) { s.type = 20; }), QStringLiteral("report type 20")},
        {"type -1", shaped([](auto& s) { s.type = -1; }), QStringLiteral("report type -1")},
        {"old list kind past the types", shaped([](auto& s) {
             s.version = 3020;
             s.type = 8;
             // 8 + 12 = 20, one past the last type. The check must therefore look at the type
             // after the conversion, and the message names the converted number.
             s.oldListKind = 12;
         }),
            QStringLiteral("report type 20")},
        {"old list kind far past", shaped([](auto& s) {
             s.version = 3020;
             s.type = 8;
             // Adding 8 to this kind does not fit into an int, so the row expects a refusal about
             // the report type but does not fix the number shown.
             s.oldListKind = INT_MAX;
         }),
            QStringLiteral("report type")},
        {"not ours", shaped([](auto& s) { s.productTag = "TMRY"; }), QStringLiteral("Smiths.TRO is not a file")},
        {"chart options", shaped([](auto& s) { s.kindTag = "COPT"; }), QStringLiteral("not a report options file")},
        {"letters in the version", shaped([](auto& s) { s.versionDigits = "3O02"; }), QStringLiteral("version 3O02")},
        {"a blank in the version", shaped([](auto& s) { s.versionDigits = "30 2"; }), QStringLiteral("version 30 2")},
        {"a sign in the version", shaped([](auto& s) { s.versionDigits = "-302"; }), QStringLiteral("version -302")},
        {"too old", shaped([](auto& s) { s.versionDigits = "3002"; }), QStringLiteral("version 3002")},
        {"too new", shaped([](auto& s) { s.versionDigits = "3603"; }), QStringLiteral("version 3603")},
    };
    for (const char* count : {"members", "names", "sections", "parts", "contents", "fields", "media", "pictures"}) {
        // Each of the eight counts is tried with the lowest and highest 32-bit value, with -1, and
        // with 100000, which looks harmless but promises more entries than the file holds. That
        // makes 32 cases.
        for (qint32 value : {qint32(0x80000000u), qint32(0x7FFFFFFF), qint32(-1), qint32(100000)}) {
            OptionFileShape shape;
            shape.counts[count] = value;
            cases.push_back({count, shape, cannotOpen});
        }
    }
    for (const Case& c : cases) {
        // A fresh service for each file, so that the check for exactly one message counts this
        // file's alone.
        ScopedAppServices services;
        CRepOptionsDoc doc;
        EXPECT_FALSE(doc.LoadBytes(FileOf(c.shape), kPath)) << c.what;
        const QList<MessageRequest>& shown = services.messages().Messages();
        // Stops the test if there is no message, because the next line reads the first one.
        ASSERT_EQ(shown.size(), 1) << c.what;
        EXPECT_TRUE(shown[0].text.contains(c.message)) << c.what << ": " << shown[0].text.toStdString();
        // A refused file must leave nothing behind, even when the bad count comes late and earlier
        // lists had already been read.
        EXPECT_TRUE(doc.m_Sections.empty()) << c.what;
        EXPECT_TRUE(doc.m_ContentSets.isEmpty()) << c.what;
        EXPECT_TRUE(doc.m_MediaSets.isEmpty()) << c.what;
    }
}

TEST(RepOptionsFile, AFileCutAnywhereIsRefused)
{
    for (int version : {3003, 3599, 3602}) {
        OptionFileShape shape;
        shape.version = version;
        const QByteArray bytes = FileOf(shape);
        // Tries every length from 0 up to one byte short of the whole file. No byte at the end may
        // be optional, and a cut inside a number, a text or a count has to be noticed just like
        // one between two fields.
        for (qsizetype size = 0; size < bytes.size(); ++size) {
            ScopedAppServices services;
            CRepOptionsDoc doc;
            // Stops at the first length that is wrongly accepted, and prints the version and the
            // length so that the field at that position can be found.
            ASSERT_FALSE(doc.LoadBytes(bytes.left(size), kPath)) << version << " cut at " << size;
            // One message and no more: a failed read must not be reported again by the callers on
            // the way out.
            ASSERT_EQ(services.messages().Messages().size(), 1) << version << " cut at " << size;
            EXPECT_TRUE(doc.m_Sections.empty());
            EXPECT_TRUE(doc.m_Fields.isEmpty());
        }
    }
}
