// The record-kind registry walked row by row: every code finds its row back,
// no two rows share a code, the tables exist in the schema with the rows the
// default queries read, and every string a row names is in the language file.
#include "model/FamilyDbFixture.h"

#include "foundation/StringLoader.h"
#include "model/IDNameSet.h"
#include "model/KindRecordsets.h"
#include "model/RecordKindRegistry.h"
#include "platform/db/DbStatement.h"

#include <QSet>

namespace {

// Collects one column's values and reports the first that repeats.
class UniqueColumn
{
public:
    explicit UniqueColumn(const char* name) : m_name(name) {}
    void Add(int value, int none, const QString& row)
    {
        if (value == none)
            return;
        EXPECT_FALSE(m_seen.contains(value)) << m_name << " " << value << " repeats in " << row.toStdString();
        m_seen.insert(value);
    }

private:
    const char* m_name;
    QSet<int> m_seen;
};

QString RowName(const RecordKindInfo& row)
{
    return QString::fromLatin1(row.table);
}

TEST(RecordKindRegistryTest, EveryCodeFindsItsOwnRowBack)
{
    for (const RecordKindInfo& row : RecordKindRows()) {
        SCOPED_TRACE(row.table);
        if (row.kind != kKindNone) {
            EXPECT_EQ(FindRecordKind(row.kind), &row);
            ASSERT_NE(row.letter, 0) << "a record kind has its [Ref Type] letter";
            EXPECT_EQ(RecordKindLetter(row.kind), QLatin1Char(row.letter));
            EXPECT_EQ(RecordKindFromLetter(QLatin1Char(row.letter)), row.kind);
            EXPECT_EQ(TableOfRecordKind(row.kind), RowName(row));
            EXPECT_EQ(RecordTypeOfKind(row.kind), row.recordType);
        } else {
            EXPECT_EQ(row.letter, 0) << "only record kinds have letters";
        }
        if (row.recordType >= 0) {
            EXPECT_EQ(FindRecordType(row.recordType), &row);
            EXPECT_EQ(MarkKindOfRecordType(row.recordType), row.markKind);
            EXPECT_EQ(KindOfRecordType(row.recordType), row.kind);
        }
        if (row.markKind >= 0) {
            EXPECT_LT(row.markKind, kMarkKindCount);
            EXPECT_EQ(FindMarkKind(row.markKind), &row);
            EXPECT_GE(row.recordType, 0) << "marks are made by record type";
        }
        if (row.viewKind != kViewNone) {
            EXPECT_EQ(FindKindOfView(row.viewKind), &row);
            EXPECT_EQ(RecordTypeOfView(row.viewKind), row.recordType);
        }
        if (row.markedCategory) {
            EXPECT_GE(row.markKind, 0) << "a marked category needs marks";
            EXPECT_EQ(FindMarkedCategory(QLatin1Char(row.markedCategory)), &row);
            EXPECT_EQ(FindCategoryNumber(MarkedCategoryNumber(row.markedCategory)), &row);
        }
        // A record view's window code is its record type where it has both:
        // the settings row and the marks take the one for the other.
        if (row.viewKind != kViewNone && row.recordType >= 0) {
            EXPECT_EQ(row.viewKind, row.recordType);
        }
        if (row.browseList) {
            EXPECT_EQ(row.browseList, BrowseListCode(row.kind));
        }
        if (row.browser & (kBrowserBrowseItem | kBrowserMarkedItem | kBrowserCounted)) {
            EXPECT_TRUE(row.kind >= kKindIndividual && row.kind <= kKindList) << "only record kinds are in the browser";
        }
        if (row.browser & kBrowserMarkedItem) {
            EXPECT_TRUE(row.markedCategory) << "a marked item is a marked category";
        }
    }
}

TEST(RecordKindRegistryTest, NoTwoRowsShareACode)
{
    UniqueColumn kinds("kind"), letters("letter"), types("record type"), marks("mark kind"), views("view kind"),
        categories("marked category"), browse("browse list"), news("New prompt"), deletes("Delete prompt"),
        images("button image");
    QSet<QString> tableNames;
    for (const RecordKindInfo& row : RecordKindRows()) {
        const QString name = RowName(row);
        kinds.Add(row.kind, kKindNone, name);
        letters.Add(row.letter, 0, name);
        types.Add(row.recordType, -1, name);
        marks.Add(row.markKind, -1, name);
        views.Add(row.viewKind, kViewNone, name);
        categories.Add(row.markedCategory, 0, name);
        browse.Add(row.browseList, 0, name);
        news.Add(row.newId, 0, name);
        deletes.Add(row.deleteId, 0, name);
        images.Add(row.buttonImage, 0, name);
        EXPECT_FALSE(tableNames.contains(name)) << name.toStdString();
        tableNames.insert(name);
    }
    // Every mark kind and every record kind has its row.
    for (int mark = 0; mark < kMarkKindCount; ++mark)
        EXPECT_NE(FindMarkKind(mark), nullptr) << "mark kind " << mark;
    for (int kind = kKindIndividual; kind <= kKindEventTag; ++kind)
        EXPECT_NE(FindRecordKind(kind), nullptr) << "kind " << kind;
    EXPECT_NE(FindRecordKind(kKindList), nullptr);
}

TEST(RecordKindRegistryTest, TheDataItemRunsDoNotOverlap)
{
    QList<const RecordKindInfo*> cited;
    for (const RecordKindInfo& row : RecordKindRows()) {
        if (row.items.first < 0)
            continue;
        EXPECT_LE(row.items.first, row.items.last) << row.table;
        for (const RecordKindInfo* other : cited)
            EXPECT_TRUE(row.items.last < other->items.first || row.items.first > other->items.last)
                << row.table << " and " << other->table;
        cited.append(&row);
        // The records citations address are named by their first item.
        if (row.recordType >= 0 && row.recordType <= kItemPlaceName) {
            EXPECT_EQ(row.items.first, row.recordType) << row.table;
        }
    }
    EXPECT_EQ(cited.size(), 8);
}

TEST(RecordKindRegistryTest, LookupsOfUnknownCodesFindNothing)
{
    EXPECT_EQ(FindRecordKind(kKindNone), nullptr);
    EXPECT_EQ(FindRecordKind(kKindResultRow), nullptr);
    EXPECT_EQ(FindRecordKind(19), nullptr);
    EXPECT_EQ(FindRecordType(-1), nullptr);
    EXPECT_EQ(FindRecordType(1), nullptr);
    EXPECT_EQ(FindKindOfView(kViewNone), nullptr);
    EXPECT_EQ(FindKindOfView(kViewPreferences), nullptr);
    EXPECT_EQ(FindMarkKind(-1), nullptr);
    EXPECT_EQ(FindMarkKind(kMarkKindCount), nullptr);
    EXPECT_EQ(FindMarkedCategory(QLatin1Char('A')), nullptr);
    EXPECT_EQ(FindMarkedCategory(QLatin1Char('N')), nullptr);
    EXPECT_EQ(FindMarkedCategory(QChar()), nullptr);
    EXPECT_EQ(FindCategoryNumber(18), nullptr);
    EXPECT_TRUE(RecordKindLetter(kKindNone).isNull());
    EXPECT_TRUE(RecordKindLetter(kKindMemoryRow).isNull());
    EXPECT_EQ(RecordKindFromLetter(QLatin1Char('X')), kKindNone);
    EXPECT_EQ(RecordKindFromLetter(QChar()), kKindNone);
    EXPECT_EQ(MarkKindOfRecordType(1), -1);
    EXPECT_EQ(RecordTypeOfKind(kKindNote), -1);
    EXPECT_EQ(RecordTypeOfView(kViewNotes), -1);
    EXPECT_EQ(RecordTypeOfView(kViewPreferences), -1);
    EXPECT_TRUE(TableOfRecordKind(kKindNone).isEmpty());
    EXPECT_FALSE(KindShows(kKindNone, kBrowserCounted));
    // Lists without a kind of their own fall back to the individuals'.
    EXPECT_EQ(BrowseListOfViewKind(kViewPreferences), BrowseListCode(kKindIndividual));
    EXPECT_EQ(ResultListOfRecordType(kTypeFamily), BrowseListCode(kKindIndividual));
    EXPECT_EQ(ResultListOfRecordType(kTypeEvent), BrowseListCode(kKindEvent));
}

// A linked field names its table by the record type of its records, source
// templates (no kind, no type) by their window.
TEST(RecordKindRegistryTest, LinkCodesFindTheirTables)
{
    struct Case {
        int code;
        const char* table;
    };
    const Case cases[] = {
        {kTypeIndividual, "Individuals"}, {kTypePlaceName, "Place Names"}, {kTypePlace, "Places"},
        {kTypeCorrespondence, "Correspondence"}, {kTypeEventTag, "Event Tags"}, {kTypeMedia, "Multimedia"},
        {kTypeObjective, "Project Objectives"}, {kTypeResearchTarget, "Research"}, {kTypeResearcher, "Researchers"},
        {kTypeSource, "Sources"}, {kViewSourceTemplates, "Source Templates"},
        // Windows of kinds that have a letter are no link codes of their own.
        {kViewNotes, nullptr}, {kViewDatabaseBrowser, nullptr}, {kViewPreferences, nullptr}, {255, nullptr},
        {-1, nullptr},
    };
    for (const Case& c : cases) {
        const RecordKindInfo* row = FindKindOfLinkCode(c.code);
        if (!c.table) {
            EXPECT_EQ(row, nullptr) << c.code;
            continue;
        }
        ASSERT_NE(row, nullptr) << c.code;
        EXPECT_STREQ(row->table, c.table) << c.code;
    }
}

TEST(RecordKindRegistryTest, EveryStringARowNamesIsInTheLanguageFile)
{
    for (const RecordKindInfo& row : RecordKindRows()) {
        for (int id : {row.nameId, row.singularId, row.captionId, row.newId, row.deleteId}) {
            if (id) {
                EXPECT_FALSE(ResString(id).isEmpty()) << row.table << " string " << id;
            }
        }
        // A kind that can be added and deleted in a window says both.
        if (row.viewKind != kViewNone && row.newId) {
            EXPECT_NE(row.deleteId, 0) << row.table;
        }
    }
    EXPECT_EQ(ResString(FindRecordKind(kKindIndividual)->nameId), QStringLiteral("Individuals"));
    EXPECT_EQ(ResString(FindRecordKind(kKindPlace)->newId).section(QLatin1Char('\n'), 1), QStringLiteral("New place"));
}

class RecordKindTablesTest : public FamilyDbTest
{
};

TEST_F(RecordKindTablesTest, EveryTableIsInTheSchemaAndEveryDefaultQueryRuns)
{
    db->Execute(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Name], [Parent ID]) VALUES (1, 'Top', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Name], [Parent ID]) VALUES (2, 'Under', 1)"));
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (3, 'B', 'I', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (4, 'A', 'I', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (5, 'C', 'I', 1)"));
    for (const RecordKindInfo& row : RecordKindRows()) {
        SCOPED_TRACE(row.table);
        EXPECT_NE(CFamilySchema::Builtin().FindTable(RowName(row)), nullptr);
        if (*row.defaultQuery)
            EXPECT_NO_THROW(db->Query(QString::fromLatin1(row.defaultQuery)));
        else
            EXPECT_EQ(row.browser, 0u) << "a kind in the browser lists its records";
    }
    const auto ids = [this](int kind) {
        QList<int> out;
        for (const QVariantList& r : db->Query(QString::fromLatin1(FindRecordKind(kind)->defaultQuery)))
            out.append(r.value(0).toInt());
        return out;
    };
    EXPECT_EQ(ids(kKindObjective), (QList<int>{1})) << "only the top objectives";
    EXPECT_EQ(ids(kKindList), (QList<int>{4, 3})) << "the user lists by name, without the special ones";
}

// The browser's record list of every kind reads the schema as it is: each
// columns SQL runs and gives one value per column (two for a name), each
// index the list sorts by loudly is the table's, and each member order and
// member name runs against the table.
TEST_F(RecordKindTablesTest, EveryBrowserColumnReadsTheSchema)
{
    for (const RecordKindInfo& row : RecordKindRows()) {
        if (row.kind == kKindNone)
            continue;
        SCOPED_TRACE(row.table);
        const BrowserColumns& list = BrowserColumnsOfKind(row.kind);
        ASSERT_GE(list.count, 1);
        ASSERT_LE(list.count, 4);
        int values = 0;
        for (int n = 0; n < list.count; ++n) {
            const BrowserColumn& column = list.columns[n];
            EXPECT_FALSE(ResString(column.headingId).isEmpty()) << "column " << n;
            values += column.shape == kTextPersonName ? 2 : 1;
            for (const char* index : {column.sortIndex, column.givenFirstSortIndex}) {
                // Event tags are listed from memory, whose own orders bear
                // their index names.
                if (index && !column.quietSort && row.kind != kKindEventTag) {
                    EXPECT_NE(CFamilySchema::Builtin().FindTable(RowName(row))->FindIndex(QString::fromLatin1(index)),
                        nullptr)
                        << index;
                }
            }
            for (const char* order : {column.memberOrder, column.givenFirstMemberOrder}) {
                if (order) {
                    EXPECT_NO_THROW(db->Query(QStringLiteral("SELECT %1 FROM [%2] r ORDER BY %3")
                                                  .arg(QLatin1String(list.memberNames), RowName(row),
                                                      QLatin1String(order))))
                        << order;
                }
            }
        }
        const QString sql = BrowserColumnsSql(row.kind);
        ASSERT_FALSE(sql.isEmpty());
        DbStatement& statement = db->CachedStatement(sql);
        EXPECT_EQ(statement.ColumnCount(), values) << sql.toStdString();
    }
    EXPECT_TRUE(BrowserColumnsSql(kKindNone).isEmpty());
    EXPECT_EQ(BrowserColumnsSql(kKindResultRow), BrowserColumnsSql(kKindIndividual));
    EXPECT_EQ(BrowserColumnsSql(kKindMedia), QStringLiteral("SELECT [Name] FROM [Multimedia] WHERE [ID] = ?1"));
}

} // namespace

// Each kind's recordset keeps the rows of the kind's own table: a record
// written there is found by id through the set the row makes, and the kinds
// without a class of their own make none.
TEST_F(RecordKindTablesTest, EveryKindsRecordsetReadsItsOwnTable)
{
    int withSets = 0;
    for (const RecordKindInfo& row : RecordKindRows()) {
        SCOPED_TRACE(row.table);
        const std::unique_ptr<CIDNameSet> set = NewRecordsetOfKind(db, row.kind);
        EXPECT_EQ(set != nullptr, row.newRecordset != nullptr);
        if (!set)
            continue;
        ++withSets;
        EXPECT_EQ(set->m_RecordKind, int(row.kind));
        db->Execute(QStringLiteral("INSERT INTO [%1] ([ID]) VALUES (777)").arg(RowName(row)));
        set->Open();
        EXPECT_TRUE(set->FindByID(777));
        EXPECT_FALSE(set->FindByID(778));
    }
    EXPECT_EQ(withSets, 13) << "individuals to event tags";
    EXPECT_EQ(NewRecordsetOfKind(db, kKindList), nullptr);
    EXPECT_EQ(NewRecordsetOfKind(db, kKindNone), nullptr);
}
