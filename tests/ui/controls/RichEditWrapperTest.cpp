// The program's rich edit control, driven headless: typing, formatting a
// selection, saving in the stored form and reading it back.
#include <gtest/gtest.h>

#include "platform/LogFontEx.h"
#include "foundation/RtfConverter.h"
#include "prefs/OptionsDoc.h"
#include "ui/ControlNames.h"
#include "ui/controls/RichEditWrapper.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>

namespace {

// Feeds text in as key events whose key code is 0, so the character reaches the control only
// through the event's text. sendEvent delivers synchronously, which lets callers look at the
// document as soon as this returns.
void Type(QWidget& widget, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &release);
    }
}

// Makes from the anchor and to the caret, so the selection covers from up to but not including to.
// textCursor() hands out a copy, so nothing is selected until setTextCursor puts it back.
void Select(CRichEditWrapper& edit, int from, int to)
{
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

class RichEditWrapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_options.NotesFont.lfFaceName = QStringLiteral("DejaVu Sans");
        SetOptionsDoc(&m_options);
        ASSERT_TRUE(m_edit.Create(CRichEditWrapper::kMultiLine | CRichEditWrapper::kWantReturn,
                                  QRect(0, 0, 400, 200), &m_parent, 1));
        m_edit.setFocus();
    }
    void TearDown() override { SetOptionsDoc(nullptr); }

    // The order of these members matters. The edit is a child of m_parent and is destroyed first,
    // which takes it off the parent's list of children; the other way round, the parent would
    // delete a member object. TearDown withdraws the pointer to m_options before that object goes.
    COptionsDoc m_options;
    QWidget m_parent;
    CRichEditWrapper m_edit;
};

TEST_F(RichEditWrapperTest, CreatePlacesTheControl)
{
    EXPECT_TRUE(InitRichEdit20());
    EXPECT_EQ(m_edit.parentWidget(), &m_parent);
    EXPECT_EQ(m_edit.geometry(), QRect(0, 0, 400, 200));
    EXPECT_EQ(m_edit.objectName(), QStringLiteral("richEdit"));
    EXPECT_EQ(ControlId(&m_edit), 1);
    EXPECT_FALSE(m_edit.isReadOnly());
    CRichEditWrapper readOnly;
    EXPECT_TRUE(readOnly.Create(CRichEditWrapper::kReadOnly, QRect(1, 2, 3, 4), &m_parent, 7));
    EXPECT_TRUE(readOnly.isReadOnly());
}

TEST_F(RichEditWrapperTest, TypedTextWithBoldAndColourIsStoredAndReadBack)
{
    Type(m_edit, QStringLiteral("Hello world and more"));
    EXPECT_EQ(m_edit.toPlainText(), QStringLiteral("Hello world and more"));
    // "Hello " fills positions 0 to 5, so 6 to 11 is exactly "world".
    Select(m_edit, 6, 11);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setForeground(QColor(255, 0, 0));
    m_edit.mergeCurrentCharFormat(format);

    const QString stored = m_edit.StoredText();
    // The stored form has no RTF header. The braces end the bold and the colour after "world", and
    // the blank after \cf16 closes the control word and is not part of the text.
    EXPECT_EQ(stored, QStringLiteral("Hello {\\b\\cf16 world} and more"));

    CRichEditWrapper again;
    ASSERT_TRUE(again.StreamInRtf(stored));
    EXPECT_EQ(again.toPlainText(), QStringLiteral("Hello world and more"));
    EXPECT_EQ(again.StoredText(), stored);
    QTextCursor cursor(again.document());
    // A cursor reports the format of the character before it: position 8 looks at the "o" in
    // "world", position 14 at the "n" in "and".
    cursor.setPosition(8);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(cursor.charFormat().foreground().color(), QColor(255, 0, 0));
    cursor.setPosition(14);
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Normal);
    // Either outcome is accepted here: no foreground set at all, or one that is not red.
    EXPECT_FALSE(cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush)
                 && cursor.charFormat().foreground().color() == QColor(255, 0, 0));
}

TEST_F(RichEditWrapperTest, ParagraphsTypedWithReturnBecomeParagraphMarks)
{
    Type(m_edit, QStringLiteral("one"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&m_edit, &enter);
    Type(m_edit, QStringLiteral("two \u00E9"));
    EXPECT_EQ(m_edit.StoredText(), QStringLiteral("one\\par two \\u233\\'e9"));
    EXPECT_TRUE(m_edit.StreamOutRtf().startsWith(QLatin1String("{\\rtf1\\ansi")));
}

TEST_F(RichEditWrapperTest, DefaultCharFormatComesFromAFontDescription)
{
    CLogFontEx font;
    font.lfFaceName = QStringLiteral("DejaVu Serif");
    // The height counts tenths of a point and its sign is dropped: -140 gives 14.0 points.
    font.lfHeight = -140;
    font.lfWeight = 700;
    font.lfItalic = true;
    // Red sits in the lowest byte of this number, so 0x0000ff is read back as QColor(255, 0, 0).
    font.colour = 0x0000ff;
    m_edit.SetDefaultCharFormat(font);
    Type(m_edit, QStringLiteral("abc"));
    QTextCursor cursor(m_edit.document());
    cursor.setPosition(2);
    const QTextCharFormat format = cursor.charFormat();
    EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Serif")});
    EXPECT_EQ(format.fontPointSize(), 14.0);
    EXPECT_EQ(format.fontWeight(), QFont::Bold);
    EXPECT_TRUE(format.fontItalic());
    EXPECT_EQ(format.foreground().color(), QColor(255, 0, 0));
    // Font family and size stay out of the stored form; only bold, italic and colour are written.
    EXPECT_EQ(m_edit.StoredText(), QStringLiteral("{\\b\\i\\cf16 abc}"));
}

TEST_F(RichEditWrapperTest, FindsTextAndMeasuresLines)
{
    m_edit.StreamInRtf(QStringLiteral("Find the word, then find it again\\par Find"));
    EXPECT_EQ(m_edit.FindText(QStringLiteral("find"), 0), 0);
    // A search starts at the given position, so 1 skips the match at 0. The first paragraph has 33
    // characters and its end takes one position, which puts the second "Find" at 34.
    EXPECT_EQ(m_edit.FindText(QStringLiteral("find"), 1), 20);
    EXPECT_EQ(m_edit.FindText(QStringLiteral("find"), 1, true), 20);
    EXPECT_EQ(m_edit.FindText(QStringLiteral("Find"), 1, true), 34);
    EXPECT_EQ(m_edit.FindText(QStringLiteral("absent"), 0), -1);
    EXPECT_EQ(m_edit.FindText(QStringLiteral("the"), 0, false, true), 5);
    EXPECT_EQ(m_edit.LineCount(10000), 2);
    EXPECT_GT(m_edit.LineCount(60), 3);
    EXPECT_EQ(m_edit.LineStarts(10000), (QList<int>{0, 34}));
    EXPECT_GT(m_edit.RangeHeight(10000, 0, 40), m_edit.RangeHeight(10000, 0, 5));
    // One and a half lines of height hold one whole line, so the first character that does not fit
    // is the start of the second line, 34.
    EXPECT_EQ(m_edit.FirstUnfitCharacter(10000, m_edit.RangeHeight(10000, 0, 5) * 1.5), 34);
}

} // namespace
