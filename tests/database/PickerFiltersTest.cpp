/*
 * Runs the picker queries for contact groups, place names, media and individuals against a small
 * hand-filled database and compares the ids they return. Each fixture's SetUp inserts rows with
 * fixed ids, chosen so that near misses sit beside the rows a filter should find. A test then
 * walks a table of cases, passes each filter to the query through the shared db and compares whole
 * lists, so the order of the ids counts as well as their presence. The expected lists are written
 * against these exact rows, so a row added or changed in a SetUp can alter the answer of many
 * cases.
 */
#include "model/FamilyDbFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include "database/PickerFilters.h"
#include "foundation/Phonetic.h"
#include "foundation/TextFolding.h"

namespace {

class PickerFiltersTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first, as the inserts below go through its db.
        FamilyDbTest::SetUp();
        // Contacts: 1-4 are groups, 5 is not.
        const struct
        {
            int id;
            // 1 marks a group and 0 a plain contact. Contact 5 has the address and place of
            // contact 1, so a query without the group test would also list it for the address "12
            // High" and for place 10.
            int group;
            const char* name;
            const char* address;
            int place;
        } contacts[] = {
            {1, 1, "Archive of Kent", "12 High Street", 10},
            {2, 1, "Archive_50%", "1 Low Road", 0},
            {3, 1, "Parish of Hythe", "High Street 4", 10},
            {4, 1, "Archivists' Society", "", 20},
            {5, 0, "Archive (not a group)", "12 High Street", 10},
        };
        for (const auto& c : contacts)
            db->Execute(QStringLiteral("INSERT INTO [Contacts] ([ID], [Group], [Name], [Address 1], [Place]) VALUES (?, ?, ?, ?, ?)"),
                {c.id, c.group, QString::fromLatin1(c.name), QString::fromLatin1(c.address), c.place});
        // Contact 1 gets two links, contact 3 one, and 2 and 4 none, which separates the link
        // counts "0" and ">1". The reference is the row count before the insert plus one, so no
        // two of these links share a reference.
        for (int contact : {1, 1, 3})
            db->Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref]) VALUES ('I', ?, ?)"),
                {int(count(QStringLiteral("Contact Links"))) + 1, contact});

        // Places: 1 England (level 6) > 2 Kent (5) > 3 Hythe (4); 4 Kentucky (6) with a second name.
        const struct
        {
            int id;
            // Rows 4 and 5 both name place 4. The queries answer with the id of the name row, not
            // of the place, so a filter that finds place 4 is expected to give 4 and 5.
            int place;
            int level;
            // The id of the name row one step up, or 0 at the top. Row 3 leads to 2 and then 1,
            // which gives Hythe, Kent, England.
            int parent;
            // 1 for a standard name, 0 for another name of the same place. Only row 5 has 0, so it
            // is the whole answer when standardNames is 2.
            int flags;
            const char* name;
        } names[] = {
            {1, 1, 6, 0, 1, "England"},
            {2, 2, 5, 1, 1, "Kent"},
            {3, 3, 4, 2, 1, "Hythe"},
            {4, 4, 6, 0, 1, "Kentucky"},
            {5, 4, 6, 0, 0, "Kentucky State"},
            {6, 5, 4, 2, 1, "Kent_100%"},
        };
        for (const auto& n : names) {
            // OR IGNORE is needed because place 4 comes round twice, once for each of its names.
            // Place 3 is stored with type 2, and the case that finds it asks for placeType 3: the
            // filter's number is one above the stored one.
            db->Execute(QStringLiteral("INSERT OR IGNORE INTO [Places] ([ID], [Type]) VALUES (?, ?)"), {n.place, n.place == 3 ? 2 : 0});
            db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Flags], [Name])"
                                       " VALUES (?, ?, ?, ?, ?, ?)"),
                {n.id, n.place, n.level, n.parent, n.flags, QString::fromLatin1(n.name)});
        }
        // Place 3 has only flag 7 while place 4 has 7 and 8. The filter {7, 8} expects place 4
        // alone, so a place must have every flag asked for, not just one of them.
        db->Execute(QStringLiteral("INSERT INTO [Place Flags] ([Place ID], [Flag ID]) VALUES (3, 7), (4, 7), (4, 8)"));

        const struct
        {
            int id;
            const char* name;
            const char* title;
            int type;
        } media[] = {{1, "wedding.jpg", "The wedding", 1}, {2, "census_1881.png", "Census page", 1}, {3, "censusX.png", "Census", 2}};
        for (const auto& m : media)
            db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [Title], [Media Type]) VALUES (?, ?, ?, ?)"),
                {m.id, QString::fromLatin1(m.name), QString::fromLatin1(m.title), m.type});
        // Media 2 has two links, media 3 one and media 1 none, so a links count of "0" finds only
        // media 1.
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('I', 1, 2), ('I', 2, 2), ('I', 1, 3)"));
        db->Execute(QStringLiteral("INSERT INTO [Media Flags] ([Media ID], [Flag ID]) VALUES (2, 4)"));
    }
};

TEST_F(PickerFiltersTest, ContactGroupFilters)
{
    struct Case
    {
        const char* what;
        // Filled by position in the cases: id text, search text, whether that text is matched to
        // the address instead of the name, place id, and the condition on the number of links. An
        // id outweighs the text: id 3 with the text "Archive" still finds contact 3, Parish of
        // Hythe.
        ContactGroupFilter filter;
        QList<int> ids;
    } cases[] = {
        {"every group, never a plain contact", {}, {1, 2, 3, 4}},
        {"name prefix", {QString(), QStringLiteral("archive"), false, 0, QString()}, {1, 2}},
        {"typed wildcards are literal", {QString(), QStringLiteral("Archive_5"), false, 0, QString()}, {2}},
        {"a percent sign is literal", {QString(), QStringLiteral("Arch%"), false, 0, QString()}, {}},
        {"the user's own wildcard", {QString(), QStringLiteral("Arch*Kent"), false, 0, QString()}, {1}},
        {"a quote is only text", {QString(), QStringLiteral("Archivists' S"), false, 0, QString()}, {4}},
        {"address prefix", {QString(), QStringLiteral("12 High"), true, 0, QString()}, {1}},
        {"id", {QStringLiteral("3"), QStringLiteral("Archive"), false, 0, QString()}, {3}},
        {"id that is no number", {QStringLiteral("x"), QString(), false, 0, QString()}, {}},
        {"place", {QString(), QString(), false, 10, QString()}, {1, 3}},
        {"no links", {QString(), QString(), false, 0, QStringLiteral("0")}, {2, 4}},
        {"more than one link", {QString(), QString(), false, 0, QStringLiteral(">1")}, {1}},
    };
    // Results are expected in id order. Typed % and _ match only themselves, so "Archive_5" finds
    // contact 2 but not "Archive of Kent", and "Arch%" finds nothing. The user's wildcard is the
    // asterisk.
    for (const Case& c : cases)
        EXPECT_EQ(FindContactGroups(*db, c.filter), c.ids) << c.what;
}

TEST_F(PickerFiltersTest, PlaceNameFilters)
{
    // Starts from a default filter and applies one change, so a case spells out only the fields it
    // is about and leaves the rest at their defaults.
    auto filter = [](auto&& change) {
        PlaceNameFilter f;
        change(f);
        return f;
    };
    // Sub-places are counted one step down: Kent has rows 3 and 6 below it and meets ">=2", while
    // England has only Kent. The within filter goes all the way down, so 1 gives Kent and also
    // Hythe and Kent_100% beneath it, but not England itself.
    struct Case
    {
        const char* what;
        PlaceNameFilter filter;
        QList<int> ids;
    } cases[] = {
        {"every name of levels 1 to 6", filter([](PlaceNameFilter&) {}), {1, 2, 3, 4, 5, 6}},
        {"prefix", filter([](PlaceNameFilter& f) { f.nameText = QStringLiteral("kent"); }), {2, 4, 5, 6}},
        {"wildcard typed is literal", filter([](PlaceNameFilter& f) { f.nameText = QStringLiteral("Kent_"); }), {6}},
        {"text after a comma matches the full name",
            filter([](PlaceNameFilter& f) { f.nameText = QStringLiteral("hythe, kent, eng"); }), {3}},
        {"standard names", filter([](PlaceNameFilter& f) { f.standardNames = 1; f.nameText = QStringLiteral("Kentucky"); }), {4}},
        {"other names", filter([](PlaceNameFilter& f) { f.standardNames = 2; }), {5}},
        {"level range", filter([](PlaceNameFilter& f) { f.lowestLevel = 6; }), {1, 4, 5}},
        {"one level", filter([](PlaceNameFilter& f) { f.level = 4; }), {3, 6}},
        {"parent", filter([](PlaceNameFilter& f) { f.parentId = 2; }), {3, 6}},
        {"within", filter([](PlaceNameFilter& f) { f.withinId = 1; }), {2, 3, 6}},
        {"place type", filter([](PlaceNameFilter& f) { f.placeType = 3; }), {3}},
        {"names count", filter([](PlaceNameFilter& f) { f.namesCount = QStringLiteral(">1"); }), {4, 5}},
        {"sub-places count", filter([](PlaceNameFilter& f) { f.subPlacesCount = QStringLiteral(">=2"); }), {2}},
        {"flags", filter([](PlaceNameFilter& f) { f.flags = {7, 8}; }), {4, 5}},
        {"place id", filter([](PlaceNameFilter& f) { f.idText = QStringLiteral("4"); }), {4, 5}},
        {"by name descending",
            filter([](PlaceNameFilter& f) { f.nameText = QStringLiteral("Kent"); f.sortByName = true; f.descending = true; }),
            {5, 4, 6, 2}},
    };
    // Without sortByName the rows come by id. Sorted by name and descending, the prefix "Kent"
    // gives Kentucky State, Kentucky, Kent_100%, Kent, which is 5, 4, 6, 2.
    for (const Case& c : cases)
        EXPECT_EQ(FindPlaceNames(*db, c.filter), c.ids) << c.what;
    // The argument is a name row, and the full name is put together by following its parents up to
    // the top.
    EXPECT_EQ(PlaceFullName(*db, 3), QStringLiteral("Hythe, Kent, England"));
}

TEST_F(PickerFiltersTest, MediaFilters)
{
    auto filter = [](auto&& change) {
        MediaFilter f;
        change(f);
        return f;
    };
    // The text is matched to the media name unless field says otherwise; 2 selects the title.
    // "census_" therefore finds census_1881.png but not censusX.png, while "census" in the titles
    // finds both.
    struct Case
    {
        const char* what;
        MediaFilter filter;
        QList<int> ids;
    } cases[] = {
        {"all", {}, {1, 2, 3}},
        {"name prefix, underscore literal", filter([](MediaFilter& f) { f.nameText = QStringLiteral("census_"); }), {2}},
        {"title prefix", filter([](MediaFilter& f) { f.nameText = QStringLiteral("census"); f.field = 2; }), {2, 3}},
        {"type", filter([](MediaFilter& f) { f.mediaType = 2; }), {3}},
        {"flags", filter([](MediaFilter& f) { f.flags = {4}; }), {2}},
        {"links", filter([](MediaFilter& f) { f.linksCount = QStringLiteral("0"); }), {1}},
        {"id", filter([](MediaFilter& f) { f.idText = QStringLiteral("2"); }), {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindMedia(*db, c.filter), c.ids) << c.what;
}

TEST_F(PickerFiltersTest, MediaFiltersByFieldLinkAndFile)
{
    // Files: 1 names a file that exists, 2 one that does not, 3 a folder;
    // 4 is of type 4 with a missing file, 5 has no file name.
    QTemporaryDir files;
    // Stops the test here when no folder could be made, as the file cases depend on a real one.
    ASSERT_TRUE(files.isValid());
    QFile present(files.filePath(QStringLiteral("wedding.jpg")));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.write("x");
    present.close();
    db->Execute(QStringLiteral("UPDATE [Multimedia] SET [File Name] = 'wedding.jpg', [Setting] = 2, [Location] = 'Kent',"
                               " [Description] = 'Church door' WHERE [ID] = 1"));
    db->Execute(QStringLiteral("UPDATE [Multimedia] SET [File Name] = 'gone/census.png', [Subject] = 3 WHERE [ID] = 2"));
    // A dot resolves to the folder itself, a path that exists but is no file, so media 3 is still
    // expected among the missing files.
    db->Execute(QStringLiteral("UPDATE [Multimedia] SET [File Name] = '.' WHERE [ID] = 3"));
    // Media 4 names a file that is not there, yet its type 4 keeps it out of the missing list.
    // Media 5 has no file name at all and is listed as missing.
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name], [Media Type], [File Name]) VALUES (4, 'link', 4, 'gone.htm'),"
                               " (5, 'blank', 1, NULL)"));
    // Note searches heed case and read only notes of type C. "*bride*" finds media 2 alone: the
    // note of 1 has a capital B, and the note of 3 is of type G.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES"
                               " ('M', 1, 'C', 'Bride and groom'), ('M', 2, 'C', 'The bride''s street'), ('M', 3, 'G', 'bride')"));
    // Individual 1 is the father of family 7 and primary in event 8.
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father]) VALUES (7, 1)"));
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Primary]) VALUES (8, 1)"));
    // Together with the links from SetUp, individual 1 reaches media 2 and 3 directly, 4 through
    // his family and 5 through his event. linkedKind 1 joins the three ways, while 2, 3 and 4 take
    // them one at a time.
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('F', 7, 4), ('E', 8, 5),"
                               " ('P', 3, 1)"));
    auto filter = [](auto&& change) {
        MediaFilter f;
        change(f);
        return f;
    };
    // Declared ahead of the cases because the path callback stored in one of them refers to it
    // when the query runs.
    const QString folder = files.path();
    struct Case
    {
        const char* what;
        MediaFilter filter;
        QList<int> ids;
    } cases[] = {
        {"file name prefix", filter([](MediaFilter& f) { f.field = 1; f.nameText = QStringLiteral("gone"); }), {2, 4}},
        {"description prefix", filter([](MediaFilter& f) { f.field = 4; f.nameText = QStringLiteral("church"); }), {1}},
        {"location prefix", filter([](MediaFilter& f) { f.field = 5; f.nameText = QStringLiteral("Ke"); }), {1}},
        {"note begins with, with case", filter([](MediaFilter& f) { f.field = 3; f.nameText = QStringLiteral("Bride"); }), {1}},
        {"note holds the word", filter([](MediaFilter& f) { f.field = 3; f.nameText = QStringLiteral("*bride*"); }), {2}},
        {"only caption notes", filter([](MediaFilter& f) { f.field = 3; f.nameText = QStringLiteral("bride"); }), {}},
        {"setting", filter([](MediaFilter& f) { f.setting = 2; }), {1}},
        {"subject", filter([](MediaFilter& f) { f.subject = 3; }), {2}},
        {"individual with his families and events", filter([](MediaFilter& f) { f.linkedKind = 1; f.linkedId = 1; }), {2, 3, 4, 5}},
        {"the individual only", filter([](MediaFilter& f) { f.linkedKind = 2; f.linkedId = 1; }), {2, 3}},
        {"his families", filter([](MediaFilter& f) { f.linkedKind = 3; f.linkedId = 1; }), {4}},
        {"his events", filter([](MediaFilter& f) { f.linkedKind = 4; f.linkedId = 1; }), {5}},
        {"someone else's", filter([](MediaFilter& f) { f.linkedKind = 1; f.linkedId = 2; }), {2}},
        {"any place", filter([](MediaFilter& f) { f.linkedKind = 7; }), {1}},
        {"missing files", filter([&](MediaFilter& f) {
             f.missingFiles = true;
             // The query gets the stored name turned into a full path by this callback, so the
             // test can point it at its temporary folder.
             f.resolvePath = [&](const QString& name) { return folder + QLatin1Char('/') + name; };
         }), {2, 3, 5}},
        {"sorted by type, descending", filter([](MediaFilter& f) { f.sortColumn = 1; f.descending = true; }), {4, 3, 5, 2, 1}},
    };
    // In the descending sort by type, equal types come by descending id as well: media 4 (type 4),
    // 3 (type 2), then 5, 2 and 1, all of type 1.
    for (const Case& c : cases)
        EXPECT_EQ(FindMedia(*db, c.filter), c.ids) << c.what;
}

class IndividualFilterTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        const struct
        {
            int id;
            const char* sex;
            // Dates are numbers built as year, month, day, so 18550101 is 1 January 1855, and 0
            // means unknown. The window 18540000 to 18810000 takes persons 2 and 3 and leaves out
            // 1850, 1882 and the unknown date.
            int born;
            int died;
        } people[] = {{1, "M", 18500101, 19100101}, {2, "F", 18550101, 0}, {3, "M", 18800101, 0}, {4, "U", 0, 0},
            {5, "F", 18820101, 0}};
        for (const auto& p : people)
            db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Sex], [From Date], [To Date]) VALUES (?, ?, ?, ?)"),
                {p.id, QString::fromLatin1(p.sex), p.born, p.died});
        const struct
        {
            int id;
            int person;
            // 1 for the person's main name. Person 2 has two rows, Smith as the main name and
            // Hartwell as the other, so a search for either surname has to reach her.
            int principal;
            const char* given;
            const char* surname;
        } names[] = {
            {1, 1, 1, "William", "Hartwell"}, {2, 2, 1, "Ann", "Smith"}, {3, 2, 0, "Ann", "Hartwell"},
            {4, 3, 1, "John", "Hartwell"}, {5, 4, 1, "Zoë", "Hártwel"}, {6, 5, 1, "Mary", "Hart_well"},
        };
        for (const auto& n : names) {
            // Read as UTF-8, since Zoë Hártwel has letters outside ASCII.
            const QString given = QString::fromUtf8(n.given);
            const QString surname = QString::fromUtf8(n.surname);
            // The search and phonetic columns are filled with the same helpers the program offers
            // for folding and sound keys. Hártwel has to be found by "Hartwel" once diacritics are
            // ignored.
            db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([ID], [Ind ID], [Principal], [Name], [Surname],"
                                       " [Search Name], [Search Surname], [Phonetic Surname]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {n.id, n.person, n.principal, given, surname, FoldAccents(given), FoldAccents(surname),
                    QString(PhoneticKey(surname))});
        }
        db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (1, 1, 2)"));
        // The family is recorded both in its own row and in the link tables, so 1 and 2 each have
        // one spouse family with two children, and 3 and 5 each have one set of parents.
        db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (1, 1), (2, 1)"));
        db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref]) VALUES (3, 1), (5, 1)"));
        db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (3, 2)"));
    }
};

// Keeps the order and any repeats, so a person listed twice would fail the comparison.
QList<int> People(const QList<IndividualMatch>& matches)
{
    QList<int> ids;
    for (const IndividualMatch& m : matches)
        ids.append(m.individual);
    return ids;
}

TEST_F(IndividualFilterTest, IndividualPickerFilters)
{
    auto filter = [](auto&& change) {
        IndividualFilter f;
        change(f);
        return f;
    };
    struct Case
    {
        const char* what;
        IndividualFilter filter;
        QList<int> ids;
    } cases[] = {
        {"everyone", filter([](IndividualFilter&) {}), {1, 2, 3, 4, 5}},
        {"surname prefix through every name", filter([](IndividualFilter& f) { f.nameText = QStringLiteral("hartw"); }), {2, 3, 1}},
        {"underscore typed is literal", filter([](IndividualFilter& f) { f.nameText = QStringLiteral("Hart_"); }), {5}},
        {"surname and given", filter([](IndividualFilter& f) { f.nameText = QStringLiteral("Hartwell, Jo"); }), {3}},
        {"diacritics ignored", filter([](IndividualFilter& f) { f.nameText = QStringLiteral("Hartwel"); f.ignoreDiacritics = true; }),
            {4, 2, 3, 1}},
        {"sounds like", filter([](IndividualFilter& f) { f.nameText = QStringLiteral("Hartwel"); f.soundsLike = true; }),
            {5, 4, 2, 3, 1}},
        {"id", filter([](IndividualFilter& f) { f.idText = QStringLiteral("3"); }), {3}},
        {"missing id", filter([](IndividualFilter& f) { f.idText = QStringLiteral("99"); }), {}},
        {"born in a window", filter([](IndividualFilter& f) { f.birthFrom = 18540000; f.birthTo = 18810000; }), {2, 3}},
        {"died", filter([](IndividualFilter& f) { f.deathFrom = 19000000; }), {1}},
        {"women", filter([](IndividualFilter& f) { f.female = true; }), {2, 5}},
        {"unknown sex", filter([](IndividualFilter& f) { f.unknown = true; }), {4}},
        {"with parents", filter([](IndividualFilter& f) { f.parentFamilies = QStringLiteral("1"); }), {3, 5}},
        {"with a spouse family", filter([](IndividualFilter& f) { f.spouseFamilies = QStringLiteral(">0"); }), {1, 2}},
        {"two children", filter([](IndividualFilter& f) { f.children = QStringLiteral("2"); }), {1, 2}},
        {"flag", filter([](IndividualFilter& f) { f.flags = {2}; }), {3}},
        {"partners", filter([](IndividualFilter& f) { f.partnersOf = 1; }), {2}},
    };
    // With no filter the people come by id. Name searches come by surname and then given name:
    // "hartw" gives Ann, John and William Hartwell, which is 2, 3, 1.
    for (const Case& c : cases)
        EXPECT_EQ(People(FindIndividuals(*db, c.filter)), c.ids) << c.what;
    // Ann Smith is listed once, by her principal name, though her other name matched.
    IndividualFilter f;
    f.nameText = QStringLiteral("Hartwell");
    const QList<IndividualMatch> matches = FindIndividuals(*db, f);
    // A match pairs the individual with the name row that was found: person 2 by row 3 here, and
    // by row 2 when the search is for Smith.
    EXPECT_TRUE(matches.contains(IndividualMatch{2, 3})) << "the matching alternate name";
    f.nameText = QStringLiteral("Smith");
    EXPECT_EQ(FindIndividuals(*db, f), (QList<IndividualMatch>{{2, 2}}));
}

} // namespace
