// The footnote builder on the small sentence family: private passages, kept
// codes, and codes read for the person and the event a note belongs to.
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

TEST_F(SentenceDbTest, TheFootnoteBuilderReadsCodesForThePersonAndTheEventOfTheNote)
{
    EXPECT_EQ(BuildFootnoteSection(QStringLiteral("Wife of [I%1]").arg(john), mary, nullptr, 0, db),
        QStringLiteral("Wife of John Smith"));
    CEventsSet events(db);
    events.Open();
    ASSERT_TRUE(events.FindByID(birth));
    EXPECT_EQ(BuildFootnoteSection(QStringLiteral("[P] was born [D+L] \\{quietly\\}"), anne, &events, 0, db),
        QStringLiteral("Anne Smith was born on 14 March 1851 in Leeds, Yorkshire, England"));
    ASSERT_TRUE(events.FindByID(marriage));
    EXPECT_EQ(BuildFootnoteSection(QStringLiteral("[P] married"), john, &events, 0, db), QStringLiteral("John Smith married"));
}

} // namespace
