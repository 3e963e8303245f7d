/*
 * Lets the user choose a sentence field code from a list or type one, and returns it in square
 * brackets. The edit holds the answer: a choice in the list merely fills it, and GetCode reads
 * nothing else. Run ties the steps together and changes the caller's code only when a non-empty
 * one was accepted.
 */
#include "views/eventtags/SentenceFieldCodeDlg.h"

#include "foundation/FieldCodeVocabulary.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Removes at most one bracket at each end, each on its own, so "[P2]", "P2]" and " P2 " all give
// "P2".
QString Unbracketed(QString code)
{
    code = code.trimmed();
    if (code.startsWith(QLatin1Char('[')))
        code.remove(0, 1);
    if (code.endsWith(QLatin1Char(']')))
        code.chop(1);
    return code;
}

} // namespace

CSentenceFieldCodeDlg::CSentenceFieldCodeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Insert Field Code"));
    m_codes = new QListWidget(this);
    m_codes->addItems(SentenceFieldCodeNames());
    m_edit = new QLineEdit(this);
    auto* form = new QFormLayout;
    form->addRow(tr("&Code:"), m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_codes, 1);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_codes, &QListWidget::currentTextChanged, this,
            [this](const QString& code) { m_edit->setText(QLatin1Char('[') + code + QLatin1Char(']')); });
    // Accepts whatever the edit holds, just as OK does.
    connect(m_codes, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(280, 360);
}

void CSentenceFieldCodeDlg::SetCode(const QString& code)
{
    const QString bare = Unbracketed(code);
    // A numbered code ("P2") selects its name ("P") and keeps its number.
    QString name = bare;
    while (!name.isEmpty() && name.back().isDigit())
        name.chop(1);
    const QList<QListWidgetItem*> found = m_codes->findItems(name.toUpper(), Qt::MatchFixedString);
    if (!found.isEmpty())
        m_codes->setCurrentItem(found.first());
    // Has to follow the selection: selecting "P" makes the list's handler write "[P]" into the
    // edit, and this line puts "[P2]" back.
    m_edit->setText(bare.isEmpty() ? QString() : QLatin1Char('[') + bare + QLatin1Char(']'));
}

QString CSentenceFieldCodeDlg::GetCode() const
{
    const QString bare = Unbracketed(m_edit->text());
    return bare.isEmpty() ? QString() : QLatin1Char('[') + bare + QLatin1Char(']');
}

bool CSentenceFieldCodeDlg::Run(QString& code, QWidget* parent)
{
    CSentenceFieldCodeDlg dialog(parent);
    dialog.SetCode(code);
    // An empty code counts as a cancel, so the caller never receives empty brackets.
    if (dialog.exec() != QDialog::Accepted || dialog.GetCode().isEmpty())
        return false;
    code = dialog.GetCode();
    return true;
}
