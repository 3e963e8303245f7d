#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The marked records of one database: a set of keys kind + 16 x id, each
// with its mark kind (MarkKinds.h), and the two flags that go with it: the
// set must be written back to the settings row's [Marks], and the marked
// lists must be rebuilt. The document reads and writes the settings row and
// rebuilds the lists; this part holds the set and its rules.
//
// Guarantees:
// - Every key's low four bits are its value, a mark kind below 16.
// - Id 0 is never marked.
// - Any change to the set sets both flags; a query never does.
class CMarkSet
{
public:
    // Signature that opens a well-formed [Marks] value.
    static constexpr quint32 kSignature = 0x0131CBA3;

    // What SetRecordMark answers, and whether the marked lists are to be
    // rebuilt now (the caller asked for it and a mark was added or removed).
    struct Outcome
    {
        int result = 0;
        bool refreshLists = false;
    };
    // Adds, removes, toggles, queries or clears marks (the kMark... bits of
    // the recordset owner).
    Outcome Apply(int id, int recordType, int flags);

    // Empties the set for a new load: not changed, lists stale.
    void Reset();
    // Fills the set from a [Marks] value, with room for at least expected
    // marks; a value without the signature holds none.
    void Load(const QByteArray& value, qsizetype expected);
    // The [Marks] value of the set: the signature, then each key.
    QByteArray ToValue() const;

    const QHash<quint32, quint32>& Marks() const { return m_Marks; }
    bool HasChanged() const { return m_bChanged; }
    void SetChanged(bool changed) { m_bChanged = changed; }
    bool AreListsStale() const { return m_bListsStale; }
    void SetListsStale(bool stale) { m_bListsStale = stale; }
    // The database file the set was loaded from.
    const QString& File() const { return m_strFile; }
    void SetFile(const QString& file) { m_strFile = file; }

private:
    void Changed();

    QHash<quint32, quint32> m_Marks; // key (kind + 16 x id) -> mark kind
    bool m_bChanged = false;         // the set must be written back to [Marks]
    bool m_bListsStale = true;       // the marked lists are rebuilt at the next idle pass
    QString m_strFile;
};
