/*
 * Keeps the choice, the edited sentence and the default in step for the sentence dialogs. Choose
 * and StoreOnChoice change the selection and the sentence, and WorkOutDefault derives the default
 * from the selected item, the tag and the fallback. The functions at the end decide whether a row
 * may be edited in place or must first be copied into the data language.
 */
#include "individuals/SentenceChoiceList.h"

#include "foundation/Languages.h"
#include "foundation/NullValues.h"
#include "model/EventTagsSet.h"

void CSentenceChoiceList::WorkOutDefault()
{
    QString chosen;
    if (selected >= 0 && selected < items.size()) {
        chosen = items[selected].sentence;
        // Item 0 may hold wording that departs from its record, so the default comes from the
        // record's stored sentence instead.
        if (selected == 0 && items[0].id != 0 && storedSentenceOf)
            chosen = storedSentenceOf(items[0].id);
    }
    // An empty sentence counts as none: a chosen variant without text falls to the tag's sentence,
    // and if that is empty too, to the fallback.
    if (chosen.isEmpty())
        chosen = tagSentence;
    if (chosen.isEmpty())
        chosen = fallback;
    defaultSentence = chosen;
}

void CSentenceChoiceList::Choose(int index)
{
    if (index < 0 || index >= items.size())
        return;
    selected = index;
    sentence = items[index].sentence;
    WorkOutDefault();
}

void CSentenceChoiceList::BackToDefault()
{
    sentence = defaultSentence;
    // items.value(0) gives an empty item with id 0 when the list is empty, so no bounds check is
    // needed before it.
    if (selected == 0 && items.value(0).id != 0) {
        if (const int own = FindRecordItem(items[0].id); own >= 0)
            selected = own;
    }
}

void CSentenceChoiceList::StoreOnChoice(const QString& newText, bool newWithoutId)
{
    // Set before either branch, so DiffersFromDefault is false after storing, whichever way the
    // sentence is kept.
    defaultSentence = sentence;
    // Item 1 stands for the tag's own sentence: storing on it changes the
    // tag, never adds a choice.
    if (selected < 0 || selected >= items.size() || (newWithoutId && selected != 1 && items[selected].id == 0)) {
        items.append(Item{newText, 0, sentence, newText});
        selected = int(items.size()) - 1;
        return;
    }
    items[selected].sentence = sentence;
    // The record's item takes the sentence and the selection, since storing was meant for the
    // variant or role and not for the record's own wording alone.
    if (selected == 0 && items[0].id != 0) {
        if (const int own = FindRecordItem(items[0].id); own >= 0) {
            selected = own;
            items[own].sentence = sentence;
        }
    }
}

int CSentenceChoiceList::FindRecordItem(int id) const
{
    // Starts at 2 because item 0 can carry the same id and would otherwise be found in place of
    // the record's item.
    for (int at = 2; at < items.size(); ++at) {
        if (items[at].id == id && id != 0)
            return at;
    }
    return -1;
}

int CSentenceChoiceList::FindText(const QString& text) const
{
    for (int at = 0; at < items.size(); ++at) {
        if (items[at].text.compare(text, Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

int CSentenceChoiceList::FindPrefix(const QString& text) const
{
    for (int at = 0; at < items.size(); ++at) {
        if (items[at].text.startsWith(text, Qt::CaseInsensitive))
            return at;
    }
    return -1;
}

int CSentenceChoiceList::FindSentence(const QString& text) const
{
    for (int at = 0; at < items.size(); ++at) {
        if (items[at].sentence == text)
            return at;
    }
    return -1;
}

bool SameDataLanguage(int first, int second)
{
    return PrimaryLanguage(first) == PrimaryLanguage(second);
}

bool NeedsLanguageCopy(int rowLanguage, int language)
{
    // An id of 0 or less on either side means no language is set, and the row is then edited in
    // place.
    return rowLanguage > 0 && language > 0 && !SameDataLanguage(rowLanguage, language);
}

bool FindTagInDataLanguage(CEventTagsSet& target, CEventTagsSet& tag, int language)
{
    if (!target.OpenChecked())
        return false;
    if (!NeedsLanguageCopy(LongOrZero(tag.m_Language), language))
        return target.FindByID(tag.m_ID);
    // The row in the data language is sought first, so the tag is duplicated just when that
    // language has none yet.
    return target.SeekTag(tag.m_Tag, language, kSeekExact) || target.DuplicateTag(tag, language) >= 1;
}
