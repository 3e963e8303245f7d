// The whole program started on a scratch copy of the sample family, for the
// tests that go through the real main window. Message dialogs are recorded
// and answered from a queue (else with their default button); the profile
// sections the program writes are emptied before and after. The question
// whether to save a changed chart or report is answered No unless a test
// queued its own answer.
//
// Only for test programs that link the shell.
#pragma once

#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "database/TamrixDoc.h"
#include "platform/Profile.h"
#include "platform/ScopedAppServices.h"
#include "shell/MainFrame.h"
#include "shell/TamrixApp.h"
#include "ui/RichMessageBox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

class DbDatabase;

class SampleProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ClearProfile();
        samplePath = dir.filePath(QStringLiteral("Sample.tdb"));
        ASSERT_TRUE(CopySampleFamily(samplePath));
        previousRunner = CRichMessageBox::SetRunner([this](CRichMessageBox& box) {
            messages.append(box.messageControl()->toPlainText());
            // A chart or report changed by a test and still open asks at its
            // close whether to save it: unless the test queued its answer,
            // the change is dropped (Yes would wait at a Save As dialog).
            if (answers.isEmpty() && messages.back().startsWith(QStringLiteral("Save changes to")))
                return 7; // No
            return answers.isEmpty() ? box.defaultButtonId() : answers.takeFirst();
        });
        app = std::make_unique<CTamrixApp>();
        ASSERT_TRUE(app->InitInstance({QStringLiteral("--no-splash"), samplePath}));
        ASSERT_EQ(app->databases().size(), 1u);
        database = app->databases().front().get();
        db = database->GetDatabase();
        frame = app->mainFrame();
    }
    void TearDown() override
    {
        if (app) {
            answers.clear();
            if (app->mainFrame())
                app->mainFrame()->close();
            app->ExitInstance();
            app.reset();
        }
        CRichMessageBox::SetRunner(previousRunner);
        ClearProfile();
    }
    // The program's event loop has its turn: posted work runs, closed
    // windows go.
    static void Settle()
    {
        for (int i = 0; i < 2; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QApplication::processEvents();
    }

    ScopedAppServices services;
    QTemporaryDir dir;
    QString samplePath;
    QStringList messages;
    QList<int> answers;
    CRichMessageBox::Runner previousRunner;
    std::unique_ptr<CTamrixApp> app;
    CTamrixDoc* database = nullptr;
    DbDatabase* db = nullptr;
    CMainFrame* frame = nullptr;

private:
    static void ClearProfile()
    {
        for (const char* section : {"Operation", "Display", "Recent Database List", "Settings"})
            Profile::RemoveSection(QString::fromLatin1(section));
    }
};
