// Correspondence: the display text, the typed text read back into a
// condition, finding and adding by it, and deletes.
#include "model/FamilyDbFixture.h"

#include "foundation/DateFormatter.h"
#include "foundation/SortDate.h"
#include "model/CorrespondenceSet.h"
#include "platform/MessageBoxes.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

namespace {

// Checks that a correspondence record can be turned into a display text and that such a text,
// typed in whole or in part, leads back to the record. SetUp seeds one researcher and five records
// that differ in type, direction, date and subject. The typed text is parsed into a condition with
// bound parameters, which the finding and adding calls rely on; questions to the user are answered
// by scripted replies set before the call. The last test removes a record together with what
// refers to it and checks that its neighbours stay.
class CorrespondenceTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name]) VALUES (1, 'Mary Brown')"));
        // Records 1 and 5 name researcher 1 through correspondent type 60, one sent and one
        // received. The other three have no correspondent, date or subject, so their display texts
        // shrink to type and direction.
        db->Execute(QStringLiteral("INSERT INTO [Correspondence] ([ID], [SR], [Type], [Date], [Correspondent Type], "
                                   "[Correspondent], [Name]) VALUES "
                                   "(1, '1', 3, ?, 60, 1, 'Baptism of John'), (2, '0', 5, 0, 60, 0, NULL), "
                                   "(3, '0', 0, 0, 60, 0, NULL), (4, '1', 0, 0, 60, 0, NULL), (5, '0', 1, 0, 60, 1, 'Census')"),
            {kDate});
        set = std::make_unique<CCorrespondenceSet>(db);
        set->Open();
    }
    QString Display(int id)
    {
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and does not
        // compile in a function that returns a string.
        EXPECT_TRUE(set->FindByID(id));
        return set->GetDisplayName();
    }

    // Initialised with the fixture object, so it has its value before SetUp binds it into record
    // 1. The tests compare against this same number.
    const int kDate = MakeSortDate(1901, 3, 3, 2);
    std::unique_ptr<CCorrespondenceSet> set;
};

TEST_F(CorrespondenceTest, DisplayTexts)
{
    // With a correspondent the direction shows as "to" or "from". Without one a sent record gets
    // the word "sent" and a received one gets nothing, as in "call sent" and "call". A date of 0
    // is left out along with its semicolon.
    EXPECT_EQ(Display(1), QStringLiteral("letter to Mary Brown; ") + FormatDate(kDate, QString(), 16)
            + QStringLiteral(": Baptism of John"));
    EXPECT_EQ(Display(2), QStringLiteral("visit"));
    EXPECT_EQ(Display(3), QStringLiteral("call"));
    EXPECT_EQ(Display(4), QStringLiteral("call sent"));
    EXPECT_EQ(Display(5), QStringLiteral("email from Mary Brown: Census"));
    const QStringList before = SortedDump(*db);
    Display(1);
    EXPECT_EQ(SortedDump(*db), before) << "showing a record writes nothing";
}

TEST_F(CorrespondenceTest, TypedTextsBecomeConditions)
{
    // The beginning of a type name is enough: "let" stands for letter, type 3.
    EXPECT_EQ(set->BuildFilter(QStringLiteral("let")), QStringLiteral("[Type] = ?"));
    EXPECT_EQ(set->FilterParams(), QVariantList({3}));
    EXPECT_EQ(set->m_ParsedType, 3);
    // Each part of the text adds one condition: the type, "to" for sent, the name found among the
    // researchers, the date behind ";" and the subject behind ":". The parameters must come in the
    // same order, as the placeholders have no names.
    EXPECT_EQ(set->BuildFilter(QStringLiteral("letter to Mary Brown; 3 Mar 1901: Bapt")),
        QStringLiteral("[Type] = ? AND [SR] = ? AND [Correspondent] = ? AND [Correspondent Type] = ? AND [Date] = ? AND "
                       "JETLIKE([Name], ?)"));
    // The typed subject gets a star at its end, so "Bapt" matches any subject beginning with it,
    // here "Baptism of John".
    EXPECT_EQ(set->FilterParams(), QVariantList({3, QStringLiteral("1"), 1, 60, kDate, QStringLiteral("Bapt*")}));
    EXPECT_EQ(set->FindByName(QStringLiteral("letter to Mary Brown; 3 Mar 1901: Bapt"), false), 1);
    // Besides returning the id, the search leaves the set on the record it found.
    EXPECT_EQ(set->m_ID, 1);
    // Only a subject after ":"; a subject without ":" names nobody.
    EXPECT_EQ(set->BuildFilter(QStringLiteral(": Cen")), QStringLiteral("JETLIKE([Name], ?)"));
    EXPECT_EQ(set->FindByName(QStringLiteral(": Cen"), false), 5);
    EXPECT_EQ(set->BuildFilter(QStringLiteral("Census")), QString());
    // One part that cannot be read makes the whole text give no condition; a filter on the
    // remaining parts would find records that were not asked for.
    EXPECT_EQ(set->BuildFilter(QStringLiteral("letter Mary Brown; not a date")), QString());
    EXPECT_EQ(set->BuildFilter(QStringLiteral("   ")), QString());
    // A place as the correspondent: an archive, a church office.
    db->Execute(QStringLiteral("INSERT INTO [Places] ([ID], [Level]) VALUES (8, 5)"));
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name], [Flags], "
                               "[Sequence]) VALUES (80, 8, 5, 0, 'Ashby', 1, 1)"));
    // The name may follow the type without "to" or "from". Ashby is no researcher but a place,
    // which is reported as correspondent type 54 with the id of the place, 8.
    EXPECT_FALSE(set->BuildFilter(QStringLiteral("visit Ashby: Registers")).isEmpty());
    EXPECT_EQ(set->m_ParsedCorrespondentType, 54);
    EXPECT_EQ(set->m_ParsedCorrespondent, 8);
    EXPECT_EQ(set->m_ParsedType, 5);
    // Quotes in a typed text are only text.
    EXPECT_EQ(set->FindByName(QStringLiteral(": x\" OR 1=1 OR \"y"), false), 0);
}

TEST_F(CorrespondenceTest, AddingFromATypedText)
{
    // The answer must be set before the call, since the question is asked inside it.
    messages().Script(IDYES);
    const int id = set->FindOrAddByName(QStringLiteral("tape sent; 1 Jan 1950: Interview"), 0);
    ASSERT_GT(id, 5);
    // Type, direction and date are taken from the text, but the name keeps the whole text as
    // typed, not just "Interview".
    EXPECT_EQ(value(QStringLiteral("SELECT [Type] || '|' || [SR] || '|' || [Date] || '|' || [Name] FROM [Correspondence] "
                                   "WHERE [ID] = ?"), {id}).toString(),
        QStringLiteral("4|1|%1|tape sent; 1 Jan 1950: Interview").arg(MakeSortDate(1950, 1, 1, 2)));
    messages().Script(IDYES);
    const int untyped = set->FindOrAddByName(QStringLiteral(": Reply"), 0);
    ASSERT_GT(untyped, id);
    // A text without a type is saved with -1, because 0 already means a call.
    EXPECT_EQ(value(QStringLiteral("SELECT [Type] FROM [Correspondence] WHERE [ID] = ?"), {untyped}).toInt(), -1);
    messages().Script(IDNO);
    EXPECT_EQ(set->FindOrAddByName(QStringLiteral(": Another"), 0), 0);
    EXPECT_EQ(count(QStringLiteral("Correspondence")), 7) << "No adds nothing";
    // The type alone leads to the tape added above, so no answer has to be scripted.
    EXPECT_EQ(set->FindOrAddByName(QStringLiteral("tape"), 0), id) << "found without asking";
}

TEST_F(CorrespondenceTest, TypeFiltersAndTheNoteInTheRow)
{
    QString kinds;
    // Builds one character per type, starting at -1. The mark at the fifth place therefore belongs
    // to type 3, the only one in this range that 0x10 lets through.
    for (int type = -1; type <= 6; ++type) {
        set->m_Type = type;
        kinds += set->MatchesTypeFilter(0x10) ? QLatin1Char('x') : QLatin1Char('.');
    }
    EXPECT_EQ(kinds, QStringLiteral("....x..."));
    set->m_Type = 9;
    // Type 9 lies outside the range tried above, and 0x1 still accepts it.
    EXPECT_TRUE(set->MatchesTypeFilter(0x1));
    EXPECT_TRUE(set->SetTextByCode(2, QStringLiteral("G"), QStringLiteral("Met at the archive")));
    QString text;
    EXPECT_TRUE(set->GetTextByCode(2, QStringLiteral("G"), text));
    EXPECT_EQ(text, QStringLiteral("Met at the archive"));
    // The text is stored and read under code "G" alone; code "R" is refused both ways.
    EXPECT_FALSE(set->GetTextByCode(2, QStringLiteral("R"), text));
    EXPECT_FALSE(set->SetTextByCode(2, QStringLiteral("R"), text));
}

TEST_F(CorrespondenceTest, DeletingTakesObjectiveLinksListEntriesNotesAndMark)
{
    // Every kind of reference is made twice, for record 1 and for record 5. The rows of 5 show
    // afterwards that the delete kept to its own record.
    const char* const rows[] = {
        "INSERT INTO [Project Objectives] ([ID], [Name]) VALUES (1, 'Find the baptism')",
        "INSERT INTO [Project to Correspondence Links] ([Project Ref], [Correspondence Ref]) VALUES (1, 1), (1, 5)",
        "INSERT INTO [Lists] ([ID], [Name], [Ref Type], [Flags]) VALUES (1, 'Letters', 'Z', 0)",
        "INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (1, 'Z', 1, 0), (1, 'Z', 5, 0)",
        "INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('K', 1, 'R', 'Ask again'), ('K', 5, 'R', 'x')",
    };
    for (const char* sql : rows)
        db->Execute(QString::fromUtf8(sql));
    ASSERT_TRUE(NoDanglingReferences(*db));
    int deleted = 0;
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        deleted = set->DeleteRecord(1, 0);
        return deleted > 0;
    }, QStringLiteral("delete correspondence"));
    // One each of the record, its objective link, its list entry and its note.
    EXPECT_EQ(deleted, 4);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([ID]) FROM [Correspondence]")).toString(), QStringLiteral("2,3,4,5"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Correspondence Ref]) FROM [Project to Correspondence Links]")).toString(),
        QStringLiteral("5"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Ref]) FROM [List Links]")).toString(), QStringLiteral("5"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Ref]) FROM [Notes]")).toString(), QStringLiteral("5"));
    EXPECT_TRUE(NoDanglingReferences(*db));
    messages().Script(IDCANCEL);
    // A cancelled question deletes nothing and returns 0. The message names the record by its
    // display text.
    EXPECT_EQ(set->DeleteRecord(5, CCorrespondenceSet::kAskFirst), 0);
    EXPECT_TRUE(messages().LastText().contains(QStringLiteral("email from Mary Brown: Census")));
}

} // namespace
