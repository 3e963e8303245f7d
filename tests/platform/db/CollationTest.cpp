#include "platform/db/Collation.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace {

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(CollationTest, PairsCompareByLevel)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        int expected;
    };
    const Case cases[] = {
        {u"Muller", u"Müller", -1},   // accent after the bare letter
        {u"Müller", u"MÜLLER", -1},   // lower case before upper case
        {u"muller", u"Muller", -1},
        {u"Mueller", u"Muller", -1},  // level 1 decides: e < l
        {u"Müller", u"Mullerz", -1},  // letters before accents
        {u"strasse", u"straße", -1},  // ß expands to ss, marked at level 2
        {u"straße", u"strasst", -1},
        {u"Aebi", u"Æbi", -1},
        {u"Æbi", u"Afa", -1},
        {u"Ødegaard", u"Odegaarde", -1},
        {u"Odegaard", u"Ødegaard", -1},
        {u"zoe", u"Zoë", -1},
        {u"Zoë", u"zoey", -1},
        {u"Ångström", u"Angstroma", -1},
        {u"Łódź", u"Lodzia", -1},
        {u"Σοφία", u"σοφια", 1},      // accent of ί decides before case
        {u"ΣΟΦΙΑ", u"σοφιας", -1},
        {u"Ёлкин", u"ёлкин", 1},
        {u"елкин", u"ёлкин", -1},
        {u"Иванов", u"иванова", -1},
        {u"abc", u"abc", 0},
        {u"", u"a", -1},
        {u"a b", u"ab", -1},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        EXPECT_EQ(sign(CompareText(a, b)), c.expected) << a.toStdString() << " vs " << b.toStdString();
        EXPECT_EQ(sign(CompareText(b, a)), -c.expected) << b.toStdString() << " vs " << a.toStdString();
        const QByteArray ua = a.toUtf8();
        const QByteArray ub = b.toUtf8();
        // The database order leaves case out: case variants are equal keys.
        EXPECT_EQ(sign(CompareTextUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))),
            sign(CompareTextIgnoringCase(a, b)))
            << a.toStdString() << " vs " << b.toStdString() << " (UTF-8)";
    }
}

TEST(CollationTest, IgnoringCaseEqualsCaseVariantsOnly)
{
    EXPECT_EQ(CompareTextIgnoringCase(u"MÜLLER", u"müller"), 0);
    EXPECT_NE(CompareTextIgnoringCase(u"Muller", u"Müller"), 0);
    EXPECT_EQ(CompareTextIgnoringCase(u"ΣΟΦΊΑ", u"σοφία"), 0);
    EXPECT_NE(CompareText(u"MÜLLER", u"müller"), 0);
    const QByteArray upper = QStringLiteral("MÜLLER").toUtf8();
    const QByteArray lower = QStringLiteral("müller").toUtf8();
    EXPECT_EQ(CompareTextUtf8(upper.constData(), int(upper.size()), lower.constData(), int(lower.size())), 0);
}

TEST(CollationTest, TheLettersLevelLeavesOutCaseAccentsAndMarks)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        int expected;
    } cases[] = {
        {u"Straße", u"STRASSE", 0},
        {u"Müller", u"MULLER", 0},
        {u"ſtefan", u"STEFAN", 0},
        {u"Dılan", u"DILAN", 0},
        {u"σοφος", u"ΣΟΦΟΣ", 0},
        {u"Ána", u"ana", 0},
        {u"Ana", u"Anab", -1},
        {u"Ana", u"Anna", -1},
        {u"Strasse", u"Strasze", -1},
        {u"Hans", u"Hans ", -1},
        {u"", u"a", -1},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        EXPECT_EQ(sign(CompareTextLetters(a, b)), c.expected) << a.toStdString() << " vs " << b.toStdString();
        EXPECT_EQ(sign(CompareTextLetters(b, a)), -c.expected) << b.toStdString() << " vs " << a.toStdString();
        // The letters decide first in the full order: where they differ, the
        // full order says the same.
        if (c.expected != 0) {
            EXPECT_EQ(sign(CompareTextIgnoringCase(a, b)), c.expected) << a.toStdString() << " vs " << b.toStdString();
        }
    }
    // Accents and marks still count in the order itself.
    EXPECT_GT(CompareTextIgnoringCase(u"Straße", u"STRASSE"), 0);
    EXPECT_GT(CompareTextIgnoringCase(u"Ána", u"ANA"), 0);
}

TEST(CollationTest, IndexOrderOfNamesInSqlite)
{
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("c.db")).toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(RegisterTextCollation(db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE [Names] ([Name] TEXT(50) COLLATE TMRTEXT);"
                               "CREATE INDEX [Names.Name] ON [Names] ([Name]);",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    const QStringList input = {QStringLiteral("Zoë"), QStringLiteral("Müller"), QStringLiteral("Ødegaard"),
        QStringLiteral("zoe"), QStringLiteral("MÜLLER"), QStringLiteral("Muller"), QStringLiteral("Ångström"),
        QStringLiteral("Mueller")};
    sqlite3_stmt* ins = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO [Names] VALUES (?)", -1, &ins, nullptr), SQLITE_OK);
    for (const QString& n : input) {
        const QByteArray u = n.toUtf8();
        sqlite3_bind_text(ins, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(ins), SQLITE_DONE);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    QStringList got;
    sqlite3_stmt* sel = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT [Name] FROM [Names] INDEXED BY [Names.Name] ORDER BY [Name]", -1, &sel,
                  nullptr),
        SQLITE_OK);
    while (sqlite3_step(sel) == SQLITE_ROW)
        got << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)));
    sqlite3_finalize(sel);
    sqlite3_close(db);
    const QStringList expected = {QStringLiteral("Ångström"), QStringLiteral("Mueller"), QStringLiteral("Muller"),
        QStringLiteral("Müller"), QStringLiteral("MÜLLER"), QStringLiteral("Ødegaard"), QStringLiteral("zoe"),
        QStringLiteral("Zoë")};
    EXPECT_EQ(got, expected);

    QStringList sorted = input;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return CompareText(a, b) < 0; });
    EXPECT_EQ(sorted, expected);
}

// FoldBaseLetter names the base letters the order itself compares a letter
// by: with them in its place a text keeps its place at level 1, so only a
// later letter decides, in both directions.
TEST(CollationTest, BaseLetterFoldingAgreesWithTheOrder)
{
    struct Case
    {
        char32_t letter;
        const char16_t* base;
        bool diacritic;
    };
    const Case cases[] = {
        {U'\u00D8', u"O", true},  {U'\u00F8', u"o", true},  {U'\u0141', u"L", true},  {U'\u0111', u"d", true},
        {U'\u00D0', u"D", true},  {U'\u0131', u"i", true},  {U'\u0126', u"H", true},  {U'\u00DF', u"ss", false},
        {U'\u1E9E', u"SS", false}, {U'\u00C6', u"AE", false}, {U'\u0153', u"oe", false}, {U'\u00DE', u"TH", false},
        {U'\u014A', u"N", false}, {U'\u03C2', u"\u03C3", false}, {U'\u0402', u"\u0414", true},
    };
    for (const Case& c : cases) {
        bool diacritic = !c.diacritic;
        const QStringView base = FoldBaseLetter(c.letter, &diacritic);
        EXPECT_EQ(base.toString(), QString::fromUtf16(c.base)) << int(c.letter);
        EXPECT_EQ(diacritic, c.diacritic) << int(c.letter);
        const QString letter = QString::fromUcs4(&c.letter, 1);
        const QString folded = QString::fromUtf16(c.base);
        EXPECT_GT(CompareTextIgnoringCase(letter + u'z', folded + u'a'), 0) << int(c.letter);
        EXPECT_LT(CompareTextIgnoringCase(letter + u'a', folded + u'z'), 0) << int(c.letter);
    }
    // Letters with a decomposition, and plain letters, are not folded here.
    for (char32_t cp : {U'a', U'Z', U'\u00E9', U'\u00C5', U'1', U'\u4E2D'}) {
        bool diacritic = true;
        EXPECT_TRUE(FoldBaseLetter(cp, &diacritic).isEmpty()) << int(cp);
        EXPECT_FALSE(diacritic);
    }
}

} // namespace
