// The text the source field-code picker builds from a code and its
// options, and what it hands the rich edit.
#include <gtest/gtest.h>

#include "sources/SourceFieldCodeText.h"

TEST(SourceFieldCodeText, CodesWithTheirOptions)
{
    const struct {
        const char* code;
        SourceFieldCodeOptions options;
        bool plain;
        const char* expected;
    } table[] = {
        {"SOURCE TITLE", {}, false, "[SOURCE TITLE]"},
        {"CODE", {true, true, true, true}, false, "[(!?CODE!)]"},
        {"CODE", {true, false, false, false}, false, "[?CODE]"},
        {"CODE", {false, true, false, false}, false, "[!CODE]"},
        {"CODE", {false, false, true, true}, false, "[(CODE!)]"},
        {"TAB", {}, true, "[TAB]"},
        {"CR", {}, true, "[CR]"},
        {"...", {}, true, "..."},           // other plain characters go in as they are
        {"sic", {false, false, false, true}, true, "sic"}, // no parentheses for them
    };
    for (const auto& row : table) {
        EXPECT_EQ(BuildSourceFieldCode(QString::fromLatin1(row.code), row.options, row.plain),
            QString::fromLatin1(row.expected)) << row.expected;
    }
}

TEST(SourceFieldCodeText, TheInsertedTextIsEscapedAndColoured)
{
    EXPECT_EQ(SourceFieldCodeInsertion(QStringLiteral("[CD]"), true), QStringLiteral("{\\cf2 [CD]}"));
    EXPECT_EQ(SourceFieldCodeInsertion(QStringLiteral("[TAB]"), false), QStringLiteral("[TAB]"));
    EXPECT_EQ(SourceFieldCodeInsertion(QStringLiteral("a{b}"), false), QStringLiteral("a\\{b\\}"));
    EXPECT_EQ(SourceFieldCodeInsertion(QStringLiteral("\\{"), false), QStringLiteral("\\\\\\{"));
    EXPECT_EQ(SourceFieldCodeInsertion(QString(), true), QString());
}
