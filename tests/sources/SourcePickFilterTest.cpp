// The source picker's list: use counts, the conditions on them, the typed
// name filter taken literally, the other filters, and the level and
// template choices that exclude each other.
#include "SourcesFixture.h"

#include "sources/SourcePickFilter.h"

namespace {

// These tests run the query behind the source picker and compare the IDs it lists with the
// expected ones. Sources are added through small helpers, a SourcePickFilter is filled in, and
// ListPickedSources turns it into a list. The comparison includes the order, which here is the
// order in which the sources were added and not that of their names. The last test needs no
// database: it checks the object that keeps the level and the template choice apart.
class SourcePickFilterTest : public SourcesTest
{
protected:
    int named(const QString& name, const QString& author = QString(), int partOf = 0)
    {
        return addSource([&](CSourcesSet& s) {
            s.m_Name = name;
            s.m_Title = name;
            s.m_Author = author;
            s.m_SourceRef = partOf;
        });
    }
    QList<int> listed(const SourcePickFilter& filter) { return ListPickedSources(*db, filter); }
};

} // namespace

TEST_F(SourcePickFilterTest, UseCountsAndTheirConditions)
{
    const int book = named(QStringLiteral("Book"));
    // The chapter names the book as its parent, which adds one to the book's use count but nothing
    // to its own.
    const int chapter = named(QStringLiteral("Chapter"), QString(), book); // a part of the book
    const int census = named(QStringLiteral("Census"));
    addCitation(book);
    for (int i = 0; i < 3; ++i)
        addCitation(census);
    const QHash<int, int> counts = SourceUseCounts(*db);
    EXPECT_EQ(counts.value(book), 2); // one citation and one part
    // The hash gives 0 for a missing key as well, so this holds whether or not unused sources are
    // entered in it.
    EXPECT_EQ(counts.value(chapter), 0);
    EXPECT_EQ(counts.value(census), 3);

    // With counts of 2, 0 and 3, a bare number means equal, "!" means not equal, and the
    // comparison signs work as usual. Text that is no condition lists nothing, while an empty
    // condition sets no limit.
    const struct {
        const char* condition;
        QList<int> expected;
    } table[] = {
        {"0", {chapter}},
        {">2", {census}},
        {"2", {book}},
        {">=2", {book, census}},
        {"!0", {book, census}},
        {"<3", {book, chapter}},
        {"x", {}}, // not a condition: nothing matches
        {"", {book, chapter, census}},
    };
    for (const auto& row : table) {
        SourcePickFilter filter;
        filter.useCount = QString::fromLatin1(row.condition);
        EXPECT_EQ(listed(filter), row.expected) << row.condition;
    }
}

TEST_F(SourcePickFilterTest, TheNameFilterIsTakenAsTyped)
{
    const int percent = named(QStringLiteral("50% of the register"), QStringLiteral("Smith"));
    const int fifty = named(QStringLiteral("50 years of the parish"), QStringLiteral("Smythe"));
    const int quote = named(QStringLiteral("O'Brien's letters"), QStringLiteral("O'Brien"));
    const int under = named(QStringLiteral("a_b"), QStringLiteral("Jones"));
    const int other = named(QStringLiteral("axb"), QStringLiteral("Jones"));
    // The typed text is compared with the beginning of the chosen field. "A" finds "a_b" and "axb"
    // but not "50 years of the parish", which has an "a" further in. Quotes and SQL wildcards
    // count as plain characters, so "50%" finds one source where "50" finds two.
    const struct {
        const char* text;
        int field;
        QList<int> expected;
    } table[] = {
        {"50%", SourcePickFilter::kName, {percent}},   // "%" is no wildcard
        {"50", SourcePickFilter::kName, {percent, fifty}},
        {"a_", SourcePickFilter::kName, {under}},     // "_" neither
        {"A", SourcePickFilter::kName, {under, other}}, // letter case aside
        {"O'Brien's", SourcePickFilter::kName, {quote}},
        {"' OR 1=1 --", SourcePickFilter::kName, {}},
        {"Sm", SourcePickFilter::kAuthor, {percent, fifty}},
        {"Smy", SourcePickFilter::kAuthor, {fifty}},
        {"*", SourcePickFilter::kName, {}},            // the star is a character too
    };
    for (const auto& row : table) {
        SourcePickFilter filter;
        filter.text = QString::fromLatin1(row.text);
        filter.field = row.field;
        EXPECT_EQ(listed(filter), row.expected) << row.text;
    }
    // An ID takes precedence: the source is listed although the text fits none of the names.
    SourcePickFilter byId;
    byId.id = fifty;
    byId.text = QStringLiteral("nothing like it");
    EXPECT_EQ(listed(byId), QList<int>{fifty});
}

TEST_F(SourcePickFilterTest, TheOtherFiltersAllHold)
{
    // Letter and diary share level 3, letter and book share template 7, and only the letter is
    // flagged and has a repository. Each filter can therefore be told apart by its result.
    const int letter = addSource([](CSourcesSet& s) {
        s.m_Name = QStringLiteral("Letter");
        s.m_Level = 3;
        s.m_Type = 7;
        s.m_Flags = 0x40;
        s.m_RepositoryRef = 12;
    });
    const int diary = addSource([](CSourcesSet& s) {
        s.m_Name = QStringLiteral("Diary");
        s.m_Level = 3;
        s.m_Type = 8;
    });
    const int book = addSource([](CSourcesSet& s) {
        s.m_Name = QStringLiteral("Book");
        s.m_Level = 1;
        s.m_Type = 7;
    });
    SourcePickFilter filter;
    EXPECT_FALSE(filter.HasExtraFilter());
    filter.level = 3;
    EXPECT_TRUE(filter.HasExtraFilter());
    EXPECT_EQ(listed(filter), (QList<int>{letter, diary}));
    // Both conditions hold at once here: level 3 leaves letter and diary, and template 7 then
    // removes the diary.
    filter.templateId = 7;
    EXPECT_EQ(listed(filter), QList<int>{letter});
    // A level of 0 sets no limit, so the template alone decides and the book comes in. The same
    // goes for a template ID of 0 below.
    filter.level = 0;
    EXPECT_EQ(listed(filter), (QList<int>{letter, book}));
    filter.templateId = 0;
    filter.flagged = true;
    EXPECT_EQ(listed(filter), QList<int>{letter});
    filter.flagged = false;
    filter.repository = 12;
    EXPECT_EQ(listed(filter), QList<int>{letter});
}

TEST(SourceKindChoice, ALevelClearsTheTemplateAndBack)
{
    // One object goes through all the steps, since each step has to clear what the step before it
    // chose.
    SourceKindChoice choice;
    const struct {
        bool level;
        int index;
        int expectedLevel;
        int expectedTemplate;
    } steps[] = {{true, 2, 2, -1}, {false, 5, -1, 5}, {false, 3, -1, 3}, {true, 1, 1, -1}, {true, 0, 0, -1}};
    for (const auto& step : steps) {
        if (step.level)
            choice.ChooseLevel(step.index);
        else
            choice.ChooseTemplate(step.index);
        EXPECT_EQ(choice.level, step.expectedLevel);
        EXPECT_EQ(choice.templateIndex, step.expectedTemplate);
    }
}
