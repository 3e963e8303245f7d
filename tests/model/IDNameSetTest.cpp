// The base recordset: change stamps, guarded saves with the duplicate-key
// retry, lookups by ID and by name, find-or-add with its question, index
// switching, bookmarks and the owning document.
#include "FamilyDbFixture.h"

#include "database/IdleWork.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "model/ListsSet.h"
#include "model/SourcesSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"

namespace {

// Days counted from 30 December 1899, with the time of day as the fraction. The half is exact in
// binary, so the value comes back from the database unchanged and can be compared with
// EXPECT_DOUBLE_EQ.
constexpr double kOldStamp = 40000.5; // 6 July 2009, noon

class IDNameSetTest : public FamilyDbTest
{
protected:
    // Goes past the recordset, so no stamp is set, no name is cut and the document hears nothing
    // of the new row.
    int addSource(const QString& name)
    {
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES (?)"), {name});
        return int(db->GetLastInsertRowId());
    }
    QVariant sourceColumn(int id, const char* column)
    {
        // A column name cannot be bound as a parameter, so it is put into the text within
        // brackets; the ID is bound as usual.
        return value(QStringLiteral("SELECT [%1] FROM [Sources] WHERE [ID] = ?").arg(QLatin1String(column)), {id});
    }
    // A stored row with old stamps: researcher 3, [Change Date] kOldStamp.
    int addStampedSource(const QString& name)
    {
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name], [Researcher], [Change Date]) VALUES (?, 3, ?)"),
            {name, kOldStamp});
        return int(db->GetLastInsertRowId());
    }
    static bool isRecent(const QVariant& days)
    {
        const QDateTime stamp = DbDateTime(days.toDouble()).ToDateTime();
        // A null date would convert to 0 days and is refused outright. Otherwise the stamp may lie
        // up to two minutes from now on either side, which leaves room for a slow run.
        return !days.isNull() && qAbs(stamp.secsTo(QDateTime::currentDateTime())) < 120;
    }
    // Names the message box functions in the order they were called, so a test can check the
    // sequence of questions and errors.
    QStringList functionsShown()
    {
        QStringList out;
        for (const MessageRequest& m : services.messages().Messages())
            out << m.function;
        return out;
    }
};

// ---- Change stamps ----------------------------------------------------------

TEST_F(IDNameSetTest, ANewRowIsStampedWithTheTimeAndTheCurrentResearcher)
{
    // The researcher comes from the document and not from the caller: nothing below sets it on the
    // recordset, yet 7 is stored.
    doc->SetCurrentResearcher(7);
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());
    sources.AddNew();
    sources.SetName(QStringLiteral("Parish register"));
    sources.Update();
    const int id = int(value(QStringLiteral("SELECT max([ID]) FROM [Sources]")).toInt());
    EXPECT_EQ(sourceColumn(id, "Researcher").toInt(), 7);
    EXPECT_TRUE(isRecent(sourceColumn(id, "Change Date")));
    EXPECT_TRUE(doc->IdleWork().HaveListCountsChanged()); // a new row changes the list counts
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(IDNameSetTest, EditedRowsGetStampsUnlessTheOptionsKeepThem)
{
    // Each case starts from a row with researcher 3 and the date kOldStamp, so a stored 3 or the
    // old date means that the column was left alone. Researchers 0 and -1 differ: 0 writes
    // nothing, while -1 is written like any other number.
    struct Case
    {
        const char* what;
        int options;
        int researcher;        // the document's current researcher
        bool changeSomething;
        bool dateRenewed;
        int storedResearcher;
    } cases[] = {
        {"a change is stamped", 0, 7, true, true, 7},
        {"nothing changed: no stamp", 0, 7, false, false, 3},
        {"0x02 keeps both stamps", kUpdateKeepStamps, 7, true, false, 3},
        {"0x04 keeps only the researcher", kUpdateKeepResearcher, 7, true, true, 3},
        {"researcher 0 leaves [Researcher] alone", 0, 0, true, true, 3},
        {"no researcher (-1) is stamped as such", 0, -1, true, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new row for each case, so that stamps written by the case before cannot be mistaken
        // for its result.
        const int id = addStampedSource(QStringLiteral("Census 1851"));
        doc->SetCurrentResearcher(c.researcher);
        CSourcesSet sources(db);
        ASSERT_TRUE(sources.OpenChecked());
        ASSERT_TRUE(sources.FindByID(id));
        // The options belong to the recordset and are read when it saves, so they have to be set
        // before Update.
        sources.m_UpdateOptions = c.options;
        sources.Edit();
        if (c.changeSomething)
            sources.m_Title = QStringLiteral("Census of England, 1851");
        sources.Update();
        // An edit without any change ends as well: Update leaves the edit mode even when there was
        // nothing to stamp.
        EXPECT_EQ(sources.GetEditMode(), int(dbEditNone));
        if (c.dateRenewed) {
            EXPECT_TRUE(isRecent(sourceColumn(id, "Change Date")));
        } else {
            EXPECT_DOUBLE_EQ(sourceColumn(id, "Change Date").toDouble(), kOldStamp);
        }
        EXPECT_EQ(sourceColumn(id, "Researcher").toInt(), c.storedResearcher);
        if (c.changeSomething) {
            EXPECT_EQ(sourceColumn(id, "Title").toString(), QStringLiteral("Census of England, 1851"));
        }
    }
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(IDNameSetTest, KeptStampsWriteTheDateTheCallerSetAndNullForNone)
{
    doc->SetCurrentResearcher(7);
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());
    sources.m_UpdateOptions = kUpdateKeepStamps; // as an import does
    sources.AddNew();
    sources.SetName(QStringLiteral("Imported with a date"));
    // With the stamps kept, the caller's date is written as it stands and not replaced by the
    // current time.
    sources.m_ChangeDate = DbDateTime(kOldStamp);
    sources.Update();
    // The second AddNew must clear the fields of the row before it. If the date set above carried
    // over, this row would be stored with kOldStamp and not with null.
    sources.AddNew();
    sources.SetName(QStringLiteral("Imported without a date"));
    sources.Update();
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT [Change Date] FROM [Sources] WHERE [Name] = 'Imported with a date'"))
                         .toDouble(),
        kOldStamp);
    EXPECT_TRUE(value(QStringLiteral("SELECT [Change Date] FROM [Sources] WHERE [Name] = 'Imported without a date'"))
                    .isNull());
    // The current researcher 7 appears in neither row: the option holds for new rows as it does
    // for edited ones.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Sources] WHERE [Researcher] IS NULL")).toInt(), 2);
}

TEST_F(IDNameSetTest, ListsRenewTheirDateButHaveNoResearcherToStamp)
{
    doc->SetCurrentResearcher(7);
    // The first row of an empty table gets ID 1, which FindByID below relies on.
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([Name], [Flags], [Change Date]) VALUES ('Cousins', 0, ?)"),
        {kOldStamp});
    CListsSet lists(db);
    ASSERT_TRUE(lists.OpenChecked());
    ASSERT_TRUE(lists.FindByID(1));
    lists.Edit();
    lists.m_Description = QStringLiteral("All cousins");
    lists.Update();
    EXPECT_TRUE(isRecent(value(QStringLiteral("SELECT [Change Date] FROM [Lists]"))));
    // A researcher is set, but this table has no column for one. The save must pass over that
    // stamp without an error reaching the user.
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(IDNameSetTest, ANameLongerThan255CharactersIsCutEvenWhenNothingElseChanged)
{
    // A row from elsewhere with an over-long name, saved without any change.
    const QString longName = QString(300, QLatin1Char('x'));
    // Plain SQL lets all 300 characters through, which the recordset itself would not.
    const int id = addStampedSource(longName);
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());
    ASSERT_TRUE(sources.FindByID(id));
    sources.Edit();
    // No field was touched, yet the save still cuts the name to 255 characters. The cut does not
    // count as a change by the user, so the date stays as it was.
    sources.Update();
    EXPECT_EQ(sourceColumn(id, "Name").toString(), longName.left(255));
    EXPECT_DOUBLE_EQ(sourceColumn(id, "Change Date").toDouble(), kOldStamp); // nothing changed: no stamp

    // And a new name of 300 characters.
    sources.AddNew();
    sources.SetName(QString(300, QLatin1Char('y')));
    sources.Update();
    EXPECT_EQ(value(QStringLiteral("SELECT length([Name]) FROM [Sources] WHERE [Name] LIKE 'y%'")).toInt(), 255);
    EXPECT_TRUE(messages().Messages().isEmpty());
}

// ---- Guarded saves ------------------------------------------------------------

// Makes the engine refuse, as a duplicate key, every insert into [Individuals]
// that leaves the ID to the engine: the case the retry exists for.
void refuseEngineAssignedIds(DbDatabase* db)
{
    // [Taken] already holds key 1, so the insert made by the trigger breaks its primary key. The
    // engine reports that as a duplicate key and gives up the insert that fired the trigger. Both
    // objects are temporary and vanish with the connection.
    db->Execute(QStringLiteral("CREATE TEMP TABLE [Taken] ([K] INTEGER PRIMARY KEY)"));
    db->Execute(QStringLiteral("INSERT INTO [Taken] VALUES (1)"));
    // The condition catches rows whose ID is not yet assigned, seen here as null or negative. An
    // insert that names a positive ID passes, which is what lets the retry succeed.
    db->Execute(QStringLiteral("CREATE TEMP TRIGGER [Refuse] BEFORE INSERT ON main.[Individuals] "
                               "WHEN NEW.[ID] IS NULL OR NEW.[ID] < 0 BEGIN INSERT INTO [Taken] VALUES (1); END"));
}

TEST_F(IDNameSetTest, ADuplicateKeyOnANewRowRetriesWithTheHighestIdPlusOne)
{
    refuseEngineAssignedIds(db);
    CIndividualsSet people(db);
    ASSERT_TRUE(people.OpenChecked());
    people.AddNew();
    people.SetName(QStringLiteral("Ann /Lee/"));
    people.Update();
    // The table was empty, so the highest ID is 0 and the retry uses 1.
    EXPECT_EQ(value(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'Ann /Lee/'")).toInt(), 1);

    // Names its ID and so passes the trigger. The next retry has to read the highest ID afresh,
    // 40, and store the row as 41.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name]) VALUES (40, 'Bob /Ray/')"));
    people.AddNew();
    people.SetName(QStringLiteral("Cy /Day/"));
    people.Update();
    EXPECT_EQ(value(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] = 'Cy /Day/'")).toInt(), 41);
    EXPECT_EQ(people.GetEditMode(), int(dbEditNone));
    // The first refusal stays inside the save: the user sees nothing when the retry succeeds.
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(IDNameSetTest, ADuplicateThatTheRetryCannotCureIsShownOnceAndTheRowStaysInAdd)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Templates] ([Tag], [Name], [Language]) VALUES ('BIRT', 'Born', 9)"));
    CEventTemplatesSet templates(db);
    ASSERT_TRUE(templates.OpenChecked());
    templates.AddNew();
    // Tag, name and language together repeat the stored row. The clash does not lie in the ID, so
    // a higher one cannot remove it.
    templates.m_Tag = QStringLiteral("BIRT");
    templates.SetName(QStringLiteral("Born"));
    templates.m_Language = 9;
    templates.Update();
    EXPECT_EQ(count(QStringLiteral("Event Templates")), 1);
    ASSERT_EQ(messages().Messages().size(), 1);
    const MessageRequest& shown = messages().Messages().first();
    EXPECT_EQ(shown.heading, ResString(1842));
    EXPECT_EQ(shown.text, DbException(kDbErrDuplicateKey).GetDescription());
    EXPECT_EQ(shown.icon, MessageIcon::Stop);
    // After a failed save the new row stays open with its values, so the caller can change them
    // and save again, or must give it up with CancelUpdate.
    EXPECT_EQ(templates.GetEditMode(), int(dbEditAdd));
    templates.CancelUpdate();
    EXPECT_EQ(templates.GetEditMode(), int(dbEditNone));
}

TEST_F(IDNameSetTest, OtherSaveErrorsAreShownAndUpdateWithoutEditIsIgnored)
{
    const int id = addSource(QStringLiteral("Register"));
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());
    sources.Update(); // no edit in progress: nothing to say
    EXPECT_TRUE(messages().Messages().isEmpty());

    ASSERT_TRUE(sources.FindByID(id));
    sources.Edit();
    // One character too many. Unlike the name, which is cut, this field makes the save fail.
    sources.m_ShortName = QString(256, QLatin1Char('s')); // Text(255)
    sources.Update();
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(messages().Messages().first().heading, ResString(1842));
    EXPECT_EQ(messages().Messages().first().text, DbException(kDbErrTextTooLong).GetDescription());
    // The edit stays open after the error, and the next check shows that nothing of it reached the
    // table.
    EXPECT_EQ(sources.GetEditMode(), int(dbEditInProgress));
    EXPECT_TRUE(sourceColumn(id, "Short Name").isNull());
}

TEST_F(IDNameSetTest, DeleteTellsTheDocumentAndCancelUpdateWithoutEditIsHarmless)
{
    const int id = addSource(QStringLiteral("Gone"));
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());
    // The row was added by plain SQL, so the document has not been told of any change yet. The
    // true below can therefore come only from Delete.
    EXPECT_FALSE(doc->IdleWork().HaveListCountsChanged());
    sources.CancelUpdate(); // nothing in progress
    ASSERT_TRUE(sources.FindByID(id));
    sources.Delete();
    EXPECT_EQ(count(QStringLiteral("Sources")), 0);
    EXPECT_TRUE(doc->IdleWork().HaveListCountsChanged());
    EXPECT_FALSE(doc->IsGraphBuilt());
}

TEST_F(IDNameSetTest, FieldSettersMarkNullAndDirty)
{
    CCitationsSet citations(db);
    ASSERT_TRUE(citations.OpenChecked());
    citations.AddNew();
    // The setters are handed the member itself. Each assigns the value and marks the field as
    // changed and not null, so that Update writes it.
    citations.SetFieldLong(citations.m_NameRef, 12);
    citations.SetFieldByte(citations.m_Support, 3);
    citations.SetFieldText(citations.m_LeadText, QStringLiteral("Lead"));
    citations.SetFieldText(citations.m_Rationale, QString());
    citations.Update();
    const QList<QVariantList> rows =
        db->Query(QStringLiteral("SELECT [Name Ref], [Support], [Lead Text], [Rationale] FROM [Citations]"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toInt(), 12);
    EXPECT_EQ(rows[0][1].toInt(), 3);
    EXPECT_EQ(rows[0][2].toString(), QStringLiteral("Lead"));
    EXPECT_TRUE(rows[0][3].isNull()); // an empty text is stored as null

    // Makes the stored row current before it is edited.
    citations.MoveFirst();
    citations.Edit();
    // Clearing a text is a change too: if the setter did not mark the field, Update would leave
    // "Lead" in place.
    citations.SetFieldText(citations.m_LeadText, QString());
    citations.Update();
    EXPECT_TRUE(value(QStringLiteral("SELECT [Lead Text] FROM [Citations]")).isNull());
}

// ---- Lookups ----------------------------------------------------------------

TEST_F(IDNameSetTest, FindByIdSeeksOnThePrimaryKeyAndLeavesThePositionForZero)
{
    const int a = addSource(QStringLiteral("A"));
    const int b = addSource(QStringLiteral("B"));
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());
    // Puts the recordset on another index first, to show that FindByID switches to the primary key
    // by itself and leaves it selected. A caller that needs name order must set it again.
    ASSERT_TRUE(sources.SetIndex(QStringLiteral("Name"), false));
    ASSERT_TRUE(sources.FindByID(b));
    EXPECT_EQ(sources.GetIndexName(), QStringLiteral("PrimaryKey"));
    EXPECT_EQ(sources.m_Name, QStringLiteral("B"));
    // 0 stands for no record. The call fails before it seeks, so the recordset is still on B with
    // its fields loaded.
    EXPECT_FALSE(sources.FindByID(0));
    EXPECT_EQ(sources.m_ID, b);
    EXPECT_FALSE(sources.IsEOF());
    EXPECT_FALSE(sources.FindByID(999));

    // A dynaset finds by a bound condition.
    CSourcesSet dynaset(db);
    dynaset.Open(dbOpenDynaset);
    ASSERT_TRUE(dynaset.FindByID(a));
    EXPECT_EQ(dynaset.m_Name, QStringLiteral("A"));
    EXPECT_FALSE(dynaset.FindByID(999));

    CSourcesSet closed(db);
    // A recordset that was never opened answers false and does not throw.
    EXPECT_FALSE(closed.FindByID(a));
}

TEST_F(IDNameSetTest, FindByNameTreatsTheTypedTextAsTextNotAsSql)
{
    // Maps each stored name to its ID, so the cases can state the expected row by name.
    QHash<QString, int> ids;
    // The names include quotes, %, _ and *, which have a meaning in SQL or in patterns, so that a
    // search which fails to treat them as text shows up.
    for (const char* name : {"Smith", "Smith John", "Smithson", "O'Brien", "He said \"Hi\"", "100% Cotton", "A_B",
             "Smith*Star", "Müller", "Zed"})
        ids.insert(QString::fromUtf8(name), addSource(QString::fromUtf8(name)));
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());

    // Without the prefix flag the whole name has to match and * is a plain character. With it the
    // text need only begin the name, and * and ? stand for any run of characters and for one
    // character. So "Smi*son" finds Smithson only in the second way.
    const struct
    {
        const char* text;
        bool prefix;
        const char* expected; // nullptr: not found
    } cases[] = {
        {"Smith", false, "Smith"},
        {"   sMITH", false, "Smith"},       // leading blanks dropped, case ignored
        {"smith ", false, nullptr},         // a trailing blank stays in the scan ...
        {"smith ", true, "Smith John"},     // ... and makes a prefix of "Smith John"
        {"smiths", true, "Smithson"},
        {"o'brien", false, "O'Brien"},      // quotes are plain characters
        {"he said \"hi\"", false, "He said \"Hi\""},
        {"He said \"H*", true, "He said \"Hi\""},
        {"100% cotton", false, "100% Cotton"},
        {"10%", true, nullptr},             // % is no wildcard
        {"a_b", false, "A_B"},
        {"Sm_th", true, nullptr},           // nor is _
        {"Smi*son", true, "Smithson"},      // the user's * is one
        {"Sm?thson", true, "Smithson"},     // and so is ?
        {"*Cotton", true, "100% Cotton"},
        {"Smi*son", false, nullptr},        // only with prefix matching
        {"smith*star", false, "Smith*Star"},
        {"MÜLLER", false, "Müller"},
        {"Muller", true, nullptr},          // accents count
        {"'; DROP TABLE [Sources]; --", true, nullptr},
        {"", true, nullptr},
        {"   ", true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const int found = sources.FindByName(QString::fromUtf8(c.text), c.prefix);
        // A search that finds nothing returns 0, the value given here for a null expectation.
        EXPECT_EQ(found, c.expected ? ids.value(QString::fromUtf8(c.expected)) : 0);
        if (c.expected) {
            EXPECT_EQ(sources.m_Name, QString::fromUtf8(c.expected));
        }
    }
    // All ten rows are still there: the text with DROP TABLE was searched for and not executed.
    EXPECT_EQ(count(QStringLiteral("Sources")), 10);
    EXPECT_TRUE(sources.m_SearchText.isEmpty()); // the last text, trimmed
}

TEST_F(IDNameSetTest, FindOrAddByNameFindsExactNamesAndAsksBeforeAdding)
{
    addSource(QStringLiteral("Twice"));
    addSource(QStringLiteral("Twice"));
    const int once = addSource(QStringLiteral("Once"));
    // Differs from the name asked for below only in case. FindByName would accept it, but
    // FindOrAddByName compares exactly.
    addSource(QStringLiteral("smith"));
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());

    // Two rows hold the name exactly: ambiguous, no question.
    EXPECT_EQ(sources.FindOrAddByName(QStringLiteral("Twice"), 0), 0);
    // One row: its ID, or 0 when an existing row is not wanted.
    EXPECT_EQ(sources.FindOrAddByName(QStringLiteral("  Once "), 0), once);
    EXPECT_EQ(sources.m_Name, QStringLiteral("Once"));
    // The row exists, but this option asks for new names only, so the result is 0 and no question
    // appears.
    EXPECT_EQ(sources.FindOrAddByName(QStringLiteral("Once"), kFindNoExisting), 0);
    // Find only: no question.
    EXPECT_EQ(sources.FindOrAddByName(QStringLiteral("Smith"), kFindOnly), 0);
    // An empty name is turned down before any search or question, so no nameless row can be added
    // this way.
    EXPECT_EQ(sources.FindOrAddByName(QString(), 0), 0);
    EXPECT_TRUE(messages().Messages().isEmpty());

    // A case variant is no match: the user is asked.
    messages().Script({IDNO, IDCANCEL});
    // No and Cancel both come back as 0, so the caller cannot tell them apart from the result.
    EXPECT_EQ(sources.FindOrAddByName(QStringLiteral("Smith"), 0), 0);
    EXPECT_EQ(sources.FindOrAddByName(QStringLiteral("Smith"), 0), 0);
    ASSERT_EQ(messages().Messages().size(), 2);
    EXPECT_EQ(messages().Messages()[0].function, QStringLiteral("YesNoCancelBox"));
    EXPECT_TRUE(messages().Messages()[0].text.contains(QStringLiteral("\"Smith\""))) <<
        messages().Messages()[0].text.toStdString();
    EXPECT_EQ(count(QStringLiteral("Sources")), 4);

    messages().Script(IDYES);
    // The blanks around the name are dropped before the row is stored, and the recordset is left
    // on the new row.
    const int added = sources.FindOrAddByName(QStringLiteral(" Smith "), 0);
    EXPECT_GT(added, 0);
    EXPECT_EQ(sources.m_ID, added);
    EXPECT_EQ(sources.m_Name, QStringLiteral("Smith"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Sources] WHERE [ID] = ?"), {added}).toString(),
        QStringLiteral("Smith"));
    // Now it is there, exactly once.
    EXPECT_EQ(sources.FindOrAddByName(QStringLiteral("Smith"), 0), added);
    // Two questions were declined and one accepted. The last call found the row and asked nothing,
    // so the total stays at 3.
    EXPECT_EQ(messages().Messages().size(), 3);
}

TEST_F(IDNameSetTest, FindOrAddByNameReportsAFailedSaveAsNothingAdded)
{
    const int existing = addSource(QStringLiteral("Existing"));
    // RAISE(ABORT) makes every insert into [Sources] fail with this text, whatever ID is used, so
    // a retry would not help either.
    db->Execute(QStringLiteral("CREATE TEMP TRIGGER [Refuse] BEFORE INSERT ON main.[Sources] "
                               "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());
    ASSERT_TRUE(sources.FindByID(existing));
    messages().Script(IDYES);
    EXPECT_EQ(sources.FindOrAddByName(QStringLiteral("Fresh"), 0), 0);
    // The failed row is given up here, unlike after a plain Update, which leaves it in add mode.
    // The caller gets 0 and has nothing to cancel.
    EXPECT_EQ(sources.GetEditMode(), int(dbEditNone));
    EXPECT_EQ(count(QStringLiteral("Sources")), 1);
    // The question comes first, then the error of the save the user agreed to.
    EXPECT_EQ(functionsShown(), (QStringList{QStringLiteral("YesNoCancelBox"), QStringLiteral("ShowMessage")}));
    EXPECT_EQ(messages().Messages().last().text, QStringLiteral("refused by the test"));
}

// ---- Index, bookmarks, reopen, highest ID ------------------------------------

TEST_F(IDNameSetTest, SetIndexSwitchesQuietlyOrSaysOnceThatTheIndexIsMissing)
{
    // B is added before A, so ID order and name order differ and the first row tells which index
    // is in use.
    addSource(QStringLiteral("B"));
    addSource(QStringLiteral("A"));
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());
    EXPECT_TRUE(sources.SetIndex(QStringLiteral("PrimaryKey"), false));
    EXPECT_EQ(sources.m_Name, QStringLiteral("B"));
    EXPECT_TRUE(sources.SetIndex(QStringLiteral("Name"), false));
    EXPECT_EQ(sources.m_Name, QStringLiteral("A"));
    sources.MoveNext();
    // Choosing the index already in use must not go back to the first row, so the recordset stays
    // on B.
    EXPECT_TRUE(sources.SetIndex(QStringLiteral("Name"), false)); // current: nothing happens
    EXPECT_EQ(sources.m_Name, QStringLiteral("B"));

    // The second argument only silences the error box; the result is false either way.
    EXPECT_FALSE(sources.SetIndex(QStringLiteral("NoSuchKey"), true));
    EXPECT_TRUE(messages().Messages().isEmpty());
    EXPECT_FALSE(sources.SetIndex(QStringLiteral("NoSuchKey"), false));
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_EQ(messages().Messages().first().function, QStringLiteral("ErrorBox"));
    EXPECT_TRUE(messages().Messages().first().text.contains(QStringLiteral("NoSuchKey")));
    EXPECT_TRUE(messages().Messages().first().text.contains(QStringLiteral("Sources")));
    // A failed switch leaves the previous index in use.
    EXPECT_EQ(sources.GetIndexName(), QStringLiteral("Name"));
    // Index names compare exactly.
    EXPECT_FALSE(sources.SetIndex(QStringLiteral("name"), true));
}

TEST_F(IDNameSetTest, HighestAndLowestValues)
{
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());
    // An empty table gives 0 for both, so the highest ID plus one starts at 1.
    EXPECT_EQ(sources.GetMaxID(), 0);
    EXPECT_EQ(sources.GetMinValue(QStringLiteral("Level")), 0);
    addSource(QStringLiteral("A"));
    addSource(QStringLiteral("B"));
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Level] = -4 WHERE [Name] = 'B'"));
    EXPECT_EQ(sources.GetMaxID(), 2);
    EXPECT_EQ(sources.GetMinValue(QStringLiteral("Level")), -4);
    // A column that does not exist gives 0 as well and raises no exception, so a result of 0 does
    // not prove that the column is there.
    EXPECT_EQ(sources.GetMinValue(QStringLiteral("No Such Column")), 0);
}

TEST_F(IDNameSetTest, SafeBookmarksAndReopenKeepThePlace)
{
    // Added in the order C, B, A, so the IDs run against the names and the two orders cannot be
    // confused.
    addSource(QStringLiteral("C"));
    const int b = addSource(QStringLiteral("B"));
    addSource(QStringLiteral("A"));
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());
    ASSERT_TRUE(sources.SetIndex(QStringLiteral("Name"), false));
    sources.MoveNext();
    ASSERT_EQ(sources.m_ID, b);
    const DbBookmark mark = sources.GetBookmarkSafe();
    EXPECT_NE(mark, 0);

    sources.MoveFirst();
    // 0 means no bookmark and is ignored, as is the number of a row that does not exist in the
    // next call. Both leave the recordset where it was.
    sources.SetBookmarkSafe(0);
    EXPECT_EQ(sources.m_Name, QStringLiteral("A"));
    sources.SetBookmarkSafe(987654);
    EXPECT_EQ(sources.m_Name, QStringLiteral("A"));
    sources.SetBookmarkSafe(mark);
    EXPECT_EQ(sources.m_ID, b);

    // Closes and opens the recordset again, then brings back both the index and the current row.
    sources.Reopen();
    EXPECT_TRUE(sources.IsOpen());
    EXPECT_EQ(sources.GetIndexName(), QStringLiteral("Name"));
    EXPECT_EQ(sources.m_ID, b);
    sources.MoveNext();
    // In ID order the row after B, which has ID 2, would be A with ID 3. Reaching C shows that the
    // name index is really in use and not just reported.
    EXPECT_EQ(sources.m_Name, QStringLiteral("C")); // still in name order

    sources.MoveNext();
    ASSERT_TRUE(sources.IsAtEOF());
    // Past the last row there is no place to remember. The result is 0, which SetBookmarkSafe
    // ignores, so the pair can be used without testing for the end first.
    EXPECT_EQ(sources.GetBookmarkSafe(), 0);
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(IDNameSetTest, OpenCheckedShowsTheTableAndTheEngineText)
{
    db->Execute(QStringLiteral("DROP TABLE [Sources]"));
    CSourcesSet sources(db);
    EXPECT_FALSE(sources.OpenChecked());
    EXPECT_FALSE(sources.IsOpen());
    ASSERT_EQ(messages().Messages().size(), 1);
    const QString text = messages().Messages().first().text;
    // The message names the table in bold markup and carries the engine's own reason as well, with
    // a line break in the text.
    EXPECT_TRUE(text.contains(QStringLiteral("{||b Sources}"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("not found"))) << text.toStdString();
}

TEST_F(IDNameSetTest, RemapFieldValuesMakesReferencesFollowTheSurvivingRecord)
{
    for (int primary : {5, 6, 7})
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary]) VALUES ('BIRT', ?)"), {primary});
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    // Events 1 to 3 hold the values 5, 6 and 7; there is no event 99, and the list may contain
    // such an ID without harm.
    QList<int> ids{1, 2, 3, 99};
    // The map leads from old to new values. 6 is not in it, so event 2 keeps its value.
    events.RemapFieldValues(QStringLiteral("Primary"), ids, {{5, 50}, {7, 70}});
    // The list is taken by reference and used up. A caller that needs the IDs afterwards has to
    // pass a copy.
    EXPECT_TRUE(ids.isEmpty());
    const QList<QVariantList> rows = db->Query(QStringLiteral("SELECT [Primary] FROM [Events] ORDER BY [ID]"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][0].toInt(), 50);
    EXPECT_EQ(rows[1][0].toInt(), 6);
    EXPECT_EQ(rows[2][0].toInt(), 70);
}

TEST_F(IDNameSetTest, TheBaseHasNoLinksToDeleteAndNoSureties)
{
    const int id = addSource(QStringLiteral("Kept"));
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());
    // The qualified name calls the base version even if CSourcesSet overrides it. The base reports
    // 0 rows and deletes nothing, as the count below confirms.
    EXPECT_EQ(sources.CIDNameSet::DeleteWithLinks(id, 1), 0);
    EXPECT_EQ(sources.GetItemSurety(16, 0), 0);
    EXPECT_EQ(count(QStringLiteral("Sources")), 1);
    // A name that is passed in wins over the current record. Only an empty one falls back to the
    // record's own name, which is why a row has to be found before the next use.
    EXPECT_EQ(sources.FormatDisplayName(0, 0, QStringLiteral("Given")), QStringLiteral("Given"));
    ASSERT_TRUE(sources.FindByID(id));
    EXPECT_EQ(sources.FormatDisplayName(0, 0, QString()), QStringLiteral("Kept"));
    EXPECT_TRUE(sources.GetDescription().isEmpty());
}

TEST_F(IDNameSetTest, FieldIndexesAndLookupsOnTablesWithoutANameIndex)
{
    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());
    // Positions count from 0 and follow the order of the columns, so [Name] as the fourth is 3.
    // Case is ignored, brackets around the name are accepted, and an unknown name gives -1.
    EXPECT_EQ(sources.GetFieldIndex(QStringLiteral("name")), 3); // [ID], [Ref Type], [Level], [Name]
    EXPECT_EQ(sources.GetFieldIndex(QStringLiteral("[Change Date]")), 30);
    EXPECT_EQ(sources.GetFieldIndex(QStringLiteral("Nonsense")), -1);

    // The index switch of FindByName is not guarded: the caller learns why.
    CEventsSet events(db);
    ASSERT_TRUE(events.OpenChecked());
    try {
        events.FindByName(QStringLiteral("Birth"), false);
        // Reached only if nothing was thrown. Without this line the test would pass silently in
        // that case.
        ADD_FAILURE() << "no exception";
    } catch (const DbException& e) {
        EXPECT_EQ(e.GetErrorCode(), int(kDbErrNoSuchIndex));
    }
}

TEST_F(IDNameSetTest, ARecordsetThatCannotBeUpdatedNeitherChangesNorAsks)
{
    const int id = addSource(QStringLiteral("Read only"));
    // The path has to be read now, because the connection that holds it is closed two steps below.
    const QString path = db->GetName();
    auto readOnly = std::make_unique<DbDatabase>();
    doc->SetDatabase(nullptr); // closes the writable connection
    readOnly->Open(path, kDbOpenReadOnly);
    doc->SetDatabase(std::move(readOnly));
    // The fixture's pointer still refers to the closed connection and has to follow the document
    // to the new one before it is used again.
    db = doc->GetDatabase();

    CSourcesSet sources(db);
    ASSERT_TRUE(sources.OpenChecked());
    EXPECT_FALSE(sources.CanUpdate());
    ASSERT_TRUE(sources.FindByID(id));
    sources.Edit();
    // Edit does nothing on such a recordset, so the calls that follow have no edit to save and end
    // without a message.
    EXPECT_EQ(sources.GetEditMode(), int(dbEditNone));
    sources.AddNew();
    sources.Update();
    sources.Delete();
    // The question is left out because a Yes could not be carried out. Finding a row that exists
    // still works, as the next line shows.
    EXPECT_EQ(sources.FindOrAddByName(QStringLiteral("Absent"), 0), 0);
    EXPECT_EQ(sources.FindOrAddByName(QStringLiteral("Read only"), 0), id);
    EXPECT_TRUE(messages().Messages().isEmpty());
    EXPECT_EQ(count(QStringLiteral("Sources")), 1);
}

// ---- The owning document -----------------------------------------------------

TEST_F(IDNameSetTest, ARecordsetFindsTheDocumentOfItsConnection)
{
    CSourcesSet mine(db);
    // The document is found through the connection of the recordset and not by taking the active
    // one, which matters once a second document is open.
    EXPECT_EQ(GetRecordsetDocument(&mine), doc.get());
    EXPECT_EQ(GetRecordsetDocument(nullptr), doc.get()); // none: the active one

    // A second document becomes the active one; the first keeps its sets.
    auto other = std::make_unique<CTamrixDoc>();
    auto otherDb = std::make_unique<DbDatabase>();
    otherDb->Create(dir.filePath(QStringLiteral("Other.tdb")));
    other->SetDatabase(std::move(otherDb));
    EXPECT_EQ(AppServices::activeDatabase(), other.get());
    CSourcesSet theirs(other->GetDatabase());
    EXPECT_EQ(GetRecordsetDocument(&theirs), other.get());
    EXPECT_EQ(GetRecordsetDocument(&mine), doc.get());

    DbDatabase loose;
    loose.Create(dir.filePath(QStringLiteral("Loose.tdb")));
    CSourcesSet stray(&loose);
    // A connection that belongs to no document gives null. It does not fall back to the active
    // document, as a null recordset does.
    EXPECT_EQ(GetRecordsetDocument(&stray), nullptr);

    other.reset();
    // Destroying the active document leaves none active; the first one does not move up by itself.
    // Its recordsets still find it through their connection.
    EXPECT_EQ(AppServices::activeDatabase(), nullptr);
    EXPECT_EQ(GetRecordsetDocument(&mine), doc.get());
}

} // namespace
