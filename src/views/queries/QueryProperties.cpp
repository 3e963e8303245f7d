/*
 * Builds the page's input fields and its SQL button, and carries their values to and from the
 * query document. TransferData does this in both directions, and the constructor passes user edits
 * on through Changed. OnShowSql stores the fields first, so the statement it shows is built from
 * what is on screen.
 */
#include "views/queries/QueryProperties.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "queries/QueryDoc.h"
#include "queries/QueryTexts.h"
#include "ui/ControlNames.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int kStrSqlTitle = 1877;
constexpr int kMessageFlags = kMessageNoBeep;

} // namespace

CQueryProperties::CQueryProperties(QWidget* parent)
    : CQueryPage(kTemplateId, tr("Properties"), parent)
{
    m_name = new QLineEdit(this);
    Register(u"queryNameEdit", 1767, m_name);
    AddRow(tr("&Name:"), m_name);
    m_description = new QPlainTextEdit(this);
    Register(u"descriptionEdit", 1768, m_description);
    AddRow(tr("&Description:"), m_description);
    m_notes = new QPlainTextEdit(this);
    Register(u"notesEdit", 1769, m_notes);
    AddRow(tr("N&otes:"), m_notes);
    m_created = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    m_created->setCalendarPopup(true);
    Register(u"createdEdit", 1040, m_created);
    AddRow(tr("&Created:"), m_created);
    // textEdited fires for typing but not for setText, so filling the name raises no Changed;
    // textChanged fires for both, which is why TransferData blocks the other two fields.
    connect(m_name, &QLineEdit::textEdited, this, [this] { Changed(); });
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
    connect(AddButton(u"showSqlButton", kShowSql, tr("Show &SQL")), &QPushButton::clicked, this, &CQueryProperties::OnShowSql);
}

bool CQueryProperties::TransferData(bool store)
{
    CQueryDoc* query = queryDoc();
    // Having no query counts as success, so a caller that stops at the first false goes on to its
    // next page.
    if (!query)
        return true;
    if (store) {
        query->m_strName = m_name->text();
        query->m_strDescription = m_description->toPlainText();
        query->m_strNotes = m_notes->toPlainText();
        query->m_dtCreated = DbDateTime::FromDateTime(m_created->dateTime());
        return true;
    }
    // The texts are shown without telling the view of a change.
    const QSignalBlocker description(m_description);
    const QSignalBlocker notes(m_notes);
    m_name->setText(query->m_strName);
    m_description->setPlainText(query->m_strDescription);
    m_notes->setPlainText(query->m_strNotes);
    const QDateTime created = query->m_dtCreated.ToDateTime();
    // A stored date that does not convert shows as the current time, and the next store writes the
    // shown value back.
    m_created->setDateTime(created.isValid() ? created : QDateTime::currentDateTime());
    return true;
}

QString CQueryProperties::OnShowSql()
{
    CQueryDoc* query = queryDoc();
    if (!query)
        return QString();
    TransferData(true);
    // BuildSQL's result decides which member holds the text. The box gets an escaped copy, the
    // caller the text as it is.
    const QString shown = query->BuildSQL() ? QuerySqlForDisplay(query->m_strSQL) : query->m_strRefusal;
    ShowMessage(kMessageFlags, QString(), EscapeMessageText(shown), ResString(kStrSqlTitle));
    return shown;
}
