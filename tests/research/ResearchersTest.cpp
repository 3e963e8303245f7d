// Researchers: the stored form of their names, how the names are shown and
// looked up, adding one from a person, and deleting one with what hangs on
// it.
#include "database/OpenDocumentFixture.h"

#include "model/RecordPicker.h"
#include "model/ResearchersSet.h"
#include "platform/MessageBoxes.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include <utility>

#include <memory>

namespace {

// The table calls the static NormaliseName directly, so no set or open document is involved. The
// stored form puts the surname between slashes. With no slash typed, the last word becomes the
// surname, so "Mary Ann Carver" gives "Mary Ann /Carver/". An unclosed slash is closed, and text
// after the closing slash stays behind the surname.
TEST(ResearcherNamesTest, TypedNamesTakeTheirStoredForm)
{
    // The result is the stored name and the out parameter receives the bare surname, so a row
    // checks both. With properCase set, a surname that is a Roman numeral goes to capitals, "viii"
    // to "VIII" and "Ix" to "IX", while "Ivy" keeps its ordinary form. Without it the typed case
    // stays.
    const struct {
        const char* typed;
        bool properCase;
        const char* stored;
        const char* surname;
    } cases[] = {
        {"Smith", false, "/Smith/", "Smith"},
        {"  Smith  ", false, "/Smith/", "Smith"},
        {"John Smith", false, "John /Smith/", "Smith"},
        {"Mary Ann Carver", false, "Mary Ann /Carver/", "Carver"},
        {"John /Smith", false, "John /Smith/", "Smith"},
        {"John/Smith/ Jr", false, "John /Smith/ Jr", "Smith"},
        {"/Word/", false, "/Word/", "Word"},
        {"john smith", true, "John /Smith/", "Smith"},
        {"Henry /viii/", true, "Henry /VIII/", "VIII"},
        {"Henry /Ix/", true, "Henry /IX/", "IX"},
        {"Henry /viii/", false, "Henry /viii/", "viii"},
        {"Ann /i/", true, "Ann /I/", "I"}, // one letter is no numeral: as capitalised
        {"Ann /Ivy/", true, "Ann /Ivy/", "Ivy"},
        {"", false, "", ""},
    };
    for (const auto& c : cases) {
        // A fresh string for each row keeps the surname of the row before from passing as this
        // row's result, which matters for the empty name at the end.
        QString surname;
        EXPECT_EQ(CResearchersSet::NormaliseName(QString::fromLatin1(c.typed), c.properCase, &surname),
            QLatin1String(c.stored))
            << c.typed;
        EXPECT_EQ(surname, QLatin1String(c.surname)) << c.typed;
    }
}

// Gives each test an open document with a researchers set on it. Tests write through the set and
// mostly read back with plain SQL, so they see what reached the database rather than what the set
// holds in memory.
class ResearchersTest : public OpenDocumentTest
{
protected:
    // The base must run first, since the set is built on the db it opens. The name options are
    // zeroed because they change both what is saved and what is shown; a test that needs one turns
    // it on itself.
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        researchers = std::make_unique<CResearchersSet>(db);
        COptionsDoc& prefs = GetOptionsDoc();
        prefs.IndsPropercase = 0;
        prefs.SurnameMarks = 0;
        prefs.SurnameUpper = 0;
        prefs.IDNumbers = 0;
        prefs.ConfirmNewInds = 0;
        researchers->Open();
    }
    // Runs the set's own adding cycle, so the name passes through the same saving code as a user's
    // entry. The result is used as the new row's ID, and the set stays on that row: the formatting
    // test reads m_ID straight afterwards.
    int Add(const QString& name)
    {
        researchers->AddNew();
        researchers->SetFieldText(researchers->m_Name, name);
        return researchers->UpdateNewRow();
    }
    // Joins three columns into one string, such as "Ann /Taylor/|Taylor|R". In SQL a NULL operand
    // makes the whole concatenation NULL, so COALESCE keeps a missing surname visible as the word
    // null instead of emptying the result.
    QString Stored(int id)
    {
        return value(QStringLiteral("SELECT [Name] || '|' || COALESCE([Surname], 'null') || '|' || [Ref Type] FROM [Researchers] "
                                    "WHERE [ID] = ?"),
            {id})
            .toString();
    }

    std::unique_ptr<CResearchersSet> researchers;
};

TEST_F(ResearchersTest, SavingStoresTheNormalFormAndTheSurname)
{
    EXPECT_EQ(Stored(Add(QStringLiteral("Ann Taylor"))), QStringLiteral("Ann /Taylor/|Taylor|R"));
    EXPECT_EQ(Stored(Add(QStringLiteral("Hobbs"))), QStringLiteral("/Hobbs/|Hobbs|R"));
    // The option is read when a name is saved. "louis /xiv/" therefore gets both its capital and
    // its numeral, while the two rows above were saved as typed apart from the marks.
    GetOptionsDoc().IndsPropercase = 1;
    EXPECT_EQ(Stored(Add(QStringLiteral("louis /xiv/"))), QStringLiteral("Louis /XIV/|XIV|R"));
}

// FormatName works on the set's current row, here the one Add has just left. The first argument
// picks and orders the parts of the name; the second governs letter case and the ID.
TEST_F(ResearchersTest, FormattingByFlagsAndOptions)
{
    Add(QStringLiteral("John William /Smith/ Jr"));
    const int id = researchers->m_ID;
    // The name has two given names and a suffix so that the flags can be told apart: 0x10 shortens
    // the first given name, 0x20 the second, and 0x30 is both together. In the options, 0x04 and
    // 0x08 are capitals and small letters, yet 0x0C is not their sum: it puts only the surname in
    // capitals.
    const struct {
        int flags;
        int options;
        const char* shown;
    } cases[] = {
        {0, 0, "John William Smith Jr"},
        {0, 3, "John William Smith Jr"},
        {0x10, 0, "J. William Smith Jr"},
        {0x20, 0, "John W. Smith Jr"},
        {0x80, 0, "John W. Smith Jr"},
        {0x30, 0, "J. W. Smith Jr"},
        {0x04, 0, "Smith, John William, Jr"},
        {0x08, 0, "Smith"},
        {0x40, 0, "John William S. Jr"},
        {0, 0x04, "JOHN WILLIAM SMITH JR"},
        {0, 0x08, "john william smith jr"},
        {0, 0x0C, "John William SMITH Jr"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(researchers->FormatName(c.flags, c.options), QLatin1String(c.shown)) << c.flags << "/" << c.options;
    // The ID with the preferences' affixes: " (R12)".
    EXPECT_EQ(researchers->FormatName(0, 0x13), QStringLiteral("John William Smith Jr (R%1)").arg(id));
    // With the preference on, GetDisplayName adds the ID by itself, but options 1 still holds it
    // back. It goes off again below so that the remaining cases compare names alone.
    GetOptionsDoc().IDNumbers = 1;
    EXPECT_EQ(researchers->GetDisplayName(), QStringLiteral("John William Smith Jr (R%1)").arg(id));
    EXPECT_EQ(researchers->FormatName(0, 1), QStringLiteral("John William Smith Jr")) << "options 1: no ID";
    GetOptionsDoc().IDNumbers = 0;
    GetOptionsDoc().SurnameMarks = 1;
    EXPECT_EQ(researchers->FormatName(0, 0), QStringLiteral("John William /Smith/ Jr")) << "kept as stored";
    // The slashes travel with the surname to the front, and the comma goes outside them.
    EXPECT_EQ(researchers->FormatName(0x04, 0), QStringLiteral("/Smith/, John William, Jr"));
    GetOptionsDoc().SurnameMarks = 0;
    // A name passed as the third argument is formatted in place of the current row's own, which is
    // still John William Smith.
    EXPECT_EQ(researchers->FormatName(0x04, 0, QStringLiteral("Ann /Lee/ , PhD")), QStringLiteral("Lee, Ann, PhD"))
        << "a suffix with its own comma gets no second one";
    // A row being added shows no ID.
    researchers->AddNew();
    // The name is put straight into the field without a save. Option 0x10 would add the ID to a
    // stored row, as in the 0x13 case above.
    researchers->m_Name = QStringLiteral("New /One/");
    EXPECT_EQ(researchers->FormatName(0, 0x10), QStringLiteral("New One"));
    // Drops the pending row, so the set does not stay in the middle of an addition.
    researchers->CancelUpdate();
}

// FindByName has two results: the ID, or 0 when nothing matches, and m_bUniqueMatch. The next
// look-up sets the flag anew, so it must be read before another call.
TEST_F(ResearchersTest, LookUpsOfTypedNames)
{
    const int john = Add(QStringLiteral("John /Smith/"));
    const int anne = Add(QStringLiteral("Anne /Smith/"));
    const int hobbs = Add(QStringLiteral("Peter /Hobbs/"));
    // A false flag does not prove that several rows match: "Pet" fits only Peter Hobbs and still
    // reports false, because it matches the stored text directly. An unclosed slash makes the
    // surname open-ended even with prefix off, so "John /Smi" finds John Smith. Blank input finds
    // nothing.
    const struct {
        const char* typed;
        bool prefix;
        int expected;
        bool unique;
    } cases[] = {
        {"John /Smith/", false, john, false}, // the stored form: the base look-up
        {"John Smith", false, john, true},    // without marks
        {"peter hobbs", false, hobbs, true},
        {"Pet", true, hobbs, false},          // a prefix of the stored name
        {"Peter H", true, hobbs, true},       // a prefix without marks
        {"Hobbs", false, hobbs, true},        // the surname alone
        {"Smith", false, anne, false},        // two share it: the first by given names, not unique
        {"/Smith", false, anne, false},
        {"John /Smi", false, john, true},
        {"Nobody", false, 0, false},
        {"   ", false, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(researchers->FindByName(QString::fromLatin1(c.typed), c.prefix), c.expected) << c.typed;
        EXPECT_EQ(researchers->m_bUniqueMatch, c.unique) << c.typed;
    }
    // A record number written after the name is an id.
    EXPECT_EQ(researchers->FindByName(QStringLiteral("Somebody (R%1)").arg(hobbs), false), hobbs);
    // The number decides alone: no row is called Somebody, yet the match counts as unique.
    EXPECT_TRUE(researchers->m_bUniqueMatch);
}

TEST_F(ResearchersTest, FindOrAddAddsUnknownNamesAndAsksThePickerWhenNotUnique)
{
    Add(QStringLiteral("John /Smith/"));
    Add(QStringLiteral("Anne /Smith/"));
    // Takes the place of the picking dialog. It keeps the filter it was asked with and returns a
    // scripted answer; the starting -1 plays a cancelled dialog.
    struct Picker : CRecordPicker {
        int answer = -1;
        QString filter;
        int Pick(const RecordPickerRequest& request) override
        {
            filter = request.filter;
            return answer;
        }
    };
    auto picker = std::make_unique<Picker>();
    // Ownership moves to the installer on the next line, so this plain pointer is the only way to
    // script the picker afterwards. It is good only while the picker stays installed.
    Picker* scripted = picker.get();
    auto previous = InstallRecordPicker(std::move(picker));

    const int added = researchers->FindOrAdd(QStringLiteral("Mary Jones"), 0, QString());
    EXPECT_GT(added, 0);
    EXPECT_EQ(Stored(added), QStringLiteral("Mary /Jones/|Jones|R"));
    EXPECT_EQ(researchers->FindOrAdd(QStringLiteral("Mary Jones"), 0, QString()), added) << "unique now";
    EXPECT_EQ(researchers->FindOrAdd(QStringLiteral("Smith"), 0, QString()), -1) << "not unique: the picker, cancelled";
    EXPECT_EQ(scripted->filter, QStringLiteral("Smith"));
    // The picker's answer comes back unchanged as the result of FindOrAdd.
    scripted->answer = 1;
    EXPECT_EQ(researchers->FindOrAdd(QStringLiteral("Smith"), 0, QString()), 1);
    // With both flags set an unknown name neither adds a row nor opens the picker, and the result
    // is 0 rather than the picker's -1.
    EXPECT_EQ(researchers->FindOrAdd(QStringLiteral("Ghost"), CResearchersSet::kFindNeverAdd | CResearchersSet::kFindNoPicker,
                  QString()),
        0);
    // Queues the answer to the question that kFindAskToAdd brings up. Refusing it gives 0 as well.
    messages().Script(IDCANCEL);
    EXPECT_EQ(researchers->FindOrAdd(QStringLiteral("Ghost"), CResearchersSet::kFindAskToAdd, QString()), 0);
    // Two Smiths and Mary Jones: neither call for Ghost left a row.
    EXPECT_EQ(count(QStringLiteral("Researchers")), 3);
    // The picker installed before goes back, so later tests do not meet the scripted one.
    InstallRecordPicker(std::move(previous));
}

TEST_F(ResearchersTest, AddingFromAnIndividualLinksThePerson)
{
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Surname]) VALUES (4, 'Ruth /Parr/', 'Parr')"));
    const int id = researchers->AddFromIndividual(4);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Stored(id), QStringLiteral("Ruth /Parr/|Parr|R"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Ind ID] FROM [Researchers] WHERE [ID] = ?"), {id}).toInt(), 4);
    // An unknown person gives 0, and the count below shows that no half-made researcher stays
    // behind.
    EXPECT_EQ(researchers->AddFromIndividual(99), 0);
    EXPECT_EQ(count(QStringLiteral("Researchers")), 1);
}

// Two researchers share a list and have a note each, so the checks can tell what must go with the
// first from what must stay with the second.
TEST_F(ResearchersTest, DeletingTheCurrentResearcherTakesWhatHangsOnItAndLeavesNoneCurrent)
{
    const int id = Add(QStringLiteral("Ann /Taylor/"));
    const int other = Add(QStringLiteral("Bob /Hill/"));
    doc->SetCurrentResearcher(id);
    db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('R', ?1, 'G', 'x'), "
                               "('R', ?2, 'G', 'y')"),
        {id, other});
    db->Execute(QStringLiteral("INSERT INTO [Contacts] ([ID]) VALUES (1)"));
    db->Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref]) VALUES ('R', ?, 1)"), {id});
    db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name]) VALUES (1, 'photo')"));
    db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('R', ?, 1)"), {id});
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (1, 'Team', 'R', 0)"));
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'R', ?1), (1, 'R', ?2)"),
        {id, other});
    db->Execute(QStringLiteral("INSERT INTO [Correspondence] ([ID], [Name], [Corresponding Researcher]) VALUES (1, 'Letter', ?)"),
        {id});
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Researcher]) VALUES (1, 'A /B/', ?)"), {id});
    int deleted = 0;
    // The deletion is passed as a callable that reports success, so the helper decides when and
    // how often it runs. The variable keeps the count of the last run, and the checks below look
    // at the state after it.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        deleted = researchers->DeleteWithLinks(id, 0);
        return deleted > 0;
    }, QStringLiteral("delete researcher"));
    // The count includes linked rows: the researcher, one note, one contact link, one multimedia
    // link and one list link make five.
    EXPECT_GE(deleted, 5);
    // group_concat turns two remaining rows into text like "1,2", which toInt reads as 0. Equality
    // with the other ID therefore proves that exactly one row is left and which one.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID]) FROM [Researchers]")).toInt(), other);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Ref]) FROM [Notes]")).toInt(), other);
    EXPECT_EQ(count(QStringLiteral("Contact Links")), 0);
    EXPECT_EQ(count(QStringLiteral("Multimedia Link")), 0) << "no link may name a researcher who is gone";
    // Only the link goes; the picture itself stays, since other records may use it.
    EXPECT_EQ(count(QStringLiteral("Multimedia")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Ref]) FROM [List Links]")).toInt(), other);
    // The letter survives with its reference cleared. Zero and NULL both read as 0 here.
    EXPECT_EQ(value(QStringLiteral("SELECT [Corresponding Researcher] FROM [Correspondence]")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Researcher] FROM [Individuals]")).toInt(), id) << "stamps keep the old id";
    // No current researcher is -1 in the document but 0 or NULL in the database.
    EXPECT_EQ(doc->GetCurrentResearcher(), -1);
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE([Researcher ID], 0) FROM [Tamrix]")).toInt(), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
    // Later saves stamp no researcher.
    researchers->FindByID(other);
    researchers->Edit();
    researchers->SetFieldText(researchers->m_RFN, QStringLiteral("42"));
    researchers->Update();
    EXPECT_EQ(value(QStringLiteral("SELECT [Researcher] FROM [Researchers] WHERE [ID] = ?"), {other}).toInt(), -1);
}

TEST_F(ResearchersTest, DeletingAnotherResearcherKeepsTheCurrentOne)
{
    const int id = Add(QStringLiteral("Ann /Taylor/"));
    const int other = Add(QStringLiteral("Bob /Hill/"));
    doc->SetCurrentResearcher(other);
    // With nothing hanging on her, the count is the researcher's own row alone.
    EXPECT_EQ(researchers->DeleteWithLinks(id, 0), 1);
    EXPECT_EQ(doc->GetCurrentResearcher(), other);
    EXPECT_EQ(researchers->DeleteWithLinks(id, 0), 0) << "gone already";
}

} // namespace
