// A file from another program, imported, exported as the export view runs
// it (its default options and start list) and imported again: every person
// is written, every line passes the grammar, and the second import holds
// what the first did, field by field.
#include "gedcom/GEDCOMExportSupport.h"

#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "platform/MessageBoxes.h"
#include "support/TestLogFolder.h"

#include <QDir>
#include <QFile>

namespace {

// The full text of a place name: its own name and those above it.
const QString kFullPlaces = QStringLiteral(
    "WITH RECURSIVE up(id, text, parent) AS (SELECT [ID], [Name], [Parent ID] FROM [Place Names] "
    "UNION ALL SELECT up.id, up.text || ', ' || n.[Name], n.[Parent ID] FROM up JOIN [Place Names] n ON n.[ID] = up.parent), "
    "full(id, text) AS (SELECT id, text FROM up WHERE ifnull(parent, 0) = 0) ");

// What the user sees of each kind, by what it holds rather than by ids.
const struct
{
    const char* name;
    QString sql;
} kKinds[] = {
    {"names", QStringLiteral("SELECT n.[Name], i.[Sex] FROM [Individual Names] n JOIN [Individuals] i ON i.[ID] = n.[Ind ID] "
                             "ORDER BY 1")},
    {"events", kFullPlaces
            + QStringLiteral("SELECT e.[Tag], ifnull(p.[Name], ''), ifnull(s.[Name], ''), ifnull(o.[Name], ''), "
                             "e.[Sort Date], ifnull(e.[Date], ''), ifnull(f.text, ''), ifnull(e.[Type], '') "
                             "FROM [Events] e LEFT JOIN [Individual Names] p ON p.[Ind ID] = e.[Primary] "
                             "LEFT JOIN [Individual Names] s ON s.[Ind ID] = e.[Spouse] "
                             "LEFT JOIN [Individual Names] o ON o.[Ind ID] = e.[Other] "
                             "LEFT JOIN full f ON f.id = e.[Place] ORDER BY 1, 2, 3, 4, 5")},
    {"families", QStringLiteral("SELECT ifnull(h.[Name], '-'), ifnull(w.[Name], '-'), "
                                "(SELECT group_concat(c.[Name], '+') FROM (SELECT n.[Name] FROM [Child to Family Links] l "
                                "JOIN [Individual Names] n ON n.[Ind ID] = l.[Child Ref] WHERE l.[Family Ref] = f.[ID] "
                                "ORDER BY 1) c) FROM [Families] f LEFT JOIN [Individual Names] h ON h.[Ind ID] = f.[Father] "
                                "LEFT JOIN [Individual Names] w ON w.[Ind ID] = f.[Mother] ORDER BY 1, 2, 3")},
    {"places", kFullPlaces + QStringLiteral("SELECT text FROM full ORDER BY 1")},
    // A call number longer than the grammar's line is cut inside a word,
    // the rest in the repository's note: read back, the two are joined by
    // a line break at the cut.
    {"sources", QStringLiteral("SELECT [Title], replace(ifnull([Locater], ''), '\\line ', '') FROM [Sources] ORDER BY 1")},
    // A page longer than the grammar's line comes back in two: the line and
    // the citation's note.
    {"citations", QStringLiteral("SELECT s.[Title], c.[Where In Source] || ifnull((SELECT [Note] FROM [Notes] n "
                                 "WHERE n.[Ref Type] = 'T' AND n.[Ref] = c.[ID]), '') FROM [Citations] c JOIN [Sources] s "
                                 "ON s.[ID] = c.[Source Ref] ORDER BY 1, 2")},
    {"notes", QStringLiteral("SELECT [Ref Type], [Note Type], [Note] FROM [Notes] WHERE [Ref Type] <> 'T' ORDER BY 1, 2, 3")},
    {"researchers", QStringLiteral("SELECT [Name] FROM [Researchers] ORDER BY 1")},
    {"contacts", QStringLiteral("SELECT l.[Ref Type], c.[Address 1], ifnull(c.[Zip/Postal Code], ''), "
                                "ifnull(c.[Telephone], ''), ifnull(c.[Web Link], '') FROM [Contact Links] l "
                                "JOIN [Contacts] c ON c.[ID] = l.[Contact Ref] ORDER BY 1, 2")},
};

QStringList DumpRows(DbDatabase& db, const QString& sql)
{
    QStringList rows;
    for (const QVariantList& row : db.Query(sql)) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells << cell.toString();
        rows << cells.join(u'|');
    }
    return rows;
}

class ImportedExportTest : public GedcomExportTest
{
public:
    void SetUp() override
    {
        GedcomExportTest::SetUp();
        ASSERT_TRUE(logs.isValid());
        ASSERT_TRUE(Import(FixturePath(), doc));
        // The export view's options as a user finds them the first time.
        options.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
        options.m_pDatabase = &doc;
        options.LoadDatabaseDefaults();
        options.m_strOutputPath = dir.filePath(QStringLiteral("out.ged"));
        CLineageStruct& selection = options.GetSelection();
        selection.m_Members = options.m_SavedMembers;
        selection.m_MemberNames = options.m_SavedMemberNames;
    }
    void TearDown() override
    {
        if (target.GetDatabase())
            target.OnCloseDocument();
        GedcomExportTest::TearDown();
    }
    // The file from another program the test starts from.
    virtual QString FixturePath() const { return QStringLiteral(TAMRIX_FIXTURES "/gedcom/CousinsFromOtherProgram.ged"); }
    bool Import(const QString& path, CTamrixDoc& into)
    {
        CGEDCOMImportOptionsDoc importOptions;
        if (importOptions.OpenSource(path) != GedcomOpenResult::Analysed)
            return false;
        importOptions.m_bNoteLineBreaks = noteLineBreaks ? 1 : 0;
        return importOptions.GetGEDCOMDoc()->ImportGEDCOM(importOptions, into, false);
    }
    // The import option that keeps a note's CONT lines as line breaks.
    bool noteLineBreaks = false;
    QStringList Differences()
    {
        QStringList out;
        for (const auto& kind : kKinds)
            out << Difference(QLatin1String(kind.name), kind.sql);
        return out;
    }
    // The rows of one kind in the first and the second import, when they differ.
    QStringList Difference(const QString& name, const QString& sql)
    {
        const QStringList before = DumpRows(*db, sql);
        const QStringList after = DumpRows(*target.GetDatabase(), sql);
        if (before == after)
            return {};
        return {QStringLiteral("%1:\n  first:  %2\n  again:  %3")
                    .arg(name, before.join(QStringLiteral("\n          ")), after.join(QStringLiteral("\n          ")))};
    }

    TestLogFolder logs;
    CTamrixDoc target;
};

} // namespace

TEST_F(ImportedExportTest, EveryoneGoesAndComesBackAsImported)
{
    ASSERT_EQ(options.GetSelection().m_Members, QList<int>({-7}));
    // The file holds a Cyrillic name: ANSEL cannot, UTF-8 is chosen.
    services.messages().Script(std::initializer_list<int>{IDYES, IDOK});
    ASSERT_TRUE(Export());
    EXPECT_EQ(written, 6);
    const QByteArray bytes = Bytes();
    // The header note is the database's description, which names the file
    // it was imported from, without its folders.
    const QString text = QString::fromUtf8(bytes);
    EXPECT_TRUE(text.contains(QStringLiteral("CousinsFro"))) << text.left(1200).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(TAMRIX_FIXTURES)));
    EXPECT_FALSE(text.contains(QStringLiteral("/gedcom/Cousins")));
    const QStringList problems = CheckGedcom55(bytes);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();

    target.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
    ASSERT_TRUE(target.OnNewDocument(dir.filePath(QStringLiteral("Again.tdb"))));
    ASSERT_TRUE(Import(options.m_strOutputPath, target));
    const QStringList differences = Differences();
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString() << QString::fromUtf8(Bytes()).toStdString();
}

// Braces, backslashes and brackets a user typed in a note or a page come
// back as typed after an export and a second import.
TEST_F(ImportedExportTest, BracesAndBackslashesComeBackAsTyped)
{
    const QString extra = dir.filePath(QStringLiteral("braces.ged"));
    QFile file(extra);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Ann /Brace/\r\n"
               "1 NOTE Kept {as written} with a \\ backslash, [square] and <angle> marks\r\n"
               "1 BIRT\r\n2 DATE 1850\r\n2 NOTE Said {twice}: }{ and \\{\r\n0 TRLR\r\n");
    file.close();
    ASSERT_TRUE(Import(extra, doc));
    const QString notes = QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Note] LIKE '%{%' ORDER BY 1");
    const QStringList first = DumpRows(*db, notes);
    // Stored as literal text: a brace as "\\\{" (the escaped "\{" alone
    // marks a private passage), a backslash as "\\".
    ASSERT_EQ(first, (QStringList{QStringLiteral("Kept \\\\\\{as written\\\\\\} with a \\\\ backslash, [square] and <angle> marks"),
                         QStringLiteral("Said \\\\\\{twice\\\\\\}: \\\\\\}\\\\\\{ and \\\\\\\\\\{")}));
    services.messages().Script(std::initializer_list<int>{IDYES, IDOK});
    ASSERT_TRUE(Export());
    // The file holds the braces as typed, as any program reads them.
    const QString fileText = QString::fromUtf8(Bytes());
    EXPECT_TRUE(fileText.contains(QStringLiteral("1 NOTE Kept {as written} with a \\ backslash"))) << fileText.toStdString();
    EXPECT_TRUE(fileText.contains(QStringLiteral("2 NOTE Said {twice}: }{ and \\{"))) << fileText.toStdString();
    target.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
    ASSERT_TRUE(target.OnNewDocument(dir.filePath(QStringLiteral("Again.tdb"))));
    ASSERT_TRUE(Import(options.m_strOutputPath, target));
    EXPECT_EQ(DumpRows(*target.GetDatabase(), notes), first);
}

namespace {

// A file with the names, identifiers and notes other programs write: a
// nickname and GIVN with a comma, a second name with a bracketed word, a
// name's defining event, REFN, AFN, _UID and TITL, MAP coordinates, a date
// of the French calendar, a note of several lines with braces and a
// backslash, and a suffix with a leading comma.
class NamesAndNotesRoundTripTest : public ImportedExportTest
{
protected:
    QString FixturePath() const override
    {
        return QStringLiteral(TAMRIX_FIXTURES "/gedcom/NamesAndNotesFromOtherProgram.ged");
    }
};

} // namespace

// Imported, exported as the export view runs it and imported again: the
// names with their types and parts, the identifiers, the defining events,
// the notes, events, places and coordinates hold what the first import did.
TEST_F(NamesAndNotesRoundTripTest, NamesIdentifiersAndNotesComeBackFieldByField)
{
    const QString names = QStringLiteral(
        "SELECT p.[Sex], n.[Name], ifnull(n.[Surname], ''), ifnull(t.[Tag], ''), n.[Principal], ifnull(n.[Flags], 0), "
        "ifnull(e.[Tag], '') || ' ' || ifnull(e.[Sort Date], '') FROM [Individual Names] n JOIN [Individuals] p ON p.[ID] = n.[Ind ID] "
        "LEFT JOIN [Identifier Types] t ON t.[ID] = n.[Type] LEFT JOIN [Events] e ON e.[ID] = n.[Defining Event] "
        "ORDER BY 1, 2, 3, 4");
    const QString coordinates = QStringLiteral(
        "SELECT n.[Name], ifnull(p.[Latitude], 0), ifnull(p.[Longitude], 0) FROM [Places] p JOIN [Place Names] n "
        "ON n.[Place ID] = p.[ID] WHERE ifnull(p.[Latitude], 0) <> 0 ORDER BY 1");
    const QString notes = QStringLiteral("SELECT [Ref Type], [Note Type], [Note] FROM [Notes] ORDER BY 1, 2, 3");
    // What the first import made of the file.
    // Sex, name, surname, type, principal, flags, defining event: one
    // principal name per person as the file's first NAME gives it, the
    // nickname, prefix and suffix as rows of their kinds, the bracketed word
    // a further name, the identifiers typed without a surname, TITL a suffix.
    const QStringList first = DumpRows(*db, names);
    EXPECT_EQ(first, (QStringList{QStringLiteral("F|Jr.||NSFX|0|0| "),
                         QStringLiteral("F|Mary Anne /O'Neil/|O'Neil|NAME|1|2| "), QStringLiteral("M|1234-A||REFN|0|0| "),
                         QStringLiteral("M|4F2A9C1B00D44E6B9C61A1B2C3D4E5F6||_UID|0|0| "),
                         QStringLiteral("M|9X8Y-77||AFN|0|0| "), QStringLiteral("M|Dr.||NSFX|0|0| "),
                         QStringLiteral("M|Joe||NICK|0|0| "),
                         QStringLiteral("M|Joseph Patrick /Quinn/|Quinn|NAME|1|2|MARR 187506032"),
                         QStringLiteral("M|Princess||NPFX|0|0| "), QStringLiteral("M|Princess //||_AKAN|0|0| "),
                         QStringLiteral("M|Rusudan /of Armenia/|of Armenia|_AKAN|0|0| ")}))
        << first.join(u'\n').toStdString();
    EXPECT_EQ(DumpRows(*db, coordinates).size(), 2) << DumpRows(*db, coordinates).join(u'\n').toStdString();
    EXPECT_GE(DumpRows(*db, notes).size(), 2);

    // The form for a copy into this program: its own ids on names and
    // events (the defining events go by them) and its place records (the
    // coordinates go in them).
    options.m_nForm = 2;
    options.m_bPlaces = 1;
    services.messages().Script(std::initializer_list<int>{IDYES, IDOK});
    ASSERT_TRUE(Export());
    target.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
    ASSERT_TRUE(target.OnNewDocument(dir.filePath(QStringLiteral("Again.tdb"))));
    ASSERT_TRUE(Import(options.m_strOutputPath, target));
    // Not compared: the marriage without a named partner goes out in a
    // family of its own, as GEDCOM keeps such events, and comes back as
    // one; a file without a submitter names a stand-in researcher.
    QStringList differences;
    for (const auto& kind : kKinds) {
        const QLatin1String name(kind.name);
        if (name != QLatin1String("families") && name != QLatin1String("researchers"))
            differences << Difference(name, kind.sql);
    }
    differences << Difference(QStringLiteral("names and identifiers"), names)
                << Difference(QStringLiteral("coordinates"), coordinates) << Difference(QStringLiteral("notes"), notes);
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString() << QString::fromUtf8(Bytes()).toStdString();
}


namespace {

// A file with each case other programs' files showed to change on a round
// trip: places whose names stand elsewhere at other levels or in another
// letter case, a number as a level, coordinates, a note with angle brackets,
// brackets and a doubled blank, name pieces that differ from the name in
// commas and capitals, a name with a bracketed word, French and Hebrew
// dates, a title with its date and cause, families of one partner with
// several couple events, and the couple events of a person without dates
// (counted as living).
class EveryCaseRoundTripTest : public ImportedExportTest
{
protected:
    QString FixturePath() const override { return QStringLiteral(TAMRIX_FIXTURES "/gedcom/EveryCaseFromOtherPrograms.ged"); }

    // Imports the export again and gives every difference from the first
    // import: the kinds the user sees and the names, events, coordinates and
    // citations field by field. The stand-in researcher of a file without a
    // submitter is not compared.
    QStringList RoundTripDifferences()
    {
        const QString names = QStringLiteral(
            "SELECT p.[Sex], n.[Name], ifnull(n.[Surname], ''), ifnull(t.[Tag], ''), n.[Principal], ifnull(n.[Flags], 0), "
            "ifnull(e.[Tag], '') || ' ' || ifnull(e.[Sort Date], '') || ' ' || ifnull(e.[Date], '') || ' ' || "
            "ifnull(e.[Text], '') FROM [Individual Names] n JOIN [Individuals] p ON p.[ID] = n.[Ind ID] "
            "LEFT JOIN [Identifier Types] t ON t.[ID] = n.[Type] LEFT JOIN [Events] e ON e.[ID] = n.[Defining Event] "
            "ORDER BY 1, 2, 3, 4");
        const QString events = kFullPlaces
            + QStringLiteral("SELECT e.[Tag], e.[Sort Date], ifnull(e.[Date], ''), ifnull(e.[Text], ''), ifnull(f.text, ''), "
                             "ifnull(e.[Place Modifier], ''), ifnull(e.[Type], ''), (SELECT count(*) FROM [Individual Names] n "
                             "WHERE n.[Ind ID] IN (e.[Primary], e.[Spouse])) FROM [Events] e LEFT JOIN full f ON f.id = e.[Place] "
                             "ORDER BY 1, 2, 3");
        const QString citations = QStringLiteral(
            "SELECT s.[Title], c.[Where In Source], c.[Data Item Code] FROM [Citations] c JOIN [Sources] s "
            "ON s.[ID] = c.[Source Ref] ORDER BY 1, 2");
        services.messages().Script(std::initializer_list<int>{IDYES, IDOK});
        if (!Export())
            return {QStringLiteral("the export failed")};
        const QStringList problems = CheckGedcom55(Bytes());
        target.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        if (!target.OnNewDocument(dir.filePath(QStringLiteral("Again.tdb"))) || !Import(options.m_strOutputPath, target))
            return {QStringLiteral("the second import failed")};
        QStringList differences = problems;
        for (const auto& kind : kKinds) {
            if (QLatin1String(kind.name) != QLatin1String("researchers"))
                differences << Difference(QLatin1String(kind.name), kind.sql);
        }
        differences << Difference(QStringLiteral("names"), names) << Difference(QStringLiteral("events"), events)
                    << Difference(QStringLiteral("coordinates"), Coordinates())
                    << Difference(QStringLiteral("citations with their items"), citations);
        return differences;
    }
    static QString Coordinates()
    {
        return kFullPlaces
            + QStringLiteral("SELECT f.text, ifnull(p.[Latitude], 0), ifnull(p.[Longitude], 0) FROM [Places] p "
                             "JOIN [Place Names] n ON n.[Place ID] = p.[ID] JOIN full f ON f.id = n.[ID] "
                             "WHERE ifnull(p.[Latitude], 0) <> 0 ORDER BY 1");
    }
};

// The same file imported with the option that keeps a note's line breaks.
class EveryCaseWithLineBreaksRoundTripTest : public EveryCaseRoundTripTest
{
public:
    EveryCaseWithLineBreaksRoundTripTest() { noteLineBreaks = true; }
};

// A dual year written in full and a date phrase after AFT, a second name
// with a nickname in quotes and a suffix after a comma inside the surname
// marks, and a note with a citation of its own.
class PhrasesCommasAndNoteCitationsRoundTripTest : public EveryCaseRoundTripTest
{
protected:
    QString FixturePath() const override
    {
        return QStringLiteral(TAMRIX_FIXTURES "/gedcom/PhrasesCommasAndNoteCitations.ged");
    }
};

// A repository no source cites, with a web address and a telephone and no
// postal address.
class UncitedRepositoryRoundTripTest : public EveryCaseRoundTripTest
{
protected:
    QString FixturePath() const override
    {
        return QStringLiteral(TAMRIX_FIXTURES "/gedcom/UncitedRepositoryWithWebAddress.ged");
    }
};

// A name of 296 characters, its surname on a continuation line: more than
// a name row holds.
class LongNameRoundTripTest : public EveryCaseRoundTripTest
{
protected:
    QString FixturePath() const override
    {
        return QStringLiteral(TAMRIX_FIXTURES "/gedcom/LongNameWithContinuation.ged");
    }
};

} // namespace

TEST_F(EveryCaseRoundTripTest, EveryFieldComesBackAsTheFirstImportHeldIt)
{
    // The first import keeps the file's texts.
    const QStringList places = DumpRows(*db, kFullPlaces + QStringLiteral("SELECT f.text FROM [Events] e JOIN full f "
                                                                         "ON f.id = e.[Place] GROUP BY 1 ORDER BY 1"));
    EXPECT_EQ(places, (QStringList{"Albany, Delaware, Indiana, USA", "Bristol, England", "bristol, Gloucestershire, England",
                          "Fairview, 45123, Greene County, OH, USA", "Lincoln, Cathedral", "Milford, Kent, Delaware, USA"}));
    EXPECT_EQ(DumpRows(*db, Coordinates()), QStringList{QStringLiteral("Milford, Kent, Delaware, USA|385445|-752540")});
    EXPECT_EQ(DumpRows(*db, QStringLiteral("SELECT n.[Name], t.[Tag] FROM [Individual Names] n JOIN [Identifier Types] t "
                                           "ON t.[ID] = n.[Type] ORDER BY n.[ID]")),
        (QStringList{"John Paul /Whitby/|NAME", "Tom [CAPTAIN] /Hale/|_AKAN", "Duke of Somerset|NSFX", "Ann /Lee/|NAME"}));
    const QStringList differences = RoundTripDifferences();
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString() << "\n"
                                       << QString::fromUtf8(Bytes()).toStdString();
    // The note as typed, in both imports; the file holds the coordinates.
    EXPECT_EQ(DumpRows(*target.GetDatabase(), QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'I'")),
        QStringList{QStringLiteral("<p>First</p> and 3 < 4 > 2, <b>bold</b> <i>Parish register</i>, Mary Hale[1]  the family")});
    const QString text = QString::fromUtf8(Bytes());
    EXPECT_TRUE(text.contains(QStringLiteral("2 PLAC Milford, Kent, Delaware, USA\r\n3 MAP\r\n4 LATI N38.9125\r\n"
                                             "4 LONG W75.427778\r\n")))
        << text.toStdString();
}

// By default a note's CONT lines are joined by blanks, as the import's
// options first stand; with the option on, its lines stay lines through
// the export and the second import.
TEST_F(EveryCaseWithLineBreaksRoundTripTest, NoteLinesStayLines)
{
    EXPECT_EQ(DumpRows(*db, QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'I'")),
        QStringList{QStringLiteral("<p>First</p> and 3 < 4 > 2, <b>bold</b>\\line <i>Parish register</i>, Mary Hale[1]  the family")});
    const QStringList differences = RoundTripDifferences();
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    EXPECT_TRUE(QString::fromUtf8(Bytes()).contains(QStringLiteral("1 NOTE <p>First</p> and 3 < 4 > 2, <b>bold</b>\r\n"
                                                                   "2 CONT <i>Parish register</i>, Mary Hale[1]  the family\r\n")))
        << QString::fromUtf8(Bytes()).toStdString();
}

TEST_F(PhrasesCommasAndNoteCitationsRoundTripTest, EveryFieldComesBackAsTheFirstImportHeldIt)
{
    // The first import: the comma's part a suffix without the surname's
    // closing mark, the dual year a phrase, the date after 840 with its
    // comment, the note's citation a marker in its text.
    EXPECT_EQ(DumpRows(*db, QStringLiteral("SELECT n.[Name], t.[Tag] FROM [Individual Names] n JOIN [Identifier Types] t "
                                           "ON t.[ID] = n.[Type] ORDER BY n.[ID]")),
        (QStringList{"John /Whitby/|NAME", " Ned /Kelly/|_AKAN", "Red|NICK", "Jr|NSFX"}));
    EXPECT_EQ(DumpRows(*db, QStringLiteral("SELECT [Tag], [Sort Date], [Date] FROM [Events] ORDER BY [Tag]")),
        (QStringList{"BIRT|136100002||S|1361/1362", "DEAT|84099999|(or '92)"}));
    const QStringList differences = RoundTripDifferences();
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString() << "\n"
                                       << QString::fromUtf8(Bytes()).toStdString();
    // Other programs read the qualifier; the phrase date needs no sort date
    // of its own; the citation follows the note it was attached to.
    const QString text = QString::fromUtf8(Bytes());
    EXPECT_TRUE(text.contains(QStringLiteral("1 DEAT\r\n2 DATE AFT 840 (or '92)\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2 DATE INT 1361 (1361/1362)\r\n1 "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("_SORTDATE"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1 NOTE A note with a citation of its own\r\n2 SOUR @S1@\r\n3 PAGE folio 9\r\n")))
        << text.toStdString();
}

// A repository becomes a place at import, its web address the place's
// contact though no ADDR comes before it; no source names it, and it is
// written as a repository all the same, its web address in 5.5.1 form.
TEST_F(UncitedRepositoryRoundTripTest, EveryFieldComesBackAsTheFirstImportHeldIt)
{
    EXPECT_EQ(DumpRows(*db, QStringLiteral("SELECT n.[Name], l.[Ref Type], c.[Web Link], c.[Telephone] FROM [Contact Links] l "
                                           "JOIN [Contacts] c ON c.[ID] = l.[Contact Ref] "
                                           "JOIN [Place Names] n ON n.[Place ID] = l.[Ref]")),
        QStringList{QStringLiteral("Web Archive|P|https://example.org/archive|555-0100")});
    const QStringList differences = RoundTripDifferences();
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    const QString text = QString::fromUtf8(Bytes());
    EXPECT_TRUE(text.contains(QStringLiteral("0 @RP1@ REPO\r\n1 NAME Web Archive\r\n1 PHON 555-0100\r\n"
                                             "1 WWW https://example.org/archive\r\n")))
        << text.toStdString();
    EXPECT_TRUE(CheckGedcom55(Bytes()).isEmpty()) << CheckGedcom55(Bytes()).join(u'\n').toStdString();
}

// The given names that do not fit one NAME line are left out from the
// last, the surname kept whole, and the log says what is stored; the
// export writes the name on one line (without its pointer, which would
// make the line too long), as the grammar has no continuation of a name,
// and it comes back the same.
TEST_F(LongNameRoundTripTest, TheSurnameIsKeptTheLogSaysWhatIsStoredAndTheNameIsOneLine)
{
    QString stored = QStringLiteral("Bartholomew");
    for (int i = 1; i < 19; ++i)
        stored += QStringLiteral(" Bartholomew");
    stored += QStringLiteral(" /Whitby/");
    // What one line holds after "1 NAME ", and no more given names.
    ASSERT_LE(stored.size(), 246);
    ASSERT_GT(stored.size() + 12, 246);
    EXPECT_EQ(DumpRows(*db, QStringLiteral("SELECT [Name], [Surname] FROM [Individual Names]")),
        QStringList{stored + QStringLiteral("|Whitby")});
    const QString log = logs.Text(QStringLiteral("LongNameWithContinuation"));
    EXPECT_TRUE(log.contains(QStringLiteral("does not fit; ") + stored + QStringLiteral(" is stored."))) << log.toStdString();
    const QStringList differences = RoundTripDifferences();
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    const QString text = QString::fromUtf8(Bytes());
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n1 NAME ") + stored + QStringLiteral("\r\n1 SEX M\r\n"))) << text.toStdString();
}
