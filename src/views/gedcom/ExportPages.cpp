/*
 * Builds the five pages on which the user sets up an export, and keeps their controls in step with
 * one CGEDCOMExportOptionsDoc that the pages share. Each constructor creates the controls and
 * binds them to fields of the options, with a load half that fills the control and a store half
 * that writes it back. A handler that alters the options itself does so through Changed or after a
 * store, since a later reload would otherwise overwrite what the user had entered. LoadOptions
 * then enables controls according to the values shown. Bindings hold references and addresses of
 * option fields, so the options have to outlive the pages.
 */
#include "views/gedcom/ExportPages.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "gedcom/export/GEDCOMExportMessages.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "model/IndNamesSet.h"
#include "model/ListsSet.h"
#include "platform/db/DbDatabase.h"
#include "ui/list/MyListCtrl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Several of these ids are only the start of a run: titles take 43400 to 43404, event choices
// 43460 to 43469, address choices 43470 to 43476, living choices 43477 to 43481, forms 43500 to
// 43502 and splits 43503 to 43504. The texts of a run must stay consecutive, because the code adds
// an index to the first id. The ids of most check boxes stand directly in the page constructors.
enum : int {
    // The titles of the five pages, in sheet order.
    kStrFirstPageTitle = 43400,
    kStrStartList = 43405,
    kStrPlaceholder = 43406,
    kStrAncestors = 43407,
    kStrAllAncestors = 43408,
    kStrExportPagesNone = 43409,
    kStrGenerations = 43410,
    kStrBackToDate = 43411,
    kStrDescendants = 43412,
    kStrAllDescendants = 43413,
    kStrUpToDate = 43415,
    kStrRestore = 43416,
    kStrFormat = 43417,
    kStrExportPagesBrowser = 43418,
    kStrExportPagesPick = 43419,
    kStrQueryFile = 43420,
    kStrExportPagesClear = 43421,
    kStrUnnamedQuery = 43422,
    kStrSubmitter = 43425,
    kStrNoSubmitter = 43426,
    kStrHeaderNote = 43427,
    kStrCopyright = 43428,
    kStrEvents = 43436,
    kStrAddresses = 43437,
    kStrLiving = 43440,
    kStrDetailsOn = 43453,
    kStrDetailsOff = 43454,
    kStrRecordsOn = 43455,
    kStrRecordsOff = 43456,
    kStrDefaults = 43457,
    kStrFirstEventChoice = 43460,
    kStrFirstAddressChoice = 43470,
    kStrFirstLivingChoice = 43477,
    kStrExportPagesLanguage = 43491,
    kStrExportPagesAllLanguages = 728,
    kStrExportPagesAllOn = 43492,
    kStrExportPagesAllOff = 43493,
    kStrDestination = 43495,
    kStrNoDestination = 43496,
    kStrLineWidth = 43497,
    kStrCharSet = 43498,
    kStrMarkers = 43499,
    kStrFirstForm = 43500,
    kStrFirstSplit = 43503,
    kStrPrivateText = 43505,
    kStrExcluded = 43506,
    kStrTemplateFile = 43507,
    kStrChangeDates = 43508,
    kStrFormGroup = 43509,
    kStrSplitGroup = 43510,
};

// The character sets of the GEDCOM export, in the order of the options'
// index.
const QStringList kCharSets = QStringLiteral("ANSI;ANSEL;UNICODE;UTF-8").split(u';');
// The destination programs the list offers; the first entry stands for none.
const char* const kDestinationPrograms[] = {"ANSTFILE (Ancestral File)", "BROSKEEP (Brother's Keeper)",
    "FTW (Family Tree Maker)", "LEGACY", "PAF (Personal Ancestral File)", "ROOTSMAGIC", "TEMPLREADY (TempleReady)",
    "TMG (The Master Genealogist)", "TAMRIX", "TAMVIEWER"};

// The bounds are applied when the line width is stored, not while it is typed: 20 becomes 50 and
// 400 becomes 255.
constexpr int kMinLineWidth = 50;
constexpr int kMaxLineWidth = 255;
// Each row of the start list carries a code in Qt::UserRole: above 0 a person's id, 0 the trailing
// row, -1 a query file, and below -1 a list. The selection's members use the same codes, except
// that 0 is never stored from a row.
constexpr int kQueryFileRow = -1;

// Gives consecutive text ids, so Range(43500, 3) is 43500, 43501, 43502. A count of 0 gives an
// empty list.
QList<int> Range(int first, int count)
{
    QList<int> ids;
    for (int i = 0; i < count; ++i)
        ids << first + i;
    return ids;
}

// A button's id in the group is its position in textIds, and that id is the value a bound option
// field receives. Reordering the texts therefore changes the meaning of stored options.
QButtonGroup* RadioGroup(QWidget* owner, const QList<int>& textIds, QBoxLayout* layout)
{
    auto* group = new QButtonGroup(owner);
    for (int i = 0; i < textIds.size(); ++i) {
        auto* button = new QRadioButton(ResString(textIds.at(i)));
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return group;
}

// Creates a button and registers it under the id by which FindButton finds it again. The button
// has no parent yet; it gets one when the layout that takes it is installed on the page.
QPushButton* MakeButton(int textId, QList<QPair<int, QPushButton*>>& buttons, int id)
{
    auto* button = new QPushButton(ResString(textId));
    buttons.append({id, button});
    return button;
}

// Returns null for an id that was never registered. If an id were registered twice, the first
// button would win.
QPushButton* FindButton(const QList<QPair<int, QPushButton*>>& buttons, int id)
{
    for (const auto& [key, button] : buttons) {
        if (key == id)
            return button;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared

CExportPage::CExportPage(int titleId, CGEDCOMExportOptionsDoc& options, QWidget* parent)
    : COptionsPage(0, ResString(titleId), parent)
    , m_options(options)
{
}

bool CExportPage::TransferData(bool save)
{
    // The view stores and loads every page at once, the pages not yet
    // shown as well.
    return UpdateData(save);
}

// Binds the box to the field and also records the field's address, which serves as the key for
// box(). The field must therefore stay at the same address as long as the page exists.
QCheckBox* CExportPage::Box(int textId, int& value, ChangeShape shape)
{
    auto* box = new QCheckBox(ResString(textId));
    BindCheck(box, value, shape);
    m_boxes.append({box, &value});
    return box;
}

// Compares addresses, not values, so two fields that both hold 1 are still told apart. The result
// is null for a field without a box on this page; callers here use it unchecked and so pass only
// fields they gave to Box.
QCheckBox* CExportPage::box(const int* value) const
{
    for (const auto& [check, field] : m_boxes) {
        if (field == value)
            return check;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// General page

CExportGeneralPage::CExportGeneralPage(CGEDCOMExportOptionsDoc& options, CTamrixDoc* database, Actions actions,
    QWidget* parent)
    : CExportPage(kStrFirstPageTitle + 0, options, parent)
    , m_database(database)
    , m_actions(std::move(actions))
{
    m_list = new QTreeWidget;
    m_list->setColumnCount(1);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({ResString(kStrStartList)});
    // With a single column, stretching the last section would tie its width to the view, and
    // neither a stored width nor a dragged one would hold.
    m_list->header()->setStretchLastSection(false);
    m_list->setToolTip(ResString(kStrStartList));
    ApplyColumnWidths();
    // A width the user drags is kept for every start list.
    connect(m_list->header(), &QHeaderView::sectionResized, this, [](int column, int, int width) {
        // A width of 0 is not kept, as ApplyColumnWidths reads 0 as nothing stored.
        if (column == 0 && width > 0)
            CMyListCtrl::SetSlotWidth(kStartListWidthSlot, width);
    });
    m_browser = new QPushButton(ResString(kStrExportPagesBrowser));
    m_pick = new QPushButton(ResString(kStrExportPagesPick));
    m_queryFile = new QPushButton(ResString(kStrQueryFile));
    m_clear = new QPushButton(ResString(kStrExportPagesClear));
    connect(m_browser, &QPushButton::clicked, this, [this] { OnPickFromBrowser(); });
    connect(m_pick, &QPushButton::clicked, this, [this] { OnPickIndividuals(); });
    connect(m_queryFile, &QPushButton::clicked, this, [this] { OnAddQueryFile(); });
    connect(m_clear, &QPushButton::clicked, this, [this] { OnClearList(); });
    // The trailing row picks; a Delete key removes the current row. Typing
    // into a row of a person or into the trailing row names a person.
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item->data(0, Qt::UserRole).toInt() == 0)
            OnPickIndividuals();
    });
    // Double click is left out of the triggers, so that it activates a row, which opens the picker
    // on the trailing row, instead of starting an edit.
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // itemChanged is also emitted when the program alters an item of the list, not just when the
    // user types. Code that changes items has to block the list's signals, as OnRowTyped does
    // around its own corrections.
    connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnRowTyped(item); });
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_browser, m_pick, m_queryFile, m_clear})
        buttons->addWidget(b);
    buttons->addStretch(1);

    CLineageStruct& selection = m_options.GetSelection();
    // Builds one group of limits, used once for ancestors and once for descendants. The widgets
    // come back through the reference parameters, and the last three parameters are the option
    // fields to bind.
    const auto limits = [this](int title, int all, int dateText, QButtonGroup*& group, QSpinBox*& spin, QLineEdit*& date,
                            int& mode, int& generationCount, int& dateLimit) {
        auto* box = new QGroupBox(ResString(title));
        auto* column = new QVBoxLayout(box);
        // The first two buttons get the ids 0 for all and 1 for none; the two added by hand below
        // continue with 2 for a number of generations and 3 for a date. These ids are the values
        // of the mode field, and LoadOptions tests them.
        group = RadioGroup(this, {all, kStrExportPagesNone}, column);
        auto* generations = new QHBoxLayout;
        auto* byCount = new QRadioButton(ResString(kStrGenerations));
        group->addButton(byCount, 2);
        spin = new QSpinBox;
        // The spin box itself confines a count to 0 to 100, so the store needs no check of its
        // own.
        spin->setRange(0, 100);
        generations->addWidget(byCount);
        generations->addWidget(spin);
        column->addLayout(generations);
        auto* byDate = new QRadioButton(ResString(dateText));
        group->addButton(byDate, 3);
        date = new QLineEdit;
        auto* dated = new QHBoxLayout;
        dated->addWidget(byDate);
        dated->addWidget(date);
        column->addLayout(dated);
        // The mode switches the boxes on and off at once; the count and
        // the date wait for the store.
        BindChoice(group, mode, ChangeShape::StoreNotifyReload);
        BindSpin(spin, generationCount, ChangeShape::None);
        BindDateLimit(date, dateLimit);
        return box;
    };
    QWidget* ancestors = limits(kStrAncestors, kStrAllAncestors, kStrBackToDate, m_ancestors, m_ancestorGenerations,
        m_ancestorDate, selection.m_AncestorMode, selection.m_AncestorGenerations, selection.m_AncestorDateLimit);
    QWidget* descendants = limits(kStrDescendants, kStrAllDescendants, kStrUpToDate, m_descendants,
        m_descendantGenerations, m_descendantDate, selection.m_DescendantMode, selection.m_DescendantGenerations,
        selection.m_DescendantDateLimit);

    m_restore = new QCheckBox(ResString(kStrRestore));
    // The box is bound without a change of its own, because the click handler below makes a single
    // change that covers both the box and the members it brings back.
    BindCheck(m_restore, m_options.m_bRestoreSelection, ChangeShape::None);
    // clicked comes from the user only, not from setChecked, so loading the page with the box set
    // does not merge the saved members again.
    connect(m_restore, &QCheckBox::clicked, this, [this] { OnRestoreSelection(); });
    m_format = new QComboBox;
    BindIndex(m_format, m_options.m_nFormatIndex, ChangeShape::StoreNotifyReload);
    // The list takes part in load and store like any other control: ShowStartList is its load half
    // and StoreStartList its store half.
    BindRow({m_list, [this] { ShowStartList(); }, {}, [this] { StoreStartList(); }});

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0, 1, 2);
    grid->addLayout(buttons, 0, 2);
    grid->addWidget(ancestors, 1, 0);
    grid->addWidget(descendants, 1, 1);
    grid->addWidget(m_restore, 2, 0);
    auto* format = new QHBoxLayout;
    format->addWidget(new QLabel(ResString(kStrFormat)));
    format->addWidget(m_format, 1);
    grid->addLayout(format, 2, 1, 1, 2);
    grid->setRowStretch(0, 1);

    // The format list names the one format of the options' kind.
    if (m_options.m_nKind == CGEDCOMExportOptionsDoc::kKindGedcom)
        m_format->addItem(QStringLiteral("GEDCOM 5.5"));
    else if (m_options.m_nKind == CGEDCOMExportOptionsDoc::kKindDatabase)
        m_format->addItem(QStringLiteral("TAMRIX"));
    // The browser button waits for the browser's list to change.
    m_browser->setEnabled(false);
    // Without saved members there is nothing to bring back. This is decided once, when the page is
    // built.
    m_restore->setEnabled(!m_options.m_SavedMembers.isEmpty());
}

// Turns a row's code into the text shown. The query file's code has to be tested before the lists,
// and both before the person, since only what remains is a valid id. The name argument matters for
// query files alone; the other texts come from the database.
QString CExportGeneralPage::RowText(int data, const QString& name) const
{
    if (data == kQueryFileRow)
        return name.isEmpty() ? ResString(kStrUnnamedQuery) : name;
    // A list's row holds -1 minus its category code, as the selection does.
    if (data < kQueryFileRow)
        return m_database ? CListsSet::GetListName(*m_database, -1 - data) : QString();
    // Without a database a person is shown by the bare id, so the row can still be recognized.
    if (!m_database)
        return QString::number(data);
    return m_database->GetDatabase()->QueryValue(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = ?"), {data})
        .toString();
}

int CExportGeneralPage::RowCount() const
{
    return m_list->topLevelItemCount();
}

// Gives null outside 0 to RowCount() - 1. The callers here use the result without a check, so they
// must test the range first.
QTreeWidgetItem* CExportGeneralPage::Row(int row) const
{
    return m_list->topLevelItem(row);
}

void CExportGeneralPage::SetCurrentRow(int row)
{
    m_list->setCurrentItem(Row(row));
}

// Uses the width kept in the shared slot, or the default when the slot holds 0 or less.
void CExportGeneralPage::ApplyColumnWidths()
{
    const int stored = CMyListCtrl::GetSlotWidth(kStartListWidthSlot);
    // Signals are blocked so that applying a width does not come back through sectionResized and
    // get stored as though the user had dragged the column.
    const QSignalBlocker quiet(m_list->header());
    m_list->header()->resizeSection(0, stored > 0 ? stored : kDefaultStartListWidth);
}

// Inserts a row above the trailing row, or at the end when there is none, and returns its index.
// With the codes 5, 8, 0 a new row lands at index 2 and the trailing row moves to 3. Duplicates
// are not checked here; that is up to the callers.
int CExportGeneralPage::AddRow(int data, const QString& text)
{
    // New entries take the trailing row's place.
    const int at = RowCount() > 0 && Row(RowCount() - 1)->data(0, Qt::UserRole).toInt() == 0 ? RowCount() - 1 : RowCount();
    const QSignalBlocker filling(m_list);
    m_list->insertTopLevelItem(at, MakeRow(data, text));
    return at;
}

// Makes an item that is in no tree yet, so setting its data and flags here reaches no handler of
// the list. Ownership passes to the caller, which gives the item to the list.
QTreeWidgetItem* CExportGeneralPage::MakeRow(int data, const QString& text) const
{
    auto* item = new QTreeWidgetItem(QStringList{text});
    // The code, not the text, decides what the row stands for when the list is stored, searched or
    // activated.
    item->setData(0, Qt::UserRole, data);
    // A person's row and the trailing row take a typed name.
    if (data >= 0)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (data == 0)
        item->setForeground(0, palette().color(QPalette::PlaceholderText));
    return item;
}

// Tries to turn the typed text into a person of the database. On success the row takes the
// person's id and name as stored; on failure it takes the code 0, which marks it for removal by
// EnsureTrailingRow. An empty text, the untouched placeholder and a missing database all count as
// failure.
void CExportGeneralPage::OnRowTyped(QTreeWidgetItem* item)
{
    const QString text = item->text(0).trimmed();
    int id = 0;
    if (!text.isEmpty() && text != ResString(kStrPlaceholder) && m_database && m_database->GetDatabase()) {
        DbDatabase* db = m_database->GetDatabase();
        CIndNamesSet names(db);
        id = names.FindIndividual(text, -1, -1, -1, QString(), nullptr, QString(),
            CIndNamesSet::kFindNeverAdd | CIndNamesSet::kFindNoPickerIfNone);
        // The id counts only if the Individuals table really holds it, since RowText would
        // otherwise find no name for the row.
        if (id > 0 && db->QueryValue(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [ID] = ?"), {id}).toInt() == 0)
            id = 0;
    }
    {
        // The three changes below would each emit itemChanged and call this method again.
        const QSignalBlocker filling(m_list);
        // A negative result is raised to 0, because a negative code would turn the row into a
        // query file or a list.
        item->setData(0, Qt::UserRole, std::max(id, 0));
        item->setText(0, id > 0 ? RowText(id, QString()) : QString());
        // A name typed into the trailing row would otherwise keep the placeholder's colour.
        item->setForeground(0, palette().color(QPalette::Text));
    }
    // The row that named no one goes, and one trailing row remains: after
    // the editor has let go of the row.
    QMetaObject::invokeMethod(this, [this] { EnsureTrailingRow(); }, Qt::QueuedConnection);
}

// Restores the rule that exactly one row with the code 0 exists and that it is the last. Rows with
// the codes 5, 0, 8, 0 end up as 5, 8, 0, whether the first 0 came from a failed name or from an
// old trailing row.
void CExportGeneralPage::EnsureTrailingRow()
{
    const QSignalBlocker filling(m_list);
    // Going from the bottom up, a removal does not shift the rows still to be visited.
    // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
    for (int row = RowCount() - 1; row >= 0; --row) {
        if (Row(row)->data(0, Qt::UserRole).toInt() == 0)
            delete m_list->takeTopLevelItem(row);
    }
    m_list->addTopLevelItem(MakeRow(0, ResString(kStrPlaceholder)));
}

// Searches the rows on screen rather than the selection, so it also finds rows that have not been
// stored yet.
bool CExportGeneralPage::HasMember(int data) const
{
    for (int row = 0; row < RowCount(); ++row) {
        if (Row(row)->data(0, Qt::UserRole).toInt() == data)
            return true;
    }
    return false;
}

// Leaves only the box that belongs to the chosen mode enabled: the count for 2, the date for 3,
// neither for 0 and 1. It reads the radio buttons, so they must already show the options when it
// runs.
void CExportGeneralPage::LoadOptions()
{
    m_ancestorGenerations->setEnabled(m_ancestors->checkedId() == 2);
    m_ancestorDate->setEnabled(m_ancestors->checkedId() == 3);
    m_descendantGenerations->setEnabled(m_descendants->checkedId() == 2);
    m_descendantDate->setEnabled(m_descendants->checkedId() == 3);
}

void CExportGeneralPage::BindDateLimit(QLineEdit* edit, int& limit)
{
    // The lambdas run long after this call has returned, so they keep the address of the option
    // field.
    int* value = &limit;
    // A limit of 0 means no limit in both directions: it is shown as an empty box, and a blank box
    // is stored as 0.
    BindRow({edit, [edit, value] { edit->setText(*value ? FormatDate(*value, QString()) : QString()); }, {},
        [edit, value] {
            // The box keeps the date as typed (a load shows it as the
            // program writes dates): the parser's rewritten text is the
            // date's stored remainder, empty for a plain year, and read
            // again it would be no limit.
            QString text = edit->text();
            *value = text.trimmed().isEmpty() ? 0 : ParseDate(text, 0, nullptr, QString());
        }});
}

// Rebuilds all rows from the stored selection, so anything typed or added since the last store is
// lost unless it was stored first.
void CExportGeneralPage::ShowStartList()
{
    const CLineageStruct& selection = m_options.GetSelection();
    {
        const QSignalBlocker filling(m_list);
        m_list->clear();
        qsizetype name = 0;
        for (int member : std::as_const(selection.m_Members)) {
            // Names are kept for query files alone, in the order of their members. With the
            // members 12, -1, 7, -1 and two names, the first name goes to the second row and the
            // second name to the fourth. A missing name comes out empty, and RowText then shows
            // the text for an unnamed query.
            const QString named = member == kQueryFileRow ? selection.m_MemberNames.value(name++) : QString();
            m_list->addTopLevelItem(MakeRow(member, RowText(member, named)));
        }
    }
    // The trailing row is no member of the selection, so it has to be added again after each
    // rebuild.
    EnsureTrailingRow();
}

// Rebuilds the members and their names together, because ShowStartList pairs them by order. A
// person or list that appears twice is stored at its first place only. Rows with the codes 5, -1,
// 5, 0 give the members 5, -1 and one name.
void CExportGeneralPage::StoreStartList()
{
    CLineageStruct& selection = m_options.GetSelection();
    selection.m_Members.clear();
    selection.m_MemberNames.clear();
    for (int row = 0; row < RowCount(); ++row) {
        const QTreeWidgetItem* item = Row(row);
        const int data = item->data(0, Qt::UserRole).toInt();
        if (data == 0)
            continue;
        // Query files skip the duplicate test: they share the code -1, so a test by code would
        // keep just the first of them.
        if (data == kQueryFileRow) {
            selection.m_Members.append(data);
            selection.m_MemberNames.append(item->text(0));
        } else if (!selection.m_Members.contains(data)) {
            selection.m_Members.append(data);
        }
    }
}

// Adds the saved members to the present ones instead of replacing them. Persons and lists already
// in the selection are not doubled, while saved query files are appended with their names.
// Clearing the box takes nothing out again.
void CExportGeneralPage::OnRestoreSelection()
{
    Changed(ChangeShape::StoreNotifyReload, [this] {
        // This reads the option field, not the box, so the click has to be stored before the
        // function runs.
        if (!m_options.m_bRestoreSelection)
            return;
        CLineageStruct& selection = m_options.GetSelection();
        // The index advances on query files only, which matches the way the saved names were laid
        // out next to their members.
        qsizetype name = 0;
        for (int member : std::as_const(m_options.m_SavedMembers)) {
            if (member == kQueryFileRow) {
                selection.m_Members.append(member);
                selection.m_MemberNames.append(m_options.m_SavedMemberNames.value(name++));
            } else if (!selection.m_Members.contains(member)) {
                selection.m_Members.append(member);
            }
        }
    });
}

void CExportGeneralPage::OnPickIndividuals()
{
    // The rows on screen must be in the selection before persons are appended to it, as the load
    // at the end rebuilds the list from the selection and would drop them.
    TransferData(true);
    if (!m_actions.pickIndividuals)
        return;
    const QList<int> picked = m_actions.pickIndividuals();
    CLineageStruct& selection = m_options.GetSelection();
    for (int id : picked) {
        // Only persons are accepted here. An id already in the selection is skipped, including one
        // that occurs twice in the picked list.
        if (id > 0 && !selection.m_Members.contains(id))
            selection.m_Members.append(id);
    }
    TransferData(false);
}

// The button becomes usable only if the page was given a way to ask the browser; otherwise it
// stays disabled.
void CExportGeneralPage::EnableSelectionButton()
{
    m_browser->setEnabled(static_cast<bool>(m_actions.pickFromBrowser));
}

// Unlike OnPickIndividuals, this adds rows directly to the list, and they reach the selection with
// the next store. That is why duplicates are looked up among the rows.
void CExportGeneralPage::OnPickFromBrowser()
{
    TransferData(true);
    if (!m_actions.pickFromBrowser)
        return;
    for (int id : m_actions.pickFromBrowser()) {
        // Every code but 0 is taken, so lists with their negative codes pass as well. 0 would
        // create a second trailing row.
        if (id != 0 && !HasMember(id))
            AddRow(id, RowText(id, QString()));
    }
}

void CExportGeneralPage::OnAddQueryFile()
{
    TransferData(true);
    QString path;
    // A page without the prompt, a cancelled prompt and an empty path all leave the list as it
    // was.
    if (!m_actions.promptQueryFile || !m_actions.promptQueryFile(path) || path.isEmpty())
        return;
    for (int row = 0; row < RowCount(); ++row) {
        const QTreeWidgetItem* item = Row(row);
        // The path is compared without regard to case, and only with other query files. If it is
        // already listed, its row becomes the current one and no second row is added.
        if (item->data(0, Qt::UserRole).toInt() == kQueryFileRow && item->text(0).compare(path, Qt::CaseInsensitive) == 0) {
            SetCurrentRow(row);
            return;
        }
    }
    // AddRow returns the place of the new row, which is needed below to make it current after the
    // trailing row has been renewed.
    const int row = AddRow(kQueryFileRow, path);
    EnsureTrailingRow();
    SetCurrentRow(row);
    NotifyViewChanged();
}

void CExportGeneralPage::OnClearList()
{
    {
        const QSignalBlocker filling(m_list);
        m_list->clear();
    }
    // The trailing row goes in before the store. As StoreStartList skips its code 0, the store
    // leaves both the members and the names empty.
    EnsureTrailingRow();
    TransferData(true);
    NotifyViewChanged();
}

// Removes a row from the list only; the selection follows with the next store. The trailing row
// and an index out of range are ignored, and the range is tested first because Row would give null
// there.
void CExportGeneralPage::RemoveRow(int row)
{
    if (row < 0 || row >= RowCount() || Row(row)->data(0, Qt::UserRole).toInt() == 0)
        return;
    delete m_list->takeTopLevelItem(row);
}

// Gives null for an id that is none of the four.
QPushButton* CExportGeneralPage::button(int id) const
{
    switch (id) {
    case kBrowser: return m_browser;
    case kPick: return m_pick;
    case kQueryFile: return m_queryFile;
    case kClear: return m_clear;
    default: return nullptr;
    }
}

// The mode is the button's id in the group: 0 all, 1 none, 2 generations, 3 date. Any other value
// gives null.
QRadioButton* CExportGeneralPage::ancestorButton(int mode) const
{
    return qobject_cast<QRadioButton*>(m_ancestors->button(mode));
}

QRadioButton* CExportGeneralPage::descendantButton(int mode) const
{
    return qobject_cast<QRadioButton*>(m_descendants->button(mode));
}

// ---------------------------------------------------------------------------
// GEDCOM page

CExportGEDCOMPage::CExportGEDCOMPage(CGEDCOMExportOptionsDoc& options, CTamrixDoc* database, QWidget* parent)
    : CExportPage(kStrFirstPageTitle + 1, options, parent)
    , m_database(database)
{
    m_submitter = new QComboBox;
    m_headerNote = new QPlainTextEdit;
    m_copyright = new QLineEdit;
    // The researchers of the database, listed anew at every load, the
    // options' one chosen; the choice waits for the store.
    BindRow({m_submitter,
        [this] {
            // The load can run many times, so the old entries have to go before the researchers
            // are read again.
            m_submitter->clear();
            m_submitter->addItem(ResString(kStrNoSubmitter), 0);
            if (m_database && m_database->GetDatabase()) {
                for (const QVariantList& row : m_database->GetDatabase()->Query(
                         QStringLiteral("SELECT [ID], [Name] FROM [Researchers] ORDER BY [Name], [ID]")))
                    m_submitter->addItem(row[1].toString(), row[0].toInt());
            }
            // findData gives -1 for a researcher the database no longer holds, and the maximum
            // turns that into the first entry, for no submitter. The next store then writes 0 in
            // place of the old id.
            m_submitter->setCurrentIndex(std::max(0, m_submitter->findData(m_options.m_nSubmitter)));
        },
        {}, [this] { m_options.m_nSubmitter = m_submitter->currentData().toInt(); }});
    BindRow({m_headerNote, [this] { m_headerNote->setPlainText(m_options.m_strHeaderNote); }, {},
        [this] { m_options.m_strHeaderNote = m_headerNote->toPlainText(); }});
    // The binding above merely carries the text at load and store, so an edit is reported from
    // here.
    connect(m_headerNote, &QPlainTextEdit::textChanged, this, [this] { Changed(ChangeShape::Notify); });
    BindText(m_copyright, m_options.m_strCopr);
    auto* form = new QFormLayout(this);
    form->addRow(ResString(kStrSubmitter), m_submitter);
    form->addRow(ResString(kStrCopyright), m_copyright);
    form->addRow(ResString(kStrHeaderNote), m_headerNote);
}

// ---------------------------------------------------------------------------
// Content page

CExportContentPage::CExportContentPage(CGEDCOMExportOptionsDoc& options, QWidget* parent)
    : CExportPage(kStrFirstPageTitle + 2, options, parent)
{
    // Every box and list redisplays, as the enabling may follow it; the
    // two rules of sources and citations have handlers of their own, and
    // the two only-referenced boxes wait for the store.
    constexpr ChangeShape kRedisplay = ChangeShape::StoreReloadNotify;
    CGEDCOMExportOptionsDoc& o = m_options;
    auto* details = new QVBoxLayout;
    // The text ids leave out 43436 and 43437, which label the lists of events and addresses below.
    for (const auto& [text, value] : {std::pair{43430, &o.m_bAlternateNames}, std::pair{43431, &o.m_bIdentifiers},
             std::pair{43432, &o.m_bAttributes}, std::pair{43433, &o.m_bIndividualFlags},
             std::pair{43434, &o.m_bAllParentLinks}, std::pair{43435, &o.m_bAlternateEvents},
             std::pair{43438, &o.m_bGeneralNotes}, std::pair{43439, &o.m_bResearchNotes}})
        details->addWidget(Box(text, *value, kRedisplay));
    auto* choices = new QFormLayout;
    // The lists store the index of the chosen entry, so the order of the texts defines the values
    // of these fields.
    m_events = Choice(Range(kStrFirstEventChoice, 10), o.m_nEvents);
    m_addresses = Choice(Range(kStrFirstAddressChoice, 7), o.m_nAddresses);
    m_living = Choice(Range(kStrFirstLivingChoice, 5), o.m_nLiving);
    choices->addRow(ResString(kStrEvents), m_events);
    choices->addRow(ResString(kStrAddresses), m_addresses);
    choices->addRow(ResString(kStrLiving), m_living);
    details->addLayout(choices);
    auto* detailButtons = new QHBoxLayout;
    detailButtons->addWidget(MakeButton(kStrDetailsOn, m_buttons, kDetailsOn));
    detailButtons->addWidget(MakeButton(kStrDetailsOff, m_buttons, kDetailsOff));
    details->addLayout(detailButtons);
    details->addStretch(1);

    auto* records = new QVBoxLayout;
    for (const auto& [text, value] : {std::pair{43441, &o.m_bPlaces}, std::pair{43442, &o.m_bCitations},
             std::pair{43443, &o.m_bSources}, std::pair{43444, &o.m_bReferencedSourcesOnly},
             std::pair{43445, &o.m_bResearchers}, std::pair{43446, &o.m_bReferencedResearchersOnly},
             std::pair{43447, &o.m_bMedia}, std::pair{43448, &o.m_bMediaInline}, std::pair{43449, &o.m_bCorrespondence},
             std::pair{43450, &o.m_bResearch}, std::pair{43451, &o.m_bProjects}, std::pair{43452, &o.m_bLists}}) {
        // A box with a handler of its own must not report the change itself as well, or one click
        // would be handled twice, the first time without its rule.
        const bool own = value == &o.m_bCitations || value == &o.m_bSources || value == &o.m_bReferencedSourcesOnly
            || value == &o.m_bReferencedResearchersOnly;
        records->addWidget(Box(text, *value, own ? ChangeShape::None : kRedisplay));
    }
    auto* recordButtons = new QHBoxLayout;
    recordButtons->addWidget(MakeButton(kStrRecordsOn, m_buttons, kRecordsOn));
    recordButtons->addWidget(MakeButton(kStrRecordsOff, m_buttons, kRecordsOff));
    records->addLayout(recordButtons);
    records->addStretch(1);
    records->addWidget(MakeButton(kStrDefaults, m_buttons, kDefaults));

    // Citations need sources: citations on takes sources along, sources
    // off takes citations along.
    connect(box(&o.m_bCitations), &QCheckBox::clicked, this, [this] {
        // The rule looks at the option field rather than the box, so it needs the click stored
        // before it runs. The redisplay then shows the other box as the rule left it.
        Changed(kRedisplay, [this] {
            if (m_options.m_bCitations)
                m_options.m_bSources = 1;
        });
    });
    connect(box(&o.m_bSources), &QCheckBox::clicked, this, [this] {
        // With both fields at 1, switching sources off leaves both at 0. Switching them on again
        // does not bring the citations back.
        Changed(kRedisplay, [this] {
            if (!m_options.m_bSources)
                m_options.m_bCitations = 0;
        });
    });
    // These lookups depend on the MakeButton calls above, which registered the buttons under their
    // ids.
    connect(button(kDetailsOn), &QPushButton::clicked, this, [this] { OnDetails(true); });
    connect(button(kDetailsOff), &QPushButton::clicked, this, [this] { OnDetails(false); });
    connect(button(kRecordsOn), &QPushButton::clicked, this, [this] { OnRecords(true); });
    connect(button(kRecordsOff), &QPushButton::clicked, this, [this] { OnRecords(false); });
    connect(button(kDefaults), &QPushButton::clicked, this, [this] { OnDefaults(); });

    // The controls were created without a parent. Adding the two columns to the page's own layout
    // hands them all to the page.
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(details, 1);
    columns->addLayout(records, 1);
}

// Fills a list with the given texts and binds its index. Each choice redisplays the page, like the
// check boxes around it.
QComboBox* CExportContentPage::Choice(const QList<int>& textIds, int& value)
{
    auto* combo = new QComboBox;
    for (int id : textIds)
        combo->addItem(ResString(id));
    BindIndex(combo, value, ChangeShape::StoreReloadNotify);
    return combo;
}

// Reads the options rather than the controls, which is why changes on this page are stored before
// it is displayed again. Only the enabling is altered: a box that gets disabled keeps its value.
void CExportContentPage::LoadOptions()
{
    const CGEDCOMExportOptionsDoc& o = m_options;
    // The limit to referenced sources makes sense only if there are citations to refer to them, so
    // both fields must be on.
    box(&o.m_bReferencedSourcesOnly)->setEnabled(o.m_bSources && o.m_bCitations);
    // For researchers the limit is offered in the GEDCOM kind only, however the researchers box is
    // set.
    box(&o.m_bReferencedResearchersOnly)->setEnabled(o.m_bResearchers && o.m_nKind == CGEDCOMExportOptionsDoc::kKindGedcom);
    box(&o.m_bMediaInline)->setEnabled(o.m_bMedia != 0);
}

void CExportContentPage::OnDetails(bool on)
{
    Changed(ChangeShape::StoreReloadNotify, [this, on] {
        CGEDCOMExportOptionsDoc& o = m_options;
        const int value = on ? 1 : 0;
        // Two of these fields, addresses and events, are list indexes, so on selects their second
        // entry and off their first. The choice for living persons is not touched.
        for (int* field : {&o.m_bAlternateEvents, &o.m_bAllParentLinks, &o.m_bAttributes, &o.m_bIndividualFlags,
                 &o.m_nAddresses, &o.m_nEvents, &o.m_bAlternateNames, &o.m_bIdentifiers, &o.m_bGeneralNotes,
                 &o.m_bResearchNotes, &o.m_bCitations})
            *field = value;
        // Sources and researchers are records as much as details: switched
        // on with the details, left as they are when the details go.
        if (on)
            o.m_bSources = o.m_bResearchers = 1;
    });
}

// Switches the record groups as a whole. The detail boxes stay as they are, apart from citations,
// which go when their sources go.
void CExportContentPage::OnRecords(bool on)
{
    Changed(ChangeShape::StoreReloadNotify, [this, on] {
        CGEDCOMExportOptionsDoc& o = m_options;
        const int value = on ? 1 : 0;
        for (int* field : {&o.m_bSources, &o.m_bResearchers, &o.m_bMedia, &o.m_bPlaces, &o.m_bCorrespondence,
                 &o.m_bLists, &o.m_bProjects, &o.m_bResearch})
            *field = value;
        if (on) {
            // Everything is meant to be exported in full after this, so the limits to referenced
            // records are lifted, and inline media is reset with them.
            o.m_bReferencedSourcesOnly = o.m_bReferencedResearchersOnly = o.m_bMediaInline = 0;
        } else {
            // With the sources off, citations may not stay on, the same rule that the sources box
            // follows. When switching on, they are left as they were.
            o.m_bCitations = 0;
        }
    });
}

void CExportContentPage::OnDefaults()
{
    Changed(ChangeShape::StoreReloadNotify, [this] { m_options.SetContentDefaults(); });
}


// Gives null for an id the page did not register.
QPushButton* CExportContentPage::button(int id) const
{
    return FindButton(m_buttons, id);
}

// ---------------------------------------------------------------------------
// Other content page

CExportOtherContentPage::CExportOtherContentPage(CGEDCOMExportOptionsDoc& options, CTamrixDoc* database, QWidget* parent)
    : CExportPage(kStrFirstPageTitle + 3, options, parent)
{
    CGEDCOMExportOptionsDoc& o = m_options;
    auto* column = new QVBoxLayout(this);
    // No control on this page is enabled or disabled by another, so a click only has to be
    // reported and needs no redisplay.
    for (const auto& [text, value] : {std::pair{43485, &o.m_bSourceTemplates}, std::pair{43486, &o.m_bEventTemplates},
             std::pair{43487, &o.m_bIndividualFlagDefinitions}, std::pair{43488, &o.m_bPlaceFlagDefinitions},
             std::pair{43489, &o.m_bMediaFlagDefinitions}, std::pair{43490, &o.m_bIdentifierTypes}})
        column->addWidget(Box(text, *value, ChangeShape::Notify));
    // All languages first, then the languages the definitions use and the
    // user-interface languages, each by its name.
    m_language = new QComboBox;
    m_language->addItem(ResString(kStrExportPagesAllLanguages), 0);
    // The list starts with the user-interface languages; those found in the definitions are
    // appended behind them if not yet present.
    QList<int> languages = GetUserInterfaceLanguages();
    if (database && database->GetDatabase()) {
        // UNION already drops languages that occur in several tables, so the test in the loop only
        // has to catch those the user interface brought in.
        for (const QVariantList& row : database->GetDatabase()->Query(QStringLiteral(
                 "SELECT [Language] FROM [Event Tags] UNION SELECT [Language] FROM [Identifier Types] "
                 "UNION SELECT [Language] FROM [Flag Names] UNION SELECT [Language] FROM [Place Flag Names] "
                 "UNION SELECT [Language] FROM [Media Flag Names]"))) {
            // A missing language reads as 0 and is skipped, as 0 is taken by the entry for all
            // languages.
            if (row[0].toInt() > 0 && !languages.contains(row[0].toInt()))
                languages.append(row[0].toInt());
        }
    }
    QString name;
    for (int language : std::as_const(languages)) {
        if (language > 0)
            m_language->addItem(GetLanguageName(name, language), language);
    }
    // The language by its id; an id the list does not hold shows all
    // languages, and all languages are stored as 0.
    BindRow({m_language,
        [this] {
            // If the stored id is 7 and the list has no such entry, findData gives -1 and the
            // first entry is shown. The next store then writes 0.
            const int found = m_options.m_nLanguage > 0 ? m_language->findData(m_options.m_nLanguage) : -1;
            m_language->setCurrentIndex(found >= 0 ? found : 0);
        },
        {},
        [this] {
            const int index = m_language->currentIndex();
            // No selection at all, index -1, is treated like the first entry.
            m_options.m_nLanguage = index <= 0 ? 0 : std::max(0, m_language->currentData().toInt());
        }});
    // activated is emitted for a choice by the user, not when the load sets the index, so loading
    // reports no change.
    connect(m_language, &QComboBox::activated, this, [this] { Changed(ChangeShape::Notify); });
    auto* language = new QFormLayout;
    language->addRow(ResString(kStrExportPagesLanguage), m_language);
    column->addLayout(language);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeButton(kStrExportPagesAllOn, m_buttons, kAllOn));
    buttons->addWidget(MakeButton(kStrExportPagesAllOff, m_buttons, kAllOff));
    buttons->addWidget(MakeButton(kStrDefaults, m_buttons, kDefaults));
    column->addLayout(buttons);
    column->addStretch(1);
    connect(button(kAllOn), &QPushButton::clicked, this, [this] { OnAll(true); });
    connect(button(kAllOff), &QPushButton::clicked, this, [this] { OnAll(false); });
    connect(button(kDefaults), &QPushButton::clicked, this, [this] { OnDefaults(); });
}

// Both directions reset the language to 0, so after either button the choice is all languages
// again.
void CExportOtherContentPage::OnAll(bool on)
{
    Changed(ChangeShape::StoreReloadNotify, [this, on] {
        CGEDCOMExportOptionsDoc& o = m_options;
        for (int* field : {&o.m_bSourceTemplates, &o.m_bEventTemplates, &o.m_bIndividualFlagDefinitions,
                 &o.m_bPlaceFlagDefinitions, &o.m_bMediaFlagDefinitions, &o.m_bIdentifierTypes})
            *field = on ? 1 : 0;
        o.m_nLanguage = 0;
    });
}

void CExportOtherContentPage::OnDefaults()
{
    Changed(ChangeShape::StoreReloadNotify, [this] { m_options.SetDefinitionDefaults(); });
}


QPushButton* CExportOtherContentPage::button(int id) const
{
    return FindButton(m_buttons, id);
}

// ---------------------------------------------------------------------------
// Options page

CExportOptionsPage::CExportOptionsPage(CGEDCOMExportOptionsDoc& options, QWidget* parent)
    : CExportPage(kStrFirstPageTitle + 4, options, parent)
{
    CGEDCOMExportOptionsDoc& o = m_options;
    m_destination = new QComboBox;
    // The box is editable so that a program missing from the list can be typed in.
    m_destination->setEditable(true);
    m_destination->addItem(ResString(kStrNoDestination));
    for (const char* program : kDestinationPrograms)
        m_destination->addItem(QString::fromLatin1(program));
    // A program of the list or one typed; its code follows the text.
    BindRow({m_destination,
        [this] {
            // An empty destination gives the index -1 and with it a blank box, not the text of the
            // first entry.
            const int entry = m_options.m_strDestination.isEmpty() ? -1 : m_destination->findText(m_options.m_strDestination);
            // Setting the index also overwrites the text of an editable box, so a program that is
            // not in the list has to be put in afterwards.
            m_destination->setCurrentIndex(entry);
            if (entry < 0)
                m_destination->setEditText(m_options.m_strDestination);
        },
        {},
        [this] {
            // The first entry stands for no destination.
            QString destination = m_destination->currentText();
            // An editable box can keep its index while the user types over the text. The index
            // alone could therefore still be 0 for a typed program, and so the text is compared
            // too.
            if (m_destination->currentIndex() == 0 && destination == m_destination->itemText(0)) {
                // Once stored, the choice of no destination is shown as a blank box, just as the
                // load shows it.
                m_destination->setCurrentIndex(-1);
                destination.clear();
                m_destination->setEditText(QString());
            }
            m_options.m_strDestination = destination.trimmed();
            // The code is derived from the trimmed text that was just stored, so the two fields
            // cannot drift apart.
            m_options.m_nDestination = CGEDCOMExportOptionsDoc::DestinationCode(m_options.m_strDestination);
        }});
    // A new destination brings its form with it.
    connect(m_destination, &QComboBox::activated, this, [this] { OnDestinationChanged(); });
    m_charSet = new QComboBox;
    m_charSet->addItems(kCharSets);
    // The field holds the position in kCharSets, so that list must keep its order.
    BindIndex(m_charSet, o.m_nCharSet);
    m_markers = Box(kStrMarkers, o.m_bCitationMarkers, ChangeShape::Notify);
    m_lineWidth = new QSpinBox;
    // The box takes any number; the page keeps it within bounds when it
    // stores it, and shows the bound it stored.
    m_lineWidth->setRange(0, 9999);
    BindRow({m_lineWidth, [this] { m_lineWidth->setValue(m_options.m_nLineWidth); }, {},
        [this] {
            const int width = std::clamp(m_lineWidth->value(), kMinLineWidth, kMaxLineWidth);
            // Shows the stored bound in the box, so that a typed 20 reads 50 after the store.
            m_lineWidth->setValue(width);
            // A store that leaves the width as it was reports nothing; otherwise every store of
            // the page would count as a change.
            if (width != m_options.m_nLineWidth) {
                m_options.m_nLineWidth = width;
                NotifyViewChanged();
            }
        }});
    // The bound is enforced only when Enter is pressed or the field is left. Someone typing 120
    // passes through 1 and 12, and each would be raised to 50 at once.
    connect(m_lineWidth, &QSpinBox::editingFinished, this, [this] { OnLineWidthLeft(); });

    auto* formBox = new QGroupBox(ResString(kStrFormGroup));
    auto* formColumn = new QVBoxLayout(formBox);
    // The button ids are 0 to 2 here and 0 to 1 for the split below. LoadOptions counts through
    // the same ranges, so another text needs a change there as well.
    m_form = RadioGroup(this, Range(kStrFirstForm, 3), formColumn);
    auto* splitBox = new QGroupBox(ResString(kStrSplitGroup));
    auto* splitColumn = new QVBoxLayout(splitBox);
    m_split = RadioGroup(this, Range(kStrFirstSplit, 2), splitColumn);
    BindChoice(m_form, o.m_nForm);
    BindChoice(m_split, o.m_nSplitMode);

    auto* form = new QFormLayout;
    auto* destinationLabel = new QLabel(ResString(kStrDestination));
    auto* widthLabel = new QLabel(ResString(kStrLineWidth));
    auto* charSetLabel = new QLabel(ResString(kStrCharSet));
    form->addRow(destinationLabel, m_destination);
    form->addRow(widthLabel, m_lineWidth);
    form->addRow(charSetLabel, m_charSet);
    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(m_markers);
    column->addWidget(formBox);
    column->addWidget(splitBox);
    // The template file is taken at the store; the others tell the view.
    for (const auto& [text, value] : {std::pair{kStrPrivateText, &o.m_bPrivateText}, std::pair{kStrExcluded, &o.m_bExcludedItems},
             std::pair{kStrTemplateFile, &o.m_bUseTemplateFile}, std::pair{kStrChangeDates, &o.m_bChangeDates}}) {
        // The box for the template file is remembered separately, because ApplyKind shows it
        // exactly when the GEDCOM controls are hidden.
        const bool templateFile = value == &o.m_bUseTemplateFile;
        QCheckBox* check = Box(text, *value, templateFile ? ChangeShape::None : ChangeShape::Notify);
        if (templateFile)
            m_templateFile = check;
        column->addWidget(check);
    }
    m_defaults = new QPushButton(ResString(kStrDefaults));
    connect(m_defaults, &QPushButton::clicked, this, [this] { OnDefaults(); });
    column->addWidget(m_defaults, 0, Qt::AlignLeft);
    column->addStretch(1);
    // The labels belong in this list too, or they would remain on the page without their fields.
    m_gedcomOnly = {m_destination, destinationLabel, m_lineWidth, widthLabel, m_charSet, charSetLabel, m_markers, formBox,
        splitBox};
    // This needs both the list above and m_templateFile, so it can only come after the loop that
    // creates the boxes.
    ApplyKind();
}

// Shows the controls that fit the kind of export: those of the GEDCOM format for that kind, the
// template file for any other. The remaining boxes are visible in both cases.
void CExportOptionsPage::ApplyKind()
{
    const bool gedcom = m_options.m_nKind == CGEDCOMExportOptionsDoc::kKindGedcom;
    for (QWidget* widget : std::as_const(m_gedcomOnly))
        widget->setVisible(gedcom);
    m_templateFile->setVisible(!gedcom);
}

void CExportOptionsPage::LoadOptions()
{
    // The chosen button always, the others as the destination allows.
    const CGEDCOMExportOptionsDoc& o = m_options;
    // The three choice fields say whether the user may alter the markers, the form and the split.
    m_markers->setEnabled(o.m_bMarkersChoice != 0);
    // If m_bFormChoice is 0 and m_nForm is 1, button 1 alone stays enabled, so the form in force
    // remains readable while the others are barred.
    for (int form = 0; form < 3; ++form)
        m_form->button(form)->setEnabled(o.m_bFormChoice || form == o.m_nForm);
    for (int mode = 0; mode < 2; ++mode)
        m_split->button(mode)->setEnabled(o.m_bSplitChoice || mode == o.m_nSplitMode);
}

// UpdateDestinationDefaults gets nothing from the box and can go only by the options, so the new
// destination has to be stored before it runs. The redisplay then shows the fields it changed.
void CExportOptionsPage::OnDestinationChanged()
{
    Changed(ChangeShape::StoreReloadNotify, [this] { m_options.UpdateDestinationDefaults(); });
}

void CExportOptionsPage::OnLineWidthLeft()
{
    // The bound the store keeps is shown at once.
    if (TransferData(true))
        TransferData(false);
}

// Only the options know the default values; the page stores, lets them be reset and displays
// itself again.
void CExportOptionsPage::OnDefaults()
{
    Changed(ChangeShape::StoreReloadNotify, [this] { m_options.SetFormatDefaults(); });
}

// The form is the button's id, 0 to 2; any other value gives null.
QRadioButton* CExportOptionsPage::formButton(int form) const
{
    return qobject_cast<QRadioButton*>(m_form->button(form));
}

// The mode is the button's id, 0 or 1; any other value gives null.
QRadioButton* CExportOptionsPage::splitButton(int mode) const
{
    return qobject_cast<QRadioButton*>(m_split->button(mode));
}
