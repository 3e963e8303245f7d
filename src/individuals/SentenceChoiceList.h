#pragma once

#include <QList>
#include <QString>

#include <functional>

class CEventTagsSet;

// The choices of the witness and participant sentence dialogs: a list of
// items with one sentence each (item 0 the record's own wording, item 1 the
// event tag's, items from 2 on the tag's roles or variants, carrying their
// record ids), the sentence being edited and the default that applies when
// the record has none of its own. The dialogs only show what this holds.
//
// Guarantees:
// - The default follows the chain: the chosen item's sentence (for item 0,
//   the stored sentence of the record its id names), else the tag's, else
//   the fallback.
// - Items are only added, never removed, so indexes stay valid.
class CSentenceChoiceList
{
public:
    struct Item
    {
        QString text;
        int id = 0;       // the role's or variant's record; 0 none
        QString sentence;
        QString roleName; // the witness dialog's role text of the item
    };

    QList<Item> items;
    int selected = -1;
    QString sentence;        // what the editor holds
    QString defaultSentence;
    QString tagSentence;     // the tag's stored sentence
    QString fallback;        // the last resort of the default
    // The stored sentence of the role or variant with that id (item 0's
    // default); empty when there is none.
    std::function<QString(int id)> storedSentenceOf;

    void WorkOutDefault();
    // An item chosen in the combo: the sentence becomes the item's.
    void Choose(int index);
    // Back to the default; item 0 gives way to the item of its record.
    void BackToDefault();
    // The sentence is stored on the chosen item (item 0's record item gets
    // it too); with no choice, or (newWithoutId) a choice other than the
    // tag's without a record, a new item named newText is added and chosen.
    // The default becomes the sentence.
    void StoreOnChoice(const QString& newText, bool newWithoutId);
    bool DiffersFromDefault() const { return sentence != defaultSentence; }
    int SelectedId() const { return selected >= 0 && selected < items.size() ? items[selected].id : 0; }
    // The item from 2 on that carries the id; -1 when none.
    int FindRecordItem(int id) const;
    // The first item whose text equals the text without case; -1 when none.
    int FindText(const QString& text) const;
    // The first item whose text begins with the text without case; -1.
    int FindPrefix(const QString& text) const;
    // The first item whose sentence equals the sentence; -1 when none.
    int FindSentence(const QString& text) const;
};

// Two language ids name one language when their primary languages agree.
bool SameDataLanguage(int first, int second);
// A stored row of another language is changed only as a copy in the data
// language; rows without a language stand for every language.
bool NeedsLanguageCopy(int rowLanguage, int language);
// Positions target (open) on the tag's row in the data language, copying the
// tag into that language first when it is in another; false when it cannot.
bool FindTagInDataLanguage(CEventTagsSet& target, CEventTagsSet& tag, int language);
