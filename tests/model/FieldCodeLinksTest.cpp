// Field-code links: the links of a text brought in line with its codes, and
// the codes rewritten when the record they point at is merged or deleted.
#include "PeopleFixture.h"

#include "model/FieldCodesLinkSet.h"
#include "model/MediaSet.h"
#include "model/NotesSet.h"
#include "model/ProjectSet.h"
#include "model/RecordDeletion.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

namespace {

// Each test stores texts with codes such as [I12] and reads back the rows of [Field Codes Link].
// In a row, [Ref Type] and [Ref] name the record a code points at, while [Note Ref Type] and [Note
// Ref] name the text that holds the code: 'N' for a note, 'J' for an objective, 'MD' for a media
// description.
class FieldCodeLinksTest : public PeopleDbTest
{
protected:
    void SetUp() override
    {
        // Must come first: the link set and the inserts below use the database that the base class
        // sets up.
        PeopleDbTest::SetUp();
        links = std::make_unique<CFieldCodesLinkSet>(db);
        // The records the codes below name.
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (3, 'C'), (4, 'D'), (12, 'Twelve')"));
        db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag]) VALUES (5, 'OCCU')"));
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language]) VALUES ('OCCU', 1033)"));
        // The second id is 2^28 + 4, for the test of large ids.
        db->Execute(QStringLiteral("INSERT INTO [Places] ([ID]) VALUES (1), (268435460)"));
        // Both names belong to place 1, so that a code can be moved from one to the other.
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Name]) VALUES (7, 1, 'Here'), (9, 1, 'There')"));
    }
    // Writes by plain SQL, past the record sets, so the note has no link rows until sync() is
    // called. The default owner is person 1.
    int addNote(const QString& text, int owner = 1)
    {
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', ?, 'G', ?)"),
            {owner, text});
        return int(db->GetLastInsertRowId());
    }
    // Gives each row as kind and id run together, such as "I12", sorted by kind and then id so
    // that tests can compare whole lists. Only links held by notes are read.
    QStringList linksOf(int note)
    {
        QStringList rows;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Ref Type], [Ref] FROM [Field Codes Link] "
                                                                "WHERE [Note Ref Type] = 'N' AND [Note Ref] = ? ORDER BY 1, 2"),
                 {note}))
            rows.append(row[0].toString() + row[1].toString());
        return rows;
    }
    QString noteText(int note)
    {
        return value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [ID] = ?"), {note}).toString();
    }
    // Works from the text as stored, so a note must be saved before this call. The number of
    // changes is dropped; tests that need it call SyncLinksForText themselves.
    void sync(int note)
    {
        links->SyncLinksForText(QStringLiteral("N"), note, noteText(note), CFieldCodesLinkSet::kRepair);
    }

    // Works on the database owned by the base class. As a member of the derived class it is
    // destroyed before the base's members, so it goes before that database does.
    std::unique_ptr<CFieldCodesLinkSet> links;
};

} // namespace

TEST_F(FieldCodeLinksTest, ATextsCodesBecomeOneRowEach)
{
    const QString text = QStringLiteral("[I12] met [I12] at [E5]");
    const int note = addNote(text);
    // Without kRepair the differences are counted but nothing is written. Two rows are due, not
    // three, because [I12] stands twice in the text and needs one row.
    EXPECT_EQ(links->SyncLinksForText(QStringLiteral("N"), note, text, 0), 2);
    EXPECT_TRUE(linksOf(note).isEmpty());
    EXPECT_EQ(links->SyncLinksForText(QStringLiteral("N"), note, text, CFieldCodesLinkSet::kRepair), 2);
    EXPECT_EQ(linksOf(note), (QStringList{QStringLiteral("E5"), QStringLiteral("I12")}));
    // Once repaired, text and rows agree, so a second run finds nothing to change.
    EXPECT_EQ(links->SyncLinksForText(QStringLiteral("N"), note, text, CFieldCodesLinkSet::kRepair), 0);
}

TEST_F(FieldCodeLinksTest, ACodeOfAMissingRecordGetsNoRow)
{
    const QString text = QStringLiteral("[I99] and [I12]");
    const int note = addNote(text);
    // The count is 1 because [I99] names nobody. The second run returns 0, so such a code is not
    // reported again and again as a missing link.
    EXPECT_EQ(links->SyncLinksForText(QStringLiteral("N"), note, text, CFieldCodesLinkSet::kRepair), 1);
    EXPECT_EQ(linksOf(note), QStringList{QStringLiteral("I12")});
    EXPECT_EQ(links->SyncLinksForText(QStringLiteral("N"), note, text, CFieldCodesLinkSet::kRepair), 0);
}

TEST_F(FieldCodeLinksTest, StrayRowsAreCountedAndUnknownKindsLeftAlone)
{
    const int note = addNote(QStringLiteral("[I12]"));
    for (const char* kind : {"I", "", "X"})
        db->Execute(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) "
                                   "VALUES (?, 12, 'N', ?)"),
            {QString::fromLatin1(kind), note});
    db->Execute(QStringLiteral("INSERT INTO [Field Codes Link] ([Ref Type], [Ref], [Note Ref Type], [Note Ref]) "
                               "VALUES ('E', 7, 'N', ?)"),
        {note});
    // Of the four rows inserted, I12 matches the text and X12 is of a kind the set does not know,
    // so both stay. The other two are removed, which gives the 2.
    EXPECT_EQ(links->SyncLinksForText(QStringLiteral("N"), note, noteText(note), CFieldCodesLinkSet::kRepair), 2);
    EXPECT_EQ(linksOf(note), (QStringList{QStringLiteral("I12"), QStringLiteral("X12")}));
}

TEST_F(FieldCodeLinksTest, LargeIdsPackWithoutOverflow)
{
    // 2147483647 is the largest signed 32-bit number. If ids were cut to 28 bits to make room for
    // the kind, 268435460 would turn into 4 and the row would name another record.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (2147483647, 'Last')"));
    const int note = addNote(QStringLiteral("[I2147483647] and [L268435460]"));
    sync(note);
    EXPECT_EQ(linksOf(note), (QStringList{QStringLiteral("I2147483647"), QStringLiteral("L268435460")}));
}

TEST_F(FieldCodeLinksTest, APlaceNameCodeIsRepointed)
{
    const int note = addNote(QStringLiteral("Born at [LN7]."));
    sync(note);
    // A place name is written LN in the text but filed under the kind A in the link table.
    // RepointFieldCodes takes the link kind, and the rewritten code keeps its LN.
    EXPECT_EQ(linksOf(note), QStringList{QStringLiteral("A7")});
    EXPECT_EQ(links->RepointFieldCodes(QStringLiteral("A"), 7, 9), 1);
    EXPECT_EQ(noteText(note), QStringLiteral("Born at [LN9]."));
    EXPECT_EQ(linksOf(note), QStringList{QStringLiteral("A9")});
}

TEST_F(FieldCodeLinksTest, MergingAndDeletingAPersonRewriteEveryLinkedText)
{
    // The variable names are not the ids: 12 is already taken by SetUp, so the texts below are
    // built from the ids returned.
    const int twelve = addPerson(QStringLiteral("Ann /Lee/"), QStringLiteral("F"));
    const int thirty = addPerson(QStringLiteral("Bob /Lee/"));
    const int one = addNote(QStringLiteral("[I%1] and [I%1], not [I%2]").arg(twelve).arg(thirty));
    const int two = addNote(QStringLiteral("See [I%1].").arg(twelve));
    sync(one);
    sync(two);
    // Codes are counted, not texts: two in the first note and one in the second.
    EXPECT_EQ(links->RepointFieldCodes(QStringLiteral("I"), twelve, thirty), 3);
    EXPECT_EQ(noteText(one), QStringLiteral("[I%1] and [I%1], not [I%1]").arg(thirty));
    EXPECT_EQ(noteText(two), QStringLiteral("See [I%1].").arg(thirty));
    // The first note already had a link to the second person. Repointing the other one must not
    // leave two equal rows.
    EXPECT_EQ(linksOf(one), QStringList{QStringLiteral("I%1").arg(thirty)});
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Field Codes Link] WHERE [Ref] = ?"), {twelve}).toInt(), 0);

    // The person goes: the codes give way to the name, the rows go.
    EXPECT_EQ(links->RepointFieldCodes(QStringLiteral("I"), thirty, -1), 4);
    // A new id of -1 means that the record goes away. The 4 counts the three codes now in the
    // first note and the one in the second.
    EXPECT_FALSE(noteText(two).contains(QStringLiteral("[I")));
    EXPECT_TRUE(noteText(two).contains(QStringLiteral("Bob"))) << noteText(two).toStdString();
    EXPECT_EQ(count(QStringLiteral("Field Codes Link")), 0);
}

TEST_F(FieldCodeLinksTest, ARowWhoseTextLostTheCodeGoesAndRepointingIsAllOrNothing)
{
    const int note = addNote(QStringLiteral("[I3] [I4]"));
    sync(note);
    // Changes the text behind the link set's back, leaving a row for person 3 whose code is gone.
    db->Execute(QStringLiteral("UPDATE [Notes] SET [Note] = '[I4]' WHERE [ID] = ?"), {note});
    // No code is left to rewrite, hence 0, but the stale row is still removed.
    EXPECT_EQ(links->RepointFieldCodes(QStringLiteral("I"), 3, 8), 0);
    EXPECT_EQ(linksOf(note), QStringList{QStringLiteral("I4")});
    const int other = addNote(QStringLiteral("[I4] again"));
    sync(other);
    // Two notes hold the code, so the change takes several writes, and a failure at one of them
    // must leave neither note changed. The set is built inside the lambda, so no state carries
    // over from one call to the next.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CFieldCodesLinkSet set(db);
        return set.RepointFieldCodes(QStringLiteral("I"), 4, 9) == 2;
    });
    EXPECT_EQ(noteText(note), QStringLiteral("[I9]"));
    EXPECT_EQ(noteText(other), QStringLiteral("[I9] again"));
}

TEST_F(FieldCodeLinksTest, RenumberingIsOnePassSoChainsNeverMoveACodeTwice)
{
    QString text = QStringLiteral("[I1] [I2] [LN2] [E1] \\[I1]");
    // The first function returns the new id for a code, 0 to leave it alone or -1 to replace it
    // with the words the second function gives. Here [I1] becomes [I2] and the old [I2] becomes
    // [I3]; a second pass would move the first one on to [I3] as well.
    const int changed = CFieldCodesLinkSet::RenumberReferences(text,
        [](QChar letter, int id) {
            if (letter == QLatin1Char('I'))
                return id + 1;
            return letter == QLatin1Char('E') ? -1 : 0;
        },
        [](QChar, int) { return QStringLiteral("the event"); });
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(text, QStringLiteral("[I2] [I3] [LN2] the event \\[I1]"));
}

TEST_F(FieldCodeLinksTest, ANoteSavedMergedOrBlankedKeepsItsLinksInLine)
{
    CNotesSet notes(db);
    // Here the notes set writes the links itself as it saves, so no sync() follows.
    EXPECT_EQ(notes.SetNoteText(QStringLiteral("I"), 3, QStringLiteral("G"), QStringLiteral("[I12] met [E5]"), {}, 0), 1);
    const int kept = value(QStringLiteral("SELECT [ID] FROM [Notes] WHERE [Ref] = 3")).toInt();
    EXPECT_EQ(linksOf(kept), (QStringList{QStringLiteral("E5"), QStringLiteral("I12")}));
    // An edit that drops a code drops its row.
    notes.SetNoteText(QStringLiteral("I"), 3, QStringLiteral("G"), QStringLiteral("Only [I12]"), {}, 0);
    EXPECT_EQ(linksOf(kept), QStringList{QStringLiteral("I12")});

    // Merging person 4 into 3: the two general notes become the kept one,
    // whose links now name what both texts name; the merged note's go.
    notes.SetNoteText(QStringLiteral("I"), 4, QStringLiteral("G"), QStringLiteral("Saw [E5]"), {}, 0);
    const int merged = value(QStringLiteral("SELECT [ID] FROM [Notes] WHERE [Ref] = 4")).toInt();
    // Merging changes the kept note, deletes the other and alters the links of both, so a failure
    // at one write must undo the rest.
    ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CNotesSet set(db);
        return set.ReplaceRef(QStringLiteral("I"), 4, 3) > 0;
    });
    EXPECT_TRUE(noteText(kept).contains(QStringLiteral("Saw [E5]"))) << noteText(kept).toStdString();
    // E5 comes back because the text taken over from the merged note names it.
    EXPECT_EQ(linksOf(kept), (QStringList{QStringLiteral("E5"), QStringLiteral("I12")}));
    // Rows left under the merged note's id would point from a note that no longer exists.
    EXPECT_TRUE(linksOf(merged).isEmpty());
    EXPECT_EQ(count(QStringLiteral("Notes")), 1);
    EXPECT_TRUE(NoDanglingReferences(*db));

    // A blank text deletes the note and its links.
    notes.SetNoteText(QStringLiteral("I"), 3, QStringLiteral("G"), QString(), {}, 0);
    EXPECT_EQ(count(QStringLiteral("Notes")), 0);
    EXPECT_EQ(count(QStringLiteral("Field Codes Link")), 0);
}

// Rows added one after another through one set that stands on a row: each
// new text's links are its own, not those of the row the set stood on.
TEST_F(FieldCodeLinksTest, NotesAddedInARowEachLinkTheirOwnCodes)
{
    // This note holds no codes, so a link row filed under it by mistake shows at once.
    const int first = addNote(QStringLiteral("Plain words"));
    CNotesSet set(db);
    set.Open();
    ASSERT_TRUE(set.FindByID(first));
    const QStringList texts {QStringLiteral("Met [I12]"), QStringLiteral("At [E5]"), QStringLiteral("No codes")};
    QList<int> ids;
    for (const QString& text : texts) {
        // The new row has no id until it is inserted. Links have to be written after that and
        // under the new id, not under that of the row the set was standing on.
        set.AddNew();
        set.SetFieldText(set.m_RefType, QStringLiteral("I"));
        set.SetFieldLong(set.m_Ref, 3);
        set.SetFieldText(set.m_NoteType, QStringLiteral("G"));
        set.SetFieldText(set.m_Note, text);
        set.Update();
        ids.append(value(QStringLiteral("SELECT max([ID]) FROM [Notes]")).toInt());
    }
    EXPECT_TRUE(linksOf(first).isEmpty());
    EXPECT_EQ(linksOf(ids[0]), QStringList{QStringLiteral("I12")});
    EXPECT_EQ(linksOf(ids[1]), QStringList{QStringLiteral("E5")});
    EXPECT_TRUE(linksOf(ids[2]).isEmpty());
    // The total also catches rows filed under an id that the checks above do not look at.
    EXPECT_EQ(count(QStringLiteral("Field Codes Link")), 2);
}

TEST_F(FieldCodeLinksTest, ACatalogueDeleteRewritesTheCodesOfEveryRecordItReaches)
{
    // Place 20 with its name 21, cited by citation 30; a note of person 3
    // names the place, its name and the citation, and another person.
    db->Execute(QStringLiteral("INSERT INTO [Places] ([ID]) VALUES (20)"));
    db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Name]) VALUES (21, 20, 'Ely')"));
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Title]) VALUES (1, 'Register')"));
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([ID], [Source Ref], [Data Item Code], [Data Item Ref]) "
                               "VALUES (30, 1, 34, 21)"));
    const int note = addNote(QStringLiteral("Born at [LN21][S30], near [I4]."), 3);
    sync(note);
    EXPECT_EQ(linksOf(note), (QStringList{QStringLiteral("A21"), QStringLiteral("I4"), QStringLiteral("S30")}));

    // The code gives way to the place's name, so that name has to be read before its own row is
    // deleted along with the place.
    ExpectAllOrNothingAtEveryWrite(*db, [&] { return DeleteRecordAndOwned(db, QStringLiteral("Places"), 20) > 0; });
    EXPECT_EQ(count(QStringLiteral("Citations")), 0);
    // The name stands where its code was, the marker is gone, the other
    // person's code and link stay.
    EXPECT_EQ(noteText(note), QStringLiteral("Born at Ely, near [I4]."));
    EXPECT_EQ(linksOf(note), QStringList{QStringLiteral("I4")});
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(FieldCodeLinksTest, AnObjectiveSavedKeepsTheLinksOfItsDescription)
{
    CProjectSet objectives(db);
    ASSERT_TRUE(objectives.OpenChecked());
    objectives.AddNew();
    objectives.SetFieldText(objectives.m_Name, QStringLiteral("Find the baptism"));
    objectives.SetFieldText(objectives.m_Description, QStringLiteral("Of [I12], born at [E5]"));
    objectives.Update();
    const int id = value(QStringLiteral("SELECT max([ID]) FROM [Project Objectives]")).toInt();
    // linksOf() reads only the rows of notes, so objectives need their own query. The inner query
    // sorts by the first two columns of the table, and group_concat joins the rows in that order.
    const auto linksOfObjective = [&] {
        return value(QStringLiteral("SELECT group_concat([Ref Type] || [Ref]) FROM (SELECT * FROM [Field Codes Link] "
                                    "WHERE [Note Ref Type] = 'J' AND [Note Ref] = ? ORDER BY 1, 2)"),
            {id})
            .toString();
    };
    EXPECT_EQ(linksOfObjective(), QStringLiteral("E5,I12"));
    // Puts the set on the saved row, which Edit then changes.
    ASSERT_TRUE(objectives.FindByID(id));
    objectives.Edit();
    objectives.SetFieldText(objectives.m_Description, QStringLiteral("Of [I3]"));
    objectives.Update();
    // The new description shares no code with the old one, so both old rows go and one new row
    // comes.
    EXPECT_EQ(linksOfObjective(), QStringLiteral("I3"));
}

TEST_F(FieldCodeLinksTest, AMediaDescriptionSavedKeepsItsLinks)
{
    CMediaSet media(db);
    ASSERT_TRUE(media.OpenChecked());
    media.AddNew();
    media.SetFieldText(media.m_FileName, QStringLiteral("barn.jpg"));
    media.SetFieldText(media.m_Description, QStringLiteral("[I12] at the barn, [E5]"));
    media.Update();
    // The id is read back after the save because the link rows are filed under it, with the kind
    // 'MD'.
    const int id = value(QStringLiteral("SELECT max([ID]) FROM [Multimedia]")).toInt();
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Ref Type] || [Ref]) FROM (SELECT * FROM [Field Codes Link] "
                                   "WHERE [Note Ref Type] = 'MD' AND [Note Ref] = ? ORDER BY 1, 2)"),
                  {id})
                  .toString(),
        QStringLiteral("E5,I12"));
}

// The look-ups of a save (the links of one text) and of a delete, merge or
// renumbering (the links to one record) seek by an index, never read the
// whole table.
TEST_F(FieldCodeLinksTest, TheLookUpsSeekByTheTablesIndexes)
{
    const auto plan = [&](const QString& sql, const QVariantList& params) {
        QStringList steps;
        // Column 3 of EXPLAIN QUERY PLAN is the readable description of a step. Joining all steps
        // shows an extra one, such as a separate sort.
        for (const QVariantList& row : db->Query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params))
            steps << row.value(3).toString();
        return steps.join(QLatin1Char('|'));
    };
    const QString byText = plan(CFieldCodesLinkSet::LinksOfTextSql(),
        {QStringLiteral("N"), 1});
    // Both columns in the brackets must be matched by the index; with the first alone, SQLite
    // would walk through the links of every note. Only the start is compared, so further steps are
    // allowed here.
    EXPECT_TRUE(byText.startsWith(QStringLiteral("SEARCH Field Codes Link USING INDEX Field Codes Link.NoteKey "
                                                 "(Note Ref Type=? AND Note Ref=?)")))
        << byText.toStdString();
    const QString byRecord = plan(CFieldCodesLinkSet::LinksToRecordSql(),
        {QStringLiteral("I"), 3});
    // COVERING means that the index holds all the columns the query reads, so the table itself is
    // not opened. Selecting a column outside the index would change this text and fail the test.
    EXPECT_EQ(byRecord, QStringLiteral("SEARCH Field Codes Link USING COVERING INDEX Field Codes Link.PrimaryKey "
                                       "(Ref Type=? AND Ref=?)"));
    // SCAN is SQLite's word for reading a table or index from end to end. The check matters for
    // the first plan, where steps after the compared start could still hold one.
    EXPECT_FALSE((byText + byRecord).contains(QStringLiteral("SCAN")));
}
