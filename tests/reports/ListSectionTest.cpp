// List sections over a small hand-made family database: the cells of each
// kind and sub-kind, criteria and the row filter over whole rows, the
// suppression of rejected linked records (with ids past 32-bit keys),
// missing records, labels, sorting, saved queries and objective subtrees.
#include "RepEntryFixture.h"

#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"

#include "database/BrowserCategories.h"
#include "database/LineageStruct.h"
#include "foundation/DateParser.h"
#include "foundation/SortDate.h"
#include "layout/DrawTable.h"
#include "reports/ListCells.h"
#include "reports/ListSection.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// A field for these tests: the criterion goes into m_Qualifier, and the flags say how it acts, for
// example whether a record that does not match is dropped. With both left at their defaults the
// field only shows its values.
CRepField ListField(int kind, int subKind, const char* label = "", const char* criterion = "", int flags = 0)
{
    CRepField field;
    field.m_FieldKind = kind;
    field.m_Variant = subKind;
    field.m_ShownLabel = field.m_HeadingLabel = QString::fromUtf8(label);
    field.m_Qualifier = QString::fromUtf8(criterion);
    field.m_FieldFlags = flags;
    field.m_FieldSwitch = 1;
    field.m_FieldOptionB = 100;
    return field;
}

// Three people, one place with two names and four events are shared by the tests. Report builds a
// text report, and Rows turns a finished table into strings that can be compared whole.
class ListSectionTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since db is used from the next statement on.
        FamilyDbTest::SetUp();
        // The name types the built-in database starts with.
        db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Class], [Name], "
                                   "[Flags], [Sequence]) VALUES (1, 'NAME', 9, 2, 'Birth name', 16, 1), "
                                   "(5, 'NICK', 9, 3, 'Nickname', 0, 5)"));
        // The expected texts rely on this order: Ann is id 1, Bob 2 and Cara 3. Adding a person
        // before them would change the id cells and the cases that compare ids with a number.
        ann = AddPersonWithName(db, QStringLiteral("Ann /Smith/"), 1, QStringLiteral("F"));
        bob = AddPersonWithName(db, QStringLiteral("Bob /Jones/"), 1, QStringLiteral("M"));
        cara = AddPersonWithName(db, QStringLiteral("Cara /Smith-Lee/"), 1, QStringLiteral("F"));
        // Only Ann has a second name, of type 5, so her name cells have two lines and those of the
        // others one.
        db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Sequence], [Type], [Name], [Surname], "
                                   "[Principal]) VALUES (?, 2, 5, 'Nan', '', 0)"), {ann});
        db->Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Level], [Flags], [Place Sort Date], [Place Date]) "
                                   "VALUES (7, 5, 6, ?, '')"), {MakeSortDate(1801, 0, 0, 2)});
        // Place 7 has two names, 70 and 71. Only the first has the wording 'in', which is why the
        // wording cell reads "in/" with an empty second line.
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Sequence], "
                                   "[Name], [Flags], [Wording]) VALUES (70, 7, 5, 0, 1, 'Leeds', 1, 'in')"));
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Sequence], "
                                   "[Name], [Flags]) VALUES (71, 7, 5, 0, 2, 'Loidis', 0x20)"));
        // One G note belongs to the place and one to its second name. The R note on the same place
        // must not show up in the note cell.
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES "
                                   "('P', 7, 'G', 'Old {town}'), ('A', 71, 'G', 'Roman'), ('P', 7, 'R', 'unused')"));
        // Ann takes part in events 5, 9 and the far one, and Bob in 10 and 9. Cara has none, which
        // makes her the empty case in the tests.
        AddEvent(5, "BIRT", ann, 0, 0, MakeSortDate(1850, 3, 4, 2), "4 Mar 1850", 70);
        AddEvent(kFarEvent, "DEAT", ann, 0, 0, MakeSortDate(1910, 1, 2, 2), "2 Jan 1910", 0);
        AddEvent(9, "MARR", bob, ann, 0, MakeSortDate(1872, 0, 0, 2), "1872", 70);
        // A phrase instead of a date. It sorts before the marriage of 1872, so Bob's event cells
        // begin with this birth, and values found only on the marriage appear after a slash, as in
        // "/Kirkgate".
        AddEvent(10, "BIRT", bob, 0, 0, 0, "during the war", 0);
        // Only the marriage gets ages, text, an alternate id and a place detail, so the cells of
        // those sub-kinds stay empty on the lines of the other events.
        db->Execute(QStringLiteral("UPDATE [Events] SET [Age Primary] = '22', [Age Spouse] = '21', [Text] = 'at home', "
                                   "[Alternate ID] = 3, [Place Modifier] = 'Kirkgate' WHERE [ID] = 9"));
    }

    // 67108864 is 2 to the 26th, and times 64 that is 2 to the 32nd. Event 5 gives 320 and this
    // one 4294967296 + 320, which cut to 32 bits is 320 again.
    static constexpr qint64 kFarEvent = 5 + 67108864; // 5 * 64 and this * 64 agree in 32 bits

    // The date is stored as the date parser leaves it.
    void AddEvent(qint64 id, const char* tag, int primary, int spouse, int other, int, const char* dateText, int place)
    {
        QString stored = QString::fromUtf8(dateText);
        // Runs before the insert because it works on the text that is then stored. An empty text
        // skips the parser and gives sort date 0.
        const int sortDate = stored.isEmpty() ? 0 : ParseDate(stored);
        db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary], [Spouse], [Other], [Sort Date], [Date], "
                                   "[Place], [Flags]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
            {id, QString::fromUtf8(tag), primary, spouse, other, sortDate, stored, place});
    }

    // A report of the type and layout with the fields, over the members.
    std::unique_ptr<CGenRepDoc> Report(int type, int layout, const QList<CRepField>& fields, const QList<int>& members)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = type;
        options->m_ReportSubtype = layout;
        options->m_Fields = fields;
        options->GetLineage().m_Members = members;
        auto report = std::make_unique<CGenRepDoc>();
        // The options belong to the report from here on; tests that need more settings change them
        // through report->Options() before they call Write.
        report->SetupFromOptions(std::move(options), CGenDoc::kText);
        return report;
    }

    // The table's body rows, each cell's lines joined by "/", cells by "|".
    static QStringList Rows(const CTableBox* table)
    {
        // A null table, as running layouts can leave it, gives an empty list and no crash.
        QStringList rows;
        if (!table)
            return rows;
        for (int r = 0; r < table->RowCount(); ++r) {
            const CTableRow* row = table->Row(r);
            // Heading rows are left out, so index 0 of the result is the first record in every
            // layout. Tests that care about the heading look at the table directly.
            if (row->m_nHeaderRow)
                continue;
            QStringList cells;
            for (const auto& cell : row->m_cells)
                cells.append(cell->m_lines.join(u'/'));
            // A row without cells becomes an empty string, whereas a row of four empty cells
            // becomes "|||".
            rows.append(cells.join(u'|'));
        }
        return rows;
    }

    // Zero until SetUp has stored the ids of the three people.
    int ann = 0, bob = 0, cara = 0;
};

// One report is made for each case, with a single field and a single record, so the table must
// have exactly one row and one cell.
TEST_F(ListSectionTest, EachSubKindGivesItsTextValueAndFlags)
{
    struct Case {
        int kind, subKind, type;
        // For type 8 this is 1, 2 or 3 for Ann, Bob or Cara; for type 9 it is the place id itself.
        int member;
        const char* text;
        int value;
        int flags; // cell flags that must be set
    };
    // A date cell takes as its value the sort date of its first line, here Ann's birth and not her
    // later events.
    const int born = MakeSortDate(1850, 3, 4, 2);
    // Some traces. Ann's event ids are 5, 9 and 5 + 67108864 = 67108869, in date order. Her places
    // read "Leeds/Leeds/" because the death has none. She is the spouse in the marriage, so her
    // own age there is 21, in the middle line of "/21/". For Bob, sub-kind 14 gives 22 and
    // sub-kind 15 gives 21. The count cell 12/15 gives 3 for Ann and 0 for Cara.
    const Case cases[] = {
        {2, 0, 8, 1, "Birth name/Nickname", 0, 0},
        {2, 1, 8, 1, "Ann Smith/Nan", 0, 0},
        {2, 2, 8, 1, "Smith", 0, 0},
        {2, 4, 8, 1, "*/", 0, 0},
        {2, 8, 8, 1, "Ann", 0, 0},
        {2, 8, 8, 3, "Cara", 0, 0},
        {12, 0, 8, 1, "1", 1, 0},
        {12, 1, 8, 2, "Bob Jones", 0, 0},
        {12, 5, 8, 2, "M", 0, 0},
        {12, 10, 8, 1, "2", 2, 0},
        {12, 15, 8, 1, "3", 3, 0},
        {12, 15, 8, 3, "0", 0, 0},
        {7, 0, 8, 1, "5/9/67108869", 5, 0},
        {7, 2, 8, 1, "BIRT/MARR/DEAT", 0, 0},
        {7, 5, 8, 1, "//", 0, 0},
        {7, 6, 8, 1, "4\u00A0March 1850/1872/2\u00A0January 1910", born, 0},
        {7, 7, 8, 2, "/Kirkgate", 0, 0},
        {7, 8, 8, 1, "Leeds/Leeds/", 0, 0},
        {7, 9, 8, 2, "/at home", 0, 0},
        {7, 10, 8, 1, "Ann Smith/Ann Smith/Ann Smith", 0, 0},
        {7, 11, 8, 1, "/Bob Jones/", 0, 0},
        {7, 13, 8, 1, "/21/", 0, 0x2},
        {7, 14, 8, 2, "/22", 0, 0x2},
        {7, 15, 8, 2, "/21", 0, 0x2},
        {7, 22, 8, 2, "/3", 0, 0},
        {20, 0, 9, 7, "7", 7, 0},
        {20, 4, 9, 7, "2", 2, 0},
        {20, 5, 9, 7, "0", 0, 0},
        {20, 7, 9, 7, "1801", MakeSortDate(1801, 0, 0, 2), 0},
        {20, 10, 9, 7, "*", 0, 0},
        {20, 11, 9, 7, "*", 0, 0},
        {21, 0, 9, 7, "70/71", 70, 0},
        {21, 1, 9, 7, "Leeds/Loidis", 0, 0},
        {21, 5, 9, 7, "*/", 0, 0},
        {21, 7, 9, 7, "1/2", 1, 0},
        {21, 10, 9, 7, "/*", 0, 0},
        {21, 13, 9, 7, "in/", 0, 0},
        // A note is stored as rich text: its braces are a group of it.
        {20, 12, 9, 7, "Old {town}", 0, 0x2},
        {21, 14, 9, 7, "/Roman", 0, 0x2},
    };
    for (const Case& c : cases) {
        // Turns the number in the case into a stored id, as the table is written without reference
        // to the members set in SetUp.
        const int member = c.type == 8 ? (c.member == 1 ? ann : c.member == 2 ? bob : cara) : c.member;
        auto report = Report(c.type, 0, {ListField(c.kind, c.subKind, "L")}, {member});
        CListSection section(*report, *doc);
        ASSERT_TRUE(section.Write());
        const CTableBox* table = section.Table();
        ASSERT_NE(table, nullptr);
        // Checked before Row(0) is read. Layout 0 has no heading row, so one record means one row.
        ASSERT_EQ(table->RowCount(), 1) << c.kind << "/" << c.subKind;
        ASSERT_EQ(table->Row(0)->CellCount(), 1) << c.kind << "/" << c.subKind;
        const CTableCell* cell = table->Row(0)->Cell(0);
        EXPECT_EQ(cell->m_lines.join(u'/'), QString::fromUtf8(c.text))
            << c.kind << "/" << c.subKind << ": " << qPrintable(cell->m_lines.join(u'/'));
        EXPECT_EQ(cell->m_nSortNumber, c.value) << c.kind << "/" << c.subKind;
        // Only the bits named in the case must be set; others are ignored.
        EXPECT_EQ(cell->m_nFlags & c.flags, c.flags) << c.kind << "/" << c.subKind;
        // The body cell carries the field's label too, even though layout 0 prints no heading row.
        EXPECT_EQ(cell->m_label, QStringLiteral("L"));
    }
}

// The unknown id stands between two known ones, so a value left over from the row before would
// show up in the middle row.
TEST_F(ListSectionTest, MissingRecordsGiveEmptyCellsNotThePreviousRow)
{
    const QList<CRepField> fields{ListField(12, 1), ListField(12, 0), ListField(2, 1), ListField(7, 2)};
    auto report = Report(8, 0, fields, {ann, 4242, bob});
    CListSection section(*report, *doc);
    ASSERT_TRUE(section.Write());
    EXPECT_EQ(Rows(section.Table()),
        (QStringList{QStringLiteral("Ann Smith|1|Ann Smith/Nan|BIRT/MARR/DEAT"), QStringLiteral("|||"),
                     QStringLiteral("Bob Jones|2|Bob Jones|BIRT/MARR")}));
    // An unknown record is still a kept record: it takes a row and its place in the list.
    EXPECT_EQ(section.KeptRecords(), (QList<qint64>{ann, 4242, bob}));

    // The same check for places: 8 does not exist, and the 7 after it must again be complete.
    auto places = Report(9, 0, {ListField(20, 0), ListField(21, 1)}, {7, 8, 7});
    CListSection placeSection(*places, *doc);
    ASSERT_TRUE(placeSection.Write());
    EXPECT_EQ(Rows(placeSection.Table()),
        (QStringList{QStringLiteral("7|Leeds/Loidis"), QStringLiteral("|"), QStringLiteral("7|Leeds/Loidis")}));
}

// A long record list reads its members' events in blocks: every row still
// shows exactly its own events in date order (as principal, spouse or
// subject; an event shared by a couple in both rows, once in a row that
// names the person twice), over members out of order, repeated, unknown,
// and the members of a list among them.
TEST_F(ListSectionTest, EventCellsOfALongListShowEachMembersOwnEvents)
{
    // Long enough, with 450 people, to reach past a single block of event reading.
    QList<int> people;
    for (int i = 0; i < 450; ++i)
        people.append(AddPersonWithName(db, QStringLiteral("P%1 /Many/").arg(i), 1, QStringLiteral("M")));
    // Numbering starts at 1001, clear of the events 5, 9 and 10 from SetUp.
    qint64 eventId = 1000;
    for (int i = 0; i < people.size(); ++i) {
        // Everyone is the subject of their own birth. For every fifth person the next one is
        // entered as principal, so that birth belongs in two rows. The year runs through 1800 to
        // 1889 out of step with the ids: person 1 gets 1837 and person 3 gets 1821.
        AddEvent(++eventId, "BIRT", i % 5 ? 0 : people[(i + 1) % people.size()], 0, people[i], 0,
            QString::number(1800 + (i * 37) % 90).toUtf8().constData(), 0);
        // The partner is seven places on and wraps at the end: person 444 is married to (444 + 7)
        // % 450 = 1.
        if (i % 3 == 0)
            AddEvent(++eventId, "MARR", people[i], people[(i + 7) % people.size()], 0, 0, "1830", 0);
        // The same person fills all three roles, which a lookup by role could count three times.
        if (i % 11 == 0)
            AddEvent(++eventId, "OCCU", people[i], people[i], people[i], 0, "", 0);
    }
    // List 4 names people 3 and 300, who are also listed directly, so both must appear twice.
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type]) VALUES (4, 'Some', 'I')"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (4, 'I', ?), "
                               "(4, 'I', ?)"), {people[3], people[300]});
    // Odd positions go in backwards and even ones forwards, so the ids in the record list neither
    // rise nor fall throughout.
    QList<int> members;
    for (int i = people.size() - 1; i >= 0; i -= 2)
        members.append(people[i]);
    members.append(4242);
    // A list is written as a negative code that holds its number, well apart from the ids of
    // people.
    members.append(-1 - EncodeRefTypeCode(4, 0));
    for (int i = 0; i < people.size(); i += 2)
        members.append(people[i]);
    members.append(people[7]);
    members.append(ann);

    auto report = Report(8, 0, {ListField(12, 0), ListField(7, 0)}, members);
    CListSection section(*report, *doc);
    ASSERT_TRUE(section.Write());
    QStringList expected;
    // The walk order is taken from the section, but each expected row comes from a plain query of
    // its own, independent of how the section reads events in blocks.
    for (const qint64 member : section.KeptRecords()) {
        QStringList ids;
        for (const QVariantList& row :
            db->Query(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Primary] = ? OR [Spouse] = ? OR [Other] = ? "
                                     "ORDER BY [Sort Date], [ID]"),
                {member, member, member}))
            ids.append(row.value(0).toString());
        // An unknown id has an empty id cell, so 4242 must give the row "|".
        const bool known = value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [ID] = ?"), {member}).toInt();
        expected.append((known ? QString::number(member) : QString()) + u'|' + ids.join(u'/'));
    }
    // 450 people plus five more entries: 4242, the two from the list, the repeated person 7 and
    // Ann.
    EXPECT_EQ(section.KeptRecords().size(), people.size() + 5);
    const QStringList rows = Rows(section.Table());
    EXPECT_EQ(rows, expected);
    // Spot checks against the rows made above: the first person's birth
    // (1001, as subject), marriage (1002) and occupation (1003, named three
    // times) once each; the marriage also in the partner's rows.
    const auto cellOf = [&rows](int person) {
        // Returns the events of the first row with this id, and an empty list when there is none,
        // so a missing row fails the checks below.
        for (const QString& row : rows) {
            if (row.section(u'|', 0, 0) == QString::number(person))
                return row.section(u'|', 1).split(u'/');
        }
        return QStringList();
    };
    const QStringList first = cellOf(people[0]);
    EXPECT_EQ(first.count(QStringLiteral("1001")), 1);
    EXPECT_EQ(first.count(QStringLiteral("1002")), 1);
    EXPECT_EQ(first.count(QStringLiteral("1003")), 1);
    EXPECT_TRUE(cellOf(people[7]).contains(QStringLiteral("1002")));
    EXPECT_TRUE(cellOf(people[1]).contains(QStringLiteral("1001")));
    // The start anchor and the escaped bar make the whole id match; without them id 12 would also
    // find 123.
    const QStringList seventh = rows.filter(QRegularExpression(QStringLiteral("^%1\\|").arg(people[7])));
    ASSERT_EQ(seventh.size(), 2) << "named twice in the list";
    EXPECT_EQ(seventh[0], seventh[1]);
}

// Shows how a criterion acts on whole records: with kFieldRequired a record without a match is
// dropped, and without it the criterion leaves the records alone.
TEST_F(ListSectionTest, RequiredFieldsKeepOnlyTheRecordsThatMatch)
{
    struct Case {
        const char* name;
        CRepField field;
        QList<qint64> kept;
    };
    // Traces: "*Smith*" finds Ann Smith and Cara Smith-Lee. ">1860" keeps Ann through 1872 and
    // 1910 and Bob through 1872, while Cara has no events. "!*" asks for no value, so only Cara
    // passes on events, but all three pass on the defining event. ">1" compares ids, which leaves
    // 2 and 3.
    const Case cases[] = {
        {"surname word", ListField(12, 1, "", "*Smith*", CListSection::kFieldRequired), {ann, cara}},
        {"not required", ListField(12, 1, "", "*Smith*"), {ann, bob, cara}},
        {"required, no criterion: has a value", ListField(7, 2, "", "", CListSection::kFieldRequired), {ann, bob}},
        {"born in 1850", ListField(7, 6, "", "1850", CListSection::kFieldRequired), {ann}},
        // A phrase date counts as 0, which is before any date; so does a
        // missing one, the field keeping the date class of its last value.
        {"a date before 1860", ListField(7, 6, "", "<1860", CListSection::kFieldRequired), {ann, bob, cara}},
        {"a date after 1860", ListField(7, 6, "", ">1860", CListSection::kFieldRequired), {ann, bob}},
        {"any date (a phrase is no value)", ListField(7, 6, "", "*", CListSection::kFieldRequired), {ann, bob}},
        {"no events at all, sub-kind 0", ListField(7, 0, "", "!*", CListSection::kFieldRequired), {cara}},
        {"no events at all, sub-kind 2", ListField(7, 2, "", "!*", CListSection::kFieldRequired), {cara}},
        {"no defining event", ListField(2, 5, "", "!*", CListSection::kFieldRequired), {ann, bob, cara}},
        {"ids above 1", ListField(12, 0, "", ">1", CListSection::kFieldRequired), {bob, cara}},
    };
    for (const Case& c : cases) {
        // The name field in front has no criterion, so the field under test alone decides which
        // records stay.
        auto report = Report(8, 0, {ListField(12, 1), c.field}, {ann, bob, cara});
        CListSection section(*report, *doc);
        ASSERT_TRUE(section.Write()) << c.name;
        EXPECT_EQ(section.KeptRecords(), c.kept) << c.name;
        // The row of a rejected record must be gone from the table too, not merely emptied.
        EXPECT_EQ(section.Table()->RowCount(), c.kept.size()) << c.name;
        // Seen records count everything that was examined, including records later rejected.
        EXPECT_EQ(section.SeenRecords().size(), 3) << c.name;
    }
}

// The first field rejects the birth, and the date field after it has no criterion of its own, yet
// it must leave out the birth date. The name field is of another kind and is not affected.
TEST_F(ListSectionTest, ALinkedRecordRejectedByOneFieldIsHiddenInTheNextOfItsKind)
{
    // The death (id 5 + 2^26) has the same suppression key as the birth
    // (id 5) when the key is cut to 32 bits.
    const QList<CRepField> fields{ListField(7, 2, "", "!BIRT"), ListField(7, 6), ListField(12, 1)};
    auto report = Report(8, 0, fields, {ann});
    CListSection section(*report, *doc);
    ASSERT_TRUE(section.Write());
    // With keys cut to 32 bits the death would share the fate of the birth, and the date cell
    // would read just "1872".
    EXPECT_EQ(Rows(section.Table()), (QStringList{QStringLiteral("MARR/DEAT|1872/2\u00A0January 1910|Ann Smith")}));
}

// Layout 3 places several records side by side in a table row, so rejecting one must close up the
// labels and not just remove a row.
TEST_F(ListSectionTest, ALabelSheetDropsTheLabelsOfRejectedRecords)
{
    auto report = Report(8, 3, {ListField(12, 1), ListField(2, 8, "", "Bob", CListSection::kFieldRequired)},
        {ann, bob, cara, bob});
    // Two labels across are what makes the two kept records fit in a single row.
    report->Options()->m_LabelsAcross = 2;
    report->Options()->m_LabelsDown = 5;
    report->Options()->m_LabelWidth = 2000;
    report->Options()->m_LabelHeight = 1000;
    CListSection section(*report, *doc);
    ASSERT_TRUE(section.Write());
    // Bob is listed twice and kept twice; repeated records get a label each.
    EXPECT_EQ(section.KeptRecords(), (QList<qint64>{bob, bob}));
    const QStringList rows = Rows(section.Table());
    ASSERT_EQ(rows.size(), 1);
    // Two labels of Bob side by side (with the gap between them).
    QStringList labels = rows.first().split(u'|');
    // Removes the empty cells between and around the labels, so only the text of real labels is
    // compared.
    labels.removeAll(QString());
    // A label holds all fields of its record in one cell, one per line, hence "Bob Jones/Bob".
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Bob Jones/Bob"), QStringLiteral("Bob Jones/Bob")}));
}

// The sex column has rank 1 and the name rank 2, although the name is the first column. So F comes
// before M, and within F Ann comes before Cara, whatever order the members were given in.
TEST_F(ListSectionTest, SortKeysOrderRowsByTheirRank)
{
    CRepField sex = ListField(12, 5);
    sex.m_SortPosition = 1;
    CRepField name = ListField(12, 1);
    name.m_SortPosition = 2;
    auto report = Report(8, 2, {name, sex}, {cara, bob, ann});
    CListSection section(*report, *doc);
    ASSERT_TRUE(section.Write());
    EXPECT_EQ(Rows(section.Table()),
        (QStringList{QStringLiteral("Ann Smith|F"), QStringLiteral("Cara Smith-Lee|F"), QStringLiteral("Bob Jones|M")}));
    // The heading row comes first and stays there.
    EXPECT_EQ(section.Table()->Row(0)->m_nHeaderRow, 1);
}

// The record list runs in order: Bob, then the first query, then one that fails. What was read
// before the failure stays, but Write returns false.
TEST_F(ListSectionTest, SavedQueriesRunWithBoundValuesAndFailuresStopTheReport)
{
    // The two -1 entries take the two file names in turn, first with first and second with second.
    auto report = Report(8, 0, {ListField(12, 1)}, {bob, -1, -1});
    report->Options()->GetLineage().m_MemberNames = {QStringLiteral("smiths.tqr"), QStringLiteral("broken.tqr")};
    CListSection section(*report, *doc);
    QStringList asked;
    // The callback reports success for the broken file as well, so the failure arises when its SQL
    // is run and not when the query is fetched.
    section.savedQuery = [&](const QString& path, QString* sql, QVariantList* params) {
        asked.append(path);
        if (path == QLatin1String("broken.tqr")) {
            *sql = QStringLiteral("SELECT [ID] FROM [No Such Table]");
            return true;
        }
        *sql = QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Surname] LIKE ? ORDER BY [ID]");
        *params = {QStringLiteral("Smith%")};
        return true;
    };
    EXPECT_FALSE(section.Write());
    EXPECT_EQ(asked, (QStringList{QStringLiteral("smiths.tqr"), QStringLiteral("broken.tqr")}));
    // "Smith%" matches both Smith and Smith-Lee, which puts Ann and Cara after Bob.
    EXPECT_EQ(section.KeptRecords(), (QList<qint64>{bob, ann, cara}));
    // Exactly one message, and the check must hold before first() is called on the list.
    ASSERT_EQ(section.Messages().size(), 1);
    EXPECT_TRUE(section.Messages().first().contains(QStringLiteral("No Such Table"))) << qPrintable(section.Messages().first());
}

// A subtree is a hierarchy number plus everything below it after a dot. The data holds near misses
// and characters that have a meaning in SQL.
TEST_F(ListSectionTest, ObjectiveSubtreesAreFoundByBoundPrefixes)
{
    // For "1" the near misses are "10" and "15.3", which start with the same digit. "1%" and "1_"
    // would match too much as LIKE patterns, and the entry with quotes would change the condition
    // if it were pasted into the SQL text.
    const struct {
        int id;
        const char* hierarchy;
    } objectives[] = {{1, "1"}, {2, "1.2"}, {3, "10"}, {4, "15.3"}, {5, "2"}, {6, "1.2.1"}, {7, "1%"}, {8, "1_"},
                      {9, "3' OR 'a'='a"}, {10, "3"}};
    for (const auto& o : objectives)
        db->Execute(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Hierarchy], [Name]) VALUES (?, ?, 'o')"),
            {o.id, QString::fromUtf8(o.hierarchy)});
    // Returns only the ids, in the order in which the rows are delivered, so the checks cover
    // order as well as content.
    auto ids = [&](const QList<int>& members) {
        QList<qint64> found;
        for (const ListObjectiveRow& row : OpenObjectiveHierarchySet(*doc, members))
            found.append(row.id);
        return found;
    };
    EXPECT_EQ(ids({1}), (QList<qint64>{1, 2, 6}));
    // Subtrees follow the order of the members: 1.2 with its child 1.2.1 first, then 2.
    EXPECT_EQ(ids({2, 5}), (QList<qint64>{2, 6, 5}));
    // The percent sign must count as a plain character; as a wildcard it would also bring in 1.2,
    // 10 and others.
    EXPECT_EQ(ids({7}), (QList<qint64>{7}));
    EXPECT_EQ(ids({9}), (QList<qint64>{9}));
    EXPECT_EQ(ids({4242}), (QList<qint64>{}));
}

// The name column has a sort rank, so a sorted table would start with Ann. Cara staying in front
// of Bob shows that sorting was skipped.
TEST_F(ListSectionTest, ACancelStopsTheWalkAndLeavesTheTableUnsorted)
{
    CRepField name = ListField(12, 1);
    name.m_SortPosition = 1;
    auto report = Report(8, 0, {name, ListField(12, 0)}, {cara, bob, ann, cara, bob});
    CListSection section(*report, *doc);
    int asked = 0;
    // Asked before each entry, member and field: the third record's first
    // field is never computed.
    section.cancelled = [&] { return ++asked > 7; };
    EXPECT_FALSE(section.Write());
    // The third record already counts as kept, since it is entered before its fields are computed.
    EXPECT_EQ(section.KeptRecords(), (QList<qint64>{cara, bob, ann}));
    // The third row exists but has no cells, which Rows() shows as an empty string.
    EXPECT_EQ(Rows(section.Table()),
        (QStringList{QStringLiteral("Cara Smith-Lee|3"), QStringLiteral("Bob Jones|2"), QString()}));
}

// An empty list is no failure: Write returns true in every layout tried here. What differs is the
// table, which layouts 0, 2 and 3 create and layouts 4 to 6 leave null, so code that uses Table()
// has to allow for null.
TEST_F(ListSectionTest, AnEmptyRecordListGivesAnEmptyFinishedTable)
{
    for (int layout : {0, 2, 3}) {
        auto report = Report(8, layout, {ListField(12, 1, "Name")}, {});
        CListSection section(*report, *doc);
        EXPECT_TRUE(section.Write());
        EXPECT_TRUE(section.KeptRecords().isEmpty());
        EXPECT_TRUE(section.SeenRecords().isEmpty());
        ASSERT_NE(section.Table(), nullptr);
        // Rows() skips headings, so this holds for the column layout as well, whether or not it
        // has a heading row.
        EXPECT_TRUE(Rows(section.Table()).isEmpty()) << layout;
    }
    for (int layout : {4, 5, 6}) {
        auto report = Report(8, layout, {ListField(12, 1, "Name")}, {});
        CListSection section(*report, *doc);
        EXPECT_TRUE(section.Write());
        EXPECT_EQ(section.Table(), nullptr);
    }
}

// Four fields give three columns: the line break takes no cell of its own and only marks the edge
// of a group.
TEST_F(ListSectionTest, TheHeadingRowNamesEachColumnAndMarksGroupsAndHiddenColumns)
{
    CRepField lineBreak = ListField(0, -1);
    // Hidden means that the column has no width and is not shown; its value is still computed and
    // stored.
    CRepField hidden = ListField(12, 5, "Sex", "", CListSection::kFieldHidden);
    auto report = Report(8, 2, {ListField(12, 1, "Name"), lineBreak, hidden, ListField(12, 0, "ID")}, {ann});
    CListSection section(*report, *doc);
    ASSERT_TRUE(section.Write());
    const CTableBox* table = section.Table();
    // The heading plus one row for Ann.
    ASSERT_EQ(table->RowCount(), 2);
    const CTableRow* heading = table->Row(0);
    EXPECT_EQ(heading->m_nHeaderRow, 1);
    ASSERT_EQ(heading->CellCount(), 3);
    EXPECT_EQ(heading->Cell(0)->m_label, QStringLiteral("Name"));
    EXPECT_EQ(heading->Cell(1)->m_label, QStringLiteral("Sex"));
    EXPECT_EQ(heading->Cell(2)->m_label, QStringLiteral("ID"));
    EXPECT_EQ(heading->Cell(1)->m_nWidth, 0);
    EXPECT_FALSE(table->IsColumnVisible(1));
    EXPECT_TRUE(table->IsColumnVisible(0));
    EXPECT_TRUE(table->IsColumnVisible(2));
    // The hidden column is the first one after the line break, and it carries both marks at once,
    // so the flags are compared as a combination.
    EXPECT_EQ(table->m_columnFlags.value(1), CTableBox::kGroupEnd | CTableBox::kHiddenColumn);
    EXPECT_EQ(table->m_columnFlags.value(0), 0);
    // The body row has a cell in every column, the hidden one too.
    EXPECT_EQ(Rows(table).first(), QStringLiteral("Ann Smith|F|1"));
}

// The memory of what has been marked belongs to the report and not to a section, as the second
// pass with a new section shows.
TEST_F(ListSectionTest, CitationMarksOfARecordAreWrittenOncePerReport)
{
    CRepField date = ListField(7, 6);
    // Limits the date column to the birth, so each row has one event and its marks are easy to
    // read.
    date.m_SelectBits = 4;
    date.m_SelectList = QStringLiteral(";BIRT;");
    auto report = Report(8, 0, {ListField(12, 1), date}, {ann, ann});
    QStringList rows;
    // Two sections of one report: the second writes no mark of a record
    // the first marked; the marks of an event's part come every time.
    for (int pass = 0; pass < 2; ++pass) {
        CListSection section(*report, *doc);
        // Writes the arguments it was called with into the mark, so the expected text shows which
        // item and which id were asked for. "{0:1}" is item 0 with id 1, which is Ann.
        section.citationMarks = [](int item, qint64 id) { return QStringLiteral("{%1:%2}").arg(item).arg(id); };
        ASSERT_TRUE(section.Write());
        rows += Rows(section.Table());
    }
    // The first row has all three marks. In the other three, {0:1} and {16:5} are gone and only
    // {22:5} stays, within the same section as well as in the next.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Ann Smith{0:1}|4\u00A0March 1850{16:5}{22:5}"),
                                 QStringLiteral("Ann Smith|4\u00A0March 1850{22:5}"),
                                 QStringLiteral("Ann Smith|4\u00A0March 1850{22:5}"),
                                 QStringLiteral("Ann Smith|4\u00A0March 1850{22:5}")}));
    // Hidden and marked fields take no citation marks.
    auto quiet = Report(8, 0, {ListField(12, 1, "", "", CListSection::kFieldMarked)}, {bob});
    // This is a new report with no marks written yet, so their absence can only come from the
    // field's flag.
    CListSection section(*quiet, *doc);
    section.citationMarks = [](int item, qint64 id) { return QStringLiteral("{%1:%2}").arg(item).arg(id); };
    ASSERT_TRUE(section.Write());
    EXPECT_EQ(Rows(section.Table()), QStringList{QStringLiteral("Bob Jones")});
}

// Cara has no events of her own, so the marriage can reach her row only through the witness entry.
TEST_F(ListSectionTest, WitnessedEventsGetTheFirstMentionMarkUnlessAColumnMarksThem)
{
    db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Sequence], [Ind ID]) VALUES (9, 1, ?)"), {cara});
    CRepField tags = ListField(7, 2);
    tags.m_SelectBits = 1; // with the events the person witnessed
    // The same field twice, to show that the mark belongs to the event within the row and not to
    // the column.
    auto marked = Report(8, 0, {tags, tags}, {cara});
    CListSection section(*marked, *doc);
    section.firstMentionText = QStringLiteral("(w) ");
    ASSERT_TRUE(section.Write());
    // Once per event in a row: the second field of the row has no mark.
    EXPECT_EQ(Rows(section.Table()), QStringList{QStringLiteral("(w) MARR|MARR")});

    // Sub-kind 5 shows "*" for an event the person witnessed. With such a column in the report the
    // text mark would say the same thing twice, so it is left out of the tag column.
    auto withColumn = Report(8, 0, {tags, ListField(7, 5)}, {cara});
    // The second field needs the witnessed events as well; without the bit its cell would not have
    // the event to mark. It is set through Options() because the report already owns its fields.
    withColumn->Options()->m_Fields[1].m_SelectBits = 1;
    CListSection columnSection(*withColumn, *doc);
    columnSection.firstMentionText = QStringLiteral("(w) ");
    ASSERT_TRUE(columnSection.Write());
    EXPECT_EQ(Rows(columnSection.Table()), QStringList{QStringLiteral("MARR|*")});

    // Without the witnessed events the person has none.
    tags.m_SelectBits = 4;
    // The earlier reports hold their own copies of the field, so the changed selection applies
    // only to this one.
    auto own = Report(8, 0, {tags}, {cara});
    CListSection ownSection(*own, *doc);
    ASSERT_TRUE(ownSection.Write());
    // The record keeps its row, with an empty cell.
    EXPECT_EQ(Rows(ownSection.Table()), QStringList{QString()});
}

TEST_F(ListSectionTest, ARecordListMixesRecordsListsAndSavedQueriesInOrder)
{
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type]) VALUES (3, 'Smiths', 'I')"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (3, 'I', ?), "
                               "(3, 'I', ?)"), {ann, cara});
    // -1 alone means a saved query; a list has its encoded number subtracted further, giving a
    // code below that.
    const int list = -1 - EncodeRefTypeCode(3, 0);
    // Bob comes first, the list gives Ann and Cara, the query gives everyone except id 2 in
    // falling order, so Cara and Ann, and Ann follows at the end.
    auto report = Report(8, 0, {ListField(12, 0)}, {bob, list, -1, ann});
    // One name is enough for two negative entries: only the saved query uses up a name, the list
    // code does not.
    report->Options()->GetLineage().m_MemberNames = {QStringLiteral("all.tqy")};
    CListSection section(*report, *doc);
    section.savedQuery = [](const QString&, QString* sql, QVariantList* params) {
        *sql = QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [ID] <> ? ORDER BY [ID] DESC");
        *params = {2};
        return true;
    };
    ASSERT_TRUE(section.Write());
    // Neither sorted nor made unique: Ann appears three times, once from each source that names
    // her.
    EXPECT_EQ(section.KeptRecords(), (QList<qint64>{bob, ann, cara, cara, ann, ann}));
}

// A value and a citation mark pass through the same cell. The braces and backslash of the value
// must come out as characters, while those of the mark act as formatting.
TEST_F(ListSectionTest, MarkupCharactersOfValuesReachEveryFormatIntact)
{
    // The name contains characters that are special in RTF (braces and backslash) and in HTML
    // (angle brackets and ampersand).
    const int eve = AddPersonWithName(db, QStringLiteral("Eve {X} <&> \\ /Tam/"), 1, QStringLiteral("F"));
    struct Case {
        int format;
        bool marks;
        const char* expected;
    };
    // Backslashes are doubled by C++, so "\\{" stands for a backslash and a brace in the file. In
    // RTF the mark stays a superscript group, and in plain text only its 7 remains. The HTML case
    // with marks checks the name alone, as the search accepts whatever follows it.
    const Case cases[] = {
        {CGenDoc::kRtf, false, "Eve \\{X\\} <&> \\\\ Tam"},
        {CGenDoc::kRtf, true, "Eve \\{X\\} <&> \\\\ Tam{\\super 7}"},
        {CGenDoc::kHtml, false, "Eve {X} &lt;&amp;&gt; \\ Tam"},
        {CGenDoc::kHtml, true, "Eve {X} &lt;&amp;&gt; \\ Tam"},
        {CGenDoc::kText, false, "Eve {X} <&> \\ Tam"},
        {CGenDoc::kText, true, "Eve {X} <&> \\ Tam7"},
    };
    for (const Case& c : cases) {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = 8;
        options->m_ReportSubtype = 0;
        options->m_Fields = {ListField(12, 1)};
        options->GetLineage().m_Members = {eve};
        auto report = std::make_unique<CGenRepDoc>();
        // The format given here must be the one asked for in OutputFiles below.
        report->SetupFromOptions(std::move(options), c.format);
        CListSection section(*report, *doc);
        // Left unset in the other cases, which then show how the value is written on its own.
        if (c.marks)
            section.citationMarks = [](int, qint64) { return QStringLiteral("{\\super 7}"); };
        ASSERT_TRUE(section.Write());
        // Joins the files of the format, so the text is found in whichever of them holds the
        // table.
        QByteArray all;
        for (const QByteArray& file : report->OutputFiles(c.format))
            all += file;
        // On failure the last 600 bytes of the output are printed, enough to see how the name was
        // written.
        EXPECT_TRUE(all.contains(c.expected)) << c.format << " " << c.marks << "\n" << all.right(600).constData();
    }
}

} // namespace
