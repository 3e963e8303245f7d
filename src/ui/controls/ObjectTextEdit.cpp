/*
 * Runs a transparent text box that grows over the page behind it. The constructor sets defaults;
 * the owner may change the font and initial text before calling Create, which applies both and
 * takes the focus. An ordinary key goes through the base edit, then GrowToFit, then
 * TellBackground, which compares the line count and last paragraph's length with the kept ones to
 * decide whether the page must repaint.
 */
#include "ui/controls/ObjectTextEdit.h"

#include "ui/DialogFonts.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

CObjectTextEdit::CObjectTextEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    m_Font.lfFaceName = QStringLiteral("Arial");
    m_Font.lfHeight = -100;
    m_Font.lfPitchAndFamily = 0x22; // swiss family, variable pitch
    m_Font.lfCharSet = 1;
    m_Font.colour = 0xFF0000;      // blue, as stored (red lowest)
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setBackgroundVisible(false);
}

void CObjectTextEdit::Create()
{
    setFont(MakePointFont(m_Font));
    QPalette colours = palette();
    const unsigned colour = m_Font.colour;
    // Red is the lowest byte, so the default 0xFF0000 gives red 0, green 0, blue 255.
    colours.setColor(QPalette::Text, QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff));
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    setPlainText(m_InitialText);
    document()->setDocumentMargin(0);
    setViewportMargins(0, 0, 0, 0);
    m_lastText = toPlainText();
    m_lineCount = LineCount();
    setFocus();
}

int CObjectTextEdit::LineCount() const
{
    return document()->lineCount();
}

void CObjectTextEdit::TellBackground()
{
    const QTextBlock last = document()->lastBlock();
    const int lines = LineCount();
    // The length includes the paragraph end: "abc" gives 4 and an empty paragraph 1.
    const int lastLength = last.length();
    if (!m_painted || lines != m_lineCount || lastLength != m_lastLineLength) {
        m_painted = true;
        m_lineCount = lines;
        m_lastLineLength = lastLength;
        emit backgroundChanged(geometry());
    }
}

void CObjectTextEdit::GrowToFit()
{
    QWidget* page = parentWidget();
    const int bottom = page ? page->rect().bottom() : 1 << 20;
    // Grow in steps of 10 pixels while a line is scrolled out.
    while (verticalScrollBar()->maximum() > 0 && geometry().bottom() + 10 <= bottom) {
        resize(width(), height() + 10);
        verticalScrollBar()->setValue(0);
    }
}

void CObjectTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Tab) {
        if (parentWidget())
            parentWidget()->setFocus();
        emit editingEnded();
        return;
    }
    if (event->key() == Qt::Key_Delete) {
        QTextCursor cursor = textCursor();
        // With nothing selected, the character after the caret is taken; at the end of the text
        // there is none and nothing is removed.
        if (!cursor.hasSelection())
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
        // The added character makes the prefix test at the next ordinary key fail, which forces a
        // full repaint after a deletion.
        m_lastText += QLatin1Char('\x01');
        emit backgroundChanged(geometry());
        return;
    }
    const int lines = LineCount();
    QPlainTextEdit::keyPressEvent(event);
    GrowToFit();
    const QString now = toPlainText();
    // Text that merely grew at its end, "abc" to "abcd", needs no extra repaint. A backspace, an
    // insertion further up or a new line count does.
    if (!now.startsWith(m_lastText) || lines != LineCount())
        viewport()->update();
    m_lastText = now;
    TellBackground();
}

void CObjectTextEdit::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    m_painted = true;
}
