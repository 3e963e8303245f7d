// The rules of list reports that stand alone: criteria by value class, the
// prepared date criteria, the row filter, the label gaps, indents and
// outline numbers, and the objective subtrees.
#include "reports/ListCells.h"
#include "reports/ListSection.h"

#include "foundation/SortDate.h"

#include <gtest/gtest.h>

namespace {

// A row is one call of ListCriterionPasses. The place and plain text rows leave value at 0 and are
// decided by their text. Date rows go by the sort date in value: "about the war" with value 0 does
// not satisfy "*", although it has text.
struct CriterionCase {
    const char* criterion;
    int valueClass;
    qint32 value;
    const char* text;
    bool passes;
};

TEST(ListCriteria, EachClassDecidesByItsOwnRules)
{
    // The dates straddle the year's edges: 31 Dec 1849 is the last day before 1850 and 1 Jan 1851
    // the first after it, so a range that is one day too wide at either end fails a row.
    const int in1850 = MakeSortDate(1850, 6, 15, 2);
    const int in1851 = MakeSortDate(1851, 1, 1, 2);
    const int in1849 = MakeSortDate(1849, 12, 31, 2);
    // In the place rows a criterion without wildcards has to equal a whole word, so "Smith" passes
    // and "Smi" fails. A wildcard pattern is held against the whole text instead: "Ann*" passes on
    // "Ann Smith, Bob Jones" but "Sm*" fails, because the text does not begin with Sm.
    const CriterionCase cases[] = {
        // Numbers: "*" needs a value, "!*" none; conditions by operator.
        {"*", kListClassNumber, 0, "", false},
        {"*", kListClassNumber, 7, "7", true},
        {"!*", kListClassNumber, 0, "", true},
        {"!*", kListClassNumber, 7, "7", false},
        {"7", kListClassNumber, 7, "7", true},
        {"7", kListClassNumber, 8, "8", false},
        {">7", kListClassNumber, 8, "8", true},
        {"<=7", kListClassNumber, 8, "8", false},
        {"!7", kListClassNumber, 8, "8", true},
        // Dates: a year alone is the whole year.
        {"1850", kListClassDate, in1850, "15 Jun 1850", true},
        {"1850", kListClassDate, in1851, "1 Jan 1851", false},
        {"1850", kListClassDate, MakeSortDate(1850, 0, 0, 0), "1850", true},
        {"1850", kListClassDate, MakeSortDate(1850, 12, 31, 9), "31 Dec 1850", true},
        {"1850", kListClassDate, in1849, "31 Dec 1849", false},
        {"<1850", kListClassDate, in1849, "31 Dec 1849", true},
        {"<1850", kListClassDate, in1850, "15 Jun 1850", false},
        {">1850", kListClassDate, in1851, "1 Jan 1851", true},
        {"*", kListClassDate, 0, "about the war", false},
        {"!*", kListClassDate, 0, "", true},
        // Places and list texts: a word of a comma-separated list.
        {"Smith", kListClassPlace, 0, "Ann Smith, Bob Jones", true},
        {"Jones", kListClassPlace, 0, "Ann Smith, Bob Jones", true},
        {"Smi", kListClassPlace, 0, "Ann Smith, Bob Jones", false},
        {"Sm*", kListClassPlace, 0, "Ann Smith, Bob Jones", false},
        {"Ann*", kListClassPlace, 0, "Ann Smith, Bob Jones", true},
        {"!Ann*", kListClassPlace, 0, "Ann Smith, Bob Jones", false},
        {"*", kListClassPlace, 0, "", false},
        {"!*", kListClassPlace, 0, "", true},
        // Other texts: the whole text only.
        {"Smith", 0, 0, "Ann Smith, Bob Jones", false},
        {"*Smith*", 0, 0, "Ann Smith, Bob Jones", true},
        {"B?b", 0, 0, "Bob", true},
        {"!B?b", 0, 0, "Bob", false},
        {"*", 0, 0, "x", true},
        {"!*", 0, 0, "x", false},
    };
    for (const CriterionCase& c : cases) {
        // Every row needs a fresh cache, since a built one is used without looking at the
        // criterion again. With a shared cache "<1850" would be judged by the range left from
        // "1850", and 31 Dec 1849 would fail instead of pass.
        ListDateCriterion cache;
        EXPECT_EQ(ListCriterionPasses(QString::fromUtf8(c.criterion), c.valueClass, c.value,
                      QString::fromUtf8(c.text), cache),
            c.passes)
            << c.criterion << " class " << c.valueClass << " on " << c.text;
    }
}

TEST(ListCriteria, DateCriteriaArePreparedOnce)
{
    struct Case {
        const char* criterion;
        const char* op;
        bool range;
    };
    // Spelling variants come out in one form: "=<" becomes "<=", and the space in "> 1850" is
    // dropped. Criteria without an operator have an empty op and are the ones that get a range.
    const Case cases[] = {
        {"1850", "", true}, {"<1850", "<", false}, {"=<1850", "<=", false}, {"<=1850", "<=", false},
        {"> 1850", ">", false}, {"<>1850", "<>", false}, {"Jun 1850", "", true},
    };
    for (const Case& c : cases) {
        const ListDateCriterion prepared = PrepareListDateCriterion(QString::fromUtf8(c.criterion));
        EXPECT_TRUE(prepared.built);
        // With an operator, low must not lie below high; a real range marks a criterion without
        // one.
        EXPECT_EQ(prepared.low < prepared.high, c.range) << c.criterion;
        // The prefix check alone is weak for "<", which "<=" and "<>" also start with. The number
        // check below settles it: after one character is cut from "<=", the rest starts with "="
        // and is no integer.
        EXPECT_TRUE(prepared.prepared.startsWith(QString::fromUtf8(c.op))) << c.criterion << " " << qPrintable(prepared.prepared);
        // The operator is followed by the sort date, nothing else.
        bool number = false;
        prepared.prepared.mid(qsizetype(strlen(c.op))).toInt(&number);
        EXPECT_TRUE(number) << qPrintable(prepared.prepared);
    }
    // The bounds are sort positions and need not be real days. June has no day 31, yet 31 with a
    // last argument of 9 closes the month, and day 0 opens it so that a date with only a month is
    // inside.
    const ListDateCriterion month = PrepareListDateCriterion(QStringLiteral("Jun 1850"));
    EXPECT_EQ(month.low, MakeSortDate(1850, 6, 0, 0));
    EXPECT_EQ(month.high, MakeSortDate(1850, 6, 31, 9));
    const ListDateCriterion year = PrepareListDateCriterion(QStringLiteral("1850"));
    EXPECT_EQ(year.low, MakeSortDate(1850, 0, 0, 0));
    EXPECT_EQ(year.high, MakeSortDate(1850, 12, 31, 9));
    // A cache once built is used as it stands.
    ListDateCriterion cache = year;
    // The criterion says 1999, but the cache holds 1850, so 3 March 1850 passes. A caller
    // therefore has to keep one cache for each criterion and start a new one when the criterion
    // changes.
    EXPECT_TRUE(ListCriterionPasses(QStringLiteral("1999"), kListClassDate, MakeSortDate(1850, 3, 3, 2), QString(), cache));
}

TEST(ListCriteria, RowFilterKeepsOnlyRecordsWhoseRequiredFieldsPass)
{
    struct Case {
        const char* name;
        ListFieldOutcome field;
        bool keeps;
    };
    // The outcomes are filled by position, and four adjacent flags would still compile if swapped.
    // As the row names show, they are required, matched, failed and passes when empty, then the
    // criterion. The first row fails its test but is kept because it is not required; in the last,
    // failure outweighs the empty pass.
    const Case cases[] = {
        {"not required", {false, false, true, false, QStringLiteral("x")}, true},
        {"required, matched", {true, true, false, false, QStringLiteral("x")}, true},
        {"required, failed", {true, false, true, false, QStringLiteral("x")}, false},
        {"required, never tested", {true, false, false, false, QStringLiteral("x")}, false},
        {"!* without a value, empty passes", {true, false, false, true, QStringLiteral("!*")}, true},
        {"!* without a value, no empty pass", {true, false, false, false, QStringLiteral("!*")}, false},
        {"!* that failed", {true, false, true, true, QStringLiteral("!*")}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListRowPasses({c.field}), c.keeps) << c.name;
        // A second field that passes changes nothing; one that fails rejects.
        EXPECT_EQ(ListRowPasses({{false, false, false, false, QString()}, c.field}), c.keeps) << c.name;
        // Fields combine as "and": one required field that failed rejects the record, even in the
        // cases kept above.
        EXPECT_FALSE(ListRowPasses({c.field, {true, false, true, false, QStringLiteral("y")}})) << c.name;
    }
}

TEST(ListLayouts, LabelGapsIndentsAndOutlineNumbers)
{
    struct Gap {
        int room, size, count, gap;
    };
    // The gap is the room left over, shared between neighbours and rounded down: (800 - 3 * 250) /
    // 2 = 25 and (1000 - 4 * 200) / 3 = 66. Labels that do not fit, 3 * 300 in 800, give 0 rather
    // than a negative gap, and a single label has no neighbour to divide by.
    const Gap gaps[] = {{800, 250, 3, 25}, {800, 300, 3, 0}, {800, 250, 1, 0}, {800, 800, 1, 0}, {1000, 200, 4, 66}};
    for (const Gap& g : gaps)
        EXPECT_EQ(ListLabelGap(g.room, g.size, g.count), g.gap) << g.room << " " << g.size << " " << g.count;

    // Size times level is scaled by 1.44 to RTF twips: 250 * 2 and 500 * 1 both make 500, hence
    // 720. The space at the end closes the control word, so digits that follow are not read into
    // the number.
    EXPECT_EQ(ListIndentText(250, 2), QStringLiteral("\\li720 "));
    EXPECT_EQ(ListIndentText(250, 0), QStringLiteral("\\li0 "));
    EXPECT_EQ(ListIndentText(500, 1), QStringLiteral("\\li720 "));

    // Levels 0, 1, 1, 0 with sequences 0, 0, 1, 1.
    QList<int> numbers(10, 0);
    // The rows share numbers and must run in this order. Each call stores sequence + 1 at its
    // level and prints levels 0 up to it. Level 2 after "2" gives "2.2.5" because level 1 still
    // holds the 2 from "1.2". Level 11 lies beyond the ten starting entries, and the levels never
    // set print as 0.
    const struct {
        int level, sequence;
        const char* text;
    } outline[] = {{0, 0, "1"}, {1, 0, "1.1"}, {1, 1, "1.2"}, {0, 1, "2"}, {2, 4, "2.2.5"}, {11, 0, "2.2.5.0.0.0.0.0.0.0.0.1"}};
    for (const auto& o : outline)
        EXPECT_EQ(ListOutlineNumber(numbers, o.level, o.sequence), QString::fromUtf8(o.text));
}

TEST(ListObjectives, SubtreesAreWholeSteps)
{
    struct Case {
        const char* prefix;
        const char* text;
        bool inside;
    };
    // A shared beginning is not enough: "10" starts with "1" but is a sibling, so the prefix must
    // be the whole text or be followed by a dot. An empty prefix contains nothing. "%" and "_"
    // count as plain characters, not as SQL wildcards, or "1_" would take in "12".
    const Case cases[] = {
        {"1", "1", true}, {"1", "1.2", true}, {"1", "1.2.3", true}, {"1", "10", false},
        {"1", "15.3", false}, {"1.2", "1.20", false}, {"1.2", "1", false}, {"", "1", false},
        {"1%", "1%.2", true}, {"1_", "12", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectiveInSubtree(QString::fromUtf8(c.prefix), QString::fromUtf8(c.text)), c.inside)
            << c.prefix << " / " << c.text;

    // The record list 1, 1.2, 2 walked from its end.
    QStringList prefixes;
    // 1.2 is accepted first, as 2 does not contain it, and then gives its place to 1, which does.
    for (const char* h : {"2", "1.2", "1"})
        OfferObjectivePrefix(prefixes, QString::fromUtf8(h));
    EXPECT_EQ(prefixes, (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    // 1 offered to 1.2 and 1.3 replaces the first; 10 stays apart.
    prefixes = {QStringLiteral("1.2"), QStringLiteral("1.3")};
    // Only the first entry inside 1 is replaced, so 1.3 stays beside it and the list may hold
    // overlapping subtrees. 10 is appended, and 1.3.1 is dropped because an entry already contains
    // it.
    OfferObjectivePrefix(prefixes, QStringLiteral("1"));
    OfferObjectivePrefix(prefixes, QStringLiteral("10"));
    OfferObjectivePrefix(prefixes, QStringLiteral("1.3.1"));
    EXPECT_EQ(prefixes, (QStringList{QStringLiteral("1"), QStringLiteral("1.3"), QStringLiteral("10")}));
}

} // namespace
