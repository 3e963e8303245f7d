#include <gtest/gtest.h>

#include <QLocale>

#include "foundation/Phonetic.h"
#include "foundation/TextFolding.h"

namespace {

QString FromUtf8(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString Soundex(const QString& name)
{
    QString out = QStringLiteral("stale");
    SoundexCode(out, name);
    return out;
}

} // namespace

TEST(RemoveCombiningMarks, FoldsAccentsCompatibilityFormsAndDigits)
{
    struct Case
    {
        const char* input;
        const char* output;
        bool removed;
    };
    const Case cases[] = {
        {"Smith", "Smith", false},
        {"", "", false},
        {"Émile Zoë", "Emile Zoe", true},
        {"Dvořák", "Dvorak", true},
        {"Françoise Ångström", "Francoise Angstrom", true},
        {"e\xCC\x81", "e", true},                 // already decomposed
        {"Søren Łukasz Đorđe", "Soren Lukasz Dorde", true},
        {"Straße", "Strasse", false},             // a ligature letter, not an accent
        {"Æthelred Œuvre Þórr", "AEthelred OEuvre THorr", true},
        {"\xEF\xBC\xB3\xEF\xBD\x8D\xEF\xBD\x89\xEF\xBD\x94\xEF\xBD\x88", "Smith", false},  // full width
        {"\xEF\xAC\x81nch", "finch", false},       // the "fi" ligature
        {"Louis \xD9\xA1\xD9\xA4", "Louis 14", false},  // Arabic-Indic digits
        {"x\xC2\xB2", "x2", false},                 // superscript two
        {"Иван", "Иван", false},                    // other scripts stay
        {"Йосип", "Иосип", true},                   // ... but lose their marks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        QString out = QStringLiteral("stale");
        EXPECT_EQ(RemoveCombiningMarks(FromUtf8(c.input), out), c.removed);
        EXPECT_EQ(out, FromUtf8(c.output));
    }
}

TEST(RemoveCombiningMarks, FoldsAVeryLongTextWhole)
{
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QStringLiteral("Zoë ");
    QString out;
    EXPECT_TRUE(RemoveCombiningMarks(text, out));
    EXPECT_EQ(out.size(), 4000);
    EXPECT_EQ(out.count(QStringLiteral("Zoe ")), 1000);
}

TEST(FoldAccents, KeepsCaseAndDoesNotDependOnTheLocale)
{
    const QString text = QStringLiteral("İstanbul IŞIK Ébène");
    const QString plain = FoldAccents(text);
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    const QString turkish = FoldAccents(text);
    QLocale::setDefault(saved);
    EXPECT_EQ(plain, QStringLiteral("Istanbul ISIK Ebene"));
    EXPECT_EQ(turkish, plain);
}

TEST(PhoneticKey, KeysOfNames)
{
    struct Case
    {
        const char* name;
        const char* key;
    };
    const Case cases[] = {
        {"", "    "},
        {"123 ()-", "    "},
        {"B", "B   "},
        {"D", "T   "},  // D sounds as T
        {"E", "A   "},  // a first E is written A
        {"Smith", "SND "},
        {"Smyth", "SND "},
        {"Schmidt", "SNT "},
        {"Johnson", "JNSN"},
        {"Jonson", "JNSN"},
        {"Jansen", "JNSN"},
        {"Thompson", "TNPS"},
        {"Knight", "NT  "},
        {"Night", "NT  "},
        {"Philips", "FLP "},
        {"Phillips", "FLP "},
        {"Filips", "FLP "},
        {"Xavier", "SFR "},
        {"Christopher", "KRST"},
        {"George", "JRJ "},
        {"Hughes", "AGS "},
        {"Esther", "ASTR"},
        {"Wright", "RT  "},
        {"Edwards", "ATWR"},
        {"Bridge", "BRJ "},
        {"Jackson", "JKXN"},
        {"Dixon", "TXN "},
        {"Müller", "NLR "},
        {"o'brien", "ABRN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PhoneticKey(FromUtf8(c.name)), FromUtf8(c.key));
    }
}

TEST(PhoneticKey, NamesThatSoundAlikeShareTheirKey)
{
    const char* groups[][4] = {
        {"Smith", "Smyth", "SMITH", "Smythe"},        // vowels after the first letter, doubled letters
        {"Müller", "Muller", "Mueller", "Miller"},
        {"Søren", "Soren", "Sören", "Sorenn"},
        {"Dvořák", "Dvorak", "DVORAK", "Dvorrak"},
        {"Lefèvre", "Lefevre", "Lefeuvre", "Lafèvre"},
        {"Ólafsdóttir", "Olafsdottir", "Olafsdotir", "Olafsdottyr"},
    };
    for (const auto& group : groups) {
        SCOPED_TRACE(group[0]);
        const QString key = PhoneticKey(FromUtf8(group[0]));
        for (const char* other : group)
            EXPECT_EQ(PhoneticKey(FromUtf8(other)), key) << other;
    }
}

TEST(PhoneticKey, ResultIsOverwrittenByTheNextCall)
{
    const QString& first = PhoneticKey(u"Smith");
    EXPECT_EQ(first, QStringLiteral("SND "));
    const QString copy = first;
    PhoneticKey(u"Johnson");
    EXPECT_EQ(first, QStringLiteral("JNSN"));
    EXPECT_EQ(copy, QStringLiteral("SND "));
}

// Keys already made are kept for names asked again: a name gets its own key
// each time, also after more other names than are kept, and two names
// differing in one letter or in case keep theirs apart.
TEST(PhoneticKey, ANameAskedAgainGetsTheSameKey)
{
    const char* const names[] = {"Smith", "Schmidt", "Knight", "Müller", "Esther", "esther", "Xavier", "Dixon",
        "Smithson", "Dix"};
    QStringList first;
    for (const char* name : names)
        first << PhoneticKey(FromUtf8(name));
    EXPECT_EQ(first.join(u'|').toStdString(), "SND |SNT |NT  |NLR |ASTR|ASTR|SFR |TXN |SNDS|TX  ");
    for (int round = 0; round < 3; ++round) {
        for (int other = 0; other < 5000; ++other)
            PhoneticKey(QStringLiteral("Other%1").arg(other));
        for (qsizetype i = 0; i < first.size(); ++i)
            EXPECT_EQ(PhoneticKey(FromUtf8(names[i])), first.at(i)) << names[i] << " round " << round;
        EXPECT_EQ(PhoneticKey(u"Smith"), QStringLiteral("SND "));
        EXPECT_EQ(PhoneticKey(u"Schmidt"), QStringLiteral("SNT "));
    }
    // A long name is keyed each time, the same way.
    const QString longName = QStringLiteral("Jackson") + QString(100, u'a');
    const QString longKey = PhoneticKey(longName);
    EXPECT_EQ(PhoneticKey(longName), longKey);
    EXPECT_EQ(longKey, PhoneticKey(u"Jackson"));
}

TEST(PhoneticKey, VeryLongNamesAreKeyedOnTheirFirstLetters)
{
    EXPECT_EQ(PhoneticKey(QStringLiteral("Smith") + QString(5000, u'-')), QStringLiteral("SND "));
    EXPECT_EQ(PhoneticKey(QString(5000, u'b')), QStringLiteral("B   "));
    // Letters beyond the first 249 do not change the key.
    const QString head = QStringLiteral("Johnson") + QString(242, u'a');
    EXPECT_EQ(PhoneticKey(head + QStringLiteral("XYZ")), PhoneticKey(head));
}

TEST(SoundexCode, CodesOfNames)
{
    struct Case
    {
        const char* name;
        const char* code;
    };
    const Case cases[] = {
        {"", ""},
        {"  123 -", ""},
        {"B", "B000"},
        {"D", "D000"},
        {"E", "E000"},
        {"Robert", "R163"},
        {"Rupert", "R163"},
        {"robert", "R163"},
        {"Lloyd", "L300"},       // a letter equal to the one before is skipped
        {"Jackson", "J222"},     // different adjacent letters of one digit both count
        {"Pfister", "P123"},     // and so does a letter with the first letter's digit
        {"Tymczak", "T522"},
        {"Ashcraft", "A226"},
        {"O'Brien", "O165"},
        {"  van Dyke", "V532"},
        {"123abc", "A120"},
        {"Ng", "N200"},
        {"Müller", "M460"},
        {"Muller", "M460"},
        {"Ærø", "A600"},
        {"Иван", "И000"},       // other scripts: the letter, no digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Soundex(FromUtf8(c.name)), FromUtf8(c.code));
    }
}

TEST(SoundexCode, AccentsDoNotChangeTheCode)
{
    const char* pairs[][2] = {
        {"Dvořák", "Dvorak"}, {"Ångström", "Angstrom"}, {"Łukasiewicz", "Lukasiewicz"},
        {"Éluard", "Eluard"}, {"Søndergård", "Sondergard"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair[0]);
        EXPECT_EQ(Soundex(FromUtf8(pair[0])), Soundex(FromUtf8(pair[1])));
        EXPECT_EQ(PhoneticKey(FromUtf8(pair[0])), PhoneticKey(FromUtf8(pair[1])));
    }
}

TEST(SoundexCode, VeryLongName)
{
    EXPECT_EQ(Soundex(QStringLiteral("Robert") + QString(10000, u'z')), QStringLiteral("R163"));
    EXPECT_EQ(Soundex(QString(10000, u' ') + QStringLiteral("Lee")), QStringLiteral("L000"));
}

// Names in plain ASCII are keyed on a path of their own. A name with one
// more character that is no letter and not ASCII (a middle dot) takes the
// path of all other names and must get the same key: names made of the
// letters and pairs the rules look at, in every case, with blanks, digits
// and marks between, of every length up to beyond the letters keyed.
TEST(PhoneticKey, PlainAsciiNamesGetTheKeysOfOtherNames)
{
    const QString dot = QStringLiteral("\u00B7");
    // The key is copied: the next call overwrites it.
    const auto key = [](const QString& name) { return QString(PhoneticKey(name)); };
    ASSERT_EQ(key(dot), QStringLiteral("    "));
    const char* const pieces[] = {"A", "E", "I", "O", "U", "Y", "B", "C", "D", "G", "H", "K", "L", "M", "N", "P",
        "Q", "R", "S", "T", "V", "W", "X", "Z", "F", "J", "th", "ch", "sch", "ph", "dg", "ks", "pb", "nst", "tea",
        "gene", "rge", "age", "gt", "nt", "ang", "esth", "chr", "gea", "gn", "kn", "pf", "pn", "ps", "tham", "ther",
        "wr", "av", "ev", "aw", "ew", "ce", " ", "-", "'", "1", "ss", "ee", "hh"};
    constexpr int kPieces = int(std::size(pieces));
    quint32 seed = 12345;
    const auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % quint32(below));
    };
    int compared = 0;
    for (int round = 0; round < 40000; ++round) {
        QString name;
        const int length = next(round % 100 == 0 ? 120 : 8);
        for (int i = 0; i < length; ++i) {
            QString piece = QString::fromLatin1(pieces[next(kPieces)]);
            name += next(2) ? piece.toUpper() : piece.toLower();
        }
        ASSERT_EQ(key(name), key(name + dot)) << name.toStdString();
        ++compared;
    }
    // Every name alone and every pair of pieces at the start and the end.
    for (const char* a : pieces) {
        for (const char* b : pieces) {
            const QString name = QString::fromLatin1(a) + QString::fromLatin1(b);
            ASSERT_EQ(key(name), key(dot + name)) << name.toStdString();
            const QString smith = QStringLiteral("Smith") + name;
            ASSERT_EQ(key(smith), key(smith + dot)) << name.toStdString();
            compared += 2;
        }
    }
    EXPECT_GT(compared, 40000);
    // Past the letters keyed.
    const QString head = QStringLiteral("Johnson") + QString(245, u'a');
    EXPECT_EQ(key(head + QStringLiteral("gt")), key(head + QStringLiteral("gt") + dot));
    // The last letter keyed decides the ending: "...GT" is keyed as "...T".
    const QString atLimit = QStringLiteral("B") + QString(246, u'a') + QStringLiteral("gt");
    EXPECT_EQ(key(atLimit), QStringLiteral("BT  "));
    EXPECT_EQ(key(atLimit + QStringLiteral("s")), key(atLimit + QStringLiteral("s") + dot));
}
