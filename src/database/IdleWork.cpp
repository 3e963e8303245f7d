// The idle pass of the database document: work that follows from edits but
// waits until the user pauses (marked lists, the event-tag cache, empty
// notes, change stamps of user lists, record counts).
#include "database/IdleWork.h"

#include "database/LookupCaches.h"
#include "database/MarkedRecords.h"
#include "database/PendingChanges.h"
#include "database/TamrixDoc.h"

#include "foundation/RtfPlainTextReader.h"
#include "foundation/StringLoader.h"
#include "model/ListsSet.h"
#include "model/NotesSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"

#include <QList>

#include <utility>

namespace {

constexpr int kStrDeleteEmptyNotes = 2627;

// Blanks and paragraph marks alone show nothing.
bool HasVisibleText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    return !CRtfPlainTextReader::ToPlainText(text).trimmed().isEmpty();
}

// The notes recordset's cleanup: asks (when told to), then deletes every
// note without visible text; the number deleted, 0 when declined.
int DeleteEmptyNotes(DbDatabase* database, bool ask)
{
    CNotesSet notes(database);
    if (!notes.OpenChecked() || !notes.CanUpdate())
        return 0;
    QList<DbBookmark> empty;
    for (notes.MoveFirst(); !notes.IsEOF(); notes.MoveNext()) {
        if (!HasVisibleText(notes.m_Note))
            empty.append(notes.GetBookmark());
    }
    if (empty.isEmpty())
        return 0;
    if (ask && !YesNoBox(QStringLiteral("%s"), ResString(kStrDeleteEmptyNotes)))
        return 0;
    for (const DbBookmark bookmark : empty) {
        notes.SetBookmark(bookmark);
        notes.Delete();
    }
    return int(empty.size());
}

} // namespace

void CIdleWork::Run()
{
    DbDatabase* database = m_document.GetDatabase();
    if (!database || !database->IsOpen() || m_document.IsClosing())
        return;
    m_document.Marks().RefreshMarkedLists();
    RefreshEventTagsIfStale();
    CPendingChanges& pending = m_document.PendingChanges();
    if (pending.IsEmptyNotesCleanupPending()) {
        // Cleared first: a declined question is not asked again at every pause.
        pending.SetEmptyNotesCleanupPending(false);
        if (!database->IsReadOnly() && DeleteEmptyNotes(database, true) > 0)
            m_bListCountsChanged = true;
    }
    StampTouchedLists();
    FlushCountsChanged();
}

void CIdleWork::RefreshEventTagsIfStale()
{
    if (!m_document.Lookups().AreEventTagsStale())
        return;
    m_document.SetEventTagsStale(false);
    m_document.Lookups().LoadEventTags(0, kCacheBestLanguage);
    emit m_document.updateHint(nullptr, CTamrixDoc::kHintEventTags, nullptr);
}

void CIdleWork::FlushCountsChanged()
{
    if (!m_bListCountsChanged)
        return;
    m_bListCountsChanged = false;
    emit m_document.updateHint(nullptr, CTamrixDoc::kHintRecordCounts, nullptr);
}

void CIdleWork::StampTouchedLists()
{
    CPendingChanges& pending = m_document.PendingChanges();
    if (pending.TouchedLists().isEmpty())
        return;
    // Emptied up front: a list that cannot be stamped now is not retried at
    // every pause.
    const QSet<int> ids = pending.TakeTouchedLists();
    DbDatabase* database = m_document.GetDatabase();
    if (!database || !database->IsOpen() || database->IsReadOnly())
        return;
    CListsSet lists(database);
    if (!lists.OpenChecked())
        return;
    for (const int id : ids) {
        if (!lists.FindByID(id))
            continue; // the list was deleted meanwhile
        lists.Edit();
        // Nothing else changed: the save must still stamp the row.
        lists.SetFieldDirty(&lists.m_ChangeDate);
        lists.Update();
    }
}
