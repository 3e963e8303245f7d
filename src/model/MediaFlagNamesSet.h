#pragma once

#include "model/ObjectFlagNamesSet.h"

#include <QString>

// The recordset on [Media Flag Names]: media flag definitions, one row per
// flag and language; the rows of one flag share its [Flag ID], the [ID] of
// its first row. Its columns and their binding are the base's.
//
// Guarantees:
// - A tag never enters SQL; lookups are seeks on TagLanguage and Name.
// - A save that fails is shown and gives 0; nothing half-written stays.
class CMediaFlagNamesSet : public CObjectFlagNamesSet
{
public:
    explicit CMediaFlagNamesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    // An empty definition is stored as null.
    void Update() override;

    // The [Flag ID] of the tag in the language (0: the interface language),
    // adding the flag, or a row of a further language for a known tag, when
    // missing. 0 when the save failed.
    int FindOrAddFlag(const QString& tag, int language, const QString& name, const QString& definition);
    // The [Flag ID] of the tag's first row (letter case ignored); 0 when none.
    int FindFlagIdByTag(const QString& tag);
    // Every row of oldTag (empty: the current row's tag; letter case
    // ignored) takes the current row's [Tag], [Flag ID] and [Flags].
    void SyncLanguageRows(const QString& oldTag);
    // Deletes the current row's flag: its [Media Flags] rows, the current
    // row and every other row of its tag, all or nothing. The rows deleted.
    int DeleteFlag();
};
