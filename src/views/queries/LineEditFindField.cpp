/*
 * Mirrors a one-line field into a document that can be searched; positions found there go back to
 * the field through select(). The field is held by a guarded pointer, so once it is deleted the
 * methods return null or 0, or do nothing.
 */
#include "views/queries/LineEditFindField.h"

#include <QLineEdit>

CLineEditFindField::CLineEditFindField(QLineEdit* edit)
    : m_edit(edit)
{
}

CLineEditFindField::~CLineEditFindField()
{
    setKeepSelectionVisible(false);
}

QTextDocument* CLineEditFindField::document()
{
    if (!m_edit)
        return nullptr;
    // Copied only on a difference, since setPlainText resets the document and the cursors in it.
    if (m_text.toPlainText() != m_edit->text())
        m_text.setPlainText(m_edit->text());
    return &m_text;
}

int CLineEditFindField::selectionStart() const
{
    if (!m_edit)
        return 0;
    return m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
}

int CLineEditFindField::selectionEnd() const
{
    if (!m_edit)
        return 0;
    return m_edit->hasSelectedText() ? m_edit->selectionEnd() : m_edit->cursorPosition();
}

void CLineEditFindField::select(int start, int end)
{
    if (!m_edit)
        return;
    // setSelection takes a length: 3 to 7 becomes start 3, length 4.
    m_edit->setSelection(start, end - start);
}

void CLineEditFindField::setKeepSelectionVisible(bool keep)
{
    if (!m_edit || keep == m_keep)
        return;
    m_keep = keep;
    if (keep) {
        m_savedPalette = m_edit->palette();
        QPalette palette = m_savedPalette;
        // The inactive window borrows the active selection colours, so the match stays visible
        // without focus.
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
            palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
        m_edit->setPalette(palette);
    } else {
        m_edit->setPalette(m_savedPalette);
    }
}
