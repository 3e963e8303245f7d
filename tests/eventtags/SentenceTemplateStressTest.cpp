// Random templates built from the pieces of the template language (codes
// with every modifier, numbers, options, groups, alternatives, brackets,
// braces and control words), formatted with every mode on a real family:
// every one ends, gives its notes back and writes a bounded text.
#include "SentenceFixture.h"

#include <QRandomGenerator>

TEST_F(SentenceDbTest, RandomTemplatesAlwaysEndWithBoundedText)
{
    // Pieces are joined with nothing between them, so lone brackets and bars also form codes and
    // groups not listed here: "[", "was born", "]" gives "[was born]".
    static const char* const kPieces[] = {"[P]", "[S]", "[O]", "[W]", "[WW]", "[WWR]", "[W1]", "[W:godparent]",
        "[W':god]", "[WW\"]", "[AW2]", "[I1]", "[I999]", "[N3]", "[L]", "[LN2]", "[0L]", "[6L]", "[1L~]", "[L+]",
        "[D]", "[0D]", "[1D]", "[DY]", "[DM]", "[DD]", "[D+L]", "[D+L2]", "[E]", "[0E]", "[1E]", "[ET]", "[T]",
        "[C]", "[G]", "[GI3]", "[RE1]", "[GLN2]", "[S1]", "[S999]", "[AI7]", "[A]", "[AP2]", "[PID]", "[Pid]",
        "[SID]", "[WR]", "[CHILD]", "[CR]", "[TAB]", "[COMMENT:x]", "[*]", "[...]", "[sic]", "[TMRf]", "[TMRq]",
        "[BOLD]", "[ITAL0]", "[UNDL1]", "[<]", "[>]", "[]]", "[\\]", "[]", "[12]", "[!D]", "[D!]", "[?L]", "[(D)]",
        "[Pf]", "[Pm%]", "[P/]", "[P=]", "[P-]", "[PPX]", "[P12345678901]", "[see the note]", "<", ">", "|", "[",
        "]", "{", "}", "\\{", "\\}", "\\b ", "\\i0 ", "\\.", ".", "...", "!", "?", ",", ";", ":", " ", " and ",
        "was born", "a [ET]", "\n"};
    // The note's own text holds a note code, so formatting a note can lead into another note
    // lookup.
    addNote(QStringLiteral("I"), anne, QStringLiteral("G"), QStringLiteral("note [GI3] of [P]"));
    // The fixed seed gives the same templates on each run, so a failure can be repeated.
    QRandomGenerator random(20261213);
    const unsigned modes[] = {0, CSentenceFormatter::kFinishSentence | CSentenceFormatter::kSuppressEmpty,
        CSentenceFormatter::kKeepCodes, CSentenceFormatter::kSourceTagging, CSentenceFormatter::kKeepCitations,
        CSentenceFormatter::kKeepNarrative};
    NestingReport report(db, nullptr);
    for (int i = 0; i < 4000; ++i) {
        QString text;
        const int pieces = 1 + int(random.bounded(12));
        for (int k = 0; k < pieces; ++k)
            text += QString::fromUtf8(kPieces[random.bounded(int(std::size(kPieces)))]);
        prepare(i % 3 == 0 ? baptism : birth, anne);
        // Six modes against i % 3 and i % 2 tie each mode to one event and one report choice: i =
        // 3, 9, 15 all use kSourceTagging, baptism and the report. Adding a mode changes these
        // pairings.
        const unsigned flags = modes[i % std::size(modes)];
        SCOPED_TRACE(text.toStdString());
        const QString out = format(text, flags, i % 2 ? &report : nullptr);
        // The 20 leaves room for short templates whose one code writes a long text: "[P]" may
        // write up to 919 characters.
        EXPECT_LT(out.size(), 40 * (text.size() + 20));
        // Checked after each template, so a key left behind is reported with the text that left
        // it.
        EXPECT_TRUE(CSentenceFormatter::LoopKeysForTesting().isEmpty());
        SentenceCodeUseList uses;
        CSentenceFormatter collector;
        collector.CollectCodes(text, nullptr, &uses);
        for (const SentenceCodeUse& use : uses) {
            EXPECT_GE(use.code, 0);
            EXPECT_LT(use.code, kSentenceCodeCount);
        }
    }
}
