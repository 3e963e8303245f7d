// No dangling reference after a delete, merge, split or move, and every
// multi-row change all or nothing: the mends of the cascades and merges on
// small fixtures, and each multi-row operation under an engine failure at
// every row write.
#include "database/OpenDocumentFixture.h"

#include "database/DocumentTables.h"
#include "database/PendingChanges.h"
#include "database/RecordMerge.h"
#include "model/ChildtoFamSet.h"
#include "model/CitationsSet.h"
#include "model/FamSet.h"
#include "model/FieldCodesLinkSet.h"
#include "model/WitnessesSet.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/IdentTypesSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/PlacesSet.h"
#include "model/SpousetoFamSet.h"
#include "platform/MessageBoxes.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"
#include "model/RecordTypes.h"

namespace {

class RecordIntegrityTest : public OpenDocumentTest
{
protected:
    void exec(const char* sql) { db->Execute(QString::fromLatin1(sql)); }
    QString column(const char* sql) { return value(QString::fromLatin1(sql)).toString(); }
    int number(const char* sql) { return value(QString::fromLatin1(sql)).toInt(); }

    // People 1 to 6: 1 and 2 a couple (family 1) with child 3; 4 the same
    // man as 1 entered again, married to 2 in family 2 with child 3 again
    // and child 5; 6 a witness. Events with witnesses, citations on every
    // kind of item, notes, research targets and list entries.
    void buildPeople()
    {
        exec("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Secondary]) VALUES "
             "('BIRT', 1033, 'Birth', 1), ('MARR', 1033, 'Marriage', 2), ('DEAT', 1033, 'Death', 0), "
             "('OCCU', 1033, 'Occupation', 0)");
        exec("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) VALUES "
             "(1, 'John /Smith/', 'Smith', 'M'), (2, 'Mary /Jones/', 'Jones', 'F'), (3, 'Tom /Smith/', 'Smith', 'M'), "
             "(4, 'Johnny /Smith/', 'Smith', 'M'), (5, 'Ann /Smith/', 'Smith', 'F'), (6, 'Will /Witt/', 'Witt', 'M')");
        exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Principal], [Defining Event]) VALUES "
             "(1, 1, 1, 0, 'John /Smith/', 'Smith', 1, 0), (2, 2, 1, 0, 'Mary /Jones/', 'Jones', 1, 2), "
             "(3, 3, 1, 0, 'Tom /Smith/', 'Smith', 1, 0), (4, 4, 1, 0, 'Johnny /Smith/', 'Smith', 1, 0), "
             "(5, 5, 1, 0, 'Ann /Smith/', 'Smith', 1, 0), (6, 6, 1, 0, 'Will /Witt/', 'Witt', 1, 0), "
             "(7, 1, 2, 0, 'Jack /Smyth/', 'Smyth', 0, 0)");
        exec("INSERT INTO [Families] ([ID], [Father], [Mother], [Flags]) VALUES (1, 1, 2, 0), (2, 4, 2, 0)");
        exec("INSERT INTO [Spouse to Family Links] ([ID], [Spouse Ref], [Family Ref]) VALUES (1, 1, 1), (2, 2, 1), (3, 4, 2), (4, 2, 2)");
        exec("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref], [Flags], [Defining Event]) VALUES "
             "(1, 3, 1, 0, 1), (2, 3, 2, 0, 0), (3, 5, 2, 0, 0)");
        exec("INSERT INTO [Events] ([ID], [Tag], [Type], [Primary], [Spouse], [Other], [Sort Date], [Date], [Alternate ID]) VALUES "
             "(1, 'BIRT', NULL, 1, 2, 3, 18200101, '1820', 0), (2, 'MARR', NULL, 1, 2, 0, 18100101, '1810', 0), "
             "(3, 'OCCU', 'Smith', 1, 0, 0, 0, NULL, 1), (4, 'MARR', NULL, 4, 2, 0, 0, NULL, 0), "
             "(5, 'DEAT', NULL, 4, 0, 0, 18600101, '1860', 0)");
        // Witness 1 belongs to event 2, witness 2 to event 1: the citations
        // of code 31 name witnesses, so citation 5 (of witness 1) carries the
        // same number as event 1.
        exec("INSERT INTO [Witnesses] ([ID], [Event ID], [Sequence], [Ind ID]) VALUES (1, 2, 1, 6), (2, 1, 1, 6)");
        exec("INSERT INTO [Sources] ([ID], [Name]) VALUES (1, 'Register')");
        exec("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Sequence], [Ind Ref], [Ind Ref2], [Source Ref]) VALUES "
             "(1, 0, 1, 1, 1, 0, 1), (2, 16, 1, 1, 3, 1, 1), (3, 22, 2, 1, 1, 2, 1), (4, 31, 2, 1, 6, 0, 1), "
             "(5, 31, 1, 1, 6, 0, 1), (6, 3, 7, 1, 1, 0, 1), (7, 12, 2, 1, 4, 2, 1), (8, 6, 2, 1, 3, 0, 1), "
             "(9, 16, 4, 1, 4, 2, 1)");
        exec("INSERT INTO [Excerpts] ([Citation Ref], [Start], [Stop], [Ref Type], [Ref]) VALUES (2, 0, 5, 'S', 1), (4, 0, 5, 'S', 1)");
        exec("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES "
             "(1, 'E', 1, 'G', 'Born at home'), (2, 'T', 4, 'G', 'Witness said so'), (3, 'F', 1, 'G', 'First family'), "
             "(4, 'F', 2, 'G', 'Second family'), (5, 'I', 4, 'G', 'A sailor')");
        exec("INSERT INTO [Research] ([ID], [Name], [Type], [Main ID], [Sub ID]) VALUES "
             "(1, 'Parents of Tom', 512, 3, 2), (2, 'Family', 1, 2, 0), (3, 'Birth', 768, 3, 1)");
        exec("INSERT INTO [Searches] ([ID], [Research ID], [Name]) VALUES (1, 3, 'Parish book')");
        exec("INSERT INTO [Places] ([ID]) VALUES (3), (4)");
        exec("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name]) VALUES "
             "(10, 3, 1, 0, 'Old Town'), (20, 4, 1, 0, 'New Town')");
        exec("UPDATE [Events] SET [Place] = 10 WHERE [ID] IN (1, 2)");
        exec("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) VALUES "
             "(10, 34, 10, 3, 1), (11, 35, 10, 3, 1), (12, 34, 20, 4, 1)");
        exec("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES (6, 'A', 10, 'G', 'Old name')");
        exec("INSERT INTO [Lists] ([ID], [Name]) VALUES (1, 'Work')");
        exec("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (1, 'E', 1, 0), (1, 'T', 4, 0), (1, 'I', 4, 0)");
        ASSERT_TRUE(NoDanglingReferences(*db));
    }
};

// ---- Deleting an event -----------------------------------------------------

TEST_F(RecordIntegrityTest, DeletingAnEventDeletesItsWitnessesCitationsByWitnessId)
{
    buildPeople();
    ASSERT_TRUE(doc->Tables().m_pEventsSet->FindByID(1));
    EXPECT_GT(doc->Tables().m_pEventsSet->DeleteEvent(0, 0), 0);

    const struct
    {
        const char* sql;
        const char* expected;
    } cases[] = {
        // Event 1's witness (2) and its citation (4) with its note and excerpt.
        {"SELECT group_concat([ID]) FROM [Witnesses]", "1"},
        {"SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Citations] ORDER BY [ID])", "1,3,5,6,7,8,9,10,11,12"},
        {"SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'T'", "0"},
        {"SELECT group_concat([Citation Ref]) FROM [Excerpts]", ""},
        // Rows that named the event without belonging to it keep their rows.
        {"SELECT [Defining Event] FROM [Child to Family Links] WHERE [ID] = 1", "0"},
        {"SELECT [Alternate ID] FROM [Events] WHERE [ID] = 3", "0"},
        {"SELECT [Defining Event] FROM [Individual Names] WHERE [ID] = 2", "2"},
        // The target about the event goes with its search; the list entry too.
        {"SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Research] ORDER BY [ID])", "1,2"},
        {"SELECT count(*) FROM [Searches]", "0"},
        {"SELECT count(*) FROM [List Links] WHERE [Ref Type] = 'E'", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column(c.sql), QString::fromLatin1(c.expected)) << c.sql;
    EXPECT_TRUE(NoDanglingReferences(*db));
    // The couple's marriage date is queued: their birth event went.
    EXPECT_TRUE(doc->PendingChanges().Families().contains(1));
}

TEST_F(RecordIntegrityTest, DeletingADefiningEventClearsBothDefiningColumns)
{
    buildPeople();
    ASSERT_TRUE(doc->Tables().m_pEventsSet->FindByID(2));
    EXPECT_GT(doc->Tables().m_pEventsSet->DeleteEvent(0, 0), 0);
    EXPECT_EQ(number("SELECT [Defining Event] FROM [Individual Names] WHERE [ID] = 2"), 0);
    EXPECT_EQ(number("SELECT [Defining Event] FROM [Child to Family Links] WHERE [ID] = 1"), 1);
    // Witness 1 of event 2 went with its citation 5; event 1's witness stays.
    EXPECT_EQ(column("SELECT group_concat([ID]) FROM [Witnesses]"), QStringLiteral("2"));
    EXPECT_EQ(number("SELECT count(*) FROM [Citations] WHERE [ID] IN (4, 5)"), 1);
    EXPECT_EQ(number("SELECT count(*) FROM [Citations] WHERE [ID] = 4"), 1);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// ---- Merging events --------------------------------------------------------

TEST_F(RecordIntegrityTest, MergingEventsMovesDefiningEventsAndKeepsTemplatesWithinTheirTag)
{
    buildPeople();
    // Event 6: a death of 1 with a template of its own tag.
    exec("INSERT INTO [Events] ([ID], [Tag], [Type], [Primary]) VALUES (6, 'DEAT', 'Drowned', 1), (7, 'DEAT', NULL, 1)");
    exec("UPDATE [Child to Family Links] SET [Defining Event] = 6 WHERE [ID] = 3");
    ASSERT_TRUE(doc->Tables().m_pEventsSet->MergeEvents(7, 6));
    EXPECT_EQ(column("SELECT [Type] FROM [Events] WHERE [ID] = 7"), QStringLiteral("Drowned"));
    EXPECT_EQ(number("SELECT [Defining Event] FROM [Child to Family Links] WHERE [ID] = 3"), 7);
    // Another tag's template name never crosses over.
    ASSERT_TRUE(doc->Tables().m_pEventsSet->MergeEvents(5, 3));
    EXPECT_EQ(column("SELECT [Type] FROM [Events] WHERE [ID] = 5"), QString());
    EXPECT_EQ(number("SELECT count(*) FROM [Events] WHERE [ID] IN (3, 6)"), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// ---- Merging place names ---------------------------------------------------

TEST_F(RecordIntegrityTest, MergingAPlaceNameMovesItsNoteCitationsAndNeverMakesItsOwnParent)
{
    exec("INSERT INTO [Places] ([ID]) VALUES (3), (4)");
    exec("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name]) VALUES "
         "(9, 4, 1, 0, 'County'), (10, 3, 2, 9, 'Old Town'), (20, 4, 3, 10, 'New Town')");
    exec("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Ind Ref]) VALUES "
         "(1, 34, 10, 3), (2, 35, 10, 3), (3, 36, 10, 3), (4, 35, 20, 4), (5, 37, 3, 3)");
    const struct
    {
        int newId;
        // [Data Item Code]:[Data Item Ref]:[Ind Ref] of every citation; a
        // citation of a place name names the name's place.
        const char* citations;
        const char* parentOf20;
    } cases[] = {
        {20, "34:20:4,35:20:4,36:20:4,35:20:4,37:3:3", "9"},
        {0, "35:20:4,37:3:3", "10"},
    };
    for (const auto& c : cases) {
        db->BeginTrans();
        EXPECT_GT(doc->Merging().MergePlace(10, c.newId), 0);
        EXPECT_EQ(column("SELECT group_concat([Data Item Code] || ':' || [Data Item Ref] || ':' || [Ind Ref]) FROM "
                         "(SELECT * FROM [Citations] ORDER BY [ID])"),
            QString::fromLatin1(c.citations));
        if (c.newId != 0)
            EXPECT_EQ(column("SELECT [Parent ID] FROM [Place Names] WHERE [ID] = 20"), QString::fromLatin1(c.parentOf20));
        else
            EXPECT_EQ(number("SELECT [Parent ID] FROM [Place Names] WHERE [ID] = 20"), 0);
        EXPECT_EQ(number("SELECT count(*) FROM [Place Names] WHERE [ID] = 10"), 0);
        EXPECT_TRUE(NoDanglingReferences(*db));
        db->Rollback();
    }
}

// ---- Merging individuals ---------------------------------------------------

TEST_F(RecordIntegrityTest, MergingIndividualsLeavesPlaceCitationsAndMakesOneLinkPerChildAndFamily)
{
    buildPeople();
    // Citation 12 cites place name 20 of place 4: its [Ind Ref] holds the
    // place, which has person 4's number.
    EXPECT_GT(doc->Merging().MergeIndividual(1, 4), 0);

    const struct
    {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT [Ind Ref] FROM [Citations] WHERE [ID] = 12", "4"},
        {"SELECT [Ind Ref] FROM [Citations] WHERE [ID] = 7", "1"},
        // Families 1 and 2 became one; child 3 is linked to it once.
        {"SELECT group_concat([ID]) FROM [Families]", "1"},
        {"SELECT group_concat([Child Ref] || ':' || [Family Ref]) FROM "
         "(SELECT * FROM [Child to Family Links] ORDER BY [ID])", "3:1,5:1"},
        // Targets about the merged family follow it.
        {"SELECT group_concat([Type] || ':' || [Main ID] || ':' || [Sub ID]) FROM "
         "(SELECT * FROM [Research] ORDER BY [ID])", "512:3:1,1:1:0,768:3:1"},
        // The families' general notes are one note.
        {"SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'F' AND [Note Type] = 'G'", "1"},
        {"SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'F'", "First family Second family"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column(c.sql), QString::fromLatin1(c.expected)) << c.sql;
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(RecordIntegrityTest, MergingAPersonWithHisFatherNeverMakesHimHisOwnChild)
{
    buildPeople();
    // Tom (3) is John (1) entered twice by mistake.
    EXPECT_GT(doc->Merging().MergeIndividual(1, 3), 0);
    EXPECT_EQ(number("SELECT count(*) FROM [Child to Family Links] c JOIN [Families] f ON f.[ID] = c.[Family Ref] "
                     "WHERE c.[Child Ref] = f.[Father] OR c.[Child Ref] = f.[Mother]"),
        0);
    // The link to his parents' second family stays, with its citation.
    EXPECT_EQ(column("SELECT group_concat([Family Ref]) FROM [Child to Family Links] WHERE [Child Ref] = 1"),
        QStringLiteral("2"));
    EXPECT_EQ(number("SELECT [Data Item Ref] FROM [Citations] WHERE [ID] = 8"), 2);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// ---- Rows that describe a moved row follow it -------------------------------

TEST_F(RecordIntegrityTest, MovedNamesTakeTheirCitationsTargetsAndSummaryNames)
{
    buildPeople();
    // Name 7 (Jack Smyth) of John (1) is cited and researched.
    exec("INSERT INTO [Research] ([ID], [Name], [Type], [Main ID], [Sub ID]) VALUES (4, 'Smyth', 256, 1, 7)");
    exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Principal]) VALUES "
         "(9, 5, 2, 0, 'Annie /Smith/', 'Smith', 0)");
    exec("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) VALUES "
         "(20, 4, 9, 5, 1)");
    // Every name of John goes to Ann (5); John keeps no name row.
    EXPECT_EQ(doc->Tables().m_pIndNamesSet->MoveNamesTo(1, 5), 2);
    const struct
    {
        const char* sql;
        const char* expected;
    } cases[] = {
        // The name citation names the name's new owner; the person's own
        // citation and Ann's own name citation are as they were.
        {"SELECT group_concat([ID] || ':' || [Ind Ref]) FROM (SELECT * FROM [Citations] WHERE [ID] IN (1, 6, 20) "
         "ORDER BY [ID])", "1:1,6:5,20:5"},
        {"SELECT group_concat([ID] || ':' || [Type] || ':' || [Main ID] || ':' || [Sub ID]) FROM "
         "(SELECT * FROM [Research] ORDER BY [ID])", "1:512:3:2,2:1:2:0,3:768:3:1,4:256:5:7"},
        // Ann's summary name is still her principal name; John keeps his as
        // he has no name rows left.
        {"SELECT [Name] || '|' || [Search Name] FROM [Individuals] WHERE [ID] = 5", "Ann /Smith/|ANN /SMITH/"},
        {"SELECT [Name] FROM [Individuals] WHERE [ID] = 1", "John /Smith/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column(c.sql), QString::fromLatin1(c.expected)) << c.sql;
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(RecordIntegrityTest, APersonWhosePrincipalNameMovesAwayIsNamedByWhatIsLeft)
{
    buildPeople();
    // John's principal name 1 moves to Tom (3) on its own: John is now Jack.
    doc->SetRecordMark(1, kTypeName, CTamrixDoc::kMarkAdd);
    EXPECT_EQ(doc->Tables().m_pIndNamesSet->MoveNamesTo(1, 3, true), 1);
    EXPECT_EQ(column("SELECT [Name] || '|' || [Surname] FROM [Individuals] WHERE [ID] = 1"), QStringLiteral("Jack /Smyth/|Smyth"));
    EXPECT_EQ(column("SELECT [Name] FROM [Individuals] WHERE [ID] = 3"), QStringLiteral("Tom /Smith/"));
    EXPECT_EQ(column("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = 3 ORDER BY [ID])"), QStringLiteral("1,3"));
}

TEST_F(RecordIntegrityTest, SplitOffChildLinksAndNamesTakeTheirCitations)
{
    buildPeople();
    // Tom's (3) link 2 to family 2 is cited by citation 8; Tom's name 3 gets
    // a citation; both move to the person split off.
    exec("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) VALUES "
         "(20, 3, 3, 3, 1)");
    exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Principal]) VALUES "
         "(9, 3, 2, 0, 'Thomas /Smith/', 'Smith', 0)");
    doc->SetRecordMark(2, kTypeChildLink, CTamrixDoc::kMarkAdd);
    doc->SetRecordMark(3, kTypeName, CTamrixDoc::kMarkAdd);
    EXPECT_GT(doc->Merging().SplitMarkedRecords(3), 0);
    const int newId = number("SELECT max([ID]) FROM [Individuals]");
    ASSERT_GT(newId, 6);
    EXPECT_EQ(column("SELECT group_concat([ID] || ':' || [Ind Ref]) FROM (SELECT * FROM [Citations] WHERE [ID] IN (2, 8, 20) "
                     "ORDER BY [ID])"),
        QStringLiteral("2:3,8:%1,20:%1").arg(newId));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(RecordIntegrityTest, MergingPlaceNamesKeepsOneNoteOfEachType)
{
    buildPeople();
    exec("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note]) VALUES "
         "(7, 'A', 20, 'G', 'New name'), (8, 'A', 10, 'R', 'Look in the tithe map')");
    EXPECT_GT(doc->Merging().MergePlace(10, 20), 0);
    EXPECT_EQ(column("SELECT group_concat([Note Type] || ':' || [Note], '|') FROM "
                     "(SELECT * FROM [Notes] WHERE [Ref Type] = 'A' ORDER BY [Note Type])"),
        QStringLiteral("G:New name Old name|R:Look in the tithe map"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(RecordIntegrityTest, MergingAPlaceNameIntoNothingTakesItsTargetsWithTheirSearches)
{
    buildPeople();
    exec("INSERT INTO [Research] ([ID], [Name], [Type], [Main ID], [Sub ID]) VALUES (5, 'Old Town', 258, 3, 10), "
         "(6, 'New Town', 258, 4, 20)");
    exec("INSERT INTO [Searches] ([ID], [Research ID], [Name]) VALUES (2, 5, 'Town book'), (3, 6, 'Town hall')");
    EXPECT_GT(doc->Merging().MergePlace(10, 0), 0);
    EXPECT_EQ(column("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Research] ORDER BY [ID])"), QStringLiteral("1,2,3,6"));
    EXPECT_EQ(column("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Searches] ORDER BY [ID])"), QStringLiteral("1,3"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(RecordIntegrityTest, DeletingAPersonTakesTheMarksOfTheirNamesAndChildLinks)
{
    buildPeople();
    doc->SetRecordMark(3, kTypeName, CTamrixDoc::kMarkAdd);   // Tom's name
    doc->SetRecordMark(1, kTypeName, CTamrixDoc::kMarkAdd);   // John's
    doc->SetRecordMark(2, kTypeChildLink, CTamrixDoc::kMarkAdd); // Tom's link
    doc->SetRecordMark(3, kTypeChildLink, CTamrixDoc::kMarkAdd); // Ann's
    EXPECT_GT(doc->Tables().m_pIndividualsSet->DeleteWithLinks(3, 0), 0);
    EXPECT_EQ(doc->SetRecordMark(3, kTypeName, CTamrixDoc::kMarkQuery), 0);
    EXPECT_EQ(doc->SetRecordMark(2, kTypeChildLink, CTamrixDoc::kMarkQuery), 0);
    EXPECT_EQ(doc->SetRecordMark(1, kTypeName, CTamrixDoc::kMarkQuery), 1);
    EXPECT_EQ(doc->SetRecordMark(3, kTypeChildLink, CTamrixDoc::kMarkQuery), 1);
}

TEST_F(RecordIntegrityTest, DeletingAFamilyTakesTheMarksOfItsChildLinks)
{
    buildPeople();
    doc->SetRecordMark(3, kTypeChildLink, CTamrixDoc::kMarkAdd); // Ann's link to family 2
    doc->SetRecordMark(1, kTypeChildLink, CTamrixDoc::kMarkAdd); // Tom's to family 1
    CFamSet families(db);
    families.Open();
    EXPECT_GT(families.DeleteFamily(2, 0), 0);
    EXPECT_EQ(number("SELECT count(*) FROM [Child to Family Links] WHERE [ID] = 3"), 0);
    EXPECT_EQ(doc->SetRecordMark(3, kTypeChildLink, CTamrixDoc::kMarkQuery), 0);
    EXPECT_EQ(doc->SetRecordMark(1, kTypeChildLink, CTamrixDoc::kMarkQuery), 1);
}

TEST_F(RecordIntegrityTest, ASpouseRemovedFromAFamilyTakesItsMarriageDateAtTheNextRefresh)
{
    buildPeople();
    // Will (6) and Ann (5) have a family without events, with a marriage
    // date no refresh would give; family 2 has the same stale date.
    exec("INSERT INTO [Families] ([ID], [Father], [Mother], [Flags], [Marriage Date]) VALUES (3, 6, 5, 0, 11110101)");
    exec("INSERT INTO [Spouse to Family Links] ([ID], [Spouse Ref], [Family Ref]) VALUES (5, 6, 3), (6, 5, 3)");
    exec("UPDATE [Families] SET [Marriage Date] = 11110101 WHERE [ID] = 2");
    EXPECT_GT(CSpousetoFamSet(db).RemoveSpouseFromAll(6, nullptr), 0) << allMessages().toStdString();
    doc->FlushPendingChanges();
    // Family 3 has an unknown father now, and no couple's event dates it;
    // family 2 was not queued.
    EXPECT_EQ(column("SELECT group_concat([ID] || ':' || ([Father] < 0) || ':' || [Marriage Date]) FROM "
                     "(SELECT * FROM [Families] WHERE [ID] > 1 ORDER BY [ID])"),
        QStringLiteral("2:0:11110101,3:1:0"));
}

TEST_F(RecordIntegrityTest, MergingResearchersLeavesNoStampOfTheMergedOne)
{
    exec("INSERT INTO [Researchers] ([ID], [Name]) VALUES (3, 'Old'), (7, 'New')");
    exec("INSERT INTO [Notes] ([ID], [Ref Type], [Ref], [Note Type], [Note], [Researcher]) VALUES "
         "(1, 'R', 3, 'G', 'Old notes', 3), (2, 'R', 7, 'G', 'New notes', 7), (3, 'I', 1, 'G', 'Other', 3)");
    exec("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Name], [Researcher]) VALUES (5, 'NICK', 1033, 'Nickname', 3)");
    doc->SetCurrentResearcher(3);
    EXPECT_GT(doc->Merging().MergeResearcher(7, 3), 0);
    QStringList stamped;
    for (const QVariantList& table : db->Query(QStringLiteral(
             "SELECT m.name FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = 'table' "
             "AND p.name = 'Researcher'"))) {
        const QString name = table.value(0).toString();
        if (value(QStringLiteral("SELECT count(*) FROM [%1] WHERE [Researcher] = 3").arg(name)).toInt() > 0)
            stamped.append(name);
    }
    EXPECT_TRUE(stamped.isEmpty()) << stamped.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(column("SELECT [Researcher] FROM [Identifier Types]"), QStringLiteral("7"));
    EXPECT_EQ(number("SELECT count(*) FROM [Notes] WHERE [Researcher] = 7"), 2);
}

// ---- Splitting -------------------------------------------------------------

TEST_F(RecordIntegrityTest, SplitComposesBothPeoplesNamesAndTakesTheNewRow)
{
    buildPeople();
    // A person with a higher id than the new one would get, if ids were
    // reused, and the marked name 7 of John.
    doc->SetRecordMark(7, kTypeName, CTamrixDoc::kMarkAdd);
    doc->SetRecordMark(2, kTypeEvent, CTamrixDoc::kMarkAdd);
    EXPECT_GT(doc->Merging().SplitMarkedRecords(1), 0);
    const int newId = number("SELECT max([ID]) FROM [Individuals]");
    EXPECT_EQ(newId, 7);
    EXPECT_EQ(number("SELECT [Ind ID] FROM [Individual Names] WHERE [ID] = 7"), newId);
    EXPECT_EQ(column("SELECT [Surname] FROM [Individuals] WHERE [ID] = 7"), QStringLiteral("Smyth"));
    EXPECT_EQ(column("SELECT [Surname] FROM [Individuals] WHERE [ID] = 1"), QStringLiteral("Smith"));
    EXPECT_EQ(number("SELECT [Primary] FROM [Events] WHERE [ID] = 2"), newId);
    EXPECT_TRUE(doc->PendingChanges().Individuals().contains(1));
    EXPECT_TRUE(doc->PendingChanges().Individuals().contains(newId));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// ---- Ids never reused ------------------------------------------------------

TEST_F(RecordIntegrityTest, ANewPersonNeverTakesTheIdOfADeletedOne)
{
    buildPeople();
    CIndividualsSet people(db);
    people.Open();
    // Delete the highest person, then add one: the id is new.
    EXPECT_GT(people.DeleteWithLinks(6, 0), 0);
    people.AddNew();
    people.m_Name = QStringLiteral("New /Person/");
    people.Update();
    const int first = number("SELECT max([ID]) FROM [Individuals]");
    EXPECT_EQ(first, 7);
    EXPECT_EQ(number("SELECT seq FROM sqlite_sequence WHERE name = 'Individuals'"), 7);
    EXPECT_GT(people.DeleteWithLinks(7, 0), 0);
    people.AddNew();
    people.Update();
    EXPECT_EQ(number("SELECT max([ID]) FROM [Individuals]"), 8);
    EXPECT_EQ(number("SELECT count(*) FROM [Individuals] WHERE [ID] IN (6, 7)"), 0);
}

TEST_F(RecordIntegrityTest, APersonMergedAwayKeepsTheirIdFromNewPeople)
{
    // People 1 to 6 came from another tool: no id was issued by this one.
    buildPeople();
    EXPECT_GT(doc->Merging().MergeIndividual(1, 6), 0);
    CIndividualsSet people(db);
    people.Open();
    people.AddNew();
    people.m_Name = QStringLiteral("New /Person/");
    people.Update();
    EXPECT_EQ(column("SELECT group_concat([ID]) FROM (SELECT [ID] FROM [Individuals] ORDER BY [ID])"), QStringLiteral("1,2,3,4,5,7"));
}

TEST_F(RecordIntegrityTest, MergingTwoEntriesOfOneChildKeepsOneLinkToTheirFamily)
{
    buildPeople();
    // Ann (5) is Tom (3) entered again: both are children of family 2.
    EXPECT_GT(doc->Merging().MergeIndividual(3, 5), 0);
    EXPECT_EQ(column("SELECT group_concat([Child Ref] || ':' || [Family Ref]) FROM "
                     "(SELECT * FROM [Child to Family Links] ORDER BY [ID])"),
        QStringLiteral("3:1,3:2"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(RecordIntegrityTest, DeletingAPlaceClearsSourcesKeptAtOneOfItsNames)
{
    buildPeople();
    // Source 2 is kept at place name 10 (repository type 34), source 3 by
    // person 10's namesake id in another kind (type 0, person 3).
    exec("INSERT INTO [Sources] ([ID], [Name], [Repository Type], [Repository Ref]) VALUES "
         "(2, 'Town chest', 34, 10), (3, 'Family bible', 0, 3), (4, 'Other chest', 34, 20)");
    CPlacesSet places(db);
    places.Open();
    EXPECT_GT(places.DeletePlace(3, 0), 0);
    EXPECT_EQ(column("SELECT group_concat([ID] || ':' || [Repository Type] || ':' || [Repository Ref]) FROM "
                     "(SELECT * FROM [Sources] WHERE [ID] > 1 ORDER BY [ID])"),
        QStringLiteral("2:34:0,3:0:3,4:34:20"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// ---- Deleting a person -----------------------------------------------------

TEST_F(RecordIntegrityTest, DeletingAPersonCascadesThroughEachKindsOwnDelete)
{
    buildPeople();
    exec("INSERT INTO [Correspondence] ([ID], [SR], [Type], [Correspondent Type], [Correspondent], [Name]) VALUES "
         "(1, '1', 0, 0, 4, 'Letter'), (2, '1', 0, 60, 4, 'To researcher 4')");
    exec("INSERT INTO [Researchers] ([ID], [Name]) VALUES (4, 'Four')");
    doc->SetRecordMark(4, kTypeIndividual, CTamrixDoc::kMarkAdd);
    CIndividualsSet people(db);
    people.Open();
    EXPECT_GT(people.DeleteWithLinks(4, 0), 0);
    const struct
    {
        const char* sql;
        const char* expected;
    } cases[] = {
        // His own events (the death) went with their citations; the family
        // with a known wife stays with an unknown father in his place, and
        // the marriage without him (the pair tag keeps no unknown person).
        {"SELECT group_concat([ID] || ':' || [Primary]) FROM (SELECT * FROM [Events] ORDER BY [ID])",
            "1:1,2:1,3:1,4:0"},
        {"SELECT [Father] FROM [Families] WHERE [ID] = 2", "-2"},
        {"SELECT group_concat([Correspondent]) FROM (SELECT * FROM [Correspondence] ORDER BY [ID])", "0,4"},
        {"SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'I'", "0"},
        {"SELECT count(*) FROM [List Links] WHERE [Ref Type] = 'I'", "0"},
        // Nothing of anyone else went.
        {"SELECT count(*) FROM [Individuals]", "5"},
        {"SELECT count(*) FROM [Witnesses]", "2"},
        {"SELECT count(*) FROM [Child to Family Links]", "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column(c.sql), QString::fromLatin1(c.expected)) << c.sql;
    EXPECT_EQ(doc->SetRecordMark(4, kTypeIndividual, CTamrixDoc::kMarkQuery), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// ---- Deleting an event tag ----------------------------------------------------

TEST_F(RecordIntegrityTest, TheLastDefinitionOfATagInUseStaysForItsEvents)
{
    buildPeople();
    exec("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('OCCU', 1031, 'Beruf')");
    CEventTagsSet tags(db);
    tags.Open();
    const auto deleteRow = [&](const char* tag, int language, int answer) {
        for (tags.MoveFirst(); !tags.IsEOF(); tags.MoveNext()) {
            if (tags.m_Tag == QLatin1String(tag) && tags.m_Language == language) {
                messages().Clear();
                messages().Script(answer);
                return tags.DeleteTag(false);
            }
        }
        return -1;
    };
    // Another language's row remains: no question, the row goes.
    EXPECT_EQ(deleteRow("OCCU", 1031, IDYES), 1);
    EXPECT_TRUE(messages().Messages().isEmpty());
    // The last row of a tag that events use: asked with their count.
    EXPECT_EQ(deleteRow("DEAT", 1033, IDNO), 0);
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_TRUE(messages().LastText().startsWith(QLatin1String("1 event is of the type"))) << messages().LastText().toStdString();
    EXPECT_EQ(column("SELECT group_concat([Language]) FROM [Event Tags] WHERE [Tag] = 'DEAT'"), QStringLiteral("1033"));
    EXPECT_EQ(deleteRow("DEAT", 1033, IDYES), 1);
    EXPECT_EQ(column("SELECT group_concat([Language]) FROM [Event Tags] WHERE [Tag] = 'DEAT'"), QStringLiteral("0"));
    // A tag no event uses goes without a question.
    exec("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('GRAD', 1033, 'Graduation')");
    tags.Requery();
    EXPECT_EQ(deleteRow("GRAD", 1033, IDNO), 1);
    EXPECT_EQ(number("SELECT count(*) FROM [Event Tags] WHERE [Tag] = 'GRAD'"), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

// ---- All or nothing under engine failures -----------------------------------

// Each multi-row operation on the fixture, with a write failing at every
// position in turn: the database is unchanged and the operation says it
// failed; the run that gets through leaves no dangling reference.
class AllOrNothingTest : public RecordIntegrityTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        RecordIntegrityTest::SetUp();
        buildPeople();
        exec("INSERT INTO [Event Roles] ([Tag], [Role], [Language], [Sequence]) VALUES "
             "('MARR', 'Best man', 1033, 1), ('MARR', 'Best man', 0, 2), ('DEAT', 'Mourner', 1033, 1)");
        exec("UPDATE [Witnesses] SET [Role] = 'Best man'");
        exec("INSERT INTO [Event Templates] ([Tag], [Name], [Language], [Sequence]) VALUES "
             "('OCCU', 'Smith', 1033, 1), ('OCCU', 'Smith', 0, 2), ('DEAT', 'Drowned', 1033, 1)");
        exec("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Name]) VALUES (5, 'NICK', 1033, 'Nickname')");
        exec("UPDATE [Individual Names] SET [Type] = 5 WHERE [ID] IN (5, 7)");
        exec("INSERT INTO [Individual Names] ([ID], [Ind ID], [Sequence], [Type], [Name], [Surname], [Principal]) VALUES "
             "(8, 4, 2, 0, 'Jon /Smith/', 'Smith', 0)");
        // Texts that point at person 1 and at citation 4.
        exec("UPDATE [Events] SET [Sentence] = '[P] wed [I1] [S4]' WHERE [ID] = 2");
        exec("UPDATE [Citations] SET [Lead Text] = 'Said by [I1]' WHERE [ID] = 7");
        exec("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) VALUES "
             "('I', 1, 'E1', 2), ('S', 4, 'E1', 2), ('I', 1, 'TL', 7)");
        // Flags of both men: the merge drops the merged man's rows, one of
        // them a flag the kept man has too.
        exec("INSERT INTO [Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES (1, 'SAIL', 1033, 'Sailor'), "
             "(2, 'SOLD', 1033, 'Soldier')");
        exec("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (1, 1), (4, 1), (4, 2)");
        doc->SetRecordMark(7, kTypeName, CTamrixDoc::kMarkAdd);
        doc->SetRecordMark(2, kTypeEvent, CTamrixDoc::kMarkAdd);
        doc->SetRecordMark(1, kTypeChildLink, CTamrixDoc::kMarkAdd);
    }
    // The operation's result, positive when it did its work.
    int operate(const QString& name)
    {
        messages().Clear();
        messages().Script({IDOK, IDOK, IDOK});
        if (name == QLatin1String("MergeIndividual"))
            return doc->Merging().MergeIndividual(1, 4);
        if (name == QLatin1String("SplitMarkedRecords"))
            return doc->Merging().SplitMarkedRecords(1);
        if (name == QLatin1String("MergeEvents"))
            return doc->Tables().m_pEventsSet->MergeEvents(2, 4) ? 1 : 0;
        if (name == QLatin1String("MergePlace"))
            return doc->Merging().MergePlace(10, 20);
        if (name == QLatin1String("DeleteEvent"))
            return doc->Tables().m_pEventsSet->FindByID(1) ? doc->Tables().m_pEventsSet->DeleteEvent(0, 0) : 0;
        if (name == QLatin1String("DeleteWithLinks"))
            return doc->Tables().m_pIndividualsSet->DeleteWithLinks(4, 0);
        if (name == QLatin1String("MoveNamesTo"))
            return doc->Tables().m_pIndNamesSet->MoveNamesTo(4, 1);
        if (name == QLatin1String("MoveChildren"))
            return CChildtoFamSet(db).MoveChildren(2, 1);
        if (name == QLatin1String("DeleteTypeWithRefs")) {
            CIdentTypesSet types(db);
            types.Open();
            types.MoveFirst();
            return types.IsEOF() ? 0 : types.DeleteTypeWithRefs(false);
        }
        if (name == QLatin1String("DeleteRole")) {
            CEventRoleSet roles(db);
            roles.Open();
            return roles.DeleteRole(QStringLiteral("MARR"), QStringLiteral("Best man"), 0);
        }
        if (name == QLatin1String("RenameRole")) {
            CEventRoleSet roles(db);
            roles.Open();
            return roles.RenameRole(QStringLiteral("MARR"), QStringLiteral("Best man"), 0, QStringLiteral("Groomsman"));
        }
        int events = 0;
        if (name == QLatin1String("DeleteTemplate")) {
            CEventTemplatesSet templates(db);
            templates.Open();
            const int deleted = templates.DeleteTemplate(QStringLiteral("OCCU"), QStringLiteral("Smith"), 0, events);
            return deleted > 0 && events > 0 ? deleted : 0;
        }
        if (name == QLatin1String("RenameTemplate")) {
            CEventTemplatesSet templates(db);
            templates.Open();
            const int renamed = templates.RenameTemplate(
                QStringLiteral("OCCU"), QStringLiteral("Smith"), 0, QStringLiteral("Farrier"), events);
            return renamed > 0 && events > 0 ? renamed : 0;
        }
        if (name == QLatin1String("DeleteTag")) {
            CEventTagsSet& tags = *doc->Tables().m_pEventTagsSet;
            if (!tags.IsOpen())
                tags.Open();
            for (tags.MoveFirst(); !tags.IsEOF(); tags.MoveNext()) {
                if (tags.m_Tag == QLatin1String("DEAT")) {
                    // The tag's last row, used by an event: asked Yes or No.
                    messages().Clear();
                    messages().Script(IDYES);
                    return tags.DeleteTag(true);
                }
            }
            return 0;
        }
        if (name == QLatin1String("DeleteFamily")) {
            CFamSet families(db);
            families.Open();
            return families.DeleteFamily(1, 0);
        }
        if (name == QLatin1String("RemoveSpouseFromAll"))
            return CSpousetoFamSet(db).RemoveSpouseFromAll(2, nullptr);
        if (name == QLatin1String("ReplaceParent")) {
            CFamSet families(db);
            families.Open();
            return families.FindByID(1) ? families.ReplaceParent(1, 4) : 0;
        }
        if (name == QLatin1String("DeleteCitations"))
            return CCitationsSet(db).DeleteCitations(kWitnessItems.first, kWitnessItems.last, 2);
        if (name == QLatin1String("DeleteWitnesses"))
            return CWitnessesSet(db).DeleteForIndividual(6);
        if (name == QLatin1String("RepointFieldCodes"))
            return CFieldCodesLinkSet(db).RepointFieldCodes(QStringLiteral("I"), 1, 4);
        ADD_FAILURE() << "no operation " << name.toStdString();
        return 0;
    }
};

TEST_P(AllOrNothingTest, FailsWholeAtEveryWrite)
{
    const QString name = QString::fromLatin1(GetParam());
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return operate(name) > 0; }, name);
    EXPECT_GT(writes, 1);
    // The merged man's flags are the kept man's, once each.
    if (name == QLatin1String("MergeIndividual")) {
        EXPECT_EQ(column("SELECT group_concat([Ind ID] || ':' || [Flag ID]) FROM "
                         "(SELECT * FROM [Individual Flags] ORDER BY [Ind ID], [Flag ID])"),
            QStringLiteral("1:1,1:2"));
    }
    EXPECT_TRUE(NoDanglingReferences(*db));
    EXPECT_EQ(db->GetTransactionLevel(), 0);
}

INSTANTIATE_TEST_SUITE_P(Operations, AllOrNothingTest,
    ::testing::Values("MergeIndividual", "SplitMarkedRecords", "MergeEvents", "MergePlace", "DeleteEvent",
        "DeleteWithLinks", "MoveNamesTo", "MoveChildren", "DeleteTypeWithRefs", "DeleteRole", "RenameRole",
        "DeleteTemplate", "RenameTemplate", "DeleteTag", "DeleteFamily", "RemoveSpouseFromAll", "ReplaceParent",
        "DeleteCitations", "DeleteWitnesses", "RepointFieldCodes"),
    [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
