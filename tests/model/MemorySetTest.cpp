// The in-memory record list: moving, finding, bookmarks, filling, deleting
// and sorting without a database; display names read from the records of its
// kind; copies from other recordsets; the query-result set with its four
// columns; and the role list of the document that keeps its order when it is
// filled again.
#include "PeopleFixture.h"

#include "database/LookupCaches.h"
#include "database/MarkedRecords.h"
#include "model/MemorySet.h"
#include "model/ProblemSet.h"
#include "model/RecordKinds.h"
#include "model/SourcesSet.h"
#include "model/RecordTypes.h"

#include <functional>

namespace {

using Row = CMemorySet::Row;

// A list of rows (id, name, surname, description) from row 1.
void fill(CMemorySet& list, const QList<Row>& rows)
{
    list.SetRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        list.SetRow(i + 1, rows.at(i).id, rows.at(i).name, rows.at(i).surname, rows.at(i).description);
}

// "id:description" of every row, in row order.
QString shown(const CMemorySet& list)
{
    QStringList out;
    for (int n = 1; n <= int(list.GetIDs().size()); ++n)
        out << QStringLiteral("%1:%2").arg(list.GetRow(n).id).arg(list.GetRow(n).description);
    return out.join(QLatin1Char(' '));
}

QList<Row> threeRows()
{
    return {{10, QStringLiteral("Ten"), QStringLiteral("T"), QStringLiteral("d10")},
        {20, QStringLiteral("Twenty"), QStringLiteral("W"), QStringLiteral("d20")},
        {30, QStringLiteral("Thirty"), QStringLiteral("H"), QStringLiteral("d30")}};
}

// ---- Without a database ---------------------------------------------------------

TEST(MemorySetTest, MovesThroughTheBaseAnswerFromTheRows)
{
    struct Case
    {
        const char* what;
        std::function<void(CIDNameSet&)> moves;
        int row;
        int id;
        bool bof;
        bool eof;
    };
    const Case cases[] = {
        {"open", [](CIDNameSet& s) { s.Open(); }, 1, 10, false, false},
        {"next", [](CIDNameSet& s) { s.MoveNext(); }, 2, 20, false, false},
        {"next past the last row", [](CIDNameSet& s) { s.MoveLast(); s.MoveNext(); }, 4, 0, false, true},
        {"previous from row 1", [](CIDNameSet& s) { s.MoveFirst(); s.MovePrev(); }, 0, 0, true, false},
        {"last", [](CIDNameSet& s) { s.Move(CIDNameSet::kMoveLast); }, 3, 30, false, false},
        {"two ahead", [](CIDNameSet& s) { s.Move(2); }, 3, 30, false, false},
        {"far ahead", [](CIDNameSet& s) { s.Move(1000000); }, 4, 0, false, true},
        {"far back", [](CIDNameSet& s) { s.MoveLast(); s.Move(-1000000); }, 0, 0, true, false},
        {"back into the rows from the end", [](CIDNameSet& s) { s.MoveLast(); s.MoveNext(); s.MovePrev(); }, 3,
            30, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemorySet list(nullptr);
        fill(list, threeRows());
        CIDNameSet& base = list;
        c.moves(base);
        EXPECT_EQ(list.GetCurrentRow(), c.row);
        EXPECT_EQ(base.m_ID, c.id);
        EXPECT_EQ(base.IsBOF(), c.bof);
        EXPECT_EQ(base.IsEOF(), c.eof);
        if (c.id != 0) {
            EXPECT_EQ(base.m_Name, list.GetRow(c.row).name);
            EXPECT_EQ(base.GetSurname(), list.GetRow(c.row).surname);
            EXPECT_EQ(base.GetDescription(), list.GetRow(c.row).description);
        }
    }
}

TEST(MemorySetTest, WhatTheListAnswersForTheBaseOperations)
{
    CMemorySet list(nullptr);
    CIDNameSet& base = list;
    EXPECT_EQ(base.m_RecordKind, int(kKindMemoryRow));
    EXPECT_TRUE(base.IsEOF()); // no rows
    fill(list, threeRows());
    EXPECT_EQ(base.GetRowCount(), 3);
    EXPECT_EQ(base.GetSetType(), -1);
    EXPECT_EQ(base.GetType(), -1);
    EXPECT_EQ(base.GetRecordCount(), 3);
    EXPECT_EQ(base.GetTableName(), QStringLiteral("Individuals"));

    // Bookmarks are row numbers; the ends have none; setting one does not
    // read the row's values.
    list.MoveToRow(2);
    EXPECT_EQ(base.GetBookmarkSafe(), 2);
    base.SetBookmarkSafe(3);
    EXPECT_EQ(list.GetCurrentRow(), 3);
    EXPECT_EQ(base.m_ID, 20);
    list.MoveLast();
    list.MoveNext();
    EXPECT_EQ(base.GetBookmarkSafe(), 0);
    list.MoveFirst();
    list.MovePrev();
    EXPECT_EQ(base.GetBookmarkSafe(), 0);

    // A new row only empties the values.
    list.MoveToRow(2);
    base.AddNew();
    EXPECT_EQ(list.GetEditMode(), int(dbEditAdd));
    EXPECT_EQ(base.m_ID, 0);
    EXPECT_TRUE(base.m_Name.isEmpty());
    EXPECT_TRUE(base.GetDescription().isEmpty());
    EXPECT_EQ(base.GetRowCount(), 3);
    // Saving a list row is no database work: nothing happens.
    base.Update();
    EXPECT_EQ(base.GetRowCount(), 3);
    base.Open();
    EXPECT_EQ(list.GetEditMode(), int(dbEditNone));
    EXPECT_EQ(base.m_ID, 10);

    // Reopening keeps the rows and the place; closing empties the list.
    list.MoveToRow(2);
    base.Reopen();
    EXPECT_EQ(base.GetRowCount(), 3);
    EXPECT_EQ(list.GetCurrentRow(), 2);
    base.RequerySet();
    EXPECT_EQ(base.m_ID, 10);
    base.Close();
    EXPECT_EQ(base.GetRowCount(), 0);
    EXPECT_TRUE(base.IsEOF());
}

TEST(MemorySetTest, FindingAnID)
{
    struct Case
    {
        const char* what;
        int startRow;
        int id;
        bool found;
        int row;
    };
    const Case cases[] = {
        {"ID 0 is never found and does not move", 2, 0, false, 2},
        {"the current row", 2, 20, true, 2},
        {"a row before the current one", 3, 10, true, 1},
        {"from the end of the list", 4, 30, true, 3},
        {"a missing ID leaves the place", 3, 99, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemorySet list(nullptr);
        fill(list, threeRows());
        list.MoveToRow(c.startRow);
        EXPECT_EQ(static_cast<CIDNameSet&>(list).FindByID(c.id), c.found);
        EXPECT_EQ(list.GetCurrentRow(), c.row);
        if (c.found) {
            EXPECT_EQ(list.m_ID, c.id);
        }
    }
    // With the same ID twice the current row wins over the first.
    CMemorySet list(nullptr);
    fill(list, {{5, {}, {}, QStringLiteral("a")}, {5, {}, {}, QStringLiteral("b")}});
    list.MoveToRow(2);
    EXPECT_TRUE(list.FindID(5));
    EXPECT_EQ(list.m_Description, QStringLiteral("b"));

    // Rows left empty by a fill hold ID 0, and still 0 is never found.
    CMemorySet gaps(nullptr);
    gaps.SetRow(3, 30, {}, {}, {});
    gaps.MoveToRow(3);
    EXPECT_FALSE(gaps.FindID(0));
    EXPECT_EQ(gaps.GetCurrentRow(), 3);
    EXPECT_EQ(gaps.m_ID, 30);
}

TEST(MemorySetTest, FillingRows)
{
    CMemorySet list(nullptr);
    list.SetRow(5, 7, QStringLiteral("Name"), QStringLiteral("Surname"), QStringLiteral("Text"));
    ASSERT_EQ(list.GetRowCount(), 5);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(list.GetRow(n).id, 0);
        EXPECT_TRUE(list.GetRow(n).name.isEmpty());
    }
    EXPECT_EQ(list.GetRow(5).id, 7);
    EXPECT_EQ(list.GetRow(5).description, QStringLiteral("Text"));
    list.SetRow(0, 8, {}, {}, {});
    list.SetRow(-3, 8, {}, {}, {});
    EXPECT_EQ(list.GetRowCount(), 5);

    // A margin changes the allocation, never the row count.
    list.SetGrowthMargin(100);
    list.SetRow(7, 9, {}, {}, {});
    EXPECT_EQ(list.GetRowCount(), 7);
    for (int n = 8; n <= 3000; ++n)
        list.SetRow(n, n, {}, {}, {});
    EXPECT_EQ(list.GetRowCount(), 3000);
    EXPECT_EQ(list.GetRow(3000).id, 3000);

    // A new count keeps the rows it holds, empties the new ones and starts
    // at row 1.
    list.MoveToRow(4);
    list.SetRowCount(6);
    EXPECT_EQ(list.GetRowCount(), 6);
    EXPECT_EQ(list.GetCurrentRow(), 1);
    EXPECT_EQ(list.GetRow(5).id, 7);
    list.SetRowCount(0);
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_TRUE(list.IsEOF());
}

TEST(MemorySetTest, DeletingTheCurrentRow)
{
    struct Case
    {
        const char* what;
        int row;
        const char* left;
        int currentId; // 0: no current row
    };
    const Case cases[] = {
        {"the first row", 1, "20:d20 30:d30", 20},
        {"a middle row: the next one follows", 2, "10:d10 30:d30", 30},
        {"the last row: the new last row", 3, "10:d10 20:d20", 20},
        {"after the end: nothing", 4, "10:d10 20:d20 30:d30", 0},
        {"before the start: nothing", 0, "10:d10 20:d20 30:d30", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMemorySet list(nullptr);
        fill(list, threeRows());
        list.MoveToRow(c.row);
        static_cast<CIDNameSet&>(list).Delete();
        EXPECT_EQ(shown(list), QLatin1String(c.left));
        EXPECT_EQ(list.m_ID, c.currentId);
    }
    CMemorySet one(nullptr);
    fill(one, {{1, {}, {}, {}}});
    one.Delete();
    EXPECT_EQ(one.GetRowCount(), 0);
    EXPECT_TRUE(one.IsEOF());
}

TEST(MemorySetTest, SortOrders)
{
    // Names and surnames differ in letter case so that an order by code
    // points would show.
    const QList<Row> rows = {
        {3, QStringLiteral("Bob"), QStringLiteral("Smith"), QStringLiteral("10")},
        {1, QStringLiteral("anna"), QStringLiteral("smith"), QStringLiteral("9")},
        {2, QStringLiteral("carl"), QStringLiteral("Jones"), QStringLiteral("2 apples")},
        {4, QStringLiteral("Dave"), QStringLiteral("jones"), QStringLiteral("x")},
    };
    // Numbered descriptions: equal names fall to the ID, equal IDs to the
    // number a description begins with (row 7's number is below row 3's).
    const QList<Row> numbered = {
        {7, QStringLiteral("same"), QStringLiteral("S"), QStringLiteral("1")},
        {3, QStringLiteral("same"), QStringLiteral("S"), QStringLiteral("x")},
        {3, QStringLiteral("same"), QStringLiteral("S"), QStringLiteral("2")},
        {3, QStringLiteral("Earlier"), QStringLiteral("T"), QStringLiteral("-1")},
    };
    struct Case
    {
        const char* order;
        bool numberedDescriptions;
        const char* result;
    };
    const Case cases[] = {
        {"PrimaryKey", false, "1:9 2:2 apples 3:10 4:x"},
        {"LastFirst", false, "2:2 apples 4:x 1:9 3:10"},
        {"Tag", false, "2:2 apples 4:x 1:9 3:10"},
        {"Description", false, "3:10 2:2 apples 1:9 4:x"},
        {"Language", false, "3:10 2:2 apples 1:9 4:x"},
        {"Name", false, "1:9 3:10 2:2 apples 4:x"},
        {"Anything", false, "1:9 3:10 2:2 apples 4:x"},
        {"PrimaryKey", true, "3:-1 3:x 3:2 7:1"},
        {"LastFirst", true, "3:x 3:2 7:1 3:-1"},
        {"Name", true, "3:-1 3:x 3:2 7:1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.order)).arg(c.numberedDescriptions).toStdString());
        CMemorySet list(nullptr);
        // Names final: there is nothing to read.
        list.m_UpdateOptions = CMemorySet::kNamesLoaded | (c.numberedDescriptions ? CMemorySet::kNumberedDescriptions : 0);
        fill(list, c.numberedDescriptions ? numbered : rows);
        list.MoveToRow(3);
        EXPECT_TRUE(list.SetIndex(QLatin1String(c.order)));
        EXPECT_EQ(shown(list), QLatin1String(c.result));
        EXPECT_EQ(list.GetCurrentRow(), 1);
        EXPECT_EQ(list.m_ID, list.GetRow(1).id);
        EXPECT_EQ(list.GetIndexName(), QLatin1String(c.order));
    }
}

TEST(MemorySetTest, TheIndexNameAndSortingAgainAfterAFill)
{
    CMemorySet list(nullptr);
    fill(list, {{2, QStringLiteral("b"), {}, {}}, {1, QStringLiteral("a"), {}, {}}});
    EXPECT_EQ(list.GetIndexName(), QStringLiteral("UNSORTED"));
    list.SetIndex(QStringLiteral("PrimaryKey"));
    EXPECT_EQ(list.GetIndexName(), QStringLiteral("PrimaryKey"));

    // A list of kind 2 has no records to read names from; the names stay.
    list.SetIndex(QStringLiteral("Name"));
    EXPECT_EQ(list.GetIndexName(), QStringLiteral("Name"));
    EXPECT_EQ(shown(list), QStringLiteral("1: 2:"));

    // A filler clears the names flag: the order name stays, the index name
    // says the rows are unsorted.
    fill(list, {{9, QStringLiteral("z"), {}, {}}, {8, QStringLiteral("y"), {}, {}}});
    list.m_UpdateOptions &= ~CMemorySet::kNamesLoaded;
    EXPECT_EQ(list.GetIndexName(), QStringLiteral("UNSORTED"));
    EXPECT_EQ(list.GetSortOrder(), QStringLiteral("Name"));

    // Sorted by key and filled again: the list says it is unsorted, and the
    // same order, also asked through the base, sorts again.
    list.SetIndex(QStringLiteral("PrimaryKey"));
    EXPECT_EQ(shown(list), QStringLiteral("8: 9:"));
    fill(list, {{5, {}, {}, {}}, {4, {}, {}, {}}});
    EXPECT_EQ(list.GetIndexName(), QStringLiteral("UNSORTED"));
    list.MoveToRow(2);
    EXPECT_TRUE(static_cast<CIDNameSet&>(list).SetIndex(QStringLiteral("PrimaryKey"), false));
    EXPECT_EQ(shown(list), QStringLiteral("4: 5:"));
    EXPECT_EQ(list.GetIndexName(), QStringLiteral("PrimaryKey"));
    EXPECT_EQ(list.m_ID, 4);
}

TEST(MemorySetTest, CopyingAnotherMemorySetOrNothing)
{
    CMemorySet source(nullptr);
    fill(source, threeRows());
    CMemorySet copy(nullptr);
    copy.CopyFrom(&source);
    EXPECT_EQ(shown(copy), shown(source));
    EXPECT_EQ(copy.GetRow(2).name, QStringLiteral("Twenty"));
    EXPECT_EQ(copy.GetRow(2).surname, QStringLiteral("W"));
    EXPECT_EQ(copy.m_ID, 10);

    copy.CopyFrom(nullptr);
    EXPECT_EQ(copy.GetRowCount(), 0);
    EXPECT_EQ(copy.GetCurrentRow(), 0);
    EXPECT_TRUE(copy.IsBOF());
}

// ---- With a family database ---------------------------------------------------

class MemorySetDbTest : public PeopleDbTest
{
protected:
    int addSource(const QString& name)
    {
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES (?)"), {name});
        return int(db->GetLastInsertRowId());
    }
};

TEST_F(MemorySetDbTest, AListOfPeopleSortedByLastFirstShowsTheirNames)
{
    const int zoe = addPerson(QStringLiteral("Zoe /Adams/"), QStringLiteral("F"));
    const int anna = addPerson(QStringLiteral("Anna /Young/"), QStringLiteral("F"));
    const int bob = addPerson(QStringLiteral("Bob /adams/"));
    CMemorySet list(db);
    list.m_RecordKind = kKindIndividual;
    // Filled with IDs only, plus one ID no record has.
    fill(list, {{anna, {}, {}, {}}, {999, QStringLiteral("Kept"), QStringLiteral("Aaa"), {}}, {zoe, {}, {}, {}},
                   {bob, {}, {}, {}}});
    list.SetIndex(QStringLiteral("LastFirst"));
    EXPECT_EQ(list.GetIDs(), (QList<qint32>{999, bob, zoe, anna}));
    EXPECT_EQ(list.GetRow(1).name, QStringLiteral("Kept"));
    EXPECT_EQ(list.GetRow(2).surname, QStringLiteral("adams"));
    EXPECT_TRUE(list.GetRow(2).name.contains(QStringLiteral("Bob")));
    EXPECT_TRUE(list.GetRow(3).name.contains(QStringLiteral("Zoe")));
    EXPECT_TRUE(list.GetRow(4).name.contains(QStringLiteral("Anna")));
    EXPECT_EQ(list.GetRow(4).surname, QStringLiteral("Young"));
    // The shown name is the person's display text.
    CIndividualsSet people(db);
    people.Open();
    ASSERT_TRUE(people.FindByID(anna));
    EXPECT_EQ(list.GetRow(4).name, people.FormatDisplayName(2, 1, QString()));
    EXPECT_EQ(list.GetIndexName(), QStringLiteral("LastFirst"));
    EXPECT_EQ(list.m_Name, list.GetRow(1).name);

    // Loaded names are not read again: a changed record shows at the next fill.
    db->Execute(QStringLiteral("UPDATE [Individuals] SET [Surname] = 'Changed' WHERE [ID] = ?"), {anna});
    list.SetIndex(QStringLiteral("Name"));
    EXPECT_TRUE(list.FindID(anna));
    EXPECT_EQ(list.m_Surname, QStringLiteral("Young"));
}

TEST_F(MemorySetDbTest, TheDocumentsMarkedPeopleShowTheirNamesWhenSorted)
{
    const int young = addPerson(QStringLiteral("Anna /Young/"), QStringLiteral("F"));
    const int adams = addPerson(QStringLiteral("Bob /Adams/"));
    doc->SetRecordMark(young, kTypeIndividual, CTamrixDoc::kMarkAdd);
    doc->SetRecordMark(adams, kTypeIndividual, CTamrixDoc::kMarkAdd);
    CMemorySet* marked = doc->Marks().GetMarkedListForCategory(QStringLiteral("B"));
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->m_RecordKind, int(kKindIndividual));
    marked->SetIndex(QStringLiteral("LastFirst"));
    ASSERT_EQ(marked->GetIDs(), (QList<qint32>{adams, young}));
    EXPECT_EQ(marked->GetRow(1).surname, QStringLiteral("Adams"));
    EXPECT_TRUE(marked->GetRow(2).name.contains(QStringLiteral("Anna")));

    // A new mark rebuilds the list with empty texts: sorting reads the names again.
    const int clark = addPerson(QStringLiteral("Carl /Clark/"));
    doc->SetRecordMark(clark, kTypeIndividual, CTamrixDoc::kMarkAdd | CTamrixDoc::kMarkRefreshLists);
    EXPECT_EQ(marked->GetIndexName(), QStringLiteral("UNSORTED"));
    marked->SetIndex(QStringLiteral("LastFirst"));
    EXPECT_EQ(marked->GetIDs(), (QList<qint32>{adams, clark, young}));
}

TEST_F(MemorySetDbTest, DisplayNamesOfEachKind)
{
    struct Case
    {
        const char* what;
        int kind;
        std::function<int()> add; // the record's ID
        QString name;
    };
    const Case cases[] = {
        {"event", kKindEvent, [this] { return addEvent(QStringLiteral("BIRT"), 1, 0, 0, 18500101); },
            QStringLiteral("18500101 BIRT")},
        {"event without a sort date", kKindEvent,
            [this] {
                db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag]) VALUES ('DEAT')"));
                return int(db->GetLastInsertRowId());
            },
            QStringLiteral("0 DEAT")},
        {"source", kKindSource, [this] { return addSource(QStringLiteral("Parish register")); },
            QStringLiteral("Parish register")},
        {"media", kKindMedia,
            [this] {
                db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name]) VALUES ('Portrait')"));
                return int(db->GetLastInsertRowId());
            },
            QStringLiteral("Portrait")},
        {"researcher", kKindResearcher,
            [this] {
                db->Execute(QStringLiteral("INSERT INTO [Researchers] ([Name], [Surname]) VALUES ('Ann Lee', 'Lee')"));
                return int(db->GetLastInsertRowId());
            },
            QStringLiteral("Ann Lee")},
        {"place: its standard name in full", kKindPlace,
            [this] {
                // Place 40's other name comes first but is not its standard name.
                db->Execute(QStringLiteral("INSERT INTO [Places] ([ID]) VALUES (40), (50)"));
                db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Name], [Flags], [Parent ID]) "
                                           "VALUES (41, 50, 'Scotland', 1, 0), (42, 40, 'Inbhir Air', 0, 41), "
                                           "(43, 40, 'Ayr', 1, 41)"));
                return 40;
            },
            QStringLiteral("Ayr, Scotland")},
        {"a kind without names keeps the text", kKindObjective, [] { return 5; }, QStringLiteral("Before")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = c.add();
        CMemorySet list(db);
        list.m_RecordKind = c.kind;
        fill(list, {{id, QStringLiteral("Before"), {}, {}}, {id + 1000, QStringLiteral("Missing"), {}, {}}});
        list.LoadDisplayNames();
        EXPECT_EQ(list.GetRow(1).name, c.name);
        EXPECT_EQ(list.GetRow(2).name, QStringLiteral("Missing"));
        EXPECT_TRUE(list.m_UpdateOptions & CMemorySet::kNamesLoaded);
    }
}

TEST_F(MemorySetDbTest, CopyingATableRecordsetAndAProblemQuery)
{
    const int a = addSource(QStringLiteral("Alpha"));
    const int b = addSource(QStringLiteral("Beta"));
    CSourcesSet sources(db);
    sources.Open();
    // Wherever the source stands, the copy starts at its first row.
    sources.MoveLast();
    sources.MoveNext();
    CMemorySet list(db);
    list.CopyFrom(&sources);
    ASSERT_EQ(list.GetIDs(), (QList<qint32>{a, b}));
    EXPECT_EQ(list.GetRow(2).name, QStringLiteral("Beta"));
    EXPECT_EQ(list.GetCurrentRow(), 1);

    // The problem set reads the four columns; its description is the third text.
    const int person = addPerson(QStringLiteral("Carl /Berg/"));
    CProblemSet problems(db);
    EXPECT_EQ(problems.m_RecordKind, int(kKindIndividual));
    problems.Open(kDbOpenDefault,
        QStringLiteral("SELECT [Name], [ID], [Surname], 'No birth' AS [Description] FROM [Individuals]"));
    ASSERT_FALSE(problems.IsEOF());
    EXPECT_EQ(problems.GetDescription(), QStringLiteral("No birth"));
    list.CopyFrom(&problems);
    ASSERT_EQ(list.GetRowCount(), 1);
    EXPECT_EQ(list.GetRow(1).id, person);
    EXPECT_EQ(list.GetRow(1).surname, QStringLiteral("Berg"));
    EXPECT_EQ(list.GetRow(1).description, QStringLiteral("No birth"));
    // A snapshot cannot be updated: deleting removes nothing.
    problems.MoveFirst();
    problems.Delete();
    EXPECT_EQ(count(QStringLiteral("Individuals")), 1);

    // An empty table gives an empty list.
    db->Execute(QStringLiteral("DELETE FROM [Sources]"));
    CSourcesSet none(db);
    none.Open();
    list.CopyFrom(&none);
    EXPECT_EQ(list.GetRowCount(), 0);
}

// A table recordset that reports a row count of its own choosing, like one
// not yet read to its end.
class MiscountedSources : public CSourcesSet
{
public:
    MiscountedSources(DbDatabase* database, long reported)
        : CSourcesSet(database)
        , m_Reported(reported)
    {
    }
    long GetRowCount() override { return m_Reported; }

private:
    long m_Reported;
};

TEST_F(MemorySetDbTest, CopyingASourceWhoseCountIsWrongTakesTheRowsItGives)
{
    const int a = addSource(QStringLiteral("Alpha"));
    const int b = addSource(QStringLiteral("Beta"));
    const int c = addSource(QStringLiteral("Gamma"));
    struct Case
    {
        const char* what;
        long reported;
    };
    const Case cases[] = {
        {"fewer than it gives: the list grows to take them all", 1},
        {"none though it gives rows", 0},
        {"more than it gives: no empty rows are left", 7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        MiscountedSources sources(db, k.reported);
        sources.Open();
        CMemorySet list(db);
        fill(list, threeRows()); // rows of an earlier fill are all replaced
        list.SetRow(9, 99, {}, {}, {});
        list.CopyFrom(&sources);
        EXPECT_EQ(list.GetIDs(), (QList<qint32>{a, b, c}));
        EXPECT_EQ(list.GetRow(3).name, QStringLiteral("Gamma"));
        EXPECT_EQ(list.GetCurrentRow(), 1);
        EXPECT_EQ(list.m_ID, a);
    }
}

TEST_F(MemorySetDbTest, TheRoleListKeepsItsOrderAndPlaceWhenFilledAgain)
{
    COptionsDoc options;
    options.Language = 1033;
    SetOptionsDoc(&options);
    auto addTag = [this](const char* tag, const char* name) {
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Flags]) VALUES (?, 1033, ?, 0)"),
            {QLatin1String(tag), QLatin1String(name)});
    };
    addTag("AAA", "Zulu");
    addTag("BBB", "Alpha");
    addTag("CCC", "Mike");
    doc->Lookups().LoadLookupCaches();
    auto names = [](const CMemorySet& list) {
        QStringList out;
        for (int n = 1; n <= int(list.GetIDs().size()); ++n)
            out << list.GetRow(n).name;
        return out.join(QLatin1Char(' '));
    };

    CMemorySet roles(db);
    doc->Lookups().FillRoleSet(roles, 0);
    ASSERT_EQ(roles.GetRowCount(), 3);
    EXPECT_NE(names(roles), QStringLiteral("Alpha Mike Zulu")); // the cache's order is not the names'
    roles.SetIndex(QStringLiteral("Name"));
    EXPECT_EQ(names(roles), QStringLiteral("Alpha Mike Zulu"));
    ASSERT_TRUE(roles.FindID(roles.GetRow(2).id));
    const int mike = roles.m_ID;

    addTag("DDD", "Bravo");
    doc->Lookups().LoadLookupCaches();
    doc->Lookups().FillRoleSet(roles, 0);
    EXPECT_EQ(names(roles), QStringLiteral("Alpha Bravo Mike Zulu"));
    EXPECT_EQ(roles.m_ID, mike);
    EXPECT_EQ(roles.m_Name, QStringLiteral("Mike"));
    EXPECT_EQ(roles.GetIndexName(), QStringLiteral("Name"));

    // Fewer roles: the count is cut to the rows written.
    doc->Lookups().FillRoleSet(roles, 2048);
    EXPECT_EQ(roles.GetRowCount(), 0);
    SetOptionsDoc(&prefs);
}

} // namespace
