// The order of a report's index entries.
#include "reports/IndexOrder.h"

#include "foundation/Languages.h"

#include <QCollator>

#include <gtest/gtest.h>

namespace {

// Checks the ordering of index entries in three steps: the sort text derived from an entry, the
// comparison of two entries, and the sorting of a whole list. Entry builds the values and Sign
// reduces comparison results. The text decides first, then the page, then the file, and markup in
// the text does not count.
CRepIndexEntry Entry(const char* text, quint32 page, qint32 file = 0)
{
    CRepIndexEntry entry;
    entry.text = QString::fromUtf8(text);
    entry.page = page;
    entry.file = file;
    return entry;
}

// Folds the result to -1, 0 or 1, so the tests rely on its sign and not on its size.
int Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

} // namespace

TEST(IndexOrder, SortTextDropsBracesAndOneBoldMark)
{
    struct Case {
        const char* text;
        const char* sortText;
    };
    // The backslash mark counts only with its space: "\b Smith" loses it, "\bSmith" keeps it. Of
    // two marks in a row only the first goes.
    const Case cases[] = {
        {"<b>Smith}", "Smith"},
        {"{\\b Smith}\\:John", "Smith\\:John"},
        {"\\bSmith", "\\bSmith"},
        {"{<b>}Jones", "Jones"},
        {"<b><b>Two", "<b>Two"},
        {"Plain", "Plain"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IndexEntrySortText(QString::fromUtf8(c.text)).toStdString(), c.sortText) << c.text;
}

TEST(IndexOrder, CompareByTextThenPageThenFile)
{
    QCollator collator(GetLanguageLocale(LANG_ENGLISH_US));
    // Ignoring case makes "Smith" and "SMITH" tie, which leaves page and file to decide.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Case {
        CRepIndexEntry a, b;
        int sign;
    };
    const Case cases[] = {
        {Entry("<b>Smith}", 3), Entry("smith", 3), 0},
        {Entry("<b>Smith}", 2), Entry("smith", 5), -1},
        {Entry("<b>Smith}", 9), Entry("smith", 5), 1},
        {Entry("Smith", 4, 2), Entry("SMITH", 4, 1), 1},
        {Entry("Smith", 4, 1), Entry("SMITH", 4, 2), -1},
        {Entry("Abbot", 9), Entry("baker", 1), -1},
        {Entry("\\bSmith", 1), Entry("Smith", 1), -1}, // keeps its "\b"
        {Entry("\\b Smith", 7), Entry("Smith", 7), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareIndexEntries(c.a, c.b, &collator)), c.sign)
            << c.a.text.toStdString() << " p" << c.a.page << " vs " << c.b.text.toStdString() << " p" << c.b.page;
        // The built-in comparison must agree with the collator on each row.
        EXPECT_EQ(Sign(CompareIndexEntries(c.a, c.b)), c.sign) << "without a collator: " << c.a.text.toStdString();
    }
}

TEST(IndexOrder, SortOrdersTheWholeList)
{
    // Three entries share the sort text "smith": page 5 comes last, and the two on page 3 are
    // split by file 0 and 1.
    QList<CRepIndexEntry> entries{Entry("smith", 5), Entry("{Brown\\:Ann}", 2), Entry("<b>Smith}", 3),
                                  Entry("\\b Adams", 8), Entry("Smith", 3, 1)};
    SortIndexEntries(entries, LANG_ENGLISH_US);
    QStringList order;
    for (const CRepIndexEntry& entry : entries)
        order << QStringLiteral("%1/%2/%3").arg(entry.text).arg(entry.page).arg(entry.file);
    EXPECT_EQ(order.join(QLatin1Char(' ')),
        QStringLiteral("\\b Adams/8/0 {Brown\\:Ann}/2/0 <b>Smith}/3/0 Smith/3/1 smith/5/0"));
}

TEST(IndexOrder, EmptyListStaysEmpty)
{
    QList<CRepIndexEntry> entries;
    SortIndexEntries(entries, LANG_ENGLISH_US);
    EXPECT_TRUE(entries.isEmpty());
}
