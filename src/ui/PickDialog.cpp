/*
 * Lets the user narrow a list of records by name, id or a variant's own filters and ends with a
 * result code and the chosen id. Typing a name restarts a delay timer, while an id edit acts at
 * once; both paths call RefreshList(true) to read the controls, adjust the filter members and then
 * call RefreshList(false), where a variant queries before the base updates title, selection and
 * buttons. The list reports current-row changes and opens to OnListNotify, which keeps m_ChosenID.
 * The closing paths here go through EndDialog, which stops the timer. m_SettingControls marks text
 * set by code, so that it starts no query.
 */
#include "ui/PickDialog.h"

#include "database/PickerFilters.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/MediaLinkSet.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/LikePattern.h"
#include "prefs/OptionsDoc.h"
#include "ui/ActivationFlags.h"
#include "ui/controls/LinkFlags.h"
#include "ui/ControlNames.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Only one picker is open at a time; its requery timer is the one.
CPickDialog* g_timerOwner = nullptr;

// Makes the first letter the shortcut unless the text already holds an ampersand: "Close" becomes
// "&Close", and "C&lose" stays as it is.
QString WithAccelerator(const QString& text)
{
    return text.contains(QLatin1Char('&')) ? text : QStringLiteral("&") + text;
}

} // namespace

// An unset record type counts as people, so a picker that never sets m_RecordType gets the "no
// one" text.
QString CPickDialog::EmptyListText() const
{
    constexpr int kStrFoundNoOne = 416;
    constexpr int kStrFoundNoRecords = 2976;
    const bool people = m_RecordType.isEmpty() || m_RecordType == QStringLiteral("I") || m_RecordType == QStringLiteral("R");
    return ResString(people ? kStrFoundNoOne : kStrFoundNoRecords);
}

// Takes the defaults of Controls: the id filter and the use-list button, but no field choice, add
// button or preview.
CPickDialog::CPickDialog(int templateId, QWidget* parent)
    : CPickDialog(templateId, Controls{}, parent)
{
}

CPickDialog::CPickDialog(int templateId, const Controls& controls, QWidget* parent)
    : CMyDialog(templateId, parent)
{
    m_Document = AppServices::activeDatabase();
    setSizeGripEnabled(true);
    BuildControls(controls);
    // Created after the name field has been connected to it. That is sound only because
    // BuildControls puts no text into the field; a setText there would reach StartRequeryTimer
    // with a null timer.
    m_RequeryTimer = new QTimer(this);
    m_RequeryTimer->setSingleShot(true);
    m_RequeryTimer->setInterval(kRequeryDelayMs);
    connect(m_RequeryTimer, &QTimer::timeout, this, &CPickDialog::OnRequeryTimer);
}

// The global must not outlive its dialog: the next picker's StartRequeryTimer would otherwise stop
// a timer through a dead pointer.
CPickDialog::~CPickDialog()
{
    if (g_timerOwner == this)
        g_timerOwner = nullptr;
}

// Creates the widgets and their connections but fills in no data. Optional controls that are not
// asked for stay null, which is why later code tests their pointers before use.
void CPickDialog::BuildControls(const Controls& controls)
{
    auto* top = new QGridLayout(this);
    m_FilterArea = new QGridLayout;
    auto* nameLabel = new QLabel(tr("&Name:"), this);
    m_NameEdit = new QLineEdit(this);
    NameControl(m_NameEdit, u"nameEdit", 1222);
    nameLabel->setBuddy(m_NameEdit);
    m_FilterArea->addWidget(nameLabel, 0, 0);
    m_FilterArea->addWidget(m_NameEdit, 0, 1);
    // The next free grid column. With the id filter its label and field take 2 and 3 and the field
    // choice lands in 4; without it the field choice takes 2.
    int column = 2;
    if (controls.idFilter) {
        auto* idLabel = new QLabel(ResString(1796) + QLatin1Char(':'), this);
        m_IdEdit = new QLineEdit(this);
        NameControl(m_IdEdit, u"idEdit", 1245);
        m_IdEdit->setMaximumWidth(80);
        idLabel->setBuddy(m_IdEdit);
        m_FilterArea->addWidget(idLabel, 0, column++);
        m_FilterArea->addWidget(m_IdEdit, 0, column++);
    }
    if (controls.fieldChoice) {
        m_FieldCombo = new QComboBox(this);
        NameControl(m_FieldCombo, u"fieldCombo", 1661);
        m_FilterArea->addWidget(m_FieldCombo, 0, column++);
    }
    m_FilterArea->setColumnStretch(1, 1);
    top->addLayout(m_FilterArea, 0, 0);

    m_List = new CMyListCtrl(this);
    NameControl(m_List, u"recordList", 1616);
    m_List->setMinimumSize(300, 200);
    top->addWidget(m_List, 1, 0);

    m_ButtonColumn = new QVBoxLayout;
    m_SelectButton = new QPushButton(tr("&Select"), this);
    NameControl(m_SelectButton, u"selectButton", 2042);
    m_SelectButton->setDefault(true);
    m_ButtonColumn->addWidget(m_SelectButton);
    if (controls.add) {
        m_AddButton = new QPushButton(tr("&Add"), this);
        NameControl(m_AddButton, u"addButton", 1633);
        m_ButtonColumn->addWidget(m_AddButton);
    }
    if (controls.useList) {
        m_UseListButton = new QPushButton(ResString(41527), this);
        NameControl(m_UseListButton, u"useListButton", 1809);
        m_ButtonColumn->addWidget(m_UseListButton);
        connect(m_UseListButton, &QPushButton::clicked, this, &CPickDialog::OnUseList);
    }
    m_ApplyButton = new QPushButton(tr("A&pply"), this);
    NameControl(m_ApplyButton, u"applyButton", 1166);
    m_ClearButton = new QPushButton(tr("C&lear"), this);
    NameControl(m_ClearButton, u"clearButton", 1165);
    m_CancelButton = new QPushButton(tr("Cancel"), this);
    NameControl(m_CancelButton, u"cancelButton", 2);
    m_ButtonColumn->addWidget(m_ApplyButton);
    m_ButtonColumn->addWidget(m_ClearButton);
    m_ButtonColumn->addWidget(m_CancelButton);
    m_ButtonColumn->addStretch(1);
    if (controls.preview) {
        m_ShowPictureCheck = new QCheckBox(tr("Show &picture"), this);
        NameControl(m_ShowPictureCheck, u"showPictureCheck", 1000);
        m_PreviewFrame = new QLabel(this);
        NameControl(m_PreviewFrame, u"previewFrame", 1002);
        m_PreviewFrame->setFrameShape(QFrame::StyledPanel);
        m_PreviewFrame->setMinimumSize(120, 120);
        m_PreviewFrame->setAlignment(Qt::AlignCenter);
        m_ButtonColumn->addWidget(m_ShowPictureCheck);
        m_ButtonColumn->addWidget(m_PreviewFrame, 1);
        connect(m_ShowPictureCheck, &QCheckBox::toggled, this, [this](bool on) {
            m_ShowPreview = on;
            UpdatePreview();
        });
    }
    // Spans both grid rows, so the buttons stand beside the filter area as well as beside the
    // list.
    top->addLayout(m_ButtonColumn, 0, 1, 2, 1);
    top->setRowStretch(1, 1);
    top->setColumnStretch(0, 1);

    // textChanged also fires when code sets the text, hence the m_SettingControls test. The id
    // field below uses textEdited, which reports the user's edits only and needs no such guard.
    connect(m_NameEdit, &QLineEdit::textChanged, this, [this] {
        if (!m_SettingControls)
            StartRequeryTimer();
    });
    if (m_IdEdit)
        connect(m_IdEdit, &QLineEdit::textEdited, this, [this] { ApplyIdFilter(); });
    if (m_FieldCombo)
        connect(m_FieldCombo, qOverload<int>(&QComboBox::activated), this, [this] {
            // The read must come first, because it moves the new combo index into m_FieldChoice
            // before a variant's query uses it.
            RefreshList(true);
            RefreshList(false);
        });
    connect(m_SelectButton, &QPushButton::clicked, this, &CPickDialog::OnSelect);
    connect(m_ApplyButton, &QPushButton::clicked, this, &CPickDialog::OnApply);
    connect(m_ClearButton, &QPushButton::clicked, this, &CPickDialog::OnClear);
    connect(m_CancelButton, &QPushButton::clicked, this, &CPickDialog::OnCancel);
    connect(m_List, &CMyListCtrl::notify, this, &CPickDialog::OnListNotify);
    // A double click on any enabled row opens it, whatever its column.
    m_List->viewport()->installEventFilter(this);
}

// Turns a double click on the list into the same open notification that OnListNotify handles.
// Clicks on a disabled row or outside the rows are swallowed too, so the list does not act on them
// itself.
bool CPickDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (m_List && watched == m_List->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        int column = -1;
        const int row = m_List->HitTestCell(mouse->position().toPoint(), &column);
        if (row >= 0 && !m_List->IsRowDisabled(row)) {
            // The open branch of OnListNotify ignores the row it is given and ends with
            // m_ChosenID, so the clicked row has to become current first. A hit without a column
            // (-1) falls back to column 0.
            if (row != m_List->GetCurrentRow())
                m_List->SetCurrentCell(row, qMax(0, column), true, true);
            ListNotification open;
            open.code = kNotifyOpen;
            open.row = row;
            open.column = column;
            open.value = m_List->GetRowData(row);
            OnListNotify(open);
        }
        return true;
    }
    return CMyDialog::eventFilter(watched, event);
}

// exec() blocks in a nested event loop until EndDialog calls done(), so the flag covers exactly
// the time the dialog is up.
int CPickDialog::DoModal()
{
    ActivationFlags::setPickerOpen(true);
    const int answer = exec();
    ActivationFlags::setPickerOpen(false);
    return answer;
}

// Callers must pass one of the PickResult codes. The size is saved before done() hides the dialog,
// and only if it was ever shown.
void CPickDialog::EndDialog(int result)
{
    if (isVisible())
        SaveSize();
    // A query still pending must not run on a dialog that has already ended.
    if (m_RequeryTimer->isActive())
        m_RequeryTimer->stop();
    if (g_timerOwner == this)
        g_timerOwner = nullptr;
    if (result == kPickCancel)
        m_ChosenID = 0;
    // Calls done() and not accept() or reject(): those are overridden here and lead back to this
    // method.
    done(result);
}

// Prepares the list, buttons and preview from the members the caller has set, so these must be set
// before. A variant adds its columns after this has run, behind the id column.
bool CPickDialog::OnInitDialog()
{
    // Step 1: the caller's start text, then the members into the controls.
    m_NameFilter = m_InitialNameFilter.isEmpty() ? m_NameFilter : m_InitialNameFilter;
    if (!CMyDialog::OnInitDialog())
        return false;
    // Step 2: the list's colours.
    const bool noColours = GetOptionsDoc().NoColors != 0;
    QPalette colours = m_List->palette();
    // With colours on, the list takes the dialog's base colour; with NoColors set it keeps its own
    // palette.
    if (!noColours)
        colours.setColor(QPalette::Base, palette().color(QPalette::Base));
    m_List->setPalette(colours);
    // Step 3: the id column; the variant adds its own.
    m_List->SetListFlags(CMyListCtrl::kFullRowSelect);
    // Skipped when columns exist already, so the id column is not inserted twice.
    if (m_List->GetColumnCount() == 0) {
        m_List->InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kOpenBits, 1796, 50, {}, Qt::AlignRight);
        // Compares ids as numbers, so 9 comes before 10, where text order would put "10" first.
        // For 9 and 10 the order is -1; a negative parameter turns it into 1 for the descending
        // sort.
        m_List->SetColumnCompare(
            0, [](int left, int right, int parameter) {
                const int order = left < right ? -1 : (left > right ? 1 : 0);
                return parameter < 0 ? -order : order;
            },
            1);
    }
    if (m_VirtualList)
        m_List->SetOwnerData([this](int row, int column) -> QString {
            // On the placeholder row only the stretchable columns carry the message; the others
            // stay blank.
            if (m_Empty)
                return (m_List->GetColumnFlags(column) & LinkFlags::kStretch) ? EmptyListText() : QString();
            return GetItemText(row, column);
        });
    // Step 4.
    if (m_UseListButton && !m_UseListAllowed)
        m_UseListButton->hide();
    // Step 5.
    if (m_BrowseListMode) {
        m_SelectButton->setText(WithAccelerator(ResString(41526)));
        if (m_UseListButton) {
            m_UseListButton->setText(ResString(41527));
            // Stays disabled until RestoreFilter has brought back a saved filter, since in this
            // mode the button exists to drop one.
            m_UseListButton->setEnabled(false);
        }
        m_CancelButton->setText(WithAccelerator(ResString(569)));
    }
    // Step 6.
    m_ClearButton->setEnabled(false);
    setWindowTitle(m_Caption);
    // Step 7.
    if (m_PreviewFrame && m_RecordType != QStringLiteral("I") && m_ShowPictureCheck) {
        m_ShowPictureCheck->setChecked(true);
        // Set by hand as well, because toggled is not emitted when the box was already checked.
        // For type "I" box and frame are hidden instead, and UpdatePreview returns at once.
        m_ShowPreview = true;
    } else if (m_ShowPictureCheck && m_RecordType == QStringLiteral("I")) {
        m_ShowPictureCheck->hide();
        if (m_PreviewFrame)
            m_PreviewFrame->hide();
    }
    // Step 8.
    SetupLayout();
    // Until this is set SaveSize does nothing, so resizes during set-up cannot overwrite the
    // remembered size. A template id of 0 means that no size is remembered.
    m_Initialised = true;
    if (templateId() != 0)
        resize(GetOptionsDoc().RestoreDialogSize(size(), templateId()));
    return true;
}

// Copies between controls and members: with save set from the controls, otherwise into them.
// Neither direction queries.
bool CPickDialog::UpdateData(bool save)
{
    if (save) {
        m_NameFilter = m_NameEdit->text();
        if (m_IdEdit)
            m_IdFilter = m_IdEdit->text();
        if (m_FieldCombo)
            m_FieldChoice = m_FieldCombo->currentIndex();
        if (m_ShowPictureCheck)
            m_ShowPreview = m_ShowPictureCheck->isChecked();
        return true;
    }
    // The old value is put back at the end, so a call made while the flag is already set does not
    // clear it too early.
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    // Setting unchanged text would still move the cursor to the end while the user is typing, so
    // equal text is left alone.
    if (m_NameEdit->text() != m_NameFilter)
        m_NameEdit->setText(m_NameFilter);
    if (m_IdEdit && m_IdEdit->text() != m_IdFilter)
        m_IdEdit->setText(m_IdFilter);
    // An index beyond the items is ignored, as happens when the combo has not been filled yet.
    if (m_FieldCombo && m_FieldChoice < m_FieldCombo->count())
        m_FieldCombo->setCurrentIndex(m_FieldChoice);
    m_SettingControls = wasSetting;
    return true;
}

// -1 marks an unused slot of m_ExcludedIDs, so -1 itself never counts as excluded.
bool CPickDialog::IsExcluded(int id) const
{
    return id != -1 && (id == m_ExcludedIDs[0] || id == m_ExcludedIDs[1] || id == m_ExcludedIDs[2]);
}

int CPickDialog::FindChosenRow() const
{
    if (m_ChosenID == 0)
        return -1;
    // In a virtual list the position in m_ListedIDs is the row number; otherwise the rows carry
    // their ids as item data.
    if (m_VirtualList) {
        const qsizetype at = m_ListedIDs.indexOf(m_ChosenID);
        return at < 0 ? -1 : static_cast<int>(at);
    }
    return m_List->FindItemByData(m_ChosenID);
}

// Expects m_ListedIDs to hold a fresh query result. An empty one becomes {-1}, one row with
// m_Empty set; calling this again without refilling the array would take that -1 for a found
// record.
void CPickDialog::SetListCount()
{
    // Removes the placeholder's mark left by an earlier empty result before the new one is judged.
    // Excluded ids are added only if missing, so repeated queries do not pile them up.
    m_List->DisabledValues().removeAll(-1);
    if (m_ListedIDs.isEmpty()) {
        m_Empty = true;
        m_ListedIDs.append(-1);
        m_List->DisabledValues().append(-1);
    } else {
        m_Empty = false;
    }
    for (int id : m_ExcludedIDs) {
        if (id != -1 && !m_List->DisabledValues().contains(id))
            m_List->DisabledValues().append(id);
    }
    if (m_VirtualList) {
        // The list receives a pointer to the member array, not to a local one, so the row count
        // has to be set again after each change of its length.
        m_List->SetIDArray(&m_ListedIDs);
        m_List->SetItemCount(static_cast<int>(m_ListedIDs.size()));
    }
}

// The two modes are normally called as a pair, first true and then false. Between the calls a
// caller may alter the filter members, which a later read would overwrite from the controls.
void CPickDialog::RefreshList(bool read)
{
    if (read) {
        UpdateData(true);
        return;
    }
    if (IsCreated()) {
        // Step 1.1: the title with the count.
        const int rows = m_Empty ? 0 : m_List->GetItemCount();
        // Caption "Places" with 12 rows gives "Places  (12)". asprintf expects UTF-8 for %s, hence
        // qUtf8Printable.
        setWindowTitle(rows > 0 ? QString::asprintf("%s  (%d)", qUtf8Printable(m_Caption), rows) : m_Caption);
        // Step 1.3: the chosen record.
        if (m_BrowseListMode) {
            // In browse-list mode Select takes over the whole filtered list, so it depends on an
            // active filter and at least one row, not on a chosen record.
            m_SelectButton->setEnabled(m_FilterActive && rows > 0);
            if (m_ChosenID > 0) {
                const int row = FindChosenRow();
                if (row >= 0)
                    m_List->SelectItem(row, true);
                else
                    m_ChosenID = 0;
            }
        } else {
            // A chosen id that the new result lacks, or shows disabled, is dropped, so Select
            // cannot return a record that is not on offer.
            if (m_ChosenID != 0) {
                const int row = FindChosenRow();
                if (row >= 0 && !m_List->IsRowDisabled(row))
                    m_List->SelectItem(row, true);
                else
                    m_ChosenID = 0;
            }
            // A single usable row is made current for the user. The disabled test keeps out the
            // placeholder, which also counts as one item. This runs before Select is updated,
            // because the row change can set m_ChosenID through OnListNotify.
            if (m_ChosenID == 0 && m_List->GetItemCount() == 1 && !m_List->IsRowDisabled(0))
                m_List->SetCurrentCell(0, 0);
            m_SelectButton->setEnabled(m_ChosenID > 0);
        }
        // Step 1.4.
        if (!m_AddButtonManaged && m_AddButton)
            m_AddButton->setEnabled(!m_NameFilter.isEmpty());
        // Step 1.5.
        m_ClearButton->setEnabled(!m_NameFilter.isEmpty() || !m_IdFilter.isEmpty() || HasExtraFilter());
    }
    // Step 2.
    if (!m_KeepList)
        m_ApplyButton->setEnabled(false);
    // Holds for one refresh only: after RestoreFilter the first refresh leaves Apply enabled, and
    // the next one disables it again.
    m_KeepList = false;
    // Steps 3 and 4.
    m_List->viewport()->update();
    UpdatePreview();
    // The name is taken back from its field, so UpdateData(false) leaves the typed text and cursor
    // alone. The id field, in contrast, is overwritten with m_IdFilter.
    m_NameFilter = m_NameEdit->text();
    UpdateData(false);
}

// Starting a running timer begins its delay anew: keystrokes at 0, 200 and 400 ms lead to one
// query at 900 ms.
void CPickDialog::StartRequeryTimer()
{
    if (m_SettingControls)
        return;
    // Stopping another picker's timer drops its pending query; it does not run later.
    if (g_timerOwner && g_timerOwner != this)
        g_timerOwner->m_RequeryTimer->stop();
    m_RequeryTimer->start();
    g_timerOwner = this;
}

bool CPickDialog::IsRequeryTimerActive() const
{
    return m_RequeryTimer->isActive();
}

// Returns false and does nothing when no query is pending.
bool CPickDialog::FireRequeryTimer()
{
    if (!m_RequeryTimer->isActive())
        return false;
    OnRequeryTimer();
    return true;
}

CPickDialog* CPickDialog::RequeryTimerOwner()
{
    return g_timerOwner;
}

void CPickDialog::OnRequeryTimer()
{
    // Needed when FireRequeryTimer calls this early: the timer is still running then and would
    // query a second time.
    m_RequeryTimer->stop();
    if (g_timerOwner == this)
        g_timerOwner = nullptr;
    RefreshList(true);
    // Must follow the read, which would fill the member again from the id field.
    // RefreshList(false) then empties the field to match.
    m_IdFilter.clear();
    m_FilterActive = true;
    RefreshList(false);
}

void CPickDialog::ApplyIdFilter()
{
    RefreshList(true);
    // Emptied before RefreshList(false), so that a query run there goes by the id alone, just as
    // the timer's query goes without the id.
    m_NameFilter.clear();
    m_FilterActive = true;
    RefreshList(false);
}

// Only marks the filter as changed and offers Apply; it does not query. While OnApply or OnClear
// runs it is ignored, since the changes then come from the refresh and not from the user.
void CPickDialog::OnFilterChanged()
{
    if (m_Requerying)
        return;
    m_ApplyButton->setEnabled(true);
    m_FilterActive = true;
    m_FilterChanged = true;
    m_ClearButton->setEnabled(!m_NameFilter.isEmpty() || !m_IdFilter.isEmpty() || HasExtraFilter());
}

// Resets the texts and the active flag but leaves the field choice, list mode and m_ChosenID as
// they are. It does not query.
void CPickDialog::ClearFilter()
{
    m_NameFilter.clear();
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    m_NameEdit->clear();
    m_SettingControls = wasSetting;
    m_IdFilter.clear();
    if (m_IdEdit)
        m_IdEdit->clear();
    m_FilterActive = false;
    m_ClearButton->setEnabled(false);
}

// Only an id or name text marks the saved filter as present; a field choice or list mode alone
// does not. The flag is never reset here, and OnSelect relies on it to return a list.
bool CPickDialog::SaveFilter()
{
    m_SavedFilter.idText = m_IdFilter;
    m_SavedFilter.nameText = m_NameFilter;
    m_SavedFilter.fieldChoice = m_FieldChoice;
    m_SavedFilter.listMode = m_ListMode;
    if (!m_SavedFilter.idText.isEmpty() || !m_SavedFilter.nameText.isEmpty())
        m_SavedFilterPresent = true;
    return true;
}

// Puts the saved filter into members and controls with m_SettingControls on, so filling the name
// field starts no timer. The caller still has to refresh the list.
void CPickDialog::RestoreFilter()
{
    m_FilterActive = true;
    m_FilterRestored = true;
    m_IdFilter = m_SavedFilter.idText;
    m_NameFilter = m_SavedFilter.nameText;
    m_ListMode = m_SavedFilter.listMode;
    m_SettingControls = true;
    m_NameEdit->setText(m_NameFilter);
    if (m_IdEdit)
        m_IdEdit->setText(m_IdFilter);
    m_FieldChoice = m_SavedFilter.fieldChoice;
    if (m_FieldCombo && m_FieldChoice < m_FieldCombo->count())
        m_FieldCombo->setCurrentIndex(m_FieldChoice);
    if (m_UseListButton)
        m_UseListButton->setEnabled(true);
    m_ApplyButton->setEnabled(true);
    m_ClearButton->setEnabled(true);
    if (m_ListedIDCopy && !m_ListedIDCopy->isEmpty()) {
        m_KeepList = true;
        m_ListedIDs = *m_ListedIDCopy;
        if (m_ResultIDs) {
            // The caller's arrays are parallel, so the chosen id is translated by position: with
            // results {10, 20, 30}, listed ids {7, 8, 9} and 20 chosen, index 1 gives 8.
            const qsizetype at = m_ResultIDs->indexOf(m_ChosenID);
            if (at >= 0 && at < m_ListedIDCopy->size())
                m_ChosenID = m_ListedIDCopy->at(at);
        }
    }
    m_SettingControls = false;
}

void CPickDialog::SetupLayout()
{
    // The grid places the controls: the name filter and the list stretch,
    // the buttons and the preview keep to the right edge.
}

QString CPickDialog::GetItemText(int row, int column)
{
    // The m_Empty test keeps the placeholder's -1 from appearing as an id.
    if (column != 0 || m_Empty || row < 0 || row >= m_ListedIDs.size())
        return {};
    return QString::number(m_ListedIDs[row]);
}

// Variants with filters of their own override this; the answer helps decide whether Clear is
// enabled.
bool CPickDialog::HasExtraFilter()
{
    return false;
}

void CPickDialog::CopySelection()
{
    if (m_VirtualList) {
        if (!m_ResultIDs)
            return;
        // Works on a copy, so an empty result reaches the caller as an empty array, not as {-1},
        // while the list keeps its placeholder. The listed order is kept.
        QList<int> listed = m_ListedIDs;
        if (m_Empty)
            listed.clear();
        *m_ResultIDs = listed;
        if (m_ListedIDCopy)
            *m_ListedIDCopy = listed;
        return;
    }
    // Rows with item data: in id order, duplicates once.
    QList<int> ids;
    for (int row = 0; row < m_List->GetItemCount(); ++row)
        ids.append(m_List->GetRowData(row));
    // std::unique removes only neighbouring duplicates, so the sort must come first: 5, 3, 5
    // becomes 3, 5, 5 and then 3, 5.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (m_ResultIDs)
        *m_ResultIDs = ids;
    if (m_ListedIDCopy)
        *m_ListedIDCopy = ids;
}

void CPickDialog::RefitColumns()
{
    if (m_List)
        m_List->ApplyColumnWidthSlots(m_ColumnWidthSlots);
}

// Returns the list in browse-list mode when a filter is active and was saved, otherwise the one
// chosen record. The read makes SaveFilter store text whose delay has not yet run out, but it does
// not query, so the rows copied are those of the last query.
void CPickDialog::OnSelect()
{
    RefreshList(true);
    int result = kPickOne;
    if (m_BrowseListMode && m_FilterActive) {
        SaveFilter();
        if (m_SavedFilterPresent) {
            CopySelection();
            result = kPickList;
        }
    }
    EndDialog(result);
}

// The button has two meanings: in browse-list mode it drops the saved filter and ends with
// kPickClear, otherwise it hands the listed records to the caller.
void CPickDialog::OnUseList()
{
    if (!m_UseListAllowed)
        return;
    RefreshList(true);
    if (m_BrowseListMode) {
        ClearFilter();
        m_SavedFilterPresent = false;
        m_ChosenID = 0;
        EndDialog(kPickClear);
        return;
    }
    CopySelection();
    EndDialog(kPickList);
}

// Enter accepts the chosen record only when the focus is on Select, the list or the name field.
// Elsewhere, such as in the id field, or with nothing chosen, it applies the filter instead.
void CPickDialog::OnOK()
{
    QWidget* focused = focusWidget();
    const bool onChoice = focused == m_SelectButton || focused == m_List || focused == m_NameEdit
        || (focused && m_List->isAncestorOf(focused));
    if (m_ChosenID > 0 && onChoice) {
        EndDialog(kPickOne);
        return;
    }
    RefreshList(true);
    RefreshList(false);
}

void CPickDialog::OnCancel()
{
    m_ChosenID = 0;
    EndDialog(kPickCancel);
}

void CPickDialog::OnApply()
{
    // Keeps OnFilterChanged quiet while the refresh touches the controls.
    m_Requerying = true;
    RefreshList(true);
    RefreshList(false);
    m_Requerying = false;
}

void CPickDialog::OnClear()
{
    m_Requerying = true;
    RefreshList(true);
    // Leaves m_FilterActive false, so in browse-list mode the following refresh disables Select
    // until a filter is set again.
    ClearFilter();
    RefreshList(false);
    m_Requerying = false;
}

// Overridden because QDialog's own version would end with Accepted (1), which is not a PickResult.
void CPickDialog::accept()
{
    OnOK();
}

// QDialog sends Escape and the closing of the window here, so both end with kPickCancel.
void CPickDialog::reject()
{
    OnCancel();
}

void CPickDialog::keyPressEvent(QKeyEvent* event)
{
    // Caught before QDialog sees it, which would otherwise click the default button, Select,
    // whatever has the focus.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnOK();
        return;
    }
    CMyDialog::keyPressEvent(event);
}

void CPickDialog::OnListNotify(const ListNotification& note)
{
    if (note.code == kNotifyOpen) {
        // Opening a row after changing a restored filter drops that filter: the dialog ends with
        // kPickClear, while m_ChosenID still names the opened record.
        if (m_BrowseListMode && m_FilterRestored && m_FilterChanged) {
            ClearFilter();
            m_SavedFilterPresent = false;
            EndDialog(kPickClear);
            return;
        }
        RefreshList(true);
        EndDialog(kPickOne);
        return;
    }
    if (note.code == kNotifyCurrentChanged) {
        // Moving onto a disabled row, the placeholder included, leaves the earlier choice
        // standing.
        if (m_List->IsRowDisabled(note.row))
            return;
        m_ChosenID = m_List->GetRowData(note.row);
        if (!m_BrowseListMode)
            m_SelectButton->setEnabled(m_ChosenID != 0);
        UpdatePreview();
    }
}

// "Sm" becomes "Sm%", and "S*n" becomes "S%n%". The closing wildcard makes every filter a prefix
// search.
QString CPickDialog::FilterPattern(const QString& typed)
{
    return JetPatternToLike(typed) + QLatin1Char('%');
}

// The statement must already have a WHERE clause, and the call must come where its "?" matches the
// order of params. The column goes into the SQL as it stands, so it must be a fixed name from
// code, never typed text.
void CPickDialog::AddNameCondition(QString& sql, QVariantList& params, const QString& column) const
{
    if (m_NameFilter.isEmpty())
        return;
    sql += QStringLiteral(" AND ") + column + QStringLiteral(" LIKE ?") + QLatin1String(kLikeEscapeClause);
    params << FilterPattern(m_NameFilter);
}

void CPickDialog::UpdatePreview()
{
    if (!m_PreviewFrame || m_RecordType == QStringLiteral("I"))
        return;
    // Cleared first, so each early return below leaves an empty frame and not the previous
    // record's picture.
    m_PreviewFrame->clear();
    if (!m_ShowPreview || !m_Document || m_ChosenID <= 0)
        return;
    DbDatabase* db = m_Document->GetDatabase();
    if (!db)
        return;
    PreviewFile file;
    // A record of type "M" leads to its file directly; other types go through their primary media
    // link and show nothing when EnsurePrimary fails.
    if (m_RecordType == QStringLiteral("M")) {
        file = MediaFileOf(*db, m_ChosenID);
    } else {
        CMediaLinkSet links(db);
        links.Open();
        if (!links.EnsurePrimary(m_RecordType, m_ChosenID))
            return;
        file = PrimaryMediaFileOf(*db, m_RecordType, m_ChosenID);
    }
    // Pictures only.
    if (file.type != 1)
        return;
    const QString path = m_Document->ResolveFilePath(file.fileName);
    QImageReader reader(path);
    // Applies the orientation stored in the image, so rotated photos appear upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    // Fits the picture into the frame less 4 pixels each way, keeping its proportions: in a 120 by
    // 120 frame a 400 by 200 image becomes 116 by 58.
    m_PreviewFrame->setPixmap(QPixmap::fromImage(
        image.scaled(m_PreviewFrame->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void CPickDialog::SaveSize()
{
    if (m_Initialised && templateId() != 0)
        GetOptionsDoc().SaveDialogSize(size(), templateId());
}

void CPickDialog::showEvent(QShowEvent* event)
{
    CMyDialog::showEvent(event);
    // The variant adds its columns after the base initialisation; by the
    // first showing they are all there, so the stretchable ones can take
    // the list's spare width from now on and follow every resize.
    if (m_List && !m_List->AreWidthSlotsApplied())
        m_List->ApplyColumnWidthSlots(m_ColumnWidthSlots);
}

void CPickDialog::resizeEvent(QResizeEvent* event)
{
    CMyDialog::resizeEvent(event);
    SaveSize();
}
