// Checks the string-file fragments the program ships: every problem the
// loader only tolerates at run time (a duplicate id across fragments, a bad
// escape, a missing line end that would glue two fragments together) fails
// here.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringDecoder>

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

namespace {

// The strings of a language file as the plainest reading gives them: the
// whole text decoded at once and cut at its line ends, each escape turned
// into its character, the first text of an id kept.
QMap<int, QString> PlainReading(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    QMap<int, QString> strings;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        bool ok = false;
        const int id = line.left(eq).toInt(&ok);
        if (eq <= 0 || !ok || strings.contains(id))
            continue;
        QString value;
        const QString raw = line.mid(eq + 1);
        for (qsizetype c = 0; c < raw.size(); ++c) {
            if (raw[c] != QLatin1Char('\\') || c + 1 == raw.size()) {
                value += raw[c];
                continue;
            }
            const QChar next = raw[++c];
            const QString known = next == QLatin1Char('n') ? QStringLiteral("\n")
                : next == QLatin1Char('t')                 ? QStringLiteral("\t")
                : next == QLatin1Char('s')                 ? QStringLiteral(" ")
                : next == QLatin1Char('\\')                ? QStringLiteral("\\")
                                                           : QString(raw[c - 1]) + next;
            value += known;
        }
        strings.insert(id, value);
    }
    return strings;
}

} // namespace

// The string files the program loads give, id for id, the strings of the
// plain reading: the loader's own way through the file changes none.
TEST(StringFiles, TheLoadedFilesGiveEveryStringOfThePlainReading)
{
    const QDir lang(QStringLiteral(TAMRIX_BINARY_DIR "/bin/lang"));
    const QStringList files = lang.entryList({QStringLiteral("Tamrix???.txt")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no string file in " << lang.path().toStdString();
    for (const QString& name : files) {
        QFile file(lang.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        CStringTable table;
        ASSERT_TRUE(table.LoadText(file.fileName(), bytes)) << name.toStdString();
        const QMap<int, QString> plain = PlainReading(bytes);
        ASSERT_GT(plain.size(), 1000) << name.toStdString();
        EXPECT_EQ(table.Count(), plain.size()) << name.toStdString();
        for (auto it = plain.cbegin(); it != plain.cend(); ++it)
            EXPECT_EQ(table.Lookup(it.key()), it.value()) << name.toStdString() << " id " << it.key();
    }
}

// Lines whose bytes or blanks are out of the ordinary read as the whole
// text decoded at once reads them.
TEST(StringFiles, UnusualLinesReadAsTheWholeTextDoes)
{
    const struct {
        const char* what;
        QByteArray text;
        int id;
        QString expected;
    } cases[] = {
        {"a mark inside a text stays", "TamrixENU 1.0\n1=a\xEF\xBB\xBF" "b\n", 1, QStringLiteral("a\uFEFFb")},
        {"a mark at a line's start stays", "TamrixENU 1.0\n2=x\n\xEF\xBB\xBF" "3=y\n", 2, QStringLiteral("x")},
        {"a text with no-break blanks", "TamrixENU 1.0\n4=\xC2\xA0v\xC2\xA0\n", 4, QStringLiteral("\u00A0v\u00A0")},
        {"a line of no-break blanks is blank", "TamrixENU 1.0\n\xC2\xA0\n5=z\n", 5, QStringLiteral("z")},
        {"two marks before the version line", "\xEF\xBB\xBF\xEF\xBB\xBFTamrixENU 1.0\n6=w\n", 6, QStringLiteral("w")},
        {"bad bytes become replacement characters", "TamrixENU 1.0\n7=\xFF" "a\xE2\x82\n8=ok\n", 7,
         QStringLiteral("\uFFFDa\uFFFD\uFFFD")},
        {"the line after bad bytes", "TamrixENU 1.0\n7=\xFF" "a\xE2\x82\n8=ok\n", 8, QStringLiteral("ok")},
        {"a line end of two bytes", "TamrixENU 1.0\r\n9=crlf\r\n", 9, QStringLiteral("crlf")},
        {"escapes", "TamrixENU 1.0\n10=a\\\\b\\nc\\td\\s\n", 10, QStringLiteral("a\\b\nc\td ")},
    };
    for (const auto& c : cases) {
        CStringTable table;
        table.Parse(c.text, true);
        EXPECT_EQ(table.LanguageCode(), QStringLiteral("ENU")) << c.what;
        EXPECT_EQ(table.Lookup(c.id), c.expected) << c.what;
    }
    CStringTable marked;
    marked.Parse("TamrixENU 1.0\n2=x\n\xEF\xBB\xBF" "3=y\n", true);
    EXPECT_FALSE(marked.Contains(3)) << "a mark before an id is no digit";
    CStringTable threeMarks;
    EXPECT_FALSE(threeMarks.Parse("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBFTamrixENU 1.0\n1=a\n", true));
    EXPECT_EQ(threeMarks.LanguageCode(), QString()) << "a third mark is a character of the version line";
}
