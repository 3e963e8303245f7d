#include "views/foundation/SoundexDlg.h"

#include <QFormLayout>
#include <QLineEdit>

#include "foundation/Phonetic.h"

namespace {

QLineEdit* MakeCodeField(QWidget* parent, int controlId)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(controlId));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

} // namespace

CSoundexDlg::CSoundexDlg(QWidget* parent)
    : CPinnableDialog(kTemplateId, parent)
{
    setWindowTitle(tr("Soundex"));
    m_NameEdit = new QLineEdit(this);
    m_NameEdit->setObjectName(QString::number(kNameControl));
    m_PhoneticKeyEdit = MakeCodeField(this, kPhoneticKeyControl);
    m_SoundexEdit = MakeCodeField(this, kSoundexControl);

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
    UpdateFields(true);
    m_PhoneticKey = PhoneticKey(m_Name);
    SoundexCode(m_Soundex, m_Name);
    UpdateFields(false);
}
