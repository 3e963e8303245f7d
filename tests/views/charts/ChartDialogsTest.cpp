// The chart object properties dialog and the chart size dialog, on a box,
// legend, title and picture of a chart document and on a chart's facts.
#include "support/SampleProgramFixture.h"

#include "charts/Box.h"
#include "charts/ChartOptionsDoc.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "foundation/StringLoader.h"
#include "layout/GenDoc.h"
#include "layout/LegendBox.h"
#include "layout/PictureBox.h"
#include "layout/TitleBox.h"
#include "model/IndividualsSet.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "views/charts/ChartObjectDlg.h"
#include "views/charts/ChartSizeDialog.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Each test builds charts, objects and a dialog on the stack, hands them to the dialog and reads
// back its labels and fields. No window of the main program is opened. The two helpers supply a
// person from the sample database and the name the dialog is expected to show for him.
class ChartDialogsTest : public SampleProgramTest
{
protected:
    int FirstPersonId() const
    {
        return db->QueryValue(QStringLiteral("SELECT MIN([Ind ID]) FROM [Individual Names]"), {}).toInt();
    }
    QString DisplayName(int id) const
    {
        // The name is read straight from the fixture's db, so it does not depend on which database
        // is active. An unknown id gives an empty string, which the caller must rule out before
        // comparing.
        CIndividualsSet people(db);
        people.Open();
        return people.FindByID(id) ? people.FormatDisplayName(2, 0x10, QString()) : QString();
    }
};

} // namespace

TEST_F(ChartDialogsTest, PagesTextOfAnObjectOnTheChartsPageGrid)
{
    CGenDoc chart;
    CDrawObj object(PageRect(0, 0, 100, 100), &chart);
    CChartObjectDlg dialog;
    struct Case
    {
        int across, down;
        CChartObjectDlg::PageSpan span;
        const char* text;
    };
    // The span holds first and last column, then first and last row, counted from 1. Pages are
    // numbered along the rows: on a grid 3 across, column 1 of row 2 is (2 - 1) * 3 + 1 = 4. A
    // chart of one page shows the bare number without the h and v part.
    const Case cases[] = {
        {3, 2, {2, 3, 1, 1}, "2-3 (2-3h 1v)"},
        {1, 1, {1, 1, 1, 1}, "1"},
        {3, 2, {1, 1, 2, 2}, "4 (1h 2v)"},
    };
    for (const Case& c : cases) {
        chart.m_nPagesAcross = c.across;
        chart.m_nPagesDown = c.down;
        // One dialog serves all the cases, so each call must also replace what the previous object
        // left.
        dialog.SetObject(&object, &chart, c.span);
        EXPECT_EQ(FindControl<QLabel>(&dialog, 2077)->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(dialog.m_strKind, ResString(1782));
        EXPECT_TRUE(dialog.m_strIndividual.isEmpty());
    }
}

TEST_F(ChartDialogsTest, BoxNamesComeFromTheChartsDatabaseEvenWithNoneActive)
{
    const int personId = FirstPersonId();
    ASSERT_GT(personId, 0);
    const QString name = DisplayName(personId);
    ASSERT_FALSE(name.isEmpty());
    CChartOptionsDoc options;
    CGenDoc chart;
    chart.SetDatabaseDoc(database);
    CIndividualNode person;
    person.m_ID = personId;
    CIndividualNode partner;
    partner.m_ID = 999999; // not in the database
    CFamilyNode family;
    family.m_ID = 42;
    CBox box(&person, nullptr, 0, &options, nullptr);
    box.m_pPartner = &partner;
    box.m_pFamily = &family;
    // With no active database the name can only be found through the chart's own document, set
    // above.
    AppServices::setActiveDatabase(nullptr);
    CChartObjectDlg dialog;
    dialog.SetObject(&box, &chart, {});
    AppServices::setActiveDatabase(database);
    EXPECT_EQ(FindControl<QLabel>(&dialog, 2074)->text(), name);
    // A person who cannot be found is shown by his number.
    EXPECT_EQ(dialog.m_strPartner, QStringLiteral("999999"));
    EXPECT_EQ(dialog.m_strKind, ResString(1777).replace(QStringLiteral("%d"), QStringLiteral("42")));
    // The line above would also pass if the resource text had no %d, since replace would then
    // change nothing. This one proves that the family number is really shown.
    EXPECT_TRUE(dialog.m_strKind.contains(QStringLiteral("42")));
    // The family stays set, so it is the missing partner alone that changes the kind text.
    box.m_pPartner = nullptr;
    dialog.SetObject(&box, &chart, {});
    EXPECT_EQ(dialog.m_strKind, ResString(1778));
    EXPECT_TRUE(dialog.m_strPartner.isEmpty());
}

TEST_F(ChartDialogsTest, VisibleCheckChangesTheObjectOnlyOnApplyOrOK)
{
    CGenDoc chart;
    CDrawObj object(PageRect(0, 0, 100, 100), &chart);
    object.m_nFlags = 0x1;
    int applied = 0;
    CChartObjectDlg dialog;
    // OK without a change leaves the object and the chart alone.
    dialog.SetObject(&object, &chart, {}, [&applied] { ++applied; });
    // The callback counts real changes only, so OK on an untouched dialog must not call it.
    dialog.OnOKClicked();
    EXPECT_EQ(object.m_nFlags, 0x1);
    EXPECT_FALSE(chart.IsModified());
    EXPECT_EQ(applied, 0);
    dialog.SetObject(&object, &chart, {}, [&applied] { ++applied; });
    QCheckBox* visible = dialog.visibleCheck();
    EXPECT_TRUE(visible->isChecked());
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
    // Three clicks, an odd number, leave the check off and so different from the object. Until
    // Apply, only the dialog knows of it.
    visible->click();
    visible->click();
    visible->click();
    EXPECT_EQ(object.m_nFlags, 0x1);
    EXPECT_FALSE(chart.IsModified());
    EXPECT_TRUE(dialog.applyButton()->isEnabled());
    dialog.applyButton()->click();
    // 0x4000 records that the user has chosen, and 0x2000 that he chose visible. Hidden is
    // therefore 0x4000 alone, and the object's other bit, 0x1, is kept.
    EXPECT_EQ(object.m_nFlags, 0x1 | 0x4000);
    EXPECT_TRUE(chart.IsModified());
    EXPECT_EQ(applied, 1);
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
    // Opened again, the dialog shows the user's choice.
    dialog.SetObject(&object, &chart, {});
    EXPECT_FALSE(visible->isChecked());
    visible->click();
    dialog.OnOKClicked();
    EXPECT_EQ(object.m_nFlags, 0x1 | 0x4000 | 0x2000);
}

TEST_F(ChartDialogsTest, LegendsAndTitlesPlacedNowhereStartHidden)
{
    CChartOptionsDoc options;
    CGenDoc chart;
    chart.m_pOptions = &options;
    CLegendBox legend;
    CTitleBox title;
    CPictureBox picture;
    CChartObjectDlg dialog;
    struct Case
    {
        int legendPlacement, titlePlacement;
        bool legendVisible, titleVisible;
    };
    // Placements 1 and 2 hide the object, 0 and 3 show it. The pairs 1, 3 and 3, 1 would fail if
    // the legend were judged by the title's placement or the reverse.
    const Case cases[] = {{0, 0, true, true}, {1, 3, false, true}, {2, 2, false, false}, {3, 1, true, false}};
    for (const Case& c : cases) {
        options.Value(CChartOptionsDoc::kValueLegendPlacement) = c.legendPlacement;
        options.Value(CChartOptionsDoc::kValueTitlePlacement) = c.titlePlacement;
        dialog.SetObject(&legend, &chart, {});
        EXPECT_EQ(dialog.visibleCheck()->isChecked(), c.legendVisible) << c.legendPlacement;
        EXPECT_EQ(dialog.m_strKind, ResString(1779));
        dialog.SetObject(&title, &chart, {});
        EXPECT_EQ(dialog.visibleCheck()->isChecked(), c.titleVisible) << c.titlePlacement;
        EXPECT_EQ(dialog.m_strKind, ResString(1780));
    }
    // The last case left the legend shown and the title hidden; a picture is visible regardless.
    dialog.SetObject(&picture, &chart, {});
    EXPECT_EQ(dialog.m_strKind, ResString(1781));
    EXPECT_TRUE(dialog.visibleCheck()->isChecked());
    // A user's choice wins over the placement.
    options.Value(CChartOptionsDoc::kValueLegendPlacement) = 1;
    // Placement 1 alone would hide the legend, as in the second case above.
    legend.m_nFlags = 0x4000 | 0x2000;
    dialog.SetObject(&legend, &chart, {});
    EXPECT_TRUE(dialog.visibleCheck()->isChecked());
}

TEST_F(ChartDialogsTest, SizeDialogShowsTheChartOrSaysThereIsNone)
{
    CChartSizeDialog dialog;
    EXPECT_EQ(dialog.field(0)->text(), ResString(1786));
    for (int i = 1; i < 10; ++i)
        EXPECT_TRUE(dialog.field(i)->text().isEmpty()) << i;
    ChartOptionsPages::ChartSizeFacts facts;
    facts.objects = 12;
    facts.persons = 9;
    facts.families = 3;
    facts.roots = 1;
    facts.personLevels = 3;
    facts.levels = 4;
    facts.nonAdjacentLinks = 1;
    facts.width = 2540;
    facts.height = 1000;
    facts.pagesAcross = 3;
    facts.pagesDown = 2;
    // The measurement system is a program-wide setting, so it is put back after the loop. The
    // checks inside are EXPECT, not ASSERT, because a failed ASSERT would return before that.
    const int metricBefore = GetOptionsDoc().MeasurementSystem;
    for (const int metric : {0, 1}) {
        GetOptionsDoc().MeasurementSystem = metric;
        dialog.SetChartDocument(facts);
        EXPECT_EQ(dialog.field(0)->text(), QStringLiteral("12"));
        EXPECT_EQ(dialog.field(1)->text(), QStringLiteral("9"));
        EXPECT_EQ(dialog.field(6)->text(), QStringLiteral("1"));
        // Sizes come in hundredths of an inch: 2540 is 25.400 in, and 2540 * 0.254 gives 645.16
        // mm.
        EXPECT_EQ(dialog.field(7)->text(), metric ? QStringLiteral("645.16 mm") : QStringLiteral("25.400 in"));
        EXPECT_EQ(dialog.field(8)->text(), metric ? QStringLiteral("254.00 mm") : QStringLiteral("10.000 in"));
        EXPECT_EQ(dialog.field(9)->text(), QStringLiteral("3 x 2"));
    }
    GetOptionsDoc().MeasurementSystem = metricBefore;
    // Passing no facts must also clear the values left by the chart shown before.
    dialog.SetChartDocument(std::nullopt);
    EXPECT_EQ(dialog.field(0)->text(), ResString(1786));
    EXPECT_TRUE(dialog.field(9)->text().isEmpty());
}
