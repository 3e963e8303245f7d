// Excerpts of citations inside the full text of their source.
#include "FamilyDbFixture.h"

#include "foundation/RichText.h"
#include "model/AssociationsSet.h"
#include "model/ExcerptsSet.h"
#include "platform/db/DbException.h"

namespace {

// Stores a source row, lets an excerpt set find or insert a text in it, and compares the range and
// the stored source with what was expected. The source is read back by SQL, so the database is
// checked and not a recordset's buffer. addExcerpt returns the range and leaves the excerpt's text
// in got, which the next call overwrites.
class ExcerptsTest : public FamilyDbTest
{
protected:
    int addSource(const QString& text)
    {
        // An empty text goes in as NULL, so the empty-source test starts from a source without any
        // text.
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name], [Source Text]) VALUES ('S', ?)"),
            {text.isEmpty() ? QVariant() : QVariant(text)});
        return int(db->GetLastInsertRowId());
    }
    QString sourceText(int id)
    {
        return value(QStringLiteral("SELECT [Source Text] FROM [Sources] WHERE [ID] = ?"), {id}).toString();
    }
    // Adds an excerpt as the citations do; returns {start, stop}.
    QPair<int, int> addExcerpt(int source, const QString& text, int from = 0)
    {
        CExcerptsSet excerpts(db);
        excerpts.Open();
        excerpts.AddNew();
        excerpts.m_CitationRef = 1;
        excerpts.m_Ref = source;
        excerpts.m_RefType = QStringLiteral("S");
        excerpts.m_Start = 0;
        excerpts.m_Stop = 0;
        // The refs are set before this call because it also saves the row; there is no Update
        // here, yet a later test counts two rows.
        excerpts.SetExcerptText(text, from);
        excerpts.SetBookmark(excerpts.GetLastModifiedBookmark());
        got = excerpts.GetExcerptText();
        return {excerpts.m_Start, excerpts.m_Stop};
    }
    QString got;
};

TEST_F(ExcerptsTest, RangesCountRenderedCharacters)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi {\\b Born} 1800 in Leeds. Born again 1801.}");
    const int source = addSource(rtf);
    const auto [start, stop] = addExcerpt(source, QStringLiteral("in Leeds"));
    EXPECT_EQ(start, 10); // "Born 1800 " is ten rendered characters
    // The stop is exclusive: 10 plus the eight characters of "in Leeds".
    EXPECT_EQ(stop, 18);
    EXPECT_EQ(sourceText(source), rtf); // unchanged
    QString plainRange = got;
    EXPECT_EQ(GetPlainTextLength(plainRange), 8);
    // The first occurrence at or after the search start.
    const auto again = addExcerpt(source, QStringLiteral("Born"), 20);
    // "Born 1800 in Leeds. " is twenty characters long, so a match that begins exactly at the
    // search start counts.
    EXPECT_EQ(again.first, 20);
}

TEST_F(ExcerptsTest, AnEmptySourceBecomesTheExcerpt)
{
    const int source = addSource(QString());
    const auto [start, stop] = addExcerpt(source, QStringLiteral("Baptised 1802"));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(stop, 13);
    EXPECT_EQ(sourceText(source), QStringLiteral("Baptised 1802"));
}

TEST_F(ExcerptsTest, AMissingTextIsAppendedAfterALineBreak)
{
    const int source = addSource(QStringLiteral("Parish register"));
    const auto [start, stop] = addExcerpt(source, QStringLiteral("Buried 1870"));
    EXPECT_EQ(start, 17); // two past the old rendered length of 15
    EXPECT_EQ(sourceText(source), QStringLiteral("Parish register\\line Buried 1870"));
    // The stop is the end of the grown text, so the excerpt covers the appended part to its last
    // character.
    EXPECT_EQ(stop, GetPlainTextLength(sourceText(source)));
    // Two excerpts of one citation at the same start are both kept.
    addExcerpt(source, QStringLiteral("Buried 1870"));
    EXPECT_EQ(count(QStringLiteral("Excerpts")), 2);
}

TEST_F(ExcerptsTest, AMissingSourceChangesNothing)
{
    CExcerptsSet excerpts(db);
    excerpts.Open();
    excerpts.AddNew();
    excerpts.m_CitationRef = 1;
    excerpts.m_Ref = 4711;
    excerpts.SetExcerptText(QStringLiteral("text"), 0);
    EXPECT_EQ(excerpts.GetExcerptText(), QString());
    excerpts.CancelUpdate();
    EXPECT_EQ(count(QStringLiteral("Excerpts")), 0);
}

TEST_F(ExcerptsTest, CopiesTranslateCitationAndSource)
{
    const int source = addSource(QStringLiteral("abc"));
    addExcerpt(source, QStringLiteral("b"));
    CExcerptsSet from(db);
    from.Open();
    from.MoveFirst();
    CExcerptsSet to(db);
    to.Open();
    // Without a translation for the source the copy is refused, even though the citation has one.
    EXPECT_FALSE(to.AddCopyOf(from, {{1, 5}}, {}));
    EXPECT_TRUE(to.AddCopyOf(from, {{1, 5}}, {{source, 9}}));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Excerpts] WHERE [Citation Ref] = 5 AND [Ref] = 9")).toInt(), 1);
}

TEST_F(ExcerptsTest, TheAssociationsShapeHasNoTable)
{
    CAssociationsSet pairs(db);
    // Opening by this name has to throw and not yield an empty set.
    EXPECT_THROW(pairs.Open(dbOpenTable, QStringLiteral("[Associations]")), DbException);
}

} // namespace
