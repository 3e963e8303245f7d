// Checks the string-file fragments the program ships: every problem the
// loader only tolerates at run time (a duplicate id across fragments, a bad
// escape, a missing line end that would glue two fragments together) fails
// here.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "foundation/StringTable.h"

TEST(StringFiles, EveryLanguageFolderAssemblesWithoutProblems)
{
    const QDir langRoot(QStringLiteral(TAMRIX_SOURCE_DIR "/resources/lang"));
    ASSERT_TRUE(langRoot.exists());
    const QStringList languages = langRoot.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_TRUE(languages.contains(QStringLiteral("ENU")));

    for (const QString& code : languages) {
        const QDir folder(langRoot.filePath(code));
        const QStringList fragments = folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        ASSERT_FALSE(fragments.isEmpty()) << code.toStdString();
        EXPECT_EQ(fragments.first(), QStringLiteral("000-version.txt")) << code.toStdString();

        // One table per language, filled fragment by fragment, so that an id
        // defined in two fragments is reported as a duplicate.
        CStringTable table;
        for (qsizetype i = 0; i < fragments.size(); ++i) {
            QFile file(folder.filePath(fragments[i]));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << fragments[i].toStdString();
            const qsizetype before = table.Problems().size();
            table.Parse(file.readAll(), i == 0);
            for (qsizetype p = before; p < table.Problems().size(); ++p) {
                const CStringTable::Problem& problem = table.Problems()[p];
                ADD_FAILURE() << code.toStdString() << "/" << fragments[i].toStdString() << ":" << problem.line
                              << ": " << problem.message.toStdString();
            }
        }
        EXPECT_EQ(table.LanguageCode(), code);
    }
}
