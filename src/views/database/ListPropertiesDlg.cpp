/*
 * Edits the name and description of one list with its own SQL on the Lists table. The constructor
 * reads the row and works out the type label from the stored letter; Ok runs accept, which closes
 * the dialog only when Save succeeds. Save refuses an empty or taken name, then updates the row
 * inside RunAllOrNothing. The id given at construction selects the row for both reading and
 * writing.
 */
#include "views/database/ListPropertiesDlg.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/RecordKindRegistry.h"
#include "model/RecordTransaction.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDateTime.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kStrNameTaken = 41449;
constexpr int kStrCaption = 41603;
constexpr int kMaxNameLength = 255;

// isEmpty is true for both an empty and a null QString, so a cleared description is always bound
// as the null one.
QString TextOrNull(const QString& text)
{
    return text.isEmpty() ? QString() : text;
}

} // namespace

CListPropertiesDlg::CListPropertiesDlg(CTamrixDoc& document, int listId, QWidget* parent)
    : QDialog(parent), m_document(document), m_listId(listId)
{
    setObjectName(QStringLiteral("listPropertiesDialog"));
    setWindowTitle(ResString(kStrCaption));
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
    // The query gives a list of rows. value(0) takes the first, or an empty list when no row has
    // this id, and reading columns of that empty list yields invalid variants, hence blank fields.
    const QVariantList row = db ? db->Query(QStringLiteral("SELECT [Name], [Ref Type], [Description], [Change Date]"
                                                           " FROM [Lists] WHERE [ID] = ?"),
                                      {listId})
                                      .value(0)
                                : QVariantList();
    m_loaded = !row.isEmpty();
    m_loadedName = row.value(0).toString();
    QString letter = row.value(1).toString();
    // A missing letter, "L" and "?" are all shown as individuals. The empty case must be replaced
    // here, because at(0) below needs at least one character.
    if (letter.isEmpty() || letter == QLatin1String("L") || letter == QLatin1String("?"))
        letter = QStringLiteral("I");
    const int type = RecordKindFromLetter(letter.at(0).toUpper());
    // The range test comes before FindRecordKind because its result is dereferenced at once. A
    // letter outside the known kinds is shown as it stands.
    m_type->setText(type >= kKindIndividual && type <= kKindEventTag ? ResString(FindRecordKind(type)->nameId) : letter);
    m_id->setText(QString::number(listId));
    m_name->setText(m_loadedName);
    m_description->setPlainText(row.value(2).toString());
    // A list never changed shows the time the dialog opened.
    const QVariant stamp = row.value(3);
    const QDateTime changed = stamp.isNull() ? QDateTime::currentDateTime() : DbDateTime(stamp.toDouble()).ToDateTime();
    m_changed->setText(QLocale().toString(changed, QLocale::ShortFormat));
}

QString CListPropertiesDlg::typeText() const
{
    return m_type->text();
}

QString CListPropertiesDlg::changeText() const
{
    return m_changed->text();
}

bool CListPropertiesDlg::Save(int* messageId)
{
    *messageId = 0;
    DbDatabase* db = m_document.GetDatabase();
    const QString name = m_name->text().trimmed();
    if (!db || !m_loaded || name.isEmpty())
        return false;
    // The list's own row is left out of the count. If list 7 is "Friends", saving it unchanged
    // counts 0 and passes; if list 9 also has that name, the count is 1 and the save is refused.
    const bool taken = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Lists] WHERE [Name] = ? AND [ID] <> ?"),
                                {name, m_listId})
                           .toInt()
        > 0;
    if (taken) {
        *messageId = kStrNameTaken;
        return false;
    }
    const bool done = RunAllOrNothing(db, [&] {
        // The write counts as done only when exactly one row changed. If the list was deleted
        // while the dialog was open, 0 rows change and Save returns false with no message of its
        // own.
        return db->Execute(QStringLiteral("UPDATE [Lists] SET [Name] = ?, [Description] = ?, [Change Date] = ? WHERE [ID] = ?"),
                   {name, TextOrNull(m_description->toPlainText()), DbDateTime::CurrentDateTime().GetDays(), m_listId})
            == 1;
    });
    if (done)
        m_nameChanged = name != m_loadedName;
    return done;
}

void CListPropertiesDlg::accept()
{
    int message = 0;
    if (!Save(&message)) {
        if (message != 0)
            ErrorBox(ResString(message));
        return;
    }
    QDialog::accept();
}
