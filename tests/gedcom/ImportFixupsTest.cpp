/*
 * Checks the repairs made to imported text: cutting or unwrapping bracketed comments, turning
 * notes into rich text, and renumbering the ids inside field codes. Each repair edits its string
 * in place, so the tests pass a copy and compare it after the call, along with the result where
 * there is one. The program code picks the comment marks: braces for TMG and RootsMagic, doubled
 * square brackets for Legacy, none for FTW.
 */
#include <gtest/gtest.h>

#include "foundation/QStringPrinter.h"
#include "gedcom/format/GEDCOMTags.h"
#include "gedcom/import/ImportFixups.h"

namespace {

// expectedText is what stays in the edited string; expectedComment is what the call returns,
// brackets included.
struct CommentCase
{
    int program;
    const char* text;
    const char* expectedText;
    const char* expectedComment;
};

// Comments are cut by the brackets of the program that wrote the file.
TEST(ImportFixups, CutBracketedCommentByProgram)
{
    // Trailing blanks go only when something was cut: "A {x} B {y}  " ends as "A  B", while "no
    // comment here  " keeps its two. An opening mark without its close takes the rest of the text,
    // and only Legacy's gets the missing ]] added.
    const CommentCase cases[] = {
        {kProgramTmg, "John {called Jack} Smith", "John  Smith", "{called Jack}"},
        {kProgramTmg, "Smith {unclosed", "Smith", "{unclosed"},
        {kProgramRootsMagic, "A {x} B {y}  ", "A  B", "{x}{y}"},
        {kProgramLegacy, "Smith [[unclosed", "Smith", "[[unclosed]]"},
        {kProgramLegacy, "A [[x]] B [[y]]", "A  B", "[[x]][[y]]"},
        {kProgramLegacy, "no comment here  ", "no comment here  ", ""},
        {kProgramFtw, "John {called Jack} Smith ", "John {called Jack} Smith ", ""},
        {kProgramUnknown, "A [[x]]", "A [[x]]", ""},
    };
    for (const CommentCase& c : cases) {
        QString text = QString::fromUtf8(c.text);
        const QString comment = CutBracketedComment(text, c.program);
        EXPECT_EQ(text, QString::fromUtf8(c.expectedText)) << c.text;
        EXPECT_EQ(comment, QString::fromUtf8(c.expectedComment)) << c.text;
    }
}

TEST(ImportFixups, StripCommentBracketsOnlyForProgramsWithThem)
{
    QString tmg = QStringLiteral("a {b} c");
    StripCommentBrackets(tmg, kProgramTmg);
    EXPECT_EQ(tmg, QStringLiteral("a b c"));
    QString legacy = QStringLiteral("a [[b]] c");
    StripCommentBrackets(legacy, kProgramLegacy);
    EXPECT_EQ(legacy, QStringLiteral("a b c"));
    QString other = QStringLiteral("a {b} [[c]]");
    StripCommentBrackets(other, kProgramFtw);
    EXPECT_EQ(other, QStringLiteral("a {b} [[c]]"));
}

// Notes become rich text: the program's comment marks become private
// passages, every other backslash and brace stays text, and letters above
// ASCII become escapes.
TEST(ImportFixups, CleanImportedNoteByProgram)
{
    struct Case
    {
        int program;
        QString text;
        QString expected;
    };
    // é is 233 and has a single-byte fallback, \'e9; Ł is 321 and falls back to "?". A brace that
    // is no comment mark gets an escaped backslash before its own escape, which tells it from a
    // private passage.
    const Case cases[] = {
        {kProgramRootsMagic, QStringLiteral("{x} \u00e9"), QStringLiteral("\\{x\\} \\u233\\'e9")},
        {kProgramLegacy, QStringLiteral("\u00abb\u00bbbold\u00ab/b\u00bb"), QStringLiteral("\\b bold\\b0 ")},
        {kProgramLegacy, QStringLiteral("[[p]] {q}"), QStringLiteral("\\{p\\} \\\\\\{q\\\\\\}")},
        {kProgramFtw, QStringLiteral("C:\\dir {x}"), QStringLiteral("C:\\\\dir \\\\\\{x\\\\\\}")},
        {kProgramUnknown, QStringLiteral("\u0141ucja"), QStringLiteral("\\u321?ucja")},
    };
    for (const Case& c : cases) {
        QString text = c.text;
        CleanImportedNote(text, c.program);
        EXPECT_EQ(text, c.expected) << c.text.toStdString();
    }
}

TEST(ImportFixups, RemapFieldCodeIdsThroughTheMaps)
{
    // Answers as the import's id maps would: keys keep the leading @ without a closing one, and -1
    // means unknown.
    const auto lookup = [](int kind, const QString& key) {
        if (kind == kFieldIndividual && key == QLatin1String("@I12"))
            return 345;
        if (kind == kFieldIndividual && key == QLatin1String("@I12345"))
            return 7;
        if (kind == kFieldName && key == QLatin1String("@N3"))
            return 30;
        if (kind == kFieldPlaceName && key == QLatin1String("@LN7"))
            return 70;
        if (kind == kFieldPlace && key == QLatin1String("@P7"))
            return 71;
        if (kind == kFieldFamily && key == QLatin1String("@F2"))
            return 20;
        return -1;
    };
    struct Case
    {
        const char* text;
        const char* expected;
        int unknown;
    };
    // The letters before the number choose the map, so [L7] asks for @P7 and becomes [L71]. Codes
    // left untouched, such as [X12] or [I0], do not count as unknown.
    const Case cases[] = {
        {"[I12]", "[I345]", 0},
        {"[GI12] and [RI12]", "[GI345] and [RI345]", 0},
        {"[LN7] [L7] [N3] [F2]", "[LN70] [L71] [N30] [F20]", 0},
        {"[I99]", "[I???]", 1},
        {"[I12345]", "[I7]", 0},
        {"\\[I12] [X12] [I0] [I12", "\\[I12] [X12] [I0] [I12", 0},
        {"[I12:Given]", "[I345:Given]", 0},
    };
    for (const Case& c : cases) {
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(RemapFieldCodeIds(text, lookup), c.unknown) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.text;
    }
}

} // namespace
