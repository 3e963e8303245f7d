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
    const QString section = QStringLiteral("\\par _______\\line\\par ");
    const QString expanded = BuildFootnoteSection(note, anne, nullptr, 0, db);
    EXPECT_TRUE(expanded.startsWith(QStringLiteral("Anne Smith was the son of John Smith "))) << expanded.toStdString();
    EXPECT_FALSE(expanded.contains(QStringLiteral("not sure"))) << expanded.toStdString();
    EXPECT_FALSE(expanded.contains(QStringLiteral("\\footnote"))) << expanded.toStdString();
    const qsizetype notes = expanded.indexOf(section);
    ASSERT_GT(notes, 0) << expanded.toStdString();
    EXPECT_TRUE(expanded.mid(notes + section.size()).contains(QStringLiteral("From the register")))
        << expanded.toStdString();
    EXPECT_FALSE(expanded.left(notes).contains(QStringLiteral("From the register"))) << expanded.toStdString();

    // The person the note belongs to is its principal.
    const QString forJohn = BuildFootnoteSection(note, john, nullptr, 0, db);
    EXPECT_TRUE(forJohn.startsWith(QStringLiteral("John Smith was the son of "))) << forJohn.toStdString();

    // Without a section the footnote stays where it was written.
    const QString inPlace = BuildFootnoteSection(note, anne, nullptr, kFootnoteNoSection, db);
    EXPECT_TRUE(inPlace.startsWith(QStringLiteral("Anne Smith was the son of John Smith "))) << inPlace.toStdString();
    EXPECT_FALSE(inPlace.contains(section)) << inPlace.toStdString();
    EXPECT_TRUE(inPlace.contains(QStringLiteral("\\footnote \\chftn From the register"))) << inPlace.toStdString();
}

} // namespace
