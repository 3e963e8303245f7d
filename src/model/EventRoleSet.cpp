/*
 * Finds, edits and lists the witness roles of event tags on a recordset whose current row is the
 * shared state. The lookups leave the cursor on the row they found, and edits of an existing row
 * act on the current one through Edit, member assignment and a save helper, so positioning comes
 * first. Renaming carries the new code into matching witness rows within the same all-or-nothing
 * step. The list filler weighs one witness's role and template against the tag's roles to decide
 * what the editor selects and shows.
 */
#include "model/EventRoleSet.h"

#include "foundation/CountStrings.h"
#include "model/RecordTransaction.h"

#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "foundation/RtfTextHelpers.h"
#include "model/DefinitionRows.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/LanguageRows.h"
#include "model/WitnessesSet.h"
#include "platform/ComboBoxItems.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"

#include <vector>

namespace {

constexpr int kStrGenericWitness = 41699;
constexpr int kStrRoleCustom = 41813;
constexpr int kStrRoleUpdateHeading = 41659;
constexpr int kStrConfirmDeleteRole = 2813;
constexpr int kStrConfirmDeleteRoleAll = 2814;
constexpr int kStrRolesDeleted = 2815;
constexpr int kStrConfirmRenameRole = 2816;
constexpr int kStrRolesRenamed = 2817;
constexpr int kStrRoleNameReserved = 2822;
constexpr int kStrRoleNameTaken = 2823;

} // namespace

CEventRoleSet::CEventRoleSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CEventRoleSet::GetDefaultSQL() const
{
    return QStringLiteral("[Event Roles]");
}

void CEventRoleSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    // m_Role is a reference to m_Name, so code that assigns m_Role fills this column without a
    // binding of its own.
    fx.Text(QStringLiteral("[Role]"), m_Name);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Text(QStringLiteral("[Singular]"), m_Singular);
    fx.Text(QStringLiteral("[Plural]"), m_Plural);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Text(QStringLiteral("[Template]"), m_Template);
    fx.Bool(QStringLiteral("[Unique]"), m_Unique);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

bool CEventRoleSet::FindRole(const QString& tag, const QString& role, int language, int flags)
{
    if (!IsOpen())
        return false;
    language = LongOrZero(language);
    if (GetType() != dbOpenTable)
        return FindFirstTagNameRow(*this, QStringLiteral("[Role]"), tag, role, language);
    if (!SetIndex(QStringLiteral("TagRoleLanguage"), false))
        return false;
    // The seek stops at the first key at or after the tag, which can belong to a later tag, hence
    // the second test. Asking for BIRT when the next key is DEAT lands on DEAT and answers false.
    if (role.isEmpty())
        return Seek(QStringLiteral(">="), {tag}) && m_Tag == tag;
    LanguageRowChoice choice(language);
    if (VisitTagNameRows(*this, tag, role, [&] { return choice.Offer(*this); }))
        return true;
    // The walk has moved the cursor, so the fallback returns to the bookmark of the best row.
    // Without kSeekNearest, or with a best row whose language is not positive, the lookup fails.
    if (choice.Best() != 0 && choice.BestLanguage() > 0 && (flags & kSeekNearest)) {
        SetBookmark(choice.Best());
        return true;
    }
    return false;
}

bool CEventRoleSet::FindOrAddRole(const QString& tag, const QString& roleText, int language,
    const QString& templateText)
{
    // kSeekExact keeps a row in a neighbouring language from standing in for the missing one: with
    // only a 1031 row present, a request for 1033 adds a new row.
    if (FindRole(tag, roleText, language, kSeekExact))
        return true;
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return false;
    m_Tag = tag;
    m_Role = roleText.toUpper();
    m_Singular = roleText;
    m_Language = language;
    m_Template = templateText;
    return SaveNewRow(*this);
}

bool CEventRoleSet::FindRoleByLabel(const QString& tag, const QString& label, int language)
{
    if (!IsOpen() || GetType() != dbOpenTable || !SetIndex(QStringLiteral("Sequence"), false))
        return false;
    LanguageRowChoice choice(LongOrZero(language));
    for (bool found = Seek(QStringLiteral(">="), {tag}); found && !IsEOF() && SameCode(m_Tag, tag); MoveNext()) {
        // The code counts only when the singular is empty: a row with code BEST MAN and singular
        // Groomsman answers to Groomsman, not to BEST MAN.
        const bool matches = m_Singular.isEmpty() ? SameCode(m_Role, label) : SameCode(m_Singular, label);
        if (matches && choice.Offer(*this))
            return true;
    }
    if (choice.Best() == 0)
        return false;
    SetBookmark(choice.Best());
    return true;
}

int CEventRoleSet::DeleteRole(const QString& tag, const QString& role, int language)
{
    if (role.isEmpty())
        return 0;
    const int deleted = DeleteTagNameRows(*this, QStringLiteral("TagRoleLanguage"), kStrConfirmDeleteRole,
        kStrConfirmDeleteRoleAll, tag, role, LongOrZero(language));
    if (deleted < 0)
        return -1;
    MessageBoxRes(0, kStrRoleUpdateHeading, FormatText(ResCountString(kStrRolesDeleted, {deleted}), deleted));
    return deleted;
}

int CEventRoleSet::RenameRole(const QString& tag, const QString& oldRole, int language, const QString& newRole)
{
    if (oldRole.isEmpty())
        return 0;
    language = LongOrZero(language);
    // FillRoleList shows the generic witness text as a fixed entry, and a role of the same name
    // would look just like it. Case is ignored, so [we] is refused as well.
    if (newRole.compare(QStringLiteral("[WE]"), Qt::CaseInsensitive) == 0
        || newRole.compare(ResString(kStrGenericWitness), Qt::CaseInsensitive) == 0) {
        InfoBox(ResString(kStrRoleNameReserved), newRole);
        return -1;
    }
    // The rename and its lookups move the cursor, so both exits from here on go through finish,
    // which puts it back.
    const DbBookmark here = GetBookmarkSafe();
    const auto finish = [&](int result) {
        SetBookmarkSafe(here);
        return result;
    };
    int changed = -1;
    // The witnesses of this tag's events that played the old role change
    // with the rows, or nothing does.
    int witnessesChanged = 0;
    const bool done = RunAllOrNothing(GetDatabase(), [&] {
        changed = RenameTagNameRows(*this, QStringLiteral("TagRoleLanguage"), kStrRoleNameTaken,
            kStrConfirmRenameRole, tag, oldRole, language, newRole,
            [&](const QString& role, int inLanguage) { return FindRole(tag, role, inLanguage, kSeekExact); });
        if (changed < 0)
            return false;
        CWitnessesSet witnesses(GetDatabase());
        CEventsSet events(GetDatabase());
        witnesses.OpenByRole(oldRole);
        events.Open();
        for (; !witnesses.IsEOF(); witnesses.MoveNext()) {
            // The witnesses are opened by role code alone, and other tags can use the same code,
            // so the event's tag decides. Renaming SPONSOR under one tag leaves the SPONSOR
            // witnesses of another tag's events as they are.
            if (!events.FindByID(witnesses.m_EventID) || !SameCode(events.m_Tag, tag))
                continue;
            witnesses.Edit();
            witnesses.m_Role = newRole;
            if (SaveEditedRow(witnesses))
                ++witnessesChanged;
        }
        return true;
    });
    if (!done)
        return finish(-1);
    MessageBoxRes(0, kStrRoleUpdateHeading, FormatText(ResCountString(kStrRolesRenamed, {changed, witnessesChanged}), changed, witnessesChanged));
    return finish(changed);
}

bool CEventRoleSet::MergeFrom(const CEventRoleSet& other)
{
    Edit();
    if (GetEditMode() != dbEditInProgress)
        return false;
    // The current row's own texts win, and the other row only fills gaps.
    if (m_Template.isEmpty())
        m_Template = other.m_Template;
    if (m_Singular.isEmpty())
        m_Singular = other.m_Singular;
    if (m_Plural.isEmpty())
        m_Plural = other.m_Plural;
    // Flags from both rows are united, so 0x01 and 0x04 become 0x05 and no bit is lost.
    m_Flags = LongOrZero(m_Flags) | LongOrZero(other.m_Flags);
    m_Unique = m_Unique || other.m_Unique;
    return SaveEditedRow(*this);
}

bool CEventRoleSet::AddCopyOf(CEventRoleSet& source, const QString& newTag, int newLanguage,
    const QHash<qint32, qint32>* researcherMap)
{
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return false;
    m_Tag = newTag.isEmpty() ? source.m_Tag : newTag;
    m_Role = source.m_Role;
    m_Language = LongOrZero(newLanguage) > 0 ? newLanguage : source.m_Language;
    m_Singular = source.m_Singular;
    m_Plural = source.m_Plural;
    m_Sequence = source.m_Sequence;
    m_Template = source.m_Template;
    m_Unique = source.m_Unique;
    m_Flags = source.m_Flags;
    m_ChangeDate = source.m_ChangeDate;
    return SaveCopiedRow(*this, source.m_Researcher, researcherMap);
}

void CEventRoleSet::ClearFields()
{
    Edit();
    if (GetEditMode() != dbEditInProgress)
        return;
    // Tag, role and language stay, since FindRole looks rows up by them.
    m_Sequence = 0;
    m_Template.clear();
    m_Unique = false;
    m_Singular.clear();
    m_Plural.clear();
    m_Flags = 0;
    SaveEditedRow(*this);
}

void CEventRoleSet::ParseUniqueWord(const QString& text)
{
    // The added blank lets the word match at the very end of the text, so a final "unique" counts
    // while "uniqueness" does not. The flag is set here but not cleared.
    if ((text.toUpper() + QLatin1Char(' ')).contains(QLatin1String("UNIQUE ")))
        m_Unique = true;
}

bool CEventRoleSet::GetTextByCode(int id, QChar code, QString& text)
{
    if (code.toUpper() != QLatin1Char('W') || !FindByID(id))
        return false;
    text = m_Template;
    return true;
}

bool CEventRoleSet::SetTextByCode(int id, QChar code, const QString& text)
{
    // FindByID comes last because it moves the cursor; a wrong code or a recordset that cannot be
    // updated returns before that.
    if (code.toUpper() != QLatin1Char('W') || !CanUpdate() || !FindByID(id))
        return false;
    Edit();
    m_Template = text;
    return SaveEditedRow(*this);
}

QString CEventRoleSet::FillRoleList(CComboBoxItems& combo, const QString& tag, CWitnessesSet& witness,
    const CEventTagsSet& eventTag, int language, CEventRoleSet* preferredRoles, const QString& preferredRole)
{
    language = LongOrZero(language);
    const int uiLanguage = ResolveUiLanguage();
    combo.ResetContent();
    // These two entries fix positions 0 and 1, which the selection below relies on. Their item
    // data is 0 because no role row stands behind them.
    combo.SetItemData(combo.AddString(ResString(kStrRoleCustom)), 0);
    combo.SetItemData(combo.AddString(ResString(kStrGenericWitness)), 0);

    const std::vector<TagNameChoice> roles = CollectTagNameChoices(
        *this, tag, language, uiLanguage, [](const CEventRoleSet& row) { return row.m_Template; },
        [](const CEventRoleSet& row) { return row.m_Singular; });
    const TagNameChoiceEntry witnessEntry = AddTagNameChoices(combo, roles, language, uiLanguage, witness.m_Role);
    const int witnessIndex = witnessEntry.index;
    const QString& witnessText = witnessEntry.shown;
    const QString& roleTemplate = witnessEntry.text;

    int selected = 0;
    QString result;
    if (witnessIndex >= 0) {
        selected = witnessIndex;
        // A template that differs from the role's is a customised one: entry 0 takes over the
        // role's label and item data and is selected in place of the role's ordinary entry.
        if (!witness.m_Template.isEmpty() && CompareRichNames(witness.m_Template, roleTemplate) != 0) {
            ReplaceFirstComboEntry(combo, witnessText, combo.GetItemData(witnessIndex));
            selected = 0;
            result = witness.m_Template;
        } else {
            witness.m_Template.clear(); // the role's template applies
            result = roleTemplate;
        }
    }

    // Entry 0 holds one thing at a time, so the preferred role yields when the witness's
    // customised role already sits there. With witnessIndex 4, entry 0 is free while selected is 4
    // and taken once selected is 0.
    if (!preferredRole.isEmpty() && !(witnessIndex >= 0 && selected == 0)) {
        CEventRoleSet& roleSet = preferredRoles ? *preferredRoles : *this;
        if (roleSet.FindRole(tag, preferredRole, language, kSeekNearest))
            ReplaceFirstComboEntry(
                combo, roleSet.m_Singular.isEmpty() ? roleSet.m_Role : roleSet.m_Singular, roleSet.m_ID);
    }

    // The witness's role is not in the list, so its own template shows under entry 0. Only a
    // witness with neither a role nor a template left moves to entry 1 and the tag's sentence.
    if (witnessIndex < 0) {
        result = witness.m_Template;
        selected = 0;
        if (witness.m_Role.isEmpty()) {
            if (!witness.m_Template.isEmpty()
                && CompareRichNames(witness.m_Template, eventTag.m_Witnessed) == 0)
                witness.m_Template.clear(); // the tag's sentence applies
            if (witness.m_Template.isEmpty()) {
                selected = 1;
                result = eventTag.m_Witnessed;
            }
        }
    }

    combo.SetCurSel(selected);
    return result;
}
