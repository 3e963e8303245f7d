#include "model/MediaFlagNamesSet.h"

#include "model/DefinitionRows.h"
#include "model/RecordTransaction.h"
#include "platform/db/DbDatabase.h"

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
    if (m_Definition.isEmpty())
        SetFieldText(m_Definition, QString());
    CObjectFlagNamesSet::Update();
}

int CMediaFlagNamesSet::FindOrAddFlag(const QString& tag, int language, const QString& name, const QString& definition)
{
    DefinitionRowAccess<CMediaFlagNamesSet> access {m_Tag, m_Language, m_FlagID, m_Definition};
    return FindOrAddDefinition(*this, access, tag, language, name, definition, [] {});
}

int CMediaFlagNamesSet::FindFlagIdByTag(const QString& tag)
{
    return FindDefinitionByTag(*this, m_Tag, m_FlagID, tag);
}

void CMediaFlagNamesSet::SyncLanguageRows(const QString& oldTag)
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return;
    const QString tag = m_Tag;
    const qint32 number = m_FlagID;
    const qint32 flags = m_Flags;
    SyncDefinitionRows(*this, m_Tag, oldTag.isEmpty() ? tag : oldTag, [&] {
        if (m_Tag == tag && m_FlagID == number && m_Flags == flags)
            return false;
        m_Tag = tag;
        m_FlagID = number;
        m_Flags = flags;
        return true;
    });
}

int CMediaFlagNamesSet::DeleteFlag()
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return 0;
    const qint32 number = LongOrZero(m_FlagID);
    int deleted = 0;
    const bool done = RunAllOrNothing(GetDatabase(), [&] {
        deleted = GetDatabase()->Execute(QStringLiteral("DELETE FROM [Media Flags] WHERE [Flag ID] = ?"), {number});
        const int rows = DeleteDefinitionRows(*this, m_Tag);
        if (rows == 0)
            return false;
        deleted += rows;
        return true;
    });
    return done ? deleted : 0;
}
