// The footnote builder on the small sentence family: private passages and
// kept codes, as a copied note passes them.
#include "SentenceFixture.h"

#include "eventtags/FootnoteSection.h"

#include "foundation/QStringPrinter.h"

namespace {

TEST_F(SentenceDbTest, TheFootnoteBuilderKeepsCodesAsWrittenAndLeavesOutPrivatePassagesUnlessKept)
{
    const QString note = QStringLiteral("Son of [I%1] \\{not sure\\} at [LN%2] \\\\\\{sic\\\\\\} [S%3]")
                             .arg(john)
                             .arg(leeds)
                             .arg(citation);
    const struct {
        int options;
        QString expected;
    } cases[] = {
        {kFootnoteKeepCodes | kFootnoteKeepPrivate, note},
        {kFootnoteKeepCodes,
            QStringLiteral("Son of [I%1] at [LN%2] \\\\\\{sic\\\\\\} [S%3]").arg(john).arg(leeds).arg(citation)},
    };
    for (const auto& test : cases)
        EXPECT_EQ(BuildFootnoteSection(note, anne, nullptr, test.options, db), test.expected) << test.options;
    EXPECT_EQ(BuildFootnoteSection(QString(), anne, nullptr, kFootnoteKeepCodes, db), QString());
}

} // namespace
