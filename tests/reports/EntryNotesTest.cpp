// The notes of a report entry: which notes are fetched for which records,
// the "*" marker, stops that do not double the sentence's own, a note as a
// note body of the sentence or as a labelled paragraph, and the note
// section's plain-text switch that gives the report its format back.
#include "RepEntryFixture.h"

#include "reports/EntryNotes.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/RunRecords.h"

#include "foundation/RtfConverter.h"
#include "foundation/StringLoader.h"
#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"

#include <gtest/gtest.h>

namespace {

// Every test starts with one individual and one OCCU event of that individual, neither with notes
// yet. A test adds the notes it needs through Note and picks the wanted kinds through
// SetNoteChoices, which changes the options object that the note writers under test were given.
class EntryNotesTest : public FamilyDbTest
{
protected:
    // The base SetUp comes first, since the inserts below go through db. A failed ASSERT here
    // makes the test framework skip the test body, so no test runs without its output language.
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        person = AddPersonWithName(db, QStringLiteral("John /Ward/"), 0, QStringLiteral("M"));
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary]) VALUES ('OCCU', ?)"), {person});
        // The row ID has to be read straight after its own insert; another insert in between would
        // make it the ID of a different row.
        event = int(db->GetLastInsertRowId());
        options.SetDefaults(6);
        SetNoteChoices(0x1, 0x1, 0, 0);
    }

    // The type letter and ref together name the owner: "I" an individual, "E" an event, "F" a
    // family, "N" a name. The same number under two letters means two different records, so both
    // must be right.
    void Note(const char* type, int ref, const char* noteType, const char* text)
    {
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES (?, ?, ?, ?)"),
                    {QString::fromUtf8(type), ref, QString::fromUtf8(noteType), QString::fromUtf8(text)});
    }
    // General and research notes are chosen apart. In the cases below 0x1 and 0x2 both bring an
    // individual's notes and 0x8 an event's, while 0x80 added to them keeps just the notes that
    // start with "*".
    void SetNoteChoices(int general, int research, int generalOwn, int researchOwn)
    {
        CRepContentSet& set = options.m_ContentSets[0];
        set.m_KindBitsA = general;
        set.m_KindBitsB = research;
        // Nonzero sends that kind of note to a paragraph of its own, so it no longer counts as
        // text left for the sentence.
        set.m_Flag1 = generalOwn;
        set.m_Flag2 = researchOwn;
    }

    CRepOptionsDoc options;
    int person = 0, event = 0;
};

} // namespace

TEST_F(EntryNotesTest, NotesFetchedByRecordKindAndMarker)
{
    // One individual has a marked general note and an unmarked research note, so a single request
    // under 0x81 shows both outcomes. The event's note has no marker, for the 0x88 case.
    Note("I", person, "G", "*Weaver by trade");
    Note("I", person, "R", "Check the census");
    Note("E", event, "G", "Unmarked event note");
    RepEntryWorld world;
    struct Case {
        int general;
        int research;
        int recordKind;
        int record;
        const char* generalText;
        const char* researchText;
        // The expected return value: true when at least one of the two texts is left to be told
        // within the sentence.
        bool inlineLeft;
    };
    // The choices are bit sets. 0x81 is 0x80 | 0x1: the individual's notes, marked ones alone.
    // "*Weaver by trade" passes and loses its star, "Check the census" comes back empty, and the
    // result is still true because one text is left. 0x88 does the same for events, where the one
    // note is unmarked, so both texts are empty and the result is false.
    const Case cases[] = {
        {0x1, 0x1, kNoteOfIndividual, person, "Weaver by trade", "Check the census", true},
        {0x2, 0, kNoteOfIndividual, person, "Weaver by trade", "", true},
        {0x8, 0x8, kNoteOfIndividual, person, "", "", false},
        {0x8, 0, kNoteOfEvent, event, "Unmarked event note", "", true},
        // Only marked notes: the marker goes, an unmarked note is dropped.
        {0x81, 0x81, kNoteOfIndividual, person, "Weaver by trade", "", true},
        {0x88, 0, kNoteOfEvent, event, "", "", false},
        {0, 0, kNoteOfIndividual, person, "", "", false},
        // A record that is not there.
        {0x1, 0x1, kNoteOfIndividual, 999, "", "", false},
    };
    for (const Case& c : cases) {
        SetNoteChoices(c.general, c.research, 0, 0);
        CRepEntryNotes notes(*world.report, *db, options);
        // Both outputs start with stale text, so a path that returns early without clearing them
        // fails the comparison, such as the one for record 999.
        QString general = QStringLiteral("old"), research = QStringLiteral("old");
        EXPECT_EQ(notes.GetRecordNotes(c.record, c.recordKind, 0, &general, &research, 0), c.inlineLeft)
            << c.general << " " << c.research << " " << c.recordKind;
        EXPECT_EQ(general, QString::fromUtf8(c.generalText)) << c.general << " " << c.recordKind;
        EXPECT_EQ(research, QString::fromUtf8(c.researchText)) << c.research << " " << c.recordKind;
    }
    // Notes set for paragraphs of their own leave nothing for the sentence.
    SetNoteChoices(0x1, 0x1, 1, 1);
    CRepEntryNotes notes(*world.report, *db, options);
    QString general, research;
    // False here does not mean that no note was found: the general text is still delivered, as the
    // next check shows. A caller has to go by the return value, not by whether the text is empty,
    // to decide what belongs in the sentence.
    EXPECT_FALSE(notes.GetRecordNotes(person, kNoteOfIndividual, 0, &general, &research, 0));
    EXPECT_EQ(general, QStringLiteral("Weaver by trade"));
    // Forced notes come even when the content set asks for none.
    SetNoteChoices(0, 0, 0, 0);
    // The notes object was built before the choices were cleared and still obeys the new ones:
    // general comes back empty. The options are therefore read at the time of the call. The forced
    // research text is delivered, yet the result is false, since it is not meant for the sentence.
    EXPECT_FALSE(notes.GetRecordNotes(person, kNoteOfIndividual, 0, &general, &research, kNotesForceResearch));
    EXPECT_EQ(research, QStringLiteral("Check the census"));
    EXPECT_EQ(general, QString());
}

// FormatNoteText rewrites the note in place for the output format: stops become codes, privately
// marked text goes, formatting is translated and, in RTF, the whole is wrapped in a group. It
// returns whether the note is to be used at all.
TEST_F(EntryNotesTest, NoteStopsAndGroups)
{
    struct Case {
        int format;
        int style;
        const char* note;
        const char* prepared;
    };
    // In the first note the full stop after "Mr" becomes [TMRf], the three dots become one [TMRe],
    // and the stop behind a backslash becomes [TMRb]. Plain braces are an RTF group and stay, but
    // escaped braces are braces the reader would see, and they mark private text: "Kept
    // \{private\} out" loses it together with one of the two spaces, giving "Kept out".
    const Case cases[] = {
        {CGenDoc::kRtf, 0, "Mr. Ward left... for good\\. Then", "{Mr[TMRf] Ward left[TMRe] for good[TMRb] Then}"},
        {CGenDoc::kRtf, 0, "One\\par Two.", "{One\\line Two[TMRf]}"},
        {CGenDoc::kRtf, 0, "Kept {private} out", "{Kept {private} out}"},
        {CGenDoc::kRtf, 0, "Kept \\{private\\} out", "{Kept out}"},
        {CGenDoc::kText, 0, "Mr. Ward", "Mr[TMRf] Ward"},
        {CGenDoc::kHtml, 0, "Mr. Ward & {\\b son} and {\\i his} wife",
         "Mr[TMRf] Ward &amp; <b>son</b> and <i>his</i> wife"},
        {CGenDoc::kHtml, 0, "A \\b bold\\b0  and \\ul line", "A <b>bold</b> and <u>line</u>"},
        // Codes a user typed are written so that they show as typed and
        // never act; the note's own stop codes still do.
        {CGenDoc::kRtf, 0, "Typed [TMR+]12;[TMR-] here. Done", "{Typed [{}TMR+]12;[{}TMR-] here[TMRf] Done}"},
        {CGenDoc::kText, 0, "[TMRf] and [TMR^]x[TMR_]", "[{}TMRf] and [{}TMR^]x[{}TMR_]"},
        {CGenDoc::kHtml, 0, "Typed [TMR+]12;[TMR-]. Done", "Typed &#91;TMR+]12;&#91;TMR-][TMRf] Done"},
    };
    for (const Case& c : cases) {
        // The output format is fixed when the world is made, so each case needs a world of its
        // own.
        RepEntryWorld world(c.format);
        CRepEntryNotes notes(*world.report, *db, options);
        QString note = QString::fromUtf8(c.note);
        EXPECT_TRUE(notes.FormatNoteText(note, false, c.style, 0)) << c.note;
        EXPECT_EQ(note, QString::fromUtf8(c.prepared)) << c.note;
    }
    {
        // Resolved and read back, the typed codes are the note's text.
        RepEntryWorld typed(CGenDoc::kRtf);
        CRepEntryNotes typedNotes(*typed.report, *db, options);
        QString note = QStringLiteral("Paid [TMR+]12;[TMR-] shillings[TMR.] in 1851");
        ASSERT_TRUE(typedNotes.FormatNoteText(note, false, 0, 0));
        // This step acts on the codes in the paragraph. The typed ones pass through it because the
        // empty group splits them, and the conversion to plain text then drops that group, so the
        // text ends as it began.
        typed.report->ApplyMarkupCodes(note);
        EXPECT_EQ(TheRtfConverter().ToPlainText(note, 0),
            QStringLiteral("Paid [TMR+]12;[TMR-] shillings[TMR.] in 1851"))
            << note.toStdString();
    }
    RepEntryWorld world;
    CRepEntryNotes notes(*world.report, *db, options);
    QString unmarked = QStringLiteral("No marker");
    // With true as the second argument a note without the marker is refused: the result is false
    // and the text is cleared, so a caller that ignores the result still adds nothing.
    EXPECT_FALSE(notes.FormatNoteText(unmarked, true, 0, 0));
    EXPECT_EQ(unmarked, QString());
    // A note's own style opens inside its group; the paragraph's style stays.
    world.report->m_currentStyle = CGenRepDoc::kStyleBody;
    QString styled = QStringLiteral("*Styled");
    EXPECT_TRUE(notes.FormatNoteText(styled, true, 17, 0));
    // The style is set inside the braces, so it ends with the closing brace and the paragraph goes
    // on in its former style. That is why m_currentStyle must not follow the note's style.
    EXPECT_TRUE(styled.startsWith(QStringLiteral("{"))) << styled.toStdString();
    EXPECT_TRUE(styled.endsWith(QStringLiteral("Styled}"))) << styled.toStdString();
    EXPECT_TRUE(styled.contains(QStringLiteral("\\s17"))) << styled.toStdString();
    EXPECT_EQ(world.report->m_currentStyle, CGenRepDoc::kStyleBody);
}

// WriteNotesOf adds to a paragraph that already holds an unfinished sentence. Notes meant for the
// sentence are put between [TMR^] and [TMR_] behind it; research notes set apart first end the
// sentence and then follow under a label.
TEST_F(EntryNotesTest, NotesWrittenAsNoteBodiesOrParagraphs)
{
    Note("I", person, "G", "Weaver by trade.");
    Note("I", person, "R", "Check the census");
    Note("F", 0, "G", "");
    struct Case {
        int generalOwn;
        int researchOwn;
        unsigned flags;
        const char* paragraph;
    };
    // In the second case [TMR.][TMR#] closes the sentence before the line break and the bold
    // label. In the third, forced research text follows directly in style 18, with neither label
    // nor sentence end. These expected texts are beginnings: they stop at "{\s18", and what
    // follows in the group is not compared here.
    const Case cases[] = {
        {0, 0, 0,
         "John Ward was a weaver[TMR^]{Weaver by trade[TMRf]}[TMR_][TMR^]{Check the census}[TMR_]"},
        {0, 1, 0,
         "John Ward was a weaver[TMR^]{Weaver by trade[TMRf]}[TMR_][TMR.][TMR#] \n\\line {\\b Research notes:} {\\s18"},
        {0, 0, kNotesForceResearch,
         "John Ward was a weaver[TMR^]{Weaver by trade[TMRf]}[TMR_]{\\s18"},
    };
    for (const Case& c : cases) {
        RepEntryWorld world;
        SetNoteChoices(0x1, 0x1, c.generalOwn, c.researchOwn);
        CRepIndividual* entry = world.Person(person, QStringLiteral("John"), QStringLiteral("Ward"), 0);
        CNarrativeRefs refs;
        refs.language = LANG_ENGLISH_US;
        const int row = refs.MarkPerson(CNarrativeRefs::kPrincipal, entry, -1);
        world.report->BeginParagraph(false);
        // The sentence is left without its stop on purpose, since whether the notes call for one
        // at this point is part of what is tested.
        world.report->SetParagraphText(refs.GetReference(row, 0, -1, -1, 0) + QStringLiteral(" was a weaver"));
        CRepEntryNotes notes(*world.report, *db, options);
        EXPECT_TRUE(notes.WriteNotesOf(person, kNoteOfIndividual, 0, &refs, c.flags));
        const QString text = world.report->GetParagraphText();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.paragraph))) << text.toStdString();
        if (c.researchOwn) {
            EXPECT_TRUE(text.endsWith(QStringLiteral("Check the census}"))) << text.toStdString();
            // The sentence was closed before the label, so the tracker must say that none is open;
            // otherwise the next phrase would be told as a continuation of it.
            EXPECT_EQ(refs.inSentence, 0);
        }
    }
    // A record without notes writes nothing.
    RepEntryWorld world;
    world.report->BeginParagraph(false);
    CRepEntryNotes notes(*world.report, *db, options);
    // Null references are accepted here. The empty paragraph afterwards shows that neither a label
    // nor a sentence end is written before it is known that there are notes.
    EXPECT_FALSE(notes.WriteNotesOf(event, kNoteOfEvent, 0, nullptr));
    EXPECT_EQ(world.report->GetParagraphText(), QString());
}

TEST_F(EntryNotesTest, PlainTextNoteSectionGivesTheFormatBack)
{
    // Both formats differ from kText, so the switch and the way back are visible.
    for (const int format : {CGenDoc::kRtf, CGenDoc::kHtml}) {
        RepEntryWorld world(format);
        world.report->SetParagraphText(QStringLiteral("pending"));
        {
            // The inner block matters: the format is put back when this object is destroyed at the
            // closing brace. Entering the scope also empties the paragraph, so "pending" is no
            // longer in it when the notes start.
            CPlainTextNoteScope plain(*world.report);
            EXPECT_EQ(world.report->m_nOutputFormat, CGenDoc::kText);
            EXPECT_TRUE(world.report->m_plainNotes);
            EXPECT_EQ(world.report->GetParagraphText(), QString());
        }
        EXPECT_EQ(world.report->m_nOutputFormat, format);
        EXPECT_FALSE(world.report->m_plainNotes);
    }
}

TEST_F(EntryNotesTest, NoteParagraphOpening)
{
    RepEntryWorld world(CGenDoc::kRtf);
    // A recognisable opening text shows the order: it has to stand before the style codes of the
    // paragraph.
    world.report->m_noteOpen = QStringLiteral("<open>");
    CRepEntryNotes notes(*world.report, *db, options);
    notes.StartNoteParagraph();
    const QString text = world.report->GetParagraphText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<open>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\\s2"))) << text.toStdString();
    EXPECT_EQ(world.report->m_currentStyle, CGenRepDoc::kStyleBody);
}

// Two note readers get the same questions, one with the run's records and one without. The
// shortcut may save queries but may not change an answer, so the return value and both texts have
// to agree every time.
TEST_F(EntryNotesTest, NotesAskedOftenInARunAnswerAsEachRecordsOwnQuery)
{
    // Records of every kind with and without notes: general, research, a
    // note type in lower case, a note of another type only, an event note
    // whose [Ref] is a person's ID, and records that are not there.
    QList<int> people = {person};
    for (const char* name : {"Ann /Ward/", "Bob /Hale/", "Cy /Hale/"})
        people.append(AddPersonWithName(db, QString::fromUtf8(name), 0, QStringLiteral("F")));
    // The noted event, family and name have IDs no noted person has, so
    // that a note of one kind never answers for another.
    const int nameId = 700, family = 600, noted = 500;
    // Ann's name gets the ID 700, so the "N" note below belongs to a row known by number and
    // cannot be mistaken for a note of an individual.
    db->Execute(QStringLiteral("UPDATE [Individual Names] SET [ID] = ? WHERE [Ind ID] = ?"), {nameId, people.at(1)});
    db->Execute(QStringLiteral("INSERT INTO [Families] ([ID], [Father], [Mother]) VALUES (?, ?, ?)"),
                {family, people.at(2), people.at(1)});
    db->Execute(QStringLiteral("INSERT INTO [Events] ([ID], [Tag], [Primary]) VALUES (?, 'OCCU', ?)"), {noted, person});
    Note("I", person, "G", "General of John");
    Note("I", person, "R", "Research of John");
    Note("I", people.at(1), "g", "Lower-case general of Ann");
    Note("I", people.at(2), "S", "Not a general or research note");
    Note("I", people.at(3), "R", "Research of Cy");
    // A second research note of the same person: the two are joined by an RTF line break, giving
    // "Research of Cy\line and more" below.
    Note("I", people.at(3), "R", "and more");
    Note("E", noted, "G", "Event note");
    Note("E", event, "R", "Research of the first event");
    Note("E", people.at(2), "R", "An event note under Bob's number");
    Note("F", family, "R", "Family research");
    Note("N", nameId, "G", "Name note");

    struct Asked {
        int kind;
        int id;
    };
    QList<Asked> asked;
    for (const int kind : {int(kNoteOfIndividual), int(kNoteOfName), int(kNoteOfEvent), int(kNoteOfFamily)}) {
        // Every ID is asked under every kind, also where it fits no such record: 4 kinds by 10 IDs
        // make 40 questions a round. An answer taken from the wrong kind would differ from the
        // plain reader's.
        for (const int id : {person, people.at(1), people.at(2), people.at(3), event, noted, family, nameId, 0, 99999})
            asked.append({kind, id});
    }
    RepEntryWorld world;
    CRepRunRecords records(*db);
    CRepEntryNotes plain(*world.report, *db, options);
    CRepEntryNotes inRun(*world.report, *db, options);
    inRun.runRecords = &records;
    // The texts each record's notes gave in the last round.
    QHash<QPair<int, int>, QString> told;
    // Asked often enough that the run reads which records have notes, and
    // asked again after.
    for (int round = 0; round < 40; ++round) {
        for (const Asked& a : asked) {
            SCOPED_TRACE(std::to_string(a.kind) + " " + std::to_string(a.id) + " round " + std::to_string(round));
            QString general = QStringLiteral("old"), research = QStringLiteral("old");
            QString plainGeneral = QStringLiteral("old"), plainResearch = QStringLiteral("old");
            const bool left = inRun.GetRecordNotes(a.id, a.kind, 0, &general, &research, 0);
            EXPECT_EQ(left, plain.GetRecordNotes(a.id, a.kind, 0, &plainGeneral, &plainResearch, 0));
            EXPECT_EQ(general, plainGeneral);
            EXPECT_EQ(research, plainResearch);
            // Each round overwrites the one before, so the checks below see the answers given
            // after the most requests.
            told.insert({a.kind, a.id}, general + QLatin1Char('|') + research);
        }
    }
    EXPECT_EQ(told.value({kNoteOfIndividual, person}), QStringLiteral("General of John|Research of John"));
    EXPECT_EQ(told.value({kNoteOfIndividual, people.at(1)}), QStringLiteral("Lower-case general of Ann|"));
    EXPECT_EQ(told.value({kNoteOfIndividual, people.at(2)}), QStringLiteral("|"));
    EXPECT_EQ(told.value({kNoteOfIndividual, people.at(3)}), QStringLiteral("|Research of Cy\\line and more"));
    EXPECT_EQ(told.value({kNoteOfEvent, noted}), QStringLiteral("Event note|"));
    EXPECT_EQ(told.value({kNoteOfEvent, event}), QStringLiteral("|Research of the first event"));
    EXPECT_EQ(told.value({kNoteOfFamily, family}), QStringLiteral("|Family research"));
    EXPECT_EQ(told.value({kNoteOfName, nameId}), QStringLiteral("Name note|"));
    EXPECT_EQ(told.value({kNoteOfIndividual, 99999}), QStringLiteral("|"));
    // Once read, a record without notes is known as such without a query;
    // the next run sees a note added in between.
    EXPECT_FALSE(CRepRunRecords::MayHaveNotes(&records, QStringLiteral("I"), people.at(2)));
    EXPECT_TRUE(CRepRunRecords::MayHaveNotes(&records, QStringLiteral("I"), people.at(3)));
    EXPECT_TRUE(CRepRunRecords::MayHaveNotes(nullptr, QStringLiteral("I"), people.at(2)));
    Note("I", people.at(2), "G", "Added later");
    QString general, research;
    // The run goes on answering from what it read earlier, so the note just added stays unseen.
    // Code that adds notes and wants them told needs new run records, as below.
    EXPECT_FALSE(inRun.GetRecordNotes(people.at(2), kNoteOfIndividual, 0, &general, &research, 0));
    EXPECT_EQ(general, QString());
    CRepRunRecords next(*db);
    CRepEntryNotes nextRun(*world.report, *db, options);
    nextRun.runRecords = &next;
    // One record is asked again and again, so the new records also come to answer from what they
    // have read. The check after the loop sees the last answer.
    for (int round = 0; round < 70; ++round)
        nextRun.GetRecordNotes(people.at(2), kNoteOfIndividual, 0, &general, &research, 0);
    EXPECT_EQ(general, QStringLiteral("Added later"));
}
