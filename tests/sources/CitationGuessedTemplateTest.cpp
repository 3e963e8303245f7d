// A cited source without a template is formatted with the one its title
// suggests, and that template is saved with the source when the database
// takes it. A run over many citations of such sources gives the same texts
// whether the file can be written, refuses the write, or is read-only; a
// refused save leaves the file as it was, is not tried again for the same
// source and is shown once.
#include "SourcesFixture.h"

#include "model/RecordTransaction.h"
#include "support/WriteFaults.h"

namespace {

// Each source is cited this many times, and the run goes over them twice.
constexpr int kCitationsPerSource = 3;

} // namespace

class CitationGuessedTemplateTest : public SourcesTest
{
protected:
    void SetUp() override
    {
        SourcesTest::SetUp();
        ASSERT_GT(CSourceTemplateSet::AddBuiltInTemplates(db), 0);
        authored = CSourceTemplateSet::FindBuiltInTemplate(db, BuiltInTemplate::Authored);
        bibleTemplate = CSourceTemplateSet::FindBuiltInTemplate(db, BuiltInTemplate::Bible);
        memoirs = addSource([](CSourcesSet& s) {
            s.m_Title = QStringLiteral("Memoirs");
            s.m_Author = QStringLiteral("Ann Lee");
        });
        bible = addSource([](CSourcesSet& s) { s.m_Title = QStringLiteral("Lee Family Bible"); });
        for (int i = 0; i < kCitationsPerSource; ++i) {
            cited.push_back(addCitation(memoirs, QStringLiteral("p. %1").arg(i + 1)));
            cited.push_back(addCitation(bible, QStringLiteral("leaf %1").arg(i + 1)));
        }
        // The Global Template is made before any run, as the program's first
        // citation text makes it.
        CSourceTemplateSet global(db);
        ASSERT_GT(global.FindOrCreateGlobalTemplate(), 0);
    }

    // Every citation formatted twice over, as a report and then a second
    // report of the same session format them.
    QStringList formatRun(const std::function<void()>& beforeEach = {})
    {
        CSourceTemplateSet templates(db);
        templates.Open();
        CCitationsSet citations(db);
        citations.Open();
        QStringList texts;
        for (int round = 0; round < 2; ++round) {
            for (const int citation : cited) {
                if (beforeEach)
                    beforeEach();
                EXPECT_TRUE(citations.FindByID(citation));
                texts << templates.FormatCitation(1, &citations, QString(), nullptr, nullptr, QString());
            }
        }
        return texts;
    }

    QStringList expectedTexts() const
    {
        QStringList once;
        for (int i = 0; i < kCitationsPerSource; ++i) {
            once << QStringLiteral("Ann Lee, \\i Memoirs\\i0, p. %1.").arg(i + 1)
                 << QStringLiteral("Lee Family Bible, leaf %1.").arg(i + 1);
        }
        return once + once;
    }

    int storedType(int source) { return value(QStringLiteral("SELECT [Type] FROM [Sources] WHERE [ID] = ?"), {source}).toInt(); }

    int authored = 0;
    int bibleTemplate = 0;
    int memoirs = 0;
    int bible = 0;
    std::vector<int> cited;
};

// The reference: each source gets its template saved at its first citation,
// one write each, and keeps it.
TEST_F(CitationGuessedTemplateTest, AWritableDatabaseSavesEachGuessOnce)
{
    const qlonglong changes = value(QStringLiteral("SELECT total_changes()")).toLongLong();
    EXPECT_EQ(formatRun(), expectedTexts());
    EXPECT_EQ(storedType(memoirs), authored);
    EXPECT_EQ(storedType(bible), bibleTemplate);
    EXPECT_EQ(value(QStringLiteral("SELECT total_changes()")).toLongLong(), changes + 2);
    EXPECT_TRUE(messages().Messages().isEmpty());
}

// Saves the engine refuses: the texts are those of a writable database, the
// refused rows are as they were, each source's save is tried once, and the
// failure is shown once however many citations and sources meet it.
TEST_F(CitationGuessedTemplateTest, ARefusedSaveChangesNothingAndIsShownOnce)
{
    const struct
    {
        const char* what;
        bool everySave; // else only the first save, the memoirs', fails
        bool bibleSaved;
    } cases[] = {
        {"every save refused", true, false},
        {"only the first save refused", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from untyped sources, on a database opened
        // afresh, as in a new session.
        db->Execute(QStringLiteral("UPDATE [Sources] SET [Type] = NULL"));
        reopen(0);
        messages().Clear();
        const QStringList before = SortedDump(*db);
        int tried = 0;
        QStringList texts;
        {
            WriteFaultInjector faults(*db);
            faults.Arm(1);
            texts = formatRun([&] {
                if (c.everySave) {
                    tried += faults.Writes();
                    faults.Arm(1);
                }
            });
            tried += faults.Writes();
        }
        EXPECT_EQ(texts, expectedTexts());
        EXPECT_EQ(tried, 2); // one save per source, never again
        EXPECT_EQ(storedType(memoirs), 0);
        EXPECT_EQ(storedType(bible), c.bibleSaved ? bibleTemplate : 0);
        if (c.everySave) {
            EXPECT_EQ(SortedDump(*db), before);
        }
        ASSERT_EQ(messages().Messages().size(), 1);
        EXPECT_EQ(messages().Messages().first().heading, QStringLiteral("The record could not be saved."));
        EXPECT_EQ(messages().Messages().first().text, QStringLiteral("injected write failure"));
        // Once the file takes writes again, the same session still does not
        // try the refused source again...
        EXPECT_EQ(formatRun(), expectedTexts());
        EXPECT_EQ(storedType(memoirs), 0);
        EXPECT_EQ(messages().Messages().size(), 1);
        // ...and the next opening of the file saves it.
        reopen(0);
        EXPECT_EQ(formatRun(), expectedTexts());
        EXPECT_EQ(storedType(memoirs), authored);
        EXPECT_EQ(storedType(bible), bibleTemplate);
        EXPECT_EQ(messages().Messages().size(), 1);
    }
}

// A refused save inside an operation that has a transaction open around the
// text neither ends that operation nor undoes what it wrote.
TEST_F(CitationGuessedTemplateTest, ARefusedSaveLeavesAnEnclosingOperationGoing)
{
    CSourceTemplateSet templates(db);
    templates.Open();
    CCitationsSet citations(db);
    citations.Open();
    ASSERT_TRUE(citations.FindByID(cited[0]));
    WriteFaultInjector faults(*db);
    QString text;
    const bool kept = RunAllOrNothing(db, [&] {
        db->Execute(QStringLiteral("UPDATE [Sources] SET [Publisher] = 'Quill Press' WHERE [ID] = ?"), {bible});
        faults.Arm(1);
        text = templates.FormatCitation(1, &citations, QString(), nullptr, nullptr, QString());
        return true;
    });
    EXPECT_TRUE(kept);
    EXPECT_EQ(text, QStringLiteral("Ann Lee, \\i Memoirs\\i0, p. 1."));
    EXPECT_EQ(value(QStringLiteral("SELECT [Publisher] FROM [Sources] WHERE [ID] = ?"), {bible}).toString(),
        QStringLiteral("Quill Press"));
    EXPECT_EQ(storedType(memoirs), 0);
    EXPECT_EQ(messages().Messages().size(), 1);
}

// A database opened read-only gives the same texts, silently.
TEST_F(CitationGuessedTemplateTest, AReadOnlyDatabaseGivesTheSameTextsSilently)
{
    reopen(kDbOpenReadOnly);
    ASSERT_TRUE(db->IsReadOnly());
    EXPECT_EQ(formatRun(), expectedTexts());
    EXPECT_EQ(storedType(memoirs), 0);
    EXPECT_EQ(storedType(bible), 0);
    EXPECT_TRUE(messages().Messages().isEmpty());
}
