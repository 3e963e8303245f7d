/*
 * Checks how an options page moves values between a struct and its controls, and how it reacts
 * when the user changes one. SamplePage binds its controls to members of SampleOptions;
 * TransferData(true) stores the controls into those members and TransferData(false) loads them
 * back. A change can store, reload and tell the view in several orders, and the page's overrides
 * write each step to a log that the tests compare. The fixture opens the page inside an options
 * view and must do so before a test touches page.
 */
#include <gtest/gtest.h>

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MySheet.h"
#include "ui/OptionsPage.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>

#include <cmath>
#include <memory>

namespace {

// The options a page edits: a switch, a set of bits, a mode, a list choice,
// a title, a generation count and a margin kept in hundredths of an inch.
struct SampleOptions
{
    int boxes = 1;
    // Bits 0x1 and 0x4 are set but only 0x4 has a control, so 0x1 shows whether a store spares its
    // neighbours.
    int bits = 0x5;
    int mode = 2;
    int layout = 1;
    // Holds the data of the chosen item, not its row: 501 stands in row 1 of the list.
    int researcher = 0;
    QString title = QStringLiteral("Descendants of Thomas");
    int generations = 4;
    int spin = 7;
    int margin = 75;
};

using OptionShape = COptionsPage::ChangeShape;

// Every change is logged: the stores and loads of the page, and the
// view's being told.
class SamplePage : public COptionsPage
{
public:
    // The bindings write straight into options and the steps into log, so both must outlive the
    // page. modeShape affects the radio buttons alone; the other controls have a fixed shape.
    SamplePage(SampleOptions& options, QStringList& log, OptionShape modeShape)
        : COptionsPage(1700)
        , m_log(log)
    {
        boxes = new QCheckBox(this);
        bit4 = new QCheckBox(this);
        group = new QButtonGroup(this);
        // The button ids equal the mode values, so checking button 0 stores mode 0.
        for (int id = 0; id < 3; ++id)
            group->addButton(new QRadioButton(this), id);
        layout = new QComboBox(this);
        layout->addItems({QStringLiteral("Down"), QStringLiteral("Up"), QStringLiteral("Left")});
        researcher = new QComboBox(this);
        researcher->addItem(QStringLiteral("(none)"), 0);
        researcher->addItem(QStringLiteral("Ann Green"), 501);
        title = new QLineEdit(this);
        generations = new QLineEdit(this);
        spin = new QSpinBox(this);
        margin = new QLineEdit(this);
        dependent = new QLineEdit(this);
        BindCheck(boxes, options.boxes);
        BindBits(bit4, options.bits, 0x4, OptionShape::StoreReloadNotify);
        BindChoice(group, options.mode, modeShape);
        BindIndex(layout, options.layout);
        BindItemData(researcher, options.researcher);
        BindText(title, options.title);
        // Both limits are allowed: 999 is stored, while 1000 and -1 are refused.
        BindNumber(generations, options.generations, 0, 999);
        BindSpin(spin, options.spin);
        // Inches shown, hundredths kept.
        BindMeasure(margin, options.margin, {[](int stored) { return stored / 100.0; },
                                                [](double shown) { return int(std::lround(shown * 100)); }});
        // LoadOptions follows this pointer, so it must be set before the first load.
        m_options = &options;
    }

    // The step is logged before the base does its work, so a store that gets refused appears in
    // the log as well.
    bool TransferData(bool save) override
    {
        m_log << (save ? QStringLiteral("store") : QStringLiteral("load"));
        return COptionsPage::TransferData(save);
    }
    // Does not call the base, so in these tests a notification ends in the log.
    void NotifyViewChanged() override { m_log << QStringLiteral("notify"); }

    QCheckBox* boxes;
    QCheckBox* bit4;
    QButtonGroup* group;
    QComboBox* layout;
    QComboBox* researcher;
    QLineEdit* title;
    QLineEdit* generations;
    QSpinBox* spin;
    QLineEdit* margin;
    // Enabled only in mode 0: the rule the page applies at each load.
    QLineEdit* dependent;

protected:
    // Goes by the stored mode, not by the button shown. After a click that stores nothing, the
    // control keeps its state until a later load.
    void LoadOptions() override { dependent->setEnabled(m_options->mode == 0); }

private:
    QStringList& m_log;
    SampleOptions* m_options = nullptr;
};

// An options window: no table, one record shown (its options).
class OptionsViewDouble : public CMyDaoRecordView
{
public:
    OptionsViewDouble()
        : CMyDaoRecordView(nullptr, 41)
    {
        SetOptionsView(true);
    }
};

class OptionsPageTest : public ::testing::Test
{
protected:
    // The page joins the sheet before the initial update, after which it must hold data. The log
    // is emptied last, so a test sees only steps it caused itself. A failed ASSERT leaves this
    // helper but not the calling test.
    void Open(OptionShape modeShape = OptionShape::StoreNotifyReload)
    {
        view = std::make_unique<OptionsViewDouble>();
        page = new SamplePage(options, log, modeShape);
        view->sheet()->AddPage(page);
        view->OnInitialUpdate();
        ASSERT_TRUE(page->holdsData());
        log.clear();
    }

    ScopedAppServices services;
    // options and log stand before view so that they are destroyed after it, since the page refers
    // to both.
    SampleOptions options;
    QStringList log;
    std::unique_ptr<OptionsViewDouble> view;
    SamplePage* page = nullptr;
};

} // namespace

TEST_F(OptionsPageTest, ALoadShowsEveryMemberInItsControlAndAppliesTheRules)
{
    Open();
    EXPECT_TRUE(page->boxes->isChecked());
    EXPECT_TRUE(page->bit4->isChecked());
    EXPECT_EQ(page->group->checkedId(), 2);
    EXPECT_EQ(page->layout->currentIndex(), 1);
    EXPECT_EQ(page->researcher->currentIndex(), 0);
    EXPECT_EQ(page->title->text(), QStringLiteral("Descendants of Thomas"));
    EXPECT_EQ(page->generations->text(), QStringLiteral("4"));
    EXPECT_EQ(page->spin->value(), 7);
    EXPECT_EQ(page->margin->text(), QStringLiteral("0.75"));
    EXPECT_FALSE(page->dependent->isEnabled());

    // Values without their control's item show nothing chosen; loading is
    // no change of the user's.
    options = {0, 0x1, 7, 9, 501, QString(), 12, 99, 250};
    ASSERT_TRUE(page->TransferData(false));
    EXPECT_FALSE(page->boxes->isChecked());
    EXPECT_FALSE(page->bit4->isChecked());
    // Mode 7 has no button and layout 9 no row, whereas researcher 501 is found by its item data
    // in row 1.
    EXPECT_EQ(page->group->checkedButton(), nullptr);
    EXPECT_EQ(page->layout->currentIndex(), -1);
    EXPECT_EQ(page->researcher->currentIndex(), 1);
    EXPECT_EQ(page->margin->text(), QStringLiteral("2.5"));
    EXPECT_EQ(page->spin->value(), 99);
    EXPECT_EQ(log, QStringList{QStringLiteral("load")});
}

TEST_F(OptionsPageTest, AStoreWritesEveryControlIntoItsMemberAndKeepsWhatNoControlChose)
{
    Open();
    // Changed behind the page after its load. The store clears 0x4 from the value it finds now,
    // 0x7 to 0x3, and not from the 0x5 that was loaded.
    options.bits = 0x7;
    page->boxes->setChecked(false);
    page->bit4->setChecked(false);
    page->group->button(0)->setChecked(true);
    page->layout->setCurrentIndex(-1);
    page->researcher->setCurrentIndex(1);
    page->title->setText(QStringLiteral("Ancestors"));
    page->generations->setText(QStringLiteral("999"));
    page->spin->setValue(3);
    page->margin->setText(QStringLiteral("1.5"));
    ASSERT_TRUE(page->TransferData(true));
    EXPECT_EQ(options.boxes, 0);
    EXPECT_EQ(options.bits, 0x3) << "only the bound bit goes";
    EXPECT_EQ(options.mode, 0);
    EXPECT_EQ(options.layout, 1) << "no item chosen keeps the value";
    EXPECT_EQ(options.researcher, 501);
    EXPECT_EQ(options.title, QStringLiteral("Ancestors"));
    EXPECT_EQ(options.generations, 999);
    EXPECT_EQ(options.spin, 3);
    // 1.5 inches times 100, rounded to a whole number.
    EXPECT_EQ(options.margin, 150);
}

TEST_F(OptionsPageTest, AValueThatDoesNotParseStoresNothingAndSaysWhy)
{
    struct Case
    {
        const char* generations;
        const char* margin;
        QString said;
    };
    // In the first three rows the number fails by range or by form, and the limits given to
    // BindNumber fill its message. The last two pass the number and fail at the margin, where an
    // empty text is no measure.
    const Case cases[] = {
        {"1000", "0.5", FormatMessage(ResString(61713), QStringLiteral("0"), QStringLiteral("999"))},
        {"-1", "0.5", FormatMessage(ResString(61713), QStringLiteral("0"), QStringLiteral("999"))},
        {"four", "0.5", FormatMessage(ResString(61713), QStringLiteral("0"), QStringLiteral("999"))},
        {"5", "half", ResString(61715)},
        {"5", "", ResString(61715)},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generations);
        SCOPED_TRACE(c.margin);
        const SampleOptions before = options;
        // This box and the title are valid and bound ahead of the failing fields, so a store that
        // wrote while it checked would already have changed them.
        page->boxes->setChecked(false);
        page->title->setText(QStringLiteral("Changed"));
        page->generations->setText(QString::fromLatin1(c.generations));
        page->margin->setText(QString::fromLatin1(c.margin));
        // The SaveRecord of the round before may have left a message, and the count below must
        // cover this store alone.
        services.messages().Clear();
        EXPECT_FALSE(page->TransferData(true));
        EXPECT_EQ(options.boxes, before.boxes);
        EXPECT_EQ(options.title, before.title);
        EXPECT_EQ(options.generations, before.generations);
        EXPECT_EQ(options.margin, before.margin);
        ASSERT_EQ(services.messages().Messages().size(), 1);
        EXPECT_EQ(services.messages().LastText(), c.said);
        // Leaving the page is refused too.
        EXPECT_FALSE(page->SaveRecord());
        EXPECT_TRUE(page->holdsData());
    }
    // If these resources were missing, an empty message would match an empty expectation above and
    // the cases would prove nothing.
    EXPECT_FALSE(ResString(61713).isEmpty());
    EXPECT_FALSE(ResString(61715).isEmpty());
}

TEST_F(OptionsPageTest, EachShapeOfChangeStoresLoadsAndTellsTheViewInItsOrder)
{
    struct Case
    {
        OptionShape shape;
        QStringList steps;
    };
    const Case cases[] = {
        {OptionShape::Notify, {QStringLiteral("notify")}},
        {OptionShape::StoreNotifyReload, {QStringLiteral("store"), QStringLiteral("notify"), QStringLiteral("load")}},
        {OptionShape::StoreReloadNotify, {QStringLiteral("store"), QStringLiteral("load"), QStringLiteral("notify")}},
        // The choice waits for the store; the view is not told.
        {OptionShape::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.shape));
        // Puts the mode back to 2 before the page loads, so the click on button 0 is a real change
        // in each round.
        options = {};
        Open(c.shape);
        page->group->button(0)->click();
        EXPECT_EQ(log, c.steps);
        // A store shape stores the mode at once and the dependent control
        // follows it; notify and none leave both for the next store.
        const bool stored = c.shape == OptionShape::StoreNotifyReload || c.shape == OptionShape::StoreReloadNotify;
        EXPECT_EQ(options.mode, stored ? 0 : 2);
        EXPECT_EQ(page->dependent->isEnabled(), stored);
        // An explicit store writes the waiting choice whatever the shape.
        ASSERT_TRUE(page->TransferData(true));
        EXPECT_EQ(options.mode, 0);
    }
}

TEST_F(OptionsPageTest, TheUsersOwnChangesNotifyAndNothingElseDoes)
{
    Open();
    // click() acts like the user. In Qt setText emits no textEdited and setCurrentIndex no
    // activated, so the next two lines stay unnoticed and the log holds one entry.
    page->boxes->click();
    page->title->setText(QStringLiteral("typed by the program"));
    page->researcher->setCurrentIndex(1);
    EXPECT_EQ(log, QStringList{QStringLiteral("notify")});
    EXPECT_EQ(options.boxes, 1) << "notify stores nothing";
    log.clear();
    // This shape stores the whole page, not just its own bit, and so takes the two unnoticed edits
    // along.
    page->bit4->click();
    EXPECT_EQ(log, (QStringList{QStringLiteral("store"), QStringLiteral("load"), QStringLiteral("notify")}));
    EXPECT_EQ(options.bits, 0x1);
    // The title's edit and the researcher's choice went with the store.
    EXPECT_EQ(options.title, QStringLiteral("typed by the program"));
    EXPECT_EQ(options.researcher, 501);
    log.clear();
    page->spin->stepUp();
    EXPECT_EQ(log, QStringList{QStringLiteral("notify")});
    log.clear();
    page->TransferData(false);
    EXPECT_EQ(log, QStringList{QStringLiteral("load")});
}

TEST_F(OptionsPageTest, APageThatHoldsNoDataStoresAndLoadsNothing)
{
    Open();
    // A successful save ends the page's hold on its data, the state the rest of the test needs.
    ASSERT_TRUE(page->SaveRecord());
    ASSERT_FALSE(page->holdsData());
    page->title->setText(QStringLiteral("Changed"));
    page->generations->setText(QStringLiteral("not a number"));
    // True although the generations text is no number: with no data held it is not even parsed,
    // hence no message.
    EXPECT_TRUE(page->TransferData(true));
    EXPECT_EQ(options.title, QStringLiteral("Descendants of Thomas"));
    EXPECT_TRUE(services.messages().Messages().isEmpty());
}
