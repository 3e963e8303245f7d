/*
 * Cites sources for a record's text or items and opens research targets, moving the user from one
 * record view to another. A command notes where the user stands, gets the other window through the
 * installed services, has it show the wanted row, and records the jump once that row is shown. New
 * rows go through the citation and research record sets, and only while Editing is not 1; rows
 * already there can still be shown. For a rich edit the order is fixed: the citation row is added
 * first, because its id becomes the code in the text, and a failed attempt takes both out again.
 */
#include "ui/RecordViewCitations.h"

#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/CitationMarkers.h"
#include "model/CitationsSet.h"
#include "model/RecordLookups.h"
#include "model/RecordTransaction.h"
#include "model/ResearchSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/MySheet.h"

#include <QApplication>
#include <QTextCursor>

namespace {

enum : int {
    kStrNoPlaceForCitation = 2122, // the text offers no place for a citation code
    kStrCitationNotShown = 2123,   // the citations view could not show citation %d
};

bool DatabaseLocked()
{
    return GetOptionsDoc().Editing == 1;
}

DbDatabase* DatabaseOf(CTamrixDoc* doc)
{
    return doc ? doc->GetDatabase() : nullptr;
}

// Where the view stands, for the navigation history.
RecordJump JumpFrom(CMyDaoRecordView& view)
{
    RecordJump jump;
    jump.fromView = &view;
    jump.fromId = view.GetShownID();
    // Without an active page the sub-item id keeps its default of 0.
    if (CMyPage* page = view.sheet()->GetActivePage())
        jump.fromSubId = page->GetSubItemID();
    jump.fromPage = view.sheet()->GetActiveIndex();
    QWidget* focus = QApplication::focusWidget();
    // Only a focus inside the view is kept; a focus elsewhere in the program says nothing about
    // where to return to in this view.
    jump.fromFocus = focus && view.isAncestorOf(focus) ? focus : nullptr;
    return jump;
}

// The jump comes by value, so a caller can complete the same starting point more than once, as
// AddCitation does for the sources view and then the citations view.
void RecordJumpTo(RecordJump jump, QWidget* toView, int toId)
{
    jump.toView = toView;
    jump.toId = toId;
    if (const auto& record = TheRecordViewServices().addHistoryJump)
        record(jump);
}

QWidget* OpenView(CTamrixDoc* doc, int viewKind, bool create = true)
{
    const auto& open = TheRecordViewServices().openView;
    return open ? open(doc, viewKind, create) : nullptr;
}

int ChooseSource(CTamrixDoc* doc)
{
    const auto& choose = TheRecordViewServices().chooseSource;
    return choose ? choose(doc) : 0;
}

// Removes a citation made for an attempt, with what belongs to it.
void DeleteCitation(DbDatabase* db, int citationId)
{
    CCitationsSet citations(db);
    // The deletion counts as done only when exactly one citation row went; any other count makes
    // the action report failure to RunAllOrNothing.
    RunAllOrNothing(db, [&] { return citations.DeleteCitationRows({citationId}) == 1; });
}

// Gives a citation its source; false when the row cannot be written.
bool SetCitationSource(DbDatabase* db, int citationId, int source)
{
    CCitationsSet citations(db);
    try {
        if (!citations.OpenChecked() || !citations.CanUpdate() || !citations.FindByID(citationId))
            return false;
        citations.Edit();
        citations.m_SourceRef = source;
        citations.Update();
        // An edit mode other than dbEditNone after Update means the row is still being edited, so
        // the source was not written.
        return citations.GetEditMode() == dbEditNone;
    } catch (const DbException& error) {
        // The exception may come from opening the set, before there is an edit to cancel, hence
        // both tests.
        if (citations.IsOpen() && citations.GetEditMode() != dbEditNone)
            citations.CancelUpdate();
        ShowOperationError(error);
        return false;
    }
}

bool RichEditAcceptsCitation(const CMyRichEditCtrl& rich)
{
    const int flags = rich.GetEditFlags();
    if (!(flags & CRecordViewCitations::kAcceptsCitations))
        return false;
    // Editing locks only text that is record data; a rich edit without that flag may still take
    // codes while the database is locked.
    if ((flags & CMyRichEditCtrl::kRecordData) && DatabaseLocked())
        return false;
    return !rich.isReadOnly();
}

} // namespace

RecordViewServices& TheRecordViewServices()
{
    // Made on the first call and shared from then on. Its functions start empty, which is why the
    // helpers above test them before calling.
    static RecordViewServices services;
    return services;
}

bool CRecordViewCitations::FindCitationCode(const QString& text, int caret, int& citationId)
{
    citationId = 0;
    if (text.isEmpty() || caret <= 0)
        return false;
    // Paragraphs end in "\r" for the marker reader; a caret inside a code
    // counts as standing just behind it.
    QString plain = text;
    // Each replacement is one character for one, so the caret's offset means the same in the copy
    // as in the text.
    plain.replace(QChar::ParagraphSeparator, QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    int position = qMin(caret, int(plain.size()));
    // The position is at least 1 here, so the search never starts at -1, which lastIndexOf takes
    // as the end of the text. Starting one before the caret also finds a code whose "[" has just
    // been passed.
    const qsizetype open = plain.lastIndexOf(QStringLiteral("[S"), position - 1);
    if (open >= 0 && !plain.mid(open, position - open).contains(QLatin1Char('\r'))) {
        const qsizetype close = plain.indexOf(QLatin1Char(']'), open);
        // In "Born [S12] in" with the caret at 7, the code opens at 5 and closes at 9, so the
        // position moves to 10, just behind the bracket. A caret already past the bracket is left
        // where it is.
        if (close >= position && !plain.mid(open, close - open).contains(QLatin1Char('\r'))) {
            // The trial parse has variables of its own, so the caller's id is set only by the
            // final parse below.
            int number = 0, suffix = 0, start = 0;
            QString marker = plain.left(close + 1);
            int end = int(close + 1);
            if (ParseMarkerContext(marker, number, suffix, start, end) && number > 0)
                position = int(close + 1);
        }
    }
    int suffix = 0, phraseStart = 0;
    // True with an id of 0 means that a code may be put here but none stands here yet;
    // OnCiteSource then makes a new citation.
    return ParseMarkerContext(plain, citationId, suffix, phraseStart, position);
}

CommandState CRecordViewCitations::UpdateCiteSource(CMyDaoRecordView& view)
{
    CommandState state;
    if (CMyRichEditCtrl* rich = view.GetActiveRichEdit()) {
        // A negative item code marks a view that does not cite, whatever the flags of its rich
        // edit allow.
        state.enabled = view.citationItemCode() >= 0 && RichEditAcceptsCitation(*rich);
        return state;
    }
    CMyPage* page = view.sheet()->GetActivePage();
    state.enabled = page && page->OnUpdateCiteSource();
    return state;
}

bool CRecordViewCitations::OnCiteSource(CMyDaoRecordView& view)
{
    CMyRichEditCtrl* rich = view.GetActiveRichEdit();
    if (!rich) {
        if (CMyPage* page = view.sheet()->GetActivePage())
            page->CiteSource();
        return false;
    }
    CTamrixDoc* doc = view.database();
    DbDatabase* db = DatabaseOf(doc);
    const QTextCursor kept = rich->textCursor();
    int citationId = 0;
    if (!FindCitationCode(rich->toPlainText(), kept.position(), citationId)) {
        InfoBoxRes(kStrNoPlaceForCitation);
        return false;
    }

    // A new citation, its code put at the end of the selection.
    QString madeCode;
    // A current source of 0 means none is set; the citation is then added without a source and the
    // user is asked for one after the save.
    const int source = doc ? doc->SourceFocus().Source() : 0;
    if (citationId == 0) {
        CMyPage* page = view.sheet()->GetActivePage();
        if (!db || DatabaseLocked() || !page)
            return false;
        CCitationsSet citations(db);
        citationId = citations.AddCitation(view.citationItemCode(), page->recordReference(), 0, 0, 0, 0, 0,
                                           page->GetSubItemID(), source);
        if (citationId <= 0)
            return false;
        madeCode = QStringLiteral("[S%1]").arg(citationId);
        QTextCursor cursor = rich->textCursor();
        // Moving to the end drops the cursor's selection, so the code lands behind the selected
        // words instead of replacing them.
        cursor.setPosition(cursor.selectionEnd());
        cursor.insertText(madeCode);
        rich->setTextCursor(cursor);
    }

    // Taken before the save and before another window opens, since either may move the focus or
    // the shown record.
    const RecordJump from = JumpFrom(view);
    bool shown = false;
    if (view.SaveRecord()) {
        bool sourced = true;
        // Only a new citation without a source asks for one; a citation found at the caret is
        // opened with the source it has.
        if (!madeCode.isEmpty() && source == 0) {
            const int choice = ChooseSource(doc);
            // A source made during the choice comes back negative, so -31 stores source 31.
            sourced = choice != 0 && SetCitationSource(db, citationId, qAbs(choice));
        }
        if (sourced) {
            QWidget* citations = OpenView(doc, kCitationsView);
            shown = citations && ShowCitation(citations, citationId);
            if (shown)
                RecordJumpTo(from, citations, citationId);
            else
                ErrorBoxRes(kStrCitationNotShown, citationId);
        }
    }
    if (shown)
        return true;
    // Back to where the user was, without what this attempt made.
    view.ShowRecord();
    rich->setFocus();
    // The code is empty when the caret stood at an existing citation, so a failed attempt never
    // deletes a citation it did not make.
    if (!madeCode.isEmpty()) {
        rich->FindAndReplace(madeCode, QString());
        DeleteCitation(db, citationId);
    }
    return false;
}

// Without force, an item that already has a citation is not cited again: the choice of a source is
// skipped and the citations view shows the one it has.
int CRecordViewCitations::AddCitation(CMyDaoRecordView& view, int code, int ind1, int ind2, int ind3, int item,
                                      bool force)
{
    CTamrixDoc* doc = view.database();
    DbDatabase* db = DatabaseOf(doc);
    if (!db)
        return 0;
    bool cite = force;
    if (!cite) {
        CCitationsSet citations(db);
        cite = !citations.SeekDataItem(code, item);
    }
    // The document is not null here, because DatabaseOf gives no database without one.
    int source = doc->SourceFocus().Source();
    // The lock stops only a new citation; an existing one can still be shown.
    if (cite && DatabaseLocked())
        return 0;
    if (cite && source > 0) {
        // Quick citing: the document's current source, at once.
        CCitationsSet citations(db);
        const int id = citations.AddCitation(code, ind1, ind2, ind3, 0, 0, 0, item, source);
        if (id > 0) {
            // Quick citing leaves the user in place: a citations view already open moves to the
            // new row, but none is made and no jump is recorded.
            if (QWidget* open = OpenView(doc, kCitationsView, false))
                ShowCitation(open, id);
        }
        return id;
    }
    RecordJump from = JumpFrom(view);
    if (cite) {
        const int choice = ChooseSource(doc);
        if (choice == 0)
            return 0;
        source = qAbs(choice);
        if (choice < 0) {
            // A source made during the choice: the user sees it first.
            if (QWidget* sources = OpenView(doc, kSourcesView)) {
                sources->raise();
                RecordJumpTo(from, sources, source);
            }
        }
    }
    // The citations view cites the item, or shows the citation it has.
    QWidget* citations = OpenView(doc, kCitationsView);
    // The view's own edits are saved before the citations view is given the item; a refused save
    // ends the command with no citation made.
    if (!citations || !view.SaveRecord())
        return 0;
    view.ShowRecord();
    const int id = AddCitationForItem(citations, doc, code, ind1, ind2, ind3, item, source, force);
    if (id > 0)
        RecordJumpTo(from, citations, id);
    return id;
}

int CRecordViewCitations::OpenResearch(CMyDaoRecordView& view, int kind, int mainId, int subId)
{
    CTamrixDoc* doc = view.database();
    const RecordJump from = JumpFrom(view);
    QWidget* research = OpenView(doc, kResearchView);
    if (!research)
        return 0;
    const int id = ShowResearchTarget(research, doc, kind, mainId, subId);
    if (id >= 1)
        RecordJumpTo(from, research, id);
    return id;
}

bool CRecordViewCitations::ShowCitation(QWidget* citationsView, int citationId)
{
    auto* view = qobject_cast<CMyDaoRecordView*>(citationsView);
    // The shown id is compared as well, so the answer is true only when the view really stands on
    // the citation.
    return view && citationId > 0 && view->GoToRecord(citationId, true) && view->GetShownID() == citationId;
}

int CRecordViewCitations::AddCitationForItem(QWidget* citationsView, CTamrixDoc* doc, int code, int ind1, int ind2,
                                             int ind3, int item, int source, bool force)
{
    auto* view = qobject_cast<CMyDaoRecordView*>(citationsView);
    DbDatabase* db = DatabaseOf(doc);
    // This saves the record the citations view itself is showing, before it is moved to another
    // row.
    if (!view || !db || !view->SaveRecord())
        return 0;
    CCitationsSet citations(db);
    int id = 0;
    // The item is looked up again here, since the caller passes only its wish and not the citation
    // it found.
    if (!force && citations.SeekDataItem(code, item))
        id = citations.m_ID;
    else if (!DatabaseLocked())
        id = citations.AddCitation(code, ind1, ind2, ind3, 0, 0, 0, item, source);
    if (id <= 0)
        return 0;
    return ShowCitation(view, id) ? id : 0;
}

int CRecordViewCitations::ShowResearchTarget(QWidget* researchView, CTamrixDoc* doc, int kind, int mainId, int subId)
{
    auto* view = qobject_cast<CMyDaoRecordView*>(researchView);
    DbDatabase* db = DatabaseOf(doc);
    if (!view || !db || !view->SaveRecord())
        return 0;
    // An existing target is reused, so opening research twice for the same record does not add a
    // second row.
    int id = FirstResearchTarget(*db, kind, mainId, subId);
    if (id <= 0) {
        if (DatabaseLocked())
            return 0;
        CResearchSet targets(db);
        try {
            if (!targets.OpenChecked() || !targets.CanUpdate())
                return 0;
            targets.AddNew();
            targets.m_Type = kind;
            targets.m_MainID = mainId;
            targets.m_SubID = subId;
            targets.Update();
            if (targets.GetEditMode() != dbEditNone)
                return 0;
            // The id is read only after moving to the row just written; until then m_ID need not
            // belong to the new target.
            targets.SetBookmarkSafe(targets.GetLastModifiedBookmark());
            id = targets.m_ID;
        } catch (const DbException& error) {
            if (targets.IsOpen() && targets.GetEditMode() != dbEditNone)
                targets.CancelUpdate();
            ShowOperationError(error);
            return 0;
        }
    }
    return view->GoToRecord(id, true) && view->GetShownID() == id ? id : 0;
}
