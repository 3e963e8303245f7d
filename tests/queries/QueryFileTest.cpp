// The query file: every version it reads, the refusals, and a failed load
// that leaves the definition as it was; the definition's validation.
#include "model/FamilyDbFixture.h"

#include "platform/Archive.h"
#include "platform/AppServices.h"
#include "queries/QueryDoc.h"

#include <QFile>

namespace {

// Builds query files from raw values, loads them into a CQueryDoc and checks what arrives, what is
// refused and what Validate and SetLink do to a definition held in memory. OldFile and
// WriteOldGroup set down the older layout value by value, without using CQueryDoc's own writer, so
// the reader is tested against an independent source. Fill plants recognisable values, and
// SaveBytes taken before and after a load serves as a snapshot of the saved state. The active
// database is shared through AppServices: SetUp registers the fixture's document there and
// TearDown removes it again.
class QueryFileTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // The inherited set-up runs first, so the pointer registered next is read from doc after
        // the base fixture has done its work.
        FamilyDbTest::SetUp();
        AppServices::setActiveDatabase(doc.get());
    }
    // The registered pointer is a raw one, so it is cleared before the fixture's members are
    // destroyed and cannot outlive the document.
    void TearDown() override { AppServices::setActiveDatabase(nullptr); }

    // Returns the full path so the call can sit inside OnOpenDocument. The QFile closes as it goes
    // out of scope, which flushes the bytes before the caller opens the path. Empty bytes still
    // create a file, of length zero.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile
        // in a function that returns a QString.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A group as a version-3001 file holds it, written from the file layout:
    // no ID, an integer where the attribute tag is now, no event role, no
    // witnessed count, one integer for the source, no citation texts, no note
    // type, no rationale.
    static void WriteOldGroup(CArchiveWriter& ar, const QString& name, const QString& sex)
    {
        ar.String(name);
        // Comes back as m_nNameType, so -1 must survive as a signed value.
        ar.Int(-1);
        ar.String(QString());
        ar.Int(0);
        // The values carry no names in the file; a reader tells them apart by position alone. The
        // empty strings and zeros therefore have to be written in full, since one too few would
        // shift everything after them.
        for (int i = 0; i < 5; ++i)
            ar.String(QString());
        for (int i = 0; i < 4; ++i)
            ar.Int(0);
        ar.String(QStringLiteral("any")); // any text
        ar.String(sex);
        // A non-zero value with no place in the present definition: the reader has to step over
        // it, and the attribute tag is still expected to be empty.
        ar.Int(77); // the old attribute criterion
        for (int i = 0; i < 4; ++i)
            ar.String(QString());
        // A list is a count followed by its values, so these four integers are one flag ID, 12,
        // and then one flag state, 1.
        ar.Int(1); // flag IDs
        ar.Int(12);
        ar.Int(1); // flag states
        ar.Int(1);
        ar.String(QStringLiteral("1850-1900")); // from date
        for (int i = 0; i < 6; ++i)
            ar.String(QString());
        ar.Int(55); // event place
        ar.Int(0);
        for (int i = 0; i < 3; ++i)
            ar.String(QString());
        ar.Int(-1);
        ar.String(QString());
        for (int i = 0; i < 6; ++i)
            ar.String(QString());
        ar.Int(0);
        ar.Int(0);
        for (int i = 0; i < 6; ++i)
            ar.String(QString());
        ar.Int(0);
        ar.Int(0);
        ar.String(QString());
        ar.String(QString());
        ar.Int(0);
        for (int i = 0; i < 5; ++i)
            ar.String(QString());
        // Non-zero so that a reader which passed it on would show: the load is expected to leave
        // m_nSourceID at 0.
        ar.Int(9);                            // the old source criterion
        ar.String(QStringLiteral("lead"));    // citation lead text
        ar.Int(4);                            // note owner
        ar.String(QStringLiteral("a note")); // note text
        ar.String(QString());
        ar.String(QString());
    }
    // The signature, kind and version take four bytes apiece, so the version digits start at
    // offset 8. The body keeps the 3001 layout whatever version is passed, which is enough for a
    // version that is refused.
    static QByteArray OldFile(const char* version)
    {
        CArchiveWriter ar;
        ar.Raw("TMRX");
        ar.Raw("QDEF");
        ar.Raw(version);
        ar.String(QStringLiteral("C:\\Family\\old.tdb"));
        ar.String(QStringLiteral("Old query"));
        ar.String(QStringLiteral("described"));
        ar.String(QStringLiteral("noted"));
        ar.Int(0);
        ar.Double(40000.5);
        // The four used marks, one for each group; they come back as m_bGroupUsed.
        for (int used : {1, 1, 0, 0})
            ar.Int(used);
        ar.Int(1);
        WriteOldGroup(ar, QStringLiteral("Smith"), QStringLiteral("M"));
        // All four groups are written, used or not, so three more follow the first. They differ
        // from it just in the empty name and sex; the constants such as 55 and 77 are repeated.
        for (int g = 1; g < 4; ++g)
            WriteOldGroup(ar, QString(), QString());
        // One link, then its five values in the order of CQueryLinkSet's braces: {1, 0, 5, 0, 0}.
        ar.Int(1);
        for (int value : {1, 0, 5, 0, 0})
            ar.Int(value);
        return ar.Bytes();
    }
    // A definition with something in every kind of field.
    static void Fill(CQueryDoc& query)
    {
        query.m_strName = QStringLiteral("Mine");
        query.m_strNotes = QStringLiteral("notes");
        // Group 2 is filled rather than group 0, so a load that reset or restored only the first
        // group would be noticed.
        CQuerySet& g = query.m_Groups[2];
        g.m_strID = QStringLiteral("5");
        g.m_strAttributeTag = QStringLiteral("Occupation");
        g.m_strWitnessedCount = QStringLiteral(">1");
        g.m_strCitationRationale = QStringLiteral("why");
        g.m_strCitationWhere = QStringLiteral("page 3");
        g.m_strCitationNote = QStringLiteral("cited");
        g.m_nSourceID = 44;
        g.m_strSourceName = QStringLiteral("Census");
        g.m_nEventRole = 3;
        g.m_nNoteType = 2;
        g.m_nContactHistorical = 1;
        // 300 is more than one byte can count, so the round trip also covers a string whose length
        // needs a wider form.
        g.m_strName = QString(300, QLatin1Char('x')); // a long string
        query.m_Links.append(CQueryLinkSet{2, 1, 9, 0, 0});
    }
};

TEST_F(QueryFileTest, AVersion3001FileLoadsWithTheLaterFieldsEmptyAndSavesAs3301)
{
    CQueryDoc query(doc.get());
    Fill(query); // what the document held before does not survive the load
    const QString path = Write(QStringLiteral("old.tqy"), OldFile("3001"));
    ASSERT_TRUE(query.OnOpenDocument(path)) << messages().LastText().toStdString();
    EXPECT_EQ(query.m_nVersion, 3001);
    EXPECT_EQ(query.m_strName, QStringLiteral("Old query"));
    EXPECT_EQ(query.m_strDescription, QStringLiteral("described"));
    EXPECT_EQ(query.m_strNotes, QStringLiteral("noted"));
    EXPECT_EQ(query.m_strDatabasePath, QStringLiteral("C:\\Family\\old.tdb"));
    // 40000.5 has an exact binary form, so no rounding is involved in the comparison.
    EXPECT_DOUBLE_EQ(query.m_dtCreated.GetDays(), 40000.5);
    // The outer parentheses keep the commas in the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(query.m_bGroupUsed, (std::array<int, 4>{1, 1, 0, 0}));
    EXPECT_EQ(query.m_nResultGroup, 1);
    const CQuerySet& g = query.m_Groups[0];
    EXPECT_EQ(g.m_strName, QStringLiteral("Smith"));
    EXPECT_EQ(g.m_nNameType, -1);
    EXPECT_EQ(g.m_strAnyText, QStringLiteral("any"));
    EXPECT_EQ(g.m_strSex, QStringLiteral("M"));
    EXPECT_EQ(g.m_arrFlagIDs, QList<int>{12});
    EXPECT_EQ(g.m_arrFlagStates, QList<int>{1});
    EXPECT_EQ(g.m_strFromDate, QStringLiteral("1850-1900"));
    EXPECT_EQ(g.m_nEventPlaceID, 55);
    EXPECT_EQ(g.m_strCitationLeadText, QStringLiteral("lead"));
    EXPECT_EQ(g.m_nNoteOwner, 4);
    EXPECT_EQ(g.m_strNoteText, QStringLiteral("a note"));
    // The fields later versions added.
    EXPECT_TRUE(g.m_strID.isEmpty());
    EXPECT_TRUE(g.m_strAttributeTag.isEmpty());
    EXPECT_TRUE(g.m_strWitnessedCount.isEmpty());
    EXPECT_TRUE(g.m_strSourceName.isEmpty());
    EXPECT_EQ(g.m_nSourceID, 0);
    EXPECT_TRUE(g.m_strCitationRationale.isEmpty());
    EXPECT_EQ(g.m_nEventRole, 0);
    EXPECT_EQ(g.m_nNoteType, 0);
    // Fill had put "page 3" and "5" into this group. The old file has no place for either, so
    // finding them empty shows that the load cleared them and did not merge.
    EXPECT_TRUE(query.m_Groups[2].m_strCitationWhere.isEmpty());
    EXPECT_TRUE(query.m_Groups[2].m_strID.isEmpty());
    ASSERT_EQ(query.m_Links.size(), 1);
    EXPECT_TRUE(query.m_Links.first().IsEqual(CQueryLinkSet{1, 0, 5, 0, 0}));

    // Saved, it is a 3301 file that reads back the same.
    const QString saved = dir.filePath(QStringLiteral("new.tqy"));
    ASSERT_TRUE(query.OnSaveDocument(saved));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Twelve bytes cover signature, kind and version. The version is 3301 although m_nVersion was
    // 3001 after the load.
    EXPECT_EQ(bytes.left(12), QByteArray("TMRXQDEF3301"));
    CQueryDoc again(doc.get());
    ASSERT_TRUE(again.OnOpenDocument(saved));
    // Comparing the whole byte form also covers the fields that have no check of their own above.
    EXPECT_EQ(again.SaveBytes(), query.SaveBytes());
}

TEST_F(QueryFileTest, EveryFieldOfTheCurrentVersionRoundTrips)
{
    CQueryDoc query(doc.get());
    Fill(query);
    const QString path = dir.filePath(QStringLiteral("q.tqy"));
    ASSERT_TRUE(query.OnSaveDocument(path));
    CQueryDoc again(doc.get());
    ASSERT_TRUE(again.OnOpenDocument(path));
    const CQuerySet& g = again.m_Groups[2];
    EXPECT_EQ(g.m_strID, QStringLiteral("5"));
    EXPECT_EQ(g.m_strAttributeTag, QStringLiteral("Occupation"));
    EXPECT_EQ(g.m_strWitnessedCount, QStringLiteral(">1"));
    EXPECT_EQ(g.m_strCitationRationale, QStringLiteral("why"));
    EXPECT_EQ(g.m_strCitationWhere, QStringLiteral("page 3"));
    EXPECT_EQ(g.m_strCitationNote, QStringLiteral("cited"));
    EXPECT_EQ(g.m_nSourceID, 44);
    EXPECT_EQ(g.m_strSourceName, QStringLiteral("Census"));
    EXPECT_EQ(g.m_nEventRole, 3);
    EXPECT_EQ(g.m_nNoteType, 2);
    EXPECT_EQ(g.m_nContactHistorical, 1);
    EXPECT_EQ(g.m_strName.size(), 300);
    // Fill sets no path, so the expected value is the name of the database the document is bound
    // to.
    EXPECT_EQ(again.m_strDatabasePath, db->GetName());
    EXPECT_EQ(again.SaveBytes(), query.SaveBytes());
}

TEST_F(QueryFileTest, RefusedFilesLeaveTheDefinitionAsItWas)
{
    QByteArray newer = OldFile("3001");
    // Offset 8 is where the version digits start; 3302 is one above the version that saving
    // writes.
    newer.replace(8, 4, "3302");
    QByteArray truncated = OldFile("3001");
    // The missing 30 bytes are at the very end, so the header, the names and the first groups
    // still read well. The failure comes late, when a reader that filled the document directly
    // would already have changed it.
    truncated.chop(30);
    // Each message is a fragment that the shown text must contain; for the two version cases that
    // is the refused number itself. The kind case has a good signature and version, which leaves
    // the kind as the reason for the refusal.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"newer.tqy", newer, "3302"},
        {"older.tqy", OldFile("3000"), "3000"},
        {"kind.tqy", QByteArray("TMRXCHRT3301").append(100, '\0'), "not a query"},
        {"tag.tqy", QByteArray("XXXXQDEF3301"), "not a file of this program"},
        {"short.tqy", truncated, "cannot be read"},
    };
    for (const auto& c : cases) {
        CQueryDoc query(doc.get());
        Fill(query);
        const QByteArray before = query.SaveBytes();
        // Cleared for each case, so that LastText cannot be a message left by the case before.
        messages().Clear();
        EXPECT_FALSE(query.OnOpenDocument(Write(QString::fromUtf8(c.name), c.bytes))) << c.name;
        EXPECT_TRUE(messages().LastText().contains(QString::fromUtf8(c.message))) << c.name << ": " << messages().LastText().toStdString();
        EXPECT_EQ(query.SaveBytes(), before) << c.name;
    }
}

TEST_F(QueryFileTest, AFileOpenedWithoutADatabaseTakesTheActiveOneOrFails)
{
    CQueryDoc saved(doc.get());
    const QString path = dir.filePath(QStringLiteral("q.tqy"));
    ASSERT_TRUE(saved.OnSaveDocument(path));
    // Built without a database, so the open has to find one: it binds the document to the active
    // one registered in SetUp.
    CQueryDoc query;
    EXPECT_TRUE(query.OnOpenDocument(path));
    EXPECT_EQ(query.m_pDatabaseDoc, doc.get());
    // Has to come after the successful open, which needs the active database. The same path is
    // then refused, so the file itself is not the cause.
    AppServices::setActiveDatabase(nullptr);
    CQueryDoc orphan;
    EXPECT_FALSE(orphan.OnOpenDocument(path));
    // One message for the whole test: the successful open adds none and the refused one adds one.
    EXPECT_EQ(messages().Messages().size(), 1);
}

TEST_F(QueryFileTest, AnEmptyFileOpensAndKeepsTheDefinition)
{
    CQueryDoc query(doc.get());
    Fill(query);
    // Set by hand so that the check after the load proves the open resets it, even though no field
    // is read from a file of length zero.
    query.m_bModified = true;
    const QByteArray before = query.SaveBytes();
    EXPECT_TRUE(query.OnOpenDocument(Write(QStringLiteral("empty.tqy"), QByteArray())));
    EXPECT_FALSE(query.m_bModified);
    EXPECT_EQ(query.SaveBytes(), before);
    EXPECT_TRUE(messages().Messages().isEmpty());
}

TEST_F(QueryFileTest, ValidationNamesTheFirstBadLinkAndTheUnlinkedGroups)
{
    CQueryDoc query(doc.get());
    EXPECT_TRUE(query.Validate()); // only the result group
    // A criterion alone makes the group count as taking part; m_bGroupUsed is not touched here.
    // The message counts from 1, so indexes 0 and 1 appear as group 1 and group 2.
    query.m_Groups[1].m_strSex = QStringLiteral("F");
    EXPECT_FALSE(query.Validate());
    EXPECT_EQ(messages().LastText(), QStringLiteral("Link these groups to the others before running the query: group 1, group 2."));
    // Joins group index 1 to group index 0, the fourth value being the other group, and so
    // satisfies the check that just failed.
    query.m_Links.append(CQueryLinkSet{1, 0, CQueryLinkSet::kFather, 0, 0});
    EXPECT_TRUE(query.Validate());
    // The good link stays in front, so "Relation 2" in the message is the position in the list
    // counted from 1.
    query.m_Links.append(CQueryLinkSet{0, 0, CQueryLinkSet::kSpouse, 0, 0});
    EXPECT_FALSE(query.Validate());
    EXPECT_EQ(messages().LastText(), QStringLiteral("Relation 2: a group cannot be related to itself"));
    // Replaced in place, so the position is still 2. With the list-member kind the complaint is
    // about the list and no longer about a group related to itself.
    query.m_Links.last() = CQueryLinkSet{0, 0, CQueryLinkSet::kListMember, -1, 0};
    EXPECT_FALSE(query.Validate());
    EXPECT_EQ(messages().LastText(), QStringLiteral("Relation 2: choose the user list"));

    // SetLink: an absent old link with a removal changes nothing.
    CQueryDoc links(doc.get());
    // A first value of -1 in the new link asks for removal. Here the list is empty, so there is
    // nothing to remove and nothing may be added.
    links.SetLink(CQueryLinkSet{0, 0, 1, 1, 0}, CQueryLinkSet{-1, 0, 1, 1, 0});
    EXPECT_TRUE(links.m_Links.isEmpty());
    // The old link is not in the list, so the new one is appended. The next call does find its old
    // link and replaces it, which is why the size stays 1 and the other group becomes 3.
    links.SetLink(CQueryLinkSet{0, 0, 1, 1, 0}, CQueryLinkSet{0, 0, 1, 2, 0});
    links.SetLink(CQueryLinkSet{0, 0, 1, 2, 0}, CQueryLinkSet{0, 0, 1, 3, 0});
    ASSERT_EQ(links.m_Links.size(), 1);
    EXPECT_EQ(links.m_Links.first().m_nOtherGroup, 3);
    links.SetLink(CQueryLinkSet{0, 0, 1, 3, 0}, CQueryLinkSet{-1, 0, 1, 3, 0});
    EXPECT_TRUE(links.m_Links.isEmpty());
}

} // namespace
