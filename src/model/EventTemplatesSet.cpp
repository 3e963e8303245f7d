/*
 * Keeps the event templates: finds, adds, renames, deletes, merges and copies rows of [Event
 * Templates], and fills the event editor's template list. An event refers to its template by name,
 * through its [Type], so DeleteTemplate and RenameTemplate change template rows and events inside
 * one RunAllOrNothing. The set is a cursor: the current row sits in the public fields, and a
 * successful find replaces them. Lookups go through FindTemplate, which needs an open set and uses
 * the index only on a table-type one. Changes made here run from AddNew or Edit through the
 * assignments to SaveNewRow or SaveEditedRow.
 */
#include "model/EventTemplatesSet.h"

#include "foundation/CountStrings.h"
#include "model/RecordTransaction.h"

#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "foundation/RtfTextHelpers.h"
#include "model/DefinitionRows.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/LanguageRows.h"
#include "platform/ComboBoxItems.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"

#include <vector>

namespace {

// FillTemplateList shows this text as an entry of its own, and RenameTemplate refuses it as a
// template name.
constexpr int kStrGenericTemplate = 41699;
constexpr int kStrCustom = 41813;
constexpr int kStrTemplateUpdateHeading = 41659;
constexpr int kStrConfirmDeleteTemplate = 2807;
constexpr int kStrTemplatesDeleted = 2808;
constexpr int kStrConfirmRenameTemplate = 2809;
constexpr int kStrTemplatesRenamed = 2810;
constexpr int kStrConfirmDeleteTemplateAll = 2812;
constexpr int kStrTemplateNameReserved = 2824;
constexpr int kStrTemplateNameTaken = 2825;

// A tag's sentence used for one of its templates: the template's name is
// added in parentheses unless the sentence names the event type itself (a
// code ending in "ET]").
QString SentenceForTemplate(const QString& sentence, const QString& name)
{
    // The code may stand anywhere in the sentence, and the match is case-sensitive. With the name
    // "Baker", "[P] worked" becomes "[P] worked (Baker)", while "[P] was [ET]" stays as it is.
    if (sentence.contains(QLatin1String("ET]")))
        return sentence;
    return sentence + QStringLiteral(" (") + name + QLatin1Char(')');
}

} // namespace

CEventTemplatesSet::CEventTemplatesSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

QString CEventTemplatesSet::GetDefaultSQL() const
{
    // A bare table name rather than a SELECT, since the index seeks below need a table-type
    // recordset.
    return QStringLiteral("[Event Templates]");
}

void CEventTemplatesSet::DoFieldExchange(DbFieldExchange& fx)
{
    // A new column needs its line here, and usually one in AddCopyOf, ClearFields and MergeFrom
    // too, as those list the fields by hand.
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Tag]"), m_Tag);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Text(QStringLiteral("[Prompt]"), m_Prompt);
    fx.Text(QStringLiteral("[Prompt Reverse]"), m_PromptReverse);
    fx.Text(QStringLiteral("[Forward]"), m_Forward);
    fx.Text(QStringLiteral("[Reverse]"), m_Reverse);
    fx.Text(QStringLiteral("[Brief Forward]"), m_BriefForward);
    fx.Text(QStringLiteral("[Brief Reverse]"), m_BriefReverse);
    fx.Text(QStringLiteral("[Abbreviation Forward]"), m_AbbreviationForward);
    fx.Text(QStringLiteral("[Abbreviation Reverse]"), m_AbbreviationReverse);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
    fx.Text(QStringLiteral("[Detail Label]"), m_DetailLabel);
}

bool CEventTemplatesSet::FindTemplate(const QString& tag, const QString& name, int language, int flags)
{
    if (!IsOpen())
        return false;
    language = LongOrZero(language);
    // A set that is not a table has no index to seek on, so a condition search answers; the flags
    // play no part on this path.
    if (GetType() != dbOpenTable)
        return FindFirstTagNameRow(*this, QStringLiteral("[Name]"), tag, name, language);
    if (!SetIndex(QStringLiteral("TagNameLanguage"), false))
        return false;
    // The seek gives only the first part of the index and lands on the next tag when this one has
    // no rows, hence the comparison of the tag afterwards.
    if (name.isEmpty())
        return Seek(QStringLiteral(">="), {tag}) && SameCode(m_Tag, tag);
    // The choice sees the rows of the tag and name one by one. A true result ends the search on
    // the current row; otherwise it has remembered the best row in another language.
    LanguageRowChoice choice(language);
    if (VisitTagNameRows(*this, tag, name, [&] { return choice.Offer(*this); }))
        return true;
    if (choice.Best() == 0 || choice.BestLanguage() <= 0)
        return false;
    // kSeekNearest accepts the best row whatever its language, kSeekSamePrimary only one that
    // shares the primary language. With neither flag a row in another language counts as not
    // found.
    if ((flags & kSeekNearest)
        || ((flags & kSeekSamePrimary) && PrimaryLanguage(choice.BestLanguage()) == PrimaryLanguage(language))) {
        SetBookmark(choice.Best());
        return true;
    }
    return false;
}

bool CEventTemplatesSet::FindOrAddTemplate(const QString& tag, const QString& name, int language, QString forward,
    QString reverse)
{
    if (FindTemplate(tag, name, language, kSeekExact))
        return true;
    // Sentences are made up only when both are empty; a caller who passes just one gets the other
    // stored empty.
    if (forward.isEmpty() && reverse.isEmpty()) {
        // Fallback for a tag that SeekTag does not find: tag OCCU and name Baker give "[P] OCCU;
        // Baker [D+L]". The two-argument form fills both places in one pass, so a "%1" inside the
        // tag or name is not expanded again.
        forward = QStringLiteral("[P] %1; %2 [D+L]").arg(tag, name);
        CEventTagsSet tags(GetDatabase());
        tags.Open();
        if (tags.SeekTag(tag, language, kSeekNearest)) {
            forward = SentenceForTemplate(tags.m_Sentence, name);
            // Only a directional tag supplies a reverse sentence; for the others it stays empty.
            if (tags.m_Directional)
                reverse = SentenceForTemplate(tags.m_Reverse, name);
        }
    }
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return false;
    m_Tag = tag;
    // The name, which events refer to, is stored in capitals; the prompts keep the spelling as
    // given for display.
    m_Name = name.toUpper();
    m_Prompt = name;
    m_PromptReverse = name;
    m_Language = language;
    m_Forward = forward;
    m_Reverse = reverse;
    m_Sequence = 1;
    return SaveNewRow(*this);
}

bool CEventTemplatesSet::FindTemplateSentence(const QString& tag, const QString& name, const QString& text, int which)
{
    if (name.isEmpty() || !IsOpen() || GetType() != dbOpenTable
        || !SetIndex(QStringLiteral("TagNameLanguage"), false))
        return false;
    // Bit 1 of which tests the forward and bit 2 the reverse sentence, so 3 accepts a match in
    // either. On success the set stands on the matching row.
    return VisitTagNameRows(*this, tag, name,
        [&] { return ((which & 1) && m_Forward == text) || ((which & 2) && m_Reverse == text); });
}

// Runs its own RunAllOrNothing although DeleteTemplate and RenameTemplate already call it inside
// one. An empty newType removes the template from the events.
int CEventTemplatesSet::RetypeEvents(const QString& tag, const QString& oldType, const QString& newType)
{
    int changed = 0;
    CEventsSet events(GetDatabase());
    RunAllOrNothing(GetDatabase(), [&] {
        events.Open(dbOpenDynaset, QStringLiteral("SELECT Events.* FROM Events WHERE ([Tag] = ?)"), {tag});
        for (; !events.IsEOF(); events.MoveNext()) {
            // The type is compared here with SameCode and not in the query. Events without a type
            // are passed over first, so an empty oldType matches nothing.
            if (events.m_Type.isEmpty() || !SameCode(events.m_Type, oldType))
                continue;
            events.Edit();
            events.m_Type = newType;
            if (SaveEditedRow(events))
                ++changed;
        }
        return true;
    });
    return changed;
}

int CEventTemplatesSet::DeleteTemplate(const QString& tag, const QString& name, int language, int& eventCount)
{
    eventCount = 0;
    if (name.isEmpty())
        return 0;
    // Stays negative until DeleteTagNameRows reports a count; a negative count makes the block
    // return false, which ends in the -1 below.
    int deleted = -1;
    // The rows and the events' template name change together or not at all.
    const bool done = RunAllOrNothing(GetDatabase(), [&] {
        deleted = DeleteTagNameRows(*this, QStringLiteral("TagNameLanguage"), kStrConfirmDeleteTemplate,
            kStrConfirmDeleteTemplateAll, tag, name, LongOrZero(language));
        if (deleted < 0)
            return false;
        // Language 0 asks for a row in any language. If a template has rows in two languages and
        // one is deleted, the other is still found here and the events keep their [Type].
        if (!FindTemplate(tag, name, 0, 0))
            eventCount = RetypeEvents(tag, name, QString());
        return true;
    });
    if (!done) {
        eventCount = 0;
        return -1;
    }
    MessageBoxRes(0, kStrTemplateUpdateHeading, FormatText(ResCountString(kStrTemplatesDeleted, {deleted, eventCount}), deleted, eventCount));
    return deleted;
}

int CEventTemplatesSet::RenameTemplate(const QString& tag, const QString& oldName, int language,
    const QString& newName, int& eventCount)
{
    eventCount = 0;
    if (oldName.isEmpty())
        return 0;
    language = LongOrZero(language);
    // The comparison ignores case and comes before anything is changed.
    if (newName.compare(ResString(kStrGenericTemplate), Qt::CaseInsensitive) == 0) {
        InfoBox(ResString(kStrTemplateNameReserved), newName);
        return -1;
    }
    // Renaming and the lookups in it move the cursor; every return from here on goes through
    // finish, which puts it back.
    const DbBookmark here = GetBookmarkSafe();
    const auto finish = [&](int result) {
        SetBookmarkSafe(here);
        return result;
    };
    int changed = -1;
    // The rows and the events' template name change together or not at all.
    const bool done = RunAllOrNothing(GetDatabase(), [&] {
        // The lookup handed over is exact, so a row of the new name in another language is not
        // reported as a clash.
        changed = RenameTagNameRows(*this, QStringLiteral("TagNameLanguage"), kStrTemplateNameTaken,
            kStrConfirmRenameTemplate, tag, oldName, language, newName,
            [&](const QString& name, int inLanguage) { return FindTemplate(tag, name, inLanguage, kSeekExact); });
        if (changed < 0)
            return false;
        eventCount = RetypeEvents(tag, oldName, newName);
        return true;
    });
    if (!done) {
        // RetypeEvents may already have set the count when the block fails, so it is reset to
        // match the events as they now stand.
        eventCount = 0;
        return finish(-1);
    }
    MessageBoxRes(0, kStrTemplateUpdateHeading, FormatText(ResCountString(kStrTemplatesRenamed, {changed, eventCount}), changed, eventCount));
    return finish(changed);
}

// Fills gaps only: a text already present here wins over the other row's. Tag, name, language,
// sequence and researcher are left alone, so the row keeps its identity.
bool CEventTemplatesSet::MergeFrom(const CEventTemplatesSet& other)
{
    Edit();
    if (GetEditMode() != dbEditInProgress)
        return false;
    const auto fill = [](QString& mine, const QString& theirs) {
        if (mine.isEmpty())
            mine = theirs;
    };
    fill(m_Prompt, other.m_Prompt);
    fill(m_PromptReverse, other.m_PromptReverse);
    fill(m_DetailLabel, other.m_DetailLabel);
    fill(m_Forward, other.m_Forward);
    fill(m_Reverse, other.m_Reverse);
    fill(m_BriefForward, other.m_BriefForward);
    fill(m_BriefReverse, other.m_BriefReverse);
    fill(m_AbbreviationForward, other.m_AbbreviationForward);
    fill(m_AbbreviationReverse, other.m_AbbreviationReverse);
    // Flags are united, not replaced: 1 here and 4 in the other row give 5.
    m_Flags = LongOrZero(m_Flags) | LongOrZero(other.m_Flags);
    return SaveEditedRow(*this);
}

bool CEventTemplatesSet::AddCopyOf(CEventTemplatesSet& source, const QString& newTag, int newLanguage,
    const QHash<qint32, qint32>* researcherMap)
{
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return false;
    m_Tag = newTag.isEmpty() ? source.m_Tag : newTag;
    m_Name = source.m_Name;
    // Only a positive language replaces the source's; zero or less means keep it.
    m_Language = LongOrZero(newLanguage) > 0 ? newLanguage : source.m_Language;
    m_Sequence = source.m_Sequence;
    m_Prompt = source.m_Prompt;
    m_PromptReverse = source.m_PromptReverse;
    m_Forward = source.m_Forward;
    m_Reverse = source.m_Reverse;
    m_BriefForward = source.m_BriefForward;
    m_BriefReverse = source.m_BriefReverse;
    m_AbbreviationForward = source.m_AbbreviationForward;
    m_AbbreviationReverse = source.m_AbbreviationReverse;
    m_Flags = source.m_Flags;
    m_DetailLabel = source.m_DetailLabel;
    m_ChangeDate = source.m_ChangeDate;
    // The source's researcher ID is never taken over as it stands, only the value the map holds
    // for it. Without a map or an entry the field stays as AddNew left it.
    if (researcherMap) {
        const auto it = researcherMap->constFind(source.m_Researcher);
        if (it != researcherMap->constEnd())
            m_Researcher = it.value();
    }
    // A copy keeps its stamps.
    const int options = m_UpdateOptions;
    // Must be set before the save, or the copied change date could be stamped anew, and is put
    // back afterwards so that later saves on this set are stamped as usual.
    m_UpdateOptions |= kUpdateKeepStamps;
    const bool saved = SaveNewRow(*this);
    m_UpdateOptions = options;
    return saved;
}

void CEventTemplatesSet::ClearFields()
{
    Edit();
    if (GetEditMode() != dbEditInProgress)
        return;
    // Tag, name and language are not cleared: they identify the row, which FindTemplate can still
    // find afterwards.
    for (QString* text : {&m_Prompt, &m_PromptReverse, &m_DetailLabel, &m_Forward, &m_Reverse, &m_BriefForward,
             &m_BriefReverse, &m_AbbreviationForward, &m_AbbreviationReverse})
        text->clear();
    m_Sequence = 0;
    m_Flags = 0;
    SaveEditedRow(*this);
}

// Returns the address of a field, not its text. It stays valid when the set moves, so callers can
// check the code first and use the pointer after FindByID. Lower-case codes work too; an unknown
// code gives null.
QString* CEventTemplatesSet::TextOfCode(QChar code)
{
    switch (code.toUpper().unicode()) {
    case 'F': return &m_Forward;
    case 'R': return &m_Reverse;
    case 'B': return &m_BriefForward;
    case 'V': return &m_BriefReverse;
    default: return nullptr;
    }
}

bool CEventTemplatesSet::GetTextByCode(int id, QChar code, QString& text)
{
    QString* member = TextOfCode(code);
    if (!member || !FindByID(id))
        return false;
    text = *member;
    return true;
}

bool CEventTemplatesSet::SetTextByCode(int id, QChar code, const QString& text)
{
    QString* member = TextOfCode(code);
    // An unknown code is rejected before the cursor moves. FindByID must come before the
    // assignment, because loading the row would overwrite the new text.
    if (!member || !CanUpdate() || !FindByID(id))
        return false;
    Edit();
    *member = text;
    return SaveEditedRow(*this);
}

QString CEventTemplatesSet::FillTemplateList(CComboBoxItems& combo, CEventsSet& event, const CEventTagsSet& eventTag,
    int language, bool reverse, CEventTemplatesSet* preferredTemplates, const QString& preferredTemplate)
{
    language = LongOrZero(language);
    const int uiLanguage = ResolveUiLanguage();
    combo.ResetContent();
    // The first two entries have fixed places that the code below relies on: 0 is the custom
    // entry, 1 the generic one. Both carry 0 as their data, not a template ID.
    combo.SetItemData(combo.AddString(QStringLiteral("(") + ResString(kStrCustom) + QLatin1Char(')')), 0);
    combo.SetItemData(combo.AddString(ResString(kStrGenericTemplate)), 0);

    // A reference into the event, so clearing it changes the event's field; sentence is a separate
    // copy for the return value.
    QString& ownSentence = reverse ? event.m_Reverse : event.m_Sentence;
    QString sentence = ownSentence;
    const QString tagSentence = reverse ? eventTag.m_Reverse : eventTag.m_Sentence;
    const auto promptOf = [reverse](const CEventTemplatesSet& row) {
        return reverse && !row.m_PromptReverse.isEmpty() ? row.m_PromptReverse : row.m_Prompt;
    };

    const QString tag = event.m_Tag;
    // The choices are gathered before the preferred template is looked up, as that lookup may move
    // this same set.
    const std::vector<TagNameChoice> templates = CollectTagNameChoices(
        *this, tag, language, uiLanguage,
        [reverse](const CEventTemplatesSet& row) { return reverse ? row.m_Reverse : row.m_Forward; }, promptOf);
    const TagNameChoiceEntry eventEntry = AddTagNameChoices(combo, templates, language, uiLanguage, event.m_Type);
    const int eventIndex = eventEntry.index;
    const QString& eventText = eventEntry.shown;
    const QString& templateSentence = eventEntry.text;

    int selected = -1;
    if (eventIndex >= 0) {
        selected = eventIndex;
        // The event names a template but has its own wording: the first entry then shows the
        // template's text with its ID and is selected, standing for a customised template.
        if (!sentence.isEmpty() && CompareRichNames(sentence, templateSentence) != 0) {
            ReplaceFirstComboEntry(combo, eventText, combo.GetItemData(eventIndex));
            selected = 0;
        } else {
            ownSentence.clear(); // the template's sentence applies
            sentence = templateSentence;
        }
    }

    // The first entry goes to the preferred template unless the event's customised one has just
    // taken it. An event without a listed template still has selected at -1 here, so it qualifies
    // too.
    if (!preferredTemplate.isEmpty() && selected != 0) {
        CEventTemplatesSet& templateSet = preferredTemplates ? *preferredTemplates : *this;
        if (templateSet.FindTemplate(tag, preferredTemplate, language, kSeekNearest)) {
            const QString prompt = promptOf(templateSet);
            ReplaceFirstComboEntry(combo, prompt.isEmpty() ? templateSet.m_Name : prompt, templateSet.m_ID);
        }
    }

    // An event whose [Type] is not in the list keeps its sentence and selects the first entry.
    // Without a [Type], a sentence that is empty or equal to the tag's selects the generic entry
    // and returns the tag's sentence.
    if (eventIndex < 0) {
        selected = 0;
        if (event.m_Type.isEmpty()) {
            if (!sentence.isEmpty() && CompareRichNames(sentence, tagSentence) == 0) {
                ownSentence.clear(); // the tag's sentence applies
                sentence.clear();
            }
            if (sentence.isEmpty()) {
                selected = 1;
                sentence = tagSentence;
            }
        }
    }

    combo.SetCurSel(selected);
    return sentence;
}
