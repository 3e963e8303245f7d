#pragma once

#include "model/ObjectFlagNamesSet.h"

#include <QString>

// The recordset on [Place Flag Names]: place flag definitions, one row per
// flag and language; the rows of one flag share its [Flag ID], the [ID] of
// its first row. Its columns and their binding are the base's.
//
// Guarantees:
// - A tag never enters SQL; lookups are seeks on TagLanguage and Name.
// - [Definition] is a memo: it is stored whole, never cut at 255.
// - A save that fails is shown and gives 0; nothing half-written stays.
class CPlaceFlagNamesSet : public CObjectFlagNamesSet
{
public:
    explicit CPlaceFlagNamesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;

    // The [Flag ID] of the tag in the language (0: the interface
    // language), adding the flag, or a row of a further language for a
    // known tag, when missing; a row whose name is still its tag takes the
    // name given, an empty definition the one given. 0 when the save failed.
    int FindOrAddFlag(const QString& tag, int language, const QString& name, const QString& definition);
    // FindOrAddFlag with the texts of the string ids (definition 0: none)
    // in the interface language. English is stored with the English
    // language id the database already uses (9, or 1033 in upgraded files),
    // so a default flag never gets a second English row.
    int AddDefaultFlag(const QString& tag, int nameStringId, int definitionStringId);
    // The [Flag ID] of the tag's first row (letter case ignored); 0 when none.
    int FindFlagByTag(const QString& tag);
    // Every row of oldTag (empty: the current row's tag; letter case
    // ignored) takes the current row's [Tag], [Flag ID] and [Flags].
    void SyncFlagRows(const QString& oldTag);
    // Deletes the current row's flag: its [Place Flags] rows, the current
    // row and every other row of its tag, all or nothing. The rows deleted.
    int DeleteFlag();
};
