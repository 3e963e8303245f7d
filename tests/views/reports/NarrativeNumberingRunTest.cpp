// The numbered entries of a descendant report run from the real main
// window on the sample family: each numbering system gives the entries'
// numbers, the child lines' continuation marks, report numbers and roman
// child numbers, and the relation line that opens each group of children.
#include "ReportRunFixture.h"

#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"
#include "views/layout/GenRepView.h"
#include "views/layout/GenWebView.h"
#include "views/reports/RepIndividualsPage.h"
#include "views/reports/RepOptionsView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>

namespace {

constexpr int kThomasOfTheSample = 1;

class NarrativeNumberingRunTest : public ReportRunFixture
{
protected:
    // Thomas's descendant report of two generations, saved as text.
    QString RunWithNumbering(int numbering, const QString& file)
    {
        return RunAndSave(ReportType::kDescendant, kThomasOfTheSample, 2, file,
            [numbering](CRepOptionsView* view) { view->options().m_NarrativeChoice[2] = numbering; });
    }
};

} // namespace

TEST_F(NarrativeNumberingRunTest, EachNumberingSystemNumbersEntriesAndChildLines)
{
    struct Case {
        int numbering;
        const char* thomas;     // how Thomas's entry begins
        const char* williamLine; // William's line among Thomas's children
        const char* william;    // how William's own entry begins
        const char* arthurLine; // Arthur's line among William's children
    };
    const Case cases[] = {
        {0, "\nThomas Hartwell was born", "\n\t\t\tWilliam Hartwell; Birth:", "\nWilliam Hartwell, son of",
            "\n\t\t\tArthur Hartwell; Birth:"},
        {1, "\n1.  Thomas Hartwell was born", "\n\t1\t    i.\tWilliam Hartwell; Birth:", "\n1.  William Hartwell, son of",
            "\n\t\t    i.\tArthur Hartwell; Birth:"},
        {2, "\n1.  Thomas Hartwell was born", "\n+\t1\t    i.\tWilliam Hartwell; Birth:",
            "\n1.  William Hartwell, son of", "\n\t\t    i.\tArthur Hartwell; Birth:"},
        // A descendant's number is its parent's with its place among the
        // parent's children after it.
        {3, "\n1.  Thomas Hartwell was born", "\n+\t11\t    i.\tWilliam Hartwell; Birth:",
            "\n11.  William Hartwell, son of", "\n\t\t    i.\tArthur Hartwell; Birth:"},
        {4, "\n1.  Thomas Hartwell was born", "\n+\t2\t    i.\tWilliam Hartwell; Birth:",
            "\n2.  William Hartwell, son of", "\n\t\t    i.\tArthur Hartwell; Birth:"},
        {5, "\n1.1.  Thomas Hartwell was born", "\n+\t2.1\t    i.\tWilliam Hartwell; Birth:",
            "\n2.1.  William Hartwell, son of", "\n\t\t    i.\tArthur Hartwell; Birth:"},
        {6, "\n1.  Thomas Hartwell was born", "\n+\t1.1\t    i.\tWilliam Hartwell; Birth:",
            "\n1.1.  William Hartwell, son of", "\n\t\t    i.\tArthur Hartwell; Birth:"},
    };
    for (const Case& c : cases) {
        const QString text = RunWithNumbering(c.numbering, QStringLiteral("numbering%1.txt").arg(c.numbering));
        ASSERT_FALSE(text.isEmpty()) << c.numbering << messages.join(u'|').toStdString();
        for (const char* part : {c.thomas, c.williamLine, c.william, c.arthurLine})
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << c.numbering << ": " << part << "\n" << text.toStdString();
        // The children of the fourth child follow in order, numbered on.
        const qsizetype william = text.indexOf(QStringLiteral("William Hartwell; Birth"));
        const qsizetype clara = text.indexOf(QStringLiteral("Clara Hartwell; Birth"));
        EXPECT_TRUE(william > 0 && clara > william) << c.numbering;
        const QString claraRoman = c.numbering == 0 ? QStringLiteral("\t\t") : QStringLiteral("  iv.\t");
        EXPECT_TRUE(text.contains(claraRoman + QStringLiteral("Clara Hartwell; Birth"))) << c.numbering;
    }
}

TEST_F(NarrativeNumberingRunTest, RelationLinesOpenEachCouplesChildren)
{
    const QString text = RunWithNumbering(2, QStringLiteral("relation.txt"));
    ASSERT_FALSE(text.isEmpty());
    // Thomas's four children follow his entry; William's and Ann's
    // children follow theirs; Henry and Clara have none listed. Each line
    // names the place where all the couple's children were born.
    const QString thomasLine = QStringLiteral("\nChildren of Thomas and Eliza (Brook) Hartwell, all born in Ashby de \n"
                                              "la Zouch, Leicestershire, England:\n+\t1\t    i.\tWilliam");
    const QString williamLine = QStringLiteral("\nChildren of William and Margaret (Fenn) Hartwell, all born in \n"
                                               "Leicester, Leicestershire, England:\n\t\t    i.\tArthur");
    const QString annLine = QStringLiteral("\nChildren of Ann Hartwell and her husband, Joseph Carver, both born in \n"
                                           "Nottingham, Nottinghamshire, England:\n\t\t    i.\tMary Carver");
    for (const QString& line : {thomasLine, williamLine, annLine})
        EXPECT_EQ(text.count(line), 1) << line.toStdString() << "\n" << text.toStdString();
    EXPECT_LT(text.indexOf(thomasLine), text.indexOf(QStringLiteral("\n1.  William Hartwell, son of")));
    EXPECT_LT(text.indexOf(QStringLiteral("\n1.  William Hartwell, son of")), text.indexOf(williamLine));
    EXPECT_EQ(text.count(QStringLiteral("Children of")), 3);
    EXPECT_FALSE(text.contains(QStringLiteral("\\tab")));
    EXPECT_FALSE(text.contains(QStringLiteral("[TMR")));
}

TEST_F(NarrativeNumberingRunTest, WebPagesSetEachChildLineAsATableRow)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kDescendant);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kThomasOfTheSample);
    view->individualsPage()->generationsGroup()->button(1)->click();
    view->individualsPage()->firstGenerationEdit()->setText(QStringLiteral("1"));
    view->individualsPage()->lastGenerationEdit()->setText(QStringLiteral("2"));
    view->individualsPage()->webOutputBox()->click();
    const QString folder = dir.filePath(QStringLiteral("web"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("web")));
    CGenWebView* web = RunAsWebPages(view, folder, QStringLiteral("kids"));
    ASSERT_NE(web, nullptr) << messages.join(u'|').toStdString();
    // The pages as written, in the folder of the first one.
    const QDir pages = QFileInfo(web->Document()->m_web.m_pathName).absoluteDir();
    QString html;
    for (const QString& name : pages.entryList({QStringLiteral("kids*")}, QDir::Files, QDir::Name)) {
        QFile file(pages.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            html += QString::fromUtf8(file.readAll());
    }
    ASSERT_FALSE(html.isEmpty()) << web->Document()->m_web.m_pathName.toStdString();
    // No rich-text control words in the pages; the entry's number leads it.
    EXPECT_FALSE(html.contains(QStringLiteral("\\tab"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("[TMR")));
    EXPECT_TRUE(html.contains(QStringLiteral("1.  <b>Thomas Hartwell</b>"))) << html.toStdString();
    // The names' anchors left out, the relation line reads as written.
    QString plain = html;
    plain.remove(QRegularExpression(QStringLiteral(R"(<a name="[^"]*"></a>)")));
    EXPECT_TRUE(plain.contains(QStringLiteral(
        "Children of Thomas and Eliza (Brook) Hartwell, all born in Ashby de la Zouch, Leicestershire, England:")))
        << html.toStdString();
    // Each child in a row of four cells: mark, number, roman number, fields.
    const qsizetype line = plain.indexOf(QStringLiteral("Children of Thomas"));
    // The children's names in the capitals the report gives them.
    const qsizetype william = plain.indexOf(QStringLiteral("WILLIAM HARTWELL; Birth:"));
    ASSERT_TRUE(line > 0 && william > line);
    const QString row = plain.mid(line, william - line);
    EXPECT_EQ(row.count(QStringLiteral("<td")), 4) << row.toStdString();
    EXPECT_EQ(row.count(QStringLiteral("<table")), 1);
    EXPECT_EQ(QString(row).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).simplified(),
        QStringLiteral("Children of Thomas and Eliza (Brook) Hartwell, all born in Ashby de la Zouch, Leicestershire, "
                       "England: + 1 i."));
    EXPECT_EQ(html.count(QStringLiteral("ARTHUR HARTWELL; Birth:")), 1);
}

TEST_F(NarrativeNumberingRunTest, AncestorReportListsEachAncestorsChildren)
{
    constexpr int kArthurOfTheSample = 9;
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kAncestor);
    ASSERT_NE(view, nullptr);
    ChoosePerson(view, kArthurOfTheSample);
    CGenRepView* window = Run(view);
    ASSERT_NE(window, nullptr) << messages.join(u'|').toStdString();
    const QString text = QString::fromUtf8(SavedAs(window, QStringLiteral("ancestors.txt")));
    // Arthur's own children after his entry; William's after William's;
    // Margaret's entry, his wife's, does not list the same children again.
    const QString arthurs = QStringLiteral("\nThe children of Arthur and Dorothy (Lane) Hartwell, all born in \n"
                                           "Leicester, Leicestershire, England, were:\n\t\t    i.\tPeter Hartwell; Birth:");
    // Arthur's line continues through his own entry: his child line gives
    // its number.
    const QString williams = QStringLiteral("\nThe children of William and Margaret (Fenn) Hartwell, all born in \n"
                                            "Leicester, Leicestershire, England, were:\n\t1\t    i.\tArthur Hartwell; Birth:");
    EXPECT_EQ(text.count(arthurs), 1) << text.toStdString();
    EXPECT_EQ(text.count(williams), 1) << text.toStdString();
    // The last generation asked for, the grandparents', lists its children
    // too, William numbered as the entry he has.
    const QString thomass = QStringLiteral("\nThe children of Thomas and Eliza (Brook) Hartwell, all born in Ashby \n"
                                           "de la Zouch, Leicestershire, England, were:\n\t2\t    i.\tWilliam Hartwell; Birth:");
    EXPECT_EQ(text.count(thomass), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("children of")), 3) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\t\t  iii.\tGeorge Hartwell; Birth:")), 1);
    // The entries numbered in order: Arthur, his father, his mother.
    const qsizetype arthur = text.indexOf(QStringLiteral("\n1.  Arthur Hartwell, son of William Hartwell"));
    const qsizetype william = text.indexOf(QStringLiteral("\n2.  William Hartwell, son of Thomas Hartwell"));
    const qsizetype margaret = text.indexOf(QStringLiteral("\n3.  Margaret Fenn was born"));
    EXPECT_TRUE(arthur >= 0 && arthur < text.indexOf(arthurs) && text.indexOf(arthurs) < william) << text.toStdString();
    EXPECT_TRUE(william < text.indexOf(williams) && text.indexOf(williams) < margaret);
    const qsizetype thomas = text.indexOf(QStringLiteral("\n4.  Thomas Hartwell was born"));
    const qsizetype eliza = text.indexOf(QStringLiteral("\n5.  Eliza Brook was born"));
    EXPECT_TRUE(margaret < thomas && thomas < text.indexOf(thomass) && text.indexOf(thomass) < eliza);
    EXPECT_FALSE(text.contains(QStringLiteral("Margaret Fenn and William Hartwell")));
}

TEST_F(NarrativeNumberingRunTest, AChildWithOneKnownParent)
{
    // Henry, Thomas's third child, gets a family of his own whose mother is
    // not known, with one child in it (the last child of the sample, linked
    // here as well).
    const QList<QVariantList> children = db->Query(QStringLiteral(
        "SELECT c.[Child Ref] FROM [Child to Family Links] AS c JOIN [Families] AS f ON f.[ID] = c.[Family Ref] "
        "WHERE f.[Father] = ? ORDER BY c.[ID]"), {kThomasOfTheSample});
    ASSERT_GE(children.size(), 3);
    const int henry = children.at(2).at(0).toInt();
    const int child = db->QueryValue(QStringLiteral("SELECT MAX([Child Ref]) FROM [Child to Family Links]")).toInt();
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, 0)"), {henry}), 1);
    const int family = db->QueryValue(QStringLiteral("SELECT MAX([ID]) FROM [Families]")).toInt();
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
        "VALUES (?, ?, 0)"), {child, family}), 1);
    const QString text = RunWithNumbering(2, QStringLiteral("oneparent.txt"));
    ASSERT_FALSE(text.isEmpty());
    // The line names Henry alone; no empty name, no unknown surname.
    const qsizetype entry = text.indexOf(QStringLiteral("\n3.  Henry Hartwell, son of"));
    const qsizetype line = text.indexOf(QStringLiteral("\nChild of Henry Hartwell:\n\t\t    i.\t"));
    EXPECT_TRUE(entry > 0 && line > entry) << text.toStdString();
    EXPECT_LT(line, text.indexOf(QStringLiteral("\n4.  Clara Hartwell, daughter of")));
    EXPECT_FALSE(text.contains(QStringLiteral("[-?-]")));
    EXPECT_FALSE(text.contains(QStringLiteral(" and  ")));
}

TEST_F(NarrativeNumberingRunTest, EachMarriageHasItsOwnGroupOfChildren)
{
    // Thomas gets a second wife (a woman of the sample not related to him)
    // and one child with her: the grandchild with the highest id, linked here
    // as well.
    const int wife = db->QueryValue(QStringLiteral(
        "SELECT MAX([ID]) FROM [Individuals] WHERE [Sex] = 'F' AND [ID] NOT IN (SELECT [Child Ref] FROM "
        "[Child to Family Links])")).toInt();
    ASSERT_GT(wife, 0);
    const int child = db->QueryValue(QStringLiteral("SELECT MAX([Child Ref]) FROM [Child to Family Links]")).toInt();
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, ?)"),
                  {kThomasOfTheSample, wife}), 1);
    const int family = db->QueryValue(QStringLiteral("SELECT MAX([ID]) FROM [Families]")).toInt();
    ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
        "VALUES (?, ?, 0)"), {child, family}), 1);
    const QString text = RunWithNumbering(2, QStringLiteral("twowives.txt"));
    ASSERT_FALSE(text.isEmpty());
    // The first marriage's four children, then the second marriage's one,
    // each group under its own line naming the wife by her place.
    const qsizetype first = text.indexOf(QStringLiteral("\nChildren of Thomas Hartwell and his first wife, Eliza Brook"));
    const qsizetype second = text.indexOf(QStringLiteral("\nChild of Thomas Hartwell and his second wife, "));
    const qsizetype clara = text.indexOf(QStringLiteral("\n+\t4\t  iv.\tClara Hartwell; Birth:"));
    EXPECT_TRUE(first > 0 && clara > first && second > clara) << text.toStdString();
    // The second group numbers its child from one again.
    EXPECT_TRUE(text.mid(second).contains(QStringLiteral(":\n\t\t    i.\t"))) << text.mid(second, 300).toStdString();
    EXPECT_LT(second, text.indexOf(QStringLiteral("\nSecond Generation")));
}
