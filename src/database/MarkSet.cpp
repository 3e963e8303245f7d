/*
 * Keeps the marked records as a hash of packed keys and turns one flag word into an add, removal,
 * toggle, query or clear. Each path of Apply that alters the hash also raises both flags through
 * Changed, while Reset leaves a set that counts as unchanged but has stale lists. Load is meant to
 * follow Reset, since it inserts into whatever the hash already holds and touches neither flag.
 * ToValue writes the little-endian layout that Load reads, with the keys in hash order.
 */
#include "database/MarkSet.h"

#include "model/RecordKindRegistry.h"
#include "model/RecordsetOwner.h"

#include <QtEndian>

#include <iterator>

namespace {

// Clearing a kind clears its group: the individuals' kind takes everything
// that belongs to people, the places' kind the place names too.
bool InClearGroup(int kind, int clearedKind)
{
    if (clearedKind == kMarkKindIndividual)
        return kind >= kMarkKindIndividual && kind <= kMarkKindContact;
    if (clearedKind == kMarkKindPlace)
        return kind == kMarkKindPlace || kind == kMarkKindPlaceName;
    return kind == clearedKind;
}

} // namespace

void CMarkSet::Changed()
{
    m_bChanged = true;
    m_bListsStale = true;
}

CMarkSet::Outcome CMarkSet::Apply(int id, int recordType, int flags)
{
    if (recordType < 0 && (flags & CRecordsetOwner::kMarkClear)) {
        if (!m_Marks.isEmpty())
            Changed();
        m_Marks.clear();
        return {1, false};
    }
    const int kind = MarkKindOfRecordType(recordType);
    if (kind < 0)
        return {0, false};
    Q_ASSERT(kind < kMarkKindCount);
    // Kind 3 with id 5 gives 3 + 16 * 5 = 83, and 83 % 16 and 83 / 16 give both back. This holds
    // only while kinds stay below 16.
    const quint32 key = quint32(kind) + 16u * quint32(id);
    const bool refresh = flags & CRecordsetOwner::kMarkRefreshLists;

    if (flags & CRecordsetOwner::kMarkClear) {
        for (auto it = m_Marks.begin(); it != m_Marks.end();) {
            if (InClearGroup(int(it.key() % 16), kind)) {
                it = m_Marks.erase(it);
                Changed();
            } else {
                ++it;
            }
        }
        return {1, false};
    }

    if (m_Marks.contains(key)) {
        if (flags & (CRecordsetOwner::kMarkAdd | CRecordsetOwner::kMarkQuery))
            return {1, false};
        m_Marks.remove(key);
        Changed();
        return {(flags & CRecordsetOwner::kMarkRemove) ? 1 : 0, refresh};
    }
    if ((flags & (CRecordsetOwner::kMarkRemove | CRecordsetOwner::kMarkQuery)) || id == 0)
        return {0, false};
    m_Marks.insert(key, quint32(kind));
    Changed();
    return {1, refresh};
}

void CMarkSet::Reset()
{
    m_Marks.clear();
    m_bChanged = false;
    m_bListsStale = true;
}

void CMarkSet::Load(const QByteArray& value, qsizetype expected)
{
    // The first four bytes are the signature, so a 12-byte value holds 12 / 4 - 1 = 2 keys; an
    // empty value gives -1, which is raised to 0.
    const qsizetype n = qMax<qsizetype>(0, value.size() / 4 - 1);
    m_Marks.reserve(n > expected ? n * 5 / 4 : expected);
    if (n > 0 && qFromLittleEndian<quint32>(value.constData()) == kSignature) {
        for (qsizetype i = 1; i <= n; ++i) {
            const quint32 key = qFromLittleEndian<quint32>(value.constData() + 4 * i);
            m_Marks.insert(key, key % 16);
        }
    }
}

QByteArray CMarkSet::ToValue() const
{
    QByteArray value(4 * (1 + m_Marks.size()), Qt::Uninitialized);
    qToLittleEndian<quint32>(kSignature, value.data());
    char* out = value.data() + 4;
    for (auto it = m_Marks.cbegin(); it != m_Marks.cend(); ++it, out += 4)
        qToLittleEndian<quint32>(it.key(), out);
    return value;
}
