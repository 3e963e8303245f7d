/*
 * Edits the name and description of one list, reading and writing through the shared list queries.
 * The constructor loads the row once and fills the fields; Ok runs accept, which closes the dialog
 * only when Save succeeds. Save checks the trimmed name, writes inside RunAllOrNothing and notes
 * whether the name differs from the loaded one. Callers should ask IsLoaded before showing the
 * dialog, because without a row Save refuses silently.
 */
#include "views/database/ListPropertiesDialog.h"

#include "database/BrowserQueries.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/ListsSet.h"
#include "model/RecordTransaction.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDateTime.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kStrNameTaken = 41449;
constexpr int kStrListPropertiesCaption = 41603;
constexpr int kMaxNameLength = 255;

} // namespace

CListPropertiesDialog::CListPropertiesDialog(CTamrixDoc& document, int listId, QWidget* parent)
    : QDialog(parent), m_document(document), m_listId(listId)
{
    setObjectName(QStringLiteral("listPropertiesDialog"));
    setWindowTitle(ResString(kStrListPropertiesCaption));
    m_type = new QLabel(this);
    m_id = new QLabel(this);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(kMaxNameLength);
    m_description = new QPlainTextEdit(this);
    m_changed = new QLabel(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Record type:"), m_type);
    form->addRow(tr("ID:"), m_id);
    form->addRow(tr("&Name:"), m_name);
    form->addRow(tr("&Description:"), m_description);
    form->addRow(tr("Changed:"), m_changed);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    DbDatabase* db = m_document.GetDatabase();
    // Without a database a default ListProperties stands in, so the rest of the constructor fills
    // the fields the same way in both cases.
    const ListProperties row = db ? ReadListProperties(*db, listId) : ListProperties();
    m_loaded = row.found;
    m_loadedName = row.name;
    // A list without a type of its own holds individuals.
    const QString label = CListsSet::GetRefTypeLabel(row.refType);
    m_type->setText(label.isEmpty() ? CListsSet::GetRefTypeLabel(QStringLiteral("I")) : label);
    m_id->setText(QString::number(listId));
    m_name->setText(m_loadedName);
    m_description->setPlainText(row.description);
    // A list never changed shows the time the dialog opened.
    const QVariant stamp = row.changeDate;
    // The stored stamp is a day number held as a double, the same form Save writes with GetDays.
    const QDateTime changed = stamp.isNull() ? QDateTime::currentDateTime() : DbDateTime(stamp.toDouble()).ToDateTime();
    QString text;
    m_changed->setText(FormatDateTime(text, changed, true));
}

QString CListPropertiesDialog::typeText() const
{
    return m_type->text();
}

QString CListPropertiesDialog::changeText() const
{
    return m_changed->text();
}

bool CListPropertiesDialog::Save(int* messageId)
{
    *messageId = 0;
    DbDatabase* db = m_document.GetDatabase();
    const QString name = m_name->text().trimmed();
    // These refusals leave messageId at 0, so accept keeps the dialog open without a message. A
    // name of blanks counts as empty because it was trimmed first.
    if (!db || !m_loaded || name.isEmpty())
        return false;
    // The list's own id goes along with the name, so the query can tell this list from the others.
    if (ListNameTaken(*db, name, m_listId)) {
        *messageId = kStrNameTaken;
        return false;
    }
    const bool done = RunAllOrNothing(db, [&] {
        return WriteListProperties(*db, m_listId, name, m_description->toPlainText(),
                                   DbDateTime::CurrentDateTime().GetDays());
    });
    if (done)
        m_nameChanged = name != m_loadedName;
    return done;
}

// Replaces the plain closing on Ok. On a refusal the dialog stays open with the typed text kept,
// so the user can correct it.
void CListPropertiesDialog::accept()
{
    int message = 0;
    if (!Save(&message)) {
        if (message != 0)
            ErrorBox(ResString(message));
        return;
    }
    QDialog::accept();
}
