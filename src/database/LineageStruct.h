// The person selection and lineage options of an output run, shared by
// charts, reports and exports: who the output starts from (individuals,
// saved queries, user lists) and how far the walks over the family graph go
// from them. The walks of COutputRun read it; the options documents own one
// each and fill it. It sits beside the graph it steers, below the chart,
// report and export code that fill it.
//
// Guarantees:
//   * The constructor gives the defaults (ancestor mode 1, relation filter
//     512: preferred parents only, option bits 2).
//   * MatchesFilter never follows a link marked passed over (0x400) or
//     0x10000.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CLineageStruct
{
public:
    // Walk modes of the ancestor, descendant and relatives settings. Any
    // other value (for example -1) sets no limit.
    enum : int {
        kModeNoLimit = 0,     // everything (some walks: stop at what is in scope)
        kModeStartOnly = 1,   // the start persons only
        kModeGenerations = 2, // a number of generations
        kModeDateLimit = 3,   // up to a date
        kModeInScope = 4,     // only what is already in scope
    };
    // Sex filters.
    enum : int { kSexAny = 0, kSexMales = 1, kSexFemales = 2, kSexMaleLine = 3, kSexFemaleLine = 4 };
    // Relation filter: every relation, and the preferred parents only.
    enum : int { kFilterAll = 511, kFilterPreferred = 0x200 };
    // Option bits.
    enum : int { kOptionPartnersUnmarked = 0x1 };
    // Sides of MatchesFilter.
    enum : int { kSideFather = 1, kSideMother = 2, kSideBoth = 4 };

    // Whether a child link's relation passes the filter: sides 1 the
    // father's relation, 2 the mother's, 3 either, 4 both.
    bool MatchesFilter(int linkFlags, int sides) const;

    int m_AncestorMode = 1;
    int m_AncestorDateLimit = 0;     // a sort date
    int m_AncestorGenerations = 0;
    int m_DescendantMode = 0;
    int m_DescendantDateLimit = 1;   // a sort date
    int m_DescendantGenerations = 0;
    int m_RelationFilter = kFilterPreferred;
    int m_UpwardMode = 1;            // relatives walks, upwards
    int m_UpwardGenerations = 0;
    int m_DownwardMode = 1;          // relatives walks, downwards
    int m_DownwardGenerations = 0;
    int m_SexFilter = kSexAny;
    int m_OptionBits = 2;
    // Members: an individual ID (above 0), -1 for the next of the member
    // names (a saved query file), or -1 minus a list code.
    QList<int> m_Members;
    QStringList m_MemberNames;
    // The index chosen in a list of the options page.
    int m_ListChoice = 0;
    // The members and names as last read from or written to a file; the
    // options pages rebuild the current lists from them.
    QList<int> m_SavedMembers;
    QStringList m_SavedMemberNames;
};
