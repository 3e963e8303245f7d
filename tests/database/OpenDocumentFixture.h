// A family database opened by its document with the recordsets and lookup
// caches loaded, as the open leaves it, and scratch preferences.
#pragma once

#include "model/FamilyDbFixture.h"

#include "prefs/OptionsDoc.h"
#include "support/DocumentFileFixture.h"

class OpenDocumentTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        SetOptionsDoc(&options);
        ASSERT_TRUE(doc->OpenRecordsets()) << allMessages().toStdString();
        // The settings row that opening a database makes sure of.
        if (count(QStringLiteral("Tamrix")) == 0)
            db->Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES ('20060601')"));
        ASSERT_TRUE(doc->ReloadLookupTables());
    }
    void TearDown() override
    {
        if (doc)
            doc->disconnect(); // the receivers die before the document
        SetOptionsDoc(nullptr);
    }
    QString allMessages() { return AllMessages(messages()); }

    COptionsDoc options;
};
