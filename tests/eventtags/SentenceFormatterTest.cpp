// The sentence formatter on a real family database: every example of the
// engine and of its field codes in one table, then the modes (code keeping,
// collection, source tagging), the note loop guard, escaping of record texts
// and the structure errors.
#include "SentenceFixture.h"

#include "eventtags/SentenceCodeTable.h"
#include "foundation/StringLoader.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>

namespace {

// The answers are read from public fields at each call. A test can therefore change them between
// two format() calls without handing the options over again.
class NotesOptions : public SentenceReportOptions
{
public:
    // With 1, a plain [D+L] is taken as place and then date.
    int order = 0;
    // With 0, citation codes leave nothing in the text, even for a citation that counts.
    int notes = 1;
    bool excluded = false;
    int DatePlaceOrder() const override { return order; }
    int CitationNotes() const override { return notes; }
    bool IncludeExcludedCitations() const override { return excluded; }
};

} // namespace

// Every example of the engine and of the field codes. Each row prepares the
// sentence of one event for one principal, may change the context or the
// narrative, and asserts the whole text.
TEST_F(SentenceDbTest, EveryExampleOfTheEngineAndItsCodes)
{
    // The first three values index eventIds below, so both orders must agree. Occupation is
    // resolved separately, since its event is made inside this test.
    enum Event { Birth, Marriage, Baptism, Occupation };
    struct Row
    {
        // Goes into the trace and is the only thing that tells a failing row from the others.
        const char* what;
        Event event;
        const char* sentence;
        // Runs between prepare() and format(), so it can replace anything that prepare() has
        // filled in.
        std::function<void(SentenceDbTest&)> change;
        const char* expected;
        // Last, with a default, so that rows which need no flags can leave it out.
        unsigned flags = 0;
    };
    // Empties only the phrases. The event keeps its date and place, which is why a code that reads
    // the place itself can still write something.
    const auto noDatePlace = [](SentenceDbTest& t) {
        t.context.datePhrase.clear();
        t.context.placePhrase.clear();
    };
    // -1 marks a slot without a person. [S] then fails, and the group around it drops out.
    const auto noSecond = [](SentenceDbTest& t) { t.narrative->SetSlot(CSentenceRefs::kSecond, -1); };
    const auto noDate = [](SentenceDbTest& t) { t.context.datePhrase.clear(); };
    // With the phrase gone, [6L] falls back to the place record and writes "England"; with the
    // phrase present, [6L] as the first place code gives the whole phrase.
    const auto noPlace = [](SentenceDbTest& t) { t.context.placePhrase.clear(); };
    // A phrase brings its own leading blank, so templates write "born[D+L]" without one. This one
    // has no comma, and so [D+L2] puts no [TMR,] between place and date.
    const auto shortPlace = [](SentenceDbTest& t) { t.context.placePhrase = QStringLiteral(" in Leeds"); };
    // The vowel makes the article "an". The word is stored with a capital and written in lower
    // case, so "[0E] [1E]" gives "An engagement", its first capital coming from the start of the
    // sentence.
    const auto vowelWord = [](SentenceDbTest& t) { t.context.eventWord = QStringLiteral("Engagement"); };
    // The event was prepared with 1033, so the German word is set by hand. The language itself
    // reaches the formatter through format(), and there it keeps the noun's capital.
    const auto german = [](SentenceDbTest& t) {
        t.language = 1031;
        t.context.eventWord = QStringLiteral("Taufe");
    };
    const auto roles = [](const char* first, const char* second) {
        // Captures by copy, because the parameters are gone when the row runs. The pointers stay
        // good, as the rows pass string literals.
        return [=](SentenceDbTest& t) {
            const QList<int>& witnesses = t.narrative->Witnesses();
            // Witnesses() lists indexes into the narrative's persons, not record ids. Only Peter's
            // and Paul's roles change; Lucy keeps hers.
            t.narrative->Person(witnesses.at(0))->role = QString::fromUtf8(first);
            t.narrative->Person(witnesses.at(1))->role = QString::fromUtf8(second);
        };
    };
    // Gives [T] a value, which makes the alternative that contains it succeed.
    const auto description = [](SentenceDbTest& t) { t.context.description = QStringLiteral("held in the chapel"); };
    // Set on the event after the phrases were made, so it shows only in codes that read the event
    // while formatting, such as [0L].
    const auto modifier = [](SentenceDbTest& t) { t.events->m_PlaceModifier = QStringLiteral("near"); };
    // Calling an empty std::function throws, so a row without a change still needs a function.
    const auto nothing = [](SentenceDbTest&) {};

    // Expected texts hold the codes the formatter leaves for the report, such as [TMRf] for a full
    // stop, and a no-break space between day and month. The length limit counts the brackets:
    // COMMENT, the colon and 22 digits make 30 characters, with both brackets 32, which is still a
    // code; one digit more makes it text. In [P12345678901] reading stops at the tenth digit, so
    // the message shows the whole code and the remaining "1]" follows as text. An age of 0, as on
    // 1 May 1811, writes nothing and takes the blank before it away.
    const Row rows[] = {
        {"empty [D+L] outside groups writes nothing", Birth, "[P] was born[D+L].", noDatePlace,
            "Anne Smith was born[TMRf]"},
        {"[D+L] fills the sentence", Birth, "[P] was born[D+L].", nothing,
            "Anne Smith was born on 14\u00A0March 1851 in Leeds, Yorkshire, England[TMRf]"},
        {"a group without its person drops with its blank", Marriage, "the [1E] of [P]< and [S]> [D+L]", noSecond,
            "The marriage of John Smith on 3\u00A0June 1850 at St Mary's, Leeds, Yorkshire, England"},
        {"a group with its person stays", Marriage, "the [1E] of [P]< and [S]> [D+L]", nothing,
            "The marriage of John Smith and Mary Jones on 3\u00A0June 1850 at St Mary's, Leeds, Yorkshire, England"},
        {"the second alternative when [T] is empty", Marriage, "<[PP] [1E] was [T]|[P] participated in [E]>", nothing,
            "John Smith participated in a marriage"},
        {"the first alternative when [T] has a value", Marriage, "<[PP] [1E] was [T]|[P] participated in [E]>",
            description, "John Smith's marriage was held in the chapel"},
        {"[!D] suppresses the date here and later", Birth, "[P] was born[!D]; again[D]", nothing,
            "Anne Smith was born; again"},
        {"[D!] writes the date once", Birth, "[P] was born[D!]; again[D]", nothing,
            "Anne Smith was born on 14\u00A0March 1851; again"},
        {"[?L] after [D+L] writes nothing", Birth, "[P] was born[D+L][?L]", nothing,
            "Anne Smith was born on 14\u00A0March 1851 in Leeds, Yorkshire, England"},
        {"[?L] without an earlier place writes it", Birth, "[P] was born[?L]", nothing,
            "Anne Smith was born in Leeds, Yorkshire, England"},
        {"[(D)] lets a group depend on the date", Birth, "[P] was born< [(D)]in the spring>", nothing,
            "Anne Smith was born in the spring"},
        {"[(D)] without a date drops the group", Birth, "[P] was born< [(D)]in the spring>", noDate,
            "Anne Smith was born"},
        {"[Pf] of a woman", Birth, "[Pf] was born", nothing, "Anne Smith was born"},
        {"[Pf] of a man writes nothing, [Pm] does", Marriage, "<[Pf] wed|[Pm] married>", nothing, "John Smith married"},
        {"bracketed plain words stay text", Birth, "[P] read [see the note] and [Smith]", nothing,
            "Anne Smith read [see the note] and [Smith]"},
        {"a code of 32 characters is read", Birth, "[P][COMMENT:1234567890123456789012]", nothing, "Anne Smith"},
        {"a code of 33 characters is text", Birth, "[P] [COMMENT:12345678901234567890123]", nothing,
            "Anne Smith [COMMENT:12345678901234567890123]"},
        {"a tenth digit is an error and the rest is text", Birth, "[P] [P12345678901]", nothing,
            "Anne Smith **UNKNOWN CODE: [P12345678901] **1]"},
        {"a [ET] before a vowel", Occupation, "[P] became a [ET]", nothing, "John Smith became an apprentice"},
        {"a capital vowel takes \"an\" too", Occupation, "[P] became a [ET]",
            [](SentenceDbTest& t) { t.events->m_Type = QStringLiteral("Engineer"); }, "John Smith became an engineer"},
        {"an [ET] before a consonant", Occupation, "[P] became an [ET]",
            [](SentenceDbTest& t) { t.events->m_Type = QStringLiteral("Carpenter"); }, "John Smith became a carpenter"},
        {"[Pid] is the record number, [PID] the indirect object", Birth, "[P] is number [Pid]; give [PID] this",
            nothing, "Anne Smith is number 3; give her this"},
        {"[WW] with three witnesses", Baptism, "[WW] stood", nothing,
            "Peter Brown, Paul Green, and Lucy White[TMR*] stood"},
        {"[WW] with two witnesses", Baptism, "[WW:godparent] stood", nothing,
            "Peter Brown and Paul Green[TMR*] stood"},
        {"[W1] to [W3] name each witness by number, the last too", Baptism, "[W3] signed after [W2] and [W1]",
            nothing, "Lucy White signed after Paul Green and Peter Brown"},
        {"[W4] of three witnesses is unresolved", Baptism, "<[W4] signed|nobody else signed>", nothing,
            "Nobody else signed"},
        {"[WW] after [W1] leaves the first out", Baptism, "[W1] came; [WW] too", nothing,
            "Peter Brown came; Paul Green and Lucy White[TMR*] too"},
        {"[WWR] names the roles, plural for a pair", Baptism, "[WWR]", nothing,
            "Peter Brown and Paul Green, godparents; and Lucy White, witness[TMR*]"},
        {"[W:text] prefers the equal role", Baptism, "[W:godparent]", roles("godparent by proxy", "Godparent"),
            "Paul Green"},
        {"[W:text] takes the first of two beginnings", Baptism, "[W:godparent]",
            roles("godparent by proxy", "godparent in law"), "Peter Brown"},
        {"[W':text] of two beginnings is unresolved", Baptism, "[W':godparent]",
            roles("godparent by proxy", "godparent in law"), "[--?--]"},
        {"[W':text] in a group fails the alternative", Baptism, "<[W':godparent] stood|nobody stood>",
            roles("godparent by proxy", "godparent in law"), "Nobody stood"},
        {"[0E] before a vowel", Birth, "[0E] [1E]", vowelWord, "An engagement"},
        {"[E] gives article and word", Birth, "it was [E]", nothing, "It was a birth"},
        {"German keeps the capital", Birth, "die [1E]", german, "Die Taufe"},
        {"[D+L1] writes date then place", Birth, "[P] was born[D+L1]", nothing,
            "Anne Smith was born on 14\u00A0March 1851 in Leeds, Yorkshire, England"},
        {"[D+L2] writes place, comma code, date", Birth, "[P] was born[D+L2]", nothing,
            "Anne Smith was born in Leeds, Yorkshire, England[TMR,] on 14\u00A0March 1851"},
        {"[D+L2] without a comma in the place", Birth, "[P] was born[D+L2]", shortPlace,
            "Anne Smith was born in Leeds on 14\u00A0March 1851"},
        {"[L] [6L] gives the phrase and the country", Birth, "[P] was born[L] [6L]", nothing,
            "Anne Smith was born in Leeds, Yorkshire, England England"},
        {"[6L] alone gives the whole phrase", Birth, "[P] was born[6L]", nothing,
            "Anne Smith was born in Leeds, Yorkshire, England"},
        {"[6L] without a phrase gives the country", Birth, "[P] was born in [6L]", noPlace,
            "Anne Smith was born in England"},
        {"[0L] gives the preposition alone", Birth, "[P] was born [0L] town", nothing, "Anne Smith was born in town"},
        {"[0L] gives the place modifier", Birth, "[P] was born [0L] town", modifier, "Anne Smith was born near town"},
        {"[AI] gives whole years", Birth, "[P] was born when he was [AI7]", nothing,
            "Anne Smith was born when he was 40"},
        {"[AI] on the birthday itself counts the year", Birth, "[P] was born when he was [AI7]",
            [](SentenceDbTest& t) { t.events->m_SortDate = sortDate(QStringLiteral("2 May 1851")); },
            "Anne Smith was born when he was 41"},
        {"[AI] the day before the birthday", Birth, "[P] was born when he was [AI7]",
            [](SentenceDbTest& t) { t.events->m_SortDate = sortDate(QStringLiteral("1 May 1851")); },
            "Anne Smith was born when he was 40"},
        {"[AI] before a first birthday writes nothing", Birth, "[P] was born when he was [AI7]",
            [](SentenceDbTest& t) { t.events->m_SortDate = sortDate(QStringLiteral("1 May 1811")); },
            "Anne Smith was born when he was"},
        {"flag bit 1: no data, no sentence", Birth, "[P] was born.", noDatePlace, "", CSentenceFormatter::kSuppressEmpty},
        {"flag bit 1: a date is data", Birth, "[P] was born[D].", noPlace, "Anne Smith was born on 14\u00A0March 1851[TMRf]",
            CSentenceFormatter::kSuppressEmpty},
        {"[CHILD] by the sex of the third person", Birth, "[P] had a [child] [O]",
            [](SentenceDbTest& t) {
                // Retells the birth from the father's side: John, the event's first person,
                // becomes the principal in Anne's place.
                t.narrative->SetSlot(CSentenceRefs::kPrincipal, t.narrative->SlotPerson(CSentenceRefs::kEventPerson1));
                // Anne becomes the third person, whose sex turns [child] into "daughter". This
                // must come before the next line, which empties the slot she is read from.
                t.narrative->SetSlot(CSentenceRefs::kThird, t.narrative->SlotPerson(CSentenceRefs::kEventPerson3));
                t.narrative->SetSlot(CSentenceRefs::kEventPerson3, -1);
            },
            "John Smith had a daughter Anne Smith"},
        {"kind-0 and format codes", Birth, "[BOLD][P][BOLD0] [<]x[>] [sic]", nothing, "\\b Anne Smith\\b0  <x> [sic]"},
        {"an unknown TMR code is kept as it stands", Birth, "[P][TMRq]", nothing, "Anne Smith[TMRq]"},
        {"an escaped period", Birth, "[P] wrote 3\\.5", nothing, "Anne Smith wrote 3[TMRb]5"},
    };
    // Indexed by Event. The last entry only fills the place of Occupation and is not used.
    const int eventIds[] = {birth, marriage, baptism, 0};
    // No date and no place, so these sentences depend on the event type alone.
    const int occupation = addDatedEvent(QStringLiteral("OCCU"), john, 0, 0, QString(), 0);
    // Written before prepare() opens the events set, which then reads 'apprentice' from the row.
    // The rows with other types overwrite the field in memory only.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Type] = 'apprentice' WHERE [ID] = ?"), {occupation});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int event = row.event == Occupation ? occupation : eventIds[row.event];
        // Birth and baptism are told about Anne, marriage and occupation about John.
        const int principal = row.event == Birth || row.event == Baptism ? anne : john;
        // The German row leaves 1031 behind, so the language is reset before each row.
        language = 1033;
        prepare(event, principal);
        row.change(*this);
        // The literals contain no-break spaces and are therefore decoded as UTF-8.
        EXPECT_EQ(format(QString::fromUtf8(row.sentence), row.flags), QString::fromUtf8(row.expected));
    }
}

// The INITIAL tag's own templates, as a new database makes them, on a birth,
// a marriage and a witnessed baptism of the fixture family.
TEST_F(SentenceDbTest, InitialTemplatesExpandForABirthAMarriageAndAWitnessedEvent)
{
    CEventTagsSet tags(db);
    tags.Open();
    // Leaves the set on the INITIAL tag, as the next line asserts, so its fields can be copied
    // from there.
    tags.EnsureInitialTag(1033);
    ASSERT_TRUE(tags.IsInitialTag());
    const QString sentence = tags.m_Sentence;
    const QString witnessed = tags.m_Witnessed;
    const QString witnessEvent = tags.m_WitnessEvent;
    // The expected texts below follow from this wording, so a changed template stops the test here
    // and not in each sentence.
    ASSERT_EQ(sentence, QStringLiteral("<[PP] [1E] was [T]|[P] participated in [E]> [D+L]"));

    prepare(birth, anne);
    // A birth has no description of its own here, so [T] is empty and the second alternative is
    // taken.
    EXPECT_EQ(format(sentence), QStringLiteral("Anne Smith participated in a birth on 14\u00A0March 1851 in Leeds, Yorkshire, England"));
    // Prepared again for a fresh context; the description has to be set after this call, or it
    // would be lost.
    prepare(birth, anne);
    context.description = QStringLiteral("registered late");
    EXPECT_EQ(format(sentence),
        QStringLiteral("Anne Smith's birth was registered late on 14\u00A0March 1851 in Leeds, Yorkshire, England"));

    prepare(marriage, john);
    EXPECT_EQ(format(sentence),
        QStringLiteral("John Smith participated in a marriage on 3\u00A0June 1850 at St Mary's, Leeds, Yorkshire, England"));

    // The witness sentence: "[WE]" stands for the tag's witnessed-event text.
    QString witnessSentence = witnessed;
    // The test does the replacement itself, before formatting, so the formatter sees one complete
    // template.
    witnessSentence.replace(QLatin1String("[WE]"), witnessEvent);
    // Person and role are handed in directly. The role is printed as given here, in lower case,
    // and not as the 'Godparent' stored in the witness row.
    const PreviewWitness godparent{peter, QStringLiteral("godparent")};
    // Anne stays the principal of the event, yet the sentence opens with Peter, the witness passed
    // along.
    prepare(baptism, anne, &godparent);
    EXPECT_EQ(format(witnessSentence),
        QStringLiteral("Peter Brown was the godparent at the baptism of Anne Smith on 20\u00A0April 1851 at St Mary's, "
                       "Leeds, Yorkshire, England"));
    // A witness without a role keeps the first wording.
    const int cousin = addPerson(QStringLiteral("Jane /Doe/"), QStringLiteral("F"));
    // The row must exist before prepare() runs for this witness. It takes the sequence number
    // after the fixture's three.
    addWitness(baptism, cousin, QString(), 4);
    const PreviewWitness plain{cousin, QString()};
    prepare(baptism, anne, &plain);
    EXPECT_EQ(format(witnessSentence),
        QStringLiteral("Jane Doe witnessed the baptism of Anne Smith on 20\u00A0April 1851 at St Mary's, Leeds, Yorkshire, "
                       "England"));

    // The preview entry point makes the same sentence from the event alone.
    CEventsSet set(db);
    set.Open();
    ASSERT_TRUE(set.FindByID(baptism));
    QString preview;
    ExpandSentencePreview(preview, witnessSentence, anne, &set, nullptr, kPreviewPlainText, &godparent);
    EXPECT_EQ(preview, QStringLiteral("Peter Brown was the godparent at the baptism of Anne Smith on 20\u00A0April 1851 at "
                                      "St Mary's, Leeds, Yorkshire, England"));
}

// A finished sentence is tidied and ends with the report's end marker and
// the context's sentence end.
TEST_F(SentenceDbTest, AFinishedSentenceEndsWithTheEndMarker)
{
    prepare(birth, anne);
    // Appended as it stands after the two marker codes. It is not expanded: the fixture has no
    // citation 9, and in the template that number would give an error text.
    context.sentenceEnd = QStringLiteral("[S9]");
    EXPECT_EQ(format(QStringLiteral("[P] was born [D+L]"), CSentenceFormatter::kFinishSentence),
        QStringLiteral("Anne Smith was born on 14 March 1851 in Leeds, Yorkshire, England[TMR*][TMR#][S9]"));
}

TEST_F(SentenceDbTest, GroupsKeepTheLastLiteralAlternativeUnlessACodeSucceeds)
{
    // One prepare() serves all the checks, since format() puts the narrative back after each.
    prepare(birth, anne);
    // Neither alternative has a code that could decide, so the last one wins.
    EXPECT_EQ(format(QStringLiteral("[P] <was|is> here")), QStringLiteral("Anne Smith is here"));
    EXPECT_EQ(format(QStringLiteral("[P] <[T]|no text>")), QStringLiteral("Anne Smith no text"));
    // Stays set for the remaining checks, so [T] has a value from here on.
    context.description = QStringLiteral("a farmer");
    EXPECT_EQ(format(QStringLiteral("[P] <[T]|no text>")), QStringLiteral("Anne Smith a farmer"));
    // A code that succeeds beats a literal alternative standing before it.
    EXPECT_EQ(format(QStringLiteral("[P] <literal|[T]>")), QStringLiteral("Anne Smith a farmer"));
    // A nested group in a failed alternative fails with it.
    EXPECT_EQ(format(QStringLiteral("[P]<[C] <x|y>|, done>")), QStringLiteral("Anne Smith, done"));
}

TEST_F(SentenceDbTest, StructureErrorsAreWrittenIntoTheText)
{
    prepare(birth, anne);
    // The open group is still written, and the message follows at the end of the text.
    EXPECT_EQ(format(QStringLiteral("[P] <was born")), QStringLiteral("Anne Smith was born **MISSING: > **"));
    // An unexpected ">" ends the expansion: " was born" does not appear after the message.
    EXPECT_EQ(format(QStringLiteral("[P]> was born")), QStringLiteral("Anne Smith**UNEXPECTED: > **"));
    EXPECT_EQ(format(QStringLiteral("[P] [I999]")), QStringLiteral("Anne Smith **UNKNOWN CODE: [I999] **"));
    // An unknown code, in contrast, is only replaced by its message, and the text after it goes
    // on.
    EXPECT_EQ(format(QStringLiteral("[P4] was")), QStringLiteral("**UNKNOWN CODE: [P4] ** was"));
    // The private passage is never closed. [T] is empty here, so only the message remains of it.
    EXPECT_EQ(format(QStringLiteral("[P] \\{ [T]")), QStringLiteral("Anne Smith **MISSING: \\} **"));
    // A bracket that opens no code is plain text and no error.
    EXPECT_EQ(format(QStringLiteral("[P] [")), QStringLiteral("Anne Smith ["));
}

// Renumbering rebuilds the code from its parts: only the number changes,
// not a leading number or option holding the same digits.
TEST_F(SentenceDbTest, CodeKeepingRenumbersTheCodeNumberOnly)
{
    prepare(birth, anne);
    NestingReport report(db, narrative.get());
    // The key is built as in TranslateRecordNumber: kind times 100000 plus the old number. The
    // numbers need no records behind them, since kept codes are not looked up: the family has no
    // person 11.
    report.map.insert(int(SentenceRecordKind::Place) * 100000 + 1, 7);
    report.map.insert(int(SentenceRecordKind::Individual) * 100000 + 11, 12);
    report.map.insert(int(SentenceRecordKind::Event) * 100000 + 3, 4);
    // In [1L1] the leading 1 stays and the record number becomes 7; in [I11:11] the option after
    // the colon stays. Place 2 has no entry, so the report answers 0 and [L2] keeps its number.
    // The group is copied whole, with neither alternative chosen.
    EXPECT_EQ(format(QStringLiteral("[P] was born [D+L] <[1L1]|here> [I11:11] [GE3] [L2]"), CSentenceFormatter::kKeepCodes,
                  &report),
        QStringLiteral("[P] was born [D+L] <[1L7]|here> [I12:11] [GE4] [L2]"));
}

TEST_F(SentenceDbTest, CollectionListsTheCodesWithTheirModifiers)
{
    // Collection reads the template alone, so no event is prepared and no narrative is needed.
    CSentenceFormatter formatter;
    formatter.SetDatabase(db);
    SentenceCodeUseList uses;
    NotesOptions placeFirst;
    // Any other order than date first would go unnoticed without this, because the two parts of
    // [D+L] are listed separately.
    placeFirst.order = 1;
    EXPECT_EQ(formatter.CollectCodes(QStringLiteral("[PP] was born[D+L] <[W1:godparent]> [?Sf] [0L+] [(T)] [see it]"),
                  &placeFirst, &uses),
        0);
    // Seven uses from six codes, as [D+L] counts twice and [see it] is plain text. The assertion
    // protects the index accesses below.
    ASSERT_EQ(uses.size(), 7);
    // [PP] is no code of its own: it is P with the possessive form.
    EXPECT_EQ(uses[0].code, kCodeP);
    EXPECT_EQ(uses[0].nameForm, CSentenceRefs::kFormPossessive);
    EXPECT_EQ(uses[1].code, kCodeL); // place first, by the options
    EXPECT_EQ(uses[2].code, kCodeD);
    // Codes inside a group are listed like those outside, whichever alternative would win.
    EXPECT_EQ(uses[3].code, kCodeW);
    EXPECT_EQ(uses[3].number, 1);
    // The options keep their colon.
    EXPECT_EQ(uses[3].options, QStringLiteral(":godparent"));
    EXPECT_EQ(uses[4].code, kCodeS);
    // "?" becomes onlyOnce, and the trailing "f" becomes the gender filter.
    EXPECT_TRUE(uses[4].onlyOnce);
    EXPECT_EQ(uses[4].genderFilter, QLatin1Char('f'));
    EXPECT_EQ(uses[5].code, kCodeL);
    // 0 is a real leading number here, as in [0L], which writes the preposition alone. The "+"
    // goes into the reference mode and not into the options.
    EXPECT_EQ(uses[5].leadingNumber, 0);
    EXPECT_EQ(uses[5].referenceMode, CSentenceRefs::kModeShortName);
    EXPECT_EQ(uses[6].code, kCodeT);
    // The parentheses of [(T)] only set this flag; the code is still T.
    EXPECT_TRUE(uses[6].test);
}

TEST_F(SentenceDbTest, ANoteThatExpandsItselfPrintsTheLoopText)
{
    // The note contains the code that prints it, so its expansion reaches itself.
    addNote(QStringLiteral("I"), anne, QStringLiteral("G"), QStringLiteral("Born at home [GI3]"));
    // The templates name the person as a literal 3, so the test is meaningful only with this id.
    ASSERT_EQ(anne, 3);
    prepare(birth, anne);
    NestingReport report(db, narrative.get());
    // The outer [GI3] sends the note through the report's ExpandMarkupText, which formats it
    // again. The inner [GI3] is met while the first is still being expanded, and the loop text is
    // written in its place.
    EXPECT_EQ(format(QStringLiteral("[P]: [GI3]"), 0, &report),
        QStringLiteral("Anne Smith: Born at home ** LOOP REFERENCE **"));
    // Keys are held only during an expansion. One left behind would make the next use of the note
    // look like a loop.
    EXPECT_TRUE(CSentenceFormatter::LoopKeysForTesting().isEmpty());
    // Outside a report the note is its text.
    EXPECT_EQ(format(QStringLiteral("[GI3]")), QStringLiteral("Born at home [GI3]"));
}

// A nested expansion that fails gives its note back: the next expansion of
// the same note is not taken for a loop.
TEST_F(SentenceDbTest, AFailedNestedExpansionReleasesTheLoopGuard)
{
    addNote(QStringLiteral("I"), anne, QStringLiteral("G"), QStringLiteral("Born at home"));
    prepare(birth, anne);
    NestingReport report(db, narrative.get());
    report.throwNext = true;
    // The exception does not leave format(): its message goes into the text where the note would
    // stand, and the text before it is kept.
    EXPECT_EQ(format(QStringLiteral("[P]: [GI3]"), 0, &report), QStringLiteral("Anne Smith: **UNKNOWN CODE: disk I/O error **"));
    EXPECT_TRUE(CSentenceFormatter::LoopKeysForTesting().isEmpty());
    // The report throws just once, so this call succeeds if the guard has been released.
    EXPECT_EQ(format(QStringLiteral("[P]: [GI3]"), 0, &report), QStringLiteral("Anne Smith: Born at home"));
}

TEST_F(SentenceDbTest, RecordTextsAreEscapedForRichText)
{
    // The name holds braces and a single backslash, the characters that mean something in rich
    // text. The id is given outright so that the test can use 50 below.
    db->Execute(QStringLiteral("INSERT INTO [Individuals] ([ID], [Name], [Sex]) VALUES (50, 'Bob {the} /Back\\slash/', 'M')"));
    const int odd = 50;
    // Under Leeds, at the same level as the church, so its phrase also starts with "at".
    const int site = addPlaceName(leeds, 6, QStringLiteral("Hall {North}"));
    const int event = addDatedEvent(QStringLiteral("DEAT"), odd, 0, 0, QStringLiteral("1 May 1900"), site);
    // Stores a\b with one backslash. This has to happen before prepare() reads the event.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Text] = 'a\\b' WHERE [ID] = ?"), {event});
    prepare(event, odd);
    // Phrase and description are escaped by prepare() already. The formatter must not escape them
    // again, and the full text below shows each brace with one backslash.
    EXPECT_EQ(context.placePhrase, QStringLiteral(" at Hall \\{North\\}, Leeds, Yorkshire, England"));
    EXPECT_EQ(context.description, QStringLiteral("a\\\\b"));
    EXPECT_EQ(format(QStringLiteral("[P] died[L]; [1L], [T]")),
        QStringLiteral("Bob \\{the\\} Back\\\\slash died at Hall \\{North\\}, Leeds, Yorkshire, England; Hall "
                       "\\{North\\}, a\\\\b"));
}

TEST_F(SentenceDbTest, CitationsBecomeNoteCodesOnlyWhenTheReportAsksAndTheCitationCounts)
{
    prepare(birth, anne);
    NotesOptions options;
    // The context keeps a pointer, so later changes to the options count at once. Another
    // prepare() would reset it.
    context.reportOptions = &options;
    NestingReport report(db, narrative.get());
    const QString cited = QStringLiteral("[P] was born[S%1].").arg(citation);
    // The citation number stands between the opening and closing note codes, in front of the full
    // stop.
    EXPECT_EQ(format(cited, 0, &report), QStringLiteral("Anne Smith was born[TMR+]%1;[TMR-][TMRf]").arg(citation));
    // The report is told of the citation exactly once.
    EXPECT_EQ(report.cited, QList<int>{citation});
    // Keeping citations writes the code back as it was, while the rest of the sentence is expanded
    // as usual.
    EXPECT_EQ(format(cited, CSentenceFormatter::kKeepCitations, &report),
        QStringLiteral("Anne Smith was born[S%1][TMRf]").arg(citation));
    // The exclude mark is set on this citation and the options do not ask for such ones, so only
    // the code disappears.
    EXPECT_EQ(format(QStringLiteral("[P] was born[S%1].").arg(excludedCitation), 0, &report),
        QStringLiteral("Anne Smith was born[TMRf]"));
    // The same text now yields a note.
    options.excluded = true;
    EXPECT_EQ(format(QStringLiteral("[P] was born[S%1].").arg(excludedCitation), 0, &report),
        QStringLiteral("Anne Smith was born[TMR+]%1;[TMR-][TMRf]").arg(excludedCitation));
    // A citation of a hidden source counts as excluded.
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name], [Flags]) VALUES ('Private letters', 128)"));
    const int hiddenSource = int(db->GetLastInsertRowId());
    // The citation itself is not excluded; the flag 128 of its source alone makes it count so.
    db->Execute(QStringLiteral("INSERT INTO [Citations] ([Source Ref], [Exclude]) VALUES (?, 0)"), {hiddenSource});
    const int hidden = int(db->GetLastInsertRowId());
    const QString hiddenCited = QStringLiteral("[P] was born[S%1].").arg(hidden);
    EXPECT_EQ(format(hiddenCited, 0, &report), QStringLiteral("Anne Smith was born[TMR+]%1;[TMR-][TMRf]").arg(hidden))
        << "shown while the report takes excluded citations";
    options.excluded = false;
    // Earlier calls have added to the list, so it is emptied to show that the next one adds
    // nothing.
    report.cited.clear();
    EXPECT_EQ(format(hiddenCited, 0, &report), QStringLiteral("Anne Smith was born[TMRf]"));
    EXPECT_TRUE(report.cited.isEmpty());
    // Switches the notes off altogether: the ordinary citation that gave a note above now leaves
    // nothing.
    options.notes = 0;
    EXPECT_EQ(format(cited, 0, &report), QStringLiteral("Anne Smith was born[TMRf]"));
    // A number without a record is an error even with notes off and without a report.
    EXPECT_EQ(format(QStringLiteral("[P] was born[S999]")), QStringLiteral("Anne Smith was born**UNKNOWN CODE: [S999] **"));
}

TEST_F(SentenceDbTest, SourceTaggingMarksValuesOutsideGroups)
{
    prepare(birth, anne);
    // A value is followed by its source code: [TDBV] value [TDBC] code [TDBE]. The group is marked
    // once as a whole, with its chosen text "here" as the value and the complete group as the
    // source, so [T] inside gets no marks of its own. Plain text between codes stays unmarked.
    EXPECT_EQ(format(QStringLiteral("[P] was born[D] <in [T]|here>"), CSentenceFormatter::kSourceTagging),
        QStringLiteral("[TDBV]Anne Smith[TDBC][P][TDBE] was born[TDBV] on 14\u00A0March 1851[TDBC][D][TDBE] [TDBV]here[TDBC]<in "
                       "[T]|here>[TDBE]"));
}

TEST_F(SentenceDbTest, LaterMentionsUsePronounsUnlessAvoided)
{
    prepare(birth, anne);
    // The first mention gives the full name, the next ones "She" and "Her", with a capital at the
    // start of a sentence. After "with" the short name is used, [P+] asks for it outright, and
    // [P=] forces the pronoun.
    EXPECT_EQ(format(QStringLiteral("[P] was born. [P] grew up. [PP] home; with [P] and [P+] and [P=]")),
        QStringLiteral("Anne Smith was born[TMRf] She grew up[TMRf] Her home; with Anne and Anne and she"));
}

// The words after which a person is named rather than given a pronoun come
// from the loaded strings: a reload of the strings is followed at once.
TEST_F(SentenceDbTest, WordsThatAvoidPronounsFollowTheLoadedStrings)
{
    prepare(birth, anne);
    const QString sentence = QStringLiteral("[P] was born. Born with [P], as [P]");
    // With the strings as loaded, both "with" and "as" call for the name.
    EXPECT_EQ(format(sentence), QStringLiteral("Anne Smith was born[TMRf] Born with Anne, as Anne"));

    // Remembered before the load below, since the test must return to this language at its end.
    const QString code = UiLanguageCode();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("TamrixENU.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Replaces string 41595 by a list that holds only AS between semicolons, so "with" is no
    // longer one of the words.
    file.write("TamrixENU 1.0\n41595=;AS;\n");
    // Closed before loading, so that the written bytes are in the file.
    file.close();
    ASSERT_TRUE(LoadUiLanguageFile(path));
    // The strings are shared by the whole program, and tests that run later would otherwise work
    // with this short list.
    const auto restore = qScopeGuard([&] { LoadUiLanguageFile(code); });
    // "with" now lets the pronoun through, while "as" still calls for the name, whatever its case
    // in the list.
    EXPECT_EQ(format(sentence), QStringLiteral("Anne Smith was born[TMRf] Born with she, as Anne"));
}

// A name record's code shows that name (not the person's principal one),
// formatted with the report's name options and style.
TEST_F(SentenceDbTest, ANameCodeFormatsItsNameWithTheReportsNameOptions)
{
    // Like NotesOptions, it answers from fields, so one object serves all the cases below.
    class ReportNames : public SentenceReportOptions
    {
    public:
        int options = 0;
        int style = 0x03;
        int NameOptions() const override { return options; }
        int NameStyle() const override { return style; }
    } report;
    // A second name of John, whose id goes into the code. The sentence is prepared for Anne, which
    // shows that [N] does not depend on the principal.
    const int alias = addName(john, QStringLiteral("Jack /Smythe/"), 0, false);
    prepare(birth, anne);
    const QString sentence = QStringLiteral("[N%1] was her father.").arg(alias);
    // Without report options the name is written in full and without capitals.
    EXPECT_EQ(format(sentence), QStringLiteral("Jack Smythe was her father[TMRf]"));
    // Only after prepare(), which starts with a fresh context.
    context.reportOptions = &report;
    // The capital styles are added to the base value 0x03 as further bits, while leaving out the
    // given name is an option and not a style.
    const struct {
        int options;
        int style;
        const char* expected;
    } cases[] = {
        {0, 0x03, "Jack Smythe was her father[TMRf]"},
        {0, 0x03 | CIndividualsSet::kStyleSurnameCapitals, "Jack SMYTHE was her father[TMRf]"},
        {0, 0x03 | CIndividualsSet::kStyleAllCapitals, "JACK SMYTHE was her father[TMRf]"},
        {CIndividualsSet::kNameSurnameOnly, 0x03, "Smythe was her father[TMRf]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Changed in place; the context already points to this object.
        report.options = c.options;
        report.style = c.style;
        EXPECT_EQ(format(sentence), QString::fromUtf8(c.expected));
    }
    // Compares the first 13 characters only, enough to recognise the message for an unknown code.
    EXPECT_EQ(format(QStringLiteral("[N99999] was her father.")).left(13), QStringLiteral("**UNKNOWN COD"));
}
