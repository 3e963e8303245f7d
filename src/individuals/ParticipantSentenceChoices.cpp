/*
 * Carries the participant sentence dialog's data from the database into a choice list and back.
 * Load takes the template list through a combo that is not shown, copies it into items and works
 * out the default; SettleTyped and Store then act on those items. Item 0 is the event's own
 * wording, item 1 the tag's, and later items are variants. The side set by Load decides which
 * sentence column Store reads and writes, so Load must come first.
 */
#include "individuals/ParticipantSentenceChoices.h"

#include "foundation/NullValues.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/LanguageRows.h"
#include "model/RecordTransaction.h"
#include "platform/MemoryComboBox.h"

#include <QHash>

namespace {

enum : int { kStrStoreOnChoice = 1906, kStrStoreNew = 1907 };

} // namespace

void CParticipantSentenceChoices::Load(CEventTemplatesSet& templates, const CEventTagsSet& tag, CEventsSet& event,
    bool reverseSide, const QString& editedSentence, const QString& savedSentence)
{
    reverse = reverseSide;
    tagTag = event.m_Tag;
    variantName = event.m_Type;
    tagSentence = reverse ? tag.m_Reverse : tag.m_Sentence;
    fallback = QStringLiteral("[P] participated in [E] [D+L]");
    // The fill may empty the event's own sentence; the event row is the
    // page's pending edit and keeps it.
    QString& own = reverse ? event.m_Reverse : event.m_Sentence;
    // Copied before the fill and put back right after it, because own refers straight to the field
    // of the event row.
    const QString ownSentence = own;
    CMemoryComboBox combo;
    templates.FillTemplateList(combo, event, tag, LongOrZero(tag.m_Language), reverse, nullptr, QString());
    own = ownSentence;

    items.clear();
    selected = combo.GetCurSel();
    QHash<int, QString> variantSentences;
    for (int at = 0; at < combo.GetCount(); ++at) {
        Item item{combo.GetLBText(at), int(combo.GetItemData(at)), QString(), QString()};
        // Item 0 can carry a variant's id too, so its stored sentence is gathered here as well;
        // WorkOutDefault asks for it through storedSentenceOf.
        if (item.id > 0 && templates.FindByID(item.id))
            variantSentences.insert(item.id, reverse ? templates.m_Reverse : templates.m_Forward);
        // When the event's own wording is the current choice, item 0 shows what the row holds;
        // otherwise it offers the sentence the caller saved earlier.
        if (at == 0)
            item.sentence = selected == 0 ? ownSentence : savedSentence;
        else if (at == 1)
            item.sentence = tagSentence;
        else
            item.sentence = variantSentences.value(item.id);
        items << item;
    }
    // The lambda holds its own copy of the sentences, so it stays usable after Load returns and
    // still gives them as they were read, whatever is later edited in items.
    storedSentenceOf = [variantSentences](int id) { return variantSentences.value(id); };
    // Needs items, selected, tagSentence, fallback and storedSentenceOf, so it runs after all of
    // them are set. The next line relies on its result when the editor is empty.
    WorkOutDefault();
    sentence = editedSentence.isEmpty() ? defaultSentence : editedSentence;
}

void CParticipantSentenceChoices::SettleTyped(const QString& typed)
{
    if (selected >= 0 || typed.isEmpty())
        return;
    // The whole text is tried first, since a longer name may stand earlier in the list: with
    // "Birthplace" before "Birth", typing "Birth" must choose the second.
    int match = FindText(typed);
    if (match < 0)
        match = FindPrefix(typed);
    // Choosing also replaces the edited sentence with the item's. Without a match the typed text
    // stays a candidate for a new variant, which Store handles.
    if (match >= 0)
        Choose(match);
}

int CParticipantSentenceChoices::StoreCaption() const
{
    return selected < 0 ? kStrStoreNew : kStrStoreOnChoice;
}

bool CParticipantSentenceChoices::Store(DbDatabase* database, CEventTagsSet& tag, int language,
    const QString& typed, bool confirmed)
{
    // The work is done on a copy: new ids and the added item reach items after the whole step has
    // gone through, so a rollback leaves the dialog's list as it was.
    QList<Item> stored = items;
    int chosen = selected;
    if (chosen < 0) {
        if (!confirmed || typed.trimmed().isEmpty())
            return false;
        // With five items the new one gets index 5 and id 0; the id of 0 sends it to the adding
        // branch of the loop below.
        stored.append(Item{typed.trimmed(), 0, sentence, QString()});
        chosen = int(stored.size()) - 1;
    }
    const bool kept = RunAllOrNothing(database, [&] {
        const QString& tagOwn = reverse ? tag.m_Reverse : tag.m_Sentence;
        // Item 1 is compared with the tag row passed in, and an unchanged sentence causes no write
        // and no language copy.
        if (stored.size() > 1 && stored[1].sentence != tagOwn) {
            CEventTagsSet target(database);
            if (!FindTagInDataLanguage(target, tag, language))
                return false;
            target.Edit();
            (reverse ? target.m_Reverse : target.m_Sentence) = stored[1].sentence;
            if (!SaveEditedRow(target))
                return false;
        }
        // Two sets are needed because variants must stay on the source row while copies is placed
        // on that row's counterpart in the data language.
        CEventTemplatesSet variants(database);
        CEventTemplatesSet copies(database);
        if (!variants.OpenChecked() || !copies.OpenChecked())
            return false;
        // Starts at 2: item 1 was dealt with above, and item 0, the event's own sentence, is not
        // written by this method.
        for (int at = 2; at < stored.size(); ++at) {
            Item& item = stored[at];
            if (item.id > 0 && variants.FindByID(item.id)) {
                if (item.sentence == (reverse ? variants.m_Reverse : variants.m_Forward))
                    continue;
                CEventTemplatesSet* target = &variants;
                if (NeedsLanguageCopy(LongOrZero(variants.m_Language), language)) {
                    // An existing copy with the same tag, name and language is used before a new
                    // one is made, so storing twice does not add a second copy.
                    if (!copies.FindTemplate(variants.m_Tag, variants.m_Name, language, kSeekExact)
                        && !copies.AddCopyOf(variants, QString(), language, nullptr))
                        return false;
                    target = &copies;
                }
                target->Edit();
                (reverse ? target->m_Reverse : target->m_Forward) = item.sentence;
                if (!SaveEditedRow(*target))
                    return false;
            } else if (item.id <= 0) {
                // A new variant gets its sentence on the edited side; the other side is passed
                // empty.
                const QString forward = reverse ? QString() : item.sentence;
                const QString backward = reverse ? item.sentence : QString();
                if (!variants.FindOrAddTemplate(tagTag, item.text, language, forward, backward))
                    return false;
                item.id = variants.m_ID;
            }
        }
        return true;
    });
    if (!kept)
        return false;
    items = stored;
    selected = chosen;
    rememberedTagSentence = items.size() > 1 ? items[1].sentence : QString();
    // When the editor's text is not the chosen item's sentence, the first item with exactly that
    // text decides the variant name. This changes the local index, while selected keeps the user's
    // choice.
    if (items[chosen].sentence != sentence) {
        if (const int same = FindSentence(sentence); same >= 0)
            chosen = same;
    }
    // The tag's sentence means no variant, hence an empty name. Item 0 leaves variantName as it
    // was.
    if (chosen == 1) {
        variantName.clear();
    } else if (chosen >= 2) {
        CEventTemplatesSet variants(database);
        if (variants.OpenChecked() && items[chosen].id > 0 && variants.FindByID(items[chosen].id))
            variantName = variants.m_Name;
    }
    return true;
}
