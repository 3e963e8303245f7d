/*
 * Builds the input of a sentence outside a report and expands it. CEventSentenceSource::Prepare
 * reads one event's records into two objects that the formatter then uses together: the narrative,
 * whose slots hold indexes into its person list, and the context, which holds ready-made phrases.
 * ExpandSentencePreview finds the database, runs Prepare when there is an event, adds the template
 * and calls the formatter last, because Format reads what Prepare has filled in.
 */
#include "eventtags/SentencePreview.h"

#include "database/TamrixDoc.h"
#include "eventtags/SentenceRefs.h"
#include "eventtags/SentenceContext.h"
#include "eventtags/SentenceFormatter.h"
#include "foundation/DateFormatter.h"
#include "foundation/Languages.h"
#include "foundation/RtfPlainTextReader.h"
#include "foundation/TextEncoding.h"
#include "model/EventTagLookup.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/NotesSet.h"
#include "model/PlacesNamesSet.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"

namespace {

// EscapeRtfSpecials edits its argument in place, so the text is taken by value and the record's
// own string stays unescaped.
QString EscapedForSentence(QString text)
{
    EscapeRtfSpecials(text);
    return text;
}

// " on 14 March 1851": the phrase words and preposition, then the date.
QString DatePhrase(int sortDate, const QString& dateText)
{
    QString words;
    const QString date = FormatDate(sortDate, dateText, kDateOutput | kDatePreposition | kDatePrepositionOut, &words);
    if (date.isEmpty())
        return QString();
    // The leading blank belongs to the phrase, so a template can put the date straight after a
    // word, and an empty date leaves no stray blank.
    return words.isEmpty() ? QLatin1Char(' ') + date : QLatin1Char(' ') + words + QLatin1Char(' ') + date;
}

} // namespace

// Language 0 selects the output language. The database pointer is only kept, not owned, so it must
// outlive this object.
CEventSentenceSource::CEventSentenceSource(DbDatabase* database, int language)
    : m_database(database), m_language(language != 0 ? language : ResolveOutputLanguage())
{
}

int CEventSentenceSource::AddIndividual(CSentenceRefs& narrative, int id)
{
    if (id <= 0)
        return -1;
    const QList<QVariantList> rows =
        m_database->Query(QStringLiteral("SELECT [Name], [Sex] FROM [Individuals] WHERE [ID] = ?"), {id});
    if (rows.isEmpty())
        return -1;
    // MarkPerson returns the existing entry for a record already in the narrative, so a person who
    // fills several parts of the event has one index and one mention state.
    return narrative.MarkPerson(0, MakeSentencePerson(id, rows.first().value(0).toString(), rows.first().value(1).toString()), -1);
}

bool CEventSentenceSource::Prepare(CEventsSet& event, int principal, CSentenceRefs& narrative,
    SentenceContext& context, const PreviewWitness* witness)
{
    narrative.SetLanguage(m_language);
    narrative.SetCurrentEvent(&event);
    CEventTagsSet tags(m_database);
    tags.Open();
    EventTagInfo tag;
    const bool found = ReadEventTag(tags, event.m_Tag, m_language, kTagNearestLanguage, tag);

    // The event's persons, then the principal's view of them.
    const int ids[3] = {LongOrZero(event.m_Primary), LongOrZero(event.m_Spouse), LongOrZero(event.m_Other)};
    const QString ages[3] = {event.m_AgePrimary, event.m_AgeSpouse, event.m_AgeOther};
    int persons[3];
    for (int i = 0; i < 3; ++i) {
        persons[i] = AddIndividual(narrative, ids[i]);
        // Person gives null for index -1, so an id without a record gets no age and its slot
        // receives -1. The pointer is used at once, before the next AddIndividual can move the
        // list.
        if (SentencePerson* person = narrative.Person(persons[i]))
            person->age = EscapedForSentence(ages[i]);
        // Relies on the three event-person slots having consecutive values.
        narrative.SetSlot(CSentenceRefs::Slot(CSentenceRefs::kEventPerson1 + i), persons[i]);
    }
    // The other two persons keep their column order. With primary 12, spouse 15 and no third
    // person, principal 15 gets 12 as second and -1 as third. The test for a positive principal
    // keeps 0 from matching an empty column.
    int principalIndex = -1;
    int second = -1;
    int third = -1;
    if (principal > 0 && principal == ids[2]) {
        principalIndex = persons[2];
        second = persons[0];
        third = persons[1];
    } else if (principal > 0 && principal == ids[1]) {
        principalIndex = persons[1];
        second = persons[0];
        third = persons[2];
    } else if (principal > 0 && principal == ids[0]) {
        principalIndex = persons[0];
        second = persons[1];
        third = persons[2];
    } else {
        // A principal outside the three columns, such as a witness, is added here; an id of 0
        // gives -1. The third column's person is then reachable only through the event-person
        // slot.
        principalIndex = AddIndividual(narrative, principal);
        second = persons[0];
        third = persons[1];
    }
    narrative.SetSlot(CSentenceRefs::kPrincipal, principalIndex);
    narrative.SetSlot(CSentenceRefs::kSecond, second);
    narrative.SetSlot(CSentenceRefs::kThird, third);
    narrative.SetSlot(CSentenceRefs::kSubject, principalIndex);

    // Witnesses in their order, with the role names of the tag.
    const QList<QVariantList> rows = m_database->Query(
        QStringLiteral("SELECT w.[Ind ID], w.[Role], i.[Name], i.[Sex], "
                       "(SELECT r.[Plural] FROM [Event Roles] r WHERE r.[Tag] = ? AND r.[Role] = w.[Role] "
                       "ORDER BY r.[Language] = ? DESC, r.[ID] LIMIT 1) "
                       "FROM [Witnesses] w LEFT JOIN [Individuals] i ON i.[ID] = w.[Ind ID] "
                       "WHERE w.[Event ID] = ? ORDER BY w.[Sequence], w.[ID]"),
        {event.m_Tag, m_language, event.m_ID});
    for (const QVariantList& row : rows) {
        SentencePerson person = MakeSentencePerson(row.value(0).toInt(), row.value(2).toString(), row.value(3).toString());
        const QString role = row.value(1).toString().toLower();
        person.role = EscapedForSentence(role);
        const QString plural = row.value(4).toString().toLower();
        // Without a stored plural an "s" is added: "godparent" becomes "godparents". An empty role
        // stays empty.
        person.pluralRole = EscapedForSentence(plural.isEmpty() && !role.isEmpty() ? role + QLatin1Char('s') : plural);
        // AddPerson, not MarkPerson: a witness gets a separate entry even when already known, so
        // the role does not overwrite another entry's.
        const int index = narrative.AddPerson(person);
        narrative.Witnesses().append(index);
        if (witness && witness->individual == person.recordId)
            narrative.SetSlot(CSentenceRefs::kCurrentWitness, index);
    }

    context.eventWord = EscapedForSentence(found ? tag.name : event.m_Tag);
    context.witnessRole = witness ? EscapedForSentence(witness->role) : QString();
    context.datePhrase = DatePhrase(event.m_SortDate, event.m_Date);
    if (LongOrZero(event.m_Place) > 0) {
        CPlacesNamesSet places(m_database);
        const QString phrase = places.FormatPlacePhrase(event.m_Place, &narrative.Places(), kPhrasePrepositions, 6);
        context.placePhrase = phrase.isEmpty() ? QString() : QLatin1Char(' ') + EscapedForSentence(phrase);
    }
    context.description = EscapedForSentence(event.m_Text);
    CNotesSet notes(m_database);
    notes.GetNoteText(QStringLiteral("E"), event.m_ID, QStringLiteral("G"), context.generalNote);
    notes.GetNoteText(QStringLiteral("E"), event.m_ID, QStringLiteral("R"), context.researchNote);
    // A missing tag does not cut the work short; the context is complete by now, with the event's
    // raw tag as its word.
    return found;
}

QString& ExpandSentencePreview(QString& out, const QString& templateText, int principal, CEventsSet* event,
    CEventTagsSet* /*tags*/, unsigned flags, const PreviewWitness* witness)
{
    out.clear();
    DbDatabase* database = event ? event->GetDatabase() : nullptr;
    if (!database) {
        CTamrixDoc* document = AppServices::activeDatabase();
        database = document ? document->GetDatabase() : nullptr;
    }
    CSentenceRefs narrative;
    SentenceContext context;
    if (event && database) {
        CEventSentenceSource source(database, 0);
        source.Prepare(*event, principal, narrative, context, witness);
    }
    context.sentenceTemplate = templateText;
    CSentenceFormatter formatter;
    formatter.SetDatabase(database);
    // There is no report here, hence the null. kFinishSentence is not passed, so the formatter
    // does not tidy the punctuation or end the sentence.
    formatter.Format(out, context, &narrative, nullptr, CSentenceFormatter::kFromReport);
    if (flags & kPreviewPlainText)
        out = CRtfPlainTextReader::ToPlainText(out);
    return out;
}
