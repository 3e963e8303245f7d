// The completion of sources read from GEDCOM files: the template by title
// and author (found by key), the name made unique, the publisher's trailing
// date and a publisher that only repeats the place.
#include "SourcesFixture.h"

#include "database/DatabaseRepair.h"

// Runs the completion of imported sources and reads the saved rows back with SQL, so the checks
// see what reached the database and not only the set's fields. SetUp adds the built-in templates
// first, because completion looks up a source's template among them. Tests then pass a function
// that fills in the fields to complete(), and compare columns of the row whose ID it returns. The
// last test leaves the fixture aside and works on database files, one new and one upgraded.
class ImportCompletionTest : public SourcesTest
{
protected:
    void SetUp() override
    {
        SourcesTest::SetUp();
        ASSERT_EQ(CSourceTemplateSet::AddBuiltInTemplates(db), 4);
        set = std::make_unique<CSourcesSet>(db);
        set->Open();
    }

    int builtIn(BuiltInTemplate which) { return CSourceTemplateSet::FindBuiltInTemplate(db, which); }

    // Completes and saves a new source; its ID.
    int complete(const std::function<void(CSourcesSet&)>& fill)
    {
        // Completion works on the fields of the record being added, so it has to come after the
        // filling and before Update writes the row. The new row is then found as the one with the
        // highest ID.
        set->AddNew();
        fill(*set);
        set->CompleteImportedSource();
        set->Update();
        return value(QStringLiteral("SELECT max([ID]) FROM [Sources]")).toInt();
    }

    QVariant column(int id, const char* name)
    {
        // A column name cannot be bound as a parameter, so it is put into the text, in brackets
        // because names such as Sort Date contain a space. The ID is bound.
        return value(QStringLiteral("SELECT [%1] FROM [Sources] WHERE [ID] = ?").arg(QLatin1String(name)), {id});
    }

    std::unique_ptr<CSourcesSet> set;
};

TEST_F(ImportCompletionTest, BuiltInTemplatesAreFoundByKeyAndAddedOnce)
{
    // SetUp has already added all four, so a second call finds nothing left to add.
    EXPECT_EQ(CSourceTemplateSet::AddBuiltInTemplates(db), 0);
    EXPECT_EQ(count(QStringLiteral("Source Templates")), 4);
    // Their numbers are whatever the database gave them.
    db->Execute(QStringLiteral("UPDATE [Source Templates] SET [ID] = [ID] + 100"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Source Templates] WHERE [ID] = ?"), {builtIn(BuiltInTemplate::Bible)})
                  .toString(),
        QStringLiteral("Bible"));
    // Every ID was raised by 100, so a number above 100 shows that the lookup reads the present
    // row and does not rely on a fixed number.
    EXPECT_GT(builtIn(BuiltInTemplate::Document), 100);
    // A renamed built-in template is still the one.
    db->Execute(QStringLiteral("UPDATE [Source Templates] SET [Name] = 'Scripture' WHERE [Template Key] = 'BIBLE'"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Source Templates] WHERE [ID] = ?"), {builtIn(BuiltInTemplate::Bible)})
                  .toString(),
        QStringLiteral("Scripture"));
}

TEST_F(ImportCompletionTest, TemplatesAndLevelsByTitleAndAuthor)
{
    // The title decides first, whatever its case: "Family BIBLE" is a Bible although it has an
    // author. Only when the title names neither a Bible nor an interview does the author count,
    // giving Authored at level 1 with one and Document at level 3 without.
    const struct {
        const char* title;
        const char* author;
        BuiltInTemplate which;
        int level;
    } cases[] = {
        {"The Holy bible of the Smiths", "", BuiltInTemplate::Bible, 1},
        {"Family BIBLE", "John Smith", BuiltInTemplate::Bible, 1},
        {"Interview with Aunt May", "", BuiltInTemplate::Interview, 3},
        {"History of the Town", "John Smith", BuiltInTemplate::Authored, 1},
        {"History of the Town", "", BuiltInTemplate::Document, 3},
    };
    for (const auto& c : cases) {
        const int id = complete([&](CSourcesSet& s) {
            s.m_Title = QString::fromUtf8(c.title);
            s.m_Author = QString::fromUtf8(c.author);
        });
        EXPECT_EQ(column(id, "Type").toInt(), builtIn(c.which)) << c.title;
        EXPECT_EQ(column(id, "Level").toInt(), c.level) << c.title;
    }
    // A database without the template gives no template, never a number of
    // another database's.
    db->Execute(QStringLiteral("DELETE FROM [Source Templates] WHERE [Template Key] = 'INTERVIEW'"));
    const int id = complete([](CSourcesSet& s) { s.m_Title = QStringLiteral("An interview"); });
    EXPECT_EQ(column(id, "Type").toInt(), 0);
    // The level is still that of an interview, so it follows from the title and not from a
    // template row.
    EXPECT_EQ(column(id, "Level").toInt(), 3);
}

TEST_F(ImportCompletionTest, NamesFromTitlesMadeUniqueWithParenthesisedNumbers)
{
    // The order of these calls matters, since each name is checked against the sources saved
    // before it. Trailing punctuation goes first, so all three titles become "Census 1850" and the
    // later two names take (2) and (3).
    const int first = complete([](CSourcesSet& s) { s.m_Title = QStringLiteral("Census 1850."); });
    const int second = complete([](CSourcesSet& s) { s.m_Title = QStringLiteral("Census 1850"); });
    const int third = complete([](CSourcesSet& s) { s.m_Title = QStringLiteral("Census 1850 ,;"); });
    // A short name is preferred to the title as the source of the name.
    const int shortName = complete([](CSourcesSet& s) {
        s.m_Title = QStringLiteral("A long title");
        s.m_ShortName = QStringLiteral("Short");
    });
    EXPECT_EQ(column(first, "Title").toString(), QStringLiteral("Census 1850"));
    EXPECT_EQ(column(first, "Name").toString(), QStringLiteral("Census 1850"));
    EXPECT_EQ(column(second, "Name").toString(), QStringLiteral("Census 1850 (2)"));
    EXPECT_EQ(column(third, "Name").toString(), QStringLiteral("Census 1850 (3)"));
    EXPECT_EQ(column(shortName, "Name").toString(), QStringLiteral("Short"));
    // A name of its own is kept as it is.
    const int named = complete([](CSourcesSet& s) {
        // The first source already has this name. Only names made from a title or short name get a
        // number, so a given name may occur twice.
        s.m_Name = QStringLiteral("Census 1850");
        s.m_Title = QStringLiteral("Census");
    });
    EXPECT_EQ(column(named, "Name").toString(), QStringLiteral("Census 1850"));
}

TEST_F(ImportCompletionTest, PublisherDatesSplitOff)
{
    // A date is split off only from the end, together with the comma before it and a full stop
    // after it. A year inside the text stays, and so does a closing number that is not taken for a
    // date, as in "Press 3000".
    const struct {
        const char* publisher;
        const char* expectedPublisher;
        bool dated;
    } cases[] = {
        {"Quill Press, 12 March 1850", "Quill Press", true},
        {"Quill Press, 12 March 1850.", "Quill Press", true},
        {"Quill Press, 1850", "Quill Press", true},
        {"Quill Press 1850 reprint", "Quill Press 1850 reprint", false},
        {"Route 99 Press", "Route 99 Press", false},
        {"Press 3000", "Press 3000", false},
        {"Quill Press", "Quill Press", false},
    };
    for (const auto& c : cases) {
        const int id = complete([&](CSourcesSet& s) {
            s.m_Title = QStringLiteral("T");
            s.m_Publisher = QString::fromUtf8(c.publisher);
        });
        EXPECT_EQ(column(id, "Publisher").toString(), QString::fromUtf8(c.expectedPublisher)) << c.publisher;
        // A NULL sort date reads as 0 here, so undated means either.
        EXPECT_EQ(column(id, "Sort Date").toInt() != 0, c.dated) << c.publisher;
        if (c.dated) {
            // Integer division drops the five digits after the year: 185003122 / 100000 is 1850.
            // Only the year is compared because one of the cases gives no day or month.
            EXPECT_EQ(column(id, "Sort Date").toInt() / 100000, 1850) << c.publisher;
        } else {
            EXPECT_TRUE(column(id, "Date").isNull()) << c.publisher;
        }
    }
    const int full = complete([](CSourcesSet& s) {
        s.m_Title = QStringLiteral("T");
        s.m_Publisher = QStringLiteral("Quill Press, 12 March 1850");
    });
    // 12 March 1850, an exact date.
    EXPECT_EQ(column(full, "Sort Date").toInt(), 185003122);
}

TEST_F(ImportCompletionTest, PublisherRepeatingThePlaceIsEmptied)
{
    // London lies under England, yet a publisher that gives just the town's own name counts as
    // repeating the place.
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name]) VALUES "
                               "(1, 1, 1, 0, 'England'), (2, 1, 5, 1, 'London')"));
    const int repeats = complete([](CSourcesSet& s) {
        s.m_Title = QStringLiteral("T");
        s.m_Place = 2;
        s.m_Publisher = QStringLiteral("london");
    });
    // The comparison ignores case, "london" against "London", and the emptied column is stored as
    // NULL.
    EXPECT_TRUE(column(repeats, "Publisher").isNull());
    const int differs = complete([](CSourcesSet& s) {
        s.m_Title = QStringLiteral("T");
        s.m_Place = 2;
        s.m_Publisher = QStringLiteral("Quill Press");
    });
    EXPECT_EQ(column(differs, "Publisher").toString(), QStringLiteral("Quill Press"));
}

// A new database and an upgraded one both hold the built-in templates.
TEST(BuiltInTemplatesTest, NewAndUpgradedDatabasesHoldThem)
{
    // Declared first and so destroyed last, after the document and the databases that have files
    // in this directory.
    QTemporaryDir dir;
    ScopedAppServices services;
    {
        CTamrixDoc doc;
        ASSERT_TRUE(doc.OnNewDocument(dir.filePath(QStringLiteral("New.tdb"))));
        for (BuiltInTemplate which :
            {BuiltInTemplate::Bible, BuiltInTemplate::Interview, BuiltInTemplate::Authored, BuiltInTemplate::Document})
            EXPECT_GT(CSourceTemplateSet::FindBuiltInTemplate(doc.GetDatabase(), which), 0);
    }
    const QString old = dir.filePath(QStringLiteral("Old.tdb"));
    {
        DbDatabase db;
        db.Create(old);
        CFamilySchema::Builtin().CreateIn(db);
        // Records the old data version in the file, the same number that is handed to
        // RepairDatabase below.
        db.Execute(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES ('20060524')"));
        // RepairDatabase works from the path, so this connection is closed before it starts.
        db.Close();
    }
    ASSERT_TRUE(RepairDatabase(old, 20060524)) << services.messages().LastText().toStdString();
    DbDatabase db;
    db.Open(old);
    // Exactly four rows with a key means the upgrade added each template once and left no
    // duplicates.
    EXPECT_EQ(db.QueryValue(QStringLiteral("SELECT count(*) FROM [Source Templates] WHERE [Template Key] IS NOT NULL")).toInt(), 4);
    EXPECT_GT(CSourceTemplateSet::FindBuiltInTemplate(&db, BuiltInTemplate::Interview), 0);
    db.Close();
}
