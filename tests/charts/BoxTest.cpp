// Chart boxes: label texts, sections, records by version, and the parts a box
// fills from a small family.
#include "database/OpenDocumentFixture.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "support/WriteFaults.h"

namespace {

// Every part of the box as "label|text", one per line.
QString BoxText(const CBox& box)
{
    // A part without a label gives a line that starts with the bar, as the name lines do. Lines
    // keep the order of m_parts, so a comparison with this text checks order as well as content.
    QStringList lines;
    for (const auto& part : box.m_parts)
        lines.append(part->m_strLabel + QLatin1Char('|') + part->m_strText);
    return lines.join(QLatin1Char('\n'));
}

TEST(BoxLabelTest, LabelBoxTexts)
{
    CChartOptionsDoc options;
    // The box gets no chart document that could supply a real page, and [PAGE] then comes out as
    // 99.
    options.Text(CChartOptionsDoc::kTextContinued) = QStringLiteral("see page [PAGE]");
    CBox continued(nullptr, nullptr, 0, &options, nullptr);
    continued.m_nFlags = CBox::kContinuedBox;
    EXPECT_EQ(continued.LabelText(), QStringLiteral("see page 99"));

    CBox omitted(nullptr, nullptr, 0, &options, nullptr);
    omitted.m_nFlags = CBox::kOmittedBox;
    // The label adds sons and daughters before it words the count: 6 + 7 = 13 is written in
    // digits, while 6 + 6 = 12 is spelled out.
    omitted.m_nSons = 6;
    omitted.m_nDaughters = 7;
    EXPECT_EQ(omitted.LabelText(), QStringLiteral("(13 child)"));
    omitted.m_nDaughters = 6;
    EXPECT_EQ(omitted.LabelText(), QStringLiteral("(twelve child)"));
    // With daughters at zero the label can name the sex: a single son gives "one son" instead of a
    // count of children.
    omitted.m_nDaughters = 0;
    omitted.m_nSons = 1;
    EXPECT_EQ(omitted.LabelText(), QStringLiteral("(one son)"));
}

TEST(BoxRecordTest, PartScalingAndSearch)
{
    CBoxPart part;
    part.m_nWidth = 5;
    part.m_nHeight = -5;
    part.m_nX = 7;
    // Halves round upwards, not away from zero: 5 gives 2.5 and then 3, -5 gives -2.5 and then -2,
    // 7 gives 3.5 and then 4.
    part.Scale(0.5);
    EXPECT_EQ(part.m_nWidth, 3);
    EXPECT_EQ(part.m_nHeight, -2);
    EXPECT_EQ(part.m_nX, 4);
    part.m_strLabel = QStringLiteral("born ");
    // The character between the names is U+FFA0, not a space, yet a search typed with a plain
    // space has to find it.
    part.m_strText = QStringLiteral("John") + QChar(0xFFA0) + QStringLiteral("Smith");
    EXPECT_TRUE(part.ContainsText(QStringLiteral("born"), true));
    EXPECT_TRUE(part.ContainsText(QStringLiteral("John Smith"), true));
    // With false as second argument the search ignores the case of the part's text but not that of
    // the searched words. The caller passes them in capitals, which is why the lower-case "john"
    // below finds nothing.
    EXPECT_TRUE(part.ContainsText(QStringLiteral("JOHN SMITH"), false));
    EXPECT_FALSE(part.ContainsText(QStringLiteral("john"), false));
    EXPECT_FALSE(part.ContainsText(QStringLiteral("Jane"), true));
}

// A box with two sections and two parts, written and read at a version.
QByteArray WriteBox(CGenDoc* document, CBox& box)
{
    // The archive takes the file version from the document, so a caller sets m_nFileVersion before
    // calling this.
    CLayoutArchive out(document);
    box.Serialize(out);
    return out.Bytes();
}

TEST(BoxRecordTest, RoundTripByVersion)
{
    CChartOptionsDoc options;
    CBox box;
    box.m_nPersonKey = 0x51;
    // Differs from the person key on purpose: formats before 3112 give the person key back as
    // partner key, which equal values would hide.
    box.m_nPartnerKey = 0x22;
    box.m_nReserved1 = 0;
    box.m_nTopPictureHeight = 12;
    box.m_nSons = 3;
    box.m_nBoxFlags = 0x1003;
    box.m_nNodeValue = 9;
    auto section = std::make_unique<CBoxSection>(&box);
    section->m_nKind = CBoxSection::kPerson;
    section->m_nTextWidth = 140;
    box.m_sections.push_back(std::move(section));
    for (int i = 0; i < 2; ++i) {
        auto part = std::make_unique<CBoxPart>(&box);
        part->m_nFlags = 0x10081;
        part->m_strLabel = QStringLiteral("b. ");
        // The two parts differ in text and in m_nX, so the checks on part 1 below (text ending in
        // 1, x of 11) also show that the order survived.
        part->m_strText = QStringLiteral("1850 Ayr %1").arg(i);
        part->m_lines = {QStringLiteral("1850"), QStringLiteral("Ayr")};
        part->m_nStyleIndex = 2;
        part->m_surety = {1, 2, 3, 4, 5, 6};
        part->m_citations = {7, 8};
        part->m_nX = 10 + i;
        box.m_parts.push_back(std::move(part));
    }
    // The versions lie around two format steps. 3008 and 3111 come before the separate partner key
    // (3112), 3500 has that key but no part style index (3501), and 3605 has both.
    for (int version : {3008, 3111, 3500, 3605}) {
        SCOPED_TRACE(version);
        CGenDoc document;
        document.m_pOptions = &options;
        document.m_nFileVersion = version;
        const QByteArray bytes = WriteBox(&document, box);
        CLayoutArchive in(bytes, &document);
        CBox read;
        read.Serialize(in);
        ASSERT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
        // Leftover bytes would mean that writer and reader disagree about the record's layout at
        // this version, even if the fields below happened to match.
        EXPECT_EQ(in.BytesLeft(), 0);
        EXPECT_EQ(read.m_nPersonKey, 0x51u);
        EXPECT_EQ(read.m_nPartnerKey, version >= 3112 ? 0x22u : 0x51u);
        EXPECT_EQ(read.m_nTopPictureHeight, 12);
        EXPECT_EQ(read.m_nSons, 3);
        EXPECT_EQ(read.m_nBoxFlags, 0x1003);
        EXPECT_EQ(read.m_nNodeValue, 9);
        // The size checks are fatal because the lines after them index into the vectors.
        ASSERT_EQ(read.m_sections.size(), 1u);
        EXPECT_EQ(read.m_sections[0]->m_nTextWidth, 140);
        ASSERT_EQ(read.m_parts.size(), 2u);
        EXPECT_EQ(read.m_parts[1]->m_strText, QStringLiteral("1850 Ayr 1"));
        EXPECT_EQ(read.m_parts[1]->m_lines, (QStringList{QStringLiteral("1850"), QStringLiteral("Ayr")}));
        // Before 3501 the index of 2 is lost and the part reads back as -1.
        EXPECT_EQ(read.m_parts[1]->m_nStyleIndex, version >= 3501 ? 2 : -1);
        EXPECT_EQ(read.m_parts[1]->m_surety, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(read.m_parts[1]->m_citations, (QList<int>{7, 8}));
        EXPECT_EQ(read.m_parts[1]->m_nX, 11);
        // The options are not part of the record; the box being read gets them through the
        // archive's document.
        EXPECT_EQ(read.m_pChartOptions, &options);
    }
}

TEST(BoxRecordTest, CountsAreBounded)
{
    CBox box;
    CLayoutArchive out(nullptr);
    box.Serialize(out);
    QByteArray bytes = out.Bytes();
    // The family count follows the drawing record, the reserved pair, the
    // linked id and the two picture heights.
    CLayoutArchive probe(nullptr);
    // Writing a bare drawing record measures its length, so the offset follows when that record's
    // layout changes.
    CDrawObj plain;
    plain.Serialize(probe);
    // Five four-byte integers stand between the drawing record and the family count: two reserved,
    // one linked id and two heights, 20 bytes in all.
    const int at = int(probe.Bytes().size()) + 5 * 4;
    const qint32 huge = 50'000'000;
    // Overwrites the count in place with the same number of bytes, so what follows keeps its
    // position. The reader has to refuse the 50 million instead of making room for them, and must
    // not go on to the sections.
    bytes.replace(at, 4, QByteArray(reinterpret_cast<const char*>(&huge), 4));
    CLayoutArchive in(bytes, nullptr);
    CBox read;
    read.Serialize(in);
    EXPECT_TRUE(in.Failed());
    EXPECT_TRUE(read.m_families.empty());
    EXPECT_TRUE(read.m_sections.empty());
}

class BoxContentTest : public OpenDocumentTest
{
protected:
    // Rows go in first, then the lookup tables are reloaded and the graph is built from them; the
    // node pointers are fetched last because they belong to that graph.
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        exec("INSERT INTO [Individuals] ([ID], [Name], [Sex], [From Date]) VALUES "
             "(1, 'John /Smith/', 'M', 185001010), (2, 'Mary /Brown/', 'F', 185505050), (3, 'Ann /Smith/', 'F', 0)");
        exec("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (10, 1, 2)");
        exec("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 10), (2, 10)");
        exec("INSERT INTO [Place Names] ([ID], [Place ID], [Name]) VALUES (11, 1, 'Ayr')");
        // Flag 8 makes an event private, here the residence (102) and the description (104). The
        // marriage (105) names Mary as spouse, which places it in the family section.
        exec("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Date], [Sort Date], [Place], [Text], [Flags]) VALUES "
             "(100, 'BIRT', 1, 0, '1 JAN 1850', 0, 11, '', 0), "
             "(101, 'DEAT', 1, 0, '1920', 0, 0, 'of fever', 0), "
             "(102, 'RESI', 1, 0, '1880', 0, 0, 'secret', 8), "
             "(103, 'OCCU', 1, 0, '', 0, 0, 'Farmer', 0), "
             "(104, 'DSCR', 1, 0, '', 0, 0, 'tall', 8), "
             "(105, 'MARR', 1, 2, '1875', 0, 11, '', 0)");
        // Flag 1024 turns a tag into an attribute: OCCU and DSCR are shown through DetailFlags and
        // need no entry in EventTags.
        exec("INSERT INTO [Event Tags] ([Tag], [Language], [Class], [Flags], [Chart Label]) VALUES "
             "('BIRT', 0, 0, 0, 'b.'), ('DEAT', 0, 0, 0, 'd.'), ('MARR', 0, 2, 0, 'm.'), ('RESI', 0, 0, 0, 'res.'), "
             "('OCCU', 0, 0, 1024, 'Occupation'), ('DSCR', 0, 0, 1024, 'Looks')");
        ASSERT_TRUE(doc->ReloadLookupTables());
        ASSERT_TRUE(doc->FamilyGraph().BuildFamilyGraph(0, true));
        john = doc->FamilyGraph().FindIndividual(1);
        mary = doc->FamilyGraph().FindIndividual(2);
        ASSERT_TRUE(john && mary);
        john->m_WalkMarks |= CIndividualNode::kInScope;
        mary->m_WalkMarks |= CIndividualNode::kInScope;
        chartOptions.m_pDatabaseDoc = doc.get();
    }
    void exec(const char* sql) { db->Execute(QString::fromLatin1(sql)); }
    // Changes made through this reference reach a box at the next fill(), which hands the options'
    // styles to the chart again.
    CChartStyleSet& style() { return chartOptions.StyleSets()[0]; }
    // Replaces the box of the previous call, so pointers to its parts do not outlive the next
    // fill. Passing a family adds the partner's name and the couple's events.
    QString fill(CIndividualNode* person, CFamilyNode* family = nullptr)
    {
        box = std::make_unique<CBox>(person, family, 0, &chartOptions, &chart);
        chart.ResetStyleSets(); // the chart takes the options' styles, as generating it does
        box->BuildSections();
        EXPECT_TRUE(box->FillParts());
        return BoxText(*box);
    }

    CChartOptionsDoc chartOptions;
    // Declared after chartOptions, whose address it keeps, and so destroyed before it. The
    // initializer runs before SetUp and takes doc as the base fixture's constructor left it.
    CGenChartDoc chart{doc.get(), &chartOptions};
    std::unique_ptr<CBox> box;
    CIndividualNode* john = nullptr;
    CIndividualNode* mary = nullptr;
};

TEST_F(BoxContentTest, ContentSettingsAndPrivateItems)
{
    CFamilyNode* family = doc->FamilyGraph().FindFamily(10);
    // Names only.
    style().m_person = {};
    style().m_person.EventFlags = 0;
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith"));
    // Names with the ID and the family ID.
    style().m_person.NameFlags = 0x08 | 0x40 | 0x80;
    // 0x40 adds the ID line and 0x80 the family ID. Mary's name stands without an ID because the
    // partner part follows m_partner, which is not changed here.
    EXPECT_EQ(fill(john, family), QStringLiteral("|John Smith\nID |1\nFID |10\n|Mary Brown"));
    // Dates and places of the chosen events, attributes, private items off.
    style().m_person.NameFlags = 0x08;
    style().m_person.EventFlags = 0x200;
    style().m_person.EventTags = QStringLiteral("BIRT;DEAT;MARR;RESI;");
    // 0x3E includes the label (0x02), date (0x04), place (0x10) and text (0x20).
    style().m_person.EventParts = 0x3E;
    style().m_person.DetailFlags = 0x02;
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nb. |1 JAN 1850 Ayr\nd. |1920; of fever\nOccupation |Farmer"));
    // Private items on: the private event and the private attribute show.
    chartOptions.Value(CChartOptionsDoc::kValueIncludePrivate) = 1;
    // The residence is stored after the death but comes before it in the box, so the lines do not
    // follow the event IDs.
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\nb. |1 JAN 1850 Ayr\nres. |1880; secret\nd. |1920; of fever\n"
                                         "Occupation |Farmer\nLooks |tall"));
    // The family section shows the couple's marriage, the person section not.
    EXPECT_EQ(fill(john, family), QStringLiteral("|John Smith\nb. |1 JAN 1850 Ayr\nres. |1880; secret\n"
                                                 "d. |1920; of fever\nOccupation |Farmer\nLooks |tall\n|Mary Brown\n"
                                                 "m. |1875 Ayr"));
    // Dates without labels.
    style().m_person.EventParts = 0x04;
    style().m_person.DetailFlags = 0;
    // Private items are still switched on from above, so 1880 stays; the place, the text and the
    // attributes are gone.
    EXPECT_EQ(fill(john), QStringLiteral("|John Smith\n|1 JAN 1850\n|1880\n|1920"));
}

TEST_F(BoxContentTest, LivingRule)
{
    // The mark on the node decides, not the events: John counts as living here although a death in
    // 1920 is recorded.
    john->m_DateFlags |= CIndividualNode::kLiving;
    style().m_person = {};
    style().m_person.EventFlags = 0x200;
    style().m_person.EventTags = QStringLiteral("BIRT;");
    style().m_person.EventParts = 0x16;
    style().m_person.DetailFlags = 0x02;
    const std::pair<int, const char*> cases[] = {
        {1, "|John Smith\nb. |1 JAN 1850 Ayr\nOccupation |Farmer"},
        {2, "|John Smith"},
        {3, "|[male]"},
    };
    // Mode 1 shows the living person in full, mode 2 keeps the name alone, and mode 3 replaces
    // even the name with the sex in brackets.
    for (const auto& [mode, text] : cases) {
        SCOPED_TRACE(mode);
        chartOptions.Value(CChartOptionsDoc::kValueDetailMode) = mode;
        EXPECT_EQ(fill(john), QString::fromUtf8(text));
    }
}

} // namespace
namespace {
// Writes a section left at its defaults and a sparsely filled part at the document's default
// version, and checks that reading them back raises no error.
TEST(BoxRecordTest, EmptyRoundTrip)
{
    CChartOptionsDoc options;
    CGenDoc document;
    document.m_pOptions = &options;
    CBox box;
    box.m_parts.push_back(std::make_unique<CBoxPart>(&box));
    box.m_parts[0]->m_strText = QStringLiteral("x");
    box.m_parts[0]->m_lines = {QStringLiteral("a")};
    box.m_parts[0]->m_citations = {7};
    box.m_sections.push_back(std::make_unique<CBoxSection>(&box));
    CLayoutArchive out(&document);
    box.Serialize(out);
    CLayoutArchive in(out.Bytes(), &document);
    CBox read;
    read.Serialize(in);
    EXPECT_FALSE(in.Failed()) << in.ErrorMessage().toStdString() << " size " << out.Bytes().size();
}
} // namespace
