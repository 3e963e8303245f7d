// What the tests of the source windows share: a scratch copy of the sample
// family, open as the active database with the citation formatting
// installed, in a main window that has the source windows registered; a
// template made in one call; and typing into fields as a user does.
#pragma once

#include "database/TamrixDoc.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "model/ViewKind.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "shell/MainFrame.h"
#include "sources/CitationEntry.h"
#include "ui/FrameHost.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/sources/RegisterViews.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextCursor>

#include <functional>
#include <memory>

class SourceWindowsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetOptionsDoc(&options);
        const QString sample = QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb");
        ASSERT_TRUE(QFile::exists(sample)) << sample.toStdString();
        const QString path = dir.filePath(QStringLiteral("Sample.tdb"));
        ASSERT_TRUE(QFile::copy(sample, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(doc.OnOpenDocument(path)) << services.messages().LastText().toStdString();
        db = doc.GetDatabase();
        AppServices::setActiveDatabase(&doc);
        previousFormatting = InstallCitationService(nullptr);
        InstallCitationFormatting();
        frame = std::make_unique<CMainFrame>();
        SourceViews::RegisterViews();
    }
    void TearDown() override
    {
        frame.reset();
        CFrameHost::RegisterViewFactory(kViewSourceTemplates, nullptr);
        CFrameHost::RegisterViewFactory(kViewSources, nullptr);
        CFrameHost::RegisterViewFactory(kViewCitations, nullptr);
        InstallSourcePicker(nullptr);
        InstallCitationService(std::move(previousFormatting));
        AppServices::setActiveDatabase(nullptr);
        doc.OnCloseDocument();
        SetOptionsDoc(nullptr);
    }

    QVariant value(const QString& sql, const QVariantList& params = {}) { return db->QueryValue(sql, params); }

    // A template of that name and level, with whatever else fill sets; its id.
    int AddTemplate(const QString& name, int level, const std::function<void(CSourceTemplateSet&)>& fill = {})
    {
        CSourceTemplateSet templates(db);
        templates.Open();
        templates.AddNew();
        templates.m_Name = name;
        templates.m_Level = level;
        if (fill)
            fill(templates);
        templates.Update();
        return value(QStringLiteral("SELECT [ID] FROM [Source Templates] WHERE [Name] = ?"), {name}).toInt();
    }
    // The Global Template every citation text is wrapped in, as after the
    // first citation formatted; its id.
    int MakeGlobalTemplate()
    {
        CSourceTemplateSet templates(db);
        templates.Open();
        return templates.FindOrCreateGlobalTemplate();
    }

    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        emit edit->textEdited(text);
    }
    static void TypeAndLeave(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        edit->setModified(true);
        emit edit->editingFinished();
    }
    // Typed into a text editor: the whole text replaced at the caret.
    static void TypeInto(CMyRichEditCtrl* editor, const QString& text)
    {
        QTextCursor cursor(editor->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }

    QTemporaryDir dir;
    ScopedAppServices services;
    COptionsDoc options;
    CTamrixDoc doc;
    DbDatabase* db = nullptr;
    std::unique_ptr<CCitationService> previousFormatting;
    std::unique_ptr<CMainFrame> frame;
};
