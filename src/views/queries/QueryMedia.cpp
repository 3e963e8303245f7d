/*
 * Lets the user enter the media criteria of a group, nearly all of it through controls the
 * constructor binds to CQuerySet members, which the base class loads and stores. The page itself
 * adds the list of names, read from the database whenever a query is handed over.
 */
#include "views/queries/QueryMedia.h"

#include "database/TamrixDoc.h"
#include "model/MediaSet.h"

#include <QComboBox>
#include <QPushButton>

CQueryMedia::CQueryMedia(QWidget* parent)
    : CQueryPage(kTemplateId, tr("Media"), parent)
{
    AddGroupRadios(QStringLiteral("media"));
    m_name = AddTextCombo(u"mediaNameCombo", kNameList, tr("&Name:"), &CQuerySet::m_strMediaName, {});
    AddEdit(u"mediaFileNameEdit", 1431, tr("&File name:"), &CQuerySet::m_strMediaFileName);
    AddEdit(u"mediaFormatEdit", 1547, tr("F&ormat:"), &CQuerySet::m_strMediaFormat);
    AddTextCombo(u"mediaConditionCombo", 1797, tr("&Condition:"), &CQuerySet::m_strMediaCondition, {});
    // The kinds by name; the criterion reads the first letter.
    AddTextCombo(u"mediaKindCombo", 1798, tr("&Kind:"), &CQuerySet::m_strMediaType,
        {QString(), tr("Unknown"), tr("Image"), tr("Audio"), tr("Video"), tr("Web page"), tr("Other document")});
    AddEdit(u"mediaCountEdit", 1041, tr("Number of &media:"), &CQuerySet::m_strMediaCount);
    connect(AddButton(u"mediaClearButton", kClearCommand, tr("C&lear")), &QPushButton::clicked, this, &CQueryMedia::OnClear);
}

void CQueryMedia::SetQueryDoc(CQueryDoc* query, CTamrixDoc* database)
{
    CQueryPage::SetQueryDoc(query, database);
    // Emptied before the early returns, so without a database, or with no media in it, the list
    // offers just the blank entry.
    m_name->clear();
    m_name->addItem(QString());
    if (!database || !database->GetDatabase())
        return;
    CMediaSet media(database->GetDatabase());
    media.Open();
    if (!media.IsOpen() || media.IsEOF())
        return;
    for (media.MoveFirst(); !media.IsEOF(); media.MoveNext())
        m_name->addItem(media.m_Name);
}

// Resets only what ClearMedia covers; ClearWith stores the controls first, so other typed values
// survive the reload.
void CQueryMedia::OnClear()
{
    ClearWith(&CQuerySet::ClearMedia);
}
