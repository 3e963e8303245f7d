// What the individuals window shows a user in the running program: the
// pedigree page joins each person to his parents with lines, and a larger
// list font set in the preferences widens the lists' columns so that dates
// are not cut.
#include "support/SampleProgramFixture.h"
#include "support/SamplePeople.h"

#include "platform/Profile.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/DialogFonts.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/ViewKinds.h"
#include "ui/controls/ColorChooserButton.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/PedigreePage.h"
#include "views/individuals/SummaryPage.h"
#include "views/prefs/OptionsView.h"
#include "views/prefs/PrefsFonts.h"

#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

namespace {

class ListsAndPagesAsAUserSeesThemTest : public SampleProgramTest
{
protected:
    void TearDown() override
    {
        CColorChooserButton::SetFontPrompt({});
        SampleProgramTest::TearDown();
        Profile::RemoveSection(QStringLiteral("Display"));
    }
    CIndividualsView* Individual(int id)
    {
        auto* view = qobject_cast<CIndividualsView*>(
            frame->OpenView(kViewIndividuals, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
        EXPECT_NE(view, nullptr);
        if (view) {
            EXPECT_TRUE(view->GoToRecord(id, true));
        }
        Settle();
        return view;
    }
    // Whether any pixel of the rectangle is drawn dark on the page's light
    // ground.
    static bool DarkIn(const QImage& image, const QRect& area)
    {
        const QRect inside = area.intersected(image.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    return true;
        return false;
    }
    // The widths the summary's lists give their date columns, and the
    // widest date each shows, in the list font.
    struct DateFit
    {
        int eventsColumn = 0;
        int eventsText = 0;
        int childrenColumn = 0;
        int childrenText = 0;
    };
    static DateFit Fit(CSummaryPage* page)
    {
        const QFontMetrics metrics(MakePointFont(GetOptionsDoc().ListsFont));
        DateFit fit;
        CMyListCtrl* events = page->eventsList();
        CMyListCtrl* children = page->childrenList();
        fit.eventsColumn = events->columnWidth(CSummaryPage::kEventDate);
        fit.childrenColumn = children->columnWidth(CSummaryPage::kChildBirth);
        for (int row = 0; row < events->GetItemCount(); ++row)
            fit.eventsText = qMax(fit.eventsText, metrics.horizontalAdvance(events->GetItemText(row, CSummaryPage::kEventDate)));
        for (int row = 0; row < children->GetItemCount(); ++row)
            fit.childrenText
                = qMax(fit.childrenText, metrics.horizontalAdvance(children->GetItemText(row, CSummaryPage::kChildBirth)));
        return fit;
    }
};

} // namespace

// Peter's parents, grandparents and great-grandparents: each couple's
// fields are joined by a bracket left of them that runs to their child's
// field, the shown person's parents by one of their own.
TEST_F(ListsAndPagesAsAUserSeesThemTest, ThePedigreePageJoinsEachPersonToHisParents)
{
    CIndividualsView* view = Individual(kPeter);
    ASSERT_NE(view, nullptr);
    CPedigreePage* page = view->pedigreePage();
    ASSERT_TRUE(view->sheet()->SetActivePage(page));
    Settle();
    ASSERT_FALSE(page->field(PedigreeSlot::Father)->text().isEmpty());
    ASSERT_FALSE(page->field(PedigreeSlot::FathersFather)->text().isEmpty());
    const QImage image = page->grab().toImage();
    const auto box = [page](int slot) { return page->field(slot)->geometry(); };
    struct Couple
    {
        int child;
        int father;
        int mother;
    };
    const Couple couples[] = {
        {-1, PedigreeSlot::Father, PedigreeSlot::Mother},
        {PedigreeSlot::Father, PedigreeSlot::FathersFather, PedigreeSlot::FathersMother},
        {PedigreeSlot::Mother, PedigreeSlot::MothersFather, PedigreeSlot::MothersMother},
        {PedigreeSlot::FathersFather, PedigreeSlot::FathersFathersFather, PedigreeSlot::FathersFathersMother},
        {PedigreeSlot::MothersMother, PedigreeSlot::MothersMothersFather, PedigreeSlot::MothersMothersMother},
    };
    for (const Couple& couple : couples) {
        SCOPED_TRACE(couple.father);
        const QRect father = box(couple.father);
        const QRect mother = box(couple.mother);
        // The ten pixels left of each parent's field, at its middle...
        EXPECT_TRUE(DarkIn(image, QRect(father.left() - 10, father.center().y(), 10, 1)));
        EXPECT_TRUE(DarkIn(image, QRect(mother.left() - 10, mother.center().y(), 10, 1)));
        // ...and the strip between the father and the mother, or their child.
        const int below = couple.child < 0 ? mother.top() : box(couple.child).top();
        const QRect strip(father.left() - 10, father.bottom() + 2, 10, qMax(1, below - father.bottom() - 4));
        EXPECT_TRUE(DarkIn(image, QRect(strip.left(), strip.center().y(), strip.width(), 1)));
    }
    // Nothing is drawn between the father's half and the mother's half,
    // right of the parents' fields.
    const QRect father = box(PedigreeSlot::Father);
    EXPECT_FALSE(DarkIn(image, QRect(father.right() + 2, box(PedigreeSlot::FathersMothersMother).bottom() + 2, 4,
                                   box(PedigreeSlot::MothersFathersFather).top() - box(PedigreeSlot::FathersMothersMother).bottom() - 4)));
}

// A list font of fourteen points, chosen in the preferences window and
// confirmed: the individual's events and children show their dates whole.
TEST_F(ListsAndPagesAsAUserSeesThemTest, ALargerListFontWidensTheDateColumns)
{
    CIndividualsView* view = Individual(kThomas);
    ASSERT_NE(view, nullptr);
    const DateFit before = Fit(view->summaryPage());
    ASSERT_GT(before.eventsText, 0);
    ASSERT_GT(before.childrenText, 0);
    EXPECT_GE(before.eventsColumn, before.eventsText);
    EXPECT_GE(before.childrenColumn, before.childrenText);

    CColorChooserButton::SetFontPrompt([](CLogFontEx& entry, const QString&, QWidget*) {
        entry.lfHeight = -140;
        return true;
    });
    ASSERT_TRUE(frame->RunCommand(kCmdPreferences));
    Settle();
    auto* options = qobject_cast<COptionsView*>(frame->OpenView(kViewPreferences, nullptr, 0));
    ASSERT_NE(options, nullptr);
    CPrefsFonts* fonts = nullptr;
    for (CPrefsPage* page : options->pages())
        if (auto* wanted = qobject_cast<CPrefsFonts*>(page))
            fonts = wanted;
    ASSERT_NE(fonts, nullptr);
    options->sheet()->SetActivePage(fonts);
    fonts->button(1349)->Click(false); // the lists' font
    options->button(COptionsView::kOK)->click();
    Settle();
    ASSERT_EQ(GetOptionsDoc().ListsFont.lfHeight, -140);

    view = Individual(kThomas);
    ASSERT_NE(view, nullptr);
    const DateFit after = Fit(view->summaryPage());
    EXPECT_GT(after.eventsText, before.eventsText);
    EXPECT_GE(after.eventsColumn, after.eventsText);
    EXPECT_GE(after.childrenColumn, after.childrenText);
    EXPECT_GT(after.childrenColumn, before.childrenColumn);
}
