#pragma once

#include <QList>
#include <QSet>

// The source focus of a database document: while a source is focused, the
// names, child links, families and events that are saved are collected, with
// the owners of the names as individuals (and the individuals cited
// themselves), so the user can cite each from the source once and browse
// what was touched.
//
// Guarantees:
// - With no focus (source 0) nothing is collected, counts are -1 and every
//   id counts as selected.
// - Each list of collected ids holds an id once, in the order first
//   collected; the name owners stay parallel to the collected names.
// - A change of focus empties every list.
class CSourceFocus
{
public:
    // Focuses a source (0: none) and empties the collected ids.
    void SetSource(int sourceId);
    // The collecting switch: the focus source or 0.
    int Mode() const { return m_nMode; }
    // The source cited for saved data items.
    int Source() const { return m_nSource; }
    // Collects a record of a collected type (individuals, names, child
    // links, families, events); a name also collects its individual. True
    // when that made a new individual collected.
    bool Add(int id, int recordType, int individualId);
    // The number of collected ids of a type; -1 without a focus or for a
    // type that is not collected.
    int Count(int recordType) const;
    // True without a focus; else whether the id is collected.
    bool Contains(int id, int recordType) const;
    // The individual's last collected name; 0 when none.
    int CollectedNameOf(int individualId) const;

private:
    // True when the individual was not collected yet.
    bool CollectIndividual(int individualId);

    static constexpr int kSlots = 5; // individuals, names, child links, families, events

    int m_nMode = 0;
    int m_nSource = 0;
    QList<int> m_Ids[kSlots];
    QSet<int> m_IdSets[kSlots];    // the same, for membership tests
    QList<int> m_NameOwners;       // the individual of each collected name
};
