/*
 * Runs a list page that shows the items linked to objectives and lets the user link, unlink and
 * open them. Fill rebuilds the list from the database for the current mode and keeps the listed
 * ids in m_listed, which LinkItem consults before it adds a link. What the user does in the list
 * arrives at OnListNotify, which passes typed cells to LinkTyped, deletions to DeleteRow and
 * opening to OpenRow. m_filling is set during a rebuild, so that notifications raised by it are
 * not taken for typing. The derived page supplies the message ids, the name header and the lookups
 * by id and by text; the header must be set before SetupControls runs.
 */
#include "views/research/ProjectItemsPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/ProjectSet.h"
#include "model/ProjecttoCorrespondenceSet.h"
#include "model/ProjecttoResearchSet.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/LinkResolver.h"
#include "ui/list/MyListCtrl.h"
#include "views/research/ProjectView.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kStrModes = 42420; // every objective;this objective;this objective and below

// A kind other than Research falls through to the correspondence set, so a further kind would need
// its own branch. The caller owns the set returned.
std::unique_ptr<CProjectLinkSet> LinkSetOf(ObjectiveItems kind, DbDatabase* db)
{
    if (kind == ObjectiveItems::Research)
        return std::make_unique<CProjecttoResearchSet>(db);
    return std::make_unique<CProjecttoCorrespondenceSet>(db);
}

} // namespace

CProjectItemsPage::CProjectItemsPage(CProjectView* view, ObjectiveItems kind, int templateId, const QString& caption)
    : CMyPage(templateId, caption)
    , m_kind(kind)
    , m_view(view)
{
    SetMarkKind(kTypeObjective);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    modeCombo = new QComboBox(this);
    if (kind == ObjectiveItems::Research)
        NameControl(modeCombo, u"researchModeCombo", 2293);
    else
        NameControl(modeCombo, u"correspondenceModeCombo", 2296);
    // The position of an entry goes to SetMode as the mode, so the order of the parts in this
    // string must match the mode values.
    modeCombo->addItems(ResString(kStrModes).split(QLatin1Char(';')));
    top->addWidget(modeCombo);
    top->addStretch(1);
    // pickButton stays null for the other kind, so only the research page may use it.
    if (kind == ObjectiveItems::Research) {
        pickButton = new QPushButton(ResString(42421), this);
        NameControl(pickButton, u"pickResearchButton", 2510);
        top->addWidget(pickButton);
    }
    layout->addLayout(top);
    list = new CMyListCtrl(this);
    NameControl(list, kind == ObjectiveItems::Research ? u"researchList" : u"correspondenceList", 1258);
    layout->addWidget(list, 1);
    connect(list, &CMyListCtrl::notify, this, [this](const ListNotification& note) { OnListNotify(note); });
    // activated is emitted for a choice by the user and not for setCurrentIndex, so the call to
    // setCurrentIndex in SetMode does not bring control back here.
    connect(modeCombo, &QComboBox::activated, this, [this](int index) { SetMode(index); });
}

void CProjectItemsPage::SetupControls()
{
    list->SetListFlags(CMyListCtrl::kFullRowSelect | CMyListCtrl::kNewRecordRow | CMyListCtrl::kEditInPlace
        | CMyListCtrl::kEditingLock);
    // The id column must come first and the name second: Fill, DeleteRow and OnListNotify address
    // them as columns 0 and 1.
    list->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(1796), 60, QString(), Qt::AlignRight);
    list->InsertTypedColumn(CMyListCtrl::kCellEdit, LinkFlags::kOpenBits | LinkFlags::kStretch, ResString(m_nameHeader), 500);
    ApplyColumnWidths();
    modeCombo->setCurrentIndex(m_mode);
}

void CProjectItemsPage::ApplyColumnWidths()
{
    list->ApplyColumnWidthSlots(m_widthSlots);
}

void CProjectItemsPage::Fill()
{
    m_filling = true;
    list->DeleteAll();
    m_listed.clear();
    DbDatabase* db = m_view->database()->GetDatabase();
    const int objective = m_view->GetShownID();
    // Without a shown objective only the mode for every objective has something to collect; in the
    // other modes the list holds just the trailing row.
    if (db && (objective > 0 || m_mode == kLinksOfEveryObjective)) {
        for (int item : CollectObjectiveItems(*db, m_kind, objective, m_mode)) {
            m_listed.insert(item);
            // The item id is stored as the row's data too, and DeleteRow, OpenRow and
            // FindItemByData work from that rather than from the cell text.
            const int row = list->InsertItem(list->GetItemCount(), QString::number(item), item);
            list->SetItemText(row, 1, ItemName(item));
        }
    }
    list->AddNewRow(0, true);
    m_filling = false;
}

void CProjectItemsPage::SetMode(int mode)
{
    if (!m_view->SaveRecord())
        return;
    // Keeps the mode within 0 to 2: a value of 5 becomes 2, and -1 becomes 0.
    m_mode = qBound(0, mode, 2);
    modeCombo->setCurrentIndex(m_mode);
    Fill();
}

void CProjectItemsPage::LoadRecord()
{
    Fill();
    CMyPage::LoadRecord();
}

void CProjectItemsPage::UpdateSheetTab()
{
    DbDatabase* db = m_view->database()->GetDatabase();
    const int objective = m_view->GetShownID();
    // The mode is not part of this count: the mark tells of the shown objective's own links, even
    // while the list covers more objectives.
    SetTabMark(db && objective > 0 && CountObjectiveLinks(*db, m_kind, objective) > 0 ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

void CProjectItemsPage::StartNewLink()
{
    if (GetOptionsDoc().Editing == 1)
        return;
    // Fill adds the row for new links last, so with 4 rows it is row 3.
    const int row = list->GetItemCount() - 1;
    if (row >= 0)
        list->SetCurrentCell(row, 0);
}

bool CProjectItemsPage::LinkItem(int item)
{
    const int objective = m_view->GetShownID();
    if (item <= 0 || objective <= 0 || GetOptionsDoc().Editing == 1)
        return false;
    if (m_listed.contains(item)) {
        Fill();
        list->SelectItem(list->FindItemByData(item), true);
        return true;
    }
    std::unique_ptr<CProjectLinkSet> links = LinkSetOf(m_kind, m_view->database()->GetDatabase());
    if (!links->AddLink(objective, item, CountObjectiveLinks(*m_view->database()->GetDatabase(), m_kind, objective)))
        return false;
    // The new row exists only after the rebuild, so selecting it comes second. The tab mark
    // follows because the objective may have gone from no links to one.
    Fill();
    list->SelectItem(list->FindItemByData(item), true);
    UpdateSheetTab();
    return true;
}

bool CProjectItemsPage::LinkTyped(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return false;
    bool number = false;
    // Text that converts wholly to an int is treated as an id and is not tried as a name: "12"
    // looks for item 12, while "12 letters" fails the conversion and goes to FindTyped.
    const int id = text.toInt(&number);
    if (number) {
        if (!ItemExists(id)) {
            ErrorBoxRes(m_unknownIdMessage, id);
            // Rebuilding the list throws away the rejected typing and leaves an empty trailing
            // row.
            Fill();
            return false;
        }
        return LinkItem(id);
    }
    const int found = FindTyped(text);
    if (found <= 0) {
        Fill();
        return false;
    }
    return LinkItem(found);
}

bool CProjectItemsPage::DeleteRow(int row)
{
    const int item = list->GetRowData(row);
    const int objective = m_view->GetShownID();
    if (item <= 0 || GetOptionsDoc().Editing == 1)
        return false;
    const int message = m_mode == kLinksOfObjective ? m_deleteOneMessage : m_deleteAllMessage;
    if (!ConfirmBox(ResString(message), list->GetItemText(row, 1)))
        return false;
    std::unique_ptr<CProjectLinkSet> links = LinkSetOf(m_kind, m_view->database()->GetDatabase());
    // In the wider modes 0 is passed in place of the objective, which covers the links of every
    // objective. With one link left the item would still belong in the list; with none left its
    // row can go without a rebuild.
    if (links->DeleteLinks(m_mode == kLinksOfObjective ? objective : 0, item) <= 0)
        return false;
    list->DeleteRow(row);
    m_listed.remove(item);
    UpdateSheetTab();
    return true;
}

bool CProjectItemsPage::OpenRow(int row)
{
    const int item = list->GetRowData(row);
    return item > 0 && GetLinkResolver().OpenRecord(m_view->database(), m_itemViewKind, item);
}

void CProjectItemsPage::OnListNotify(const ListNotification& note)
{
    if (m_filling)
        return;
    switch (note.code) {
    case kNotifyValueChanged:
        // Only a row without an item starts a link. Both columns go to LinkTyped, which judges by
        // the text alone, so a number typed in the name column is taken as an id as well.
        if (list->GetRowData(note.row) <= 0 && (note.column == 0 || note.column == 1))
            LinkTyped(list->GetItemText(note.row, note.column));
        break;
    case kNotifyDelete:
        DeleteRow(note.row);
        break;
    case kNotifyOpen:
        OpenRow(note.row);
        break;
    default:
        break;
    }
}
