/*
 * Checks how files are recognised by their leading bytes and how that decides whether a save may
 * overwrite them. IdentifyFileHead maps bytes to a FileKind, MayReplace compares the kind on disk
 * with the kind to be written, and CheckSaveTarget applies such a decision to a real path and
 * shows a message when it refuses. The table tests need no setup; the tests on real files use a
 * fixture with a temporary folder, recorded messages and fixed message texts.
 */
#include <gtest/gtest.h>

#include "platform/FileKinds.h"
#include "platform/MessageBoxes.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The first bytes of a family database: SQLite's header with the program's
// application id at byte 68.
QByteArray FamilyDatabaseHead(const char* applicationId = "TMRX")
{
    // Length 16 takes in the literal's terminating zero after its 15 characters, which belongs to
    // SQLite's header string.
    QByteArray head("SQLite format 3", 16);
    // 68 - 16 = 52 filler bytes put the application id exactly at offset 68. With the id and the
    // 300 zero bytes the head is 372 bytes long.
    head.append(QByteArray(68 - head.size(), '\x01'));
    head.append(applicationId, 4);
    head.append(QByteArray(300, '\0'));
    return head;
}

// Gives each test its own folder, message recorder and string loader. The loader hook outlives a
// single test, so SetUp keeps the one it displaces and TearDown must put it back, or later tests
// would read these texts.
class FileKindsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fixed texts make the expected messages independent of the real string resources. 49760
        // is the sentence with two gaps, file name first and kind second; the other ids fill the
        // second gap. An id without a case yields "kind <id>", which would show up in a failed
        // comparison.
        m_previousHook = SetStringLoaderHook([](int id) {
            switch (id) {
            case 49760: return QStringLiteral("\"%s\" is %s. Nothing was written.");
            case 49764: return QStringLiteral("a family database");
            case 49761: return QStringLiteral("a folder");
            case 49766: return QStringLiteral("a report options file");
            default: return QStringLiteral("kind %1").arg(id);
            }
        });
    }
    void TearDown() override { SetStringLoaderHook(m_previousHook); }

    QString Path(const QString& name) const { return QDir(m_folder.path()).filePath(name); }

    std::function<QString(int)> m_previousHook;
    ScopedAppServices m_services;
    QTemporaryDir m_folder;
};

} // namespace

TEST(FileKinds, EachFileIsKnownByItsFirstBytes)
{
    // Heads with zero bytes inside state their length, since a plain literal would be cut at the
    // first zero: the Jet row is 4 + 15 + 1 = 20 bytes, the UTF-16 one 2 + 6 * 2 = 14. Two rows
    // share the SQLite header and differ only in the application id, which separates
    // FamilyDatabase from Database.
    const struct {
        QByteArray head;
        FileKind kind;
    } cases[] = {
        {FamilyDatabaseHead(), FileKind::FamilyDatabase},
        {FamilyDatabaseHead("ABCD"), FileKind::Database},
        {QByteArray("\0\1\0\0Standard Jet DB\0", 20), FileKind::Database},
        {"TMRXROPT3605", FileKind::ReportOptions},
        {"TMRXCOPT3605", FileKind::ChartOptions},
        {"TMRXTCHT", FileKind::ChartDocument},
        {"TMRXTRPT", FileKind::ReportDocument},
        {"TMRXQDEF", FileKind::Query},
        {"TMRXXOPT", FileKind::ExportOptions},
        {"TMRXDICT3022", FileKind::SpellDictionary},
        {"TMRXOBJS", FileKind::ProgramFile},
        {"{\\rtf1\\ansi ", FileKind::Rtf},
        {"\xEF\xBB\xBF{\\rtf1", FileKind::Rtf},
        {"<!DOCTYPE html>\n<html>", FileKind::Html},
        {"  <html><body>", FileKind::Html},
        {"<?xml version=\"1.0\"?>\n<svg xmlns=", FileKind::Svg},
        {"0 HEAD\r\n1 SOUR TAMRIX", FileKind::Gedcom},
        {QByteArray("\xFF\xFE" "0\0 \0H\0E\0A\0D\0", 14), FileKind::Gedcom},
        {"Family report\nJohn Smith, born 1901\n", FileKind::Text},
        {"\x89PNG\r\n\x1a\n", FileKind::Png},
        {"\xFF\xD8\xFF\xE0", FileKind::Jpeg},
        {QByteArray("BM") + QByteArray(20, '\0'), FileKind::Bmp},
        {"GIF89a", FileKind::Gif},
        {QByteArray("II*\0", 4), FileKind::Tiff},
        {"%PDF-1.4", FileKind::Pdf},
        {"PK\x03\x04", FileKind::Zip},
        {QByteArray("\x7F" "ELF\2\1\1\0", 8), FileKind::Binary},
        {QByteArray(), FileKind::Empty},
    };
    for (const auto& row : cases)
        EXPECT_EQ(IdentifyFileHead(row.head), row.kind) << row.head.toStdString();
}

TEST(FileKinds, OnlyNothingOrTheSameKindMayBeReplaced)
{
    // The first argument is the kind found on disk, the second the kind about to be written.
    // Missing and Empty hold nothing to lose, so they give way to another kind.
    EXPECT_TRUE(MayReplace(FileKind::Missing, FileKind::ReportOptions));
    EXPECT_TRUE(MayReplace(FileKind::Empty, FileKind::Rtf));
    EXPECT_TRUE(MayReplace(FileKind::ReportOptions, FileKind::ReportOptions));
    EXPECT_TRUE(MayReplace(FileKind::Text, FileKind::Text));
    EXPECT_TRUE(MayReplace(FileKind::FamilyDatabase, FileKind::FamilyDatabase));
    EXPECT_FALSE(MayReplace(FileKind::FamilyDatabase, FileKind::ReportOptions));
    EXPECT_FALSE(MayReplace(FileKind::FamilyDatabase, FileKind::Text));
    EXPECT_FALSE(MayReplace(FileKind::ChartOptions, FileKind::ReportOptions));
    EXPECT_FALSE(MayReplace(FileKind::Rtf, FileKind::Text));
    EXPECT_FALSE(MayReplace(FileKind::Jpeg, FileKind::Png));
    EXPECT_FALSE(MayReplace(FileKind::Folder, FileKind::Html));
    // An equal kind is not enough here: Binary is refused even for Binary.
    EXPECT_FALSE(MayReplace(FileKind::Binary, FileKind::Binary));
    EXPECT_FALSE(MayReplace(FileKind::Unreadable, FileKind::Text));
    EXPECT_EQ(PictureFileKind(QStringLiteral("JPG")), FileKind::Jpeg);
    EXPECT_EQ(PictureFileKind(QStringLiteral("png")), FileKind::Png);
}

TEST_F(FileKindsTest, AFamilyDatabaseIsNeverASaveTargetForAnotherKind)
{
    // The extension fits a report options file, and "old.tro" in the next test passes with it, so
    // the refusal must come from the content.
    const QString target = Path(QStringLiteral("family.tro"));
    const QByteArray database = FamilyDatabaseHead();
    WriteFile(target, database);

    EXPECT_FALSE(CheckSaveTarget(target, FileKind::ReportOptions));
    EXPECT_EQ(ReadFile(target), database);
    // ASSERT stops the test here if no message was recorded, because at(0) below needs one.
    ASSERT_EQ(m_services.messages().Messages().size(), 1);
    EXPECT_EQ(m_services.messages().LastText(), QStringLiteral("\"family.tro\" is a family database. Nothing was written."));
    EXPECT_EQ(m_services.messages().Messages().at(0).icon, MessageIcon::Stop);
    // The program's own database writers may still replace one.
    EXPECT_TRUE(CheckSaveTarget(target, FileKind::FamilyDatabase));
}

TEST_F(FileKindsTest, AMissingOrSameKindTargetPassesWithoutAWord)
{
    const QString options = Path(QStringLiteral("old.tro"));
    WriteFile(options, "TMRXROPT3605 rest");
    EXPECT_TRUE(CheckSaveTarget(options, FileKind::ReportOptions));
    EXPECT_TRUE(CheckSaveTarget(Path(QStringLiteral("new.tro")), FileKind::ReportOptions));
    // Must come before the folder case, whose refusal records a message.
    EXPECT_TRUE(m_services.messages().Messages().isEmpty());

    // A folder of the name is refused and named.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("pages")));
    EXPECT_FALSE(CheckSaveTarget(Path(QStringLiteral("pages")), FileKind::Html));
    EXPECT_EQ(m_services.messages().LastText(), QStringLiteral("\"pages\" is a folder. Nothing was written."));
}
