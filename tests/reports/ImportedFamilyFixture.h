// Reports of a family imported from a GEDCOM file: the GEDCOM tests' new
// database with the import run on the file, the document made the active
// database and the English output texts and event tag sentences loaded.
#pragma once

#include "gedcom/GEDCOMImportSupport.h"

#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"

#include <memory>

class ImportedFamilyTest : public GedcomImportTest
{
protected:
    // Call from SetUp: the new database made and the file imported into it.
    void ImportFamily(const QString& gedcomPath)
    {
        GedcomImportTest::SetUp();
        if (HasFatalFailure())
            return;
        AppServices::setActiveDatabase(&doc);
        ASSERT_EQ(options.OpenSource(gedcomPath), GedcomOpenResult::Analysed) << gedcomPath.toStdString();
        ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false));
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    }
    void TearDown() override
    {
        AppServices::setActiveDatabase(nullptr);
        doc.OnCloseDocument();
        GedcomImportTest::TearDown();
    }
};

// The descendant narrative of one person of the imported family in a key
// person section, with no page headers or footers: a kept file holds no
// date of the run.
inline std::unique_ptr<CRepOptionsDoc> ImportedDescendantOptions(CTamrixDoc& doc, int root)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->SetDefaults(ReportType::kDescendant);
    options->m_Sections.clear();
    options->m_pDatabaseDoc = &doc;
    options->GetLineage().m_Members = {root};
    options->m_OddHeaderText.clear();
    options->m_EvenHeaderText.clear();
    options->m_FooterText.clear();
    auto section = std::make_unique<CRepSection>();
    section->m_SectionType = CRepSection::kKeyPerson;
    section->m_KeyId = root;
    section->m_Title = QStringLiteral("Descendants of [KEY]");
    options->m_Sections.push_back(std::move(section));
    return options;
}
