#include "reports/FamilySheetBuilder.h"

#include "reports/FamilyLinks.h"
#include "reports/GenRepDoc.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/RepIndividualEntry.h"

#include "foundation/Languages.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"

QList<EntryFamilyRow> EntryFamiliesOf(DbDatabase& db, int person)
{
    QList<EntryFamilyRow> families;
    for (const QVariantList& row : db.Query(
             QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1 "
                            "ORDER BY [ID]"),
             {person}))
        families.append({row.at(0).toInt(), row.at(1).toInt(), row.at(2).toInt()});
    return families;
}

CNarrativeRefs& EntryTracker(CGenRepDoc& report)
{
    if (!report.m_entryRefs) {
        report.m_entryRefs = std::make_shared<CNarrativeRefs>();
        report.m_entryRefs->report = &report;
        const int language = ResolveOutputLanguage();
        report.m_entryRefs->language = language > 0 ? language : LANG_ENGLISH_US;
    }
    return *report.m_entryRefs;
}

QList<EntryFamilyRow> AllEntryFamilies(DbDatabase& db)
{
    QList<EntryFamilyRow> families;
    for (const QVariantList& row :
        db.Query(QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families] ORDER BY [ID]")))
        families.append({row.at(0).toInt(), row.at(1).toInt(), row.at(2).toInt()});
    return families;
}

CFamilySheetBuilder::CFamilySheetBuilder(CGenRepDoc& report, DbDatabase& db)
    : m_report(report)
    , m_db(db)
    , m_tracker(EntryTracker(report))
{
}

FamilySheetPerson CFamilySheetBuilder::Person(int id, int kind)
{
    FamilySheetPerson person;
    person.id = id;
    CRepIndividual* entry = id > 0 ? m_report.GetIndividual(id) : nullptr;
    const int row = entry ? m_tracker.MarkPerson(CNarrativeRefs::kPrincipal, entry, -1) : -1;
    person.sex = entry ? entry->sex : 2;
    person.facts = m_report.PersonFieldRows(row, m_tracker, kind);
    return person;
}

QList<FamilySheetChild> CFamilySheetBuilder::Children(int familyId)
{
    QList<FamilySheetChild> children;
    // In birth order; a link marked private only when the report shows
    // private data.
    CRepOptionsDoc* options = m_report.Options();
    const bool includePrivate = options && options->ContentSwitch(2) != 0;
    for (const RepChildLink& link : ChildrenInBirthOrder(m_db, familyId, includePrivate)) {
        FamilySheetChild child;
        child.person = Person(link.childId, kEntryKindChild);
        child.familyId = familyId;
        child.relation = link.flags & 0xFF;
        children.append(child);
    }
    return children;
}

FamilySheetSpouse CFamilySheetBuilder::Spouse(int principal, const EntryFamilyRow& family, int kind)
{
    FamilySheetSpouse spouse;
    const int id = family.father == principal ? family.mother : family.father;
    spouse.person = Person(id, kind);
    spouse.familyId = family.id;
    spouse.principalIsFather = family.father == principal;
    spouse.coupleEvents = m_report.FieldCoupleEventRows(principal, id, kind);
    return spouse;
}

FamilySheetSettings CFamilySheetBuilder::Settings()
{
    FamilySheetSettings settings;
    settings.listChildren = true;
    const CRepOptionsDoc* options = m_report.Options();
    settings.blankChildRows = options && options->m_FamilyCount > 0 ? options->m_FamilyCount : 4;
    settings.form = options && FamilySheetFormStyle(*options);
    for (const FamilySheetFact& fact : m_report.PersonFieldRows(-1, m_tracker, kEntryKindChosenSpouse))
        settings.blankLabels.append(fact.label);
    if (settings.form) {
        for (const FamilySheetFact& fact : m_report.PersonFieldRows(-1, m_tracker, kEntryKindChild))
            settings.blankChildLabels.append(fact.label);
    }
    return settings;
}
