#include "individuals/ParentLinker.h"

#include "database/TamrixDoc.h"
#include "individuals/EventParticipants.h"
#include "model/ChildtoFamSet.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/SpousetoFamSet.h"

namespace {

bool IsKnown(int id)
{
    return id > 0;
}

// The one family of the person with a partner on file, when he has exactly
// one; 0 otherwise.
int SoleFamilyWithPartner(CSpousetoFamSet& spouses, int person, int& partner)
{
    QList<SpouseFamilyEntry> families;
    spouses.GetFamiliesOfSpouse(person, families, true);
    if (families.size() != 1 || families.first().partner <= 0)
        return 0;
    partner = families.first().partner;
    return families.first().family;
}

} // namespace

ParentLinkResult CParentLinker::Link(int child, int slot, int person, ParentFields fields, const QString& tag,
    bool withEvent)
{
    ParentLinkResult result;
    ParentFields working = fields;
    DbDatabase* db = m_doc.GetDatabase();
    if (!db || child <= 0 || person <= 0)
        return result;
    const bool done = RunAllOrNothing(db, [&] { return LinkInOneGo(child, slot, person, working, tag, withEvent, result); });
    if (!done)
        return ParentLinkResult{false, fields, 0, 0, 0};
    result.linked = true;
    result.fields = working;
    return result;
}

bool CParentLinker::LinkInOneGo(int child, int slot, int person, ParentFields& fields, const QString& tag,
    bool withEvent, ParentLinkResult& result)
{
    DbDatabase* db = m_doc.GetDatabase();
    CIndividualsSet people(db);
    CSpousetoFamSet spouses(db);
    CFamSet families(db);
    CChildtoFamSet children(db);
    if (!people.OpenChecked() || !spouses.OpenChecked() || !families.OpenChecked() || !children.OpenChecked())
        return false;
    // What the fields held before, for finding the couple's family.
    const int before = slot == 0 ? fields.father : fields.mother;
    const int other = slot == 0 ? fields.mother : fields.father;

    // A woman put into the father field while no mother is known goes into
    // the mother field, and a man into the mother field likewise.
    const QString sex = people.FindByID(person) ? people.m_Sex : QString();
    int target = slot;
    if (slot == 0 && sex == QLatin1String("F") && !IsKnown(fields.mother)) {
        target = 1;
        fields.father = 0;
    } else if (slot == 1 && sex == QLatin1String("M") && !IsKnown(fields.father)) {
        target = 0;
        fields.mother = 0;
    }
    (target == 0 ? fields.father : fields.mother) = person;
    int& otherField = target == 0 ? fields.mother : fields.father;

    int family = 0;
    int oldFamily = 0;
    int movedLink = 0;
    if (!IsParticipantSet(before) && !IsParticipantSet(other)) {
        // Nobody known: the partner of the person's one family, or whoever
        // the user names, or a parent not known.
        int partner = 0;
        const int sole = SoleFamilyWithPartner(spouses, person, partner);
        int chosen = 0;
        if (sole > 0 && families.FindByID(sole) && m_questions.takePartner
            && m_questions.takePartner(families.GetDisplayName()))
            chosen = partner;
        else if (m_questions.otherParent)
            chosen = m_questions.otherParent(person, target == 0);
        otherField = IsParticipantSet(chosen) ? chosen : NewUnknownParentID(*db, target != 0);
    } else if (before < -1 && IsKnown(other)) {
        // A placeholder gives way to the person in the couple's family.
        if (const int found = families.FindByParents(before, other); found > 0 && families.ReplaceParent(before, person))
            family = found;
    } else if (IsKnown(before) && before != person) {
        // Another parent replaced: the child's link to the old couple's
        // family moves to the new couple's, with what hangs on it.
        oldFamily = families.FindByParents(before, other);
        if (oldFamily > 0)
            movedLink = children.FindOrAddLink(child, oldFamily, false, 0);
    }
    if (family <= 0) {
        // The couple of the two fields, found or made: the child is never
        // linked to no family.
        family = spouses.AddSpouseToFamily(fields.father, fields.mother, &families, true);
        if (family <= 0)
            return false;
        if (families.FindByID(family)) {
            fields.father = families.m_Father;
            fields.mother = families.m_Mother;
        }
    }
    m_doc.AddToSelection(family, kTypeFamily, 0);
    if (movedLink > 0 && oldFamily != family) {
        if (children.FindOrAddLink(child, family, false, 0) > 0) {
            if (children.DeleteLinks(child, oldFamily) < 0)
                return false;
        } else if (children.FindByID(movedLink)) {
            children.Edit();
            children.m_FamilyRef = family;
            children.Update();
        }
    }
    const int link = children.FindOrAddLink(child, family, true, ParentalRelation(tag));
    if (link <= 0)
        return false;
    m_doc.AddToSelection(link, kTypeChildLink, 0);
    result.family = family;
    result.childLink = link;
    if (!withEvent)
        return true;

    // The parental event: the child's event of the tag, made when missing.
    CEventsSet events(db);
    events.OpenIndividualEvents(child, 1, -1, -1);
    int event = events.FindOrAddByTag(tag, 0, 0, child, false);
    if (event > 0) {
        event = events.FindOrAddByTag(tag, fields.father, fields.mother, child, false);
    } else {
        events.AddNew();
        events.m_Tag = tag;
        events.m_Primary = fields.father;
        events.m_Spouse = fields.mother;
        events.m_Other = child;
        events.Update();
        if (events.GetEditMode() != dbEditNone)
            return false;
        events.SetBookmarkSafe(events.GetLastModifiedBookmark());
        event = events.m_ID;
    }
    result.event = event;
    return true;
}
