// The report options document's defaults for every report type, its copy,
// and the report section's record and copy.
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"

#include "database/LineageStruct.h"
#include "foundation/StringLoader.h"
#include "layout/LayoutArchive.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// Loads the ENU output language before each test, because the expected type names and default
// texts below are its English wording. If loading fails, the ASSERT in SetUp makes gtest skip the
// test body, so a lost language file shows as one clear failure. TearDown unloads it again, so
// tests outside this fixture do not inherit it.
class OutputLanguage : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU"))); }
    void TearDown() override { UnloadOutputLanguageFile(); }
};

using RepOptionsDefaults = OutputLanguage;

// Keeps the stored order, so comparing the result with a list checks the number of media sets,
// their indexes and their sequence at once.
QList<int> MediaIndexes(const CRepOptionsDoc& doc)
{
    QList<int> indexes;
    for (const CRepMediaSet& set : doc.m_MediaSets)
        indexes.append(set.m_Index);
    return indexes;
}

} // namespace

TEST_F(RepOptionsDefaults, EveryReportTypeHasItsOwn)
{
    const QString printLine = QStringLiteral("Printed by Tamrix [TAMRIXVERSION]");
    // The double backslash puts the two characters backslash and n into the text, not a line
    // break. The header below has the same placeholders with a plain blank in that place.
    const QString lineageTitle = QStringLiteral("[DATATYPE] [OF] \\n[KEY]");
    const QString lineageHeader = QStringLiteral("[DATATYPE] [OF] [KEY]");
    // One row of expected defaults. The rows fill it by position, so a new member has to be added
    // at the same place in every row. The single header value is checked against both the odd and
    // the even header.
    struct Case {
        int type;
        int contentSets;
        QString title, header, pattern, footer;
        int topMargin, leftMargin, subtype, selectionBits, endnotes, indexOn, printDate, treeLine;
    };
    const QString dt = QStringLiteral("[DATATYPE]");
    const Case cases[] = {
        {1, 6, lineageTitle, lineageHeader, QString(), printLine, 1000, 1000, 0, 2, 1, 1, 0, 4},
        {2, 6, lineageTitle, lineageHeader, QString(), printLine, 250, 250, 1, 2, 1, 0, 2, 1},
        {3, 6, lineageTitle, lineageHeader, QString(), printLine, 1000, 1000, 0, 2, 1, 1, 0, 4},
        {4, 6, lineageTitle, lineageHeader, QString(), printLine, 1000, 1000, 0, 2, 1, 0, 0, 1},
        {5, 6, dt, dt, QStringLiteral("[KEY] [DATATYPE]"), printLine, 1000, 1000, 1, 2, 1, 0, 2, 1},
        {6, 6, QStringLiteral("[KEY]"), QStringLiteral("[KEY]"), QString(), printLine, 1000, 1000, 0, 2, 1, 0, 0, 4},
        {7, 0, dt, QStringLiteral("before"), QStringLiteral("[MONTH] [YEAR]"), QString(), 700, 250, 0, 4, 1, 0, 0, 4},
        {18, 6, QString(), QString(), QString(), QString(), 1000, 1000, 0, 2, 1, 0, 0, 4},
    };
    for (const Case& c : cases) {
        CRepOptionsDoc doc;
        // The calendar keeps the header texts it had.
        doc.m_OddHeaderText = doc.m_EvenHeaderText = QStringLiteral("before");
        // The headers were filled beforehand, so a type that merely leaves them alone fails here:
        // types 1 to 6 must write their own text and type 18 must empty them.
        doc.SetDefaults(c.type);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(doc.m_ReportType, c.type);
        EXPECT_EQ(doc.m_ContentSets.size(), c.contentSets);
        EXPECT_EQ(doc.m_TitleText, c.title);
        EXPECT_EQ(doc.m_OddHeaderText, c.header);
        EXPECT_EQ(doc.m_EvenHeaderText, c.header);
        EXPECT_EQ(doc.m_SectionTitlePattern, c.pattern);
        EXPECT_EQ(doc.m_FooterText, c.footer);
        EXPECT_EQ(doc.m_TopMargin, c.topMargin);
        EXPECT_EQ(doc.m_LeftMargin, c.leftMargin);
        EXPECT_EQ(doc.m_ReportSubtype, c.subtype);
        EXPECT_EQ(doc.m_SelectionBits, c.selectionBits);
        EXPECT_EQ(doc.m_Endnotes, c.endnotes);
        EXPECT_EQ(doc.m_IndexOn, c.indexOn);
        EXPECT_EQ(doc.m_PrintDatePosition, c.printDate);
        EXPECT_EQ(doc.m_TreeLineStyle, c.treeLine);
        // From here on the values are the same for every row, so they are written out here and not
        // carried in the table.
        EXPECT_TRUE(doc.m_Sections.empty());
        EXPECT_TRUE(doc.m_Fields.isEmpty());
        EXPECT_EQ(doc.m_PedigreeChoice, 4);
        EXPECT_EQ(doc.m_CitationSeparator, QStringLiteral("; "));
        // The default year follows the clock, so the expected value is computed and not written as
        // a number.
        EXPECT_EQ(doc.m_CalendarYear, QDate::currentDate().year());
        EXPECT_EQ(doc.m_FirstPageNumberText, QStringLiteral("[PAGE] 1"));
    }

    // Covers eleven types, 8 to 17 and 19, which share one set of defaults. Type 18 is left out
    // because it has its own row in the table above, with six content sets and empty texts.
    for (int type = 8; type <= 19; ++type) {
        if (type == 18)
            continue;
        CRepOptionsDoc doc;
        doc.SetDefaults(type);
        SCOPED_TRACE(type);
        EXPECT_TRUE(doc.IsTypeGroupB());
        EXPECT_TRUE(doc.m_ContentSets.isEmpty());
        EXPECT_EQ(doc.m_TitleText, QStringLiteral("[DATATYPE]"));
        EXPECT_EQ(doc.m_OddHeaderText, QStringLiteral("[DATATYPE]"));
        EXPECT_EQ(doc.m_SectionTitlePattern, QStringLiteral("[TITLE]"));
        EXPECT_EQ(doc.m_SelectionBits, 4);
        EXPECT_EQ(doc.m_ReportSubtype, 2);
        EXPECT_EQ(doc.m_ListOption1279, 1);
        EXPECT_EQ(doc.m_NarrativeIndent2, 0);
        EXPECT_EQ(doc.BaseBox(CRepOptionsDoc::kBaseBoxSpacing1), 0);
        EXPECT_EQ(doc.BaseBox(CRepOptionsDoc::kBaseFrameOn), 1);
        // The citation mode is the one value checked here that depends on the type: 0 for type 19
        // and 1 for the other ten.
        EXPECT_EQ(doc.m_CitationMode, type == 19 ? 0 : 1);
        EXPECT_EQ(doc.m_MediaSets.size(), 9);
        EXPECT_EQ(doc.m_MediaSets[1].m_MediaOn, 1);
        EXPECT_EQ(doc.m_MediaSets[0].m_MediaFlag, 1);
    }
}

TEST_F(RepOptionsDefaults, SelectionsAndFontsByType)
{
    CRepOptionsDoc pedigree;
    pedigree.SetDefaults(2);
    ASSERT_EQ(pedigree.m_ContentSets.size(), 6);
    // Each set is compared with a copy of set 0 in which just the kind is changed, so a difference
    // in any other compared member fails. The loop starts at 1 because set 0 is the model.
    for (int kind = 1; kind < 6; ++kind) {
        CRepContentSet withKind = pedigree.m_ContentSets[0];
        withKind.m_Kind = kind;
        EXPECT_EQ(pedigree.m_ContentSets[kind], withKind) << kind;
    }
    // A negative lfHeight follows the LOGFONT convention: its size is the character height without
    // the internal leading. The sign therefore matters as much as the number.
    EXPECT_EQ(pedigree.m_BodyFont.lfHeight, -100);
    EXPECT_EQ(pedigree.m_LabelFont.lfHeight, -100);
    EXPECT_EQ(pedigree.m_PersonGroupMask1, 1);
    EXPECT_EQ(pedigree.m_PersonGroupMask2, 0);
    EXPECT_EQ(pedigree.m_NarrativeChoice[2], 6);
    EXPECT_EQ(pedigree.m_OddHeaderPosition, 1);

    CRepOptionsDoc calendar;
    calendar.SetDefaults(7);
    // A set's index is not its place in the list: the calendar's first set has index 8. The extra
    // parentheses keep the commas inside the braces from being split into separate macro
    // arguments.
    EXPECT_EQ(MediaIndexes(calendar), (QList<int>{8, 9}));
    EXPECT_EQ(calendar.m_CalendarPictureTexts.size(), 13);
    EXPECT_EQ(calendar.m_GenerationHeadingFont.lfHeight, -120);
    EXPECT_FALSE(calendar.m_GenerationHeadingFont.lfItalic);
    EXPECT_EQ(calendar.m_BodyFont.lfHeight, -100);
    EXPECT_EQ(calendar.m_GeneralNotesFont.lfHeight, -100);
    EXPECT_EQ(calendar.m_BoxSetting, (std::array<int, 4>{0, 1, 1, 0}));
    EXPECT_EQ(calendar.m_GenerationHeadingStyle, 1);

    CRepOptionsDoc family;
    family.SetDefaults(5);
    // 400 is the normal weight in LOGFONT terms and 700 the bold one, so this label font is plain
    // while that of type 1, checked below, is bold.
    EXPECT_EQ(family.m_LabelFont.lfWeight, 400);
    EXPECT_EQ(family.m_LabelFont.lfHeight, -84); // 70 per cent of the body font
    EXPECT_EQ(family.m_CitationPlacement, 0);
    EXPECT_EQ(family.m_NewPagePerPerson, 1);
    EXPECT_EQ(family.m_MediaSets[0].m_MediaPosition, 5);
    EXPECT_EQ(family.m_ContentSets[2].m_EventBits, 128);
    EXPECT_EQ(MediaIndexes(family), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    CRepOptionsDoc ancestors;
    ancestors.SetDefaults(1);
    EXPECT_EQ(ancestors.m_TitleFont.lfFaceName, QStringLiteral("Arial"));
    EXPECT_EQ(ancestors.m_TitleFont.lfHeight, -240);
    EXPECT_EQ(ancestors.m_TitleFont.lfWeight, 700);
    // In the LOGFONT coding 34 is 32 + 2, the swiss family with variable pitch, which suits Arial.
    // The 18 of the body font is 16 + 2, the roman family with variable pitch.
    EXPECT_EQ(ancestors.m_TitleFont.lfPitchAndFamily, 34);
    EXPECT_EQ(ancestors.m_BodyFont.lfFaceName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(ancestors.m_BodyFont.lfPitchAndFamily, 18);
    EXPECT_EQ(ancestors.m_IndexFont.lfPitchAndFamily, 34);
    EXPECT_TRUE(ancestors.m_GenerationHeadingFont.lfItalic);
    EXPECT_EQ(ancestors.m_LabelFont.lfWeight, 700);
    EXPECT_EQ(ancestors.m_NarrativeChoice, (std::array<int, 7>{0, 0, 3, 0, 0, 2, 2}));
    EXPECT_EQ(ancestors.m_IndexSwitch, (std::array<int, 6>{1, 0, 1, 1, 1, 0}));
    EXPECT_EQ(ancestors.m_BoxColour, (std::array<int, 5>{0, 0, 0, 0, 0xFFFFFF}));
    // Addresses the entry two places after the first colour. Red, green and blue are equal in
    // 0xE6E6E6, so the value is the same grey in either byte order.
    EXPECT_EQ(ancestors.BaseBox(CRepOptionsDoc::kBaseBoxColour1 + 2), 0xE6E6E6);
    EXPECT_EQ(ancestors.ContentLevel(), 1);
    EXPECT_EQ(ancestors.ContentSwitch(3), 1);
    EXPECT_EQ(ancestors.DetailSwitch(7), 1);
    EXPECT_EQ(ancestors.DetailSwitchA(), 0);

    // Type 0 keeps the type the document has.
    ancestors.m_TitleText = QStringLiteral("changed");
    // Zero still resets the other values: the title changed above must be back at the default of
    // type 1, so the call is a reset in place and not a no-op.
    ancestors.SetDefaults(0);
    EXPECT_EQ(ancestors.m_ReportType, 1);
    EXPECT_EQ(ancestors.m_TitleText, QStringLiteral("[DATATYPE] [OF] \\n[KEY]"));

    // The type names of the report language.
    EXPECT_EQ(CRepOptionsDoc::GetTypeName(11), QStringLiteral("Media"));
    EXPECT_EQ(CRepOptionsDoc::GetReportTypeName(17), QStringLiteral("Events List"));
    // Type 18 is a valid report type without a name, while 20 lies past the last type. Both
    // lookups answer with an empty string, so an empty name alone does not tell that a type is
    // invalid.
    EXPECT_TRUE(CRepOptionsDoc::GetTypeName(18).isEmpty());
    EXPECT_TRUE(CRepOptionsDoc::GetReportTypeName(20).isEmpty());
    // The name and the held flag are checked after both calls, so this test does not tell which of
    // the two sets which.
    ancestors.SetReportType(12);
    ancestors.CalcPageMetrics();
    EXPECT_EQ(ancestors.m_ReportTypeName, QStringLiteral("Researchers"));
    EXPECT_EQ(ancestors.m_bHeldByApplication, 1);
}

TEST(RepOptionsCopy, CopiesEveryValueTheSelectionAndSectionsWithoutTheirParts)
{
    CRepOptionsDoc source;
    // Type 3 comes with six content sets, which is what makes the access to set 2 below valid.
    source.SetDefaults(3);
    source.m_TitleText = QStringLiteral("Title");
    source.m_TopMargin = 1234;
    source.m_ContentSets[2].m_TagList = QStringLiteral(";NICK;");
    source.m_Fields.append(CRepField());
    source.m_Fields[0].m_Qualifier = QStringLiteral("q");
    source.m_CalendarPictureTexts = {QStringLiteral("x")};
    source.GetLineage().m_Members = {5, 6};
    source.GetLineage().m_OptionChoice = 2;
    source.ContentLevel() = 3;
    source.PictureTitleFont().lfHeight = -333;
    source.m_DatabasePath = QStringLiteral("/db.tdb");
    auto section = std::make_unique<CRepSection>();
    section->m_Title = QStringLiteral("Section");
    section->m_TopMargin = 55;
    section->m_KeyNumber = 4;
    section->m_OddHeader = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // The id has to be read before the move, since the unique_ptr is null once the document has
    // taken the section over.
    const int sectionId = section->m_nSectionId;
    source.m_Sections.push_back(std::move(section));

    CRepOptionsDoc copy;
    // The target first gets the defaults of another type, with no content sets and other texts, so
    // values that CopyFrom misses show up as leftovers of type 9.
    copy.SetDefaults(9);
    copy.CopyFrom(source);
    EXPECT_EQ(copy.m_ReportType, 3);
    EXPECT_EQ(copy.m_TitleText, QStringLiteral("Title"));
    EXPECT_EQ(copy.m_TopMargin, 1234);
    EXPECT_EQ(copy.m_ContentSets, source.m_ContentSets);
    EXPECT_EQ(copy.m_MediaSets, source.m_MediaSets);
    EXPECT_EQ(copy.m_Fields, source.m_Fields);
    EXPECT_EQ(copy.m_CalendarPictureTexts, source.m_CalendarPictureTexts);
    EXPECT_EQ(copy.GetLineage().m_Members, (QList<int>{5, 6}));
    EXPECT_EQ(copy.GetLineage().m_OptionChoice, 2);
    EXPECT_EQ(copy.ContentLevel(), 3);
    EXPECT_EQ(copy.PictureTitleFont().lfHeight, -333);
    EXPECT_EQ(copy.m_DatabasePath, QStringLiteral("/db.tdb"));
    // This is an ASSERT because the next lines index the first section, which would be undefined
    // behaviour on an empty vector.
    ASSERT_EQ(copy.m_Sections.size(), 1u);
    // The copied section carries the source's id and does not keep one drawn for a new section.
    EXPECT_EQ(copy.m_Sections[0]->m_nSectionId, sectionId);
    EXPECT_EQ(copy.m_Sections[0]->m_Title, QStringLiteral("Section"));
    EXPECT_EQ(copy.m_Sections[0]->m_TopMargin, 55);
    EXPECT_EQ(copy.m_Sections[0]->m_KeyNumber, 4);
    // The source had a, b and c here. The header parts are not taken along, so the copy has three
    // empty strings.
    EXPECT_EQ(copy.m_Sections[0]->m_OddHeader, QStringList(3, QString()));
    // The copy is its own: changing it leaves the source.
    copy.m_ContentSets[0].m_TagBits = 99;
    // Alters a list inside the lineage object as well as one held directly by the document, since
    // either could be shared by mistake. The source must still count two members after this
    // append.
    copy.GetLineage().m_Members.append(7);
    EXPECT_NE(source.m_ContentSets[0].m_TagBits, 99);
    EXPECT_EQ(source.GetLineage().m_Members.size(), 2);
    // Saved alike, except the section parts the copy leaves out.
    source.m_Sections[0]->m_OddHeader = QStringList(3, QString());
    // Undoes both changes made to the copy, so that the two documents should again save to the
    // same bytes.
    copy.m_ContentSets[0].m_TagBits = source.m_ContentSets[0].m_TagBits;
    copy.GetLineage().m_Members.removeLast();
    // Comparing the saved bytes also covers the stored members that are not checked one by one
    // above.
    EXPECT_EQ(copy.SaveBytes(), source.SaveBytes());
}

TEST(RepSectionRecord, StoresAllButKeyNumberAndPageGroup)
{
    CRepSection section;
    // Two flags are combined to show that the whole flag word is stored and not a single choice.
    section.m_nFlags = CRepSection::kFlagTitlePage | CRepSection::kFlagKept;
    section.m_SectionType = CRepSection::kGeneration;
    // This and the page group get non-zero values on purpose: the zeros expected after reading
    // then prove that the record does not hold them.
    section.m_KeyNumber = 3;
    section.m_KeyId = 99;
    section.m_Generation = 4;
    section.m_PageGroup = 7;
    section.m_GenerationText = QStringLiteral("4");
    section.m_NewPage = 0;
    section.m_Title = QStringLiteral("Generation 4");
    section.m_Detail = QStringLiteral("detail");
    section.m_SectionOption = 0;
    section.m_LeftMargin = 1;
    section.m_TopMargin = 2;
    section.m_RightMargin = 3;
    section.m_BottomMargin = 4;
    section.m_Gutter = 5;
    section.m_MirrorMargins = 1;
    section.m_OuterLeft = 7;
    section.m_OuterRight = 8;
    // The four lists have three, one, no and three entries, the last with blanks in front. Their
    // length and empty entries must survive, so the record cannot assume three parts per line.
    section.m_OddHeader = {QStringLiteral("l"), QStringLiteral("c"), QStringLiteral("r")};
    section.m_EvenHeader = {QStringLiteral("only")};
    section.m_OddFooter = {};
    section.m_EvenFooter = {QString(), QString(), QStringLiteral("page")};

    // Serialize works in both directions: an archive made without data collects bytes, and one
    // made from bytes supplies them.
    CLayoutArchive out;
    section.Serialize(out);
    CLayoutArchive in(out.Bytes(), nullptr);
    CRepSection read;
    read.Serialize(in);
    ASSERT_FALSE(in.Failed());
    // With nothing left over, the reader has used exactly as many bytes as the writer produced, so
    // a field missing on one side is noticed even if its value is not compared below.
    EXPECT_EQ(in.BytesLeft(), 0);
    // The new section drew an id of its own when it was made, and reading replaces that with the
    // stored one.
    EXPECT_EQ(read.m_nSectionId, section.m_nSectionId);
    EXPECT_EQ(read.m_nFlags, section.m_nFlags);
    // The plain number pins the value in the record. Comparing with the enumerator would still
    // pass if the enumeration were renumbered, although existing records would then read wrongly.
    EXPECT_EQ(read.m_SectionType, 4);
    EXPECT_EQ(read.m_KeyNumber, 0);
    EXPECT_EQ(read.m_PageGroup, 0);
    EXPECT_EQ(read.m_KeyId, 99);
    EXPECT_EQ(read.m_Generation, 4);
    EXPECT_EQ(read.m_GenerationText, QStringLiteral("4"));
    EXPECT_EQ(read.m_NewPage, 0);
    EXPECT_EQ(read.m_Title, QStringLiteral("Generation 4"));
    EXPECT_EQ(read.m_Detail, QStringLiteral("detail"));
    EXPECT_EQ(read.m_SectionOption, 0);
    EXPECT_EQ(read.m_BottomMargin, 4);
    EXPECT_EQ(read.m_MirrorMargins, 1);
    EXPECT_EQ(read.m_OuterRight, 8);
    EXPECT_EQ(read.m_OddHeader, section.m_OddHeader);
    EXPECT_EQ(read.m_EvenHeader, section.m_EvenHeader);
    // A new section starts with three empty strings in this list, so reading a count of zero has
    // to clear it.
    EXPECT_TRUE(read.m_OddFooter.isEmpty());
    EXPECT_EQ(read.m_EvenFooter, section.m_EvenFooter);

}

TEST(RepSectionRecord, ReservedWordsAreIgnoredAndWrittenAsZero)
{
    // With empty texts (four bytes each) the reserved words follow five
    // numbers, a text, a number, two texts and a number: at byte 40.
    CRepSection section;
    // Any character in the title would add bytes and move the reserved words away from byte 40.
    section.m_Title.clear();
    CLayoutArchive out;
    section.Serialize(out);
    QByteArray bytes = out.Bytes();
    // With four bytes for each number and empty text, the offset is 5 * 4 + 4 + 4 + 2 * 4 + 4 =
    // 40. The check guards the offset before the bytes are altered.
    ASSERT_EQ(bytes.mid(40, 8), QByteArray(8, '\0'));
    // The explicit length is needed because the literal contains zero bytes, at the first of which
    // QByteArray would otherwise stop. The option is stored with its low byte first.
    ASSERT_EQ(bytes.mid(36, 4), QByteArray("\x01\0\0\0", 4)); // the option
    // Changes the first byte of the first reserved word and the last byte of the second, so both
    // words are non-zero when read.
    bytes[40] = char(0x55);
    bytes[47] = char(0x7F);
    CLayoutArchive in(bytes, nullptr);
    CRepSection read;
    read.Serialize(in);
    ASSERT_FALSE(in.Failed());
    EXPECT_EQ(read.m_SectionOption, 1);
    EXPECT_EQ(read.m_LeftMargin, 0);
    CLayoutArchive again;
    read.Serialize(again);
    // The altered bytes were not kept: writing the section again gives zeros there, and so the
    // original record.
    EXPECT_EQ(again.Bytes(), out.Bytes());
}

TEST(RepSectionRecord, NewSectionsTakeDistinctIdsAndCopyLeavesTheParts)
{
    CRepSection first, second;
    EXPECT_NE(first.m_nSectionId, second.m_nSectionId);
    // Ids come from one running counter. The second section was declared last, so the next id is
    // one above its own, and looking at it must not use it up.
    EXPECT_EQ(second.m_nSectionId + 1, CRepSection::PeekNextId());
    EXPECT_EQ(first.m_NewPage, 1);
    EXPECT_EQ(first.m_SectionOption, 1);
    EXPECT_EQ(first.m_OddFooter, QStringList(3, QString()));

    first.m_nFlags = 0x10;
    first.m_SectionType = CRepSection::kCalendarMonth;
    first.m_KeyNumber = 2;
    first.m_PageGroup = 6;
    first.m_Title = QStringLiteral("May");
    first.m_OuterLeft = 9;
    first.m_OddHeader = {QStringLiteral("from first")};
    // Set explicitly so that CopyFrom has no report to take from the source.
    first.m_Report = nullptr;
    second.m_OddHeader = {QStringLiteral("kept")};
    // The page number belongs to the layout state of this section. It and the header list above
    // must still be there after the copy.
    second.Layout().m_PageNumber = 42;
    second.CopyFrom(first);
    // Ids are distinct for new sections, but after CopyFrom both objects have the same one.
    EXPECT_EQ(second.m_nSectionId, first.m_nSectionId);
    EXPECT_EQ(second.m_nFlags, 0x10);
    EXPECT_EQ(second.m_SectionType, CRepSection::kCalendarMonth);
    EXPECT_EQ(second.m_KeyNumber, 2);
    EXPECT_EQ(second.m_PageGroup, 6);
    EXPECT_EQ(second.m_Title, QStringLiteral("May"));
    EXPECT_EQ(second.m_OuterLeft, 9);
    EXPECT_EQ(second.m_OddHeader, QStringList{QStringLiteral("kept")});
    EXPECT_EQ(second.Layout().m_PageNumber, 42);

    ReportPageSettings settings;
    settings.leftMargin = 11;
    settings.gutter = 3;
    settings.outerRight = 4;
    CRepOptionsDoc options;
    // Starting a section replaces its margins with those of the settings passed in. The options
    // are held by address, so the document must live for as long as the section uses it.
    second.BeginSection(nullptr, &options, settings);
    EXPECT_EQ(second.m_Options, &options);
    EXPECT_EQ(second.m_LeftMargin, 11);
    EXPECT_EQ(second.m_Gutter, 3);
    EXPECT_EQ(second.m_OuterRight, 4);
}

TEST(RepSectionRecord, ADamagedPartCountFailsTheRead)
{
    CRepSection section;
    CLayoutArchive out;
    section.Serialize(out);
    QByteArray bytes = out.Bytes();
    // The last list: count 3 and three empty strings at the end.
    const qsizetype countAt = bytes.size() - 3 * 4 - 4; // three empty UTF-16 strings are 4 bytes each
    // Confirms that the computed offset hits the count: the record ends with 4 bytes of count and
    // 3 * 4 bytes of strings, so it lies 16 bytes before the end.
    ASSERT_EQ(bytes.at(countAt), char(3));
    // The bytes are stored low to high, so setting the fourth turns 3 into 0x80000003, which is
    // negative as a signed 32-bit number. The read has to fail on the count itself.
    bytes[countAt + 3] = char(0x80);
    CLayoutArchive in(bytes, nullptr);
    CRepSection read;
    read.Serialize(in);
    EXPECT_TRUE(in.Failed());
}
