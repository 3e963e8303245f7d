/*
 * Checks the program's message dialogs, from the calls that ask a question down to the text
 * conversion behind them. The fixture's tests go through the real message service: a runner set on
 * CRichMessageBox stands in for the modal loop, copies what the box holds, presses the next answer
 * queued in m_press and hands the result back to the caller. The plain tests build a box by hand
 * and look at it after Prepare or show. The runner outlives a single box, so a test that replaces
 * it must put the previous one back before the variables it captured are gone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramLog.h"
#include "platform/ScopedAppServices.h"
#include "ui/ControlNames.h"
#include "ui/RichMessageBox.h"
#include "ui/RichMessageService.h"
#include "ui/RichMessageText.h"

namespace {

// Whether every (or any) character of a document is bold.
bool CharactersBold(const QTextDocument& document, bool every)
{
    bool any = false;
    bool all = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of characters with one format, so testing its weight once covers all
        // its characters. An empty block has no fragment and does not count either way.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const bool bold = it.fragment().charFormat().fontWeight() >= QFont::Bold;
            any = any || bold;
            all = all && bold;
        }
    }
    // Without any text both questions answer false: "all" alone would still be true for an empty
    // document, so an empty heading would pass as bold.
    return every ? any && all : any;
}
bool AllBold(const QTextDocument& document) { return CharactersBold(document, true); }
bool AnyBold(const QTextDocument& document) { return CharactersBold(document, false); }

// Installs the real message service and answers each dialog by pressing a
// button of the test's choice; keeps what each dialog showed.
class RichMessageServiceTest : public ::testing::Test
{
protected:
    // Copies of the box's values, so that the assertions can run after the call has returned and
    // need not touch the box again.
    struct Shown
    {
        QString caption;
        QString heading;
        bool headingBold = false; // every character of the heading
        bool messageBold = false; // any character of the message
        QString message;
        QStringList buttons;
        QList<int> ids;
        int defaultId = -1;
        int cancelId = -1;
        int icon = 0;
    };

    void SetUp() override
    {
        AppServices::installMessageService(std::make_unique<RichMessageService>());
        // The lambda captures this, so it must not stay installed after the fixture is gone;
        // TearDown puts m_previous back while the members still exist.
        m_previous = CRichMessageBox::SetRunner([this](CRichMessageBox& box) {
            Shown shown;
            shown.caption = box.windowTitle();
            shown.heading = box.headingControl() ? box.headingControl()->toPlainText() : QString();
            shown.message = box.messageControl()->toPlainText();
            if (box.headingControl())
                shown.headingBold = AllBold(*box.headingControl()->document());
            shown.messageBold = AnyBold(*box.messageControl()->document());
            for (int id : box.buttonIds()) {
                shown.ids << id;
                shown.buttons << box.button(id)->text();
            }
            shown.defaultId = box.defaultButtonId();
            shown.cancelId = box.cancelButtonId();
            shown.icon = box.iconType();
            m_shown << shown;
            EXPECT_TRUE(CRichMessageBox::IsModalRunning());
            // A value no button has. If the key press below is ignored, result() still gives -99
            // instead of something that looks like an answer.
            box.setResult(-99);
            // With no answer queued the box is still recorded, but nothing is pressed; takeFirst
            // needs a list that is not empty.
            if (m_press.isEmpty())
                return -1;
            const int press = m_press.takeFirst();
            if (press == kEscape) {
                // The key goes straight to the box, so the test does not depend on which control
                // has the focus or whether the window is active.
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&box, &key);
            } else if (press == kEnter) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(&box, &key);
            } else {
                // Any other value must be the id of a button in this box, because the pointer is
                // used without a check.
                box.button(press)->click();
            }
            return box.result();
        });
    }
    void TearDown() override { CRichMessageBox::SetRunner(m_previous); }

    // The two keys share m_press with the button ids, so their values must differ from every id a
    // test presses.
    static constexpr int kEscape = -100;
    static constexpr int kEnter = -101;
    ScopedAppServices services; // puts the headless service back afterwards
    CRichMessageBox::Runner m_previous;
    // Answers are taken from the front, one for each dialog. The list m_shown keeps growing
    // through a test, so a later dialog is found with last() or by its running index.
    QList<int> m_press;
    QList<Shown> m_shown;
};

} // namespace

TEST_F(RichMessageServiceTest, EachBoxShowsItsTextsButtonsAndReturnsTheIdPressed)
{
    m_press = {IDOK};
    EXPECT_EQ(ErrorBox("Cannot open %s", "/home/ann/tree.tdb"), IDOK);
    // An ASSERT, because the lines below index the list and must not run if no box was recorded.
    ASSERT_EQ(m_shown.size(), 1);
    EXPECT_EQ(m_shown[0].caption, QApplication::applicationName());
    EXPECT_EQ(m_shown[0].heading, QStringLiteral("ERROR:"));
    EXPECT_TRUE(m_shown[0].headingBold);
    EXPECT_FALSE(m_shown[0].messageBold); // only the heading stands out
    EXPECT_EQ(m_shown[0].message, QStringLiteral("Cannot open /home/ann/tree.tdb"));
    EXPECT_EQ(m_shown[0].buttons, QStringList{QStringLiteral("&OK")});
    EXPECT_EQ(m_shown[0].icon, CRichMessageBox::kIconStop);

    m_press = {IDNO};
    EXPECT_FALSE(YesNoBox("Delete %s?", "Ann"));
    EXPECT_EQ(m_shown[1].buttons, (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No")}));
    EXPECT_EQ(m_shown[1].defaultId, IDYES);
    // The box has no button that cancels, which is why the Escape further down finds nothing to
    // press.
    EXPECT_EQ(m_shown[1].cancelId, -1);
    EXPECT_EQ(m_shown[1].icon, CRichMessageBox::kIconQuestion);

    // Yes/No cannot be cancelled: Escape leaves the dialog open (the runner
    // then finds no result), Enter takes the default.
    m_press = {kEscape};
    // The returned value is not compared: the runner hands back -99 here, which is neither Yes nor
    // No.
    YesNoBox("Really?");
    // Three boxes so far, the error, the deletion and this one: the ignored Escape did not bring
    // up a second box.
    EXPECT_EQ(m_shown.size(), 3);
    m_press = {kEnter};
    EXPECT_TRUE(YesNoBox("Really?"));

    m_press = {kEscape};
    // The same key that did nothing in the Yes/No box answers IDCANCEL here, since this box has a
    // cancel button.
    EXPECT_EQ(YesNoCancelCaptionBox("Import", "Merge %d people?", 3), IDCANCEL);
    EXPECT_EQ(m_shown.last().caption, QStringLiteral("Import"));
    EXPECT_EQ(m_shown.last().message, QStringLiteral("Merge 3 people?"));
    EXPECT_EQ(m_shown.last().ids, (QList<int>{IDYES, IDNO, IDCANCEL}));
    EXPECT_EQ(m_shown.last().buttons.last(), QStringLiteral("&Cancel"));

    m_press = {IDNOTOALL};
    EXPECT_EQ(YesToAllBox("Overwrite %s?", "x"), IDNOTOALL);
    EXPECT_EQ(m_shown.last().buttons,
        (QStringList{QStringLiteral("&Yes"), QStringLiteral("&Yes to all"), QStringLiteral("&No"),
            QStringLiteral("&No to all"), QStringLiteral("&Cancel")}));

    // Enter presses the default button, which is Cancel in this box, so a hasty key press gives
    // false and removes nothing.
    m_press = {kEnter};
    EXPECT_FALSE(WarnConfirmBox("Remove everything?")); // Cancel is the default
    EXPECT_EQ(m_shown.last().defaultId, IDCANCEL);
    m_press = {IDOK};
    EXPECT_TRUE(ConfirmBox("Go on?"));
    EXPECT_EQ(m_shown.last().caption, QStringLiteral("Confirm"));

    m_press = {IDOK};
    EXPECT_TRUE(WarnBox("Check the dates"));
    EXPECT_EQ(m_shown.last().heading, QStringLiteral("WARNING:"));
    EXPECT_TRUE(m_shown.last().headingBold);
    EXPECT_EQ(m_shown.last().icon, CRichMessageBox::kIconExclamation);

    m_press = {IDYES};
    // The two answers keep the ids of Yes and No order even though their texts differ: pressing
    // IDYES means "Replace" and makes the call return true.
    EXPECT_TRUE(ShowMessage(kMessageTwoAnswers, QStringLiteral("Duplicate"), QStringLiteral("Replace it?")));
    EXPECT_EQ(m_shown.last().buttons, (QStringList{QStringLiteral("&Replace"), QStringLiteral("&Keep")}));
    EXPECT_EQ(m_shown.last().icon, CRichMessageBox::kIconProgram);
}

TEST_F(RichMessageServiceTest, MarkupInARecordNameShowsLiterally)
{
    m_press = {IDOK};
    // The format and the argument both contain bold markup. The braces and bars of the format are
    // consumed as markup, while those of the argument, and its backslash, must come out as typed.
    ErrorBox("Cannot delete {||b %s}.", QStringLiteral("Ann {||b Smith} C:\\x ||i y"));
    EXPECT_EQ(m_shown[0].message, QStringLiteral("Cannot delete Ann {||b Smith} C:\\x ||i y."));
}

TEST(RichMessageBox, ShowsBoldMarkupBackslashesAndLineBreaks)
{
    CRichMessageBox box;
    box.SetHeading(QStringLiteral("Heading"));
    // The backslashes of the path must survive although the markup turns into backslash words. The
    // marks "||b " and "||b0 " vanish with the one space that ends them, which leaves "bold
    // plain".
    box.SetMessage(QStringLiteral("Path C:\\Data\\tree.tdb\r\n||b bold ||b0 plain"));
    // The two flags after the id mark the default button, taken by Enter, and the cancel button,
    // taken by Escape.
    box.AddButton(IDOK, true, false, kStrButtonOk);
    // Prepare fills the controls and lays them out without showing the box, so the document can be
    // read straight after it.
    box.Prepare();
    QTextDocument* document = box.messageControl()->document();
    // The line break is a break inside the paragraph (plain text shows it as a line end).
    EXPECT_EQ(document->toRawText(), QString(QStringLiteral("Path C:\\Data\\tree.tdb") + QChar::LineSeparator
                                            + QStringLiteral("bold plain")));
    EXPECT_EQ(document->blockCount(), 1);
    QTextCursor cursor(document);
    // A cursor reports the format of the character before it, so the position is moved one past
    // the first letter of the word. The line separator and the line end of the plain text are one
    // character each, so the index fits both texts.
    cursor.setPosition(int(document->toPlainText().indexOf(QStringLiteral("bold"))) + 1);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    cursor.setPosition(int(document->toPlainText().indexOf(QStringLiteral("plain"))) + 1);
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
    // Position 2 reports the "a" of "Path", which stands before the bold mark.
    cursor.setPosition(2);
    EXPECT_NE(cursor.charFormat().fontWeight(), QFont::Bold);
}

TEST(RichMessageBox, AShortMessageIsAsNarrowAsItsButtonsAllow)
{
    CRichMessageBox box;
    box.SetMessage(QStringLiteral("Done."));
    box.AddButton(IDYES, true, false, kStrButtonYes);
    box.AddButton(IDNO, false, false, kStrButtonNo);
    box.AddButton(IDCANCEL, false, true, kStrButtonCancel);
    box.Prepare();
    // Measured with the control's own font, so the expected width follows whatever font the
    // machine has; the four pixels either way leave room for rounding.
    const int textWidth = box.messageControl()->fontMetrics().horizontalAdvance(QStringLiteral("Done."));
    EXPECT_LE(box.messageSize().width(), textWidth + 4);
    EXPECT_GE(box.messageSize().width(), textWidth - 4);
    // The buttons set the dialog's width, and all fit inside it.
    const QRect last = box.button(IDCANCEL)->geometry();
    EXPECT_LE(last.right(), box.width());
    EXPECT_GE(box.button(IDYES)->geometry().left(), 0);
    // The buttons share one width although "Cancel" is longer than "Yes".
    EXPECT_EQ(box.button(IDYES)->width(), box.button(IDCANCEL)->width());
    EXPECT_FALSE(box.isScrolled());
}

TEST(RichMessageBox, ALongMessageIsWrappedByTheWidthSearch)
{
    QString text;
    // The sentence has 45 characters, so 45 rounds give 2025 and the cut below brings the text to
    // exactly 2000, well above the limit for scrolling.
    while (text.size() < 2000)
        text += QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    text.truncate(2000);
    CRichMessageBox box;
    box.SetMessage(text);
    box.AddButton(IDOK, true, false, kStrButtonOk);
    box.Prepare();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // More than 1000 characters always scroll; the width is at most half the
    // screen, and the text wraps to several lines.
    EXPECT_EQ(box.messageControl()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_LE(box.messageSize().width(), screen.width() / 2 + 1);
    EXPECT_GT(box.messageSize().width(), screen.width() / 4);
    EXPECT_GT(box.messageControl()->document()->size().height(), 5 * box.fontMetrics().height());
    EXPECT_LE(box.messageSize().height(), screen.height() * 3 / 5 + box.fontMetrics().height() * 2);
    // Wrapping is a matter of layout alone: no line ends may be written into the text.
    EXPECT_EQ(box.messageControl()->toPlainText(), text);
}

TEST(RichMessageBox, TheWidthSearchFindsTheNarrowestWidthOfTheSameHeight)
{
    QTextDocument document;
    // Without the margin, width and height are those of the text alone, and a single pixel can
    // decide where a line breaks.
    document.setDocumentMargin(0);
    document.setPlainText(QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu"));
    qreal reference = 0;
    // The search hands back through reference the height that the found width must not exceed.
    const int width = CRichMessageBox::FindNarrowestWidth(document, 0, 2000, &reference);
    document.setTextWidth(width);
    // This check and the next one pin the result from both sides: the found width keeps the
    // height, and one pixel less breaks it.
    EXPECT_LE(document.size().height(), reference);
    document.setTextWidth(width - 1);
    EXPECT_GT(document.size().height(), reference); // one pixel narrower needs another line
}

TEST(RichMessageBox, EscapeAndTheCloseBoxOnlyWorkWithACancelButton)
{
    CRichMessageBox withCancel;
    withCancel.AddButton(IDOK, true, false, kStrButtonOk);
    withCancel.AddButton(IDCANCEL, false, true, kStrButtonCancel);
    withCancel.SetMessage(QStringLiteral("x"));
    withCancel.show();
    // Set after show, so that a result other than 0 can come only from the key sent next.
    withCancel.setResult(0);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&withCancel, &escape);
    EXPECT_EQ(withCancel.result(), IDCANCEL);
    EXPECT_FALSE(withCancel.isVisible());

    CRichMessageBox without;
    without.AddButton(IDYES, true, false, kStrButtonYes);
    without.AddButton(IDNO, false, false, kStrButtonNo);
    without.SetMessage(QStringLiteral("x"));
    without.show();
    without.setResult(0);
    // The same event object serves both boxes, since sendEvent delivers it at once and does not
    // take ownership.
    QApplication::sendEvent(&without, &escape);
    EXPECT_TRUE(without.isVisible());
    // The close is refused: close() returns false, the box stays visible and the result remains 0.
    // One of its buttons is the way out.
    EXPECT_FALSE(without.close());
    EXPECT_TRUE(without.isVisible());
    EXPECT_EQ(without.result(), 0);
    // The buttons are named by their answers and found by their ids.
    EXPECT_EQ(without.findChild<QPushButton*>(QStringLiteral("yesButton")), without.button(IDYES));
    EXPECT_EQ(FindControl<QPushButton>(&without, IDNO), without.button(IDNO));
    EXPECT_EQ(without.button(IDNO)->objectName(), QStringLiteral("noButton"));
    // The first box is closed by now, but it still owns its buttons, so they can be looked up.
    EXPECT_EQ(withCancel.findChild<QPushButton*>(QStringLiteral("cancelButton")), withCancel.button(IDCANCEL));
    without.button(IDNO)->click();
    EXPECT_EQ(without.result(), IDNO);
}

TEST(RichMessageBox, TheLogButtonLeavesTheDialogOpen)
{
    CRichMessageBox box;
    box.SetMessage(QStringLiteral("3 problems"));
    box.AddButton(IDOK, true, false, kStrButtonOk);
    box.AddButton(CRichMessageBox::kShowLogButton, false, false, kStrButtonExtra);
    box.show();
    int asked = 0;
    QObject::connect(&box, &CRichMessageBox::showLogRequested, [&asked] { ++asked; });
    box.setResult(0);
    box.button(CRichMessageBox::kShowLogButton)->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.button(CRichMessageBox::kShowLogButton)->text(), QStringLiteral("&Show log"));
}

// Without a desktop to open it, the log the button names is shown in the
// program's own box, under the log's file name, with its lines; the box that
// offered it stays open.
TEST(RichMessageBox, TheLogButtonShowsTheLogInsideTheProgramWithoutAViewer)
{
    QTemporaryDir dir;
    SetLogFolder(dir.path());
    ASSERT_TRUE(OpenLogFile(QStringLiteral("ImportCheck"), QStringLiteral("Import")));
    ASSERT_TRUE(WriteLogLine(QStringLiteral("Line 12: unknown tag _FOO")));
    OpenLogFile(QString(), QString());
    QStringList shown;
    // The outer box is opened with show() and does not pass through the runner, so the list
    // receives just the box with the log. Heading and message are joined by a bar to check them as
    // one string.
    const CRichMessageBox::Runner previous = CRichMessageBox::SetRunner([&shown](CRichMessageBox& box) {
        shown << (box.headingControl() ? box.headingControl()->toPlainText() : QString()) + QStringLiteral("|") + box.messageControl()->toPlainText();
        // Answers for the user without pressing anything, which lets the inner box end at once.
        return int(IDOK);
    });
    CRichMessageBox box;
    box.SetMessage(QStringLiteral("Done"));
    box.AddButton(IDOK, true, false, kStrButtonOk);
    box.AddButton(CRichMessageBox::kShowLogButton, false, false, kStrButtonExtra);
    box.show();
    box.button(CRichMessageBox::kShowLogButton)->click();
    // Restored before the first ASSERT, which would leave the function early and keep a runner
    // that refers to the dead local list.
    CRichMessageBox::SetRunner(previous);
    SetLogFolder(QString());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("ImportCheck.log|"))) << shown.first().toStdString();
    EXPECT_TRUE(shown.first().contains(QStringLiteral("Line 12: unknown tag _FOO")));
    EXPECT_TRUE(box.isVisible());
}

TEST(RichMessageBox, EditTextBoxReturnsTheEditedText)
{
    const CRichMessageBox::Runner previous = CRichMessageBox::SetRunner([](CRichMessageBox& box) {
        EXPECT_FALSE(box.messageControl()->isReadOnly());
        // The whole text starts out selected, so that typing replaces it.
        EXPECT_EQ(box.messageControl()->textCursor().selectedText(), QStringLiteral("old name.tco"));
        // The braces check that the edited text comes back as typed and is not read as markup.
        box.messageControl()->setPlainText(QStringLiteral("new {name}.tco"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&box, &enter);
        return box.result();
    });
    QString text = QStringLiteral("old name.tco");
    EXPECT_TRUE(EditTextBox(QStringLiteral("Rename"), text, 1));
    EXPECT_EQ(text, QStringLiteral("new {name}.tco"));

    // The returned runner is dropped on purpose: it is the lambda set above, while previous
    // already holds the one to restore.
    CRichMessageBox::SetRunner([](CRichMessageBox& box) {
        box.messageControl()->setPlainText(QStringLiteral("lost"));
        box.button(IDCANCEL)->click();
        return box.result();
    });
    // A fresh value shows that a cancelled edit leaves the caller's string alone, whatever was
    // typed in the box.
    text = QStringLiteral("kept");
    EXPECT_FALSE(EditTextBox(QStringLiteral("Rename"), text));
    EXPECT_EQ(text, QStringLiteral("kept"));
    CRichMessageBox::SetRunner(previous);
}

TEST(RichMessageBox, DocumentModeShowsTheFilesLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("about.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("First line\r\nSecond line with \\ and {braces}\r\n");
    // Closing writes out the buffered bytes; the box reads the file by its path and would
    // otherwise find it empty.
    file.close();
    CRichMessageBox box;
    box.SetHeading(QStringLiteral("About"));
    box.SetDocumentFile(path);
    box.AddButton(IDOK, true, false, kStrButtonOk);
    box.Prepare();
    const QString shown = box.messageControl()->toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("First line\nSecond line")))
        << shown.toStdString();
    // A document always gets the scroll bar, even one of two lines that would fit without it.
    EXPECT_EQ(box.messageControl()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST(RichMessageText, EscapesBackslashesLineEndsAndBars)
{
    // The backslash is doubled, the line end becomes "\line " and the two bars become one
    // backslash, so "||b" turns into the RTF word for bold. The backslashes made this way are not
    // doubled again.
    EXPECT_EQ(EscapeMessageMarkup(QStringLiteral("a\\b\r\nc||b d")), QStringLiteral("a\\\\b\\line c\\b d"));
    // Text that is already RTF passes through unchanged; wrapping it twice would nest one document
    // in another.
    EXPECT_EQ(WrapMessageRtf(QStringLiteral("{\\rtf1 x}")), QStringLiteral("{\\rtf1 x}"));
    EXPECT_TRUE(WrapMessageRtf(QStringLiteral("x")).startsWith(QStringLiteral("{\\rtf1")));
    EXPECT_TRUE(WrapMessageRtf(QStringLiteral("x")).endsWith(QStringLiteral(" x}")));
}
