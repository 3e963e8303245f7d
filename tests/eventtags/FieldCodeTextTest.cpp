// The field codes dialog's rules without its window: the catalogue read
// from the category strings, codes built from options and read back, the
// inserted fragment, and which option controls a code offers.
#include "eventtags/FieldCodeText.h"

#include <gtest/gtest.h>

namespace {

// A small catalogue in the shape of the language library's strings.
const CFieldCodeCatalogue& Catalogue()
{
    // Built on the first call and then shared by the tests, which is harmless as it is const. Each
    // string holds a category name, its description and then pairs of code and description. The
    // position of a string is its category number, with "All" as 0, so Persons is 2, Ages 3 and
    // Places 6; the tests use these numbers, so new strings belong at the end.
    static const CFieldCodeCatalogue catalogue(QStringLiteral("All"), QStringLiteral("Every code"),
        {QStringLiteral("Event;The event;E;the word;ET;the type"),
            QStringLiteral("Persons;People;P;principal;P1;first;P2;second;W1;first witness;I;an individual;"),
            QStringLiteral("Ages;Ages;A;age;AP;first age"), QStringLiteral("Dates;Dates;D;date;D+L;date and place"),
            QStringLiteral("Names;Names;N;a name;GN;given;RN;surname;GS;given of the second;RS;surname (of a citation)"),
            QStringLiteral("Places;Places;L;place;LN;place name;GL;first part;GLN;first name part;0L;stored;3L;level 3;6L;full"),
            QStringLiteral("Layout;Groups;<;group;CR;new line;TAB;tab"), QStringLiteral("Formats;Formats;BOLD;bold"),
            QStringLiteral("Comments;Comments;*;comment;COMMENT;comment"),
            QStringLiteral("Witnesses;Witnesses;W;witness;WW;all;WWR;all with roles"),
            QStringLiteral("Records;Records;S;a citation")});
    return catalogue;
}

// Returns options with only the entry chosen and the rest at their defaults. An unknown code fails
// the test but does not stop it, so the caller then goes on with a negative entry.
FieldCodeOptions OptionsFor(const QString& code)
{
    FieldCodeOptions options;
    options.entry = Catalogue().FindEntry(code);
    EXPECT_GE(options.entry, 0) << code.toStdString();
    return options;
}

} // namespace

TEST(FieldCodeCatalogueTest, CategoriesAndEntriesFollowTheStringsInOrder)
{
    const CFieldCodeCatalogue& catalogue = Catalogue();
    // Eleven strings and the leading "All". This is an ASSERT because the checks below pick
    // categories by position.
    ASSERT_EQ(catalogue.categoryNames().size(), 12);
    EXPECT_EQ(catalogue.categoryNames().value(0), QStringLiteral("All"));
    EXPECT_EQ(catalogue.categoryNames().value(2), QStringLiteral("Persons"));
    // The catalogue appends the colon itself; the strings come without it.
    EXPECT_EQ(catalogue.categoryDescriptions().value(0), QStringLiteral("Every code:"));
    EXPECT_EQ(catalogue.categoryDescriptions().value(6), QStringLiteral("Places:"));
    const FieldCodeEntry& first = catalogue.entries().first();
    EXPECT_EQ(first.code, QStringLiteral("E"));
    // Sequence numbers start at 1, while indexes into entries() start at 0.
    EXPECT_EQ(first.sequence, 1);
    EXPECT_EQ(first.categoryString, 638);
    // The persons' string had its final ";": no empty entry follows I.
    const FieldCodeEntry& individual = catalogue.entries()[catalogue.FindEntry(QStringLiteral("I"))];
    EXPECT_EQ(individual.category, 2);
    // Event has 638 and Persons, the category after it, 637. The string number therefore cannot be
    // worked out by counting up from the category.
    EXPECT_EQ(individual.categoryString, 637);
    // The sequence runs on across categories: A, the first of the ages, follows directly on I, the
    // last of the persons. An empty entry after the final ";" would leave a gap here.
    EXPECT_EQ(catalogue.entries()[catalogue.FindEntry(QStringLiteral("A"))].sequence, individual.sequence + 1);
    EXPECT_EQ(catalogue.EntriesOf(3).size(), 2);
    // Category 0 stands for all entries and not for a category of its own.
    EXPECT_EQ(catalogue.EntriesOf(0).size(), catalogue.entries().size());
    // Only a "GS" or "RS" whose description explains itself in parentheses
    // takes a citation's number.
    EXPECT_EQ(catalogue.entries()[catalogue.FindEntry(QStringLiteral("RS"))].flags, kFieldCodeRecordCitation);
    EXPECT_EQ(catalogue.entries()[catalogue.FindEntry(QStringLiteral("GS"))].flags, 0);
}

TEST(FieldCodeTextTest, CodesAreBuiltFromTheirOptions)
{
    // The table fixes two things. One is the order of the parts: "[(P1+%)]" has the parentheses
    // outside and the mark before the percent sign, and "[!?E!]" has the bang before the question
    // mark. The other is that an option the code does not take is silently dropped: W1 ignores the
    // quotes, 0L its mark and CR the parentheses. Marks 1 to 4 are written "+", "~", "=" and "-".
    struct Case
    {
        const char* code;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*set)(FieldCodeOptions&);
        const char* built;
    } cases[] = {
        {"P1", [](FieldCodeOptions& o) { o.mark = 1; o.percent = true; o.parentheses = true; }, "[(P1+%)]"},
        {"P", [](FieldCodeOptions& o) { o.personForm = 2; o.letterCase = 2; o.mark = 4; }, "[PDf-]"},
        {"W1", [](FieldCodeOptions& o) { o.apostrophe = true; o.quote = true; }, "[W1]"},
        {"WW", [](FieldCodeOptions& o) { o.apostrophe = true; }, "[WW']"},
        {"WW", [](FieldCodeOptions& o) { o.quote = true; }, "[WW\"]"},
        {"3L", [](FieldCodeOptions& o) { o.mark = 3; }, "[3L]"},
        {"3L", [](FieldCodeOptions& o) { o.mark = 2; }, "[3L~]"},
        {"0L", [](FieldCodeOptions& o) { o.mark = 1; }, "[0L]"},
        {"6L", [](FieldCodeOptions& o) { o.mark = 4; }, "[6L]"},
        {"L", [](FieldCodeOptions& o) { o.mark = 3; o.recordId = 12; }, "[L12=]"},
        {"L", [](FieldCodeOptions& o) { o.placeForm = 1; o.recordId = 5; o.mark = 1; }, "[LN5]"},
        {"GN", [](FieldCodeOptions& o) { o.recordId = 3; o.nameId = 12; }, "[GN12]"},
        {"E", [](FieldCodeOptions& o) { o.query = true; o.leadingBang = true; o.trailingBang = true; }, "[!?E!]"},
        // The person form and case belong to the persons only.
        {"E", [](FieldCodeOptions& o) { o.personForm = 1; o.letterCase = 1; }, "[E]"},
        {"CR", [](FieldCodeOptions& o) { o.parentheses = true; }, "[CR]"},
        {"<", [](FieldCodeOptions&) {}, "<"},
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so nothing set by one carries over to the next.
        FieldCodeOptions options = OptionsFor(QString::fromLatin1(c.code));
        c.set(options);
        EXPECT_EQ(BuildFieldCode(Catalogue(), options), QString::fromUtf8(c.built)) << c.code;
    }
    // Default options have no entry chosen, and without one there is no code, not even a pair of
    // brackets.
    EXPECT_EQ(BuildFieldCode(Catalogue(), FieldCodeOptions()), QString());
}

TEST(FieldCodeTextTest, TypedCodesAreReadBackIntoTheirOptions)
{
    const CFieldCodeCatalogue& catalogue = Catalogue();
    // "P1" has to be found as an entry of its own. Taking the shorter entry "P" first would leave
    // the 1 over as if it were a number.
    FieldCodeOptions p1 = ParseFieldCode(catalogue, QStringLiteral("[(P1+%)]"));
    EXPECT_EQ(p1.entry, catalogue.FindEntry(QStringLiteral("P1")));
    EXPECT_TRUE(p1.parentheses);
    EXPECT_TRUE(p1.percent);
    EXPECT_EQ(p1.mark, 1);
    EXPECT_FALSE(p1.query);
    // Building from the parsed options must give back the typed text, so a code can be opened and
    // closed unchanged.
    EXPECT_EQ(BuildFieldCode(catalogue, p1), QStringLiteral("[(P1+%)]"));

    // After a name code the digits are the name's number, not a record's. This mirrors the
    // builder, which writes nameId 12 and leaves out recordId 3 for GN.
    const FieldCodeOptions name = ParseFieldCode(catalogue, QStringLiteral("[GN12]"));
    EXPECT_EQ(name.entry, catalogue.FindEntry(QStringLiteral("GN")));
    EXPECT_EQ(name.nameId, 12);
    EXPECT_EQ(name.recordId, 0);

    // Uses nearly every part at once: "!" and "?" in front, entry P, person form X (4), letter
    // case m (1), mark "-" (4) and the closing "!".
    const FieldCodeOptions person = ParseFieldCode(catalogue, QStringLiteral("[!?PXm-!]"));
    EXPECT_EQ(person.entry, catalogue.FindEntry(QStringLiteral("P")));
    EXPECT_EQ(person.personForm, 4);
    EXPECT_EQ(person.letterCase, 1);
    EXPECT_EQ(person.mark, 4);
    EXPECT_TRUE(person.leadingBang);
    EXPECT_TRUE(person.query);
    EXPECT_TRUE(person.trailingBang);

    // The brackets may be missing. 7 is read as the record and "~" as mark 2.
    const FieldCodeOptions place = ParseFieldCode(catalogue, QStringLiteral("L7~"));
    EXPECT_EQ(place.entry, catalogue.FindEntry(QStringLiteral("L")));
    EXPECT_EQ(place.recordId, 7);
    EXPECT_EQ(place.mark, 2);
    EXPECT_EQ(place.placeForm, 0);
    // LN is an entry itself, yet the place form is set to 1 as well, so the form agrees with a
    // code built from L with that form.
    const FieldCodeOptions placeName = ParseFieldCode(catalogue, QStringLiteral("[LN7]"));
    EXPECT_EQ(placeName.entry, catalogue.FindEntry(QStringLiteral("LN")));
    EXPECT_EQ(placeName.placeForm, 1);
    EXPECT_EQ(placeName.recordId, 7);
    // "GLN" is no entry here but "GL" is: the "N" is the place-name form.
    const CFieldCodeCatalogue small(QStringLiteral("All"), QString(), {QString(), QString(), QString(), QString(),
        QString(), QStringLiteral("Places;Places;GL;first part")});
    // The five empty strings before it keep Places at its usual position, from which its codes get
    // the place rules. GL is the only entry, so its index is 0.
    const FieldCodeOptions form = ParseFieldCode(small, QStringLiteral("[GLN4]"));
    EXPECT_EQ(form.entry, 0);
    EXPECT_EQ(form.placeForm, 1);
    EXPECT_EQ(form.recordId, 4);

    const FieldCodeOptions quoted = ParseFieldCode(catalogue, QStringLiteral("[WW\"]"));
    // The two signs exclude each other here: the double quote must not be read as an apostrophe
    // too.
    EXPECT_TRUE(quoted.quote);
    EXPECT_FALSE(quoted.apostrophe);
    // -1 means that no entry fits the typed text.
    EXPECT_EQ(ParseFieldCode(catalogue, QStringLiteral("[XYZ]")).entry, -1);
}

TEST(FieldCodeTextTest, TheInsertedFragmentIsBracketedEscapedAndColouredExceptLayoutCodes)
{
    const CFieldCodeCatalogue& catalogue = Catalogue();
    // The result is RTF. The braces form a group, so the colour chosen by \cf2 ends with the code
    // and does not run into the text after it.
    EXPECT_EQ(FieldCodeFragment(catalogue, catalogue.FindEntry(QStringLiteral("P1")), QStringLiteral("[(P1+%)]")),
        QStringLiteral("{\\cf2 [(P1+%)]}"));
    // A code without its brackets gets them.
    EXPECT_EQ(FieldCodeFragment(catalogue, catalogue.FindEntry(QStringLiteral("D")), QStringLiteral("D")),
        QStringLiteral("{\\cf2 [D]}"));
    // Layout codes stay outside the colour group. CR still needs its brackets, whereas "<" below
    // is inserted bare.
    EXPECT_EQ(FieldCodeFragment(catalogue, catalogue.FindEntry(QStringLiteral("CR")), QStringLiteral("CR")),
        QStringLiteral("[CR]"));
    EXPECT_EQ(FieldCodeFragment(catalogue, catalogue.FindEntry(QStringLiteral("<")), QStringLiteral("<")),
        QStringLiteral("<"));
    // Braces and backslashes typed into the code cannot end the group.
    EXPECT_EQ(FieldCodeFragment(catalogue, -1, QStringLiteral("[a}\\b{]")), QStringLiteral("{\\cf2 [a\\}\\\\b\\{]}"));
    // An empty code inserts nothing even when an entry is given; otherwise an empty coloured group
    // would end up in the text.
    EXPECT_EQ(FieldCodeFragment(catalogue, 0, QString()), QString());
}

TEST(FieldCodeTextTest, TheOptionControlsFollowTheCodeAndItsCategory)
{
    const CFieldCodeCatalogue& catalogue = Catalogue();
    // The third argument is the category chosen in the combo, which matters only without a code.
    // The fourth tells whether a name's number can be given.
    const FieldCodeControls person = GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("P1")), 0, false);
    EXPECT_TRUE(person.marksShown);
    EXPECT_EQ(person.markLabels[0], 41816);
    EXPECT_EQ(person.markLabels[4], 41826);
    EXPECT_TRUE(person.markEnabled[3]);
    EXPECT_TRUE(person.personFormShown);
    EXPECT_TRUE(person.percentEnabled);
    EXPECT_FALSE(person.quotesShown);
    EXPECT_TRUE(person.affixesEnabled);
    // The percent option depends on the single code and not on the category: P1 offers it and P
    // does not, though both are persons.
    EXPECT_FALSE(GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("P")), 0, false).percentEnabled);

    const FieldCodeControls place = GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("L")), 0, false);
    EXPECT_EQ(place.markLabels[1], 41689);
    EXPECT_TRUE(place.markEnabled[0]);
    EXPECT_TRUE(place.markEnabled[1]);
    EXPECT_TRUE(place.markEnabled[2]);
    // Of the marks checked for a place, the first three can be chosen and the fourth cannot.
    EXPECT_FALSE(place.markEnabled[3]);
    EXPECT_TRUE(place.recordEnabled);
    EXPECT_TRUE(place.recordEditEnabled);
    // Place codes for a single level carry other labels and a narrower choice than L, although
    // they come from the same category.
    const FieldCodeControls level = GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("3L")), 0, false);
    EXPECT_EQ(level.markLabels[0], 41829);
    EXPECT_EQ(level.markLabels[3], 41832);
    EXPECT_TRUE(level.markEnabled[1]);
    EXPECT_FALSE(level.markEnabled[2]);
    // 6L offers neither of the two marks checked here, which agrees with the builder dropping mark
    // 4 for it.
    const FieldCodeControls full = GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("6L")), 0, false);
    EXPECT_FALSE(full.markEnabled[1]);
    EXPECT_FALSE(full.markEnabled[4]);

    // For WW the quote options take the place of the marks. W is in the same category but cannot
    // use them.
    const FieldCodeControls quotes = GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("WW")), 0, false);
    EXPECT_TRUE(quotes.quotesShown);
    EXPECT_TRUE(quotes.quotesEnabled);
    EXPECT_FALSE(quotes.marksShown);
    EXPECT_FALSE(GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("W")), 0, false).quotesEnabled);
    EXPECT_FALSE(GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("COMMENT")), 0, false).affixesEnabled);
    // Agrees with the builder, which drops the parentheses for CR.
    EXPECT_FALSE(GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("CR")), 0, false).affixesEnabled);

    const FieldCodeControls event = GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("E")), 0, false);
    EXPECT_TRUE(event.recordEnabled);
    // An event's number can be typed but the record cannot be opened for editing from here, unlike
    // a place, which offers both.
    EXPECT_FALSE(event.recordEditEnabled);
    // RS and GS differ only through the catalogue's citation flag, which comes from the
    // parentheses in RS's description.
    EXPECT_TRUE(GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("RS")), 0, false).recordEnabled);
    EXPECT_FALSE(GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("GS")), 0, false).recordEnabled);
    // Same code, both answers: only the last argument decides whether the name number is
    // available.
    EXPECT_FALSE(GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("GN")), 0, false).nameEnabled);
    EXPECT_TRUE(GetFieldCodeControls(catalogue, OptionsFor(QStringLiteral("GN")), 0, true).nameEnabled);
    // Without a code the combo's category decides.
    EXPECT_TRUE(GetFieldCodeControls(catalogue, FieldCodeOptions(), 6, false).marksShown);
}

TEST(FieldCodeTextTest, TheRecordKindFollowsTheReducedCode)
{
    const struct
    {
        const char* code;
        int placeForm;
        char kind;
        const char* reduced;
    } cases[] = {{"E", 0, 'E', "E"}, {"L", 0, 'L', "L"}, {"L", 1, 'Q', "L"}, {"GLN", 0, 'L', "L"}, {"3L", 0, 'L', "L"},
        {"S", 0, 'S', "S"}, {"RS", 0, 'S', "S"}, {"GN", 0, 'I', "N"}, {"AP", 0, 'I', "P"}, {"I", 0, 'I', "I"}};
    for (const auto& c : cases) {
        // The full code goes in, not the reduced one. The place form matters too: L gives 'L' with
        // form 0 and 'Q' with form 1, while its reduced code is L both times.
        EXPECT_EQ(FieldCodeRecordKind(QString::fromLatin1(c.code), c.placeForm), QLatin1Char(c.kind)) << c.code;
        EXPECT_EQ(ReducedFieldCode(QString::fromLatin1(c.code)), QString::fromLatin1(c.reduced)) << c.code;
    }
}
