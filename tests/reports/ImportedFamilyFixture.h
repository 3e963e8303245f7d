// Reports of a family imported from a GEDCOM file: the GEDCOM tests' new
// database with the import run on the file, the document made the active
// database and the English output texts and event tag sentences loaded.
#pragma once

#include "gedcom/GEDCOMImportSupport.h"

#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"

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
