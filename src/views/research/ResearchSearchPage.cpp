/*
 * Edits the rows of the searches table one at a time for the target the view shows. LoadRecord
 * collects the target's search numbers, ShowSearch seeks one and opens it for editing, and
 * TransferData moves values between that open row and the controls. Before paging to another
 * search, SaveSearch takes the typed values, writes the row and updates the number list. A save of
 * the whole view splits these steps: SaveRecord takes the values, WritePendingRows writes them,
 * and PendingRowsWritten or PendingRowsLost settles the outcome.
 */
#include "views/research/ResearchSearchPage.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/SearchesSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"
#include "research/ResearchRows.h"
#include "ui/DataExchange.h"
#include "ui/FieldWidgets.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "model/ResearchSet.h"
#include "views/research/ResearchTargetPage.h"
#include "views/research/ResearchView.h"
#include "ui/ControlNames.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

enum : int {
    kStrResearchSearchCaption = 42440,
    kStrResearchSearchPriorities = 548,
    kStrResearchSearchAskDelete = 2407,
    kStrResearchSearchSource = 42441,
    kStrResearchSearchRepository = 42442,
    kStrResearchSearchWhere = 42443,
    kStrFindings = 42444,
    kStrNewSearch = 42445,
    kStrDeleteSearch = 42446,
    kStrResearchSearchSearch = 42447,
    kStrResearchSearchDescription = 42410,
};
// A priority is stored as the zero-based position in the combo's list, so 3 selects the fourth
// entry.
constexpr int kNewPriority = 3;

} // namespace

CResearchSearchPage::CResearchSearchPage(CResearchView* view)
    : CMyPage(kTemplateId, ResString(kStrResearchSearchCaption))
    , m_view(view)
{
    SetMarkKind(kTypeResearchTarget);
    numberLabel = new QLabel(this);
    NameControl(numberLabel, u"searchNumberLabel", 1943);
    startEdit = new QLineEdit(this);
    NameControl(startEdit, u"searchStartEdit", 1085);
    stopEdit = new QLineEdit(this);
    NameControl(stopEdit, u"searchStopEdit", 1243);
    sourceEdit = new CMyEdit(this);
    NameControl(sourceEdit, u"sourceEdit", 1930);
    repositoryEdit = new CMyEdit(this);
    NameControl(repositoryEdit, u"repositoryEdit", 1931);
    priorityCombo = new QComboBox(this);
    NameControl(priorityCombo, u"searchPriorityCombo", 1934);
    whereEdit = new QLineEdit(this);
    NameControl(whereEdit, u"whereEdit", 1597);
    descriptionEdit = new CMyRichEditCtrl(this);
    NameControl(descriptionEdit, u"searchDescriptionEdit", 1941);
    findingsEdit = new CMyRichEditCtrl(this);
    NameControl(findingsEdit, u"findingsEdit", 1942);
    scrollBar = new QScrollBar(Qt::Horizontal, this);
    NameControl(scrollBar, u"searchScrollBar", 1630);
    newButton = new QPushButton(ResString(kStrNewSearch), this);
    NameControl(newButton, u"newSearchButton", 1363);
    deleteButton = new QPushButton(ResString(kStrDeleteSearch), this);
    NameControl(deleteButton, u"deleteSearchButton", 1364);

    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(ResString(kStrResearchSearchSearch) + QLatin1Char(':'), this));
    top->addWidget(numberLabel);
    top->addWidget(scrollBar, 1);
    top->addWidget(newButton);
    top->addWidget(deleteButton);
    grid->addLayout(top, 0, 0, 1, 4);
    grid->addWidget(BuddyCaption(this, 42417, startEdit), 1, 0);
    grid->addWidget(startEdit, 1, 1);
    grid->addWidget(BuddyCaption(this, 42418, stopEdit), 1, 2);
    grid->addWidget(stopEdit, 1, 3);
    grid->addWidget(BuddyCaption(this, kStrResearchSearchSource, sourceEdit), 2, 0);
    grid->addWidget(sourceEdit, 2, 1, 1, 3);
    grid->addWidget(BuddyCaption(this, kStrResearchSearchRepository, repositoryEdit), 3, 0);
    grid->addWidget(repositoryEdit, 3, 1);
    grid->addWidget(BuddyCaption(this, kStrResearchSearchWhere, whereEdit), 3, 2);
    grid->addWidget(whereEdit, 3, 3);
    grid->addWidget(BuddyCaption(this, 1834, priorityCombo), 4, 0);
    grid->addWidget(priorityCombo, 4, 1);
    grid->addWidget(new QLabel(ResString(kStrResearchSearchDescription) + QLatin1Char(':'), this), 5, 0, 1, 2);
    grid->addWidget(new QLabel(ResString(kStrFindings) + QLatin1Char(':'), this), 5, 2, 1, 2);
    grid->addWidget(descriptionEdit, 6, 0, 1, 2);
    grid->addWidget(findingsEdit, 6, 2, 1, 2);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // actionTriggered comes from the user's scrolling and not from setValue, so the page can
    // position the bar itself without paging again.
    connect(scrollBar, &QAbstractSlider::actionTriggered, this, [this](int action) { Page(action); });
    connect(newButton, &QPushButton::clicked, this, [this] {
        // NewSearch cancels an open edit, so the shown search is saved first; when that fails, no
        // new search is started and the typed text stays.
        if (SaveSearch())
            NewSearch();
    });
    connect(deleteButton, &QPushButton::clicked, this, [this] { DeleteShownSearch(); });
    connect(startEdit, &QLineEdit::editingFinished, this, [this] { DateLeft(startEdit); });
    connect(stopEdit, &QLineEdit::editingFinished, this, [this] { DateLeft(stopEdit); });
}

CResearchSearchPage::~CResearchSearchPage()
{
    if (m_set && m_set->IsOpen() && m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
}

void CResearchSearchPage::SetupControls()
{
    priorityCombo->addItems(ResString(kStrResearchSearchPriorities).split(QLatin1Char(';')));
    sourceEdit->SetDocument(m_view->database());
    sourceEdit->SetLinkType(LinkFlags::kLinkSources | LinkFlags::kNoCreate | LinkFlags::kOpenPositive);
    repositoryEdit->SetDocument(m_view->database());
    repositoryEdit->SetLinkType(LinkFlags::kLinkPlaceNames | LinkFlags::kNoCreate | LinkFlags::kOpenPositive);
    descriptionEdit->SetReference(74, QStringLiteral("Q"), QStringLiteral("G"), QStringLiteral("GF"));
    findingsEdit->SetReference(75, QStringLiteral("Q"), QStringLiteral("F"), QStringLiteral("GF"));
}

bool CResearchSearchPage::EnsureOpen()
{
    if (!m_set)
        m_set = std::make_unique<CSearchesSet>(m_view->research()->GetDatabase());
    // The set is created on first use and kept. The index is chosen on each call because the seeks
    // by search number depend on it.
    if (!m_set->IsOpen() && !m_set->OpenChecked())
        return false;
    return m_set->SetIndex(QStringLiteral("PrimaryKey"), true);
}

void CResearchSearchPage::CollectIds()
{
    m_ids.clear();
    const int target = m_view->GetShownID();
    if (target > 0) {
        for (const SearchRow& search : SearchesOfTarget(*m_view->research()->GetDatabase(), target))
            m_ids.append(search.id);
    }
}

void CResearchSearchPage::LoadRecord()
{
    if (!EnsureOpen())
        return;
    // An open edit is dropped here, not written: WriteTakenSearch stamps a new search with the
    // target shown at that moment, which may no longer be the one it was typed for. With the edit
    // gone, the SaveSearch inside ShowSearch finds nothing to do.
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    CollectIds();
    m_index = -1;
    if (m_ids.isEmpty()) {
        // NewSearch loads the controls itself when it succeeds. The base load is needed only when
        // it refuses: editing locked, no target shown, or the table not opening.
        if (!NewSearch())
            CMyPage::LoadRecord();
        return;
    }
    ShowSearch(m_ids.first());
}

void CResearchSearchPage::UpdateSheetTab()
{
    const int target = m_view->GetShownID();
    // The rows are asked for afresh because m_ids describes the target this page loaded last,
    // which need not be the one shown now.
    SetTabMark(target > 0 && !SearchesOfTarget(*m_view->research()->GetDatabase(), target).isEmpty() ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

bool CResearchSearchPage::ShowSearch(int id)
{
    // The save comes before the look-up in m_ids because a new search written here is appended to
    // that list. A failed save keeps the present search on the page.
    if (!EnsureOpen() || !SaveSearch())
        return false;
    const qsizetype at = m_ids.indexOf(id);
    if (at < 0)
        return false;
    bool found = false;
    try {
        found = m_set->Seek(QStringLiteral("="), {id});
    } catch (const DbException&) {
        // A search that cannot be found is reported as missing below.
    }
    if (!found)
        return false;
    // m_index moves only once the row is found. Edit comes before the load because TransferData
    // skips a row that is not being edited.
    m_index = int(at);
    if (m_set->CanUpdate())
        m_set->Edit();
    CMyPage::LoadRecord();
    return true;
}

bool CResearchSearchPage::NewSearch()
{
    if (GetOptionsDoc().Editing == 1 || m_view->GetShownID() <= 0 || !EnsureOpen())
        return false;
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    // A date of 0 stands for no date throughout the page. The index is -1 while the new row has no
    // place in m_ids.
    m_set->AddNew();
    m_set->m_StartDate = 0;
    m_set->m_StopDate = 0;
    m_set->m_Priority = kNewPriority;
    m_index = -1;
    CMyPage::LoadRecord();
    descriptionEdit->setFocus();
    return true;
}

int CResearchSearchPage::GetSubItemID()
{
    // A new search has no number to report yet, so adding gives 0, as does having no open row.
    return m_set && m_set->IsOpen() && m_set->GetEditMode() == dbEditInProgress ? LongOrZero(m_set->m_ID) : 0;
}

void CResearchSearchPage::DoDataExchange(CDataExchange& dx)
{
    if (!m_set || !m_set->IsOpen())
        return; // set up before the first search is read
    DDX_FieldRichText(dx, descriptionEdit, m_set->m_Description, m_set.get());
    DDX_FieldRichText(dx, findingsEdit, m_set->m_Findings, m_set.get());
    DDX_FieldText(dx, whereEdit, m_set->m_WhereInRepository, m_set.get());
}

bool CResearchSearchPage::TransferData(bool save)
{
    // With no open row there is nothing to exchange, and true is returned so that this page does
    // not stop the view's save.
    if (!holdsData() || !m_set || !m_set->IsOpen() || m_set->GetEditMode() == dbEditNone)
        return true;
    if (!save) {
        // While set, DateLeft ignores the date boxes, so filling them is not taken for the user
        // leaving them.
        m_loading = true;
        const bool adding = m_set->GetEditMode() == dbEditAdd;
        numberLabel->setText(adding ? ResString(41572) : QString::number(m_set->m_ID));
        const int start = LongOrZero(m_set->m_StartDate);
        const int stop = LongOrZero(m_set->m_StopDate);
        startEdit->setText(start ? FormatDate(start, QString(), 0) : QString());
        stopEdit->setText(stop ? FormatDate(stop, QString(), 0) : QString());
        sourceEdit->SetLinkedRecord(qMax(0, LongOrZero(m_set->m_SourceID)));
        repositoryEdit->SetLinkedRecord(qMax(0, LongOrZero(m_set->m_RepositoryID)));
        const int priority = LongOrZero(m_set->m_Priority);
        // A stored priority outside the list selects no entry, and the save then leaves the stored
        // value alone. With four entries, 3 selects the last one and 7 gives -1.
        priorityCombo->setCurrentIndex(priority >= 0 && priority < priorityCombo->count() ? priority : -1);
        const bool locked = GetOptionsDoc().Editing == 1;
        newButton->setEnabled(!adding && !locked);
        deleteButton->setEnabled(!adding && !locked);
        scrollBar->setVisible(m_ids.size() >= 2);
        scrollBar->blockSignals(true);
        scrollBar->setRange(1, qMax(1, int(m_ids.size())));
        scrollBar->setPageStep(1);
        // The bar counts from 1, so index 2 of five searches stands at 3. A new search with index
        // -1 gives 0, which the bar raises to its minimum of 1.
        scrollBar->setValue(m_index + 1);
        scrollBar->blockSignals(false);
        const bool result = CMyPage::TransferData(false);
        m_loading = false;
        return result;
    }
    if (!CMyPage::TransferData(true))
        return false;
    for (QLineEdit* edit : {startEdit, stopEdit}) {
        QString text = edit->text().trimmed();
        qint32& field = edit == startEdit ? m_set->m_StartDate : m_set->m_StopDate;
        // The box is parsed only when its text differs from the stored date's own formatting. An
        // untouched date thus keeps its stored number, even if formatting and parsing it again
        // would give another. An emptied box stores 0.
        const int shown = LongOrZero(field);
        if (text.isEmpty())
            field = 0;
        else if (text != (shown ? FormatDate(shown, QString(), 0) : QString()))
            field = ParseDate(text);
    }
    m_set->m_SourceID = sourceEdit->GetLinkedRecord();
    m_set->m_RepositoryID = repositoryEdit->GetLinkedRecord();
    if (priorityCombo->currentIndex() >= 0)
        m_set->m_Priority = priorityCombo->currentIndex();
    return true;
}

void CResearchSearchPage::DateLeft(QLineEdit* edit)
{
    if (m_loading || !holdsData())
        return;
    QString text = edit->text().trimmed();
    if (text.isEmpty())
        return;
    int error = kDateErrorNone;
    const int sortDate = ParseDate(text, 0, &error);
    // Text that gives no date is left in the box with the focus put back, so the user can correct
    // it. An empty box has already been accepted above as no date.
    if (error != kDateErrorNone || sortDate == 0) {
        edit->setFocus();
        return;
    }
    // Only the box is rewritten here, in the standard form; the row takes the date at the next
    // TransferData(true).
    edit->setText(FormatDate(sortDate, QString(), 0));
}

bool CResearchSearchPage::TakeTypedSearch(bool& due)
{
    // The result tells whether the exchange worked, and due whether a row waits to be written.
    // True with due false means that no edit is left open; with due true the edit stays open for
    // WriteTakenSearch.
    due = false;
    if (!m_set || !m_set->IsOpen() || m_set->GetEditMode() == dbEditNone)
        return true;
    if (holdsData() && !TransferData(true))
        return false;
    if (m_set->GetEditMode() == dbEditAdd) {
        // The priority is not counted, because NewSearch presets it to 3 and an untouched new
        // search would otherwise look filled in.
        const bool empty = m_set->m_Description.isEmpty() && m_set->m_Findings.isEmpty()
            && LongOrZero(m_set->m_RepositoryID) == 0 && LongOrZero(m_set->m_SourceID) == 0
            && LongOrZero(m_set->m_StartDate) == 0 && LongOrZero(m_set->m_StopDate) == 0;
        // Without a shown target there is no number to store in m_ResearchID, so the new row is
        // dropped like an empty one.
        if (empty || m_view->GetShownID() <= 0) {
            m_set->CancelUpdate();
            return true;
        }
    } else if (!m_set->HasChangedFields()) {
        m_set->CancelUpdate();
        return true;
    }
    due = true;
    return true;
}

bool CResearchSearchPage::WriteTakenSearch()
{
    // The target's number is read at writing time, not when the search was started. The sequence
    // is the count of searches listed so far: the first gets 0, and with three listed the new one
    // gets 3, since its own number is appended later in SearchWritten.
    if (m_set->GetEditMode() == dbEditAdd) {
        m_set->m_ResearchID = m_view->GetShownID();
        m_set->m_Sequence = int(m_ids.size());
    }
    try {
        m_set->Update();
    } catch (const DbException& error) {
        ErrorBox("%s", error.GetDescription());
        return false;
    }
    // The row counts as written only when Update has also ended the edit.
    return m_set->GetEditMode() == dbEditNone;
}

void CResearchSearchPage::SearchWritten(bool adding)
{
    // A changed search keeps its number and its place in m_ids, so the list needs no update.
    if (!adding)
        return;
    // After an added row is written the table does not stand on it by itself. The move to the last
    // modified row is needed before m_ID is read, or the number of another row would be appended.
    m_set->SetBookmarkSafe(m_set->GetLastModifiedBookmark());
    m_ids.append(m_set->m_ID);
    m_index = int(m_ids.size()) - 1;
    m_view->targetPage()->FillSearches();
}

bool CResearchSearchPage::SaveSearch()
{
    bool due = false;
    if (!TakeTypedSearch(due))
        return false;
    if (!due)
        return true;
    // Read before the write, because Update ends the edit and the mode no longer tells a new row
    // from a changed one.
    const bool adding = m_set->GetEditMode() == dbEditAdd;
    if (!WriteTakenSearch())
        return false;
    SearchWritten(adding);
    return true;
}

bool CResearchSearchPage::SaveRecord()
{
    // Within the view's save the search is written with the target, in its
    // one change; saved on its own it is written at once.
    m_due = false;
    // A row taken for the view's save stays open in its edit until WritePendingRows. After
    // SaveSearch m_due is still false, so the pending steps that may follow do nothing.
    if (SavesWithRecord() ? !TakeTypedSearch(m_due) : !SaveSearch())
        return false;
    return CMyPage::SaveRecord();
}

bool CResearchSearchPage::WritePendingRows()
{
    if (!m_due)
        return true;
    // Kept in a member because the edit mode is gone after the write, while PendingRowsWritten and
    // PendingRowsLost still have to know whether the row was new.
    m_dueAdding = m_set->GetEditMode() == dbEditAdd;
    return WriteTakenSearch();
}

void CResearchSearchPage::PendingRowsWritten()
{
    // m_ids and the target page's list change only at this point, so a write that is lost again
    // leaves no dead number in them.
    if (m_due)
        SearchWritten(m_dueAdding);
    m_due = false;
}

void CResearchSearchPage::PendingRowsLost()
{
    if (!m_due)
        return;
    // Cleared before the early returns below, so that whichever way this ends no row is still
    // marked as due.
    m_due = false;
    if (m_set->GetEditMode() != dbEditNone)
        return; // not written: the row still holds what was typed
    // The search written is gone again: it is edited anew and takes what
    // the controls still show.
    try {
        // A new search gets the same starting values as in NewSearch, and m_index is still -1
        // because SearchWritten did not run. A changed one is found again through m_index; if its
        // row is gone there is nothing to edit.
        if (m_dueAdding) {
            m_set->AddNew();
            m_set->m_StartDate = 0;
            m_set->m_StopDate = 0;
            m_set->m_Priority = kNewPriority;
        } else {
            const int id = m_index >= 0 && m_index < m_ids.size() ? m_ids.at(m_index) : 0;
            if (id <= 0 || !m_set->Seek(QStringLiteral("="), {id}))
                return;
            m_set->Edit();
        }
    } catch (const DbException& error) {
        ErrorBox("%s", error.GetDescription());
        return;
    }
    // The fresh edit holds the stored or starting values, so the controls are read back into it to
    // restore what was typed.
    if (holdsData())
        TransferData(true);
}

void CResearchSearchPage::CancelEdit()
{
    if (m_set && m_set->IsOpen() && m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    CMyPage::CancelEdit();
}

bool CResearchSearchPage::DeleteShownSearch()
{
    if (GetOptionsDoc().Editing == 1 || !m_set || !m_set->IsOpen() || m_set->GetEditMode() == dbEditNone)
        return false;
    if (!ConfirmBox(ResString(kStrResearchSearchAskDelete)))
        return false;
    // A new search is not in the table yet, so dropping its edit is the whole deletion. Its index
    // is -1, which leads to LoadRecord below and shows the first search or another new one.
    if (m_set->GetEditMode() == dbEditAdd) {
        m_set->CancelUpdate();
    } else {
        // The number is read while the row is still current. The edit is ended before the seek, so
        // that Delete acts on a row that is found and not being edited.
        const int id = m_set->m_ID;
        m_set->CancelUpdate();
        try {
            if (!m_set->Seek(QStringLiteral("="), {id}))
                return false;
            m_set->Delete();
        } catch (const DbException& error) {
            ErrorBox("%s", error.GetDescription());
            return false;
        }
        m_ids.removeAll(id);
        // The index stays where it was, which shows the following search, and steps back only at
        // the end. With three searches and index 2 deleted, two are left and index 1 is shown;
        // deleting a sole search gives -1, and LoadRecord starts a new one.
        if (m_index >= m_ids.size())
            m_index = int(m_ids.size()) - 1;
        m_view->targetPage()->FillSearches();
    }
    if (m_index >= 0 && m_index < m_ids.size())
        ShowSearch(m_ids.at(m_index));
    else
        LoadRecord();
    return true;
}

void CResearchSearchPage::Page(int action)
{
    if (m_ids.isEmpty())
        return;
    // From a new search the index is -1, so one step forward gives 0, the first search.
    int index = m_index;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd: ++index; break;
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub: --index; break;
    case QAbstractSlider::SliderToMinimum: index = 0; break;
    case QAbstractSlider::SliderToMaximum: index = int(m_ids.size()) - 1; break;
    // The slider position counts from 1 and m_ids from 0. The position is read because the bar's
    // value is not yet updated when the action is signalled.
    case QAbstractSlider::SliderMove: index = scrollBar->sliderPosition() - 1; break;
    default: return;
    }
    // Steps past either end stop there: with three searches, a step on from index 2 gives 3 and is
    // brought back to 2. The index is then unchanged, and the reload sets the bar back to the
    // shown search.
    index = qBound(0, index, int(m_ids.size()) - 1);
    if (index != m_index)
        ShowSearch(m_ids.at(index));
    else
        TransferData(false);
}
