// A report and the entry context its person entries share, for the tests
// of the entries and the narrative tracker; and entries with their names
// given directly, as FormatName would leave them read from a person.
#pragma once

#include "reports/GenRepDoc.h"
#include "reports/RepIndividualEntry.h"

#include "foundation/Languages.h"
#include "reportdefs/RepOptionsDoc.h"

#include <memory>

struct RepEntryWorld
{
    explicit RepEntryWorld(int format = CGenDoc::kRtf)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_BodyFont.lfHeight = 100;
        options->m_BodyFont.lfFaceName = QStringLiteral("Body Face");
        report = std::make_unique<CGenRepDoc>();
        report->SetupFromOptions(std::move(options), format);
        context.report = report.get();
        context.language = LANG_ENGLISH_US;
    }

    // A person not living, with its names as read; the rules not yet applied.
    CRepIndividual* Person(int id, const QString& given, const QString& surname, int sex, int role = 1)
    {
        auto entry = std::make_unique<CRepIndividual>(&context, role);
        entry->id = id;
        entry->sex = sex;
        entry->surname = surname;
        const QString full = surname.isEmpty() ? given : given + QLatin1Char(' ') + surname;
        entry->entryName = entry->spouseName = entry->plainName = entry->childName = entry->fullName = full;
        entry->shortName = given;
        entry->indexName = surname + QStringLiteral(", ") + given;
        entry->living = 0;
        entries.push_back(std::move(entry));
        return entries.back().get();
    }

    std::unique_ptr<CGenRepDoc> report;
    CRepEntryContext context;
    std::vector<std::unique_ptr<CRepIndividual>> entries;
};
