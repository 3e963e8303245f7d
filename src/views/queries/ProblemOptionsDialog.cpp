/*
 * Edits the limits of the data check as plain texts and turns them into numbers only when Values()
 * is called. The members m_Limits and m_EventOrder stand between the controls and the caller:
 * UpdateData copies in either direction, the two reset buttons change the members first and then
 * refresh the controls, and OK stores the controls before the dialog closes. Values() reads the
 * members alone, so text still being typed does not count until it has been stored.
 */
#include "views/queries/ProblemOptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The limits' defaults, in the checker's order.
const char* const kDefaults[CDataChecker::kEventOrder] = {"30", "100", "10", "50", "13", "13", "5"};

} // namespace

CProblemOptionsDialog::CProblemOptionsDialog(QWidget* parent)
    : CToolsDialog(kTemplateId, parent)
{
    setObjectName(QStringLiteral("ProblemOptionsDialog"));
    setWindowTitle(tr("Data problems"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The labels follow the same order as kDefaults and the checker's options, because one index
    // serves the label, the edit, the default and the result.
    const QString labels[CDataChecker::kEventOrder] = {tr("Days from death to &burial at most:"),
        tr("&Age at most:"), tr("&Children at most:"), tr("Age of a parent at a birth at &most:"),
        tr("Age of a parent at a birth at &least:"), tr("Age at &marriage at least:"), tr("Ma&rriages at most:")};
    for (int option = 0; option < CDataChecker::kEventOrder; ++option) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("limit%1").arg(option));
        // Six characters keep a typed number well inside the range of int when Values() converts
        // it.
        edit->setMaxLength(6);
        m_edits[size_t(option)] = edit;
        form->addRow(labels[option], edit);
    }
    m_eventOrder = new QCheckBox(tr("Check the &order of events"), this);
    m_eventOrder->setObjectName(QStringLiteral("eventOrder"));
    form->addRow(QString(), m_eventOrder);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Buttons with the reset role emit neither accepted nor rejected, so the dialog stays open
    // after a click on them.
    QPushButton* defaults = buttons->addButton(tr("&Defaults"), QDialogButtonBox::ResetRole);
    QPushButton* clear = buttons->addButton(tr("&None"), QDialogButtonBox::ResetRole);
    connect(defaults, &QPushButton::clicked, this, &CProblemOptionsDialog::RestoreDefaults);
    connect(clear, &QPushButton::clicked, this, &CProblemOptionsDialog::ClearAll);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (UpdateData(true))
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The limits need their defaults here, while the box already has its own from the member's
    // initializer. The controls exist by now, so UpdateData can fill them.
    for (int option = 0; option < CDataChecker::kEventOrder; ++option)
        m_Limits[size_t(option)] = QString::fromLatin1(kDefaults[option]);
    UpdateData(false);
}

bool CProblemOptionsDialog::UpdateData(bool save)
{
    for (int option = 0; option < CDataChecker::kEventOrder; ++option) {
        if (save)
            m_Limits[size_t(option)] = m_edits[size_t(option)]->text();
        else
            m_edits[size_t(option)]->setText(m_Limits[size_t(option)]);
    }
    if (save)
        m_EventOrder = m_eventOrder->isChecked();
    else
        m_eventOrder->setChecked(m_EventOrder);
    return true;
}

void CProblemOptionsDialog::RestoreDefaults()
{
    for (int option = 0; option < CDataChecker::kEventOrder; ++option)
        m_Limits[size_t(option)] = QString::fromLatin1(kDefaults[option]);
    m_EventOrder = true;
    UpdateData(false);
}

void CProblemOptionsDialog::ClearAll()
{
    for (QString& limit : m_Limits)
        limit.clear();
    m_EventOrder = false;
    UpdateData(false);
}

CDataChecker::Options CProblemOptionsDialog::Values() const
{
    // Indexes below kEventOrder hold the limits and the index kEventOrder itself holds the box.
    CDataChecker::Options values{};
    // Optional blanks, an optional minus sign and digits are taken from the start; what follows is
    // ignored. So "30 days" gives 30, " -2" gives -2 and "about 30" gives 0.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*(-?\\d+)"));
    for (int option = 0; option < CDataChecker::kEventOrder; ++option) {
        const QString& text = m_Limits[size_t(option)];
        if (text.trimmed().isEmpty()) {
            // Blank text must be told apart from a typed 0, which is a real limit.
            values[size_t(option)] = -1;
            continue;
        }
        // The text's leading number; 0 when it starts with none.
        const QRegularExpressionMatch match = leadingNumber.match(text);
        values[size_t(option)] = match.hasMatch() ? match.captured(1).toInt() : 0;
    }
    values[CDataChecker::kEventOrder] = m_EventOrder ? 1 : 0;
    return values;
}
