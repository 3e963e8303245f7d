/*
 * Runs the event tag window: one CEventTagsSet holds the current row, and five pages show and edit
 * it. Loading goes through ShowRecord and TransferData to the pages, while saving collects their
 * values, writes the row and then refreshes the tag list, the caches and other views. Commands
 * that add, copy, rename or merge tags first save the shown record, then change the tables,
 * reposition the set and show the result. Lookups and copies read through separate sets, so a
 * failed search does not move the shown row.
 */
#include "views/eventtags/EvtTagsView.h"

#include "foundation/CountStrings.h"
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "eventtags/EventTagChanges.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/LanguageRows.h"
#include "model/RecordTransaction.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/RichMessageBox.h"
#include "views/eventtags/EvtTagsGeneralPage.h"
#include "views/eventtags/EvtTagsLinksPage.h"
#include "views/eventtags/EvtTagsNotesPage.h"
#include "views/eventtags/EvtTagsSentencesPage.h"
#include "views/eventtags/EvtTagsWitnessesPage.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace {

constexpr int kStrEvtTagsDuplicateCommand = 2313;
constexpr int kStrBlankLanguages = 2314;
constexpr int kStrEvtTagsMergeCommand = 2317;
constexpr int kStrRenameDone = 2318;
constexpr int kStrRenameCounts = 2319;
constexpr int kStrRenameHeading = 2320;
constexpr int kStrMergeUnknown = 2321;
constexpr int kStrEvtTagsConfirmMerge = 2566;
constexpr int kStrEvtTagsMergeDone = 2567;
constexpr int kStrMergeCounts = 2568;
constexpr int kStrMergeHeading = 2076;
constexpr int kBuiltInLanguage = 9;
constexpr int kStrEvtTagsNoSuchName = 591;
constexpr int kStrNoSuchCode = 41808;
constexpr int kHintAttributeTags = 0x40000;

} // namespace

CEvtTagsView::CEvtTagsView(CTamrixDoc& document, QWidget* parent)
    : CMyDaoRecordView(&document, kViewEventTags, parent)
    , m_set(std::make_unique<CEventTagsSet>(document.GetDatabase()))
{
    SetCommandLabel(kCmdDuplicateItem, kStrEvtTagsDuplicateCommand);
    SetCommandLabel(kCmdMergeRecord, kStrEvtTagsMergeCommand);
    m_set->Open();
    // The default tags are added before the set is ordered and positioned, so MoveFirst can
    // already land on one of them.
    m_set->AddDefaultTags(kBuiltInLanguage);
    m_set->SetIndex(QStringLiteral("Name"), false);
    try {
        m_set->MoveFirst();
    } catch (const DbException&) {
        // No tags: the view opens on a new one
    }
    m_general = new CEvtTagsGeneralPage(this);
    m_sentences = new CEvtTagsSentencesPage(this);
    m_witnesses = new CEvtTagsWitnessesPage(this);
    m_notes = new CEvtTagsNotesPage(this);
    m_links = new CEvtTagsLinksPage(this);
    // This order is the order in which the sheet receives its pages; TransferData uses a different
    // one.
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_general, m_sentences, m_witnesses, m_notes, m_links})
        sheet()->AddPage(page); // the sheet makes the view the page's owner
    // Kept as a replaceable function so that MergeTag can get its code from something other than
    // the text box.
    m_codePrompt = [](const QString& heading, QString& code) { return EditTextBox(heading, code); };
    // The header names the tag by its code and name; typing either looks a
    // tag up.
    numberField()->setValidator(nullptr);
    SetHeaderLookups([this](const QString& typed) { LookUpTagCode(typed); },
        [this](const QString& typed) { LookUpTagName(typed); });
    nameField()->installEventFilter(this);
}

bool CEvtTagsView::eventFilter(QObject* watched, QEvent* event)
{
    // Only the user's moves count (a click, Tab, a shortcut); the focus a
    // window hands on when it is shown or activated saves nothing.
    if (watched == nameField() && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason)
            OnNameFieldFocus();
    }
    // The event is passed on in every case, so the field still receives its focus.
    return CMyDaoRecordView::eventFilter(watched, event);
}

void CEvtTagsView::OnNameFieldFocus()
{
    // A new tag is kept until its code is left: it is not saved half-typed.
    if (!isInitialised() || m_set->GetEditMode() != dbEditInProgress)
        return;
    if (SaveRecord())
        ShowRecord();
}

CEvtTagsView::~CEvtTagsView()
{
    // The pages go with the sheet; the set must outlive their last save.
    CancelRecord();
}

void CEvtTagsView::RegisterView()
{
    CFrameHost::RegisterViewFactory(kViewEventTags, [](QObject* document, int) -> QWidget* {
        auto* database = qobject_cast<CTamrixDoc*>(document);
        // The constructor uses the document and its database at once, so no view is created when
        // either is missing.
        if (!database || !database->GetDatabase())
            return nullptr;
        auto* view = new CEvtTagsView(*database);
        view->OnInitialUpdate(); // the window opens on its record, named in its title
        return view;
    });
}

CIDNameSet* CEvtTagsView::OnGetRecordset()
{
    // The base class gets null as long as the set is not open.
    return m_set && m_set->IsOpen() ? m_set.get() : nullptr;
}

void CEvtTagsView::OnInitialUpdate()
{
    if (isInitialised())
        return;
    // Read before the base update, because ShowRecord stores the ID of the shown tag as the last
    // one, which could replace the remembered value with that of the first row.
    const int last = database()->GetLastRecordID(kViewEventTags);
    CMyDaoRecordView::OnInitialUpdate();
    // The move is skipped when the remembered tag is already shown.
    if (last > 0 && last != NO_VALUE && last != GetShownID())
        GoToRecord(last, true);
    m_general->FillTagList(true, false);
}

bool CEvtTagsView::ShowRecord()
{
    // Before initialisation the last record ID must not be overwritten, so only the base class
    // acts.
    if (!isInitialised())
        return CMyDaoRecordView::ShowRecord();
    const int id = GetShownID();
    if (id > 0) {
        database()->SetLastRecordID(kViewEventTags, id);
        // The code is remembered because the set may be reopened below and then has to find the
        // tag again.
        m_currentTag = m_set->m_Tag;
    }
    // Checked once per view, at the first stored tag shown. If that tag has no language and rows
    // were filled in, the set is reopened to see them and then returned to the same code, since
    // reopening gives up the position.
    if (m_blankLanguageCheck && id > 0) {
        m_blankLanguageCheck = false;
        const int language = LongOrZero(m_set->m_Language);
        if (language == 0) {
            const int uiLanguage = ResolveUiLanguage();
            if (m_set->FillBlankLanguages(uiLanguage, true) > 0) {
                m_set->Reopen();
                m_set->SeekTag(m_currentTag, uiLanguage, kSeekNearest);
            }
        }
    }
    // These flags belong to edits of the record shown before. Left standing, they would start
    // follow-up work when the next tag is saved.
    participantsPending = false;
    attributesChanged = false;
    return CMyDaoRecordView::ShowRecord();
}

bool CEvtTagsView::TransferData(bool save)
{
    if (!save)
        RefreshHeader();
    // The first page that refuses ends the transfer, so on a save the pages after it have not yet
    // passed on their values. Pages that hold no data are skipped.
    for (CMyPage* page : std::initializer_list<CMyPage*>{m_general, m_notes, m_links, m_sentences, m_witnesses}) {
        if (page->holdsData() && !page->TransferData(save))
            return false;
    }
    return true;
}

void CEvtTagsView::RefreshHeader()
{
    if (!m_set || !m_set->IsOpen())
        return;
    const bool adding = m_set->GetEditMode() == dbEditAdd;
    const bool hasRow = adding || (!m_set->IsBOF() && !m_set->IsEOF());
    // A new tag shows a fixed text in place of its code. Both fields are disabled while adding or
    // without a row, so no lookup can start from them.
    numberField()->setText(adding ? ResString(41572) : hasRow ? m_set->m_Tag : QString());
    nameField()->setText(hasRow && !adding ? m_set->m_Name : QString());
    numberField()->setEnabled(hasRow && !adding);
    nameField()->setEnabled(hasRow && !adding);
}

bool CEvtTagsView::SaveRecord()
{
    if (!m_set || !m_set->IsOpen())
        return true;
    // Noted before the write, because the edit mode no longer tells a new tag from an old one
    // afterwards. PendingRowsWritten reads this flag, and also m_tagChanged, which
    // WritePendingRows sets.
    m_savingNewTag = m_set->GetEditMode() == dbEditAdd;
    m_tagChanged = false;
    return SaveShownRecord();
}

bool CEvtTagsView::DropsNewRecord()
{
    // A new row is not worth keeping without a code, without changes or with a code the general
    // page rejects. ValidateTag comes last, so it runs only for a changed row that has a code.
    return m_set->m_Tag.isEmpty() || !m_set->HasChangedFields() || !m_general->ValidateTag();
}

bool CEvtTagsView::WritePendingRows()
{
    if (!CMyDaoRecordView::WritePendingRows())
        return false;
    // Taken before the flags are touched below, so that setting kTagRecent does not count as a
    // change of its own.
    m_tagChanged = m_set->HasChangedFields();
    if (m_set->GetEditMode() == dbEditAdd) {
        // A new tag has no templates or roles yet: its row is all it writes.
        m_set->m_Flags = LongOrZero(m_set->m_Flags) | kTagRecent;
        // A new attribute tag has to be announced to the other views, which PendingRowsWritten
        // does once the row is stored.
        if (m_set->m_Flags & kTagAttribute)
            attributesChanged = true;
    }
    // The other languages of the tag take its language-independent values,
    // with the tag row.
    if (m_tagChanged)
        PropagateTagValues(*m_set);
    return true;
}

void CEvtTagsView::PendingRowsWritten()
{
    CMyDaoRecordView::PendingRowsWritten();
    // A new tag is missing from the list on the general page until that list is filled again.
    if (m_savingNewTag)
        m_general->MarkListForRefill();
    // The remaining steps reload caches and notify other views, which is only needed when the tag
    // row itself changed.
    if (!m_tagChanged)
        return;
    RefreshTagCaches();
    // The participants are normalised for all events of the tag only after the row is written, and
    // the flag is cleared so that the next save does not repeat it.
    if (participantsPending) {
        CEventsSet events(m_set->GetDatabase());
        events.NormalizeParticipants(m_set->m_Tag);
        participantsPending = false;
    }
    if (attributesChanged) {
        emit database()->updateHint(this, kHintAttributeTags, database());
        attributesChanged = false;
    }
}

void CEvtTagsView::RefreshTagCaches()
{
    CLookupCaches& lookups = database()->Lookups();
    // Loaded for language 0 and for the output language. The hint follows the loading, so views
    // that react to it find the new values.
    lookups.LoadEventTags(0, 4);
    lookups.LoadEventTags(ResolveOutputLanguage(), 12);
    emit database()->updateHint(this, CTamrixDoc::kHintEventTags, database());
}

bool CEvtTagsView::GoToRecord(int id, bool quiet)
{
    if (!CMyDaoRecordView::GoToRecord(id, quiet))
        return false;
    // Keeps the selection in the general page's list in step with the shown record.
    m_general->SelectSubItem(id);
    return true;
}

bool CEvtTagsView::EditingLocked() const
{
    return GetOptionsDoc().Editing == 1;
}

bool CEvtTagsView::IsCommandEnabled(int command)
{
    const bool generalActive = sheet()->GetActivePage() == m_general;
    const bool rowShown = GetShownID() > 0;
    switch (command) {
    case kCmdNewRecord:
    case kCmdMergeRecord:
        return !EditingLocked();
    case kCmdDuplicateItem:
        return generalActive && rowShown && !EditingLocked();
    case kCmdAddItem:
        // A copy needs a definite filter language that differs from the tag's own. With a tag in
        // language 1, filter 2 enables the command, while filter 1 or 0 does not.
        return generalActive && rowShown && !EditingLocked() && m_general->languageFilter() >= 1
            && m_general->languageFilter() != LongOrZero(m_set->m_Language);
    case kCmdSetBlankLanguages:
        return true;
    case kCmdResetTreeWidth:
        // OnCommand resets the columns of the active page, and the general page is left out of
        // this.
        return !generalActive;
    default:
        return CMyDaoRecordView::IsCommandEnabled(command);
    }
}

bool CEvtTagsView::OnCommand(int command)
{
    // The state is tested again here, so a command that arrives while disabled does nothing.
    if (!IsCommandEnabled(command))
        return false;
    switch (command) {
    case kCmdFirstRecord:
    case kCmdLastRecord:
    case kCmdNextRecord:
    case kCmdPreviousRecord:
        // Moves follow the order of the general page's list, not that of the recordset.
        MoveInList(command);
        return true;
    case kCmdNewRecord:
        return NewTag();
    case kCmdDeleteRecord:
        DeleteTag();
        return true;
    case kCmdDuplicateItem:
        return DuplicateTag(0);
    case kCmdAddItem:
        return CopyToFilterLanguage();
    case kCmdMergeRecord:
        return MergeTag();
    case kCmdSetBlankLanguages:
        SetBlankLanguages();
        return true;
    case kCmdResetTreeWidth:
        sheet()->GetActivePage()->ApplyColumnWidths();
        return true;
    default:
        return CMyDaoRecordView::OnCommand(command);
    }
}

bool CEvtTagsView::MoveInList(int command)
{
    if (!SaveRecord())
        return true;
    m_general->MoveInList(command);
    return true;
}

// ---- Header lookups -------------------------------------------------------------------

bool CEvtTagsView::LookUpTagCode(const QString& typed)
{
    // Blanks and case do not matter: " birt " is looked up as "BIRT".
    const QString code = typed.trimmed().toUpper();
    if (GetShownID() == 0 || code.isEmpty()) {
        RefreshHeader();
        return false;
    }
    CEventTagsSet lookup(m_set->GetDatabase());
    lookup.Open();
    // A row in the user's language is preferred. Failing that, the first row of the code in
    // another language will do, but this seek can stop at a different code, hence the comparison.
    const bool found = lookup.SeekTag(code, ResolveUiLanguage(), kSeekExact)
        || (lookup.SeekTag(code, 0, kSeekFirstRow) && lookup.m_Tag == code);
    return GoToFoundTag(found, lookup, kStrNoSuchCode, code);
}

bool CEvtTagsView::LookUpTagName(const QString& typed)
{
    CEventTagsSet lookup(m_set->GetDatabase());
    lookup.Open();
    const bool found = lookup.SetIndex(QStringLiteral("Name"), false) && lookup.Seek(QStringLiteral("="), {typed});
    return GoToFoundTag(found, lookup, kStrEvtTagsNoSuchName, typed);
}

bool CEvtTagsView::GoToFoundTag(bool found, const CEventTagsSet& lookup, int notFoundMessage, const QString& typed)
{
    if (!found) {
        // After the message the header returns to the shown tag, so the unknown text does not stay
        // in the field.
        ErrorBoxResStr(notFoundMessage, typed);
        RefreshHeader();
        return false;
    }
    // If the found row belongs to the tag already shown, the view stays on its current row, even
    // when the lookup hit another language.
    if (lookup.m_Tag != m_set->m_Tag)
        return GoToRecord(lookup.m_ID, true);
    RefreshHeader();
    return true;
}

// ---- New, delete, copies -------------------------------------------------------------

bool CEvtTagsView::NewTag()
{
    // The pages' values are collected first. A new tag that is still being entered is kept, and no
    // second one is started on top of it.
    if (!TransferData(true) || m_set->GetEditMode() == dbEditAdd || !SaveRecord())
        return false;
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    // The new tag takes the language the list is filtered by, or the user's language when there is
    // no filter.
    const int language = m_general->languageFilter() > 0 ? m_general->languageFilter() : ResolveUiLanguage();
    CEventTagsSet initial(m_set->GetDatabase());
    initial.Open();
    // The initial tag is a stored model row whose fields start off the new tag. Code and name are
    // cleared after the copy, as they must be the user's own, and the language is set explicitly.
    initial.EnsureInitialTag(language);
    if (initial.IsEOF() || initial.IsBOF() || !initial.IsInitialTag())
        return false;
    sheet()->SetActivePage(m_general);
    m_set->AddNew();
    m_set->CopyFields(initial);
    m_set->m_Tag.clear();
    m_set->m_Name.clear();
    m_set->m_Language = language;
    ShowRecord();
    return m_set->GetEditMode() == dbEditAdd;
}

void CEvtTagsView::DeleteTag()
{
    // A tag that was never stored is only cancelled. Move(0) then reads the row on which the set
    // stood before the addition.
    if (m_set->GetEditMode() == dbEditAdd) {
        CancelRecord();
        if (!m_set->IsEOF() && !m_set->IsBOF())
            m_set->Move(0);
    } else {
        if (!SaveRecord())
            return;
        m_general->DeleteSelected();
    }
    UpdateCaption(true);
    // When no row is left, the view starts a new tag instead of showing an empty record.
    if (m_set->IsEOF() || m_set->IsBOF()) {
        NewTag();
        return;
    }
    ShowRecord();
}

bool CEvtTagsView::DuplicateTag(int language)
{
    if (!TransferData(true) || !SaveRecord())
        return false;
    // Read after the save, so that a tag just stored can be duplicated too.
    const int id = GetShownID();
    CEventTagsSet source(m_set->GetDatabase());
    source.Open();
    if (id == 0 || !source.FindByID(id))
        return false;
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    // The copy is written through m_set while a second set holds the source row. Language 0 is
    // what the duplicate command passes; CopyToFilterLanguage passes the filter language.
    const int written = CopyEventTag(*m_set, source, language);
    if (written <= 0) {
        ShowRecord();
        return false;
    }
    // After an addition a DAO recordset stays on its former row, so the set is moved to the new
    // one explicitly.
    m_set->SetBookmarkSafe(m_set->GetLastModifiedBookmark());
    if (language == 0)
        sheet()->SetActivePage(m_general);
    m_general->MarkListForRefill();
    RefreshTagCaches();
    ShowRecord();
    return true;
}

bool CEvtTagsView::CopyToFilterLanguage()
{
    const int language = m_general->languageFilter();
    if (EditingLocked() || language < 1 || language == LongOrZero(m_set->m_Language))
        return false;
    return DuplicateTag(language);
}

void CEvtTagsView::SetBlankLanguages()
{
    QString languageName;
    const int language = ResolveUiLanguage();
    GetLanguageName(languageName, language);
    // The pending edits are saved only after the user has confirmed, and nothing is filled in if
    // that save fails.
    if (!ConfirmBox(ResString(kStrBlankLanguages), languageName) || !SaveRecord())
        return;
    const int id = GetShownID();
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    m_set->FillBlankLanguages(language, false);
    // The rows have changed in the table, so the set is read again and then returned to the shown
    // tag by its ID.
    m_set->Reopen();
    if (id > 0)
        m_set->FindByID(id);
    m_general->MarkListForRefill();
    ShowRecord();
}

// ---- Rename and merge ------------------------------------------------------------------

bool CEvtTagsView::RenameTag(const QString& oldCode, const QString& newCode)
{
    // The ID identifies the row after the reopening, when its code has already changed.
    const int id = GetShownID();
    // The row's other edits are saved under its old code first; the code
    // then changes with every row and event of the tag at once.
    if (m_set->GetEditMode() == dbEditInProgress) {
        m_set->m_Tag = oldCode;
        if (!WriteRecord()) {
            // If the write fails, the new code goes back into the field and the tag is not
            // renamed.
            m_set->m_Tag = newCode;
            return false;
        }
        if (m_set->GetEditMode() != dbEditNone)
            m_set->CancelUpdate();
    }
    EventTagChangeCounts counts;
    const bool done = RenameEventTag(m_set->GetDatabase(), oldCode, newCode, counts);
    // The set is reopened whether or not the rename succeeded, and the list and the caches are
    // refreshed too, so the view shows what the tables now hold.
    m_set->Reopen();
    m_set->FindByID(id);
    m_general->MarkListForRefill();
    RefreshTagCaches();
    if (done) {
        const QString details = FormatMessage(ResString(kStrRenameDone) + QStringLiteral("\r\n")
                + ResCountString(kStrRenameCounts, {counts.definitionRows, counts.events}),
            oldCode, newCode, counts.definitionRows, counts.events);
        ShowMessage(1, ResString(kStrRenameHeading), details);
    }
    ShowRecord();
    return done;
}

bool CEvtTagsView::MergeTag()
{
    if (!SaveRecord())
        return false;
    const QString kept = m_set->m_Tag;
    const int id = GetShownID();
    // Without a stored row there is no tag to merge into.
    if (id == 0)
        return false;
    QString answer;
    const QString heading = QString::asprintf("Enter tag of event template\r\nto merge into %s tag:", qPrintable(kept));
    // Cancelling, an empty answer and the tag's own code all end the command without a message.
    if (!m_codePrompt(heading, answer) || answer.trimmed().isEmpty() || SameCode(answer.trimmed(), kept)) {
        ShowRecord();
        return false;
    }
    const QString merged = answer.trimmed();
    CEventTagsSet other(m_set->GetDatabase());
    other.Open();
    // The search starts from the shown tag's language but also accepts the nearest match, as the
    // other tag may lack a row in that language.
    if (!other.SeekTag(merged, LongOrZero(m_set->m_Language), kSeekNearest)) {
        InfoBoxRes(kStrMergeUnknown, merged);
        ShowRecord();
        return false;
    }
    const int events = CountTagEvents(m_set->GetDatabase(), merged);
    const QString mergedText = FormatMessage(QStringLiteral("%s {||b %s}"), other.m_Tag, other.m_Name);
    const QString keptText = FormatMessage(QStringLiteral("%s {||b %s}"), kept, m_set->m_Name);
    if (!ConfirmBox(ResCountString(kStrEvtTagsConfirmMerge, {events}), MarkedText{mergedText}, MarkedText{keptText}, events)) {
        ShowRecord();
        return false;
    }
    // An edit still open on the shown row is ended before the merge changes the tables underneath
    // it.
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    EventTagChangeCounts counts;
    const bool done = MergeEventTag(m_set->GetDatabase(), kept, other.m_Tag, counts);
    m_set->Reopen();
    // The shown tag is the one that is kept, so its ID still leads back to it after the merge.
    m_set->FindByID(id);
    m_general->MarkListForRefill();
    RefreshTagCaches();
    if (done) {
        const QString details = FormatMessage(ResString(kStrEvtTagsMergeDone) + QStringLiteral("\r\n")
                + ResCountString(kStrMergeCounts, {counts.definitionRows, counts.events}),
            counts.definitionRows, counts.events);
        MessageBoxRes(1, kStrMergeHeading, details);
    }
    ShowRecord();
    return done;
}
