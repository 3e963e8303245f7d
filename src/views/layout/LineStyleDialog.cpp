/*
 * Edits a pen's width, dash style and colour through public members that UpdateData copies to and
 * from the controls. Typing a width reads the members back at once, so that UpdateStyleEnabled can
 * judge the new width.
 */
#include "views/layout/LineStyleDialog.h"

#include "ui/controls/ColorChooserButton.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

CLineStyleDialog::CLineStyleDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Line Style"));
    m_colourButton = new CColorChooserButton(this);
    // The button works on m_Color through this address, so UpdateData copies no colour and just
    // repaints the button.
    m_colourButton->SetColorVariable(&m_Color);
    m_styleCombo = new QComboBox(this);
    m_styleCombo->addItems({tr("Solid"), tr("Dash"), tr("Dot"), tr("Dash dot"), tr("Dash dot dot")});
    m_widthEdit = new QLineEdit(this);
    auto* form = new QFormLayout(this);
    form->addRow(tr("&Width:"), m_widthEdit);
    form->addRow(tr("&Style:"), m_styleCombo);
    form->addRow(tr("&Colour:"), m_colourButton);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLineStyleDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLineStyleDialog::reject);
    // textEdited comes from the user's typing, not from setText, so UpdateData(true) does not lead
    // back here.
    connect(m_widthEdit, &QLineEdit::textEdited, this, [this] {
        UpdateData(false);
        UpdateStyleEnabled();
    });
    UpdateData(true);
    UpdateStyleEnabled();
}

void CLineStyleDialog::UpdateData(bool toControls)
{
    if (toControls) {
        m_widthEdit->setText(QString::asprintf("%d", m_nWidth));
        m_styleCombo->setCurrentIndex(m_nStyle);
        m_colourButton->update();
        return;
    }
    m_nWidth = m_widthEdit->text().trimmed().toInt(); // not a number reads as 0
    m_nStyle = m_styleCombo->currentIndex();
}

void CLineStyleDialog::UpdateStyleEnabled()
{
    // An emptied width reads as 0 and so leaves the list enabled.
    m_styleCombo->setEnabled(m_nWidth < 2);
}

void CLineStyleDialog::showEvent(QShowEvent* event)
{
    // Members set after construction reach the controls here.
    UpdateData(true);
    UpdateStyleEnabled();
    QDialog::showEvent(event);
}

void CLineStyleDialog::accept()
{
    UpdateData(false);
    QDialog::accept();
}
