// What a report run keeps for its length, on the sample family: the open
// events sets lent to the writers, the place names read once, a person's
// event IDs read without a recordset, the cited records read once, the key
// people's names from one set; each answers as the reading it stands for,
// and the next run sees what changed in between.
#include "support/SampleDocumentFixture.h"

#include "reports/FamilyLinks.h"
#include "reports/GenRepDoc.h"
#include "reports/KeyPersonSections.h"
#include "reports/RepIndividualEntry.h"
#include "reports/ReportCitationsDb.h"
#include "reports/RunRecords.h"

#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "layout/RichBox.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "model/PlacesNamesSet.h"
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/RepSelectionRules.h"
#include "reportdefs/ReportTypes.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRunThomas = 1, kRunWilliam = 3;

class RunRecordsTest : public SampleDocumentTest
{
protected:
    QList<int> Ids(const QString& sql) const
    {
        QList<int> ids;
        for (const QVariantList& row : db->Query(sql))
            ids.append(row.value(0).toInt());
        return ids;
    }
    // The events of a person as the opened recordset gives them.
    QList<int> OpenedEventIds(int person) const
    {
        CEventsSet set(db);
        QList<int> ids;
        const long count = set.OpenIndividualEvents(person, 1, 0, -1);
        while (count > 0 && set.IsOpen() && !set.IsEOF()) {
            ids.append(set.m_ID);
            set.MoveNext();
        }
        return ids;
    }
    // Each event's row kept by the run, as a seek of its ID reads it.
    void ExpectRowsAsSought(const CRepRunRecords& records, const QList<qint32>& ids) const
    {
        CEventsSet copy(db), sought(db);
        sought.Open();
        for (const qint32 id : ids) {
            ASSERT_NE(records.EventRow(id), nullptr) << id;
            copy.LoadRowCopy(*records.EventRow(id));
            ASSERT_TRUE(sought.FindByID(id));
            EXPECT_EQ(copy.m_ID, id);
            EXPECT_EQ(copy.m_Tag, sought.m_Tag);
            EXPECT_EQ(copy.m_Date, sought.m_Date);
            EXPECT_EQ(copy.m_Place, sought.m_Place);
        }
    }
    // Thomas's first marriage (its event ID) and his wife in it.
    std::pair<int, int> ThomasFirstMarriage() const
    {
        const int marriage
            = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = ?"),
                             {kRunThomas})
                  .toInt();
        const int wife
            = db->QueryValue(QStringLiteral("SELECT [Spouse] FROM [Events] WHERE [ID] = ?"), {marriage}).toInt();
        return {marriage, wife};
    }
    QString ReportText(CGenRepDoc& report, int person, int citationMode = -1)
    {
        return ReportText(report, QList<int>{person}, citationMode);
    }
    // An individual report of the people, a section each.
    QString ReportText(CGenRepDoc& report, const QList<int>& people, int citationMode = -1)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(ReportType::kIndividual);
        options->m_Sections.clear();
        options->m_pDatabaseDoc = &doc;
        options->GetLineage().m_Members = people;
        options->m_TitleText = QStringLiteral("Everyone");
        options->m_IndexOn = 0;
        if (citationMode >= 0)
            options->m_CitationMode = citationMode;
        for (const int person : people) {
            auto section = std::make_unique<CRepSection>();
            section->m_SectionType = CRepSection::kKeyPerson;
            section->m_KeyId = person;
            section->m_NewPage = 1;
            options->m_Sections.push_back(std::move(section));
        }
        if (report.Generate(std::move(options), nullptr) != 1)
            return QStringLiteral("(not generated)");
        QString all;
        for (CDrawObj* object : report.GetObjects()) {
            if (auto* box = dynamic_cast<CRichBox*>(object))
                all += box->m_text;
        }
        return all;
    }
};

TEST_F(RunRecordsTest, EachWriterBorrowsAnOpenSetOfItsOwn)
{
    CRepRunRecords records(*db);
    const QList<int> thomas = OpenedEventIds(kRunThomas);
    const QList<int> william = OpenedEventIds(kRunWilliam);
    ASSERT_GE(thomas.size(), 2);
    ASSERT_FALSE(william.isEmpty());
    CEventsSet* outerSet = nullptr;
    CEventsSet* innerSet = nullptr;
    {
        const CRepRunRecords::EventsLease outer(&records, *db);
        ASSERT_TRUE(outer->IsOpen());
        EXPECT_EQ(outer->GetType(), dbOpenTable);
        ASSERT_TRUE(outer->FindByID(thomas.first()));
        {
            // A writer called while the first holds its set (a spouse's
            // birth inside a marriage) gets another.
            const CRepRunRecords::EventsLease inner(&records, *db);
            EXPECT_NE(inner.get(), outer.get());
            ASSERT_TRUE(inner->FindByID(thomas.last()));
            EXPECT_EQ(inner->m_ID, thomas.last());
            innerSet = inner.get();
        }
        // The first keeps its row.
        EXPECT_EQ(outer->m_ID, thomas.first());
        outerSet = outer.get();
    }
    {
        // Given back, the sets are lent again, not opened again.
        const CRepRunRecords::EventsLease again(&records, *db);
        const CRepRunRecords::EventsLease second(&records, *db);
        EXPECT_EQ(again.get(), outerSet);
        EXPECT_EQ(second.get(), innerSet);
        // A set re-opened on one person's events is not lent again.
        again->OpenIndividualEvents(kRunThomas, 1, 0, -1);
    }
    {
        const CRepRunRecords::EventsLease first(&records, *db);
        const CRepRunRecords::EventsLease other(&records, *db);
        for (const CRepRunRecords::EventsLease* lease : {&first, &other}) {
            EXPECT_EQ((*lease)->GetType(), dbOpenTable);
            EXPECT_TRUE((*lease)->FindByID(william.first())) << "a set lent again finds every person's events";
            EXPECT_EQ((*lease)->m_Primary == kRunWilliam || (*lease)->m_Spouse == kRunWilliam
                          || (*lease)->m_Other == kRunWilliam,
                      true);
        }
    }
    // Without run records a lease opens a set of its own.
    const CRepRunRecords::EventsLease own(nullptr, *db);
    ASSERT_TRUE(own->IsOpen());
    EXPECT_TRUE(own->FindByID(william.first()));
}

TEST_F(RunRecordsTest, EventIdsOfAPersonAsTheOpenedSetGivesThem)
{
    // Events whose order of estimate, sequence and date differs from their
    // IDs': Thomas's last two come first, the later one of them before.
    for (const QVariantList& values : {QVariantList{kRunThomas, 0, 0, 0, 30000000, 5},
                                       QVariantList{0, kRunThomas, 0, 0, 20000000, 5},
                                       QVariantList{0, 0, kRunThomas, -1, 10000000, 0}}) {
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Estimate], [Sort Date], "
                                   "[Sequence]) VALUES ('RESI', ?, ?, ?, ?, ?, ?)"),
                    values);
    }
    QList<int> people = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    people << 0 << -1 << 99999;
    for (const int person : people) {
        CEventsSet set(db);
        QList<qint32> ids;
        const int count = set.ReadIndividualEventIds(person, ids);
        EXPECT_EQ(count, int(ids.size()));
        EXPECT_EQ(ids, OpenedEventIds(person)) << "person " << person;
        EXPECT_FALSE(set.IsOpen());
    }
    const QList<int> thomas = OpenedEventIds(kRunThomas);
    ASSERT_GE(thomas.size(), 4);
    const int newest = Ids(QStringLiteral("SELECT max([ID]) FROM [Events]")).value(0);
    EXPECT_EQ(thomas.first(), newest) << "estimate before sequence and date";
    QList<int> byId = thomas;
    std::sort(byId.begin(), byId.end());
    EXPECT_NE(thomas, byId);

    // The entry keeps them and leaves the set closed; another selection
    // still opens the set on its query.
    CRepEntryContext context;
    context.database = db;
    CRepIndividual entry(&context, CRepIndividual::kRoleMain);
    entry.id = kRunThomas;
    CEventsSet set(db);
    EXPECT_EQ(entry.LoadRelatedIds(&set, 1, 0), thomas.size());
    EXPECT_EQ(entry.eventIds, thomas);
    EXPECT_FALSE(set.IsOpen());
    CRepIndividual witness(&context, CRepIndividual::kRoleMain);
    witness.id = kRunThomas;
    EXPECT_EQ(witness.LoadRelatedIds(&set, 8, 0), 0);
    EXPECT_TRUE(set.IsOpen());
}

TEST_F(RunRecordsTest, WhatEventsAreMatchedByIsReadAsTheSetReadsIt)
{
    // A private event with null flags beside it and a null participant.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Flags]) "
                               "VALUES ('MARR', ?, NULL, 0, 8)"),
                {kRunThomas});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Flags]) VALUES ('OCCU', ?, NULL)"), {kRunThomas});
    for (const int person : Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"))) {
        CEventsSet set(db);
        QList<qint32> ids;
        std::vector<CEventsSet::EventParties> parties;
        set.ReadIndividualEventIds(person, ids, &parties);
        ASSERT_EQ(parties.size(), size_t(ids.size()));
        set.Open();
        for (size_t i = 0; i < parties.size(); ++i) {
            const CEventsSet::EventParties& row = parties[i];
            EXPECT_EQ(row.id, ids.at(qsizetype(i)));
            ASSERT_TRUE(set.FindByID(row.id));
            EXPECT_EQ(row.tag, set.m_Tag);
            EXPECT_EQ(row.flags, set.GetFlags());
            EXPECT_EQ(row.primary, set.m_Primary) << row.id;
            EXPECT_EQ(row.spouse, set.m_Spouse) << row.id;
            EXPECT_EQ(row.other, set.m_Other) << row.id;
        }
    }
}

TEST_F(RunRecordsTest, AnEventIsFoundAmongThePersonsEventsAsWithoutTheRun)
{
    const QList<int> marriages = Ids(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'MARR' AND [Primary] = 1 "
                                                    "ORDER BY [ID]"));
    ASSERT_FALSE(marriages.isEmpty());
    const int wife = db->QueryValue(QStringLiteral("SELECT [Spouse] FROM [Events] WHERE [ID] = ?"), {marriages.first()})
                         .toInt();
    // A private marriage to the same wife, found only with private data.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Flags], [Sort Date], [Estimate]) "
                               "VALUES ('MARR', ?, ?, 8, 1, -5)"),
                {kRunThomas, wife});
    const int privateOne = Ids(QStringLiteral("SELECT max([ID]) FROM [Events]")).value(0);
    struct Case {
        const char* tag;
        int person1, person2, other;
        bool withPrivate;
    };
    const Case cases[] = {{"MARR", kRunThomas, wife, 0, false}, {"MARR", kRunThomas, wife, 0, true},
                          {"MARR", wife, kRunThomas, 0, false}, {"MARR", kRunThomas, 0, 0, false},
                          {"MARR", kRunThomas, kRunWilliam, 0, false}, {"BIRT", 0, 0, kRunThomas, false},
                          {"DEAT", kRunThomas, 0, 0, false}, {"XXXX", 0, 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // Without the run, with it, and with the rows it kept taken into a
        // set of copies.
        QList<int> found[3];
        for (const int mode : {0, 1, 2}) {
            const bool withRun = mode > 0;
            CRepEntryContext context;
            context.database = db;
            context.settings.includePrivate = c.withPrivate;
            if (withRun)
                context.runRecords = std::make_shared<CRepRunRecords>(*db);
            CRepIndividual entry(&context, CRepIndividual::kRoleMain);
            entry.id = kRunThomas;
            CEventsSet set(db);
            entry.LoadRelatedIds(&set, 1, 0);
            set.Open();
            CEventsSet copies(db);
            CEventsSet sought(db);
            sought.Open();
            int position = 0;
            CEventsSet* holder = nullptr;
            while (const int id = entry.FindMatch(QString::fromLatin1(c.tag), c.person1, c.person2, c.other, &set,
                                                  &position, mode == 2 ? &copies : nullptr, &holder)) {
                // The set named stands on the event found, with its row as
                // a seek reads it.
                ASSERT_NE(holder, nullptr);
                EXPECT_EQ(holder, mode == 2 ? &copies : &set);
                EXPECT_EQ(holder->m_ID, id);
                ASSERT_TRUE(sought.FindByID(id));
                EXPECT_EQ(holder->m_Tag, sought.m_Tag);
                EXPECT_EQ(holder->m_Primary, sought.m_Primary);
                EXPECT_EQ(holder->m_Spouse, sought.m_Spouse);
                EXPECT_EQ(holder->m_Date, sought.m_Date);
                EXPECT_EQ(holder->m_SortDate, sought.m_SortDate);
                EXPECT_EQ(holder->m_Place, sought.m_Place);
                EXPECT_EQ(holder->GetFlags(), sought.GetFlags());
                found[mode].append(id);
                ++position;
                holder = nullptr;
            }
        }
        EXPECT_EQ(found[1], found[0]);
        EXPECT_EQ(found[2], found[0]);
        if (QByteArray(c.tag) == "MARR" && c.person2 == wife) {
            EXPECT_EQ(found[1].contains(privateOne), c.withPrivate);
        }
    }
}

TEST_F(RunRecordsTest, PlaceNamesReadOnceAnswerAsTheSetDoes)
{
    // A chain of levels down to a local site, whose forms differ by the
    // flags.
    int parent = 0;
    for (const QVariantList& values : {QVariantList{1, QStringLiteral("England")},
                                       QVariantList{2, QStringLiteral("Leicestershire")},
                                       QVariantList{3, QStringLiteral("Market Bosworth")},
                                       QVariantList{kSiteLevel, QStringLiteral("St Peter's Church")}}) {
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Parent ID], [Name]) VALUES (90, ?, ?, ?)"),
                    {values.at(0), parent, values.at(1)});
        parent = Ids(QStringLiteral("SELECT max([ID]) FROM [Place Names]")).value(0);
    }
    const QList<int> names = Ids(QStringLiteral("SELECT [ID] FROM [Place Names] ORDER BY [ID]"));
    ASSERT_FALSE(names.isEmpty());
    CRepRunRecords records(*db);
    const QList<int> asked = QList<int>(names) << 99999;
    {
        CPlacesNamesSet set(db);
        EXPECT_NE(set.GetFullName(parent - 1, -1, kPlaceOutputRules | kPlacePlain | kPlaceThisNameOnly),
                  set.GetFullName(parent - 1, -1, kPlaceOutputRules | kPlacePlain | 0x0F80));
        EXPECT_EQ(CRepRunRecords::HigherLevel(&records, *db, parent), parent - 1);
    }
    for (int round = 0; round < 2; ++round) {
        for (const int id : asked) {
            for (const int flags : {kPlaceOutputRules | kPlacePlain | kPlaceThisNameOnly,
                                    kPlaceOutputRules | kPlacePlain | 0x0F80, kPlacePlain | kPlaceOutputRules}) {
                CPlacesNamesSet set(db);
                EXPECT_EQ(CRepRunRecords::FullPlaceName(&records, *db, id, flags), set.GetFullName(id, -1, flags))
                    << id << " " << flags;
                EXPECT_EQ(CRepRunRecords::FullPlaceName(nullptr, *db, id, flags), set.GetFullName(id, -1, flags));
            }
            CPlacesNamesSet set(db);
            EXPECT_EQ(CRepRunRecords::HigherLevel(&records, *db, id), set.FindHigherLevel(id));
            const CRepPlaceRow row = CRepRunRecords::ReadPlaceRow(&records, *db, id);
            const QList<QVariantList> stored = db->Query(
                QStringLiteral("SELECT [Level], [Parent ID] FROM [Place Names] WHERE [ID] = ?"), {id});
            EXPECT_EQ(row.id, stored.isEmpty() ? 0 : id);
            if (!stored.isEmpty()) {
                EXPECT_EQ(row.level, stored.first().value(0).toInt());
                EXPECT_EQ(row.parent, stored.first().value(1).toInt());
            }
        }
    }
    // The records of the next run read the name as it is now.
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Name] = 'Ashby Parva, Leicestershire, England' WHERE [ID] = ?"),
                {names.first()});
    CRepRunRecords next(*db);
    EXPECT_TRUE(CRepRunRecords::FullPlaceName(&next, *db, names.first(), kPlacePlain | kPlaceOutputRules)
                    .startsWith(QStringLiteral("Ashby Parva")));
}

TEST_F(RunRecordsTest, CitedRecordsReadOnceAnswerAsTheQueries)
{
    const QList<int> events = Ids(QStringLiteral("SELECT [ID] FROM [Events] ORDER BY [ID]"));
    ASSERT_GE(events.size(), 10);
    // An excluded citation, left out unless private data is told.
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref], [Exclude]) "
                               "VALUES (?, ?, 1, 1)"),
                {int(kItemDate), events.at(2)});
    CRepDbCitations plain(*db, false);
    CRepDbCitations kept(*db, false);
    kept.KeepCitedRecordsForRun();
    int cited = 0;
    // Enough facts for the cited records to be read, then asked again.
    for (int round = 0; round < 3; ++round) {
        for (const int id : events) {
            for (const int kind : {int(kItemEvent), int(kItemDate), int(kItemPlace)}) {
                for (const bool withPrivate : {false, true}) {
                    const QList<qint32> expected = plain.CitationIdsOf(kind, id, withPrivate);
                    EXPECT_EQ(kept.CitationIdsOf(kind, id, withPrivate), expected) << kind << " " << id;
                    cited += expected.isEmpty() ? 0 : 1;
                }
            }
        }
    }
    EXPECT_GT(cited, 0);
    // Whether a fact may be cited: no only for a record cited nowhere.
    const QList<int> citedEvents = Ids(QStringLiteral("SELECT [Data Item Ref] FROM [Citations] WHERE [Data Item Code] = 16"));
    ASSERT_FALSE(citedEvents.isEmpty());
    for (const int id : events)
        EXPECT_EQ(kept.MayBeCited(kItemEvent, id), citedEvents.contains(id)) << id;
    CRepDbCitations fresh(*db, false);
    fresh.KeepCitedRecordsForRun();
    EXPECT_TRUE(fresh.MayBeCited(kItemEvent, events.at(1))) << "not known before the records are read";
    // The next run's rows see a citation added in between.
    const int uncited = events.at(1);
    ASSERT_TRUE(plain.CitationIdsOf(kItemEvent, uncited, true).isEmpty());
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref]) VALUES (?, ?, 1)"),
                {int(kItemEvent), uncited});
    const int added = Ids(QStringLiteral("SELECT max([ID]) FROM [Citations]")).value(0);
    CRepDbCitations next(*db, false);
    next.KeepCitedRecordsForRun();
    for (int round = 0; round < 2; ++round) {
        for (const int id : events)
            next.CitationIdsOf(kItemPlace, id, false);
    }
    EXPECT_EQ(next.CitationIdsOf(kItemEvent, uncited, false), QList<qint32>{added});
}

TEST_F(RunRecordsTest, AFewFactsOfAFileOfManyCitationsAreAskedOneByOne)
{
    const QList<int> events = Ids(QStringLiteral("SELECT [ID] FROM [Events] ORDER BY [ID]"));
    ASSERT_GE(events.size(), 10);
    // A file of some 2,000 citations, most of them of records no report
    // here asks about.
    db->BeginTrans();
    for (int i = 0; i < 2000; ++i)
        db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref]) VALUES (?, ?, 1)"),
                    {int(kItemEvent), 900000 + i});
    db->CommitTrans();
    const int citations = Ids(QStringLiteral("SELECT count(*) FROM [Citations]")).value(0);
    CRepDbCitations plain(*db, false);
    CRepDbCitations run(*db, false);
    run.KeepCitedRecordsForRun();
    // Only facts of the kinds some citation has are asked one by one.
    const QList<int> citedKinds = Ids(QStringLiteral("SELECT DISTINCT [Data Item Code] FROM [Citations]"));
    int asked = 0;
    const auto askEvery = [&] {
        for (const int id : events) {
            for (const int kind : {int(kItemEvent), int(kItemDate), int(kItemPlace)}) {
                if (citedKinds.contains(kind))
                    ++asked;
                EXPECT_EQ(run.CitationIdsOf(kind, id, false), plain.CitationIdsOf(kind, id, false)) << kind << " " << id;
            }
        }
    };
    // Past the few asks a short report makes, still one query a fact.
    while (asked < 100)
        askEvery();
    ASSERT_LT(asked, citations / 2);
    EXPECT_FALSE(run.CitedRecordsRead());
    EXPECT_TRUE(run.MayBeCited(kItemEvent, 900001));
    // Asked about as many facts as half the citations, it reads them all
    // once, and answers as the queries did.
    while (asked <= citations / 2)
        askEvery();
    EXPECT_TRUE(run.CitedRecordsRead());
    EXPECT_TRUE(run.MayBeCited(kItemEvent, 900001));
    EXPECT_FALSE(run.MayBeCited(kItemEvent, 899999));
    askEvery();
}

TEST_F(RunRecordsTest, AnEventsOwnCitationsFollowItsDateInTheReport)
{
    ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
    ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    // Every cited event of the sample: its citation is cited in the report
    // of its person, whose date or place carries it.
    const QList<QVariantList> cited = db->Query(QStringLiteral(
        "SELECT c.[ID], e.[Tag], e.[Primary], e.[Other] FROM [Citations] c JOIN [Events] e ON e.[ID] = c.[Data Item Ref] "
        "WHERE c.[Data Item Code] = 16 AND e.[Tag] IN ('BIRT', 'DEAT') ORDER BY c.[ID]"));
    ASSERT_FALSE(cited.isEmpty());
    for (const QVariantList& row : cited) {
        const int person = row.value(1).toString() == QLatin1String("BIRT") ? row.value(3).toInt() : row.value(2).toInt();
        CGenRepDoc report;
        const QString text = ReportText(report, person, 1);
        EXPECT_TRUE(report.m_citedCitations.contains(row.value(0).toInt()))
            << row.value(0).toInt() << " " << text.toStdString();
    }
}

// A report of everyone asks many facts: its cited records are read in one
// pass, and so are the facts of its events cited as a whole. Each such
// citation of a birth or death is still cited with the event.
TEST_F(RunRecordsTest, AnEventsOwnCitationsFollowItsDateInAReportOfEveryone)
{
    ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
    ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    QList<int> everyone;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]")))
        everyone.append(row.value(0).toInt());
    // Each person three times: enough facts for the one pass.
    const QList<int> people = everyone + everyone + everyone;
    const QList<QVariantList> cited = db->Query(QStringLiteral(
        "SELECT c.[ID], e.[Tag], e.[Primary], e.[Other] FROM [Citations] c JOIN [Events] e ON e.[ID] = c.[Data Item Ref] "
        "WHERE c.[Data Item Code] = 16 AND e.[Tag] IN ('BIRT', 'DEAT') ORDER BY c.[ID]"));
    ASSERT_FALSE(cited.isEmpty());
    CGenRepDoc report;
    const QString text = ReportText(report, people, 1);
    for (const QVariantList& row : cited)
        EXPECT_TRUE(report.m_citedCitations.contains(row.value(0).toInt())) << row.value(0).toInt();
    // The same as the reports of each person alone cite.
    QSet<int> alone;
    for (const int person : everyone) {
        CGenRepDoc single;
        ReportText(single, person, 1);
        for (const int id : single.m_citedCitations)
            alone.insert(id);
    }
    QSet<int> together;
    for (const int id : report.m_citedCitations)
        together.insert(id);
    EXPECT_EQ(together, alone) << text.size();
}

TEST_F(RunRecordsTest, KeyPeopleNamedFromOneSet)
{
    CIndividualsSet people(db);
    people.Open();
    for (const int id : {kRunThomas, kRunWilliam, 99999, 2, kRunThomas}) {
        EXPECT_EQ(RepSelectionRules::RecordName(db, ReportType::kIndividual, id, &people),
                  RepSelectionRules::RecordName(db, ReportType::kIndividual, id))
            << id;
    }
    EXPECT_EQ(RepSelectionRules::RecordName(db, ReportType::kIndividual, 99999, &people), QStringLiteral("[Record 99999]"));
    EXPECT_EQ(RepSelectionRules::RecordName(db, ReportType::kIndividual, kRunThomas, &people),
              QStringLiteral("Thomas Hartwell"));
}

TEST_F(RunRecordsTest, TheNextRunReadsWhatChangedInBetween)
{
    ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
    ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    CGenRepDoc report;
    const QString before = ReportText(report, kRunThomas);
    ASSERT_TRUE(before.contains(QStringLiteral("in Ashby de la Zouch"))) << before.toStdString();
    db->Execute(QStringLiteral("UPDATE [Place Names] SET [Name] = 'Ashby Parva, Leicestershire, England' WHERE [ID] = 1"));
    // The same report run again (its text follows the first run's), and a
    // new one.
    const QString again = ReportText(report, kRunThomas);
    EXPECT_GT(again.lastIndexOf(QStringLiteral("born on 14\u00a0March 1851 in Ashby Parva")),
              again.lastIndexOf(QStringLiteral("Zouch")))
        << again.toStdString();
    CGenRepDoc fresh;
    const QString other = ReportText(fresh, kRunThomas);
    EXPECT_TRUE(other.contains(QStringLiteral("in Ashby Parva"))) << other.toStdString();
    EXPECT_FALSE(other.contains(QStringLiteral("Zouch"))) << other.toStdString();
    // Between runs the report keeps no records open.
    CRepIndividual* entry = report.GetIndividual(kRunThomas);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Context()->runRecords, nullptr);
}

// While a run keeps its records the connection's page cache is held at the
// run's size at most; the setting it had comes back as the records go, and
// a whole report leaves it as it found it.
TEST_F(RunRecordsTest, ARunHoldsThePageCacheSmallAndGivesTheSettingBack)
{
    const auto setting = [this] { return db->QueryValue(QStringLiteral("PRAGMA cache_size")).toLongLong(); };
    const qint64 pageSize = db->QueryValue(QStringLiteral("PRAGMA page_size")).toLongLong();
    const qint64 runKiB = CRepRunRecords::kRunPageCacheKiB;
    struct Case
    {
        qint64 before;
        qint64 during;
    };
    // A size in KiB (negative) or in pages (positive); one at or below the
    // run's size stays as it is.
    const Case cases[] = {{-32768, -runKiB}, {-runKiB - 1, -runKiB}, {-runKiB, -runKiB}, {-100, -100},
        {runKiB * 1024 / pageSize + 1, -runKiB}, {runKiB * 1024 / pageSize, runKiB * 1024 / pageSize}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        db->Execute(QStringLiteral("PRAGMA cache_size=%1").arg(c.before));
        {
            CRepRunRecords records(*db);
            EXPECT_EQ(setting(), c.during);
            // Two runs at once give back each its own.
            CRepRunRecords inner(*db);
            EXPECT_EQ(setting(), c.during);
        }
        EXPECT_EQ(setting(), c.before);
    }
    db->Execute(QStringLiteral("PRAGMA cache_size=-32768"));
    ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
    CGenRepDoc report;
    EXPECT_TRUE(ReportText(report, kRunThomas).contains(QStringLiteral("Ashby")));
    EXPECT_EQ(setting(), -32768);
}

} // namespace

namespace {

// Whether two sets' members hold the same row, member by member.
void ExpectSameMembers(const CEventsSet& a, const CEventsSet& b, int id)
{
    SCOPED_TRACE("event " + std::to_string(id));
    const auto texts = [](const CEventsSet& s) {
        return QStringList{s.m_Name, s.m_Surname, s.m_RefType, s.m_Tag, s.m_Type, s.m_Sentence, s.m_Reverse,
                           s.m_Date, s.m_PlaceModifier, s.m_Text, s.m_AgePrimary, s.m_AgeSpouse, s.m_AgeOther};
    };
    const auto numbers = [](const CEventsSet& s) {
        return QList<qint32>{s.m_ID, s.m_Researcher, s.m_Primary, s.m_Spouse, s.m_Other, s.m_NameVar,
                             s.m_SortDate, s.m_Sequence, s.m_Place, s.m_Agency, s.m_ContactRef, s.m_AlternateID,
                             s.m_Surety, s.m_Flags};
    };
    EXPECT_EQ(texts(a), texts(b));
    EXPECT_EQ(numbers(a), numbers(b));
    EXPECT_TRUE(a.m_ChangeDate == b.m_ChangeDate);
}

TEST_F(RunRecordsTest, EventRowsReadWithTheIdsAnswerAsTheSeek)
{
    // Nulls where a seek reads defaults, and an order of estimate that
    // differs from the dates'.
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Flags], [Date], "
                               "[Estimate], [Sort Date]) VALUES ('OCCU', ?, NULL, NULL, NULL, NULL, -3, 30000000)"),
                {kRunThomas});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Flags], [Sentence]) "
                               "VALUES ('RESI', ?, 8, '[P] lived [L]')"),
                {kRunThomas});
    QList<int> people = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    people << 0 << -1;
    for (const int person : people) {
        CEventsSet reader(db);
        QList<qint32> ids, plainIds;
        std::vector<CEventsSet::EventParties> parties, plainParties;
        std::vector<CEventsSet::RowCopy> rows;
        const int count = reader.ReadIndividualEventCopies(person, ids, parties, rows);
        reader.ReadIndividualEventIds(person, plainIds, &plainParties);
        EXPECT_EQ(ids, plainIds) << "person " << person;
        ASSERT_EQ(count, int(ids.size()));
        ASSERT_EQ(rows.size(), size_t(count));
        ASSERT_EQ(parties.size(), plainParties.size());
        CEventsSet sought(db);
        sought.Open();
        CEventsSet copy(db);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(parties[i].id, plainParties[i].id);
            EXPECT_EQ(parties[i].tag, plainParties[i].tag);
            EXPECT_EQ(parties[i].flags, plainParties[i].flags);
            EXPECT_EQ(parties[i].primary, plainParties[i].primary);
            EXPECT_EQ(parties[i].spouse, plainParties[i].spouse);
            EXPECT_EQ(parties[i].other, plainParties[i].other);
            ASSERT_TRUE(sought.FindByID(ids.at(qsizetype(i))));
            copy.LoadRowCopy(rows[i]);
            EXPECT_EQ(copy.m_ID, ids.at(qsizetype(i)));
            EXPECT_EQ(copy.GetFlags(), sought.GetFlags());
            ExpectSameMembers(copy, sought, ids.at(qsizetype(i)));
        }
        EXPECT_FALSE(copy.IsOpen());
    }
}

TEST_F(RunRecordsTest, APersonsEventRowsAreKeptForTheRunAndReadAfreshByTheNext)
{
    const int birth = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"),
                                     {kRunThomas}).toInt();
    ASSERT_GT(birth, 0);
    const auto entryRows = [this](CRepEntryContext& context) {
        CRepIndividual entry(&context, CRepIndividual::kRoleMain);
        entry.id = kRunThomas;
        CEventsSet set(db);
        entry.LoadRelatedIds(&set, 1, 0);
        return entry.eventIds;
    };
    CRepEntryContext context;
    context.database = db;
    context.runRecords = std::make_shared<CRepRunRecords>(*db);
    const QList<qint32> ids = entryRows(context);
    EXPECT_EQ(ids, OpenedEventIds(kRunThomas));
    ASSERT_TRUE(ids.contains(birth));
    for (const qint32 id : ids)
        EXPECT_NE(context.runRecords->EventRow(id), nullptr) << id;
    EXPECT_EQ(context.runRecords->EventRow(99999), nullptr);
    ASSERT_NE(context.runRecords->EventRow(birth), nullptr);
    CEventsSet copy(db);
    copy.LoadRowCopy(*context.runRecords->EventRow(birth));
    const QString before = copy.m_Date;

    // Without run records nothing is kept; a new run reads the change.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Date] = '1 JAN 1900' WHERE [ID] = ?"), {birth});
    copy.LoadRowCopy(*context.runRecords->EventRow(birth));
    EXPECT_EQ(copy.m_Date, before);
    CRepEntryContext next;
    next.database = db;
    next.runRecords = std::make_shared<CRepRunRecords>(*db);
    EXPECT_EQ(entryRows(next), ids);
    ASSERT_NE(next.runRecords->EventRow(birth), nullptr);
    copy.LoadRowCopy(*next.runRecords->EventRow(birth));
    EXPECT_EQ(copy.m_Date, QStringLiteral("1 JAN 1900"));
    EXPECT_NE(copy.m_Date, before);

    // Rows let go are sought again; what the events are matched by stays.
    next.runRecords->DropEventRows({birth});
    EXPECT_EQ(next.runRecords->EventRow(birth), nullptr);
    EXPECT_NE(next.runRecords->EventParties(birth), nullptr);
    for (const qint32 id : ids) {
        if (id != birth) {
            EXPECT_NE(next.runRecords->EventRow(id), nullptr) << id;
        }
    }
}

TEST_F(RunRecordsTest, AnEventChangedBetweenRunsIsToldAsItNowStands)
{
    ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
    ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    CGenRepDoc report;
    const QString before = ReportText(report, kRunThomas);
    ASSERT_TRUE(before.contains(QStringLiteral("14\u00a0March 1851"))) << before.toStdString();
    // The birth takes the date of the death.
    db->Execute(QStringLiteral("UPDATE [Events] SET ([Date], [Sort Date]) = (SELECT [Date], [Sort Date] FROM [Events] "
                               "WHERE [Tag] = 'DEAT' AND [Primary] = ?1) WHERE [Tag] = 'BIRT' AND [Other] = ?1"),
                {kRunThomas});
    CGenRepDoc fresh;
    const QString after = ReportText(fresh, kRunThomas);
    EXPECT_TRUE(after.contains(QStringLiteral("born on 2\u00a0November 1922"))) << after.toStdString();
    EXPECT_FALSE(after.contains(QStringLiteral("14\u00a0March 1851"))) << after.toStdString();
}

} // namespace

namespace {

TEST_F(RunRecordsTest, CitedAndWitnessedEventsReadOnceAnswerAsTheQueries)
{
    const QList<int> events = Ids(QStringLiteral("SELECT [ID] FROM [Events] ORDER BY [ID]"));
    ASSERT_GE(events.size(), 3);
    // One event cited only by an excluded citation, one cited twice, one
    // witnessed.
    const int excludedOnly = events.at(0), citedTwice = events.at(1), witnessed = events.at(2);
    db->Execute(QStringLiteral("DELETE FROM [Citations] WHERE [Data Item Code] = 16 AND [Data Item Ref] IN (?, ?)"),
                {excludedOnly, citedTwice});
    db->Execute(QStringLiteral("DELETE FROM [Witnesses] WHERE [Event ID] IN (?, ?)"), {excludedOnly, citedTwice});
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Exclude]) VALUES (16, ?, 1)"),
                {excludedOnly});
    for (const QVariant& exclude : {QVariant(0), QVariant()})
        db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Exclude]) "
                                   "VALUES (16, ?, ?)"),
                    {citedTwice, exclude});
    db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID]) VALUES (?, ?)"), {witnessed, kRunWilliam});
    const auto cited = [this](int id) {
        return db->QueryValue(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [Data Item Code] = 16 AND "
                                             "[Data Item Ref] = ? AND coalesce([Exclude], 0) = 0"),
                              {id})
                   .toInt()
            > 0;
    };
    const auto hasWitnesses = [this](int id) {
        return db->QueryValue(QStringLiteral("SELECT count(*) FROM [Witnesses] WHERE [Event ID] = ?"), {id}).toInt() > 0;
    };
    EXPECT_FALSE(cited(excludedOnly));
    EXPECT_TRUE(cited(citedTwice));
    EXPECT_TRUE(hasWitnesses(witnessed));
    QList<int> asked = events;
    asked << 0 << 99999;
    CRepRunRecords records(*db);
    // Asked often enough that the run reads them all, and asked again.
    int citedSeen = 0, witnessedSeen = 0;
    for (int round = 0; round < 80; ++round) {
        for (const int id : asked) {
            SCOPED_TRACE(id);
            EXPECT_EQ(CRepRunRecords::IsEventCited(&records, *db, id), cited(id));
            EXPECT_EQ(CRepRunRecords::IsEventCited(nullptr, *db, id), cited(id));
            const bool may = CRepRunRecords::MayHaveWitnesses(&records, id);
            if (hasWitnesses(id)) {
                EXPECT_TRUE(may);
            }
            citedSeen += CRepRunRecords::IsEventCited(&records, *db, id);
            witnessedSeen += !may;
            EXPECT_TRUE(CRepRunRecords::MayHaveWitnesses(nullptr, id));
        }
    }
    EXPECT_GT(citedSeen, 0);
    // The persons who witnessed: asked often enough, one who witnessed
    // nothing is known as such.
    const QList<int> people = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    const auto witnessedAny = [this](int id) {
        return db->QueryValue(QStringLiteral("SELECT count(*) FROM [Witnesses] WHERE [Ind ID] = ?"), {id}).toInt() > 0;
    };
    int nonWitnesses = 0;
    for (int round = 0; round < 80; ++round) {
        for (const int id : people) {
            const bool may = CRepRunRecords::MayHaveWitnessed(&records, id);
            if (witnessedAny(id)) {
                EXPECT_TRUE(may) << id;
            }
            nonWitnesses += !may;
            EXPECT_TRUE(CRepRunRecords::MayHaveWitnessed(nullptr, id));
        }
    }
    EXPECT_GT(nonWitnesses, 0);
    EXPECT_TRUE(CRepRunRecords::MayHaveWitnessed(&records, kRunWilliam));

    // Once read, an event without witnesses is known as such.
    EXPECT_FALSE(CRepRunRecords::MayHaveWitnesses(&records, excludedOnly));
    EXPECT_TRUE(CRepRunRecords::MayHaveWitnesses(&records, witnessed));
    EXPECT_GT(witnessedSeen, 0);

    // The next run sees a citation and a witness added in between.
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Exclude]) VALUES (16, ?, 0)"),
                {excludedOnly});
    db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID]) VALUES (?, ?)"), {excludedOnly, kRunWilliam});
    EXPECT_FALSE(CRepRunRecords::IsEventCited(&records, *db, excludedOnly));
    CRepRunRecords next(*db);
    for (int round = 0; round < 80; ++round) {
        for (const int id : asked) {
            EXPECT_EQ(CRepRunRecords::IsEventCited(&next, *db, id), cited(id)) << id;
            if (hasWitnesses(id)) {
                EXPECT_TRUE(CRepRunRecords::MayHaveWitnesses(&next, id)) << id;
            }
        }
    }
    EXPECT_TRUE(CRepRunRecords::IsEventCited(&next, *db, excludedOnly));
    EXPECT_TRUE(CRepRunRecords::MayHaveWitnesses(&next, excludedOnly));
}

} // namespace

namespace {

TEST_F(RunRecordsTest, APersonsEventsOfATagFromTheRunAsTheQueryGivesThem)
{
    // Same sort dates, a null one, a tag in lower case and events on each
    // side, so that the order and the matching both show.
    const QList<QVariantList> added = {
        {QStringLiteral("MARR"), kRunThomas, kRunWilliam, 0, 18700000},
        {QStringLiteral("MARR"), kRunWilliam, kRunThomas, 0, 18700000},
        {QStringLiteral("marr"), kRunThomas, 0, 0, QVariant()},
        {QStringLiteral("RESI"), kRunThomas, 0, 0, QVariant()},
        {QStringLiteral("RESI"), 0, 0, kRunThomas, 18600000},
        {QStringLiteral("BIRT"), kRunWilliam, 0, kRunThomas, 18000000},
        {QStringLiteral("RESI"), kRunThomas, 0, 0, 10},
    };
    for (const QVariantList& values : added)
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Sort Date]) "
                                   "VALUES (?, ?, ?, ?, ?)"),
                    values);
    QList<int> people = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    CRepEntryContext context;
    context.database = db;
    context.runRecords = std::make_shared<CRepRunRecords>(*db);
    int nonEmpty = 0;
    for (const int person : people) {
        QList<int> ids;
        EXPECT_FALSE(context.runRecords->TagEventIds(QStringLiteral("MARR"), 2, person, ids)) << "not read yet";
        CRepIndividual entry(&context, CRepIndividual::kRoleMain);
        entry.id = person;
        CEventsSet set(db);
        entry.LoadRelatedIds(&set, 1, 0);
        for (const char* tag : {"MARR", "marr", "RESI", "BIRT", "DEAT", "XXXX"}) {
            for (const int secondary : {0, 1, 2}) {
                const QString side = secondary == 1 ? QStringLiteral("[Other] = ?2")
                    : secondary == 2                ? QStringLiteral("([Primary] = ?2 OR [Spouse] = ?2)")
                                                    : QStringLiteral("[Primary] = ?2");
                const QList<int> queried = Ids(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = '%1' AND %2 "
                                                              "ORDER BY [Sort Date], [ID]")
                                                   .arg(QLatin1String(tag), QString(side).replace(
                                                       QStringLiteral("?2"), QString::number(person))));
                ASSERT_TRUE(context.runRecords->TagEventIds(QString::fromLatin1(tag), secondary, person, ids));
                EXPECT_EQ(ids, queried) << "person " << person << " tag " << tag << " side " << secondary;
                nonEmpty += queried.size() > 1;
            }
        }
    }
    EXPECT_GT(nonEmpty, 0);
    // Someone whose events the run did not read is asked of the database.
    QList<int> ids;
    EXPECT_FALSE(context.runRecords->TagEventIds(QStringLiteral("MARR"), 2, 99999, ids));
}

} // namespace

namespace {

TEST_F(RunRecordsTest, ACouplesFamilyAndUntoldMarriagesAsTheQueriesGiveThem)
{
    // A second family of the same couple (the lower ID answers), a couple
    // without a family, and events that say a couple did not marry, one
    // with its tag in lower case and one the other way round.
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, ?, 5)"),
                {kRunWilliam, kRunThomas});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse]) VALUES ('MARR_NOT', ?, ?)"),
                {kRunThomas, kRunWilliam});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse]) VALUES ('marr_unkn', ?, ?)"),
                {kRunWilliam, kRunThomas});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse]) VALUES ('MARR', ?, ?)"),
                {kRunWilliam, kRunThomas});
    const QList<int> people = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    const QStringList untold = {QStringLiteral("MARR_NOT"), QStringLiteral("MARR_UNKN")};
    CRepEntryContext context;
    context.database = db;
    context.runRecords = std::make_shared<CRepRunRecords>(*db);
    int families = 0, untoldSeen = 0;
    for (const int person : people) {
        EXPECT_EQ(context.runRecords->CoupleEventCount(person, kRunThomas, untold), -1) << "not read yet";
        CRepIndividual entry(&context, CRepIndividual::kRoleMain);
        entry.id = person;
        CEventsSet set(db);
        entry.LoadRelatedIds(&set, 1, 0);
        for (const int spouse : people) {
            SCOPED_TRACE(std::to_string(person) + " and " + std::to_string(spouse));
            const QList<QVariantList> rows = db->Query(
                QStringLiteral("SELECT [ID], [Flags] FROM [Families] WHERE ([Father] = ?1 AND [Mother] = ?2) OR "
                               "([Father] = ?2 AND [Mother] = ?1) ORDER BY [ID] LIMIT 1"),
                {person, spouse});
            const int count = db->QueryValue(
                QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] IN ('MARR_NOT', 'MARR_UNKN') AND "
                               "(([Primary] = ?1 AND [Spouse] = ?2) OR ([Primary] = ?2 AND [Spouse] = ?1))"),
                {person, spouse}).toInt();
            EXPECT_EQ(context.runRecords->CoupleEventCount(person, spouse, untold), count);
            untoldSeen += count;
            // Asked twice, and either way round.
            for (int round = 0; round < 2; ++round) {
                for (const bool swapped : {false, true}) {
                    int flags = -7;
                    const int family = CRepRunRecords::CoupleFamily(context.runRecords.get(), *db,
                                                                    swapped ? spouse : person,
                                                                    swapped ? person : spouse, &flags);
                    int plainFlags = -7;
                    EXPECT_EQ(CRepRunRecords::CoupleFamily(nullptr, *db, person, spouse, &plainFlags), family);
                    EXPECT_EQ(flags, plainFlags);
                    EXPECT_EQ(family, rows.isEmpty() ? 0 : rows.first().at(0).toInt());
                    EXPECT_EQ(flags, rows.isEmpty() ? -7 : rows.first().at(1).toInt());
                    families += family != 0;
                }
            }
        }
    }
    EXPECT_GT(families, 0);
    EXPECT_GE(untoldSeen, 4);
    EXPECT_EQ(context.runRecords->CoupleEventCount(kRunThomas, kRunWilliam, untold), 2);

    // The next run sees a family added in between; this one keeps its answer.
    const int before = CRepRunRecords::CoupleFamily(context.runRecords.get(), *db, kRunWilliam, 99998, nullptr);
    EXPECT_EQ(before, 0);
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, 99998)"), {kRunWilliam});
    EXPECT_EQ(CRepRunRecords::CoupleFamily(context.runRecords.get(), *db, kRunWilliam, 99998, nullptr), 0);
    CRepRunRecords next(*db);
    EXPECT_GT(CRepRunRecords::CoupleFamily(&next, *db, 99998, kRunWilliam, nullptr), 0);
}

} // namespace

namespace {

TEST_F(RunRecordsTest, EntryNamesAsTheSetFormatsEachOfThem)
{
    // Every person, in each name style and child-list choice: the entry's
    // names are the set's, each asked for in its own style.
    CIndividualsSet set(db);
    set.Open();
    int differing = 0;
    for (const int person : Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"))) {
        for (const bool alternative : {false, true}) {
            for (const bool byGiven : {false, true}) {
                SCOPED_TRACE(std::to_string(person) + (alternative ? " alternative" : "") + (byGiven ? " by given" : ""));
                CRepEntryContext context;
                context.database = db;
                context.settings.alternativeNameStyle = alternative;
                context.settings.childListsByGivenName = byGiven;
                context.settings.livingMode = 1;
                ASSERT_TRUE(set.FindByID(person));
                CRepIndividual entry(&context, CRepIndividual::kRoleMain);
                entry.id = person;
                entry.FormatName(&set);
                const int nameFlags = int(context.settings.nameFlags);
                const int style = alternative ? 0x13 : 3;
                const int format = context.OutputFormat();
                const auto escaped = [format](const QString& name) {
                    return name.isEmpty() ? name : CGenRepDoc::EscapeText(name, format);
                };
                const QString entryName = escaped(set.FormatDisplayName(nameFlags, style, QString()));
                const QString plainName = escaped(set.FormatDisplayName(nameFlags, 3, QString()));
                const QString shortName = escaped(set.GetFirstGivenName(nameFlags, 3, QString()));
                const QString childName =
                    byGiven ? escaped(set.GetFirstGivenName(nameFlags, style, QString())) : entryName;
                EXPECT_EQ(entry.entryName, entryName);
                EXPECT_EQ(entry.plainName, plainName);
                EXPECT_EQ(entry.shortName, shortName);
                EXPECT_EQ(entry.childName, childName);
                differing += entryName != plainName;
                differing += childName != shortName;
            }
        }
    }
    // The styles tell some names apart, so that the cases show.
    EXPECT_GT(differing, 0);
}

} // namespace

namespace {

TEST_F(RunRecordsTest, SpouseLinksAndCoupleFamiliesAskedOftenAnswerAsTheQueries)
{
    // A person with a second spouse link, a link without a person, and
    // families with a partner missing: a couple with "no one" (0) has no
    // family, as the couple's query finds none.
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, 77)"),
                {kRunWilliam});
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (NULL, 78)"));
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, NULL, 3)"), {kRunWilliam});
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (NULL, ?, 3)"), {kRunThomas});
    // A second family of a couple: the lower ID answers.
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, ?, 5)"),
                {kRunThomas, kRunWilliam});
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, ?, 6)"),
                {kRunWilliam, kRunThomas});
    QList<int> people = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    people << 0 << 99999;
    const auto links = [this](int person) {
        return db->QueryValue(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] WHERE [Spouse Ref] = ?"),
                              {person})
            .toInt();
    };
    CRepRunRecords records(*db);
    // Strangers asked first: the run reads every family before the couples
    // of the sample are asked about.
    for (int stranger = 0; stranger < 70; ++stranger) {
        EXPECT_EQ(CRepRunRecords::CoupleFamily(&records, *db, 90000 + stranger, 99999, nullptr), 0);
        EXPECT_EQ(CRepRunRecords::SpouseLinkCount(&records, *db, 90000 + stranger), 0);
    }
    int several = 0, none = 0;
    for (int round = 0; round < 70; ++round) {
        for (const int person : people) {
            SCOPED_TRACE(person);
            const int count = links(person);
            EXPECT_EQ(CRepRunRecords::SpouseLinkCount(&records, *db, person), count);
            EXPECT_EQ(CRepRunRecords::SpouseLinkCount(nullptr, *db, person), count);
            several += count > 1;
            none += count == 0;
            for (const int partner : {0, kRunThomas, kRunWilliam}) {
                int flags = -7, plainFlags = -7;
                EXPECT_EQ(CRepRunRecords::CoupleFamily(&records, *db, person, partner, &flags),
                          CRepRunRecords::CoupleFamily(nullptr, *db, person, partner, &plainFlags))
                    << "with " << partner;
                EXPECT_EQ(flags, plainFlags) << "with " << partner;
            }
        }
    }
    EXPECT_GT(several, 0);
    EXPECT_GT(none, 0);
    EXPECT_EQ(CRepRunRecords::SpouseLinkCount(&records, *db, kRunWilliam), links(kRunWilliam));
    EXPECT_GE(links(kRunWilliam), 2);
    EXPECT_EQ(CRepRunRecords::CoupleFamily(&records, *db, kRunWilliam, 0, nullptr), 0);
    EXPECT_EQ(CRepRunRecords::CoupleFamily(&records, *db, 0, kRunThomas, nullptr), 0);
    int flags = 0;
    const int lowest = CRepRunRecords::CoupleFamily(&records, *db, kRunWilliam, kRunThomas, &flags);
    EXPECT_EQ(lowest, db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Families] WHERE ([Father] = ?1 AND [Mother] = ?2) "
                                                    "OR ([Father] = ?2 AND [Mother] = ?1)"),
                                     {kRunThomas, kRunWilliam}).toInt());
    EXPECT_EQ(flags, db->QueryValue(QStringLiteral("SELECT coalesce([Flags], 0) FROM [Families] WHERE [ID] = ?"), {lowest}).toInt());
    // The next run sees a link added in between; this one keeps its answer.
    const int before = links(kRunThomas);
    db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, 79)"),
                {kRunThomas});
    EXPECT_EQ(CRepRunRecords::SpouseLinkCount(&records, *db, kRunThomas), before);
    CRepRunRecords next(*db);
    for (int round = 0; round < 70; ++round)
        EXPECT_EQ(CRepRunRecords::SpouseLinkCount(&next, *db, kRunThomas), before + 1);
}

} // namespace

namespace {

TEST_F(RunRecordsTest, ShortAndPrimaryNamesComeFromThePrimaryNameRow)
{
    // William's primary name is a second row, not the name the person's
    // own row shows; Thomas's names have no primary mark at all (the first
    // row becomes primary when sought).
    db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Flags] = coalesce([Flags], 0) & ~2 WHERE [Ind ID] IN (?, ?)"),
                {kRunWilliam, kRunThomas});
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Flags]) VALUES (?, 'Bill /Other/', 2)"),
                {kRunWilliam});
    const QString thomasFirst = db->QueryValue(QStringLiteral("SELECT [Name] FROM [Individual Names] WHERE [Ind ID] = ? "
                                                              "ORDER BY [ID] LIMIT 1"),
                                               {kRunThomas}).toString();
    ASSERT_FALSE(thomasFirst.isEmpty());
    const int nameless = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [ID] NOT IN (1, 3) ORDER BY [ID]")).value(0);
    ASSERT_GT(nameless, 0);
    db->Execute(QStringLiteral("DELETE FROM [Individual Names] WHERE [Ind ID] = ?"), {nameless});
    const int twice = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [ID] NOT IN (1, 3, %1) ORDER BY [ID]")
                              .arg(nameless)).value(0);
    ASSERT_GT(twice, 0);
    db->Execute(QStringLiteral("UPDATE [Individual Names] SET [Flags] = coalesce([Flags], 0) & ~2 WHERE [Ind ID] = ?"), {twice});
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Sequence], [Flags]) "
                               "VALUES (?, 'Late /Row/', 5, 2)"),
                {twice});
    db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Sequence], [Flags]) "
                               "VALUES (?, 'Early /Row/', 1, 3)"),
                {twice});
    CIndividualsSet set(db);
    set.Open();
    for (const int format : {int(CGenDoc::kRtf), int(CGenDoc::kHtml)}) {
        CGenRepDoc report;
        report.m_nOutputFormat = format;
        CRepEntryContext context;
        context.database = db;
        context.report = &report;
        context.settings.livingMode = 1;
        ASSERT_TRUE(set.FindByID(kRunWilliam));
        const QString ownName = set.m_Name;
        CRepIndividual william(&context, CRepIndividual::kRoleMain);
        william.id = kRunWilliam;
        william.FormatName(&set);
        EXPECT_EQ(william.shortName, QStringLiteral("Bill"));
        EXPECT_EQ(william.primaryName, CGenRepDoc::EscapeText(set.FormatDisplayName(0, 3, QStringLiteral("Bill /Other/")), format));
        EXPECT_TRUE(william.primaryName.contains(QStringLiteral("Other"))) << william.primaryName.toStdString();
        EXPECT_FALSE(william.entryName.contains(QStringLiteral("Bill"))) << william.entryName.toStdString();
        EXPECT_FALSE(ownName.contains(QStringLiteral("Bill")));

        ASSERT_TRUE(set.FindByID(kRunThomas));
        CRepIndividual thomas(&context, CRepIndividual::kRoleMain);
        thomas.id = kRunThomas;
        thomas.FormatName(&set);
        const QString given = thomasFirst.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), 0, 0);
        EXPECT_EQ(thomas.shortName, given);
        EXPECT_EQ(thomas.primaryName, CGenRepDoc::EscapeText(set.FormatDisplayName(0, 3, thomasFirst), format));
        // Someone without name rows (read after Thomas): no given name or
        // primary name of anyone else's.
        ASSERT_TRUE(set.FindByID(nameless));
        CRepIndividual noName(&context, CRepIndividual::kRoleMain);
        noName.id = nameless;
        noName.FormatName(&set);
        EXPECT_EQ(noName.shortName, QString::fromLatin1(CRepIndividual::kUnknownName));
        EXPECT_EQ(noName.primaryName, QString());
        // Two rows marked: the first in the person index's order (by
        // sequence, then row) is the primary name.
        ASSERT_TRUE(set.FindByID(twice));
        CRepIndividual marked(&context, CRepIndividual::kRoleMain);
        marked.id = twice;
        marked.FormatName(&set);
        EXPECT_EQ(marked.shortName, QStringLiteral("Early"));
        EXPECT_TRUE(marked.primaryName.contains(QStringLiteral("Early"))) << marked.primaryName.toStdString();
        // The first row is now marked, as the name readers mark it.
        EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individual Names] WHERE [Ind ID] = ? AND "
                                                "([Flags] & 2) <> 0"),
                                 {kRunThomas}).toInt(),
                  1);
    }
}

} // namespace

namespace {

// Questions about couples and about a person's families count together:
// once the run asked enough of both, it reads the families once and answers
// both from that reading, as the queries did then (a family added
// afterwards is the next run's).
TEST_F(RunRecordsTest, CoupleAndPartnerFamilyQuestionsAreAnsweredFromOneReading)
{
    const auto asRows = [](const QList<CRepRunRecords::PartnerFamily>& list) {
        QList<QVariantList> rows;
        for (const CRepRunRecords::PartnerFamily& family : list)
            rows.append({family.id, family.father, family.mother, family.flags});
        return rows;
    };
    for (const bool couplesLast : {false, true}) {
        SCOPED_TRACE(couplesLast ? "a couple asked last" : "a person asked last");
        int flagsBefore = -7;
        const int coupleBefore = CRepRunRecords::CoupleFamily(nullptr, *db, kRunThomas, kRunWilliam, &flagsBefore);
        const QList<QVariantList> thomasBefore = asRows(CRepRunRecords::PersonFamilies(nullptr, *db, kRunThomas));
        const QList<QVariantList> williamBefore = asRows(CRepRunRecords::PersonFamilies(nullptr, *db, kRunWilliam));
        ASSERT_FALSE(thomasBefore.isEmpty());
        CRepRunRecords records(*db);
        // Half the questions of each kind, about strangers.
        for (int stranger = 0; stranger < CRepRunRecords::kAsksBeforeReadingAll / 2; ++stranger) {
            if (couplesLast) {
                EXPECT_TRUE(CRepRunRecords::PersonFamilies(&records, *db, 90000 + stranger).isEmpty());
            }
            EXPECT_EQ(CRepRunRecords::CoupleFamily(&records, *db, 90000 + stranger, 99999, nullptr), 0);
            if (!couplesLast) {
                EXPECT_TRUE(CRepRunRecords::PersonFamilies(&records, *db, 90000 + stranger).isEmpty());
            }
        }
        // Families of the two added now: a couple's (a lower one of the
        // same couple may stand already) and one with a partner missing.
        db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, ?, 9)"),
                    {kRunWilliam, kRunThomas});
        db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (NULL, ?, 3)"),
                    {kRunThomas});
        int flags = -7;
        EXPECT_EQ(CRepRunRecords::CoupleFamily(&records, *db, kRunThomas, kRunWilliam, &flags), coupleBefore);
        EXPECT_EQ(flags, flagsBefore);
        EXPECT_EQ(asRows(CRepRunRecords::PersonFamilies(&records, *db, kRunThomas)), thomasBefore);
        EXPECT_EQ(asRows(CRepRunRecords::PersonFamilies(&records, *db, kRunWilliam)), williamBefore);
        // The next run reads them.
        CRepRunRecords next(*db);
        EXPECT_EQ(CRepRunRecords::PersonFamilies(&next, *db, kRunThomas).size(), thomasBefore.size() + 2);
        EXPECT_NE(CRepRunRecords::CoupleFamily(&next, *db, kRunThomas, kRunWilliam, nullptr), 0);
    }
}

TEST_F(RunRecordsTest, PersonsFamiliesAndBirthDatesFromTheRunAsTheQueries)
{
    // Families with a partner missing, one with the same person as both
    // partners, a second family of a couple; births of Thomas of which the
    // first (by ID) has no sort date, one with its tag in lower case, and a
    // birth Thomas is the principal of rather than the child.
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (NULL, ?)"), {kRunWilliam});
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, ?)"), {kRunWilliam, kRunWilliam});
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, ?)"), {kRunThomas, kRunWilliam});
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Flags]) VALUES (?, 0, 5)"), {kRunThomas});
    db->Execute(QStringLiteral("DELETE FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] IN (?, ?)"), {kRunThomas, kRunWilliam});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Other], [Sort Date]) VALUES ('BIRT', ?, 0, 17000000)"),
                {kRunThomas});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Other], [Sort Date]) VALUES ('BIRT', 0, ?, NULL)"),
                {kRunThomas});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Other], [Sort Date]) VALUES ('BIRT', 0, ?, 17100000)"),
                {kRunThomas});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Other], [Sort Date]) VALUES ('birt', 0, ?, 17900000)"),
                {kRunWilliam});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Other], [Sort Date]) VALUES ('BIRT', 0, ?, 17500000)"),
                {kRunWilliam});
    QList<int> people = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    people << 0 << 99999;
    const auto families = [this](int person) {
        QList<QVariantList> rows;
        for (const QVariantList& row :
             db->Query(QStringLiteral("SELECT [ID], [Father], [Mother] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1 "
                                      "ORDER BY [ID]"),
                       {person}))
            rows.append({row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt(),
                         db->QueryValue(QStringLiteral("SELECT [Flags] FROM [Families] WHERE [ID] = ?"), {row.value(0)})
                             .toInt()});
        return rows;
    };
    const auto asRows = [](const QList<CRepRunRecords::PartnerFamily>& list) {
        QList<QVariantList> rows;
        for (const CRepRunRecords::PartnerFamily& family : list)
            rows.append({family.id, family.father, family.mother, family.flags});
        return rows;
    };
    const auto birth = [this](int person) {
        return db->QueryValue(QStringLiteral("SELECT [Sort Date] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ? "
                                             "ORDER BY [ID] LIMIT 1"),
                              {person})
            .toInt();
    };
    CRepEntryContext context;
    context.database = db;
    context.runRecords = std::make_shared<CRepRunRecords>(*db);
    CRepRunRecords* records = context.runRecords.get();
    // Strangers asked first: the run reads every family before the sample's
    // people are asked about.
    for (int stranger = 0; stranger < 70; ++stranger)
        EXPECT_TRUE(CRepRunRecords::PersonFamilies(records, *db, 90000 + stranger).isEmpty());
    int withFamilies = 0, withBirth = 0;
    for (const int person : people) {
        SCOPED_TRACE(person);
        EXPECT_EQ(asRows(CRepRunRecords::PersonFamilies(records, *db, person)), families(person));
        EXPECT_EQ(asRows(CRepRunRecords::PersonFamilies(nullptr, *db, person)), families(person));
        withFamilies += !families(person).isEmpty();
        // Before and after the person's events are read.
        EXPECT_EQ(CRepRunRecords::BirthSortDate(records, *db, person), birth(person));
        CRepIndividual entry(&context, CRepIndividual::kRoleMain);
        entry.id = person;
        CEventsSet set(db);
        entry.LoadRelatedIds(&set, 1, 0);
        EXPECT_EQ(CRepRunRecords::BirthSortDate(records, *db, person), birth(person));
        EXPECT_EQ(CRepRunRecords::BirthSortDate(nullptr, *db, person), birth(person));
        withBirth += birth(person) != 0;
    }
    EXPECT_GT(withFamilies, 1);
    EXPECT_GT(withBirth, 0);
    // A family's flags come with it.
    const QList<CRepRunRecords::PartnerFamily> thomas = CRepRunRecords::PersonFamilies(records, *db, kRunThomas);
    EXPECT_EQ(std::count_if(thomas.begin(), thomas.end(),
                            [](const CRepRunRecords::PartnerFamily& f) { return f.flags == 5; }),
              1);
    EXPECT_EQ(CRepRunRecords::BirthSortDate(records, *db, kRunThomas), 0);
    EXPECT_EQ(CRepRunRecords::BirthSortDate(records, *db, kRunWilliam), 17900000);
    // William's family with himself as both partners comes once.
    const QList<CRepRunRecords::PartnerFamily> williams = CRepRunRecords::PersonFamilies(records, *db, kRunWilliam);
    EXPECT_EQ(std::count_if(williams.begin(), williams.end(),
                            [](const CRepRunRecords::PartnerFamily& f) { return f.father == f.mother; }),
              1);
}

} // namespace

namespace {

// A child's parent links asked about for many people are read in one pass:
// each child's, private or not, the preferred first, as the child's own
// query gives them; a link made afterwards is not seen for the run's length.
TEST_F(RunRecordsTest, ParentLinksReadOnceAnswerAsTheChildsQuery)
{
    const int family = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Families]")).toInt();
    ASSERT_GT(family, 0);
    db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (NULL, ?)"), {kRunWilliam});
    const int motherOnly = int(db->GetLastInsertRowId());
    // Thomas: a private link, a preferred foster link, a link to a family
    // that is gone and a plain one; William: a link without flags.
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, ?)"),
                {kRunThomas, motherOnly, 0x400});
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, ?)"),
                {kRunThomas, family, 0x100 | 0x2});
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, 0)"),
                {kRunThomas, 99999});
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, 0)"),
                {kRunThomas, motherOnly});
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (?, ?)"),
                {kRunWilliam, motherOnly});
    const auto asRows = [](const QList<RepParentLink>& links) {
        QList<QVariantList> rows;
        for (const RepParentLink& link : links)
            rows.append({link.linkId, link.familyId, link.father, link.mother, link.flags});
        return rows;
    };
    QList<int> people = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    people << 0 << 99999;
    CRepRunRecords records(*db);
    // Strangers asked first: the run reads every link before the sample's
    // people are asked about.
    QList<RepParentLink> none;
    for (int stranger = 0; stranger < 70; ++stranger)
        EXPECT_TRUE(ParentLinks(*db, 90000 + stranger, true, &records).isEmpty());
    ASSERT_TRUE(CRepRunRecords::ChildParentLinks(&records, 99999, none));
    EXPECT_TRUE(none.isEmpty());
    int withLinks = 0;
    for (const int person : people) {
        for (const bool includePrivate : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(person).arg(includePrivate).toStdString());
            const QList<RepParentLink> alone = ParentLinks(*db, person, includePrivate);
            EXPECT_EQ(asRows(ParentLinks(*db, person, includePrivate, &records)), asRows(alone));
            EXPECT_EQ(asRows({PreferredParentLink(*db, person, includePrivate, &records)}),
                      asRows({PreferredParentLink(*db, person, includePrivate)}));
            withLinks += !alone.isEmpty();
        }
    }
    EXPECT_GT(withLinks, 4);
    // Thomas's: the preferred link first, the private one only with private
    // data, the gone family never.
    const QList<RepParentLink> thomas = ParentLinks(*db, kRunThomas, false, &records);
    ASSERT_FALSE(thomas.isEmpty());
    EXPECT_EQ(thomas.first().familyId, family);
    for (const RepParentLink& link : thomas) {
        EXPECT_NE(link.familyId, 99999);
        EXPECT_EQ(link.flags & 0x400, 0);
    }
    EXPECT_EQ(ParentLinks(*db, kRunThomas, true, &records).size(), thomas.size() + 1);
    // A link made now: the child's query sees it, the run's reading not.
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) VALUES (?, ?, 0)"),
                {kRunWilliam, family});
    EXPECT_EQ(ParentLinks(*db, kRunWilliam, false).size(), ParentLinks(*db, kRunWilliam, false, &records).size() + 1);
}

TEST_F(RunRecordsTest, ARowOfTwoPersonsIsKeptUntilBothWereTold)
{
    const auto [marriage, wife] = ThomasFirstMarriage();
    ASSERT_GT(marriage, 0);
    ASSERT_GT(wife, 0);
    CRepEntryContext context;
    context.database = db;
    context.runRecords = std::make_shared<CRepRunRecords>(*db);
    CRepRunRecords& records = *context.runRecords;
    CRepIndividual thomas(&context, CRepIndividual::kRoleMain);
    thomas.id = kRunThomas;
    CRepIndividual spouse(&context, CRepIndividual::kRoleSpouse);
    spouse.id = wife;
    CEventsSet set(db);
    thomas.LoadRelatedIds(&set, 1, 0);
    // Read again in another order: still one reader of his rows.
    thomas.LoadRelatedIds(&set, 1, 1);
    spouse.LoadRelatedIds(&set, 1, 0);
    ASSERT_TRUE(thomas.eventIds.contains(marriage));
    ASSERT_TRUE(spouse.eventIds.contains(marriage));
    QList<qint32> his;
    for (const qint32 id : thomas.eventIds) {
        if (!spouse.eventIds.contains(id))
            his.append(id);
    }
    ASSERT_FALSE(his.isEmpty());

    // Thomas told: his own rows go, the marriage stays for his wife, whose
    // rows all stay.
    records.DropEventRows(thomas.eventIds);
    for (const qint32 id : his)
        EXPECT_EQ(records.EventRow(id), nullptr) << id;
    for (const qint32 id : spouse.eventIds)
        EXPECT_NE(records.EventRow(id), nullptr) << id;
    // The row kept is the row a seek reads.
    CEventsSet copy(db), sought(db);
    sought.Open();
    ASSERT_NE(records.EventRow(marriage), nullptr);
    copy.LoadRowCopy(*records.EventRow(marriage));
    ASSERT_TRUE(sought.FindByID(marriage));
    EXPECT_EQ(copy.m_ID, marriage);
    EXPECT_EQ(copy.m_Date, sought.m_Date);
    EXPECT_EQ(copy.m_Spouse, sought.m_Spouse);
    // The wife told: nothing of either is kept; what the events are matched
    // by stays.
    records.DropEventRows(spouse.eventIds);
    for (const qint32 id : thomas.eventIds + spouse.eventIds)
        EXPECT_EQ(records.EventRow(id), nullptr) << id;
    EXPECT_NE(records.EventParties(marriage), nullptr);
}

// A person told before a spouse: the rows of the person's birth, death and
// burial outlast the person's turn until the spouse's marriages have told
// them; nothing else of the person's is kept, and nothing is held for a
// spouse told before, one not in the order, nor beyond the rows kept.
TEST_F(RunRecordsTest, ABirthDeathAndBurialAreHeldForASpouseToldLaterUntilTheSpouseIsTold)
{
    const auto [marriage, wife] = ThomasFirstMarriage();
    ASSERT_GT(marriage, 0);
    ASSERT_GT(wife, 0);
    const int hisRows = int(OpenedEventIds(kRunThomas).size());
    struct Case
    {
        const char* name;
        QList<int> order;
        qsizetype readAhead;
        qsizetype rowsKept; // 0: as a run keeps them
        bool held;
    };
    const Case cases[] = {
        {"wife told later", {kRunThomas, wife}, 256, 0, true},
        {"wife told later and again before", {wife, kRunThomas, wife}, 256, 0, true},
        {"wife told before", {wife, kRunThomas}, 256, 0, false},
        {"wife not in the order", {kRunThomas}, 256, 0, false},
        {"no order read ahead", {kRunThomas, wife}, 0, 0, false},
        {"his rows fill the rows kept", {kRunThomas, wife}, 256, hisRows, false},
        {"room for more", {kRunThomas, wife}, 256, hisRows + 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype aheadBefore = CRepRunRecords::SetPeopleReadAheadForTests(c.readAhead);
        const qsizetype keptBefore = c.rowsKept ? CRepRunRecords::SetEventRowsKeptForTests(c.rowsKept) : 0;
        CRepEntryContext context;
        context.database = db;
        context.runRecords = std::make_shared<CRepRunRecords>(*db, c.rowsKept != 0);
        CRepRunRecords::SetPeopleReadAheadForTests(aheadBefore);
        if (c.rowsKept)
            CRepRunRecords::SetEventRowsKeptForTests(keptBefore);
        CRepRunRecords& records = *context.runRecords;
        records.TellInOrder(c.order);
        for (const int person : c.order) {
            records.ReadAheadOf(person);
            if (person == kRunThomas)
                break;
        }
        CRepIndividual thomas(&context, CRepIndividual::kRoleMain);
        thomas.id = kRunThomas;
        CEventsSet set(db);
        ASSERT_GT(thomas.LoadRelatedIds(&set, 1, 0), 0);
        QList<qint32> told, other;
        for (const qint32 id : thomas.eventIds) {
            const CEventsSet::EventParties* parties = records.EventParties(id);
            ASSERT_NE(parties, nullptr);
            ASSERT_NE(records.EventRow(id), nullptr) << id;
            const bool kept = parties->tag == QLatin1String("BIRT") || parties->tag == QLatin1String("DEAT")
                || parties->tag == QLatin1String("BURI");
            (kept ? told : other).append(id);
        }
        ASSERT_FALSE(told.isEmpty());
        ASSERT_FALSE(other.isEmpty());

        records.HoldRowsForLaterSpouses(kRunThomas, thomas.eventIds, {kRunThomas, 0, 99999, wife});
        records.DropEventRows(thomas.eventIds);
        for (const qint32 id : other)
            EXPECT_EQ(records.EventRow(id), nullptr) << id;
        for (const qint32 id : told) {
            const CEventsSet::RowCopy* row = records.EventRow(id);
            EXPECT_EQ(row != nullptr, c.held) << id;
            if (!row)
                continue;
            // The row held is the row a seek reads.
            CEventsSet copy(db), sought(db);
            sought.Open();
            copy.LoadRowCopy(*row);
            ASSERT_TRUE(sought.FindByID(id));
            EXPECT_EQ(copy.m_ID, id);
            EXPECT_EQ(copy.m_Tag, sought.m_Tag);
            EXPECT_EQ(copy.m_Date, sought.m_Date);
            EXPECT_EQ(copy.m_Place, sought.m_Place);
        }
        // Someone else told lets nothing go; the wife told does.
        records.LetGoOfRowsHeldFor(99999);
        records.LetGoOfRowsHeldFor(kRunThomas);
        for (const qint32 id : told)
            EXPECT_EQ(records.EventRow(id) != nullptr, c.held) << id;
        records.LetGoOfRowsHeldFor(wife);
        for (const qint32 id : thomas.eventIds)
            EXPECT_EQ(records.EventRow(id), nullptr) << id;
        EXPECT_NE(records.EventParties(told.first()), nullptr);
    }
}

// A person's rows let go make room under the bound of rows kept: the next
// person read is kept whole again, not turned away.
TEST_F(RunRecordsTest, RowsLetGoMakeRoomForTheNextPersonsUnderTheBound)
{
    const int wife = ThomasFirstMarriage().second;
    ASSERT_GT(wife, 0);
    const qsizetype kept = CRepRunRecords::SetEventRowsKeptForTests(1);
    const auto restore = qScopeGuard([kept] { CRepRunRecords::SetEventRowsKeptForTests(kept); });
    CRepEntryContext context;
    context.database = db;
    context.runRecords = std::make_shared<CRepRunRecords>(*db, true);
    CRepRunRecords& records = *context.runRecords;
    CEventsSet set(db);
    CRepIndividual thomas(&context, CRepIndividual::kRoleMain);
    thomas.id = kRunThomas;
    thomas.LoadRelatedIds(&set, 1, 0);
    QList<qint32> ids;
    ASSERT_TRUE(records.KeptEventIds(kRunThomas, ids));
    ASSERT_GT(ids.size(), 1); // past the bound of one row
    // His rows let go, the bound has room again: his wife's are kept
    // whole, each row the one a seek reads, and his are sought again.
    records.DropEventRows(ids);
    for (const qint32 id : ids)
        EXPECT_EQ(records.EventRow(id), nullptr) << id;
    EXPECT_FALSE(records.KeptEventIds(kRunThomas, ids));
    CRepIndividual spouse(&context, CRepIndividual::kRoleSpouse);
    spouse.id = wife;
    spouse.LoadRelatedIds(&set, 1, 0);
    QList<qint32> hers;
    ASSERT_TRUE(records.KeptEventIds(wife, hers));
    EXPECT_EQ(hers, spouse.eventIds);
    ExpectRowsAsSought(records, hers);
}

// Beyond the bound of rows kept a further person's rows are not kept (a
// run of many thousands would keep those of every spouse not yet told):
// they answer only while they are among the last few turned away, the
// person's events are sought when told, and the report reads the same.
TEST_F(RunRecordsTest, BeyondTheRowsKeptAPersonsEventsAreSoughtAndTheReportReadsTheSame)
{
    const int marriage = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Events] WHERE [Tag] = 'MARR' AND "
                                                       "[Primary] = ?"),
                                        {kRunThomas}).toInt();
    const int wife = db->QueryValue(QStringLiteral("SELECT [Spouse] FROM [Events] WHERE [ID] = ?"), {marriage}).toInt();
    ASSERT_GT(wife, 0);
    const qsizetype kept = CRepRunRecords::SetEventRowsKeptForTests(1);
    {
        CRepEntryContext context;
        context.database = db;
        context.runRecords = std::make_shared<CRepRunRecords>(*db, true);
        CRepRunRecords& records = *context.runRecords;
        CRepIndividual thomas(&context, CRepIndividual::kRoleMain);
        thomas.id = kRunThomas;
        CRepIndividual spouse(&context, CRepIndividual::kRoleSpouse);
        spouse.id = wife;
        CEventsSet set(db);
        thomas.LoadRelatedIds(&set, 1, 0);
        spouse.LoadRelatedIds(&set, 1, 0);
        // The first person read is kept whole, the next only while she is
        // among the last turned away: her rows are the rows a seek reads,
        // her events of a tag those the query gives.
        ASSERT_NE(records.PersonEventIds(kRunThomas), nullptr);
        for (const qint32 id : thomas.eventIds)
            EXPECT_NE(records.EventRow(id), nullptr) << id;
        ASSERT_NE(records.PersonEventIds(wife), nullptr);
        EXPECT_EQ(*records.PersonEventIds(wife), spouse.eventIds);
        QList<qint32> hers;
        for (const qint32 id : spouse.eventIds) {
            if (!thomas.eventIds.contains(id))
                hers.append(id);
        }
        ASSERT_FALSE(hers.isEmpty());
        ExpectRowsAsSought(records, hers);
        QList<int> byQuery, byRun;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND "
                                                               "[Other] = ? ORDER BY [Sort Date], [ID]"),
                                                {wife}))
            byQuery.append(row.at(0).toInt());
        ASSERT_TRUE(records.TagEventIds(QStringLiteral("BIRT"), 1, wife, byRun));
        EXPECT_EQ(byRun, byQuery);
        EXPECT_FALSE(byQuery.isEmpty());
        // As many further people turned away after her: hers are gone and
        // her events are sought again.
        const QList<int> others = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [ID] NOT IN (%1, %2) "
                                                     "ORDER BY [ID] LIMIT %3")
                                          .arg(kRunThomas)
                                          .arg(wife)
                                          .arg(CRepRunRecords::kTurnedAwayKept));
        ASSERT_EQ(others.size(), CRepRunRecords::kTurnedAwayKept);
        std::vector<std::unique_ptr<CRepIndividual>> later;
        for (const int other : others) {
            later.push_back(std::make_unique<CRepIndividual>(&context, CRepIndividual::kRoleSpouse));
            later.back()->id = other;
            later.back()->LoadRelatedIds(&set, 1, 0);
            EXPECT_NE(records.PersonEventIds(wife) == nullptr, other != others.back()) << other;
        }
        EXPECT_EQ(records.PersonEventIds(wife), nullptr);
        for (const qint32 id : hers)
            EXPECT_EQ(records.EventRow(id), nullptr) << id;
        EXPECT_FALSE(records.TagEventIds(QStringLiteral("BIRT"), 1, wife, byRun));
        EXPECT_EQ(QList<int>(spouse.eventIds.begin(), spouse.eventIds.end()), OpenedEventIds(wife));
        // Her own turn: her events read ahead with it are taken, as they
        // are by a person read for the first time.
        const QList<qint32> before = spouse.eventIds;
        records.TellInOrder({wife});
        records.ReadAheadOf(wife);
        ASSERT_NE(records.EventsReadAhead(wife), nullptr);
        EXPECT_EQ(spouse.LoadRelatedIds(&set, 1, 0), before.size());
        EXPECT_EQ(records.EventsReadAhead(wife), nullptr);
        EXPECT_EQ(spouse.eventIds, before);
        ExpectRowsAsSought(records, hers);
        // Asked again with nothing read ahead: the IDs as they were.
        EXPECT_EQ(spouse.LoadRelatedIds(&set, 1, 0), before.size());
        EXPECT_EQ(spouse.eventIds, before);
    }
    // A report written as its pages are laid out keeps few rows; generated
    // whole, it keeps every row: the same file.
    const QList<int> everyone = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    const auto options = [&] {
        auto made = std::make_unique<CRepOptionsDoc>();
        made->SetDefaults(ReportType::kIndividual);
        made->m_Sections.clear();
        made->m_pDatabaseDoc = &doc;
        made->GetLineage().m_Members = everyone;
        made->m_NewPagePerPerson = 1;
        KeyPersonSections::PrepareSections(*made, doc, false);
        return made;
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CGenRepDoc fewKept;
    ASSERT_EQ(fewKept.GenerateToFile(options(), folder.filePath(QStringLiteral("few.rtf")), nullptr), 1);
    CRepRunRecords::SetEventRowsKeptForTests(kept);
    CGenRepDoc allKept;
    ASSERT_EQ(allKept.Generate(options(), nullptr), 1);
    ASSERT_TRUE(allKept.OnSaveDocument(folder.filePath(QStringLiteral("all.rtf"))));
    QFile few(folder.filePath(QStringLiteral("few.rtf"))), all(folder.filePath(QStringLiteral("all.rtf")));
    ASSERT_TRUE(few.open(QIODevice::ReadOnly) && all.open(QIODevice::ReadOnly));
    const QByteArray text = all.readAll();
    EXPECT_EQ(few.readAll(), text);
    EXPECT_GT(text.size(), 1000);
}

} // namespace

namespace {

// A short report in a large file asks about a small part of each table:
// its questions are answered one query each (a change made meanwhile is
// seen), and only once they come near the rows of the table is the table
// read in one pass (a change made afterwards is not, for the run's length).
TEST_F(RunRecordsTest, AFewQuestionsInALargeFileAreAskedOneByOne)
{
    constexpr int kFillerRows = 1600;
    constexpr int kNewcomer = 880001, kLateComer = 880002, kStrangers = 890000;
    struct Case
    {
        const char* what;
        const char* table;
        // Adds a row of someone else to the table asked about.
        std::function<void(int)> addFiller;
        // Adds a row that makes the person's answer 1.
        std::function<void(int)> addRowOf;
        // The run's answer about the person, as a number.
        std::function<int(CRepRunRecords&, int)> ask;
    };
    const std::vector<Case> cases = {
        {"spouse links", "Spouse to Family Links",
         [this](int i) {
             db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, ?)"),
                         {700000 + i, 700000 + i});
         },
         [this](int person) {
             db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?, 1)"),
                         {person});
         },
         [this](CRepRunRecords& records, int person) { return CRepRunRecords::SpouseLinkCount(&records, *db, person); }},
        {"cited events", "Citations",
         [this](int i) {
             db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref]) "
                                        "VALUES (?, ?, 1)"),
                         {int(kItemEvent), 700000 + i});
         },
         [this](int event) {
             db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Source Ref]) "
                                        "VALUES (?, ?, 1)"),
                         {int(kItemEvent), event});
         },
         [this](CRepRunRecords& records, int event) { return int(CRepRunRecords::IsEventCited(&records, *db, event)); }},
        {"a person's families", "Families",
         [this](int i) {
             db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, ?)"),
                         {700000 + i, 750000 + i});
         },
         [this](int person) {
             db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, NULL)"), {person});
         },
         [this](CRepRunRecords& records, int person) {
             return int(CRepRunRecords::PersonFamilies(&records, *db, person).size());
         }},
        {"a couple's family", "Families",
         [](int) {},
         [this](int person) {
             db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, ?)"),
                         {person, kRunThomas});
         },
         [this](CRepRunRecords& records, int person) {
             return int(CRepRunRecords::CoupleFamily(&records, *db, kRunThomas, person, nullptr) != 0);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const QString table = QString::fromLatin1(test.table);
        db->BeginTrans();
        for (int i = 0; i < kFillerRows; ++i)
            test.addFiller(i);
        db->CommitTrans();
        CRepRunRecords records(*db);
        // A hundred and fifty questions, past the few a short report makes.
        int stranger = kStrangers;
        for (int asked = 0; asked < 150; ++asked)
            ASSERT_EQ(test.ask(records, ++stranger), 0);
        test.addRowOf(kNewcomer);
        EXPECT_EQ(test.ask(records, kNewcomer), 1) << "answered from the table read whole for a few questions";
        // As many questions as an eighth of the rows: the table is read in
        // one pass, and the run answers from it to its end.
        const int rows = db->QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toInt();
        ASSERT_GT(rows, kFillerRows);
        for (int asked = 0; asked <= rows / 8; ++asked)
            ASSERT_EQ(test.ask(records, ++stranger), 0);
        test.addRowOf(kLateComer);
        EXPECT_EQ(test.ask(records, kLateComer), 0) << "the table was not read in one pass";
        EXPECT_EQ(test.ask(records, kNewcomer), 1);
        CRepRunRecords next(*db);
        EXPECT_EQ(test.ask(next, kLateComer), 1);
    }
}

} // namespace

namespace {

// A run that names many of the file's places reads every name row in one
// pass and builds each name from there; a short run reads the rows of each
// place it names. Either way the names read as the set builds them.
TEST_F(RunRecordsTest, ManyPlacesNamedFromNameRowsReadInOnePass)
{
    // Some 600 places, each a town under one country.
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Parent ID], [Name]) "
                               "VALUES (90, 1, 0, 'Wessex')"));
    const int country = Ids(QStringLiteral("SELECT max([ID]) FROM [Place Names]")).value(0);
    QList<int> towns;
    for (int i = 0; i < 600; ++i) {
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Parent ID], [Name]) "
                                   "VALUES (91, 3, ?, ?)"),
                    {country, QStringLiteral("Town %1").arg(i)});
        towns.append(Ids(QStringLiteral("SELECT max([ID]) FROM [Place Names]")).value(0));
    }
    db->CommitTrans();
    const int rows = Ids(QStringLiteral("SELECT count(*) FROM [Place Names]")).value(0);
    ASSERT_GT(rows / CRepRunRecords::kRowsReadPerQuery, CRepRunRecords::kAsksBeforeReadingAll);
    const int flags = kPlacePlain | kPlaceOutputRules;
    QStringList expected;
    for (const int town : towns) {
        CPlacesNamesSet set(db);
        expected.append(set.GetFullName(town, -1, flags));
        ASSERT_TRUE(expected.last().startsWith(QStringLiteral("Town "))) << expected.last().toStdString();
    }
    // The reads of name rows the connection runs: one row, or every row.
    struct Reads
    {
        int single = 0;
        int every = 0;
    } reads;
    sqlite3_trace_v2(
        db->Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* context, void* statement, void*) {
            const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
            auto* counted = static_cast<Reads*>(context);
            if (sql.contains(QLatin1String("FROM [Place Names] AS n")))
                ++(sql.contains(QLatin1String("WHERE")) ? counted->single : counted->every);
            return 0;
        },
        &reads);
    const std::shared_ptr<void> untrace(nullptr, [this](void*) { sqlite3_trace_v2(db->Handle(), 0, nullptr, nullptr); });

    CRepRunRecords records(*db);
    // Past the few places a short report names, each town is read alone.
    int asked = 0;
    for (; asked < CRepRunRecords::kAsksBeforeReadingAll + 10; ++asked) {
        const int before = reads.single;
        ASSERT_EQ(CRepRunRecords::FullPlaceName(&records, *db, towns.at(asked), flags), expected.at(asked));
        ASSERT_GT(reads.single, before);
    }
    EXPECT_EQ(reads.every, 0);
    // Once the places named come near the rows, every row is read at once,
    // and no town is read alone after.
    while (reads.every == 0 && asked < towns.size()) {
        ASSERT_EQ(CRepRunRecords::FullPlaceName(&records, *db, towns.at(asked), flags), expected.at(asked));
        ++asked;
    }
    EXPECT_EQ(reads.every, 1);
    EXPECT_LE(asked, rows / CRepRunRecords::kRowsReadPerQuery + 1);
    const int singleBefore = reads.single;
    for (; asked < towns.size(); ++asked)
        EXPECT_EQ(CRepRunRecords::FullPlaceName(&records, *db, towns.at(asked), flags), expected.at(asked));
    EXPECT_EQ(reads.single, singleBefore);
    EXPECT_EQ(reads.every, 1);
}

} // namespace

namespace {

// Thomas's events in an order of estimate and sequence that differs from
// their dates' (one told early is dated after his death) and their IDs',
// and a person of no events at all.
constexpr int kRunNobody = 900;

void ReorderEventsAndAddAnEventlessPerson(DbDatabase& db)
{
    for (const QVariantList& values : {QVariantList{kRunThomas, 0, 0, 0, 300000000, 5},
                                       QVariantList{0, kRunThomas, 0, 0, 20000000, 5},
                                       QVariantList{0, 0, kRunThomas, -1, 10000000, 0}}) {
        db.Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Estimate], [Sort Date], "
                                  "[Sequence]) VALUES ('RESI', ?, ?, ?, ?, ?, ?)"),
                   values);
    }
    db.Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Ref Type], [Name], [Surname], [Search Name], "
                              "[Search Surname], [Sex]) VALUES (?1, 'I', 'Nobody /Eventless/', 'Eventless', "
                              "'NOBODY /EVENTLESS/', 'EVENTLESS', 'F')"),
               {kRunNobody});
    db.Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Sequence], [Type], [Name], [Surname], "
                              "[Search Name], [Search Surname], [Principal], [Flags]) VALUES (?1, 0, 1, "
                              "'Nobody /Eventless/', 'Eventless', 'NOBODY /EVENTLESS/', 'EVENTLESS', 1, 2)"),
               {kRunNobody});
}

bool SameRow(const CEventsSet::RowCopy& a, const CEventsSet::RowCopy& b)
{
    if (a.Size() != b.Size())
        return false;
    for (size_t i = 0; i < a.Size(); ++i) {
        if (a.IsNull(i) != b.IsNull(i) || a.Number(i) != b.Number(i) || a.Real(i) != b.Real(i)
            || a.Text(i) != b.Text(i) || a.Text(i).isNull() != b.Text(i).isNull() || a.Bytes(i) != b.Bytes(i))
            return false;
    }
    return true;
}

// Person by person, the copies read together are what each person's own
// reading gives: the same IDs in the same order, matched by the same
// parties, and the same rows.
void ExpectEachAsReadAlone(DbDatabase* db, const QList<int>& people, const std::vector<CEventsSet::EventCopies>& copies)
{
    ASSERT_EQ(copies.size(), size_t(people.size()));
    for (qsizetype i = 0; i < people.size(); ++i) {
        const int person = people[i];
        const CEventsSet::EventCopies& read = copies[size_t(i)];
        CEventsSet alone(db);
        QList<qint32> ids;
        std::vector<CEventsSet::EventParties> parties;
        std::vector<CEventsSet::RowCopy> rows;
        alone.ReadIndividualEventCopies(person, ids, parties, rows);
        EXPECT_EQ(read.ids, ids) << "person " << person << " at " << i;
        ASSERT_EQ(read.parties.size(), parties.size()) << "person " << person;
        ASSERT_EQ(read.rows.size(), rows.size()) << "person " << person;
        for (size_t e = 0; e < rows.size(); ++e) {
            const CEventsSet::EventParties& got = read.parties[e];
            const CEventsSet::EventParties& want = parties[e];
            EXPECT_EQ(got.id, want.id);
            EXPECT_EQ(got.tag, want.tag);
            EXPECT_EQ(got.flags, want.flags);
            EXPECT_EQ(got.primary, want.primary);
            EXPECT_EQ(got.spouse, want.spouse);
            EXPECT_EQ(got.other, want.other);
            EXPECT_EQ(got.sortDate, want.sortDate);
            EXPECT_EQ(got.sortDateNull, want.sortDateNull);
            EXPECT_TRUE(SameRow(read.rows[e], rows[e])) << "person " << person << " event " << want.id;
        }
    }
}

// The events of a few hundred people read in one statement are, person by
// person, what each person's own reading gives: the same IDs in the same
// order, what they are matched by, and the same rows; a marriage is in the
// events of both partners, a person asked for twice gets them twice.
TEST_F(RunRecordsTest, EventsReadForManyPeopleAtOnceAreWhatEachReadsAlone)
{
    ReorderEventsAndAddAnEventlessPerson(*db);
    const int marriage = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Events] WHERE [Tag] = 'MARR' AND "
                                                       "[Primary] = ?"),
                                        {kRunThomas}).toInt();
    const int wife = db->QueryValue(QStringLiteral("SELECT [Spouse] FROM [Events] WHERE [ID] = ?"), {marriage}).toInt();
    ASSERT_GT(wife, 0);
    QList<int> people = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID] DESC"));
    people << 0 << -1 << 99999 << kRunThomas << wife;
    ASSERT_TRUE(people.contains(kRunNobody));
    std::vector<CEventsSet::EventCopies> copies;
    CEventsSet together(db);
    together.ReadEventCopiesOfIndividuals(people, copies);
    ASSERT_EQ(copies.size(), size_t(people.size()));
    ExpectEachAsReadAlone(db, people, copies);
    for (qsizetype i = 0; i < people.size(); ++i) {
        const int person = people[i];
        const CEventsSet::EventCopies& read = copies[size_t(i)];
        CEventsSet alone(db);
        QList<qint32> ids;
        std::vector<CEventsSet::EventParties> parties;
        std::vector<CEventsSet::RowCopy> rows;
        alone.ReadIndividualEventCopies(person, ids, parties, rows);
        // Taken from the copies, the person's events are the same again.
        CEventsSet taker(db);
        QList<qint32> takenIds;
        std::vector<CEventsSet::EventParties> takenParties;
        std::vector<CEventsSet::RowCopy> takenRows;
        EXPECT_EQ(taker.TakeIndividualEventCopies(person, CEventsSet::EventCopies(read), takenIds, takenParties,
                                                  takenRows),
                  int(rows.size()));
        EXPECT_EQ(takenIds, ids);
        EXPECT_EQ(takenRows.size(), rows.size());
    }
    EXPECT_TRUE(copies[size_t(people.indexOf(kRunNobody))].ids.isEmpty());
    EXPECT_TRUE(copies[size_t(people.indexOf(0))].ids.isEmpty());
    EXPECT_TRUE(copies[size_t(people.indexOf(-1))].ids.isEmpty());
    EXPECT_TRUE(copies[size_t(people.indexOf(kRunThomas))].ids.contains(marriage));
    EXPECT_TRUE(copies[size_t(people.indexOf(wife))].ids.contains(marriage));
    EXPECT_EQ(copies[size_t(people.indexOf(kRunThomas))].ids, copies[size_t(people.lastIndexOf(kRunThomas))].ids);
    // Thomas's order is his life's, not his events' dates or IDs.
    const QList<int> thomas = OpenedEventIds(kRunThomas);
    CEventsSet byDate(db);
    std::vector<CEventsSet::RowCopy> datedRows;
    byDate.ReadIndividualEventRows(kRunThomas, datedRows);
    ASSERT_EQ(datedRows.size(), size_t(thomas.size()));
    CEventsSet first(db);
    first.LoadRowCopy(datedRows.front());
    const int firstDated = first.m_ID;
    first.LoadRowCopy(datedRows.back());
    EXPECT_NE(QList<int>({firstDated, first.m_ID}), QList<int>({thomas.first(), thomas.last()}));
    EXPECT_EQ(QList<int>(copies[size_t(people.indexOf(kRunThomas))].ids.begin(),
                         copies[size_t(people.indexOf(kRunThomas))].ids.end()),
              thomas);
    QList<int> byId = thomas;
    std::sort(byId.begin(), byId.end());
    EXPECT_NE(thomas, byId);
}

// People read together in more than one statement (a few hundred a
// statement): a marriage of a husband of the first and a wife of the
// second comes back with each, and each partner still has it once.
TEST_F(RunRecordsTest, EventsOfPartnersReadInDifferentStatementsAreEachPartnersOnce)
{
    const int marriage = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Events] WHERE [Tag] = 'MARR' AND "
                                                       "[Primary] = ?"),
                                        {kRunThomas}).toInt();
    const int wife = db->QueryValue(QStringLiteral("SELECT [Spouse] FROM [Events] WHERE [ID] = ?"), {marriage}).toInt();
    ASSERT_GT(wife, 0);
    // Thomas first, his wife after some hundreds of people not in the file.
    QList<int> people{kRunThomas};
    for (int i = 0; i < 600; ++i)
        people << 900000 + i;
    people << wife;
    std::vector<CEventsSet::EventCopies> copies;
    CEventsSet together(db);
    together.ReadEventCopiesOfIndividuals(people, copies);
    ASSERT_EQ(copies.size(), size_t(people.size()));
    for (const int person : {kRunThomas, wife}) {
        CEventsSet alone(db);
        QList<qint32> ids;
        std::vector<CEventsSet::EventParties> parties;
        std::vector<CEventsSet::RowCopy> rows;
        alone.ReadIndividualEventCopies(person, ids, parties, rows);
        const CEventsSet::EventCopies& read = copies[size_t(people.indexOf(person))];
        EXPECT_EQ(read.ids, ids) << "person " << person;
        EXPECT_EQ(read.rows.size(), rows.size()) << "person " << person;
        EXPECT_EQ(read.ids.count(marriage), 1) << "person " << person;
    }
}

// Events sought by the IDs of the events naming each person, sorted here,
// are what each person's own reading gives, in the engine's order: ties
// broken by a date the collation orders otherwise than the bytes, nulls
// first, an event naming a person in two roles once, a person asked twice
// twice, people past a statement's worth. A value only the engine can
// place (a fraction among the sort numbers) leaves the order to it; a row
// naming a person by anything but a whole number leaves the reading to
// the searches.
TEST_F(RunRecordsTest, EventsSoughtByIdForManyPeopleAreWhatEachReadsAlone)
{
    ReorderEventsAndAddAnEventlessPerson(*db);
    // Thomas's ties: the same estimate, sequence and sort date, the dates
    // apart only by case, accent or null; a null in each sort column.
    const QString insert = QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Estimate], "
                                          "[Sequence], [Sort Date], [Date]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariant null;
    for (const QVariantList& values :
         {QVariantList{QStringLiteral("RESI"), kRunThomas, 0, 0, 7, 1, 5, QStringLiteral("b 1850")},
          QVariantList{QStringLiteral("RESI"), kRunThomas, 0, 0, 7, 1, 5, QStringLiteral("A 1850")},
          QVariantList{QStringLiteral("RESI"), kRunThomas, 0, 0, 7, 1, 5, QStringLiteral("\u00e1 1850")},
          QVariantList{QStringLiteral("RESI"), kRunThomas, 0, 0, 7, 1, 5, QStringLiteral("a 1850")},
          QVariantList{QStringLiteral("RESI"), kRunThomas, 0, 0, 7, 1, 5, null},
          QVariantList{QStringLiteral("RESI"), kRunThomas, 0, 0, 7, 1, 5, QStringLiteral("B 1850")},
          QVariantList{QStringLiteral("RESI"), kRunThomas, 0, 0, 7, null, 5, QStringLiteral("a")},
          QVariantList{QStringLiteral("RESI"), kRunThomas, 0, 0, 7, 1, null, QStringLiteral("a")},
          QVariantList{QStringLiteral("RESI"), kRunThomas, 0, 0, null, 1, 5, QStringLiteral("a")},
          // Thomas in two roles, and as both partners.
          QVariantList{QStringLiteral("OCCU"), kRunThomas, 0, kRunThomas, 7, 1, 5, QStringLiteral("a")},
          QVariantList{QStringLiteral("MARR"), kRunThomas, kRunThomas, 0, 7, 1, 5, QStringLiteral("a")},
          // A person of a negative ID other than the one not identified.
          QVariantList{QStringLiteral("OCCU"), -7, 0, 0, 3, 1, 5, QStringLiteral("a")}})
        db->Execute(insert, values);
    const int marriage = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Events] WHERE [Tag] = 'MARR' AND "
                                                       "[Primary] = ? AND [Spouse] <> [Primary]"),
                                        {kRunThomas}).toInt();
    const int wife = db->QueryValue(QStringLiteral("SELECT [Spouse] FROM [Events] WHERE [ID] = ?"), {marriage}).toInt();
    ASSERT_GT(wife, 0);
    QList<int> people = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID] DESC"));
    people << 0 << -1 << -7 << 99999 << kRunThomas << wife;
    for (int i = 0; i < 300; ++i)
        people << 900000 + i;
    people << wife << kRunThomas;
    ASSERT_TRUE(people.contains(kRunNobody));

    const auto sameAsAlone = [&](const char* when) {
        SCOPED_TRACE(when);
        CEventsSet reader(db);
        CEventsSet::PeopleEvents named;
        ASSERT_TRUE(reader.ReadPeopleEvents(named));
        std::vector<CEventsSet::EventCopies> copies;
        reader.ReadEventCopiesOfIndividuals(people, copies, named);
        ASSERT_EQ(copies.size(), size_t(people.size()));
        ExpectEachAsReadAlone(db, people, copies);
        const CEventsSet::EventCopies& thomas = copies[size_t(people.indexOf(kRunThomas))];
        EXPECT_GT(thomas.ids.size(), 12);
        EXPECT_EQ(thomas.ids, copies[size_t(people.lastIndexOf(kRunThomas))].ids);
        EXPECT_EQ(copies[size_t(people.lastIndexOf(wife))].ids.count(marriage), 1);
        EXPECT_TRUE(copies[size_t(people.indexOf(kRunNobody))].ids.isEmpty());
        EXPECT_TRUE(copies[size_t(people.indexOf(0))].ids.isEmpty());
        EXPECT_TRUE(copies[size_t(people.indexOf(-1))].ids.isEmpty());
        EXPECT_EQ(copies[size_t(people.indexOf(-7))].ids.size(), 1);
    };
    sameAsAlone("as stored");
    // The ties' order proves the collation's, not the bytes' or the IDs'.
    const QList<int> ties = Ids(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Estimate] = 7 AND [Sequence] = 1 AND "
                                               "[Sort Date] = 5 AND [Tag] = 'RESI' ORDER BY [Date], [ID]"));
    QList<int> tiesByBytes = Ids(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Estimate] = 7 AND [Sequence] = 1 "
                                                "AND [Sort Date] = 5 AND [Tag] = 'RESI' ORDER BY CAST([Date] AS BLOB), "
                                                "[ID]"));
    ASSERT_EQ(ties.size(), 6);
    EXPECT_NE(ties, tiesByBytes);

    // Values whose order only the engine tells.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Sort Date] = 5.5 WHERE [ID] = ?"), {ties.last()});
    sameAsAlone("a fraction among the sort dates");
    db->Execute(QStringLiteral("UPDATE [Events] SET [Sort Date] = 5, [Date] = X'41' WHERE [ID] = ?"), {ties.last()});
    sameAsAlone("bytes for a date");

    // A person named by a fraction or a text: the searches read the events.
    for (const QString& odd : {QStringLiteral("UPDATE [Events] SET [Other] = 2.5 WHERE [ID] = ?"),
                               QStringLiteral("UPDATE [Events] SET [Spouse] = 'x' WHERE [ID] = ?")}) {
        db->Execute(odd, {ties.first()});
        CEventsSet reader(db);
        CEventsSet::PeopleEvents named;
        EXPECT_FALSE(reader.ReadPeopleEvents(named)) << odd.toStdString();
        EXPECT_TRUE(named.IsEmpty());
        db->Execute(QStringLiteral("UPDATE [Events] SET [Other] = 0, [Spouse] = 0 WHERE [ID] = ?"), {ties.first()});
    }
}

// Events sought by ID in many stretches of IDs that follow each other:
// several hundred events of people whose IDs interleave, a few removed, so
// that a stretch ends at a gap, at a person's last event or at the end.
TEST_F(RunRecordsTest, EventsSoughtByIdInManyStretchesAreWhatEachReadsAlone)
{
    const QList<int> everyone = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    ASSERT_GE(everyone.size(), 3);
    const QString insert = QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Estimate], "
                                          "[Sequence], [Sort Date], [Date]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < 330; ++i) {
        // Three people in turn, now and then a pair.
        const int person = everyone[i % 3];
        const int spouse = i % 7 == 0 ? everyone[(i + 1) % 3] : 0;
        db->Execute(insert, {i % 5 == 0 ? QStringLiteral("OCCU") : QStringLiteral("RESI"), person, spouse, 0, i % 4,
                             i % 3, 1000 - i, QStringLiteral("%1 May 1850").arg(i % 28 + 1)});
    }
    db->Execute(QStringLiteral("DELETE FROM [Events] WHERE [ID] IN (SELECT [ID] FROM [Events] WHERE [Tag] = 'OCCU' "
                               "ORDER BY [ID] LIMIT 9)"));
    QList<int> people = everyone;
    people << everyone.first();
    CEventsSet reader(db);
    CEventsSet::PeopleEvents named;
    ASSERT_TRUE(reader.ReadPeopleEvents(named));
    std::vector<CEventsSet::EventCopies> copies;
    reader.ReadEventCopiesOfIndividuals(people, copies, named);
    ExpectEachAsReadAlone(db, people, copies);
    qsizetype read = 0;
    for (qsizetype i = 0; i < everyone.size(); ++i)
        read += copies[size_t(i)].ids.size();
    EXPECT_GT(read, 300);
}

// The texts of a batch's rows are each row's own, however many rows before
// held the same bytes in the same column or another: NULL against empty,
// a number or bytes against its text, a prefix, a long text, more values
// of a column than a reading keeps at hand, text beyond the first plane.
TEST_F(RunRecordsTest, TextsMetAgainInABatchAreEachRowsOwn)
{
    const int person = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]")).first();
    const QString longText = QStringLiteral("A note far longer than any tag or age, told twice");
    struct Case {
        const char* tag;      // an SQL literal each
        const char* sentence;
        const char* ageOther;
    };
    const Case cases[] = {
        {"'BIRT'", "''", "'12'"},       {"'BIRT'", "NULL", "12"},          {"'BIRTH'", "'BIRT'", "'12 '"},
        {"'BIRT '", "''", "NULL"},       {"X'42495254'", "12", "''"},       {"'birt'", "'\U0001D11E'", "'12'"},
        {"'T01'", "'x'", "'1'"},         {"'T02'", "'x'", "'2'"},           {"'T03'", "'x'", "'3'"},
        {"'T04'", "'x'", "'4'"},         {"'T05'", "'x'", "'5'"},           {"'T06'", "'x'", "'6'"},
        {"'T07'", "'x'", "'7'"},         {"'T08'", "'x'", "'8'"},           {"'T09'", "'x'", "'9'"},
        {"'T10'", "'x'", "'10'"},        {"'T11'", "'x'", "'11'"},          {"'T12'", "'x'", "'12'"},
        {"'T13'", "'x'", "'13'"},        {"'BIRT'", "'LONG'", "'12'"},      {"'T01'", "'LONG'", "NULL"},
        {"''", "'BIRT'", "'BIRT'"},      {"NULL", "''", "'x'"},             {"'BIRT'", "X''", "'1'"},
    };
    for (const Case& c : cases) {
        const QString sentence = QString::fromUtf8(c.sentence) == QLatin1String("'LONG'")
            ? QStringLiteral("'%1'").arg(longText)
            : QString::fromUtf8(c.sentence);
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Sentence], [Age Other], [Primary], [Sort Date]) "
                                   "VALUES (%1, %2, %3, ?, 1)")
                        .arg(QString::fromUtf8(c.tag), sentence, QString::fromUtf8(c.ageOther)),
                    {person});
    }
    const QList<int> people = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    CEventsSet reader(db);
    CEventsSet::PeopleEvents named;
    ASSERT_TRUE(reader.ReadPeopleEvents(named));
    for (const bool byId : {true, false}) {
        SCOPED_TRACE(byId ? "sought by ID" : "searched");
        std::vector<CEventsSet::EventCopies> copies;
        if (byId)
            reader.ReadEventCopiesOfIndividuals(people, copies, named);
        else
            reader.ReadEventCopiesOfIndividuals(people, copies);
        ExpectEachAsReadAlone(db, people, copies);
        // And as the members take them, against the stored values.
        const CEventsSet::EventCopies& mine = copies[size_t(people.indexOf(person))];
        ASSERT_GE(mine.rows.size(), std::size(cases));
        CEventsSet loaded(db);
        CEventsSet reference(db);
        reference.Open();
        for (size_t i = 0; i < mine.rows.size(); ++i) {
            loaded.LoadRowCopy(mine.rows[i]);
            ASSERT_TRUE(reference.FindByID(mine.ids[qsizetype(i)]));
            EXPECT_EQ(loaded.m_Tag, reference.m_Tag) << i;
            EXPECT_EQ(loaded.m_Sentence, reference.m_Sentence) << i;
            EXPECT_EQ(loaded.m_AgeOther, reference.m_AgeOther) << i;
            EXPECT_EQ(loaded.m_RefType, reference.m_RefType) << i;
        }
    }
}

// Once the run knows every family, the partners of the people of a batch
// are read with them (a marriage told reads the partner's events); a
// partner whose events are kept whole is not read again.
TEST_F(RunRecordsTest, OnceEveryFamilyIsKnownPartnersAreReadAheadWithTheBatch)
{
    const int marriage = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Events] WHERE [Tag] = 'MARR' AND "
                                                       "[Primary] = ?"),
                                        {kRunThomas}).toInt();
    const int wife = db->QueryValue(QStringLiteral("SELECT [Spouse] FROM [Events] WHERE [ID] = ?"), {marriage}).toInt();
    ASSERT_GT(wife, 0);
    const qsizetype before = CRepRunRecords::SetPeopleReadAheadForTests(1);
    const auto restore = qScopeGuard([before] { CRepRunRecords::SetPeopleReadAheadForTests(before); });
    const auto records = [this](bool familiesKnown) {
        auto made = std::make_shared<CRepRunRecords>(*db);
        // Strangers asked about until every family is read in one pass.
        for (int stranger = 0; familiesKnown && stranger < 70; ++stranger)
            CRepRunRecords::PersonFamilies(made.get(), *db, 900000 + stranger);
        made->TellInOrder({kRunThomas});
        return made;
    };
    const auto ids = [](const CEventsSet::EventCopies* copies) {
        return copies ? QList<int>(copies->ids.begin(), copies->ids.end()) : QList<int>{-1};
    };
    {
        // Families asked one by one: the batch holds the person told alone.
        const auto run = records(false);
        run->ReadAheadOf(kRunThomas);
        EXPECT_EQ(ids(run->EventsReadAhead(kRunThomas)), OpenedEventIds(kRunThomas));
        EXPECT_EQ(run->EventsReadAhead(wife), nullptr);
    }
    {
        const auto run = records(true);
        run->ReadAheadOf(kRunThomas);
        EXPECT_EQ(ids(run->EventsReadAhead(kRunThomas)), OpenedEventIds(kRunThomas));
        EXPECT_EQ(ids(run->EventsReadAhead(wife)), OpenedEventIds(wife));
    }
    {
        // The wife read before as a spouse, her events kept whole.
        CRepEntryContext context;
        context.database = db;
        context.runRecords = records(true);
        CRepIndividual spouse(&context, CRepIndividual::kRoleSpouse);
        spouse.id = wife;
        CEventsSet set(db);
        spouse.LoadRelatedIds(&set, 1, 0);
        context.runRecords->ReadAheadOf(kRunThomas);
        EXPECT_EQ(ids(context.runRecords->EventsReadAhead(kRunThomas)), OpenedEventIds(kRunThomas));
        EXPECT_EQ(context.runRecords->EventsReadAhead(wife), nullptr);
    }
}

// A run told its order reads the events of a batch of people when the
// first of them is told, keeps that batch alone, and reads a person told
// again with the batch of the later place.
TEST_F(RunRecordsTest, PeopleAreReadAheadABatchAtATimeInTheOrderTold)
{
    const QList<int> order{1, 2, 3, 4, 1};
    const qsizetype before = CRepRunRecords::SetPeopleReadAheadForTests(2);
    CRepEntryContext context;
    context.database = db;
    context.runRecords = std::make_shared<CRepRunRecords>(*db);
    CRepRunRecords& records = *context.runRecords;
    CRepRunRecords::SetPeopleReadAheadForTests(0);
    CRepRunRecords eachAlone(*db);
    CRepRunRecords::SetPeopleReadAheadForTests(before);
    const auto held = [&records] {
        QList<int> found;
        for (const int person : {1, 2, 3, 4})
            if (records.EventsReadAhead(person))
                found.append(person);
        return found;
    };
    records.TellInOrder(order);
    EXPECT_EQ(held(), QList<int>{});
    // The first told: the batch of the first two.
    records.ReadAheadOf(1);
    EXPECT_EQ(held(), (QList<int>{1, 2}));
    ASSERT_NE(records.EventsReadAhead(1), nullptr);
    EXPECT_EQ(QList<int>(records.EventsReadAhead(1)->ids.begin(), records.EventsReadAhead(1)->ids.end()),
              OpenedEventIds(1));
    // The next of the batch reads nothing.
    records.ReadAheadOf(2);
    EXPECT_EQ(held(), (QList<int>{1, 2}));
    // Someone not in the order after the one told last changes nothing.
    records.ReadAheadOf(99);
    records.ReadAheadOf(2);
    EXPECT_EQ(held(), (QList<int>{1, 2}));
    // The next batch replaces the one told; a person whose events are kept
    // whole (read before as a spouse) is not read again.
    CRepIndividual spouse(&context, CRepIndividual::kRoleSpouse);
    spouse.id = 4;
    CEventsSet set(db);
    spouse.LoadRelatedIds(&set, 1, 0);
    records.ReadAheadOf(3);
    EXPECT_EQ(held(), QList<int>{3});
    ASSERT_NE(records.EventsReadAhead(3), nullptr);
    EXPECT_EQ(QList<int>(records.EventsReadAhead(3)->ids.begin(), records.EventsReadAhead(3)->ids.end()),
              OpenedEventIds(3));
    // Told again at the last place: read again, alone in the last batch.
    records.ReadAheadOf(1);
    EXPECT_EQ(held(), QList<int>{1});
    // A new order lets everything read ahead go.
    records.TellInOrder({3});
    EXPECT_EQ(held(), QList<int>{});

    // A bounded run reads few people ahead, so that its memory stays flat.
    {
        // Everyone told twice: the second round's first batch starts past
        // the bound and holds none of the first few.
        const QList<int> everyone = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
        const QList<int> twice = everyone + everyone;
        constexpr qsizetype bound = CRepRunRecords::kPeopleReadAheadBounded;
        ASSERT_GT(everyone.size(), 3);
        ASSERT_GT(twice.size(), bound + 1);
        ASSERT_LT(everyone.size(), bound);
        const qsizetype setting = CRepRunRecords::SetPeopleReadAheadForTests(256);
        CRepRunRecords bounded(*db, true);
        CRepRunRecords::SetPeopleReadAheadForTests(setting);
        bounded.TellInOrder(twice);
        for (qsizetype place = 0; place <= bound; ++place)
            bounded.ReadAheadOf(twice.at(place));
        EXPECT_NE(bounded.EventsReadAhead(twice.at(bound)), nullptr);
        EXPECT_EQ(bounded.EventsReadAhead(everyone.first()), nullptr);
    }

    // With no batches, nothing is read ahead.
    eachAlone.TellInOrder(order);
    eachAlone.ReadAheadOf(1);
    EXPECT_EQ(eachAlone.EventsReadAhead(1), nullptr);
}

// A person whose events were read with a marriage before the person's
// turn needs no reading when told: every row is kept. Once told, the rows
// go, and the person is read again if asked about.
TEST_F(RunRecordsTest, APersonsEventsKeptWholeAreTakenAsKeptUntilTold)
{
    const int marriage = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Events] WHERE [Tag] = 'MARR' AND "
                                                       "[Primary] = ?"),
                                        {kRunThomas}).toInt();
    const int wife = db->QueryValue(QStringLiteral("SELECT [Spouse] FROM [Events] WHERE [ID] = ?"), {marriage}).toInt();
    ASSERT_GT(wife, 0);
    CRepEntryContext context;
    context.database = db;
    context.runRecords = std::make_shared<CRepRunRecords>(*db);
    CRepRunRecords& records = *context.runRecords;
    QList<qint32> ids;
    EXPECT_FALSE(records.KeptEventIds(wife, ids));
    CRepIndividual spouse(&context, CRepIndividual::kRoleSpouse);
    spouse.id = wife;
    CEventsSet set(db);
    spouse.LoadRelatedIds(&set, 1, 0);
    ASSERT_FALSE(spouse.eventIds.isEmpty());
    ASSERT_TRUE(records.KeptEventIds(wife, ids));
    EXPECT_EQ(ids, spouse.eventIds);
    // Told in an entry of her own: the same events.
    CRepIndividual told(&context, CRepIndividual::kRoleMain);
    told.id = wife;
    EXPECT_EQ(told.LoadRelatedIds(&set, 1, 0), int(spouse.eventIds.size()));
    EXPECT_EQ(told.eventIds, spouse.eventIds);
    // Her rows go once she is told; one missing row is enough to read again.
    records.DropEventRows({spouse.eventIds.first()});
    EXPECT_FALSE(records.KeptEventIds(wife, ids));
    CRepIndividual again(&context, CRepIndividual::kRoleMain);
    again.id = wife;
    EXPECT_EQ(again.LoadRelatedIds(&set, 1, 0), int(spouse.eventIds.size()));
    EXPECT_EQ(QList<int>(again.eventIds.begin(), again.eventIds.end()), OpenedEventIds(wife));
}

// Reports of many people read with their events read ahead, a batch of
// people at a time, say what they say when each person's are read alone:
// batches that end inside a family (a marriage's partners in two batches),
// a person told twice, a person of no events; a report of a section each
// and a descendant report, written whole and as their pages are laid out.
TEST_F(RunRecordsTest, ReportsReadWithEventsReadAheadSayWhatTheySayReadPersonByPerson)
{
    ReorderEventsAndAddAnEventlessPerson(*db);
    QList<int> everyone = Ids(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]"));
    everyone << kRunThomas;
    const auto options = [&](int type) {
        auto made = std::make_unique<CRepOptionsDoc>();
        made->SetDefaults(type);
        made->m_pDatabaseDoc = &doc;
        if (type != ReportType::kIndividual) {
            made->GetLineage().m_Members = {kRunThomas};
            KeyPersonSections::PrepareSections(*made, doc, false);
            return made;
        }
        // A section each, as the report of everyone makes them.
        made->m_Sections.clear();
        made->GetLineage().m_Members = everyone;
        made->m_TitleText = QStringLiteral("Everyone");
        for (const int person : everyone) {
            auto section = std::make_unique<CRepSection>();
            section->m_SectionType = CRepSection::kKeyPerson;
            section->m_KeyId = person;
            section->m_NewPage = 1;
            made->m_Sections.push_back(std::move(section));
        }
        return made;
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The text of the report generated whole, and the bytes of its file
    // written as laid out.
    const auto report = [&](int type, qsizetype batch) {
        const qsizetype before = CRepRunRecords::SetPeopleReadAheadForTests(batch);
        std::pair<QString, QByteArray> made;
        CGenRepDoc whole;
        if (whole.Generate(options(type), nullptr) == 1) {
            for (CDrawObj* object : whole.GetObjects()) {
                if (auto* box = dynamic_cast<CRichBox*>(object))
                    made.first += box->m_text;
            }
        }
        const QString path = folder.filePath(QStringLiteral("report-%1-%2.rtf").arg(type).arg(batch));
        CGenRepDoc streamed;
        QFile file(path);
        if (streamed.GenerateToFile(options(type), path, nullptr) == 1 && file.open(QIODevice::ReadOnly))
            made.second = file.readAll();
        CRepRunRecords::SetPeopleReadAheadForTests(before);
        return made;
    };
    for (const int type : {int(ReportType::kIndividual), int(ReportType::kDescendant)}) {
        const auto alone = report(type, 0);
        ASSERT_GT(alone.first.size(), 1000) << "type " << type;
        ASSERT_GT(alone.second.size(), 1000) << "type " << type;
        for (const qsizetype batch : {1, 2, 3, 5, 256}) {
            const auto read = report(type, batch);
            EXPECT_EQ(read.first, alone.first) << "type " << type << ", batches of " << batch;
            EXPECT_EQ(read.second, alone.second) << "type " << type << ", batches of " << batch;
        }
    }
    // Everyone told three times: an order of most of the file's people,
    // whose batches seek their events by the IDs naming each person.
    const QList<int> once = everyone;
    everyone = once + once + once;
    ASSERT_GE(everyone.size(), CRepRunRecords::kAsksBeforeReadingAll);
    ASSERT_GE(everyone.size() * CRepRunRecords::kRowsReadPerQuery,
              db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events]")).toLongLong());
    const auto alone = report(ReportType::kIndividual, 0);
    ASSERT_GT(alone.second.size(), 1000);
    for (const qsizetype batch : {2, 256}) {
        const auto read = report(ReportType::kIndividual, batch);
        EXPECT_EQ(read.first, alone.first) << "everyone thrice, batches of " << batch;
        EXPECT_EQ(read.second, alone.second) << "everyone thrice, batches of " << batch;
    }
}

} // namespace
