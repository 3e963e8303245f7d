#pragma once

#include <QString>
#include <QtGlobal>

class CIDNameSet;
class CMyRichEditCtrl;
class DbRecordset;
class QComboBox;
class QLineEdit;
class QWidget;

// One transfer between the controls of a page or dialog and the members or
// fields behind them. Save reads the controls (and may fail with a message
// already shown); load shows the values.
//
// Guarantees: after a failed transfer the controls keep what the user typed
// and the focus is on the control that was refused.
class CDataExchange
{
public:
    explicit CDataExchange(bool saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate)
    {
    }

    // Marks the transfer as failed; the control (when given) takes the focus.
    void Fail(QWidget* control = nullptr);
    bool failed() const { return m_failed; }

    const bool m_bSaveAndValidate;

private:
    bool m_failed = false;
};

// Plain text of a line edit.
void DDX_Text(CDataExchange& dx, QLineEdit* control, QString& value);

// A combo box's selected index bound to an integer field: on load a closed
// recordset or a null field selects item 0, otherwise the field's value is
// the index; on save the selected index is stored (and the field marked).
void DDX_FieldCBIndex(CDataExchange& dx, QComboBox* control, qint32& field, DbRecordset* recordset);

// The null state of a text field. On save an empty control makes the field
// null (dirty when it was not) and answers true (handled); a non-empty one
// clears the null state (dirty when it was null) and answers false so that
// the caller transfers the text. On load false.
bool DDX_FieldNullText(CDataExchange& dx, const QString& controlText, QString& field, DbRecordset* recordset);
// The same for a line edit, transferring the text when the field is not null.
void DDX_FieldText(CDataExchange& dx, QLineEdit* control, QString& field, DbRecordset* recordset);

// A rich edit's content as a whole RTF document.
void DDX_RichTextRtf(CDataExchange& dx, CMyRichEditCtrl* control, QString& text);
// A rich edit's content in the stored form (a fragment, "" when empty).
void DDX_RichText(CDataExchange& dx, CMyRichEditCtrl* control, QString& text);
// DDX_FieldNullText first; when that did not handle the field, DDX_RichText.
void DDX_FieldRichText(CDataExchange& dx, CMyRichEditCtrl* control, QString& field, DbRecordset* recordset);
