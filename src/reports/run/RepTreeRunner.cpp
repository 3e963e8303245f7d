// The body of the tree reports: a Pedigree report in tree style (the key
// person's ancestors, each father above and each mother below the child
// they were found from) and an Outline report (the key person's
// descendants, each person followed by a line for each spouse and the
// children of that family below it). Every person gets one paragraph of its
// own -- the entry the report's field writer fills: number, name and the
// events of its content set with their dates and places -- and the text
// tree then draws the lines that join each paragraph with the one it hangs
// from.
#include "reports/run/RepTreeRunner.h"

#include "reports/FamilyLinks.h"

#include "reports/AncestorList.h"
#include "reports/GenRepDoc.h"
#include "reports/RepIndividualEntry.h"
#include "reports/format/RepFormat.h"
#include "reports/run/RepRunContext.h"

#include "layout/RichBox.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <QSet>
#include <QStringList>

namespace {

// "A connection report needs exactly two people ..."
constexpr int kStrTreeConnectionPeople = 2244;

struct TreeReportPerson {
    int id = 0;
    int generation = 1;
    int parent = -1; // the list index of the entry it hangs from
    QString number;  // empty: a spouse line, which carries no number
};

// The descendants in outline order: a person, then for each of its
// families the spouse's line and, below it, the children of that family
// with their own descendants. A person met again is not walked again.
void TreeRunAddDescendants(DbDatabase& db, int id, int generation, int parent, int lastGeneration,
    bool includePrivate, QSet<int>& walked, QList<TreeReportPerson>& out)
{
    const int self = int(out.size());
    out.append(TreeReportPerson{id, generation, parent, QString::number(generation)});
    if (walked.contains(id))
        return;
    walked.insert(id);
    const QList<QVariantList> families = db.Query(
        QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1 "
                       "ORDER BY [ID]"),
        {id});
    for (const QVariantList& family : families) {
        const int spouse = family.at(1).toInt() == id ? family.at(2).toInt() : family.at(1).toInt();
        int childParent = self;
        if (spouse > 0) {
            childParent = int(out.size());
            out.append(TreeReportPerson{spouse, generation, self, QString()});
        }
        if (generation >= lastGeneration)
            continue;
        for (const RepChildLink& child : ChildrenInBirthOrder(db, family.at(0).toInt(), includePrivate))
            TreeRunAddDescendants(db, child.childId, generation + 1, childParent, lastGeneration, includePrivate,
                                  walked, out);
    }
}

// A connection outline keeps only the line from the first person down to
// the second: the second person's first line as a descendant, and every
// line it hangs from (the spouse lines of the families it passes through
// among them). False when the second person is not a descendant listed.
bool TreeRunConnectionRoute(QList<TreeReportPerson>& persons, int second)
{
    int at = -1;
    for (int i = 1; i < persons.size() && at < 0; ++i) {
        if (persons.at(i).id == second && !persons.at(i).number.isEmpty())
            at = i;
    }
    if (at < 0)
        return false;
    QList<int> route;
    for (int i = at; i >= 0; i = persons.at(i).parent)
        route.prepend(i);
    QList<TreeReportPerson> kept;
    for (const int index : std::as_const(route)) {
        TreeReportPerson person = persons.at(index);
        person.parent = person.parent < 0 ? -1 : int(route.indexOf(person.parent));
        kept.append(person);
    }
    persons = kept;
    return true;
}

} // namespace

RepTreeRunner::RepTreeRunner(CTextTree::Kind kind)
    : m_kind(kind)
{
}

int RepTreeRunner::Run(RepRunContext& context) const
{
    CGenRepDoc& report = context.report;
    DbDatabase& db = context.database;
    CRepOptionsDoc& o = context.options;
    const int key = context.section.m_KeyId;
    const bool descendants = m_kind == CTextTree::kDescendant;
    if (key <= 0)
        return 1; // nobody to start the tree from: the section stays empty
    const int lastGeneration = o.m_GenerationsMode == 1 ? std::max(o.m_LastGeneration, 1) : 1 << 20;

    const bool includePrivate = o.ContentSwitch(2) != 0;
    QList<TreeReportPerson> persons;
    if (descendants) {
        QSet<int> walked;
        TreeRunAddDescendants(db, key, 1, -1, lastGeneration, includePrivate, walked, persons);
    } else {
        CRepAncestorList ancestors(2, o.m_NarrativeChoice[2], true, [&db, includePrivate](int child) {
            const RepParentLink link = PreferredParentLink(db, child, includePrivate);
            return std::pair<int, int>(link.father, link.mother);
        });
        ancestors.Build(key);
        for (const RepAncestorEntry& entry : ancestors.Entries()) {
            if (entry.generation > lastGeneration)
                continue;
            persons.append(TreeReportPerson{entry.id, entry.generation, entry.childEntry,
                entry.bigNumber.ToString(10)});
        }
        // Entries left out above shift the indexes: point at the kept ones.
        QList<int> kept;
        for (int i = 0; i < ancestors.Entries().size(); ++i) {
            if (ancestors.Entries().at(i).generation <= lastGeneration)
                kept.append(i);
        }
        for (TreeReportPerson& person : persons)
            person.parent = person.parent < 0 ? -1 : int(kept.indexOf(person.parent));
    }

    if (report.m_connectionReport && descendants && !TreeRunConnectionRoute(persons, report.m_secondPerson)) {
        InfoBox(QStringLiteral("%s"), ResString(kStrTreeConnectionPeople));
        return 0;
    }

    QList<TextTreeEntry> tree;
    for (const TreeReportPerson& person : std::as_const(persons)) {
        if (context.Cancelled())
            return 0;
        // The entry is the person's own, shared with every other mention:
        // what this line sets is put back once it is written.
        CRepIndividual* entry = report.GetIndividual(person.id);
        const QString label = entry->label;
        const int generation = entry->generation;
        const unsigned flags = entry->flags;
        entry->label = person.number;
        entry->generation = person.generation;
        entry->flags = person.number.isEmpty() ? (flags | CGenRepDoc::kEntryOutlineSpouse)
                                             : (flags & ~CGenRepDoc::kEntryOutlineSpouse);
        TextTreeEntry line;
        line.generation = person.generation;
        line.parent = person.parent;
        line.box = report.WriteEntry(entry);
        entry->label = label;
        entry->generation = generation;
        entry->flags = flags;
        if (report.m_cancelled)
            return 0;
        line.prefix = o.m_TreeLineStyle == 0 ? QString()
                                             : CTextTree::InitialPrefix(person.generation, context.format.Code());
        tree.append(line);
    }
    CTextTree::Build(report, tree, m_kind);
    // The web pages carry the style rules of the tree's cells (outline
    // tree, pedigree chart, ancestor tree), kept with the report file.
    report.m_generator.trees[0] = descendants ? 1 : 0;
    report.m_generator.trees[2] = descendants ? 0 : 1;
    return 1;
}
