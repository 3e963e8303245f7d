/*
 * Shows a phonetic key and a Soundex code that follow a name as it is typed: the name field's
 * signal leads to a recomputation, and UpdateFields carries the values between the members and the
 * fields in both directions.
 */
#include "views/foundation/SoundexDlg.h"

#include <QFormLayout>
#include <QLineEdit>

#include "foundation/Phonetic.h"
#include "ui/ControlNames.h"

namespace {

QLineEdit* MakeCodeField(QWidget* parent, QStringView word, int controlId)
{
    auto* edit = new QLineEdit(parent);
    NameControl(edit, word, controlId);
    edit->setReadOnly(true);
    // Tab skips the code fields, yet a click still gives them focus, so that a code can be
    // selected and copied.
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

} // namespace

CSoundexDlg::CSoundexDlg(QWidget* parent)
    : CPinnableDialog(kTemplateId, parent)
{
    setWindowTitle(tr("Soundex"));
    m_NameEdit = new QLineEdit(this);
    NameControl(m_NameEdit, u"nameEdit", kNameControl);
    m_PhoneticKeyEdit = MakeCodeField(this, u"phoneticKeyEdit", kPhoneticKeyControl);
    m_SoundexEdit = MakeCodeField(this, u"soundexEdit", kSoundexControl);

    auto* layout = new QFormLayout(this);
    layout->addRow(tr("&Name:"), m_NameEdit);
    layout->addRow(tr("Phonetic key:"), m_PhoneticKeyEdit);
    layout->addRow(tr("Soundex code:"), m_SoundexEdit);

    connect(m_NameEdit, &QLineEdit::textChanged, this, &CSoundexDlg::OnChangeName);
}

void CSoundexDlg::UpdateFields(bool save)
{
    if (save) {
        m_Name = m_NameEdit->text();
        m_PhoneticKey = m_PhoneticKeyEdit->text();
        m_Soundex = m_SoundexEdit->text();
        return;
    }
    // Writing the name back must not notify a change again.
    if (m_NameEdit->text() != m_Name) {
        const QSignalBlocker blocker(m_NameEdit);
        m_NameEdit->setText(m_Name);
    }
    m_PhoneticKeyEdit->setText(m_PhoneticKey);
    m_SoundexEdit->setText(m_Soundex);
}

void CSoundexDlg::OnChangeName()
{
    // The save must come first, as both codes are computed from m_Name; the load afterwards shows
    // them.
    UpdateFields(true);
    m_PhoneticKey = PhoneticKey(m_Name);
    SoundexCode(m_Soundex, m_Name);
    UpdateFields(false);
}
