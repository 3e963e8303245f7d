/*
 * Lays out a family as a table of labels and values and hands each finished sheet to the report.
 * WriteFamilySheet picks a spouse index; for each sheet StartTable then makes the table with its
 * fonts, and WriteSheet fills it downwards: family pictures, principal, spouses, children, and
 * blank rows with a footer on a form. Persons with a record go through WritePersonWithPictures,
 * which sets the rows of WritePerson between the pictures from the report's media collector and
 * placer. Rows follow one another in the order of the calls, so moving a call moves its rows on
 * the sheet.
 */
#include "reports/FamilySheet.h"

#include "reports/GenRepDoc.h"
#include "reports/MediaPlacer.h"
#include "reports/ReportMediaCollector.h"

#include "foundation/StringLoader.h"
#include "layout/DrawTable.h"
#include "model/ChildtoFamSet.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"

namespace {

constexpr int kStrSheetChild = 434;
constexpr int kStrSheetChildrenEnd = 47651;
constexpr int kStrSheetAddress = 33149;
constexpr int kStrSheetFilledInBy = 41586;
constexpr int kStrSheetPreparedBy = 41587;
constexpr int kStrSheetTelephone = 41588;
constexpr int kStrSheetDatePrepared = 41589;
constexpr int kStrSheetDate = 41590;
constexpr int kStrSheetEmail = 41591;

QString SheetString(int id)
{
    QString text;
    return LoadResString(text, id, kResOutput);
}

// The principal's relation nibble and the other parent's.
struct SheetParentMasks {
    int principal = CChildtoFamSet::kRelationFather;
    int other = CChildtoFamSet::kRelationFather;
};

} // namespace

bool FamilySheetFormStyle(const CRepOptionsDoc& options)
{
    return options.m_ReportType == ReportType::kFamily && options.m_ReportSubtype == 0;
}

CFamilySheet::CFamilySheet(CGenRepDoc& report, FamilySheetSettings settings)
    : m_report(report)
    , m_settings(std::move(settings))
{
    relationHeading = [](int mask, int relation, bool plural) {
        QString text = CChildtoFamSet::GetRelationText(mask, relation, 0, true).simplified();
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        // The plural ends in the children word of the sheet's heading.
        const QString child = SheetString(kStrSheetChild);
        // With the child word "child" and the ending "ren", "Adopted child" becomes "Adopted
        // children". A text that does not end in the child word keeps its singular form.
        if (plural && !child.isEmpty() && text.endsWith(child, Qt::CaseInsensitive))
            text = text.left(text.size() - child.size()) + child + SheetString(kStrSheetChildrenEnd);
        return text;
    };
}

// Gives an index into family.spouses, or -1 without a principal, without spouses or with choice 0.
// Choice 1 looks for the chosen id and choice 2 takes the preferred index if it is in range; when
// either finds nothing, and for other choices, the first spouse is taken. Choice 3 thus starts at
// 0, from where WriteFamilySheet steps on.
int CFamilySheet::ChooseSpouse(const FamilySheetFamily& family) const
{
    const CRepOptionsDoc* options = m_report.Options();
    const int choice = options ? options->m_FamilyChoice : 0;
    if (!family.hasPrincipal || family.spouses.isEmpty() || choice == 0)
        return -1;
    if (choice == 1) {
        for (int i = 0; i < family.spouses.size(); ++i)
            if (family.spouses[i].person.id == m_settings.chosenSpouseId)
                return i;
    } else if (choice == 2) {
        if (family.preferredSpouse >= 0 && family.preferredSpouse < family.spouses.size())
            return family.preferredSpouse;
    }
    return 0;
}

// The report owns the table once AddObject has taken it; the pointer returned still fits, because
// moving the unique_ptr does not move the table itself. The report's options must exist, which
// WriteFamilySheet checks beforehand.
CTableBox* CFamilySheet::StartTable()
{
    CRepOptionsDoc* options = m_report.Options();
    auto owned = std::make_unique<CTableBox>(options, &m_report);
    CTableBox* table = owned.get();
    m_report.PlaceAtFlow(*table);
    table->SetTableWidth(m_report.m_textWidth > 0 ? m_report.m_textWidth : 650);
    table->m_nAvailableHeight = m_report.m_nPaperHeight - m_report.m_marginTop - m_report.m_marginBottom;
    table->m_nBorderScheme = options->m_TreeLineStyle;
    table->m_nTableFlags = CTableBox::kHtmlCentre | CTableBox::kHtmlGrid;
    table->m_settings.colourIndex = [this](quint32 colour) { return m_report.GetColourIndex(colour); };

    // The label font for headings, larger fonts for the persons; the
    // persons of the first person-group mask's kinds in bold.
    CLogFontEx font1 = options->m_LabelFont;
    font1.lfCharSet = 1;
    CLogFontEx font2 = font1;
    CLogFontEx font3 = options->m_BodyFont, font4 = options->m_BodyFont, font5 = options->m_BodyFont;
    for (CLogFontEx* font : {&font2, &font3, &font4})
        font->lfHeight = font->lfHeight * 140 / CGenRepDoc::kUnitsPerInch;
    font5.lfHeight = font5.lfHeight * 120 / CGenRepDoc::kUnitsPerInch;
    // A mask of 5, for instance, makes font3 and font5 bold and leaves font4 at its own weight.
    const int mask = options->m_PersonGroupMask1;
    if (mask & 1)
        font3.lfWeight = 700;
    if (mask & 2)
        font4.lfWeight = 700;
    if (mask & 4)
        font5.lfWeight = 700;
    // Cells ask for their font by constants such as kLabelStyle, and what AddStyle returns is not
    // used, so the order of these calls has to stay in step with those constants.
    table->AddStyle(font1);
    table->AddStyle(options->m_BodyFont);
    table->AddStyle(font2);
    table->AddStyle(font3);
    table->AddStyle(font4);
    table->AddStyle(font5);
    table->m_nLabelStyle = kLabelStyle;
    table->m_nTextStyle = kBodyStyle;
    m_report.AddObject(std::move(owned));
    m_report.m_hasContent = 1;
    return table;
}

// Writes one row per fact. A fact with an empty text still gets its row, which is how the blank
// lines of a form come about; with no facts there is no row, and the number is not shown either.
void CFamilySheet::WritePerson(CTableBox& table, const QList<FamilySheetFact>& facts, int role, const QString& number)
{
    int style = kBodyStyle;
    switch (role) {
    case kRolePrincipal: style = kPrincipalStyle; break;
    case kRoleChosenSpouse:
    case kRoleOtherSpouse: style = kSpouseStyle; break;
    default: style = kChildStyle; break;
    }
    // On a table 650 wide the labels take 195.
    const int labelWidth = table.TableWidth() * 3 / 10;
    for (int i = 0; i < facts.size(); ++i) {
        table.AddRow();
        QString label = facts[i].label;
        if (i == 0 && !number.isEmpty())
            label = number + QLatin1Char(' ') + label;
        table.AddCell(-1, labelWidth, QString(), label, 0, QString(), 0, kPrincipalLabelStyle, kPrincipalLabelStyle);
        // A long value wraps inside its cell, which is measured as tall as
        // its lines.
        table.AddCell(-1, -1, QString(), facts[i].text, 0, QString(),
            facts[i].rich ? CTableCell::kRich : CTableCell::kWrap, style, style);
    }
}

// For kRoleFamily the record is the spouse and familyId names the couple's family; for a person's
// own pictures familyId is 0.
void CFamilySheet::CollectRolePictures(int recordId, int familyId, int role)
{
    CRepMediaCollector* collector = m_report.EntryMediaCollector();
    if (recordId <= 0 || !collector)
        return;
    collector->currentSection = m_report.m_currentSection;
    collector->CollectMedia({recordId, familyId, nullptr}, 0, role);
}

void CFamilySheet::PlaceRolePictures(CTableBox& table, int recordId, int role, int position)
{
    CRepMediaPlacer* placer = recordId > 0 ? m_report.EntryMediaPlacer() : nullptr;
    if (!placer)
        return;
    // This may place nothing, so the test for kPictureRow below keeps the closing flag off an
    // ordinary row of text.
    placer->PlaceRecordMedia(recordId, 0, role, position, &table);
    // The pictures after a person's rows close their row: the next
    // person's pictures start a row of their own.
    if (CTableRow* row = table.GetCurrentRow(); row && (row->m_nFlags & CRepMediaPlacer::kPictureRow))
        row->m_nFlags |= CTableRow::kLastOfGroup;
}

// One collection serves both placements, so it has to come first.
void CFamilySheet::WritePersonWithPictures(CTableBox& table, const FamilySheetPerson& person, int role,
    const QString& number)
{
    CollectRolePictures(person.id, 0, role);
    PlaceRolePictures(table, person.id, role, kPicturesBefore);
    WritePerson(table, person.facts, role, number);
    PlaceRolePictures(table, person.id, role, kPicturesAfter);
}

void CFamilySheet::WriteHeading(CTableBox& table, const QString& text)
{
    table.AddRow();
    table.AddCell(-1, -1, QString(), text, 0, QString(), 0, kLabelStyle, kPrincipalLabelStyle, kHeadingShade,
        m_report.GetColourIndex(kHeadingShade));
}

// Marks the row written last, so it must be called right after the group it closes; without a
// current row it does nothing.
void CFamilySheet::EndRowGroup(CTableBox& table)
{
    if (CTableRow* row = table.GetCurrentRow())
        row->m_nRuleBelow = 1;
}

// The index must be -1 or valid in family.spouses. With -1 no spouse is singled out, and the
// children are not narrowed to one family.
void CFamilySheet::WriteSheet(CTableBox& table, const FamilySheetFamily& family, int spouse)
{
    const CRepOptionsDoc* options = m_report.Options();
    const FamilySheetSpouse* chosen = spouse >= 0 ? &family.spouses[spouse] : nullptr;
    QList<FamilySheetFact> blank;
    for (const QString& label : m_settings.blankLabels)
        blank.append({label, QString()});

    // The pictures of each couple's family head and close the sheet.
    const int principalId = family.hasPrincipal ? family.principal.id : 0;
    if (CRepMediaCollector* collector = principalId > 0 ? m_report.EntryMediaCollector() : nullptr) {
        collector->headPersonId = principalId;
        // Set before this sheet collects anything: if the list already holds 4 placements, the
        // next one is index 4, the first that this sheet adds.
        m_report.EntryMediaPlacer()->nextPlacement = int(collector->placements.size());
    }
    // Goes through every couple, not just the chosen one. Pictures meant to stand after are placed
    // by a second such loop below the children.
    for (const FamilySheetSpouse& couple : family.spouses) {
        CollectRolePictures(couple.person.id, couple.familyId, kRoleFamily);
        PlaceRolePictures(table, couple.person.id, kRoleFamily, kPicturesBefore);
    }

    if (family.hasPrincipal)
        WritePersonWithPictures(table, family.principal, kRolePrincipal, QString());
    else
        WritePerson(table, blank, kRolePrincipal, QString());

    // Choice 0 leaves the spouses out. Otherwise the other spouses come first and the chosen one
    // last, next to the children: with three spouses and index 1 the order is 0, 2, 1. Without a
    // principal or a spouse, blank spouse rows are written instead.
    if (options->m_FamilyChoice != 0) {
        if (family.hasPrincipal && !family.spouses.isEmpty()) {
            EndRowGroup(table);
            for (int i = 0; i < family.spouses.size(); ++i) {
                if (i == spouse)
                    continue;
                WritePersonWithPictures(table, family.spouses[i].person, kRoleOtherSpouse, QString());
                WritePerson(table, family.spouses[i].coupleEvents, kRoleOtherSpouse, QString());
                EndRowGroup(table);
            }
            if (chosen) {
                WritePersonWithPictures(table, chosen->person, kRoleChosenSpouse, QString());
                // The chosen spouse's other partners stand between the spouse's own facts and the
                // events of this couple.
                for (const FamilySheetPartner& other : chosen->otherSpouses) {
                    WritePersonWithPictures(table, other.person, kRoleOtherSpouse, QString());
                    WritePerson(table, other.coupleEvents, kRoleOtherSpouse, QString());
                }
                WritePerson(table, chosen->coupleEvents, kRoleChosenSpouse, QString());
            }
        } else {
            EndRowGroup(table);
            WritePerson(table, blank, kRoleChosenSpouse, QString());
        }
    }

    int number = 0;
    if (m_settings.listChildren) {
        WriteHeading(table, SheetString(kStrSheetChild).left(1).toUpper() + SheetString(kStrSheetChild).mid(1)
                + SheetString(kStrSheetChildrenEnd));
        // Only the children of the chosen couple's family.
        QList<const FamilySheetChild*> children;
        // Without a chosen spouse, or when the couple has no family id, every child is kept.
        for (const FamilySheetChild& child : family.children)
            if (!chosen || chosen->familyId == 0 || child.familyId == chosen->familyId)
                children.append(&child);
        // The masks say for which parent each half of a heading tells the relation. Without a
        // couple's family both are the same, by the principal's sex, so the two texts agree and
        // the heading is told once.
        SheetParentMasks masks;
        if (family.principal.sex == 1)
            masks.principal = masks.other = CChildtoFamSet::kRelationMother;
        if (chosen && chosen->familyId != 0) {
            masks.principal = chosen->principalIsFather ? CChildtoFamSet::kRelationFather : CChildtoFamSet::kRelationMother;
            masks.other = chosen->principalIsFather ? CChildtoFamSet::kRelationMother : CChildtoFamSet::kRelationFather;
        }
        // Starting at 0 means that children of relation 0 at the head of the list get no heading
        // of their own. Relations 0, 0, 2, 2, 1 give a plural heading before the third child and a
        // singular one before the fifth.
        int previous = 0;
        for (int i = 0; i < children.size(); ++i) {
            const FamilySheetChild& child = *children[i];
            const int relation = child.relation & 0xFF;
            if (relation != previous) {
                const bool plural = i + 1 < children.size() && (children[i + 1]->relation & 0xFF) == relation;
                QString heading = relationHeading(masks.principal, relation, plural);
                const QString other = relationHeading(masks.other, relation, plural);
                if (other != heading)
                    heading += QStringLiteral(" / ") + other;
                WriteHeading(table, heading);
            }
            previous = relation;
            ++number;
            // The role tells the picture calls which children have no entry of their own;
            // WritePerson gives both roles the child style.
            WritePersonWithPictures(table, child.person, child.noOwnEntry ? kRoleChildNoEntry : kRoleChild,
                QString::number(number) + QLatin1Char('.'));
        }
    }
    for (const FamilySheetSpouse& couple : family.spouses)
        PlaceRolePictures(table, couple.person.id, kRoleFamily, kPicturesAfter);
    if (m_settings.form) {
        // Blank children use the general blank labels unless the settings have labels for
        // children.
        QList<FamilySheetFact> blankChild = blank;
        if (!m_settings.blankChildLabels.isEmpty()) {
            blankChild.clear();
            for (const QString& label : m_settings.blankChildLabels)
                blankChild.append({label, QString()});
        }
        // The numbers go on from the listed children: after three of them, two blank ones become
        // "4." and "5."; when children are not listed, the first blank one is "1.".
        for (int i = 0; i < m_settings.blankChildRows; ++i)
            WritePerson(table, blankChild, kRoleChild, QString::number(++number) + QLatin1Char('.'));
        // The form footer for the one who fills the sheet in.
        const int half = table.TableWidth() / 2;
        // A second id of 0 leaves the right cell empty, as in the telephone row, but the cell is
        // still added so that each footer row has two.
        const auto footerRow = [&](int first, int second) {
            table.AddRow();
            table.AddCell(-1, half, QString(), SheetString(first), 0, QString(), 0, kBodyStyle, kBodyStyle);
            table.AddCell(-1, -1, QString(), second ? SheetString(second) : QString(), 0, QString(), 0, kBodyStyle,
                kBodyStyle);
        };
        footerRow(family.hasPrincipal ? kStrSheetPreparedBy : kStrSheetFilledInBy, kStrSheetAddress);
        footerRow(kStrSheetTelephone, 0);
        footerRow(family.hasPrincipal ? kStrSheetDatePrepared : kStrSheetDate, kStrSheetEmail);
    }
}

// Returns the tables in page order, still owned by the report; the list is empty when the report
// has no options.
QList<CTableBox*> CFamilySheet::WriteFamilySheet(const FamilySheetFamily& family)
{
    QList<CTableBox*> tables;
    const CRepOptionsDoc* options = m_report.Options();
    if (!options)
        return tables;
    int spouse = ChooseSpouse(family);
    // Done before the first table is placed, so that text written earlier does not end up after
    // it.
    m_report.FlushText(true, false);
    // Choice 3 makes one sheet per spouse: three spouses give three tables, with index 0, 1 and 2
    // as the chosen one in turn.
    const bool eachFamily = options->m_FamilyChoice == 3 && family.hasPrincipal;
    while (true) {
        CTableBox* table = StartTable();
        WriteSheet(*table, family, spouse);
        table->FinishTable(false);
        tables.append(table);
        m_report.BeginParagraph(false);
        // Leaving before StartNewPage means no new page is begun after the last sheet. An index of
        // -1 ends the loop after a single sheet.
        if (!eachFamily || spouse < 0 || spouse + 1 >= family.spouses.size())
            break;
        ++spouse;
        m_report.StartNewPage(false);
    }
    return tables;
}
