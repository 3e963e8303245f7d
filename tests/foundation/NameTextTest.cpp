/*
 * Runs the free functions that read, clean and rebuild personal names, titles and short labels,
 * mostly as tables of input and expected text fed through one call per row. Most of these
 * functions edit a QString in place, so the loops build a fresh string for each row, and where a
 * function also returns a value the tests compare that too. Three pieces of state outlive a single
 * call: the default QLocale, the options document behind the one-argument
 * ExtractIdFromDisplayName, and the scratch buffer, whose steps build on one another. The first
 * two are put back at the end of the tests that change them. Results of the typed-name parser are
 * flattened by Describe() into one line, which ExpectParses() compares with the table.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "foundation/NameText.h"
#include "prefs/OptionsDoc.h"

namespace {

// Both texts are held as UTF-8 and must pass through Q() before use, so that lengths and
// comparisons work on characters and not on bytes.
struct InOut
{
    const char* input;
    const char* expected;
};

// The narrow literals must be compiled as UTF-8, or rows with accented letters reach the functions
// garbled. QString compares null and empty as equal, so a row expecting "" accepts either from the
// function under test.
QString Q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(CapitaliseName, CapitalisesEveryWordByTheNameRules)
{
    // The rows for Mac show that a word's result can depend on what came before it: "MacDonald"
    // alone keeps its inner capital, but in "JOHN MacDonald" the letters "OHN" have already been
    // lowered, so the text is taken as typed in capitals and the D is lowered too. Linking words
    // match as whole words: "OR" becomes "or", while "ORCHARD" merely begins with it. Roman
    // numbers such as VIII and XIV keep their capitals.
    const InOut cases[] = {
        {"JOHN SMITH", "John Smith"},
        {"john smith", "John Smith"},
        {"HENRY VIII", "Henry VIII"},
        {"LOUIS XIV OF FRANCE", "Louis XIV of France"},
        {"JAMES MCDONALD", "James McDonald"},
        {"mcgregor", "McGregor"},
        {"MCCARTHY", "McCarthy"},
        {"mary o'brien", "Mary O'Brien"},
        {"MARY O\u2019BRIEN", "Mary O\u2019Brien"},
        {"MacDonald", "MacDonald"},  // written with a capital after Mac: kept
        {"macDonald", "MacDonald"},
        {"MACDONALD", "Macdonald"},  // all capitals: no way to know, so lowered
        {"JOHN MacDonald", "John Macdonald"},  // something was lowered before
        {"anne-marie dupont", "Anne-Marie Dupont"},
        {"jean (JOHN) smith", "Jean (John) Smith"},
        {"SMITH,JOHN", "Smith,John"},
        {"EARL OF ESSEX AND THE ISLES", "Earl of Essex and the Isles"},
        {"FIELD OR ORCHARD", "Field or Orchard"},
        {"THE ORCHARD", "The Orchard"},  // only between words
        {"ÉLISE LEFÈVRE", "Élise Lefèvre"},
        {"ØSTERGÅRD", "Østergård"},
        {"2ND BARON", "2nd Baron"},
        {"a\u3000b", "A\u3000B"},  // any white space separates words
        {"", ""},
        {"   ", "   "},
    };
    for (const InOut& c : cases) {
        // Adds the row's input to a failure message; the checks below sit on the same source lines
        // for every row, so the line alone would not tell which row failed.
        SCOPED_TRACE(c.input);
        QString name = Q(c.input);
        CapitaliseName(name);
        EXPECT_EQ(name, Q(c.expected));
    }
}

TEST(CapitaliseName, DoesNotDependOnTheLocale)
{
    // Turkish lower-cases I to dotless ı; names must not change with it.
    const QLocale saved;
    // A default-constructed QLocale copies the current default, so "saved" has to be built before
    // this call.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QString name = QStringLiteral("ISTANBUL IZMIR");
    CapitaliseName(name);
    // The default locale belongs to the whole process, so it goes back before the result is
    // checked, and later tests in the same run do not inherit Turkish.
    QLocale::setDefault(saved);
    EXPECT_EQ(name, QStringLiteral("Istanbul Izmir"));
}

TEST(CapitaliseName, HandlesAVeryLongName)
{
    QString name;
    for (int i = 0; i < 2000; ++i)
        name += QStringLiteral("SMITH OF ");
    CapitaliseName(name);
    EXPECT_TRUE(name.startsWith(QStringLiteral("Smith of Smith of ")));
    // "SMITH OF " is 9 characters, so 2000 copies make 18000, and changing case must not alter
    // that. The last "OF" has no word after it, and these checks leave its case open.
    EXPECT_EQ(name.size(), 2000 * 9);
    EXPECT_EQ(name.count(QStringLiteral("Smith")), 2000);
}

TEST(NameSlashes, EscapedSlashesSurviveASplitAtTheSurnameMarks)
{
    QString name = QStringLiteral("John \\/ Jack /Smith\\/Jones/ Jr");
    EscapeNameSlashes(name);
    // The hidden form also records the blanks around the slash: with a blank on both sides the
    // mark carries 3 and swallows them, with none it carries 1. Unescaping can then give back " /
    // " in the given name and a bare "/" in the surname.
    EXPECT_EQ(name, QStringLiteral("John#TMRSLSH3#Jack /Smith#TMRSLSH1#Jones/ Jr"));
    const QStringList parts = name.split(u'/');
    // An ASSERT, because parts[0] and parts[1] are read next. The two unescaped slashes give three
    // parts: the given name, the surname and " Jr".
    ASSERT_EQ(parts.size(), 3);
    QString given = parts[0];
    QString surname = parts[1];
    // The given part still ends in the blank that stood before the surname mark. Unescaping trims
    // the ends as well, which is why "John / Jack" is expected without it.
    UnescapeNameSlashes(given);
    UnescapeNameSlashes(surname);
    EXPECT_EQ(given, QStringLiteral("John / Jack"));
    EXPECT_EQ(surname, QStringLiteral("Smith/Jones"));

    // With nothing to hide, escaping leaves the outer blanks alone and unescaping removes them, so
    // a round trip is not neutral for text with blanks at its ends.
    QString plain = QStringLiteral("  Ann /Lee/  ");
    EscapeNameSlashes(plain);
    EXPECT_EQ(plain, QStringLiteral("  Ann /Lee/  "));
    UnescapeNameSlashes(plain);
    EXPECT_EQ(plain, QStringLiteral("Ann /Lee/"));
}

// A backslash before anything but a slash, and a "#" that starts no hidden
// slash, are the name's own characters: they come back as they were.
TEST(NameSlashes, OtherBackslashesAndHashesAreKept)
{
    // The two arrays run in parallel and must stay the same length, since the loop counts "names"
    // and indexes "read". "#TMRSLSH" without its number and closing "#" is ordinary text. A
    // complete mark typed by hand is read as a slash: " #TMRSLSH3# " turns into a slash among
    // blanks, and trimming leaves "/".
    const char* const names[] = {"Ann \\ Lee /Smith/", "No. #1 /Smith/ #TMRSLSH", "\\/", " #TMRSLSH3# "};
    const char* const read[] = {"Ann \\ Lee /Smith/", "No. #1 /Smith/ #TMRSLSH", "/", "/"};
    for (size_t i = 0; i < std::size(names); ++i) {
        QString name = QString::fromLatin1(names[i]);
        EscapeNameSlashes(name);
        UnescapeNameSlashes(name);
        EXPECT_EQ(name, QString::fromLatin1(read[i])) << names[i];
    }
}

TEST(ExtractIdFromDisplayName, ReadsTheNumberAndLifeSpanBehindTheName)
{
    struct Case
    {
        // The display name as shown; the function may shorten it, and nameAfter is what must
        // remain.
        const char* name;
        // Whether record numbers are shown. When false, a bracketed number gives id 0 but is still
        // cut from the name; a text that is nothing but a number is read all the same.
        bool idNumbers;
        // Whether a life span may stand last. It is removed first, so that a number in front of it
        // becomes the end of the text.
        bool yearRange;
        const char* prefix;
        const char* suffix;
        int id;
        const char* nameAfter;
    };
    // For "John Smith (12) (1800-1870)" the life span goes first, then "(12)" gives 12, and "John
    // Smith" is left. A number counts only inside the configured marks: "(7)" is plain text when
    // the marks are "[" and "]". With both marks empty, an "R" before the digits is accepted and
    // removed with them. A whole-number text such as " 42 " returns its number but keeps its
    // characters, blanks included. A number too large gives 0 and the name stays uncut.
    const Case cases[] = {
        {"John Smith (12)", true, false, "(", ")", 12, "John Smith"},
        {"John Smith (12)   ", true, false, "(", ")", 12, "John Smith"},
        {"John Smith Jr (4521)", true, true, "(", ")", 4521, "John Smith Jr"},
        // Numbers not shown: the number is not trusted, but the name keeps the cut.
        {"John Smith (12)", false, false, "(", ")", 0, "John Smith"},
        {"John Smith", true, false, "(", ")", 0, "John Smith"},
        {"John Smith (x)", true, false, "(", ")", 0, "John Smith (x)"},
        {"Henry 8", true, false, "(", ")", 0, "Henry 8"},
        // Life span shown last, with and without the number before it.
        {"John Smith (1800-1870)", false, true, "(", ")", 0, "John Smith"},
        {"John Smith (12) (1800-1870)", true, true, "(", ")", 12, "John Smith"},
        {"John Smith (12) (1800-)", true, true, "(", ")", 12, "John Smith"},
        {"John Smith (-1870)", false, true, "(", ")", 0, "John Smith"},
        {"Anne Smith-Jones (12)", true, true, "(", ")", 12, "Anne Smith-Jones"},  // hyphen before "("
        // A whole number is a typed record number; a leading zero is not one.
        {"12", true, false, "(", ")", 12, "12"},
        {" 42 ", false, false, "(", ")", 42, " 42 "},
        {"7", true, false, "(", ")", 7, "7"},
        {"012", true, false, "(", ")", 0, "012"},
        {"0", true, false, "(", ")", 0, "0"},
        {"-5", true, false, "(", ")", 0, "-5"},
        {"12", true, false, "", "", 12, "12"},
        {"", true, true, "(", ")", 0, ""},
        // Other brackets, none, and the "R" mark.
        {"Ann Lee [7]", true, false, "[", "]", 7, "Ann Lee"},
        {"Ann Lee (7)", true, false, "[", "]", 0, "Ann Lee (7)"},
        {"Ann Lee #7", true, false, "#", "", 7, "Ann Lee"},
        {"Ann Lee R7", true, false, "", "", 7, "Ann Lee"},
        {"(12)", true, false, "(", ")", 12, ""},
        // More digits than a record number holds.
        {"John (99999999999999999999)", true, false, "(", ")", 0, "John (99999999999999999999)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayNameIdOptions options;
        options.idNumbers = c.idNumbers;
        options.nameYearRange = c.yearRange;
        options.prefix = Q(c.prefix);
        options.suffix = Q(c.suffix);
        QString name = Q(c.name);
        EXPECT_EQ(ExtractIdFromDisplayName(name, options), c.id);
        EXPECT_EQ(name, Q(c.nameAfter));
    }
}

TEST(ExtractIdFromDisplayName, FollowsTheNamesPreferences)
{
    COptionsDoc prefs;
    // The one-argument overload works from this object at the time of each call: the fields
    // changed further down take effect without setting the document again. The object must
    // therefore outlive its registration.
    SetOptionsDoc(&prefs);

    QString name = QStringLiteral("John Smith (12)");
    EXPECT_EQ(ExtractIdFromDisplayName(name), 0);  // "IDNumbers" off by default
    EXPECT_EQ(name, QStringLiteral("John Smith"));

    prefs.IDNumbers = 1;
    prefs.NameYearRange = 1;
    prefs.IDNumbersPrefix = QStringLiteral("<");
    prefs.IDNumbersSuffix = QStringLiteral(">");
    name = QStringLiteral("John Smith <12> (1800-1870)");
    EXPECT_EQ(ExtractIdFromDisplayName(name), 12);
    EXPECT_EQ(name, QStringLiteral("John Smith"));

    // "prefs" is a local, so it is unregistered before it goes out of scope; otherwise later calls
    // would work from a dead object.
    SetOptionsDoc(nullptr);
}

TEST(ExtractIdFromDisplayName, ParsesBackAVeryLongDisplayName)
{
    const QString longName = QString(5000, u'x');
    QString name = longName + QStringLiteral(" (31)");
    // Only idNumbers is set, so this row also relies on the default marks being round brackets.
    DisplayNameIdOptions options;
    options.idNumbers = true;
    EXPECT_EQ(ExtractIdFromDisplayName(name, options), 31);
    EXPECT_EQ(name, longName);
}

TEST(TrailingParentheses, StripOnlyWhatTheyRecognise)
{
    // The content must be digits alone, and the whole run of blanks before the bracket goes with
    // it. Length matters too: "A(1)" and "(12)" have four characters and are cut, while "(1)" has
    // three and stays.
    const InOut numberInParens[] = {
        {"Smith (12)", "Smith"},
        {"Smith   (3)", "Smith"},
        {"A(1)", "A"},
        {"(12)", ""},
        {"(1)", "(1)"},       // too short to carry a label
        {"Smith (x12)", "Smith (x12)"},
        {"Smith (1 2)", "Smith (1 2)"},
        {"Smith ()", "Smith ()"},
        {"Smith 12)", "Smith 12)"},
    };
    for (const InOut& c : numberInParens) {
        SCOPED_TRACE(c.input);
        QString text = Q(c.input);
        StripTrailingNumberInParens(text);
        EXPECT_EQ(text, Q(c.expected));
    }

    struct Case
    {
        const char* input;
        bool stripped;
        const char* expected;
    };
    // A narrower rule than the one above. Among these rows, "(12-3)", "(1)" and an empty pair are
    // cut, but a 7, 8, 5 or 0 inside the brackets keeps them. Something must also stand before the
    // bracket: "(12)" is left whole here, whereas StripTrailingNumberInParens empties it.
    const Case parenthesis[] = {
        {"Smith (12-3)", true, "Smith"},
        {"Smith (1)", true, "Smith"},
        {"Smith ()", true, "Smith"},
        {"Smith (17)", false, "Smith (17)"},  // 7 is not one of the characters
        {"Smith (1800-1850)", false, "Smith (1800-1850)"},
        {"(12)", false, "(12)"},
        {"Smith 12)", false, "Smith 12)"},
        {"", false, ""},
    };
    for (const Case& c : parenthesis) {
        SCOPED_TRACE(c.input);
        QString text = Q(c.input);
        EXPECT_EQ(StripTrailingParenthesis(text), c.stripped);
        EXPECT_EQ(text, Q(c.expected));
    }
}

TEST(IncrementNameSuffix, NamesTheNextCopy)
{
    // Text without a number counts as the first copy, so the next is 2; empty text starts at "1"
    // with no blank before it. Leading zeros are lost, so 007 becomes 8. The last row has twenty
    // nines, more than a 64-bit integer can hold, so the carry has to work beyond that range.
    const InOut cases[] = {
        {"", "1"},
        {"Copy", "Copy 2"},
        {"Copy 2", "Copy 3"},
        {"Copy 9", "Copy 10"},
        {"Copy 0", "Copy 1"},
        {"Copy 007", "Copy 8"},
        {"12", "13"},
        {"Copy 99999999999999999999", "Copy 100000000000000000000"},
    };
    for (const InOut& c : cases) {
        SCOPED_TRACE(c.input);
        QString text = Q(c.input);
        IncrementNameSuffix(text);
        EXPECT_EQ(text, Q(c.expected));
    }
}

TEST(ShortenTitle, KeepsTheMainTitle)
{
    // Cuts depend on position as well as on wording. The colon in "Parish Registers:" ends the
    // title, while the one in "Short:" comes too soon, and the colon of a web address is never a
    // cut. "Bible (" has its bracket at index 6 and is shortened, "Vol (" has it at index 4 and is
    // not. Where a remark is removed from the middle, the text around it closes up: directly
    // before a comma, with one blank before a word. Both steps can apply to one title: "The Census
    // (transcribed by volunteers)" loses its article and its remark.
    const InOut cases[] = {
        {"", ""},
        {"Parish Registers: Baptisms 1750-1800", "Parish Registers"},
        {"See http://example.org/records", "See http://example.org/records"},
        {"See HTTP://example.org/records", "See HTTP://example.org/records"},
        {"See https://example.org/records", "See https://example.org/records"},
        {"Short: with a subtitle", "Short: with a subtitle"},  // colon too early
        {"Register: short", "Register: short"},                // too little after it
        {"The History of Kent", "History of Kent"},
        {"the history of kent", "history of kent"},
        {"An Anthology", "Anthology"},
        {"A Survey", "Survey"},
        {"Records of the Parish of Hythe", "Parish of Hythe"},
        {"county of Kent Survey", "Kent Survey"},
        {"Town of Deal Rolls", "Deal Rolls"},
        {"City of London Rates", "London Rates"},
        {"Census Returns (transcribed by volunteers), Kent", "Census Returns, Kent"},
        {"Census Returns  (transcribed by volunteers)   Kent", "Census Returns Kent"},
        {"Census Returns (transcribed by volunteers)", "Census Returns"},
        {"Census Returns (Kent) 1851", "Census Returns (Kent) 1851"},
        {"Bible (family copy, annotated)", "Bible"},
        {"Vol (transcribed by volunteers)", "Vol (transcribed by volunteers)"},  // "(" too early
        {"The Census (transcribed by volunteers)", "Census"},
    };
    for (const InOut& c : cases) {
        SCOPED_TRACE(c.input);
        // Starts with leftover text so that a function that appends, or that returns early on
        // empty input without clearing the result, fails the check. The returned text and "out"
        // must agree.
        QString out = QStringLiteral("stale");
        EXPECT_EQ(ShortenTitle(out, Q(c.input)), Q(c.expected));
        EXPECT_EQ(out, Q(c.expected));
    }
}

TEST(WordHelpers, InitialsArticlesAndAppendedWords)
{
    // The first letter of each word is taken in the case it was typed, and extra blanks do not add
    // empty initials.
    const InOut initials[] = {
        {"John Henry Smith", "JHS"}, {"  a  b ", "ab"}, {"", ""}, {"Émile Zola", "ÉZ"}};
    for (const InOut& c : initials) {
        SCOPED_TRACE(c.input);
        QString out = QStringLiteral("stale");
        EXPECT_EQ(FormatInitials(out, Q(c.input)), Q(c.expected));
    }

    // The choice goes by the first letter and not by sound. Empty text stays empty and does not
    // become a lone article.
    const InOut articles[] = {
        {"apple", "an apple"}, {"uncle", "an uncle"}, {"pear", "a pear"},
        {"Apple", "a Apple"},  // only small vowels take "an"
        {"", ""}};
    for (const InOut& c : articles) {
        SCOPED_TRACE(c.input);
        QString text = Q(c.input);
        PrefixIndefiniteArticle(text);
        EXPECT_EQ(text, Q(c.expected));
    }

    // AppendWord returns whether it added something. The blank is put in only between two words,
    // so the first word goes in bare, and an empty word leaves no trailing blank behind.
    QString text;
    EXPECT_FALSE(AppendWord(text, u""));
    EXPECT_EQ(text, QString());
    EXPECT_TRUE(AppendWord(text, u"born"));
    EXPECT_EQ(text, QStringLiteral("born"));
    EXPECT_TRUE(AppendWord(text, u"1850"));
    EXPECT_EQ(text, QStringLiteral("born 1850"));
    EXPECT_FALSE(AppendWord(text, u""));
    EXPECT_EQ(text, QStringLiteral("born 1850"));
}

TEST(WordHelpers, CutBeforeFirstCapital)
{
    // The rest is trimmed after the cut, and also when there is no capital: " abc " becomes "abc".
    // A text that starts with a capital ends up empty.
    const InOut cases[] = {
        {"  born in London", "born in"},
        {"x Y", "x"},
        {" abc ", "abc"},
        {"Abc", ""},
        {"étude Élan", "étude Élan"},  // only A to Z count as capitals
        {"", ""},
    };
    for (const InOut& c : cases) {
        SCOPED_TRACE(c.input);
        QString text = Q(c.input);
        CutBeforeFirstCapital(text);
        EXPECT_EQ(text, Q(c.expected));
    }
}

TEST(WordHelpers, StripEnclosing)
{
    struct Case
    {
        const char* text;
        const char* opening;
        const char* closing;
        bool stripped;
        const char* expected;
    };
    // Both marks must be present and must not overlap, so the text has to be at least as long as
    // the two together: "[]" just fits and leaves an empty string. If one is missing, the text
    // stays as it was.
    const Case cases[] = {
        {"[abc]", "[", "]", true, "abc"},
        {"<<x>>", "<<", ">>", true, "x"},
        {"[]", "[", "]", true, ""},
        {"[abc", "[", "]", false, "[abc"},
        {"abc]", "[", "]", false, "abc]"},
        {"\"", "\"", "\"", false, "\""},  // one character cannot both open and close
        {"", "[", "]", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = Q(c.text);
        EXPECT_EQ(StripEnclosing(text, Q(c.opening), Q(c.closing)), c.stripped);
        EXPECT_EQ(text, Q(c.expected));
    }
}

TEST(WordHelpers, SplitNumberWord)
{
    struct Case
    {
        const char* text;
        const char* number;
        const char* rest;
    };
    // A word that starts with a digit counts as the number, so "3a" is taken whole. It may be the
    // last or the first word, and what remains is trimmed. With no such word the text is left
    // untouched, outer blanks included, as "  Main  " shows.
    const Case cases[] = {
        {"Main Street 12", "12", "Main Street"},
        {"Flat 3a", "3a", "Flat"},
        {"12 Main Street", "12", "Main Street"},
        {"  12   Main Street ", "12", "Main Street"},
        {"  12  ", "12", ""},
        {"Main Street", "", "Main Street"},
        {"  Main  ", "", "  Main  "},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString text = Q(c.text);
        QString out = QStringLiteral("stale");
        EXPECT_EQ(SplitNumberWord(out, text), Q(c.number));
        EXPECT_EQ(text, Q(c.rest));
    }
}

TEST(GetGenderIndex, MapsSexCodesAndTheUnknownModes)
{
    struct Case
    {
        const char* sex;
        int mode;
        int index;
    };
    // M, F and O map to 0, 1 and 3 whatever mode is given here. Other codes, including the small
    // "m" and "MF", count as unknown and follow the mode: 0 gives 1, 1 gives 0, and the remaining
    // modes tried, 2 and 7, give 2.
    const Case cases[] = {
        {"M", 0, 0}, {"F", 0, 1}, {"O", 0, 3}, {"M", 2, 0}, {"F", 1, 1}, {"O", 1, 3},
        {"", 0, 1},  {"", 1, 0},  {"", 2, 2},  {"U", 0, 1}, {"U", 1, 0}, {"U", 7, 2},
        {"m", 1, 0}, {"m", 0, 1}, {"MF", 2, 2},
    };
    for (const Case& c : cases) {
        // The same sex code appears with several modes, so the trace needs both to identify a row.
        SCOPED_TRACE(testing::Message() << c.sex << " mode " << c.mode);
        EXPECT_EQ(GetGenderIndex(Q(c.sex), c.mode), c.index);
    }
}

TEST(CharacterClasses, LettersAndWordCharacters)
{
    struct Case
    {
        char16_t c;
        bool letter;
        bool word;
    };
    // The border lies between U+007F, which is neither, and U+0080, which is both. Above it even
    // the no-break space U+00A0 passes as a letter. The underscore is not a word character, unlike
    // in many other definitions.
    const Case cases[] = {
        {u'a', true, true},   {u'Z', true, true},     {u'0', false, true},
        {u'9', false, true},  {u'_', false, false},   {u'\\', false, false},
        {u' ', false, false}, {u'\u00E9', true, true}, {u'\u00A0', true, true},
        {u'\u0080', true, true}, {u'\u007F', false, false},
    };
    for (const Case& c : cases) {
        // Shown as a number, since some of these characters are invisible in a message.
        SCOPED_TRACE(int(c.c));
        EXPECT_EQ(IsLetterChar(QChar(c.c)), c.letter);
        EXPECT_EQ(IsWordChar(QChar(c.c)), c.word);
    }
}

TEST(ScratchBuffer, HoldsAtMostAThousandCharacters)
{
    // Copying replaces the content and returns the new length. The steps share one buffer, so
    // their order matters: trimming lowers the length to 3, and the next append continues from
    // there.
    EXPECT_EQ(CopyToScratchBuffer(u"abc  "), 5);
    EXPECT_EQ(GetScratchBuffer(), QStringView(u"abc  "));
    EXPECT_EQ(TrimScratchBuffer(), 3);
    EXPECT_EQ(AppendToScratchBuffer(u"def"), 6);
    EXPECT_EQ(GetScratchBuffer(), QStringView(u"abcdef"));
    // Index 6 is just past the six characters: the content is kept zero-terminated, also after an
    // append.
    EXPECT_EQ(GetScratchBuffer().data()[6], QChar(0));

    const QString long1500(1500, u'x');
    // Text beyond 1000 characters is dropped and the returned length says how much was kept. The
    // terminator then sits at index 1000, so the storage needs room for 1001. Appending to the
    // full buffer changes nothing.
    EXPECT_EQ(CopyToScratchBuffer(long1500), 1000);
    EXPECT_EQ(GetScratchBuffer().size(), 1000);
    EXPECT_EQ(GetScratchBuffer().data()[1000], QChar(0));
    EXPECT_EQ(AppendToScratchBuffer(u"more"), 1000);

    // 998 characters leave room for two, so of "abc" only "ab" goes in.
    EXPECT_EQ(CopyToScratchBuffer(QString(998, u'y')), 998);
    EXPECT_EQ(AppendToScratchBuffer(u"abc"), 1000);
    EXPECT_EQ(GetScratchBuffer().right(2), QStringView(u"ab"));

    // A character outside the basic plane is never cut in half.
    const QString withEmoji = QString(999, u'a') + QStringLiteral("\U0001F600");
    // The emoji takes two UTF-16 units, at indexes 999 and 1000. Only the first would fit, so the
    // pair is dropped as a whole and 999 characters remain.
    EXPECT_EQ(CopyToScratchBuffer(withEmoji), 999);
    EXPECT_EQ(GetScratchBuffer().back(), QChar(u'a'));

    ClearScratchBuffer();
    EXPECT_TRUE(GetScratchBuffer().isEmpty());
    EXPECT_EQ(GetScratchBuffer().data()[0], QChar(0));
    EXPECT_EQ(TrimScratchBuffer(), 0);
}

// ---- The typed-name parser ----------------------------------------------------

namespace {

// The parse as one line: the name, what the surname column gets, and each
// extra name with its kind, so that a failure shows the whole result.
QString Describe(const TypedName& parsed)
{
    QString out = parsed.name + QStringLiteral(" | ");
    // The surname text is printed only for Set, so a surname set to nothing reads "set:" and stays
    // distinct from "clear" and "keep".
    switch (parsed.surnameAction) {
    case TypedSurname::Keep: out += QStringLiteral("keep"); break;
    case TypedSurname::Clear: out += QStringLiteral("clear"); break;
    case TypedSurname::Set: out += QStringLiteral("set:") + parsed.surname; break;
    }
    // Extra names are printed in the order the parser stored them, so the expected lines fix that
    // order too.
    for (const EmbeddedName& extra : parsed.embedded) {
        out += QStringLiteral(" | ");
        switch (extra.kind) {
        case EmbeddedNameKind::Former: out += QStringLiteral("former:"); break;
        case EmbeddedNameKind::Alias: out += QStringLiteral("alias:"); break;
        case EmbeddedNameKind::Other: out += QStringLiteral("other:"); break;
        case EmbeddedNameKind::Nickname: out += QStringLiteral("nick:"); break;
        case EmbeddedNameKind::Suffix: out += QStringLiteral("suffix:"); break;
        }
        out += extra.text;
    }
    return out;
}

struct TypedCase
{
    const char* typed;
    const char* expected; // Describe()'s line
};

// The table arrives as a pointer, which carries no length, so callers pass std::size beside it.
// The typed text is added to the failure because the reported line is this one for every table.
void ExpectParses(const TypedCase* cases, size_t count, TypedNameForm form, const TypedNameOptions& options)
{
    for (size_t i = 0; i < count; ++i) {
        const TypedName parsed = ParseTypedName(Q(cases[i].typed), form, options);
        EXPECT_EQ(Describe(parsed), Q(cases[i].expected)) << cases[i].typed;
    }
}

} // namespace

TEST(ParseTypedName, FullNamesGetTheirSurnameMarked)
{
    // Without marks the last word is taken as the surname. The surname for the column and the
    // marked name can differ: in "John /van /Berg/" the name is tidied to "/van Berg/", but the
    // column gets "van /Berg" as typed. An opening bracket alone is enough for a bracketed name,
    // as "[Unknown" shows, but "[Unknown] /Smith/" goes on to a marked surname and is parsed
    // normally. Empty input also keeps the stored surname, whereas "John //" sets an empty one.
    const TypedCase cases[] = {
        {"John Smith", "John /Smith/ | set:Smith"},
        {"John Paul Smith", "John Paul /Smith/ | set:Smith"},           // the last word of three
        {"  John   Paul  Smith ", "John   Paul  /Smith/ | set:Smith"}, // only the ends are trimmed
        {"Smith", "/Smith/ | set:Smith"},
        {"John /Smith/", "John /Smith/ | set:Smith"},
        {"John /Smith", "John /Smith/ | set:Smith"},                  // closed at the end
        {"John /Smith /", "John /Smith/ | set:Smith"},                // the blank before the mark goes
        {"John/Smith/ Jr", "John /Smith/ Jr | set:Smith"},            // a blank before the mark
        {"/Smith/ John", "/Smith/ John | set:Smith"},
        {"John /van /Berg/", "John /van Berg/ | set:van /Berg"},      // the particle mark moves to the surname
        {"John //", "John // | set:"},
        {"AC\\/DC Smith", "AC\\/DC /Smith/ | set:Smith"},             // an escaped slash is no mark
        {"", " | keep"},
        {"[Unknown]", "[Unknown] // | keep"},                        // a bracketed name keeps the stored surname
        {"[Unknown", "[Unknown // | keep"},
        {"[Unknown] /Smith/", "[Unknown] /Smith/ | set:Smith"}, // not a bracketed name
    };
    ExpectParses(cases, std::size(cases), TypedNameForm::Full, TypedNameOptions());
}

TEST(ParseTypedName, EmbeddedNamesBecomeExtraNamesOfTheirKind)
{
    // The place of the brackets decides the slashes of the extra name: before typed surname marks
    // it gets an empty surname, "Jack //"; inside them it is a surname, "/Smyth/"; after a name
    // typed without marks it gets none. Leading words choose the kind and are removed, in either
    // case. Contents of "?" or nothing vanish without an extra name. The order is by kind of mark,
    // not by position: in the last row the brackets come first, then the quotes, then the comma
    // part, though the quotes were typed first.
    const TypedCase cases[] = {
        {"John (Jack) /Smith/", "John /Smith/ | set:Smith | other:Jack //"},
        {"John (Jack, Johnny) /Smith/", "John /Smith/ | set:Smith | other:Jack // | other:Johnny //"},
        {"John /Smith (Smyth)/", "John /Smith/ | set:Smith | other:/Smyth/"},
        {"John Smith (Jack Jones)", "John /Smith/ | set:Smith | other:Jack Jones"},
        {"John Smith (aka Jack Jones)", "John /Smith/ | set:Smith | alias:Jack Jones"},
        {"John Smith (also known as Jack)", "John /Smith/ | set:Smith | alias:Jack"},
        {"John Smith (alias known as Jack)", "John /Smith/ | set:Smith | alias:Jack"},
        {"Mary (formerly called Brown) /Jones/", "Mary /Jones/ | set:Jones | former:Brown //"},
        {"Mary (previously known as Brown) /Jones/", "Mary /Jones/ | set:Jones | former:Brown //"},
        {"Mary (Formerly Brown) /Jones/", "Mary /Jones/ | set:Jones | former:Brown //"},
        {"John (?) /Smith/", "John /Smith/ | set:Smith"},
        {"John () /Smith/", "John /Smith/ | set:Smith"},
        {"William \"Bill\" /Smith/", "William /Smith/ | set:Smith | nick:Bill"},
        {"William \"\" /Smith/", "William /Smith/ | set:Smith"},
        {"John /Smith/, Jr.", "John /Smith/ | set:Smith | suffix:Jr."},
        {"John /Smith/, Jr., aka Jack", "John /Smith/ | set:Smith | suffix:Jr. | alias:Jack"},
        // The comma inside the surname marks: the closing mark stays the name's.
        {"Ned /Kelly, Jr/", "Ned /Kelly/ | set:Kelly | suffix:Jr"},
        {"John /Smith/, ALIAS Jack ,", "John /Smith/ | set:Smith | alias:Jack"},
        {"Mary\u00A0Ann /Smith/", "Mary Ann /Smith/ | set:Smith | nick:Mary Ann"},
        {"Mary Ann\u00A0Lee /Smith/", "Mary Ann Lee /Smith/ | set:Smith"}, // not inside the first word
        {"[Unknown (Jack)]", "[Unknown (Jack)] // | keep"},               // a bracketed name is kept whole
        {"John \"Jack\" (Johnny) /Smith/, Sr",
            "John /Smith/ | set:Smith | other:Johnny // | nick:Jack | suffix:Sr"},
    };
    ExpectParses(cases, std::size(cases), TypedNameForm::Full, TypedNameOptions());
}

TEST(ParseTypedName, SwitchesAndPreferencesDecideWhatIsParsed)
{
    // Without processEmbedded, brackets and comma parts stay in the name as typed. It also changes
    // the column for "[Unknown]": the surname is set to empty, where the default options keep the
    // stored one.
    TypedNameOptions noEmbedded;
    noEmbedded.processEmbedded = false;
    const TypedCase withoutPreference[] = {
        {"John (Jack) /Smith/", "John (Jack) /Smith/ | set:Smith"},
        {"John /Smith/, Jr.", "John /Smith/, Jr. | set:Smith"},
        {"[Unknown]", "[Unknown] // | set:"}, // marked as a name without surname
    };
    ExpectParses(withoutPreference, std::size(withoutPreference), TypedNameForm::Full, noEmbedded);

    // "embedded" is a separate and wider switch: when off, it overrides properCase as well, so the
    // capitals survive.
    TypedNameOptions switchedOff;
    switchedOff.embedded = false;
    switchedOff.properCase = true; // the switch turns capitalising off too
    const TypedCase withoutSwitch[] = {
        {"JOHN (JACK) /SMITH/", "JOHN (JACK) /SMITH/ | set:SMITH"},
    };
    ExpectParses(withoutSwitch, std::size(withoutSwitch), TypedNameForm::Full, switchedOff);

    TypedNameOptions properCase;
    properCase.properCase = true;
    const TypedCase capitalised[] = {
        {"JOHN /SMITH/", "John /Smith/ | set:SMITH"}, // the surname is taken before capitalising
        {"[UNKNOWN]", "[UNKNOWN] // | keep"},
    };
    ExpectParses(capitalised, std::size(capitalised), TypedNameForm::Full, properCase);

    // Underscores turn into blanks before the surname is looked for. "Mary_Ann_Smith" therefore
    // counts as three words and its last one is marked; treated as one word, it would have become
    // the surname whole.
    TypedNameOptions underscores;
    underscores.underscores = true;
    const TypedCase joined[] = {
        {"Mary_Ann /Smith/", "Mary Ann /Smith/ | set:Smith"},
        {"Mary_Ann_Smith", "Mary Ann /Smith/ | set:Smith"},
    };
    ExpectParses(joined, std::size(joined), TypedNameForm::Full, underscores);
    const TypedCase kept[] = {{"Mary_Ann /Smith/", "Mary_Ann /Smith/ | set:Smith"}};
    ExpectParses(kept, std::size(kept), TypedNameForm::Full, TypedNameOptions());
}

TEST(ParseTypedName, SinglePartAndPlainNamesHaveNoSurname)
{
    // Both options are on and are passed to the Single and the Plain table, so the difference in
    // results comes from the form alone.
    TypedNameOptions options;
    options.properCase = true;
    options.underscores = true;
    // Single applies capitals and underscores and trims the ends, but slashes remain ordinary
    // characters and brackets are not split off.
    const TypedCase single[] = {
        {"dr.", "Dr. | clear"},
        {"dr._", "Dr. | clear"},               // the underscore is a blank, then trimmed
        {"the /elder/  ", "The /Elder/ | clear"},
        {"Jack (Johnny)", "Jack (Johnny) | clear"}, // no extra names
    };
    ExpectParses(single, std::size(single), TypedNameForm::Single, options);
    TypedNameOptions lower;
    const TypedCase singleLower[] = {{"dr. ", "dr. | clear"}};
    ExpectParses(singleLower, std::size(singleLower), TypedNameForm::Single, lower);

    // Plain removes one slash from each end only when two separate ones are there: "//" becomes
    // empty, while "/" and "/Smith" stay as typed. The third last kind of change, capitals and
    // underscores, does not happen here even though the options ask for it.
    const TypedCase plain[] = {
        {"/Smith/", "Smith | clear"},
        {"Smith", "Smith | clear"},
        {"/", "/ | clear"},
        {"//", " | clear"},
        {"ref_12 (x)", "ref_12 (x) | clear"}, // no underscores, no capitals, no extra names
        {"/Smith", "/Smith | clear"},
    };
    ExpectParses(plain, std::size(plain), TypedNameForm::Plain, options);
}

TEST(CollapseBlanks, MakesEveryRunOfBlanksOneBlank)
{
    // A run at either end also shrinks to one blank and is not trimmed away, so "   " becomes " ".
    // Tabs are left alone.
    const InOut cases[] = {
        {"John Smith", "John Smith"},
        {"John  Smith", "John Smith"},
        {"John     Smith", "John Smith"},
        {"  John", " John"},
        {"John   ", "John "},
        {"   ", " "},
        {"", ""},
        {"a  b   c    d", "a b c d"},
        {"a\t\tb", "a\t\tb"},             // blanks only
        {"M\u00FCller  \u00C5se", "M\u00FCller \u00C5se"},
    };
    for (const InOut& c : cases) {
        SCOPED_TRACE(c.input);
        QString text = Q(c.input);
        CollapseBlanks(text);
        EXPECT_EQ(text, Q(c.expected));
    }
}

TEST(CollapseBlanks, LeavesASharedCopyAlone)
{
    // Copying a QString only shares its data until one side is written to. An in-place edit that
    // did not detach first would change "original" along with "text".
    const QString original = QStringLiteral("John  Smith");
    QString text = original;
    CollapseBlanks(text);
    EXPECT_EQ(text, QStringLiteral("John Smith"));
    EXPECT_EQ(original, QStringLiteral("John  Smith"));
}
