/*
 * Chooses the language of definitions, saves copied rows under a mapped researcher, and fills
 * combo lists from the choices that CollectTagNameChoices gathers; the functions keep no state
 * between calls.
 */
#include "model/DefinitionRows.h"

#include "platform/ComboBoxItems.h"
#include "prefs/OptionsDoc.h"

int PreferenceDefinitionLanguage()
{
    const int language = GetOptionsDoc().Language != 0 ? GetOptionsDoc().Language : ResolveUiLanguage();
    return PrimaryLanguage(language) == 9 ? 9 : language;
}

bool SaveCopiedRow(CIDNameSet& set, qint32 sourceResearcher, const QHash<qint32, qint32>* researcherMap)
{
    const int options = set.m_UpdateOptions;
    if (researcherMap) {
        const auto it = researcherMap->constFind(sourceResearcher);
        if (it != researcherMap->constEnd()) {
            // The value and the flag go together: without the flag the save would stamp its own
            // researcher over the mapped one. The options are put back after the save, whatever
            // its result, so the flag does not reach later saves.
            set.m_Researcher = it.value();
            set.m_UpdateOptions |= kUpdateKeepResearcher;
        }
    }
    const bool saved = SaveNewRow(set);
    set.m_UpdateOptions = options;
    return saved;
}

TagNameChoiceEntry AddTagNameChoices(CComboBoxItems& combo, const std::vector<TagNameChoice>& choices, int language,
    int uiLanguage, const QString& current)
{
    TagNameChoiceEntry entry;
    for (const TagNameChoice& c : choices) {
        const bool ownWords = !c.label.isEmpty() && PrimaryLanguage(c.labelLanguage) == PrimaryLanguage(uiLanguage);
        const QString shown = ownWords ? c.label : c.name;
        const int index = combo.AddString(shown);
        combo.SetItemData(index, c.id);
        if (PrimaryLanguage(c.language) != PrimaryLanguage(language))
            combo.MarkItem(index, true);
        if (!current.isEmpty() && current.compare(c.name, Qt::CaseInsensitive) == 0)
            entry = TagNameChoiceEntry{index, shown, c.text};
    }
    return entry;
}

void ReplaceFirstComboEntry(CComboBoxItems& combo, const QString& text, qint64 id)
{
    // Deleting and inserting at 0 leaves the other entries at their indexes, so one returned by
    // AddTagNameChoices still fits.
    combo.DeleteString(0);
    combo.InsertString(0, QStringLiteral("(") + text + QLatin1Char(')'));
    combo.SetItemData(0, id);
}
