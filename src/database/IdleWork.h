#pragma once

class CTamrixDoc;

// The idle pass of a database document: work that follows from edits but
// waits until the user pauses (marked lists, the event-tag cache, empty
// notes, change stamps of user lists, record counts), and the flag that says
// the record counts the views show are out of date.
//
// Guarantees:
// - Nothing runs while the document has no open connection or is closing.
// - Each step runs only when its flag is set, and clears the flag before it
//   acts: a step that fails or is declined is not retried at every pause.
// - A read-only database is never written (no notes deleted, no stamps).
class CIdleWork
{
public:
    explicit CIdleWork(CTamrixDoc& document) : m_document(document) {}
    CIdleWork(const CIdleWork&) = delete;
    CIdleWork& operator=(const CIdleWork&) = delete;

    // The whole pass, in its order: marked lists, event tags, the cleanup of
    // empty notes, the stamps of touched lists, changed record counts.
    void Run();
    // When the event tags are stale: reloads the user-interface-language
    // cache and sends the document's event-tags hint.
    void RefreshEventTagsIfStale();
    // When the list counts changed: sends the document's record-counts hint.
    void FlushCountsChanged();
    // Renews the change stamp of every touched [Lists] row that still exists.
    void StampTouchedLists();

    void SetListCountsChanged() { m_bListCountsChanged = true; }
    bool HaveListCountsChanged() const { return m_bListCountsChanged; }

private:
    CTamrixDoc& m_document;
    bool m_bListCountsChanged = false;
};
