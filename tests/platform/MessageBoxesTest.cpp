/*
 * Runs the message box functions against a scripted service that shows nothing, records each
 * request and hands back prepared answers. A test scripts its answers first, calls the boxes, then
 * compares the return values and the recorded texts, icons, buttons and defaults. Texts loaded by
 * id come from a hook the fixture installs, so no real string resources are needed. One test nests
 * two sets of services to show that the earlier set returns when the inner one ends.
 */
#include <gtest/gtest.h>

#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"

namespace {

class MessageBoxesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The loader is shared by the whole program, so the earlier one is kept and put back in
        // TearDown. An id not listed here loads as an empty string.
        m_previousHook = SetStringLoaderHook([](int id) {
            switch (id) {
            case 2455: return QStringLiteral("The file %s is in use.");
            case 2890: return QStringLiteral("Write error %d.");
            case 41663: return QStringLiteral("Error");
            case 41664: return QStringLiteral("Warning:");
            case 2474: return QStringLiteral("Please confirm");
            case 2460: return QStringLiteral("Backup");
            default: return QString();
            }
        });
    }
    void TearDown() override { SetStringLoaderHook(m_previousHook); }

    std::function<QString(int)> m_previousHook;

    // As a member it is in place before SetUp and goes only after TearDown. Each test has a
    // fixture of its own and so begins with an empty record and no answers waiting, which the
    // counts and indexes below depend on.
    ScopedAppServices services;
};

} // namespace

TEST_F(MessageBoxesTest, FormatsShowsAndRecordsEachBox)
{
    ScriptedMessageService& box = services.messages();
    // A %s takes a plain C string as well as a QString, both within one call.
    EXPECT_EQ(ErrorBox("Cannot open %s: %s", "/tmp/a.tdb", QStringLiteral("disk full")), IDOK);
    EXPECT_EQ(InfoBox("%d records copied", 12), IDOK);
    ASSERT_EQ(box.Messages().size(), 2);

    const MessageRequest& error = box.Messages()[0];
    EXPECT_EQ(error.function, QStringLiteral("ErrorBox"));
    EXPECT_EQ(error.text, QStringLiteral("Cannot open /tmp/a.tdb: disk full"));
    EXPECT_EQ(error.heading, QStringLiteral("ERROR:"));
    EXPECT_EQ(error.icon, MessageIcon::Stop);
    EXPECT_EQ(error.beep, MessageBeep::Error);
    ASSERT_EQ(error.buttons.size(), 1);
    EXPECT_EQ(error.buttons[0].id, IDOK);
    EXPECT_EQ(error.buttons[0].captionId, 41528);

    EXPECT_EQ(box.Messages()[1].text, QStringLiteral("12 records copied"));
    EXPECT_EQ(box.Messages()[1].icon, MessageIcon::Information);

    // A warning is the other box: its own heading and the exclamation icon.
    EXPECT_TRUE(WarnBox("Check %s", "x"));
    EXPECT_EQ(box.Messages().last().heading, QStringLiteral("WARNING:"));
    EXPECT_EQ(box.Messages().last().icon, MessageIcon::Exclamation);
    EXPECT_EQ(box.Messages().last().text, QStringLiteral("Check x"));

    // A text with percent signs passed as an argument arrives unchanged.
    ErrorBox("%s", "100% of %d");
    EXPECT_EQ(box.LastText(), QStringLiteral("100% of %d"));
}

TEST_F(MessageBoxesTest, ReturnsTheScriptedAnswers)
{
    ScriptedMessageService& box = services.messages();
    // One answer is used up per box, in the order of the calls: two for YesNoBox, one each for the
    // two cancel boxes, three for YesToAllBox, and two each for the confirm boxes. A call added in
    // between needs its answer at the same place, or the later ones shift.
    box.Script({IDYES, IDNO, IDCANCEL, IDNO, IDYESTOALL, IDNOTOALL, IDCANCEL, IDOK, IDCANCEL, IDOK, IDCANCEL});
    EXPECT_TRUE(YesNoBox("Delete %s?", "Ann"));
    EXPECT_FALSE(YesNoBox("Delete %s?", "Bob"));
    EXPECT_EQ(YesNoCancelBox("Save?"), IDCANCEL);
    EXPECT_EQ(YesNoCancelCaptionBox("Import", "Merge %d?", 3), IDNO);
    EXPECT_EQ(YesToAllBox("Overwrite %s?", "x.tdb"), IDYESTOALL);
    EXPECT_EQ(YesToAllBox("Overwrite %s?", "y.tdb"), IDNOTOALL);
    EXPECT_EQ(YesToAllBox("Overwrite %s?", "z.tdb"), IDCANCEL);
    EXPECT_TRUE(ConfirmBox("Go on?"));
    EXPECT_FALSE(ConfirmBox("Go on?"));
    EXPECT_TRUE(WarnConfirmBox("Really?"));
    EXPECT_FALSE(WarnConfirmBox("Really?"));
    EXPECT_EQ(box.PendingAnswers(), 0);

    // The index is the order of the calls: 3 is the box with its own caption, 4 the first
    // YesToAllBox, 7 the first ConfirmBox and 9 the first WarnConfirmBox.
    const QList<MessageRequest>& m = box.Messages();
    ASSERT_EQ(m.size(), 11);
    EXPECT_EQ(m[1].text, QStringLiteral("Delete Bob?"));
    EXPECT_EQ(m[3].function, QStringLiteral("YesNoCancelCaptionBox"));
    EXPECT_EQ(m[3].caption, QStringLiteral("Import"));
    EXPECT_EQ(m[3].buttons.size(), 3);
    ASSERT_EQ(m[4].buttons.size(), 5);
    EXPECT_EQ(m[4].buttons[1].id, IDYESTOALL);
    EXPECT_EQ(m[4].buttons[1].captionId, 41656);
    EXPECT_EQ(m[4].buttons[3].captionId, 41657);
    EXPECT_EQ(m[4].escapeButton, IDCANCEL);
    EXPECT_EQ(m[7].caption, QStringLiteral("Please confirm"));
    EXPECT_EQ(m[7].defaultButton, IDOK);
    // The warning form differs from ConfirmBox in its default, which is Cancel. That is why it
    // returns false further down, once no answers are left.
    EXPECT_EQ(m[9].defaultButton, IDCANCEL);

    // With the script used up, each box takes its default button.
    EXPECT_TRUE(YesNoBox("?"));
    EXPECT_EQ(YesToAllBox("?"), IDYES);
    EXPECT_FALSE(WarnConfirmBox("?"));
    // An answer a box does not offer counts as Cancel.
    box.Script(IDOK);
    EXPECT_EQ(YesNoCancelBox("?"), IDCANCEL);
}

TEST_F(MessageBoxesTest, ResourceBoxesLoadTheirTextsThroughTheHook)
{
    ScriptedMessageService& box = services.messages();
    // The error boxes loaded by id return 0 even though OK is the button taken, whereas InfoBoxRes
    // passes IDOK on.
    EXPECT_EQ(ErrorBoxResStr(2455, "/data/Family.tdb"), 0);
    EXPECT_EQ(box.LastText(), QStringLiteral("The file /data/Family.tdb is in use."));
    EXPECT_EQ(ErrorBoxRes(2890, 28), 0);
    EXPECT_EQ(box.LastText(), QStringLiteral("Write error 28."));
    EXPECT_EQ(InfoBoxRes(2890, 5), IDOK);
    // The request carries the name of the plain box, not that of the function called.
    EXPECT_EQ(box.Messages().last().function, QStringLiteral("InfoBox"));

    box.Script(IDYES);
    // Here the id supplies the heading, while the text and the caption are passed in.
    EXPECT_TRUE(MessageBoxRes(kMessageStop | kMessageYesNo, 2460, "3 of 4 files", "Caption"));
    const MessageRequest& shown = box.Messages().last();
    EXPECT_EQ(shown.heading, QStringLiteral("Backup"));
    EXPECT_EQ(shown.text, QStringLiteral("3 of 4 files"));
    EXPECT_EQ(shown.caption, QStringLiteral("Caption"));
    EXPECT_EQ(shown.icon, MessageIcon::Stop);
    EXPECT_EQ(shown.flags, kMessageStop | kMessageYesNo);

    // Without a loader every id loads as "".
    SetStringLoaderHook({});
    EXPECT_EQ(LoadMessageString(2455), QString());
}

TEST_F(MessageBoxesTest, ShowMessageButtonsFollowTheFlags)
{
    struct Case
    {
        int flags;
        QList<int> buttons;
        MessageIcon icon;
        MessageBeep beep;
    };
    const Case cases[] = {
        {0, {IDOK}, MessageIcon::Program, MessageBeep::Plain},
        {kMessageStop, {IDOK}, MessageIcon::Stop, MessageBeep::Error},
        {kMessageYesNo | kMessageNoBeep, {IDYES, IDNO}, MessageIcon::Program, MessageBeep::None},
        {kMessageTwoAnswers, {IDYES, IDNO}, MessageIcon::Program, MessageBeep::Plain},
        {kMessageTwoAnswersAlt, {IDYES, IDNO}, MessageIcon::Program, MessageBeep::Plain},
        {kMessageAnswerCancel, {IDYES, IDCANCEL}, MessageIcon::Program, MessageBeep::Plain},
        {kMessageYesNo | kMessageExtraButton, {IDYES, IDNO, IDEXTRA}, MessageIcon::Program, MessageBeep::Plain},
    };
    ScriptedMessageService& box = services.messages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // IDYES is scripted even for the first two rows, which offer only OK, and the result is
        // still true. ShowMessage thus tells whether the answer was IDYES, not whether a button on
        // offer was pressed.
        box.Script(IDYES);
        EXPECT_TRUE(ShowMessage(c.flags, "Heading", "Text"));
        const MessageRequest& shown = box.Messages().last();
        QList<int> ids;
        for (const MessageButton& b : shown.buttons)
            ids << b.id;
        EXPECT_EQ(ids, c.buttons);
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.beep, c.beep);
        // The first button is the default whatever the flags, so a box with no scripted answer
        // takes IDYES, or IDOK where that stands alone.
        EXPECT_EQ(shown.defaultButton, c.buttons.first());
    }
    // The answer buttons carry their own captions; none of them is a cancel button.
    const QList<MessageRequest>& m = box.Messages();
    const qsizetype n = m.size();
    // Counted back from the end of the seven rows: n - 4 is kMessageTwoAnswers, n - 3 its Alt form
    // and n - 2 kMessageAnswerCancel. A row added at the end of the table moves these indexes.
    EXPECT_EQ(m[n - 4].buttons[0].captionId, kStrButtonReplace);
    EXPECT_EQ(m[n - 4].buttons[1].captionId, kStrButtonKeep);
    EXPECT_EQ(m[n - 3].buttons[0].captionId, kStrButtonMerge);
    EXPECT_EQ(m[n - 3].buttons[1].captionId, kStrButtonSkip);
    EXPECT_EQ(m[n - 2].buttons[0].captionId, kStrButtonContinue);
    for (const MessageRequest& shown : m)
        EXPECT_EQ(shown.escapeButton, 0);

    box.Script(IDNO);
    EXPECT_FALSE(ShowMessage(kMessageYesNo, "H", "T"));
    EXPECT_FALSE(ShowMessage(0, "H", "T")); // OK is not the first answer IDYES
}

TEST(ScopedAppServices, RestoresThePreviousServices)
{
    // This test has no fixture, so outer is whatever service was in place before. It is only
    // compared by address, and the boxes are shown solely while a scripted service stands in front
    // of it.
    MessageService* outer = &AppServices::messages();
    {
        ScopedAppServices first;
        MessageService* firstService = &AppServices::messages();
        EXPECT_NE(firstService, outer);
        InfoBox("one");
        {
            ScopedAppServices second;
            InfoBox("two");
            // The inner service holds only its own box; the record of the outer scope is neither
            // copied in nor added to.
            EXPECT_EQ(second.messages().Messages().size(), 1);
        }
        EXPECT_EQ(&AppServices::messages(), firstService);
        ASSERT_EQ(first.messages().Messages().size(), 1);
        EXPECT_EQ(first.messages().LastText(), QStringLiteral("one"));
    }
    EXPECT_EQ(&AppServices::messages(), outer);
}

TEST_F(MessageBoxesTest, EscapesTextArgumentsButNotTheProgramsMarkup)
{
    ScriptedMessageService& box = services.messages();
    // A record name that looks like markup is shown as written.
    ErrorBox("Cannot delete {||b %s}, %d rows", QStringLiteral("Ann {||b Smith}|x\\y"), 3);
    // In an argument each brace gets || before it and each bar becomes ||'7c, 7C being the code of
    // the bar, so the two bars in the name turn into ||'7c||'7c. The backslash stays as it is. The
    // {||b and } of the format itself are not touched, and the number goes in plainly.
    EXPECT_EQ(box.LastText(), QStringLiteral("Cannot delete {||b Ann ||{||'7c||'7cb Smith||}||'7cx\\y}, 3 rows"));
    // Markup of the program's own passes as it stands.
    ConfirmBox("Delete %s?", MarkedText{QStringLiteral("{||b 7}")});
    // MarkedText exempts an argument from the escaping, so it is meant for markup the program
    // builds itself and not for names out of the data.
    EXPECT_EQ(box.LastText(), QStringLiteral("Delete {||b 7}?"));
    // A format alone is shown as it stands: data is never a format.
    InfoBox(QStringLiteral("100%% done, %s %d"));
    // With no arguments no formatting takes place at all: even %% stays doubled, and %s and %d
    // look for no values.
    EXPECT_EQ(box.LastText(), QStringLiteral("100%% done, %s %d"));
    ErrorBoxResStr(2455, QStringLiteral("{a}"));
    // Arguments put into a loaded text are escaped in the same way.
    EXPECT_EQ(box.LastText(), QStringLiteral("The file ||{a||} is in use."));
    ErrorBoxRes(2890, 5);
    EXPECT_EQ(box.LastText(), QStringLiteral("Write error 5."));
    EXPECT_EQ(EscapeMessageText(QString()), QString());
}
