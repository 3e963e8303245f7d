// The parent and child links a report follows. Every report, list and web
// page asks here, so that all of them agree:
// - a person's parents are those of the preferred parent link (the link
//   marked preferred, else the birth link, else the first entered);
// - a family's children come in birth order: the birth children by their
//   birth key ([From Date], or [Sequence] when undated), then the adopted,
//   foster and other children;
// - a link flagged private (0x400) is passed over unless the report
//   includes private data, so its parents or children are never named.
#pragma once

#include <QList>

class CRepRunRecords;
class DbDatabase;
class DbStatement;

struct RepParentLink
{
    int linkId = 0;
    int familyId = 0;
    int father = 0;
    int mother = 0;
    int flags = 0; // the link's [Flags]
};

struct RepChildLink
{
    int childId = 0;
    int linkId = 0;
    int flags = 0; // the link's [Flags]
};

// The columns every reading of parent links selects first, in this order,
// from [Child to Family Links] AS c joined to [Families] AS f; and the link
// made of a row of them.
#define REP_PARENT_LINK_COLUMNS \
    "c.[ID], c.[Family Ref], coalesce(f.[Father], 0), coalesce(f.[Mother], 0), coalesce(c.[Flags], 0)"
RepParentLink ParentLinkOfRow(DbStatement& stmt);

// The link [Flags] bit of a link the user marked private.
constexpr int kRepPrivateLink = 0x400;

// The child's preferred parent link whose family exists; linkId 0 when the
// child has none the report may show.
// A run's records, when given, answer for many children from one reading.
RepParentLink PreferredParentLink(DbDatabase& db, int child, bool includePrivate, CRepRunRecords* records = nullptr);

// Every link of the child to an existing family the report may show, the
// preferred one first.
QList<RepParentLink> ParentLinks(DbDatabase& db, int child, bool includePrivate, CRepRunRecords* records = nullptr);

// The children of the family in report order (see above), each once.
QList<RepChildLink> ChildrenInBirthOrder(DbDatabase& db, int family, bool includePrivate);

// The children of every family of the parent (the families in their order
// for the parent), each family's children in birth order.
QList<RepChildLink> ChildrenOfParent(DbDatabase& db, int parent, bool includePrivate);
