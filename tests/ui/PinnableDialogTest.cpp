/*
 * Checks how a pinnable tool dialog opens, moves data between its controls and members, and closes
 * by OK, Cancel, caption button or loss of activation. The fixture owns a parent widget with a
 * recording dialog as its child, and stores each toolClosed signal as a report. A test opens the
 * dialog, makes the field differ from the member, triggers one way of closing, then compares
 * visibility, transfers and reports. Two tests build their own dialog: one without a parent, and
 * one that sends close requests from inside its own closing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHideEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

#include "ui/PinnableDialog.h"

namespace {

// A tool window with one field, which records every transfer.
class TestTool : public CPinnableDialog
{
public:
    // The field and the layout are children of the dialog, so Qt deletes them with it.
    explicit TestTool(QWidget* parent)
        : CPinnableDialog(1659, parent)
        , edit(new QLineEdit(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
    }

    // True copies the field into value, false copies value into the field. The direction is
    // recorded first, so a test can check both the number and the order of transfers.
    void UpdateFields(bool save) override
    {
        transfers.push_back(save);
        if (save)
            value = edit->text();
        else
            edit->setText(value);
    }

    QLineEdit* edit;
    QString value;
    std::vector<bool> transfers;
};

// One toolClosed signal. The dialog pointer is null when the user cancelled, so tests compare it
// as well as the result.
struct Report
{
    int result;
    CPinnableDialog* dialog;
};

class PinnableDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        owner = std::make_unique<QWidget>();
        // The parent deletes the tool, so the fixture keeps a plain pointer. Having a parent
        // matters to the tests too: a dialog without one emits no toolClosed.
        tool = new TestTool(owner.get());
        QObject::connect(tool, &CPinnableDialog::toolClosed, tool,
                         [this](int result, CPinnableDialog* dialog) { reports.push_back({result, dialog}); });
    }

    std::unique_ptr<QWidget> owner; // owns the tool
    TestTool* tool = nullptr;
    std::vector<Report> reports;
};

TEST_F(PinnableDialogTest, OpenShowsTheMembersAndKeepsTheFlags)
{
    tool->value = QStringLiteral("Smith");
    ASSERT_TRUE(tool->Open(false, false));
    EXPECT_TRUE(tool->isVisible());
    EXPECT_TRUE(tool->IsCreated());
    EXPECT_FALSE(tool->isPinned());
    EXPECT_FALSE(tool->hasNoIcon());
    EXPECT_EQ(tool->edit->text(), QStringLiteral("Smith"));
    // Asserted, not just expected, because front() on an empty vector is undefined. The first
    // transfer must be false, from the member to the field.
    ASSERT_FALSE(tool->transfers.empty());
    EXPECT_FALSE(tool->transfers.front());

    // Opening again neither creates nor transfers again.
    const size_t transfers = tool->transfers.size();
    // The window is already open here, so this call changes the pinned flag and leaves the
    // transfer count as it was.
    ASSERT_TRUE(tool->Open(true, false));
    EXPECT_TRUE(tool->isPinned());
    EXPECT_EQ(tool->transfers.size(), transfers);
    EXPECT_TRUE(reports.empty());
}

TEST_F(PinnableDialogTest, DeactivationClosesOnlyAnUnpinnedDialog)
{
    struct Case
    {
        const char* name;
        bool pinned;
        bool cancelOnDeactivation;
        bool closes;
        int result;
    };
    // The result in the pinned row is a filler: that row does not close, so its 0 is not compared.
    const Case cases[] = {
        {"pinned", true, true, false, 0},
        {"unpinned", false, true, true, CPinnableDialog::kResultCancel},
        {"unpinned, OK on deactivation", false, false, true, CPinnableDialog::kResultOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        tool->setCancelOnDeactivation(c.cancelOnDeactivation);
        ASSERT_TRUE(tool->Open(c.pinned, false));
        // Field and member are made to differ, so value can become "typed" only through a saving
        // transfer.
        tool->edit->setText(QStringLiteral("typed"));
        tool->value.clear();

        EXPECT_EQ(tool->OnDeactivate(), c.closes);
        EXPECT_EQ(tool->isVisible(), !c.closes);
        EXPECT_EQ(tool->IsCreated(), !c.closes);
        if (c.closes) {
            // Both closing rows save the field and report the tool itself, even when the result is
            // Cancel. An explicit reject() differs: it saves nothing and reports a null dialog.
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_EQ(reports[0].result, c.result);
            EXPECT_EQ(reports[0].dialog, tool);
            // The controls were read before the window went.
            EXPECT_EQ(tool->value, QStringLiteral("typed"));
        } else {
            EXPECT_TRUE(reports.empty());
            EXPECT_TRUE(tool->value.isEmpty());
        }
        // Closes the window that the pinned row leaves open, so the next row starts with a fresh
        // Open. After the other rows there is no window left to close.
        tool->CloseTool();
    }
}

TEST_F(PinnableDialogTest, TheDeactivationEventRunsTheRule)
{
    ASSERT_TRUE(tool->Open(false, false));
    QEvent deactivate(QEvent::WindowDeactivate);
    // sendEvent delivers the event before it returns, so the result can be checked without running
    // the event loop or involving the window system.
    QCoreApplication::sendEvent(tool, &deactivate);
    EXPECT_FALSE(tool->isVisible());
    ASSERT_EQ(reports.size(), 1u);
    // The test does not call setCancelOnDeactivation, so this also pins down the default answer,
    // Cancel.
    EXPECT_EQ(reports[0].result, CPinnableDialog::kResultCancel);

    // A deactivation that reaches the closed window reports nothing more.
    QCoreApplication::sendEvent(tool, &deactivate);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(PinnableDialogTest, ActivatingAnotherWindowClosesAnUnpinnedDialog)
{
    owner->show();
    ASSERT_TRUE(tool->Open(false, false));
    tool->activateWindow();
    QCoreApplication::processEvents();
    // The tool must really be active first. Otherwise activating the owner would take nothing away
    // from it, and the checks below would fail for the wrong reason.
    ASSERT_TRUE(tool->isActiveWindow());

    owner->activateWindow();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tool->isVisible());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].result, CPinnableDialog::kResultCancel);
    EXPECT_EQ(reports[0].dialog, tool);
}

TEST_F(PinnableDialogTest, OkReportsTheDialogAfterReadingTheControls)
{
    ASSERT_TRUE(tool->Open(true, false));
    tool->edit->setText(QStringLiteral("Jones"));
    // Drops the transfer made by Open, so the single entry expected below is the one made by
    // accept().
    tool->transfers.clear();

    tool->accept(); // what the OK button and Enter call
    EXPECT_FALSE(tool->isVisible());
    EXPECT_FALSE(tool->IsCreated());
    ASSERT_EQ(tool->transfers.size(), 1u);
    EXPECT_TRUE(tool->transfers[0]);
    EXPECT_EQ(tool->value, QStringLiteral("Jones"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].result, CPinnableDialog::kResultOK);
    EXPECT_EQ(reports[0].dialog, tool);
}

TEST_F(PinnableDialogTest, CancelReportsNoDialogAndKeepsTheMembers)
{
    tool->value = QStringLiteral("kept");
    ASSERT_TRUE(tool->Open(true, false));
    tool->edit->setText(QStringLiteral("thrown away"));
    tool->transfers.clear();

    tool->reject(); // Escape and the Cancel button
    EXPECT_FALSE(tool->isVisible());
    EXPECT_TRUE(tool->transfers.empty());
    EXPECT_EQ(tool->value, QStringLiteral("kept"));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].result, CPinnableDialog::kResultCancel);
    // The null pointer tells a user's cancel from a deactivation, which gives the same
    // kResultCancel but passes the tool.
    EXPECT_EQ(reports[0].dialog, nullptr);

    // The close button of the caption is a Cancel too.
    reports.clear();
    ASSERT_TRUE(tool->Open(true, false));
    EXPECT_EQ(tool->edit->text(), QStringLiteral("kept")); // a reopened window shows the members again
    tool->close();
    EXPECT_FALSE(tool->isVisible());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].result, CPinnableDialog::kResultCancel);
    EXPECT_EQ(reports[0].dialog, nullptr);
}

TEST_F(PinnableDialogTest, WithoutAnOwnerOkAndCancelJustEndTheDialog)
{
    // With no parent the dialog behaves as a plain QDialog: the outcome is read from result(), and
    // toolClosed is not emitted. It lives on the stack, as no parent would delete it.
    TestTool lone(nullptr);
    int reported = 0;
    QObject::connect(&lone, &CPinnableDialog::toolClosed, &lone, [&reported] { ++reported; });

    ASSERT_TRUE(lone.Open(false, false));
    lone.edit->setText(QStringLiteral("read"));
    lone.accept();
    EXPECT_FALSE(lone.isVisible());
    EXPECT_EQ(lone.result(), QDialog::Accepted);
    EXPECT_EQ(lone.value, QStringLiteral("read"));

    ASSERT_TRUE(lone.Open(false, false));
    lone.reject();
    EXPECT_FALSE(lone.isVisible());
    EXPECT_EQ(lone.result(), QDialog::Rejected);

    // Nor does losing the activation close it.
    ASSERT_TRUE(lone.Open(false, false));
    // Unpinned, yet it stays open, whereas the same call closes an unpinned tool that has an
    // owner.
    EXPECT_FALSE(lone.OnDeactivate());
    EXPECT_TRUE(lone.isVisible());
    EXPECT_EQ(reported, 0);
}

TEST_F(PinnableDialogTest, TheToggleSwapsThePinIconUnlessThereIsNone)
{
    ASSERT_TRUE(tool->Open(false, false));
    // Copies of a QIcon share one cache key, so equal keys mean the same icon without comparing
    // pixels.
    EXPECT_EQ(tool->windowIcon().cacheKey(), tool->unpinnedIcon().cacheKey());
    EXPECT_FALSE(tool->pinButton()->isHidden());

    tool->pinButton()->click();
    EXPECT_TRUE(tool->isPinned());
    EXPECT_EQ(tool->windowIcon().cacheKey(), tool->pinnedIcon().cacheKey());
    EXPECT_EQ(tool->pinButton()->icon().cacheKey(), tool->pinnedIcon().cacheKey());
    tool->TogglePinned();
    EXPECT_FALSE(tool->isPinned());
    EXPECT_EQ(tool->windowIcon().cacheKey(), tool->unpinnedIcon().cacheKey());
    // If both icons shared a key, the comparisons above would pass without proving a swap.
    EXPECT_NE(tool->pinnedIcon().cacheKey(), tool->unpinnedIcon().cacheKey());
    EXPECT_FALSE(tool->pinnedIcon().pixmap(16, 16).isNull());

    // Without an icon the pin still toggles, but nothing shows it.
    ASSERT_TRUE(tool->Open(true, true));
    EXPECT_TRUE(tool->pinButton()->isHidden());
    // Taken after Open, so the two toggles below are measured against the icon the window has in
    // its iconless state.
    const qint64 shown = tool->windowIcon().cacheKey();
    tool->TogglePinned();
    EXPECT_FALSE(tool->isPinned());
    EXPECT_EQ(tool->windowIcon().cacheKey(), shown);
    tool->TogglePinned();
    EXPECT_TRUE(tool->isPinned());
    EXPECT_EQ(tool->windowIcon().cacheKey(), shown);
}

// A tool window whose disappearance asks to close it again, as the window
// system does with the close and deactivation of a window being destroyed.
class EchoingTool : public TestTool
{
public:
    using TestTool::TestTool;
    // Starts false, so a true value later proves both that the hide event ran and that the nested
    // CloseTool answered true.
    bool nestedCloseAnswer = false;

protected:
    // Runs while the window is being hidden, in the middle of the outer close. It tries four ways
    // to close again: CloseTool, OnCancel, OnOK and a deactivation event.
    void hideEvent(QHideEvent* event) override
    {
        nestedCloseAnswer = CloseTool();
        OnCancel();
        OnOK();
        QEvent deactivate(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(this, &deactivate);
        TestTool::hideEvent(event);
    }
};

TEST_F(PinnableDialogTest, CloseRequestsDuringAClosingDoNothing)
{
    auto* echoing = new EchoingTool(owner.get());
    // SetUp connected only the fixture's own tool, so this second one needs its own connection to
    // the same report list.
    QObject::connect(echoing, &CPinnableDialog::toolClosed, echoing,
                     [this](int result, CPinnableDialog* dialog) { reports.push_back({result, dialog}); });
    ASSERT_TRUE(echoing->Open(false, false));
    echoing->transfers.clear();

    echoing->OnOK();
    EXPECT_TRUE(echoing->nestedCloseAnswer);
    EXPECT_FALSE(echoing->isVisible());
    // Five requests were made, the outer OnOK and four nested ones, but one report and one
    // transfer come out. The result stays OK although OnCancel was called in between.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].result, CPinnableDialog::kResultOK);
    EXPECT_EQ(reports[0].dialog, echoing);
    EXPECT_EQ(echoing->transfers.size(), 1u);

    // Once it is closed, a further close finds no window.
    EXPECT_FALSE(echoing->CloseTool());
}

} // namespace
