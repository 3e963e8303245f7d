// Citations of the sample family as report notes: the ids of one fact in
// their order, excluded and private ones left out, the principal name's
// citations, and notes formatted through the program's citation texts.
#include "reports/MarkupCodes.h"
#include "reports/GenRepDoc.h"
#include "reports/ReportCitationsDb.h"

#include "support/SampleDocumentFixture.h"

#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "layout/GenDoc.h"
#include "model/CitationsSet.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "sources/CitationEntry.h"

#include <gtest/gtest.h>

#include <QSet>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kEventItem = 16;
constexpr int kNameItem = 3;

class ReportCitationsDbTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        previous = InstallCitationService(nullptr);
        InstallCitationFormatting();
        CSourceTemplateSet templates(db);
        templates.Open();
        templates.AddNew();
        templates.m_Name = QStringLiteral("Register");
        templates.m_Level = 1;
        templates.m_Primary = QStringLiteral("[SOURCE TITLE], [CD]");
        templates.m_Secondary = QStringLiteral("[SOURCE TITLE] (short), [CD]");
        templates.Update();
        registerTemplate = db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [Source Templates]")).toInt();
        parish = AddSource(QStringLiteral("Ashby parish register"), 0);
        hidden = AddSource(QStringLiteral("Private letters"), 0x80);
    }
    void TearDown() override
    {
        InstallCitationService(std::move(previous));
        SampleDocumentTest::TearDown();
    }

    int AddSource(const QString& title, int flags)
    {
        CSourcesSet set(db);
        set.Open();
        set.AddNew();
        set.m_Type = registerTemplate;
        set.m_Level = 1;
        set.m_Title = title;
        set.Update();
        const int id = db->QueryValue(QStringLiteral("SELECT max([ID]) FROM [Sources]")).toInt();
        db->Execute(QStringLiteral("UPDATE [Sources] SET [Flags] = ? WHERE [ID] = ?"), {flags, id});
        return id;
    }
    // An event of the sample family without citations, whose next id is
    // one too.
    int UncitedEvent()
    {
        return db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Events] e WHERE NOT EXISTS (SELECT 1 FROM [Citations] "
                                             "WHERE [Data Item Code] = 16 AND [Data Item Ref] IN (e.[ID], e.[ID] + 1))"))
            .toInt();
    }
    int AddCitation(int code, int person, int item, int source, const QString& where)
    {
        CCitationsSet set(db);
        set.Open();
        const int id = set.AddCitation(code, person, 0, 0, 0, 0, 0, item, source);
        set.FindByID(id);
        set.Edit();
        set.m_WhereInSource = where;
        set.Update();
        return id;
    }

    // An event of the sample family cited four times (once excluded, once
    // from a private source), beside citations of the next event and of
    // another kind of fact with the same record number.
    struct CitedEvent
    {
        int event, first, excluded, secret, last, otherEvent, otherKind;
    };
    CitedEvent CiteAnEvent()
    {
        CitedEvent c{};
        c.event = UncitedEvent();
        c.first = AddCitation(kEventItem, 1, c.event, parish, QStringLiteral("p. 4"));
        c.excluded = AddCitation(kEventItem, 1, c.event, parish, QStringLiteral("p. 5"));
        db->Execute(QStringLiteral("UPDATE [Citations] SET [Exclude] = 1 WHERE [ID] = ?"), {c.excluded});
        c.secret = AddCitation(kEventItem, 1, c.event, hidden, QString());
        c.last = AddCitation(kEventItem, 1, c.event, parish, QStringLiteral("p. 9"));
        c.otherEvent = AddCitation(kEventItem, 1, c.event + 1, parish, QString());
        c.otherKind = AddCitation(22, 1, c.event, parish, QString());
        return c;
    }
    // What the citations of CiteAnEvent give: in order, without the excluded
    // and private ones unless asked, and only the fact's own.
    static void ExpectIdsOf(CRepDbCitations& citations, const CitedEvent& c)
    {
        EXPECT_EQ(citations.CitationIdsOf(kEventItem, c.event, false), QList<qint32>({c.first, c.last}));
        EXPECT_EQ(citations.CitationIdsOf(kEventItem, c.event, true),
                  QList<qint32>({c.first, c.excluded, c.secret, c.last}));
        EXPECT_EQ(citations.CitationIdsOf(kEventItem, c.event + 1, false), QList<qint32>({c.otherEvent}));
        EXPECT_EQ(citations.CitationIdsOf(22, c.event, false), QList<qint32>({c.otherKind}));
    }

    std::unique_ptr<CCitationService> previous;
    int registerTemplate = 0, parish = 0, hidden = 0;
};

} // namespace

TEST_F(ReportCitationsDbTest, IdsOfAFactInOrderWithoutExcludedOrPrivate)
{
    const CitedEvent cited = CiteAnEvent();
    CRepDbCitations citations(*db, false);
    ExpectIdsOf(citations, cited);
}

// A run reads the citations of every record in one pass once many facts
// were asked for: each fact then has the ids its own query gives, in the
// same order, with the same ones left out.
TEST_F(ReportCitationsDbTest, IdsOfEveryFactAlikeOnceTheRunReadsThemAll)
{
    const CitedEvent cited = CiteAnEvent();
    const int event = cited.event;
    // An order by sequence that differs from the ids'.
    const int later = AddCitation(23, 1, event, parish, QString());
    const int sooner = AddCitation(23, 1, event, parish, QString());
    db->Execute(QStringLiteral("UPDATE [Citations] SET [Sequence] = 9 WHERE [ID] = ?"), {later});
    db->Execute(QStringLiteral("UPDATE [Citations] SET [Sequence] = 1 WHERE [ID] = ?"), {sooner});
    const int onlySecret = AddCitation(24, 1, event, hidden, QString());
    // The principal name's citations are read by their own query.
    const int principalName = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = 1 "
                                                            "AND [Principal] <> 0 ORDER BY [ID] LIMIT 1")).toInt();
    ASSERT_GT(principalName, 0);
    const int ofName = AddCitation(kNameItem, 1, principalName, parish, QString());

    struct Fact
    {
        int kind;
        int record;
    };
    std::vector<Fact> facts = {{kEventItem, event}, {kEventItem, event + 1}, {22, event}, {23, event}, {24, event},
                               {kEventItem, event + 2}, {22, event + 1}, {kNameItem, 1},
                               {CRepDbCitations::kPrincipalNameItems, 1}};
    // Every fact of the sample family's records, cited or not.
    for (const QVariantList& row : db->Query(QStringLiteral(
             "SELECT DISTINCT [Data Item Code], [Data Item Ref] FROM [Citations] ORDER BY 1, 2")))
        facts.push_back({row.value(0).toInt(), row.value(1).toInt()});
    for (int id = 1; id <= 80; ++id)
        facts.push_back({kEventItem, id});

    CRepDbCitations plain(*db, false);
    CRepDbCitations run(*db, false);
    run.KeepCitedRecordsForRun();
    // Twice: the first answers come before the one pass, the second after.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Fact& fact : facts) {
            for (const bool withPrivate : {false, true}) {
                EXPECT_EQ(run.CitationIdsOf(fact.kind, fact.record, withPrivate),
                          plain.CitationIdsOf(fact.kind, fact.record, withPrivate))
                    << fact.kind << " " << fact.record << " " << withPrivate << " pass " << pass;
                if (pass == 1) {
                    EXPECT_EQ(run.MayBeCited(fact.kind, fact.record),
                              !plain.CitationIdsOf(fact.kind, fact.record, true).isEmpty()
                                  || fact.kind == CRepDbCitations::kPrincipalNameItems)
                        << fact.kind << " " << fact.record;
                }
            }
        }
    }
    ExpectIdsOf(run, cited);
    EXPECT_EQ(run.CitationIdsOf(23, event, false), QList<qint32>({sooner, later}));
    EXPECT_EQ(run.CitationIdsOf(24, event, false), QList<qint32>());
    EXPECT_EQ(run.CitationIdsOf(24, event, true), QList<qint32>({onlySecret}));
    EXPECT_EQ(run.CitationIdsOf(kEventItem, event + 2, true), QList<qint32>());
    EXPECT_TRUE(run.CitationIdsOf(CRepDbCitations::kPrincipalNameItems, 1, false).contains(ofName));
}

// The one pass orders each record's citations as the record's own query
// does, whatever their sequences hold: none, numbers, or values of another
// kind (a decimal, a text), and so do the sources' flags left empty.
TEST_F(ReportCitationsDbTest, ARunsOnePassOrdersCitationsAsTheirOwnQueryWhateverTheSequences)
{
    struct Case
    {
        const char* name;
        // The sequences of four citations of one fact, as SQL values.
        std::array<const char*, 4> sequences;
    };
    const Case cases[] = {
        {"numbers", {"3", "1", "2", "1"}},
        {"none first", {"2", "NULL", "1", "NULL"}},
        {"below zero", {"0", "-5", "NULL", "7"}},
        {"decimals", {"2.5", "1", "2", "NULL"}},
        {"texts", {"'b'", "3", "'a'", "NULL"}},
    };
    const int event = UncitedEvent();
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Flags] = NULL WHERE [ID] = ?"), {parish});
    std::array<int, 4> ids{};
    for (int& id : ids)
        id = AddCitation(kEventItem, 1, event, parish, QString());
    for (const Case& c : cases) {
        for (size_t i = 0; i < ids.size(); ++i)
            db->Execute(QStringLiteral("UPDATE [Citations] SET [Sequence] = %1 WHERE [ID] = ?").arg(QLatin1String(c.sequences[i])),
                        {ids[i]});
        QList<qint32> ordered;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Citations] WHERE [Data Item Code] = ? "
                                                                "AND [Data Item Ref] = ? ORDER BY [Sequence], [ID]"),
                                                 {kEventItem, event}))
            ordered.append(row.value(0).toInt());
        CRepDbCitations plain(*db, false);
        CRepDbCitations run(*db, false);
        run.KeepCitedRecordsForRun();
        for (int id = 1; id < 10000 && !run.CitedRecordsRead(); ++id)
            run.CitationIdsOf(kEventItem, id + 100000, false);
        ASSERT_TRUE(run.CitedRecordsRead()) << c.name;
        EXPECT_EQ(plain.CitationIdsOf(kEventItem, event, false), ordered) << c.name;
        EXPECT_EQ(run.CitationIdsOf(kEventItem, event, false), ordered) << c.name;
        for (const QVariantList& row : db->Query(QStringLiteral(
                 "SELECT DISTINCT [Data Item Code], [Data Item Ref] FROM [Citations] ORDER BY 1, 2"))) {
            for (const bool withPrivate : {false, true}) {
                EXPECT_EQ(run.CitationIdsOf(row.value(0).toInt(), row.value(1).toInt(), withPrivate),
                          plain.CitationIdsOf(row.value(0).toInt(), row.value(1).toInt(), withPrivate))
                    << c.name << " " << row.value(0).toInt() << " " << row.value(1).toInt();
            }
        }
    }
}

// Ids appended to a list leave out those it holds and keep their order,
// whether read by the fact's own query or from the run's one pass.
TEST_F(ReportCitationsDbTest, AppendedIdsLeaveOutThoseHeld)
{
    const CitedEvent c = CiteAnEvent();
    for (const bool run : {false, true}) {
        CRepDbCitations rows(*db, false);
        if (run) {
            rows.KeepCitedRecordsForRun();
            for (int id = 1; id < 10000 && !rows.CitedRecordsRead(); ++id)
                rows.CitationIdsOf(kEventItem, id, false);
            ASSERT_TRUE(rows.CitedRecordsRead());
        }
        QList<qint32> ids{c.last, 77777};
        rows.AppendCitationIdsOf(kEventItem, c.event, true, ids);
        EXPECT_EQ(ids, QList<qint32>({c.last, 77777, c.first, c.excluded, c.secret})) << run;
        rows.AppendCitationIdsOf(kEventItem, c.event, false, ids);
        rows.AppendCitationIdsOf(kEventItem, UncitedEvent(), true, ids);
        EXPECT_EQ(ids, QList<qint32>({c.last, 77777, c.first, c.excluded, c.secret})) << run;
        QList<qint32> none;
        rows.AppendCitationIdsOf(kEventItem, c.event + 1, false, none);
        EXPECT_EQ(none, QList<qint32>({c.otherEvent})) << run;
    }
}

// A run knows from its first question that a fact of a kind no citation
// has is cited nowhere (the principal name's by the names' kind), answers
// it as a fact's own query does, and such questions do not bring on the
// one pass over every citation.
TEST_F(ReportCitationsDbTest, ARunAnswersFactsOfKindsNothingCitesWithoutReadingEveryCitation)
{
    const CitedEvent cited = CiteAnEvent();
    const int principalName = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = 1 "
                                                            "AND [Principal] <> 0 ORDER BY [ID] LIMIT 1")).toInt();
    ASSERT_GT(principalName, 0);
    // Codes apart from each other, so that uncited kinds lie below, between
    // and above them.
    AddCitation(kNameItem, 1, principalName, parish, QString());
    AddCitation(40, 1, cited.event, parish, QString());
    QHash<int, int> recordOfKind;
    for (const QVariantList& row : db->Query(
             QStringLiteral("SELECT [Data Item Code], min([Data Item Ref]) FROM [Citations] GROUP BY 1")))
        recordOfKind.insert(row.value(0).toInt(), row.value(1).toInt());
    ASSERT_FALSE(recordOfKind.contains(41));

    CRepDbCitations plain(*db, false);
    CRepDbCitations run(*db, false);
    run.KeepCitedRecordsForRun();
    for (int kind = -1; kind <= 42; ++kind) {
        const int record = recordOfKind.value(kind, cited.event);
        EXPECT_EQ(run.MayBeCited(kind, record), recordOfKind.contains(kind)) << kind;
        EXPECT_TRUE(plain.MayBeCited(kind, record)) << kind;
        EXPECT_EQ(run.CitationIdsOf(kind, record, true), plain.CitationIdsOf(kind, record, true)) << kind;
    }
    EXPECT_TRUE(run.MayBeCited(CRepDbCitations::kPrincipalNameItems, 1));
    EXPECT_FALSE(run.CitationIdsOf(CRepDbCitations::kPrincipalNameItems, 1, true).isEmpty());
    // Far more questions of uncited kinds than the file has citations.
    const int citations = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Citations]")).toInt();
    for (int i = 0; i < 4 * citations + 200; ++i)
        EXPECT_TRUE(run.CitationIdsOf(41, i, true).isEmpty());
    EXPECT_FALSE(run.CitedRecordsRead());

    // Without citations of names, the principal name is cited nowhere.
    db->Execute(QStringLiteral("DELETE FROM [Citations] WHERE [Data Item Code] = ?"), {kNameItem});
    CRepDbCitations noNames(*db, false);
    noNames.KeepCitedRecordsForRun();
    EXPECT_FALSE(noNames.MayBeCited(CRepDbCitations::kPrincipalNameItems, 1));
    EXPECT_TRUE(noNames.CitationIdsOf(CRepDbCitations::kPrincipalNameItems, 1, true).isEmpty());
    EXPECT_TRUE(noNames.MayBeCited(kEventItem, cited.event));
}

// The facts of the events cited as a whole, read in one pass, are each
// event's own: a marriage or not, dated or not (by its sort date or its
// date text); events not cited as a whole are not read.
TEST_F(ReportCitationsDbTest, FactsOfCitedEventsInOnePassAsEachEventsOwn)
{
    const int dated = UncitedEvent();
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date]) VALUES ('MARR', 1, 0, '')"));
    const int marriage = int(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date]) VALUES ('OCCU', 1, 0, '')"));
    const int undated = int(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date]) "
                               "VALUES ('OCCU', 1, 0, 'in the war')"));
    const int textDated = int(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date]) VALUES ('OCCU', 1, 0, '')"));
    const int citedByDateOnly = int(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("UPDATE [Events] SET [Sort Date] = 185103142 WHERE [ID] = ?"), {dated});
    for (const int event : {dated, marriage, undated, textDated})
        AddCitation(kEventItem, 1, event, parish, QString());
    AddCitation(22, 1, citedByDateOnly, parish, QString());
    // A citation of an event that is gone.
    AddCitation(kEventItem, 1, 999999, parish, QString());

    // Values read as they are stored: empty ones, a tag like a marriage's
    // that is not one, a date text of one blank.
    struct Odd
    {
        const char* values;
        CRepDbCitations::EventFacts facts;
    };
    const Odd odd[] = {
        {"NULL, NULL, NULL", {false, false}},  {"'MARR', NULL, NULL", {true, false}},
        {"'marr', 1, NULL", {false, true}},    {"'MARRIAGE', 0, ' '", {false, true}},
        {"'MAR', 0, ''", {false, false}},      {"NULL, 185103142, NULL", {false, true}},
    };
    std::vector<std::pair<int, CRepDbCitations::EventFacts>> odds;
    for (const Odd& o : odd) {
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Sort Date], [Date], [Primary]) VALUES (%1, 1)")
                        .arg(QLatin1String(o.values)));
        odds.emplace_back(int(db->GetLastInsertRowId()), o.facts);
        AddCitation(kEventItem, 1, odds.back().first, parish, QString());
    }

    CRepDbCitations rows(*db, false);
    CRepDbCitations::KnownEventFacts facts;
    rows.ReadCitedEventFacts(facts);
    const auto factsOf = [&facts](int event) {
        CRepDbCitations::EventFacts found{false, false};
        return facts.Find(event, found) ? std::optional(found) : std::nullopt;
    };
    for (const auto& [event, expected] : odds) {
        EXPECT_EQ(factsOf(event), expected) << event;
        EXPECT_EQ(rows.ReadEventFacts(event), expected) << event;
    }
    // Every event of the file, cited as a whole or not: only those cited
    // so are kept, each with the facts read of it alone.
    const QSet<int> cited = [&] {
        QSet<int> ids;
        for (const QVariantList& row : db->Query(
                 QStringLiteral("SELECT [Data Item Ref] FROM [Citations] WHERE [Data Item Code] = ?"), {kEventItem}))
            ids.insert(row.value(0).toInt());
        return ids;
    }();
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Events]"))) {
        const int event = row.value(0).toInt();
        EXPECT_EQ(factsOf(event).has_value(), cited.contains(event)) << event;
        if (cited.contains(event)) {
            EXPECT_EQ(factsOf(event), rows.ReadEventFacts(event)) << event;
        }
    }
    EXPECT_EQ(factsOf(dated), std::make_pair(false, true));
    EXPECT_EQ(factsOf(marriage), std::make_pair(true, false));
    EXPECT_EQ(factsOf(undated), std::make_pair(false, false));
    EXPECT_EQ(factsOf(textDated), std::make_pair(false, true));
    EXPECT_FALSE(factsOf(citedByDateOnly));
    EXPECT_FALSE(factsOf(999999));
    EXPECT_EQ(rows.ReadEventFacts(999999), std::make_pair(false, false));
}

TEST_F(ReportCitationsDbTest, CitationsOfThePrincipalName)
{
    const QList<QVariantList> names =
        db->Query(QStringLiteral("SELECT [ID], [Principal] FROM [Individual Names] WHERE [Ind ID] = 1 ORDER BY [ID]"));
    ASSERT_FALSE(names.isEmpty());
    const int principal = names.first().value(0).toInt();
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Surname], [Name], [Principal]) VALUES (1, 'Hartwel', 'Tom', 0)"));
    const int variant = int(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Principal] = 1 WHERE [ID] = ?"), {principal});
    CRepDbCitations citations(*db, false);
    QList<qint32> expected = citations.CitationIdsOf(CRepDbCitations::kPrincipalNameItems, 1, false);
    const int ofPrincipal = AddCitation(kNameItem, 1, principal, parish, QString());
    AddCitation(kNameItem, 1, variant, parish, QString());
    AddCitation(kNameItem, 2, principal, parish, QString());
    expected.append(ofPrincipal);
    // Only the principal name's citations that name the person.
    EXPECT_EQ(citations.CitationIdsOf(CRepDbCitations::kPrincipalNameItems, 1, false), expected);
}

TEST_F(ReportCitationsDbTest, NotesFormattedFromTheTemplates)
{
    const int event = UncitedEvent();
    const int a = AddCitation(kEventItem, 1, event, parish, QStringLiteral("p. 4"));
    const int b = AddCitation(kEventItem, 1, event, parish, QStringLiteral("p. 9"));
    const int c = AddCitation(kEventItem, 1, event + 1, parish, QStringLiteral("p. 12"));

    CRepDbCitations rows(*db, false);
    CRepMarkupResolver resolver(CGenDoc::kRtf);
    QList<qint32> cited;
    CRepCitationNotes notes(rows, resolver, cited);
    notes.m_settings.separator = QStringLiteral("; ");
    resolver.m_notes.open = QStringLiteral("<N>");
    resolver.m_notes.close = QStringLiteral("</N>");
    resolver.m_expandGroup = [&](const QString& ids, bool insideNote) { return notes.ExpandGroup(ids, insideNote); };

    QString text = QStringLiteral("Born[TMR*]") + notes.WrapCitationRefs(rows.CitationIdsOf(kEventItem, event, false), false)
        + QStringLiteral("[TMR.] Died[TMR*]") + notes.WrapCitationRefs(rows.CitationIdsOf(kEventItem, event + 1, false), false)
        + QStringLiteral("[TMR.]");
    resolver.Apply(text);
    // One note for both citations of the birth, the places joined; the
    // death's note of the same source in the short form.
    EXPECT_EQ(text, QStringLiteral("Born.<N>Ashby parish register, p. 4; p. 9.</N> Died.<N>Ashby parish register (short), p. 12.</N>"))
        << text.toStdString();
    EXPECT_EQ(cited, QList<qint32>({a, c}));
    (void)b;
}

TEST_F(ReportCitationsDbTest, ARunFormatsEachCitationInEachStyleAndDetailsAsAfresh)
{
    const int event = UncitedEvent();
    const int a = AddCitation(kEventItem, 1, event, parish, QStringLiteral("p. 4"));
    const int b = AddCitation(kEventItem, 1, event + 1, parish, QStringLiteral("p. 12"));
    CRepDbCitations run(*db, false);
    run.KeepCitedRecordsForRun();
    struct Ask {
        int id;
        unsigned style;
        QString details;
        QString expected;
    };
    const std::vector<Ask> asks{
        {a, 1, QString(), QStringLiteral("Ashby parish register, p. 4.")},
        {a, 2, QString(), QStringLiteral("Ashby parish register (short), p. 4.")},
        {a, 1, QStringLiteral("p. 4; p. 9"), QStringLiteral("Ashby parish register, p. 4; p. 9.")},
        {b, 2, QString(), QStringLiteral("Ashby parish register (short), p. 12.")},
    };
    // Asked twice over in the run, each answer is what a reader without the
    // run's memory gives.
    for (int round = 0; round < 2; ++round) {
        for (const Ask& ask : asks) {
            QStringList values, freshValues;
            CRepDbCitations fresh(*db, false);
            const QString text = run.FormatCitation(ask.id, ask.style, ask.details, values);
            EXPECT_EQ(text, fresh.FormatCitation(ask.id, ask.style, ask.details, freshValues)) << round;
            EXPECT_EQ(text, ask.expected) << round << ' ' << text.toStdString();
        }
    }
}

// The notes of a run read as those made afresh, whatever the run kept of
// earlier citations: two places in one source, one citation again in a row
// and after another source, and the short form after the first.
TEST_F(ReportCitationsDbTest, ARunsNotesFollowEachCitationAndTheOneBefore)
{
    const int event = UncitedEvent();
    const int a = AddCitation(kEventItem, 1, event, parish, QStringLiteral("p. 4"));
    const int b = AddCitation(kEventItem, 1, event + 1, parish, QStringLiteral("p. 12"));
    const int other = AddCitation(kEventItem, 1, event + 2, hidden, QStringLiteral("f. 3"));
    const QString ibid = ResString(1898, kResOutput);
    ASSERT_FALSE(ibid.isEmpty());
    struct Step {
        QList<int> ids;
        QString expected;
    };
    const std::vector<Step> steps{
        {{a}, QStringLiteral("Ashby parish register, p. 4.")},
        {{b}, QStringLiteral("Ashby parish register (short), p. 12.")},
        {{b}, ibid},
        {{other}, QStringLiteral("Private letters, f. 3.")},
        {{a}, QStringLiteral("Ashby parish register (short), p. 4.")},
        {{a}, ibid},
        {{a, b}, QStringLiteral("Ashby parish register (short), p. 4; p. 12.")},
        {{b}, QStringLiteral("Ashby parish register (short), p. 12.")},
        {{other}, QStringLiteral("Private letters (short), f. 3.")},
        {{other}, ibid},
    };
    for (const bool forRun : {false, true}) {
        CRepDbCitations rows(*db, false);
        if (forRun)
            rows.KeepCitedRecordsForRun();
        CRepMarkupResolver resolver(CGenDoc::kRtf);
        QList<qint32> cited;
        CRepCitationNotes notes(rows, resolver, cited);
        notes.m_settings.separator = QStringLiteral("; ");
        // Twice through: the second round finds every text made already.
        for (int round = 0; round < 2; ++round) {
            for (size_t i = 0; i < steps.size(); ++i) {
                QString ids;
                for (const int id : steps[i].ids)
                    ids += QString::number(id) + QLatin1Char(';');
                const QString note = notes.ExpandGroup(ids, false);
                // From the second round on every source has had its first note.
                QString expected = steps[i].expected;
                if (round == 1 && i == 0)
                    expected = QStringLiteral("Ashby parish register (short), p. 4.");
                if (round == 1 && i == 3)
                    expected = QStringLiteral("Private letters (short), f. 3.");
                EXPECT_EQ(note, QStringLiteral("[TMR^]") + expected + QStringLiteral("[TMR_]"))
                    << (forRun ? "in a run, " : "") << "round " << round << ", step " << i << ": " << note.toStdString();
            }
        }
    }
}

TEST_F(ReportCitationsDbTest, AReportResolvesItsCitationsIntoNotes)
{
    const int event = UncitedEvent();
    const int a = AddCitation(kEventItem, 1, event, parish, QStringLiteral("p. 4"));
    const int b = AddCitation(kEventItem, 1, event + 1, hidden, QStringLiteral("p. 12"));
    struct Case {
        int format;
        int placement;
        const char* separator;
        const char* expected;
    };
    const Case cases[] = {
        {CGenDoc::kRtf, 0, "; ", "Born.<N>Ashby parish register, p. 4; Private letters, p. 12.</N> Later."},
        {CGenDoc::kRtf, 4, "; ", "Born.<N>Ashby parish register, p. 4.</N><s>,</s><N>Private letters, p. 12.</N> Later."},
        {CGenDoc::kHtml, 0, "[CR]", "Born.<N>Ashby parish register, p. 4\n<br>Private letters, p. 12.</N> Later."},
    };
    for (const Case& c : cases) {
        // Installed for a generation run, the notes read as without it.
        for (const bool forRun : {false, true}) {
            auto options = std::make_unique<CRepOptionsDoc>();
            options->m_CitationMode = 1;
            options->m_CitationPlacement = c.placement;
            options->m_CitationSeparator = QString::fromLatin1(c.separator);
            CGenRepDoc report;
            report.SetupFromOptions(std::move(options), c.format);
            report.m_noteOpen = QStringLiteral("<N>");
            report.m_noteClose = QStringLiteral("</N>");
            report.m_noteSepOpen = QStringLiteral("<s>");
            report.m_noteSepClose = QStringLiteral("</s>");
            const std::shared_ptr<CRepCitationNotes> notes = InstallReportCitations(report, *db, forRun);
            ASSERT_TRUE(notes);
            CRepDbCitations rows(*db, false);
            const QList<qint32> ids = {a, b};
            QString text = QStringLiteral("Born[TMR*]") + notes->WrapCitationRefs(ids, false) + QStringLiteral("[TMR.] Later.");
            report.ApplyMarkupCodes(text);
            EXPECT_EQ(text, QString::fromUtf8(c.expected))
                << c.format << " " << c.placement << (forRun ? " in a run " : " ") << text.toStdString();
            EXPECT_EQ(report.m_citedCitations, ids);
        }
    }
}

TEST_F(ReportCitationsDbTest, CitationRowsAsTheCitationsSetReadsThem)
{
    // Citations with a lead text, with a note of their own, with neither,
    // without a source and without a place in it, beside the sample's.
    const int event = UncitedEvent();
    const int lead = AddCitation(kEventItem, 1, event, parish, QStringLiteral("p. 4"));
    db->Execute(QStringLiteral("UPDATE [Citations] SET [Lead Text] = 'As the clerk wrote' WHERE [ID] = ?"), {lead});
    const int noted = AddCitation(kEventItem, 1, event, parish, QStringLiteral("p. 5"));
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('T', ?, 'X', 'Own')"),
                {noted});
    const int plain = AddCitation(kEventItem, 1, event, parish, QStringLiteral("p. 6"));
    const int sourceless = AddCitation(kEventItem, 1, event + 1, parish, QString());
    db->Execute(QStringLiteral("UPDATE [Citations] SET [Source Ref] = NULL, [Where In Source] = NULL WHERE [ID] = ?"),
                {sourceless});
    // A lead text stored empty rather than null is none; one of a single
    // character beyond ASCII, or a number, is one. A citation of no kind
    // and a place in the source beyond ASCII are read as they are stored.
    const int emptyLead = AddCitation(kEventItem, 1, event, parish, QStringLiteral("p. 7"));
    db->Execute(QStringLiteral("UPDATE [Citations] SET [Lead Text] = '' WHERE [ID] = ?"), {emptyLead});
    const int shortLead = AddCitation(kEventItem, 1, event, parish, QStringLiteral("f. 3\u00E9\U0001D11E"));
    db->Execute(QStringLiteral("UPDATE [Citations] SET [Lead Text] = ? WHERE [ID] = ?"),
                {QStringLiteral("\u00E9"), shortLead});
    const int numberLead = AddCitation(kEventItem, 1, event, parish, QString());
    db->Execute(QStringLiteral("UPDATE [Citations] SET [Lead Text] = 0, [Data Item Code] = NULL WHERE [ID] = ?"),
                {numberLead});
    // A note of another record under a citation's number is not its own.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', ?, 'G', 'x')"),
                {plain});
    QList<int> ids;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Citations] ORDER BY [ID]")))
        ids.append(row.value(0).toInt());
    ids << 0 << -3 << 99999;
    CCitationsSet set(db);
    set.Open();
    for (const bool run : {false, true}) {
        CRepDbCitations citations(*db, false);
        if (run)
            citations.KeepCitedRecordsForRun();
        int ownTexts = 0;
        // Asked often enough that a run reads which citations have notes.
        for (int round = 0; round < (run ? 30 : 1); ++round) {
            for (const int id : ids) {
                SCOPED_TRACE(std::to_string(id) + (run ? " in a run" : ""));
                RepCitationRow row;
                const bool found = id > 0 && set.FindByID(id);
                ASSERT_EQ(citations.ReadCitation(id, row), found);
                if (!found)
                    continue;
                EXPECT_EQ(row.id, id);
                EXPECT_EQ(row.sourceId, set.m_SourceRef);
                EXPECT_EQ(row.dataItemCode, set.m_DataItemCode);
                EXPECT_EQ(row.whereInSource, set.m_WhereInSource);
                const bool ownNote = db->QueryValue(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'T' "
                                                                   "AND [Ref] = ?"),
                                                    {id}).toInt() > 0;
                EXPECT_EQ(row.ownText, !set.m_LeadText.isEmpty() || ownNote);
                ownTexts += row.ownText;
            }
        }
        RepCitationRow row;
        ASSERT_TRUE(citations.ReadCitation(sourceless, row));
        EXPECT_EQ(row.sourceId, NO_VALUE);
        EXPECT_EQ(row.whereInSource, QString());
        ASSERT_TRUE(citations.ReadCitation(numberLead, row));
        EXPECT_EQ(row.dataItemCode, NO_VALUE);
        ASSERT_TRUE(citations.ReadCitation(shortLead, row));
        EXPECT_EQ(row.whereInSource, QStringLiteral("f. 3\u00E9\U0001D11E"));
        for (const auto& [id, own] : {std::pair{lead, true}, std::pair{noted, true}, std::pair{emptyLead, false},
                                      std::pair{shortLead, true}, std::pair{numberLead, true}, std::pair{plain, false}}) {
            ASSERT_TRUE(citations.ReadCitation(id, row));
            EXPECT_EQ(row.ownText, own) << id;
        }
        EXPECT_EQ(row.whereInSource, QStringLiteral("p. 6"));
        EXPECT_GE(ownTexts, 2);
    }
}
