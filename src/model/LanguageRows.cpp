/*
 * Compares language codes, saves a recordset's pending row and counts a table's rows by language;
 * both savers return false unless the set is already in the matching edit mode.
 */
#include "model/LanguageRows.h"

#include "model/IDNameSet.h"
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbSchema.h"

bool SameCode(QStringView left, QStringView right)
{
    return CompareTextIgnoringCase(left, right) == 0;
}

bool SaveNewRow(CIDNameSet& set)
{
    if (set.GetEditMode() != dbEditAdd)
        return false;
    set.Update();
    // An edit mode still pending after Update is taken as a failed save; cancelling keeps the
    // half-made row from lingering in the set.
    if (set.GetEditMode() != dbEditNone) {
        set.CancelUpdate();
        return false;
    }
    // Moves to the row just added, so the caller continues on it.
    set.SetBookmarkSafe(set.GetLastModifiedBookmark());
    return true;
}

bool SaveEditedRow(CIDNameSet& set)
{
    if (set.GetEditMode() != dbEditInProgress)
        return false;
    set.Update();
    if (set.GetEditMode() != dbEditNone) {
        set.CancelUpdate();
        return false;
    }
    return true;
}

QHash<int, int> RowsPerLanguage(DbDatabase& db, const QString& table)
{
    QHash<int, int> counts;
    try {
        // A placeholder can bind the 0 but not a table name, so the name is quoted into the text.
        const QList<QVariantList> rows = db.Query(QStringLiteral("SELECT [Language], count(*) FROM %1"
                                                                 " WHERE [Language] IS NOT NULL AND [Language] <> ?"
                                                                 " GROUP BY [Language]")
                                                      .arg(DbQuoteName(table)),
                                                  {0});
        for (const QVariantList& row : rows) {
            if (row.size() >= 2 && !row.at(0).isNull())
                counts[row.at(0).toInt()] += row.at(1).toInt();
        }
    } catch (const DbException&) {
        // A table without a language column counts no rows of any language.
    }
    return counts;
}
