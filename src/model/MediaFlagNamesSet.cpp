/*
 * Applies the flag-definition logic of its base to media: it supplies the table of definitions and
 * the table of assignments, and forwards the flag operations to the base.
 */
#include "model/MediaFlagNamesSet.h"

CMediaFlagNamesSet::CMediaFlagNamesSet(DbDatabase* database)
    : CObjectFlagNamesSet(database)
{
}

QString CMediaFlagNamesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Media Flag Names]");
}

void CMediaFlagNamesSet::Update()
{
    // The helper makes the empty text a null field, so this must precede the base save.
    if (m_Definition.isEmpty())
        SetFieldText(m_Definition, QString());
    CObjectFlagNamesSet::Update();
}

int CMediaFlagNamesSet::FindOrAddFlag(const QString& tag, int language, const QString& name, const QString& definition)
{
    return FindOrAddFlagRow(tag, language, name, definition);
}

int CMediaFlagNamesSet::FindFlagIdByTag(const QString& tag)
{
    return FindFlagNumberByTag(tag);
}

void CMediaFlagNamesSet::SyncLanguageRows(const QString& oldTag)
{
    SyncFlagRowsOfTag(oldTag);
}

int CMediaFlagNamesSet::DeleteFlag()
{
    return DeleteFlagWithAssignments("Media Flags");
}
