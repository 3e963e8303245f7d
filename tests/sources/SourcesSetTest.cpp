// Sources: new rows, display names, the find-or-add lookup, own texts,
// publication facts, template changes and the completion of imported
// sources.
#include "SourcesFixture.h"

#include "foundation/DateParser.h"
#include "model/PlacesNamesSet.h"
#include "model/SourceTemplateSet.h"
#include "model/SrcContentsSet.h"

// The tests read results back with plain SQL on the connection where they can, so that what is
// checked is the stored row and not what a set still holds in its members.
class SourcesSetTest : public SourcesTest
{
protected:
    // The new ID is read back as the highest in the table, so the helper relies on a new row being
    // numbered above the rows before it. Each row goes in under Place ID 1.
    int placeName(const QString& name, int level, int parent)
    {
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Parent ID], [Name]) VALUES (1, ?, ?, ?)"),
            {level, parent, name});
        return value(QStringLiteral("SELECT max([ID]) FROM [Place Names]")).toInt();
    }
};

TEST_F(SourcesSetTest, NewRowStoresNullsAndZeroReferences)
{
    // The fill does nothing, so the row holds just what adding a source puts there without help.
    const int id = addSource([](CSourcesSet&) {});
    const QList<QVariantList> row = db->Query(
        QStringLiteral("SELECT [Name], [Title], [Author], [Publisher], [Source Ref], [Repository Ref], [Repository Type] "
                       "FROM [Sources] WHERE [ID] = ?"),
        {id});
    ASSERT_EQ(row.size(), 1);
    // Columns 0 to 3, Name to Publisher, must be NULL; an empty text would fail here.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(row.first().at(i).isNull()) << i;
    EXPECT_EQ(row.first().at(4).toInt(), 0);
    // toInt() gives 0 for NULL as well, so it takes this second check to tell a stored zero from a
    // missing value.
    EXPECT_FALSE(row.first().at(4).isNull());
    EXPECT_EQ(row.first().at(5).toInt(), 0);
    EXPECT_FALSE(row.first().at(5).isNull());
    EXPECT_EQ(row.first().at(6).toInt(), 34);
}

TEST_F(SourcesSetTest, DisplayNamesFollowUnnamedPartsAndStopOnALoop)
{
    const int book = addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("County History"); });
    const int part = addSource([&](CSourcesSet& s) { s.m_SourceRef = book; });
    const int partOfPart = addSource([&](CSourcesSet& s) { s.m_SourceRef = part; });
    const int lone = addSource([](CSourcesSet&) {});
    // A loop can't be made in one step: loopB needs the ID of loopA, so loopA is added without a
    // reference and the UPDATE below closes the circle.
    const int loopA = addSource([](CSourcesSet&) {});
    const int loopB = addSource([&](CSourcesSet& s) { s.m_SourceRef = loopA; });
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Source Ref] = ? WHERE [ID] = ?"), {loopB, loopA});
    CSourcesSet set(db);
    set.Open();
    // partOfPart reaches the book through two unnamed rows and still gets "Excerpt from" once, not
    // once for each step. A row with no named source behind it, alone or in a loop, gives an empty
    // name.
    const struct {
        int id;
        const char* expected;
    } cases[] = {{book, "County History"}, {part, "Excerpt from County History"},
        {partOfPart, "Excerpt from County History"}, {lone, ""}, {loopA, ""}, {loopB, ""}};
    for (const auto& c : cases) {
        ASSERT_TRUE(set.FindByID(c.id));
        EXPECT_EQ(set.GetDisplayName(), QString::fromUtf8(c.expected)) << c.id;
    }
}

TEST_F(SourcesSetTest, TypedNumbersAndNamesFindSources)
{
    const int census = addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("Census 1850"); });
    addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("Twice"); });
    addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("Twice"); });
    // A source numbered 12 and another named "012".
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([ID], [Name], [Source Ref], [Repository Ref]) VALUES (12, 'Twelve', 0, 0)"));
    // This has to come after the row numbered 12: its ID is read back as the highest, so it must
    // be numbered above 12.
    const int named012 = addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("012"); });
    CSourcesSet set(db);
    set.Open();
    // The typed number finds the source by its ID, though its name is "Twelve". The check of
    // m_Name shows that the set is left standing on the row found.
    EXPECT_EQ(set.FindOrAddByName(QStringLiteral("12"), 0), 12);
    EXPECT_EQ(set.m_Name, QStringLiteral("Twelve"));
    // "012" would also read as the number 12, but the source with exactly that name is the one
    // found.
    EXPECT_EQ(set.FindOrAddByName(QStringLiteral("012"), 0), named012);
    // Blanks around the typed name don't count in the comparison.
    EXPECT_EQ(set.FindOrAddByName(QStringLiteral("  Census 1850 "), 0), census);
    EXPECT_EQ(set.FindOrAddByName(QString(), CSourcesSet::kFindEmptyIsNone), 0);
    // Two of a name: the (headless) picker is asked, and gives nothing.
    EXPECT_EQ(set.FindOrAddByName(QStringLiteral("Twice"), 0), 0);
    // A number that names no source: message 2430, nothing found.
    messages().Clear();
    EXPECT_EQ(set.FindOrAddByName(QStringLiteral("999"), 0), 0);
    // The messages were cleared just before the call, so this one message comes from the lookup of
    // 999 and not from the pick between the two sources named "Twice".
    ASSERT_EQ(messages().Messages().size(), 1);
    EXPECT_TRUE(messages().Messages().first().text.contains(QLatin1String("999")));
}

TEST_F(SourcesSetTest, AnsweredYesAddsTheSourceWithTheTemplatesDefaults)
{
    CSourceTemplateSet templates(db);
    templates.Open();
    const int tpl = addTemplate(QStringLiteral("Register"), 3, QStringLiteral("[DOC TITLE]"), QString(), QString(),
        QStringLiteral("[DOC TITLE] register"));
    // The set was opened before addTemplate wrote the row through a set of its own, so this also
    // needs FindByID to reach a row added later.
    ASSERT_TRUE(templates.FindByID(tpl));
    // addTemplate takes no arguments for these defaults, so they are written in a second step.
    templates.Edit();
    templates.m_QualifierDefault = QStringLiteral("Baptisms");
    templates.m_SubjectDefault = QStringLiteral("The parish");
    templates.m_AuthorTypeDefault = 3;
    templates.Update();
    // The answer must be waiting before FindOrAddByName asks whether to add the source.
    messages().Script(IDYES);
    CSourcesSet set(db);
    set.Open();
    const int id = set.FindOrAddByName(QStringLiteral("St Mary"), 0, tpl);
    ASSERT_GT(id, 0);
    const QList<QVariantList> row = db->Query(
        QStringLiteral("SELECT [Name], [Title], [Qualifier], [Publisher], [Author Type], [Type], [Level] FROM [Sources] WHERE [ID] = ?"),
        {id});
    // The typed "St Mary" replaces [DOC TITLE] in the default name "[DOC TITLE] register", giving
    // "St Mary register", while the title takes the typed text alone.
    EXPECT_EQ(row.first().at(0).toString(), QStringLiteral("St Mary register"));
    EXPECT_EQ(row.first().at(1).toString(), QStringLiteral("St Mary"));
    EXPECT_EQ(row.first().at(2).toString(), QStringLiteral("Baptisms"));
    // The template's subject default goes to the Publisher column of the source.
    EXPECT_EQ(row.first().at(3).toString(), QStringLiteral("The parish"));
    EXPECT_EQ(row.first().at(4).toInt(), 3);
    EXPECT_EQ(row.first().at(5).toInt(), tpl);
    EXPECT_EQ(row.first().at(6).toInt(), 3);
    // Cancel adds nothing.
    messages().Script(IDCANCEL);
    EXPECT_EQ(set.FindOrAddByName(QStringLiteral("Another"), 0), 0);
    // The one row is "St Mary register" from the first half of the test.
    EXPECT_EQ(count(QStringLiteral("Sources")), 1);
}

TEST_F(SourcesSetTest, OwnTextsByNoteTypeLetter)
{
    const int id = addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("S"); });
    CSourcesSet set(db);
    set.Open();
    // A letter that stands for no text of the source is refused with 0; a stored text gives 1.
    EXPECT_EQ(set.SetTextByNoteType(id, QStringLiteral("G"), QStringLiteral("no")), 0);
    EXPECT_EQ(set.SetTextByNoteType(id, QStringLiteral("B"), QStringLiteral("Bib text")), 1);
    EXPECT_EQ(set.SetTextByNoteType(id, QStringLiteral("E"), QStringLiteral("Full text")), 1);
    // No WHERE is needed here or below, as the test has a single source.
    EXPECT_EQ(value(QStringLiteral("SELECT [Bibliography Text] FROM [Sources]")).toString(), QStringLiteral("Bib text"));
    EXPECT_EQ(value(QStringLiteral("SELECT [Source Text] FROM [Sources]")).toString(), QStringLiteral("Full text"));
    EXPECT_TRUE(value(QStringLiteral("SELECT [Citation Text] FROM [Sources]")).isNull());
    QString text = QStringLiteral("untouched");
    // With a result of 0 the caller's string must stay as it was, which is why it starts with a
    // text that can be recognised.
    EXPECT_EQ(set.GetTextByNoteType(id, QStringLiteral("R"), text), 0);
    EXPECT_EQ(text, QStringLiteral("untouched"));
    EXPECT_EQ(set.GetTextByNoteType(id, QStringLiteral("B"), text), 1);
    EXPECT_EQ(text, QStringLiteral("Bib text"));
    ASSERT_TRUE(set.FindByID(id));
    set.Edit();
    set.SetTextKind(2);
    set.SetFlag(CSourcesSet::kUserFlag, true);
    set.Update();
    // The text kind and the flags share one column: 0x42 is the user flag 0x40 together with text
    // kind 2.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Sources]")).toInt(), 0x42);
    set.FindByID(id);
    set.Edit();
    set.SetFlag(CSourcesSet::kUserFlag, false);
    set.SetTextKind(1);
    set.Update();
    // Kind 1 replaces kind 2 and isn't merged with it, which would give 3; with the user flag
    // cleared, 1 is all that remains.
    EXPECT_EQ(value(QStringLiteral("SELECT [Flags] FROM [Sources]")).toInt(), 1);
}

TEST_F(SourcesSetTest, PublicationFactsForms)
{
    const int town = placeName(QStringLiteral("Boston"), 5, 0);
    // Adds a source for the case at hand and formats it from a set opened afterwards, so the facts
    // come from the stored row.
    const auto facts = [&](const std::function<void(CSourcesSet&)>& fill) {
        const int id = addSource(fill);
        CSourcesSet set(db);
        set.Open();
        set.FindByID(id);
        return set.FormatPublicationFacts(0);
    };
    const auto date = [](CSourcesSet& s, qint32& sortDate, QString& text, const char* typed) {
        QString t = QString::fromUtf8(typed);
        // The text is assigned after the parse, so any change ParseDate makes to its argument is
        // stored along with the sort date.
        sortDate = ParseDate(t, 1);
        text = t;
        Q_UNUSED(s);
    };
    // With all parts present, the original date comes first, then "; reprint, ", then place,
    // publisher and date.
    EXPECT_EQ(facts([&](CSourcesSet& s) {
        date(s, s.m_PubOriginalSortDate, s.m_PubOriginalDate, "1801");
        s.m_Place = town;
        s.m_Publisher = QStringLiteral("Quill Press");
        date(s, s.m_SortDate, s.m_Date, "1850");
    }),
        QStringLiteral("1801; reprint, Boston: Quill Press, 1850"));
    EXPECT_EQ(facts([&](CSourcesSet& s) { date(s, s.m_SortDate, s.m_Date, "1850"); }), QStringLiteral("1850"));
    EXPECT_EQ(facts([&](CSourcesSet& s) { s.m_Publisher = QStringLiteral("Quill Press"); }), QStringLiteral("Quill Press"));
    // The colon belongs to the place: it stays when there is no publisher and the date follows
    // directly.
    EXPECT_EQ(facts([&](CSourcesSet& s) {
        s.m_Place = town;
        date(s, s.m_SortDate, s.m_Date, "1850");
    }),
        QStringLiteral("Boston: 1850"));
}

TEST_F(SourcesSetTest, ContentsRowsTakeParsedDatesAndCopyWithMappedIds)
{
    const int source = addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("Register"); });
    CSrcContentsSet contents(db);
    contents.Open();
    contents.AddNew();
    contents.m_SourceRef = source;
    contents.m_Event = QStringLiteral("BIRT");
    QString typed = QStringLiteral("from 1800 to 1850");
    const int sortDate = contents.SetDate(typed);
    contents.Update();
    EXPECT_NE(sortDate, 0);
    const QList<QVariantList> row = db->Query(QStringLiteral("SELECT [Sort Date], [Date], [Source Ref] FROM [Source Contents]"));
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.first().at(0).toInt(), sortDate);
    // typed is compared after SetDate has had it, so the column must match the string as SetDate
    // left it.
    EXPECT_EQ(row.first().at(1).toString(), typed);
    contents.MoveFirst();
    contents.Edit();
    QString none;
    // An empty date gives sort date 0 and is stored as NULL, not as an empty text.
    EXPECT_EQ(contents.SetDate(none), 0);
    contents.Update();
    EXPECT_TRUE(value(QStringLiteral("SELECT [Date] FROM [Source Contents]")).isNull());
    // A copy names the mapped source; an unmapped jurisdiction is none.
    CSrcContentsSet copy(db);
    copy.Open();
    // The copy is made from the row the source set stands on, so the set is placed on it first.
    contents.MoveFirst();
    // The first map, for jurisdictions, is empty; the second turns the source's ID into 77. No
    // source 77 is added in this test, so the number can come from the map alone.
    const int id = copy.CopyFromOtherDatabase(contents, {}, {{source, 77}});
    ASSERT_GT(id, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Source Ref] FROM [Source Contents] WHERE [ID] = ?"), {id}).toInt(), 77);
    EXPECT_EQ(value(QStringLiteral("SELECT [Event] FROM [Source Contents] WHERE [ID] = ?"), {id}).toString(), QStringLiteral("BIRT"));
}
