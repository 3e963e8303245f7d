// A new family database with the citation formatting installed, and small
// helpers that add the rows citation texts are made from.
#pragma once

#include "model/FamilyDbFixture.h"

#include "model/CitationsSet.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "platform/MessageBoxes.h"
#include "sources/CitationEntry.h"

class SourcesTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        previous = InstallCitationService(nullptr);
        entry = &InstallCitationFormatting();
    }
    void TearDown() override { InstallCitationService(std::move(previous)); }

    // The file opened again with other open options, as a user's next
    // opening of it would be.
    void reopen(int options)
    {
        // Made before the old connection goes, so that it is another object.
        auto reopened = std::make_unique<DbDatabase>();
        const QString path = db->GetName();
        doc->SetDatabase(nullptr);
        reopened->Open(path, options);
        doc->SetDatabase(std::move(reopened));
        db = doc->GetDatabase();
    }

    // Adds a template; its ID.
    int addTemplate(const QString& name, int level, const QString& primary, const QString& secondary = QString(),
        const QString& bibliography = QString(), const QString& defaultName = QString())
    {
        CSourceTemplateSet set(db);
        set.Open();
        set.AddNew();
        set.m_Name = name;
        set.m_Level = level;
        set.m_Primary = primary;
        set.m_Secondary = secondary;
        set.m_Bibliography = bibliography;
        set.m_DefaultName = defaultName;
        set.Update();
        return value(QStringLiteral("SELECT max([ID]) FROM [Source Templates]")).toInt();
    }

    // Adds a source with the given columns; its ID.
    int addSource(const std::function<void(CSourcesSet&)>& fill)
    {
        CSourcesSet set(db);
        set.Open();
        set.AddNew();
        fill(set);
        set.Update();
        return value(QStringLiteral("SELECT max([ID]) FROM [Sources]")).toInt();
    }

    int addCitation(int source, const QString& where = QString(), const QString& lead = QString())
    {
        CCitationsSet set(db);
        set.Open();
        const int id = set.AddCitation(16, 0, 0, 0, 0, 0, 0, 1, source);
        set.FindByID(id);
        set.Edit();
        set.m_WhereInSource = where;
        set.m_LeadText = lead;
        set.Update();
        return id;
    }

    std::unique_ptr<CCitationService> previous;
    CCitationEntry* entry = nullptr;
};
