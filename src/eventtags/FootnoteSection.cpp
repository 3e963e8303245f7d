/*
 * Expands the field codes of a note text and moves the footnotes this yields into a section behind
 * it. The text is filtered for private passages, given its people through the event or the
 * individual, run through the sentence formatter, and then split. InstallFootnoteBuilder hands
 * this function to CNotesSet, so it must run before notes are built through that class.
 */
#include "eventtags/FootnoteSection.h"

#include "database/TamrixDoc.h"
#include "eventtags/SentenceRefs.h"
#include "eventtags/SentenceContext.h"
#include "eventtags/SentenceFormatter.h"
#include "eventtags/SentencePreview.h"
#include "foundation/CitationMarkers.h"
#include "model/EventsSet.h"
#include "model/NoteMarkup.h"
#include "model/NotesSet.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"

QString BuildFootnoteSection(const QString& text, int individual, CEventsSet* events, int options,
    DbDatabase* database)
{
    if (text.isEmpty())
        return QString();
    // The caller's database comes first, then that of the events set, then the active one. All may
    // be missing; the text is then formatted without people.
    if (!database && events)
        database = events->GetDatabase();
    if (!database) {
        CTamrixDoc* document = AppServices::activeDatabase();
        database = document ? document->GetDatabase() : nullptr;
    }
    // Filtering comes before the early return below, so texts with kept codes lose their private
    // passages too.
    const QString kept = (options & kFootnoteKeepPrivate) ? text : FilterBracedText(text, kBracesKeepLiterals);
    // Kept codes are the stored text's own: nothing is read for them.
    if (options & kFootnoteKeepCodes)
        return kept;
    CSentenceRefs narrative;
    SentenceContext context;
    if (events && database) {
        CEventSentenceSource(database, 0).Prepare(*events, individual, narrative, context);
    } else if (individual > 0 && database) {
        // A note of the person himself: he is its principal and subject, as
        // an event's principal is for the event's sentence.
        const int person = CEventSentenceSource(database, 0).AddIndividual(narrative, individual);
        narrative.SetSlot(CSentenceRefs::kPrincipal, person);
        narrative.SetSlot(CSentenceRefs::kSubject, person);
    }
    context.sentenceTemplate = kept;
    CSentenceFormatter formatter;
    formatter.SetDatabase(database);
    QString paragraph;
    formatter.Format(paragraph, context, &narrative, nullptr, CSentenceFormatter::kFromReport);
    // Returning before the split leaves the footnotes inside the paragraph.
    if (options & kFootnoteNoSection)
        return paragraph;
    QString out;
    int counter = 0;
    QStringList notes;
    QStringList alternateNotes;
    SplitFootnotesToNotes(out, paragraph, counter, notes, alternateNotes, 0, 0);
    // Without footnotes no separator line is added.
    if (!notes.isEmpty())
        out += QStringLiteral("\\par _______\\line\\par ") + notes.join(QString());
    return out;
}

void InstallFootnoteBuilder()
{
    CNotesSet::InstallFootnoteBuilder(&BuildFootnoteSection);
}
