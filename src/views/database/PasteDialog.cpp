/*
 * Offers five ways to combine pasted records with a target as radio buttons, whose ids 0 to 4 in
 * the button group are the numbers operation() returns. The nameRequired flag decides the form:
 * with it only operation 0 can be chosen and the name can be edited, without it all five are open
 * and the name is read-only.
 */
#include "views/database/PasteDialog.h"

#include "foundation/StringLoader.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CPasteDialog::CPasteDialog(const QString& prompt, const QString& name, bool nameRequired, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(prompt);
    auto* layout = new QVBoxLayout(this);
    m_operations = new QButtonGroup(this);
    // The position in this array is the operation number, so reordering the texts changes what the
    // caller is told.
    const QString texts[] = {
        nameRequired ? tr("&Fill the new list") : ResString(57638),
        tr("&Add the records"),
        tr("&Keep only the records in both"),
        tr("&Toggle: keep the records in only one of them"),
        tr("&Remove the records"),
    };
    for (int operation = 0; operation < 5; ++operation) {
        auto* button = new QRadioButton(texts[operation], this);
        button->setEnabled(operation == 0 || !nameRequired);
        m_operations->addButton(button, operation);
        layout->addWidget(button);
    }
    m_operations->button(0)->setChecked(true);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(name, this);
    m_name->setReadOnly(!nameRequired);
    m_name->setMaxLength(255);
    form->addRow(tr("&Name:"), m_name);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (!nameRequired)
        buttons->button(QDialogButtonBox::Ok)->setFocus();
}

int CPasteDialog::operation() const
{
    // checkedId() is -1 when no button is checked, which counts as operation 0.
    return m_operations->checkedId() < 0 ? 0 : m_operations->checkedId();
}

void CPasteDialog::setOperation(int operation)
{
    // An unknown number finds no button and a disabled button is passed over, so the earlier
    // choice stays: for a new list, setOperation(3) leaves 0.
    if (QAbstractButton* button = m_operations->button(operation); button && button->isEnabled())
        button->setChecked(true);
}

QString CPasteDialog::name() const
{
    return m_name->text();
}

void CPasteDialog::setName(const QString& name)
{
    m_name->setText(name);
}
