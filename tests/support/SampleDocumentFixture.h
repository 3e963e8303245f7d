// The sample family the build makes, copied to a scratch file, for the tests
// that write into it: a helper that copies it, and a fixture with a database
// document opened on the copy (the active database, with a preferences
// document of its own) for the window tests that do not need the whole
// program.
#pragma once

#include <gtest/gtest.h>

#include "database/TamrixDoc.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "prefs/OptionsDoc.h"

#include <QFile>
#include <QTemporaryDir>

class DbDatabase;

// Copies the built sample family to path and makes the copy writable.
inline ::testing::AssertionResult CopySampleFamily(const QString& path)
{
    const QString sample = QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb");
    if (!QFile::exists(sample))
        return ::testing::AssertionFailure() << "no sample family at " << sample.toStdString();
    if (!QFile::copy(sample, path))
        return ::testing::AssertionFailure() << "the sample family cannot be copied to " << path.toStdString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return ::testing::AssertionSuccess();
}

class SampleDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetOptionsDoc(&options);
        samplePath = dir.filePath(QStringLiteral("Sample.tdb"));
        ASSERT_TRUE(CopySampleFamily(samplePath));
        ASSERT_TRUE(doc.OnOpenDocument(samplePath)) << services.messages().LastText().toStdString();
        AppServices::setActiveDatabase(&doc);
        db = doc.GetDatabase();
    }
    // Windows of a derived fixture go before this runs.
    void TearDown() override
    {
        AppServices::setActiveDatabase(nullptr);
        doc.OnCloseDocument();
        SetOptionsDoc(nullptr);
    }

    QTemporaryDir dir;
    ScopedAppServices services;
    COptionsDoc options;
    CTamrixDoc doc;
    DbDatabase* db = nullptr;
    QString samplePath;
};
