// Citation texts formatted one after another, as a report formats them:
// whatever the formatting keeps from one citation to the next (the Global
// Template, templates, sources, repositories, notes, excerpts, the field
// codes of a text) gives way to any change of the database, made here or
// through another connection, and nothing outlives a rolled-back
// transaction.
#include "SourcesFixture.h"

#include "model/NotesSet.h"
#include "sources/CitationFormatter.h"

#include <sqlite3.h>

namespace {

// More citations than the formatting asks about one by one before it
// reads which of them have notes and excerpts in one query.
constexpr int kKeptRowsCitations = 40;

} // namespace

class CitationKeptRowsTest : public SourcesTest
{
protected:
    void SetUp() override
    {
        SourcesTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Name]) VALUES (9, 'County Archive')"));
        book = addTemplate(QStringLiteral("Book"), 1, QStringLiteral("[SOURCE TITLE]<, [CD]>< ([REPOSITORY])>"),
            QStringLiteral("[SOURCE SHORT TITLE]<, [CD]>"), QStringLiteral("[SOURCE AUTHOR]. [SOURCE TITLE]."));
        annals = addSource([&](CSourcesSet& s) {
            s.m_Title = QStringLiteral("Annals of the Parish");
            s.m_Author = QStringLiteral("John Smith");
            s.m_Type = book;
            s.m_Level = 1;
            s.m_RepositoryType = CSourcesSet::kRepositoryPlaceName;
            s.m_RepositoryRef = 9;
        });
        register_ = addSource([&](CSourcesSet& s) {
            s.m_Title = QStringLiteral("Register of Deeds");
            s.m_Author = QStringLiteral("John Smith");
            s.m_Type = book;
            s.m_Level = 1;
        });
        for (int i = 0; i < kKeptRowsCitations; ++i)
            cited.push_back(addCitation(i % 2 ? register_ : annals, QStringLiteral("p. %1").arg(i + 1)));
        templates = std::make_unique<CSourceTemplateSet>(db);
        templates->Open();
        citations = std::make_unique<CCitationsSet>(db);
        citations->Open();
    }

    QString formatCitation(int citation, unsigned style = 1, CSourceTemplateSet* set = nullptr)
    {
        citations->FindByID(citation);
        return (set ? *set : *templates).FormatCitation(style, citations.get(), QString(), nullptr, nullptr, QString());
    }
    // Formats every citation, as a report does; the first citation's text.
    QString formatAll()
    {
        QString first;
        for (const int citation : cited) {
            const QString text = formatCitation(citation);
            if (first.isNull())
                first = text;
        }
        return first;
    }

    int book = 0;
    int annals = 0;
    int register_ = 0;
    std::vector<int> cited;
    std::unique_ptr<CSourceTemplateSet> templates;
    std::unique_ptr<CCitationsSet> citations;
};

// Each edit lands between two runs over every citation; the next text of
// the citation it touches shows it, and the texts of the others are as
// they were.
TEST_F(CitationKeptRowsTest, AnEditBetweenRunsShowsInTheNextText)
{
    EXPECT_EQ(formatAll(), QStringLiteral("Annals of the Parish, p. 1 (County Archive)."));
    EXPECT_EQ(formatCitation(cited[1]), QStringLiteral("Register of Deeds, p. 2."));
    CNotesSet notes(db);
    const struct
    {
        const char* what;
        std::function<void()> edit;
        int index; // the citation whose text is checked
        const char* text;
        const char* neighbour; // the text of a citation the edit does not touch
    } cases[] = {
        {"the template's text",
            [&] {
                db->Execute(QStringLiteral("UPDATE [Source Templates] SET [Primary] = ? WHERE [ID] = ?"),
                    {QStringLiteral("[SOURCE TITLE], at [CD]< ([REPOSITORY])>"), book});
            },
            0, "Annals of the Parish, at p. 1 (County Archive).",
            "Register of Deeds, at p. 8."},
        {"the source renamed",
            [&] {
                CSourcesSet sources(db);
                sources.Open();
                ASSERT_TRUE(sources.FindByID(annals));
                sources.Edit();
                sources.m_Title = QStringLiteral("Annals of the Old Parish");
                sources.Update();
            },
            0, "Annals of the Old Parish, at p. 1 (County Archive).",
            "Register of Deeds, at p. 8."},
        {"the repository renamed",
            [&] { db->Execute(QStringLiteral("UPDATE [Place Names] SET [Name] = 'Town Archive' WHERE [ID] = 9")); },
            0, "Annals of the Old Parish, at p. 1 (Town Archive).",
            "Register of Deeds, at p. 8."},
        {"the Global Template's wrapper",
            [&] {
                db->Execute(QStringLiteral("UPDATE [Source Templates] SET [Primary] = ? WHERE [Name] = 'Global Template'"),
                    {QStringLiteral("See [...]<. [?SOURCE NOTES]>< [?ANNOTATION]>< [?EXCERPT]>")});
            },
            1, "See Register of Deeds, at p. 2.",
            "See Register of Deeds, at p. 8."},
        {"a note of the source",
            [&] {
                notes.SetNoteText(QStringLiteral("S"), register_, QStringLiteral("G"), QStringLiteral("A copy"), QString(), 0);
            },
            1, "See Register of Deeds, at p. 2. A copy.",
            "See Register of Deeds, at p. 8. A copy."},
        {"a note of the citation",
            [&] {
                notes.SetNoteText(QStringLiteral("T"), cited[3], QStringLiteral("G"), QStringLiteral("Compare the deed."),
                    QString(), 0);
            },
            3, "See Register of Deeds, at p. 4. A copy Compare the deed.",
            "See Register of Deeds, at p. 8. A copy."},
        {"the note of the citation changed",
            [&] {
                notes.SetNoteText(QStringLiteral("T"), cited[3], QStringLiteral("G"), QStringLiteral("Compare the will."),
                    QString(), 0);
            },
            3, "See Register of Deeds, at p. 4. A copy Compare the will.",
            "See Register of Deeds, at p. 8. A copy."},
        {"an excerpt of the citation",
            [&] {
                ASSERT_TRUE(citations->FindByID(cited[5]));
                citations->AddExcerptText(QStringLiteral("Sold to the miller."), 0);
            },
            5, "See Register of Deeds, at p. 6. A copy \u201CSold to the miller.\u201D",
            "See Register of Deeds, at p. 8. A copy."},
    };
    for (const auto& c : cases) {
        formatAll();
        c.edit();
        EXPECT_EQ(formatCitation(cited[size_t(c.index)]), QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(formatCitation(cited[7]), QString::fromUtf8(c.neighbour)) << c.what;
        // Again once the run has read which citations have notes and
        // excerpts together.
        formatAll();
        EXPECT_EQ(formatCitation(cited[size_t(c.index)]), QString::fromUtf8(c.text)) << c.what << " (again)";
        EXPECT_EQ(formatCitation(cited[7]), QString::fromUtf8(c.neighbour)) << c.what << " (again)";
    }
    EXPECT_EQ(formatCitation(cited[0]), QStringLiteral("See Annals of the Old Parish, at p. 1 (Town Archive)."));
}

// A text formatted inside a transaction that is then rolled back is not
// what the next text is made from.
TEST_F(CitationKeptRowsTest, NothingFormattedInsideARolledBackTransactionIsKept)
{
    EXPECT_EQ(formatAll(), QStringLiteral("Annals of the Parish, p. 1 (County Archive)."));
    db->BeginTrans();
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Title] = 'Annals of the Town' WHERE [ID] = ?"), {annals});
    db->Execute(QStringLiteral("UPDATE [Source Templates] SET [Primary] = 'Wrapped [...]' WHERE [Name] = 'Global Template'"));
    EXPECT_EQ(formatAll(), QStringLiteral("Wrapped Annals of the Town, p. 1 (County Archive)."));
    db->Rollback();
    EXPECT_EQ(formatCitation(cited[0]), QStringLiteral("Annals of the Parish, p. 1 (County Archive)."));
    EXPECT_EQ(formatAll(), QStringLiteral("Annals of the Parish, p. 1 (County Archive)."));
}

// The author a bibliography's dash repeats is the caller's: a new report
// (a new template set) starts without one.
TEST_F(CitationKeptRowsTest, TheRepeatedAuthorBelongsToTheCallersTemplateSet)
{
    const unsigned dash = 3 | CCitationFormatter::kBibliographyDash;
    EXPECT_EQ(formatCitation(cited[0], dash), QStringLiteral("Smith, John. Annals of the Parish."));
    EXPECT_EQ(formatCitation(cited[1], dash), QStringLiteral("\u2014\u2014\u2014. Register of Deeds."));
    CSourceTemplateSet another(db);
    another.Open();
    EXPECT_EQ(formatCitation(cited[1], dash, &another), QStringLiteral("Smith, John. Register of Deeds."));
    EXPECT_EQ(formatCitation(cited[0], dash, &another), QStringLiteral("\u2014\u2014\u2014. Annals of the Parish."));
    EXPECT_EQ(another.m_RememberedAuthor, QStringLiteral("Smith, John"));
}

// One template text read once serves every citation: each gets its own
// source's and detail's values, and a text with a broken field code gives
// the same text every time.
TEST_F(CitationKeptRowsTest, ATextReadOnceGivesEachCitationItsOwnValues)
{
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(formatCitation(cited[0]), QStringLiteral("Annals of the Parish, p. 1 (County Archive).")) << round;
        EXPECT_EQ(formatCitation(cited[1]), QStringLiteral("Register of Deeds, p. 2.")) << round;
        EXPECT_EQ(formatCitation(cited[2]), QStringLiteral("Annals of the Parish, p. 3 (County Archive).")) << round;
        EXPECT_EQ(formatCitation(cited[0], 2), QStringLiteral("Annals of the Parish, p. 1.")) << round;
    }
    db->Execute(QStringLiteral("UPDATE [Source Templates] SET [Primary] = ? WHERE [ID] = ?"),
        {QStringLiteral("[SOURCE TITLE] [CD"), book});
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(formatCitation(cited[1]), QStringLiteral("Register of Deeds **MISSING: ] **.")) << round;
}

// A cited source without a template is given one from its title, saved,
// the first time it is formatted; the citations after it find it saved.
TEST_F(CitationKeptRowsTest, ASourceWithoutTemplateKeepsTheOneItsFirstCitationGaveIt)
{
    ASSERT_GT(CSourceTemplateSet::AddBuiltInTemplates(db), 0);
    const int authored = CSourceTemplateSet::FindBuiltInTemplate(db, BuiltInTemplate::Authored);
    const int untyped = addSource([&](CSourcesSet& s) {
        s.m_Title = QStringLiteral("Memoirs");
        s.m_Author = QStringLiteral("Ann Lee");
    });
    const int first = addCitation(untyped, QStringLiteral("p. 3"));
    const int second = addCitation(untyped, QStringLiteral("p. 9"));
    formatAll();
    EXPECT_EQ(value(QStringLiteral("SELECT [Type] FROM [Sources] WHERE [ID] = ?"), {untyped}).toInt(), 0);
    const qlonglong changes = value(QStringLiteral("SELECT total_changes()")).toLongLong();
    EXPECT_EQ(formatCitation(first), QStringLiteral("Ann Lee, \\i Memoirs\\i0, p. 3."));
    EXPECT_EQ(value(QStringLiteral("SELECT [Type] FROM [Sources] WHERE [ID] = ?"), {untyped}).toInt(), authored);
    EXPECT_EQ(value(QStringLiteral("SELECT [Level] FROM [Sources] WHERE [ID] = ?"), {untyped}).toInt(), 1);
    EXPECT_EQ(formatCitation(second), QStringLiteral("Ann Lee, \\i Memoirs\\i0, p. 9."));
    EXPECT_EQ(formatCitation(first), QStringLiteral("Ann Lee, \\i Memoirs\\i0, p. 3."));
    // One save: the source's row, once.
    EXPECT_EQ(value(QStringLiteral("SELECT total_changes()")).toLongLong(), changes + 1);
    EXPECT_EQ(formatCitation(cited[0]), QStringLiteral("Annals of the Parish, p. 1 (County Archive)."));
}

// Citations of sources of two templates in turn, one a part of a work the
// other cites: each text has its own template, source and higher source,
// in every round and after the work is renamed.
TEST_F(CitationKeptRowsTest, CitationsOfSeveralTemplatesInTurnEachHaveTheirOwnRecords)
{
    const int part = addTemplate(QStringLiteral("Chapter"), 2, QStringLiteral("[DOC TITLE], in [SOURCE TITLE]<, [CD]>"));
    const int chapter = addSource([&](CSourcesSet& s) {
        s.m_Title = QStringLiteral("Chapter 3");
        s.m_Type = part;
        s.m_Level = 2;
        s.m_SourceRef = annals;
    });
    const int ofChapter = addCitation(chapter, QStringLiteral("p. 50"));
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(formatCitation(cited[0]), QStringLiteral("Annals of the Parish, p. 1 (County Archive).")) << round;
        EXPECT_EQ(formatCitation(ofChapter), QStringLiteral("Chapter 3, in Annals of the Parish, p. 50.")) << round;
        EXPECT_EQ(formatCitation(cited[1]), QStringLiteral("Register of Deeds, p. 2.")) << round;
        EXPECT_EQ(formatCitation(ofChapter, 3), QString()) << round; // the part's template has no bibliography
        EXPECT_EQ(formatCitation(cited[2], 3), QStringLiteral("Smith, John. Annals of the Parish.")) << round;
    }
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Title] = 'Annals of the Town' WHERE [ID] = ?"), {annals});
    EXPECT_EQ(formatCitation(ofChapter), QStringLiteral("Chapter 3, in Annals of the Town, p. 50."));
    EXPECT_EQ(formatCitation(cited[0]), QStringLiteral("Annals of the Town, p. 1 (County Archive)."));
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Type] = ? WHERE [ID] = ?"), {book, chapter});
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Level] = 1 WHERE [ID] = ?"), {chapter});
    EXPECT_EQ(formatCitation(ofChapter), QStringLiteral("Chapter 3, p. 50."));
}

// Citations of many sources formatted in turn, twice over: each text is its
// source's, and the records met keep their rows without the connection
// holding statements for each of them.
TEST_F(CitationKeptRowsTest, ManySourcesMetInTurnKeepTheirRowsWithoutStatementsOfTheirOwn)
{
    constexpr int kSources = 60;
    std::vector<int> ofSource;
    for (int i = 0; i < kSources; ++i) {
        const int source = addSource([&](CSourcesSet& s) {
            s.m_Title = QStringLiteral("Volume %1").arg(i);
            s.m_Author = QStringLiteral("John Smith");
            s.m_Type = book;
            s.m_Level = 1;
        });
        ofSource.push_back(addCitation(source, QStringLiteral("p. %1").arg(i + 1)));
    }
    const auto preparedStatements = [this] {
        int count = 0;
        for (sqlite3_stmt* stmt = sqlite3_next_stmt(db->Handle(), nullptr); stmt;
             stmt = sqlite3_next_stmt(db->Handle(), stmt))
            ++count;
        return count;
    };
    formatCitation(cited[0]);
    const int before = preparedStatements();
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kSources; ++i)
            EXPECT_EQ(formatCitation(ofSource[size_t(i)]), QStringLiteral("Volume %1, p. %2.").arg(i).arg(i + 1))
                << round << " " << i;
    }
    EXPECT_LT(preparedStatements() - before, kSources / 2);
}
