// A database without the Global Template gets it added at the first
// citation text. One that cannot take it, because the engine refuses the
// row or the file is opened read-only, gives the same texts, wrapped in the
// texts the template would have been added with; a refused adding leaves
// the file as it was, is tried once while the file stays open and is shown
// once; the next opening of a writable file adds it.
#include "SourcesFixture.h"

#include "model/RecordTransaction.h"
#include "support/WriteFaults.h"

namespace {

const QString kCountGlobal = QStringLiteral("SELECT count(*) FROM [Source Templates] WHERE [Name] = 'Global Template'");

} // namespace

class CitationGlobalTemplateTest : public SourcesTest
{
protected:
    void SetUp() override
    {
        SourcesTest::SetUp();
        const int tpl = addTemplate(QStringLiteral("Book"), 1, QStringLiteral("[SOURCE TITLE]<, [CD]>"),
            QStringLiteral("[SOURCE SHORT TITLE]<, [CD]>"), QStringLiteral("[SOURCE TITLE]."));
        source = addSource([&](CSourcesSet& s) {
            s.m_Title = QStringLiteral("Annals of the Parish: 1600-1700");
            s.m_Type = tpl;
            s.m_Level = 1;
        });
        for (int i = 0; i < 3; ++i)
            cited.push_back(addCitation(source, QStringLiteral("p. %1").arg(i + 1), QStringLiteral("Cited in")));
        ASSERT_EQ(value(kCountGlobal).toInt(), 0);
    }

    // Every citation in the footnote, short footnote and bibliography
    // styles, then the source alone as a bibliography entry. With faults
    // given, each text is formatted with the write failAt armed and the
    // writes it made are added to tried.
    QStringList formatRun(WriteFaultInjector* faults = nullptr, int failAt = 0)
    {
        CSourceTemplateSet templates(db);
        templates.Open();
        CCitationsSet citations(db);
        citations.Open();
        CSourcesSet sources(db);
        sources.Open();
        const auto format = [&](const std::function<QString()>& text) {
            if (faults)
                faults->Arm(failAt);
            const QString made = text();
            if (faults)
                tried += faults->Writes();
            return made;
        };
        QStringList texts;
        for (const unsigned style : {1u, 2u, 3u}) {
            for (const int citation : cited) {
                EXPECT_TRUE(citations.FindByID(citation));
                texts << format([&] {
                    return templates.FormatCitation(style, &citations, QString(), nullptr, nullptr, QString());
                });
            }
        }
        EXPECT_TRUE(sources.FindByID(source));
        texts << format([&] { return templates.FormatCitation(3, nullptr, QString(), nullptr, &sources, QString()); });
        return texts;
    }

    static QStringList expectedTexts()
    {
        QStringList texts;
        for (const char* style : {"Cited in Annals of the Parish: 1600-1700, p. %1.", "Cited in Annals of the Parish, p. %1."}) {
            for (int page = 1; page <= 3; ++page)
                texts << QString::fromLatin1(style).arg(page);
        }
        for (int page = 1; page <= 4; ++page)
            texts << QStringLiteral("Annals of the Parish: 1600-1700.");
        return texts;
    }

    int source = 0;
    std::vector<int> cited;
    int tried = 0;
};

// The texts of every case are those of a writable file. The template is
// added once, with the first text; a file that cannot take it is left as it
// was, is not asked again in that session, and a refusal is shown once.
TEST_F(CitationGlobalTemplateTest, TheTextsDoNotDependOnWhetherTheTemplateCouldBeAdded)
{
    const struct
    {
        const char* what;
        bool readOnly;
        bool refused;  // the engine refuses every write of the formatting
        bool enclosed; // inside an operation with its transaction open
    } cases[] = {
        {"writable", false, false, false},
        {"writable, an operation's transaction open", false, false, true},
        {"refused", false, true, false},
        {"refused, an operation's transaction open", false, true, true},
        {"read-only", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db->Execute(QStringLiteral("DELETE FROM [Source Templates] WHERE [Name] = 'Global Template'"));
        db->Execute(QStringLiteral("UPDATE [Sources] SET [Publisher] = NULL"));
        reopen(c.readOnly ? kDbOpenReadOnly : 0);
        messages().Clear();
        tried = 0;
        const QStringList before = SortedDump(*db);
        const bool added = !c.readOnly && !c.refused;
        QStringList texts;
        {
            WriteFaultInjector faults(*db);
            const auto run = [&] { texts = formatRun(&faults, c.refused ? 1 : 0); };
            if (c.enclosed) {
                const bool kept = RunAllOrNothing(db, [&] {
                    db->Execute(QStringLiteral("UPDATE [Sources] SET [Publisher] = 'Quill Press' WHERE [ID] = ?"), {source});
                    run();
                    return true;
                });
                // The operation goes on and keeps what it wrote.
                EXPECT_TRUE(kept);
                EXPECT_EQ(value(QStringLiteral("SELECT [Publisher] FROM [Sources] WHERE [ID] = ?"), {source}).toString(),
                    QStringLiteral("Quill Press"));
            } else {
                run();
            }
        }
        EXPECT_EQ(texts, expectedTexts());
        EXPECT_EQ(tried, c.readOnly ? 0 : 1); // the row, once
        EXPECT_EQ(value(kCountGlobal).toInt(), added ? 1 : 0);
        if (!added && !c.enclosed) {
            EXPECT_EQ(SortedDump(*db), before);
        }
        if (c.refused) {
            ASSERT_EQ(messages().Messages().size(), 1);
            EXPECT_EQ(messages().Messages().first().heading, QStringLiteral("The record could not be saved."));
            EXPECT_EQ(messages().Messages().first().text, QStringLiteral("injected write failure"));
        } else {
            EXPECT_TRUE(messages().Messages().isEmpty());
        }
        // Once the engine takes writes again, the same session does not try
        // again and says nothing more...
        if (!c.readOnly) {
            EXPECT_EQ(formatRun(), expectedTexts());
            EXPECT_EQ(value(kCountGlobal).toInt(), added ? 1 : 0);
            EXPECT_EQ(messages().Messages().size(), c.refused ? 1 : 0);
        }
        // ...and the next opening of the writable file adds it.
        reopen(0);
        EXPECT_EQ(formatRun(), expectedTexts());
        EXPECT_EQ(value(kCountGlobal).toInt(), 1);
        EXPECT_EQ(messages().Messages().size(), c.refused ? 1 : 0);
    }
}

// The Global Template missing, a source without a template cited, and the
// engine refusing the first write of each text: the template's row is
// refused at the first citation, the source's guess at the second. Both are
// said once together, and the texts are those the writable file gives.
TEST_F(CitationGlobalTemplateTest, ARefusedTemplateAndARefusedGuessAreShownOnceTogether)
{
    const int memoirs = addSource([](CSourcesSet& s) {
        s.m_Title = QStringLiteral("Memoirs");
        s.m_Author = QStringLiteral("Ann Lee");
    });
    ASSERT_GT(CSourceTemplateSet::AddBuiltInTemplates(db), 0);
    cited = {cited.front(), addCitation(memoirs, QStringLiteral("p. 9"), QStringLiteral("Cited in"))};
    const QStringList before = SortedDump(*db);
    QStringList texts;
    {
        WriteFaultInjector faults(*db);
        texts = formatRun(&faults, 1);
    }
    EXPECT_EQ(tried, 2); // the template's row and the source's, once each
    EXPECT_EQ(SortedDump(*db), before);
    EXPECT_EQ(messages().Messages().size(), 1);
    reopen(0);
    const QStringList written = formatRun();
    EXPECT_EQ(value(kCountGlobal).toInt(), 1);
    EXPECT_EQ(texts, written);
    EXPECT_EQ(written.at(1), QStringLiteral("Cited in Ann Lee, \\i Memoirs\\i0, p. 9."));
}
