// The narrative person tracker: how persons are named again, punctuation,
// clauses, partner words, roles and states, places and told events.
#include "RepEntryFixture.h"

#include "reports/NarrativePersonRefs.h"
#include "reports/ReportSentenceRefs.h"

#include "foundation/StringLoader.h"

#include <gtest/gtest.h>

namespace {

// Tests the tracker that decides how a person is named each time the text mentions them.
// MarkPerson gives a person an entry and a role, GetReference returns the wording and moves the
// entry on to its next form, and AppendPunctuation ends or continues the sentence. The last
// subject, the open-sentence flag and each entry's next form connect these calls, so the results
// depend on their order. Tests therefore often set such fields directly to reach a given state.
// The last test reads the same entries through the view used by the sentence engine.
class NarrativeRefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected English words come from this file; a failure here ends the setup, and the
        // test body does not run.
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        // With both index settings on, references carry a hidden index entry. Tests that want the
        // bare wording switch makeIndex off.
        world.context.settings.makeIndex = true;
        world.context.settings.personIndex = true;
        john = world.Person(10, QStringLiteral("John"), QStringLiteral("Smith"), 0);
        mary = world.Person(11, QStringLiteral("Mary"), QStringLiteral("Jones"), 1);
        // Sex 2 is unknown: this person gets no pronoun until a sex is inferred from a partner.
        pat = world.Person(12, QStringLiteral("Pat"), QStringLiteral("Green"), 2);
        refs.language = LANG_ENGLISH_US;
    }

    // Builds the RTF index entry expected behind a reference, with surname and given name split by
    // an escaped colon: Smith and John give {\xe \v {Smith\:John}}.
    static QString Xe(const char* surname, const char* given)
    {
        return QStringLiteral("{\\xe \\v {%1\\:%2}}").arg(QString::fromUtf8(surname), QString::fromUtf8(given));
    }

    RepEntryWorld world{CGenDoc::kRtf};
    CRepIndividual* john = nullptr;
    CRepIndividual* mary = nullptr;
    CRepIndividual* pat = nullptr;
    CNarrativeRefs refs;
};

} // namespace

TEST_F(NarrativeRefsTest, NewTrackerIsEmpty)
{
    // 128 is not in the list because group members are kept in a list of their own and have no
    // single slot.
    for (int kind : {1, 2, 4, 8, 16, 32, 64, 256, 512})
        EXPECT_EQ(refs.Slot(kind), -1) << kind;
    // -1 stands for nobody, since 0 is a valid index into persons.
    EXPECT_EQ(refs.lastSubject, -1);
    EXPECT_EQ(refs.inSentence, 0);
    EXPECT_EQ(refs.conjunctionUsed, 0);
    EXPECT_EQ(refs.report, nullptr);
    EXPECT_EQ(refs.currentEvent, nullptr);
    EXPECT_TRUE(refs.persons.isEmpty());
}

TEST_F(NarrativeRefsTest, FullNameThenPronounThenShortName)
{
    const int j = refs.MarkPerson(CNarrativeRefs::kPrincipal, john, -1);
    const int m = refs.MarkPerson(CNarrativeRefs::kPartner, mary, j);
    QString text;
    struct Step {
        int who;
        bool endSentence; // a sentence end appended before the reference
        const char* reference;
    };
    const QString xeJohn = Xe("Smith", "John");
    // A first mention gives the full name. After that the last subject becomes a pronoun, and
    // anybody else the short name. The pronoun gets a capital only when a sentence end came before
    // it, as in the third step.
    const Step steps[] = {
        {j, false, "John Smith"},
        {j, false, "he"},
        {j, true, "He"},
        {m, false, "Mary Jones"},
        {j, false, "John"}, // no longer the last subject
        {j, false, "he"},
        {m, true, "Mary"}, // John was the last subject
        {m, false, "she"},
        {m, true, "She"},
    };
    int n = 0;
    for (const Step& step : steps) {
        if (step.endSentence)
            refs.AppendPunctuation(text, 0, QString(), 0);
        const QString reference = refs.GetReference(step.who, 0, -1, -1, 0);
        // The index entry follows the pronouns too, not just the names.
        const QString entry = step.who == j ? xeJohn : Xe("Jones", "Mary");
        EXPECT_EQ(reference.toStdString(), (QString::fromUtf8(step.reference) + entry).toStdString()) << "step " << n;
        // Each reference makes its person the last subject, and the next step builds on that.
        EXPECT_EQ(refs.lastSubject, step.who) << "step " << n;
        EXPECT_EQ(refs.inSentence, 1) << "step " << n;
        text += reference;
        ++n;
    }
    // John's last reference was "he", form 4, and form 4 is also what he would get next; whether
    // it comes out as a pronoun still depends on the last subject.
    EXPECT_EQ(refs.persons.at(j).nextForm, 4);
    EXPECT_EQ(refs.persons.at(j).lastForm, 4);
}

TEST_F(NarrativeRefsTest, PronounCasesAndTheirFallback)
{
    const int j = refs.MarkPerson(CNarrativeRefs::kPrincipal, john, -1);
    const int m = refs.MarkPerson(CNarrativeRefs::kPartner, mary, j);
    // Pat's sex stays unknown because no partner is given to infer it from, which leads to the
    // fallback rows.
    const int p = refs.AddPerson(CNarrativeRefs::kEventOther, pat, -1);
    world.context.settings.makeIndex = false;
    struct Case {
        int who;
        int grammaticalCase;
        const char* text;
    };
    // Without a known sex the short name replaces the pronoun. Only the possessive, case 2,
    // changes it to "Pat's"; the reflexive, case 5, leaves plain "Pat".
    const Case cases[] = {
        {j, 0, "he"}, {j, 2, "his"}, {j, 3, "him"}, {j, 4, "him"}, {j, 5, "himself"},
        {m, 0, "she"}, {m, 2, "her"}, {m, 3, "her"}, {m, 5, "herself"},
        {p, 0, "Pat"}, {p, 2, "Pat's"}, {p, 5, "Pat"},
    };
    for (const Case& c : cases) {
        // Keeps the sentence open, otherwise the pronoun would begin with a capital.
        refs.inSentence = 1;
        // Forced, because the person asked for is not the last subject in the first row of each
        // group.
        EXPECT_EQ(refs.GetReference(c.who, CNarrativeRefs::kForcePronoun, 4, -1, c.grammaticalCase).toStdString(), c.text)
            << c.who << " case " << c.grammaticalCase;
    }
    // Pronoun flags: 0x04 asks for the short name, 0x20 leaves it out.
    refs.GetReference(j, 0, 3, -1, 0);
    EXPECT_EQ(refs.GetReference(j, CNarrativeRefs::kNoPronoun, 4, -1, 0), QStringLiteral("John"));
    EXPECT_EQ(refs.GetReference(j, 0, 4, -1, 0), QStringLiteral("he"));
    EXPECT_EQ(refs.GetReference(j, CNarrativeRefs::kUnderstoodSubject, 4, -1, 0), QString());
    // The pronoun of someone else than the last subject only when forced.
    EXPECT_EQ(refs.GetReference(m, 0, 4, -1, 0), QStringLiteral("Mary"));
    // Forcing wins over kNoPronoun, and also over Mary now being the last subject.
    EXPECT_EQ(refs.GetReference(j, CNarrativeRefs::kForcePronoun | CNarrativeRefs::kNoPronoun, 4, -1, 0), QStringLiteral("he"));
}

TEST_F(NarrativeRefsTest, NamesEndingInAFullStopAndTheUnknownMarker)
{
    CRepIndividual* junior = world.Person(20, QStringLiteral("John"), QStringLiteral("Smith Jr."), 0);
    junior->indexName = QStringLiteral("Smith Jr., John");
    const int j = refs.MarkPerson(1, junior, -1);
    // The full stop leaves the end of the visible name and the code [TMRa] follows the index entry
    // instead. Inside the index entry "Smith Jr." keeps its stop.
    EXPECT_EQ(refs.GetReference(j, 0, 1, -1, 0), QStringLiteral("John Smith Jr") + Xe("Smith Jr.", "John") + QStringLiteral("[TMRa]"));

    CRepIndividual nameless(&world.context, 1);
    const int n = refs.MarkPerson(1, &nameless, -1);
    // Emptied by hand so that neither name can stand in for the other.
    refs.persons[n].fullName.clear();
    refs.persons[n].secondName.clear();
    EXPECT_EQ(refs.GetReference(n, 0, 1, -1, 0), QString()) << "the marker is dropped";
    EXPECT_EQ(refs.GetReference(n, CNarrativeRefs::kKeepUnknown, 3, -1, 0), QStringLiteral("[--?--]"));
    // The next form stays at 1, so a name that turns up later would still be given in full.
    EXPECT_EQ(refs.persons.at(n).nextForm, 1) << "an unknown name does not count as named";
    EXPECT_EQ(refs.GetReference(-1, 0, 1, -1, 0), QString());
    EXPECT_EQ(refs.GetReference(-1, CNarrativeRefs::kKeepUnknown, 1, -1, 0), QStringLiteral("[--?--]"));
    // An index past the end is treated like -1: it gives the unknown marker when that is asked
    // for.
    EXPECT_EQ(refs.GetReference(99, CNarrativeRefs::kKeepUnknown, 1, -1, 0), QStringLiteral("[--?--]"));
}

TEST_F(NarrativeRefsTest, LookingOnlyChangesNothing)
{
    const int j = refs.MarkPerson(1, john, -1);
    const QString first = refs.GetReference(j, CNarrativeRefs::kLookOnly, -1, -1, 0);
    const QString second = refs.GetReference(j, CNarrativeRefs::kLookOnly, -1, -1, 0);
    EXPECT_EQ(first, QStringLiteral("John Smith") + Xe("Smith", "John"));
    // Looking twice gives the full name twice; an ordinary call would have moved on to "he".
    EXPECT_EQ(second, first);
    EXPECT_EQ(refs.persons.at(j).nextForm, 1);
    EXPECT_EQ(refs.inSentence, 0);
    EXPECT_EQ(refs.lastSubject, -1);
    // An explicit form and case are followed while looking, without counting as a mention.
    EXPECT_EQ(refs.GetReference(j, CNarrativeRefs::kLookOnly, 3, -1, 2), QStringLiteral("John's") + Xe("Smith", "John"));
}

TEST_F(NarrativeRefsTest, OtherFormsAndTheSexFilter)
{
    world.context.settings.makeIndex = false;
    const int j = refs.MarkPerson(1, john, -1);
    // By default the second name equals the full name, so it needs a value of its own before form
    // 2 can be told apart from form 1.
    refs.persons[j].secondName = QStringLiteral("Johnny");
    refs.persons[j].customText = QStringLiteral("the miller");
    struct Case {
        int form;
        int grammaticalCase;
        const char* text;
    };
    // Forms 1, 2, 3 and 7 give the full, second, short and custom texts, and form 6 the general
    // word. Form 4, the pronoun, is left to its own test. The possessive ending is added to the
    // custom text as well as to names.
    const Case cases[] = {
        {0, 0, ""}, {1, 2, "John Smith's"}, {2, 0, "Johnny"}, {3, 0, "John"}, {5, 0, ""}, {6, 0, "someone"},
        {7, 0, "the miller"}, {7, 2, "the miller's"}, {9, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refs.GetReference(j, 0, c.form, -1, c.grammaticalCase).toStdString(), c.text) << "form " << c.form;
    // A sex filter that does not fit gives nothing and opens no sentence.
    refs.inSentence = 0;
    // Cleared so that the checks below can tell whether the filtered call opened a sentence; the
    // forms above have already done so.
    refs.lastSubject = -1;
    // The fourth argument is the sex wanted, with -1 for any. John has sex 0, so 1 yields nothing
    // and 0 yields his name.
    EXPECT_EQ(refs.GetReference(j, 0, 3, 1, 0), QString());
    EXPECT_EQ(refs.inSentence, 0);
    EXPECT_EQ(refs.GetReference(j, 0, 3, 0, 0), QStringLiteral("John"));
    // Form 0 turns a sentence end into a clause.
    refs.lastPunctuation = 0;
    refs.GetReference(j, 0, 0, -1, 0);
    // 5 is the semicolon kind, so what follows counts as a continuation and not as a new sentence.
    EXPECT_EQ(refs.lastPunctuation, 5);
}

TEST_F(NarrativeRefsTest, SuffixAndIndexEntryOfTheFullName)
{
    const int j = refs.MarkPerson(1, john, -1);
    refs.persons[j].nameSuffix = QStringLiteral(" (b. 1900)");
    // The suffix comes last, after the index entry, and not directly behind the name.
    EXPECT_EQ(refs.GetReference(j, 0, 1, -1, 0), QStringLiteral("John Smith") + Xe("Smith", "John") + QStringLiteral(" (b. 1900)"));
    // Form 6 never carries the index entry.
    EXPECT_EQ(refs.GetReference(j, 0, 6, -1, 0), QStringLiteral("someone"));
}

TEST_F(NarrativeRefsTest, Punctuation)
{
    // The last two fields are the expected state after the call: whether the sentence is still
    // open and whether a conjunction was used.
    struct Case {
        const char* what;
        const char* text;
        int kind;
        const char* literal;
        int sex;
        const char* result;
        int stillOpen;
        int conjunction;
    };
    // A sentence end normally closes with a blank, but not after a line break or when the text
    // ends in [TMRc]; text that is nothing but [TMRc] does get one. Kind 0 alone closes the
    // sentence: an unlisted kind such as 9 writes the same stop and leaves it open. "and", "or"
    // and "who" set the conjunction flag. A literal already at the end of the text is not
    // repeated.
    const Case cases[] = {
        {"sentence end", "He lived", 0, "", 0, "He lived[TMR.][TMR#] ", 0, 0},
        {"after a line break", "He lived\\line ", 0, "", 0, "He lived\\line [TMR.][TMR#]", 0, 0},
        {"after a line code", "He lived[TMRc]", 0, "", 0, "He lived[TMRc][TMR.][TMR#]", 0, 0},
        {"exactly a line code", "[TMRc]", 0, "", 0, "[TMRc][TMR.][TMR#] ", 0, 0},
        {"and", "He", 1, "", 0, "He[TMR#] and ", 1, 1},
        {"or", "He", 2, "", 0, "He[TMR#] or ", 1, 1},
        {"comma", "He", 3, "", 0, "He[TMR,][TMR#] ", 1, 0},
        {"who", "Mary", 4, "", 1, "Mary[TMR,][TMR#] who ", 1, 1},
        {"semicolon", "He", 5, "", 0, "He[TMR;][TMR#] ", 1, 0},
        {"colon", "He", 6, "", 0, "He[TMR:][TMR#] ", 1, 0},
        {"literal", "He", 7, "!", 0, "He[TMR#]!", 1, 0},
        {"literal already there", "He!", 7, "!", 0, "He![TMR#]", 1, 0},
        {"no literal", "He", 7, "", 0, "He[TMR#]", 1, 0},
        {"other kind", "He lived", 9, "", 0, "He lived[TMR.][TMR#] ", 1, 0},
        {"other kind after a line break", "He lived\\line ", 9, "", 0, "He lived\\line [TMR.][TMR#]", 1, 0},
    };
    for (const Case& c : cases) {
        // Needed for every row, since kind 0 closes the sentence and punctuation outside a
        // sentence is ignored.
        refs.inSentence = 1;
        refs.conjunctionUsed = 0;
        QString text = QString::fromUtf8(c.text);
        // The return value is -1 for each kind in the table; the result is in the text and the
        // tracker fields.
        EXPECT_EQ(refs.AppendPunctuation(text, c.kind, QString::fromUtf8(c.literal), c.sex), -1);
        EXPECT_EQ(text.toStdString(), c.result) << c.what;
        EXPECT_EQ(refs.inSentence, c.stillOpen) << c.what;
        EXPECT_EQ(refs.conjunctionUsed, c.conjunction) << c.what;
        EXPECT_EQ(refs.lastPunctuation, c.kind) << c.what;
    }
    // Outside a sentence nothing happens.
    refs.inSentence = 0;
    refs.lastPunctuation = 3;
    QString text = QStringLiteral("He lived");
    refs.AppendPunctuation(text, 0, QString(), 0);
    EXPECT_EQ(text, QStringLiteral("He lived"));
    // The ignored call does not even record its kind: 3 stays.
    EXPECT_EQ(refs.lastPunctuation, 3);
}

TEST_F(NarrativeRefsTest, MarkingFindsTheEntryAndInfersTheSex)
{
    const int j = refs.MarkPerson(CNarrativeRefs::kPrincipal, john, -1);
    // John has sex 0, so Pat, whose own sex is unknown, is entered with 1.
    const int p = refs.MarkPerson(CNarrativeRefs::kPartner, pat, j);
    EXPECT_EQ(refs.persons.at(p).sex, 1) << "the partner of a man";
    // The link goes one way: marking Pat as John's partner does not change John's entry.
    EXPECT_EQ(refs.persons.at(j).partner, -1);
    EXPECT_EQ(refs.persons.at(p).partner, j);
    EXPECT_EQ(refs.Slot(2), p);
    // Marked again later: the same entry, the inferred sex kept.
    const int again = refs.MarkPerson(CNarrativeRefs::kEventSpouse, pat, -1);
    EXPECT_EQ(again, p);
    EXPECT_EQ(refs.persons.at(p).sex, 1);
    // Roles add up as bits on the one entry, so an earlier role is not lost when a new one is
    // marked.
    EXPECT_EQ(refs.persons.at(p).kinds, unsigned(CNarrativeRefs::kPartner | CNarrativeRefs::kEventSpouse));
    EXPECT_EQ(refs.persons.size(), 2);
    // No inference for other kinds, nor from a person of unknown sex.
    CNarrativeRefs other;
    const int m = other.MarkPerson(1, mary, -1);
    // A sentence person takes no sex from the index given, so Pat stays at 2 in this tracker.
    const int witness = other.MarkPerson(CNarrativeRefs::kSentencePerson, pat, m);
    EXPECT_EQ(other.persons.at(witness).sex, 2);
    // The inference also works without a person: beside Mary, sex 1, the new entry gets 0.
    const int q = other.AddPerson(CNarrativeRefs::kEventPrimary, nullptr, m);
    EXPECT_EQ(other.persons.at(q).sex, 0) << "the partner of a woman";
    // The witness has unknown sex, so there is nothing to take the opposite of and 2 remains.
    const int r = other.AddPerson(CNarrativeRefs::kEventPrimary, nullptr, witness);
    EXPECT_EQ(other.persons.at(r).sex, 2);
    // A null person always makes a new entry; an entry without a person.
    EXPECT_NE(other.MarkPerson(8, nullptr, -1), other.MarkPerson(8, nullptr, -1));
    // An entry without a person has id 0 and empty texts, and it still takes up a position in
    // persons.
    EXPECT_EQ(other.persons.last().id, 0);
    EXPECT_TRUE(other.persons.last().fullName.isEmpty());
    // Kind 4 sets the other party, kind 128 the group.
    const int o = refs.MarkPerson(CNarrativeRefs::kOtherParty, mary, j);
    EXPECT_EQ(refs.persons.at(o).otherParty, j);
    refs.MarkPerson(CNarrativeRefs::kGroupMember, mary, -1);
    refs.MarkPerson(CNarrativeRefs::kGroupMember, mary, -1);
    // The group list keeps repeats: marking Mary twice lists her index twice, though she has only
    // one entry.
    EXPECT_EQ(refs.groupMembers, (QList<qint32>{o, o}));
    // The copied names of the entry.
    EXPECT_EQ(refs.persons.at(j).id, 10);
    EXPECT_EQ(refs.persons.at(j).fullName, QStringLiteral("John Smith"));
    EXPECT_EQ(refs.persons.at(j).secondName, QStringLiteral("John Smith"));
    EXPECT_EQ(refs.persons.at(j).shortName, QStringLiteral("John"));
    // Being marked does not count as being named, so the next reference is still the full name.
    EXPECT_EQ(refs.persons.at(j).nextForm, 1);
}

TEST_F(NarrativeRefsTest, StatesAndClearing)
{
    const int j = refs.MarkPerson(CNarrativeRefs::kPrincipal, john, -1);
    const int m = refs.MarkPerson(CNarrativeRefs::kFocus, mary, -1);
    refs.MarkPerson(CNarrativeRefs::kGroupMember, pat, -1);
    refs.MarkPerson(CNarrativeRefs::kFieldCodePerson, pat, -1);
    // Saves the slots and the group list as they are now. What follows changes both, so that the
    // pop has something to restore.
    refs.PushState();
    EXPECT_EQ(refs.ClearKind(CNarrativeRefs::kAllSingleRoles), -1);
    EXPECT_EQ(refs.Slot(1), -1);
    EXPECT_EQ(refs.Slot(256), -1);
    EXPECT_EQ(refs.Slot(512), m) << "the focus stays";
    EXPECT_EQ(refs.groupMembers.size(), 1) << "the group stays";
    refs.MarkPerson(CNarrativeRefs::kPrincipal, mary, -1);
    // The group has to be cleared by its own kind, since kAllSingleRoles leaves it alone.
    refs.ClearKind(CNarrativeRefs::kGroupMember);
    EXPECT_TRUE(refs.groupMembers.isEmpty());
    // Marked between push and pop to show which slot keeps the newer person.
    const int field = refs.MarkPerson(CNarrativeRefs::kFieldCodePerson, john, -1);
    refs.PopState();
    // John is principal again although Mary was marked in between, and the emptied group has its
    // one member back.
    EXPECT_EQ(refs.Slot(1), j);
    EXPECT_EQ(refs.Slot(512), m);
    EXPECT_EQ(refs.groupMembers.size(), 1);
    EXPECT_EQ(refs.Slot(256), field) << "the field-code slot is not saved";
    // Each pop takes its state off the stack, so pushes and pops have to be paired.
    EXPECT_TRUE(refs.savedStates.isEmpty());
    refs.ClearKind(512);
    EXPECT_EQ(refs.Slot(512), -1);
    refs.ClearKind(3); // no such kind
    // As bits, 3 would be principal and partner together, but clearing does not split it up and
    // John stays principal.
    EXPECT_EQ(refs.Slot(1), j);
}

TEST_F(NarrativeRefsTest, Clauses)
{
    // A clause number n picks item n - 2 of this list, so 2 is the first item and 4 the last.
    // Number 0 uses the label passed in.
    const QStringList labels{QStringLiteral("as a child"), QString(), QStringLiteral("later")};
    QString label = QStringLiteral("first");
    // Filled beforehand to show that the call empties the separator and does not merely leave it
    // untouched.
    QString separator = QStringLiteral("junk");
    EXPECT_EQ(refs.StartClause(0, labels, label, separator), 1);
    EXPECT_TRUE(separator.isEmpty()) << "the first label of a run";
    // The same label again starts no new clause, hence the 0.
    EXPECT_EQ(refs.StartClause(0, labels, label, separator), 0);
    EXPECT_TRUE(separator.isEmpty());
    QString numbered;
    EXPECT_EQ(refs.StartClause(2, labels, numbered, separator), 1);
    EXPECT_EQ(numbered, QStringLiteral("as a child"));
    // The label "first" was still in force, so a comma code has to divide the two clauses.
    EXPECT_EQ(separator, QStringLiteral("[TMR,]"));
    QString empty;
    EXPECT_EQ(refs.StartClause(3, labels, empty, separator), 1) << "an empty list item leaves the label empty";
    EXPECT_TRUE(empty.isEmpty());
    // The empty item becomes the current label, which is why the next clause gets no separator.
    EXPECT_EQ(refs.clauseLabel, QString());
    QString outside;
    // 5 - 2 = 3 lies past the three items, so nothing starts and the current label stays as it
    // was.
    EXPECT_EQ(refs.StartClause(5, labels, outside, separator), 0);
    QString fourth;
    EXPECT_EQ(refs.StartClause(4, labels, fourth, separator), 1);
    EXPECT_EQ(fourth, QStringLiteral("later"));
    EXPECT_TRUE(separator.isEmpty()) << "after an empty label no separator";
}

TEST_F(NarrativeRefsTest, PartnerWords)
{
    struct Case {
        const char* what;
        CRepIndividual* person;
        CRepIndividual* partner;
        // Bit 0x1 makes it a partner family and bit 0x2 hides that wording again, so 0x3 gives
        // "Husband" as if it were a marriage.
        int familyFlags;
        // 1 asks for the alternative lookup, 2 adds the "Descendant" prefix and 4 asks for the
        // short form.
        unsigned flags;
        int language;
        const char* word;
    };
    CRepIndividual* sam = world.Person(13, QStringLiteral("Sam"), QStringLiteral("Smith"), 0);
    CRepIndividual* other = world.Person(14, QStringLiteral("Alex"), QStringLiteral("Smith"), 3);
    // Persons of unknown sex get a word because AddPerson infers their sex from the partner. Two
    // persons of the same sex, or a partner of sex 3, give the neutral "Spouse". The short form
    // follows the tracker's language and not the argument, which is English in each row: with 1031
    // the full word comes back.
    const Case cases[] = {
        {"no partner", john, nullptr, 0, 0, LANG_ENGLISH_US, "Spouse"},
        {"no partner, alternative", john, nullptr, 0, 1, LANG_ENGLISH_US, "Spouse"},
        {"husband", john, mary, 0, 0, LANG_ENGLISH_US, "Husband"},
        {"wife", mary, john, 0, 0, LANG_ENGLISH_US, "Wife"},
        {"unknown sex beside a man", pat, john, 0, 0, LANG_ENGLISH_US, "Wife"},
        {"unknown sex beside a woman", pat, mary, 0, 0, LANG_ENGLISH_US, "Husband"},
        {"same sex", sam, john, 0, 0, LANG_ENGLISH_US, "Spouse"},
        {"other sex partner", john, other, 0, 0, LANG_ENGLISH_US, "Spouse"},
        {"partner family", john, mary, 0x1, 0, LANG_ENGLISH_US, "Partner"},
        {"partner family, hidden wording", john, mary, 0x3, 0, LANG_ENGLISH_US, "Husband"},
        {"partner family, alternative", john, mary, 0x1, 1, LANG_ENGLISH_US, "Spouse"},
        {"abbreviated", john, mary, 0, 4, LANG_ENGLISH_US, "sp"},
        {"abbreviated partner", john, mary, 0x1, 4, LANG_ENGLISH_US, "pr"},
        {"abbreviated, not English", john, mary, 0, 4, 1031, "Husband"},
        {"prefixed", john, mary, 0, 2, LANG_ENGLISH_US, "Descendant Husband"},
    };
    for (const Case& c : cases) {
        // A new tracker for each row, because an inferred sex stays with the entry and would
        // affect later rows.
        CNarrativeRefs tracker;
        tracker.language = c.language;
        // The partner has to be added first, since the person's entry is created with the
        // partner's index.
        const int partnerIndex = c.partner ? tracker.AddPerson(CNarrativeRefs::kPrincipal, c.partner, -1) : -1;
        const int personIndex = tracker.AddPerson(CNarrativeRefs::kPartner, c.person, partnerIndex);
        // The link is listed with the partner, or with the person for flag 1.
        CRepIndividual* owner = (c.flags & 1) ? c.person : c.partner;
        CRepIndividual* spouse = (c.flags & 1) ? c.partner : c.person;
        // Without a partner and without flag 1 there is nobody to hold the link.
        if (owner)
            owner->spouses = {CRepSpouseLink{spouse, 0, c.familyFlags}};
        EXPECT_EQ(tracker.GetPartnerWord(personIndex, c.flags, LANG_ENGLISH_US).toStdString(), c.word) << c.what;
        // The persons are shared by all rows, so a link left behind could decide the word in a
        // later one.
        if (owner)
            owner->spouses.clear();
    }
    EXPECT_EQ(refs.GetPartnerWord(-1, 0, LANG_ENGLISH_US), QStringLiteral("Spouse"));
}

TEST_F(NarrativeRefsTest, ResetNamesEverybodyAgain)
{
    const int j = refs.MarkPerson(1, john, -1);
    refs.GetReference(j, 0, -1, -1, 0);
    // Sets every low bit so that the two resets below show which ones they clear.
    refs.persons[j].toldFlags = 0xFF;
    refs.persons[j].toldEventIds = {5};
    refs.persons[j].toldTagIndices = {2};
    refs.clauseLabel = QStringLiteral("x");
    refs.lastPunctuation = 3;
    refs.RememberPlace(7, QStringLiteral("Leeds"));
    // The light reset starts a new stretch of text: the sentence, punctuation and clause label are
    // cleared, while the told flags and places stay.
    refs.Reset(0);
    // Form 3 is the short name, so a person already named is not given in full again.
    EXPECT_EQ(refs.persons.at(j).nextForm, 3);
    EXPECT_EQ(refs.persons.at(j).lastForm, 5);
    EXPECT_EQ(refs.persons.at(j).toldFlags, 0xFFu);
    EXPECT_EQ(refs.inSentence, 0);
    EXPECT_EQ(refs.lastPunctuation, 0);
    EXPECT_TRUE(refs.clauseLabel.isEmpty());
    EXPECT_EQ(refs.mentionedPlaces.size(), 1);
    EXPECT_EQ(refs.lastSubject, j) << "kept";
    // John is still the last subject, yet he gets his name and not a pronoun, because the reset
    // changed his next form.
    EXPECT_EQ(refs.GetReference(j, 0, -1, -1, 0), QStringLiteral("John") + Xe("Smith", "John"));
    refs.Reset(CNarrativeRefs::kNameInFullAgain | CNarrativeRefs::kForgetPlaces);
    EXPECT_EQ(refs.persons.at(j).nextForm, 1);
    EXPECT_EQ(refs.persons.at(j).lastForm, 0);
    // Of the eight bits set, the lower six are cleared and the upper two, 0xC0, survive even this
    // reset.
    EXPECT_EQ(refs.persons.at(j).toldFlags, 0xC0u);
    EXPECT_TRUE(refs.persons.at(j).toldEventIds.isEmpty());
    EXPECT_TRUE(refs.persons.at(j).toldTagIndices.isEmpty());
    EXPECT_TRUE(refs.mentionedPlaces.isEmpty());
    // The entries themselves stay, so indexes handed out earlier remain valid.
    EXPECT_EQ(refs.persons.size(), 1);
}

TEST_F(NarrativeRefsTest, RememberedPlacesKnowRepeatedTexts)
{
    refs.RememberPlace(1, QStringLiteral("Leeds"));
    refs.RememberPlace(2, QStringLiteral("York"));
    // A different place with the same text as place 1: repetition is judged by the text and not by
    // the id.
    refs.RememberPlace(3, QStringLiteral("Leeds"));
    EXPECT_EQ(refs.mentionedPlaces.value(1).repeated, 0);
    EXPECT_EQ(refs.mentionedPlaces.value(2).repeated, 0);
    EXPECT_EQ(refs.mentionedPlaces.value(3).repeated, 1);
    refs.RememberPlace(2, QStringLiteral("York"));
    EXPECT_EQ(refs.mentionedPlaces.value(2).repeated, 1) << "its own earlier text counts";
    refs.RememberPlace(2, QStringLiteral("Hull"));
    // A new text replaces the old one of the same place and the flag is worked out again, so it
    // can go back to 0.
    EXPECT_EQ(refs.mentionedPlaces.value(2).repeated, 0);
    EXPECT_EQ(refs.mentionedPlaces.value(2).text, QStringLiteral("Hull"));
    refs.ClearMentionedPlaces();
    EXPECT_TRUE(refs.mentionedPlaces.isEmpty());
}

TEST_F(NarrativeRefsTest, AgeText)
{
    const int j = refs.MarkPerson(1, john, -1);
    refs.persons[j].ageText = QStringLiteral("aged 40");
    EXPECT_EQ(refs.GetPersonAgeText(j), QStringLiteral("aged 40"));
    // The index -1, meaning nobody, gives an empty text.
    EXPECT_EQ(refs.GetPersonAgeText(-1), QString());
}

// The sentence engine's view of the tracker: each tracked person with the
// texts the tracker holds (its record's id and sex where it has one). A
// second look keeps the names first read, takes the changed age, roles,
// suffix and mention of the persons known, and adds the persons new since.
TEST_F(NarrativeRefsTest, SentenceViewMirrorsTheTrackedPersons)
{
    // Builds an entry with the other texts derived from name, age and role, so the expected values
    // can be worked out by the same rules: age 30 gives the suffix " (aged 30)" and the role
    // witness gives witnesss as its plural.
    const auto tracked = [](int id, int sex, const char* name, const char* age, const char* role, int nextForm) {
        NarrativePerson person;
        person.id = id;
        person.sex = sex;
        person.fullName = QString::fromUtf8(name);
        person.shortName = person.fullName.section(QLatin1Char(' '), 0, 0);
        // Upper case makes the custom text different from the full name, so a mix-up of the two
        // would show.
        person.customText = person.fullName.toUpper();
        person.ageText = QString::fromUtf8(age);
        person.roleName = QString::fromUtf8(role);
        person.roleText = person.roleName.isEmpty() ? QString() : person.roleName + QLatin1Char('s');
        person.nameSuffix = person.ageText.isEmpty() ? QString() : QStringLiteral(" (aged %1)").arg(person.ageText);
        person.nextForm = nextForm;
        return person;
    };
    refs.persons.append(tracked(99, 2, "John Smith", "30", "", 1));
    // The entry says id 99 and unknown sex, but its record says 10 and male. The view must follow
    // the record, while Mary, who has none, is read from her entry.
    refs.persons[0].person = john;
    refs.persons.append(tracked(11, 1, "Mary Jones", "", "witness", 3));
    CReportSentenceRefs view(refs);
    struct Seen
    {
        int recordId;
        const char* sex;
        const char* name;
        const char* age;
        const char* role;
        // False while the next form is still 1, the full name, and true for the later forms 2 and
        // 3 used here.
        bool mentioned;
    };
    const auto expectSeen = [&view](const std::vector<Seen>& persons) {
        // Stops the lambda on a wrong count, so the loop does not ask for persons that are not
        // there.
        ASSERT_EQ(view.PersonCount(), int(persons.size()));
        for (int i = 0; i < int(persons.size()); ++i) {
            const SentencePerson* seen = view.PersonAt(i);
            const Seen& expected = persons.at(size_t(i));
            const QString name = QString::fromUtf8(expected.name);
            const QString age = QString::fromUtf8(expected.age);
            const QString role = QString::fromUtf8(expected.role);
            EXPECT_EQ(seen->recordId, expected.recordId) << i;
            EXPECT_EQ(seen->sex, QString::fromUtf8(expected.sex)) << i;
            EXPECT_EQ(seen->name, name) << i;
            EXPECT_EQ(seen->shortName, name.section(QLatin1Char(' '), 0, 0)) << i;
            EXPECT_EQ(seen->nameText, name.toUpper()) << i;
            EXPECT_EQ(seen->age, age) << i;
            EXPECT_EQ(seen->role, role) << i;
            EXPECT_EQ(seen->pluralRole, role.isEmpty() ? QString() : role + QLatin1Char('s')) << i;
            EXPECT_EQ(seen->suffix, age.isEmpty() ? QString() : QStringLiteral(" (aged %1)").arg(age)) << i;
            EXPECT_EQ(seen->mentioned, expected.mentioned) << i;
        }
    };
    // The argument is the index that becomes the view's principal: 0 here and 1 on the second
    // look.
    view.Mirror(0);
    expectSeen({{10, "M", "John Smith", "30", "", false}, {11, "F", "Mary Jones", "", "witness", true}});
    EXPECT_EQ(view.SlotPerson(CSentenceRefs::kPrincipal), 0);

    // A reference into the list, valid only until the append below, which may move the elements;
    // all changes to John come before it.
    NarrativePerson& first = refs.persons[0];
    // The one change the view must not follow: the name read on the first look stays.
    first.fullName = QStringLiteral("Changed Name");
    first.ageText = QStringLiteral("31");
    first.nameSuffix = QStringLiteral(" (aged 31)");
    first.roleName = QStringLiteral("godparent");
    first.roleText = QStringLiteral("godparents");
    first.nextForm = 2;
    // Has no person record and sex 2, which the view shows as "U".
    refs.persons.append(tracked(12, 2, "Pat Green", "7", "", 1));
    view.Mirror(1);
    expectSeen({{10, "M", "John Smith", "31", "godparent", true},
                {11, "F", "Mary Jones", "", "witness", true},
                {12, "U", "Pat Green", "7", "", false}});
    EXPECT_EQ(view.SlotPerson(CSentenceRefs::kPrincipal), 1);
}
