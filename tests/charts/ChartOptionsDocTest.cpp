// The chart options document on a family database: defaults and kinds, the
// derived values, the key text and title tokens, the database an opened file
// binds to, and saving.
#include "database/OpenDocumentFixture.h"

#include "charts/ChartOptionsDoc.h"
#include "database/LineageStruct.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "layout/LayoutArchive.h"
#include "model/IndividualsSet.h"
#include "model/ListsSet.h"
#include "platform/AppServices.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "support/PrivateFileSystem.h"

#include <QDir>
#include <QFile>

namespace {

// Exercises CChartOptionsDoc on a small family database: defaults for each kind of chart, derived
// values, key text and title tokens, and opening, saving and copying. Most tests set numbered
// values and texts, call one method and read the result back. Derived results lie in separate
// members that CalcPageMetrics fills, so it has to run after the values change. The shared
// document is bound to the fixture's database, from which the names of key persons come. Opening a
// file also depends on the active database and the opener held by AppServices, so the tests that
// set these clear them again.
class ChartOptionsDocTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        // The base class must run first, since it provides the db and doc used below.
        OpenDocumentTest::SetUp();
        // Persons 1 to 3 have short names. The fourth name stays within 100 characters alone but
        // passes that limit together with the others, which the key text test needs.
        const char* people[][2] = {{"1", "Anna /Reed/"}, {"2", "Ben /Stone/"}, {"3", "Cora /Vale/"},
            {"4", "Maximilian Alexander Bartholomew Constantine /Featherstonehaugh-Montgomery-Worthington/"}};
        for (const auto& p : people) {
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (?, ?, 'U')"),
                {QString::fromLatin1(p[0]).toInt(), QString::fromLatin1(p[1])});
        }
        chart.m_pDatabaseDoc = doc.get();
    }
    // The key text's form of a person's name.
    QString name(int id)
    {
        CIndividualsSet set(db);
        set.Open();
        EXPECT_TRUE(set.FindByID(id));
        // Expected names come from the database's own formatter and not from literals, so the
        // tests do not depend on how a name is displayed.
        return set.FormatDisplayName(CIndividualsSet::kNameNoHidden, 3, QString());
    }
    // The word comes with a blank on each side, so callers join two names with it and add none
    // themselves.
    QString andWord()
    {
        QString word;
        return GetSentenceWord(word, SW_AND, 0, 2);
    }
    QString file(const QString& name) const { return dir.filePath(name); }

    CChartOptionsDoc chart;
};

} // namespace

TEST_F(ChartOptionsDocTest, DefaultsDependOnTheKind)
{
    struct Case
    {
        int kind;
        // Maps a value's number to its expected default. Only the numbers listed are checked: kind
        // 4, for instance, says nothing about value 12.
        std::map<int, int> values;
        const char* title;
        int ancestorMode, descendantMode;
    } cases[] = {
        {1, {{11, 0}, {12, 1}, {13, 0}, {29, 1}, {31, 1}, {40, 0}, {44, 1}, {84, 0}, {30, 0}, {83, 0}},
            "[DATATYPE] [OF] [KEY]", 0, -1},
        {2, {{11, 2}, {12, 0}, {13, 0}, {29, 0}, {31, 0}, {40, 0}, {44, 0}, {84, 2}, {30, 0}, {83, 0}},
            "[DATATYPE] [OF] [KEY]", -1, 0},
        {3, {{11, 2}, {12, 0}, {13, 0}, {29, 0}, {31, 0}, {40, 0}, {44, 0}, {84, 2}}, "[DATATYPE] [OF] [KEY]", 4, 4},
        {4, {{11, 2}, {13, 0}, {29, 0}, {40, 0}, {44, 1}, {84, 2}}, "[DATATYPE] [OF] [KEY]", 0, 0},
        {5, {{11, 2}, {13, 1}, {29, 0}, {40, 1}, {44, 1}, {84, 2}, {41, 10}}, "[DATATYPE]", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // 7 is not the default of value 44 for any kind, so the check below proves that
        // SetDefaults overwrites what is there. The same document serves all the kinds in turn, so
        // each must also replace the values left by the one before.
        chart.Value(44) = 7;
        chart.GetLineage().m_Members = {1};
        chart.SetDefaults(c.kind);
        EXPECT_EQ(chart.ChartType(), c.kind);
        for (const auto& [n, value] : c.values)
            EXPECT_EQ(chart.Value(n), value) << "value " << n;
        EXPECT_EQ(chart.Text(113), QString::fromLatin1(c.title));
        EXPECT_EQ(chart.Text(119), QStringLiteral("[LEGEND]"));
        EXPECT_EQ(chart.Text(129), ResString(1783));
        EXPECT_EQ(chart.GetLineage().m_AncestorMode, c.ancestorMode);
        EXPECT_EQ(chart.GetLineage().m_DescendantMode, c.descendantMode);
        EXPECT_EQ(chart.GetLineage().m_RelationFilter, 512);
        EXPECT_EQ(chart.PartPriorityTable(), (QList<int>{1, 0, 2, 3, 4, 5, 6, 7, 8, 9}));
        ASSERT_EQ(chart.StyleSets().size(), size_t(1));
        EXPECT_EQ(chart.StyleSets().front().m_nRuleId, -101);
    }
    // A few values of every kind, base and own.
    EXPECT_EQ(chart.Value(7), 1);
    EXPECT_EQ(chart.Value(46), 255 | (192 << 8) | (192 << 16));
    EXPECT_EQ(chart.Value(57), (160 << 8) | (160 << 16));
    EXPECT_EQ(chart.Value(91), 3000);
    EXPECT_EQ(chart.Value(103), 500);
    EXPECT_EQ(chart.Value(110), 10000);
    EXPECT_EQ(chart.Value(134), 128 << 16);
    EXPECT_EQ(chart.Value(170), 0xFFFFFF);
    EXPECT_EQ(chart.Value(186), 200);
    EXPECT_EQ(chart.Value(188), 1);
    EXPECT_EQ(chart.Value(191), 0);
    EXPECT_EQ(chart.Value(192), 1);
    EXPECT_EQ(chart.Value(199), 0);
    EXPECT_EQ(chart.Font(79).colour, 255u);
    EXPECT_EQ(chart.Font(79).lfWeight, 700);
    EXPECT_EQ(chart.Font(142).lfItalic, true);
    EXPECT_EQ(chart.Font(139).lfHeight, -120);
    EXPECT_EQ(chart.Font(78).lfFaceName, QStringLiteral("Arial"));
}

// The file name does not begin with "shared", so the orientation in value 11 and the title stay as
// they were set. Value 31 is an exception: kind 2 clears it, while kinds 1 and 4 leave it.
// ChangeKind also marks the document as held by the application and clears m_bAutoDelete.
TEST_F(ChartOptionsDocTest, ChangingTheKindOfAnOrdinaryFileChangesOnlyTheKind)
{
    chart.SetDefaults(4);
    chart.m_strPathName = file(QStringLiteral("Family.tco"));
    chart.Value(31) = 1;
    chart.Value(11) = 0;
    chart.Text(113) = QStringLiteral("Ancestors of [KEY]");
    chart.m_bAutoDelete = true;
    chart.ChangeKind(2);
    EXPECT_EQ(chart.ChartType(), 2);
    EXPECT_EQ(chart.Value(31), 0);
    EXPECT_EQ(chart.Value(11), 0);
    EXPECT_EQ(chart.Text(113), QStringLiteral("Ancestors of [KEY]"));
    EXPECT_EQ(chart.m_bHeldByApplication, 1);
    EXPECT_FALSE(chart.m_bAutoDelete);
    for (int kind : {1, 4}) {
        // Set again on each pass because the change to kind 2 cleared it; a 1 must now survive.
        chart.Value(31) = 1;
        chart.ChangeKind(kind);
        EXPECT_EQ(chart.Value(31), 1) << kind;
    }
    // -1 is not a kind, so the last one set, 4, stays.
    chart.ChangeKind(-1);
    EXPECT_EQ(chart.ChartType(), 4);
}

// Here the name begins with "shared" in mixed case, so ChangeKind also brings the orientation, the
// switches and the lineage modes into line with the new kind. The steps build on each other: each
// change starts from what the previous one left, except where a value is set in between.
TEST_F(ChartOptionsDocTest, ASharedFileFollowsTheKindItIsUsedFor)
{
    chart.SetDefaults(5);
    chart.m_strPathName = file(QStringLiteral("sHaReD everyone.tco"));
    chart.Value(13) = 2;
    chart.ChangeKind(5);
    EXPECT_EQ(chart.Text(113), QStringLiteral("[DATATYPE]"));

    chart.Text(113) = QStringLiteral("[DATATYPE] [OF] [KEY]");
    chart.ChangeKind(1);
    EXPECT_EQ(chart.Value(11), 0);
    EXPECT_EQ(chart.Value(31), 1);
    EXPECT_EQ(chart.Value(29), 1);

    chart.Value(13) = 0;
    chart.ChangeKind(3);
    EXPECT_EQ(chart.Value(11), 2);
    EXPECT_EQ(chart.Value(29), 0);
    EXPECT_EQ(chart.Value(31), 0);
    EXPECT_EQ(chart.GetLineage().m_AncestorMode, 4);
    EXPECT_EQ(chart.GetLineage().m_DescendantMode, 4);

    // The result is not simply what SetDefaults gives. For kind 2 that would be 0 in value 29 and
    // -1 as the ancestor mode; here they end as 1 and 0.
    chart.Value(13) = 2;
    chart.ChangeKind(2);
    EXPECT_EQ(chart.Value(29), 1);
    EXPECT_EQ(chart.GetLineage().m_AncestorMode, 0);
    EXPECT_EQ(chart.GetLineage().m_DescendantMode, 0);

    // A default title of one kind becomes the default title of the next.
    QStringList titles;
    LoadResStringList(titles, 479);
    ASSERT_GE(titles.size(), 6);
    // The list of titles is indexed by kind, and the current kind is 2. The leading blanks show
    // that surrounding space does not stop the title from being recognised as a default, so it is
    // replaced by entry 4.
    chart.Text(113) = QStringLiteral("  ") + titles.at(2);
    chart.ChangeKind(4);
    EXPECT_EQ(chart.Text(113), titles.at(4));
    chart.ChangeKind(5);
    // Kind 5 brings its own default of 1 and replaces the 2 set above.
    EXPECT_EQ(chart.Value(13), 1);
}

TEST_F(ChartOptionsDocTest, TheTypeWordsChangeNothing)
{
    chart.SetDefaults(4);
    // The default of kind 4 is 1, so a 0 that is still there afterwards shows that asking for the
    // words did not set the value. Both methods return the word and also leave it in the string
    // passed in.
    chart.Value(44) = 0;
    QString word;
    EXPECT_EQ(chart.GetTypeWord(word), ResString(719, kResOutput));
    EXPECT_EQ(chart.GetChartTypeWord(word), ResString(723, kResOutput));
    EXPECT_FALSE(word.isEmpty());
    EXPECT_EQ(chart.Value(44), 0);
}

TEST_F(ChartOptionsDocTest, MarkModesExpandIntoFiveSwitches)
{
    // Indexed by mode, with bit i for switch i. Mode 7 is 0x07 and turns on switches 0, 1 and 2;
    // mode 10 is 0x06 and turns on switches 1 and 2.
    const int expected[13] = {0, 0x01, 0x02, 0x04, 0x08, 0x10, 0x03, 0x07, 0x0F, 0x1F, 0x06, 0x0E, 0x1E};
    // Goes one step past the table at each end: -1 and 13 must turn nothing on.
    for (int mode = -1; mode <= 13; ++mode) {
        chart.Value(70) = mode;
        // The line mode runs backwards through the table, so boxes and lines mostly get different
        // modes; at box mode 2 the lines have mode 10. Mixing up the two would show, except at
        // mode 6, where both are equal.
        chart.Value(69) = mode >= 0 && mode < 13 ? 12 - mode : 0;
        chart.CalcPageMetrics();
        const int bits = mode >= 0 && mode < 13 ? expected[mode] : 0;
        const int lineBits = mode >= 0 && mode < 13 ? expected[12 - mode] : 0;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(chart.m_boxMarks[size_t(i)], (bits >> i) & 1) << "mode " << mode << " switch " << i;
            EXPECT_EQ(chart.m_lineMarks[size_t(i)], (lineBits >> i) & 1) << "mode " << mode << " switch " << i;
        }
        // Follows the first switch only. Mode 2 is 0x02, so a switch is on and this flag is still
        // 0.
        EXPECT_EQ(chart.m_bBoxMarks, bits & 1);
    }
}

TEST_F(ChartOptionsDocTest, DerivedValuesOfFlatCharts)
{
    struct Case
    {
        int kind, orientation, axisMode;
        int inverted, effectiveAxis;
    } cases[] = {
        {1, 0, 2, 0, 0}, {1, 1, 2, 1, 2}, {1, 3, 2, 1, 2}, {2, 0, 2, 1, 0}, {2, 2, 2, 0, 0}, {2, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.orientation);
        chart.SetDefaults(c.kind);
        // These follow SetDefaults, which sets values 11 and 13 for the kind itself.
        chart.Value(11) = c.orientation;
        chart.Value(13) = c.axisMode;
        chart.Value(37) = 1;
        chart.Value(117) = 4;
        chart.Value(23) = 3;
        // CalcPageMetrics changes this stored text itself, leaving a single blank of the three at
        // its end.
        chart.Text(76) = QStringLiteral("No.   ");
        chart.CalcPageMetrics();
        EXPECT_EQ(chart.m_bInverted, c.inverted);
        EXPECT_EQ(chart.m_nEffectiveAxisMode, c.effectiveAxis);
        EXPECT_EQ(chart.m_nEffectivePageSections, 1);
        EXPECT_EQ(chart.m_nTitlePlacement, 4);
        EXPECT_EQ(chart.m_nLineStyle, 3);
        EXPECT_EQ(chart.Text(76), QStringLiteral("No. "));
    }
}

TEST_F(ChartOptionsDocTest, DerivedValuesOfCircularCharts)
{
    // Pi rounded to float differs from the double value after about seven digits. The spans are
    // compared almost exactly, so the expected ones must be built on the same rounded number.
    const double pi = double(3.14159265358979f);
    struct Case
    {
        // The bits do not follow the order of the values: 15 to 18 give 1, 2, 8 and 4. Sorted by
        // bit, the sectors start at 0, pi/2, pi and 3 pi/2, so values 17 and 18 stand in the
        // opposite order to their angles.
        std::array<int, 4> sectors; // values 15 to 18
        // Turning widens a half circle from pi to 5 pi/4 and moves its start back by pi/8, half of
        // the gain, so it grows equally at both ends. A start of 0 would become negative and is
        // given as 2 pi - pi/8.
        int turned, lineStyle, siblingOrder;
        int bits, effectiveLineStyle;
        double span, start;
    } cases[] = {
        {{1, 0, 0, 0}, 0, 2, 0, 1, 1, pi / 2, 0},
        {{0, 1, 0, 0}, 0, 3, 0, 2, 1, pi / 2, pi / 2},
        {{0, 0, 0, 1}, 0, 2, 0, 4, 0, pi / 2, pi},
        {{0, 0, 1, 0}, 0, 4, 0, 8, 1, pi / 2, 3 * pi / 2},
        {{1, 1, 0, 0}, 0, 5, 0, 3, 0, pi, 0},
        {{1, 1, 0, 0}, 1, 5, 0, 3, 0, pi * 5 / 4, 2 * pi - pi / 8},
        {{0, 1, 0, 1}, 1, 3, 0, 6, 1, pi * 5 / 4, pi / 2 - pi / 8},
        {{1, 0, 1, 0}, 0, 4, 0, 9, 1, pi, 3 * pi / 2},
        {{0, 0, 1, 1}, 0, 5, 0, 12, 1, pi, pi},
        {{1, 1, 1, 1}, 0, 2, 3, 15, 2, 2 * pi, 0},
        {{1, 1, 1, 1}, 0, 1, 0, 15, 1, 2 * pi, pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sectors " << c.bits << " turned " << c.turned);
        chart.SetDefaults(2);
        for (int i = 0; i < 4; ++i)
            chart.Value(15 + i) = c.sectors[size_t(i)];
        chart.Value(27) = c.turned;
        chart.Value(23) = c.lineStyle;
        chart.Value(12) = c.siblingOrder;
        // The settings from here on have no free play in a circular chart. Page sections and axis
        // mode come out as 0, and the title and legend placements 3 and 4 become 1 and 2, while a
        // flat chart keeps a title placement of 4.
        chart.Value(37) = 1;
        chart.Value(117) = 3;
        chart.Value(118) = 4;
        chart.Value(13) = 2;
        chart.Value(11) = 1;
        chart.CalcPageMetrics();
        EXPECT_EQ(chart.m_nSectorBits, c.bits);
        EXPECT_EQ(chart.m_bCircular, 1);
        EXPECT_EQ(chart.m_nLineStyle, c.effectiveLineStyle);
        EXPECT_DOUBLE_EQ(chart.m_dSectorSpan, c.span);
        EXPECT_NEAR(chart.m_dStartAngle, c.start, 1e-6);
        EXPECT_EQ(chart.m_nEffectivePageSections, 0);
        EXPECT_EQ(chart.m_nEffectiveAxisMode, 0);
        EXPECT_EQ(chart.m_nTitlePlacement, 1);
        EXPECT_EQ(chart.m_nLegendPlacement, 2);
        EXPECT_EQ(chart.Value(23), c.lineStyle); // the stored value stays
    }
}

TEST_F(ChartOptionsDocTest, TheKeyTextNamesTheKeyPersons)
{
    const QString a = name(1);
    const QString b = name(2);
    const QString c = name(3);
    struct Case
    {
        // A positive member is a person's ID. Each -1 takes the next entry of names, in order;
        // once they run out, the resource word stands with an empty name behind it.
        QList<int> members;
        QStringList names;
        QString key;
    } cases[] = {
        {{}, {}, QString()},
        {{1}, {}, a},
        {{1, 2}, {}, a + andWord() + b},
        {{1, 2, 3}, {}, a + QStringLiteral(", ") + b + andWord() + c},
        {{1, 999, 3}, {}, a + andWord() + c}, // a person no longer in the file is left out
        {{-1, 2}, {QStringLiteral("Widows")}, ResString(413) + QStringLiteral(" Widows") + andWord() + b},
        // More named entries than names, and list codes no list has.
        {{-1, -1, 1}, {QStringLiteral("Widows")},
            ResString(413) + QStringLiteral(" Widows, ") + ResString(413) + QStringLiteral(" ") + andWord() + a},
        {{1, INT_MIN, -2}, {}, a + andWord() + CListsSet::GetListName(*doc, 1)},
    };
    // A member below -1 stands for a list: -2 is list 1, and INT_MIN is list INT_MAX. The last
    // case expects INT_MIN to be left out for want of a name, which holds only if no such list
    // exists; its other entry needs list 1 to have a name.
    ASSERT_EQ(CListsSet::GetListName(*doc, INT_MAX), QString()); // no list has the largest code
    ASSERT_NE(CListsSet::GetListName(*doc, 1), QString());
    for (const Case& k : cases) {
        chart.GetLineage().m_Members = k.members;
        chart.GetLineage().m_MemberNames = k.names;
        EXPECT_EQ(chart.BuildKeyText(), k.key);
    }
    EXPECT_EQ(andWord(), QStringLiteral(" and "));

    // Longer than 100 characters: cut to 100 and "..." added.
    chart.GetLineage().m_Members = {4, 1, 2, 3};
    const QString full = name(4) + QStringLiteral(", ") + a + QStringLiteral(", ") + b + andWord() + c;
    // Checks the test data: with a shorter text, left(100) would be the whole of it and no dots
    // would be due.
    ASSERT_GT(full.size(), 100);
    const QString key = chart.BuildKeyText();
    EXPECT_EQ(key, full.left(100) + QStringLiteral("..."));
    EXPECT_EQ(key.size(), 103);
    chart.GetLineage().m_Members = {4};
    // Alone, the long name is within the limit and must come back without dots.
    ASSERT_LE(name(4).size(), 100);
    EXPECT_EQ(chart.BuildKeyText(), name(4));
}

TEST_F(ChartOptionsDocTest, TheKeyTextFollowsTheNameSwitches)
{
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Name] = ? WHERE [ID] = 1"), {QStringLiteral("Anna {Bell} /Reed/")});
    chart.GetLineage().m_Members = {1};
    CIndividualsSet set(db);
    set.Open();
    ASSERT_TRUE(set.FindByID(1));
    chart.Value(72) = 1;
    chart.Value(9) = 1;
    // With values 72 and 9 on, the key text uses 0 and 19 here where name() uses kNameNoHidden and
    // 3. This form includes the person's ID, which the last check confirms by looking for the 1.
    const QString withId = set.FormatDisplayName(0, 19, QString());
    QString escaped = withId;
    // The set returns braces as they are, while the key text puts a backslash before each one, so
    // {Bell} becomes \{Bell\}.
    escaped.replace(QLatin1Char('{'), QStringLiteral("\\{")).replace(QLatin1Char('}'), QStringLiteral("\\}"));
    EXPECT_EQ(chart.BuildKeyText(), escaped);
    EXPECT_TRUE(withId.contains(QLatin1Char('1')));
}

// ExpandTitles reads the templates in texts 113, 115 and 119 and writes each result into the text
// one number higher. The templates stay untouched, so titles can be expanded again after the key
// persons change, as happens further down.
TEST_F(ChartOptionsDocTest, TitleTokensAreReplaced)
{
    chart.SetDefaults(1);
    chart.GetLineage().m_Members = {1};
    chart.Text(113) = QStringLiteral("[DATATYPE] [OF] [KEY]");
    chart.Text(115) = QStringLiteral("[CHARTTYPE] [FOR] [KEY], [TYPE]");
    chart.Text(119) = QStringLiteral("Plain words");
    chart.ExpandTitles();
    const QString type = ResString(494, kResOutput);
    ASSERT_FALSE(type.isEmpty());
    EXPECT_EQ(chart.Text(114), type + QLatin1Char(' ') + ResString(2624, kResOutput) + QLatin1Char(' ') + name(1));
    EXPECT_EQ(chart.Text(116), ResString(722, kResOutput) + QLatin1Char(' ') + ResString(2796, kResOutput)
            + QLatin1Char(' ') + name(1) + QStringLiteral(", ") + type);
    EXPECT_EQ(chart.Text(120), QStringLiteral("Plain words"));
    EXPECT_EQ(chart.Text(113), QStringLiteral("[DATATYPE] [OF] [KEY]"));

    chart.GetLineage().m_Members.clear();
    chart.Text(119) = QStringLiteral("[LEGEND]: [KEY]");
    chart.ExpandTitles();
    // Without key persons [KEY] gives nothing, but the colon and blank typed around it remain.
    EXPECT_EQ(chart.Text(120), ResString(1785, kResOutput) + QStringLiteral(": "));

    QString researcher = QStringLiteral("[RESEARCHER]|[ADDRESS]");
    // ExpandTokens works in place on the string it is given. With a database but no researcher,
    // the name is empty and the address becomes a fixed phrase; without a database both tokens
    // simply vanish.
    chart.ExpandTokens(researcher, QString());
    EXPECT_EQ(researcher, QStringLiteral("|(no preferred address)"));
    chart.m_pDatabaseDoc = nullptr;
    researcher = QStringLiteral("[RESEARCHER]|[ADDRESS]");
    chart.ExpandTokens(researcher, QString());
    EXPECT_EQ(researcher, QStringLiteral("|"));
}

TEST_F(ChartOptionsDocTest, AnOpenedFileTakesTheActiveDatabase)
{
    chart.SetDefaults(2);
    chart.GetLineage().m_Members = {1};
    ASSERT_TRUE(chart.OnSaveDocument(file(QStringLiteral("Family.tco"))));
    EXPECT_FALSE(chart.m_bModified);

    AppServices::setActiveDatabase(doc.get());
    int asked = 0;
    // The opener only counts its calls. With an active database, opening must neither call it nor
    // ask the user.
    AppServices::installDatabaseOpener([&asked](const QString&) {
        ++asked;
        return nullptr;
    });
    CChartOptionsDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(file(QStringLiteral("Family.tco")))) << allMessages().toStdString();
    EXPECT_EQ(opened.m_pDatabaseDoc, doc.get());
    EXPECT_EQ(opened.Text(5), doc->GetPathName());
    EXPECT_EQ(opened.GetLineage().m_Members, QList<int>{1});
    EXPECT_EQ(opened.ChartType(), 2);
    EXPECT_FALSE(opened.m_bModified);
    EXPECT_TRUE(opened.m_bAutoDelete);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(messages().Messages().isEmpty()) << allMessages().toStdString();
    // AppServices keeps both beyond this test, and the opener refers to the local counter, so
    // neither may stay installed.
    AppServices::setActiveDatabase(nullptr);
    AppServices::installDatabaseOpener({});
}

TEST_F(ChartOptionsDocTest, ANamedDatabaseIsOpenedOnlyWhenTheUserSaysSo)
{
    // The file names the database by its path.
    const QString databasePath = dir.filePath(QStringLiteral("Family.tdb"));
    chart.SetDefaults(2);
    // Without a bound database, saving has no document to take a path from and keeps the one set
    // in text 5.
    chart.m_pDatabaseDoc = nullptr;
    chart.Text(5) = databasePath;
    chart.GetLineage().m_Members = {1};
    ASSERT_TRUE(chart.OnSaveDocument(file(QStringLiteral("Named.tco"))));
    // A file without key persons carries no database path, so opening it gives nothing to ask
    // about.
    chart.GetLineage().m_Members.clear();
    ASSERT_TRUE(chart.OnSaveDocument(file(QStringLiteral("Unnamed.tco"))));
    // An active database would be taken without a question, and the cases below would not reach
    // the opener.
    AppServices::setActiveDatabase(nullptr);

    struct Case
    {
        const char* file;
        int answer;      // 0: no question expected
        bool openerWorks;
        bool opened;
    } cases[] = {
        {"Named.tco", IDNO, true, false},
        {"Named.tco", IDYES, true, true},
        {"Named.tco", IDYES, false, false},
        {"Unnamed.tco", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " answer " << c.answer << " opener " << c.openerWorks);
        messages().Clear();
        QStringList openedPaths;
        // Refers to variables of this pass, so it is installed anew for each case and removed
        // after the loop.
        AppServices::installDatabaseOpener([&](const QString& path) -> CTamrixDoc* {
            openedPaths << path;
            return c.openerWorks ? doc.get() : nullptr;
        });
        // The answer must be waiting before OnOpenDocument runs, because the question is asked
        // inside that call.
        if (c.answer)
            messages().Script(c.answer);
        CChartOptionsDoc opened;
        EXPECT_EQ(opened.OnOpenDocument(file(QString::fromLatin1(c.file))), c.opened);
        const QList<MessageRequest>& shown = messages().Messages();
        if (c.answer) {
            ASSERT_GE(shown.size(), 1);
            EXPECT_EQ(shown.first().function, QStringLiteral("YesNoBox"));
            EXPECT_EQ(shown.first().text, FormatText(ResString(43830), databasePath));
        }
        // The opener gets the path from the file, exactly once, and only after a yes.
        EXPECT_EQ(openedPaths, c.answer == IDYES ? QStringList{databasePath} : QStringList());
        if (c.opened) {
            EXPECT_EQ(opened.m_pDatabaseDoc, doc.get());
            EXPECT_EQ(opened.m_bOpenedOwnDatabase, 1);
            EXPECT_EQ(shown.size(), 1);
            EXPECT_EQ(opened.GetLineage().m_Members, QList<int>{1});
        } else {
            EXPECT_EQ(opened.m_pDatabaseDoc, nullptr);
            // A failed open ends with this message, whether the user said no, the opener returned
            // nothing or no path was stored.
            EXPECT_EQ(shown.last().text, ResString(674));
            EXPECT_TRUE(opened.GetLineage().m_Members.isEmpty());
        }
    }
    AppServices::installDatabaseOpener({});
}

TEST_F(ChartOptionsDocTest, TheDatabasePathIsWrittenOnlyWithKeyPersons)
{
    chart.SetDefaults(1);
    // Saves and reads back through an archive that knows no chart, so text 5 shows what the bytes
    // hold.
    const auto pathInFile = [this]() {
        CChartOptionsDoc read;
        CLayoutArchive in(chart.SaveBytes(), nullptr);
        read.Serialize(in);
        EXPECT_FALSE(in.Failed());
        return read.Text(5);
    };
    EXPECT_EQ(pathInFile(), QString());
    chart.GetLineage().m_Members = {2};
    EXPECT_EQ(pathInFile(), doc->GetPathName());
    // Saving also notes the members in the document being saved, not only in its bytes.
    EXPECT_EQ(chart.GetLineage().m_StoredMembers, QList<int>{2});
}

TEST_F(ChartOptionsDocTest, ASharedEveryoneFileIsSavedWithTheFullTitle)
{
    // The title is completed only if the name begins with "shared" in any letter case, the kind is
    // 5 and the title is exactly "[DATATYPE]". The last three rows each break one of these
    // conditions; a single blank at the end is enough.
    struct Case
    {
        const char* name;
        int kind;
        const char* title;
        const char* saved;
    } cases[] = {
        {"SHAREDx.tco", 5, "[DATATYPE]", "[DATATYPE] [OF] [KEY]"},
        {"shared.tco", 5, "[DATATYPE]", "[DATATYPE] [OF] [KEY]"},
        {"My shared.tco", 5, "[DATATYPE]", "[DATATYPE]"},
        {"Shared.tco", 4, "[DATATYPE]", "[DATATYPE]"},
        {"Shared.tco", 5, "[DATATYPE] ", "[DATATYPE] "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart.SetDefaults(c.kind);
        chart.Text(113) = QString::fromLatin1(c.title);
        ASSERT_TRUE(chart.OnSaveDocument(file(QString::fromLatin1(c.name))));
        // The open document takes on the full title too, so it matches the file just written.
        EXPECT_EQ(chart.Text(113), QString::fromLatin1(c.saved));
        CChartOptionsDoc read;
        QFile saved(file(QString::fromLatin1(c.name)));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        CLayoutArchive in(saved.readAll(), nullptr);
        read.Serialize(in);
        EXPECT_EQ(read.Text(113), QString::fromLatin1(c.saved));
    }
}

TEST_F(ChartOptionsDocTest, AFailedSaveSaysSoAndLeavesNothingBehind)
{
    chart.SetDefaults(2);
    // Set beforehand to show that a failed save keeps the changes marked as unsaved. The path is
    // not taken over either.
    chart.m_bModified = true;
    const QString missing = dir.filePath(QStringLiteral("no such folder/Options.tco"));
    EXPECT_FALSE(chart.OnSaveDocument(missing));
    EXPECT_EQ(messages().LastText(), FormatText(ResString(43831), missing));
    EXPECT_TRUE(chart.m_bModified);
    EXPECT_EQ(chart.m_strPathName, QString());

    // A folder where the file should go: the rename at the end fails.
    const QString folder = dir.filePath(QStringLiteral("Taken.tco"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // The same listing before and after shows that a file written beside the target does not stay
    // behind when the save fails.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_FALSE(chart.OnSaveDocument(folder));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), before);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(ChartOptionsDocTest, AFullDiskKeepsTheOldFile)
{
    // The callback reports through its return value: an empty string means success, otherwise it
    // is the sentence for the first step that went wrong.
    const PrivateFileSystemResult result = RunWithPrivateFileSystem(64 << 10, [this](const QString& mount) -> QString {
        const QString target = mount + QStringLiteral("/Options.tco");
        chart.SetDefaults(1);
        if (!chart.OnSaveDocument(target))
            return QStringLiteral("the first save failed");
        const QString before = FileSha256(target);
        chart.Text(60) = QString(20000, QLatin1Char('x')); // far more than the disk holds
        // The filler takes the space that is left, so the second save cannot finish; the hash then
        // shows whether the old content survived.
        if (!FillFileSystem(mount + QStringLiteral("/filler")))
            return QStringLiteral("the disk could not be filled");
        if (chart.OnSaveDocument(target))
            return QStringLiteral("a save on a full disk reported success");
        if (FileSha256(target) != before)
            return QStringLiteral("the old file changed");
        // Only the options file and the filler may remain. Both orders are accepted because
        // sorting may put upper and lower case differently.
        const QStringList left = QDir(mount).entryList(QDir::Files);
        if (left != QStringList{QStringLiteral("Options.tco"), QStringLiteral("filler")}
            && left != QStringList{QStringLiteral("filler"), QStringLiteral("Options.tco")})
            return QStringLiteral("left behind: ") + left.join(QLatin1Char(' '));
        return QString();
    });
    // Where no such file system can be mounted nothing was tested, so the test is skipped and not
    // failed.
    if (!result.available)
        GTEST_SKIP() << "no private file system can be mounted here";
    EXPECT_EQ(result.failure, QString());
}

TEST_F(ChartOptionsDocTest, AStyleIndexOutsideTheListGivesTheDefaultStyle)
{
    chart.SetDefaults(1);
    chart.StyleSets().emplace_back();
    chart.StyleSets().back().m_strName = QStringLiteral("Second");
    EXPECT_EQ(chart.StyleSet(1).m_strName, QStringLiteral("Second"));
    // With two styles, 2 is the first index past the end. Addresses are compared, so the result
    // must be the first style itself and not an equal copy; 0 is the ordinary way to reach it.
    for (int index : {-1, 2, INT_MAX, INT_MIN, 0})
        EXPECT_EQ(&chart.StyleSet(index), &chart.StyleSets().front()) << index;
}

TEST_F(ChartOptionsDocTest, ACopyHoldsEveryValueAndItsOwnStyles)
{
    chart.SetDefaults(3);
    chart.GetLineage().m_Members = {1, 2};
    // One entry of each sort is moved off its default: numbers, a text, a font, the styles and the
    // part table. A copy that skipped one of them would save different bytes.
    chart.Value(41) = 99;
    chart.Value(186) = 7;
    chart.Text(60) = QStringLiteral("back.png");
    chart.Font(143).lfHeight = -333;
    chart.StyleSets().emplace_back();
    chart.StyleSets().back().SetDefaults(CChartStyleSet::kCodeMarkedClass, true, true);
    chart.PartPriorityTable() = {3, 2, 1};
    chart.Value(70) = 9;
    // Mode 9 turns on all five box switches, but only once this has run. The derived marks are
    // then compared on their own, apart from the saved bytes.
    chart.CalcPageMetrics();
    CChartOptionsDoc copy;
    copy.CopyFrom(chart);
    EXPECT_EQ(copy.SaveBytes(), chart.SaveBytes());
    EXPECT_EQ(copy.m_boxMarks, chart.m_boxMarks);
    EXPECT_EQ(copy.m_pDatabaseDoc, doc.get());
    EXPECT_EQ(copy.m_bHeldByApplication, 0);
    // Renaming a style in the copy must not reach the source, so the two may not share their style
    // sets.
    copy.StyleSets()[1].m_strName = QStringLiteral("Changed");
    EXPECT_NE(chart.StyleSets()[1].m_strName, QStringLiteral("Changed"));
}
