// Pins every column the name save derives for a varied table of typed
// names, so that a faster derivation cannot change one character of what
// is stored.
#include "model/IndNamesSet.h"
#include "model/NameTypes.h"
#include "foundation/NameText.h"
#include "foundation/Phonetic.h"

#include <gtest/gtest.h>

#include <QString>

#include <iterator>
#include <string>

namespace {

// Derives the stored columns of a name from typed text and compares them with fixed results, with
// no database involved. Two parallel tables carry the pinned cases: row i of the inputs goes
// through DerivePinned into CIndNamesSet::DeriveColumns, and ExpectPinnedColumns holds the outcome
// against row i of the results. One further result row belongs to a long name built in code. The
// later tests use no fixed results but compute what they expect with FoldedUpper and PhoneticKey,
// and look for words kept from earlier calls that might show up in later ones.
struct PinnedNameInput
{
    const char16_t* typed;
    // The surname the row had before. It matters when the typed text is empty, where "Kept" stays,
    // and for a surname with a particle such as "Berg /van".
    const char16_t* storedSurname;
    int nameClass;
    // Bits that change the result in the table: with 1 the bracketed and quoted parts can be taken
    // out, and with 2 "Mary_Ann_" becomes "Mary Ann ". With 0 both stay as typed.
    int options;
    // Counts only together with option 1. "John (aka Jack) /Smith/, Jr" becomes "John /Smith/"
    // when both are set and stays whole when either is missing.
    bool processEmbedded;
    // Each row that sets this also sets option 1. It changes the name but not the surname column:
    // "mary o'brien" gives "Mary /O'Brien/" beside "o'brien".
    bool properCase;
};

// Rows are tied to kPinnedNameColumns by position, so a new row goes to the same place in both
// tables. The static_assert in the first test notices a missing row but not two rows that were
// swapped. Neighbouring rows often repeat one text with other options, to show that the option
// alone makes the difference.
const PinnedNameInput kPinnedNameInputs[] = {
    {u"John /Smith/", u"", kNameClassFull, 0, true, false},
    {u"John Smith", u"", kNameClassFull, 0, true, false},
    {u"John William Henry /Smith/", u"", kNameClassFull, 0, true, false},
    {u"Mary  Ann   Smith", u"", kNameClassFull, 0, true, false},
    {u"  leading /Blanks/  ", u"", kNameClassFull, 0, true, false},
    {u"Jos\u00e9 Mar\u00eda /Garc\u00eda L\u00f3pez/", u"", kNameClassFull, 0, true, false},
    {u"Fran\u00e7ois /M\u00fcller/", u"", kNameClassFull, 1, true, false},
    {u"\u00c5sa /\u00d8stergaard/", u"", kNameClassFull, 0, true, false},
    {u"Zo\u00eb /\u0141ukasiewicz/", u"", kNameClassFull, 0, true, false},
    {u"\u0399\u03c9\u03ac\u03bd\u03bd\u03b7\u03c2 /\u03a0\u03b1\u03c0\u03b1\u03b4\u03cc\u03c0\u03bf\u03c5\u03bb\u03bf\u03c2/", u"", kNameClassFull, 0, true, false},
    {u"Jan /van /Berg/", u"", kNameClassFull, 0, true, false},
    {u"Jan van Berg", u"Berg /van", kNameClassFull, 0, true, false},
    {u"Jan /van Berg/", u"Berg /van", kNameClassFull, 0, true, false},
    {u"Jan /van Berg/", u"Berg /van", kNameClassFull, 4, true, false},
    {u"Ludwig /van der /Beek/", u"", kNameClassFull, 0, true, false},
    {u"Charles /de /Gaulle/", u"", kNameClassFull, 1, true, true},
    {u"John (aka Jack) /Smith/, Jr", u"", kNameClassFull, 1, true, false},
    {u"John (aka Jack) /Smith/, Jr", u"", kNameClassFull, 0, true, false},
    {u"John (aka Jack) /Smith/, Jr", u"", kNameClassFull, 1, false, false},
    {u"Mary /Jones (Johns)/", u"", kNameClassFull, 1, true, false},
    {u"Ann (formerly called Ann Brown) /Green/", u"", kNameClassFull, 1, true, false},
    {u"William \"Bill\" /Jones/", u"", kNameClassFull, 1, true, false},
    {u"William \"Bill\" /Jones/", u"", kNameClassFull, 0, true, false},
    {u"Mary\u00a0Ann /Smith/", u"", kNameClassFull, 1, true, false},
    {u"Mary\u00a0Ann /Smith/", u"", kNameClassFull, 0, true, false},
    {u"Henry /Ford/, Sr, aka Hank", u"", kNameClassFull, 1, true, false},
    {u"Smith, John", u"", kNameClassFull, 0, true, false},
    {u", John", u"", kNameClassFull, 0, true, false},
    {u"[Unknown]", u"", kNameClassFull, 1, true, false},
    {u"[Unknown]", u"", kNameClassFull, 0, true, false},
    {u"[Unknown", u"", kNameClassBracket, 1, true, false},
    {u"[Baby] /Smith/", u"", kNameClassBracket, 0, true, false},
    {u"", u"", kNameClassFull, 0, true, false},
    {u"", u"Kept", kNameClassFull, 0, true, false},
    {u"   ", u"", kNameClassFull, 0, true, false},
    {u"/", u"", kNameClassFull, 0, true, false},
    {u"//", u"", kNameClassFull, 0, true, false},
    {u"John //", u"", kNameClassFull, 0, true, false},
    {u"John /", u"", kNameClassFull, 0, true, false},
    {u"/Smith", u"", kNameClassFull, 0, true, false},
    {u"NULL", u"", kNameClassFull, 0, true, false},
    {u"(null)", u"", kNameClassFull, 0, true, false},
    {u"?", u"", kNameClassFull, 0, true, false},
    {u"John \\/Smith\\/ /Doe/", u"", kNameClassFull, 0, true, false},
    {u"AC/DC /Band/", u"", kNameClassFull, 0, true, false},
    {u"john mcdonald of the isles", u"", kNameClassFull, 1, true, true},
    {u"henry viii /tudor/", u"", kNameClassFull, 1, true, true},
    {u"mary o'brien", u"", kNameClassFull, 1, true, true},
    {u"Mary_Ann_/Smith/", u"", kNameClassFull, 2, true, false},
    {u"Mary_Ann_/Smith/", u"", kNameClassFull, 0, true, false},
    {u"(Johnny) /Walker/", u"", kNameClassFull, 0, true, false},
    {u"Dr.", u"", kNameClassPrefix, 0, true, false},
    {u"dr. ", u"", kNameClassPrefix, 1, true, true},
    {u"Jack the Lad", u"Old", kNameClassNickname, 0, true, false},
    {u"Jr", u"", kNameClassSuffix, 0, true, false},
    {u"/Plain Name/", u"", kNameClassPlain, 0, true, false},
    {u"Plain /Name/ as typed", u"", kNameClassPlain, 1, true, false},
    {u"[Bracket Name]", u"", kNameClassBracket, 0, true, false},
    {u"John\tTab /Smith/", u"", kNameClassFull, 0, true, false},
    {u"Sch\u00f6nberg /Schwarzkopf-M\u00fcller/", u"", kNameClassFull, 0, true, false},
    {u"Knut /Pfeiffer/", u"", kNameClassFull, 0, true, false},
    {u"Xavier /Psmith Wright/", u"", kNameClassFull, 0, true, false},
    {u"Esther /Thames Christie/", u"", kNameClassFull, 0, true, false},
    {u"O /X/", u"", kNameClassFull, 0, true, false},
    {u"123 /456/", u"", kNameClassFull, 0, true, false},
    {u"\u2460 \uff2a\uff4f\uff48\uff4e /\ufb01sher/", u"", kNameClassFull, 0, true, false},
    {u"A B C D E F G H /I/", u"", kNameClassFull, 0, true, false},
    {u"Ma (Mary, Polly) /Smith/", u"", kNameClassFull, 1, true, false},
    {u"John /Smith/ (?)", u"", kNameClassFull, 1, true, false},
};

// Builds a name beyond the 255 characters that are stored. The given names take 310 characters and
// the surname with its slashes 39, 349 in all. The cut falls one letter into "Given33", so the
// stored name ends in "Given32 G" and has lost its surname marks.
QString LongPinnedName()
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("Given%1 ").arg(i);
    return text + QStringLiteral("/Surname") + QString(30, QLatin1Char('x')) + QLatin1Char('/');
}

// The text is passed apart from the input because the long name is built at run time and cannot
// sit in the table; input.typed is not read here.
CIndNamesSet::DerivedColumns DerivePinned(const PinnedNameInput& input, const QString& typed)
{
    // Preferences that are not set below keep their defaults, so the pinned results depend on
    // those defaults too.
    CIndNamesSet::NamePreferences preferences;
    preferences.processEmbedded = input.processEmbedded;
    preferences.properCase = input.properCase;
    return CIndNamesSet::DeriveColumns(typed, QString::fromUtf16(input.storedSurname), input.nameClass,
        input.options, preferences);
}

// What the derivation gave for each input above, in order, then for the long
// name: name, surname, search name, search surname, phonetic surname,
// phonetic name.
struct PinnedNameColumns
{
    const char16_t* name;
    // Not always a piece of the name. With a marked particle the main word comes first, so "/van
    // /Berg/" gives "Berg /van " with a blank at the end. In the table it is empty for every class
    // but the full name, even for "[Baby] /Smith/". For the long name it is the whole surname,
    // although the stored name was cut before it.
    const char16_t* surname;
    // Blanks at the start are dropped but those at the end stay, as in "LEADING /BLANKS/  ". A
    // no-break space becomes a plain blank here even where the stored name keeps it.
    const char16_t* searchName;
    // Taken from between the slashes, particle included: "VAN BERG". Where the name has no slashes
    // it is the last word, so "Jack the Lad" gives "LAD", and the long name, cut before its
    // surname, gives "G".
    const char16_t* searchSurname;
    // Four characters, filled up with blanks: "SND " for Smith. A surname without letters, such as
    // "456", gives four blanks, while an empty one gives an empty key.
    const char16_t* phoneticSurname;
    // Up to three groups of four: the first given name, the other given names taken together, then
    // the surname. "John William Henry /Smith/" gives "JN  ", "WLNN" and "SND ". The blanks that
    // fill a group are part of the key, since without them the groups would run into each other.
    const char16_t* phoneticName;
};

// Blanks inside and at the end of these strings are part of the result and must not be tidied. The
// last row is for the long name and has to stay last, because it is read at the index just past
// the inputs.
const PinnedNameColumns kPinnedNameColumns[] = {
    {u"John /Smith/", u"Smith", u"JOHN /SMITH/", u"SMITH", u"SND ", u"JN  SND "},
    {u"John /Smith/", u"Smith", u"JOHN /SMITH/", u"SMITH", u"SND ", u"JN  SND "},
    {u"John William Henry /Smith/", u"Smith", u"JOHN WILLIAM HENRY /SMITH/", u"SMITH", u"SND ", u"JN  WLNNSND "},
    {u"Mary  Ann   /Smith/", u"Smith", u"MARY  ANN   /SMITH/", u"SMITH", u"SND ", u"NR  AN  SND "},
    {u"  leading /Blanks/  ", u"Blanks", u"LEADING /BLANKS/  ", u"BLANKS", u"BLNX", u"LTNGBLNX"},
    {u"Jos\u00e9 Mar\u00eda /Garc\u00eda L\u00f3pez/", u"Garc\u00eda L\u00f3pez", u"JOSE MARIA /GARCIA LOPEZ/", u"GARCIA LOPEZ", u"GRSL", u"JS  NR  GRSL"},
    {u"Fran\u00e7ois /M\u00fcller/", u"M\u00fcller", u"FRANCOIS /MULLER/", u"MULLER", u"NLR ", u"FRNKNLR "},
    {u"\u00c5sa /\u00d8stergaard/", u"\u00d8stergaard", u"ASA /OSTERGAARD/", u"OSTERGAARD", u"ASTR", u"AS  ASTR"},
    {u"Zo\u00eb /\u0141ukasiewicz/", u"\u0141ukasiewicz", u"ZOE /LUKASIEWICZ/", u"LUKASIEWICZ", u"LKSK", u"S   LKSK"},
    {u"\u0399\u03c9\u03ac\u03bd\u03bd\u03b7\u03c2 /\u03a0\u03b1\u03c0\u03b1\u03b4\u03cc\u03c0\u03bf\u03c5\u03bb\u03bf\u03c2/", u"\u03a0\u03b1\u03c0\u03b1\u03b4\u03cc\u03c0\u03bf\u03c5\u03bb\u03bf\u03c2", u"\u0399\u03a9\u0391\u039d\u039d\u0397\u03a3 /\u03a0\u0391\u03a0\u0391\u0394\u039f\u03a0\u039f\u03a5\u039b\u039f\u03a3/", u"\u03a0\u0391\u03a0\u0391\u0394\u039f\u03a0\u039f\u03a5\u039b\u039f\u03a3", u"\u03a0\u0391\u03a0\u0391", u"\u0399\u03a9\u0391\u039d\u03a0\u0391\u03a0\u0391"},
    {u"Jan /van Berg/", u"Berg /van ", u"JAN /VAN BERG/", u"VAN BERG", u"VNBR", u"JN  VNBR"},
    {u"Jan van /Berg/", u"Berg", u"JAN VAN /BERG/", u"BERG", u"BRG ", u"JN  VN  BRG "},
    {u"Jan /van Berg/", u"van Berg", u"JAN /VAN BERG/", u"VAN BERG", u"VNBR", u"JN  VNBR"},
    {u"Jan /van Berg/", u"van Berg", u"JAN /VAN BERG/", u"VAN BERG", u"VNBR", u"JN  VNBR"},
    {u"Ludwig /van der Beek/", u"Beek /van der ", u"LUDWIG /VAN DER BEEK/", u"VAN DER BEEK", u"VNTR", u"LTWGVNTR"},
    {u"Charles /De Gaulle/", u"Gaulle /de ", u"CHARLES /DE GAULLE/", u"DE GAULLE", u"TGL ", u"CRLSTGL "},
    {u"John /Smith/", u"Smith", u"JOHN /SMITH/", u"SMITH", u"SND ", u"JN  SND "},
    {u"John (aka Jack) /Smith/, Jr", u"Smith", u"JOHN (AKA JACK) /SMITH/, JR", u"SMITH", u"SND ", u"JN  AKJKSND "},
    {u"John (aka Jack) /Smith/, Jr", u"Smith", u"JOHN (AKA JACK) /SMITH/, JR", u"SMITH", u"SND ", u"JN  AKJKSND "},
    {u"Mary /Jones/", u"Jones", u"MARY /JONES/", u"JONES", u"JNS ", u"NR  JNS "},
    {u"Ann /Green/", u"Green", u"ANN /GREEN/", u"GREEN", u"GRN ", u"AN  GRN "},
    {u"William /Jones/", u"Jones", u"WILLIAM /JONES/", u"JONES", u"JNS ", u"WLN JNS "},
    {u"William \"Bill\" /Jones/", u"Jones", u"WILLIAM \"BILL\" /JONES/", u"JONES", u"JNS ", u"WLN BL  JNS "},
    {u"Mary Ann /Smith/", u"Smith", u"MARY ANN /SMITH/", u"SMITH", u"SND ", u"NR  AN  SND "},
    {u"Mary\u00a0Ann /Smith/", u"Smith", u"MARY ANN /SMITH/", u"SMITH", u"SND ", u"NR  AN  SND "},
    {u"Henry /Ford/", u"Ford", u"HENRY /FORD/", u"FORD", u"FRT ", u"ANR FRT "},
    {u"Smith, /John/", u"John", u"SMITH, /JOHN/", u"JOHN", u"JN  ", u"SND JN  "},
    {u", /John/", u"John", u", /JOHN/", u"JOHN", u"JN  ", u"    JN  "},
    {u"[Unknown] //", u"", u"[UNKNOWN] //", u"", u"", u"ANKN"},
    {u"[Unknown] //", u"", u"[UNKNOWN] //", u"", u"", u"ANKN"},
    {u"[Unknown", u"", u"[UNKNOWN", u"[UNKNOWN", u"ANKN", u"ANKN"},
    {u"[Baby] /Smith/", u"", u"[BABY] /SMITH/", u"SMITH", u"SND ", u"BB  SND "},
    {u"", u"", u"", u"", u"", u""},
    {u"", u"Kept", u"", u"", u"", u""},
    {u"", u"", u"", u"", u"", u""},
    {u"//", u"", u"//", u"", u"", u""},
    {u"//", u"", u"//", u"", u"", u""},
    {u"John //", u"", u"JOHN //", u"", u"", u"JN  "},
    {u"John //", u"", u"JOHN //", u"", u"", u"JN  "},
    {u"/Smith/", u"Smith", u"/SMITH/", u"SMITH", u"SND ", u"SND "},
    {u"/NULL/", u"NULL", u"/NULL/", u"NULL", u"NL  ", u"NL  "},
    {u"/(null)/", u"(null)", u"/(NULL)/", u"(NULL)", u"NL  ", u"NL  "},
    {u"/?/", u"?", u"/?/", u"?", u"    ", u"    "},
    {u"John \\/Smith\\/ /Doe/", u"Doe", u"JOHN \\/SMITH\\/ /DOE/", u"DOE", u"T   ", u"JN  SND T   "},
    {u"AC /DC Band/", u"Band /DC ", u"AC /DC BAND/", u"DC BAND", u"TKBT", u"AK  TKBT"},
    {u"John McDonald of the /Isles/", u"isles", u"JOHN MCDONALD OF THE /ISLES/", u"ISLES", u"ASLS", u"JN  NKTNASLS"},
    {u"Henry Viii /Tudor/", u"tudor", u"HENRY VIII /TUDOR/", u"TUDOR", u"TTR ", u"ANR V   TTR "},
    {u"Mary /O'Brien/", u"o'brien", u"MARY /O'BRIEN/", u"O'BRIEN", u"ABRN", u"NR  ABRN"},
    {u"Mary Ann /Smith/", u"Smith", u"MARY ANN /SMITH/", u"SMITH", u"SND ", u"NR  AN  SND "},
    {u"Mary_Ann_ /Smith/", u"Smith", u"MARY_ANN_ /SMITH/", u"SMITH", u"SND ", u"NRN SND "},
    {u"(Johnny) /Walker/", u"Walker", u"(JOHNNY) /WALKER/", u"WALKER", u"WLKR", u"JN  WLKR"},
    {u"Dr.", u"", u"DR.", u"DR.", u"TR  ", u"TR  "},
    {u"Dr.", u"", u"DR.", u"DR.", u"TR  ", u"TR  "},
    {u"Jack the Lad", u"", u"JACK THE LAD", u"LAD", u"LT  ", u"JK  D   LT  "},
    {u"Jr", u"", u"JR", u"JR", u"JR  ", u"JR  "},
    {u"Plain Name", u"", u"PLAIN NAME", u"NAME", u"NN  ", u"PLN NN  "},
    {u"Plain /Name/ as typed", u"", u"PLAIN /NAME/ AS TYPED", u"NAME", u"NN  ", u"PLN NN  "},
    {u"[Bracket Name]", u"", u"[BRACKET NAME]", u"NAME]", u"NN  ", u"BRKTNN  "},
    {u"John\tTab /Smith/", u"Smith", u"JOHN\tTAB /SMITH/", u"SMITH", u"SND ", u"JNTBSND "},
    {u"Sch\u00f6nberg /Schwarzkopf-M\u00fcller/", u"Schwarzkopf-M\u00fcller", u"SCHONBERG /SCHWARZKOPF-MULLER/", u"SCHWARZKOPF-MULLER", u"SWRS", u"SNBRSWRS"},
    {u"Knut /Pfeiffer/", u"Pfeiffer", u"KNUT /PFEIFFER/", u"PFEIFFER", u"FFR ", u"NT  FFR "},
    {u"Xavier /Psmith Wright/", u"Psmith Wright", u"XAVIER /PSMITH WRIGHT/", u"PSMITH WRIGHT", u"SNDW", u"SFR SNDW"},
    {u"Esther /Thames Christie/", u"Thames Christie", u"ESTHER /THAMES CHRISTIE/", u"THAMES CHRISTIE", u"TNSR", u"ASTRTNSR"},
    {u"O /X/", u"X", u"O /X/", u"X", u"S   ", u"A   S   "},
    {u"123 /456/", u"456", u"123 /456/", u"456", u"    ", u"        "},
    {u"\u2460 \uff2a\uff4f\uff48\uff4e /\ufb01sher/", u"\ufb01sher", u"1 JOHN /FISHER/", u"FISHER", u"FSR ", u"    JN  FSR "},
    {u"A B C D E F G H /I/", u"I", u"A B C D E F G H /I/", u"I", u"A   ", u"A   BKTFA   "},
    {u"Ma /Smith/", u"Smith", u"MA /SMITH/", u"SMITH", u"SND ", u"N   SND "},
    {u"John /Smith/ ", u"Smith", u"JOHN /SMITH/ ", u"SMITH", u"SND ", u"JN  SND "},
    {u"Given0 Given1 Given2 Given3 Given4 Given5 Given6 Given7 Given8 Given9 Given10 Given11 Given12 Given13 Given14 Given15 Given16 Given17 Given18 Given19 Given20 Given21 Given22 Given23 Given24 Given25 Given26 Given27 Given28 Given29 Given30 Given31 Given32 G", u"Surnamexxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", u"GIVEN0 GIVEN1 GIVEN2 GIVEN3 GIVEN4 GIVEN5 GIVEN6 GIVEN7 GIVEN8 GIVEN9 GIVEN10 GIVEN11 GIVEN12 GIVEN13 GIVEN14 GIVEN15 GIVEN16 GIVEN17 GIVEN18 GIVEN19 GIVEN20 GIVEN21 GIVEN22 GIVEN23 GIVEN24 GIVEN25 GIVEN26 GIVEN27 GIVEN28 GIVEN29 GIVEN30 GIVEN31 GIVEN32 G", u"G", u"G   ", u"GFN GFNGG   "},
};

// Each column has its own EXPECT, so one run reports all the columns that differ. A failure points
// at these shared lines, which is why callers set a trace naming the row first.
void ExpectPinnedColumns(const CIndNamesSet::DerivedColumns& got, const PinnedNameColumns& want)
{
    EXPECT_EQ(got.name, QString::fromUtf16(want.name));
    EXPECT_EQ(got.surname, QString::fromUtf16(want.surname));
    EXPECT_EQ(got.searchName, QString::fromUtf16(want.searchName));
    EXPECT_EQ(got.searchSurname, QString::fromUtf16(want.searchSurname));
    EXPECT_EQ(got.phoneticSurname, QString::fromUtf16(want.phoneticSurname));
    EXPECT_EQ(got.phoneticName, QString::fromUtf16(want.phoneticName));
}

TEST(NameDerivationPin, EveryDerivedColumnOfTheTableStaysAsItWas)
{
    constexpr size_t inputs = std::size(kPinnedNameInputs);
    // Stops the build when a row is added to one table only; the extra one is the long name's
    // result.
    static_assert(std::size(kPinnedNameColumns) == inputs + 1);
    for (size_t i = 0; i < inputs; ++i) {
        const PinnedNameInput& input = kPinnedNameInputs[i];
        // The row number is needed because the text alone does not identify a case: several rows
        // repeat it, and some are empty.
        SCOPED_TRACE(QString::fromUtf16(input.typed).toStdString() + " (row " + std::to_string(i) + ")");
        ExpectPinnedColumns(DerivePinned(input, QString::fromUtf16(input.typed)), kPinnedNameColumns[i]);
    }
    SCOPED_TRACE("long name");
    // Supplies just the class, options and preferences; its empty text is not used.
    const PinnedNameInput longInput{u"", u"", kNameClassFull, 0, true, false};
    ExpectPinnedColumns(DerivePinned(longInput, LongPinnedName()), kPinnedNameColumns[inputs]);
}

// The same names derived again in another order, and many times over, give
// the same columns: nothing kept from one name leaks into the next.
TEST(NameDerivationPin, RepeatedAndReorderedDerivationsAgree)
{
    constexpr size_t inputs = std::size(kPinnedNameInputs);
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < inputs; ++k) {
            // Rounds 0 and 2 run backwards, and round 1 steps by 7: rows 0, 7, 14 and so on,
            // wrapping round to row 1 at k = 10. With 69 rows this reaches each row once. A row
            // count divisible by 7 would not: 70 rows would visit only ten of them, over and over,
            // so the step has to share no factor with the count.
            const size_t i = (round % 2 == 0) ? inputs - 1 - k : (k * 7) % inputs;
            const PinnedNameInput& input = kPinnedNameInputs[i];
            SCOPED_TRACE("row " + std::to_string(i) + " round " + std::to_string(round));
            ExpectPinnedColumns(DerivePinned(input, QString::fromUtf16(input.typed)), kPinnedNameColumns[i]);
        }
    }
}

} // namespace

namespace {

// The search form is the accent-folded capitals of the whole text, however
// the text is split into words: blanks in runs and at the ends, marks that
// follow a blank, letters outside the basic plane, words longer than any
// kept one, and the same words again.
TEST(NameDerivationPin, SearchFormIsTheFoldedCapitalsOfTheWholeText)
{
    const char16_t* const texts[] = {
        u"",
        u" ",
        u"   ",
        u"plain ascii name",
        u"  Jos\u00e9  Mar\u00eda   Garc\u00eda  ",
        u"a \u0301b \u0308",
        u"\u0301",
        u"stra\u00dfe Gro\u00df",
        u"\ufb01sher \ufb02ood",
        u"\u2460\u2461 \uff2a\uff4f\uff48\uff4e",
        u"\u00a0no\u00a0break\u00a0",
        u"\U0001D504\U0001D51E \U0001D504",
        u"\u0130stanbul \u0131\u015f\u0131k",
        u"\u1E9B\u0323 \u01C4",
        u"\u0399\u03c9\u03ac\u03bd\u03bd\u03b7\u03c2 \u03a0\u03b1\u03c0\u03b1\u03b4\u03cc\u03c0\u03bf\u03c5\u03bb\u03bf\u03c2 \u03c2",
        u"M\u00fcller M\u00fcller m\u00fcller MULLER",
        u"\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5"
        u"\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5 x",
        u"\t\u00e9\t caf\u00e9\u0301",
    };
    // The second round meets words that the first has already folded, so a kept form is compared
    // as well as a fresh one.
    for (int round = 0; round < 2; ++round) {
        for (const char16_t* text : texts) {
            const QString typed = QString::fromUtf16(text);
            SCOPED_TRACE(typed.toStdString());
            // This shows that SearchForm agrees with folding the text in one go, not that the
            // folding itself is right; the pinned table covers that.
            EXPECT_EQ(CIndNamesSet::SearchForm(typed), FoldedUpper(typed));
        }
    }
}

} // namespace

namespace {

// More distinct words than the kept forms and keys have room for: each is
// derived as if nothing were kept (a kept form never stands in for another
// word's).
TEST(NameDerivationPin, ManyDistinctWordsGiveTheirOwnFormsAndKeys)
{
    // There are 22 letters, so three of them make 10648 combinations, more than the 5000 needed
    // for every given name to be different.
    const QString letters = QStringLiteral("abcdefghiklmnoprstuvwz");
    const CIndNamesSet::NamePreferences preferences;
    for (int i = 0; i < 5000; ++i) {
        QString given;
        QString surname;
        // Writes i in base 22, lowest digit first. For i = 23 the digits are 1, 1, 0, which gives
        // "bba". The surname takes (n * 7 + k) % 22 at each step, here 7, 8 and 2, which gives
        // "hic". As 7 and 22 share no factor, different numbers give different surnames too.
        for (int n = i, k = 0; k < 3; ++k, n /= int(letters.size())) {
            given += letters.at(n % letters.size());
            surname += letters.at((n * 7 + k) % letters.size());
        }
        // Odd i adds an accent to the given name, and i not divisible by 3 adds one to the
        // surname, so plain and accented words mix in all four ways. For i = 23 the typed text
        // folds to "GBBAE /SHICO/".
        given = QStringLiteral("G") + given + (i % 2 ? QStringLiteral("\u00e9") : QString());
        surname = QStringLiteral("S") + surname + (i % 3 ? QStringLiteral("\u00f6") : QString());
        const QString typed = given + QStringLiteral(" /") + surname + QLatin1Char('/');
        SCOPED_TRACE(typed.toStdString());
        const auto columns = CIndNamesSet::DeriveColumns(typed, QString(), kNameClassFull, 0, preferences);
        const QString foldedGiven = FoldedUpper(given);
        const QString foldedSurname = FoldedUpper(surname);
        // ASSERT ends the test at the first wrong word, where EXPECT could report thousands. The
        // expected text is put together from words folded one by one, as slashes and blanks do not
        // change in folding.
        ASSERT_EQ(columns.searchName, foldedGiven + QStringLiteral(" /") + foldedSurname + QLatin1Char('/'));
        ASSERT_EQ(columns.searchSurname, foldedSurname);
        // The key is made from the folded surname, so accents are already gone when the sounds are
        // worked out.
        const QString surnameKey = PhoneticKey(foldedSurname);
        ASSERT_EQ(columns.phoneticSurname, surnameKey);
        const QString givenKey = PhoneticKey(foldedGiven);
        // With a single given name there is no middle group, so the key is just these two parts.
        ASSERT_EQ(columns.phoneticName, givenKey + surnameKey);
        // The same two words once more through SearchForm, after DeriveColumns has already handled
        // them, so a form kept from that call must still be the right one.
        ASSERT_EQ(CIndNamesSet::SearchForm(given + QLatin1Char(' ') + surname),
            FoldedUpper(given + QLatin1Char(' ') + surname));
    }
}

} // namespace

namespace {

// The search name is the folded capitals of the stored name without its
// leading blanks, in capitals already or not, accented or not.
TEST(NameDerivationPin, SearchNameFoldsTheNameWithoutItsLeadingBlanks)
{
    const char16_t* const typed[] = {u"  JOHN /SMITH/", u"   /DOE/", u"  john /smith/", u"  Jos\u00e9 /D\u00edaz/",
        u"  J\u00d3SE /D\u00cdAZ/", u"JOHN /SMITH/", u"  123 /456/"};
    const CIndNamesSet::NamePreferences preferences;
    for (const char16_t* text : typed) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        // The classes treat slashes differently: a full name keeps its marks, while a plain
        // "/Plain Name/" is stored without them. The rule about the search name has to hold for
        // either.
        for (const int nameClass : {kNameClassFull, kNameClassPlain, kNameClassNickname}) {
            const auto columns =
                CIndNamesSet::DeriveColumns(QString::fromUtf16(text), QString(), nameClass, 0, preferences);
            // The expected text starts from the stored name and not the typed one, because the
            // derivation may already have changed marks or blanks. The cut to 255 comes after the
            // folding, which can make a text longer; the names here are too short to reach it.
            EXPECT_EQ(columns.searchName, FoldedUpper(TrimLeadingBlanks(columns.name)).left(255));
        }
    }
}

} // namespace
