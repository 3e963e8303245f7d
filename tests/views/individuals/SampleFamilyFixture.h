// A scratch copy of the sample family, open as the active database in a main
// window that has the individual view registered: the fixture of the tests
// that drive the individual view as a user does.
#pragma once

#include "database/TamrixDoc.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "shell/MainFrame.h"
#include "views/individuals/RegisterViews.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// Copies the built sample database into a temporary folder, opens it as the active document and
// builds a main frame with the individual view registered, so a test writes to its own file. SetUp
// goes from folder and options to document, then frame. TearDown unwinds this from the frame down,
// so no window is left on a closed document.
class SampleFamilyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetOptionsDoc(&options);
        const QString sample = QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb");
        ASSERT_TRUE(QFile::exists(sample)) << sample.toStdString();
        path = dir.filePath(QStringLiteral("Sample.tdb"));
        ASSERT_TRUE(QFile::copy(sample, path));
        // QFile::copy carries the source's permissions over, so a read-only sample would give a
        // copy no test could write to.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(doc.OnOpenDocument(path)) << services.messages().LastText().toStdString();
        db = doc.GetDatabase();
        AppServices::setActiveDatabase(&doc);
        frame = std::make_unique<CMainFrame>();
        IndividualViews::RegisterViews();
    }
    void TearDown() override
    {
        frame.reset();
        CFrameHost::RegisterViewFactory(kViewIndividuals, nullptr);
        AppServices::setActiveDatabase(nullptr);
        doc.OnCloseDocument();
        SetOptionsDoc(nullptr);
    }

    ScriptedMessageService& messages() { return services.messages(); }
    int PersonNamed(const QString& name)
    {
        return db->QueryValue(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [Name] = ?"), {name}).toInt();
    }

    // Members are destroyed in reverse order, so the document goes before the services and the
    // folder that holds its file.
    QTemporaryDir dir;
    ScopedAppServices services;
    COptionsDoc options;
    QString path;
    CTamrixDoc doc;
    DbDatabase* db = nullptr;
    std::unique_ptr<CMainFrame> frame;
};
