// The scratch sample family the media window tests work on, with pickers
// the test drives, and small media files made by the test itself.
#pragma once

#include <gtest/gtest.h>

#include "database/TamrixDoc.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "ui/PickDialog.h"
#include "views/RecordPickers.h"
#include "views/media/MediaPage.h"
#include "views/media/MediaPlayer.h"
#include "views/media/MediaPickDialog.h"

#include "media/PictureCache.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A record page with the media strip of an individual, as the individual's
// summary page has it.
class PersonStripPage : public CMediaPage
{
public:
    PersonStripPage()
        : CMediaPage(1600, QStringLiteral("Media"))
    {
        // 'I' is the reference type that links to individuals carry, so the strip reads and writes
        // only links of that type; the record itself comes from the owner view.
        SetRefType(QStringLiteral("I"));
    }
};

// Gives each test a private copy of the sample with an open document and a record picker that
// answers from pickFile and pickId. Views are built over *doc, so a derived fixture must destroy
// its views before it calls TearDown here.
class MediaWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The options object is a member of the fixture, so the program-wide pointer to it is
        // taken back in TearDown before the object dies.
        SetOptionsDoc(&options);
        const QString sample = QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb");
        ASSERT_TRUE(QFile::exists(sample)) << sample.toStdString();
        path = dir.filePath(QStringLiteral("Sample.tdb"));
        ASSERT_TRUE(QFile::copy(sample, path));
        // QFile::copy also copies the permissions, so a read-only sample would give a copy that no
        // test could write to.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        OpenDocument();
        auto pickers = std::make_unique<CRecordPickers>();
        // The runner takes the place of the modal dialog loop and holds this fixture's address;
        // TearDown must put the earlier pickers back before the fixture goes.
        pickers->SetRunner([this](CPickDialog& picker) { return Pick(picker); });
        previous = InstallRecordPickers(std::move(pickers));
        // The cache outlives a single test. Emptying it makes pictures and decode counts start
        // from nothing.
        CPictureCache::Instance().Clear();
    }
    void TearDown() override
    {
        // The player is shared by the whole program, so it lets go of its file before the document
        // closes and the scratch folder is deleted.
        CMediaPlayer::Instance().ReleasePlayer();
        InstallRecordPickers(std::move(previous));
        CloseDocument();
        SetOptionsDoc(nullptr);
        CPictureCache::Instance().Clear();
    }
    // Also used to reopen the same file within a test. Both doc and db are new afterwards, so
    // earlier copies of db must not be used any more.
    void OpenDocument()
    {
        doc = std::make_unique<CTamrixDoc>();
        ASSERT_TRUE(doc->OnOpenDocument(path)) << services.messages().LastText().toStdString();
        AppServices::setActiveDatabase(doc.get());
        db = doc->GetDatabase();
    }
    // The active database is withdrawn before the document closes, so nothing reaches a closing
    // document through it. db pointed into the document and is cleared with it.
    void CloseDocument()
    {
        AppServices::setActiveDatabase(nullptr);
        if (doc)
            doc->OnCloseDocument();
        doc.reset();
        db = nullptr;
    }

    // What the user does in the media picker: adds the file named in
    // pickFile, or selects the record pickId; cancels when neither is set.
    int Pick(CPickDialog& picker)
    {
        // Counted on every run, including cancelled ones, so a test can tell a cancelled picker
        // from one that never opened.
        ++pickerRuns;
        EXPECT_TRUE(picker.Create());
        auto* media = qobject_cast<CMediaPickDialog*>(&picker);
        EXPECT_NE(media, nullptr);
        if (media && !pickFile.isEmpty()) {
            const QString file = pickFile;
            // Taken only once: a second run without a new setting cancels. pickTitle and
            // pickCaption stay as they are until the test changes them.
            pickFile.clear();
            media->AddMediaFromFile(file, 1, pickTitle, QString(), 0, pickCaption);
            return picker.result();
        }
        if (pickId > 0) {
            picker.m_ChosenID = pickId;
            pickId = 0;
            picker.done(CPickDialog::kPickOne);
            return CPickDialog::kPickOne;
        }
        picker.reject();
        return picker.result();
    }

    // A picture file made here.
    QString MakePicture(const QString& name, int width, int height, const QColor& colour)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const QString file = dir.filePath(name);
        EXPECT_TRUE(image.save(file)) << file.toStdString();
        return file;
    }
    // A file with the given bytes.
    QString MakeFile(const QString& name, const QByteArray& bytes)
    {
        const QString file = dir.filePath(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }
    // A media record saved straight into the table; its id.
    int AddMediaRow(const QString& name, int kind, const QString& file)
    {
        // An empty file name is stored as NULL, not as empty text.
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name]) VALUES (?, ?, ?)"),
            {name, kind, file.isEmpty() ? QVariant() : QVariant(file)});
        // The insert names no ID, so the engine assigns one, and the highest number is the new row
        // as long as nothing else inserts in between.
        return db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [Multimedia]")).toInt();
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return db->QueryValue(sql, params); }
    // One text per row with the cells joined by '|', so a whole result can be compared at once; a
    // NULL cell becomes an empty text.
    QStringList rows(const QString& sql, const QVariantList& params = {})
    {
        QStringList out;
        for (const QVariantList& row : db->Query(sql, params)) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << cell.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Declared first and so destroyed last, after the document whose file lies in this folder.
    QTemporaryDir dir;
    QString path;
    ScopedAppServices services;
    COptionsDoc options;
    std::unique_ptr<CTamrixDoc> doc;
    DbDatabase* db = nullptr;
    std::unique_ptr<CRecordPickers> previous;
    QString pickFile;
    QString pickTitle;
    QString pickCaption;
    int pickId = 0;
    int pickerRuns = 0;
};
