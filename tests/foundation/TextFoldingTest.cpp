#include <gtest/gtest.h>

#include "foundation/TextFolding.h"
#include "platform/db/Collation.h"

namespace {

QString Utf8Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Search forms fold a name exactly as the name indexes compare it: the
// folded text has the original's place at the letter level of the database
// order, so only a letter after it decides between them.
TEST(FoldAccents, FoldsAsTheDatabaseOrderComparesLetters)
{
    struct Case
    {
        const char* input;
        const char* output;
        bool removed;
    };
    const Case cases[] = {
        {"Ħal Saflieni", "Hal Saflieni", true},
        {"Ŧ ŧ Ƀ ƀ Ǥ ǥ Ɨ ɨ", "T t B b G g I i", true},
        {"Ŋgata", "Ngata", false},
        {"Ђорђе", "Дорде", true},
        {"Þórðarson", "THordarson", true},
        {"Øystein Strauß", "Oystein Strauss", true},
        {"Σοφίας", "Σοφιασ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        bool removed = !c.removed;
        const QString folded = FoldAccents(Utf8Text(c.input), &removed);
        EXPECT_EQ(folded, Utf8Text(c.output));
        EXPECT_EQ(removed, c.removed);
        EXPECT_GT(CompareTextIgnoringCase(Utf8Text(c.input) + u'z', folded + u'a'), 0);
        EXPECT_LT(CompareTextIgnoringCase(Utf8Text(c.input) + u'a', folded + u'z'), 0);
    }
}

// Plain ASCII folds to itself with no mark taken off, alone and beside a
// letter outside it (which folds the text through the full decomposition):
// the short way for ASCII gives what the full one gives.
TEST(FoldAccents, PlainAsciiStaysAsItIsTheSameWayAsBesideOtherLetters)
{
    QString all;
    for (char16_t c = 0; c < 0x80; ++c) {
        const QString one(QChar{c});
        all += one;
        bool removed = true;
        EXPECT_EQ(FoldAccents(one, &removed), one) << int(c);
        EXPECT_FALSE(removed) << int(c);
        EXPECT_EQ(FoldAccents(one + Utf8Text("é"), &removed), one + u'e') << int(c);
        EXPECT_TRUE(removed) << int(c);
    }
    bool removed = true;
    EXPECT_EQ(FoldAccents(all, &removed), all);
    EXPECT_FALSE(removed);
    EXPECT_EQ(FoldAccents(all + Utf8Text("Ø")), all + u'O');
    EXPECT_EQ(FoldAccents(QStringView()), QString());
    EXPECT_EQ(FoldAccents(Utf8Text("Ann\u00a0Lee")), QStringLiteral("Ann Lee")); // a no-break space is a plain one
}

} // namespace
