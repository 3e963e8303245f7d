#include "model/PlaceFlagNamesSet.h"

#include "model/DefinitionRows.h"
#include "model/RecordTransaction.h"
#include "platform/db/DbDatabase.h"

CPlaceFlagNamesSet::CPlaceFlagNamesSet(DbDatabase* database)
    : CObjectFlagNamesSet(database)
{
}

QString CPlaceFlagNamesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Place Flag Names]");
}

int CPlaceFlagNamesSet::FindOrAddFlag(const QString& tag, int language, const QString& name, const QString& definition)
{
    DefinitionRowAccess<CPlaceFlagNamesSet> access {m_Tag, m_Language, m_FlagID, m_Definition};
    return FindOrAddDefinition(*this, access, tag, language, name, definition, [] {});
}

int CPlaceFlagNamesSet::AddDefaultFlag(const QString& tag, int nameStringId, int definitionStringId)
{
    int language = PreferenceDefinitionLanguage();
    if (PrimaryLanguage(language) == 9) {
        // Upgraded databases hold their English rows as 1033, new ones as 9:
        // the language the table already uses wins.
        const QVariant used = GetDatabase()->QueryValue(
            QStringLiteral("SELECT [Language] FROM [Place Flag Names] WHERE ([Language] & 1023) = 9 "
                           "ORDER BY [ID] LIMIT 1"));
        if (used.isValid() && used.toInt() > 0)
            language = used.toInt();
    }
    const QString name = nameStringId != 0 ? ResString(nameStringId) : QString();
    const QString definition = definitionStringId != 0 ? ResString(definitionStringId) : QString();
    return FindOrAddFlag(tag, language, name, definition);
}

int CPlaceFlagNamesSet::FindFlagByTag(const QString& tag)
{
    return FindDefinitionByTag(*this, m_Tag, m_FlagID, tag);
}

void CPlaceFlagNamesSet::SyncFlagRows(const QString& oldTag)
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

int CPlaceFlagNamesSet::DeleteFlag()
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return 0;
    const qint32 number = LongOrZero(m_FlagID);
    int deleted = 0;
    const bool done = RunAllOrNothing(GetDatabase(), [&] {
        deleted = GetDatabase()->Execute(QStringLiteral("DELETE FROM [Place Flags] WHERE [Flag ID] = ?"), {number});
        const int rows = DeleteDefinitionRows(*this, m_Tag);
        if (rows == 0)
            return false;
        deleted += rows;
        return true;
    });
    return done ? deleted : 0;
}
