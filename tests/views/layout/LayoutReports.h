// Reports laid out in the report window, for the window tests and the
// screenshot program alike: a report with the settings its writers read,
// and the family sheet of a couple with three children.
#pragma once

#include "reportdefs/RepOptionsDoc.h"
#include "reports/FamilySheet.h"
#include "reports/GenRepDoc.h"

#include <QString>

#include <memory>

// An RTF report of the type (1 text, 5 family sheet, 7 calendar) with the
// calendar of 1900, birthdays and anniversaries annotated, boxed
// generation headings and tree lines.
inline std::unique_ptr<CGenRepDoc> NewLayoutReport(int type)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = type;
    options->m_CalendarYear = 1900;
    options->m_ShowBirthdays = 1;
    options->m_BirthdayAnnotation = 1;
    options->m_ShowAnniversaries = 1;
    options->m_AnniversaryAnnotation = 1;
    options->m_GenerationHeadingStyle = 1;
    options->m_BoxSetting[2] = 1;
    options->m_BoxColour[4] = 0xFFFFFF;
    options->m_TreeLineStyle = 1;
    options->m_FamilyChoice = 2;
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), CGenDoc::kRtf);
    return report;
}

// John Whitfield (of the sex given: 0 male, 1 female, 2 unknown) and Agnes
// Carver, married 1866, with Mary, Thomas and Jane, written as a family
// sheet with blank Name and Born rows.
inline void WriteWhitfieldFamilySheet(CGenRepDoc& report, int principalSex)
{
    FamilySheetSettings settings;
    settings.blankLabels = {QStringLiteral("Name"), QStringLiteral("Born")};
    CFamilySheet sheet(report, settings);
    FamilySheetFamily family;
    family.principal.sex = principalSex;
    family.principal.facts = {{QStringLiteral("Name"), QStringLiteral("John Whitfield")},
        {QStringLiteral("Born"), QStringLiteral("3 May 1840, Whitby")}};
    FamilySheetSpouse wife;
    wife.person.sex = 1;
    wife.person.facts = {{QStringLiteral("Name"), QStringLiteral("Agnes Carver")},
        {QStringLiteral("Born"), QStringLiteral("1843, Whitby")}};
    wife.familyId = 1;
    wife.coupleEvents = {{QStringLiteral("Married"), QStringLiteral("1866, Scarborough")}};
    family.spouses = {wife};
    for (const char* child : {"Mary Whitfield", "Thomas Whitfield", "Jane Whitfield"}) {
        FamilySheetChild entry;
        entry.person.facts = {{QStringLiteral("Name"), QString::fromLatin1(child)}};
        entry.familyId = 1;
        family.children.append(entry);
    }
    sheet.WriteFamilySheet(family);
}
