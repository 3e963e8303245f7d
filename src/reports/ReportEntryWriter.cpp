// The entries of the lineage reports written one at a time: a paragraph of
// an ancestor or outline tree, or a family sheet with the field rows of each
// person in their role.
#include "reports/GenRepDoc.h"

#include "reports/FamilySheet.h"
#include "reports/FamilySheetBuilder.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/RepIndividualEntry.h"

#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "layout/Measurement.h"
#include "layout/RichBox.h"
#include "model/SpousetoFamSet.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"

#include <algorithm>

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
    CFamilySheetBuilder builder(*this, *db);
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
