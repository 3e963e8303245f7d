/*
 * Lets a search work on a QTextEdit through document positions: it reads the selection, selects a
 * match and can keep that match visible while the focus is elsewhere. Without an edit the calls do
 * nothing or return null or 0. The destructor turns the highlight off, which restores the edit's
 * palette.
 */
#include "views/queries/TextEditFindField.h"

#include "ui/controls/MyRichEditCtrl.h"

#include <QTextCursor>
#include <QTextEdit>

CTextEditFindField::CTextEditFindField(QTextEdit* edit)
    : m_edit(edit)
{
}

CTextEditFindField::~CTextEditFindField()
{
    setKeepSelectionVisible(false);
}

QTextDocument* CTextEditFindField::document()
{
    return m_edit ? m_edit->document() : nullptr;
}

int CTextEditFindField::selectionStart() const
{
    return m_edit ? m_edit->textCursor().selectionStart() : 0;
}

int CTextEditFindField::selectionEnd() const
{
    return m_edit ? m_edit->textCursor().selectionEnd() : 0;
}

void CTextEditFindField::select(int start, int end)
{
    if (!m_edit)
        return;
    // The program's formatted fields put back the selection they kept when
    // they get the focus again: the match becomes the one they keep.
    if (auto* rich = qobject_cast<CMyRichEditCtrl*>(m_edit.data())) {
        rich->SetSelection(start, end);
        m_edit->ensureCursorVisible();
        return;
    }
    QTextCursor cursor = m_edit->textCursor();
    // Anchor at the start, cursor at the end, so the scrolling below brings the end of the match
    // into view.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
}

void CTextEditFindField::setKeepSelectionVisible(bool keep)
{
    // Repeated calls must stop here: a second true would save the altered palette as the original.
    if (!m_edit || keep == m_keep)
        return;
    m_keep = keep;
    if (keep) {
        m_savedPalette = m_edit->palette();
        QPalette palette = m_savedPalette;
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
        m_edit->setPalette(palette);
    } else {
        m_edit->setPalette(m_savedPalette);
    }
}
