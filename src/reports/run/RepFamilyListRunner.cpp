/*
 * Writes one family sheet for each row of AllEntryFamilies, in that order. The settings are read
 * once and shared by the sheets, while builder and sheet are made anew per row. Run returns 0 once
 * cancelled and 1 otherwise, even when there are no families.
 */
#include "reports/run/RepFamilyListRunner.h"

#include "reports/FamilySheet.h"
#include "reports/FamilySheetBuilder.h"
#include "reports/GenRepDoc.h"
#include "reports/run/RepRunContext.h"

#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"

int RepFamilyListRunner::Run(RepRunContext& context) const
{
    CGenRepDoc& report = context.report;
    DbDatabase& db = context.database;
    const QList<EntryFamilyRow> families = AllEntryFamilies(db);

    CProgressWnd& progress = AppServices::progress();
    const CProgressWnd::ScopedState keepProgress(progress);
    progress.SetRange(int(families.size()));
    const FamilySheetSettings settings = CFamilySheetBuilder(report, db).Settings();
    for (int i = 0; i < families.size(); ++i) {
        // A cancel from either source ends up in m_cancelled, so code that sees only the report
        // knows of it too.
        if (context.Cancelled() || report.m_cancelled) {
            report.m_cancelled = 1;
            return 0;
        }
        progress.SetPos(i + 1);
        // Each sheet names its people afresh, and the tracker stays small.
        report.m_entryRefs.reset();
        CFamilySheetBuilder builder(report, db);
        const EntryFamilyRow& row = families.at(i);
        // The father leads the sheet, the mother when there is none.
        const int principal = row.father > 0 ? row.father : row.mother;
        FamilySheetFamily family;
        family.hasPrincipal = principal > 0;
        if (family.hasPrincipal) {
            family.principal = builder.Person(principal, kEntryKindPrincipal);
            // With father 0 and mother 7, she is already the principal; the inner test then gives
            // 0 and keeps her from becoming her own spouse.
            if ((row.father > 0 ? row.mother : 0) > 0)
                family.spouses.append(builder.Spouse(principal, row, kEntryKindChosenSpouse));
        }
        family.children = builder.Children(row.id);
        // Tested before the page break, so a cancel seen here adds no empty page.
        if (report.m_cancelled)
            return 0;
        if (i > 0)
            report.StartNewPage(false);
        CFamilySheet sheet(report, settings);
        sheet.WriteFamilySheet(family);
    }
    return 1;
}
