// The formatted-text field: markup toggling, the stored form both ways, the
// keys it handles itself, and pastes of any length.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QVBoxLayout>

#include "foundation/RtfConverter.h"
#include "prefs/OptionsDoc.h"
#include "ui/DataExchange.h"
#include "ui/controls/MyRichEditCtrl.h"

namespace {

// Registers the address of the fixture's own options for the length of one test. Changes a test
// makes to that member reach the controls at once, as the colour test relies on. TearDown
// withdraws the pointer before the member is destroyed, otherwise it would dangle into the next
// test.
class RichEditTest : public ::testing::Test
{
protected:
    void SetUp() override { SetOptionsDoc(&options); }
    void TearDown() override { SetOptionsDoc(nullptr); }
    // sendEvent delivers synchronously, so the event can live on the stack and the caller can
    // check the result on its next line. The event carries no text, so this suits keys recognised
    // by their code, such as Tab and Delete, not typed letters.
    void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
    }
    COptionsDoc options;
};

TEST_F(RichEditTest, MarkupModeWrapsAndUnwrapsTheSelection)
{
    struct Case {
        unsigned mask;
        const char* wrapped;
    };
    // In the last case the mask names two effects, yet one call writes a single pair of codes, and
    // italic is chosen before bold.
    const Case cases[] = {
        {CCharFormat::kMaskBold, "Jo [BOLD]Smith[BOLD0] here"},
        {CCharFormat::kMaskItalic, "Jo [ITAL]Smith[ITAL0] here"},
        {CCharFormat::kMaskUnderline, "Jo [UNDL]Smith[UNDL0] here"},
        {CCharFormat::kMaskItalic | CCharFormat::kMaskBold, "Jo [ITAL]Smith[ITAL0] here"}, // italic comes first
    };
    for (const Case& c : cases) {
        CMyRichEditCtrl edit;
        edit.SetMarkupMode(1);
        edit.setPlainText(QStringLiteral("Jo Smith here"));
        edit.SetSelection(3, 8);
        CCharFormat format;
        format.mask = c.mask;
        // All three effect bits stay set in each case, so the mask alone decides which code is
        // written.
        format.effects = CCharFormat::kBold | CCharFormat::kItalic | CCharFormat::kUnderline;
        EXPECT_EQ(edit.ApplyCharFormat(format), 1);
        EXPECT_EQ(edit.toPlainText(), QString::fromLatin1(c.wrapped));
        // Nothing is selected anew here. The first call has to leave a selection from which the
        // same request finds the codes it has just written, or the second would wrap again instead
        // of unwrapping.
        EXPECT_EQ(edit.ApplyCharFormat(format), 1);
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("Jo Smith here")) << "the same effect again unwraps";
        // The mask still names the effect while its bit is now off, which asks for the effect to
        // be cleared. In markup mode that returns 0 and leaves the text alone.
        format.effects = 0;
        EXPECT_EQ(edit.ApplyCharFormat(format), 0) << "clearing an effect writes no code";
        EXPECT_EQ(edit.toPlainText(), QStringLiteral("Jo Smith here"));
    }
}

// Without SetMarkupMode the effect goes into the character format. The plain text therefore stays
// the same, and bold can only be seen as a control word in the stored form.
TEST_F(RichEditTest, FormatModeFormatsTheSelectionInstead)
{
    CMyRichEditCtrl edit;
    edit.setPlainText(QStringLiteral("Jo Smith"));
    edit.SetSelection(3, 8);
    CCharFormat format;
    format.mask = CCharFormat::kMaskBold;
    format.effects = CCharFormat::kBold;
    edit.ApplyCharFormat(format);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Jo Smith"));
    const QString stored = edit.StoredText();
    EXPECT_NE(stored.indexOf(QStringLiteral("\\b")), -1) << stored.toStdString();
}

TEST_F(RichEditTest, StoredTextGoesInAndComesBackInTheStoredForm)
{
    const QString stored = QStringLiteral("Born in {\\b Dublin} \\u8364? and {\\i K\\'f6ln}");
    CMyRichEditCtrl edit;
    edit.SetText(stored, 0);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Born in Dublin \u20AC and K\u00F6ln"));
    QString out;
    // The second argument picks the form: 0 gives the fragment that is stored, 1 a whole document
    // with its {\rtf header.
    edit.GetAllRichText(out, 0);
    EXPECT_FALSE(out.startsWith(QStringLiteral("{\\rtf"))) << "the stored form is a fragment";
    // The round trip is compared through a second control and not string by string, since the
    // writer may choose other codes than the input used for the same text.
    CMyRichEditCtrl again;
    again.SetText(out, 0);
    EXPECT_EQ(again.toPlainText(), edit.toPlainText());
    QString whole;
    edit.GetAllRichText(whole, 1);
    EXPECT_TRUE(whole.startsWith(QStringLiteral("{\\rtf")));
    EXPECT_TRUE(whole.endsWith(QLatin1Char('}')));
    // A closing \par before the last brace could be read back as an extra empty paragraph.
    EXPECT_FALSE(whole.endsWith(QStringLiteral("\\par }")));
    CMyRichEditCtrl empty;
    // out still holds the fragment from above, so this also shows that an empty control overwrites
    // the caller's string.
    empty.GetAllRichText(out, 0);
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(RichEditTest, DataExchangeMovesTheStoredForm)
{
    CMyRichEditCtrl edit;
    QString value = QStringLiteral("{\\b Bold} plain \\u1055?");
    // false moves the value into the control, true moves the control's content into the value.
    CDataExchange load(false);
    DDX_RichText(load, &edit, value);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Bold plain \u041F"));
    // The caret must be at the end first, because insertPlainText inserts wherever the caret
    // stands.
    edit.moveCursor(QTextCursor::End);
    edit.insertPlainText(QStringLiteral(" more"));
    CDataExchange save(true);
    DDX_RichText(save, &edit, value);
    CMyRichEditCtrl check;
    check.SetText(value, 0);
    EXPECT_EQ(check.toPlainText(), QStringLiteral("Bold plain \u041F more"));
    // A cleared control has to store an empty string, not an RTF shell without text.
    edit.clear();
    DDX_RichText(save, &edit, value);
    EXPECT_TRUE(value.isEmpty());
}

TEST_F(RichEditTest, PastesTheWholeClipboardHoweverLong)
{
    CMyRichEditCtrl edit;
    edit.SetEditFlags(CMyRichEditCtrl::kPrimaryFont);
    QString text;
    text.reserve(100000);
    // Each pass adds ten characters, so 10,000 passes land exactly on 100,000. The truncate below
    // only matters if the pattern gets another length.
    while (text.size() < 100000)
        text += QStringLiteral("abcdefghi\u00e9");
    text.truncate(100000);
    QApplication::clipboard()->setText(text);
    edit.setFocus();
    Key(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.toPlainText().size(), 100000);
    EXPECT_EQ(edit.toPlainText(), text);

    // The clipboard takes ownership of this object. It offers RTF and no plain text, so the paste
    // has to convert the markup itself.
    auto* rtf = new QMimeData;
    rtf->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi {\\b Strong} words}"));
    QApplication::clipboard()->setMimeData(rtf);
    edit.clear();
    edit.PasteClipboard();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Strong words"));
}

TEST_F(RichEditTest, TabTypesATabOrMovesTheFocusByTheFlags)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new CMyRichEditCtrl(&window);
    auto* next = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(next);
    // hasFocus is true only inside the active window, so the window is shown and activated before
    // focus is checked.
    window.show();
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    Key(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("\t"));
    // The tab typed above stays in the text. An unchanged "\t" therefore proves that the second
    // key press added nothing.
    edit->SetEditFlags(CMyRichEditCtrl::kTabMovesFocus);
    edit->setFocus();
    Key(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("\t")) << "no tab typed";
    EXPECT_TRUE(next->hasFocus());
}

TEST_F(RichEditTest, DeleteAtTheEndDeletesNothingAndReadOnlyDeletesNothing)
{
    CMyRichEditCtrl edit;
    edit.setPlainText(QStringLiteral("abc"));
    // The caret stands behind the last character, so there is nothing to its right to delete.
    edit.SetSelection(3, 3);
    Key(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("abc"));
    edit.SetSelection(1, 1);
    Key(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ac"));
    edit.SetEditFlags(CMyRichEditCtrl::kReadOnlyFlag);
    EXPECT_TRUE(edit.isReadOnly());
    // The caret is put before "a", where an editable control would delete it.
    edit.SetSelection(0, 0);
    Key(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ac"));
}

TEST_F(RichEditTest, TheKeptSelectionFollowsTheRecord)
{
    CMyRichEditCtrl edit;
    edit.setPlainText(QStringLiteral("Some longer text"));
    edit.SetRecordId(7);
    edit.SetSelection(5, 11);
    // Setting the same id again leaves the kept range 5 to 11 alone. Only the change from 7 to 8
    // resets it to 0 and 0.
    edit.SetRecordId(7);
    EXPECT_EQ(edit.keptSelectionStart(), 5);
    EXPECT_EQ(edit.keptSelectionEnd(), 11);
    edit.SetRecordId(8);
    EXPECT_EQ(edit.keptSelectionStart(), 0);
    EXPECT_EQ(edit.keptSelectionEnd(), 0);
}

TEST_F(RichEditTest, FindAndReplaceChangesTheFirstOccurrence)
{
    CMyRichEditCtrl edit;
    edit.setPlainText(QStringLiteral("one two one"));
    EXPECT_TRUE(edit.FindAndReplace(QStringLiteral("one"), QStringLiteral("1")));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("1 two one"));
    EXPECT_FALSE(edit.FindAndReplace(QStringLiteral("three"), QStringLiteral("3")));
}

TEST_F(RichEditTest, ASelectionRangeIsSelectedAndKept)
{
    CMyRichEditCtrl edit;
    edit.setPlainText(QStringLiteral("Born in Dublin"));
    // "Born in " is eight characters long, so "Dublin" runs from 8 up to, but not including, 14.
    edit.SetSelectionRange({8, 14});
    EXPECT_EQ(edit.textCursor().selectedText(), QStringLiteral("Dublin"));
    EXPECT_EQ(edit.keptSelectionStart(), 8);
    EXPECT_EQ(edit.keptSelectionEnd(), 14);
    edit.SetSelectionRange({5, -1});
    EXPECT_EQ(edit.textCursor().selectedText(), QStringLiteral("in Dublin")) << "-1 runs to the end";
}

TEST_F(RichEditTest, TheBackgroundComesFromThePreferenceColours)
{
    // The low byte is red, then green, then blue: 0x02102030 gives red 0x30, green 0x20 and blue
    // 0x10. The top byte does not enter the colour.
    options.Preview = 0x02102030;   // read-only
    options.Excluded = 0x02405060;  // highlight
    const QColor preview(0x30, 0x20, 0x10);
    const QColor highlight(0x60, 0x50, 0x40);
    // Taken from the palette and not written as a fixed colour, so the test holds under any style.
    const QColor normal = QApplication::palette().color(QPalette::Base);
    struct Case {
        const char* what;
        int flags;
        QColor expected;
    };
    // Read-only beats highlight, but the normal-background flag takes the read-only colour away,
    // and then highlight counts again.
    const Case cases[] = {
        {"editable", 0, normal},
        {"read-only", CMyRichEditCtrl::kReadOnlyFlag, preview},
        {"highlighted", CMyRichEditCtrl::kHighlight, highlight},
        {"read-only wins over highlight", CMyRichEditCtrl::kReadOnlyFlag | CMyRichEditCtrl::kHighlight, preview},
        {"read-only with the normal background", CMyRichEditCtrl::kReadOnlyFlag | CMyRichEditCtrl::kNormalBackground,
            normal},
        {"... and highlighted", CMyRichEditCtrl::kReadOnlyFlag | CMyRichEditCtrl::kNormalBackground
            | CMyRichEditCtrl::kHighlight, highlight},
    };
    for (const Case& c : cases) {
        CMyRichEditCtrl edit;
        edit.SetEditFlags(c.flags);
        EXPECT_EQ(edit.BackgroundColour(), c.expected) << c.what;
        EXPECT_EQ(edit.palette().color(QPalette::Base), c.expected) << c.what << ": painted";
    }
    CMyRichEditCtrl edit;
    edit.SetHighlightBackground(true);
    EXPECT_EQ(edit.palette().color(QPalette::Base), highlight);
    edit.SetReadOnly(true);
    EXPECT_EQ(edit.palette().color(QPalette::Base), preview);
    // Highlight was still set beneath the read-only colour, so both have to be switched off before
    // the normal background returns.
    edit.SetReadOnly(false);
    edit.SetHighlightBackground(false);
    EXPECT_EQ(edit.palette().color(QPalette::Base), normal);
}

} // namespace
