#pragma once

#include <QString>

class CEventTagsSet;
class CEventsSet;
class CSentenceRefs;
class DbDatabase;
struct SentenceContext;

// The witness whose sentence a preview makes.
struct PreviewWitness
{
    int individual = 0;
    QString role;
};

// Flag of ExpandSentencePreview: the result as plain text.
enum : unsigned { kPreviewPlainText = 0x100000 };

// Fills a narrative tracker and a sentence context for one event, as a
// report would for a sentence of that event: the principal, his second and
// third persons and the event's three persons with their ages, the witnesses
// in their order with their roles, the date and place phrases, the event
// word, the description and the event's notes. Record texts are escaped for
// rich text. False when the event has no tag row in any language.
class CEventSentenceSource
{
public:
    CEventSentenceSource(DbDatabase* database, int language);

    bool Prepare(CEventsSet& event, int principal, CSentenceRefs& narrative, SentenceContext& context,
        const PreviewWitness* witness = nullptr);
    // Adds a person of the database to the narrative; his index there, or
    // -1 when there is no such person.
    int AddIndividual(CSentenceRefs& narrative, int id);

private:

    DbDatabase* m_database;
    int m_language;
};

// Expands one template for a preview (the event editors and the witness
// dialog): the event's narrative is made as above, outside any report, with
// the default report options. event may be none (the codes then have no
// event); tags is not needed: the event's tag is found in the data language.
QString& ExpandSentencePreview(QString& out, const QString& templateText, int principal, CEventsSet* event,
    CEventTagsSet* tags, unsigned flags, const PreviewWitness* witness);
