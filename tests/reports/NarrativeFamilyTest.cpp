// A small family told through the entry and reference rules, and the
// told-event rules that keep a family's shared births and places from
// being repeated.
#include "RepEntryFixture.h"

#include "reports/NarrativePersonRefs.h"

#include "foundation/StringLoader.h"

#include <gtest/gtest.h>

namespace {

// Tells a family of three through one tracker, then tests the list of told events by itself.
// FamilyWorld links the entries and runs the name rules, and the tracker takes its names from
// those finished entries. For told events the order is to record, prune, then ask:
// CheckRepeatedDetail adds births, deaths, marriages and multiple-birth groups, PruneToldEvents
// merges them into what enough members share, and later calls answer from that list. An answer of
// 1 to a question means the detail is already covered and can be left out. The list, its marks and
// the marked roles live in the tracker, so steps depend on those before them.
struct FamilyWorld
{
    FamilyWorld()
    {
        world.context.settings.livingMode = 3;
        world.context.settings.generationMarkMode = 1;
        john = world.Person(1, QStringLiteral("John William"), QStringLiteral("Smith"), 0);
        mary = world.Person(2, QStringLiteral("Mary"), QStringLiteral("Jones"), 1);
        anna = world.Person(3, QStringLiteral("Anna Maria"), QStringLiteral("Smith"), 1, 4);
        // Together with livingMode 3 this hides Anna's name: her entry and full names become
        // "[female]", while the short name stays.
        anna->living = 1;
        anna->parent = john;
        // With generationMarkMode 1 the marks show up as superscripts behind the given names.
        john->generationMark = 1;
        anna->generationMark = 2;
        // The marriage is linked from both sides, since the partner word may look for the link
        // with either person.
        john->spouses = {CRepSpouseLink{mary, 0, 0}};
        mary->spouses = {CRepSpouseLink{john, 0, 0}};
        // Has to come after the living flag, parents, marks and spouses are set, because the names
        // are built from them here. The tracker later takes these results.
        for (CRepIndividual* entry : {john, mary, anna})
            entry->ApplyNameRules(nullptr);
        refs.language = LANG_ENGLISH_US;
    }

    RepEntryWorld world{CGenDoc::kHtml};
    CRepIndividual* john = nullptr;
    CRepIndividual* mary = nullptr;
    CRepIndividual* anna = nullptr;
    CNarrativeRefs refs;
};

} // namespace

TEST(NarrativeFamily, EntriesOfTheFamily)
{
    FamilyWorld family;
    struct Case {
        CRepIndividual* entry;
        const char* entryName;
        const char* fullName;
        const char* shortName;
    };
    const Case cases[] = {
        {family.john, "John William<sup>1</sup> Smith", "John William<sup>1</sup> Smith", "John"},
        {family.mary, "Mary Jones", "Mary Jones", "Mary"},
        {family.anna, "[female]<sup>2</sup>", "[female]<sup>2</sup>", "Anna"},
    };
    // Anna's row shows the limit of the hiding: "Anna" is still in shortName, so a text that uses
    // the short form names her.
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry->entryName.toStdString(), c.entryName);
        EXPECT_EQ(c.entry->fullName.toStdString(), c.fullName);
        EXPECT_EQ(c.entry->shortName.toStdString(), c.shortName);
    }
}

TEST(NarrativeFamily, TheFamilyToldAsAParagraph)
{
    // Words such as "who", "and" and "Wife" come from this language file, so the test stops here
    // if it cannot be loaded.
    ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
    FamilyWorld family;
    CNarrativeRefs& refs = family.refs;
    // John is marked as focus and then as principal. Both marks lead to the same tracker entry, so
    // the index from the first call serves for the whole test.
    const int john = refs.MarkPerson(CNarrativeRefs::kFocus, family.john, -1);
    refs.MarkPerson(CNarrativeRefs::kPrincipal, family.john, -1);
    const int mary = refs.MarkPerson(CNarrativeRefs::kPartner, family.mary, john);
    QString paragraph;
    // One step: a reference (R), a punctuation (P) or literal words (W).
    struct Step {
        char what;
        int person; // R: the person; P: the kind
        int form;
        int grammaticalCase;
        const char* text; // R: the reference expected; W: the words
    };
    const int anna = refs.MarkPerson(CNarrativeRefs::kEventOther, family.anna, -1);
    // Form -1 leaves the choice to the tracker. John is named in full, then becomes "He" as the
    // last subject at a sentence start. After Mary has been mentioned he is "John's", because a
    // pronoun would now point to her. Mary's "her" is in lower case since the comma before it
    // leaves the sentence open.
    const Step steps[] = {
        {'R', john, -1, 0, "John William<sup>1</sup> Smith"},
        {'W', 0, 0, 0, " was born in Leeds"},
        {'P', 0, 0, 0, ""},
        {'R', john, -1, 0, "He"},
        {'W', 0, 0, 0, " married"},
        {'R', mary, -1, 0, " Mary Jones"},
        {'P', 3, 0, 0, ""},
        {'R', mary, -1, 2, "her"},
        {'W', 0, 0, 0, " father's daughter"},
        {'P', 0, 0, 0, ""},
        {'R', john, -1, 2, "John's"},
        {'W', 0, 0, 0, " daughter"},
        {'R', anna, -1, 0, " [female]<sup>2</sup>"},
        {'P', 4, 0, 1, ""},
        {'W', 0, 0, 0, "lives"},
        {'P', 1, 0, 0, ""},
        {'R', anna, -1, 0, "she"},
        {'W', 0, 0, 0, " works"},
        {'P', 0, 0, 0, ""},
    };
    int n = 0;
    for (const Step& step : steps) {
        if (step.what == 'R') {
            const QString expected = QString::fromUtf8(step.text);
            // A leading blank in the expected text is a note to the test itself: GetReference
            // returns no blank, so it is cut off for the comparison and put into the paragraph by
            // hand. No blank is needed after punctuation, which brings its own.
            const bool blank = expected.startsWith(QLatin1Char(' '));
            const QString reference = refs.GetReference(step.person, 0, step.form, -1, step.grammaticalCase);
            EXPECT_EQ(reference.toStdString(), expected.mid(blank ? 1 : 0).toStdString()) << "step " << n;
            paragraph += (blank ? QStringLiteral(" ") : QString()) + reference;
        } else if (step.what == 'P') {
            refs.AppendPunctuation(paragraph, step.person, QString(), step.grammaticalCase);
        } else {
            paragraph += QString::fromUtf8(step.text);
        }
        ++n;
    }
    // The bracketed codes are still unresolved at this stage; the tracker only writes them into
    // the text.
    EXPECT_EQ(paragraph.toStdString(),
        "John William<sup>1</sup> Smith was born in Leeds[TMR.][TMR#] He married Mary Jones[TMR,][TMR#] her father's "
        "daughter[TMR.][TMR#] John's daughter [female]<sup>2</sup>[TMR,][TMR#] who lives[TMR#] and she works[TMR.][TMR#] ");
    EXPECT_EQ(refs.GetPartnerWord(mary, 0, LANG_ENGLISH_US), QStringLiteral("Wife"));
    // The sentence code's round: push, clear the roles, mark the event's
    // persons, tell it, pop.
    refs.PushState();
    refs.ClearKind(CNarrativeRefs::kAllSingleRoles);
    refs.MarkPerson(CNarrativeRefs::kPrincipal, family.mary, -1);
    // Mary comes out by her short name, not in full. Pushing the state and clearing roles do not
    // undo that she was named before, and she is no pronoun because Anna was the last subject.
    EXPECT_EQ(refs.GetReference(refs.Slot(CNarrativeRefs::kPrincipal), 0, -1, -1, 0), QStringLiteral("Mary"));
    refs.PopState();
    // Popping brings back John as principal although Mary held that role in between.
    EXPECT_EQ(refs.Slot(CNarrativeRefs::kPrincipal), john);
    EXPECT_EQ(refs.Slot(CNarrativeRefs::kFocus), john);
}

namespace {

// Builds a record directly, without CheckRepeatedDetail, so the pruning can be tested on lists of
// any shape.
ToldEvent Told(const char* tag, int place, int date = 0, int count = 1)
{
    ToldEvent told;
    told.tag = QString::fromUtf8(tag);
    told.placeId = place;
    told.sortDate = date;
    told.count = count;
    return told;
}

// Writes each record as tag@place/date, then x and the count, then m and the marks. "BIRT@5/0x4m4"
// is a birth at place 5 with date 0, count 4 and marks 4; the "0x" is not a hexadecimal prefix.
QString DescribeTold(const QList<ToldEvent>& events)
{
    QStringList parts;
    for (const ToldEvent& told : events)
        parts << QStringLiteral("%1@%2/%3x%4m%5").arg(told.tag).arg(told.placeId).arg(told.sortDate).arg(told.count).arg(told.marks);
    return parts.join(QLatin1Char(' '));
}

} // namespace

TEST(NarrativeFamily, PruneToldEvents)
{
    struct Case {
        const char* what;
        // The number of family members the shares are measured against, which need not equal the
        // number of records.
        int members;
        QList<ToldEvent> events;
        const char* left;
    };
    // With 5 members, 4 births at one place are enough and 3 are not; mark 4 shows that the place
    // holds for some of them but not for all. Place 0 means no place, and a single such record
    // removes its whole tag. For a group such as "A" a differing date is set to 0 and the shared
    // place stays. "b" and "B" are kept apart: merged they would share nothing and be dropped, as
    // in the row about nothing shared.
    const Case cases[] = {
        {"one member", 1, {Told("BIRT", 5), Told("BIRT", 5)}, ""},
        {"four of five born at one place", 5,
            {Told("BIRT", 5), Told("BIRT", 5), Told("BIRT", 7), Told("BIRT", 5), Told("BIRT", 5)}, "BIRT@5/0x4m4"},
        {"all born at one place, all died at another", 2,
            {Told("BIRT", 5), Told("DEAT", 6), Told("BIRT", 5), Told("DEAT", 6)}, "BIRT@5/0x2m0 DEAT@6/0x2m0"},
        {"too few at one place", 5, {Told("BIRT", 5), Told("BIRT", 5), Told("BIRT", 5), Told("BIRT", 7)}, ""},
        {"no place told", 2, {Told("BIRT", 0), Told("BIRT", 0)}, ""},
        {"no place drops the tag", 2, {Told("MARR", 0), Told("MARR", 3), Told("MARR", 3)}, ""},
        {"a group keeps what is shared", 2, {Told("A", 5, 100), Told("A", 5, 200)}, "A@5/0x2m0"},
        {"a group with nothing shared goes", 2, {Told("A", 5, 100), Told("A", 6, 200)}, ""},
        {"other tags go", 2, {Told("BURI", 5), Told("BURI", 5), Told("", 5), Told("", 5)}, ""},
        {"sorted by tag ignoring case", 2, {Told("b", 4, 1), Told("a", 3, 1), Told("B", 2, 2)}, "a@3/1x1m0 B@2/2x1m0 b@4/1x1m0"},
    };
    for (const Case& c : cases) {
        // A new tracker for each row, so no records or marks reach the next one.
        CNarrativeRefs refs;
        refs.toldEvents = c.events;
        refs.PruneToldEvents(c.members);
        EXPECT_EQ(DescribeTold(refs.toldEvents).toStdString(), c.left) << c.what;
    }
}

TEST(NarrativeFamily, ThresholdByMemberCount)
{
    // The members - members / 5 who share a place keep its record.
    struct Case {
        int members;
        int threshold;
    };
    // Whole-number division sets the steps: 4 - 0 = 4, 5 - 1 = 4, 8 - 1 = 7 and 10 - 2 = 8. Below
    // five members everybody has to share the place.
    const Case cases[] = {{2, 2}, {4, 4}, {5, 4}, {8, 7}, {10, 8}};
    for (const Case& c : cases) {
        // Tests both sides of the limit, one member too few and exactly enough.
        for (int atOnePlace : {c.threshold - 1, c.threshold}) {
            CNarrativeRefs refs;
            // The remaining members get places from 10 upwards, each a different one, so they
            // cannot form a second group or join place 5.
            for (int i = 0; i < c.members; ++i)
                refs.toldEvents.append(Told("BIRT", i < atOnePlace ? 5 : 10 + i));
            refs.PruneToldEvents(c.members);
            EXPECT_EQ(refs.toldEvents.size(), atOnePlace >= c.threshold ? 1 : 0) << c.members << " members, " << atOnePlace;
        }
    }
}

namespace {

// For a birth, other is the id of the child; the tests below set it to 0 for events without one.
NarrativeEventRow Event(int id, const char* tag, int place, int date, int other)
{
    NarrativeEventRow row;
    row.id = id;
    row.tag = QString::fromUtf8(tag);
    row.place = place;
    row.sortDate = date;
    row.other = other;
    return row;
}

} // namespace

TEST(NarrativeFamily, RecordingToldEvents)
{
    FamilyWorld family;
    CNarrativeRefs& refs = family.refs;
    constexpr unsigned record = CNarrativeRefs::kRecordEvent;
    // No principal, or a mode other than 3 and 4, or a principal that is not
    // the event's child: nothing.
    EXPECT_EQ(refs.CheckRepeatedDetail(Event(1, "BIRT", 5, 100, 3), 3, record), 0);
    const int anna = refs.MarkPerson(CNarrativeRefs::kPrincipal, family.anna, -1);
    EXPECT_EQ(refs.CheckRepeatedDetail(Event(1, "BIRT", 5, 100, 3), 3, record), 0) << "not the event's child";
    // Being the principal is not enough for a birth: the same person must also hold the
    // event-other role.
    refs.MarkPerson(CNarrativeRefs::kEventOther, family.anna, -1);
    EXPECT_EQ(refs.CheckRepeatedDetail(Event(1, "BIRT", 5, 100, 3), 2, record), 0);
    EXPECT_TRUE(refs.toldEvents.isEmpty());
    struct Case {
        NarrativeEventRow event;
        int mode;
        int answer;
        qsizetype recorded;
    };
    // The rows run against one growing list, so their order matters. An answer of 1 does not prove
    // that a record was added: the birth of child 99 and the burial both answer 1 and leave the
    // size as it was. A marriage without a place is recorded all the same, with place 0.
    const Case cases[] = {
        {Event(1, "BIRT", 5, 100, 3), 3, 1, 1},
        {Event(1, "BIRT", 5, 100, 3), 4, 0, 1}, // already recorded
        {Event(2, "BIRT", 5, 100, 99), 4, 1, 1}, // another child's birth
        {Event(3, "BURI", 6, 300, 0), 3, 1, 1},
        {Event(4, "DEAT", 6, 200, 0), 4, 1, 2},
        {Event(5, "MARR", 0, 150, 0), 3, 1, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refs.CheckRepeatedDetail(c.event, c.mode, record), c.answer) << c.event.id;
        EXPECT_EQ(refs.toldEvents.size(), c.recorded) << c.event.id;
    }
    EXPECT_EQ(DescribeTold(refs.toldEvents), QStringLiteral("BIRT@5/100x1m0 DEAT@6/200x1m0 MARR@0/150x1m0"));
    // Index 1 is the death, event 4: the burial before it left no record.
    EXPECT_EQ(refs.toldEvents.at(1).eventId, 4);
    // Questions need 0x08.
    EXPECT_EQ(refs.CheckRepeatedDetail(Event(9, "DEAT", 6, 200, 0), 3, CNarrativeRefs::kAskPlace), 0);
    // Event 9 was never recorded itself; it matches the told death by tag and place. With place 7
    // the same question gets 0.
    EXPECT_EQ(refs.CheckRepeatedDetail(Event(9, "DEAT", 6, 200, 0), 3, CNarrativeRefs::kAskDetail | CNarrativeRefs::kAskPlace), 1);
    EXPECT_EQ(refs.CheckRepeatedDetail(Event(9, "DEAT", 7, 200, 0), 3, CNarrativeRefs::kAskDetail | CNarrativeRefs::kAskPlace), 0);
    EXPECT_EQ(refs.CheckRepeatedDetail(Event(9, "DEAT", 6, 200, 0), 3, CNarrativeRefs::kAskDetail | CNarrativeRefs::kAskDate), 0)
        << "dates are asked of multiple births only";
    (void)anna;
}

TEST(NarrativeFamily, TwinsTellTheirSharedPlaceAndDateOnce)
{
    FamilyWorld family;
    CNarrativeRefs& refs = family.refs;
    CRepIndividual* twin1 = family.world.Person(21, QStringLiteral("Tom"), QStringLiteral("Smith"), 0, 4);
    CRepIndividual* twin2 = family.world.Person(22, QStringLiteral("Tim"), QStringLiteral("Smith"), 0, 4);
    for (CRepIndividual* twin : {twin1, twin2}) {
        // The group label becomes the tag of a second record, next to the one for the birth.
        twin->multipleBirthGroup = QStringLiteral("A");
        // The note is needed as well: without it the second record gets an empty tag, as the end
        // of this test shows.
        twin->multipleBirthNote = QStringLiteral(" (twin)");
    }
    // Makes the twin both principal and event-other, the two roles a birth needs before it is
    // recorded or answered, after dropping the roles left by the other twin.
    auto tell = [&refs](CRepIndividual* twin, const NarrativeEventRow& birth, unsigned flags) {
        refs.ClearKind(CNarrativeRefs::kAllSingleRoles);
        refs.MarkPerson(CNarrativeRefs::kPrincipal, twin, -1);
        refs.MarkPerson(CNarrativeRefs::kEventOther, twin, -1);
        return refs.CheckRepeatedDetail(birth, 3, flags);
    };
    const NarrativeEventRow birth1 = Event(31, "BIRT", 5, 190001012, 21);
    const NarrativeEventRow birth2 = Event(32, "BIRT", 5, 190001012, 22);
    EXPECT_EQ(tell(twin1, birth1, CNarrativeRefs::kRecordEvent), 1);
    EXPECT_EQ(tell(twin2, birth2, CNarrativeRefs::kRecordEvent), 1);
    // Each birth leaves two records, one tagged BIRT and one tagged with the group, so two twins
    // make four.
    EXPECT_EQ(DescribeTold(refs.toldEvents),
        QStringLiteral("BIRT@5/190001012x1m0 A@5/190001012x1m0 BIRT@5/190001012x1m0 A@5/190001012x1m0"));
    // Two of two members share place and date, so each pair merges into one record with count 2.
    // Sorting puts the group at index 0 and the birth at index 1, and the checks below rely on
    // that.
    refs.PruneToldEvents(2);
    EXPECT_EQ(DescribeTold(refs.toldEvents), QStringLiteral("A@5/190001012x2m0 BIRT@5/190001012x2m0"));
    constexpr unsigned askDate = CNarrativeRefs::kAskDetail | CNarrativeRefs::kAskDate;
    // Asking also changes the list: the answer 0 sets the told-date mark on the group record, and
    // that mark turns the next twin's answer into 1.
    EXPECT_EQ(tell(twin1, birth1, askDate), 0) << "the first twin tells the date";
    EXPECT_EQ(refs.toldEvents.at(0).marks, CNarrativeRefs::kToldDate);
    EXPECT_EQ(tell(twin2, birth2, askDate), 1);
    // The place: the births share it, so it can go.
    constexpr unsigned askPlace = CNarrativeRefs::kAskDetail | CNarrativeRefs::kAskPlace;
    // The shared birth record answers at once, even for the first twin, and the group record gets
    // no place mark from this.
    EXPECT_EQ(tell(twin1, birth1, askPlace), 1);
    // Without a shared birth record the group record decides, once.
    refs.toldEvents.removeAt(1);
    EXPECT_EQ(tell(twin1, birth1, askPlace), 0);
    // The marks add up: the date told earlier stays marked when the place is added.
    EXPECT_EQ(refs.toldEvents.at(0).marks, CNarrativeRefs::kToldDate | CNarrativeRefs::kToldPlace);
    EXPECT_EQ(tell(twin2, birth2, askPlace), 1);
    // A group member without a note records an empty group label, which the
    // prune drops.
    CNarrativeRefs other;
    // Only the note goes; the twin still belongs to group "A".
    twin1->multipleBirthNote.clear();
    other.MarkPerson(CNarrativeRefs::kPrincipal, twin1, -1);
    other.MarkPerson(CNarrativeRefs::kEventOther, twin1, -1);
    EXPECT_EQ(other.CheckRepeatedDetail(birth1, 4, CNarrativeRefs::kRecordEvent), 1);
    EXPECT_EQ(DescribeTold(other.toldEvents), QStringLiteral("BIRT@5/190001012x1m0 @5/190001012x1m0"));
    other.PruneToldEvents(2);
    EXPECT_EQ(other.toldEvents.size(), 0) << "one birth is below the threshold of 2";
}
