// A new, empty family database for a test, built from the program's schema,
// owned by a database document that is the active database; message boxes
// answer from a script.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "foundation/QStringPrinter.h"

#include "database/TamrixDoc.h"
#include "model/FamilySchema.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"

#include <memory>

class FamilyDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto database = std::make_unique<DbDatabase>();
        database->Create(dir.filePath(QStringLiteral("Family.tdb")));
        CFamilySchema::Builtin().CreateIn(*database);
        doc->SetDatabase(std::move(database));
        db = doc->GetDatabase();
    }

    ScriptedMessageService& messages() { return services.messages(); }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return db->QueryValue(sql, params); }
    qlonglong count(const QString& table)
    {
        return db->QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toLongLong();
    }

    QTemporaryDir dir;
    ScopedAppServices services;
    std::unique_ptr<CTamrixDoc> doc = std::make_unique<CTamrixDoc>();
    DbDatabase* db = nullptr;
};
