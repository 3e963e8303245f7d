/*
 * Keeps answers that citation formatting asks of the database again and again, for as long as the
 * database stays unchanged. Refresh compares a stamp, the connection handle with its count of
 * changed rows, with the kept one and resets everything when they differ. The look-ups rely on the
 * stamp of the last Refresh, so a write between the two goes unnoticed until Refresh runs again.
 * For citation notes and excerpts, enough questions at one state lead to one query that reads
 * which citations have any.
 */
#include "sources/CitationKeptRows.h"

#include "model/IDNameSet.h"
#include "model/NotesSet.h"
#include "platform/db/DbDatabase.h"

#include <sqlite3.h>

namespace {

// Questions of one kind asked at one state before the answers for every
// row are read in one query (a single citation shown in a window asks one).
constexpr int kKeptRowsAsksBeforeReadingAll = 32;
// Kept notes at most; beyond, they are read afresh.
constexpr int kKeptRowsMostNotes = 8192;

} // namespace

CCitationKeptRows::Stamp CCitationKeptRows::StampOf(DbDatabase* db)
{
    // The default stamp has a null handle, which Refresh and KeepGlobal take as "nothing may be
    // kept".
    Stamp stamp;
    if (!db || !db->IsOpen() || !db->Handle())
        return stamp;
    sqlite3* handle = db->Handle();
    if (db->GetTransactionLevel() > 0 || !sqlite3_get_autocommit(handle))
        return stamp;
    stamp.handle = handle;
    // The count belongs to one connection and starts again with a new one, so the handle is
    // compared along with it.
    stamp.changes = sqlite3_total_changes64(handle);
    return stamp;
}

bool CCitationKeptRows::Refresh(DbDatabase* db)
{
    const Stamp now = StampOf(db);
    if (!now.handle) {
        if (m_keeping || !m_positions.isEmpty() || m_globalKnown)
            Clear();
        return false;
    }
    if (!m_keeping || db != m_db || !(now == m_stamp))
        Reset(db, now);
    return true;
}

void CCitationKeptRows::Clear()
{
    Reset(nullptr, Stamp());
}

void CCitationKeptRows::Reset(DbDatabase* db, const Stamp& stamp)
{
    m_db = db;
    m_stamp = stamp;
    m_keeping = stamp.handle != nullptr;
    m_globalKnown = false;
    m_global = GlobalTexts();
    m_positions.clear();
    m_notes.clear();
    m_notedCitations.clear();
    m_notedCitationsRead = false;
    // The counters start again as well: each state needs its own 32 questions before all rows are
    // read.
    m_citationNotesAsked = 0;
    m_excerptedCitations.clear();
    m_excerptedCitationsRead = false;
    m_excerptsAsked = 0;
}

bool CCitationKeptRows::Locate(CIDNameSet& set, int id)
{
    if (m_keeping && set.GetEditMode() == dbEditNone && set.IsOpen()) {
        // A failed look-up is kept too and has no row to check. A successful one counts only while
        // the set still shows that id.
        if (const auto kept = m_positions.constFind(&set); kept != m_positions.cend() && kept->id == id
            && (!kept->found || set.m_ID == id))
            return kept->found;
    }
    const bool found = set.FindByID(id);
    if (m_keeping)
        m_positions.insert(&set, Position{id, found});
    return found;
}

void CCitationKeptRows::Forget(const CIDNameSet& set)
{
    m_positions.remove(&set);
}

void CCitationKeptRows::KeepGlobal(const QString& primary, const QString& secondary, const QString& bibliography,
    const QString& defaultName)
{
    if (!m_keeping)
        return;
    // Adding the Global Template wrote to the database: what was kept
    // belongs to the state before.
    const Stamp now = StampOf(m_db);
    if (!now.handle) {
        Clear();
        return;
    }
    // This must come before the texts are stored, because Reset blanks them.
    if (!(now == m_stamp))
        Reset(m_db, now);
    m_global = GlobalTexts{primary, secondary, bibliography, defaultName};
    m_globalKnown = true;
}

QString CCitationKeptRows::NoteText(CNotesSet& notes, const QString& refType, int id, const QString& noteType)
{
    QString text;
    if (!m_keeping || notes.GetDatabase() != m_db) {
        notes.GetNoteText(refType, id, noteType, text);
        return text;
    }
    const bool citationNote = refType == QLatin1String("T") && noteType == QLatin1String("G");
    // Repeated questions count too: the first 31 go on one by one, the 32nd reads the ids of all
    // citations with such a note.
    if (citationNote && !m_notedCitationsRead && ++m_citationNotesAsked >= kKeptRowsAsksBeforeReadingAll) {
        // The index on the note's owner reads only the citations' notes.
        m_notedCitationsRead = true;
        for (const QVariantList& row : m_db->Query(QStringLiteral(
                 "SELECT DISTINCT [Ref] FROM [Notes] WHERE [Ref Type] = 'T' AND [Note Type] = 'G'")))
            m_notedCitations.insert(row.value(0).toInt());
    }
    // A citation outside the set has no such note, so the empty text is already the answer.
    if (citationNote && m_notedCitationsRead && !m_notedCitations.contains(id))
        return text;
    const NoteKey key{refType, id, noteType};
    if (const auto kept = m_notes.constFind(key); kept != m_notes.cend())
        return *kept;
    notes.GetNoteText(refType, id, noteType, text);
    // At 8192 notes the whole hash is emptied, so no order of use has to be tracked.
    if (m_notes.size() >= kKeptRowsMostNotes)
        m_notes.clear();
    m_notes.insert(key, text);
    return text;
}

bool CCitationKeptRows::MayHaveExcerpts(int citation)
{
    if (!m_keeping)
        return true;
    if (!m_excerptedCitationsRead && ++m_excerptsAsked >= kKeptRowsAsksBeforeReadingAll) {
        m_excerptedCitationsRead = true;
        for (const QVariantList& row : m_db->Query(QStringLiteral("SELECT DISTINCT [Citation Ref] FROM [Excerpts]")))
            m_excerptedCitations.insert(row.value(0).toInt());
    }
    // Until the set has been read the answer is true: the caller may look in vain but misses no
    // excerpt.
    return !m_excerptedCitationsRead || m_excerptedCitations.contains(citation);
}
