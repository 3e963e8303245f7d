// Media records: the save rules that name a record and give it its kind and
// format, stored paths, deletes with everything that hangs on a record,
// links, flags, and which files may be opened.
#include "model/FamilyDbFixture.h"

#include "media/IptcReader.h"
#include "media/MediaFromFile.h"
#include "media/MediaOpening.h"
#include "model/MediaFlagNamesSet.h"
#include "model/MediaFlagsSet.h"
#include "model/MediaLinkSet.h"
#include "model/MediaSet.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "support/ReferenceSweep.h"
#include "support/TestFiles.h"
#include "support/WriteFaults.h"

#include <QFile>

namespace {

// Runs the media recordsets against a test database and checks the stored rows with plain SQL, so
// a set is not judged by its own fields alone. Records come from Save or FillNewMediaFromFile;
// links, flags, lists, events and notes are mostly inserted directly, with ids that count on a
// fresh database numbering from 1. Questions to the user are answered by replies scripted before
// the call. Relinking and deleting run inside a helper for failing writes, which takes the
// operation as a lambda that returns whether it changed anything.
class MediaRecordsTest : public FamilyDbTest
{
protected:
    // The base class goes first, because the media set is built on the database handle db.
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        media = std::make_unique<CMediaSet>(db);
        media->Open();
    }
    QString Text(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toString(); }
    // Adds one record through the set, so that the save rules in Update apply, and returns its id.
    // The id is read back as the highest in the table, which holds as long as new records are
    // numbered upwards.
    int Save(const QString& fileName, int kind, const QString& format, const QString& title = QString())
    {
        media->AddNew();
        media->m_FileName = fileName;
        media->m_MediaType = kind;
        media->m_MediaFormat = format;
        media->m_Title = title;
        media->Update();
        return value(QStringLiteral("SELECT max([ID]) FROM [Multimedia]")).toInt();
    }

    std::unique_ptr<CMediaSet> media;
};

TEST_F(MediaRecordsTest, ASaveNamesTheRecordAndDerivesItsKindAndFormat)
{
    // Kinds are 1 picture, 2 sound, 3 video, 4 web address, 5 document and 0 for none found. A
    // kind from 1 to 5 given by the caller is kept; otherwise the format is asked first and then
    // the extension, so "still.avi" with the format "jpg" becomes a picture.
    const struct {
        const char* file;
        int kind;
        const char* format;
        const char* title;
        const char* name;
        int savedKind;
        const char* savedFormat;
    } cases[] = {
        {"C:\\Pictures\\old barn.jpg", 0, "", "", "Old Barn", 1, "JPG"},
        {"songs/wedding.mpa", 0, "", "", "Wedding", 2, "MPA"}, // sound is tried before video
        {"http://www.example.org/family", 0, "", "", "Family", 4, ""},
        {"scan.gif", 1, "", "", "Scan", 1, "GIF"},
        {"tune.mp3", 1, "BMP", "", "Tune", 1, "BMP"}, // not a picture extension: the format stays
        {"letter", 0, "pdf", "The Letter", "The Letter", 5, "PDF"},
        {"notes.xyz", 0, "", "", "Notes", 0, ""},
        {"clip.avi", 6, "", "", "Clip", 3, "AVI"}, // a kind outside 1-5 is derived again
        {"still.avi", 0, "jpg", "", "Still", 1, "JPG"}, // a format of an earlier kind wins over the extension
    };
    for (const auto& c : cases) {
        const int id = Save(QString::fromUtf8(c.file), c.kind, QString::fromUtf8(c.format), QString::fromUtf8(c.title));
        // The texts are tested with IS NULL in the query, since toString gives an empty string for
        // a null and for an empty text alike.
        const QList<QVariantList> rows = db->Query(
            QStringLiteral("SELECT [Name], [Media Type], [Media Format], [Title] IS NULL, [Caption] IS NULL, "
                           "[Location] IS NULL FROM [Multimedia] WHERE [ID] = ?"), {id});
        ASSERT_EQ(rows.size(), 1) << c.file;
        EXPECT_EQ(rows[0][0].toString(), QString::fromUtf8(c.name)) << c.file;
        EXPECT_EQ(rows[0][1].toInt(), c.savedKind) << c.file;
        EXPECT_EQ(rows[0][2].toString(), QString::fromUtf8(c.savedFormat)) << c.file;
        // The first character of an empty C string is the terminating zero, so this expects null
        // exactly for the rows without a title.
        EXPECT_EQ(rows[0][3].toBool(), *c.title == 0) << c.file << ": an empty title is null";
        EXPECT_TRUE(rows[0][4].toBool() && rows[0][5].toBool()) << c.file << ": empty texts are null";
    }
}

TEST_F(MediaRecordsTest, ANewRecordFromAChosenFileAndItsPictureTexts)
{
    // The table is emptied first so that the row with the data folder is the only one.
    db->Execute(QStringLiteral("DELETE FROM [Tamrix]"));
    db->Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Folder]) VALUES ('/home/ann/family')"));
    // The reader is filled by hand and no picture file is read; the path below need not exist.
    CIptcReader iptc;
    iptc.m_ObjectName = QStringLiteral("barn-1923");
    iptc.m_Caption = QStringLiteral("Hay loft\r\nwest side");
    iptc.m_SpecialInstructions = QStringLiteral("Do not crop");
    iptc.m_DateCreated = QStringLiteral("19230704");
    media->AddNew();
    // The caption comes back as the return value and is not written here. It has its line breaks
    // already turned into \line and is stored as a content note further down, once the record
    // exists.
    const QString caption = FillNewMediaFromFile(*media, QStringLiteral("/home/ann/family/scans/OLD BARN.JPG"), &iptc);
    EXPECT_EQ(caption, QStringLiteral("Hay loft\\line west side"));
    EXPECT_EQ(media->m_Title, QStringLiteral("barn-1923")) << "no headline: the object name";
    EXPECT_EQ(media->m_Name, QStringLiteral("barn-1923"));
    EXPECT_EQ(media->m_Description, QStringLiteral("Do not crop"));
    // Computed from the date text by the reader: the digits 19230704 with a 2 behind them.
    EXPECT_EQ(media->m_CreationSortDate, 192307042);
    EXPECT_EQ(media->m_MediaType, 1);
    // The part of the path up to the data folder is replaced by the marker and a backslash; what
    // follows keeps its own slashes and capitals.
    EXPECT_EQ(media->m_FileName, QStringLiteral("\"data\"\\scans/OLD BARN.JPG"));
    media->Update();
    // Moves the set to the record just saved, so that the note is attached to that one.
    media->SetBookmarkSafe(media->GetLastModifiedBookmark());
    media->SetContentNote(caption);
    EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'M' AND [Note Type] = 'C'")).toString(),
        caption);
    const struct {
        const char* file;
        const char* name;
    } names[] = {{"/x/OLD BARN.JPG", "Old Barn"}, {"/x/old barn.jpg", "Old Barn"}, {"/x/iPhone shot.jpg", "iPhone shot"}};
    for (const auto& n : names) {
        media->AddNew();
        FillNewMediaFromFile(*media, QString::fromUtf8(n.file), nullptr);
        EXPECT_EQ(media->m_Name, QString::fromUtf8(n.name)) << n.file;
        // Drops the pending record, so the next round starts from a new one and none of these is
        // saved.
        media->CancelUpdate();
    }
}

TEST_F(MediaRecordsTest, KindFiltersAndSelections)
{
    const struct {
        int filter;
        const char* kinds; // the kinds 0-6 that pass
    } filters[] = {{0, "0123456"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "12"}, {5, "13"}, {6, "23"}, {7, ""}};
    for (const auto& f : filters) {
        QString passed;
        for (int kind = 0; kind <= 6; ++kind) {
            media->m_MediaType = kind;
            if (media->MatchesKindFilter(f.filter))
                passed += QString::number(kind);
        }
        EXPECT_EQ(passed, QString::fromUtf8(f.kinds)) << f.filter;
    }
    // A kind is looked up one bit higher than its number: kind 0 at 02, kind 6 at 80.
    EXPECT_TRUE(IsMediaTypeSelected(0x02, 0));
    EXPECT_TRUE(IsMediaTypeSelected(0x80, 6));
    EXPECT_FALSE(IsMediaTypeSelected(0x80, 5));
    // Bits are set on both sides, yet kinds outside 0 to 6 are refused by their range: 7 would
    // find bit 8 and -1 bit 0.
    EXPECT_FALSE(IsMediaTypeSelected(0xFFFF, 7));
    EXPECT_FALSE(IsMediaTypeSelected(0xFFFF, -1));
    EXPECT_EQ(CMediaSet::KindOfFile(QStringLiteral("a.WAV")), 2);
    EXPECT_EQ(CMediaSet::KindOfFile(QStringLiteral("a.pdf")), 0) << "the add-media dialog knows pictures, sounds, videos";
}

TEST_F(MediaRecordsTest, StoredPathsAreRelativeToTheDataFolderFirst)
{
    db->Execute(QStringLiteral("DELETE FROM [Tamrix]"));
    db->Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Folder]) VALUES ('C:\\Family')"));
    // Written in small letters and with a backslash at the end, unlike the data folder, so that
    // neither may matter in the comparison.
    GetOptionsDoc().PreferredFolder = QStringLiteral("c:\\family\\scans\\");
    const struct {
        const char* path;
        const char* stored;
    } cases[] = {
        {"C:\\Family\\scans\\a.jpg", "\"data\"\\scans\\a.jpg"}, // below both: the data folder wins
        {"c:\\FAMILY\\b.jpg", "\"data\"\\b.jpg"},
        {"C:\\Familyname\\c.jpg", "C:\\Familyname\\c.jpg"},
        {"D:\\other\\d.jpg", "D:\\other\\d.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(media->MakeRelativePath(QString::fromUtf8(c.path)), QString::fromUtf8(c.stored)) << c.path;
    // Without a data folder the preferred one gets its turn, and the same picture is now stored
    // relative to that.
    db->Execute(QStringLiteral("UPDATE [Tamrix] SET [Data Folder] = NULL"));
    EXPECT_EQ(media->MakeRelativePath(QStringLiteral("C:\\Family\\Scans\\a.jpg")), QStringLiteral("\"pref\"\\a.jpg"));
    // The options are shared by the whole program, so the folder is cleared for the tests that
    // follow.
    GetOptionsDoc().PreferredFolder.clear();
}

TEST_F(MediaRecordsTest, RelinkingRewritesTheFilesBelowAFolderAllOrNothing)
{
    Save(QStringLiteral("/home/ann/photos/a.jpg"), 0, QString());
    Save(QStringLiteral("/home/ann/photos/old/b.png"), 0, QString());
    Save(QStringLiteral("/home/ann/other/c.jpg"), 0, QString());
    // None of the three files lies below this folder, so the call ends before the question.
    EXPECT_EQ(media->RelinkFiles(QStringLiteral("/home/bob"), QStringLiteral("data")), 0);
    EXPECT_TRUE(messages().Messages().isEmpty()) << "no match: nothing asked";
    messages().Script(IDNO);
    EXPECT_EQ(media->RelinkFiles(QStringLiteral("/home/ann/photos"), QStringLiteral("data")), 0);
    // The question ends with the number of files it would change: a.jpg and old/b.png.
    EXPECT_TRUE(messages().LastText().endsWith(QStringLiteral(" (2)")));
    int changed = 0;
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // The reply is scripted within the operation, so that every run of it finds an answer
        // waiting.
        messages().Script(IDYES);
        changed = media->RelinkFiles(QStringLiteral("/home/ann/photos"), QStringLiteral("data"));
        return changed > 0;
    }, QStringLiteral("relink"));
    EXPECT_EQ(changed, 2);
    // The inner query puts the rows in order of id, as group_concat has no order of its own here.
    // Only the folder is replaced: "old/b.png" keeps its slash, and the file in the other folder
    // is untouched.
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat([File Name], '|') FROM (SELECT * FROM [Multimedia] ORDER BY [ID])")),
        QStringLiteral("\"data\"\\a.jpg|\"data\"\\old/b.png|/home/ann/other/c.jpg"));
}

TEST_F(MediaRecordsTest, DeletingAMediaRecordTakesWhatHangsOnIt)
{
    const int barn = Save(QStringLiteral("barn.jpg"), 0, QString());
    const int other = Save(QStringLiteral("mill.jpg"), 0, QString());
    // Both media get a link, a list membership, a flag and a note. What belongs to the second must
    // survive, which shows that each delete is limited to the one id.
    const char* const rows[] = {
        "INSERT INTO [Individuals] ([ID], [Name]) VALUES (1, 'Ann'), (2, 'Bob')",
        "INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) VALUES ('I', 1, 1, 1), "
        "('I', 2, 1, 0), ('I', 1, 2, 0)",
        "INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (1, 'Pictures', 'M', 0)",
        "INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (1, 'M', 1, 0), (1, 'M', 2, 0)",
        "INSERT INTO [Media Flag Names] ([ID], [Flag ID], [Tag], [Name], [Language]) VALUES (1, 1, 'SCAN', 'Scanned', 9)",
        "INSERT INTO [Media Flags] ([Media ID], [Flag ID]) VALUES (1, 1), (2, 1)",
        "INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('M', 1, 'C', 'The barn in 1923'), "
        "('M', 2, 'C', 'The mill')",
    };
    for (const char* sql : rows)
        db->Execute(QString::fromUtf8(sql));
    // The rows above name the media as 1 and 2, so the test is meaningless unless Save gave out
    // these ids.
    ASSERT_EQ(barn, 1);
    ASSERT_EQ(other, 2);
    // Makes sure the data is consistent to begin with, so that a dangling reference found at the
    // end comes from the delete.
    ASSERT_TRUE(NoDanglingReferences(*db));
    int deleted = 0;
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // With 0 as the second argument no question is asked; kAskFirst in the next test brings it
        // up.
        deleted = media->DeleteMedia(barn, 0);
        return deleted > 0;
    }, QStringLiteral("delete media"));
    EXPECT_EQ(deleted, 6) << "two links, a list membership, a flag, the content note and the row";
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat([ID]) FROM [Multimedia]")), QStringLiteral("2"));
    // Of the three links just the one from individual 1 to medium 2 is left.
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat([Ref Type] || [Ref] || ':' || [Multimedia Ref]) FROM [Multimedia Link]")),
        QStringLiteral("I1:2"));
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat([Ref]) FROM [List Links]")), QStringLiteral("2"));
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat([Media ID]) FROM [Media Flags]")), QStringLiteral("2"));
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat([Note]) FROM [Notes]")), QStringLiteral("The mill"));
    EXPECT_EQ(count(QStringLiteral("Media Flag Names")), 1) << "the flag itself stays";
    EXPECT_TRUE(NoDanglingReferences(*db));
    EXPECT_EQ(media->DeleteMedia(barn, 0), 0) << "an unknown id";
}

TEST_F(MediaRecordsTest, AskingFirstCanBeDeclined)
{
    const int id = Save(QStringLiteral("barn.jpg"), 0, QString());
    // Cancel must leave the record in place and report 0. The question names the record by the
    // name the save derived from "barn.jpg".
    messages().Script(IDCANCEL);
    EXPECT_EQ(media->DeleteMedia(id, CMediaSet::kAskFirst), 0);
    EXPECT_EQ(count(QStringLiteral("Multimedia")), 1);
    EXPECT_TRUE(messages().LastText().contains(QStringLiteral("Barn")));
    messages().Script(IDOK);
    // Nothing hangs on this record, so the count is its own row alone, and the closing message
    // gives the same number.
    EXPECT_EQ(media->DeleteMedia(id, CMediaSet::kAskFirst), 1);
    EXPECT_EQ(messages().LastText(), QStringLiteral("1 record deleted."));
}

TEST_F(MediaRecordsTest, LinksKeepOnePrimaryAndDeleteByRecordOrMedia)
{
    // The links are inserted with the lowest media id in the middle, so choosing the first row
    // would give 7 and not 3. The family's link to medium 3 is there to be left alone.
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) VALUES "
                               "('I', 1, 7, 0), ('I', 1, 3, 0), ('I', 1, 5, 0), ('F', 1, 3, 0)"));
    CMediaLinkSet links(db);
    EXPECT_TRUE(links.EnsurePrimary(QStringLiteral("I"), 1));
    // The query covers every link, so a family link made primary by mistake would show up as
    // "3,3".
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat([Multimedia Ref]) FROM [Multimedia Link] WHERE [Primary] = 1")),
        QStringLiteral("3")) << "the lowest media id";
    // Individual 2 has no links, so there is none to make primary.
    EXPECT_FALSE(links.EnsurePrimary(QStringLiteral("I"), 2));
    EXPECT_EQ(links.DeleteLinks(QStringLiteral("I"), 1, 5), 1);
    // A media id of 0 stands for all links of the record; after the 5 is gone these are the 7 and
    // the 3.
    EXPECT_EQ(links.DeleteLinks(QStringLiteral("I"), 1, 0), 2);
    EXPECT_EQ(Text(QStringLiteral("SELECT group_concat([Ref Type] || [Multimedia Ref]) FROM [Multimedia Link]")),
        QStringLiteral("F3"));
    links.m_RefType = QStringLiteral("E");
    EXPECT_EQ(links.GetRefTypeLabelId(), 41648);
    links.m_RefType = QStringLiteral("Z");
    // A type without a label gives 0, while the way back answers "U" for a label it does not know.
    // Labels are matched without regard to case.
    EXPECT_EQ(links.GetRefTypeLabelId(), 0);
    EXPECT_EQ(CMediaLinkSet::RefTypeFromLabel(QStringLiteral("place")), QStringLiteral("P"));
    EXPECT_EQ(CMediaLinkSet::RefTypeFromLabel(QStringLiteral("nothing")), QStringLiteral("U"));
}

TEST_F(MediaRecordsTest, TheMediaOfAnIndividualsEventsComeOncePerLink)
{
    Save(QStringLiteral("a.jpg"), 0, QString());
    Save(QStringLiteral("b.jpg"), 0, QString());
    // Individual 9 takes part in event 1 as the other person and in event 2 as the primary one.
    // Event 3 belongs to individual 8 and must not count.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other]) VALUES "
                               "(1, 'BIRT', 0, 0, 9), (2, 'MARR', 9, 8, 0), (3, 'DEAT', 8, 0, 0)"));
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES "
                               "('E', 1, 2), ('E', 2, 2), ('E', 3, 1), ('I', 9, 1)"));
    CMediaLinkSet links(db);
    // Walks the opened set from its first row and joins the ids, which makes both repeats and
    // order visible.
    auto rows = [](CMediaSet& set) {
        QStringList ids;
        for (set.MoveFirst(); !set.IsEOF(); set.MoveNext())
            ids << QString::number(set.m_ID);
        return ids.join(QLatin1Char(','));
    };
    // Medium 2 hangs on both events and comes twice. Medium 1 is linked to the individual directly
    // and to someone else's event, so it is missing here.
    EXPECT_EQ(rows(*links.OpenMediaOfEvents(9)), QStringLiteral("2,2"));
    EXPECT_EQ(rows(*links.OpenMediaOfRecord(QStringLiteral("I"), 9)), QStringLiteral("1"));
    // A record number of 0 opens the links of this type for all records.
    EXPECT_EQ(rows(*links.OpenMediaOfRecord(QStringLiteral("E"), 0)), QStringLiteral("1,2,2"));
}

TEST_F(MediaRecordsTest, FlagsOfMediaAndTheirLanguageRows)
{
    CMediaFlagNamesSet names(db);
    names.Open();
    const int scanned = names.FindOrAddFlag(QStringLiteral("SCAN"), 9, QStringLiteral("Scanned"), QString());
    ASSERT_GT(scanned, 0);
    // The tag decides whether the flag exists. A second language adds a row of its own but no new
    // number, which the count of two rows below confirms.
    EXPECT_EQ(names.FindOrAddFlag(QStringLiteral("SCAN"), 7, QStringLiteral("Gescannt"), QString()), scanned)
        << "a further language shares the flag's number";
    EXPECT_EQ(count(QStringLiteral("Media Flag Names")), 2);
    // Tags are found without regard to case, and an unknown one gives 0.
    EXPECT_EQ(names.FindFlagIdByTag(QStringLiteral("scan")), scanned);
    EXPECT_EQ(names.FindFlagIdByTag(QStringLiteral("NONE")), 0);
    CMediaFlagsSet flags(db);
    flags.SetFlag(4, scanned, true);
    // Set twice on purpose: the repeat must not add a second row.
    flags.SetFlag(4, scanned, true);
    flags.SetFlag(5, scanned, true);
    EXPECT_EQ(count(QStringLiteral("Media Flags")), 2) << "a pair is stored once";
    EXPECT_TRUE(flags.HasFlag(4, scanned));
    flags.SetFlag(4, scanned, false);
    EXPECT_FALSE(flags.HasFlag(4, scanned));
    // DeleteFlag takes no id and works on the current record, so the set has to stand on the flag
    // first.
    ASSERT_TRUE(names.FindByID(scanned));
    // Medium 4 lost the flag above, which leaves the row of medium 5 and the two language rows.
    EXPECT_EQ(names.DeleteFlag(), 3) << "the flag's media row and both language rows";
    EXPECT_EQ(count(QStringLiteral("Media Flags")) + count(QStringLiteral("Media Flag Names")), 0);
}

TEST_F(MediaRecordsTest, OnlyKnownDocumentsOpenAndNothingThatCouldRun)
{
    // Creates a real file, since the decision looks at content and permissions as well as the
    // name. The execute bits are added to the permissions the file already has.
    const auto write = [&](const char* name, const QByteArray& bytes, bool executable = false) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        WriteFile(path, bytes);
        if (executable)
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
        return path;
    };
    // The extension is not enough to open a file: "barn2.jpg" is refused for its execute bit and
    // "photo.jpg" because it starts like a script. An unknown extension leads to a question, a
    // missing file has a result of its own, and among addresses https opens while the javascript
    // and smb ones are refused. The files are written while this table is built, before the first
    // decision.
    const struct {
        QString path;
        MediaOpenDecision decision;
    } cases[] = {
        {write("barn.jpg", "\xFF\xD8"), MediaOpenDecision::kOpen},
        {write("letter.PDF", "%PDF"), MediaOpenDecision::kOpen},
        {write("data.xyz", "plain"), MediaOpenDecision::kAsk},
        {write("barn2.jpg", "\xFF\xD8", true), MediaOpenDecision::kRefuse},
        {write("photo.jpg", "#!/bin/sh\nrm -rf ~\n"), MediaOpenDecision::kRefuse},
        {write("launcher.desktop", "[Desktop Entry]\nExec=sh\n"), MediaOpenDecision::kRefuse},
        {write("run.bat", "echo"), MediaOpenDecision::kRefuse},
        {write("setup.sh", "echo"), MediaOpenDecision::kRefuse},
        {dir.path(), MediaOpenDecision::kRefuse},
        {dir.filePath(QStringLiteral("missing.jpg")), MediaOpenDecision::kNotFound},
        {QStringLiteral("https://www.example.org/family.html"), MediaOpenDecision::kOpen},
        {QStringLiteral("javascript:alert(1)"), MediaOpenDecision::kRefuse},
        {QStringLiteral("smb://server/share/a.jpg"), MediaOpenDecision::kRefuse},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideMediaOpening(c.path), c.decision) << c.path.toStdString();
}

} // namespace
