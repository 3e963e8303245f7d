// Research targets and searches: how a target reads, the research status
// of a record, deleting a target with what hangs on it, and the targets of
// a record following it through merges and deletes.
#include "database/OpenDocumentFixture.h"

#include "database/RecordMerge.h"
#include "model/PlacesSet.h"
#include "model/RecordKinds.h"
#include "model/RecordPicker.h"
#include "model/ResearchSet.h"
#include "model/SearchesSet.h"
#include "platform/MessageBoxes.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <memory>

namespace {

// Small document with two persons, two places and a source, and one CResearchSet open on it. A
// target's type has two parts: the low byte is the kind of record (0 person, 1 family, 2 place, 3
// source, 4 general) and the bits above it the sub part (0x100 name, 0x200 parents, 0x300 event,
// 0x400 other text). So 0x102 is a name of a place. The main id points at the record, the sub id
// at the name, family or event.
class ResearchTargetsTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the set is built on the db inherited from it.
        OpenDocumentTest::SetUp();
        targets = std::make_unique<CResearchSet>(db);
        // The ids 10 and 20 occur both among the names of persons and among those of places, so a
        // sub id means something only together with the type of its target.
        const char* const rows[] = {
            "INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (1, 'John /Smith/', 'Smith'), "
            "(2, 'Jon /Smyth/', 'Smyth')",
            "INSERT INTO [Individual Names] ([ID], [Ind ID], [Name], [Surname]) VALUES (10, 1, 'Johnny /Smith/', 'Smith'), "
            "(20, 2, 'Jon /Smyth/', 'Smyth')",
            "INSERT INTO [Places] ([ID], [Level]) VALUES (1, 5), (2, 5)",
            "INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Name], [Flags], [Sequence]) VALUES "
            "(10, 1, 5, 'Hythe', 1, 1), (11, 1, 5, 'Hithe', 0, 2), (20, 2, 5, 'Saltwood', 1, 1)",
            "INSERT INTO [Sources] ([ID], [Name]) VALUES (1, 'Parish register')",
        };
        for (const char* sql : rows)
            db->Execute(QString::fromUtf8(sql));
        targets->Open();
    }
    // A target row with its columns; the id.
    int Target(int type, int mainId, int subId, const QString& mainName = QString(), const QString& subName = QString(),
        const QString& name = QString())
    {
        targets->AddNew();
        targets->SetFieldLong(targets->m_Type, type);
        targets->SetFieldLong(targets->m_MainID, mainId);
        targets->SetFieldLong(targets->m_SubID, subId);
        targets->SetFieldText(targets->m_MainName, mainName);
        targets->SetFieldText(targets->m_SubName, subName);
        targets->SetFieldText(targets->m_Name, name);
        // In the empty table the ids count up from 1 in the order of the calls. Several tests have
        // these ids written into their expected texts, so adding or moving a call there changes
        // them.
        return targets->UpdateNewRow();
    }
    // A stop date of 0 makes an open search, any other value used here a stopped one. The priority
    // is fixed at 3.
    void Search(int target, int stopDate)
    {
        db->Execute(QStringLiteral("INSERT INTO [Searches] ([Research ID], [Name], [Stop Date], [Priority]) VALUES (?, 's', ?, 3)"),
            {target, stopDate});
    }
    QString Shown(int id)
    {
        // An EXPECT and not an ASSERT, since a fatal gtest check can't be used in a function that
        // returns a value.
        EXPECT_TRUE(targets->FindByID(id));
        return targets->GetDisplayName();
    }
    QString Targets()
    {
        // One "id:type:main:sub" entry for each target. The type prints in decimal, so 0x100 reads
        // 256 and 0x402 reads 1026. The inner query sorts the rows before they are joined, which
        // keeps the text comparable.
        return value(QStringLiteral("SELECT group_concat(x, ' ') FROM (SELECT [ID] || ':' || [Type] || ':' || [Main ID] || ':' "
                                    "|| [Sub ID] AS x FROM [Research] ORDER BY [ID])"))
            .toString();
    }

    std::unique_ptr<CResearchSet> targets;
};

TEST_F(ResearchTargetsTest, ANewTargetIsAGeneralOneWithoutRecords)
{
    // Untouched, a new row is no change, so a window does not write it.
    targets->AddNew();
    EXPECT_FALSE(targets->HasChangedFields());
    targets->CancelUpdate();
    EXPECT_EQ(count(QStringLiteral("Research")), 0);

    targets->AddNew();
    targets->SetFieldText(targets->m_MainName, QStringLiteral("Emigration"));
    targets->Update();
    // Only the main name was set, so type 4 and the two zero ids are the defaults of a new row.
    EXPECT_EQ(value(QStringLiteral("SELECT [Type] || ':' || [Main ID] || ':' || [Sub ID] FROM [Research]")).toString(),
        QStringLiteral("4:0:0"));
}

TEST_F(ResearchTargetsTest, TheDisplayNameNamesTheRecordsOrTheTexts)
{
    // For a general target the main name comes first and the name stands in when it is empty:
    // "Census" with the sub name "1851" reads "Census: 1851". For a record the name is looked up
    // and loses its slashes, and a missing record shows its kind and number in brackets. A sub id
    // must belong to the main record, or the quotes stay empty. Without a sub id the stored sub
    // name is shown.
    const struct {
        int type;
        int main;
        int sub;
        const char* mainName;
        const char* subName;
        const char* name;
        const char* shown;
    } cases[] = {
        {4, 0, 0, "", "", "Ships to Canada", "Ships to Canada"},
        {4, 0, 0, "Emigration", "", "ignored", "Emigration"},
        {4, 0, 0, "", "1851", "Census", "Census: 1851"},
        {4, 12, 0, "", "", "", "[12]"},
        {0, 1, 0, "", "", "", "John Smith"},
        {0, 99, 0, "", "", "", "[Ind 99]"},
        {0x100, 99, 0, "", "Jack", "", "[Ind 99]: name \"Jack\""},
        {0x100, 1, 10, "", "", "", "John Smith: name \"Johnny Smith\""},
        {0x100, 1, 20, "", "", "", "John Smith: name \"\""}, // the name is another person's
        {0x400, 1, 0, "", "military records", "", "John Smith: military records"},
        {1, 77, 0, "", "", "", "[Family 77]"},
        {2, 1, 0, "", "", "", "Hythe"},
        {0x102, 1, 11, "", "", "", "Hythe: name \"Hithe\""},
        {0x102, 1, 20, "", "", "", "Hythe: name \"\""},
        {0x402, 2, 0, "", "tithe map", "", "Saltwood: tithe map"},
        {2, 99, 0, "", "", "", "[Place 99]"},
        {3, 1, 0, "", "", "", "Parish register"},
        {3, 9, 0, "", "", "", "[Source 9]"},
    };
    for (const auto& c : cases) {
        const int id = Target(c.type, c.main, c.sub, QString::fromUtf8(c.mainName), QString::fromUtf8(c.subName),
            QString::fromUtf8(c.name));
        EXPECT_EQ(Shown(id), QString::fromUtf8(c.shown)) << c.type << "/" << c.main << "/" << c.sub;
    }
    // Parents: only a family the person is a child of; an event: the event
    // as it reads for the person.
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (3, 2, 0), (4, 2, 0)"));
    // Families 3 and 4 have the same father, but only family 3 has person 1 as a child. That link
    // alone decides whether the parents are named.
    db->Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([ID], [Child Ref], [Family Ref]) VALUES (1, 1, 3)"));
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('BIRT', 1033, 'Birth')"));
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary]) VALUES (5, 'BIRT', 1)"));
    const QString parents = Shown(Target(0x200, 1, 3));
    // "John Smith: parents " is 20 characters long, so a greater size proves that some text for
    // the parents follows, without fixing its wording.
    EXPECT_TRUE(parents.startsWith(QLatin1String("John Smith: parents ")) && parents.size() > 20) << parents.toStdString();
    EXPECT_EQ(Shown(Target(0x200, 1, 4)), QStringLiteral("John Smith: parents ")) << "not his parents' family";
    const QString event = Shown(Target(0x300, 1, 5));
    // The prefix is 12 characters long; anything beyond it is the text of the event.
    EXPECT_TRUE(event.startsWith(QLatin1String("John Smith: ")) && event.size() > 12) << event.toStdString();
    // The two texts are read from the row the set stands on, so the row must be found first. They
    // are the halves of the display name without the word "name" and the quotes.
    ASSERT_TRUE(targets->FindByID(Target(0x100, 1, 10)));
    EXPECT_EQ(targets->GetMainText(), QStringLiteral("John Smith"));
    EXPECT_EQ(targets->GetSubText(), QStringLiteral("Johnny Smith"));
    ASSERT_TRUE(targets->FindByID(Target(0x402, 2, 0, QString(), QStringLiteral("tithe map"))));
    EXPECT_EQ(targets->GetMainText(), QStringLiteral("Saltwood"));
    EXPECT_EQ(targets->GetSubText(), QStringLiteral("tithe map"));
}

TEST_F(ResearchTargetsTest, ResearchStatusOfARecord)
{
    EXPECT_EQ(targets->GetTargetStatus(0, 1, 0, QString()), kResearchNoTarget);
    const int id = Target(0, 1, 0);
    EXPECT_EQ(targets->GetTargetStatus(0, 1, 0, QString()), kResearchNoSearches);
    // One open and one stopped search: a single open one is enough for the whole target to count
    // as open.
    Search(id, 0);
    Search(id, 185106212);
    EXPECT_EQ(targets->GetTargetStatus(0, 1, 0, QString()), kResearchOpenSearch);
    // No condition on the update, so both searches are stopped now and the status changes with
    // them.
    db->Execute(QStringLiteral("UPDATE [Searches] SET [Stop Date] = 186001012"));
    EXPECT_EQ(targets->GetTargetStatus(0, 1, 0, QString()), kResearchAllStopped);
    EXPECT_EQ(targets->GetTargetStatus(0, 2, 0, QString()), kResearchNoTarget) << "another person";
    EXPECT_EQ(targets->GetTargetStatus(0x400, 1, 0, QString()), kResearchNoTarget) << "another type";
    // A sub part by its text: its beginning, in its own letter case.
    Target(0x400, 1, 0, QString(), QStringLiteral("Military records"));
    // "Military" is the beginning of the stored "Military records" and finds it. The new target
    // has no searches of its own, and those of the person's plain target don't count for it.
    EXPECT_EQ(targets->GetTargetStatus(0x400, 1, 0, QStringLiteral("Military")), kResearchNoSearches);
    EXPECT_EQ(targets->GetTargetStatus(0x400, 1, 0, QStringLiteral("military")), kResearchNoTarget);
}

TEST_F(ResearchTargetsTest, DeletingATargetTakesItsSearchesLinksAndListEntriesAndReportsTheCount)
{
    const int id = Target(4, 0, 0, QStringLiteral("Emigration"));
    const int other = Target(4, 0, 0, QStringLiteral("Other"));
    // Three searches, two open and one stopped; all of them must go, whatever their stop date.
    for (int stop : {0, 0, 186001012})
        Search(id, stop);
    Search(other, 0);
    db->Execute(QStringLiteral("INSERT INTO [Project Objectives] ([ID], [Name], [Parent ID]) VALUES (1, 'P', 0), (2, 'Q', 1)"));
    // The first target hangs on both objectives and the other one only on objective 2, so one link
    // must be left after the delete.
    db->Execute(QStringLiteral("INSERT INTO [Project to Research Links] ([Project Ref], [Research Ref], [Sequence]) VALUES "
                               "(1, ?1, 0), (2, ?1, 0), (2, ?2, 1)"),
        {id, other});
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (1, 'To do', 'K', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'K', ?1), (1, 'K', ?2)"),
        {id, other});
    // A correspondence note under the target's number must stay: notes of
    // targets are filed under H.
    db->Execute(QStringLiteral("INSERT INTO [Correspondence] ([ID], [Name]) VALUES (?, 'Letter')"), {id});
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('K', ?, 'G', 'letter')"), {id});
    int deleted = 0;
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // Scripted inside the lambda, so that each run of it has its own OK waiting for the
        // message. The count is kept outside because the lambda itself only returns whether it
        // succeeded.
        messages().Script(IDOK);
        deleted = targets->DeleteWithLinks(id, 0x01);
        return deleted > 0;
    }, QStringLiteral("delete target"));
    // One target, three searches, two project links and one list entry make 7.
    EXPECT_EQ(deleted, 7);
    EXPECT_TRUE(messages().LastText().contains(QLatin1String("7 records deleted"))) << messages().LastText().toStdString();
    // A single id left converts to a number. Two ids joined by a comma would not convert and would
    // give 0, so this also proves that just one row remains.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID]) FROM [Research]")).toInt(), other);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Searches] WHERE [Research ID] = ?"), {other}).toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("Searches")), 1);
    EXPECT_EQ(count(QStringLiteral("Project to Research Links")), 1);
    EXPECT_EQ(count(QStringLiteral("List Links")), 1);
    // What remains is the note of the letter, filed under K with the same number as the deleted
    // target.
    EXPECT_EQ(count(QStringLiteral("Notes")), 1);
    EXPECT_EQ(count(QStringLiteral("Project Objectives")), 2);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(ResearchTargetsTest, TheTargetsOfARecordGoWithItWhateverTheirSubPart)
{
    // Four targets of person 1: the person itself, a name, an event and another text. Only the
    // name target has a sub id.
    for (int type : {0, 0x100, 0x300, 0x400})
        Target(type, 1, type == 0x100 ? 10 : 0, QString(), QStringLiteral("x"));
    Target(0, 2, 0);
    // H is the letter for notes of targets, so this one belongs to target 1 and must go with it.
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('H', 1, 'R', 'n')"));
    int deleted = 0;
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // Type 0 stands for the person with every sub part here, unlike GetTargetStatus, where 0
        // and 0x400 are kept apart.
        deleted = targets->DeleteTargets(0, 1, 0);
        return deleted > 0;
    }, QStringLiteral("delete targets"));
    EXPECT_EQ(deleted, 5) << "four targets and a note";
    // Target 5 belongs to person 2 and is the only one left.
    EXPECT_EQ(Targets(), QStringLiteral("5:0:2:0"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(ResearchTargetsTest, MergingIndividualsTakesEveryTargetOfTheMergedOne)
{
    // One target of each sub part on person 2, the one that is merged away. They get the ids 1 to
    // 5.
    for (int type : {0, 0x100, 0x200, 0x300, 0x400})
        Target(type, 2, type == 0x100 ? 20 : 0, QString(), QStringLiteral("x"));
    // Target 6 points at this family, so it has to exist for the sweep for dangling references at
    // the end.
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID]) VALUES (2)"));
    Target(1, 2, 0); // a family target with the same number stays
    int changed = 0;
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        // The first id is the person that stays, the second the one that is merged into it.
        changed = doc->Merging().MergeIndividual(1, 2);
        return changed > 0;
    }, QStringLiteral("merge individuals"));
    // The main id changes from 2 to 1 in the first five targets. Sub id 20 stays as it is, because
    // the name row itself moves over to person 1 and keeps its id. Target 6 has type 1, where the
    // 2 is a family.
    EXPECT_EQ(Targets(), QStringLiteral("1:0:1:0 2:256:1:20 3:512:1:0 4:768:1:0 5:1024:1:0 6:1:2:0"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Ind ID] FROM [Individual Names] WHERE [ID] = 20")).toInt(), 1);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(ResearchTargetsTest, APlaceDeleteAndMergeTakeEveryTargetOfThePlace)
{
    Target(2, 1, 0);
    Target(0x102, 1, 11);
    Target(0x402, 1, 0, QString(), QStringLiteral("tithe"));
    Target(0x402, 2, 0, QString(), QStringLiteral("castle"));
    Target(0x102, 2, 20);
    Target(0, 1, 0); // a person with the place's number
    CPlacesSet places(db);
    places.Open();
    // Place 1 stays and takes over targets 4 and 5 of place 2.
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return places.MergePlaces(1, 2) > 0; }, QStringLiteral("merge places"));
    // Types 258 and 1026 are 0x102 and 0x402. The name target with sub id 20 still fits, now under
    // place 1.
    EXPECT_EQ(Targets(), QStringLiteral("1:2:1:0 2:258:1:11 3:1026:1:0 4:1026:1:0 5:258:1:20 6:0:1:0"));
    // After the merge the first five targets all hang on place 1, so this one delete has to remove
    // those that came from place 2 as well.
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return places.DeletePlace(1, 0) > 0; }, QStringLiteral("delete place"));
    EXPECT_EQ(Targets(), QStringLiteral("6:0:1:0"));
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(ResearchTargetsTest, TypedTextsFindOrAddTheirTargets)
{
    // The part before the colon is looked up as a record and the part after it as a sub part.
    // "Hithe" is a stored name of place 1 and gives sub id 11; "Hyde" is not, so the sub id stays
    // 0 and the text is kept as the sub name. Text that names no record becomes a general target.
    const struct {
        const char* typed;
        const char* target; // type:main:sub:sub name, or main name for a general one
    } cases[] = {
        {"Hythe", "2:1:0:"},
        {"Hythe: name \"Hithe\"", "258:1:11:"},
        {"Hythe: name Hyde", "258:1:0:Hyde"},
        {"Hythe: tithe map", "1026:1:0:tithe map"},
        {"Emigration to Canada", "4:0:0:"},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        // With the last argument false the text is only looked up: 0 means not found, and no row
        // is written.
        EXPECT_EQ(targets->FindOrAddByText(typed, false, false), 0) << c.typed << ": without adding";
        const int id = targets->FindOrAddByText(typed, false, true);
        ASSERT_GT(id, 0) << c.typed;
        // COALESCE is needed because joining with NULL in SQL makes the whole text NULL.
        EXPECT_EQ(value(QStringLiteral("SELECT [Type] || ':' || [Main ID] || ':' || [Sub ID] || ':' || COALESCE([Sub Name], '') "
                                       "FROM [Research] WHERE [ID] = ?"), {id}).toString(),
            QString::fromUtf8(c.target)) << c.typed;
        EXPECT_EQ(targets->FindOrAddByText(typed, false, true), id) << c.typed << ": found again, not added";
    }
    // A general target gets the typed text in both its main name and its name.
    EXPECT_EQ(value(QStringLiteral("SELECT [Main Name] || '|' || [Name] FROM [Research] WHERE [Type] = 4")).toString(),
        QStringLiteral("Emigration to Canada|Emigration to Canada"));
    // Five texts and five rows: the repeated lookups in the loop added none.
    EXPECT_EQ(count(QStringLiteral("Research")), 5);
}

TEST_F(ResearchTargetsTest, TypedTextsAboutAPersonNameItsNamesParentsEventsAndOtherTexts)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name]) VALUES ('BIRT', 1033, 'Birth')"));
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary]) VALUES (5, 'BIRT', 1)"));
    // The event tag was written straight to the database after the document had been opened, so
    // the lookup tables are read again before the text "BIRT" is tried.
    ASSERT_TRUE(doc->ReloadLookupTables());
    // The type shows how each text was understood: 256 a name, 512 parents, 768 an event, 1024 any
    // other text. The quoted name is typed with its slashes, as stored, and finds name 10. "Brown
    // family" matches no family here, so it is kept as text with sub id 0.
    const struct {
        const char* typed;
        const char* target;
    } cases[] = {
        {"John Smith", "0:1:0:"},
        {"John Smith: parents Brown family", "512:1:0:Brown family"},
        {"John Smith: name \"Johnny /Smith/\"", "256:1:10:"},
        {"John Smith: BIRT", "768:1:5:"},
        {"John Smith: military records", "1024:1:0:military records"},
    };
    for (const auto& c : cases) {
        const int id = targets->FindOrAddByText(QString::fromUtf8(c.typed), false, true);
        ASSERT_GT(id, 0) << c.typed;
        EXPECT_EQ(value(QStringLiteral("SELECT [Type] || ':' || [Main ID] || ':' || [Sub ID] || ':' || COALESCE([Sub Name], '') "
                                       "FROM [Research] WHERE [ID] = ?"), {id}).toString(),
            QString::fromUtf8(c.target)) << c.typed;
    }
}

TEST_F(ResearchTargetsTest, ALinkedEditAsksBeforeAddingAndElseOpensThePicker)
{
    // Stands in for the picker window: it keeps the last request for the checks and returns a
    // preset answer, with -1 for a cancelled choice.
    struct Picker : CRecordPicker {
        int answer = -1;
        RecordPickerRequest asked;
        int Pick(const RecordPickerRequest& request) override
        {
            asked = request;
            return answer;
        }
    };
    auto owned = std::make_unique<Picker>();
    // Ownership goes to InstallRecordPicker on the next line, so this plain pointer is the only
    // way left to set answers and read the request. It must not be used once the previous picker
    // is put back.
    Picker* picker = owned.get();
    auto previous = InstallRecordPicker(std::move(owned));
    const int known = Target(2, 1, 0);
    EXPECT_EQ(targets->FindOrAddByName(QStringLiteral("Hythe"), 0), known) << "found without a question";
    EXPECT_TRUE(messages().Messages().isEmpty());
    // Cancel ends the call with 0, and nothing is added.
    messages().Script(IDCANCEL);
    EXPECT_EQ(targets->FindOrAddByName(QStringLiteral("Ships to Canada"), 0), 0);
    // No means that the text shall not be added, and the picker opens instead with the typed text
    // as its filter.
    messages().Script(IDNO);
    picker->answer = known;
    EXPECT_EQ(targets->FindOrAddByName(QStringLiteral("Ships to Canada"), 0), known) << "the picker's choice";
    EXPECT_EQ(picker->asked.filter, QStringLiteral("Ships to Canada"));
    EXPECT_EQ(picker->asked.recordKind, int(kKindResearch));
    // Neither Cancel nor No has added a target; there is still only the one for Hythe.
    EXPECT_EQ(count(QStringLiteral("Research")), 1);
    messages().Script(IDYES);
    const int added = targets->FindOrAddByName(QStringLiteral("Ships to Canada"), 0);
    EXPECT_GT(added, known);
    EXPECT_EQ(value(QStringLiteral("SELECT [Main Name] FROM [Research] WHERE [ID] = ?"), {added}).toString(),
        QStringLiteral("Ships to Canada"));
    picker->answer = -1;
    EXPECT_EQ(targets->FindOrAddByName(QString(), 0), 0) << "an empty text: the picker at once, cancelled";
    // The three questions are those answered Cancel, No and Yes. Neither the target found at once
    // nor the empty text asked anything.
    EXPECT_EQ(messages().Messages().size(), 3);
    InstallRecordPicker(std::move(previous));
}

TEST_F(ResearchTargetsTest, TypeAndSearchFilters)
{
    // Bit 1 lets every type through; the others are 2 shifted left by the kind in the low byte.
    // Type 0x102 has kind 2, and 2 << 2 is 8, so filter 8 passes it. 62 is all five kinds
    // together, but kind 5 would need 64 and fails. A filter of 0 passes nothing.
    const struct {
        int filter;
        int type;
        bool passes;
    } types[] = {
        {1, 0x300, true}, {2, 0, true}, {2, 0x100, true}, {2, 1, false}, {4, 0x401, true}, {8, 0x102, true},
        {16, 3, true},    {32, 4, true}, {32, 3, false},  {62, 5, false}, {0, 0, false},
    };
    for (const auto& c : types)
        EXPECT_EQ(CResearchSet::MatchesTypeFilter(c.filter, c.type), c.passes) << c.filter << "/" << c.type;

    // The set is never opened here: the filter only looks at the two members set in the loop.
    CSearchesSet search(db);
    // Bit 1 passes any search, 2 the open ones, 4 the stopped ones, and 8 goes by priority: 1
    // passes and 2 does not. One matching bit is enough, so 6 takes open and stopped searches
    // alike, while 0 takes none.
    const struct {
        int stop;
        int priority;
        int filter;
        bool passes;
    } searches[] = {
        {0, 3, 1, true}, {0, 3, 2, true},  {5, 3, 2, false}, {5, 3, 4, true}, {0, 3, 4, false},
        {0, 1, 8, true}, {5, 2, 8, false}, {5, 2, 6, true},  {0, 2, 6, true}, {0, 2, 0, false},
    };
    for (const auto& c : searches) {
        search.m_StopDate = c.stop;
        search.m_Priority = c.priority;
        EXPECT_EQ(search.MatchesFilter(c.filter), c.passes) << c.stop << "/" << c.priority << "/" << c.filter;
    }
}

TEST_F(ResearchTargetsTest, NotesKeptInTheRows)
{
    const int id = Target(4, 0, 0, QStringLiteral("Emigration"));
    QString text;
    EXPECT_TRUE(targets->SetTextByCode(id, QStringLiteral("G"), QStringLiteral("Passenger lists")));
    EXPECT_TRUE(targets->GetTextByCode(id, QStringLiteral("G"), text));
    EXPECT_EQ(text, QStringLiteral("Passenger lists"));
    // Code R has no text in the row of a target, so the read reports failure.
    EXPECT_FALSE(targets->GetTextByCode(id, QStringLiteral("R"), text));
    Search(id, 0);
    // There is only one search in the table, so the query needs no condition.
    const int searchId = value(QStringLiteral("SELECT [ID] FROM [Searches]")).toInt();
    CSearchesSet searches(db);
    EXPECT_TRUE(searches.SetTextByCode(searchId, QStringLiteral("F"), QStringLiteral("Found in 1852")));
    EXPECT_TRUE(searches.SetTextByCode(searchId, QStringLiteral("G"), QStringLiteral("Looked at the lists")));
    EXPECT_TRUE(searches.SetTextByCode(999, QStringLiteral("G"), QStringLiteral("nowhere"))) << "accepted unchanged";
    EXPECT_FALSE(searches.SetTextByCode(searchId, QStringLiteral("R"), QStringLiteral("x")));
    // Read after G was written too, so this also shows that the two codes don't overwrite each
    // other.
    EXPECT_TRUE(searches.GetTextByCode(searchId, QStringLiteral("F"), text));
    EXPECT_EQ(text, QStringLiteral("Found in 1852"));
    // Code G of a search is its Description column.
    EXPECT_EQ(value(QStringLiteral("SELECT [Description] FROM [Searches]")).toString(), QStringLiteral("Looked at the lists"));
}

} // namespace
