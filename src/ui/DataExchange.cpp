/*
 * Copies values between controls and variables, in the direction given by m_bSaveAndValidate. The
 * recordset variants also maintain a field's null and dirty state, and the recordset identifies
 * the field by its address, so callers must pass the bound member itself and not a copy. The rich
 * text functions leave the merged view before they read or write anything.
 */
#include "ui/DataExchange.h"

#include "foundation/NullValues.h"
#include "foundation/RtfConverter.h"
#include "platform/db/DbRecordset.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/MyRichEditCtrl.h"

#include <QComboBox>
#include <QLineEdit>

void CDataExchange::Fail(QWidget* control)
{
    m_failed = true;
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}

void DDX_Text(CDataExchange& dx, QLineEdit* control, QString& value)
{
    if (!control)
        return;
    if (dx.m_bSaveAndValidate)
        value = control->text();
    else
        control->setText(value);
}

void DDX_FieldCBIndex(CDataExchange& dx, QComboBox* control, qint32& field, DbRecordset* recordset)
{
    if (!control)
        return;
    if (dx.m_bSaveAndValidate) {
        const qint32 index = control->currentIndex();
        // An unchanged index leaves the record unmarked. A null field counts as changed whatever
        // the index, so saving turns it into a real value.
        if (recordset && recordset->IsOpen() && (index != field || recordset->IsFieldNull(&field))) {
            field = index;
            recordset->SetFieldNull(&field, false);
            recordset->SetFieldDirty(&field);
        } else {
            field = index;
        }
        return;
    }
    const bool none = !recordset || !recordset->IsOpen() || recordset->IsFieldNull(&field) || field == NO_VALUE;
    const int index = none ? 0 : field;
    // An index outside the list selects item 0: a stored 7 in a combo box of five items shows the
    // first.
    control->setCurrentIndex(index >= 0 && index < control->count() ? index : 0);
}

bool DDX_FieldNullText(CDataExchange& dx, const QString& controlText, QString& field, DbRecordset* recordset)
{
    // False here tells the caller to go on with its own transfer, which covers loading as well as
    // saving without an open recordset.
    if (!dx.m_bSaveAndValidate || !recordset || !recordset->IsOpen())
        return false;
    const bool wasNull = recordset->IsFieldNull(&field);
    if (controlText.isEmpty()) {
        field.clear();
        // A field that is null already is left alone: marking it would make
        // an untouched record look changed.
        if (!wasNull) {
            recordset->SetFieldNull(&field, true);
            recordset->SetFieldDirty(&field);
        }
        return true;
    }
    if (wasNull) {
        recordset->SetFieldNull(&field, false);
        recordset->SetFieldDirty(&field);
    }
    return false;
}

void DDX_FieldText(CDataExchange& dx, QLineEdit* control, QString& field, DbRecordset* recordset)
{
    if (!control)
        return;
    // True means the control was empty and the field has already been cleared, so there is no text
    // left to transfer.
    if (DDX_FieldNullText(dx, control->text(), field, recordset))
        return;
    DDX_Text(dx, control, field);
}

void DDX_RichTextRtf(CDataExchange& dx, CMyRichEditCtrl* control, QString& text)
{
    if (!control)
        return;
    // Never exchange data with a merged preview.
    control->ToggleMergedView(false);
    if (dx.m_bSaveAndValidate) {
        text.clear();
        // An empty document is saved as an empty string, not as RTF markup without content.
        if (!control->document()->isEmpty())
            text = control->StreamOutRtf();
        return;
    }
    // A lone closing brace is treated as no text and never reaches the RTF reader.
    QString source = text == QStringLiteral("}") ? QString() : text;
    control->ApplyPreferenceFont();
    if (source.isEmpty()) {
        control->clear();
        return;
    }
    control->StreamInRtf(source, control->GetEditFlags() & CMyRichEditCtrl::kPrimaryFont ? unsigned(CRtfConverter::kHeaderPrimaryFont) : 0u);
}

namespace {

// The conversion options a control's edit flags ask for when a field loads.
unsigned FieldHeaderFlags(int editFlags)
{
    unsigned flags = 0;
    if (editFlags & CMyRichEditCtrl::kPrimaryFont)
        flags |= CRtfConverter::kHeaderPrimaryFont;
    if (editFlags & CMyRichEditCtrl::kSourceTemplate)
        flags |= CRtfConverter::kHeaderPlainCodeColours;
    return flags;
}

void LoadRichText(CMyRichEditCtrl* control, const QString& text)
{
    // The kept selection is read before the content is replaced and set again once the new text is
    // in. A pair of zeros is taken as nothing to restore.
    const int keptStart = control->keptSelectionStart();
    const int keptEnd = control->keptSelectionEnd();
    control->clear();
    control->ApplyPreferenceFont();
    if (!text.isEmpty())
        control->StreamInRtf(text, FieldHeaderFlags(control->GetEditFlags()));
    if (keptStart != 0 || keptEnd != 0)
        control->SetSelection(keptStart, keptEnd);
}

} // namespace

void DDX_RichText(CDataExchange& dx, CMyRichEditCtrl* control, QString& text)
{
    if (!control)
        return;
    // Never exchange data with a merged preview.
    control->ToggleMergedView(false);
    if (dx.m_bSaveAndValidate) {
        text = control->StoredText();
        return;
    }
    LoadRichText(control, text);
}

void DDX_FieldRichText(CDataExchange& dx, CMyRichEditCtrl* control, QString& field, DbRecordset* recordset)
{
    if (!control)
        return;
    // Never exchange data with a merged preview.
    control->ToggleMergedView(false);
    if (dx.m_bSaveAndValidate) {
        // Fetched once, so the null decision and the stored value rest on the same text.
        const QString stored = control->StoredText();
        if (DDX_FieldNullText(dx, stored, field, recordset))
            return;
        field = stored;
        return;
    }
    LoadRichText(control, field);
}
