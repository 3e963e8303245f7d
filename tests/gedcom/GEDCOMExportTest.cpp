/*
 * Runs the GEDCOM export over a small family database and compares the written records, bytes and
 * messages with the exact lines expected. ExportFixture fills the database in SetUp() with raw
 * SQL; a test then adds rows, sets fields of the shared options, calls Export() or ExportChecked()
 * and reads the result back through Record(), Lines() and Bytes(). Tests that insert more people
 * call SelectEveryone() again before they export. Rows of a person take ids worked out from his
 * own, so tests address them by number. The tests without the fixture check date conversion,
 * program names and the grammar checker itself, and one test reads an export back through the
 * importer.
 */
#include "GEDCOMExportSupport.h"

#include "eventtags/FootnoteSection.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMRecordsets.h"
#include "gedcom/export/GEDCOMExportDates.h"
#include "gedcom/export/GEDCOMExportMessages.h"
#include "gedcom/format/GEDCOMTags.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "model/EventsSet.h"
#include "model/IndNamesSet.h"
#include "model/NotesSet.h"
#include "platform/MessageBoxes.h"
#include "support/TestFiles.h"
#include "platform/ProgressView.h"
#include "platform/ProgressWnd.h"

#include <QDir>

#include <sys/stat.h>

namespace {

// Gives the integer that ParseDate() makes of a date text, the form the fixture stores in Sort
// Date, From Date and To Date. Expected lines are compared with dates formatted back from these
// integers, so a date must survive the round trip.
int SortDate(const char* text)
{
    QString date = QString::fromLatin1(text);
    return ParseDate(date, kParseSilent);
}

// A small family: John and Mary (dead) with their children Alice (living)
// and Tom (dead); Alice married Peter (living); Tom married Jane (dead).
class ExportFixture : public GedcomExportTest
{
public:
    // The base SetUp() runs first because Sql() needs its database. Tags and identifier types come
    // before the people, and SelectEveryone() comes last so that the selection covers the rows
    // just inserted.
    void SetUp() override
    {
        GedcomExportTest::SetUp();
        // The tags of the test alone, whatever a new database brings.
        Sql(QStringLiteral("DELETE FROM [Event Tags]"));
        // The rows below bring their own Type IDs, 1 to 6, and AddName() refers to a type by that
        // number, so the table has to start empty.
        Sql(QStringLiteral("DELETE FROM [Identifier Types]"));
        const QString tags = QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary], [Flags]) "
                                            "VALUES (?, 1033, ?, ?, ?)");
        // Secondary differs by how a tag uses its second person: MARR has 2, CHR 1, ASSO 3 and the
        // rest 0. OCCU alone carries flag 0x400, and it is the tag EventForms expects to follow
        // m_bAttributes.
        for (const auto& [tag, name, secondary, flags] : {std::tuple{"BIRT", "Birth", 0, 0x80},
                 std::tuple{"DEAT", "Death", 0, 0x80}, std::tuple{"MARR", "Marriage", 2, 0x80},
                 std::tuple{"CHR", "Christening", 1, 0}, std::tuple{"BAPL", "LDS Baptism", 0, 0},
                 std::tuple{"ASSO", "Associate", 3, 0}, std::tuple{"_MILT", "Military service", 0, 0},
                 std::tuple{"OCCU", "Occupation", 0, 0x400}, std::tuple{"SSN", "Social security", 0, 0}})
            Sql(tags, {QString::fromLatin1(tag), QString::fromLatin1(name), secondary, flags});
        const QString types = QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Class], "
                                             "[Name]) VALUES (?, ?, 1033, ?, ?)");
        // The first value is the type number passed to AddName(): 1 for a birth name, 2 for a
        // nickname, 3 and 4 for identifiers, 5 for a reference and 6 for an alternate name.
        // Renumbering these breaks the calls in the tests.
        for (const auto& [id, tag, kind, name] : {std::tuple{1, "NAME", 2, "Birth name"}, std::tuple{2, "NICK", 3, "Nickname"},
                 std::tuple{3, "SSN", 5, "Social security"}, std::tuple{4, "PASSPORT", 5, "Passport"},
                 std::tuple{5, "REFN", 6, "Reference"}, std::tuple{6, "_AKA", 2, "Also known as"}})
            Sql(types, {id, QString::fromLatin1(tag), kind, QString::fromLatin1(name)});

        // A person's id fixes the ids of his rows: his name is id * 10, his birth id * 1000 and
        // his death id * 1000 + 1. Person 4 therefore has name 40 and events 4000 and 4001, which
        // later tests use as literals.
        Person(1, "M", "John /Ashby/", "1 JAN 1840", "3 MAR 1901");
        Person(2, "F", "Mary /Brown/", "2 FEB 1845", "4 APR 1910");
        Person(3, "F", "Alice /Ashby/", "5 MAY 1950", nullptr);
        Person(4, "M", "Tom /Ashby/", "6 JUN 1870", "7 JUL 1940");
        Person(5, "M", "Peter /Cole/", "8 AUG 1948", nullptr);
        Person(6, "F", "Jane /Hill/", "9 SEP 1872", "10 OCT 1950");
        // Family 1 is the parents' and names both children, family 2 is Tom's and family 3 is
        // Alice's. Both partners of family 3 have no death, so the living filter acts on that
        // whole couple.
        Family(1, 1, 2, {3, 4});
        Family(2, 4, 6, {});
        Family(3, 5, 3, {});
        Event(100, "MARR", 1, 2, "12 DEC 1868");
        Event(101, "MARR", 5, 3, "1 JUN 1975");
        Event(102, "MARR", 4, 6, "2 JUL 1895");
        SelectEveryone();
    }

    // Passing nullptr for the death stores 0 as To Date and writes no DEAT event; this is how the
    // fixture makes a living person. The helper multiplies the id by 1000, so an id above about
    // two million would overflow an int.
    void Person(int id, const char* sex, const char* name, const char* born, const char* died)
    {
        Sql(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex], [From Date], [To Date]) VALUES (?, ?, ?, ?)"),
            {id, QString::fromLatin1(sex), SortDate(born), died ? SortDate(died) : 0});
        // Type 1 with flag 0x2 makes this the person's principal name, in sequence 0, ahead of the
        // names that tests add with sequence 1 and up.
        AddName(id * 10, id, name, 1, 0x2);
        Event(id * 1000, "BIRT", id, 0, born);
        if (died)
            Event(id * 1000 + 1, "DEAT", id, 0, died);
    }
    // Stores a name with its surname taken from between the slashes, so "John /Ashby/" gives
    // "Ashby". Flag 0x2 also sets the Principal column, and flag 0x1 marks a private name.
    void AddName(int nameId, int person, const char* name, int type, int flags, int sequence = 0)
    {
        const QString text = QString::fromUtf8(name);
        // Stays -1 when the name has no slash, as with a nickname or an identifier number; the
        // surname is then left as a null string instead of being cut from the start of the text.
        const qsizetype slash = text.indexOf(u'/');
        Sql(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Surname], [Type], [Flags], "
                           "[Principal], [Sequence]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {nameId, person, text, slash >= 0 ? text.mid(slash + 1).remove(u'/') : QString(), type, flags,
                (flags & 2) ? 1 : 0, sequence});
    }
    // Writes the family row and the link rows from both sides: one spouse link for each parent,
    // with Flags 2, and one child link for each child, with Flags 0x100. Both parents get a link,
    // so tests with unknown partners insert their rows by hand.
    void Family(int id, int father, int mother, const QList<int>& children)
    {
        Sql(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (?, ?, ?)"), {id, father, mother});
        for (int parent : {father, mother}) {
            Sql(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (?, ?, 2)"),
                {parent, id});
        }
        for (int child : children)
            Sql(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, ?)"),
                {child, id, 0x100});
    }
    // A couple event has its partners in primary and spouse; other names a further person, such as
    // the child christened. With nullptr as date the Sort Date is 0.
    void Event(int id, const char* tag, int primary, int spouse, const char* date, int other = 0)
    {
        // The Date column gets no text, so the dates these events export come from Sort Date
        // alone. Tests of date phrases insert their events themselves.
        Sql(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Sort Date], [Date]) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {id, QString::fromLatin1(tag), primary, spouse, other, date ? SortDate(date) : 0, QString()});
    }
    // Exports and checks the grammar; the file's lines.
    QStringList ExportChecked()
    {
        // EXPECT rather than ASSERT: a function that returns a value cannot use ASSERT, so after a
        // failed export the grammar check still runs on whatever Bytes() gives.
        EXPECT_TRUE(Export());
        const QStringList problems = CheckGedcom55(Bytes());
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        return Lines();
    }
};

// A new file gets the mode the user's other new files get; a file replaced
// keeps its own mode.
TEST_F(ExportFixture, AnExportedFileHasTheUsersUsualMode)
{
    // The mask drops the file type bits and keeps the permissions. A file that cannot be read by
    // stat gives -1, which equals no mode, so a missing file fails the comparison.
    const auto modeOf = [](const QString& path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    // The umask belongs to the whole process, so the old one is kept to be put back at the end.
    // With 022 a new file asked for as 0666 becomes 0644.
    const mode_t before = ::umask(022);
    options.m_strOutputPath = dir.filePath(QStringLiteral("open.ged"));
    EXPECT_TRUE(Export());
    EXPECT_EQ(modeOf(options.m_strOutputPath), 0644);
    ::umask(027);
    // A second name makes this a new file again, so the changed umask shows: 0666 without the bits
    // of 027 is 0640.
    options.m_strOutputPath = dir.filePath(QStringLiteral("group.ged"));
    EXPECT_TRUE(Export());
    EXPECT_EQ(modeOf(options.m_strOutputPath), 0640);
    // 0604 is a mode that neither umask above would give a new file. Seeing it after the next
    // export proves that the mode came from the file replaced, not from the umask, which would
    // have given 0640.
    ASSERT_EQ(::chmod(QFile::encodeName(options.m_strOutputPath).constData(), 0604), 0);
    EXPECT_TRUE(Export());
    EXPECT_EQ(modeOf(options.m_strOutputPath), 0604);
    ::umask(before);
    // No work file is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".ged.")), QStringList());
}

TEST_F(ExportFixture, HeaderNamesTheFileAloneAndItsCharacterSet)
{
    // The name holds a blank and the path holds folders; the header is expected to give the bare
    // name, blank included.
    options.m_strOutputPath = dir.filePath(QStringLiteral("Ashby family.ged"));
    ExportChecked();
    // The whole record is compared, date and time included, so the export has to run against the
    // fixed clock of the tests. A header line added or moved in the exporter must be changed here
    // as well.
    const QStringList head = Record(QStringLiteral("0 HEAD"));
    EXPECT_EQ(head,
        (QStringList{"0 HEAD", "1 SOUR TAMRIX", "2 VERS 1.0", "2 NAME Tamrix Family History", "2 CORP Quillfern Works",
            "3 ADDR PO Box 1700", "4 CONT Hobart TAS 7001, Australia", "1 DATE 05 MAR 2024", "2 TIME 14:30:15",
            "1 SUBM @SUBM1@", "1 FILE Ashby family.ged", "1 GEDC", "2 VERS 5.5.1", "2 FORM LINEAGE-LINKED",
            "1 CHAR UTF-8"}));
    // A database without researchers names a stand-in, whose record is
    // written before the trailer.
    EXPECT_EQ(Record(QStringLiteral("0 @SUBM1@ SUBM")), (QStringList{"0 @SUBM1@ SUBM", "1 NAME Not recorded"}));
    EXPECT_EQ(Lines().back(), QStringLiteral("0 TRLR"));

    options.m_strDestination = QStringLiteral("LEGACY");
    options.m_strCopr = QStringLiteral("(c) the Ashby family");
    options.m_strHeaderNote = QStringLiteral("Sent to cousins");
    // The values 0 to 3 are the known sets, as the next test lists them; 7 lies outside them.
    // Export() is called without the grammar check for this header.
    options.m_nCharSet = 7;
    ASSERT_TRUE(Export());
    const QStringList more = Record(QStringLiteral("0 HEAD"));
    EXPECT_TRUE(more.contains(QStringLiteral("1 DEST LEGACY")));
    EXPECT_TRUE(more.contains(QStringLiteral("1 COPR (c) the Ashby family")));
    EXPECT_TRUE(more.contains(QStringLiteral("1 NOTE Sent to cousins")));
    // A character set outside the four names none.
    EXPECT_FALSE(more.join(u'\n').contains(QStringLiteral("CHAR")));
}

TEST_F(ExportFixture, CharacterSetsGiveTheirByteMarksAndCharWords)
{
    struct Case
    {
        int charSet;
        QByteArray start;
        const char* word;
    };
    // The literals are split after the hex escapes because an escape takes in every hex digit that
    // follows: without the split, the 0 of "0 HEAD" would become part of it. The UTF-16 start is
    // given its length, 4, since it contains a zero byte that would end it early.
    const Case cases[] = {
        {0, QByteArray("0 HEAD\r\n"), "1 CHAR ANSI"},
        {1, QByteArray("0 HEAD\r\n"), "1 CHAR ANSEL"},
        {2, QByteArray("\xFF\xFE" "0\0", 4), "1 CHAR UNICODE"},
        {3, QByteArray("\xEF\xBB\xBF" "0 HEAD\r\n"), "1 CHAR UTF-8"},
    };
    for (const Case& c : cases) {
        options.m_nCharSet = c.charSet;
        ASSERT_TRUE(Export());
        const QByteArray bytes = Bytes();
        EXPECT_TRUE(bytes.startsWith(c.start)) << c.charSet;
        // For UTF-16 the two mark bytes are skipped and the rest is counted in units of two bytes.
        // The other sets are read as Latin-1, which is enough to find the CHAR line, as it holds
        // ASCII alone.
        QString text = c.charSet == 2 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2)
                                      : QString::fromLatin1(bytes);
        // The line end is part of the search, so a longer character set word that merely begins
        // with the expected one would not match.
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.word) + QStringLiteral("\r\n"))) << c.charSet;
    }
}

TEST_F(ExportFixture, IndividualAndFamilyRecordsOfTheCouple)
{
    // Change dates are switched off so that no CHAN lines follow and the records can be compared
    // whole.
    options.m_bChangeDates = 0;
    ExportChecked();
    // The marriage is absent here: a couple's event is written in the family record, and the
    // person only points to the family. The order is names, sex, events, then family links.
    EXPECT_EQ(Record(QStringLiteral("0 @I1@ INDI")),
        (QStringList{"0 @I1@ INDI", "1 NAME John /Ashby/", "1 SEX M", "1 BIRT", "2 DATE 1 JAN 1840", "1 DEAT",
            "2 DATE 3 MAR 1901", "1 FAMS @F1@", "2 _PREF Y"}));
    // Children come in the order of their links, not by birth: Alice, born in 1950, stands before
    // Tom, born in 1870.
    EXPECT_EQ(Record(QStringLiteral("0 @F1@ FAM")),
        (QStringList{"0 @F1@ FAM", "1 HUSB @I1@", "1 WIFE @I2@", "1 CHIL @I3@", "1 CHIL @I4@", "1 MARR",
            "2 DATE 12 DEC 1868"}));
    // The counter takes in people alone, here the six of the fixture; families and other records
    // do not raise it.
    EXPECT_EQ(written, 6);
}

// The living filter: what a living individual's record holds, and what the
// families and events around her still say of her.
TEST_F(ExportFixture, LivingFilterForms)
{
    // The word Leeds occurs in this note and nowhere else in the database, so finding it in the
    // file tells whether a living person's note got out.
    Sql(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', 3, 'G', 'Lives in Leeds')"));
    options.m_bChangeDates = 0;
    struct Case
    {
        int living;
        QStringList alice;  // her record; empty: none
        bool marriage;      // the couple event of her family
        bool pointers;      // FAMS/CHIL pointers name her
    };
    // Form 0 leaves her out, 1 writes everything, 2 keeps name, sex and family links but drops
    // events and notes, and 3 and 4 replace her name by "Female /Living/". In forms 3 and 4 her
    // record has no family links, yet her parents' family still lists her as a child.
    const Case cases[] = {
        {0, {}, false, false},
        {1, {"0 @I3@ INDI", "1 NAME Alice /Ashby/", "1 SEX F", "1 BIRT", "2 DATE 5 MAY 1950", "1 FAMC @F1@",
                "2 _PREF Y", "1 FAMS @F3@", "2 _PREF Y", "1 NOTE Lives in Leeds"},
            true, true},
        {2, {"0 @I3@ INDI", "1 NAME Alice /Ashby/", "1 SEX F", "1 FAMC @F1@", "2 _PREF Y", "1 FAMS @F3@", "2 _PREF Y"},
            false, true},
        {3, {"0 @I3@ INDI", "1 NAME Female /Living/", "1 SEX F"}, false, true},
        {4, {"0 @I3@ INDI", "1 NAME Female /Living/", "1 SEX F"}, false, true},
    };
    for (const Case& c : cases) {
        options.m_nLiving = c.living;
        const QStringList lines = ExportChecked();
        EXPECT_EQ(Record(QStringLiteral("0 @I3@ INDI")), c.alice) << c.living;
        // Family 3 joins two living people, Alice and Peter. With form 0 the record is absent and
        // Record() gives no lines, so the search for MARR is false without a special case.
        const QStringList family = Record(QStringLiteral("0 @F3@ FAM"));
        EXPECT_EQ(family.contains(QStringLiteral("1 MARR")), c.marriage) << c.living;
        EXPECT_EQ(lines.contains(QStringLiteral("1 CHIL @I3@")), c.pointers) << c.living;
        // The note text may appear in form 1 alone; the search covers the whole file, so it would
        // also be found if it had moved to another record.
        EXPECT_EQ(lines.join(u'\n').contains(QStringLiteral("Leeds")), c.living == 1) << c.living;
        // Her parents' family and the dead brother are untouched.
        EXPECT_TRUE(lines.contains(QStringLiteral("0 @I4@ INDI"))) << c.living;
        EXPECT_TRUE(Record(QStringLiteral("0 @F1@ FAM")).contains(QStringLiteral("1 MARR"))) << c.living;
    }
    // Both partners of family 3 living and left out: no FAM record at all.
    options.m_nLiving = 0;
    const QStringList lines = ExportChecked();
    EXPECT_FALSE(lines.contains(QStringLiteral("0 @F3@ FAM")));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("@F3@")));
    // Six people less the two living ones, Alice and Peter.
    EXPECT_EQ(written, 4);
}

TEST_F(ExportFixture, NamesPiecesAndIdentifiers)
{
    options.m_bChangeDates = 0;
    AddName(41, 4, "Tommy", 2, 0, 1);             // nickname: a piece of the name above
    AddName(42, 4, "Thomas", 6, 0, 2);            // an alternate name without a slash
    AddName(43, 4, "123-45-6789", 3, 0, 3);       // SSN
    AddName(44, 4, "X1234567", 4, 0, 4);          // another identifier
    AddName(45, 4, "REF-9", 5, 0, 5);             // a user reference
    AddName(46, 4, "Secret /Name/", 6, 0x1, 6);   // private
    ExportChecked();
    // The nickname becomes a NICK piece under the name before it, a name without slashes gets an
    // empty pair, and SSN and REFN use their own tags. The passport has no tag in the grammar and
    // goes as a NAME with its type. REFN is followed directly by SEX, which shows that the private
    // name of sequence 6 is missing.
    EXPECT_EQ(Record(QStringLiteral("0 @I4@ INDI")).mid(0, 12),
        (QStringList{"0 @I4@ INDI", "1 NAME Tom /Ashby/", "2 NICK Tommy", "1 NAME Thomas //", "2 _TYPE _AKA",
            "1 SSN 123-45-6789", "1 NAME X1234567", "2 _TYPE PASSPORT", "1 REFN REF-9", "1 SEX M", "1 BIRT",
            "2 DATE 6 JUN 1870"}));

    // Only one NAME without alternate names, and no pieces.
    options.m_bAlternateNames = 0;
    // With both options off, the principal name alone remains: the nickname, the other identifiers
    // and the reference of the first run are gone too.
    options.m_bIdentifiers = 0;
    ExportChecked();
    const QStringList record = Record(QStringLiteral("0 @I4@ INDI"));
    EXPECT_EQ(record.mid(0, 3), (QStringList{"0 @I4@ INDI", "1 NAME Tom /Ashby/", "1 SEX M"}));
    EXPECT_FALSE(record.join(u'\n').contains(QStringLiteral("Secret")));
}

TEST_F(ExportFixture, EventForms)
{
    options.m_bChangeDates = 0;
    // Inserted by hand because Event() has no parameter for the Type column, from which the
    // status, the TYPE detail and the RELA word below come.
    Sql(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Type], [Sort Date]) VALUES "
                       "(200, 'BAPL', 4, 'Completed', ?), (201, 'BAPL', 1, 'Done.', ?), "
                       "(202, '_MILT', 4, 'Navy', 0), (203, 'ASSO', 4, 'Godfather', 0), (204, 'OCCU', 4, '', 0)"),
        {SortDate("1 MAY 1900"), SortDate("2 JUN 1880")});
    // Person 1 becomes the associate of event 203, whose Primary is person 4. The pointer is
    // expected in the record of person 4 alone.
    Sql(QStringLiteral("UPDATE [Events] SET [Other] = 1 WHERE [ID] = 203"));
    Sql(QStringLiteral("UPDATE [Events] SET [Text] = 'Farmer' WHERE [ID] = 204"));
    ExportChecked();
    // Joining the lines with a bar lets one search check both the lines and their order, with
    // nothing between them.
    const QString tom = Record(QStringLiteral("0 @I4@ INDI")).join(u'|');
    // A status word: STAT as stored, and the date at level 2.
    EXPECT_TRUE(tom.contains(QStringLiteral("1 BAPL|2 STAT Completed|2 DATE 1 MAY 1900"))) << tom.toStdString();
    // A tag other programs do not know: EVEN with its name as TYPE.
    EXPECT_TRUE(tom.contains(QStringLiteral("1 EVEN|2 TYPE Military service; Navy"))) << tom.toStdString();
    EXPECT_TRUE(tom.contains(QStringLiteral("1 ASSO @I1@|2 TYPE INDI|2 RELA Godfather"))) << tom.toStdString();
    EXPECT_TRUE(tom.contains(QStringLiteral("1 OCCU Farmer"))) << tom.toStdString();
    // Not a status word: the date stays the ordinance's own.
    const QString john = Record(QStringLiteral("0 @I1@ INDI")).join(u'|');
    // The closing "1 " shows that the event ends after its date, so no further line hangs below
    // the status.
    EXPECT_TRUE(john.contains(QStringLiteral("1 BAPL|2 STAT Done.|2 DATE 2 JUN 1880|1 "))) << john.toStdString();
    // The associate's own record does not repeat the association.
    EXPECT_FALSE(john.contains(QStringLiteral("ASSO")));

    // Births only, attributes briefly: the occupation keeps its first line.
    options.m_nEvents = 2;
    ExportChecked();
    const QString brief = Record(QStringLiteral("0 @I4@ INDI")).join(u'|');
    EXPECT_TRUE(brief.contains(QStringLiteral("1 BIRT|2 DATE 6 JUN 1870")));
    EXPECT_TRUE(brief.contains(QStringLiteral("1 OCCU Farmer")));
    EXPECT_FALSE(brief.contains(QStringLiteral("DEAT")));
    EXPECT_FALSE(brief.contains(QStringLiteral("MILT")));
    options.m_bAttributes = 0;
    ExportChecked();
    EXPECT_FALSE(Record(QStringLiteral("0 @I4@ INDI")).join(u'|').contains(QStringLiteral("OCCU")));
}

TEST_F(ExportFixture, CitationBlockAndQualityValues)
{
    options.m_bChangeDates = 0;
    // The title goes to TITL and the short name to _NAME, so the two are given different texts.
    Sql(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Title]) VALUES (12, 'Register', 'Parish register')"));
    struct Case
    {
        int support;
        const char* quay; // nullptr: no QUAY line
    };
    // The QUAY value is the stored support less 2: 2 gives 0, 4 gives 2 and 5 gives 3. The values
    // 0, 1 and 255 give no line at all.
    const Case cases[] = {{0, nullptr}, {1, nullptr}, {2, "4 QUAY 0"}, {4, "4 QUAY 2"}, {5, "4 QUAY 3"}, {255, nullptr}};
    for (const Case& c : cases) {
        // The citation is replaced on each turn, so the birth carries exactly one. Data Item Code
        // 16 with reference 4000 ties it to the birth of person 4.
        Sql(QStringLiteral("DELETE FROM [Citations]"));
        Sql(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref], [Where In Source], "
                           "[Excerpt Text], [Credibility], [Support]) VALUES (16, 4000, 12, 'p. 7', 'born at home', 3, ?)"),
            {c.support});
        ExportChecked();
        QStringList expected{"1 BIRT", "2 DATE 6 JUN 1870", "2 SOUR @S12@", "3 PAGE p. 7", "3 DATA", "4 TEXT born at home"};
        // The table writes the line with level 4, while a citation under an event stands at level
        // 2 and its parts at level 3. The first character is therefore exchanged: "4 QUAY 2" is
        // expected as "3 QUAY 2".
        if (c.quay)
            expected << QString::fromLatin1(c.quay).replace(0, 1, u'3');
        expected << "3 _DETAIL" << "4 _CREDIBILITY 3";
        const QStringList tom = Record(QStringLiteral("0 @I4@ INDI"));
        // The comparison starts at the birth and runs for as many lines as are expected, so an
        // extra or missing line inside the citation shifts the rest and fails.
        const qsizetype at = tom.indexOf(QStringLiteral("1 BIRT"));
        EXPECT_EQ(tom.mid(at, expected.size()), expected) << c.support;
        // The cited source is written, as a record of its own.
        EXPECT_EQ(Record(QStringLiteral("0 @S12@ SOUR")).mid(0, 3),
            (QStringList{"0 @S12@ SOUR", "1 TITL Parish register", "1 _NAME Register"}));
    }
    // Sources not exported: no citation points to a record that is absent.
    options.m_bSources = 0;
    const QStringList lines = ExportChecked();
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("@S12@")));
}

// A place's coordinates go under the place of each event there, in decimal
// degrees after the hemisphere letter; a place with one of the two, or
// none, writes no MAP.
TEST_F(ExportFixture, EventPlacesCarryTheirCoordinates)
{
    options.m_bChangeDates = 0;
    // Coordinates are stored as degrees, minutes and seconds in one number, negative for south and
    // west. 483000 is 48 degrees 30 minutes, so N48.5; -21500 is 2 degrees 15 minutes, so W2.25;
    // -335212 is 33 + 52/60 + 12/3600, so S33.87. The third place has no longitude.
    Sql(QStringLiteral("INSERT INTO [Places] ([ID], [Level], [Latitude], [Longitude]) VALUES (1, 5, 483000, -21500), "
                       "(2, 5, -335212, 1511236), (3, 5, 415200, NULL)"));
    Sql(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name], [Sequence]) VALUES "
                       "(7, 1, 5, 'Springfield', 1), (8, 2, 5, 'Sydney', 1), (9, 3, 5, 'Chicago', 1)"));
    // An event's Place holds the id of a place name, here 7, and not the id of the place, 1. The
    // coordinates are found from the name through its Place ID.
    Sql(QStringLiteral("UPDATE [Events] SET [Place] = 7 WHERE [ID] = 1000"));
    Sql(QStringLiteral("UPDATE [Events] SET [Place] = 8 WHERE [ID] = 2000"));
    Sql(QStringLiteral("UPDATE [Events] SET [Place] = 9 WHERE [ID] = 4000"));
    ExportChecked();
    // Gives the lines below the first BIRT of a record, up to the next line of level 1. Without a
    // birth the loop does not start and the list is empty, which fails the comparison.
    const auto birth = [this](const char* head) {
        const QStringList lines = Record(QString::fromLatin1(head));
        const qsizetype at = lines.indexOf(QStringLiteral("1 BIRT"));
        QStringList out;
        for (qsizetype i = at + 1; at >= 0 && i < lines.size() && !lines[i].startsWith(u'1'); ++i)
            out << lines[i];
        return out;
    };
    EXPECT_EQ(birth("0 @I1@ INDI"),
        (QStringList{"2 DATE 1 JAN 1840", "2 PLAC Springfield", "3 MAP", "4 LATI N48.5", "4 LONG W2.25"}));
    EXPECT_EQ(birth("0 @I2@ INDI"),
        (QStringList{"2 DATE 2 FEB 1845", "2 PLAC Sydney", "3 MAP", "4 LATI S33.87", "4 LONG E151.21"}));
    EXPECT_EQ(birth("0 @I4@ INDI"), (QStringList{"2 DATE 6 JUN 1870", "2 PLAC Chicago"}));
}

TEST_F(ExportFixture, PublicationForms)
{
    options.m_bChangeDates = 0;
    Sql(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (1, 5)"));
    Sql(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name], [Sequence]) VALUES (7, 1, 5, 'Springfield', 1)"));
    struct Case
    {
        // An empty publisher stands for a NULL column, place 0 for no place, and nullptr for a
        // date that is not set.
        QString publisher;
        int place;
        const char* date;
        const char* original;
        QStringList lines;
    };
    // The PUBL line is put together from the parts present: original date with "; reprint", place,
    // publisher and date, with the separators of absent parts left out. The parts also follow as
    // separate lines; _PUBLISHER is written even when it has no value, the others just when set.
    const Case cases[] = {
        {"Eagle Press", 0, nullptr, nullptr, {"1 PUBL Eagle Press", "2 _PUBLISHER Eagle Press"}},
        {"Eagle Press", 7, "1901", "1850",
            {"1 PUBL 1850; reprint, Springfield: Eagle Press, 1901", "2 _PUBPLACE Springfield",
                "2 _PUBLISHER Eagle Press", "2 _PUBDATE 1901", "2 _PUBORIGDATE 1850"}},
        {QString(), 7, "1901", nullptr, {"1 PUBL Springfield: 1901", "2 _PUBPLACE Springfield", "2 _PUBLISHER", "2 _PUBDATE 1901"}},
        {QString(), 0, nullptr, "1850", {"1 PUBL 1850; reprint", "2 _PUBLISHER", "2 _PUBORIGDATE 1850"}},
    };
    // No citation in this test names the source, so with the option on it would be left out and
    // there would be no record to compare.
    options.m_bReferencedSourcesOnly = 0;
    for (const Case& c : cases) {
        Sql(QStringLiteral("DELETE FROM [Sources]"));
        Sql(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Publisher], [Place], [Sort Date], [Pub Original Sort Date]) "
                           "VALUES (1, 'Book', ?, ?, ?, ?)"),
            {c.publisher.isEmpty() ? QVariant() : QVariant(c.publisher), c.place, c.date ? SortDate(c.date) : 0,
                c.original ? SortDate(c.original) : 0});
        ExportChecked();
        const QStringList source = Record(QStringLiteral("0 @S1@ SOUR"));
        // The first expected line locates the block; ASSERT_GE stops the test if it is absent, and
        // the rest is compared as one unbroken run.
        const qsizetype at = source.indexOf(c.lines.front());
        ASSERT_GE(at, 0) << source.join(u'|').toStdString();
        EXPECT_EQ(source.mid(at, c.lines.size()), c.lines);
    }
}

TEST_F(ExportFixture, RepositoriesAreNumberedInTheOrderSourcesNameThem)
{
    options.m_bChangeDates = 0;
    options.m_bReferencedSourcesOnly = 0;
    Sql(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (1, 6), (2, 6)"));
    Sql(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name], [Sequence]) VALUES "
                       "(30, 1, 6, 'Record Office', 1), (31, 2, 6, 'Town Library', 1)"));
    // Source 1 names place name 31 and source 2 names 30, so 31 becomes RP1 and 30 becomes RP2,
    // although 30 has the lower id. Source 3 names 31 again and must reuse RP1. Type 34 makes the
    // reference a place name; with type 0 in source 4 the same kind of number is not followed.
    Sql(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Repository Type], [Repository Ref], [Locater]) VALUES "
                       "(1, 'A', 34, 31, 'Shelf 4'), (2, 'B', 34, 30, NULL), (3, 'C', 34, 31, NULL), (4, 'D', 0, 30, 'Box 2')"));
    const QStringList lines = ExportChecked();
    EXPECT_TRUE(Record(QStringLiteral("0 @S1@ SOUR")).join(u'|').contains(QStringLiteral("1 REPO @RP1@|2 CALN Shelf 4")));
    EXPECT_TRUE(Record(QStringLiteral("0 @S2@ SOUR")).contains(QStringLiteral("1 REPO @RP2@")));
    EXPECT_TRUE(Record(QStringLiteral("0 @S3@ SOUR")).contains(QStringLiteral("1 REPO @RP1@")));
    // Not a place name: the locater as a note, no repository.
    const QString fourth = Record(QStringLiteral("0 @S4@ SOUR")).join(u'|');
    EXPECT_FALSE(fourth.contains(QStringLiteral("REPO")));
    EXPECT_TRUE(fourth.contains(QStringLiteral("1 NOTE Box 2|2 _TYPE Locater")));
    EXPECT_EQ(Record(QStringLiteral("0 @RP1@ REPO")), (QStringList{"0 @RP1@ REPO", "1 NAME Town Library"}));
    EXPECT_EQ(Record(QStringLiteral("0 @RP2@ REPO")), (QStringList{"0 @RP2@ REPO", "1 NAME Record Office"}));
    // The pattern takes record heads at level 0 and skips the REPO pointers in the sources. Three
    // sources name repositories, but two records must result.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^0 .* REPO$"))).size(), 2);
}

TEST_F(ExportFixture, MediaAsRecordsAndInline)
{
    options.m_bChangeDates = 0;
    QDir(dir.path()).mkdir(QStringLiteral("pictures"));
    // The database gets this full path, while the file is expected to name the picture relative to
    // the folder of the output, as pictures/wedding.jpg.
    const QString picture = dir.filePath(QStringLiteral("pictures/wedding.jpg"));
    Sql(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Title], [Name], [File Name], [Media Format], [Setting], [Media Type], "
                       "[StartPos]) VALUES (5, 'Wedding', 'wedding', ?, 'jpg', 0, 3, 12.9), (6, 'Portrait', 'p1', '', NULL, 9, NULL, 0)"),
        {picture});
    // For person 1 the second link is marked, so the order of the links and the choice of the
    // primary differ. The family has a single link without a mark.
    Sql(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) VALUES "
                       "('I', 1, 5, 0), ('I', 1, 6, 1), ('F', 1, 5, 0)"));
    options.m_bMediaInline = 0;
    ExportChecked();
    const QString john = Record(QStringLiteral("0 @I1@ INDI")).join(u'|');
    // Under a pointer only the form, title and file; the marked link is primary.
    EXPECT_TRUE(john.contains(QStringLiteral("1 OBJE @M5@|2 FORM jpg|2 TITL Wedding|2 FILE pictures/wedding.jpg|1 OBJE @M6@|"
                                             "2 FORM unknown|2 TITL Portrait|2 FILE ???|2 _PRIM Y")))
        << john.toStdString();
    EXPECT_EQ(Record(QStringLiteral("0 @M5@ OBJE")),
        (QStringList{"0 @M5@ OBJE", "1 FORM jpg", "1 TITL Wedding", "1 FILE pictures/wedding.jpg",
            "1 _SETTING Personal/Family", "1 _SUBJECT Individual", "1 _TYPE VIDEO", "1 _STARTPOS 12"}));
    // No link marked: the first one written is primary.
    EXPECT_TRUE(Record(QStringLiteral("0 @F1@ FAM")).join(u'|').contains(QStringLiteral("1 OBJE @M5@|2 FORM jpg|2 TITL Wedding|"
                                                                                      "2 FILE pictures/wedding.jpg|2 _PRIM Y")));

    // Inline, the item has no record of its own, so each link carries the full details one level
    // deeper, and the family repeats what the M5 record held in the first run.
    options.m_bMediaInline = 1;
    const QStringList lines = ExportChecked();
    EXPECT_FALSE(lines.contains(QStringLiteral("0 @M5@ OBJE")));
    EXPECT_TRUE(Record(QStringLiteral("0 @F1@ FAM")).join(u'|').contains(QStringLiteral("1 OBJE|2 FORM jpg|2 TITL Wedding|"
        "2 FILE pictures/wedding.jpg|2 _SETTING Personal/Family|2 _SUBJECT Individual|2 _TYPE VIDEO|2 _STARTPOS 12|2 _PRIM Y")));
}

TEST_F(ExportFixture, NotesArePlainTextWithoutPrivatePassages)
{
    options.m_bChangeDates = 0;
    // The note mixes formatting codes, a paragraph break, a private passage between escaped braces
    // and an at sign. The codes disappear, the break becomes a CONT line, the passage is removed
    // with one of its blanks, and the at sign is doubled. The family's note is long enough to need
    // splitting.
    Sql(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES "
                       "('I', 1, 'G', ?), ('I', 1, 'R', 'Check the census'), ('F', 1, 'G', ?)"),
        {QStringLiteral("A \\b bold\\b0  farmer\\par Moved \\{in secret\\} to Leeds @ home."),
            QString(200, u'x') + QStringLiteral(" end")});
    ExportChecked();
    const QStringList john = Record(QStringLiteral("0 @I1@ INDI"));
    const qsizetype note = john.indexOf(QStringLiteral("1 NOTE A bold farmer"));
    ASSERT_GE(note, 0) << john.join(u'|').toStdString();
    // The general note has no type line, while the research note, stored with type R, gets a _TYPE
    // below it.
    EXPECT_EQ(john.mid(note, 4), (QStringList{"1 NOTE A bold farmer", "2 CONT Moved to Leeds @@ home.",
                                      "1 NOTE Check the census", "2 _TYPE Research"}));
    for (const QString& line : Lines())
        EXPECT_FALSE(line.contains(u'\\')) << line.toStdString();
    // A long note runs on CONC lines no longer than the line width.
    const QStringList family = Record(QStringLiteral("0 @F1@ FAM"));
    EXPECT_TRUE(family.join(u'|').contains(QStringLiteral("2 CONC")));
    // The 2 added stands for the carriage return and line feed, which count towards the width of
    // 72.
    for (const QString& line : family)
        EXPECT_LE(line.size() + 2, 72) << line.toStdString();

    // The option and the program's own destination are set together, so the test shows their joint
    // effect and does not say what one of them does alone.
    options.m_bPrivateText = 1;
    options.m_strDestination = QStringLiteral("TAMRIX");
    ExportChecked();
    EXPECT_TRUE(Lines().join(u'\n').contains(QStringLiteral("in secret")));
    // The database holds two general notes and one research note, so with both kinds off no line
    // of the file may contain NOTE.
    options.m_bGeneralNotes = 0;
    options.m_bResearchNotes = 0;
    ExportChecked();
    EXPECT_FALSE(Lines().join(u'\n').contains(QStringLiteral("NOTE")));
}

TEST_F(ExportFixture, ChangeDatesWithAndWithoutTime)
{
    // A stamp at midnight counts as a date without a time, so this person's CHAN block has no TIME
    // line. The others get 09:05:07, which must come back to the second, with its leading zeros.
    Sql(QStringLiteral("UPDATE [Individuals] SET [Change Date] = ? WHERE [ID] = 1"),
        {DbDateTime::FromDateTime(QDateTime(QDate(2023, 11, 2), QTime(0, 0))).GetDays()});
    // The third person shares the second one's stamp, as records imported
    // together do.
    Sql(QStringLiteral("UPDATE [Individuals] SET [Change Date] = ? WHERE [ID] IN (2, 3)"),
        {DbDateTime::FromDateTime(QDateTime(QDate(2023, 11, 2), QTime(9, 5, 7))).GetDays()});
    // Person 4 has no stamp and must get no CHAN block, instead of one with an empty or invented
    // date.
    Sql(QStringLiteral("UPDATE [Individuals] SET [Change Date] = NULL WHERE [ID] = 4"));
    ExportChecked();
    // CHAN closes the record, so the block is compared with the last lines: three with a time, two
    // without.
    EXPECT_EQ(Record(QStringLiteral("0 @I3@ INDI")).mid(Record(QStringLiteral("0 @I3@ INDI")).size() - 3),
        (QStringList{"1 CHAN", "2 DATE 02 NOV 2023", "3 TIME 09:05:07"}));
    EXPECT_EQ(Record(QStringLiteral("0 @I1@ INDI")).mid(Record(QStringLiteral("0 @I1@ INDI")).size() - 2),
        (QStringList{"1 CHAN", "2 DATE 02 NOV 2023"}));
    EXPECT_EQ(Record(QStringLiteral("0 @I2@ INDI")).mid(Record(QStringLiteral("0 @I2@ INDI")).size() - 3),
        (QStringList{"1 CHAN", "2 DATE 02 NOV 2023", "3 TIME 09:05:07"}));
    EXPECT_FALSE(Record(QStringLiteral("0 @I4@ INDI")).contains(QStringLiteral("1 CHAN")));
    options.m_bChangeDates = 0;
    ExportChecked();
    EXPECT_FALSE(Lines().contains(QStringLiteral("1 CHAN")));
}

// Stored dates of every form become values of the GEDCOM 5.5 grammar.
TEST(GedcomExportDates, StoredFormsBecomeGrammarForms)
{
    // The first field is the date as formatted, the second the text stored with it and the third
    // the value expected in the file.
    struct Case
    {
        const char* formatted;
        const char* stored;
        const char* value;
    };
    // Four groups of rules are covered: values the grammar knows pass unchanged; a phrase is added
    // after INT in one pair of parentheses, without nested ones; a range with one end missing
    // turns into AFT or BEF; and what the grammar cannot read, such as MARCH spelled out, becomes
    // a phrase alone. Text already in parentheses gets no second pair.
    const Case cases[] = {
        {"5 MAR 1850", "", "5 MAR 1850"},
        {"ABT 1850", "", "ABT 1850"},
        {"BET 1850 AND 1860", "", "BET 1850 AND 1860"},
        {"FROM 1850 TO 1860", "", "FROM 1850 TO 1860"},
        {"INT 5 MAR 1850", "about Lady Day 1850", "INT 5 MAR 1850 (about Lady Day 1850)"},
        {"INT 5 MAR 1850 (Lady Day)", "", "INT 5 MAR 1850 (Lady Day)"},
        // A qualified date with a phrase: the qualifier stays in the phrase.
        {"INT 1800 (BEF 1800 (by the register))", "(by the register)", "INT 1800 (BEF 1800 by the register)"},
        {"INT 1890 (ABT 1890 after the flood)", "(after the flood)", "INT 1890 (ABT 1890 after the flood)"},
        {"BET 1850", "", "AFT 1850"},
        {"BET AND 1860", "", "BEF 1860"},
        {"1713/14", "", "1713/14"},
        {"@#DJULIAN@ 5 MAR 1700", "", "@#DJULIAN@ 5 MAR 1700"},
        {"Spring 1850", "Spring 1850", "(Spring 1850)"},
        {"5 MARCH 1850", "(5 March 1850)", "(5 March 1850)"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const QString value = GedcomGrammarDate(QString::fromLatin1(c.formatted), QString::fromLatin1(c.stored));
        EXPECT_EQ(value, QString::fromLatin1(c.value)) << c.formatted;
        // An empty date gives an empty value, and a DATE line without a value would not be a file
        // worth checking.
        if (!value.isEmpty()) {
            // The smallest file the checker accepts, with a header, a submitter and a trailer, so
            // a reported problem can come from the date alone.
            const QByteArray file = "0 HEAD\r\n1 SUBM @U1@\r\n1 DATE " + value.toUtf8() + "\r\n0 @U1@ SUBM\r\n0 TRLR\r\n";
            EXPECT_TRUE(CheckGedcom55(file).isEmpty()) << c.formatted;
        }
    }
    // The checker of the tests refuses what 5.5 does not have.
    for (const char* bad : {"INT 5 MAR 1850", "BET 1850", "5 MARCH 1850", "32 MAR 1850", "MAR 5 1850"})
        EXPECT_FALSE(CheckGedcom55(QByteArray("0 HEAD\r\n1 SUBM @U1@\r\n1 DATE ") + bad + "\r\n0 @U1@ SUBM\r\n0 TRLR\r\n")
                         .isEmpty())
            << bad;
}

// The checker of the tests: each fault of a small file is found, and the
// file without it passes.
TEST(GedcomGrammarChecker, FindsEachFault)
{
    // This file must pass as a whole, since the faults below are made by changing one piece of it.
    // The CONC cuts inside the word "word", which is the correct way to split a text.
    const QString good = QStringLiteral(
        "0 HEAD\n1 SUBM @U1@\n0 @I1@ INDI\n1 NOTE A long wo\n2 CONC rd cut inside\n1 SOUR @S1@\n2 PAGE folio 9\n"
        "0 @S1@ SOUR\n1 REPO @R1@\n2 CALN 12/3\n0 @R1@ REPO\n1 NAME Office\n1 WWW https://example.org\n"
        "0 @U1@ SUBM\n1 NAME Ruth\n0 TRLR\n");
    // The text is taken by value because replace() changes it in place; the line ends are turned
    // into the carriage return and line feed pairs of a real export.
    const auto check = [](QString text) {
        return CheckGedcom55(text.replace(u'\n', QStringLiteral("\r\n")).toUtf8());
    };
    ASSERT_TRUE(check(good).isEmpty()) << check(good).join(u'\n').toStdString();
    // Each row changes one piece of the good file and names part of the message expected. The two
    // CONC rows put the blank on either side of the cut, since readers may drop it in both places.
    const struct {
        const char* from;
        const char* to;
        const char* problem;
    } faults[] = {
        {"1 SUBM @U1@\n", "", "the header names no submitter"},
        {"1 NOTE A long wo\n2 CONC rd", "1 NOTE A long \n2 CONC word", "a CONC cut at a blank"},
        {"1 NOTE A long wo\n2 CONC rd", "1 NOTE A long\n2 CONC  word", "a CONC cut at a blank"},
        {"2 PAGE folio 9\n", "2 PAGE fol\n3 CONC io 9\n", "a continuation under PAGE"},
        {"2 PAGE folio 9\n", "2 PAGE folio\n3 CONT 9\n", "a continuation under PAGE"},
        {"2 CALN 12/3\n", "2 CALN 12\n3 CONT 3\n", "a continuation under CALN"},
        {"2 CALN 12/3\n", "2 CALN 12/3\n3 CONC 4\n", "a continuation under CALN"},
        {"1 WWW", "1 WEB", "WEB is no GEDCOM tag"},
    };
    for (const auto& fault : faults) {
        // replace() changes each occurrence, so the text searched for must stand in the good file
        // once. If it did not occur, the file would stay good and the count of 1 below would fail.
        QString bad = good;
        bad.replace(QString::fromUtf8(fault.from), QString::fromUtf8(fault.to));
        const QStringList problems = check(bad);
        // Exactly one problem is required, so a fault that also upset another rule of the checker
        // would show up here.
        EXPECT_EQ(problems.size(), 1) << fault.to << "\n" << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems.join(u'\n').contains(QLatin1String(fault.problem))) << problems.join(u'\n').toStdString();
    }
    // A PAGE of 249 characters passes the line's limit too; one that fits
    // the line but not the grammar's 248 is found alone.
    QString longPage = good;
    // The search is for one message among several, as 249 characters break the limit of the line
    // as well as that of PAGE.
    longPage.replace(QStringLiteral("folio 9"), QString(249, u'x'));
    EXPECT_TRUE(check(longPage).join(u'\n').contains(QLatin1String("PAGE longer than the grammar allows")));
    // With 246 characters, the 7 of "2 PAGE " and the 2 of the line end, the line comes to 255 and
    // passes. The search text is the run of 249 from the step before.
    longPage.replace(QString(249, u'x'), QString(246, u'x'));
    EXPECT_TRUE(check(longPage).isEmpty()) << check(longPage).join(u'\n').toStdString();
    QString longCall = good;
    // The grammar allows 120 characters for a call number, so 121 is one too many; the line itself
    // is still far from its own limit.
    longCall.replace(QStringLiteral("12/3"), QString(121, u'7'));
    EXPECT_EQ(check(longCall).size(), 1);
}

// A destination typed by its long name is the program of its identifier.
TEST(GedcomExportDestination, LongProgramNamesGiveTheirCodes)
{
    // A long name may be followed by a version, and the identifier itself is accepted too. The
    // beginning of a long name, or the name without its article, is not enough and gives 0, so a
    // partial match must not be taken.
    const struct {
        const char* name;
        int code;
    } cases[] = {{"Family Tree Maker 2019", kProgramFtw}, {"FTW", kProgramFtw}, {"Roots Magic 8", kProgramRootsMagic},
        {"The Master Genealogist", kProgramTmg}, {"Brother's Keeper", kProgramBrosKeep}, {"Master Genealogist", 0},
        {"Family Tree", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SourceProgramCode(QString::fromLatin1(c.name)), c.code) << c.name;
}

// An earlier export at the output path: only a file of the kind being
// written may be replaced.
const QByteArray kEarlierExport("0 HEAD\r\n1 NOTE earlier\r\n0 TRLR\r\n");

TEST_F(ExportFixture, CancelledRunLeavesTheEarlierFile)
{
    WriteFile(options.m_strOutputPath, kEarlierExport);
    // Answers the question about replacing the earlier file, so that the export starts and there
    // is something to cancel.
    services.messages().Script(IDYES);
    // The cancel comes after three turns of the message pump. The count is shared by the tests, so
    // -1 switches it off again right after the export.
    AppServices::cancelAfterPumps(3);
    EXPECT_FALSE(Export());
    AppServices::cancelAfterPumps(-1);
    // The old content must be complete, so the output path may not be touched before the export
    // has succeeded.
    EXPECT_EQ(Bytes(), kEarlierExport);
    // No work file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".ged")),
        QStringList{QStringLiteral("out.ged")});
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("No file was written")));
}

TEST_F(ExportFixture, AnExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    WriteFile(options.m_strOutputPath, kEarlierExport);
    // A refusal ends the export with false and leaves the file as it was; the second attempt goes
    // to the same path and gets the agreement, with a further answer, IDOK, after it.
    services.messages().Script(IDNO);
    EXPECT_FALSE(Export());
    EXPECT_EQ(Bytes(), kEarlierExport);
    services.messages().Script(std::initializer_list<int>{IDYES, IDOK});
    EXPECT_TRUE(Export());
    EXPECT_TRUE(Bytes().contains("0 TRLR"));
}

TEST_F(ExportFixture, AFolderThatDoesNotExistIsReported)
{
    // The folder "missing" is not created by the export, so the path must still be absent
    // afterwards and the user gets a message.
    options.m_strOutputPath = dir.filePath(QStringLiteral("missing/out.ged"));
    EXPECT_FALSE(Export());
    EXPECT_FALSE(QFile::exists(options.m_strOutputPath));
    EXPECT_TRUE(services.messages().LastText().contains(QStringLiteral("could not be created")));
}

TEST_F(ExportFixture, AnEmptySelectionWritesTheOtherRecordsOnly)
{
    options.GetSelection().m_Members.clear();
    // The census is cited by nobody; with this option off it is written even though no people are,
    // and the counter stays at 0 because it counts people.
    options.m_bReferencedSourcesOnly = 0;
    Sql(QStringLiteral("INSERT INTO [Sources] ([ID], [Name]) VALUES (3, 'Census')"));
    const QStringList lines = ExportChecked();
    // The blank before the tag also catches the FAMC and FAMS lines in the search for FAM, so no
    // link may be left over either.
    EXPECT_TRUE(lines.filter(QStringLiteral(" INDI")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral(" FAM")).isEmpty());
    EXPECT_TRUE(lines.contains(QStringLiteral("0 @S3@ SOUR")));
    EXPECT_EQ(written, 0);
}

TEST_F(ExportFixture, RecordsetsOpenOnTheirIndexesAndCloseTwice)
{
    CGEDCOMDoc gedcom;
    // Closing before anything was opened must be harmless, as must the second close at the end.
    gedcom.CloseImportRecordsets();
    gedcom.OpenImportRecordsets(doc, false);
    ASSERT_TRUE(gedcom.Recordsets() && gedcom.Recordsets()->IsOpen());
    EXPECT_EQ(gedcom.Recordsets()->m_pIndNames->GetCurrentIndex(), QStringLiteral("Ind ID"));
    EXPECT_EQ(gedcom.Recordsets()->m_pEvents->GetCurrentIndex(), QStringLiteral("PrincipalKey"));
    // The second open follows without a close in between and has to change the index of the names
    // from "Ind ID" to "PrimaryKey". A reader that relies on the rows of one person standing
    // together depends on the first of these.
    gedcom.OpenImportRecordsets(doc, true);
    EXPECT_EQ(gedcom.Recordsets()->m_pIndNames->GetCurrentIndex(), QStringLiteral("PrimaryKey"));
    gedcom.CloseImportRecordsets();
    gedcom.CloseImportRecordsets();
    // The recordsets object still exists after closing, as IsOpen() is called on it without a
    // check for null.
    EXPECT_FALSE(gedcom.Recordsets()->IsOpen());
}

} // namespace

// A link's address type as the database keeps it (0 none, 1 home, 2
// school, 3 work): its word under the address, and the choice of addresses
// by kind.
TEST_F(ExportFixture, AddressTypesOfContactLinks)
{
    for (const auto& [id, street] : {std::pair{1, "1 None Row"}, std::pair{2, "2 Home Lane"}, std::pair{3, "3 School Yard"},
             std::pair{4, "4 Work Street"}})
        Sql(QStringLiteral("INSERT INTO [Contacts] ([ID], [Address 1]) VALUES (?, ?)"), {id, QString::fromLatin1(street)});
    // Contact n has address type n - 1, and contact 3, the school, is the preferred one. Its
    // street therefore answers to two of the choices below.
    Sql(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Address Type], [Preferred]) "
                       "VALUES ('I', 1, 1, 0, 0), ('I', 1, 2, 1, 0), ('I', 1, 3, 2, 1), ('I', 1, 4, 3, 0)"));
    struct Case
    {
        int choice;
        QStringList streets;
    };
    // The choices do not run in the order of the stored types: 0 takes none, 1 all, 2 the
    // preferred one, 3 home, 4 work, 5 school and 6 those without a type. Choices 4 and 5 match
    // stored types 3 and 2, so the two numberings must not be mixed up.
    const Case cases[] = {
        {0, {}},
        {1, {"1 None Row", "2 Home Lane", "3 School Yard", "4 Work Street"}},
        {2, {"3 School Yard"}},
        {3, {"2 Home Lane"}},
        {4, {"4 Work Street"}},
        {5, {"3 School Yard"}},
        {6, {"1 None Row"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        options.m_nAddresses = c.choice;
        ExportChecked();
        QStringList streets;
        for (const QString& line : Record(QStringLiteral("0 @I1@ INDI"))) {
            // The text taken begins after the 7 characters of "2 ADR1 ". The streets are collected
            // in the order written, so the comparison covers order and number as well.
            if (line.startsWith(QLatin1String("2 ADR1 ")))
                streets << line.mid(7);
        }
        EXPECT_EQ(streets, c.streets);
    }
    options.m_nAddresses = 1;
    ExportChecked();
    const QStringList record = Record(QStringLiteral("0 @I1@ INDI"));
    // Finds the _TYPE that belongs to a street by walking on from its ADR1 line while the lines
    // stay at level 2; the next address starts with a line of level 1 and ends the search.
    const auto typeAfter = [&record](const char* street) {
        qsizetype i = record.indexOf(QStringLiteral("2 ADR1 ") + QLatin1String(street));
        // When the street is not found, the index is -1 and the increment makes it 0, which the
        // test i > 0 rejects. The result is then empty, just as for an address without a type.
        for (++i; i > 0 && i < record.size() && record[i].startsWith(u'2'); ++i) {
            if (record[i].startsWith(QLatin1String("2 _TYPE ")))
                return record[i].mid(8);
        }
        return QString();
    };
    EXPECT_EQ(typeAfter("1 None Row"), QString());
    EXPECT_EQ(typeAfter("2 Home Lane"), QStringLiteral("home"));
    EXPECT_EQ(typeAfter("3 School Yard"), QStringLiteral("school"));
    EXPECT_EQ(typeAfter("4 Work Street"), QStringLiteral("work"));
}

// Families with partners not known: each keeps its own couple events, once;
// a family of a wife alone keeps hers; a family without partners joins its
// child; an event whose unknown partner has no family goes in the first such
// family of the known one, and only where he has none in a record of its own.
TEST_F(ExportFixture, FamiliesOfUnknownPartnersKeepTheirOwnEvents)
{
    options.m_bChangeDates = 0;
    Person(7, "M", "Ned /Ashby/", "1 JAN 1875", "1 JAN 1950");
    Person(8, "F", "Ruth /Lee/", "1 JAN 1880", "1 JAN 1960");
    Person(9, "M", "Sam /Doe/", "1 JAN 1900", "1 JAN 1970");
    // Unknown partners have ids below 0 of their own family's.
    Sql(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (4, 7, -3), (5, 7, -5), (6, -7, 8), "
                       "(7, -9, -11)"));
    // Links exist for the known partners alone, and family 7 has none at all, so the exporter must
    // find that record by way of its child.
    Sql(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (7, 4, 2), "
                       "(7, 5, 0), (8, 6, 2)"));
    Sql(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (9, 7, 256)"));
    // The negative partner ids tell the families apart: -3 belongs to family 4 and -5 to family 5,
    // both of person 7. Dropping the sign or treating all unknown partners as one would put both
    // marriages in the same record.
    Event(110, "MARR", 7, -3, "1 MAY 1900");
    Event(111, "MARR", 7, -5, "2 MAY 1910");
    Event(112, "MARR", -7, 8, "3 MAY 1920");
    // Marriages to someone of no family at all.
    Event(113, "MARR", 7, -1, "4 MAY 1930");
    Event(114, "MARR", 9, -1, "5 MAY 1925");
    // The selection made in SetUp() was taken before persons 7 to 9 existed.
    SelectEveryone();
    const QStringList lines = ExportChecked();
    // The second marriage here is event 113, whose partner -1 is in no family. Person 7 has two
    // families with an unknown wife, and the event goes to the first of them.
    EXPECT_EQ(Record(QStringLiteral("0 @F4@ FAM")),
        (QStringList{"0 @F4@ FAM", "1 HUSB @I7@", "1 MARR", "2 DATE 1 MAY 1900", "1 MARR", "2 DATE 4 MAY 1930"}));
    EXPECT_EQ(Record(QStringLiteral("0 @F5@ FAM")), (QStringList{"0 @F5@ FAM", "1 HUSB @I7@", "1 MARR", "2 DATE 2 MAY 1910"}));
    EXPECT_EQ(Record(QStringLiteral("0 @F6@ FAM")), (QStringList{"0 @F6@ FAM", "1 WIFE @I8@", "1 MARR", "2 DATE 3 MAY 1920"}));
    EXPECT_EQ(Record(QStringLiteral("0 @F7@ FAM")), (QStringList{"0 @F7@ FAM", "1 CHIL @I9@"}));
    // Person 9 is a child in family 7 but a partner in none, so his marriage gets a record named
    // after him, FI and his id. His own record points to it with FAMS.
    EXPECT_EQ(Record(QStringLiteral("0 @FI9@ FAM")), (QStringList{"0 @FI9@ FAM", "1 HUSB @I9@", "1 MARR", "2 DATE 5 MAY 1925"}));
    const QStringList sam = Record(QStringLiteral("0 @I9@ INDI"));
    EXPECT_TRUE(sam.contains(QStringLiteral("1 FAMC @F7@")));
    EXPECT_TRUE(sam.contains(QStringLiteral("1 FAMS @FI9@")));
    const QStringList ned = Record(QStringLiteral("0 @I7@ INDI"));
    EXPECT_TRUE(ned.contains(QStringLiteral("1 FAMS @F4@")));
    EXPECT_TRUE(ned.contains(QStringLiteral("1 FAMS @F5@")));
    // Persons 7 and 8 already have a family that can take their events, so no record of this kind
    // may appear for them.
    EXPECT_FALSE(lines.contains(QStringLiteral("0 @FI7@ FAM")));
    EXPECT_FALSE(lines.contains(QStringLiteral("0 @FI8@ FAM")));
    // Every marriage once in the whole file.
    for (const char* date : {"2 DATE 1 MAY 1900", "2 DATE 2 MAY 1910", "2 DATE 3 MAY 1920", "2 DATE 4 MAY 1930",
             "2 DATE 5 MAY 1925"})
        EXPECT_EQ(lines.count(QString::fromLatin1(date)), 1) << date;
}

// A couple event stored without its unknown partner's placeholder (0) goes
// in the family of the known partner alone; a living person's couple event
// with an unknown partner goes in a family of its own like anyone's.
TEST_F(ExportFixture, CoupleEventsOfOnePartnerFamiliesAndOfTheLiving)
{
    options.m_bChangeDates = 0;
    Person(8, "F", "Ruth /Lee/", "1 JAN 1880", "1 JAN 1960");
    Sql(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (6, -7, 8)"));
    Sql(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) VALUES (8, 6, 2)"));
    // The first partner is stored as 0, while the family has -7 in that place. The two must still
    // be matched through person 8.
    Event(115, "MARR", 0, 8, "3 MAY 1920");
    // Alice has family 3 with Peter, but he is known and this partner is not, so the event may not
    // be put there and goes to FI3 instead.
    Event(116, "MARR", -1, 3, "7 MAY 1980");
    SelectEveryone();
    const QStringList lines = ExportChecked();
    EXPECT_EQ(Record(QStringLiteral("0 @F6@ FAM")), (QStringList{"0 @F6@ FAM", "1 WIFE @I8@", "1 MARR", "2 DATE 3 MAY 1920"}));
    EXPECT_EQ(Record(QStringLiteral("0 @FI3@ FAM")), (QStringList{"0 @FI3@ FAM", "1 WIFE @I3@", "1 MARR", "2 DATE 7 MAY 1980"}));
    EXPECT_TRUE(Record(QStringLiteral("0 @I3@ INDI")).contains(QStringLiteral("1 FAMS @FI3@")));
    for (const char* date : {"2 DATE 3 MAY 1920", "2 DATE 7 MAY 1980"})
        EXPECT_EQ(lines.count(QString::fromLatin1(date)), 1) << date;
}

// A place under a higher name of its own level keeps every level above.
TEST_F(ExportFixture, PlaceNamesKeepEveryLevel)
{
    // The second number is the level, from 1 for a country to 5 for a town. Two places of level 5
    // are needed because one of them lies within the other.
    Sql(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (1, 5), (2, 5), (3, 3), (4, 1), (5, 5), (6, 3)"));
    // Headingley (5) in Leeds (5) in Yorkshire (3) in England (1); Ashby
    // (5) in Kent (3) in England: the usual chain.
    Sql(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name], [Sequence], [Parent ID]) VALUES "
                       "(11, 1, 5, 'Headingley', 1, 12), (12, 2, 5, 'Leeds', 1, 13), (13, 3, 3, 'Yorkshire', 1, 14), "
                       "(14, 4, 1, 'England', 1, 0), (15, 5, 5, 'Ashby', 1, 16), (16, 6, 3, 'Kent', 1, 14)"));
    Sql(QStringLiteral("UPDATE [Events] SET [Place] = 11 WHERE [ID] = 1000"));
    Sql(QStringLiteral("UPDATE [Events] SET [Place] = 15 WHERE [ID] = 2000"));
    ExportChecked();
    const QStringList john = Record(QStringLiteral("0 @I1@ INDI"));
    EXPECT_TRUE(john.contains(QStringLiteral("2 PLAC Headingley, Leeds, Yorkshire, England"))) << john.join(u'\n').toStdString();
    EXPECT_TRUE(Record(QStringLiteral("0 @I2@ INDI")).contains(QStringLiteral("2 PLAC Ashby, Kent, England")));
    // With a place for every skipped level the shared level gives none.
    prefs.PlaceCommas = true;
    ExportChecked();
    EXPECT_TRUE(Record(QStringLiteral("0 @I1@ INDI")).contains(QStringLiteral("2 PLAC Headingley, Leeds, , Yorkshire, , England")))
        << Record(QStringLiteral("0 @I1@ INDI")).join(u'\n').toStdString();
}

// Every researcher goes by default, and an address's web page is WWW.
TEST_F(ExportFixture, EveryResearcherAndTheirWebPages)
{
    options.m_bChangeDates = 0;
    // Three researchers exist, but nothing except the header points to one, so this checks that
    // the others are not dropped for lack of a pointer.
    Sql(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (1, 'Ruth /Field/'), (2, 'Tom /Hale/'), "
                       "(3, 'Ann /Cole/')"));
    Sql(QStringLiteral("INSERT INTO [Contacts] ([ID], [Address 1], [Web Link]) VALUES (1, '2 Mill Lane', 'https://example.org')"));
    Sql(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref]) VALUES ('R', 2, 1)"));
    options.m_nSubmitter = 0;
    const QStringList lines = ExportChecked();
    // None chosen: the first names the header; none is pointed to, all go.
    EXPECT_TRUE(Record(QStringLiteral("0 HEAD")).contains(QStringLiteral("1 SUBM @SM1@")));
    for (const char* head : {"0 @SM1@ SUBM", "0 @SM2@ SUBM", "0 @SM3@ SUBM"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(head))) << head;
    const QStringList tom = Record(QStringLiteral("0 @SM2@ SUBM"));
    EXPECT_TRUE(tom.contains(QStringLiteral("1 WWW https://example.org"))) << tom.join(u'\n').toStdString();
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral(" WEB ")));
    // SUBM1 is the record made for a database without researchers, so it must be missing once
    // there are some.
    EXPECT_FALSE(lines.contains(QStringLiteral("0 @SUBM1@ SUBM")));
}

// A note's field codes by the three forms: kept with their value (0),
// expanded (1), left as written (2).
TEST_F(ExportFixture, FieldCodesByTheThreeForms)
{
    // The builder is installed for the whole program, not for one document, so the one in use is
    // kept and put back at the end for the tests that follow.
    const CNotesSet::FootnoteBuilder before = CNotesSet::InstalledFootnoteBuilder();
    InstallFootnoteBuilder();
    options.m_bChangeDates = 0;
    Sql(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', 1, 'G', 'Husband of [I2].')"));
    // The formatter names people as the individuals' rows do.
    Sql(QStringLiteral("UPDATE [Individuals] SET [Name] = (SELECT [Name] FROM [Individual Names] n WHERE n.[Ind ID] = "
                       "[Individuals].[ID] AND n.[Principal] = 1), [Surname] = (SELECT [Surname] FROM [Individual Names] n "
                       "WHERE n.[Ind ID] = [Individuals].[ID] AND n.[Principal] = 1)"));
    const auto note = [this] {
        QStringList lines = Record(QStringLiteral("0 @I1@ INDI"));
        // In form 0 the NOTE line is empty and the text begins on the CONC below it; in the other
        // forms the text follows on the same line. The exact line is tried first and the pattern
        // after it, and if neither is found the list stays empty.
        const qsizetype at = lines.indexOf(QStringLiteral("1 NOTE"));
        const qsizetype first = at >= 0 ? at : lines.indexOf(QRegularExpression(QStringLiteral("^1 NOTE .*")));
        QStringList out;
        for (qsizetype i = first; first >= 0 && i < lines.size() && (i == first || !lines[i].startsWith(u'1')); ++i)
            out << lines[i];
        return out;
    };
    // Forms 0 and 2 carry the program's own sub-record ids, outside the
    // standard: only the plain form is checked against the grammar.
    options.m_nForm = 2;
    ASSERT_TRUE(Export());
    EXPECT_EQ(note(), (QStringList{"1 NOTE Husband of [I2]."}));
    options.m_nForm = 1;
    ExportChecked();
    EXPECT_EQ(note(), (QStringList{"1 NOTE Husband of Mary Brown."})) << note().join(u'\n').toStdString();
    options.m_nForm = 0;
    ASSERT_TRUE(Export());
    // The text is split around the field: the value hangs under _VALU1 with the code [I2] below
    // it. The blank between "of" and the name moves to the start of the value's CONC, so joining
    // the pieces gives the sentence back.
    EXPECT_EQ(note(), (QStringList{"1 NOTE", "2 CONC Husband of", "2 _VALU1", "2 CONC  Mary Brown", "3 _CODE [I2]",
                          "2 CONC ."}))
        << note().join(u'\n').toStdString();

    // A citation marker kept is no field: the text around it is expanded,
    // the marker becomes the citation (the program's own form, which goes on
    // with the note after the citation's lines).
    Sql(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Title]) VALUES (12, 'Register', 'Parish register')"));
    // The marker [S33] names the citation by its id, 33, not the source, which is 12. The pointer
    // written is the one to the source.
    Sql(QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Source Ref], [Where In Source]) "
                       "VALUES (33, 1, 1, 12, 'p. 7')"));
    Sql(QStringLiteral("UPDATE [Notes] SET [Note] = 'Husband of [I2].[S33] Wed in Kent.' WHERE [Ref] = 1"));
    options.m_bCitationMarkers = 1;
    options.m_nForm = 1;
    ASSERT_TRUE(Export());
    // The text before the marker, the citation and the text after it keep their order, so the
    // note's CONC lines are interrupted by a SOUR block. A reader has to go on with the note after
    // it.
    EXPECT_EQ(note(), (QStringList{"1 NOTE", "2 CONC Husband of Mary Brown.", "2 SOUR @S12@", "3 PAGE p. 7",
                          "2 CONC  Wed in Kent."}))
        << note().join(u'\n').toStdString();
    CNotesSet::InstallFootnoteBuilder(before);
}

// What the user typed around the program's field codes goes out as typed:
// angle brackets, brackets that are no code, doubled blanks and letter
// case stay, in every form; only the codes become their values.
TEST_F(ExportFixture, NotesKeepTheUsersOwnMarkupAndBlanks)
{
    const CNotesSet::FootnoteBuilder before = CNotesSet::InstalledFootnoteBuilder();
    InstallFootnoteBuilder();
    options.m_bChangeDates = 0;
    Sql(QStringLiteral("UPDATE [Individuals] SET [Name] = (SELECT [Name] FROM [Individual Names] n WHERE n.[Ind ID] = "
                       "[Individuals].[ID] AND n.[Principal] = 1), [Surname] = (SELECT [Surname] FROM [Individual Names] n "
                       "WHERE n.[Ind ID] = [Individuals].[ID] AND n.[Principal] = 1)"));
    // The [1] after a name is no field code and has to stay, while [I2] is one. The two blanks
    // after it must not be joined into one.
    const QString typed = QString::fromUtf8("<p>First</p> and 3 < 4 > 2, <b>bold</b>; <i>Parish register</i>, "
                                            "Mary Hale[1]  \u8220?The family\u8221? of [I2] was large.");
    const QString shown = QString::fromUtf8("<p>First</p> and 3 < 4 > 2, <b>bold</b>; <i>Parish register</i>, "
                                            "Mary Hale[1]  \u8220?The family\u8221? of Mary Brown was large.");
    Sql(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', 1, 'G', ?)"), {typed});
    // The note's text as a reader joins its lines.
    const auto joined = [this] {
        // Joins the first note back into one text: CONC adds without a separator, CONT adds after
        // a line break. Cutting 7 characters removes level, tag and blank, and gives an empty text
        // for a NOTE or CONT line without a value.
        const QStringList lines = Record(QStringLiteral("0 @I1@ INDI"));
        QString text;
        bool in = false;
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("1 NOTE"))) {
                in = true;
                text = line.mid(7);
            } else if (in && line.startsWith(QLatin1String("2 CONC "))) {
                text += line.mid(7);
            } else if (in && line.startsWith(QLatin1String("2 CONT"))) {
                text += u'\n' + line.mid(7);
            } else if (in && line.startsWith(u'1')) {
                // The next line of level 1 ends the note; other lines of level 2 below it are
                // passed over.
                break;
            }
        }
        return text;
    };
    const auto decoded = [](QString text) {
        text.replace(QStringLiteral("\\u8220?"), QString(QChar(0x201C)));
        text.replace(QStringLiteral("\\u8221?"), QString(QChar(0x201D)));
        return text;
    };
    options.m_nForm = 1;
    ASSERT_TRUE(Export());
    EXPECT_EQ(joined(), decoded(shown));
    options.m_nForm = 2;
    ASSERT_TRUE(Export());
    EXPECT_EQ(joined(), decoded(typed));
    // Form 0: the word after a field keeps its case, the text before it its
    // markup.
    Sql(QStringLiteral("UPDATE [Notes] SET [Note] = '<b>Wife</b> [I2] was <i>here</i>' WHERE [Ref] = 1"));
    options.m_nForm = 0;
    ASSERT_TRUE(Export());
    const QStringList lines = Record(QStringLiteral("0 @I1@ INDI"));
    const qsizetype at = lines.indexOf(QStringLiteral("1 NOTE"));
    ASSERT_GE(at, 0) << lines.join(u'\n').toStdString();
    // The markup on both sides of the field is kept, and the blank after the name goes to the
    // start of the following CONC. Six lines cover the whole note.
    EXPECT_EQ(lines.mid(at, 6), (QStringList{"1 NOTE", "2 CONC <b>Wife</b>", "2 _VALU1", "2 CONC  Mary Brown",
                                    "3 _CODE [I2]", "2 CONC  was <i>here</i>"}))
        << lines.join(u'\n').toStdString();
    CNotesSet::InstallFootnoteBuilder(before);
}

// Stored dates with a phrase, written and read back: the same pair, the
// program's own phrase mark once.
TEST_F(ExportFixture, DatePhrasesComeBackOnce)
{
    // The phrases are stored in different ways: with the mark |S| in front, with |S and a closing
    // bar, or in parentheses. The sort date 0 has a phrase and no date at all. From the lines
    // expected at the end, 180000000 comes out as BEF 1800 and 180000006 as plain 1800.
    const struct {
        int sortDate;
        const char* text;
    } cases[] = {
        {180000000, "|S|by the register"},
        {180000006, "|Sabout Lady Day|"},
        {0, "|S|Spring 1850"},
        {189000005, "(after the flood)"},
        {170003142, "(@#DJULIAN@ 3 MAR 1700)"},
    };
    // All rows are deaths of person 4, added beside event 4001 from the fixture, so the query
    // below finds six in each database.
    int id = 500;
    for (const auto& c : cases)
        Sql(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Sort Date], [Date]) VALUES (?, 'DEAT', 4, ?, ?)"),
            {id++, c.sortDate, QString::fromUtf8(c.text)});
    const QStringList lines = ExportChecked();
    // The file is read into a new, separate database in the same temporary folder, so rows found
    // there can come from the import alone.
    CTamrixDoc target;
    target.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
    ASSERT_TRUE(target.OnNewDocument(dir.filePath(QStringLiteral("Again.tdb"))));
    CGEDCOMImportOptionsDoc import;
    // The source is opened and analysed first; ImportGEDCOM() then works on the document this call
    // has filled.
    ASSERT_EQ(import.OpenSource(options.m_strOutputPath), GedcomOpenResult::Analysed);
    ASSERT_TRUE(import.GetGEDCOMDoc()->ImportGEDCOM(import, target, false));
    // The sort dates come back, the phrases' words with them, and the
    // program's phrase mark never twice.
    const QString sql = QStringLiteral("SELECT [Sort Date], ifnull([Date], '') FROM [Events] WHERE [Tag] = 'DEAT' "
                                       "AND [Primary] = 4 ORDER BY 1, 2");
    QList<int> before;
    for (const QVariantList& row : db->Query(sql))
        before << row[0].toInt();
    QList<int> after;
    QString shown;
    for (const QVariantList& row : target.GetDatabase()->Query(sql)) {
        after << row[0].toInt();
        const QString text = row[1].toString();
        EXPECT_FALSE(text.contains(QLatin1String("||S"))) << text.toStdString();
        shown += FormatDate(row[0].toInt(), text, 0) + u'|';
    }
    // Comparing the lists covers their length too: a death lost or doubled on the way fails as
    // well as a changed date.
    EXPECT_EQ(after, before);
    // Nothing made up for the grammar comes back into a text.
    EXPECT_FALSE(shown.contains(QLatin1String("INT"))) << shown.toStdString();
    // The words are looked for in the formatted dates, not in the raw column, since the phrase may
    // be stored in another form than before.
    for (const char* words : {"Spring 1850", "by the register", "about Lady Day", "after the flood", "@#DJULIAN@ 3 MAR 1700"})
        EXPECT_TRUE(shown.contains(QLatin1String(words))) << words << " in " << shown.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^2 DATE .*(Lady Day|register)"))),
        (QStringList{"2 DATE INT 1800 (BEF 1800 by the register)", "2 DATE INT 1800 (about Lady Day)"}));
    target.OnCloseDocument();
}

namespace {

// A cancel pressed while the people are written is taken within their pass,
// not only when the next kind of record begins: the events are handled
// every few thousand records.
TEST_F(ExportFixture, ACancelPressedWhileThePeopleAreWrittenIsTakenInTheirPass)
{
    // Adds people 7 to 5006, five thousand rows with an id and a sex and nothing else, so the pass
    // over the people is long enough for the events to be handled in the middle of it.
    Sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 7 UNION ALL SELECT i + 1 FROM n WHERE i < 5006) "
                       "INSERT INTO [Individuals] ([ID], [Sex]) SELECT i, 'M' FROM n"));
    SelectEveryone();
    WriteFile(options.m_strOutputPath, kEarlierExport);
    services.messages().Script(IDYES);
    // The cancel button is pressed once the bar of the people's pass has
    // moved, in its first half: the events are looked at there, not only
    // when the next pass begins.
    const QString peoplePass = ResString(kMsgExportIndividuals);
    // Remembers where the cancel was pressed; -1 means not yet, and also keeps it from being
    // pressed twice.
    int pressedAt = -1;
    const auto previous = AppServices::installPump([&] {
        const ProgressState& state = AppServices::progress().State();
        // All conditions must hold at once: the bar shows the message of the people's pass and has
        // moved, but not beyond half. If the events were handled between passes alone, this would
        // not come true, the export would finish and both checks below would fail.
        if (pressedAt < 0 && state.message == peoplePass && state.pos > 0 && state.pos <= state.upper / 2) {
            pressedAt = state.pos;
            AppServices::progress().Cancel();
        }
        return 0;
    });
    // The result is kept and checked after the old pump is back, because the one installed refers
    // to local variables of this test.
    const bool exported = Export();
    AppServices::installPump(previous);
    EXPECT_FALSE(exported);
    EXPECT_GT(pressedAt, 0);
    EXPECT_EQ(Bytes(), kEarlierExport);
}

} // namespace

// Each person's names and events are read as his record is written: with
// people left out between the chosen, every record holds its own rows and
// nobody else's, an event he is the other person of among his own, and a
// citation may name someone not written.
TEST_F(ExportFixture, EachRecordHoldsItsOwnRowsWhenOthersAreLeftOut)
{
    CLineageStruct& selection = options.GetSelection();
    // Persons 4 and 6 are chosen and 5 lies between them. The two modes keep the selection to
    // these members, so that no ancestor or descendant is added.
    selection.m_Members = {4, 6};
    selection.m_AncestorMode = CLineageStruct::kModeStartOnly;
    selection.m_DescendantMode = CLineageStruct::kModeStartOnly;
    AddName(41, 4, "Thomas /Ashby/", 6, 0, 1);
    // Person 4 is christened and stands in Other; his parents, 1 and 2, hold the first two places
    // and are not exported. The event must still reach his record.
    Event(4002, "CHR", 1, 2, "1 JUL 1870", 4);
    Sql(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Title]) VALUES (1, 'Register', 'Register')"));
    // Data item 4000 is the birth of person 4, and name 50 is the principal name of person 5, who
    // is not exported. The citation needs his name although his record is never written.
    Sql(QStringLiteral("INSERT INTO [Citations] ([ID], [Source Ref], [Data Item Code], [Data Item Ref], [Name Ref]) "
                       "VALUES (1, 1, 16, 4000, 50)"));
    ExportChecked();
    EXPECT_EQ(written, 2);
    const QStringList tom = Record(QStringLiteral("0 @I4@ INDI"));
    // Picks names and events and leaves out the lines between them, so the list shows each row
    // once and in order: names by sequence, then events by date.
    const QStringList heads = tom.filter(QRegularExpression(QStringLiteral("^1 (NAME|BIRT|CHR|DEAT)")));
    EXPECT_EQ(heads, (QStringList{"1 NAME Tom /Ashby/", "1 NAME Thomas /Ashby/", "1 BIRT", "1 CHR", "1 DEAT"}))
        << tom.join(u'\n').toStdString();
    EXPECT_TRUE(tom.join(u'\n').contains(QStringLiteral("2 SOUR @S1@\n3 _DETAIL\n4 NAME Peter /Cole/")))
        << tom.join(u'\n').toStdString();
    const QStringList jane = Record(QStringLiteral("0 @I6@ INDI"));
    EXPECT_EQ(jane.filter(QRegularExpression(QStringLiteral("^1 (NAME|BIRT|CHR|DEAT)"))),
        (QStringList{"1 NAME Jane /Hill/", "1 BIRT", "1 DEAT"}))
        << jane.join(u'\n').toStdString();
    const QString text = Lines().join(u'\n');
    EXPECT_FALSE(text.contains(QStringLiteral("@I5@ INDI")));
    // Once, under the citation; a second occurrence would mean that person 5's names had slipped
    // into another record.
    EXPECT_EQ(text.count(QStringLiteral("Peter /Cole/")), 1) << text.toStdString();
}

// Records whose ids lie far above the others (a database that was merged or
// renumbered) are written and pointed to as any others.
TEST_F(ExportFixture, RecordsOfIdsFarApartAreWrittenAndPointedTo)
{
    // Both ids lie just below the limit of a 32-bit int, 2147483647. Person() cannot be used for
    // them, since it multiplies the id by 10 and 1000, so the rows are inserted one by one with
    // small event ids.
    constexpr int kFar = 1900000000;
    constexpr int kFarFamily = 2100000000;
    Sql(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex], [From Date], [To Date]) VALUES (?, 'M', ?, ?)"),
        {kFar, SortDate("1 JAN 1800"), SortDate("1 JAN 1870")});
    AddName(kFar + 1, kFar, "Hugh /Far/", 1, 0x2);
    Event(900, "BIRT", kFar, 0, "1 JAN 1800");
    Event(901, "DEAT", kFar, 0, "1 JAN 1870");
    // Joins the far person to two near ones, with 6 as wife and 5 as child, so pointers between
    // far and near ids are checked in both directions.
    Family(kFarFamily, kFar, 6, {5});
    Sql(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', ?, 'G', ?)"),
        {kFar, QStringLiteral("Came from afar")});
    SelectEveryone();
    ExportChecked();
    EXPECT_EQ(written, 7);
    const QStringList hugh = Record(QStringLiteral("0 @I1900000000@ INDI"));
    EXPECT_TRUE(hugh.contains(QStringLiteral("1 NAME Hugh /Far/"))) << hugh.join(u'\n').toStdString();
    EXPECT_TRUE(hugh.contains(QStringLiteral("1 FAMS @F2100000000@"))) << hugh.join(u'\n').toStdString();
    EXPECT_TRUE(hugh.contains(QStringLiteral("1 NOTE Came from afar"))) << hugh.join(u'\n').toStdString();
    // The events must be there once each; the end mark in the pattern shows that the tags stand
    // alone on their lines.
    EXPECT_EQ(hugh.filter(QRegularExpression(QStringLiteral("^1 (BIRT|DEAT)$"))), (QStringList{"1 BIRT", "1 DEAT"}))
        << hugh.join(u'\n').toStdString();
    const QStringList family = Record(QStringLiteral("0 @F2100000000@ FAM"));
    for (const char* line : {"1 HUSB @I1900000000@", "1 WIFE @I6@", "1 CHIL @I5@"})
        EXPECT_TRUE(family.contains(QString::fromLatin1(line))) << line << family.join(u'\n').toStdString();
    EXPECT_TRUE(Record(QStringLiteral("0 @I5@ INDI")).contains(QStringLiteral("1 FAMC @F2100000000@")));
    EXPECT_TRUE(Record(QStringLiteral("0 @I6@ INDI")).contains(QStringLiteral("1 FAMS @F2100000000@")));
}

// A name has no continuation lines in the grammar: a long one is written
// whole on its line, without its pointer when the pointer would make the
// line pass 255 characters; shorter names keep theirs.
TEST_F(ExportFixture, ALongNameIsOneLineAndDropsItsPointerToFit)
{
    // The name grows from 11 characters by 12 a turn and stops at 239. With " /Ashby/" it has 247,
    // and with the 9 of "1 NAME " and the line end it comes to 256, just over the limit that the
    // assertion below checks.
    QString given = QStringLiteral("Bartholomew");
    while (given.size() < 230)
        given += QStringLiteral(" Bartholomew");
    const QString longName = given + QStringLiteral(" /Ashby/");
    ASSERT_GT(longName.size() + 9, 255);
    Sql(QStringLiteral("UPDATE [Individual Names] SET [Name] = ? WHERE [ID] = 10"), {longName});
    // Form 0 is the one that puts a pointer such as @N20@ before a name, so the others would not
    // show whether it is dropped.
    options.m_nForm = 0;
    ASSERT_TRUE(Export());
    const QStringList john = Record(QStringLiteral("0 @I1@ INDI"));
    ASSERT_GE(john.size(), 3);
    EXPECT_EQ(john[1], QStringLiteral("1 NAME ") + longName);
    EXPECT_FALSE(john[2].startsWith(QStringLiteral("2 CONC"))) << john[2].toStdString();
    // The short name of person 2 keeps its pointer, which is made from the id of the name, 20, and
    // not from the person's.
    EXPECT_TRUE(Lines().contains(QStringLiteral("1 @N20@ NAME Mary /Brown/")));
}

// Each individual's events are his alone, once each, wherever they sit in
// the table: before his first key, as the other person of another's event,
// far ahead of everyone else's, and among another's read on the way.
TEST_F(ExportFixture, EveryoneGetsHisOwnEventsWhereverTheTableKeepsThem)
{
    // Living people are written in full, so the births of persons 3 and 5 can be compared as well.
    options.m_nLiving = 1;
    Event(500, "_MILT", 4, 0, "1 JAN 1890");
    // Person 4 is the one christened, so the event belongs in his record and not in those of his
    // parents, who hold the first two places.
    Event(4500, "CHR", 1, 2, "3 JUN 1870", 4);
    // These ids put events of persons 1, 2 and 6 beyond 6001, the last one of the fixture, and out
    // of step with the order of the people. A reader that walks the table once, expecting the rows
    // of a person together, would miss them or give them to someone else.
    Event(20000, "OCCU", 1, 0, "1 JAN 1880");
    Event(90000, "OCCU", 1, 0, "1 JAN 1885");
    Event(24000, "_MILT", 6, 0, "1 JAN 1915");
    Event(26000, "_MILT", 2, 0, "1 JAN 1866");
    ExportChecked();
    // The tag and date of each event of a record, in the order written.
    const auto events = [this](int person) {
        // Remembers the latest line of level 1 and joins it to a DATE below it. Lines without a
        // date, such as names and family links, leave nothing in the list.
        QStringList found;
        QString tag;
        for (const QString& line : Record(QStringLiteral("0 @I%1@ INDI").arg(person))) {
            if (line.startsWith(QLatin1String("1 ")))
                tag = line.mid(2);
            else if (line.startsWith(QLatin1String("2 DATE ")))
                found << tag + u' ' + line.mid(7);
        }
        return found;
    };
    // The order is by date and not by id: both occupations, 20000 and 90000, stand before the
    // death, 1001. The christening, of which he is the first person, is not among his.
    EXPECT_EQ(events(1), (QStringList{"BIRT 1 JAN 1840", "OCCU 1 JAN 1880", "OCCU 1 JAN 1885", "DEAT 3 MAR 1901"}));
    EXPECT_EQ(events(2), (QStringList{"BIRT 2 FEB 1845", "EVEN 1 JAN 1866", "DEAT 4 APR 1910"}));
    EXPECT_EQ(events(3), (QStringList{"BIRT 5 MAY 1950"}));
    // Event 500 comes last but one although its id is the lowest, and the christening, 4500,
    // precedes the birth, 4000, because its date is three days earlier.
    EXPECT_EQ(events(4), (QStringList{"CHR 3 JUN 1870", "BIRT 6 JUN 1870", "EVEN 1 JAN 1890", "DEAT 7 JUL 1940"}));
    EXPECT_EQ(events(5), (QStringList{"BIRT 8 AUG 1948"}));
    EXPECT_EQ(events(6), (QStringList{"BIRT 9 SEP 1872", "EVEN 1 JAN 1915", "DEAT 10 OCT 1950"}));
}
