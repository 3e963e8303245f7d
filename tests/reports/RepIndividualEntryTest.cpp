// The report individual entry: its name forms under the living, short-name,
// superscript and emphasis rules, the index entry, numbering and labels,
// generation marks, lineage and the copy.
#include "RepEntryFixture.h"

#include <gtest/gtest.h>

// Drives CRepIndividual entries through small worlds made by RepEntryWorld and compares the
// finished strings. A case sets the context's settings and the entry's fields, then calls a step
// that writes its result back into the entry or returns it. ApplyNameRules works in layers: living
// rules before the superscript, with bold outermost. Labels and superscripts feed the lineage, and
// both generation marks and lineage climb the parent pointers before filling the entry itself.
// Settings belong to the world and are shared by its entries, so the loops that change them build
// a new world for each case.
TEST(RepIndividualEntry, NewEntry)
{
    RepEntryWorld world;
    CRepIndividual entry(&world.context, CRepIndividual::kRoleSpouse);
    EXPECT_EQ(entry.role, 2);
    // Sex starts at 2, the value for unknown, not at 0, which stands for a man in the cases below.
    EXPECT_EQ(entry.sex, 2);
    EXPECT_EQ(entry.eventCount, 0);
    EXPECT_EQ(entry.eventOrder, -1);
    EXPECT_TRUE(entry.number == CBigInt128(0));
    EXPECT_TRUE(entry.entryName.isEmpty());
    EXPECT_EQ(entry.Context(), &world.context);
}

TEST(RepIndividualEntry, ShortNameCut)
{
    struct Case {
        const char* given;
        const char* shortName;
    };
    // The given name is cut at its first space only when the word before it is long enough:
    // "Anna", four letters, is cut, while "Sir" with three and "J." with two keep the whole name.
    // An empty name and a bare pair of slashes both count as no name.
    const Case cases[] = {
        {"Anna Maria", "Anna"},
        {"Sir John", "Sir John"},
        {"J. Robert", "J. Robert"},
        {"Anna Maria Luise", "Anna"},
        {"Anna", "Anna"},
        {"", "[--?--]"},
        {"//", "[--?--]"},
    };
    for (const Case& c : cases) {
        RepEntryWorld world;
        CRepIndividual* entry = world.Person(1, QString::fromUtf8(c.given), QStringLiteral("Smith"), 1);
        entry->ApplyNameRules(nullptr);
        EXPECT_EQ(entry->shortName.toStdString(), c.shortName) << c.given;
        // Neither cutting the name nor putting in the marker may leave a trace in the flags.
        EXPECT_EQ(entry->flags, 0u) << c.given;
    }
}

TEST(RepIndividualEntry, EmptyNamesBecomeTheUnknownMarker)
{
    RepEntryWorld world;
    CRepIndividual entry(&world.context, 1);
    // Set by hand to keep the living rules out, so what follows is due to the empty names alone.
    entry.living = 0;
    entry.entryName = QStringLiteral("Kept Name");
    entry.ApplyNameRules(nullptr);
    EXPECT_EQ(entry.entryName, QStringLiteral("Kept Name"));
    // These five start empty and each gets the marker, while the entry name, which has text, is
    // left as it is.
    for (const QString* name : {&entry.spouseName, &entry.childName, &entry.fullName, &entry.plainName, &entry.shortName})
        EXPECT_EQ(*name, QStringLiteral("[--?--]"));
    EXPECT_TRUE(entry.indexName.isEmpty()) << "the index name has no marker";
}

TEST(RepIndividualEntry, NotFoundCountsAsLivingOfUnknownSex)
{
    RepEntryWorld world;
    // Mode 3 puts a sex word in place of the name, which makes the changed sex visible in the
    // entry name as well.
    world.context.settings.livingMode = 3;
    CRepIndividual entry(&world.context, 1);
    // Starts as a woman, so the 2 checked below can only come from FormatName overwriting it when
    // the person is not found.
    entry.sex = 1;
    entry.FormatName(nullptr);
    EXPECT_EQ(entry.living, 1);
    EXPECT_EQ(entry.sex, 2);
    EXPECT_EQ(entry.entryName, QStringLiteral("[unknown]"));
    EXPECT_EQ(entry.shortName, QStringLiteral("[--?--]"));
}

TEST(RepIndividualEntry, LivingPersonModes)
{
    struct Case {
        const char* what;
        int mode;
        bool lifespan;
        int sex;
        const char* entryName;
        const char* indexName;
        const char* shortName;
        const char* birthNote;
        unsigned flags;
    };
    // Mode 0 sets flag 0x20 and stops there: even the short name stays uncut. Modes 1 and 2 change
    // only the index name, and only with the lifespan setting on. Modes 3 and 4 replace the names
    // by a sex word (0 male, 1 female, 3 other) and clear the birth note, but the short name still
    // comes from the given name. Mode 7 is not known and does nothing to a living person, even
    // with the lifespan on.
    const Case cases[] = {
        {"left out", 0, false, 1, "Anna Maria Smith", "Smith, Anna Maria (1990-)", "Anna Maria", " (twin)", 0x20},
        {"index marked", 1, true, 1, "Anna Maria Smith", "Smith, Anna Maria (living)", "Anna", " (twin)", 0},
        {"index marked, mode 2", 2, true, 0, "Anna Maria Smith", "Smith, Anna Maria (living)", "Anna", " (twin)", 0},
        {"no lifespan in the index", 1, false, 1, "Anna Maria Smith", "Smith, Anna Maria (1990-)", "Anna", " (twin)", 0},
        {"sex word, woman", 3, false, 1, "[female]", "[female]", "Anna", "", 0},
        {"sex word, man", 4, false, 0, "[male]", "[male]", "Anna", "", 0},
        {"sex word, other", 3, false, 3, "[other]", "[other]", "Anna", "", 0},
        {"unknown mode", 7, true, 1, "Anna Maria Smith", "Smith, Anna Maria (1990-)", "Anna", " (twin)", 0},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(CGenDoc::kHtml);
        world.context.settings.livingMode = c.mode;
        world.context.settings.indexLifespan = c.lifespan;
        world.context.settings.generationMarkMode = 1;
        CRepIndividual* entry = world.Person(5, QStringLiteral("Anna Maria"), QStringLiteral("Smith"), c.sex);
        // The lifespan is added by hand after Person has built "Smith, Anna Maria", so the index
        // rule has a parenthesis to replace.
        entry->indexName += QStringLiteral(" (1990-)");
        entry->multipleBirthNote = QStringLiteral(" (twin)");
        // Nonzero together with generationMarkMode 1, so a superscript is due unless the living
        // rules end the work first.
        entry->generationMark = 2;
        entry->living = 1;
        entry->ApplyNameRules(nullptr);
        std::string expectedEntry = c.entryName;
        // A real name takes the mark before the space in front of the surname: "Anna
        // Maria<sup>2</sup> Smith". A sex word takes it at its end, although the surname field
        // then holds the same word. Mode 0 expects no mark at all.
        if (c.mode != 0) // the superscript comes after the living rules
            expectedEntry = QString::fromUtf8(c.entryName).startsWith(QLatin1Char('['))
                ? std::string(c.entryName) + "<sup>2</sup>"
                : "Anna Maria<sup>2</sup> Smith";
        EXPECT_EQ(entry->entryName.toStdString(), expectedEntry) << c.what;
        EXPECT_EQ(entry->indexName.toStdString(), c.indexName) << c.what;
        EXPECT_EQ(entry->shortName.toStdString(), c.shortName) << c.what;
        EXPECT_EQ(entry->multipleBirthNote.toStdString(), c.birthNote) << c.what;
        EXPECT_EQ(entry->flags, c.flags) << c.what;
        // The surname, plain name and spouse name must be replaced too, or the real name would
        // still show wherever one of them is printed. They carry no superscript.
        if (c.mode == 3 || c.mode == 4) {
            EXPECT_EQ(entry->surname, QString::fromUtf8(c.indexName)) << c.what;
            EXPECT_EQ(entry->plainName, QString::fromUtf8(c.indexName)) << c.what;
            EXPECT_EQ(entry->spouseName, QString::fromUtf8(c.indexName)) << c.what;
        }
        // Mode 0 ends before the mark is even formatted, so the field stays empty as well as the
        // name.
        if (c.mode == 0) {
            EXPECT_TRUE(entry->superscript.isEmpty()) << c.what;
        }
    }
}

TEST(RepIndividualEntry, LivingMarkReplacesTheLifespanNotALeadingParenthesis)
{
    RepEntryWorld world;
    world.context.settings.livingMode = 1;
    world.context.settings.indexLifespan = true;
    struct Case {
        const char* indexName;
        const char* marked;
    };
    // The last parenthesis is the one replaced, so a surname in parentheses at the front survives.
    // One that begins the name, as in "(1990-)", is not taken for a lifespan, and a name without
    // any gets no mark added.
    const Case cases[] = {
        {"(Smith), Anna (1990-)", "(Smith), Anna (living)"},
        {"(1990-)", "(1990-)"},
        {"Smith, Anna", "Smith, Anna"},
    };
    for (const Case& c : cases) {
        CRepIndividual* entry = world.Person(5, QStringLiteral("Anna"), QStringLiteral("Smith"), 1);
        // Overwrites the index name Person made. The settings are the same in all three rounds, so
        // one world is enough here.
        entry->indexName = QString::fromUtf8(c.indexName);
        entry->living = 1;
        entry->ApplyNameRules(nullptr);
        EXPECT_EQ(entry->indexName.toStdString(), c.marked) << c.indexName;
    }
}

TEST(RepIndividualEntry, GenerationMarkSuperscript)
{
    struct Case {
        const char* what;
        int format;
        bool italic;
        int mark;
        unsigned flags;
        const char* entryName;
    };
    // Flag 0x8 turns the number into letters, 3 to c, and after z the count goes on with two: 27
    // is aa. Flag 0x10 adds the number behind the letters, c-3, but has no effect alone. A
    // negative mark is written in capitals without any flag, so -2 is B. RTF states \i0 in the
    // upright case, so the mark does not take over italics from the text around it.
    const Case cases[] = {
        {"html number", CGenDoc::kHtml, false, 3, 0, "John<sup>3</sup> Smith"},
        {"html letters", CGenDoc::kHtml, false, 3, 0x8, "John<sup>c</sup> Smith"},
        {"html letters and number", CGenDoc::kHtml, false, 3, 0x18, "John<sup>c-3</sup> Smith"},
        {"html number only with 0x10", CGenDoc::kHtml, false, 3, 0x10, "John<sup>3</sup> Smith"},
        {"html 27 in letters", CGenDoc::kHtml, false, 27, 0x8, "John<sup>aa</sup> Smith"},
        {"html negative", CGenDoc::kHtml, false, -2, 0, "John<sup>B</sup> Smith"},
        {"html italic", CGenDoc::kHtml, true, 3, 0, "John<i><sup>3</sup></i> Smith"},
        {"rtf", CGenDoc::kRtf, false, 3, 0, "John{\\super\\i0 3\\nosupersub} Smith"},
        {"rtf italic", CGenDoc::kRtf, true, 3, 0, "John{\\super\\i 3\\nosupersub\\i0} Smith"},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(c.format);
        world.context.settings.generationMarkMode = 1;
        world.context.settings.italicSuperscript = c.italic;
        CRepIndividual* entry = world.Person(1, QStringLiteral("John"), QStringLiteral("Smith"), 0);
        entry->generationMark = c.mark;
        entry->flags = c.flags;
        entry->ApplyNameRules(nullptr);
        EXPECT_EQ(entry->entryName.toStdString(), c.entryName) << c.what;
        EXPECT_EQ(entry->fullName.toStdString(), c.entryName) << c.what;
        EXPECT_EQ(entry->childName.toStdString(), c.entryName) << c.what;
        // The spouse and plain names never take the mark, even though the other names of the same
        // entry do.
        EXPECT_EQ(entry->spouseName, QStringLiteral("John Smith")) << c.what;
        EXPECT_EQ(entry->plainName, QStringLiteral("John Smith")) << c.what;
    }
    // No mark, or the mode off: no superscript.
    for (int mode : {0, 1}) {
        RepEntryWorld world(CGenDoc::kHtml);
        world.context.settings.generationMarkMode = mode;
        CRepIndividual* entry = world.Person(1, QStringLiteral("John"), QStringLiteral("Smith"), 0);
        // Each round lacks just one of the two conditions: mode 0 has a mark of 3, mode 1 has a
        // mark of 0. Both are needed for a superscript.
        entry->generationMark = mode == 0 ? 3 : 0;
        entry->ApplyNameRules(nullptr);
        EXPECT_EQ(entry->entryName, QStringLiteral("John Smith")) << mode;
        EXPECT_TRUE(entry->superscript.isEmpty()) << mode;
    }
    // Without the surname in the name, the mark goes at the end.
    RepEntryWorld world(CGenDoc::kHtml);
    world.context.settings.generationMarkMode = 1;
    CRepIndividual* entry = world.Person(1, QStringLiteral("John"), QStringLiteral("Smith"), 0);
    entry->entryName = QStringLiteral("John");
    // The place is worked out once, from the entry name: "John" has no surname, so it is at
    // position 4. The full name "John Smith" takes the mark at that same 4, in front of the space.
    // "Jo" has only two characters, so its end is used and the insertion stays within the string.
    entry->childName = QStringLiteral("Jo");
    entry->generationMark = 1;
    entry->ApplyNameRules(nullptr);
    EXPECT_EQ(entry->entryName, QStringLiteral("John<sup>1</sup>"));
    EXPECT_EQ(entry->fullName, QStringLiteral("John<sup>1</sup> Smith")) << "at the entry name's point";
    EXPECT_EQ(entry->childName, QStringLiteral("Jo<sup>1</sup>")) << "a shorter name gets it at its end";
}

TEST(RepIndividualEntry, CapitalsAndBoldByNameAndRole)
{
    struct Case {
        const char* what;
        int role;
        unsigned caps, bold;
        const char* entryName;
        const char* spouseName;
        const char* childName;
        const char* plainName;
    };
    // Capitals and bold use the same bits. 0x1 covers all four names, 0x2 the entry, spouse and
    // child names, 0x4 the plain name. The others depend on the role: the entry name's bit is 0x8
    // times the role, so role 2 gives 0x10 and role 8 gives 0x40, and the plain name's bit is 0x80
    // times the role. 0x10 and 0x20 also reach the spouse name and the child name. A bit for
    // another role does nothing, as the rows with 0x8 for a spouse and 0x100 for a main role show.
    const Case cases[] = {
        {"nothing", 1, 0, 0, "John Smith", "John Smith", "John Smith", "John Smith"},
        {"caps all", 1, 0x1, 0, "{\\caps John Smith}", "{\\caps John Smith}", "{\\caps John Smith}", "{\\caps John Smith}"},
        {"caps entry, spouse, child", 1, 0x2, 0, "{\\caps John Smith}", "{\\caps John Smith}", "{\\caps John Smith}", "John Smith"},
        {"caps plain", 1, 0x4, 0, "John Smith", "John Smith", "John Smith", "{\\caps John Smith}"},
        {"caps entry of a main role", 1, 0x8, 0, "{\\caps John Smith}", "John Smith", "John Smith", "John Smith"},
        {"0x8 not for a spouse", 2, 0x8, 0, "John Smith", "John Smith", "John Smith", "John Smith"},
        {"spouse bit, spouse role", 2, 0x10, 0, "{\\caps John Smith}", "{\\caps John Smith}", "John Smith", "John Smith"},
        {"child bit, child role", 4, 0x20, 0, "{\\caps John Smith}", "John Smith", "{\\caps John Smith}", "John Smith"},
        {"fourth role", 8, 0x40, 0, "{\\caps John Smith}", "John Smith", "John Smith", "John Smith"},
        {"plain of main", 1, 0x80, 0, "John Smith", "John Smith", "John Smith", "{\\caps John Smith}"},
        {"plain of spouse", 2, 0x100, 0, "John Smith", "John Smith", "John Smith", "{\\caps John Smith}"},
        {"plain of child", 4, 0x200, 0, "John Smith", "John Smith", "John Smith", "{\\caps John Smith}"},
        {"plain of fourth", 8, 0x400, 0, "John Smith", "John Smith", "John Smith", "{\\caps John Smith}"},
        {"plain of spouse, main role", 1, 0x100, 0, "John Smith", "John Smith", "John Smith", "John Smith"},
        {"bold entry", 1, 0, 0x8, "{\\b John Smith}", "John Smith", "John Smith", "John Smith"},
        {"bold and caps", 1, 0x8, 0x8, "{\\b {\\caps John Smith}}", "John Smith", "John Smith", "John Smith"},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(CGenDoc::kRtf);
        world.context.settings.capitalSurnames = c.caps;
        world.context.settings.boldNames = c.bold;
        CRepIndividual* entry = world.Person(1, QStringLiteral("John"), QStringLiteral("Smith"), 0, c.role);
        entry->ApplyNameRules(nullptr);
        EXPECT_EQ(entry->entryName.toStdString(), c.entryName) << c.what;
        EXPECT_EQ(entry->spouseName.toStdString(), c.spouseName) << c.what;
        EXPECT_EQ(entry->childName.toStdString(), c.childName) << c.what;
        EXPECT_EQ(entry->plainName.toStdString(), c.plainName) << c.what;
        // The full name has no bit of its own and stays plain in each row, even under 0x1.
        EXPECT_EQ(entry->fullName, QStringLiteral("John Smith")) << c.what;
    }
}

TEST(RepIndividualEntry, SuperscriptShiftsPastTheCapitalsAndBoldComesLast)
{
    RepEntryWorld world(CGenDoc::kRtf);
    world.context.settings.capitalSurnames = 0x2;
    world.context.settings.boldNames = 0x8;
    world.context.settings.generationMarkMode = 1;
    CRepIndividual* entry = world.Person(1, QStringLiteral("John"), QStringLiteral("Smith"), 0);
    entry->generationMark = 3;
    entry->ApplyNameRules(nullptr);
    // The mark belongs at position 4 of "John Smith", but "{\caps " puts seven characters in
    // front, so it goes to 11. Left at 4 it would split the control word. Bold adds its own prefix
    // around the finished text, so it must come after the mark or the place would be wrong again.
    EXPECT_EQ(entry->entryName, QStringLiteral("{\\b {\\caps John{\\super\\i0 3\\nosupersub} Smith}}"));
    EXPECT_EQ(entry->childName, QStringLiteral("{\\caps John{\\super\\i0 3\\nosupersub} Smith}"));
    // This name gets no capitals, so its mark stays at 4. The shift has to be decided for each
    // name, not once for the entry.
    EXPECT_EQ(entry->fullName, QStringLiteral("John{\\super\\i0 3\\nosupersub} Smith"));
    // Surname only: the capitals put nothing in front.
    RepEntryWorld surnameOnly(CGenDoc::kRtf);
    // This switch sits in the report's options, not in the context's settings. It narrows the
    // capitals from the whole name to the surname.
    surnameOnly.report->Options()->m_NarrativeSwitch[1] = 1;
    surnameOnly.context.settings.capitalSurnames = 0x2;
    surnameOnly.context.settings.generationMarkMode = 1;
    CRepIndividual* other = surnameOnly.Person(1, QStringLiteral("John"), QStringLiteral("Smith"), 0);
    other->generationMark = 3;
    other->ApplyNameRules(nullptr);
    // The group now opens behind the given name, so position 4 is still right; adding the seven
    // here would put the mark inside the group.
    EXPECT_EQ(other->entryName, QStringLiteral("John{\\super\\i0 3\\nosupersub} {\\caps Smith}"));
}

TEST(RepIndividualEntry, IndexEntry)
{
    struct Case {
        const char* what;
        int format;
        bool makeIndex, personIndex, boldSurnames;
        const char* indexName;
        const char* entry;
    };
    // The first comma and its space become \:, which makes the given name a subentry of the
    // surname in RTF. Later commas are ordinary text. An empty surname gets a question mark
    // between dashes, so the heading is not blank. Without a comma the surname cannot be told
    // apart, and bold is not applied. Both switches must be on for any entry to be written.
    const Case cases[] = {
        {"rtf", CGenDoc::kRtf, true, true, false, "Smith, John", "{\\xe \\v {Smith\\:John}}"},
        {"rtf bold surname", CGenDoc::kRtf, true, true, true, "Smith, John", "{\\xe \\v {{\\b Smith}\\:John}}"},
        {"rtf no surname", CGenDoc::kRtf, true, true, false, ", John", "{\\xe \\v {\\emdash ? \\emdash\\:John}}"},
        {"rtf no comma", CGenDoc::kRtf, true, true, true, "Smith", "{\\xe \\v {Smith}}"},
        {"rtf second comma kept", CGenDoc::kRtf, true, true, false, "Smith, John, Jr.", "{\\xe \\v {Smith\\:John, Jr.}}"},
        {"text as rtf", CGenDoc::kText, true, true, false, "Smith, John", "{\\xe \\v {Smith\\:John}}"},
        {"html anchor", CGenDoc::kHtml, true, true, false, "Smith, John", "<a name=\"I12\"></a>"},
        {"no index", CGenDoc::kRtf, false, true, false, "Smith, John", ""},
        {"no person index", CGenDoc::kRtf, true, false, false, "Smith, John", ""},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(c.format);
        world.context.settings.makeIndex = c.makeIndex;
        world.context.settings.personIndex = c.personIndex;
        world.context.settings.boldIndexSurnames = c.boldSurnames;
        // The id 12 is what the HTML anchor is made of, I12; the name plays no part in it, so a
        // link needs only the person's id.
        CRepIndividual* entry = world.Person(12, QStringLiteral("John"), QStringLiteral("Smith"), 0);
        entry->indexName = QString::fromUtf8(c.indexName);
        EXPECT_EQ(entry->FormatIndexEntry().toStdString(), c.entry) << c.what;
    }
}

TEST(RepIndividualEntry, ChildLabels)
{
    struct Case {
        int scheme;
        int child;
        const char* label;
    };
    // Scheme 3 adds a single character to the parent's label: digits up to 9, then A to Z for 10
    // to 35, so child 12 of "3" is 3C; lower-case letters follow. Scheme 6 adds a point and the
    // full number, 3.12. Other schemes do not touch the label.
    const Case cases[] = {
        {3, 12, "3C"}, {3, 5, "35"}, {3, 0, "30"}, {3, 10, "3A"}, {3, 35, "3Z"}, {3, 36, "3b"}, {3, 37, "3c"},
        {6, 12, "3.12"}, {6, 1, "3.1"},
        {1, 12, "kept"}, {5, 12, "kept"},
    };
    for (const Case& c : cases) {
        RepEntryWorld world;
        world.context.settings.numberingScheme = c.scheme;
        CRepIndividual* parent = world.Person(1, QStringLiteral("John"), QStringLiteral("Smith"), 0);
        // The child's label is built on this one, so a parent has to be labelled before its
        // children.
        parent->label = QStringLiteral("3");
        CRepIndividual* child = world.Person(2, QStringLiteral("Ann"), QStringLiteral("Smith"), 1, 4);
        child->parent = parent;
        child->childNumber = c.child;
        child->label = QStringLiteral("kept");
        child->FormatChildLabel();
        EXPECT_EQ(child->label.toStdString(), c.label) << "scheme " << c.scheme << " child " << c.child;
    }
}

TEST(RepIndividualEntry, NumberingLabels)
{
    struct Case {
        int scheme, reportType;
        int inGeneration, generation, number;
        const char* label;
    };
    // Scheme 1 uses the number in the generation, 4 the generation, and 5 both, as 2.7. Schemes 2
    // and 3 write nothing when their number is 0. Scheme 3 in report types 3 and 4, and scheme 6
    // outside type 2, leave the label alone, while scheme 0 and the unknown 9 empty it.
    const Case cases[] = {
        {1, 1, 7, 2, 0, "7"},
        {2, 1, 0, 2, 0, ""},
        {3, 1, 0, 2, 40, "40"},
        {3, 1, 0, 2, 0, ""},
        {3, 3, 0, 2, 40, "kept"},
        {3, 4, 0, 2, 40, "kept"},
        {4, 1, 7, 2, 0, "2"},
        {5, 1, 7, 2, 0, "2.7"},
        {6, 2, 7, 2, 0, "7"},
        {6, 1, 7, 2, 0, "kept"},
        {0, 1, 7, 2, 0, ""},
        {9, 1, 7, 2, 0, ""},
    };
    for (const Case& c : cases) {
        RepEntryWorld world;
        world.context.settings.numberingScheme = c.scheme;
        world.context.settings.reportType = c.reportType;
        CRepIndividual* entry = world.Person(1, QStringLiteral("John"), QStringLiteral("Smith"), 0);
        // A seed that tells a label left untouched, "kept", from one that was cleared, "". Both
        // happen in the table.
        entry->label = QStringLiteral("kept");
        entry->numberInGeneration = c.inGeneration;
        entry->generation = c.generation;
        entry->number = CBigInt128(c.number);
        entry->FormatNumbering();
        EXPECT_EQ(entry->label.toStdString(), c.label) << "scheme " << c.scheme << " type " << c.reportType;
    }
    // A number beyond 64 bits.
    RepEntryWorld world;
    world.context.settings.numberingScheme = 3;
    CRepIndividual* entry = world.Person(1, QStringLiteral("John"), QStringLiteral("Smith"), 0);
    // The 1 is widened before the shift; a plain int shifted by 70 would be undefined. The result
    // is 2 to the 70th and must be printed in full, not cut to its low 64 bits.
    entry->number = CBigInt128(1) << 70;
    entry->FormatNumbering();
    EXPECT_EQ(entry->label, QStringLiteral("1180591620717411303424"));
}

TEST(RepIndividualEntry, EntryNumberHeadingAndReference)
{
    struct Case {
        const char* what;
        int scheme, reportType;
        unsigned flags;
        int number;
        bool reference;
        const char* text;
    };
    // A heading gets a point and two spaces, a reference the bare number. A reference is empty
    // when the person has no entry of his own: in most report types that is flag 0x1 missing, in
    // types 3 and 4 it is flag 0x4 set. Scheme 5 ignores this and gives the label anyway. An empty
    // label gives no heading at all, not a lone point.
    const Case cases[] = {
        {"heading", 1, 1, 0x1, 0, false, "12.  "},
        {"heading of an empty label", 5, 1, 0x1, 0, false, ""},
        {"scheme 0", 0, 1, 0x1, 0, false, ""},
        {"reference with own entry", 1, 1, 0x1, 0, true, "12"},
        {"reference without own entry", 1, 1, 0, 0, true, ""},
        {"reference, types 3 and 4: no own entry", 1, 3, 0x4, 0, true, ""},
        {"reference, types 3 and 4: own entry", 1, 4, 0, 0, true, "12"},
        {"scheme 5 reference keeps the label", 5, 1, 0, 0, true, "12"},
        {"number-based heading", 3, 2, 0x1, 40, false, "40.  "},
        {"number-based reference without own entry", 3, 1, 0, 40, true, ""},
        {"scheme 3 in type 3 uses the label", 3, 3, 0, 40, true, "12"},
    };
    for (const Case& c : cases) {
        RepEntryWorld world;
        world.context.settings.numberingScheme = c.scheme;
        world.context.settings.reportType = c.reportType;
        CRepIndividual* entry = world.Person(1, QStringLiteral("John"), QStringLiteral("Smith"), 0);
        // The label is 12 and the number 40, so the text shows which of the two was used: scheme 3
        // takes the number, except in type 3. Only the scheme 5 heading has its label emptied.
        entry->label = c.scheme == 5 && !c.reference ? QString() : QStringLiteral("12");
        entry->flags = c.flags;
        entry->number = CBigInt128(c.number);
        EXPECT_EQ(entry->FormatEntryNumber(c.reference).toStdString(), c.text) << c.what;
    }
}

TEST(RepIndividualEntry, ContinuationMark)
{
    struct Case {
        int scheme, reportType;
        unsigned flags;
        int inGeneration;
        const char* mark;
    };
    // The plus needs an entry of the person's own, judged by 0x1, or in types 3 and 4 by the
    // absence of 0x4. Scheme 2 also wants a nonzero number in the generation, but -1 gives the
    // plus even with 0. Schemes 0 and 1 never show it here, and scheme 3 shows it in type 5 but
    // not in 1 or 2.
    const Case cases[] = {
        {0, 1, 0x1, 1, ""}, {1, 1, 0x1, 1, ""},
        {2, 1, 0x1, 0, ""}, {2, 1, 0x1, 3, "+"}, {2, 1, 0, 3, ""},
        {3, 1, 0x1, 3, ""}, {3, 2, 0x1, 3, ""}, {3, 5, 0x1, 3, "+"},
        {4, 3, 0, 3, "+"}, {4, 3, 0x4, 3, ""}, {4, 4, 0x1, 3, "+"},
        {-1, 1, 0x1, 0, "+"}, {5, 1, 0, 3, ""},
    };
    for (const Case& c : cases) {
        RepEntryWorld world;
        world.context.settings.numberingScheme = c.scheme;
        world.context.settings.reportType = c.reportType;
        CRepIndividual* entry = world.Person(1, QStringLiteral("John"), QStringLiteral("Smith"), 0);
        entry->flags = c.flags;
        entry->numberInGeneration = c.inGeneration;
        EXPECT_EQ(entry->GetContinuationMark().toStdString(), c.mark)
            << "scheme " << c.scheme << " type " << c.reportType << " flags " << c.flags;
    }
}

TEST(RepIndividualEntry, GenerationMarksFollowTheParents)
{
    struct Case {
        int mode;
        int grand, parent, child;
    };
    // Modes 1 and 2 agree in an unbroken line, but mode 1 takes the generation and mode 2 adds one
    // to the parent's mark. Mode 4 starts at 1 and goes on with -1 and -2, which the superscript
    // writes as capital letters. Mode 0 assigns nothing.
    const Case cases[] = {
        {1, 1, 2, 3},
        {2, 1, 2, 3},
        {4, 1, -1, -2},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RepEntryWorld world;
        world.context.settings.generationMarkMode = c.mode;
        CRepIndividual* grand = world.Person(1, QStringLiteral("Adam"), QStringLiteral("Smith"), 0);
        CRepIndividual* parent = world.Person(2, QStringLiteral("John"), QStringLiteral("Smith"), 0);
        CRepIndividual* child = world.Person(3, QStringLiteral("Mary"), QStringLiteral("Smith"), 1);
        grand->generation = 1;
        parent->generation = 2;
        child->generation = 3;
        parent->parent = grand;
        child->parent = parent;
        child->AssignGenerationMark(); // the parents first
        EXPECT_EQ(grand->generationMark, c.grand) << c.mode;
        EXPECT_EQ(parent->generationMark, c.parent) << c.mode;
        EXPECT_EQ(child->generationMark, c.child) << c.mode;
        // Person has built the names already, and assigning a mark does not rebuild them. To show
        // in a name, the mark must be there before ApplyNameRules runs.
        EXPECT_EQ(child->entryName, QStringLiteral("Mary Smith")) << "names already built stay";
    }
    // A mode-2 parent already marked is not marked again.
    RepEntryWorld world;
    world.context.settings.generationMarkMode = 2;
    CRepIndividual* parent = world.Person(2, QStringLiteral("John"), QStringLiteral("Smith"), 0);
    CRepIndividual* child = world.Person(3, QStringLiteral("Mary"), QStringLiteral("Smith"), 1);
    // No generation is set on either entry, so the child's 8 can only be this 7 plus one. A
    // nonzero mark means the parent is done, and climbing stops there.
    parent->generationMark = 7;
    child->parent = parent;
    child->AssignGenerationMark();
    EXPECT_EQ(parent->generationMark, 7);
    EXPECT_EQ(child->generationMark, 8);
}

TEST(RepIndividualEntry, AssignGenerationMarkBuildsMissingNames)
{
    RepEntryWorld world;
    world.context.settings.generationMarkMode = 1;
    world.context.settings.livingMode = 4;
    // Made without Person, so it has no names yet; this is the case in which AssignGenerationMark
    // builds them itself.
    CRepIndividual entry(&world.context, 1);
    entry.generation = 2;
    entry.AssignGenerationMark();
    // No individuals set: the person is not found, living, of unknown sex.
    EXPECT_EQ(entry.generationMark, 2);
    // The mark must be set before the name is built, or the 2 would be missing. Mode 4 supplies
    // the sex word, and the mark goes at its end.
    EXPECT_EQ(entry.entryName, QStringLiteral("[unknown]{\\super\\i0 2\\nosupersub}"));
}

TEST(RepIndividualEntry, LineageUpTheLine)
{
    struct Case {
        const char* what;
        int mode;
        bool italic;
        int format;
        quint32 relation;
        const char* parentLineage;
        const char* childLineage;
    };
    // The nearest ancestor comes first, and the parent's own lineage is taken into the same
    // parentheses: " (Adam)" becomes " (John, Adam)". The surname is left out because the whole
    // line shares it. Mode 2 writes the label with its superscript, mode 3 the label, a point and
    // the name. Adam has no label, so in mode 2 he adds nothing, not even a comma. Italics wrap
    // each name separately and leave the commas upright.
    const Case cases[] = {
        {"names", 1, false, CGenDoc::kRtf, 0, " (Adam)", " (John, Adam)"},
        {"names with a relation", 1, false, CGenDoc::kRtf, 0x1, " (adopted by Adam)", " (John, adopted by Adam)"},
        {"labels", 2, false, CGenDoc::kRtf, 0, "", " (2{\\super\\i0 2\\nosupersub})"},
        {"labels and names", 3, false, CGenDoc::kRtf, 0, " (Adam)", " (2.John, Adam)"},
        {"italic rtf", 1, true, CGenDoc::kRtf, 0, " ({\\i Adam\\i0})", " ({\\i John\\i0}, {\\i Adam\\i0})"},
        {"italic html", 1, true, CGenDoc::kHtml, 0, " (<i>Adam</i>)", " (<i>John</i>, <i>Adam</i>)"},
        {"off", 0, false, CGenDoc::kRtf, 0, "", ""},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(c.format);
        world.context.settings.lineageMode = c.mode;
        world.context.settings.lineageItalic = c.italic;
        CRepIndividual* grand = world.Person(1, QStringLiteral("Adam"), QStringLiteral("Smith"), 0);
        CRepIndividual* parent = world.Person(2, QStringLiteral("John"), QStringLiteral("Smith"), 0);
        CRepIndividual* child = world.Person(3, QStringLiteral("Mary"), QStringLiteral("Smith"), 1);
        parent->parent = grand;
        child->parent = parent;
        grand->children = {parent};
        // Runs in step with children: the relation at an index belongs to the child at that index.
        // The lists must be changed together, or a phrase would go to the wrong child.
        grand->childRelations = {c.relation};
        parent->children = {child};
        parent->childRelations = {0};
        parent->label = QStringLiteral("2");
        parent->superscript = QStringLiteral("{\\super\\i0 2\\nosupersub}");
        child->BuildLineage(); // the parent's lineage first
        EXPECT_EQ(parent->lineage.toStdString(), c.parentLineage) << c.what;
        EXPECT_EQ(child->lineage.toStdString(), c.childLineage) << c.what;
        // He has no parent, so the climb ends with him and his lineage is left empty.
        EXPECT_TRUE(grand->lineage.isEmpty()) << c.what;
    }
}

TEST(RepIndividualEntry, LineageKeepsAnotherSurnameAndReadsTheMothersRelation)
{
    RepEntryWorld world;
    world.context.settings.lineageMode = 1;
    CRepIndividual* mother = world.Person(1, QStringLiteral("Eve"), QStringLiteral("Brown"), 1);
    CRepIndividual* child = world.Person(2, QStringLiteral("Mary"), QStringLiteral("Smith"), 1);
    child->parent = mother;
    mother->children = {child};
    // The parent's sex decides which part is read: for a mother it is the 0x20, for a father the
    // 0x1. Reading the father's part here would give "adopted by".
    mother->childRelations = {0x21}; // adopted by the father, foster child of the mother
    child->BuildLineage();
    // The surname is written out because Brown differs from the child's Smith.
    EXPECT_EQ(child->lineage, QStringLiteral(" (foster child of Eve Brown)"));
    // A child not among the parent's children gets no relation phrase.
    CRepIndividual* stranger = world.Person(3, QStringLiteral("Tom"), QStringLiteral("Brown"), 0);
    stranger->parent = mother;
    stranger->BuildLineage();
    // Tom shares the surname Brown with her, so only "Eve" is left. Not being found in the list
    // must end quietly, without reading a relation from it.
    EXPECT_EQ(stranger->lineage, QStringLiteral(" (Eve)"));
}

TEST(RepIndividualEntry, CloneCopiesTheNamesAndNumbersNotTheLists)
{
    RepEntryWorld world;
    CRepIndividual* parent = world.Person(1, QStringLiteral("Adam"), QStringLiteral("Smith"), 0);
    CRepIndividual* entry = world.Person(2, QStringLiteral("John"), QStringLiteral("Smith"), 0, 2);
    // The fields below get values that a new entry does not have, so one left out of the copy
    // shows up as a default.
    entry->flags = 0x1;
    entry->living = 1;
    entry->generation = 3;
    entry->generationMark = 3;
    entry->numberInGeneration = 4;
    entry->childNumber = 5;
    entry->fromDate = 190001012;
    // The sequence and its qualifier are treated differently: the 9 is not carried over, but the
    // qualifier 2 is.
    entry->sequence = 9;
    entry->sequenceQualifier = 2;
    entry->label = QStringLiteral("3C");
    entry->lineage = QStringLiteral(" (Adam)");
    entry->superscript = QStringLiteral("<sup>3</sup>");
    entry->primaryName = QStringLiteral("Primary");
    entry->multipleBirthNote = QStringLiteral(" (twin)");
    entry->multipleBirthGroup = QStringLiteral("A");
    // More than 64 bits, so a copy made through a narrower integer would come out as 0.
    entry->number = CBigInt128(1) << 80;
    entry->parent = parent;
    entry->spouseOf = parent;
    entry->children = {parent};
    entry->childRelations = {1};
    entry->spouses = {CRepSpouseLink{parent, 1, 2}};
    entry->eventCount = 3;
    entry->eventIds = {1, 2, 3};
    // The caller owns the copy and has to delete it, which the unique_ptr does here.
    std::unique_ptr<CRepIndividual> copy(entry->Clone());
    EXPECT_EQ(copy->Context(), &world.context);
    EXPECT_EQ(copy->role, 2);
    EXPECT_EQ(copy->flags, 0x1u);
    EXPECT_EQ(copy->living, 1);
    EXPECT_EQ(copy->id, 2);
    EXPECT_EQ(copy->generation, 3);
    EXPECT_EQ(copy->generationMark, 3);
    EXPECT_EQ(copy->numberInGeneration, 4);
    EXPECT_EQ(copy->childNumber, 5);
    EXPECT_EQ(copy->fromDate, 190001012);
    EXPECT_EQ(copy->sequenceQualifier, 2);
    EXPECT_EQ(copy->label, QStringLiteral("3C"));
    EXPECT_EQ(copy->lineage, QStringLiteral(" (Adam)"));
    EXPECT_EQ(copy->superscript, QStringLiteral("<sup>3</sup>"));
    EXPECT_EQ(copy->entryName, QStringLiteral("John Smith"));
    EXPECT_EQ(copy->fullName, QStringLiteral("John Smith"));
    EXPECT_EQ(copy->childName, QStringLiteral("John Smith"));
    EXPECT_EQ(copy->plainName, QStringLiteral("John Smith"));
    EXPECT_EQ(copy->shortName, QStringLiteral("John"));
    EXPECT_EQ(copy->indexName, QStringLiteral("Smith, John"));
    EXPECT_EQ(copy->surname, QStringLiteral("Smith"));
    EXPECT_EQ(copy->multipleBirthNote, QStringLiteral(" (twin)"));
    EXPECT_EQ(copy->multipleBirthGroup, QStringLiteral("A"));
    EXPECT_TRUE(copy->number == (CBigInt128(1) << 80));
    // The relatives are shared, not cloned: the copy points at the same parent object, so that
    // object must outlive it.
    EXPECT_EQ(copy->parent, parent);
    EXPECT_EQ(copy->spouseOf, parent);
    // As in a new entry:
    EXPECT_EQ(copy->sequence, 0);
    EXPECT_TRUE(copy->primaryName.isEmpty());
    // The spouse name was filled in the source and is the one built name that the copy lacks. Code
    // that prints it from a copy has to build it again.
    EXPECT_TRUE(copy->spouseName.isEmpty());
    EXPECT_TRUE(copy->children.isEmpty());
    EXPECT_TRUE(copy->childRelations.isEmpty());
    EXPECT_TRUE(copy->spouses.isEmpty());
    EXPECT_EQ(copy->eventCount, 0);
    EXPECT_EQ(copy->eventOrder, -1);
    EXPECT_TRUE(copy->eventIds.isEmpty());
}

TEST(RepIndividualEntry, ALoopOfParentsEnds)
{
    // Damaged data can make a person his own ancestor.
    for (int mode : {0, 2}) {
        RepEntryWorld world;
        world.context.settings.generationMarkMode = mode;
        world.context.settings.lineageMode = 1;
        CRepIndividual* a = world.Person(1, QStringLiteral("Adam"), QStringLiteral("Smith"), 0);
        CRepIndividual* b = world.Person(2, QStringLiteral("Bob"), QStringLiteral("Brown"), 0);
        // Each is now the other's parent, so a climb without a stop would call itself until the
        // stack ran out. The lists of children stay empty, so no relation phrase comes in.
        a->parent = b;
        b->parent = a;
        a->AssignGenerationMark();
        // The climb from Adam reaches Bob, whose parent Adam is already being worked on. Bob
        // therefore counts as the top of the line and gets 1, and Adam gets one more, 2.
        EXPECT_EQ(a->generationMark, mode == 2 ? 2 : 0) << mode;
        EXPECT_EQ(b->generationMark, mode == 2 ? 1 : 0) << mode;
        a->BuildLineage();
        // Bob's lineage is finished first and names Adam, whose own is still empty at that moment.
        // Adam then puts Bob in front of it, so he appears once in his own line and the text ends
        // there. The surnames differ, so both are written in full.
        EXPECT_EQ(a->lineage, QStringLiteral(" (Bob Brown, Adam Smith)")) << mode;
        EXPECT_EQ(b->lineage, QStringLiteral(" (Adam Smith)")) << mode;
    }
}
