// What the source view's general page takes from a template: the labels
// with the defaults of the source's level, the default name that follows
// the fields until a name is typed, and the repository kinds; and the
// source text's excerpts written back after an edit moved them.
#include "SourcesFixture.h"

#include "foundation/DateParser.h"
#include "foundation/StringLoader.h"
#include "sources/ExcerptRanges.h"
#include "sources/SourceGeneralRules.h"
#include "sources/SourcePickFilter.h"

namespace {

// These tests check the rules behind a source's general page: field labels, the default name,
// repository kinds, excerpt positions and the date filters of the picker. The label, name and kind
// rules are called as free functions on values or on record sets held in memory. The excerpt and
// date tests go through the database, where a load, an edit and a store must run in that order.
// The two helpers write excerpt rows and turn them into one short string, so that order, citation
// and range are compared at once.
class SourceGeneralRulesTest : public SourcesTest
{
protected:
    static QString withColon(const QString& text) { return text + QLatin1Char(':'); }
    int addExcerpt(int citation, int source, int start, int stop)
    {
        // The citation number is only stored and compared in these tests; no citation row is made
        // for it.
        db->Execute(QStringLiteral("INSERT INTO [Excerpts] ([Citation Ref], [Ref], [Ref Type], [Start], [Stop]) "
                                   "VALUES (?, ?, 'S', ?, ?)"),
            {citation, source, start, stop});
        return value(QStringLiteral("SELECT max(rowid) FROM [Excerpts]")).toInt();
    }
    // Gives each excerpt as citation:start-stop in row order, for example "11:10-20 12:30-40".
    // Sorting by rowid makes a change of order show up as a difference.
    QString excerptRows(int source)
    {
        QStringList rows;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Citation Ref], [Start], [Stop] FROM [Excerpts] "
                                                                "WHERE [Ref] = ? ORDER BY rowid"),
                 {source}))
            rows << QStringLiteral("%1:%2-%3").arg(row.value(0).toInt()).arg(row.value(1).toInt()).arg(row.value(2).toInt());
        return rows.join(QLatin1Char(' '));
    }
};

} // namespace

TEST_F(SourceGeneralRulesTest, LabelsComeFromTheTemplateElseFromTheLevel)
{
    CSourceTemplateSet templates(db);
    templates.Open();
    // The labels are set on the members of an opened set and never saved, since SourceFieldLabels
    // reads them from the object it is given.
    templates.m_TitleLabel = QStringLiteral("Register");
    templates.m_AuthorLabel = QStringLiteral("Clerk:");
    templates.m_DateLabel = QStringLiteral("Years");
    const QStringList work = SourceFieldLabels(&templates, CSourcesSet::kLevelWork);
    // The size is asserted first because the checks below index into the list.
    ASSERT_EQ(work.size(), kSourceLabelCount);
    EXPECT_EQ(work[kLabelTitle], QStringLiteral("Register:"));
    EXPECT_EQ(work[kLabelAuthor], QStringLiteral("Clerk:")); // no second colon
    EXPECT_EQ(work[kLabelDate], QStringLiteral("Years:"));
    // The template leaves this label and the next ones empty, so they come from the level: 43200
    // is the base for a work, and the qualifier is base + 1.
    EXPECT_EQ(work[kLabelQualifier], withColon(ResString(43201)));
    EXPECT_EQ(work[kLabelPlace], withColon(ResString(43202)));
    EXPECT_EQ(work[kLabelSubject], withColon(ResString(43203)));
    EXPECT_EQ(work[kLabelLocater], withColon(ResString(43205)));
    EXPECT_EQ(work[kLabelRepository], withColon(ResString(539, kResCapital)));

    // Without a template every label is the level's; the author's has none.
    const struct {
        // Each row gives a level, the number of its title label and the number of its repository
        // label. Level 0 uses the same labels as an unpublished source; only a part has its own
        // repository label.
        int level;
        int base;
        int repository;
    } table[] = {
        {CSourcesSet::kLevelWork, 43200, 539},
        {CSourcesSet::kLevelPart, 43206, 575},
        {CSourcesSet::kLevelUnpublished, 43206, 539},
        {0, 43206, 539},
    };
    // The other labels lie at fixed distances from the base. For a part, 43206 is the title, 43207
    // the qualifier, 43210 the date and 43211 the locater, so these strings must keep their order
    // in the resources.
    for (const auto& row : table) {
        const QStringList labels = SourceFieldLabels(nullptr, row.level);
        EXPECT_EQ(labels[kLabelTitle], withColon(ResString(row.base))) << row.level;
        EXPECT_EQ(labels[kLabelQualifier], withColon(ResString(row.base + 1))) << row.level;
        EXPECT_EQ(labels[kLabelDate], withColon(ResString(row.base + 4))) << row.level;
        EXPECT_EQ(labels[kLabelLocater], withColon(ResString(row.base + 5))) << row.level;
        EXPECT_EQ(labels[kLabelAuthor], QStringLiteral(":")) << row.level;
        EXPECT_EQ(labels[kLabelRepository], withColon(ResString(row.repository, kResCapital))) << row.level;
    }
}

TEST_F(SourceGeneralRulesTest, TheDefaultNameFollowsTheFieldsUntilANameIsTyped)
{
    const int book = addTemplate(QStringLiteral("Book"), 1, QStringLiteral("[SOURCE TITLE]"), QString(), QString(),
        QStringLiteral("[SOURCE TITLE]"));
    CSourceTemplateSet templates(db);
    templates.Open();
    // The name is built from the template the set stands on, so it must be found before
    // SourceDefaultName is called.
    ASSERT_TRUE(templates.FindByID(book));
    CSourcesSet source(db);
    source.Open();
    // The source exists only as a new record being edited. CancelUpdate drops it again, so the
    // test saves no source.
    source.AddNew();
    source.m_Type = book;
    source.m_Level = 1;
    source.m_Title = QStringLiteral("Parish registers of St Helen");
    const QString name = SourceDefaultName(templates, source);
    EXPECT_EQ(name, QStringLiteral("Parish registers of St Helen"));
    source.CancelUpdate();

    // A name follows the fields when it is empty or equals the default apart from trailing spaces.
    // "Parish register" is only the start of "Parish registers" and so counts as typed by the
    // user, which means it must not be overwritten.
    const struct {
        const char* name;
        const char* defaultName;
        bool follows;
    } table[] = {
        {"", "Parish registers", true},
        {"Parish registers", "Parish registers", true},
        {"Parish registers ", "Parish registers", true},
        {"Ashby registers", "Parish registers", false},
        {"Parish register", "Parish registers", false},
        {"", "", true},
    };
    for (const auto& row : table)
        EXPECT_EQ(IsTemplateGivenName(QString::fromUtf8(row.name), QString::fromUtf8(row.defaultName)), row.follows)
            << row.name;
}

TEST_F(SourceGeneralRulesTest, RepositoryKindsAndTypes)
{
    // Type 0 is kind 0 and type 60 is kind 2; the other types tried, even -1, fall into kind 1.
    const struct {
        int type;
        int kind;
    } table[] = {{0, 0}, {34, 1}, {60, 2}, {54, 1}, {-1, 1}};
    for (const auto& row : table)
        EXPECT_EQ(RepositoryKindOfType(row.type), row.kind) << row.type;
    EXPECT_EQ(RepositoryTypeOfKind(0), 0);
    EXPECT_EQ(RepositoryTypeOfKind(1), 34);
    EXPECT_EQ(RepositoryTypeOfKind(2), 60);
    // An unknown kind gives 34, the type of kind 1. The two functions are not exact inverses: type
    // 54 gives kind 1, and kind 1 gives back 34.
    EXPECT_EQ(RepositoryTypeOfKind(7), 34);
}

TEST_F(SourceGeneralRulesTest, TrackedExcerptsAreWrittenBackInRowOrder)
{
    const int source = addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("Register"); });
    const int other = addSource([](CSourcesSet& s) { s.m_Name = QStringLiteral("Other"); });
    addExcerpt(11, source, 10, 20);
    addExcerpt(12, source, 30, 40);
    addExcerpt(13, source, 50, 60);
    // This excerpt has the same range as the first one but belongs to another source, so it shows
    // whether the load and the store keep to their own source.
    addExcerpt(14, other, 10, 20);
    QList<TrackedExcerpt> excerpts = LoadSourceExcerpts(*db, source);
    ASSERT_EQ(excerpts, (QList<TrackedExcerpt>{{10, 20, 11}, {30, 40, 12}, {50, 60, 13}}));
    // Typing five characters at 15 (inside the first) and deleting 28-42
    // (the whole second).
    AdjustExcerptsForEdit(excerpts, 15, 15, 20);
    // The deletion is given in positions after the first edit, so 28-42 has become 33-47. It
    // swallows 35-45 whole, which drops that excerpt, and pulls 55-65 back by 14 to 41-51.
    AdjustExcerptsForEdit(excerpts, 33, 47, 33);
    EXPECT_EQ(excerpts, (QList<TrackedExcerpt>{{10, 25, 11}, {41, 51, 13}}));
    StoreSourceExcerpts(*db, source, excerpts);
    // The row of citation 12 is gone from the table too, because its excerpt is no longer in the
    // list.
    EXPECT_EQ(excerptRows(source), QStringLiteral("11:10-25 13:41-51"));
    EXPECT_EQ(excerptRows(other), QStringLiteral("14:10-20"));
    // An unchanged list writes nothing.
    const QString before = excerptRows(source);
    StoreSourceExcerpts(*db, source, LoadSourceExcerpts(*db, source));
    EXPECT_EQ(excerptRows(source), before);
}

TEST_F(SourceGeneralRulesTest, ThePickersDateFiltersOverlapTheSourcesDates)
{
    const auto dated = [&](const char* name, const char* date) {
        return addSource([&](CSourcesSet& s) {
            s.m_Name = QString::fromLatin1(name);
            QString text = QString::fromLatin1(date);
            // An empty date leaves both the text and the sort date at the values of a new record.
            if (!text.isEmpty()) {
                s.m_SortDate = ParseDate(text);
                s.m_Date = text;
            }
        });
    };
    const int census1851 = dated("Census 1851", "1851");
    const int census1861 = dated("Census 1861", "1861");
    const int undated = dated("Letters", "");
    // The change dates are set by SQL so that they are fixed whatever the save stored. NULL lets
    // the test see that a source without a change date matches no change-date filter.
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Change Date] = NULL WHERE [ID] = ?"), {census1861});
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Change Date] = 36526.5 WHERE [ID] = ?"), {census1851}); // 1 Jan 2000
    // Fills either the change-date pair or the source-date pair of a fresh filter, so each call
    // tests one condition alone. A date by itself must already count as an extra filter.
    const auto listedFor = [&](const char* date, bool changed) {
        SourcePickFilter filter;
        QString text = QString::fromLatin1(date);
        (changed ? filter.changedSort : filter.dateSort) = ParseDate(text);
        (changed ? filter.changedText : filter.dateText) = text;
        EXPECT_TRUE(filter.HasExtraFilter());
        return ListPickedSources(*db, filter);
    };
    EXPECT_EQ(listedFor("1851", false), (QList<int>{census1851}));
    // A range lists every source whose date overlaps it, so 1850-1870 takes in both censuses. The
    // undated letters match no date filter but are listed when there is none.
    EXPECT_EQ(listedFor("1850-1870", false), (QList<int>{census1851, census1861}));
    EXPECT_EQ(listedFor("1900", false), (QList<int>{}));
    EXPECT_EQ(listedFor("2000", true), (QList<int>{census1851}));
    EXPECT_EQ(listedFor("1999", true), (QList<int>{}));
    SourcePickFilter none;
    EXPECT_EQ(ListPickedSources(*db, none), (QList<int>{census1851, census1861, undated}));
}
