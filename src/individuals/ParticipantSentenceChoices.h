#pragma once

#include "individuals/SentenceChoiceList.h"

#include <QString>

class CEventTagsSet;
class CEventTemplatesSet;
class CEventsSet;
class DbDatabase;

// What the participant sentence dialog edits: how the event's principal
// (forward side) or spouse (reverse side) is narrated: the tag's sentence,
// one of the tag's sentence variants, or the event's own sentence.
//
// Guarantees:
// - Every read and write uses one side: [Sentence] or [Forward] forward,
//   [Reverse] reverse.
// - Store writes the tag and its variants in the data language, all or
//   nothing; rows of another language are copied first.
class CParticipantSentenceChoices : public CSentenceChoiceList
{
public:
    // Builds the items for the event (the page's pending row) and its tag;
    // sentence is what the page's editor holds.
    void Load(CEventTemplatesSet& templates, const CEventTagsSet& tag, CEventsSet& event, bool reverseSide,
        const QString& editedSentence, const QString& savedSentence);

    // The combo was left with a typed text and no choice: the item it names
    // (whole, else its beginning) is chosen.
    void SettleTyped(const QString& typed);
    // The store button: on the choice (string 1906) or as a new one (1907).
    int StoreCaption() const;
    bool ButtonsEnabled() const { return selected < 0 || DiffersFromDefault(); }
    void StoreOnVariant(const QString& typed) { StoreOnChoice(typed, false); }

    // OK. With no choice the typed text names a new variant: confirm is
    // asked first (false: the dialog stays, nothing written). Then the tag's
    // and variants' sentences are stored and variantName holds the result.
    // False when declined or a write failed.
    bool Store(DbDatabase* database, CEventTagsSet& tag, int language, const QString& typed,
        bool confirmed);

    bool reverse = false;
    QString tagTag;
    QString variantName;         // in: the event's [Type]; out: the choice's
    QString rememberedTagSentence;
};
