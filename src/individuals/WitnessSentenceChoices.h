#pragma once

#include "individuals/SentenceChoiceList.h"

#include <QString>

class CEventRoleSet;
class CEventTagsSet;
class CWitnessesSet;
class DbDatabase;

// What the witness dialog edits: the witness's role and the sentence that
// narratives use for him, with the sentences stored on the event tag's
// roles and the tag's own witness sentence as the other choices.
//
// Guarantees:
// - Store writes the tag and its roles in the data language, all or
//   nothing: a tag or role of another language is copied first and only
//   the copy changes.
// - A role the user named is stored as its code, never as SQL text.
class CWitnessSentenceChoices : public CSentenceChoiceList
{
public:
    // Builds the items from the tag (positioned on the event's tag in the
    // data language) and the witness (positioned on its row); the sentence
    // starts as the witness's own, else the default.
    void Load(CEventRoleSet& roles, const CEventTagsSet& tag, CWitnessesSet& witness, int language);

    // A role chosen in the combo.
    void ChooseRole(int index);
    // The role text was typed: the combo's choice is dropped.
    void TypeRole(const QString& text);
    // Half a second after the last key: a typed role that names an item
    // chooses it.
    void Settle();
    void StoreOnRole() { StoreOnChoice(roleText, true); }
    bool BackEnabled() const { return DiffersFromDefault(); }
    // Whether the store button stores on the choice (a role, or the tag's
    // own sentence) rather than adding a role.
    bool StoresOnChoice() const;
    // The store button: on a role (string 1908) or for a new one (1909).
    int StoreCaption() const;
    bool StoreEnabled() const;
    // The template as the preview expands it.
    QString PreviewTemplate() const;

    // OK: the tag's and roles' sentences are stored, new roles made; then
    // roleKey, resultTemplate and tagWitnessSentence hold the results.
    // False (nothing written) when a write failed.
    bool Store(DbDatabase* database, CEventTagsSet& tag, int language);

    QString roleText;
    QString witnessWording; // the tag's [Witness Event]
    QString tagTag;         // the event's tag code
    QString roleKey;
    QString resultTemplate;
    QString tagWitnessSentence;
};
