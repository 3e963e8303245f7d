// The entries of the lineage reports written one at a time: a paragraph of
// an ancestor or outline tree, or a family sheet with the field rows of each
// person in their role; and the family lists of a whole database, one sheet
// per family.
#include "reports/GenRepDoc.h"

#include "reports/FamilySheet.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/RepIndividualEntry.h"

#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "layout/Measurement.h"
#include "layout/RichBox.h"
#include "model/SpousetoFamSet.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"

#include <algorithm>

namespace {

// Content kinds of the family sheet's roles.
enum : int { kEntryKindPrincipal = 0, kEntryKindChosenSpouse = 1, kEntryKindOtherSpouse = 2, kEntryKindChild = 3 };

struct EntryFamilyRow {
    int id = 0;
    int father = 0;
    int mother = 0;
};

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

// Builds the sheet of one family group: the people's rows come from the
// report's field writer, each in its role.
class EntrySheetBuilder
{
public:
    EntrySheetBuilder(CGenRepDoc& report, DbDatabase& db)
        : m_report(report)
        , m_db(db)
        , m_tracker(EntryTracker(report))
    {
    }

    FamilySheetPerson Person(int id, int kind)
    {
        FamilySheetPerson person;
        person.id = id;
        CRepIndividual* entry = id > 0 ? m_report.GetIndividual(id) : nullptr;
        const int row = entry ? m_tracker.MarkPerson(CNarrativeRefs::kPrincipal, entry, -1) : -1;
        person.sex = entry ? entry->sex : 2;
        person.facts = m_report.PersonFieldRows(row, m_tracker, kind);
        return person;
    }

    // The children of a family in the order they were linked, with the
    // relation of each to its father (low nibble) and mother.
    QList<FamilySheetChild> Children(int familyId)
    {
        QList<FamilySheetChild> children;
        for (const QVariantList& row : m_db.Query(
                 QStringLiteral("SELECT [Child Ref], [Flags] FROM [Child to Family Links] WHERE [Family Ref] = ? "
                                "ORDER BY [ID]"),
                 {familyId})) {
            if (row.at(0).toInt() <= 0)
                continue;
            FamilySheetChild child;
            child.person = Person(row.at(0).toInt(), kEntryKindChild);
            child.familyId = familyId;
            child.relation = row.at(1).toInt() & 0xFF;
            children.append(child);
        }
        return children;
    }

    FamilySheetSpouse Spouse(int principal, const EntryFamilyRow& family, int kind)
    {
        FamilySheetSpouse spouse;
        const int id = family.father == principal ? family.mother : family.father;
        spouse.person = Person(id, kind);
        spouse.familyId = family.id;
        spouse.principalIsFather = family.father == principal;
        spouse.coupleEvents = m_report.FieldCoupleEventRows(principal, id, kind);
        return spouse;
    }

    FamilySheetSettings Settings()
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

private:
    CGenRepDoc& m_report;
    DbDatabase& m_db;
    CNarrativeRefs& m_tracker;
};

} // namespace

CRichBox* CGenRepDoc::WriteEntry(CRepIndividual* entry)
{
    if (!entry || !m_options || m_cancelled)
        return nullptr;
    CRepOptionsDoc& o = *m_options;
    if (o.m_ReportType == ReportType::kFamily) {
        WriteFamilySheet(entry);
        return nullptr;
    }
    if (!m_treeReportA && !m_treeReportB)
        return nullptr;
    CNarrativeRefs& tracker = EntryTracker(*this);
    BeginParagraph(false);
    QString text = GetParagraphText();
    if (o.m_TreeLineStyle == 0)
        text += GetIndent(entry->generation - 1, MeasureToDeviceUnits(o.m_FormatSpacing[3], 1.0));
    const bool spouseLine = m_treeReportA && (entry->flags & kEntryOutlineSpouse);
    if (spouseLine)
        text += QStringLiteral("+ ");
    SetParagraphText(text);
    tracker.Reset(CNarrativeRefs::kForgetPlaces | CNarrativeRefs::kNameInFullAgain);
    const int row = tracker.MarkPerson(spouseLine ? CNarrativeRefs::kPartner : CNarrativeRefs::kPrincipal, entry, -1);
    // The content set of the entry: in the ancestor tree by its generation
    // (the fifth for all further ones), in the outline 0 for a descendant
    // and 1 for a spouse.
    const int kind = m_treeReportA ? (spouseLine ? 1 : 0) : std::clamp(entry->generation, 0, 5);
    WritePersonFields(row, tracker, kind, 0);
    if (m_cancelled)
        return nullptr;
    text = GetParagraphText();
    ApplyMarkupCodes(text);
    SetParagraphText(text);
    return FlushText(true, true);
}

void CGenRepDoc::WriteFamilySheet(CRepIndividual* principal)
{
    DbDatabase* db = GetDatabaseDoc() ? GetDatabaseDoc()->GetDatabase() : nullptr;
    if (!db || !m_options || m_cancelled)
        return;
    EntrySheetBuilder builder(*this, *db);
    FamilySheetFamily family;
    family.hasPrincipal = principal && principal->id > 0;
    if (family.hasPrincipal) {
        family.principal = builder.Person(principal->id, kEntryKindPrincipal);
        CFamilySheet chooser(*this, FamilySheetSettings());
        const QList<EntryFamilyRow> families = EntryFamiliesOf(*db, principal->id);
        // The preferred spouse is the partner of the family the principal
        // marks as preferred.
        CSpousetoFamSet links(db);
        const int preferred = links.FindFamilyOfSpouse(principal->id, nullptr, CSpousetoFamSet::kPreferred);
        for (const EntryFamilyRow& row : families) {
            FamilySheetSpouse spouse;
            spouse.person.id = row.father == principal->id ? row.mother : row.father;
            if (row.id == preferred)
                family.preferredSpouse = int(family.spouses.size());
            family.spouses.append(spouse);
        }
        // The chosen spouse is written in the role of the chosen one, the
        // others as further spouses.
        const int chosen = chooser.ChooseSpouse(family);
        family.spouses.clear();
        for (int i = 0; i < families.size(); ++i) {
            FamilySheetSpouse spouse = builder.Spouse(
                principal->id, families[i], i == chosen ? kEntryKindChosenSpouse : kEntryKindOtherSpouse);
            if (i == chosen && spouse.person.id > 0) {
                for (const EntryFamilyRow& other : EntryFamiliesOf(*db, spouse.person.id)) {
                    if (other.id == families[i].id)
                        continue;
                    FamilySheetPartner partner;
                    const int otherId = other.father == spouse.person.id ? other.mother : other.father;
                    partner.person = builder.Person(otherId, kEntryKindOtherSpouse);
                    partner.coupleEvents = FieldCoupleEventRows(spouse.person.id, otherId, kEntryKindOtherSpouse);
                    spouse.otherSpouses.append(partner);
                }
            }
            family.spouses.append(spouse);
            family.children += builder.Children(families[i].id);
        }
    }
    if (m_cancelled)
        return;
    CFamilySheet sheet(*this, builder.Settings());
    sheet.WriteFamilySheet(family);
}

int CGenRepDoc::WriteDatabaseFamilyLists()
{
    DbDatabase* db = GetDatabaseDoc() ? GetDatabaseDoc()->GetDatabase() : nullptr;
    if (!db || !m_options)
        return 0;
    QList<EntryFamilyRow> families;
    for (const QVariantList& row :
        db->Query(QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families] ORDER BY [ID]")))
        families.append({row.at(0).toInt(), row.at(1).toInt(), row.at(2).toInt()});

    CProgressWnd& progress = AppServices::progress();
    const CProgressWnd::ScopedState keepProgress(progress);
    progress.SetRange(int(families.size()));
    const FamilySheetSettings settings = EntrySheetBuilder(*this, *db).Settings();
    for (int i = 0; i < families.size(); ++i) {
        if (AppServices::pumpMessages() != 0 || m_cancelled) {
            m_cancelled = 1;
            return 0;
        }
        progress.SetPos(i + 1);
        // Each sheet names its people afresh, and the tracker stays small.
        m_entryRefs.reset();
        EntrySheetBuilder builder(*this, *db);
        const EntryFamilyRow& row = families.at(i);
        // The father leads the sheet, the mother when there is none.
        const int principal = row.father > 0 ? row.father : row.mother;
        FamilySheetFamily family;
        family.hasPrincipal = principal > 0;
        if (family.hasPrincipal) {
            family.principal = builder.Person(principal, kEntryKindPrincipal);
            if ((row.father > 0 ? row.mother : 0) > 0)
                family.spouses.append(builder.Spouse(principal, row, kEntryKindChosenSpouse));
        }
        family.children = builder.Children(row.id);
        if (m_cancelled)
            return 0;
        if (i > 0)
            StartNewPage(false);
        CFamilySheet sheet(*this, settings);
        sheet.WriteFamilySheet(family);
    }
    return 1;
}
