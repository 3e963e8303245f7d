/*
 * Edits the names of the shown place one at a time: the table lists them, and m_set holds in edit
 * mode the one whose id is m_currentId, or a row being added when that is 0. LoadRecord positions
 * m_set, and TransferData moves values between it and the controls. SaveRecord writes the typed
 * name at once or leaves it to WritePendingRows. The order of the table rows is data too:
 * WriteOrder stores it, and the first name is the standard one. m_filling marks the page's own
 * table changes, and m_listedPlace set to -1 makes the next load rebuild the table.
 */
#include "views/places/PlacesNamesPage.h"

#include "database/RecordMerge.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/NotesSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "model/ResearchSet.h"
#include "places/PlaceLookups.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "ui/DataExchange.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/places/PlacesView.h"
#include "views/places/ResearchStatusButton.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>

namespace {

constexpr int kPlacesNamesTemplateId = 1631;
enum : int {
    kStrPlacesNamesCaption = 42811,
    kStrIdHeader = 2026,
    kStrPlacesNamesDateHeader = 2039,
    kStrPlacesNamesNewName = 2059,
    kStrNameEmptied = 2142,
    kStrStandardKept = 2143,
    kStrPlacesNamesConfirmDelete = 2144,
    kStrOpenParent = 2145,
    kStrChooseParent = 2146,
    kStrPlacesNamesMarkName = 2148,
    kStrPlacesNamesParent = 42846,
    kStrNameHeader = 2147,
    kStrPlacesNamesCitation = 41495,
    kStrAutoreplace = 42812,
    kStrShort = 42813,
    kStrThePrefix = 42814,
    kStrPlacesNamesPostal = 42815,
    kStrOutput = 42816,
    kStrOutputRules = 42817,
    kStrWording = 42818,
    kStrPlacesNamesGeneralNote = 42819,
    kStrPlacesNamesResearchNote = 42820,
    kStrPlacesNamesHasResearch = 2160,
    kStrPlacesNamesNoResearch = 41881,
};

// Research targets of place names.
constexpr int kPlaceNameTargets = 258;

// Citation data item of a place name.
constexpr int kPlacesNamesItemPlaceName = 34;
const QString kPlacesNamesNoteOwner = QStringLiteral("A");

} // namespace

CPlacesNamesPage::CPlacesNamesPage(CPlacesView* view)
    : CMyPage(kPlacesNamesTemplateId, ResString(kStrPlacesNamesCaption))
    , m_view(view)
    , m_set(std::make_unique<CPlacesNamesSet>(view->places()->GetDatabase()))
{
    m_set->Open();
    SetPageRecordset(m_set.get());
    nameList = new QTableWidget(0, 4, this);
    NameControl(nameList, u"nameList", 1616);
    nameList->setHorizontalHeaderLabels(
        {ResString(kStrNameHeader), ResString(kStrPlacesNamesDateHeader), QString(), QStringLiteral("#")});
    nameList->horizontalHeaderItem(kColumnCitation)->setToolTip(ResString(kStrPlacesNamesCitation));
    nameList->horizontalHeaderItem(kColumnId)->setToolTip(ResString(kStrIdHeader));
    nameList->setColumnWidth(kColumnName, 320);
    nameList->setColumnWidth(kColumnDate, 220);
    nameList->setColumnWidth(kColumnCitation, 22);
    nameList->setColumnWidth(kColumnId, 50);
    nameList->setSelectionBehavior(QAbstractItemView::SelectRows);
    nameList->setSelectionMode(QAbstractItemView::SingleSelection);
    nameList->verticalHeader()->hide();
    autoreplaceCheck = new QCheckBox(ResString(kStrAutoreplace), this);
    NameControl(autoreplaceCheck, u"autoreplaceCheck", 1842);
    shortCheck = new QCheckBox(ResString(kStrShort), this);
    NameControl(shortCheck, u"shortNameCheck", 1567);
    thePrefixCheck = new QCheckBox(ResString(kStrThePrefix), this);
    NameControl(thePrefixCheck, u"thePrefixCheck", 1568);
    postalCheck = new QCheckBox(ResString(kStrPlacesNamesPostal), this);
    NameControl(postalCheck, u"postalNameCheck", 1569);
    outputCombo = new QComboBox(this);
    NameControl(outputCombo, u"outputCombo", 1840);
    wordingCombo = new QComboBox(this);
    NameControl(wordingCombo, u"wordingCombo", 1841);
    wordingCombo->setEditable(true);
    parentEdit = new CMyEdit(this);
    NameControl(parentEdit, u"nameParentEdit", 1837);
    parentEdit->SetLinkType(kPlaceParentLink);
    parentEdit->SetMenuTexts(ResString(kStrOpenParent), ResString(kStrChooseParent));
    idLabel = new QLabel(this);
    NameControl(idLabel, u"idLabel", 1245);
    researchButton = new CResearchStatusButton(this);
    NameControl(researchButton, u"nameResearchButton", 1940);
    generalNote = new CMyRichEditCtrl(this);
    NameControl(generalNote, u"nameGeneralNote", 1573);
    // TransferData and WriteTypedName find the note by the same owner and letter, so these must
    // change together.
    generalNote->SetReference(35, kPlacesNamesNoteOwner, QStringLiteral("G"), QStringLiteral("GR"));
    researchNote = new CMyRichEditCtrl(this);
    NameControl(researchNote, u"nameResearchNote", 1234);
    researchNote->SetReference(36, kPlacesNamesNoteOwner, QStringLiteral("R"), QStringLiteral("GR"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(nameList, 0, 0, 1, 4);
    grid->addWidget(autoreplaceCheck, 1, 0);
    grid->addWidget(shortCheck, 1, 1);
    grid->addWidget(thePrefixCheck, 1, 2);
    grid->addWidget(postalCheck, 1, 3);
    grid->addWidget(new QLabel(ResString(kStrOutput) + QLatin1Char(':'), this), 2, 0);
    grid->addWidget(outputCombo, 2, 1);
    grid->addWidget(new QLabel(ResString(kStrWording) + QLatin1Char(':'), this), 2, 2);
    grid->addWidget(wordingCombo, 2, 3);
    grid->addWidget(new QLabel(ResString(kStrPlacesNamesParent) + QLatin1Char(':'), this), 3, 0);
    grid->addWidget(parentEdit, 3, 1, 1, 3);
    grid->addWidget(researchButton, 4, 0, Qt::AlignLeft);
    grid->addWidget(idLabel, 4, 3, Qt::AlignRight);
    grid->addWidget(new QLabel(ResString(kStrPlacesNamesGeneralNote) + QLatin1Char(':'), this), 5, 0, 1, 2);
    grid->addWidget(new QLabel(ResString(kStrPlacesNamesResearchNote) + QLatin1Char(':'), this), 5, 2, 1, 2);
    grid->addWidget(generalNote, 6, 0, 1, 2);
    grid->addWidget(researchNote, 6, 2, 1, 2);
    grid->setRowStretch(0, 2);
    grid->setRowStretch(6, 1);
    nameList->installEventFilter(this);

    // Another row was chosen: the name in edit is saved before the page moves on. A move within
    // the row, and the page's own changes under m_filling, pass by.
    connect(nameList, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (m_filling || row == previous || row < 0)
            return;
        // The row already in edit needs no reload. Id 0 counts only on the last row, the one for a
        // new name.
        if (NameOfRow(row) == m_currentId && (m_currentId != 0 || row == nameList->rowCount() - 1))
            return;
        // Read before the save, which gives the last row a new id when it writes a new name.
        const int wanted = NameOfRow(row);
        if (SaveRecord()) {
            m_currentId = wanted;
            Reload();
        }
    });
    connect(nameList, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == kColumnCitation)
            CiteRow(row);
    });
    // itemChanged also comes when the code sets an item, so without m_filling a fill would be
    // saved as an edit.
    connect(nameList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && (item->column() == kColumnName || item->column() == kColumnDate))
            EditCell(item->row(), item->column(), item->text());
    });
    // clicked, unlike toggled, is not sent by setChecked, so filling the boxes in TransferData
    // stays quiet.
    for (QCheckBox* box : {autoreplaceCheck, shortCheck, thePrefixCheck, postalCheck})
        connect(box, &QCheckBox::clicked, this, [this] { ApplyEnabling(); });
    connect(outputCombo, &QComboBox::activated, this, [this] { ApplyEnabling(); });
    connect(researchButton, &QAbstractButton::clicked, this, [this] {
        if (m_currentId > 0)
            m_view->OpenResearch(kPlaceNameTargets, m_view->GetShownID(), m_currentId);
    });
}

CPlacesNamesPage::~CPlacesNamesPage() = default;

void CPlacesNamesPage::SetupControls()
{
    outputCombo->clear();
    // The index of an entry is what m_Output stores, so the order of the words in the resource
    // must stay.
    outputCombo->addItems(ResString(kStrOutputRules).split(QLatin1Char(';')));
}

int CPlacesNamesPage::NameOfRow(int row) const
{
    // Only the name cell is asked for the id. Row -1, a row past the end and the new-name row give
    // 0, which callers read as no stored name.
    const QTableWidgetItem* item = row >= 0 && row < nameList->rowCount() ? nameList->item(row, kColumnName) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

int CPlacesNamesPage::RowOfName(int nameId) const
{
    // The new-name row is always the last one.
    if (nameId <= 0)
        return nameList->rowCount() - 1;
    for (int row = 0; row < nameList->rowCount(); ++row) {
        if (NameOfRow(row) == nameId)
            return row;
    }
    return -1;
}

// Shows the record m_set stands on, so the set must be positioned first; row is only where it
// goes. New items replace the old ones, which the table deletes, so no pointer to a cell's item
// may be kept across this call.
void CPlacesNamesPage::FillRow(int row)
{
    const CPlacesNamesSet& name = *m_set;
    const bool isNew = name.GetEditMode() == dbEditAdd;
    const QString texts[4] = {
        isNew ? ResString(kStrPlacesNamesNewName) : name.m_Name,
        // A plain date is kept in the sort date alone, its text null.
        !isNew && (LongOrZero(name.m_NameSortDate) != 0 || !name.m_NameDate.isEmpty())
            ? FormatDate(LongOrZero(name.m_NameSortDate), name.m_NameDate)
            : QString(),
        !isNew && name.m_Surety > 0 && name.m_Surety <= 5 ? QString::number(name.m_Surety) : QString(),
        isNew ? QString() : QString::number(name.m_ID),
    };
    // The former value is put back at the end, as BuildList and TypedNameWritten call this while
    // filling; a plain false would let the rest of their changes through as typing.
    const bool filling = m_filling;
    m_filling = true;
    for (int column = 0; column < 4; ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        if (column == kColumnName)
            item->setData(Qt::UserRole, isNew ? 0 : name.m_ID);
        if (column == kColumnCitation || column == kColumnId)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        nameList->setItem(row, column, item);
    }
    m_filling = filling;
}

// Lists the names in index order and ends with the row for a new name. That order becomes the
// order of the table, from which WriteOrder numbers the names.
void CPlacesNamesPage::BuildList(int placeId)
{
    m_filling = true;
    nameList->setRowCount(0);
    m_listedPlace = placeId;
    CPlacesNamesSet& set = *m_set;
    if (set.GetEditMode() != dbEditNone)
        set.CancelUpdate();
    if (placeId > 0 && set.SetIndex(QStringLiteral("Place ID"), true)) {
        try {
            // The seek lands on the first entry at or above placeId, hence the test of m_PlaceID:
            // with names of places 7, 7 and 9, place 7 lists two, and place 8 lands on 9 and lists
            // none.
            for (bool found = set.Seek(QStringLiteral(">="), {placeId}); found && !set.IsEOF() && set.m_PlaceID == placeId;
                 set.MoveNext()) {
                nameList->insertRow(nameList->rowCount());
                FillRow(nameList->rowCount() - 1);
            }
        } catch (const DbException& error) {
            ErrorBox("%s", error.GetDescription());
        }
    }
    // The row a new name is typed into.
    nameList->insertRow(nameList->rowCount());
    m_filling = true;
    for (int column = 0; column < 4; ++column) {
        auto* item = new QTableWidgetItem(column == kColumnName ? ResString(kStrPlacesNamesNewName) : QString());
        item->setData(Qt::UserRole, 0);
        nameList->setItem(nameList->rowCount() - 1, column, item);
    }
    m_filling = false;
}

void CPlacesNamesPage::StartNewName(int placeId)
{
    CPlacesNamesSet& set = *m_set;
    int parent = 0;
    {
        // A second set looks up the standard name, whose parent the new name starts with; 0 stays
        // when there is none.
        CPlacesNamesSet standard(set.GetDatabase());
        standard.Open();
        if (standard.HasNameFlags(placeId, kNameStandard))
            parent = LongOrZero(standard.m_ParentID);
    }
    set.AddNew();
    set.m_PlaceID = placeId;
    set.m_Level = m_view->CurrentLevel();
    set.m_Name.clear();
    set.m_ParentID = parent;
    set.m_NameSortDate = 0;
    set.m_NameDate.clear();
    set.m_Output = 0;
    // The last table row is the new-name row, so with three stored names rowCount is 4 and the
    // sequence 3, one past the names numbered 0 to 2.
    set.m_Sequence = nameList->rowCount() - 1;
    set.m_Flags = 0;
    set.m_Wording.clear();
    // Starting a name is no change: an untouched new row is never written.
    set.SetFieldDirty(nullptr, false);
}

// Puts m_set on the current name in edit mode, or starts a new name. It drops an edit still open,
// so whoever wants the typed text kept calls SaveRecord before.
void CPlacesNamesPage::LoadRecord()
{
    if (!ownerView() || !ownerView()->isRecordShown())
        return;
    const int placeId = m_view->GetShownID();
    CPlacesNamesSet& set = *m_set;
    if (set.GetEditMode() != dbEditNone)
        set.CancelUpdate();
    // A new place, or the -1 that asks for a rebuild, also drops the current name; the page then
    // stands on the new-name row.
    if (placeId != m_listedPlace) {
        m_currentId = 0;
        BuildList(placeId);
    }
    // Keeps setCurrentCell below from reaching the handler that saves and reloads, which would
    // lead back here.
    m_filling = true;
    bool positioned = false;
    if (m_currentId > 0 && set.SetIndex(QStringLiteral("PrimaryKey"), true)) {
        try {
            if (set.Seek(QStringLiteral("="), {m_currentId})) {
                set.Edit();
                positioned = true;
            }
        } catch (const DbException& error) {
            ErrorBox("%s", error.GetDescription());
        }
    }
    // Without a current name, or when it is no longer stored, the page falls back to a new one. A
    // set that cannot be updated stays out of edit mode.
    if (!positioned) {
        m_currentId = 0;
        if (placeId > 0 && set.CanUpdate())
            StartNewName(placeId);
    }
    nameList->setCurrentCell(RowOfName(m_currentId), kColumnName);
    m_filling = false;
    // Comes last: TransferData passes over a set that is neither in edit nor in add mode.
    CMyPage::LoadRecord();
}

void CPlacesNamesPage::Reload()
{
    LoadRecord();
}

void CPlacesNamesPage::ApplyEnabling()
{
    // The standard mark comes from the record, since it has no box. WriteOrder strips Short and
    // Autoreplace from that name, hence the boxes are shut for it.
    const bool standard = LongOrZero(m_set->m_Flags) & kNameStandard;
    const bool autoreplace = autoreplaceCheck->isChecked();
    autoreplaceCheck->setEnabled(!standard);
    shortCheck->setEnabled(!standard);
    outputCombo->setEnabled(!standard && !autoreplace);
    // Entries 0 and 1 take no wording; from entry 2 on the field opens.
    wordingCombo->setEnabled(!standard && !autoreplace && outputCombo->currentIndex() > 1);
    postalCheck->setEnabled(true);
}

bool CPlacesNamesPage::TransferData(bool save)
{
    CPlacesNamesSet& set = *m_set;
    if (!holdsData() || set.GetEditMode() == dbEditNone)
        return true;
    const bool isNew = set.GetEditMode() == dbEditAdd;
    const int row = RowOfName(m_currentId);
    if (!save) {
        const int flags = LongOrZero(set.m_Flags);
        autoreplaceCheck->setChecked(flags & kNameAutoreplace);
        shortCheck->setChecked(flags & kNameShort);
        thePrefixCheck->setChecked(flags & kNameThePrefix);
        postalCheck->setChecked(flags & kNamePostal);
        const int output = LongOrZero(set.m_Output);
        outputCombo->setCurrentIndex(output >= 0 && output < outputCombo->count() ? output : 0);
        wordingCombo->setCurrentText(set.m_Wording);
        idLabel->setText(isNew ? QStringLiteral("NEW") : QString::number(set.m_ID));
        parentEdit->SetLinkedRecord(LongOrZero(set.m_ParentID));
        ApplyEnabling();
        if (!isNew && row >= 0)
            FillRow(row);
        QString general;
        QString research;
        if (!isNew) {
            CNotesSet notes(set.GetDatabase());
            notes.GetNoteText(kPlacesNamesNoteOwner, set.m_ID, QStringLiteral("G"), general);
            notes.GetNoteText(kPlacesNamesNoteOwner, set.m_ID, QStringLiteral("R"), research);
        }
        CResearchSet targets(set.GetDatabase());
        researchButton->SetStatus(
            isNew ? 0 : targets.GetTargetStatus(kPlaceNameTargets, m_view->GetShownID(), set.m_ID, QString()),
            kStrPlacesNamesHasResearch, kStrPlacesNamesNoResearch);
        generalNote->SetRecordId(isNew ? 0 : set.m_ID);
        researchNote->SetRecordId(isNew ? 0 : set.m_ID);
        CDataExchange dx(false);
        DDX_RichText(dx, generalNote, general);
        DDX_RichText(dx, researchNote, research);
        return true;
    }
    // Neither flag has a box here; left out, a save would clear them.
    const int kept = LongOrZero(set.m_Flags) & (kNameStandard | kNameHistorical);
    const int flags = kept | (autoreplaceCheck->isChecked() ? kNameAutoreplace : 0)
        | (shortCheck->isChecked() ? kNameShort : 0) | (postalCheck->isChecked() ? kNamePostal : 0)
        | (thePrefixCheck->isChecked() ? kNameThePrefix : 0);
    // Fields are compared before they are assigned, because TakeTypedName asks HasChangedFields
    // whether there is anything to write.
    if (flags != LongOrZero(set.m_Flags))
        set.m_Flags = flags;
    if (outputCombo->currentIndex() != LongOrZero(set.m_Output))
        set.m_Output = qMax(0, outputCombo->currentIndex());
    if (wordingCombo->currentText() != set.m_Wording)
        set.m_Wording = wordingCombo->currentText();
    const int parent = parentEdit->text().trimmed().isEmpty() ? 0 : parentEdit->GetLinkedRecord();
    if (parent != LongOrZero(set.m_ParentID) && parent >= 0)
        set.m_ParentID = parent;
    QString text = row >= 0 && nameList->item(row, kColumnName) ? nameList->item(row, kColumnName)->text() : QString();
    if (isNew && text == ResString(kStrPlacesNamesNewName))
        text.clear();
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    if (text != set.m_Name)
        set.m_Name = text;
    QString date = row >= 0 && nameList->item(row, kColumnDate) ? nameList->item(row, kColumnDate)->text().trimmed() : QString();
    const int sortDate = date.isEmpty() ? 0 : ParseDate(date, kParseSilent);
    if (sortDate != LongOrZero(set.m_NameSortDate) || date != set.m_NameDate) {
        set.m_NameSortDate = sortDate;
        set.m_NameDate = date;
    }
    // An empty new name is given up and counts as saved, which lets the user leave the row. A
    // stored name must not become empty, so there the save is refused.
    if (text.isEmpty()) {
        if (isNew) {
            set.CancelUpdate();
            return true;
        }
        ErrorBox("%s", ResString(kStrNameEmptied));
        return false;
    }
    return true;
}

// Collects what is typed without writing it. Afterwards m_orderWanted tells that a name was in
// edit and m_nameDue that its row has changes; with neither, there is nothing to write.
bool CPlacesNamesPage::TakeTypedName()
{
    m_nameDue = false;
    m_orderWanted = false;
    CPlacesNamesSet& set = *m_set;
    // The notes are read before the exchange ends the page's hold on them.
    CDataExchange dx(true);
    DDX_RichText(dx, generalNote, m_typedGeneral);
    DDX_RichText(dx, researchNote, m_typedResearch);
    if (!CMyPage::SaveRecord())
        return false;
    if (!set.CanUpdate() || set.GetEditMode() == dbEditNone)
        return true;
    // A name row was in edit: the order of the names is written too.
    m_orderWanted = true;
    if (!set.HasChangedFields()) {
        set.CancelUpdate();
        return true;
    }
    m_nameDue = true;
    // Kept for WriteTypedName and TypedNameWritten, as the edit mode that shows it is gone after
    // Update.
    m_nameDueNew = set.GetEditMode() == dbEditAdd;
    return true;
}

// Writes the name, its notes and then the order of the list. A name just added still has id 0 in
// the table, so WriteOrder passes over it and it keeps the sequence from StartNewName.
bool CPlacesNamesPage::WriteTypedName()
{
    CPlacesNamesSet& set = *m_set;
    if (m_nameDue) {
        const bool isNew = m_nameDueNew;
        if (isNew)
            set.m_PlaceID = m_view->GetShownID();
        set.Update();
        // Update leaves edit mode when it succeeds; a set still in it means the write was refused.
        if (set.GetEditMode() != dbEditNone)
            return false;
        // After Update an added row is not the current one; going to the last modified row makes
        // m_ID the id the notes are stored under.
        set.SetBookmarkSafe(set.GetLastModifiedBookmark());
        CNotesSet notes(set.GetDatabase());
        // An emptied note of a stored name is written too, or its old text would stay. A new name
        // has no old text, so empty notes are left out.
        if (!isNew || !m_typedGeneral.isEmpty())
            notes.SetNoteText(kPlacesNamesNoteOwner, set.m_ID, QStringLiteral("G"), m_typedGeneral, QString(), 0);
        if (!isNew || !m_typedResearch.isEmpty())
            notes.SetNoteText(kPlacesNamesNoteOwner, set.m_ID, QStringLiteral("R"), m_typedResearch, QString(), 0);
    }
    return WriteOrder();
}

void CPlacesNamesPage::TypedNameWritten()
{
    if (!m_nameDue)
        return;
    m_nameDue = false;
    if (m_nameDueNew) {
        m_currentId = m_set->m_ID;
        // RowOfName(0) is the last row, where the name was typed. It takes the id now, so
        // NameOfRow and WriteOrder know the name even before the list is rebuilt.
        const int row = RowOfName(0);
        m_filling = true;
        FillRow(row);
        m_filling = false;
        // The new-name row moves on below the name just written.
        m_listedPlace = -1;
    }
}

bool CPlacesNamesPage::SaveRecord()
{
    if (!holdsData())
        return true;
    if (!TakeTypedName())
        return false;
    if (!m_orderWanted)
        return true;
    // Inside the view's one change the name is written with the place
    // (WritePendingRows); at any other time at once.
    if (SavesWithRecord()) {
        // Set even when the name itself is unchanged, since the order is still to be written.
        m_orderDue = true;
        return true;
    }
    const bool due = m_nameDue;
    if (!RunAllOrNothing(m_set->GetDatabase(), [this] { return WriteTypedName(); })) {
        m_nameDue = false;
        // The take ended the page's hold on its data, and TransferData does nothing without it, so
        // it must come back before EditTypedNameAgain.
        HoldDataAgain();
        if (due)
            EditTypedNameAgain();
        return false;
    }
    TypedNameWritten();
    return true;
}

// m_orderDue stays set here, so that PendingRowsWritten or PendingRowsLost still knows this page
// had a part in the change.
bool CPlacesNamesPage::WritePendingRows()
{
    if (!m_orderDue)
        return true;
    return WriteTypedName();
}

void CPlacesNamesPage::PendingRowsWritten()
{
    if (!m_orderDue)
        return;
    m_orderDue = false;
    TypedNameWritten();
}

void CPlacesNamesPage::PendingRowsLost()
{
    if (!m_orderDue)
        return;
    m_orderDue = false;
    const bool due = m_nameDue;
    m_nameDue = false;
    if (due)
        EditTypedNameAgain();
}

void CPlacesNamesPage::EditTypedNameAgain()
{
    // The row written is gone again (or its write was refused): it is
    // edited anew from what is stored, and what the controls and the list
    // still show goes back into it, so nothing typed is lost.
    CPlacesNamesSet& set = *m_set;
    const int placeId = m_view->GetShownID();
    try {
        if (set.GetEditMode() != dbEditNone)
            set.CancelUpdate();
        // A name that was being added has m_currentId 0, as TypedNameWritten has not run, and so
        // starts over as a new one.
        if (m_currentId > 0 && set.SetIndex(QStringLiteral("PrimaryKey"), true)
            && set.Seek(QStringLiteral("="), {m_currentId}))
            set.Edit();
        else if (placeId > 0 && set.CanUpdate())
            StartNewName(placeId);
    } catch (const DbException&) {
        return; // the row cannot be edited again: the failed save was already shown
    }
    // The typed values differ from the fresh record and so count as changes again for the next
    // save.
    TransferData(true);
}

// Numbers the names by table row and links them. With rows 10, 11 and 12, of which 12 is Short, 10
// becomes standard with m_FullID 12, while 11 and 12 get m_FullID 10; the sequences are 0, 1 and
// 2.
bool CPlacesNamesPage::WriteOrder()
{
    QList<int> order;
    for (int row = 0; row < nameList->rowCount(); ++row) {
        if (const int id = NameOfRow(row); id > 0)
            order << id;
    }
    if (order.isEmpty())
        return true;
    CPlacesNamesSet names(m_set->GetDatabase());
    names.Open();
    if (!names.SetIndex(QStringLiteral("PrimaryKey"), true))
        return false;
    // The standard name points to the first Short name below it.
    int shortId = 0;
    // Starts below the first row: a Short name moved to the top becomes the standard name and
    // loses that flag.
    for (int index = 1; index < order.size() && shortId == 0; ++index) {
        if (names.Seek(QStringLiteral("="), {order.at(index)}) && (LongOrZero(names.m_Flags) & kNameShort))
            shortId = order.at(index);
    }
    const int standardId = order.first();
    const bool written = RunAllOrNothing(names.GetDatabase(), [&] {
        for (int index = 0; index < order.size(); ++index) {
            if (!names.Seek(QStringLiteral("="), {order.at(index)}))
                continue;
            int flags = LongOrZero(names.m_Flags);
            if (index == 0)
                flags = (flags | kNameStandard) & ~(kNameShort | kNameAutoreplace);
            else
                flags &= ~kNameStandard;
            const int fullId = index == 0 ? shortId : standardId;
            // Only a row whose values change is written.
            if (flags == LongOrZero(names.m_Flags) && fullId == LongOrZero(names.m_FullID)
                && index == LongOrZero(names.m_Sequence))
                continue;
            names.Edit();
            names.m_Flags = flags;
            names.m_FullID = fullId;
            names.m_Sequence = index;
            names.Update();
            // False undoes the rows already written, so a move is not left half done with two
            // standard names or none.
            if (names.GetEditMode() != dbEditNone)
                return false;
        }
        return true;
    });
    return written;
}

void CPlacesNamesPage::EditCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= nameList->rowCount())
        return;
    const int nameId = NameOfRow(row);
    // The cell belongs to another name than the one in m_set: that one is saved and this one
    // loaded before the text is taken.
    if (nameId != m_currentId || (nameId == 0 && m_set->GetEditMode() != dbEditAdd)) {
        if (!SaveRecord())
            return;
        m_currentId = nameId;
        Reload();
    }
    if (column == kColumnName && nameId > 0 && text.trimmed().isEmpty()) {
        // An emptied name is a request to delete it.
        DeleteRow(row);
        return;
    }
    m_filling = true;
    // Loading may have put the stored text back into the cell, and TransferData reads the name and
    // date from the cells, so the typed text goes in again.
    if (QTableWidgetItem* item = nameList->item(row, column))
        item->setText(column == kColumnName ? text : text.trimmed());
    m_filling = false;
    SaveRecord();
    Reload();
    if (column == kColumnName)
        m_view->RefreshHeader();
}

bool CPlacesNamesPage::MoveRow(int from, int to)
{
    const int last = nameList->rowCount() - 2; // the new-name row stays last
    if (from < 0 || to < 0 || from > last || to > last || from == to)
        return false;
    if (!SaveRecord())
        return false;
    // The list in its new order is what WriteOrder walks.
    QList<QTableWidgetItem*> items;
    m_filling = true;
    // takeItem hands the items over, so removeRow does not delete them.
    for (int column = 0; column < 4; ++column)
        items << nameList->takeItem(from, column);
    nameList->removeRow(from);
    // The target counts rows after the removal: moving row 0 to 2 in A, B, C gives B, C, A.
    nameList->insertRow(to);
    for (int column = 0; column < 4; ++column)
        nameList->setItem(to, column, items.at(column));
    m_filling = false;
    const bool written = WriteOrder();
    m_listedPlace = -1;
    Reload();
    m_view->RefreshHeader();
    return written;
}

void CPlacesNamesPage::UpdateSheetTab()
{
    const int placeId = m_view->GetShownID();
    const qsizetype count = placeId > 0 ? NamesOfPlace(*m_set->GetDatabase(), placeId).size() : 0;
    // A single name leaves the tab unmarked; the mark starts with the second.
    SetTabMark(count > 1 ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

void CPlacesNamesPage::OnAddItem()
{
    if (!SaveRecord())
        return;
    m_currentId = 0;
    Reload();
}

bool CPlacesNamesPage::SelectSubItem(int nameId)
{
    // RowOfName answers 0 and below with the last row, so such ids need a test of their own.
    if (RowOfName(nameId) < 0 || nameId <= 0 || !SaveRecord())
        return false;
    m_currentId = nameId;
    Reload();
    return true;
}

// Deletes a name by merging it into the standard name, after asking. text comes back with the
// stored name or, once the question is reached, the full one. A merge that returns no positive
// number still counts as done when the row is gone.
bool CPlacesNamesPage::DeleteName(QString& text, int nameId)
{
    if (nameId <= 0)
        return false;
    DbDatabase& db = *m_set->GetDatabase();
    CPlacesNamesSet name(&db);
    name.Open();
    if (!name.SetIndex(QStringLiteral("PrimaryKey"), true) || !name.Seek(QStringLiteral("="), {nameId}))
        return false;
    text = name.m_Name;
    if (LongOrZero(name.m_Flags) & kNameStandard) {
        ErrorBoxRes(kStrStandardKept);
        return false;
    }
    const int placeId = LongOrZero(name.m_PlaceID);
    text = name.GetFullName(nameId, -1, kPlaceKeepDefault | kPlaceShowWellknown);
    if (!name.CanUpdate() || !YesNoBox(ResString(kStrPlacesNamesConfirmDelete), text))
        return false;
    CPlacesNamesSet standard(&db);
    standard.Open();
    if (!standard.HasNameFlags(placeId, kNameStandard))
        return false;
    // The standard name takes over every reference; the merge deletes the
    // name in the same transaction.
    return m_view->database()->Merging().MergePlace(nameId, standard.m_ID) > 0
        || !db.QueryValue(QStringLiteral("SELECT 1 FROM [Place Names] WHERE [ID] = ?"), {nameId}).isValid();
}

bool CPlacesNamesPage::DeleteRow(int row)
{
    const int nameId = NameOfRow(row);
    if (nameId <= 0)
        return false;
    // What the current name holds is saved first, unless it is the one going.
    if (nameId != m_currentId && !SaveRecord())
        return false;
    // An open edit of the name that is going is dropped, so nothing typed is written into it.
    if (m_set->GetEditMode() != dbEditNone)
        m_set->CancelUpdate();
    QString text;
    if (!DeleteName(text, nameId)) {
        // The row shows the stored text again.
        m_listedPlace = -1;
        Reload();
        return false;
    }
    m_currentId = 0;
    m_listedPlace = -1;
    Reload();
    m_view->RefreshHeader();
    UpdateSheetTab();
    return true;
}

int CPlacesNamesPage::CiteRow(int row)
{
    const int nameId = NameOfRow(row);
    if (nameId <= 0 || !SaveRecord())
        return 0;
    const int citation = m_view->AddCitation(kPlacesNamesItemPlaceName, m_view->GetShownID(), 0, 0, nameId, false);
    // The citation cell shows the name's surety.
    m_listedPlace = -1;
    Reload();
    return citation;
}

void CPlacesNamesPage::OnUpdateToggleMark(CommandState& state) const
{
    state.text = ResString(kStrPlacesNamesMarkName);
    state.enabled = true;
}

void CPlacesNamesPage::ToggleMark()
{
    // The id is tested after the save: a new name just written has got its id in TypedNameWritten
    // by then.
    if (!SaveRecord() || m_currentId <= 0)
        return;
    m_view->database()->SetRecordMark(m_currentId, kTypePlaceName, CRecordsetOwner::kMarkRefreshLists);
    Reload();
}

bool CPlacesNamesPage::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell is edited its editor has the keys; here Delete asks for
    // the row.
    if (watched == nameList && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // On the new-name row DeleteRow returns without doing anything; the key is used up either
        // way.
        DeleteRow(nameList->currentRow());
        return true;
    }
    return CMyPage::eventFilter(watched, event);
}
