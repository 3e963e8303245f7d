// The edit commands of the record views routed to the focused control: a
// plain edit, a rich edit, the linked-record edit and the report list; HTML
// paste without touching the user's clipboard; formatting of the active
// rich edit.
#include "foundation/StringLoader.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "ui/Commands.h"
#include "ui/RecordViewCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using Commands = CRecordViewCommands;

// Update reports whether a command is possible and with which text, Run carries it out, and both
// choose their way by the kind of widget they are given. The last argument is the read-only state
// of the database, passed in directly, so no document is needed.
TEST(RecordViewCommandsTest, CommandsReachTheFocusedKindOfControl)
{
    QLineEdit plain;
    plain.setText(QStringLiteral("abc"));
    plain.setCursorPosition(1);
    QTextEdit rich;
    rich.setPlainText(QStringLiteral("rich text"));
    CMyListCtrl list;
    list.InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kOpenBits, QStringLiteral("Name"), 100);
    list.InsertItem(-1, QStringLiteral("one"), 1);
    list.InsertItem(-1, QStringLiteral("two"), 2);
    QList<int> codes;
    // The list does not delete or open rows itself; it sends a notification and leaves the work to
    // its owner. The codes collected here are therefore the result to check.
    QObject::connect(&list, &CMyListCtrl::notify, [&](const ListNotification& note) { codes << note.code; });

    // Copy needs a selection.
    EXPECT_FALSE(Commands::Update(kCmdCopy, &plain, false).enabled);
    plain.setSelection(0, 2);
    EXPECT_TRUE(Commands::Update(kCmdCopy, &plain, false).enabled);
    EXPECT_FALSE(Commands::Update(kCmdCut, &plain, true).enabled) << "read-only database";
    // Delete in a plain edit with no selection takes the next character.
    plain.deselect();
    // With the caret at 1, the next character of "abc" is b, which leaves "ac"; position 2 is then
    // the end.
    plain.setCursorPosition(1);
    EXPECT_TRUE(Commands::Run(kCmdDelete, &plain, false));
    EXPECT_EQ(plain.text(), QStringLiteral("ac"));
    plain.setCursorPosition(2);
    EXPECT_FALSE(Commands::Update(kCmdDelete, &plain, false).enabled) << "nothing after the caret";

    // Select all in a rich edit leaves out the last character.
    EXPECT_TRUE(Commands::Run(kCmdSelectAll, &rich, false));
    EXPECT_EQ(rich.textCursor().selectedText(), QStringLiteral("rich tex"));

    // The list: nothing current, nothing to delete; then its own texts.
    CommandState state = Commands::Update(kCmdDelete, &list, false);
    EXPECT_FALSE(state.enabled);
    EXPECT_EQ(state.text, ResString(2128));
    list.SetCurrentCell(1, 0);
    state = Commands::Update(kCmdDelete, &list, false);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.text, ResString(1924));
    // Earlier calls may have sent notifications of their own, so the list is emptied to count just
    // those of the three commands below.
    codes.clear();
    EXPECT_TRUE(Commands::Run(kCmdDelete, &list, false));
    EXPECT_TRUE(Commands::Run(kCmdOpen, &list, false));
    EXPECT_TRUE(Commands::Run(kCmdSelectAll, &list, false));
    EXPECT_EQ(codes, (QList<int>{kNotifyDelete, kNotifyOpen, kNotifyMultiSelect}));
    // Select all takes effect in the list itself as well as being notified: rows 0 and 1 are
    // selected.
    EXPECT_EQ(list.GetSelectedRows(), (QList<int>{0, 1}));
    EXPECT_FALSE(Commands::Update(kCmdOpen, &plain, false).enabled);
    // A disabled command still gets a text, here the one that replaces the list's own wording.
    EXPECT_EQ(Commands::Update(kCmdOpen, &plain, false).text, ResString(2127));
    EXPECT_TRUE(Commands::Update(kCmdResetColumnWidths, &list, false).enabled);
    EXPECT_FALSE(Commands::Update(kCmdResetColumnWidths, &plain, false).enabled);
}

TEST(RecordViewCommandsTest, LinkedEditAnswersOpenMarkAndDelete)
{
    CMyEdit edit;
    EXPECT_FALSE(Commands::Update(kCmdOpen, &edit, false).enabled);
    // The link type makes Open meaningful for the edit. Before this call the edit links to nothing
    // and Open is off.
    edit.SetLinkType(LinkFlags::kLinkSources | LinkFlags::kOpenBits | LinkFlags::kReadOnlyPositive);
    const CommandState choose = Commands::Update(kCmdOpen, &edit, false);
    EXPECT_TRUE(choose.enabled);
    EXPECT_EQ(choose.text, edit.GetChooseText()) << "no record yet: choose one";
    // Mark needs a record, and the edit has a link type but no record yet.
    EXPECT_FALSE(Commands::Update(kCmdMark, &edit, false).enabled);
    // The check is on the pair: it fails if Paste is offered while the field is read-only, and a
    // disabled Paste passes in either case.
    EXPECT_FALSE(Commands::Update(kCmdPaste, &edit, false).enabled && edit.IsFieldReadOnly());
}

TEST(RecordViewCommandsTest, HtmlPasteInsertsPlainTextAndLeavesTheClipboard)
{
    QClipboard* clipboard = QApplication::clipboard();
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/html"),
                  QByteArray("<html><body><!--StartFragment--><p>Born in <b>K\xc3\xb6ln</b></p>"
                             "<p>1 &amp; 2</p><!--EndFragment--></body></html>"));
    clipboard->setMimeData(data);
    // The clipboard owns the data once it is set, so it is read back from there instead of through
    // the old pointer.
    const QMimeData* held = clipboard->mimeData();
    ASSERT_TRUE(held && held->hasHtml());
    // Plain text on the clipboard is preferred to HTML, so if the platform supplies some, the
    // conversion below would not be reached.
    if (held->hasText())
        GTEST_SKIP() << "this clipboard adds its own plain text";
    // The bold tags vanish, &amp; becomes &, and the end of a paragraph becomes two line breaks.
    // The trimming removes the breaks after the last paragraph.
    EXPECT_EQ(Commands::HtmlPasteText(held).trimmed(), QStringLiteral("Born in K\u00f6ln\r\n\r\n1 & 2"));

    QTextEdit rich;
    ASSERT_TRUE(Commands::Run(kCmdPaste, &rich, false));
    // The rich edit returns its line ends as \n, so the \r\n pairs of the converted text appear
    // here as single characters.
    EXPECT_EQ(rich.toPlainText().trimmed(), QStringLiteral("Born in K\u00f6ln\n\n1 & 2"));
    // The clipboard still holds the HTML and only that.
    EXPECT_TRUE(clipboard->mimeData()->hasHtml());
    EXPECT_FALSE(clipboard->mimeData()->hasText());

    // With plain text beside the HTML, the plain text is pasted.
    auto* both = new QMimeData;
    both->setHtml(QStringLiteral("<b>bold</b>"));
    both->setText(QStringLiteral("plain"));
    clipboard->setMimeData(both);
    QLineEdit line;
    ASSERT_TRUE(Commands::Run(kCmdPaste, &line, false));
    EXPECT_EQ(line.text(), QStringLiteral("plain"));
    EXPECT_TRUE(clipboard->mimeData()->hasHtml());
}

TEST(RecordViewCommandsTest, HtmlWithoutAnEndMarkerIsReadToItsEndOnly)
{
    QMimeData data;
    // The x before the start marker is left out, the blank after "tail" is kept and <br> becomes
    // \r\n. With no end marker, the end of the bytes closes the fragment.
    data.setData(QStringLiteral("text/html"), QByteArray("x<!--StartFragment-->tail <br>end"));
    EXPECT_EQ(Commands::HtmlPasteText(&data), QStringLiteral("tail \r\nend"));
}

TEST(RecordViewCommandsTest, FormattingAppliesToTheActiveRichEdit)
{
    QTextEdit rich;
    rich.setPlainText(QStringLiteral("word"));
    rich.selectAll();
    EXPECT_FALSE(Commands::UpdateFormat(kCmdBold, nullptr, false).enabled);
    EXPECT_EQ(Commands::UpdateFormat(kCmdBold, &rich, false).checked, 0);
    // Bold is a toggle: the first run takes checked from 0 to 1, and the same command run again
    // takes it back to 0.
    ASSERT_TRUE(Commands::RunFormat(kCmdBold, &rich, false));
    EXPECT_EQ(Commands::UpdateFormat(kCmdBold, &rich, false).checked, 1);
    ASSERT_TRUE(Commands::RunFormat(kCmdBold, &rich, false));
    EXPECT_EQ(Commands::UpdateFormat(kCmdBold, &rich, false).checked, 0);
    ASSERT_TRUE(Commands::RunFormat(kCmdAlignRight, &rich, false));
    EXPECT_EQ(Commands::UpdateFormat(kCmdAlignRight, &rich, false).checked, 1);
    EXPECT_FALSE(Commands::RunFormat(kCmdItalic, &rich, true)) << "read-only database";
    // The database counts as writable here, so the read-only state of the edit alone must disable
    // the command.
    rich.setReadOnly(true);
    EXPECT_FALSE(Commands::UpdateFormat(kCmdItalic, &rich, false).enabled);
}

} // namespace

namespace {

// A notes command can go two ways: as a notification to the list's owner, or through the hand-over
// function to a notes window. The cases show that one way is taken and the other stays silent.
TEST(RecordViewCommandsTest, NotesCommandsHandTheListToTheNotesWindow)
{
    CMyListCtrl list;
    list.InsertTypedColumn(CMyListCtrl::kCellText, 0, QStringLiteral("Name"), 100);
    list.InsertItem(-1, QStringLiteral("one"), 1);
    list.SetCurrentCell(0, 0);
    list.SetListTexts(QString(), QString(), QStringLiteral("Notes of the row"), QString(), QString(), QString());
    QList<int> codes;
    QObject::connect(&list, &CMyListCtrl::notify, [&](const ListNotification& note) { codes << note.code; });
    QList<QPair<CMyListCtrl*, bool>> handed;
    // The hand-over function is shared by all lists and refers to local variables of this test, so
    // it is removed at the end. Returning true reports that the notes were taken over.
    CMyListCtrl::SetNotesHandOver([&](CMyListCtrl& given, bool newWindow) {
        handed.append({&given, newWindow});
        return true;
    });

    struct Case
    {
        const char* what;
        // Whether the list gets note references before the command runs. They are not removed
        // again, so the cases without them must come first.
        bool references;
        int command;
        QList<int> expectedCodes;
        QList<QPair<CMyListCtrl*, bool>> expectedHanded;
    };
    const Case cases[] = {
        {"no references: the owner answers", false, kCmdNotes, {kNotifyNotes}, {}},
        {"a new window is always the notes window's", false, kCmdNotesNewWindow, {}, {{&list, true}}},
        {"references: the open notes window", true, kCmdNotes, {}, {{&list, false}}},
        {"references, a new window", true, kCmdNotesNewWindow, {}, {{&list, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        codes.clear();
        handed.clear();
        // The references lead kCmdNotes past the owner: before this call it gives kNotifyNotes,
        // afterwards a hand-over with newWindow false.
        if (c.references)
            list.SetNoteReference(1, 7, QStringLiteral("I"), QString(), QStringLiteral("G"));
        EXPECT_TRUE(Commands::Run(c.command, &list, false));
        EXPECT_EQ(codes, c.expectedCodes);
        EXPECT_EQ(handed, c.expectedHanded);
    }
    CMyListCtrl::SetNotesHandOver({});
}

} // namespace
