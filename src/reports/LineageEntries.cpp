/*
 * Static helpers, without state of their own, that decide how one lineage entry is laid out and
 * how its child lines begin. The choices of layout and content kind work on plain values, and
 * children are handled by index, so the caller's list is never reordered. Child lines take one of
 * two paths: a string whose parts are divided by tab stops, or a table row that is built in the
 * report and filled cell by cell.
 */
#include "reports/LineageEntries.h"

#include "reportdefs/ReportKinds.h"
#include "reports/GenRepDoc.h"

#include "foundation/NumberWords.h"
#include "layout/DrawTable.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <memory>

CLineageEntries::Layout CLineageEntries::ChooseLayout(int reportType, bool ancestorTree, bool pedigreeChart,
    bool outlineTree)
{
    // The order of the tests is the precedence: with both ancestorTree and outlineTree set, the
    // entry becomes an ancestor tree.
    if (ReportKindHas(reportType, ReportKindFlag::kFamilySheet))
        return kFamilySheet;
    if (ancestorTree)
        return kAncestorTree;
    if (pedigreeChart)
        return kPedigreeChart;
    if (outlineTree)
        return kOutlineTree;
    return kNarrative;
}

int CLineageEntries::SpouseKind(int index, int preferredIndex)
{
    // A negative preferredIndex means that no spouse is preferred, and the first stands in. With
    // preferredIndex 2, spouse 0 gets kind 2 and spouse 2 gets kind 1.
    if (preferredIndex >= 0)
        return index == preferredIndex ? kKindPreferredSpouse : kKindOtherSpouse;
    return index == 0 ? kKindPreferredSpouse : kKindOtherSpouse;
}

int CLineageEntries::ChildKind(int reportType, int number, bool noOwnEntry)
{
    // Here noOwnEntry is ignored, and a number of 0 or less means no entry; in the other reports
    // number is ignored.
    if (reportType == ReportType::kAncestor)
        return number <= 0 ? kKindChildWithoutEntry : kKindChildWithEntry;
    return noOwnEntry ? kKindChildWithoutEntry : kKindChildWithEntry;
}

QList<CLineageEntries::Group> CLineageEntries::ChildGroups(const QList<Child>& children, int familyId)
{
    QList<Group> groups;
    int relation = 0;
    // Each pass gathers one relation and looks for the next. Relations 2, 0, 5, 2 give group 0
    // with index 1, group 2 with indexes 0 and 3, and group 5 with index 2. The loop ends when
    // next has not moved.
    while (relation < 256) {
        Group group;
        group.relation = relation;
        // The next group is the smallest relation above this one, so no
        // child is passed over whatever order the children come in.
        int next = relation;
        for (int i = 0; i < children.size(); ++i) {
            const Child& child = children[i];
            if (child.familyId != familyId || child.leftOut)
                continue;
            if (child.relation == relation)
                group.children.append(i);
            else if (child.relation > relation && (next == relation || child.relation < next))
                next = child.relation;
        }
        if (!group.children.isEmpty())
            groups.append(group);
        if (next <= relation)
            break;
        relation = next;
    }
    return groups;
}

QString CLineageEntries::RomanChildNumber(int ordinal, int numberingSystem)
{
    if (numberingSystem <= 0 || ordinal <= 0)
        return QString();
    QString roman;
    return FormatRoman(roman, ordinal, kRomanPadded) + QLatin1Char('.');
}

QString CLineageEntries::ChildLineStart(const QString& mark, const QString& number, const QString& roman)
{
    // The space after each \tab ends the RTF control word and is not text. Empty parts keep their
    // tabs, so the later parts stay in their columns.
    return mark + QStringLiteral("\\tab ") + number + QStringLiteral("\\tab ") + roman + QStringLiteral("\\tab ");
}

// The caller owns the returned table until it hands it to the report.
CTableBox* CLineageEntries::CreateEntryTable(CGenRepDoc& report)
{
    report.FlushText(true, false);
    CRepOptionsDoc* options = report.Options();
    auto* table = new CTableBox(options, &report);
    report.PlaceAtFlow(*table);
    table->SetTableWidth(report.m_textWidth > 0 ? report.m_textWidth : 650);
    table->m_nAvailableHeight = report.m_nPaperHeight - report.m_marginTop - report.m_marginBottom;
    table->m_nBorderScheme = 0;
    CLogFontEx font = options ? options->m_BodyFont : CLogFontEx();
    // Multiplying first keeps the integer division from losing the fraction: 20 becomes 18, while
    // 9 / 10 alone would be 0.
    font.lfHeight = font.lfHeight * 9 / 10;
    table->m_nLabelStyle = table->AddStyle(font);
    table->m_nTextStyle = table->AddStyle(font);
    return table;
}

CTableBox* CLineageEntries::WriteHtmlChildLine(CGenRepDoc& report, const QString& mark, const QString& number,
    const QString& roman, const QString& fields)
{
    std::unique_ptr<CTableBox> owned(CreateEntryTable(report));
    // The plain pointer is taken before the move, since owned is empty afterwards; the report then
    // owns the table that is filled and returned here.
    CTableBox* table = owned.get();
    report.AddObject(std::move(owned));
    report.m_hasContent = 1;
    table->AddRow();
    table->AddCell(-1, 10, QString(), mark, 0, QString(), 0, -1, -1, 0xFFFFFF, 1);
    table->AddCell(-1, 30, QString(), number, 0, QString(), 0, -1, -1, 0xFFFFFF, 1);
    table->AddCell(-1, 30, QString(), roman, 0, QString(), 0, -1, -1, 0xFFFFFF, 1);
    CTableCell* text = table->AddCell(-1, -1, QString(), QString(), 0, QString(), 0, -1, -1, 0xFFFFFF, 1);
    // The fields come as the report's rich text.
    text->SetText(fields);
    table->FinishTable(false);
    return table;
}
