/*
 * Hands out shared options documents and keeps track of which ones it must delete.
 * GetOptionsDocument finds the functions for the kind, then goes to Default for an empty path or
 * to FromFile for a named one. Both work on m_slots, where a default document that has since
 * gained a file name is moved behind the fixed slots. The owned flag travels with the document on
 * such a move, and Clear goes by it.
 */
#include "shell/OptionsDocCache.h"

#include <algorithm>

COptionsDocCache::COptionsDocCache() : m_slots(kFixedSlots)
{
}

COptionsDocCache::~COptionsDocCache()
{
    Clear();
}

void COptionsDocCache::SetKind(int kind, Kind functions)
{
    Q_ASSERT(kind == kChartOptions || kind == kReportOptions);
    m_kinds[kind] = std::move(functions);
}

QObject* COptionsDocCache::GetOptionsDocument(const QString& path, int kind, int type)
{
    if (kind != kChartOptions && kind != kReportOptions)
        return nullptr;
    const auto found = m_kinds.find(kind);
    // Functions given to SetKind replace the frame host's set as a whole; the host is asked on
    // each call, so a later registration still counts.
    const Kind functions = found != m_kinds.end() ? found->second : CFrameHost::OptionsDocumentKindOf(kind);
    if (!functions.createNew && !functions.openFile)
        return nullptr; // nobody registered the kind
    return path.isEmpty() ? Default(kind, functions, type) : FromFile(path, functions, type);
}

QObject* COptionsDocCache::FromFile(const QString& path, const Kind& functions, int type)
{
    QObject* document = functions.findOpen ? functions.findOpen(path) : nullptr;
    bool owned = false;
    if (!document) {
        document = functions.openFile ? functions.openFile(path) : nullptr;
        if (!document)
            return nullptr;
        owned = true;
    }
    if (functions.setType)
        functions.setType(document, type);
    // Its window hands the pages over and goes: the cached document is the
    // one the options are read from from now on.
    if (functions.closeWindows)
        functions.closeWindows(document);
    // A document already behind the fixed slots keeps its entry and the owned flag stored there,
    // whatever the local flag says.
    const int slot = SlotOf(document);
    if (slot >= kFixedSlots)
        return document;
    if (slot >= 0) {
        // A default document that was saved under this name: it moves behind
        // the fixed slots, still the cache's to delete.
        owned = m_slots[size_t(slot)].owned;
        // Emptied before Append, so that the document never sits in two slots.
        m_slots[size_t(slot)] = Entry{};
    }
    Append(document, owned);
    return document;
}

QObject* COptionsDocCache::Default(int kind, const Kind& functions, int type)
{
    const int slot = type + (kind == kReportOptions ? kReportSlotOffset : 0);
    // Report type 3 has slot 8, and 19 is the last report type with a slot. The type is tested by
    // itself because report type -1 would otherwise land in slot 4.
    if (type < 0 || slot >= kFixedSlots)
        return nullptr;
    Entry& entry = m_slots[size_t(slot)];
    // A default document saved under a name meanwhile is that file's
    // document now; the type gets a new default.
    if (entry.document && functions.pathName && !functions.pathName(entry.document).isEmpty()) {
        const Entry saved = entry;
        entry = Entry{};
        Append(saved.document, saved.owned);
    }
    // Looked up again because Append may have reallocated the vector, which leaves the earlier
    // reference dangling.
    Entry& current = m_slots[size_t(slot)];
    if (current.document)
        return current.document;
    QObject* document = functions.createNew ? functions.createNew(type) : nullptr;
    if (!document)
        return nullptr;
    current = Entry{document, true};
    return document;
}

void COptionsDocCache::Append(QObject* document, bool owned)
{
    m_slots.push_back(Entry{document, owned});
}

bool COptionsDocCache::ForgetOptionsDocument(QObject* document)
{
    const int slot = SlotOf(document);
    if (slot < 0)
        return false;
    // The entry is emptied, not erased, so the other slot numbers hold. The document is not
    // deleted, and Clear no longer will.
    m_slots[size_t(slot)] = Entry{};
    return true;
}

bool COptionsDocCache::IsCachedOptionsDocument(const QObject* document) const
{
    return SlotOf(document) >= 0;
}

int COptionsDocCache::SlotOf(const QObject* document) const
{
    // Empty slots hold a null pointer, so a search for null would match the first of them.
    if (!document)
        return -1;
    const auto it = std::find_if(
        m_slots.begin(), m_slots.end(), [document](const Entry& entry) { return entry.document == document; });
    return it == m_slots.end() ? -1 : int(it - m_slots.begin());
}

void COptionsDocCache::Clear()
{
    std::vector<Entry> leaving;
    // The table is swapped out and refilled with empty slots before anything is deleted, so a call
    // back into the cache from a destructor finds a valid, empty table.
    leaving.swap(m_slots);
    m_slots.resize(kFixedSlots);
    for (Entry& entry : leaving) {
        if (entry.owned && entry.document)
            delete entry.document.data();
    }
}
