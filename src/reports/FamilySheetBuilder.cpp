/*
 * Turns family records from the database into the person, spouse and child structures a family
 * sheet is written from. A person's id is looked up in the report and marked in a tracker, and the
 * row this gives selects the labelled facts the report's field writer returns. Spouses and
 * children both go through that same step, with the kind deciding which facts appear and whether
 * parent rows follow. The tracker belongs to the report, so builders made for one report share its
 * marks and its language.
 */
#include "reports/FamilySheetBuilder.h"

#include "reports/FamilyLinks.h"
#include "reports/GenRepDoc.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/RepIndividualEntry.h"

#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/IndividualsSet.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"

// The one bound value serves both places of ?1, so a person is found as father or as mother, and
// someone in no family gives an empty list.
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

// The output language is settled on the first call and stays for later ones; a result of zero or
// less becomes US English.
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

// Id 0, or an id the report has no entry for, gives row -1 and sex 2. The field writer is still
// asked then, so a missing spouse keeps labelled rows on the sheet.
FamilySheetPerson CFamilySheetBuilder::Person(int id, int kind)
{
    FamilySheetPerson person;
    person.id = id;
    CRepIndividual* entry = id > 0 ? m_report.GetIndividual(id) : nullptr;
    const int row = entry ? m_tracker.MarkPerson(CNarrativeRefs::kPrincipal, entry, -1) : -1;
    person.sex = entry ? entry->sex : 2;
    person.facts = m_report.PersonFieldRows(row, m_tracker, kind);
    // A partner's parents follow the partner's own facts; a child's are the
    // sheet's couple.
    if (kind != kEntryKindChild && id > 0)
        person.facts += ParentRows(id);
    return person;
}

QList<FamilySheetFact> CFamilySheetBuilder::ParentRows(int id)
{
    constexpr int kStrSheetFatherLabel = 41549;
    constexpr int kStrSheetMotherLabel = 41550;
    QList<FamilySheetFact> rows;
    CRepOptionsDoc* options = m_report.Options();
    if (!options)
        return rows;
    // The labels read as the sheet's other labels: capitalised, no colon.
    const auto label = [](int stringId) {
        // Trimming comes first so that a colon before trailing spaces is still the last character:
        // "father: " becomes "father:", then "father", then "Father".
        QString text = ResString(stringId, kResOutput).trimmed();
        if (text.endsWith(u':'))
            text.chop(1);
        // An empty text has no first character to change.
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        return text;
    };
    const QString fatherLabel = label(kStrSheetFatherLabel), motherLabel = label(kStrSheetMotherLabel);
    CIndividualsSet individuals(&m_db);
    individuals.Open();
    // A living parent the report leaves out leaves the row empty.
    const auto nameOf = [&](int parent) {
        if (parent <= 0)
            return QString();
        if (const CRepIndividual* entry = m_report.GetIndividual(parent);
            entry && entry->living != 0 && entry->Context() && entry->Context()->settings.livingMode == 0)
            return QString();
        return individuals.FindByID(parent) ? individuals.FormatDisplayName(0, 3, QString()) : QString();
    };
    // Two parent links give four rows in the order father, mother, father, mother; an unknown
    // parent keeps its label with an empty text.
    for (const RepParentLink& link : ParentLinks(m_db, id, options->ContentSwitch(2) != 0)) {
        rows.append({fatherLabel, nameOf(link.father)});
        rows.append({motherLabel, nameOf(link.mother)});
    }
    // Reached only without any link, since a link with both parents unknown has already added its
    // empty pair.
    if (rows.isEmpty() && FamilySheetFormStyle(*options)) {
        rows.append({fatherLabel, QString()});
        rows.append({motherLabel, QString()});
    }
    return rows;
}

QList<FamilySheetChild> CFamilySheetBuilder::Children(int familyId)
{
    QList<FamilySheetChild> children;
    // In birth order; a link marked private only when the report shows
    // private data.
    CRepOptionsDoc* options = m_report.Options();
    // Without options, private links are left out.
    const bool includePrivate = options && options->ContentSwitch(2) != 0;
    for (const RepChildLink& link : ChildrenInBirthOrder(m_db, familyId, includePrivate)) {
        FamilySheetChild child;
        child.person = Person(link.childId, kEntryKindChild);
        child.familyId = familyId;
        // Keeps the two relation nibbles and drops higher flags: 0x121 becomes 0x21, kind 1 for
        // the father and 2 for the mother.
        child.relation = link.flags & 0xFF;
        children.append(child);
    }
    return children;
}

// The principal must be a partner in the family, because anyone who is not its father is taken for
// its mother. With father 12 and mother 15, principal 12 gives spouse 15, and principal 15 gives
// spouse 12 with principalIsFather false. The other spouses are left empty here.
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
    // A count of 6 gives six blank rows; zero, a negative count or no options gives 4.
    settings.blankChildRows = options && options->m_FamilyCount > 0 ? options->m_FamilyCount : 4;
    settings.form = options && FamilySheetFormStyle(*options);
    // Row -1 stands for nobody, so just the labels are kept.
    for (const FamilySheetFact& fact : m_report.PersonFieldRows(-1, m_tracker, kEntryKindChosenSpouse))
        settings.blankLabels.append(fact.label);
    if (settings.form) {
        for (const FamilySheetFact& fact : m_report.PersonFieldRows(-1, m_tracker, kEntryKindChild))
            settings.blankChildLabels.append(fact.label);
    }
    return settings;
}
