// A rich-text edit as the field the find settings search and replace in.
#pragma once

#include "queries/FindField.h"

#include <QPalette>
#include <QPointer>

class QTextEdit;

class CTextEditFindField : public CFindField
{
public:
    explicit CTextEditFindField(QTextEdit* edit);
    ~CTextEditFindField() override;
    CTextEditFindField(const CTextEditFindField&) = delete;
    CTextEditFindField& operator=(const CTextEditFindField&) = delete;

    QTextDocument* document() override;
    int selectionStart() const override;
    int selectionEnd() const override;
    void select(int start, int end) override;
    // The selection keeps its highlight colours while the edit has no focus.
    void setKeepSelectionVisible(bool keep) override;
    bool keepsSelectionVisible() const { return m_keep; }

    QTextEdit* edit() const { return m_edit; }

private:
    QPointer<QTextEdit> m_edit;
    QPalette m_savedPalette;
    bool m_keep = false;
};
