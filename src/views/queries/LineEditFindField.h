// A one-line text field as the field the find settings search in: its text
// is read through a document of its own, kept equal to the field's text.
#pragma once

#include "queries/FindField.h"

#include <QPalette>
#include <QPointer>
#include <QTextDocument>

class QLineEdit;

class CLineEditFindField : public CFindField
{
public:
    explicit CLineEditFindField(QLineEdit* edit);
    ~CLineEditFindField() override;
    CLineEditFindField(const CLineEditFindField&) = delete;
    CLineEditFindField& operator=(const CLineEditFindField&) = delete;

    QTextDocument* document() override;
    int selectionStart() const override;
    int selectionEnd() const override;
    void select(int start, int end) override;
    void setKeepSelectionVisible(bool keep) override;

    QLineEdit* edit() const { return m_edit; }

private:
    QPointer<QLineEdit> m_edit;
    QTextDocument m_text;
    QPalette m_savedPalette;
    bool m_keep = false;
};
