/*
 * Exercises the export options document: its defaults for the two kinds, what it derives from a
 * destination, its file format, and the opening of a file for the user. A document writes its
 * options into a buffer or a temporary folder and another one reads them back; the damaged files
 * of the read test are cut from such good bytes. The tests of opening also need the application
 * services, where an installed opener and recorded messages take the place of the application and
 * its user. A last table checks how folders are dropped from a header note.
 */
#include <gtest/gtest.h>

#include "foundation/StringLoader.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "gedcom/format/GEDCOMMessages.h"
#include "database/TamrixDoc.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ScriptedMessageService.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

using Doc = CGEDCOMExportOptionsDoc;

// The kind is 10 until Initialize makes it 11 for GEDCOM; the database kind is 12, as the test of
// refused files checks. One table holds the expected values of both kinds, so a changed default
// needs a change in one row.
TEST(GEDCOMExportOptionsDoc, DefaultsOfTheTwoKinds)
{
    Doc gedcom;
    EXPECT_EQ(gedcom.m_nKind, 10);
    gedcom.Initialize(Doc::kKindGedcom);
    EXPECT_EQ(gedcom.m_nKind, 11);
    Doc database;
    database.Initialize(Doc::kKindDatabase);
    const struct {
        const char* name;
        // A pointer to member lets one row read the same field from both documents.
        int Doc::*field;
        int gedcomValue;
        int databaseValue;
    } fields[] = {
        {"places", &Doc::m_bPlaces, 0, 1},
        {"correspondence", &Doc::m_bCorrespondence, 0, 1},
        {"research", &Doc::m_bResearch, 0, 1},
        {"projects", &Doc::m_bProjects, 0, 1},
        {"lists", &Doc::m_bLists, 0, 1},
        // Nothing is left behind by default: every researcher and source.
        {"referenced researchers", &Doc::m_bReferencedResearchersOnly, 0, 0},
        {"researchers", &Doc::m_bResearchers, 1, 1},
        {"source templates", &Doc::m_bSourceTemplates, 0, 1},
        {"identifier types", &Doc::m_bIdentifierTypes, 0, 1},
        {"media flags", &Doc::m_bMediaFlagDefinitions, 0, 1},
        {"citation markers", &Doc::m_bCitationMarkers, 0, 1},
        {"form", &Doc::m_nForm, 1, 0},
        {"private text", &Doc::m_bPrivateText, 0, 1},
        {"excluded", &Doc::m_bExcludedItems, 0, 1},
        {"template file", &Doc::m_bUseTemplateFile, 0, 1},
        {"events", &Doc::m_nEvents, 1, 1},
        {"living", &Doc::m_nLiving, 1, 1},
        {"char set", &Doc::m_nCharSet, 1, 1},
        {"line width", &Doc::m_nLineWidth, 70, 70},
        {"change dates", &Doc::m_bChangeDates, 1, 1},
        {"referenced sources", &Doc::m_bReferencedSourcesOnly, 0, 0},
        // Continuations are cut inside words.
        {"split mode", &Doc::m_nSplitMode, 1, 1},
    };
    for (const auto& f : fields) {
        EXPECT_EQ(gedcom.*(f.field), f.gedcomValue) << f.name;
        EXPECT_EQ(database.*(f.field), f.databaseValue) << f.name;
    }
    EXPECT_EQ(gedcom.m_SavedMembers, QList<int>({-7}));
    EXPECT_EQ(gedcom.GetSelection().m_AncestorMode, 1);
    EXPECT_EQ(gedcom.GetSelection().m_RelationFilter, 512);
}

// Case does not matter and the name may stand inside a longer text: "For TMG users" gives 9. It
// must be a whole word, though: "PAF(5)" gives 6 because the bracket ends the word, while "PAFX"
// gives 0, the code for empty or unknown text.
TEST(GEDCOMExportOptionsDoc, DestinationCodes)
{
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"", 0}, {"Legacy", 5}, {"paf 5.2", 6}, {"PAF(5)", 6}, {"My Family Tree Maker (2012)", 3},
        {"Export for family tree maker(old)", 3}, {"something else", 0}, {"The Master Genealogist", 9},
        {"For TMG users", 9}, {"Roots Magic", 7}, {"Brother's Keeper", 2}, {"TAMVIEWER", 10}, {"tamrix", 4},
        {"ANSTFILE", 1}, {"templready", 8}, {"Temple Ready (2)", 8}, {"PAFX", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Doc::DestinationCode(QString::fromLatin1(c.text)), c.code) << c.text;
}

// One document goes through three destinations in turn, so each step starts from what the one
// before left. The m_b...Choice fields tell whether a setting is still open to choice; a setting
// without a choice is forced to the destination's value.
TEST(GEDCOMExportOptionsDoc, DestinationDefaults)
{
    Doc doc;
    doc.Initialize(Doc::kKindGedcom);
    // Differs from the GEDCOM default of 1, so the 1 expected below can only come from the update.
    doc.m_nSplitMode = 0;
    doc.m_nDestination = 6;
    doc.UpdateDestinationDefaults();
    EXPECT_EQ(doc.m_bCitationMarkers, 0);
    EXPECT_EQ(doc.m_nForm, 1);
    EXPECT_EQ(doc.m_nSplitMode, 1);
    // For flags of 0 and 1 a sum of 0 means that none of the three is set.
    EXPECT_EQ(doc.m_bMarkersChoice + doc.m_bSplitChoice + doc.m_bFormChoice, 0);
    doc.m_nDestination = 3;
    doc.UpdateDestinationDefaults();
    EXPECT_EQ(doc.m_bCitationMarkers, 1);
    EXPECT_EQ(doc.m_nForm, 0);
    EXPECT_EQ(doc.m_nSplitMode, 0);
    EXPECT_EQ(doc.m_bMarkersChoice, 1);
    EXPECT_EQ(doc.m_bSplitChoice, 0);
    doc.m_nDestination = 11;
    // Set after destination 3 left the form at 0: destination 11 must keep a 2 that was chosen
    // before the update.
    doc.m_nForm = 2;
    doc.UpdateDestinationDefaults();
    EXPECT_EQ(doc.m_nForm, 2);
    EXPECT_EQ(doc.m_bSplitChoice, 1);
}

// Fills a document with values that the defaults do not have, for the round trip through a file. A
// new int field that is saved belongs in the list here and in the list of compared fields in the
// test below.
void FillUncommon(Doc& doc)
{
    doc.m_strDatabasePath = QStringLiteral("/data/family.tdb");
    doc.GetSelection().m_Members = {12, -1, -7};
    doc.GetSelection().m_MemberNames = {QStringLiteral("/q/Query één.tqy")};
    doc.GetSelection().m_AncestorMode = 2;
    doc.GetSelection().m_AncestorGenerations = 5;
    doc.GetSelection().m_DescendantDateLimit = 123456;
    doc.GetSelection().m_SexFilter = 1;
    doc.GetSelection().m_OptionBits = 3;
    doc.m_nSelectionListChoice = 4;
    doc.m_nFormatIndex = 0;
    doc.m_bRestoreSelection = 0;
    // Counting up gives every field in the list its own number, from 2 for m_bAlternateNames to 40
    // for m_nLanguage. Two fields swapped between writing and reading then show, which equal flags
    // of 1 would hide.
    int value = 2;
    for (int* field : {&doc.m_bAlternateNames, &doc.m_bIdentifiers, &doc.m_bAttributes, &doc.m_bIndividualFlags,
             &doc.m_bAllParentLinks, &doc.m_bAlternateEvents, &doc.m_nEvents, &doc.m_nAddresses,
             &doc.m_bGeneralNotes, &doc.m_bResearchNotes, &doc.m_nLiving, &doc.m_bPrivateText, &doc.m_bExcludedItems,
             &doc.m_bUseTemplateFile, &doc.m_bPlaces, &doc.m_bCitations, &doc.m_bSources,
             &doc.m_bReferencedSourcesOnly, &doc.m_bMedia, &doc.m_bMediaInline, &doc.m_bCorrespondence,
             &doc.m_bResearch, &doc.m_bResearchers, &doc.m_bReferencedResearchersOnly, &doc.m_bProjects,
             &doc.m_bLists, &doc.m_bSourceTemplates, &doc.m_bEventTemplates, &doc.m_bIndividualFlagDefinitions,
             &doc.m_bChangeDates, &doc.m_nCharSet, &doc.m_nLineWidth, &doc.m_bCitationMarkers, &doc.m_nForm,
             &doc.m_nSplitMode, &doc.m_bIdentifierTypes, &doc.m_bPlaceFlagDefinitions, &doc.m_bMediaFlagDefinitions,
             &doc.m_nLanguage})
        *field = value++;
    // 301 characters, more than a length of one byte can count, with a last one outside Latin-1:
    // both the long form of a string and its encoding are tried.
    doc.m_strHeaderNote = QString(300, u'n') + QStringLiteral("€");
    doc.m_strDestination = QStringLiteral("Legacy 7");
    doc.m_nSubmitter = 77;
    doc.m_strCopr = QStringLiteral("© 2026");
}

// The reader starts as the other kind, with other defaults, so that a field which Read skips keeps
// a value unlike the written one. Even m_nKind must change, from 12 to the file's 11.
TEST(GEDCOMExportOptionsDoc, AFileReadsBackIntoEqualFields)
{
    Doc written;
    written.Initialize(Doc::kKindGedcom);
    FillUncommon(written);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(written.Write(buffer));
    // Write also sets the version in the document it writes from, the same number that ends the
    // 12-character head of the file.
    EXPECT_EQ(written.m_nFileVersion, 3600);
    EXPECT_TRUE(buffer.data().startsWith("TMRXXOPT3600"));

    Doc read;
    read.Initialize(Doc::kKindDatabase);
    // This and the next line set fields that the file does not hold; they are checked at the end
    // to see that Read leaves them alone.
    read.m_strOutputPath = QStringLiteral("/out.ged");
    read.m_bFormChoice = 0;
    // The buffer must be closed before it can be opened in another mode; opening it again also
    // puts the position back to the start.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QString error;
    ASSERT_TRUE(read.Read(buffer, &error)) << error.toStdString();
    const int Doc::*ints[] = {&Doc::m_nKind, &Doc::m_nFormatIndex, &Doc::m_bRestoreSelection, &Doc::m_bAlternateNames,
        &Doc::m_nEvents, &Doc::m_nLiving, &Doc::m_bPrivateText, &Doc::m_bUseTemplateFile, &Doc::m_bPlaces,
        &Doc::m_bReferencedSourcesOnly, &Doc::m_bMedia, &Doc::m_bResearch, &Doc::m_bResearchers,
        &Doc::m_bReferencedResearchersOnly, &Doc::m_bProjects, &Doc::m_bIndividualFlagDefinitions,
        &Doc::m_bChangeDates, &Doc::m_nCharSet, &Doc::m_nSubmitter, &Doc::m_nLineWidth, &Doc::m_bCitationMarkers,
        &Doc::m_nForm, &Doc::m_nSplitMode, &Doc::m_bIdentifierTypes, &Doc::m_bPlaceFlagDefinitions,
        &Doc::m_bMediaFlagDefinitions, &Doc::m_nLanguage, &Doc::m_nSelectionListChoice};
    for (auto field : ints)
        EXPECT_EQ(read.*field, written.*field);
    EXPECT_EQ(read.m_strDatabasePath, written.m_strDatabasePath);
    EXPECT_EQ(read.m_strHeaderNote, written.m_strHeaderNote);
    EXPECT_EQ(read.m_strDestination, written.m_strDestination);
    EXPECT_EQ(read.m_strCopr, written.m_strCopr);
    // FillUncommon sets only the text "Legacy 7", never the code.
    EXPECT_EQ(read.m_nDestination, 5); // recomputed from the text
    // The members were written from the selection but come back in m_SavedMembers and
    // m_SavedMemberNames, while the other selection fields return to the selection itself.
    EXPECT_EQ(read.m_SavedMembers, QList<int>({12, -1, -7}));
    EXPECT_EQ(read.m_SavedMemberNames, QStringList({QStringLiteral("/q/Query één.tqy")}));
    EXPECT_EQ(read.GetSelection().m_AncestorGenerations, 5);
    EXPECT_EQ(read.GetSelection().m_DescendantDateLimit, 123456);
    EXPECT_EQ(read.GetSelection().m_SexFilter, 1);
    EXPECT_EQ(read.GetSelection().m_OptionBits, 3);
    // Not in the file.
    EXPECT_EQ(read.m_strOutputPath, QStringLiteral("/out.ged"));
    EXPECT_EQ(read.m_bFormChoice, 0);
}

TEST(GEDCOMExportOptionsDoc, AnEmptyDatabasePathTakesTheActiveOne)
{
    Doc doc;
    doc.Initialize(Doc::kKindGedcom);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ExportOptions.txo"));
    // The third argument is the path to store when the document has none. It goes to the file
    // only: the document's own path stays empty, as the next check shows.
    ASSERT_TRUE(doc.SaveFile(path, nullptr, QStringLiteral("/active.tdb")));
    EXPECT_TRUE(doc.m_strDatabasePath.isEmpty());
    Doc read;
    ASSERT_TRUE(read.OpenFile(path));
    EXPECT_EQ(read.m_strDatabasePath, QStringLiteral("/active.tdb"));
}

// Read must take over a file completely or not at all. Each case spoils one part of a good file:
// the head is three groups of four bytes, "TMRX", "XOPT" and "3600", and the data follows from
// byte 12. Versions on both sides of 3600 are refused, and damaged data gets the same message as a
// wrong kind.
TEST(GEDCOMExportOptionsDoc, RefusedFilesChangeNothing)
{
    Doc good;
    good.Initialize(Doc::kKindGedcom);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(good.Write(buffer));
    const QByteArray bytes = buffer.data();
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"product", "XXXX" + bytes.mid(4), ResString(kMsgOptionsNotOptions).replace(QLatin1String("%s"), QString())},
        {"kind", bytes.left(4) + "COPT" + bytes.mid(8), ResString(kMsgOptionsWrongKind)},
        {"version 3500", bytes.left(8) + "3500" + bytes.mid(12), ResString(kMsgOptionsVersion).replace(QLatin1String("%d"), QStringLiteral("3500"))},
        {"version 3700", bytes.left(8) + "3700" + bytes.mid(12), ResString(kMsgOptionsVersion).replace(QLatin1String("%d"), QStringLiteral("3700"))},
        {"cut short", bytes.left(bytes.size() - 3), ResString(kMsgOptionsWrongKind)},
        {"huge string", bytes.left(12) + QByteArray("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 9), ResString(kMsgOptionsWrongKind)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc;
        // The good bytes come from the GEDCOM kind, with kind 11 and m_bPlaces 0. Starting from 12
        // and 1 makes a partial read visible, above all for the file that lacks just its last
        // three bytes.
        doc.Initialize(Doc::kKindDatabase);
        doc.m_strCopr = QStringLiteral("kept");
        QBuffer in;
        in.setData(c.bytes);
        in.open(QIODevice::ReadOnly);
        QString error;
        EXPECT_FALSE(doc.Read(in, &error));
        EXPECT_EQ(error, c.message);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(doc.m_strCopr, QStringLiteral("kept"));
        EXPECT_EQ(doc.m_nKind, 12);
        EXPECT_EQ(doc.m_bPlaces, 1);
    }
}

// Opening a file for the user settles the database the options are for:
// their own, the active one, or the file's own database path opened by the
// application; with none of them the open fails with its message.
TEST(GEDCOMExportOptionsDoc, OpeningAFileFindsItsDatabase)
{
    QTemporaryDir dir;
    const QString withPath = dir.filePath(QStringLiteral("WithPath.txo"));
    const QString refused = dir.filePath(QStringLiteral("Refused.txo"));
    {
        Doc doc;
        doc.Initialize(Doc::kKindGedcom);
        doc.m_strDatabasePath = QStringLiteral("/family/Smith.tdb");
        ASSERT_TRUE(doc.SaveFile(withPath));
        QFile bad(refused);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        // The head alone is enough: the version is refused before any data is needed.
        bad.write("TMRXXOPT3700");
    }
    // Three separate documents, so that the pointer found afterwards tells which way the database
    // was reached.
    CTamrixDoc own, active, opened;
    enum Setup { kOwn, kActive, kOpenedByPath, kOpenerFails, kNoOpener, kRefusedFile };
    const struct {
        const char* name;
        Setup setup;
        bool ok;
        CTamrixDoc* database;
        QStringList opened; // the paths the application was asked to open
        QString message;
    } cases[] = {
        {"its own database is kept", kOwn, true, &own, {}, {}},
        {"the active database", kActive, true, &active, {}, {}},
        {"the file's path opened", kOpenedByPath, true, &opened, {QStringLiteral("/family/Smith.tdb")}, {}},
        {"the path cannot be opened", kOpenerFails, false, nullptr, {QStringLiteral("/family/Smith.tdb")},
            ResString(kMsgOptionsNoDatabase)},
        {"nothing can open it", kNoOpener, false, nullptr, {}, ResString(kMsgOptionsNoDatabase)},
        {"a refused file", kRefusedFile, false, nullptr, {},
            ResString(kMsgOptionsVersion).replace(QLatin1String("%d"), QStringLiteral("3700"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, because the message counts below are for one case alone.
        ScopedAppServices services;
        QStringList asked;
        if (c.setup == kActive)
            AppServices::setActiveDatabase(&active);
        if (c.setup == kOpenedByPath || c.setup == kOpenerFails) {
            // Notes the path asked for, then either fails or does what a successful open does
            // here: makes the database active and returns it.
            AppServices::installDatabaseOpener([&](const QString& path) -> CTamrixDoc* {
                asked.append(path);
                if (c.setup == kOpenerFails)
                    return nullptr;
                AppServices::setActiveDatabase(&opened);
                return &opened;
            });
        }
        Doc doc;
        doc.Initialize(Doc::kKindGedcom);
        if (c.setup == kOwn)
            doc.m_pDatabase = &own;
        EXPECT_EQ(doc.OnOpenDocument(c.setup == kRefusedFile ? refused : withPath), c.ok);
        EXPECT_EQ(doc.m_pDatabase, c.database);
        EXPECT_EQ(asked, c.opened);
        // A database named by the file is opened only after a question.
        const bool asks = c.setup == kOpenedByPath || c.setup == kOpenerFails || c.setup == kNoOpener;
        // One message for the question and one for the error: 2 when the opener fails, 1 when the
        // path opens or the file is refused, 0 when a database is already at hand. No answer is
        // scripted, so these cases count on the unscripted reply letting the opener run.
        EXPECT_EQ(services.messages().Messages().size(), (asks ? 1 : 0) + (c.message.isEmpty() ? 0 : 1));
        if (!c.message.isEmpty()) {
            EXPECT_EQ(services.messages().LastText(), c.message);
        }
        if (asks) {
            EXPECT_TRUE(services.messages().Messages().first().text.contains(QStringLiteral("/family/Smith.tdb")));
        }
        // The path is read from the file even when no database is found and the open fails; only a
        // refused file leaves it unset.
        if (c.setup != kRefusedFile) {
            EXPECT_EQ(doc.m_strDatabasePath, QStringLiteral("/family/Smith.tdb"));
        }
    }
}

} // namespace

// An options file names a database: it is opened only when the user agrees.
TEST(GEDCOMExportOptionsDoc, OpeningAnOptionsFileAsksBeforeOpeningItsDatabase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ExportOptions.txo"));
    {
        Doc doc;
        doc.Initialize(Doc::kKindGedcom);
        ASSERT_TRUE(doc.SaveFile(path, nullptr, QStringLiteral("/elsewhere/family.tdb")));
    }
    // The open fails after either answer, since the opener returns null. What differs is whether
    // the opener was called at all, and "opened" records that.
    for (const int answer : {IDNO, IDYES}) {
        ScopedAppServices services;
        QStringList opened;
        AppServices::installDatabaseOpener([&opened](const QString& file) -> CTamrixDoc* {
            opened << file;
            return nullptr;
        });
        services.messages().Script(answer);
        Doc read;
        EXPECT_FALSE(read.OnOpenDocument(path)); // no database either way here
        // Stops the test before first() is called on an empty list. The count is a minimum because
        // the failed open adds its own message to the question.
        ASSERT_GE(services.messages().Messages().size(), 1);
        EXPECT_TRUE(services.messages().Messages().first().text.contains(QStringLiteral("/elsewhere/family.tdb")));
        EXPECT_EQ(opened, answer == IDYES ? QStringList{QStringLiteral("/elsewhere/family.tdb")} : QStringList());
        // The opener holds a reference to "opened", which ends with this pass of the loop, so it
        // must be taken out first.
        AppServices::installDatabaseOpener({});
    }
}

// The default header note is the database's description without the
// folders of the files it names.
TEST(GEDCOMExportOptionsDoc, HeaderNoteNamesFilesWithoutTheirFolders)
{
    // A path may have blanks in its folders and in its file name: "/home/ann/My Files/smith
    // family.ged" becomes "smith family.ged". Drive, server and "~" paths are cut too, and the
    // stop, bracket or line end around a path stays. A slash alone makes no path, so "5/3/1850",
    // "and/or" and a web address are left as they are.
    const struct {
        const char* description;
        const char* note;
    } cases[] = {
        {"FAMILY.TDB:  Created on 5 Mar 2024 from /home/ann/My Files/smith family.ged\r\n",
            "FAMILY.TDB:  Created on 5 Mar 2024 from smith family.ged\r\n"},
        {"From C:\\Users\\Ann\\Documents\\smith.ged.", "From smith.ged."},
        {"From \\\\server\\share\\smith.ged and ~/old/jones.GED", "From smith.ged and jones.GED"},
        {"(/tmp/a.ged)", "(a.ged)"},
        // What is no local path stays.
        {"Born 5/3/1850 and/or later; see https://example.org/tree.html", "Born 5/3/1850 and/or later; see https://example.org/tree.html"},
        {"Smith.ged of 1999", "Smith.ged of 1999"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CGEDCOMExportOptionsDoc::WithoutFolders(QString::fromUtf8(c.description)), QString::fromUtf8(c.note))
            << c.description;
}
