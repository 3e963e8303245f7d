/*
 * Builds the list of sentences a witness can use, follows the role picked or typed, and writes the
 * edits back to the database. Load fills items in a fixed order that the other methods index by: 0
 * is the witness's own sentence, 1 the event tag's, 2 and up the roles. Typing a role sets
 * selected to -1 until Settle matches the text to an item. Store works on a copy of items inside
 * one transaction and sets the result fields only after that succeeds.
 */
#include "individuals/WitnessSentenceChoices.h"

#include "foundation/NullValues.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/LanguageRows.h"
#include "model/RecordTransaction.h"
#include "model/WitnessesSet.h"
#include "platform/MemoryComboBox.h"

#include <QHash>

namespace {

enum : int { kStrStoreOnRole = 1908, kStrStoreNewRole = 1909 };

} // namespace

void CWitnessSentenceChoices::Load(CEventRoleSet& roles, const CEventTagsSet& tag, CWitnessesSet& witness,
    int language)
{
    tagTag = tag.m_Tag;
    tagSentence = tag.m_Witnessed;
    witnessWording = tag.m_WitnessEvent;
    // Without witness wording this gives "[W] witnessed the [E] of [P] [D+L]"; with it, "[W]
    // witnessed [WE]", whose [WE] PreviewTemplate fills in.
    fallback = QStringLiteral("[W] witnessed ")
        + (witnessWording.isEmpty() ? QStringLiteral("the [E] of [P] [D+L]") : QStringLiteral("[WE]"));
    // The fill empties the witness's template when a role's applies; the
    // witness row is the page's, so it keeps what it holds.
    const QString ownTemplate = witness.m_Template;
    CMemoryComboBox combo;
    roles.FillRoleList(combo, tag.m_Tag, witness, tag, language, nullptr, QString());
    witness.m_Template = ownTemplate;

    roleText = witness.m_Role;
    items.clear();
    for (int at = 0; at < combo.GetCount(); ++at) {
        Item item{combo.GetLBText(at), int(combo.GetItemData(at)), QString(), QString()};
        if (at == 0) {
            item.sentence = ownTemplate;
            item.roleName = witness.m_Role;
        } else if (at == 1) {
            item.sentence = tag.m_Witnessed;
        }
        items << item;
    }
    selected = combo.GetCurSel();
    QHash<int, QString> roleTemplates; // item 0 may carry a role's id
    for (int at = 0; at < items.size(); ++at) {
        if (items[at].id <= 0 || !roles.FindByID(items[at].id))
            continue;
        roleTemplates.insert(items[at].id, roles.m_Template);
        // Items 0 and 1 keep the sentences set above; a role id on them only adds that role's
        // template to the lookup.
        if (at < 2)
            continue;
        items[at].sentence = roles.m_Template;
        items[at].roleName = roles.m_Singular;
        // The witness row holds a role's code, matched here whatever its case; the text shown
        // becomes the role's m_Singular, or its code when that is empty.
        if (!witness.m_Role.isEmpty() && roles.m_Role.compare(witness.m_Role, Qt::CaseInsensitive) == 0) {
            roleText = roles.m_Singular.isEmpty() ? roles.m_Role : roles.m_Singular;
            if (selected == 0)
                items[0].roleName = roleText;
        }
    }
    // The map is captured by value because it is local to Load; an id without an entry gives an
    // empty sentence.
    storedSentenceOf = [roleTemplates](int id) { return roleTemplates.value(id); };
    WorkOutDefault();
    sentence = ownTemplate.isEmpty() ? defaultSentence : ownTemplate;
}

void CWitnessSentenceChoices::ChooseRole(int index)
{
    if (index < 0 || index >= items.size())
        return;
    const QString name = items[index].roleName;
    Choose(index);
    roleText = name;
}

void CWitnessSentenceChoices::TypeRole(const QString& text)
{
    roleText = text;
    selected = -1;
}

void CWitnessSentenceChoices::Settle()
{
    // Acts only while no item is selected, so a choice already made is not replaced by a text
    // match.
    if (selected >= 0 || roleText.isEmpty())
        return;
    if (const int match = FindText(roleText); match >= 0)
        ChooseRole(match);
}

bool CWitnessSentenceChoices::StoresOnChoice() const
{
    // Item 1 counts even when its id is 0, while item 0 counts only when it carries a role's id.
    return SelectedId() != 0 || selected == 1;
}

int CWitnessSentenceChoices::StoreCaption() const
{
    return StoresOnChoice() ? kStrStoreOnRole : kStrStoreNewRole;
}

bool CWitnessSentenceChoices::StoreEnabled() const
{
    // Storing on a choice needs a changed sentence; a new role needs only a name.
    return StoresOnChoice() ? DiffersFromDefault() : !roleText.isEmpty();
}

QString CWitnessSentenceChoices::PreviewTemplate() const
{
    // The replacement is made in a copy, so sentence keeps its [WE] mark for storing.
    QString text = sentence;
    text.replace(QStringLiteral("[WE]"), witnessWording);
    return text;
}

bool CWitnessSentenceChoices::Store(DbDatabase* database, CEventTagsSet& tag, int language)
{
    // Ids of added roles go into this copy, so a failed transaction leaves items as they were.
    QList<Item> stored = items;
    const bool kept = RunAllOrNothing(database, [&] {
        // The tag's own witness sentence.
        if (stored.size() > 1 && stored[1].sentence != tag.m_Witnessed) {
            CEventTagsSet target(database);
            if (!FindTagInDataLanguage(target, tag, language))
                return false;
            target.Edit();
            target.m_Witnessed = stored[1].sentence;
            if (!SaveEditedRow(target))
                return false;
        }
        // The roles' sentences, and the roles added here.
        CEventRoleSet roles(database);
        CEventRoleSet copies(database);
        if (!roles.OpenChecked() || !copies.OpenChecked())
            return false;
        for (int at = 2; at < stored.size(); ++at) {
            Item& item = stored[at];
            if (item.id > 0 && roles.FindByID(item.id)) {
                if (item.sentence == roles.m_Template)
                    continue;
                CEventRoleSet* target = &roles;
                if (NeedsLanguageCopy(LongOrZero(roles.m_Language), language)) {
                    // A copy already made in this language is reused; one is added only when the
                    // exact search finds none.
                    if (!copies.FindRole(roles.m_Tag, roles.m_Role, language, kSeekExact)
                        && !copies.AddCopyOf(roles, QString(), language, nullptr))
                        return false;
                    target = &copies;
                }
                target->Edit();
                target->m_Template = item.sentence;
                if (!SaveEditedRow(*target))
                    return false;
            } else if (item.id <= 0) {
                if (!roles.FindOrAddRole(tagTag, item.text, language, item.sentence))
                    return false;
                item.id = roles.m_ID;
            }
        }
        return true;
    });
    if (!kept)
        return false;
    // Must come before the lookup below: the id of a role added just now exists only in stored.
    items = stored;
    tagWitnessSentence = items.size() > 1 ? items[1].sentence : QString();
    roleKey = roleText;
    if (selected >= 2 && selected < items.size()) {
        CEventRoleSet roles(database);
        if (roles.OpenChecked() && items[selected].id > 0 && roles.FindByID(items[selected].id))
            roleKey = roles.m_Role;
    }
    resultTemplate = sentence;
    // A witness who says what the tag says follows the tag.
    if (selected < 2 && SelectedId() == 0 && sentence == tagWitnessSentence)
        resultTemplate.clear();
    return true;
}
