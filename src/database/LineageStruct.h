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
    // Whether the child link's relation on that side (father: low nibble,
    // mother: next nibble) counts as by birth (codes 0 and 6).
    static bool IsBirthLink(int linkFlags, bool fatherSide);

    // Adds (add) or removes an individual or list member (0 is refused:
    // false). Adding a member already there changes nothing and gives false;
    // removing one that is not there gives true and changes nothing.
    bool SetMember(int value, bool add);
    // The same for a saved query named by its file path; names compare
    // without regard to case; an empty name is refused.
    bool SetNamedMember(const QString& name, bool add);
    // The name paired with the member at index (a -1 entry): the n-th -1
    // pairs with the n-th name; empty for other members.
    QString MemberName(qsizetype index) const;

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
    // Chart options: the walks up and down are combined into one walk over
    // the relatives (the twelfth setting of a chart option file).
    int m_LimitSwitch = 0;
    // Chart and report options: which list the selection page offers.
    int m_OptionChoice = 0;
    int m_OptionBits = 2;
    // Members: an individual ID (above 0), -1 for the next of the member
    // names (a saved query file), or -1 minus a list code.
    QList<int> m_Members;
    QStringList m_MemberNames;
    // The members as last saved or read, from which an options page can
    // restore the current ones.
    QList<int> m_StoredMembers;
    QStringList m_StoredMemberNames;
};
