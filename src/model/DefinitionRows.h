// The shared rules of the definitions that exist once per tag and language
// and share a number across their language rows: flag names ([Flag ID]) and
// identifier types ([Type ID]).
//
// A definition is identified by its tag: searches ignore letter case (as the
// TagLanguage index does), the create and delete paths compare exactly.
// Every lookup is a seek; a tag never enters SQL.
//
// Also the shared walks of the definitions kept once per tag, name and
// language: event roles ([Role] bound as the name) and event templates; and
// the save of a copied event tag or role.
#pragma once

#include "model/RecordTransaction.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/IDNameSet.h"
#include "model/LanguageRows.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>
#include <vector>

class CComboBoxItems;

// The members of a definition row that the shared rules read and write.
template <typename Set>
struct DefinitionRowAccess
{
    QString& tag;
    qint32& language;
    qint32& number;
    QString& definition;
};

// The Language preference's language, every English variant stored as 9.
int PreferenceDefinitionLanguage();

// Saves the copy of a source's row being added to the set (event tags and
// roles). When the map holds the source's researcher, the copy gets the
// mapped one and the save keeps it; else the save stamps its own.
bool SaveCopiedRow(CIDNameSet& set, qint32 sourceResearcher, const QHash<qint32, qint32>* researcherMap);

// Finds the tag's row in the language, or its row of the name, or adds one;
// the shared number, 0 when the save failed. initNew sets the class's own
// columns of a new row.
template <typename Set, typename InitNew>
int FindOrAddDefinition(Set& set, DefinitionRowAccess<Set> row, const QString& tag, int language,
    const QString& name, const QString& definition, InitNew initNew)
{
    if (!set.IsOpen())
        set.Open();
    language = LongOrZero(language);
    const QString tagIndex = QStringLiteral("TagLanguage");
    if (!set.SetIndex(tagIndex, false))
        return 0;
    try {
        if (language > 0 && set.Seek(QStringLiteral("="), {tag, language})) {
            const int number = LongOrZero(row.number);
            if (!name.isEmpty() && set.CanUpdate()) {
                set.Edit();
                bool changed = false;
                if (set.m_Name.isEmpty() || set.m_Name == tag) {
                    set.m_Name = name;
                    changed = true;
                }
                if (row.definition.isEmpty() && !definition.isEmpty()) {
                    row.definition = definition;
                    changed = true;
                }
                if (changed)
                    SaveEditedRow(set);
                else
                    set.CancelUpdate();
            }
            return number;
        }
        int number = 0;
        bool addLanguageRow = false;
        for (bool found = set.Seek(QStringLiteral(">="), {tag}); found && !set.IsEOF() && SameCode(row.tag, tag);
             set.MoveNext()) {
            if (row.tag != tag)
                continue;
            number = LongOrZero(row.number);
            if (language <= 0)
                return number;
            addLanguageRow = number != 0;
            break;
        }
        if (!addLanguageRow && !name.isEmpty() && set.SetIndex(QStringLiteral("Name"), false)
            && set.Seek(QStringLiteral("="), {name}) && (row.tag.isEmpty() || tag.isEmpty())) {
            const int found = LongOrZero(row.number);
            if (row.tag.isEmpty() && !tag.isEmpty() && set.CanUpdate()) {
                set.Edit();
                row.tag = tag;
                if (language > 0)
                    row.language = language;
                if (!definition.isEmpty())
                    row.definition = definition;
                SaveEditedRow(set);
            }
            return found;
        }
        set.AddNew();
        if (set.GetEditMode() != dbEditAdd)
            return 0;
        row.tag = tag.isEmpty() ? name.toUpper() : tag;
        set.m_Name = name.isEmpty() ? tag : name;
        row.language = language > 0 ? language : ResolveUiLanguage();
        row.number = number;
        row.definition = definition;
        initNew();
        if (!SaveNewRow(set))
            return 0;
        if (LongOrZero(row.number) == 0) {
            set.Edit();
            row.number = set.m_ID;
            SaveEditedRow(set);
        }
        return LongOrZero(row.number);
    } catch (const DbException& e) {
        // Inside a transaction the operation that opened it fails as a whole.
        ShowOrPassOn(set.GetDatabase(), e);
        return 0;
    }
}

// The number of the tag's first row (letter case ignored); 0 when none.
template <typename Set>
int FindDefinitionByTag(Set& set, const QString& tagMember, const qint32& numberMember, const QString& tag)
{
    if (!set.IsOpen())
        set.Open();
    if (!set.SetIndex(QStringLiteral("TagLanguage"), false))
        return 0;
    if (set.Seek(QStringLiteral(">="), {tag}) && SameCode(tagMember, tag))
        return LongOrZero(numberMember);
    return 0;
}

// Applies apply() to every row of the tag (letter case ignored); apply
// returns whether it changed the row, which is then saved.
template <typename Set, typename Apply>
void SyncDefinitionRows(Set& set, const QString& tagMember, const QString& tag, Apply apply)
{
    if (!set.SetIndex(QStringLiteral("TagLanguage"), false))
        return;
    QList<int> ids;
    for (bool found = set.Seek(QStringLiteral(">="), {tag}); found && !set.IsEOF() && SameCode(tagMember, tag);
         set.MoveNext())
        ids.append(set.m_ID);
    for (int id : std::as_const(ids)) {
        if (!set.FindByID(id))
            continue;
        set.Edit();
        if (set.GetEditMode() != dbEditInProgress)
            continue;
        if (apply())
            SaveEditedRow(set);
        else
            set.CancelUpdate();
    }
}

// Deletes the current row and the other rows whose tag is exactly its tag;
// the number deleted.
template <typename Set>
int DeleteDefinitionRows(Set& set, const QString& tagMember)
{
    const QString tag = tagMember;
    int deleted = 0;
    const bool done = RunAllOrNothing(set.GetDatabase(), [&] {
        set.Delete();
        ++deleted;
        if (!set.SetIndex(QStringLiteral("TagLanguage"), false))
            return true;
        for (bool found = set.Seek(QStringLiteral(">="), {tag}); found && !set.IsEOF() && SameCode(tagMember, tag);
             set.MoveNext()) {
            if (tagMember == tag) {
                set.Delete();
                ++deleted;
            }
        }
        return true;
    });
    return done ? deleted : 0;
}

// The rows of a tag and a name in several languages (event roles and
// templates): their sets bind m_Tag, m_Name and m_Language.

// Finds the first row of the tag and name in the language (any language for
// 0; an empty name takes the tag's first row) by bound conditions, for sets
// that cannot seek. nameColumn is the bracketed column of the name.
template <typename Set>
bool FindFirstTagNameRow(Set& set, const QString& nameColumn, const QString& tag, const QString& name, int language)
{
    if (name.isEmpty())
        return set.FindFirst(QStringLiteral("[Tag] = ?"), {tag});
    const QString condition = QStringLiteral("[Tag] = ? AND ") + nameColumn + QStringLiteral(" = ?");
    if (language == 0)
        return set.FindFirst(condition, {tag, name});
    return set.FindFirst(condition + QStringLiteral(" AND [Language] = ?"), {tag, name, language});
}

// Seeks the tag and name on the set's current index and calls visit() on
// each of their rows (letter case ignored) until it returns true; whether
// it did.
template <typename Set, typename Visit>
bool VisitTagNameRows(Set& set, const QString& tag, const QString& name, Visit visit)
{
    for (bool found = set.Seek(QStringLiteral(">="), {tag, name});
         found && !set.IsEOF() && SameCode(set.m_Tag, tag) && SameCode(set.m_Name, name); set.MoveNext()) {
        if (visit())
            return true;
    }
    return false;
}

// The row of a walk whose language best matches the language asked for; a
// row without a language never wins.
class LanguageRowChoice
{
public:
    explicit LanguageRowChoice(int language)
        : m_language(language)
    {
    }

    // True when the set's current row is in the language (any row for
    // language 0); else it is kept when it matches better than those before.
    template <typename Set>
    bool Offer(Set& set)
    {
        const int rowLanguage = LongOrZero(set.m_Language);
        if (m_language == 0 || rowLanguage == m_language)
            return true;
        const int score = MatchLanguage(m_language, rowLanguage);
        if (score > m_bestScore) {
            m_best = set.GetBookmark();
            m_bestScore = score;
            m_bestLanguage = rowLanguage;
        }
        return false;
    }

    DbBookmark Best() const { return m_best; } // 0 when no row scored
    int BestLanguage() const { return m_bestLanguage; }

private:
    int m_language = 0;
    DbBookmark m_best = 0;
    int m_bestScore = 0;
    int m_bestLanguage = 0;
};

// After asking (message confirmOne naming the language, confirmAll for
// language 0), deletes the tag's rows of the name in the language (every
// language for 0), found on the index, all or none; the count, -1 when
// declined or when the engine failed (the error is shown, or passed to an
// enclosing operation).
template <typename Set>
int DeleteTagNameRows(Set& set, const QString& index, int confirmOne, int confirmAll, const QString& tag,
    const QString& name, int language)
{
    if (language != 0) {
        QString languageName;
        GetLanguageName(languageName, language);
        if (!ConfirmBox(ResString(confirmOne), name, tag, languageName))
            return -1;
    } else if (!ConfirmBox(ResString(confirmAll), name, tag)) {
        return -1;
    }
    int deleted = 0;
    const bool done = RunAllOrNothing(set.GetDatabase(), [&] {
        if (set.SetIndex(index, false)) {
            VisitTagNameRows(set, tag, name, [&] {
                if (language == 0 || LongOrZero(set.m_Language) == language) {
                    set.Delete();
                    ++deleted;
                }
                return false;
            });
        }
        return true;
    });
    return done ? deleted : -1;
}

// Gives the tag's rows of oldName the name newName, on the index. Where
// newName has rows already, only oldName's row in the language takes it,
// and the rename is refused (message taken) when newName has a row in the
// language or oldName one in another language. Else every row of oldName
// takes it, after asking (message confirm). findExact(name, language) is the
// set's find of the tag's row of the name in the language (any for 0). The
// rows renamed; -1 when refused or declined.
template <typename Set, typename FindExact>
int RenameTagNameRows(Set& set, const QString& index, int taken, int confirm, const QString& tag,
    const QString& oldName, int language, const QString& newName, FindExact findExact)
{
    int changed = 0;
    if (findExact(newName, 0)) {
        const auto oldInOtherLanguage = [&] {
            return set.SetIndex(index, false)
                && VisitTagNameRows(set, tag, oldName, [&] { return LongOrZero(set.m_Language) != language; });
        };
        if (findExact(newName, language) || oldInOtherLanguage()) {
            InfoBox(ResString(taken), newName);
            return -1;
        }
        if (findExact(oldName, language)) {
            set.Edit();
            set.m_Name = newName;
            if (SaveEditedRow(set))
                changed = 1;
        }
        return changed;
    }
    if (!ConfirmBox(ResString(confirm), oldName, newName, tag))
        return -1;
    // Collected first: a renamed row moves to its new place in the index.
    QList<DbBookmark> rows;
    if (set.SetIndex(index, false)) {
        VisitTagNameRows(set, tag, oldName, [&] {
            rows.append(set.GetBookmark());
            return false;
        });
    }
    for (DbBookmark row : std::as_const(rows)) {
        set.SetBookmark(row);
        set.Edit();
        set.m_Name = newName;
        if (SaveEditedRow(set))
            ++changed;
    }
    return changed;
}

// One entry of a role or template list: the row of a name that best matches
// the language asked for, and the label of the row that best matches the
// user-interface language.
struct TagNameChoice
{
    QString key; // the name, upper case
    QString name;
    int id = 0;
    int language = 0;
    int sequence = 0;
    int score = 0;
    QString text; // the best row's sentence or template
    QString label;
    int labelLanguage = 0;
    int labelScore = 0;
};

// Each name of the tag once, in list order (by the Sequence index);
// textOf(set) and labelOf(set) read the current row's text and label. An
// engine error ends the walk with an error box; the list keeps what was
// read.
template <typename Set, typename TextOf, typename LabelOf>
std::vector<TagNameChoice> CollectTagNameChoices(
    Set& set, const QString& tag, int language, int uiLanguage, TextOf textOf, LabelOf labelOf)
{
    std::vector<TagNameChoice> choices;
    try {
        if (set.IsOpen() && set.GetType() == dbOpenTable && set.SetIndex(QStringLiteral("Sequence"), false)) {
            for (bool found = set.Seek(QStringLiteral(">="), {tag}); found && !set.IsEOF() && SameCode(set.m_Tag, tag);
                 set.MoveNext()) {
                const QString key = set.m_Name.toUpper();
                const int rowLanguage = LongOrZero(set.m_Language);
                const int score = MatchLanguage(language, rowLanguage);
                const int uiScore = MatchLanguage(uiLanguage, rowLanguage);
                auto it = std::find_if(
                    choices.begin(), choices.end(), [&](const TagNameChoice& c) { return c.key == key; });
                if (it == choices.end()) {
                    choices.push_back(TagNameChoice{key, set.m_Name, set.m_ID, rowLanguage,
                        LongOrZero(set.m_Sequence), score, textOf(set), labelOf(set), rowLanguage, uiScore});
                    continue;
                }
                if (score > it->score) {
                    it->name = set.m_Name;
                    it->id = set.m_ID;
                    it->language = rowLanguage;
                    it->sequence = LongOrZero(set.m_Sequence);
                    it->score = score;
                    it->text = textOf(set);
                }
                if (uiScore > it->labelScore) {
                    it->label = labelOf(set);
                    it->labelLanguage = rowLanguage;
                    it->labelScore = uiScore;
                }
            }
        }
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
    }
    std::stable_sort(choices.begin(), choices.end(),
        [](const TagNameChoice& a, const TagNameChoice& b) { return a.sequence < b.sequence; });
    return choices;
}

// The list entry of the name a row of the editor holds.
struct TagNameChoiceEntry
{
    int index = -1; // -1: not listed
    QString shown;
    QString text;
};

// Adds the choices to the combo with their rows' IDs, each shown by its
// label when that is in the user-interface language, else by its name, and
// marked when its best row is not in the language asked for. The entry of
// the choice named current (letter case ignored).
TagNameChoiceEntry AddTagNameChoices(CComboBoxItems& combo, const std::vector<TagNameChoice>& choices, int language,
    int uiLanguage, const QString& current);

// Puts "(text)" with the id as the list's first entry, in place of the one
// there.
void ReplaceFirstComboEntry(CComboBoxItems& combo, const QString& text, qint64 id);
