/*
 * Applies the base class's shared rules for flag definitions to [Place Flag Names]. The methods
 * pass their arguments on, deletion naming [Place Flags] as the table that sets the flags. Only
 * the default-flag path adds a step, settling the language before it looks up or adds the flag.
 */
#include "model/PlaceFlagNamesSet.h"

#include "model/DefinitionRows.h"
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
    return FindOrAddFlagRow(tag, language, name, definition);
}

int CPlaceFlagNamesSet::AddDefaultFlag(const QString& tag, int nameStringId, int definitionStringId)
{
    int language = PreferenceDefinitionLanguage();
    // With a first English row stored as 1033, 1033 & 1023 is 9, so the row matches and the new
    // flag is stored under 1033 too.
    if (PrimaryLanguage(language) == 9) {
        // Upgraded databases hold their English rows as 1033, new ones as 9:
        // the language the table already uses wins.
        const QVariant used = GetDatabase()->QueryValue(
            QStringLiteral("SELECT [Language] FROM [Place Flag Names] WHERE ([Language] & 1023) = 9 "
                           "ORDER BY [ID] LIMIT 1"));
        if (used.isValid() && used.toInt() > 0)
            language = used.toInt();
    }
    // A string id of 0 means no text and is never looked up.
    const QString name = nameStringId != 0 ? ResString(nameStringId) : QString();
    const QString definition = definitionStringId != 0 ? ResString(definitionStringId) : QString();
    return FindOrAddFlag(tag, language, name, definition);
}

int CPlaceFlagNamesSet::FindFlagByTag(const QString& tag)
{
    return FindFlagNumberByTag(tag);
}

void CPlaceFlagNamesSet::SyncFlagRows(const QString& oldTag)
{
    SyncFlagRowsOfTag(oldTag);
}

int CPlaceFlagNamesSet::DeleteFlag()
{
    return DeleteFlagWithAssignments("Place Flags");
}
