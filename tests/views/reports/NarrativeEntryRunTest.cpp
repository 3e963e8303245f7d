// The entries of narrative reports run from the real main window on the
// sample family: each spouse told in a paragraph after the person's own, the
// couple's further events after it, the numbers descendants take from their
// parents and ancestors from their place in the line, and the children named
// on child lines found through the index.
#include "ReportRunFixture.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"
#include "views/reports/RepBodyPages.h"
#include "support/SamplePeople.h"

#include <QButtonGroup>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>

#include <functional>

namespace {

constexpr int kEntryThomas = 1;
constexpr int kEntryWilliam = 3;
constexpr int kEntryMargaret = 4;
constexpr int kEntryArthur = 9;
constexpr int kEntryAlfred = 16;

class NarrativeEntryRunTest : public ReportRunFixture
{
protected:
    // A report of one person saved as text (or by the file's extension);
    // lastGeneration 0 keeps the report's own generation setting.
    QString RunReport(int type, int person, int numbering, int lastGeneration, const QString& file,
        int livingMode = -1, const std::function<void(CRepOptionsDoc&)>& set = {})
    {
        return RunAndSave(type, person, lastGeneration, file, [&](CRepOptionsView* view) {
            view->options().m_NarrativeChoice[2] = numbering;
            if (livingMode >= 0)
                ChooseLivingPersons(view, livingMode);
            if (set)
                set(view->options());
        });
    }
    // The living-persons choice of the content page, as a user makes it.
    static void ChooseLivingPersons(CRepOptionsView* view, int choice)
    {
        auto* content = view->page<CRepContentPage>();
        ASSERT_NE(content, nullptr);
        ASSERT_TRUE(view->sheet()->SetActivePage(content));
        auto* combo = content->findChild<QComboBox*>(QStringLiteral("livingPersonsCombo"));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(choice);
        emit combo->activated(choice);
    }
    // A picture file linked to a record ('I' a person, 'F' a family).
    void LinkPicture(const QString& name, const char* refType, int ref, QColor colour)
    {
        const QString path = dir.filePath(name + QStringLiteral(".png"));
        QImage image(60, 80, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "PNG"));
        ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name], [Title], "
                                             "[Preferred Size]) VALUES (?, 1, ?, ?, 150)"),
                      {name, path, name}),
            1);
        const int media = int(db->GetLastInsertRowId());
        ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], "
                                             "[Primary]) VALUES (?, ?, ?, 1)"),
                      {QString::fromLatin1(refType), ref, media}),
            1);
    }
    // A tag of the couple's further events: a divorce, told as its
    // template says.
    void AddDivorceTag()
    {
        ASSERT_EQ(db->Execute(QStringLiteral(
                      "INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary], [Class], [Flags], [Sentence]) "
                      "SELECT 'DIV', [Language], 'Divorce', [Secondary], [Class], [Flags], "
                      "'[P] and [S] were divorced [D+L]' FROM [Event Tags] WHERE [Tag] = 'MARR'")),
            1);
        // The program reads its tags again after they change.
        ASSERT_TRUE(database->Lookups().LoadEventTags(0, kCacheBestLanguage | kCacheOutput));
    }
    // A divorce of the couple: its first party, its second, its year.
    void AddDivorce(int primary, int spouse, const QString& date, int sortDate)
    {
        // Its place in a life is worked out as for a marriage.
        ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Date], [Sort Date], "
                                             "[Estimate], [Flags]) VALUES ('DIV', ?, ?, ?, ?, ?, 0)"),
                      {primary, spouse, date, sortDate, sortDate + 2}),
            1);
    }
};

// The text from one mark to the next (or to the end).
QString Between(const QString& text, const QString& from, const QString& to)
{
    const qsizetype start = text.indexOf(from);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(to, start + from.size());
    return text.mid(start, end < 0 ? -1 : end - start);
}

// The events a content set tells: the tags listed.
void TellOnly(CRepOptionsDoc& options, int kind, const QString& tags)
{
    ASSERT_LT(kind, options.m_ContentSets.size());
    options.m_ContentSets[kind].m_EventBits = 0x200;
    options.m_ContentSets[kind].m_EventList = tags;
}

} // namespace

TEST_F(NarrativeEntryRunTest, EachSpouseIsToldInAParagraphAfterThePersonsOwn)
{
    const QString text = RunReport(ReportType::kDescendant, kEntryThomas, 2, 2, QStringLiteral("spouses.txt"));
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    // Thomas's paragraph, then Eliza's, then the children's relation line.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Thomas died there 2\u00a0November 1922.\n"
        "Eliza Brook, wife of Thomas Hartwell, was born 6\u00a0June 1855 in \n"
        "Loughborough, Leicestershire, England. She died 19\u00a0January 1930 in \n"
        "Ashby de la Zouch, Leicestershire, England.\n"
        "Children of Thomas and Eliza (Brook) Hartwell,")))
        << text.toStdString();
    // Each child's spouse after the child's own entry: a wife and a husband.
    EXPECT_TRUE(text.contains(QStringLiteral("William died there 28\u00a0August 1950.\n"
                                             "Margaret Fenn, wife of William Hartwell, was born 12\u00a0October 1880 in \n"
                                             "Leicester, Leicestershire, England. She died there 5\u00a0May 1961.\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nJoseph Carver, husband of Ann Hartwell, was born 30\u00a0April 1875 in \n"
                                             "Nottingham, Nottinghamshire, England. He died there 14\u00a0March 1940.\n"
                                             "Children of Ann Hartwell")))
        << text.toStdString();
    // Told once each: the marriage is not told again from the spouse's side.
    EXPECT_EQ(text.count(QStringLiteral("Eliza Brook, wife of Thomas Hartwell, was born")), 1);
    EXPECT_EQ(text.count(QStringLiteral("married")), 3) << text.toStdString();
    // Henry and Clara have no spouse: their entries stand alone.
    EXPECT_TRUE(Between(text, QStringLiteral("\n3.  Henry Hartwell"), QStringLiteral("\n4.  Clara"))
                    .endsWith(QStringLiteral("Belgium.")));
}

TEST_F(NarrativeEntryRunTest, AnIndividualReportTellsThePersonAlone)
{
    // Eliza's divorce from him is hers: the individual report of Thomas has
    // no paragraph of hers, nor of the couple, to tell it.
    AddDivorceTag();
    AddDivorce(2, kEntryThomas, QString(), 190006152);
    const QString text = RunReport(ReportType::kIndividual, kEntryThomas, 2, 0, QStringLiteral("alone.txt"));
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Thomas Hartwell was born"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Eliza Brook was born"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("divorced"))) << text.toStdString();
}

TEST_F(NarrativeEntryRunTest, ASpouseWithAnEntryOfTheirOwnIsNotToldTwice)
{
    // Arthur's ancestors: his mother Margaret has her own entry, so his
    // father's entry names her in the marriage only.
    const QString text = RunReport(ReportType::kAncestor, kEntryArthur, 3, 2, QStringLiteral("ancestors.txt"));
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Margaret Fenn was born")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n3.  Margaret Fenn was born"))) << text.toStdString();
}

TEST_F(NarrativeEntryRunTest, ALivingSpouseTheReportLeavesOutHasNoParagraph)
{
    // Nora Quinn, David's wife, has no death: she counts as living.
    constexpr int kDavid = 28;
    const QString shown = RunReport(ReportType::kDescendant, kDavid, 2, 1, QStringLiteral("nora.txt"), 1);
    EXPECT_TRUE(shown.contains(QStringLiteral("\nNora Quinn, wife of David Carver, was born 2\u00a0August 1938 in \nLoughborough"))) << shown.toStdString();
    const QString hidden = RunReport(ReportType::kDescendant, kDavid, 2, 1, QStringLiteral("nora0.txt"), 0);
    ASSERT_TRUE(hidden.contains(QStringLiteral("David Carver"))) << hidden.toStdString();
    EXPECT_FALSE(hidden.contains(QStringLiteral("was born 2\u00a0August 1938"))) << hidden.toStdString();
}

TEST_F(NarrativeEntryRunTest, TheCouplesFurtherEventsFollowTheSpouse)
{
    AddDivorceTag();
    // William's divorce as Margaret's event: his own paragraph does not tell
    // it, and her paragraph is her own entry's in an ancestor report.
    AddDivorce(kEntryMargaret, kEntryWilliam, QString(), 194003012);
    const QString text = RunReport(ReportType::kAncestor, kEntryArthur, 3, 2, QStringLiteral("divorce.txt"));
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    const QString william = Between(text, QStringLiteral("\n2.  William Hartwell"), QStringLiteral("\n3.  Margaret"));
    EXPECT_TRUE(william.contains(QStringLiteral("\nWilliam and Margaret were divorced on 1\u00a0March 1940.\n")))
        << text.toStdString();
    // After William's own paragraph, before the couple's children.
    const qsizetype divorce = william.indexOf(QStringLiteral("divorced"));
    EXPECT_GT(divorce, william.indexOf(QStringLiteral("William died")));
    EXPECT_LT(divorce, william.indexOf(QStringLiteral("The children of William")));
    EXPECT_EQ(william.count(QStringLiteral("divorced")), 1);
    // The spouse's content decides: without the tag the divorce is untold.
    const QString untold = RunReport(ReportType::kAncestor, kEntryArthur, 3, 2, QStringLiteral("untold.txt"), -1,
        [](CRepOptionsDoc& options) { TellOnly(options, 1, QStringLiteral(";BIRT;MARR;DEAT;")); });
    // (Margaret's own entry tells it as hers.)
    const QString williamUntold =
        Between(untold, QStringLiteral("\n2.  William Hartwell"), QStringLiteral("\n3.  Margaret"));
    ASSERT_TRUE(williamUntold.contains(QStringLiteral("William died"))) << untold.toStdString();
    EXPECT_FALSE(williamUntold.contains(QStringLiteral("divorced"))) << untold.toStdString();
    EXPECT_TRUE(Between(untold, QStringLiteral("\n3.  Margaret"), QStringLiteral("\nNotes")).contains(
        QStringLiteral("Margaret and William were divorced")));
}

TEST_F(NarrativeEntryRunTest, ThePreferredSpouseIsToldAsTheChosenOne)
{
    // Thomas with a second wife, Susan Marsh, whose family he marks as his
    // preferred one: she is told with the chosen spouse's content (births),
    // Eliza with the further spouses' (deaths).
    constexpr int kSusan = 19;
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, ?)"),
                  {kEntryThomas, kSusan}), 1);
    const int family = db->QueryValue(QStringLiteral("SELECT MAX([ID]) FROM [Families]")).toInt();
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) "
                                         "VALUES (?, ?, 2)"),
                  {kEntryThomas, family}), 1);
    const auto content = [](CRepOptionsDoc& options) {
        TellOnly(options, 1, QStringLiteral(";BIRT;"));
        TellOnly(options, 2, QStringLiteral(";DEAT;"));
    };
    const QString text =
        RunReport(ReportType::kDescendant, kEntryThomas, 2, 1, QStringLiteral("preferred.txt"), -1, content);
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nEliza Brook, wife of Thomas Hartwell, died 19\u00a0January 1930")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Eliza Brook, wife of Thomas Hartwell, was born")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nSusan Marsh, wife of Thomas Hartwell, was born 13\u00a0July 1935")))
        << text.toStdString();
    // Without the mark the first spouse is the chosen one.
    ASSERT_EQ(db->Execute(QStringLiteral("UPDATE [Spouse to Family Links] SET [Flags] = 0 WHERE [Family Ref] = ?"),
                  {family}), 1);
    const QString first =
        RunReport(ReportType::kDescendant, kEntryThomas, 2, 1, QStringLiteral("first.txt"), -1, content);
    EXPECT_TRUE(first.contains(QStringLiteral("\nEliza Brook, wife of Thomas Hartwell, was born 6\u00a0June 1855")))
        << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("Susan Marsh, wife of Thomas Hartwell, was born")));
}

TEST_F(NarrativeEntryRunTest, AWifesDivorceIsToldInHerOwnParagraphOnce)
{
    AddDivorceTag();
    // In Thomas's descendant report Eliza's paragraph tells the divorce she
    // is the first party of; the couple's events do not repeat it.
    AddDivorce(2, kEntryThomas, QString(), 190006152);
    // Clara's birth names her parents as its first and second party: it is
    // hers, not a further event of the couple.
    ASSERT_EQ(db->Execute(QStringLiteral("UPDATE [Events] SET [Primary] = ?, [Spouse] = 2 WHERE [Tag] = 'BIRT' AND "
                                         "[Other] = ?"),
                  {kEntryThomas, kClara}),
        1);
    const QString text = RunReport(ReportType::kDescendant, kEntryThomas, 2, 1, QStringLiteral("eliza.txt"));
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(text.count(QStringLiteral("divorced")), 1) << text.toStdString();
    const QString eliza = Between(text, QStringLiteral("Thomas died there 2"), QStringLiteral("\nChildren of"));
    EXPECT_TRUE(eliza.contains(QStringLiteral("\nEliza Brook, wife of Thomas Hartwell, was born 6\u00a0June 1855")))
        << text.toStdString();
    EXPECT_TRUE(eliza.contains(QStringLiteral(" She and Thomas were divorced \n15\u00a0June 1900"))) << text.toStdString();
    // Thomas's and Eliza's own births, no other, before their children.
    EXPECT_EQ(text.left(text.indexOf(QStringLiteral("\nChildren of"))).count(QStringLiteral(" born ")), 2)
        << text.toStdString();
}

TEST_F(NarrativeEntryRunTest, DescendantsAreNumberedFromTheirParents)
{
    struct Case {
        int numbering;
        const char* lines[6];
    };
    const Case cases[] = {
        // Digits after the parent's number.
        {3, {"\n1.  Thomas Hartwell was born", "\n+\t12\t   ii.\tAnn Hartwell", "\n12.  Ann Hartwell, daughter of",
                "\n+\t122\t   ii.\tAlfred Carver", "\n122.  Alfred Carver, son of", "\n14.  Clara Hartwell"}},
        // The place among the parent's children after a full stop.
        {6, {"\n1.  Thomas Hartwell was born", "\n+\t1.2\t   ii.\tAnn Hartwell", "\n1.2.  Ann Hartwell, daughter of",
                "\n+\t1.2.2\t   ii.\tAlfred Carver", "\n1.2.2.  Alfred Carver, son of", "\n1.4.  Clara Hartwell"}},
    };
    for (const Case& c : cases) {
        const QString text = RunReport(ReportType::kDescendant, kEntryThomas, c.numbering, 3,
            QStringLiteral("numbers%1.txt").arg(c.numbering));
        ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
        qsizetype at = -1;
        for (const char* line : c.lines) {
            // Each line once, the entries in the order the lines stand.
            EXPECT_EQ(text.count(QString::fromUtf8(line)), 1) << c.numbering << ": " << line << "\n" << text.toStdString();
            const qsizetype next = text.indexOf(QString::fromUtf8(line));
            if (QByteArray(line).contains("  Clara"))
                continue;
            EXPECT_GT(next, at) << c.numbering << ": " << line;
            at = next;
        }
    }
}

TEST_F(NarrativeEntryRunTest, AncestorsAreNumberedByTheirPlaceInTheLine)
{
    // Alfred's father Joseph has no parents in the database: his mother
    // Ann's parents are 6 and 7, not the next numbers 4 and 5. Both systems
    // number the entries so; the second marks the line on child lines.
    struct Case {
        int numbering;
        const char* alfredLine;
        const char* annLine;
    };
    const Case cases[] = {
        {3, "\n\t1\t   ii.\tAlfred Carver; Birth:", "\t3\t   ii.\tAnn Hartwell; Birth:"},
        {6, "\n+\t1\t   ii.\tAlfred Carver; Birth:", "+\t3\t   ii.\tAnn Hartwell; Birth:"},
    };
    for (const Case& c : cases) {
        const QString text = RunReport(ReportType::kAncestor, kEntryAlfred, c.numbering, 3,
            QStringLiteral("ahnentafel%1.txt").arg(c.numbering));
        ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
        for (const char* entry : {"\n1.  Alfred Carver, son of", "\n2.  Joseph Carver was born",
                 "\n3.  Ann Hartwell, daughter of", "\n6.  Thomas Hartwell was born", "\n7.  Eliza Brook was born"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(entry))) << c.numbering << entry << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("\n4.  "))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("\n5.  ")));
        // On Joseph and Ann's child lines Alfred gives the number of his own
        // entry, Mary none; on Thomas and Eliza's, Ann gives hers.
        const QString joseph = Between(text, QStringLiteral("\n2.  Joseph Carver"), QStringLiteral("\n3.  Ann"));
        EXPECT_TRUE(joseph.contains(QString::fromUtf8(c.alfredLine))) << c.numbering << joseph.toStdString();
        EXPECT_TRUE(joseph.contains(QStringLiteral("\n\t\t    i.\tMary Carver; Birth:"))) << joseph.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.annLine))) << c.numbering << text.toStdString();
    }
}

TEST_F(NarrativeEntryRunTest, AnAncestorReachedTwiceKeepsTheFirstNumber)
{
    // Eliza made Joseph's mother too: reached first as his mother (5), she
    // keeps that number where she is Ann's mother as well.
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (0, 2)")), 1);
    const int family = db->QueryValue(QStringLiteral("SELECT MAX([ID]) FROM [Families]")).toInt();
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                                         "VALUES (?, ?, 0)"),
                  {6, family}),
        1);
    const QString text = RunReport(ReportType::kAncestor, kEntryAlfred, 3, 3, QStringLiteral("twice.txt"));
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n5.  Eliza Brook was born"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n6.  Thomas Hartwell was born")));
    EXPECT_EQ(text.count(QStringLiteral("Eliza Brook was born")), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("\n7.  ")));
}

TEST_F(NarrativeEntryRunTest, ADescendantReachedTwiceKeepsTheFirstNumber)
{
    // Mary Carver linked as a child of William and Margaret too: reached
    // first through William, her number is William's with her place among
    // his children after it (born in 1901, she is the first of them).
    constexpr int kMary = 14;
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                                         "SELECT ?, [ID], 0 FROM [Families] WHERE [Father] = ? AND [Mother] = ?"),
                  {kMary, kEntryWilliam, kEntryMargaret}),
        1);
    const QString text = RunReport(ReportType::kDescendant, kEntryThomas, 3, 3, QStringLiteral("twice.txt"));
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n111.  Mary Carver, daughter of"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\n121.  "))) << text.toStdString();
    // Alfred keeps his place among Ann's children.
    EXPECT_TRUE(text.contains(QStringLiteral("\n122.  Alfred Carver, son of")));
}

TEST_F(NarrativeEntryRunTest, AncestorChildLinesMarkTheLineThatContinues)
{
    // Numbers within each generation: the child through whom the line goes
    // on is marked and numbered, the others are not.
    const QString text = RunReport(ReportType::kAncestor, kEntryAlfred, 2, 3, QStringLiteral("marks.txt"));
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    const QString joseph = Between(text, QStringLiteral("\n1.  Joseph Carver"), QStringLiteral("\n2.  Ann"));
    EXPECT_TRUE(joseph.contains(QStringLiteral("\n+\t1\t   ii.\tAlfred Carver; Birth:"))) << text.toStdString();
    EXPECT_TRUE(joseph.contains(QStringLiteral("\n\t\t    i.\tMary Carver; Birth:"))) << text.toStdString();
    // Thomas and Eliza's line goes on through Ann, the second of their
    // generation.
    const QString thomas = Between(text, QStringLiteral("\n1.  Thomas Hartwell"), QStringLiteral("\n2.  Eliza"));
    EXPECT_TRUE(thomas.contains(QStringLiteral("\n+\t2\t   ii.\tAnn Hartwell; Birth:"))) << text.toStdString();
    EXPECT_TRUE(thomas.contains(QStringLiteral("\n\t\t    i.\tWilliam Hartwell; Birth:"))) << text.toStdString();
}

TEST_F(NarrativeEntryRunTest, ChildrenOnChildLinesAreIndexed)
{
    // Two generations: the grandchildren are named only on their parents'
    // child lines, and the index lists them.
    const QString text = RunReport(ReportType::kDescendant, kEntryThomas, 2, 2, QStringLiteral("index.txt"));
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    const QString index = text.mid(text.lastIndexOf(QStringLiteral("\nIndex\n")));
    for (const char* name : {"\nCarver\nAlfred, ", "\nMary, ", "\nArthur, ", "\nEdith, ", "\nGeorge, "})
        EXPECT_TRUE(index.contains(QString::fromUtf8(name))) << name << "\n" << index.toStdString();
    // The RTF carries the entry beside the child's name on its line (the
    // name in the capitals the report gives children's names).
    const QString rtf = RunReport(ReportType::kDescendant, kEntryThomas, 2, 2, QStringLiteral("index.rtf"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\tab {\\scaps Arthur Hartwell}{\\xe \\v {Hartwell\\:Arthur}}; Birth:")))
        << rtf.toStdString();
}

TEST_F(NarrativeEntryRunTest, APedigreeChartFollowsTheLivingPersonsChoice)
{
    // Jean Hartwell, born 1934 with no death recorded, counts as living.
    constexpr int kJean = 20;
    const auto chart = [this](int choice) {
        CRepOptionsView* view = OpenFromReportsMenu(ReportType::kPedigree);
        EXPECT_NE(view, nullptr);
        if (!view)
            return QString();
        ChoosePerson(view, kJean);
        // The chart without blank forms.
        QComboBox* subtype = view->individualsPage()->subtypeCombo();
        subtype->setCurrentIndex(1);
        emit subtype->activated(1);
        ChooseLivingPersons(view, choice);
        CGenRepView* window = Run(view);
        EXPECT_NE(window, nullptr) << messages.join(u'|').toStdString();
        return window ? QString::fromUtf8(SavedAs(window, QStringLiteral("living%1.txt").arg(choice))) : QString();
    };
    const QString named = chart(1);
    EXPECT_TRUE(named.contains(QStringLiteral("1. Jean Hartwell\nBirth: 28\u00a0March 1934"))) << named.toStdString();
    EXPECT_TRUE(named.contains(QStringLiteral("2. Arthur Hartwell")));
    // Left out: her place on the chart stays empty, her parents stay.
    const QString leftOut = chart(0);
    EXPECT_FALSE(leftOut.contains(QStringLiteral("Jean Hartwell"))) << leftOut.toStdString();
    EXPECT_FALSE(leftOut.contains(QStringLiteral("28\u00a0March 1934")));
    EXPECT_TRUE(leftOut.contains(QStringLiteral("2. Arthur Hartwell"))) << leftOut.toStdString();
    EXPECT_TRUE(leftOut.contains(QStringLiteral("3. Dorothy Lane")));
    EXPECT_TRUE(leftOut.startsWith(QStringLiteral("Chart 1"))) << leftOut.toStdString();
    // Named by the word for her sex.
    const QString word = chart(3);
    EXPECT_FALSE(word.contains(QStringLiteral("Jean Hartwell"))) << word.toStdString();
    EXPECT_TRUE(word.contains(QStringLiteral("2. Arthur Hartwell")));
}

TEST_F(NarrativeEntryRunTest, SpousesFamiliesAndChildrenShowTheirPictures)
{
    // Eliza's portrait, the wedding picture of her family with Thomas, and
    // William's portrait; Thomas himself has none.
    LinkPicture(QStringLiteral("eliza"), "I", 2, QColor(200, 30, 30));
    const int family = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ? AND [Mother] = 2"),
        {kEntryThomas}).toInt();
    ASSERT_GT(family, 0);
    LinkPicture(QStringLiteral("wedding"), "F", family, QColor(30, 200, 30));
    LinkPicture(QStringLiteral("william"), "I", kEntryWilliam, QColor(30, 30, 200));
    const auto pictures = [](CRepOptionsDoc& options) {
        // The chosen spouse's, the pictures of children without an entry
        // of their own (one generation: William has none) and the
        // families' pictures on.
        for (const int kind : {1, 4, 5}) {
            ASSERT_LT(kind, options.m_MediaSets.size());
            options.m_MediaSets[kind].m_MediaOn = 1;
            options.m_MediaSets[kind].m_MediaChoiceA = 1;
            options.m_MediaSets[kind].m_MediaPosition = 0;
        }
    };
    const QString rtf =
        RunReport(ReportType::kDescendant, kEntryThomas, 2, 1, QStringLiteral("pictures.rtf"), -1, pictures);
    ASSERT_FALSE(rtf.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(rtf.count(QStringLiteral("{\\pict")), 3) << rtf.toStdString();
    // In reading order: Thomas's paragraph, Eliza's, her portrait, the
    // children's line, William's portrait, his line, the other children,
    // the wedding picture.
    const qsizetype eliza = rtf.indexOf(QStringLiteral("{\\b Eliza Brook}{\\xe \\v {Brook\\:Eliza}}, wife of Thomas "
                                                       "Hartwell{\\xe \\v {Hartwell\\:Thomas}}, was born"));
    const qsizetype line = rtf.indexOf(QStringLiteral("Children of Thomas"));
    const qsizetype william = rtf.indexOf(QStringLiteral("\\tab {\\scaps William Hartwell}"));
    const qsizetype clara = rtf.indexOf(QStringLiteral("\\tab {\\scaps Clara Hartwell}"));
    const qsizetype first = rtf.indexOf(QStringLiteral("{\\pict"));
    const qsizetype second = rtf.indexOf(QStringLiteral("{\\pict"), first + 1);
    const qsizetype third = rtf.indexOf(QStringLiteral("{\\pict"), second + 1);
    EXPECT_TRUE(eliza > 0 && eliza < first && first < line) << rtf.toStdString();
    EXPECT_TRUE(line < second && second < william) << rtf.toStdString();
    EXPECT_TRUE(clara > 0 && clara < third) << rtf.toStdString();
    // With the pictures off, none.
    const QString none = RunReport(ReportType::kDescendant, kEntryThomas, 2, 1, QStringLiteral("none.rtf"));
    EXPECT_EQ(none.count(QStringLiteral("{\\pict")), 0);
}

TEST_F(NarrativeEntryRunTest, NotesOfThePersonAndTheSpouseAreTold)
{
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Flags], [Note]) "
                                         "VALUES ('I', ?, 'G', 0, 'He kept the village forge for forty years.')"),
                  {kEntryThomas}),
        1);
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Flags], [Note]) "
                                         "VALUES ('I', 2, 'G', 0, 'She taught at the chapel school.')")),
        1);
    // The notes switched off: neither is told.
    const QString plain = RunReport(ReportType::kDescendant, kEntryThomas, 2, 1, QStringLiteral("nonotes.txt"), -1,
        [](CRepOptionsDoc& options) {
            options.m_ContentSets[0].m_KindBitsA = 0;
            options.m_ContentSets[1].m_KindBitsA = 0;
        });
    ASSERT_TRUE(plain.contains(QStringLiteral("Eliza Brook, wife of Thomas Hartwell, was born"))) << plain.toStdString();
    EXPECT_FALSE(plain.contains(QStringLiteral("forge"))) << plain.toStdString();
    EXPECT_FALSE(plain.contains(QStringLiteral("chapel"))) << plain.toStdString();
    // The person's notes of every kind on, in a paragraph of their own;
    // the spouse's on, as a note of the report.
    const QString text = RunReport(ReportType::kDescendant, kEntryThomas, 2, 1, QStringLiteral("notes.txt"), -1,
        [](CRepOptionsDoc& options) {
            options.m_ContentSets[0].m_KindBitsA = 0x1;
            options.m_ContentSets[0].m_Flag1 = 1;
            options.m_ContentSets[1].m_KindBitsA = 0x2;
            options.m_ContentSets[1].m_Flag1 = 0;
        });
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Thomas died there 2\u00a0November 1922. \nNotes: He kept the village "
                                             "forge for forty years.\nEliza Brook, wife of Thomas Hartwell, was born")))
        << text.toStdString();
    // Eliza's note is a numbered note of her paragraph.
    const QString eliza =
        Between(text, QStringLiteral("\nEliza Brook, wife of Thomas Hartwell, was born"), QStringLiteral("\nChildren of"));
    EXPECT_TRUE(eliza.contains(QRegularExpression(QStringLiteral("\\[\\d\\]")))) << text.toStdString();
    EXPECT_FALSE(eliza.contains(QStringLiteral("chapel"))) << text.toStdString();
    EXPECT_TRUE(text.mid(text.indexOf(QStringLiteral("\nNotes\n"))).contains(
        QStringLiteral("She taught at the chapel school.")))
        << text.toStdString();
}

TEST_F(NarrativeEntryRunTest, TheSourcesOfAParentLinkFollowTheParentsNames)
{
    // William's link to Thomas and Eliza cited from the parish registers.
    const int link = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Child to Family Links] WHERE [Child Ref] = ?"),
        {kEntryWilliam}).toInt();
    ASSERT_GT(link, 0);
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref], "
                                         "[Where In Source], [Flags]) SELECT 6, ?, [Source Ref], 'Parents named', 0 "
                                         "FROM [Citations] ORDER BY [ID] LIMIT 1"),
                  {link}),
        1);
    const QString text = RunReport(ReportType::kDescendant, kEntryThomas, 2, 2, QStringLiteral("link.txt"));
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    // The mark after the clause's comma, as note marks follow punctuation.
    const QRegularExpression cited(QStringLiteral("\n1\\.  William Hartwell, son of Thomas Hartwell and Eliza Brook,\\[(\\d)\\] was "));
    const QRegularExpressionMatch match = cited.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    // The note names where in the source the parents are given.
    const QString notes = text.mid(text.indexOf(QStringLiteral("\nNotes\n")));
    EXPECT_TRUE(notes.contains(QRegularExpression(QStringLiteral("\n%1\\.\t[^\n]*Parents named").arg(match.captured(1)))))
        << notes.toStdString();
    // His sisters' and brother's links carry none.
    EXPECT_TRUE(text.contains(QStringLiteral("\n2.  Ann Hartwell, daughter of Thomas Hartwell and Eliza Brook, ")));
}

TEST_F(NarrativeEntryRunTest, AWitnessSentenceGivesTheWitnesssAge)
{
    // Thomas witnessed William and Margaret's wedding of 9 June 1902, at 51.
    const int wedding = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR' AND "
                                                      "[Primary] = ? AND [Spouse] = ?"),
        {kEntryWilliam, kEntryMargaret}).toInt();
    ASSERT_GT(wedding, 0);
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Sequence], [Ind ID], [Role], [Template]) "
                                         "VALUES (?, 1, ?, '', '[W], then aged [AW], witnessed the wedding of [P] and [S]')"),
                  {wedding, kEntryThomas}),
        1);
    const QString text = RunReport(ReportType::kDescendant, kEntryThomas, 2, 1, QStringLiteral("witness.txt"));
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("Thomas, then aged 51, witnessed the wedding of William Hartwell "
                                                          "and Margaret Fenn")))
        << text.toStdString();
    // Without his birth's date the age is not known: the code gives nothing.
    ASSERT_EQ(db->Execute(QStringLiteral("UPDATE [Events] SET [Sort Date] = 0 WHERE [Tag] = 'BIRT' AND [Other] = ?"),
                  {kEntryThomas}),
        1);
    const QString unknown = RunReport(ReportType::kDescendant, kEntryThomas, 2, 1, QStringLiteral("noage.txt"));
    EXPECT_TRUE(unknown.simplified().contains(QStringLiteral("Thomas, then aged , witnessed"))) << unknown.toStdString();
    EXPECT_TRUE(unknown.contains(QStringLiteral("witnessed the wedding"))) << unknown.toStdString();
}

TEST_F(NarrativeEntryRunTest, FieldCodesInANoteNameThePerson)
{
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Flags], [Note]) "
                                         "VALUES ('I', ?, 'G', 0, '[P] kept the village forge.')"),
                  {kEntryThomas}),
        1);
    const QString text = RunReport(ReportType::kDescendant, kEntryThomas, 2, 1, QStringLiteral("codes.txt"), -1,
        [](CRepOptionsDoc& options) {
            options.m_ContentSets[0].m_KindBitsA = 0x1;
            options.m_ContentSets[0].m_Flag1 = 1;
        });
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    // The person's code speaks of him: by his pronoun right after his
    // own sentences.
    EXPECT_TRUE(text.contains(QStringLiteral("Thomas died there 2\u00a0November 1922. \nNotes: He kept the village "
                                             "forge.\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("[P]"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("[TMR"))) << text.toStdString();
}

TEST_F(NarrativeEntryRunTest, SuretyWordsOfTheDatabaseComeBeforeADate)
{
    // The database's words for sureties 2, 3 and 4; Thomas's birth date has
    // surety 3 (its three bits above the whole event's), his death's 1.
    ASSERT_EQ(db->Execute(QStringLiteral("UPDATE [Tamrix] SET [Surety1] = 'certainly', [Surety2] = 'probably', "
                                         "[Surety3] = 'perhaps'")),
        1);
    ASSERT_EQ(db->Execute(QStringLiteral("UPDATE [Events] SET [Surety] = ? WHERE [Tag] = 'BIRT' AND [Other] = ?"),
                  {3 << 3, kEntryThomas}),
        1);
    ASSERT_EQ(db->Execute(QStringLiteral("UPDATE [Events] SET [Surety] = ? WHERE [Tag] = 'DEAT' AND [Primary] = ?"),
                  {1 << 3, kEntryThomas}),
        1);
    const QString text = RunReport(ReportType::kDescendant, kEntryThomas, 2, 1, QStringLiteral("surety.txt"));
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Thomas Hartwell was born probably 14\u00a0March 1851 in Ashby")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Thomas died there 2\u00a0November 1922.")))
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("probably")), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("certainly"))) << text.toStdString();
}
