/*
 * Changes whole event tags across their language rows, their templates and roles, and the events
 * that carry the code. The public functions wrap their writes in RunAllOrNothing, so a step that
 * answers false undoes the steps before it; the counting functions and PropagateTagValues open no
 * such operation themselves. Rows are first gathered as [ID] lists through the tag indexes and
 * then revisited one by one with FindByID, because the edits change the very code the rows were
 * found by. FlagBoxes turns several flag words into three-state boxes and back, and
 * ApplyFlagBoxesToRows writes the result.
 */
#include "eventtags/EventTagChanges.h"

#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/LanguageRows.h"
#include "model/RecordDeletion.h"
#include "model/RecordTransaction.h"
#include "model/ReferenceCatalogue.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbSchema.h"

namespace {

// RowsOfTag seeks these indexes with the tag code alone, so the code has to be the leading column
// of each.
const QString kTagIndex = QStringLiteral("TagLanguage");
const QString kTemplateIndex = QStringLiteral("TagNameLanguage");
const QString kRoleIndex = QStringLiteral("TagRoleLanguage");
const QString kEventTagsTable = QStringLiteral("Event Tags");

// The [ID] of every row of the tag, letter case ignored, in index order.
template <typename Set>
QList<int> RowsOfTag(Set& set, const QString& index, const QString& tag)
{
    // Stays empty when the index cannot be selected, so callers cannot tell that case from a tag
    // without rows.
    QList<int> ids;
    if (!set.SetIndex(index, false))
        return ids;
    // The seek lands on the first row at or after the code, which may already belong to another
    // tag; the SameCode test ends the walk there and also after the last row of the tag.
    for (bool found = set.Seek(QStringLiteral(">="), {tag}); found && !set.IsEOF() && SameCode(set.m_Tag, tag);
         set.MoveNext())
        ids.append(set.m_ID);
    return ids;
}

// Gives the rows by [ID] the tag code; the rows changed.
template <typename Set>
int RetagRows(Set& set, const QList<int>& ids, const QString& tag)
{
    // Works from a finished list instead of walking the index, since a new code moves the row
    // within it. A row that no longer exists or whose save answers false is passed over and not
    // counted.
    int changed = 0;
    for (int id : ids) {
        if (!set.FindByID(id))
            continue;
        set.Edit();
        set.m_Tag = tag;
        if (SaveEditedRow(set))
            ++changed;
    }
    return changed;
}

int RetagEvents(DbDatabase* db, const QString& oldCode, const QString& newCode)
{
    // The events are listed before the first write, because a retagged event no longer matches
    // oldCode. ReopenDefault then drops the selection by tag so that FindByID can reach each row
    // while its code changes.
    CEventsSet events(db);
    events.OpenByTag(oldCode);
    QList<int> ids;
    for (; !events.IsEOF(); events.MoveNext())
        ids.append(events.m_ID);
    events.ReopenDefault();
    return RetagRows(events, ids, newCode);
}

// The references by number to a row that goes name the row that takes its
// place.
void RepointTagReferences(DbDatabase* db, int fromId, int toId)
{
    // Text references hold no row number to replace, so they are left alone, as are tables this
    // database does not have. The new number is bound before the old one.
    for (const RecordReference* entry : ReferencesTo(kEventTagsTable)) {
        if (!IsTextReference(*entry) && db->HasTable(QLatin1String(entry->table)))
            db->Execute(RepointSql(*entry), {toId, fromId});
    }
}

// After a tag row was deleted: what it owned goes, and the rows that named
// it keep their place without the reference.
void DropTagReferences(DbDatabase* db, int id)
{
    for (const RecordReference* entry : ReferencesTo(kEventTagsTable)) {
        const QString table = QLatin1String(entry->table);
        if (IsTextReference(*entry) || !db->HasTable(table))
            continue;
        // Owned rows that are records in turn go with what they own.
        const bool ownedRecords = entry->ownership == ReferenceOwnership::kOwned
            && db->QueryValue(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = 'ID'"), {table})
                    .toInt()
                > 0;
        // The whole list of referring rows is read before any of them is changed or deleted.
        const QList<QVariantList> referring = db->Query(ReferringRowsSql(*entry), {id});
        for (const QVariantList& row : referring) {
            const qint64 rowid = row.value(0).toLongLong();
            if (entry->ownership == ReferenceOwnership::kOwned) {
                const int ownedId = ownedRecords
                    ? db->QueryValue(QStringLiteral("SELECT [ID] FROM %1 WHERE rowid = ?").arg(DbQuoteName(table)), {rowid})
                          .toInt()
                    : 0;
                // The plain delete by rowid covers tables without an [ID] column, rows whose [ID]
                // is zero or less, and records that DeleteRecordAndOwned did not remove.
                if (ownedId <= 0 || DeleteRecordAndOwned(db, table, ownedId) <= 0)
                    db->Execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(DbQuoteName(table)), {rowid});
            } else {
                db->Execute(QStringLiteral("UPDATE %1 SET [%2] = 0 WHERE rowid = ?")
                                .arg(DbQuoteName(table), QLatin1String(entry->column)),
                    {rowid});
            }
        }
    }
}

// Folds the merged rows of a name (template or role) into the kept rows of
// the same name and language and moves the others to the kept code; the
// rows changed.
template <typename Set>
int MergeNamedRows(DbDatabase* db, const QString& index, const QString& keptCode, const QString& mergedCode)
{
    // Two sets on the same table keep a kept row and a merged row current at the same time. Both
    // lists are taken before any write, so a row that moves over is never mistaken for one that
    // was there. Example: the kept code has Witness in language 1, the merged code has Witness and
    // Clerk in language 1; Witness is folded, Clerk is moved, and the result is 2.
    Set kept(db);
    kept.Open();
    Set merged(db);
    merged.Open();
    const QList<int> keptIds = RowsOfTag(kept, index, keptCode);
    const QList<int> mergedIds = RowsOfTag(merged, index, mergedCode);
    int changed = 0;
    QList<int> moving;
    for (int mergedId : mergedIds) {
        if (!merged.FindByID(mergedId))
            continue;
        const QString name = merged.m_Name;
        const int language = LongOrZero(merged.m_Language);
        bool folded = false;
        for (int keptId : keptIds) {
            if (!kept.FindByID(keptId) || !SameCode(kept.m_Name, name) || LongOrZero(kept.m_Language) != language)
                continue;
            kept.MergeFrom(merged);
            // Finds the merged row again so that Delete acts on it, whatever row MergeFrom left
            // current.
            merged.FindByID(mergedId);
            merged.Delete();
            ++changed;
            folded = true;
            break;
        }
        if (!folded)
            moving.append(mergedId);
    }
    return changed + RetagRows(merged, moving, keptCode);
}

// Visits the tag rows by [ID] (those that exist) inside one all-or-nothing
// operation; a visit that answers false undoes them all. Whether the
// visits were kept.
template <typename Visit>
bool VisitTagRows(DbDatabase* db, const QList<int>& ids, Visit visit)
{
    // An [ID] without a row is skipped and does not fail the batch. Each round positions the set
    // anew, so a visit may leave it on another row.
    return RunAllOrNothing(db, [&] {
        CEventTagsSet set(db);
        set.Open();
        for (int id : ids) {
            if (set.FindByID(id) && !visit(set))
                return false;
        }
        return true;
    });
}

} // namespace

int CountTagEvents(DbDatabase* db, const QString& tag)
{
    if (!db || !db->IsOpen())
        return 0;
    // The statement names no collation, so letter case is treated as the [Tag] column defines it.
    return db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = ?"), {tag}).toInt();
}

int CountTagLanguageRows(DbDatabase* db, const QString& tag, int language)
{
    if (!db || !db->IsOpen())
        return 0;
    return db->QueryValue(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Tag] = ? AND [Language] = ?"),
                 {tag, language})
        .toInt();
}

int PropagateTagValues(CEventTagsSet& row)
{
    // A separate set does the walking, so the caller's row stays current and can be read for every
    // copy. A tag with rows in three languages gives 2, a tag with one row gives 0.
    CEventTagsSet others(row.GetDatabase());
    others.Open();
    int synced = 0;
    for (int id : RowsOfTag(others, kTagIndex, row.m_Tag)) {
        if (id == row.m_ID || !others.FindByID(id))
            continue;
        others.SyncProperties(row);
        ++synced;
    }
    return synced;
}

bool RenameEventTag(DbDatabase* db, const QString& oldCode, const QString& newCode, EventTagChangeCounts& counts)
{
    // The counts are filled while the operation runs, so they mean something only when the result
    // is true. A new code that already has tag rows also gives false, before anything is written.
    counts = {};
    if (!db || newCode.isEmpty() || oldCode.isEmpty())
        return false;
    return RunAllOrNothing(db, [&] {
        CEventTagsSet tags(db);
        tags.Open();
        // Another tag's code is never taken over; a change of letter case is
        // the tag's own code.
        if (!SameCode(oldCode, newCode) && !RowsOfTag(tags, kTagIndex, newCode).isEmpty())
            return false;
        counts.definitionRows += RetagRows(tags, RowsOfTag(tags, kTagIndex, oldCode), newCode);
        CEventTemplatesSet templates(db);
        templates.Open();
        counts.definitionRows += RetagRows(templates, RowsOfTag(templates, kTemplateIndex, oldCode), newCode);
        CEventRoleSet roles(db);
        roles.Open();
        counts.definitionRows += RetagRows(roles, RowsOfTag(roles, kRoleIndex, oldCode), newCode);
        // Events follow after the definitions, and the participants are normalized last, when tag
        // rows and events both carry the new code.
        counts.events = RetagEvents(db, oldCode, newCode);
        CEventsSet events(db);
        events.NormalizeParticipants(newCode);
        return true;
    });
}

bool MergeEventTag(DbDatabase* db, const QString& keptCode, const QString& mergedCode, EventTagChangeCounts& counts)
{
    counts = {};
    if (!db || keptCode.isEmpty() || mergedCode.isEmpty() || SameCode(keptCode, mergedCode))
        return false;
    return RunAllOrNothing(db, [&] {
        CEventTagsSet kept(db);
        kept.Open();
        CEventTagsSet merged(db);
        merged.Open();
        // Both lists are fixed before the first write; afterwards the codes no longer tell which
        // tag a row came from.
        const QList<int> keptIds = RowsOfTag(kept, kTagIndex, keptCode);
        QList<int> mergedIds = RowsOfTag(merged, kTagIndex, mergedCode);
        if (keptIds.isEmpty() || mergedIds.isEmpty())
            return false;
        // A language both tags have: the kept row takes what it lacks. The
        // values every language shares come from a row that took them.
        int sharedFrom = keptIds.first();
        // Each kept row takes in at most one merged row, the first of its language. Example: kept
        // languages 1 and 2, merged 2 and 3; the merged row of language 2 is folded and leaves the
        // list, the one of language 3 stays for the retagging below, and definitionRows reaches 2.
        for (int keptId : keptIds) {
            if (!kept.FindByID(keptId))
                continue;
            const int language = LongOrZero(kept.m_Language);
            for (qsizetype i = 0; i < mergedIds.size(); ++i) {
                if (!merged.FindByID(mergedIds.at(i)) || LongOrZero(merged.m_Language) != language)
                    continue;
                kept.MergeFrom(merged, nullptr);
                sharedFrom = keptId;
                // References are moved while the merged row still exists, so none is left naming a
                // deleted row.
                RepointTagReferences(db, merged.m_ID, keptId);
                merged.FindByID(mergedIds.at(i));
                merged.Delete();
                // Taking the row off the list keeps RetagRows from looking for it; the removal
                // shifts the later positions, and the loop ends right after it.
                mergedIds.removeAt(i);
                ++counts.definitionRows;
                break;
            }
        }
        // A language only the merged tag has keeps its definition, under
        // the kept code.
        counts.definitionRows += RetagRows(merged, mergedIds, keptCode);
        counts.definitionRows += MergeNamedRows<CEventTemplatesSet>(db, kTemplateIndex, keptCode, mergedCode);
        counts.definitionRows += MergeNamedRows<CEventRoleSet>(db, kRoleIndex, keptCode, mergedCode);
        // Has to come after the retagging: PropagateTagValues finds rows by the kept code and so
        // reaches the rows just moved there too. With no shared language, the first kept row is
        // the source.
        if (kept.FindByID(sharedFrom))
            PropagateTagValues(kept);
        counts.events = RetagEvents(db, mergedCode, keptCode);
        CEventsSet events(db);
        events.NormalizeParticipants(keptCode);
        return true;
    });
}

int CopyEventTag(CEventTagsSet& target, CEventTagsSet& source, int language)
{
    // Declared outside the operation because it can already be positive when the operation as a
    // whole fails; the return below then gives 0.
    int written = 0;
    const bool done = RunAllOrNothing(target.GetDatabase(), [&] {
        written = target.DuplicateTag(source, language);
        return written > 0;
    });
    return done ? written : 0;
}

int DeleteEventTagRows(DbDatabase* db, const QList<int>& ids, bool cascade)
{
    if (!db || ids.isEmpty())
        return 0;
    int deleted = 0;
    const bool done = VisitTagRows(db, ids, [&](CEventTagsSet& set) {
        // Remembered before DeleteTag, after which the set may no longer stand on this row.
        const int id = set.m_ID;
        const int rows = set.DeleteTag(cascade);
        if (rows <= 0)
            return false; // declined: nothing of the batch goes
        deleted += rows;
        // References are dropped only once the row is really gone; a row that can still be found
        // keeps them.
        if (!set.FindByID(id))
            DropTagReferences(db, id);
        return true;
    });
    return done ? deleted : -1;
}

// ---- Flag boxes -------------------------------------------------------------------

const QList<qint32>& FlagBoxes::Bits()
{
    // The position in this list is also the index into states, so every function here must go
    // through Bits() to pair a box with its bit.
    static const QList<qint32> bits = {kTagGroupA, kTagGroupB, kTagGroupC, kTagGroupD, kTagBasic, kTagAttribute,
        kTagStandard, kTagUnique, kTagRecent, kTagHidden};
    return bits;
}

FlagBoxes FlagBoxes::Of(const QList<qint32>& flagWords)
{
    FlagBoxes boxes;
    for (qsizetype i = 0; i < Bits().size(); ++i) {
        const qint32 bit = Bits().at(i);
        qsizetype having = 0;
        for (qint32 word : flagWords) {
            if (LongOrZero(word) & bit)
                ++having;
        }
        // Testing for zero first makes an empty list of words give clear boxes; otherwise 0 of 0
        // would count as set. With three words, a bit found in two of them gives a mixed box.
        boxes.states[i] = having == 0 ? FlagBoxState::kClear
            : having == flagWords.size() ? FlagBoxState::kSet
                                         : FlagBoxState::kMixed;
    }
    return boxes;
}

FlagBoxState FlagBoxes::State(qint32 bit) const
{
    // A bit without a box reads as clear here, and SetState ignores it.
    const qsizetype at = Bits().indexOf(bit);
    return at < 0 ? FlagBoxState::kClear : states.at(at);
}

void FlagBoxes::SetState(qint32 bit, FlagBoxState state)
{
    const qsizetype at = Bits().indexOf(bit);
    if (at >= 0)
        states[at] = state;
}

qint32 FlagBoxes::ApplyTo(qint32 flags) const
{
    // Bits that have no box pass through unchanged. Example: a word with kTagBasic and kTagHidden,
    // with Basic clear, Recent set and Hidden mixed, becomes kTagRecent and kTagHidden.
    qint32 word = LongOrZero(flags);
    for (qsizetype i = 0; i < Bits().size(); ++i) {
        if (states.at(i) == FlagBoxState::kSet)
            word |= Bits().at(i);
        else if (states.at(i) == FlagBoxState::kClear)
            word &= ~Bits().at(i);
    }
    return word;
}

int ApplyFlagBoxesToRows(DbDatabase* db, const QList<int>& ids, const FlagBoxes& boxes)
{
    int changed = 0;
    const bool done = VisitTagRows(db, ids, [&](CEventTagsSet& set) {
        // An unchanged word is neither saved nor counted. When two languages of one tag are
        // listed, the first visit spreads its word to the second row, which then has nothing left
        // to change, so the tag counts once.
        const qint32 word = boxes.ApplyTo(set.m_Flags);
        if (word == LongOrZero(set.m_Flags))
            return true;
        const int id = set.m_ID;
        set.Edit();
        set.m_Flags = word;
        if (!SaveEditedRow(set))
            return false;
        ++changed;
        // Returns to the saved row, because PropagateTagValues copies from whichever row is
        // current.
        set.FindByID(id);
        PropagateTagValues(set);
        return true;
    });
    return done ? changed : -1;
}
