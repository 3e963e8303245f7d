/*
 * Checks the order of list rows for each kind of record, and the plain array sorts. A test fills
 * an in-memory source with rows, and the fixture installs that source as the global provider. The
 * compare functions receive only two record numbers and a column, and fetch the fields, display
 * names and place names through the provider. A negative column asks for the reverse order. Most
 * expected lists are chosen so that a wrong tie-break or a wrong field would give another order.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QHash>

#include "foundation/ListSort.h"
#include "foundation/NullValues.h"
#include "foundation/QStringPrinter.h"
#include "foundation/SortRecordSource.h"

namespace {

// An in-memory database: rows by table and id, display names and place names.
class FakeSource : public CSortRecordSource
{
public:
    // Adding the same table and id again replaces the row. A field left out of the row reads as an
    // invalid QVariant.
    void Add(const QString& table, int id, const QVariantHash& row) { m_rows[table][id] = row; }
    void SetDisplayName(const QString& table, int id, const QString& name) { m_names[table][id] = name; }
    void SetFullPlaceName(int id, const QString& name) { m_places[id] = name; }
    void SetCaption(int id, const QString& text) { m_captions[id] = text; }

    // Returns false for an unknown table or id and then leaves the caller's row as it was.
    bool ReadSortRow(const QString& table, int id, QVariantHash& row) override
    {
        ++reads;
        const auto t = m_rows.constFind(table);
        if (t == m_rows.cend() || !t->contains(id))
            return false;
        row = t->value(id);
        return true;
    }
    // An unknown table or id gives an empty name, so a test only has to set the names that matter
    // to it.
    QString GetDisplayName(const QString& table, int id) override { return m_names.value(table).value(id); }
    QString GetFullPlaceName(int id) override { return m_places.value(id); }
    QString GetCaptionNote(int id) override { return m_captions.value(id); }
    void ReleaseSortRecordsets() override { ++releases; }

    int reads = 0;
    int releases = 0;

private:
    QHash<QString, QHash<int, QVariantHash>> m_rows;
    QHash<QString, QHash<int, QString>> m_names;
    QHash<int, QString> m_places;
    QHash<int, QString> m_captions;
};

// The provider is global and hands out the address of db, so TearDown removes it before the
// fixture and its db are destroyed.
class ListSort : public ::testing::Test
{
protected:
    void SetUp() override { Use(&db); }
    void TearDown() override { SetSortRecordSourceProvider(nullptr); }

    // The lambda keeps only the pointer; the source stays owned by the test and must exist as long
    // as rows are compared through it.
    void Use(FakeSource* source)
    {
        SetSortRecordSourceProvider([source] { return source; });
    }

    // Takes the ids by value because HeapSortIds sorts in place, so a caller can use one list for
    // several sorts.
    QList<int> Sorted(QList<int> ids, CompareRowsFn compare, int column)
    {
        HeapSortIds(ids, compare, column);
        return ids;
    }

    FakeSource db;
};

// Dates are plain integers that are compared by size, and 0 means no date.
QVariantHash person(const char* surname, const char* name, int from, int sequence, int to = 0)
{
    return {{"Surname", QString::fromUtf8(surname)}, {"Name", QString::fromUtf8(name)},
            {"From Date", from}, {"Sequence", sequence}, {"To Date", to}};
}

TEST_F(ListSort, IndividualsByEveryColumn)
{
    db.Add("Individuals", 1, person("Smith", "John", 180001012, 5, 185001012));
    db.Add("Individuals", 2, person("m\xC3\xBCller", "Anna", 0, 170000000, 182001012));
    db.Add("Individuals", 3, person("Muller", "Zoe", 175001012, 7, 0));
    db.Add("Individuals", 4, person("Smith", "Adam", 190001012, 6, 195001012));
    db.Add("Individuals", 5, person("SMITH", "john", 185001012, 8, 185001012));

    struct Case { int column; QList<int> expected; };
    // By name, the accent decides before the given name, so Zoe Muller precedes Anna müller.
    // Records 1 and 5 are equal without case and fall back to the record number. Only the From
    // Date falls back to the sequence: the To Date 0 of record 3 stays 0 and sorts first.
    const Case cases[] = {
        // Without case: "Muller" and "müller" differ only by the accent.
        {kSortName, {3, 2, 4, 1, 5}},
        {-kSortName, {5, 1, 4, 2, 3}},
        {kSortGivenName, {4, 2, 1, 5, 3}},
        // The undated Anna takes her sequence 170000000 as her date.
        {kSortFromDate, {2, 3, 1, 5, 4}},
        {kSortToDate, {3, 2, 1, 5, 4}},
        {99, {1, 2, 3, 4, 5}},  // an unknown column orders by record number
        {-99, {5, 4, 3, 2, 1}},
    };
    // The ids go in shuffled, so that an order left unsorted cannot pass.
    for (const Case& c : cases)
        EXPECT_EQ(Sorted({5, 3, 1, 4, 2}, CompareIndividualRows, c.column), c.expected) << c.column;
}

// A heap sort does not keep equal rows in their old order, so the compare function itself must
// separate them. It does so by record number and reverses that too for a negative column, which
// makes the descending list the exact mirror of the ascending one.
TEST_F(ListSort, TiesGoByRecordNumberInTheDirectionAsked)
{
    db.Add("Individuals", 7, person("Brown", "Ann", 0, 1));
    db.Add("Individuals", 3, person("brown", "ann", 0, 1));
    db.Add("Individuals", 9, person("Brown", "Ann", 0, 1));
    EXPECT_EQ(Sorted({9, 3, 7}, CompareIndividualRows, kSortName), (QList<int>{3, 7, 9}));
    EXPECT_EQ(Sorted({9, 3, 7}, CompareIndividualRows, -kSortName), (QList<int>{9, 7, 3}));
    EXPECT_LT(CompareIndividualRows(3, 9, kSortName), 0);
    EXPECT_GT(CompareIndividualRows(3, 9, -kSortName), 0);
}

TEST_F(ListSort, MissingRecordsAndNoDatabase)
{
    db.Add("Individuals", 1, person("Zed", "A", 0, 1));
    EXPECT_LT(CompareIndividualRows(1, 50, kSortName), 0);  // 50 does not exist: after
    EXPECT_GT(CompareIndividualRows(50, 1, kSortName), 0);

    // Without a source no field can be read, and the result is simply the difference of the record
    // numbers, 10 - 4 = 6, with its sign turned for a negative column.
    SetSortRecordSourceProvider(nullptr);
    EXPECT_EQ(CompareIndividualRows(10, 4, kSortName), 6);
    EXPECT_EQ(CompareIndividualRows(10, 4, -kSortName), -6);
    EXPECT_EQ(DirectedDifference(10, 4, 3), 6);
    EXPECT_EQ(DirectedDifference(10, 4, -3), -6);
}

// Record 1 is Adams in one database and Young in the other, under the same id. A row remembered by
// table and id alone would still give the first answer after the switch.
TEST_F(ListSort, AnotherActiveDatabaseIsReadAtOnce)
{
    FakeSource other;
    db.Add("Individuals", 1, person("Adams", "", 0, 1));
    db.Add("Individuals", 2, person("Brown", "", 0, 1));
    other.Add("Individuals", 1, person("Young", "", 0, 1));
    other.Add("Individuals", 2, person("Brown", "", 0, 1));
    EXPECT_LT(CompareIndividualRows(1, 2, kSortName), 0);
    Use(&other);
    EXPECT_GT(CompareIndividualRows(1, 2, kSortName), 0);
    // The release goes to the active source only, so the count of db stays at 0.
    ReleaseSortRecordsets();
    EXPECT_EQ(other.releases, 1);
    EXPECT_EQ(db.releases, 0);
}

TEST_F(ListSort, NamesByTheSurnameKeyOrByTheirIndividuals)
{
    db.Add("Individuals", 10, person("Young", "Zack", 190001012, 1));
    db.Add("Individuals", 11, person("Adams", "Bob", 180001012, 1));
    db.Add("Individual Names", 1, {{"Ind ID", 10}, {"Surname", "Brown"}, {"Name", "Carl /Brown/"}});
    db.Add("Individual Names", 2, {{"Ind ID", 11}, {"Surname", ""}, {"Name", "Abe /Clark/"}});
    db.Add("Individual Names", 3, {{"Ind ID", 10}, {"Surname", ""}, {"Name", "Aaron"}});
    db.Add("Individual Names", 4, {{"Ind ID", 11}, {"Surname", "Brown"}, {"Name", "Al /Brown/"}});

    // An empty Surname is taken from between the slashes of the Name, so record 2 sorts as Clark,
    // after both Browns. Record 3 has no slashes either and comes first as a name without a
    // surname. The surnames of the linked individuals, Young and Adams, play no part.
    EXPECT_EQ(Sorted({1, 2, 3, 4}, CompareIndNameRows, kSortName), (QList<int>{3, 4, 1, 2}));
    EXPECT_EQ(Sorted({1, 2, 3, 4}, CompareIndNameRows, kSortGivenName), (QList<int>{3, 2, 4, 1}));
    // By the individuals' From Date: Bob (11) before Zack (10).
    EXPECT_EQ(Sorted({1, 2, 3, 4}, CompareIndNameRows, kSortFromDate), (QList<int>{2, 4, 1, 3}));
}

TEST_F(ListSort, EventsByTagPersonDateAndPlace)
{
    db.Add("Individuals", 1, person("Smith", "Ann", 0, 1));
    db.Add("Individuals", 2, person("Jones", "Bob", 0, 1));
    db.Add("Place Names", 30, {{"Name", "York"}});
    db.Add("Place Names", 31, {{"Name", "Bath"}});
    db.Add("Events", 1, {{"Tag", "MARR"}, {"Primary", 1}, {"Other", 0}, {"Sort Date", 180001012}, {"Date", ""}, {"Place", 30}});
    // This event names both Smith and Jones, and the person column places it under Jones. Its
    // Place 0 counts as no place, just like NO_VALUE in event 4.
    db.Add("Events", 2, {{"Tag", "birt"}, {"Primary", 1}, {"Other", 2}, {"Sort Date", 0}, {"Place", 0}});
    db.Add("Events", 3, {{"Tag", "DEAT"}, {"Primary", 0}, {"Other", 0}, {"Sort Date", 170001012}, {"Date", "b"}, {"Place", 31}});
    db.Add("Events", 4, {{"Tag", "BURI"}, {"Primary", 2}, {"Other", 0}, {"Sort Date", 170001012}, {"Date", "a"}, {"Place", NO_VALUE}});

    struct Case { int column; QList<int> expected; };
    // The undated event is last only in ascending order; the reverse order puts it first, as the
    // whole result is turned round.
    const Case cases[] = {
        {kSortName, {2, 4, 3, 1}},
        {kSortPerson, {2, 4, 1, 3}},    // Jones, Jones, Smith, then the event without a person
        {kSortDate, {4, 3, 1, 2}},      // the undated event last; equal dates by the date text
        {-kSortDate, {2, 1, 3, 4}},
        {kSortPlace, {3, 1, 2, 4}},     // Bath, York, then the two without a place
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sorted({1, 2, 3, 4}, CompareEventRows, c.column), c.expected) << c.column;
}

TEST_F(ListSort, EventTagsByNameClassTagAndLanguage)
{
    db.Add("Event Tags", 1, {{"Name", "Birth"}, {"Tag", "BIRT"}, {"Class", 1}, {"Language", 1033}});
    db.Add("Event Tags", 2, {{"Name", "Geburt"}, {"Tag", "BIRT"}, {"Class", 1}, {"Language", 1031}});
    db.Add("Event Tags", 3, {{"Name", "Burial"}, {"Tag", "BURI"}, {"Class", 8}, {"Language", 1033}});
    db.Add("Event Tags", 4, {{"Name", "Adoption"}, {"Tag", "ADOP"}, {"Class", 1}, {"Language", 1033}});
    struct Case { int column; QList<int> expected; };
    // Within a class the tag decides and then the language: records 1 and 2 share class 1 and
    // BIRT, so 1031 comes before 1033 even though Birth precedes Geburt by name.
    const Case cases[] = {
        {kSortName, {4, 1, 3, 2}},
        {kSortClass, {4, 2, 1, 3}},
        {kSortTag, {4, 2, 1, 3}},
        {kSortLanguage, {2, 4, 1, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sorted({1, 2, 3, 4}, CompareEventTagRows, c.column), c.expected) << c.column;
}

TEST_F(ListSort, PlacesSourcesAndTemplates)
{
    db.Add("Place Names", 1, {{"Place ID", 9}, {"Name", "Springfield"}, {"Change Date", 45000.5}});
    db.Add("Place Names", 2, {{"Place ID", 3}, {"Name", "springfield"}, {"Change Date", 45000.25}});
    db.Add("Place Names", 3, {{"Place ID", 5}, {"Name", "Albany"}, {"Change Date", 44000.0}});
    // Records 1 and 2 have the same name apart from case, so the full names decide, and Illinois
    // puts record 2 before record 1.
    db.SetFullPlaceName(1, "Springfield, Oregon");
    db.SetFullPlaceName(2, "Springfield, Illinois");
    EXPECT_EQ(Sorted({1, 2, 3}, ComparePlaceRows, kSortPlaceId), (QList<int>{2, 3, 1}));
    EXPECT_EQ(Sorted({1, 2, 3}, ComparePlaceRows, kSortName), (QList<int>{3, 2, 1}));
    EXPECT_EQ(Sorted({1, 2, 3}, ComparePlaceRows, kSortChangeDate), (QList<int>{3, 2, 1}));

    db.Add("Source Templates", 70, {{"Name", "Book"}});
    db.Add("Source Templates", 71, {{"Name", "Census"}});
    // These display names run against the Name fields. Sources sorted by type follow the Name,
    // Book before Census, while the list of templates itself follows the display name, Alpha
    // before Zeta.
    db.SetDisplayName("Source Templates", 70, "Zeta");
    db.SetDisplayName("Source Templates", 71, "Alpha");
    // Here the change dates are QDateTime values, while the place rows above hold them as numbers;
    // the sort has to take both.
    const QDateTime early(QDate(2020, 1, 1), QTime(8, 0));
    db.Add("Sources", 1, {{"Type", 71}, {"Title", "b"}, {"Author", "c"}, {"Publisher", "a"}, {"Place", 1}, {"Change Date", early.addDays(2)}});
    db.Add("Sources", 2, {{"Type", 99}, {"Title", "a"}, {"Author", "b"}, {"Publisher", "c"}, {"Place", 0}, {"Change Date", early}});
    db.Add("Sources", 3, {{"Type", 70}, {"Title", "c"}, {"Author", "a"}, {"Publisher", "b"}, {"Place", 3}, {"Change Date", early.addDays(1)}});
    db.SetDisplayName("Sources", 1, "Parish register");
    db.SetDisplayName("Sources", 2, "Census 1881");
    db.SetDisplayName("Sources", 3, "Family bible");
    struct Case { int column; QList<int> expected; };
    // The place column goes by the name of the linked place: Albany, then Springfield, then the
    // source whose Place is 0.
    const Case cases[] = {
        {kSortName, {2, 3, 1}},
        {kSortType, {2, 3, 1}},  // missing template first, then Book, Census
        {kSortChangeDate, {2, 3, 1}},
        {kSortTitle, {2, 1, 3}},
        {kSortAuthor, {3, 2, 1}},
        {kSortPublisher, {1, 3, 2}},
        {kSortPlace, {3, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sorted({1, 2, 3}, CompareSourceRows, c.column), c.expected) << c.column;
    EXPECT_EQ(Sorted({70, 71}, CompareSourceTemplateRows, kSortName), (QList<int>{71, 70}));

    // The rows have no fields at all, so the record number alone gives the order.
    db.Add("Citations", 5, {});
    db.Add("Citations", 6, {});
    EXPECT_EQ(Sorted({6, 5}, CompareCitationRows, kSortName), (QList<int>{5, 6}));
    EXPECT_EQ(Sorted({5, 6}, CompareCitationRows, -kSortName), (QList<int>{6, 5}));
}

TEST_F(ListSort, MediaResearchProjectsAndContacts)
{
    db.Add("Multimedia", 1, {{"Name", "b"}, {"Media Type", 0}, {"File Name", "z.jpg"}, {"Title", "a"},
                             {"Description", "c"}, {"Location", "b"}, {"Change Date", 3.0}});
    db.Add("Multimedia", 2, {{"Name", "a"}, {"Media Type", 1}, {"File Name", "y.jpg"}, {"Title", "c"},
                             {"Description", "a"}, {"Location", "c"}, {"Change Date", 1.0}});
    db.SetCaption(1, "Wedding");
    db.SetCaption(2, "Christening");
    // The fields are set so that record 2 comes first in these columns and record 1 in the two of
    // the next loop. The ids go in the opposite way each time. The captions come from the source's
    // caption notes and not from the row.
    for (int column : {kSortName, kSortFileName, kSortCaption, kSortDescription, kSortChangeDate})
        EXPECT_EQ(Sorted({1, 2}, CompareMediaRows, column), (QList<int>{2, 1})) << column;
    for (int column : {kSortTitle, kSortLocation})
        EXPECT_EQ(Sorted({2, 1}, CompareMediaRows, column), (QList<int>{1, 2})) << column;

    // Change dates less than a whole day apart compare equal.
    db.Add("Research", 1, {{"Change Date", 45003.9}});
    // 45003.9 and 45003.1 differ by 0.8, so they tie and record 1 stays ahead of record 2 although
    // its time is later.
    db.Add("Research", 2, {{"Change Date", 45003.1}});
    db.Add("Research", 3, {{"Change Date", 45001.0}});
    db.SetDisplayName("Research", 1, "b");
    db.SetDisplayName("Research", 2, "c");
    db.SetDisplayName("Research", 3, "a");
    EXPECT_EQ(Sorted({1, 2, 3}, CompareResearchRows, kSortChangeDate), (QList<int>{3, 1, 2}));
    EXPECT_EQ(Sorted({1, 2, 3}, CompareResearchRows, kSortName), (QList<int>{3, 1, 2}));

    db.Add("Project Objectives", 1, {{"Status", 2}, {"Level", 1}, {"Change Date", 45003.0}});
    db.Add("Project Objectives", 2, {{"Status", 1}, {"Level", 3}, {"Change Date", 45001.5}});
    db.Add("Project Objectives", 3, {{"Status", 3}, {"Level", 2}, {"Change Date", 45003.5}});
    db.SetDisplayName("Project Objectives", 3, "Will search");
    // Objectives 1 and 3 are half a day apart and tie, while objective 2 is at least 1.5 days
    // earlier and comes first.
    EXPECT_EQ(Sorted({3, 1, 2}, CompareProjectRows, kSortChangeDate), (QList<int>{2, 1, 3}));
    EXPECT_EQ(Sorted({3, 1, 2}, CompareProjectRows, kSortLevel), (QList<int>{1, 3, 2}));
    db.SetDisplayName("Project Objectives", 1, "Census search");
    db.SetDisplayName("Project Objectives", 2, "Burial search");
    for (int column : {kSortName, kSortStatus})
        EXPECT_EQ(Sorted({3, 1, 2}, CompareProjectRows, column), (QList<int>{2, 1, 3})) << column;

    db.Add("Contacts", 1, {{"Address 1", "2 High St"}, {"Change Date", 2.0}});
    db.Add("Contacts", 2, {{"Address 1", "1 High St"}, {"Change Date", 1.0}});
    db.SetDisplayName("Contacts", 1, "Archive");
    db.SetDisplayName("Contacts", 2, "Library");
    EXPECT_EQ(Sorted({2, 1}, CompareContactRows, kSortName), (QList<int>{1, 2}));
    EXPECT_EQ(Sorted({1, 2}, CompareContactRows, kSortAddress), (QList<int>{2, 1}));
    EXPECT_EQ(Sorted({1, 2}, CompareContactRows, kSortChangeDate), (QList<int>{2, 1}));
}

TEST_F(ListSort, CorrespondenceGroupsByCorrespondentTypeBeforeNames)
{
    db.Add("Individuals", 5, person("Young", "", 0, 1));
    db.Add("Individuals", 6, person("Abbot", "", 0, 1));
    db.Add("Place Names", 7, {{"Name", "Archive of York"}});
    db.Add("Researchers", 8, {{"Surname", "Brown"}, {"Name", "Al"}});
    db.Add("Researchers", 9, {{"Surname", "Adams"}, {"Name", "Zoe"}});
    // Builds one letter. Its Type is the remainder of the date by 3, so dates 20, 50 and 5 share
    // type 2 and 10 and 40 share type 1, which gives the type column ties to settle.
    auto letter = [](int type, int correspondent, int date, const char* name, const char* sr) {
        return QVariantHash{{"Correspondent Type", type}, {"Correspondent", correspondent}, {"Date", date},
                            {"Name", name}, {"SR", sr}, {"Type", date % 3}, {"Change Date", double(date)}};
    };
    db.Add("Correspondence", 1, letter(13, 8, 20, "d", "2"));
    db.Add("Correspondence", 2, letter(0, 5, 10, "c", "1"));
    db.Add("Correspondence", 3, letter(54, 7, 30, "b", "1"));
    db.Add("Correspondence", 4, letter(0, 6, 40, "a", "2"));
    db.Add("Correspondence", 5, letter(13, 9, 50, "e", "1"));
    db.Add("Correspondence", 6, letter(0, 5, 5, "f", "2"));
    // Correspondents go by their type number first, 0, 13 and then 54, and by name only within a
    // type. That is why Adams follows Young and the Archive of York comes last.
    const QList<int> all{1, 2, 3, 4, 5, 6};
    // Individuals (Abbot, then Young's two letters by date), researchers
    // (Adams, Brown), then the place.
    EXPECT_EQ(Sorted(all, CompareCorrespondenceRows, kSortCorrespondent), (QList<int>{4, 6, 2, 5, 1, 3}));
    EXPECT_EQ(Sorted(all, CompareCorrespondenceRows, kSortName), (QList<int>{4, 3, 2, 1, 5, 6}));
    EXPECT_EQ(Sorted(all, CompareCorrespondenceRows, kSortDate), (QList<int>{6, 2, 1, 3, 4, 5}));
    // Letters with the same SR follow the record number and not the date: letter 6 has the
    // earliest date but stands last among those with "2".
    EXPECT_EQ(Sorted(all, CompareCorrespondenceRows, kSortSR), (QList<int>{2, 3, 5, 1, 4, 6}));
    EXPECT_EQ(Sorted(all, CompareCorrespondenceRows, kSortType), (QList<int>{3, 2, 4, 1, 5, 6}));
}

// A key type for NumberedKeyRecord, which orders its records through the key's Compare. The value
// is 64 bits wide, and Compare returns only a sign, since a difference of two such values might
// not fit an int.
struct Big
{
    qint64 value = 0;
    int Compare(const Big& other) const { return value < other.value ? -1 : (value > other.value ? 1 : 0); }
};

TEST(ArraySorts, EachOrder)
{
    QList<int> ints{5, -1, 3};
    SortIntArray(ints);
    EXPECT_EQ(ints, (QList<int>{-1, 3, 5}));

    // Each record is a payload with four keys, compared from the left until two differ. Record 3
    // beats 4 and 1 on the second key, 0 against 1, whatever follows; 4 and 1 are told apart only
    // by the last key, -1 against 0.
    QList<SortKeyedRecord> keyed{{1, {2, 1, 0, 0}}, {2, {1, 9, 9, 9}}, {3, {2, 0, 5, 5}}, {4, {2, 1, 0, -1}}};
    SortKeyedRecords(keyed);
    QList<int> order;
    for (const auto& r : keyed)
        order << r.payload;
    EXPECT_EQ(order, (QList<int>{2, 3, 4, 1}));

    // The key comes first and the three numbers only settle ties: records 2 and 3 share key 7, and
    // 0 beats 1 in the first number despite the 5 after it. The low 32 bits of 1 << 40 are all 0,
    // so a key cut to an int would wrongly put record 1 in front.
    QList<NumberedKeyRecord<Big>> numbered{{1, {Q_INT64_C(1) << 40}, {0, 0, 0}}, {2, {7}, {1, 0, 0}}, {3, {7}, {0, 5, 0}}};
    SortNumberedKeyRecords(numbered);
    order.clear();
    for (const auto& r : numbered)
        order << r.payload;
    EXPECT_EQ(order, (QList<int>{3, 2, 1}));

    // By code units Ärger would come after zeta, so this order shows that the locale's collation
    // is used.
    QList<PayloadText> texts{{1, "beta"}, {2, "\xC3\x84rger"}, {3, "Alpha"}, {4, "zeta"}};
    SortByTextCollated(texts);
    order.clear();
    for (const auto& r : texts)
        order << r.payload;
    EXPECT_EQ(order, (QList<int>{3, 2, 1, 4}));  // Ä sorts with A, without case

    QList<TextPayload> first{{"b", 1}, {"A", 2}, {"c", 3}};
    SortTextFirstPairs(first);
    EXPECT_EQ(first.front().payload, 2);
    EXPECT_EQ(first.back().payload, 3);

    QList<RecordValue> values{{1, 30}, {2, 10}, {3, 20}};
    SortPairsByValue(values);
    EXPECT_EQ(values.front().record, 2);
    EXPECT_EQ(values.back().record, 1);

    // The number counts only between equal texts: both "b" rows go by 0 and 1, while "B" is a
    // different text and leads in spite of its 5.
    QList<PayloadTextKey> triples{{1, "b", 1}, {2, "B", 5}, {3, "b", 0}, {4, "a", 9}};
    SortByTextThenKey(triples);  // code units: "B" < "a" < "b"
    order.clear();
    for (const auto& r : triples)
        order << r.payload;
    EXPECT_EQ(order, (QList<int>{2, 4, 3, 1}));

    // Plain code unit order, unlike the collated sort above: the capital comes before the small
    // letters and ä after them.
    QStringList strings{"b", "a", "B", "\xC3\xA4"};
    SortStringArray(strings);
    EXPECT_EQ(strings, (QStringList{"B", "a", "b", "\xC3\xA4"}));
}

} // namespace
