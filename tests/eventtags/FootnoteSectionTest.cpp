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

// Without kept codes a copied note reads as the report would show it: the
// codes are expanded for the person it belongs to, and the footnotes the
// text carries move into a notes section behind it.
TEST_F(SentenceDbTest, TheFootnoteBuilderExpandsCodesForItsPersonAndMovesFootnotesBehindTheText)
{
    const QString note = QStringLiteral("[P] was the son of [I%1] \\{not sure\\}."
                                        "\\chftn{\\footnote \\chftn From the register.}")
                             .arg(john);
    const QString expanded = BuildFootnoteSection(note, anne, nullptr, 0, db);
    ADD_FAILURE() << expanded.toStdString();
    const QString noSection = BuildFootnoteSection(note, anne, nullptr, kFootnoteNoSection, db);
    ADD_FAILURE() << noSection.toStdString();
    const QString kept = BuildFootnoteSection(note, anne, nullptr, kFootnoteKeepPrivate, db);
    ADD_FAILURE() << kept.toStdString();
    const QString forJohn = BuildFootnoteSection(note, john, nullptr, 0, db);
    ADD_FAILURE() << forJohn.toStdString();
}

} // namespace
