// A kept text made into another by replacing characters it shows measures
// as the other text read afresh; a replacement the formatter cannot make
// changes nothing.
#include "layout/RichTextFormatter.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

const QString kReplaceHead = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs20 ");

QString Text(const QString& first, const QString& second)
{
    return kReplaceHead + QStringLiteral("\\pard ") + first + QStringLiteral("\\par\\pard\\qc ") + second
           + QStringLiteral("\\par }");
}

int Height(CRichTextFormatter& formatter, const QString& text, int width)
{
    PageRect rect{0, 0, width, 0};
    formatter.DrawRichText(nullptr, text, 0, -1, &rect, CRichTextFormatter::kMeasure | CRichTextFormatter::kKeepWidth,
        0xFFFFFF);
    return rect.Height();
}

int FreshHeight(const QString& text, int width)
{
    CRichTextFormatter fresh;
    return Height(fresh, text, width);
}

const QString kReplaceLong = QStringLiteral("Featherstonehaugh Cholmondeley of Much Wenlock and Little Snoring");

TEST(RichTextReplace, TheSecondParagraphsWordsReplacedMeasureAsReadAfresh)
{
    CRichTextFormatter formatter;
    const QString before = Text(QStringLiteral("Ann"), QStringLiteral("Bee"));
    const QString after = Text(QStringLiteral("Ann"), kReplaceLong);
    ASSERT_EQ(formatter.ShownCharacters(before), QStringLiteral("Ann\u2029Bee\u2029"));
    EXPECT_EQ(Height(formatter, before, 120), FreshHeight(before, 120));
    // "Bee" starts after "Ann" and its paragraph end.
    ASSERT_TRUE(formatter.ReplaceShownCharacters(before, after, 4, 3, kReplaceLong));
    EXPECT_EQ(formatter.ShownCharacters(after), QStringLiteral("Ann\u2029") + kReplaceLong + QChar(0x2029));
    EXPECT_EQ(Height(formatter, after, 120), FreshHeight(after, 120));
    EXPECT_GT(FreshHeight(after, 120), FreshHeight(before, 120));
    // And back, at another width.
    ASSERT_TRUE(formatter.ReplaceShownCharacters(after, before, 4, int(kReplaceLong.size()), QStringLiteral("Bee")));
    EXPECT_EQ(Height(formatter, before, 300), FreshHeight(before, 300));
}

TEST(RichTextReplace, ARangeOverAParagraphEndOrAwayFromTheKeptTextChangesNothing)
{
    CRichTextFormatter formatter;
    const QString before = Text(QStringLiteral("Ann"), QStringLiteral("Bee"));
    formatter.ShownCharacters(before);
    const QString other = Text(QStringLiteral("A"), QStringLiteral("Bee"));
    struct Case {
        QString kept;
        int position, length;
    };
    const Case cases[] = {
        {before, 2, 3},  // over the first paragraph's end
        {before, 5, 3},  // over the second paragraph's end
        {before, 7, 5},  // past the last character
        {before, -1, 2}, // before the first
        {before, 0, 0},  // nothing to replace
        {other, 0, 1},   // a text never kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_FALSE(formatter.ReplaceShownCharacters(c.kept, other, c.position, c.length, QStringLiteral("x")));
        EXPECT_EQ(formatter.ShownCharacters(before), QStringLiteral("Ann\u2029Bee\u2029"));
    }
}

} // namespace
