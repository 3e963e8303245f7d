// Deleting and merging sources: what moves, what goes, the usage list, and
// the reference sweep and an injected engine failure at every row write.
#include "SourcesFixture.h"

#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

// These tests build a small source database and run deletes, merges and link listings of sources
// on it. Each test fills the tables through buildSources, opens its own CSourcesSet on the shared
// db, calls one operation and reads the tables back with plain SQL, so the result is judged by the
// stored rows and not by the set. Source 1 is the one that stays and source 2 the one that is
// deleted or merged away. The rows carry fixed IDs, so the fixture rows and the expected numbers
// must change together.
class SourceDeleteMergeTest : public SourcesTest
{
protected:
    void exec(const QString& sql) { db->Execute(sql); }

    // Two sources with everything that can hang on a source.
    void buildSources()
    {
        exec(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (1, 'A /B/', 'M')"));
        exec(QStringLiteral("INSERT INTO [Event Tags] ([ID], [Tag], [Language], [Name]) VALUES (1, 'BIRT', 9, 'Birth')"));
        exec(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary]) VALUES (1, 'BIRT', 1)"));
        // Source 2 differs from source 1 in ways that exercise each merge rule: it has a date
        // where source 1 has none, another title, text and media type, and the same footnote text.
        // Sources 3 and 4 are parts of source 2 through [Source Ref], so they must survive its
        // deletion and follow it in a merge.
        exec(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Title], [Source Text], [Citation Text], [Date], [Sort Date], "
                            "[Media Type], [Source Ref], [Repository Ref]) VALUES "
                            "(1, 'Kept', 'Kept title', 'Kept text', 'Kept footnote', NULL, 0, 'Book', 0, 0), "
                            "(2, NULL, 'Merged title', 'Merged text', 'Kept footnote', '1850', 185000002, 'Film', 0, 0), "
                            "(3, 'Part', NULL, NULL, NULL, NULL, 0, NULL, 2, 0), "
                            "(4, 'Other part', NULL, NULL, NULL, NULL, 0, NULL, 2, 0)"));
        // Citations 1 and 2 cite source 2 and citation 3 cites source 1. A delete of source 2
        // therefore leaves citation 3 alone, and a merge brings source 1 to three.
        exec(QStringLiteral("INSERT INTO [Citations] ([ID], [Data Item Code], [Data Item Ref], [Sequence], [Source Ref], [Event Ref]) "
                            "VALUES (1, 16, 1, 0, 2, 1), (2, 16, 1, 1, 2, 1), (3, 16, 1, 2, 1, 1)"));
        // The range 0 to 6 covers the word "Merged" in the text of source 2. The merge test
        // follows these two numbers to their new place.
        exec(QStringLiteral("INSERT INTO [Excerpts] ([Citation Ref], [Start], [Stop], [Ref Type], [Ref]) VALUES "
                            "(1, 0, 6, 'S', 2)"));
        exec(QStringLiteral("INSERT INTO [Source Contents] ([ID], [Source Ref], [Sequence], [Event]) VALUES (1, 2, 0, 'BIRT')"));
        exec(QStringLiteral("INSERT INTO [Research] ([ID], [Name], [Type], [Main ID]) VALUES (1, 'Find it', 3, 2)"));
        exec(QStringLiteral("INSERT INTO [Searches] ([ID], [Name], [Research ID], [Source ID]) VALUES (1, 'Look', 1, 2)"));
        exec(QStringLiteral("INSERT INTO [Lists] ([ID], [Name]) VALUES (1, 'To do')"));
        exec(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (1, 'S', 2)"));
        // Note type 'S' hangs on a source and 'T' on a citation. The 'T' note belongs to citation
        // 1, so it has to go when source 2 takes that citation with it. Source 2 has a 'G' note
        // that meets one of source 1 and an 'R' note that meets none.
        exec(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES "
                            "('S', 1, 'G', 'Kept note'), ('S', 2, 'G', 'Merged note'), ('S', 2, 'R', 'Research'), "
                            "('T', 1, 'G', 'Citation note')"));
        exec(QStringLiteral("INSERT INTO [Multimedia] ([ID], [Name]) VALUES (1, 'Scan')"));
        exec(QStringLiteral("INSERT INTO [Multimedia Link] ([Multimedia Ref], [Ref Type], [Ref]) VALUES (1, 'S', 2)"));
        // The UPDATE below changes nothing in an empty table, so a row must exist first. Without
        // it the last-source checks would read no stored value.
        if (count(QStringLiteral("Tamrix")) == 0)
            exec(QStringLiteral("INSERT INTO [Tamrix] ([Data Version]) VALUES ('20060601')"));
        exec(QStringLiteral("UPDATE [Tamrix] SET [Last Source] = 2"));
    }

    // Counts the rows of one table that refer to the given source through the given column. Table
    // and column are put into the SQL text because names cannot be bound as parameters; the ID is
    // bound.
    int sourceRows(int id, const char* table, const char* column)
    {
        return value(QStringLiteral("SELECT count(*) FROM [%1] WHERE [%2] = ?").arg(QLatin1String(table), QLatin1String(column)), {id})
            .toInt();
    }
};

TEST_F(SourceDeleteMergeTest, DeleteTakesWhatTheSourceOwnsAndClearsTheRest)
{
    buildSources();
    CSourcesSet set(db);
    set.Open();
    // The second argument 0 deletes without asking. With 1, as in the next test, a question comes
    // first and a report afterwards.
    const int deleted = set.DeleteRecord(2, 0);
    // Two citations with an excerpt and a note, contents, a target with its
    // search, a list link, two notes, a media link and the row; the parts,
    // the search and the settings lose the reference.
    EXPECT_GE(deleted, 5);
    EXPECT_EQ(count(QStringLiteral("Citations")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [ID] FROM [Citations]")).toInt(), 3);
    EXPECT_EQ(count(QStringLiteral("Excerpts")), 0);
    EXPECT_EQ(count(QStringLiteral("Source Contents")), 0);
    EXPECT_EQ(count(QStringLiteral("List Links")), 0);
    EXPECT_EQ(count(QStringLiteral("Multimedia Link")), 0);
    // Four notes match before the delete: one of source 1, two of source 2 and one of citation 1.
    // Only the first may remain.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] IN ('S', 'T') AND [Ref] IN (1, 2)")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes]")).toString(), QStringLiteral("Kept note"));
    // Sources 3 and 4 stay as rows but no longer name a parent, which is why three sources are
    // left in the next check.
    EXPECT_EQ(sourceRows(2, "Sources", "Source Ref"), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Sources]")).toInt(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT [Last Source] FROM [Tamrix]")).toInt(), 0);
    EXPECT_TRUE(NoDanglingReferences(*db));
    // The kept source and its citation are untouched.
    EXPECT_EQ(value(QStringLiteral("SELECT [Name] FROM [Sources] WHERE [ID] = 1")).toString(), QStringLiteral("Kept"));
}

TEST_F(SourceDeleteMergeTest, AskedDeleteDeclinedChangesNothingAndConfirmedReports)
{
    buildSources();
    const QStringList before = SortedDump(*db);
    CSourcesSet set(db);
    set.Open();
    messages().Script(IDCANCEL);
    EXPECT_EQ(set.DeleteRecord(2, 1), 0);
    EXPECT_EQ(SortedDump(*db), before);
    // The log is emptied so that the message count further down covers the confirmed delete alone.
    messages().Clear();
    // The first answer confirms the question and the second closes the report, whose text must
    // contain the number that DeleteRecord returned.
    messages().Script({IDOK, IDOK});
    const int count = set.DeleteRecord(2, 1);
    EXPECT_GT(count, 0);
    ASSERT_EQ(messages().Messages().size(), 2);
    EXPECT_TRUE(messages().Messages().at(1).text.contains(QString::number(count)));
}

TEST_F(SourceDeleteMergeTest, DeleteIsAllOrNothingAtEveryWrite)
{
    buildSources();
    // The operation opens its own set inside the lambda, so no call depends on a record position
    // or edit state left behind by an earlier one that failed. It must return true only when the
    // delete succeeded.
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CSourcesSet set(db);
        set.Open();
        return set.DeleteRecord(2, 0) > 0;
    });
    // The lower bound keeps the test from passing on a run that reached only a few writes.
    EXPECT_GT(writes, 8);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(SourceDeleteMergeTest, MergeFillsJoinsAndMovesEveryReference)
{
    buildSources();
    CSourcesSet set(db);
    set.Open();
    // The first ID is kept and the second is merged into it and removed. Swapping them would turn
    // round every expectation below.
    ASSERT_TRUE(set.MergeSources(1, 2));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Sources] WHERE [ID] = 2")).toInt(), 0);
    const QList<QVariantList> kept = db->Query(QStringLiteral(
        "SELECT [Name], [Title], [Date], [Sort Date], [Source Text], [Citation Text], [Media Type] FROM [Sources] WHERE [ID] = 1"));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().at(0).toString(), QStringLiteral("Kept"));
    // Where both sources have a title, the kept one wins. The date was NULL in source 1, so it is
    // filled from source 2 together with its sort date; the two must stay a pair.
    EXPECT_EQ(kept.first().at(1).toString(), QStringLiteral("Kept title"));
    EXPECT_EQ(kept.first().at(2).toString(), QStringLiteral("1850"));
    EXPECT_EQ(kept.first().at(3).toInt(), 185000002);
    // Source texts are joined with an RTF line break, kept text first. The footnote texts are
    // equal, so the next check expects one copy, while the differing media types are joined with a
    // space.
    EXPECT_EQ(kept.first().at(4).toString(), QStringLiteral("Kept text\\line Merged text"));
    EXPECT_EQ(kept.first().at(5).toString(), QStringLiteral("Kept footnote"));
    EXPECT_EQ(kept.first().at(6).toString(), QStringLiteral("Book Film"));
    // Citations, contents, target, search, parts, list link, media link,
    // settings: all at the kept source.
    EXPECT_EQ(sourceRows(1, "Citations", "Source Ref"), 3);
    EXPECT_EQ(sourceRows(1, "Source Contents", "Source Ref"), 1);
    EXPECT_EQ(sourceRows(1, "Research", "Main ID"), 1);
    EXPECT_EQ(sourceRows(1, "Searches", "Source ID"), 1);
    EXPECT_EQ(sourceRows(1, "Sources", "Source Ref"), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT [Ref] FROM [List Links]")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Ref] FROM [Multimedia Link]")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT [Last Source] FROM [Tamrix]")).toInt(), 1);
    // The notes are joined; the research note moves.
    EXPECT_EQ(value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = 'S' AND [Note Type] = 'G'")).toString(),
        QStringLiteral("Kept note Merged note"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Ref] FROM [Notes] WHERE [Ref Type] = 'S' AND [Note Type] = 'R'")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] = 'S' AND [Ref] = 2")).toInt(), 0);
    // The excerpt moves behind the kept text and its separator.
    const QList<QVariantList> excerpt = db->Query(QStringLiteral("SELECT [Ref], [Start], [Stop] FROM [Excerpts]"));
    EXPECT_EQ(excerpt.first().at(0).toInt(), 1);
    // Both ends move by 11, so 0 to 6 becomes 11 to 17. That is nine characters for "Kept text"
    // and two for the separator. The stored separator "\line " is six characters long, so these
    // positions do not index the stored string.
    EXPECT_EQ(excerpt.first().at(1).toInt(), 11);
    EXPECT_EQ(excerpt.first().at(2).toInt(), 17);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(SourceDeleteMergeTest, MergeIsAllOrNothingAtEveryWrite)
{
    buildSources();
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] {
        CSourcesSet set(db);
        set.Open();
        return set.MergeSources(1, 2);
    });
    EXPECT_GT(writes, 8);
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(SourceDeleteMergeTest, UsageListCountsAndLists)
{
    buildSources();
    CSourcesSet set(db);
    set.Open();
    // ListSourceLinks works on the current record, so the set has to stand on the source in
    // question before each listing.
    ASSERT_TRUE(set.FindByID(2));
    QList<SourceLinkRow> rows;
    // The six are two citations, two parts, one research target and one search, in that order. The
    // list link, the media link, the contents and the notes of source 2 are not counted.
    EXPECT_EQ(set.ListSourceLinks(CSourcesSet::kLinksAll, 0, &rows), 6);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.at(0).id, 1);
    EXPECT_EQ(rows.at(0).kind, QStringLiteral("citation"));
    EXPECT_EQ(rows.at(0).detail, QStringLiteral("Event"));
    EXPECT_EQ(rows.at(2).id, 3);
    EXPECT_EQ(rows.at(2).kind, QStringLiteral("source"));
    EXPECT_EQ(rows.at(2).detail, QStringLiteral("???"));
    EXPECT_EQ(rows.at(2).name, QStringLiteral("Part"));
    EXPECT_EQ(rows.at(4).detail, QStringLiteral("Source research target"));
    EXPECT_EQ(rows.at(5).detail, QStringLiteral("Search 1"));
    // The name shown for a search is that of its research item, "Find it", and not the search's
    // own name "Look".
    EXPECT_EQ(rows.at(5).name, QStringLiteral("Find it"));
    // The list is replaced and not appended to: it held six rows and holds two after this call.
    EXPECT_EQ(set.ListSourceLinks(CSourcesSet::kLinksParts, 0, &rows), 2);
    // With the first-only flag the count stops at one, although source 2 has six links.
    EXPECT_EQ(set.ListSourceLinks(CSourcesSet::kLinksAll, CSourcesSet::kLinksCountOnly | CSourcesSet::kLinksFirstOnly, &rows), 1);
    EXPECT_EQ(rows.size(), 2); // counting leaves the list alone
    ASSERT_TRUE(set.FindByID(4));
    // Nothing refers to source 4. That it is itself a part of source 2 does not count as a use,
    // and no list is handed over here.
    EXPECT_EQ(set.ListSourceLinks(CSourcesSet::kLinksAll, 3, nullptr), 0);
}
