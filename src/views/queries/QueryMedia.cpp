#include "views/queries/QueryMedia.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"

#include <QComboBox>
#include <QPushButton>

CQueryMedia::CQueryMedia(QWidget* parent)
    : CQueryPage(kTemplateId, tr("Media"), parent)
{
    AddGroupRadios();
    m_name = AddTextCombo(kNameList, tr("&Name:"), &CQuerySet::m_strMediaName, {});
    AddEdit(1431, tr("&File name:"), &CQuerySet::m_strMediaFileName);
    AddEdit(1547, tr("F&ormat:"), &CQuerySet::m_strMediaFormat);
    AddTextCombo(1797, tr("&Condition:"), &CQuerySet::m_strMediaCondition, {});
    // The kinds by name; the criterion reads the first letter.
    AddTextCombo(1798, tr("&Kind:"), &CQuerySet::m_strMediaType,
        {QString(), tr("Unknown"), tr("Image"), tr("Audio"), tr("Video"), tr("Web page"), tr("Other document")});
    AddEdit(1041, tr("Number of &media:"), &CQuerySet::m_strMediaCount);
    connect(AddButton(kClearCommand, tr("C&lear")), &QPushButton::clicked, this, &CQueryMedia::OnClear);
}

void CQueryMedia::SetQueryDoc(CQueryDoc* query, CTamrixDoc* database)
{
    CQueryPage::SetQueryDoc(query, database);
    m_name->clear();
    m_name->addItem(QString());
    if (!database || !database->GetDatabase())
        return;
    for (const QVariantList& row : database->GetDatabase()->Query(QStringLiteral("SELECT [Name] FROM [Multimedia] ORDER BY [ID]")))
        m_name->addItem(row.value(0).toString());
}

void CQueryMedia::OnClear()
{
    ClearWith(&CQuerySet::ClearMedia);
}
