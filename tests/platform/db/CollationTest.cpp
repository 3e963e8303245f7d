/*
 * Checks the text order level by level: letters first, then accents and marks, then case, which
 * the database order leaves out. Tables of pairs give the expected sign, and each comparison is
 * run in memory and through its UTF-8 or UTF-16 form, so that the forms cannot drift apart. Two
 * tests register the collations on a fresh SQLite database and read rows back through an index.
 * The last part holds the ordinary entry points against the full comparison, first on hand-picked
 * pairs, then on generated ones that repeat from run to run.
 */
#include "platform/db/Collation.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>

namespace {

// Reduces a comparison result to -1, 0 or 1, so that the tests depend on its direction and not on
// its size, and a swapped pair can be expected as the plain negation.
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(CollationTest, PairsCompareByLevel)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        // Sign of CompareText(a, b), case included; the database order is not listed here but
        // checked against CompareTextIgnoringCase.
        int expected;
    };
    // A later level counts only when all earlier ones tie. Müller against Mullerz is decided by
    // the letters, where muller is a prefix of mullerz, so the accent is not reached; Σοφία
    // against σοφια ties on letters, and the accent puts the first one after, although its capital
    // would too.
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
        // The swapped pair must give the opposite sign, and 0 must stay 0; a sort or an index
        // relies on this.
        EXPECT_EQ(sign(CompareText(b, a)), -c.expected) << b.toStdString() << " vs " << a.toStdString();
        // The byte arrays are kept in named variables because the comparison gets bare pointers
        // into them, with the lengths counted in bytes and not in characters.
        const QByteArray ua = a.toUtf8();
        const QByteArray ub = b.toUtf8();
        // The database order leaves case out: case variants are equal keys.
        EXPECT_EQ(sign(CompareTextUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))),
            sign(CompareTextIgnoringCase(a, b)))
            << a.toStdString() << " vs " << b.toStdString() << " (UTF-8)";
    }
}

// Takes the case level away and nothing else: MÜLLER and müller tie, while Muller and Müller still
// differ by the accent.
TEST(CollationTest, IgnoringCaseEqualsCaseVariantsOnly)
{
    EXPECT_EQ(CompareTextIgnoringCase(u"MÜLLER", u"müller"), 0);
    EXPECT_NE(CompareTextIgnoringCase(u"Muller", u"Müller"), 0);
    EXPECT_EQ(CompareTextIgnoringCase(u"ΣΟΦΊΑ", u"σοφία"), 0);
    // The same pair that ties above must differ here, since CompareText goes on to case when
    // letters and accents are equal.
    EXPECT_NE(CompareText(u"MÜLLER", u"müller"), 0);
    const QByteArray upper = QStringLiteral("MÜLLER").toUtf8();
    const QByteArray lower = QStringLiteral("müller").toUtf8();
    EXPECT_EQ(CompareTextUtf8(upper.constData(), int(upper.size()), lower.constData(), int(lower.size())), 0);
}

// Pins what the first level alone sees. ß counts as ss, ſ as s, ı as i and ς as σ, so these pairs
// give 0. A space is not dropped: "Hans" comes before "Hans " as a shorter text does before a
// longer one.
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
            // Pairs that tie on letters are left out, because the full order may still part them:
            // Straße and STRASSE give 0 on letters but not in the order that counts marks.
            EXPECT_EQ(sign(CompareTextIgnoringCase(a, b)), c.expected) << a.toStdString() << " vs " << b.toStdString();
        }
    }
    // Accents and marks still count in the order itself.
    EXPECT_GT(CompareTextIgnoringCase(u"Straße", u"STRASSE"), 0);
    // The letters tie and case is ignored, so the accent on the left side is all that can make the
    // result positive.
    EXPECT_GT(CompareTextIgnoringCase(u"Ána", u"ANA"), 0);
}

// The letters collation gives the letters level in both encodings, and in
// an index every form of a word is one key.
TEST(CollationTest, TheLettersCollationComparesTheLettersLevel)
{
    // Forms of the same word stand beside near misses such as Strasze and Mueller. The two loops
    // take every ordered pair, so each text also meets itself and each pair is seen from both
    // sides.
    const char16_t* const texts[] = {u"Straße", u"STRASSE", u"strasse", u"Strasze", u"Müller", u"MULLER", u"Mueller",
        u"ſtefan", u"STEFAN", u"Dılan", u"DILAN", u"σοφος", u"ΣΟΦΟΣ", u"Ána", u"ana", u"Ana", u"Anab", u"Anna",
        u"Hans", u"Hans ", u"", u"a", u"e\u0301", u"e", u"E", u"ab", u"a\u0301b", u"a\u0301", u"A\u0000"};
    for (const char16_t* ta : texts) {
        for (const char16_t* tb : texts) {
            const QString a = QString::fromUtf16(ta);
            const QString b = QString::fromUtf16(tb);
            const QByteArray a8 = a.toUtf8();
            const QByteArray b8 = b.toUtf8();
            const std::string what = a.toStdString() + " vs " + b.toStdString();
            const int letters = sign(CompareTextLetters(a, b));
            // These functions have the shape of an SQLite collation callback: a context pointer,
            // here null, then a byte length and data for each side.
            EXPECT_EQ(sign(CollateTextLettersUtf8(nullptr, int(a8.size()), a8.constData(), int(b8.size()), b8.constData())),
                letters)
                << what;
            // SQLite gives UTF-16 lengths in bytes, hence the doubling: "Hans" has 4 units and is
            // passed as 8.
            EXPECT_EQ(sign(CollateTextLettersUtf16(nullptr, int(a.size() * 2), a.utf16(), int(b.size() * 2), b.utf16())),
                letters)
                << what;
            // Its order is the full order's, with the forms of a word as ties.
            if (letters != 0) {
                // Where the letters differ, case and accents must not overturn them, so grouping
                // by letters never goes against the full order.
                EXPECT_EQ(sign(CompareText(a, b)), letters) << what;
            }
        }
    }
    // The accent is a combining mark of its own here, so the two texts have different lengths and
    // still tie on letters.
    EXPECT_EQ(CompareTextLetters(u"e\u0301", u"E"), 0);
    EXPECT_LT(CompareTextLetters(u"a", u"ab"), 0);

    QTemporaryDir dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.filePath(QStringLiteral("l.db")).toUtf8().constData(), &db), SQLITE_OK);
    // SQLite keeps collations per connection, so they must be registered before the schema below
    // names TMRLETTERS and TMRTEXT.
    ASSERT_EQ(RegisterTextCollation(db), SQLITE_OK);
    // Straße, STRASSE and strasse are one key in the first column, which leaves the second column
    // to order them; their words b, a, c are inserted out of order to show it. Strasze, Stras and
    // STRASSEN are neighbours that a search for the word must not return.
    ASSERT_EQ(sqlite3_exec(db,
                  "CREATE TABLE [Words] ([First] TEXT COLLATE TMRLETTERS, [Word] TEXT COLLATE TMRTEXT);"
                  "CREATE INDEX [Words.First] ON [Words] ([First], [Word]);"
                  "INSERT INTO [Words] VALUES ('Straße', 'b'), ('STRASSE', 'a'), ('Strasze', 'a'), ('strasse', 'c'), "
                  "('Stras', 'a'), ('STRASSEN', 'a');",
                  nullptr, nullptr, nullptr),
        SQLITE_OK);
    QStringList got;
    sqlite3_stmt* sel = nullptr;
    // INDEXED BY makes the statement fail to prepare if the index cannot be used, so the rows
    // cannot come from a plain table scan. The range on the second column works only if all forms
    // of the word lie together in the index.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                  "SELECT [First] || ' ' || [Word] FROM [Words] INDEXED BY [Words.First] WHERE [First] = ?1 "
                  "AND [Word] >= 'a' ORDER BY [First], [Word]",
                  -1, &sel, nullptr),
        SQLITE_OK);
    // SQLITE_STATIC lets SQLite use the text without a copy, which suits a literal because it
    // outlives the statement.
    sqlite3_bind_text(sel, 1, "STRASSE", -1, SQLITE_STATIC);
    while (sqlite3_step(sel) == SQLITE_ROW)
        got << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)));
    // The statement must be finalized first: sqlite3_close refuses to close a connection that
    // still has one open.
    sqlite3_finalize(sel);
    sqlite3_close(db);
    EXPECT_EQ(got, (QStringList{QStringLiteral("STRASSE a"), QStringLiteral("Straße b"), QStringLiteral("strasse c")}));
}

// Builds a real index from unsorted names, reads them back in index order, and expects the same
// sequence from sorting in memory with CompareText.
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
    // Müller must be inserted before MÜLLER. The two are equal keys in the database order, and
    // SQLite then orders index entries by rowid, which here follows insertion.
    const QStringList input = {QStringLiteral("Zoë"), QStringLiteral("Müller"), QStringLiteral("Ødegaard"),
        QStringLiteral("zoe"), QStringLiteral("MÜLLER"), QStringLiteral("Muller"), QStringLiteral("Ångström"),
        QStringLiteral("Mueller")};
    sqlite3_stmt* ins = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO [Names] VALUES (?)", -1, &ins, nullptr), SQLITE_OK);
    for (const QString& n : input) {
        const QByteArray u = n.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the array is destroyed at the end of
        // each pass while the statement lives on.
        sqlite3_bind_text(ins, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(ins), SQLITE_DONE);
        // A statement has to be reset after it is done before a new value can be bound to it.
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
    // Mueller precedes Muller because e comes before l; the accent then places Müller after
    // Muller, and Zoë after zoe. Å and Ø sort among A and O, not after Z.
    const QStringList expected = {QStringLiteral("Ångström"), QStringLiteral("Mueller"), QStringLiteral("Muller"),
        QStringLiteral("Müller"), QStringLiteral("MÜLLER"), QStringLiteral("Ødegaard"), QStringLiteral("zoe"),
        QStringLiteral("Zoë")};
    EXPECT_EQ(got, expected);

    QStringList sorted = input;
    // CompareText also counts case, so no two of these names tie and the unstable std::sort can
    // give only one result.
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
        // True where the letter is its base with a diacritic, as Ø is to O; false for cases such
        // as ß to ss or Æ to AE.
        bool diacritic;
    };
    const Case cases[] = {
        {U'\u00D8', u"O", true},  {U'\u00F8', u"o", true},  {U'\u0141', u"L", true},  {U'\u0111', u"d", true},
        {U'\u00D0', u"D", true},  {U'\u0131', u"i", true},  {U'\u0126', u"H", true},  {U'\u00DF', u"ss", false},
        {U'\u1E9E', u"SS", false}, {U'\u00C6', u"AE", false}, {U'\u0153', u"oe", false}, {U'\u00DE', u"TH", false},
        {U'\u014A', u"N", false}, {U'\u03C2', u"\u03C3", false}, {U'\u0402', u"\u0414", true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check passes only if the function
        // really writes it.
        bool diacritic = !c.diacritic;
        const QStringView base = FoldBaseLetter(c.letter, &diacritic);
        EXPECT_EQ(base.toString(), QString::fromUtf16(c.base)) << int(c.letter);
        EXPECT_EQ(diacritic, c.diacritic) << int(c.letter);
        const QString letter = QString::fromUcs4(&c.letter, 1);
        const QString folded = QString::fromUtf16(c.base);
        // Both directions are needed. If Ø were a letter of its own after O, "Øa" would follow
        // "Oz" and the second check would fail; if it came before O, the first would.
        EXPECT_GT(CompareTextIgnoringCase(letter + u'z', folded + u'a'), 0) << int(c.letter);
        EXPECT_LT(CompareTextIgnoringCase(letter + u'a', folded + u'z'), 0) << int(c.letter);
    }
    // Letters with a decomposition, and plain letters, are not folded here.
    for (char32_t cp : {U'a', U'Z', U'\u00E9', U'\u00C5', U'1', U'\u4E2D'}) {
        // Starts as true to show that the flag is cleared even when there is no folding to return.
        bool diacritic = true;
        EXPECT_TRUE(FoldBaseLetter(cp, &diacritic).isEmpty()) << int(cp);
        EXPECT_FALSE(diacritic);
    }
}

// Plain ASCII texts take a shortcut; it must order every pair exactly as the
// full comparison does, in memory and in the database, for both encodings.
struct PathSigns
{
    // Signs of one pair under each way of comparing; only this one counts case, the other three
    // follow the database order.
    int withCase;
    int ignoringCase;
    int utf8;
    int utf16;
};

// Goes through the ordinary entry points, which may take the shortcut when the texts allow it.
PathSigns ShortcutSigns(const QString& a, const QString& b)
{
    const QByteArray a8 = a.toUtf8();
    const QByteArray b8 = b.toUtf8();
    return {sign(CompareText(a, b)), sign(CompareTextIgnoringCase(a, b)),
        sign(CollateTextUtf8(nullptr, int(a8.size()), a8.constData(), int(b8.size()), b8.constData())),
        sign(CollateTextUtf16(nullptr, int(a.size() * 2), a.utf16(), int(b.size() * 2), b.utf16()))};
}

// Gives the same four signs from the full comparison. It has no separate UTF-16 call, so the sign
// without case from memory stands in the UTF-16 place as well.
PathSigns FullSigns(const QString& a, const QString& b)
{
    const QByteArray a8 = a.toUtf8();
    const QByteArray b8 = b.toUtf8();
    const int ignoring = sign(CompareTextFullPath(a, b, false));
    return {sign(CompareTextFullPath(a, b, true)), ignoring,
        sign(CompareTextUtf8FullPath(a8.constData(), int(a8.size()), b8.constData(), int(b8.size()))), ignoring};
}

// Makes marks and control characters visible in failure messages: units outside 0x20 to 0x7E are
// written in hexadecimal, so U+0301 shows as <301> and NUL as <0>.
QString Show(const QString& text)
{
    QString shown;
    for (QChar c : text)
        shown += c.unicode() < 0x20 || c.unicode() > 0x7E ? QStringLiteral("<%1>").arg(c.unicode(), 0, 16) : QString(c);
    return shown;
}

TEST(CollationTest, ShortcutForAsciiOrdersAwkwardPairsAsTheFullComparison)
{
    struct Case
    {
        QString a;
        QString b;
        int withCase;     // CompareText
        int ignoringCase; // the database order
    };
    const QChar nul(0);
    // Expected signs are written out, so that a mistake shared by both paths would still show. In
    // "smIth" against "Smith" the s at the start decides, and the later I, which points the other
    // way, is not asked. In "ac" against "a", NUL, "b", the NUL carries no letter, so c meets b
    // and the result is 1.
    const Case cases[] = {
        {QStringLiteral("smith"), QStringLiteral("Smith"), -1, 0},
        {QStringLiteral("SMITH"), QStringLiteral("Smith"), 1, 0},
        {QStringLiteral("smIth"), QStringLiteral("Smith"), -1, 0}, // the first case difference decides
        {QStringLiteral("Smith"), QStringLiteral("smiths"), -1, -1}, // letters before case
        {QStringLiteral("smith"), QStringLiteral("smith"), 0, 0},
        {QStringLiteral("Smith"), QStringLiteral("Smyth"), -1, -1},
        {QStringLiteral("Z"), QStringLiteral("a"), 1, 1},
        {QStringLiteral("_a"), QStringLiteral("a"), -1, -1},       // '_' (0x5F) below 'a' but above 'A'
        {QStringLiteral("_"), QStringLiteral("A"), -1, -1},        // 'A' folds to 'a' above '_'
        {QStringLiteral("["), QStringLiteral("z"), -1, -1},
        {QStringLiteral("@"), QStringLiteral("a"), -1, -1},
        {QStringLiteral("10"), QStringLiteral("9"), -1, -1},       // digits as characters
        {QStringLiteral("a1"), QStringLiteral("A1"), -1, 0},
        {QStringLiteral("O'Brien"), QStringLiteral("OBrien"), -1, -1},
        {QStringLiteral("a b"), QStringLiteral("ab"), -1, -1},
        {QString(), QStringLiteral("a"), -1, -1},
        {QString(), QString(), 0, 0},
        {QString(), QStringLiteral(" "), -1, -1},
        {QStringLiteral("Lee"), QStringLiteral("Lee /"), -1, -1},  // a prefix first
        {QStringLiteral("lee"), QStringLiteral("LEE"), -1, 0},
        {QStringLiteral("Muller"), QStringLiteral("Müller"), -1, -1}, // accent on the other side
        {QStringLiteral("Mullerz"), QStringLiteral("Müller"), 1, 1},
        {QStringLiteral("Muller"), QStringLiteral("Mu\u0301ller"), -1, -1},
        {QStringLiteral("e"), QStringLiteral("e\u0301"), -1, -1},  // the rest holds no letter, only a mark
        {QStringLiteral("strasse"), QStringLiteral("straße"), -1, -1},
        {QStringLiteral("ab"), QStringLiteral("a") + nul + QStringLiteral("b"), -1, -1}, // NUL: no letter, one more unit
        {QStringLiteral("a") + nul, QStringLiteral("a"), 1, 1},
        {QStringLiteral("a") + nul, QStringLiteral("A"), 1, 1},
        {QStringLiteral("ac"), QStringLiteral("a") + nul + QStringLiteral("b"), 1, 1},
    };
    for (const Case& c : cases) {
        const PathSigns fast = ShortcutSigns(c.a, c.b);
        const PathSigns full = FullSigns(c.a, c.b);
        const std::string what = Show(c.a).toStdString() + " vs " + Show(c.b).toStdString();
        EXPECT_EQ(fast.withCase, c.withCase) << what;
        EXPECT_EQ(fast.ignoringCase, c.ignoringCase) << what;
        // The database entry points are held against the column without case, in both encodings.
        EXPECT_EQ(fast.utf8, c.ignoringCase) << what;
        EXPECT_EQ(fast.utf16, c.ignoringCase) << what;
        EXPECT_EQ(full.withCase, c.withCase) << what;
        EXPECT_EQ(full.ignoringCase, c.ignoringCase) << what;
        EXPECT_EQ(full.utf8, c.ignoringCase) << what;
        // Both orders are antisymmetric.
        EXPECT_EQ(ShortcutSigns(c.b, c.a).withCase, -c.withCase) << what;
        EXPECT_EQ(ShortcutSigns(c.b, c.a).utf8, -c.ignoringCase) << what;
    }
}

TEST(CollationTest, ShortcutAgreesWithTheFullComparisonOnGeneratedTexts)
{
    // Mostly ASCII, with neighbours of each other (case, one letter more)
    // and now and then a unit the shortcut must leave to the full path.
    const QString ascii = QStringLiteral("aAbBeEsSzZ09 _-/'.@[`{~");
    // Single UTF-16 units are drawn from this, so the e and its combining accent are picked
    // separately and a mark may land after any character, or at the start.
    const QString other = QStringLiteral("éÉe\u0301ßøØ") + QChar(0) + QStringLiteral("\u0100\u4E00");
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    std::uint32_t seed = 20261214;
    // A linear congruential generator that relies on 32-bit wraparound. The lowest 8 bits are
    // dropped because they repeat after short cycles. The result lies from 0 to below - 1, and
    // below must not be 0.
    const auto next = [&](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    QStringList texts;
    for (int i = 0; i < 3000; ++i) {
        QString t;
        // Lengths run from 0 to 6, so empty texts occur and short ones often collide on their
        // first letters.
        const int length = int(next(7));
        for (int k = 0; k < length; ++k)
            t += next(12) == 0 ? other.at(int(next(std::uint32_t(other.size())))) : ascii.at(int(next(std::uint32_t(ascii.size()))));
        texts << t;
        // A neighbour: another case, a letter more or one changed.
        QString n = t;
        switch (next(3)) {
        case 0: n = next(2) ? n.toUpper() : n.toLower(); break;
        case 1: n += ascii.at(int(next(std::uint32_t(ascii.size())))); break;
        default:
            // An empty text has no position to change, and next(0) would divide by zero.
            if (!n.isEmpty())
                n[int(next(std::uint32_t(n.size())))] = ascii.at(int(next(std::uint32_t(ascii.size()))));
        }
        // Each text is followed directly by its neighbour, which the pairing of i with i + 1 below
        // depends on.
        texts << n;
    }
    int asciiPairs = 0;
    int ties = 0;
    for (int i = 0; i + 1 < texts.size(); ++i) {
        // Each text meets the next one, which is its neighbour when i is even, and one drawn at
        // random. With 6000 texts this makes 11998 pairs.
        for (int j : {i + 1, int(next(std::uint32_t(texts.size())))}) {
            const QString& a = texts.at(i);
            const QString& b = texts.at(j);
            const PathSigns fast = ShortcutSigns(a, b);
            const PathSigns full = FullSigns(a, b);
            const std::string what = Show(a).toStdString() + " vs " + Show(b).toStdString();
            ASSERT_EQ(fast.withCase, full.withCase) << what;
            ASSERT_EQ(fast.ignoringCase, full.ignoringCase) << what;
            ASSERT_EQ(fast.utf8, full.utf8) << what;
            ASSERT_EQ(fast.utf16, full.utf16) << what;
            // Plain means that both texts hold only units from 1 to 0x7F; NUL is left out, as it
            // carries no letter.
            bool plain = true;
            for (QChar c : a + b)
                plain = plain && c.unicode() != 0 && c.unicode() < 0x80;
            asciiPairs += plain;
            // Counts pairs that differ as texts but are equal in the database order, such as case
            // variants.
            ties += full.ignoringCase == 0 && a != b;
        }
    }
    // The texts exercised the shortcut, its case ties and the full path.
    EXPECT_GT(asciiPairs, 4000);
    // The upper bound guarantees that, of the 11998 pairs, at least 999 hold a NUL or a unit
    // beyond ASCII.
    EXPECT_LT(asciiPairs, 11000);
    EXPECT_GT(ties, 100);
}

} // namespace
