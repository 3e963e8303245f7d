// The further choices of the selection page, set as the user sets them on
// the real page and run from the real main window on the sample family:
// each one changes the report written.
#include "ReportRunFixture.h"
#include "support/SamplePeople.h"

#include "layout/DrawTable.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

namespace {

class SelectionChoicesRunTest : public ReportRunFixture
{
protected:
    template <typename T> T* ChoiceOf(CRepOptionsView* view, int id)
    {
        auto* control = qobject_cast<T*>(view->individualsPage()->choiceControl(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    static void ChooseIndex(QComboBox* combo, int index)
    {
        ASSERT_NE(combo, nullptr);
        ASSERT_GT(combo->count(), index);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void TypeText(QLineEdit* edit, const QString& text)
    {
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
        emit edit->textEdited(text);
    }
    // The report of the type about the people, with the choice made by
    // choose (none: the defaults), saved as text; its family tables are
    // counted into tables.
    QString RunWith(int type, const QList<int>& people, const std::function<void(CRepOptionsView*)>& choose,
        int* tables = nullptr, const QString& name = QStringLiteral("run.txt"))
    {
        CRepOptionsView* view = OpenFromReportsMenu(type);
        EXPECT_NE(view, nullptr);
        if (!view)
            return {};
        CRepIndividualsPage* selection = view->individualsPage();
        EXPECT_TRUE(view->sheet()->SetActivePage(selection));
        for (qsizetype i = 0; i < people.size(); ++i)
            selection->TypeIntoRow(int(i), QString::number(people.at(i)));
        if (choose)
            choose(view);
        CGenRepView* window = Run(view);
        EXPECT_NE(window, nullptr) << messages.join(u'|').toStdString();
        if (!window)
            return {};
        if (tables) {
            *tables = 0;
            for (CDrawObj* object : window->Document()->Doc()->GetObjects())
                *tables += dynamic_cast<CTableBox*>(object) != nullptr ? 1 : 0;
        }
        return QString::fromUtf8(SavedAs(window, name));
    }
};

} // namespace

// The pages show each choice only for the report types that read it.
TEST_F(SelectionChoicesRunTest, EachReportTypeShowsItsChoices)
{
    const struct
    {
        int type;
        QList<int> shown;
        QList<int> hidden;
    } cases[] = {
        {ReportType::kAncestor, {1740, 1269, 1275}, {1741, 1748, 1151, 1097, 1915, 1279, 1916, 2557}},
        {ReportType::kPedigree, {1151, 1097, 1269}, {1740, 1741, 1748, 1275, 1916}},
        {ReportType::kDescendant, {1740, 1741, 1269, 1275}, {1748, 1151, 1097, 1916}},
        {ReportType::kFamily, {1748, 1749, 1750, 1275, 1915, 1269}, {1740, 1741, 1151, 1916}},
        {ReportType::kIndividual, {1748, 1749, 1750, 1269}, {1275, 1915, 1740}},
        {ReportType::kIndividualsList, {1279, 1280, 1282, 1916}, {2557, 1740, 1269, 1748}},
        {ReportType::kProjectsList, {1279, 1280, 1282, 1916, 2557}, {1740, 1269}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CRepOptionsView* view = OpenFromReportsMenu(c.type);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->sheet()->SetActivePage(view->individualsPage()));
        for (const int id : c.shown) {
            ASSERT_NE(view->individualsPage()->choiceControl(id), nullptr) << id;
            EXPECT_TRUE(view->individualsPage()->choiceControl(id)->isVisible()) << id;
        }
        for (const int id : c.hidden)
            EXPECT_FALSE(view->individualsPage()->choiceControl(id)->isVisible()) << id;
    }
}

// The family count can be typed once blank child rows are asked for; the
// relatives' choice of an individual report follows the radios.
TEST_F(SelectionChoicesRunTest, ChoicesAreUsableAsTheOthersAllow)
{
    CRepOptionsView* view = OpenFromReportsMenu(ReportType::kFamily);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->sheet()->SetActivePage(view->individualsPage()));
    // Family groups: the form the blank rows belong to.
    ChooseIndex(view->individualsPage()->subtypeCombo(), 0);
    auto* blank = ChoiceOf<QCheckBox>(view, 1275);
    ASSERT_NE(blank, nullptr);
    if (blank->isChecked())
        blank->click();
    EXPECT_FALSE(view->individualsPage()->choiceControl(1915)->isEnabled());
    blank->click();
    EXPECT_TRUE(view->individualsPage()->choiceControl(1915)->isEnabled());
    EXPECT_EQ(view->options().m_Switch1275, 1);
    ChoiceOf<QRadioButton>(view, 1750)->click();
    EXPECT_EQ(view->options().m_FamilyIndividualMode, 2);
}

// Each choice changes the report: the pedigree's caption, a list's row
// limit, the relatives' families of a family report, the connection of two
// people in a descendant report.
TEST_F(SelectionChoicesRunTest, EachChoiceChangesTheReport)
{
    // The pedigree caption shows on the first chart's heading line.
    {
        const QString before = RunWith(ReportType::kPedigree, {kThomas}, {});
        const QString after = RunWith(ReportType::kPedigree, {kThomas}, [this](CRepOptionsView* view) {
            TypeText(ChoiceOf<QLineEdit>(view, 1097), QStringLiteral("of the Hartwell line"));
        });
        EXPECT_FALSE(before.contains(QStringLiteral("of the Hartwell line")));
        EXPECT_TRUE(after.contains(QStringLiteral("of the Hartwell line"))) << after.toStdString();
    }
    // A list of every individual stops at the rows it is given, its
    // heading row counted.
    {
        static const QRegularExpression row(QStringLiteral("^\\t\\d+\\t"), QRegularExpression::MultilineOption);
        const auto rows = [](const QString& text) {
            int count = 0;
            for (auto match = row.globalMatch(text); match.hasNext(); match.next())
                ++count;
            return count;
        };
        const auto everybody = [](CRepOptionsView* view) {
            if (QCheckBox* all = view->individualsPage()->bitBox(RepSelectionRules::kBitAll); all && !all->isChecked())
                all->click();
        };
        const QString before = RunWith(ReportType::kIndividualsList, {}, everybody);
        const QString after = RunWith(ReportType::kIndividualsList, {}, [&](CRepOptionsView* view) {
            everybody(view);
            TypeText(ChoiceOf<QLineEdit>(view, 1916), QStringLiteral("3"));
        });
        EXPECT_GT(rows(before), 3) << before.toStdString();
        EXPECT_EQ(rows(after), 2) << after.toStdString();
    }
    // A family report of a person with the descendants' families has more
    // family sheets than of the person's own families only.
    {
        int own = 0, withDescendants = 0;
        RunWith(ReportType::kFamily, {kThomas}, {}, &own);
        RunWith(ReportType::kFamily, {kThomas},
            [this](CRepOptionsView* view) { ChoiceOf<QRadioButton>(view, 1750)->click(); }, &withDescendants);
        EXPECT_GT(own, 0);
        EXPECT_GT(withDescendants, own);
    }
    // Two people in a descendant report: the outline of their connection
    // is one report about the two, not two descendant reports.
    {
        const QString before = RunWith(ReportType::kDescendant, {kThomas, kArthur}, {});
        const QString after = RunWith(ReportType::kDescendant, {kThomas, kArthur},
            [this](CRepOptionsView* view) { ChooseIndex(ChoiceOf<QComboBox>(view, 1740), 3); });
        EXPECT_FALSE(after.isEmpty());
        EXPECT_NE(before, after);
    }
}
