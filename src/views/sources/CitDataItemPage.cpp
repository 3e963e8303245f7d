/*
 * Shows the item that the view's current citation cites, the level given to it, and a list of the
 * citations of that same item. Loading runs through TransferData(false), which describes the item
 * into m_item, shows the level and then fills the list; the other methods rely on that m_item.
 * Edits in the list arrive in OnListNotify and go to CommitCell or RenumberSequence, which change
 * the view's own row in memory and other rows in a transaction. m_listedCitation remembers whose
 * list is filled, so a change must call MarkListStale before FillList has any effect.
 */
#include "views/sources/CitDataItemPage.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/SourcesSet.h"
#include "platform/db/DbException.h"
#include "sources/CitationAssessment.h"
#include "sources/CitationButtonState.h"
#include "ui/FrameHost.h"
#include "ui/MySheet.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/sources/CitGeneralPage.h"
#include "views/sources/CitationsView.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

constexpr int kCitDataItemTemplateId = 1599;
enum : int {
    kStrCitDataItemCaption = 2934,
    kStrCitDataItemCredibilityWords = 41494,
    kStrMissingSource = 1795,
    kStrHeaderId = 1796,
    kStrHeaderSourceId = 1902,
    kStrHeaderSource = 1797,
    kStrHeaderSupport = 42123,
    kStrHeaderCredibility = 42124,
    kStrHeaderRationale = 1905,
    kStrHeaderExclude = 1805,
    kStrCitDataItemFlag = 42101,
    kStrCitDataItemLevel = 42102,
    kStrCitDataItemResearcher = 42103,
};
// A bit in the citation's m_Flags. The excerpts page keeps its own bit, 0x2, in the same field, so
// this one has to be set and tested through its mask.
constexpr int kFlagOfPage = 0x1;
constexpr int kLevels = 5;

} // namespace

CCitDataItemPage::CCitDataItemPage(CCitationsView* view)
    : CMyPage(kCitDataItemTemplateId, ResString(kStrCitDataItemCaption))
    , m_view(view)
{
    SetMarkKind(kTypeCitation);
    auto* grid = new QGridLayout(this);
    itemName = new QLabel(this);
    NameControl(itemName, u"itemName", 2177);
    ownerCaption = new QLabel(this);
    ownerEdit = new CMyEdit(this);
    NameControl(ownerEdit, u"ownerEdit", 1222);
    ownerEdit->setReadOnly(true);
    researcherEdit = new CMyEdit(this);
    NameControl(researcherEdit, u"itemResearcherEdit", 1873);
    researcherEdit->setReadOnly(true);
    flagBox = new QCheckBox(ResString(kStrCitDataItemFlag), this);
    NameControl(flagBox, u"itemFlagBox", 1228);
    auto* levels = new QHBoxLayout;
    levels->addWidget(new QLabel(ResString(kStrCitDataItemLevel) + QLatin1Char(':'), this));
    // Buttons are built from level 5 down to 1, so index 0 in levelButtons is level 5. The control
    // numbers follow the same order: level 5 gets 1585 + 5 - 5 = 1585 and level 1 gets 1589.
    for (int level = kLevels; level >= 1; --level) {
        auto* button = new QToolButton(this);
        NameControl(button, QStringLiteral("levelButton%1").arg(level), 1585 + kLevels - level);
        button->setCheckable(true);
        button->setIcon(QIcon::fromTheme(CitationButtonStateOfLevel(level).icon));
        button->setText(QString::number(level));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The level is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        connect(button, &QToolButton::clicked, this, [this, level] { ChooseLevel(level); });
        levels->addWidget(button);
        levelButtons.append(button);
    }
    levels->addStretch();
    recordLine = new CMyRichEditCtrl(this);
    NameControl(recordLine, u"recordLine", 1600);
    recordLine->SetReadOnly(true);
    recordLine->setMaximumHeight(60);
    itemContent = new CMyRichEditCtrl(this);
    NameControl(itemContent, u"itemContent", 1598);
    itemContent->SetReadOnly(true);
    citationList = new CMyListCtrl(this);
    NameControl(citationList, u"citationList", 1628);

    grid->addWidget(itemName, 0, 0, 1, 4);
    grid->addWidget(ownerCaption, 1, 0);
    grid->addWidget(ownerEdit, 1, 1);
    grid->addWidget(new QLabel(ResString(kStrCitDataItemResearcher) + QLatin1Char(':'), this), 1, 2);
    grid->addWidget(researcherEdit, 1, 3);
    grid->addLayout(levels, 2, 0, 1, 3);
    grid->addWidget(flagBox, 2, 3);
    grid->addWidget(recordLine, 3, 0, 1, 4);
    grid->addWidget(itemContent, 4, 0, 1, 4);
    grid->addWidget(citationList, 5, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    grid->setRowStretch(5, 2);

    connect(citationList, &CMyListCtrl::notify, this, &CCitDataItemPage::OnListNotify);
    // The owner field is read-only; its open notification is what leads to the owner's record.
    connect(ownerEdit, &CMyEdit::notify, this, [this](int code, int) {
        if (code == kNotifyOpen)
            OpenOwner();
    });
    connect(recordLine, &CMyRichEditCtrl::focusNotify, this, [this](CMyRichEditCtrl* control, int) {
        m_view->SetActiveRichEdit(control);
    });
    connect(itemContent, &CMyRichEditCtrl::focusNotify, this, [this](CMyRichEditCtrl* control, int) {
        m_view->SetActiveRichEdit(control);
    });
}

void CCitDataItemPage::SetupControls()
{
    // The position of a word in this list is what CommitCell turns into a credibility and FillList
    // turns back into a word, so the order of the words in the resource matters.
    m_credibilityWords = ResString(kStrCitDataItemCredibilityWords).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    citationList->SetListFlags(1);
    // Columns are addressed later by the kCol constants, so they must be inserted in the order of
    // that enum, from kColId to kColExclude.
    citationList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrHeaderId), 50, QString(), Qt::AlignRight);
    citationList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrHeaderSourceId), 60, QString(), Qt::AlignRight);
    citationList->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(kStrHeaderSource), 260);
    citationList->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(kStrHeaderSupport), 60, QString(), Qt::AlignRight);
    citationList->InsertTypedColumn(CMyListCtrl::kCellDropList, 0, ResString(kStrHeaderCredibility), 90, QString(),
        Qt::AlignLeft, m_credibilityWords);
    citationList->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(kStrHeaderRationale), 200);
    citationList->InsertTypedColumn(CMyListCtrl::kCellCheck, 0, ResString(kStrHeaderExclude), 60);
}

// Turns a level into a button index and pushes that button alone. Level 4 gives index 5 - 4 = 1; a
// level outside 1 to 5, such as the 0 for "none", gives -1, which matches no button and releases
// them all.
void CCitDataItemPage::ShowLevel(int level, int researcher)
{
    m_levelChoice = level >= 1 && level <= kLevels ? kLevels - level : -1;
    for (int at = 0; at < levelButtons.size(); ++at)
        levelButtons.at(at)->setChecked(at == m_levelChoice);
    researcherEdit->SetText(ResearcherDisplayName(*m_view->citations()->GetDatabase(), researcher));
}

// Reverses the mapping of ShowLevel: index 1 gives 5 - 1 = 4, and -1 gives 0.
int CCitDataItemPage::ShownLevel() const
{
    return m_levelChoice >= 0 ? kLevels - m_levelChoice : 0;
}

// Saving puts just the flag into the open row; the level goes through WritePending or ChooseLevel,
// and list cells through CommitCell. Loading fills the whole page from the view's row.
bool CCitDataItemPage::TransferData(bool save)
{
    CCitationsSet& set = *m_view->citations();
    if (!holdsData())
        return true;
    if (save) {
        // Without an open edit there is no row buffer to take the flag, and that is not a failure.
        if (set.GetEditMode() == dbEditNone)
            return true;
        SetCitationFlags(set, kFlagOfPage, flagBox->isChecked());
        return true;
    }
    // The fields are emptied first because a citation without an item returns early below and
    // would otherwise keep the texts of the record shown before.
    ownerEdit->SetText(QString());
    recordLine->SetText(QString(), 0);
    itemContent->SetText(QString(), 0);
    flagBox->setChecked(LongOrZero(set.m_Flags) & kFlagOfPage);
    m_item = DescribeCitedItem(set, &m_view->database()->Lookups());
    itemName->setText(m_item.itemName);
    if (m_item.code < 0) {
        ShowLevel(0, 0);
        return true;
    }
    // For a note, the marker of this citation is placed beside that of the previous one, if the
    // view has one. This changes what was described above, so the item is described a second time
    // and the list is marked for refilling.
    if (m_item.isNote) {
        const int previous = m_view->TakePreviousCitation();
        DbDatabase* db = set.GetDatabase();
        if (previous > 0
            && RunAllOrNothing(db, [&] { return PlaceMarkerBesidePrevious(*db, m_item, set.m_ID, previous); })) {
            m_item = DescribeCitedItem(set, &m_view->database()->Lookups());
            MarkListStale();
        }
    }
    int researcher = 0;
    // A citation still being added has no stored level to ask for, so it starts at 0 with
    // researcher 0.
    const int level = set.GetEditMode() == dbEditAdd ? 0 : set.GetDataItemLevel(&researcher);
    ShowLevel(level, researcher);
    ownerCaption->setText(ResString(m_item.ownerLabel) + QLatin1Char(':'));
    ownerEdit->SetText(m_item.owner);
    recordLine->SetText(m_item.recordLine, 0);
    itemContent->SetText(m_item.content, 0);
    FillList();
    return true;
}

// Returns true when there is nothing to store: no level chosen, no item, a missing item, or a row
// that is not in an edit in progress. A false result therefore means that the marking itself did
// not succeed.
bool CCitDataItemPage::WritePending()
{
    CCitationsSet& set = *m_view->citations();
    if (m_levelChoice < 0 || m_item.code < 0 || m_item.missing || set.GetEditMode() != dbEditInProgress)
        return true;
    // The cited record keeps one level for the item; a level it already
    // holds is not written again.
    const int researcher = m_view->database()->GetCurrentResearcher();
    // The button index is turned back into a level, so index 0 stores level 5. The level is stored
    // under the database's current researcher.
    return set.MarkDataItemCited(kLevels - m_levelChoice, researcher, false) > 0;
}

bool CCitDataItemPage::ChooseLevel(int level)
{
    CCitationsSet& set = *m_view->citations();
    if (level < 1 || level > kLevels || set.GetEditMode() != dbEditInProgress || m_item.code < 0) {
        // A click has already toggled the checkable button, so a refused choice must push the
        // former button again.
        ShowLevel(ShownLevel(), 0);
        return false;
    }
    // Must be set before the transaction, because WritePending takes the level from this field and
    // not from an argument.
    m_levelChoice = kLevels - level;
    const bool stored = RunAllOrNothing(set.GetDatabase(), [&] { return WritePending(); });
    int researcher = 0;
    // The level is read back from the record instead of being assumed, so after a failed write the
    // buttons return to what is stored.
    ShowLevel(set.GetDataItemLevel(&researcher), researcher);
    return stored;
}

// Rebuilds the list for the shown citation and selects its row. It does nothing while that
// citation's list is already filled, unless MarkListStale was called; a record with an ID of 0 or
// less is listed afresh on each call.
void CCitDataItemPage::FillList()
{
    CCitationsSet& set = *m_view->citations();
    const int shown = m_view->GetShownID();
    if (m_listedCitation == shown && shown > 0)
        return;
    m_listedCitation = shown;
    citationList->DeleteAll();
    m_siblings = ListCitationSiblings(*set.GetDatabase(), set.m_DataItemCode, LongOrZero(set.m_DataItemRef));
    // The loop takes a copy, so the values laid over the shown row below reach the list but not
    // m_siblings.
    for (CitationSibling sibling : m_siblings) {
        if (sibling.id == shown) {
            // The shown citation's row shows what the view holds.
            sibling.support = set.m_Support;
            sibling.credibility = set.m_Credibility;
            sibling.rationale = set.m_Rationale;
            sibling.exclude = set.m_Exclude;
        }
        const int row = citationList->InsertItem(citationList->GetItemCount(), QString::number(sibling.id), sibling.id);
        citationList->SetItemText(row, kColSourceId, QString::number(sibling.source));
        citationList->SetItemText(row, kColSource, sibling.sourceFound ? sibling.label : ResString(kStrMissingSource));
        citationList->SetItemText(row, kColSupport, QString::number(CitationAssessment::SupportListValue(sibling.support)));
        citationList->SetItemText(row, kColCredibility,
            m_credibilityWords.value(CitationAssessment::CredibilityIndex(sibling.credibility, int(m_credibilityWords.size()))));
        citationList->SetItemText(row, kColRationale, sibling.rationale);
        citationList->SetItemText(row, kColExclude, sibling.exclude ? QStringLiteral("1") : QStringLiteral("0"));
        citationList->SetValueHighlighted(sibling.id, sibling.exclude);
        // In a note, citations outside the marker group of the shown one are set apart by this
        // mark.
        if (m_item.isNote && !m_item.markerGroup.contains(sibling.id))
            citationList->SetValueMarked(sibling.id, true);
    }
    // The line for new entries carries the value 0, which is how CommitCell, OnListNotify and the
    // row-order code tell it from a citation.
    citationList->AddNewRow(0, true);
    const int shownRow = citationList->FindItemByData(shown);
    if (shownRow >= 0)
        citationList->SelectItem(shownRow, true);
}

// Applies one change to a citation of the list. The callback assigns the field and returns whether
// the value differs, which decides if a sibling row is written at all.
bool CCitDataItemPage::EditSibling(int id, const std::function<bool(CCitationsSet&)>& change)
{
    CCitationsSet& shown = *m_view->citations();
    // No write happens in this branch: the new value stays in the view's row. A second set on the
    // same record would compete with the edit that the view may hold on it.
    if (id == m_view->GetShownID()) {
        // The view's row takes the change; the general page shows it.
        change(shown);
        if (m_view->generalPage()->holdsData())
            m_view->generalPage()->TransferData(false);
        return true;
    }
    CCitationsSet sibling(shown.GetDatabase());
    return RunAllOrNothing(shown.GetDatabase(), [&] {
        if (!sibling.OpenChecked() || !sibling.FindByID(id))
            return false;
        sibling.Edit();
        // An equal value cancels the edit and still counts as success, so retyping a cell does not
        // rewrite the row.
        if (!change(sibling)) {
            sibling.CancelUpdate();
            return true;
        }
        sibling.Update();
        // An edit mode other than dbEditNone after Update means the row was not written; returning
        // false then makes the transaction fail.
        return sibling.GetEditMode() == dbEditNone;
    });
}

// Handles one edited cell. The source column adds a citation, while the others change the citation
// of that row and then refill the list, which also puts back the stored value after a refusal.
bool CCitDataItemPage::CommitCell(int row, int column, const QString& text)
{
    CCitationsSet& set = *m_view->citations();
    const int id = citationList->GetRowData(row);
    // Tested before the ID check because the new-entry line, with ID 0, may name a source too.
    if (column == kColSource) {
        // A source typed (or picked) for any row cites the item again.
        CSourcesSet sources(set.GetDatabase());
        // The lookup may give a negative number, whose magnitude is used as the source ID; 0 means
        // no source came out, and the cell is emptied.
        const int source = qAbs(sources.FindOrAddByName(text, 0));
        if (source <= 0) {
            citationList->SetItemText(row, column, QString());
            return false;
        }
        return m_view->AddNewCitation(set.m_DataItemCode, LongOrZero(set.m_IndRef), LongOrZero(set.m_IndRef2),
                   LongOrZero(set.m_IndRef3), 0, 0, 0, set.m_DataItemRef, source)
            > 0;
    }
    if (id < 1)
        return false;
    bool done = false;
    switch (column) {
    case kColSupport: {
        bool number = false;
        const int typed = text.trimmed().toInt(&number);
        int support = 0;
        if (!number || !CitationAssessment::SupportOfListValue(typed, support))
            break; // refused: the list shows the stored value again
        done = EditSibling(id, [&](CCitationsSet& citation) {
            // Compared before the assignment; afterwards the two would be equal and the change
            // would not be written.
            const bool differs = citation.m_Support != support;
            citation.m_Support = quint8(support);
            return differs;
        });
        break;
    }
    case kColCredibility: {
        // A text that is not among the words has index -1. A negative credibility is refused and
        // leaves the citation as it was.
        const int credibility = CitationAssessment::CredibilityOfPosition(int(m_credibilityWords.indexOf(text)));
        if (credibility < 0)
            break;
        done = EditSibling(id, [&](CCitationsSet& citation) {
            const bool differs = citation.m_Credibility != credibility;
            citation.m_Credibility = quint8(credibility);
            return differs;
        });
        break;
    }
    case kColRationale:
        done = EditSibling(id, [&](CCitationsSet& citation) {
            const bool differs = citation.m_Rationale != text;
            citation.m_Rationale = text;
            return differs;
        });
        break;
    case kColExclude: {
        const bool exclude = text == QStringLiteral("1");
        done = EditSibling(id, [&](CCitationsSet& citation) {
            const bool differs = citation.m_Exclude != exclude;
            citation.m_Exclude = exclude;
            return differs;
        });
        break;
    }
    default:
        break;
    }
    // FillList would return at once for the same citation, so the list has to be marked stale
    // first.
    MarkListStale();
    FillList();
    return done;
}

// Numbers the citations from 0 in the given order, in one transaction. With ids 12, 7, 9 and 7
// shown, 12 gets 0 and 9 gets 2 in the database, while 7 gets 1 in the view's row.
bool CCitDataItemPage::RenumberSequence(const QList<int>& ids)
{
    CCitationsSet& shown = *m_view->citations();
    CCitationsSet siblings(shown.GetDatabase());
    const int shownId = m_view->GetShownID();
    int shownSequence = -1;
    const bool done = RunAllOrNothing(shown.GetDatabase(), [&] {
        if (!siblings.OpenChecked())
            return false;
        for (int position = 0; position < ids.size(); ++position) {
            // The shown row belongs to the view, so its position is only noted here and skipped
            // for writing.
            if (ids.at(position) == shownId) {
                shownSequence = position;
                continue;
            }
            if (!siblings.FindByID(ids.at(position)))
                return false;
            if (siblings.m_Sequence == position)
                continue;
            siblings.Edit();
            siblings.m_Sequence = position;
            siblings.Update();
            if (siblings.GetEditMode() != dbEditNone)
                return false;
        }
        return true;
    });
    // Assigned after the transaction, so a rollback cannot leave the view's row with a number that
    // its siblings did not get. The -1 means the shown citation was not in the order.
    if (done && shownSequence >= 0)
        shown.m_Sequence = shownSequence;
    MarkListStale();
    FillList();
    return done;
}

bool CCitDataItemPage::OpenOwner()
{
    if (m_item.ownerId <= 0)
        return false;
    CFrameHost* frame = CFrameHost::Main();
    QWidget* view = frame ? frame->OpenView(m_item.ownerKind, m_view->database(),
                                CFrameHost::kViewCreate | CFrameHost::kViewActivate)
                          : nullptr;
    // The cast gives null both when no view was opened and when the view is not a record view;
    // either way the method returns false.
    auto* record = qobject_cast<CMyDaoRecordView*>(view);
    return record && record->GoToRecord(m_item.ownerId, true);
}

void CCitDataItemPage::OnListNotify(const ListNotification& note)
{
    switch (note.code) {
    case kNotifyDelete:
        m_view->OnRecordDelete();
        break;
    case kNotifyOpen:
        // Opening a citation's row moves the view there and turns to the general page. Opening the
        // source cell of the new-entry line instead commits an empty name.
        if (note.value >= 1 && m_view->GoToRecord(note.value, false))
            m_view->sheet()->SetActivePage(m_view->generalPage());
        else if (note.value == 0 && note.column == kColSource)
            CommitCell(note.row, kColSource, QString());
        break;
    case kNotifyCurrentChanged:
        // FillList selects the shown citation's row itself; without the comparison, such a
        // selection could make the view load the same record again.
        if (note.value >= 1 && note.value != m_view->GetShownID())
            m_view->GoToRecord(note.value, false);
        break;
    case kNotifyValueChanged:
        CommitCell(note.row, note.column, note.text);
        break;
    case kNotifyRowDropped: {
        QList<int> ids;
        for (int row = 0; row < citationList->GetItemCount(); ++row) {
            // The new-entry line has no citation behind it and must not take up a position.
            if (citationList->GetRowData(row) >= 1)
                ids.append(citationList->GetRowData(row));
        }
        RenumberSequence(ids);
        break;
    }
    default:
        break;
    }
}
