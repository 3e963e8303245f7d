// The idle pass of the database document: work that follows from edits but
// waits until the user pauses (marked lists, the event-tag cache, empty
// notes, change stamps of user lists, record counts).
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

void CTamrixDoc::OnIdleWork()
{
    if (!m_pDatabase || !m_pDatabase->IsOpen() || m_bClosing)
        return;
    RefreshMarkedLists();
    RefreshEventTagsIfStale();
    if (m_PendingChanges.IsEmptyNotesCleanupPending()) {
        // Cleared first: a declined question is not asked again at every pause.
        m_PendingChanges.SetEmptyNotesCleanupPending(false);
        if (!m_pDatabase->IsReadOnly() && DeleteEmptyNotes(m_pDatabase.get(), true) > 0)
            m_bListCountsChanged = true;
    }
    StampTouchedLists();
    FlushCountsChanged();
}

void CTamrixDoc::RefreshEventTagsIfStale()
{
    if (!m_LookupCaches.AreEventTagsStale())
        return;
    m_LookupCaches.SetEventTagsStale(false);
    LoadEventTags(0, kCacheBestLanguage);
    emit updateHint(nullptr, kHintEventTags, nullptr);
}

void CTamrixDoc::FlushCountsChanged()
{
    if (!m_bListCountsChanged)
        return;
    m_bListCountsChanged = false;
    emit updateHint(nullptr, kHintRecordCounts, nullptr);
}

void CTamrixDoc::StampTouchedLists()
{
    if (m_PendingChanges.TouchedLists().isEmpty())
        return;
    // Emptied up front: a list that cannot be stamped now is not retried at
    // every pause.
    const QSet<int> ids = m_PendingChanges.TakeTouchedLists();
    if (!m_pDatabase || !m_pDatabase->IsOpen() || m_pDatabase->IsReadOnly())
        return;
    CListsSet lists(m_pDatabase.get());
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
