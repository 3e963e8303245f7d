// What the pickers' rows show, read against a small family: the persons of
// name rows, every individual in each order, the facts of individual and
// media rows, and the picture a picker previews.
#include "model/FamilyDbFixture.h"

#include "database/PickerFilters.h"

namespace {

class PickerRowsTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // The death date is a QVariant so that person 1 can have NULL where person 2 has 0. The
        // row with id -1 is there to be left out: no list of all individuals may contain it.
        const struct { int id; const char* name; const char* surname; int born; QVariant died; } people[] = {
            {3, "Ann", "Smith", 18500101, 19100101}, {1, "Bob", "Adams", 0, QVariant()}, {2, "Ann", "Adams", 18000101, 0},
            {-1, "pseudo", "", 0, 0},
        };
        for (const auto& p : people)
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname], [From Date], [To Date]) VALUES (?, ?, ?, ?, ?)"),
                        {p.id, QString::fromLatin1(p.name), QString::fromLatin1(p.surname), p.born, p.died});
        // Person 3 has a principal name and another of type 2. Person 2 has no name row, yet must
        // still appear among all individuals.
        const struct { int id; int person; int principal; int type; const char* name; const char* surname; } names[] = {
            {10, 3, 1, 0, "Smith, Ann", "Smith"}, {11, 3, 0, 2, "Jones, Ann", "Jones"}, {12, 1, 1, 0, "Adams, Bob", "Adams"},
        };
        for (const auto& n : names)
            db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Principal], [Type], [Name], [Surname])"
                                       " VALUES (?, ?, ?, ?, ?, ?)"),
                        {n.id, n.person, n.principal, n.type, QString::fromLatin1(n.name), QString::fromLatin1(n.surname)});
    }
};

TEST_F(PickerRowsTest, NameRowsNameTheirPersons)
{
    // Rows 10 and 11 lead to the same person, and 99, which does not exist, gets no entry instead
    // of a zero.
    EXPECT_EQ(PersonsOfNameRows(*db, {10, 11, 12, 99}), (QHash<int, int>{{10, 3}, {11, 3}, {12, 1}}));
    EXPECT_TRUE(PersonsOfNameRows(*db, {}).isEmpty());
}

TEST_F(PickerRowsTest, EveryIndividualInEachOrder)
{
    struct Case { IndividualOrder order; bool descending; QList<int> ids; };
    const Case cases[] = {
        {IndividualOrder::ById, false, {1, 2, 3}},
        {IndividualOrder::ById, true, {3, 2, 1}},
        {IndividualOrder::ByGivenNames, false, {2, 3, 1}},
        {IndividualOrder::BySurname, false, {2, 1, 3}},
        {IndividualOrder::BySurname, true, {3, 1, 2}},
    };
    // Equal given names are settled by surname and equal surnames by given name: Ann Adams, Ann
    // Smith, Bob Adams gives 2, 3, 1. Descending turns both parts round, so by surname 2, 1, 3
    // becomes 3, 1, 2.
    for (const Case& c : cases)
        EXPECT_EQ(AllIndividuals(*db, c.order, c.descending), c.ids) << int(c.order) << c.descending;
}

TEST_F(PickerRowsTest, RowFactsOfPersonsAndOfNameRows)
{
    // With false the ids are those of persons, with true those of name rows, and the result is
    // keyed by the id asked for. Person 8 does not exist and is left out.
    const QHash<int, IndividualRowFacts> persons = ReadIndividualRows(*db, {1, 3, 8}, false);
    // Checked first, because reading a const QHash at a missing key gives a default value and no
    // error.
    ASSERT_EQ(persons.size(), 2);
    EXPECT_EQ(persons[3].individual, 3);
    EXPECT_EQ(persons[3].name, QStringLiteral("Ann"));
    EXPECT_EQ(persons[3].surname, QStringLiteral("Smith"));
    EXPECT_TRUE(persons[3].principal);
    EXPECT_EQ(persons[3].born, 18500101);
    EXPECT_EQ(persons[3].died, 19100101);
    EXPECT_EQ(persons[1].died, 0) << "an unknown date is 0";

    const QHash<int, IndividualRowFacts> rows = ReadIndividualRows(*db, {11, 12}, true);
    ASSERT_EQ(rows.size(), 2);
    // The key is name row 11, while the individual and the dates are those of its owner, person 3.
    EXPECT_EQ(rows[11].individual, 3);
    EXPECT_EQ(rows[11].name, QStringLiteral("Jones, Ann"));
    EXPECT_EQ(rows[11].surname, QStringLiteral("Jones"));
    EXPECT_FALSE(rows[11].principal);
    EXPECT_EQ(rows[11].nameType, 2);
    EXPECT_EQ(rows[11].born, 18500101) << "the person's dates";
    EXPECT_TRUE(rows[12].principal);
}

TEST_F(PickerRowsTest, MediaRowsAndPreviewFiles)
{
    // Media 1 has no description and no note, and media 2 has NULL in most columns, to show what a
    // row gives for values it lacks.
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [File Name], [Title], [Media Type], [Change Date], [Location])"
                               " VALUES (1, 'Portrait', 'a.jpg', 'The title', 1, 45000.25, 'Attic'), (2, 'Deed', 'b.pdf', NULL, NULL, NULL, NULL)"));
    MediaRowFacts facts = ReadMediaRow(*db, 1, 0);
    EXPECT_TRUE(facts.found);
    EXPECT_EQ(facts.type, 1);
    EXPECT_DOUBLE_EQ(facts.changeDate.toDouble(), 45000.25);
    EXPECT_EQ(facts.field, QStringLiteral("Portrait"));
    // In the order of the field numbers. Places 3 and 4, the note and the description, are empty
    // for media 1.
    const char* const fields[] = {"Portrait", "a.jpg", "The title", "", "", "Attic"};
    for (int field = 0; field < 6; ++field)
        EXPECT_EQ(ReadMediaRow(*db, 1, field).field, QString::fromLatin1(fields[field])) << field;
    EXPECT_EQ(ReadMediaRow(*db, 1, 17).field, QStringLiteral("Attic")) << "a field out of range is the last";
    // A NULL type reads as 0, but a NULL change date stays null, so it can be told from a real
    // date.
    facts = ReadMediaRow(*db, 2, 0);
    EXPECT_EQ(facts.type, 0);
    EXPECT_TRUE(facts.changeDate.isNull());
    EXPECT_FALSE(ReadMediaRow(*db, 9, 0).found);

    EXPECT_EQ(MediaFileOf(*db, 1).fileName, QStringLiteral("a.jpg"));
    EXPECT_EQ(MediaFileOf(*db, 1).type, 1);
    // Type 0 is the answer when there is no such media, and also below when a record has no
    // primary link.
    EXPECT_EQ(MediaFileOf(*db, 9).type, 0);
    // The link that is not primary comes first, so taking simply the first one would give b.pdf
    // for I 3. The F link has the same number 3, so the kind of record must be matched too.
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) VALUES"
                               " ('I', 3, 2, 0), ('I', 3, 1, 1), ('F', 3, 2, 1)"));
    EXPECT_EQ(PrimaryMediaFileOf(*db, QStringLiteral("I"), 3).fileName, QStringLiteral("a.jpg")) << "the primary link only";
    EXPECT_EQ(PrimaryMediaFileOf(*db, QStringLiteral("F"), 3).fileName, QStringLiteral("b.pdf"));
    EXPECT_EQ(PrimaryMediaFileOf(*db, QStringLiteral("I"), 1).type, 0);
}

} // namespace

namespace {

// Needs no database: NarrowsList looks only at the filter it is given.
TEST(PickFilterTest, OnlyNarrowingExtrasCount)
{
    EXPECT_FALSE(NarrowsList(IndividualPickFilter{}));
    IndividualPickFilter options;
    options.soundsLike = options.ignoreDiacritics = true;
    EXPECT_FALSE(NarrowsList(options)) << "search options narrow nothing by themselves";
    // Each call starts from a fresh filter, so a true result can come only from the one field
    // changed.
    const auto narrowed = [](auto change) {
        IndividualPickFilter filter;
        change(filter);
        return NarrowsList(filter);
    };
    EXPECT_TRUE(narrowed([](IndividualPickFilter& f) { f.deathSortDate = 1; }));
    EXPECT_TRUE(narrowed([](IndividualPickFilter& f) { f.birthText = QStringLiteral("1850"); }));
    EXPECT_TRUE(narrowed([](IndividualPickFilter& f) { f.other = true; }));
    EXPECT_TRUE(narrowed([](IndividualPickFilter& f) { f.children = QStringLiteral(">2"); }));
    EXPECT_TRUE(narrowed([](IndividualPickFilter& f) { f.flagIds = {4}; }));

    EXPECT_FALSE(NarrowsList(PlacePickFilter{}));
    PlacePickFilter places;
    // The default filter narrows nothing but 0 does, so 0 is a real choice and cannot stand for no
    // level chosen.
    places.levelChoice = 0;
    EXPECT_TRUE(NarrowsList(places)) << "a level chosen, even the first";
    // Reset so that the level set above cannot decide the next check.
    places = {};
    places.changedText = QStringLiteral("x");
    EXPECT_FALSE(NarrowsList(places)) << "a change date counts by its sort date";
    places.withinId = 3;
    EXPECT_TRUE(NarrowsList(places));

    EXPECT_FALSE(NarrowsList(MediaPickFilter{}));
    MediaPickFilter media;
    media.recordIdText = QStringLiteral("12");
    EXPECT_FALSE(NarrowsList(media)) << "a record without its kind narrows nothing";
    // The record number is still set from above, and adding the kind makes the pair count.
    media.linkedKind = 2;
    EXPECT_TRUE(NarrowsList(media));
    media = {};
    media.missingFiles = true;
    EXPECT_TRUE(NarrowsList(media));
}

} // namespace
