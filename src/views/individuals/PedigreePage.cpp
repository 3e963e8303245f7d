/*
 * Shows the ancestors of the view's individual in fields joined by brackets, beside a list of
 * siblings and one of children. LoadFields opens m_people, then DoDataExchange runs ShowPedigree,
 * FillSiblings and FillChildren. Their order matters: the siblings come from the m_parentFamily
 * that ShowPedigree settles, and choosing a row among them can change the view's current spouse
 * family, which FillChildren reads. Opening a name asks the view to go to that person, and
 * m_focusSlot carries the field to focus there.
 */
#include "views/individuals/PedigreePage.h"

#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/ListSort.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTypes.h"
#include "model/SpousetoFamSet.h"
#include "ui/ControlNames.h"
#include "ui/DataExchange.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/IndividualsView.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

namespace {

enum : int {
    kTemplatePedigreePage = 1708,
    kStrPageCaption = 43060,
    kStrSiblings = 43061,
    kStrChildren = 41454,
    kStrFamily = 41459,
    kStrOf = 2624,
    kStrNoSiblings = 43062,
    kStrNoChildren = 43063,
};

// The field ids, in slot order.
constexpr std::array<int, PedigreeSlot::Count> kFieldIds {2334, 2335, 2339, 2340, 2341, 2342, 2343, 2344, 2345,
    2346, 2347, 2348, 2349, 2350};
// The great-grandparents' more-ancestors buttons: the slot beside it, the
// parent to go to and the slot to focus there.
struct MoreButton
{
    int id;
    int slot;
    int goTo;
    int focus;
};
// The focus slot is the place the same ancestor takes once the parent is the shown person. The
// father's father's mother, in slot 2, is the father's own grandmother, so button 2376 goes to the
// father and focuses slot 5.
constexpr std::array<MoreButton, 8> kMoreButtons {{
    {2375, 0, PedigreeSlot::Father, 1},
    {2376, 2, PedigreeSlot::Father, 5},
    {2377, 4, PedigreeSlot::Father, 8},
    {2378, 6, PedigreeSlot::Father, 12},
    {2379, 7, PedigreeSlot::Mother, 1},
    {2380, 9, PedigreeSlot::Mother, 5},
    {2381, 11, PedigreeSlot::Mother, 8},
    {2382, 13, PedigreeSlot::Mother, 12},
}};
// The ancestor fields show a person they never change: read-only whatever
// they hold, never making a person, opening the one they show.
constexpr unsigned kAncestorLink = LinkFlags::kReadOnlyBits | LinkFlags::kLinkIndividuals | LinkFlags::kNoCreate
    | LinkFlags::kOpenPositive;
// The lists' name and family columns open their person (or partner) and
// share the list's spare width.
constexpr unsigned kListNameLink = LinkFlags::kStretch | LinkFlags::kOpenBits;
constexpr int kFirstNameWidth = 100;
constexpr int kFirstFamilyWidth = 100;
// CMyListCtrl::SortByColumn's "the stored column, the stored order".
constexpr int kSortAgain = -1000;
// The preferences' column-width slots of the two lists.
const QList<int> kSiblingWidthSlots{85, 86, 87, 88};
const QList<int> kChildWidthSlots{89, 90, 91, 92};
// The generation of each slot, for the indent of its field.
constexpr std::array<int, PedigreeSlot::Count> kGeneration {2, 1, 2, 0, 2, 1, 2, 2, 1, 2, 0, 2, 1, 2};
// Each person of the tree with the slots of his father and mother, the
// shown individual (slot -1, who has no field) first.
struct PedigreeBranch
{
    int child;
    int father;
    int mother;
};
// The seven couples name each of the fourteen slots once as a parent, so each field gets one stub
// of a bracket.
constexpr std::array<PedigreeBranch, 7> kPedigreeBranches {{
    {-1, PedigreeSlot::Father, PedigreeSlot::Mother},
    {PedigreeSlot::Father, PedigreeSlot::FathersFather, PedigreeSlot::FathersMother},
    {PedigreeSlot::FathersFather, PedigreeSlot::FathersFathersFather, PedigreeSlot::FathersFathersMother},
    {PedigreeSlot::FathersMother, PedigreeSlot::FathersMothersFather, PedigreeSlot::FathersMothersMother},
    {PedigreeSlot::Mother, PedigreeSlot::MothersFather, PedigreeSlot::MothersMother},
    {PedigreeSlot::MothersFather, PedigreeSlot::MothersFathersFather, PedigreeSlot::MothersFathersMother},
    {PedigreeSlot::MothersMother, PedigreeSlot::MothersMothersFather, PedigreeSlot::MothersMothersMother},
}};
// How far left of the parents' fields their bracket runs.
constexpr int kPedigreeBracketGap = 6;

} // namespace

CPedigreePage::CPedigreePage(CIndividualsView* view)
    : CMyPage(kTemplatePedigreePage, ResString(kStrPageCaption))
    , m_view(view)
{
    SetOwnerView(view);
    auto* grid = new QGridLayout(this);
    for (int slot = 0; slot < PedigreeSlot::Count; ++slot) {
        auto* edit = new CMyEdit(this);
        NameControl(edit, QStringLiteral("ancestor%1").arg(slot), kFieldIds[slot]);
        edit->setReadOnly(true);
        edit->SetDocument(view ? view->database() : nullptr);
        edit->SetLinkType(kAncestorLink);
        // A double-click goes to the ancestor in this view, as every other
        // name on the page does.
        edit->installEventFilter(this);
        m_fields[slot] = edit;
        // The row is the slot and the first column the generation, each field spanning two
        // columns: parents take columns 0 and 1, grandparents 1 and 2, great-grandparents 2 and 3.
        // That leaves column 4 to the buttons and column 5 to the lists.
        grid->addWidget(edit, slot, kGeneration[slot], 1, 2);
        connect(edit, &CMyEdit::notify, this, [this, slot](int code, int) {
            if (code == kNotifyOpen)
                GoToAncestor(slot, -1);
            else if (code == kNotifyValueChanged)
                ShowAncestor(slot); // the page edits nothing: a cleared field shows its ancestor again
        });
    }
    for (const MoreButton& button : kMoreButtons) {
        auto* more = new QToolButton(this);
        NameControl(more, QStringLiteral("moreAncestors%1").arg(button.slot), button.id);
        more->setArrowType(Qt::LeftArrow);
        m_more[button.slot] = more;
        grid->addWidget(more, button.slot, 4);
        connect(more, &QToolButton::clicked, this, [this, button] { GoToAncestor(button.goTo, button.focus); });
    }
    m_nextFamily = new QPushButton(this);
    NameControl(m_nextFamily, u"nextFamily", 2383);
    grid->addWidget(m_nextFamily, PedigreeSlot::Count, 0, 1, 3);
    // Another parent family means other siblings, and selecting the shown person's row among them
    // may change the current spouse family, so both lists are filled again.
    connect(m_nextFamily, &QPushButton::clicked, this, [this] {
        ShowPedigree(true);
        FillSiblings();
        FillChildren();
    });
    auto* splitter = new QSplitter(Qt::Vertical, this);
    // Both lists get the same columns: two visible ones for the person and the family, then two
    // hidden ones in which AddPersonRows keeps the partner's and the family's id as text for
    // OnListNotify and SelectShownRow to read back.
    for (CMyListCtrl** list : {&m_siblings, &m_children}) {
        *list = new CMyListCtrl(splitter);
        if (list == &m_siblings)
            NameControl(*list, u"siblings", 2331);
        else
            NameControl(*list, u"children", 1035);
        (*list)->SetListFlags(CMyListCtrl::kFullRowSelect);
        (*list)->InsertTypedColumn(CMyListCtrl::kCellText, kListNameLink,
            ResString(list == &m_siblings ? kStrSiblings : kStrChildren), kFirstNameWidth);
        (*list)->InsertTypedColumn(CMyListCtrl::kCellText, kListNameLink, ResString(kStrFamily), kFirstFamilyWidth);
        (*list)->InsertTypedColumn(CMyListCtrl::kCellHidden, 0, QString(), 0);
        (*list)->InsertTypedColumn(CMyListCtrl::kCellHidden, 0, QString(), 0);
        // People in the order of their births (an undated person where his
        // sequence puts him); a person's family rows stay under his name.
        (*list)->SetColumnCompare(kColPerson, CompareIndividualRows, kSortFromDate);
        (*list)->SetSortColumn(kColPerson);
        (*list)->ApplyColumnWidthSlots(list == &m_siblings ? kSiblingWidthSlots : kChildWidthSlots);
        // The lambda needs the list's own pointer, because the loop variable is gone by the time a
        // notification arrives.
        CMyListCtrl* target = *list;
        connect(target, &CMyListCtrl::notify, this, [this, target](const ListNotification& note) { OnListNotify(target, note); });
    }
    // One row more than there are slots, so the lists also reach past the row of the next-family
    // button.
    grid->addWidget(splitter, 0, 5, PedigreeSlot::Count + 1, 1);
    grid->setColumnStretch(5, 1);
    // Room left of the parents' fields for the bracket that joins them.
    grid->setContentsMargins(grid->contentsMargins() + QMargins(kPedigreeBracketGap + 4, 0, 0, 0));
}

QList<QLine> CPedigreePage::ConnectingLines() const
{
    // A bracket left of each couple's fields: from the father's middle down
    // to the child's field, on from below it to the mother's middle, with a
    // stub into each parent's field.
    QList<QLine> lines;
    for (const PedigreeBranch& branch : kPedigreeBranches) {
        const QRect father = m_fields[branch.father]->geometry();
        const QRect mother = m_fields[branch.mother]->geometry();
        // Both parents stand in the same grid column, so the father's left edge serves for the
        // two. With fields starting at 100, the bracket runs at 94 and its stubs from 94 to 99.
        const int x = father.left() - kPedigreeBracketGap;
        const int top = father.center().y();
        const int bottom = mother.center().y();
        lines << QLine(x, top, father.left() - 1, top) << QLine(x, bottom, mother.left() - 1, bottom);
        // The shown individual has no field in the way, so his parents' bracket is one unbroken
        // line.
        if (branch.child < 0) {
            lines << QLine(x, top, x, bottom);
            continue;
        }
        // The child's field spans two columns and so lies across the bracket of his parents; the
        // line stops above it and goes on below. With the parents' middles at 50 and 250 and the
        // child's field from 140 to 160, the pieces run from 50 to 139 and from 161 to 250.
        const QRect child = m_fields[branch.child]->geometry();
        lines << QLine(x, top, x, child.top() - 1) << QLine(x, child.bottom() + 1, x, bottom);
    }
    return lines;
}

void CPedigreePage::paintEvent(QPaintEvent* event)
{
    CMyPage::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawLines(ConnectingLines());
}

CPedigreePage::~CPedigreePage() = default;

int CPedigreePage::ShownId() const
{
    return m_view ? m_view->GetShownID() : 0;
}

// Moves m_people to the person found, so a caller must not count on its former record afterwards.
// An id below 1, an unknown id or a call before LoadFields gives an empty name.
QString CPedigreePage::DisplayName(int id)
{
    if (id > 0 && m_people && m_people->FindByID(id))
        return m_people->FormatDisplayName(0, 1, QString());
    return QString();
}

void CPedigreePage::LoadFields()
{
    // People added in other windows are found.
    m_people = std::make_unique<CIndividualsSet>(m_view->database()->GetDatabase());
    m_people->OpenChecked();
    // This page holds "no parent family" as -1, while the view is given 0 for it at the end of the
    // choice in ShowPedigree.
    m_parentFamily = m_view->parentFamily() > 0 ? m_view->parentFamily() : -1;
}

void CPedigreePage::UpdateSheetTab()
{
    SetTabMark(0);
    CMyPage::UpdateSheetTab();
}

// Null when the focus is elsewhere, in one of the lists for example; the mark commands then fall
// back to the base page.
CMyEdit* CPedigreePage::FocusedField() const
{
    QWidget* focus = QApplication::focusWidget();
    for (CMyEdit* field : m_fields) {
        if (field == focus)
            return field;
    }
    return nullptr;
}

void CPedigreePage::OnUpdateToggleMark(CommandState& state) const
{
    CMyEdit* field = FocusedField();
    if (!field) {
        CMyPage::OnUpdateToggleMark(state);
        return;
    }
    state.text = field->GetMarkText() + QStringLiteral("\tCtrl+M");
    state.enabled = field->GetLinkedRecord() > 0;
}

void CPedigreePage::ToggleMark()
{
    CMyEdit* field = FocusedField();
    if (!field) {
        CMyPage::ToggleMark();
        return;
    }
    // An empty field is linked to record 0, and a call that reaches it does nothing.
    if (field->GetLinkedRecord() > 0)
        field->ToggleMark();
}

// Data goes one way only, from the database to the controls, so the saving direction returns at
// once.
void CPedigreePage::DoDataExchange(CDataExchange& dx)
{
    // The first set-up shows the controls before anything is loaded.
    if (dx.m_bSaveAndValidate || !holdsData() || !m_people)
        return;
    ShowPedigree(false);
    FillSiblings();
    FillChildren();
    // The wish for a focus is used once and then cleared, or each later refresh would pull the
    // focus back to that field.
    if (m_focusSlot >= 0) {
        m_fields[m_focusSlot]->setFocus();
        m_fields[m_focusSlot]->selectAll();
        m_focusSlot = -1;
    }
}

// Chooses which of the person's parent families to show, then fills the ancestor fields from it.
// With next set, it steps to the following family; otherwise it keeps the one in m_parentFamily if
// the person still belongs to it.
void CPedigreePage::ShowPedigree(bool next)
{
    DbDatabase* db = m_view->database()->GetDatabase();
    CChildtoFamSet links(db);
    QList<ParentFamilyRecord> families;
    if (ShownId() > 0 && links.OpenChecked())
        links.LoadParentFamilies(ShownId(), families);
    // With fewer than two families there is nothing to step through, so next has no effect and the
    // only family, if there is one, is taken.
    if (families.size() < 2) {
        m_nextFamily->hide();
        m_parentFamily = families.isEmpty() ? -1 : families.first().familyId;
    } else {
        int position = -1;
        for (int at = 0; at < families.size(); ++at) {
            if (families[at].familyId == m_parentFamily)
                position = at;
        }
        // A family not found leaves position at -1, and the single step takes it to the first one.
        // With three families and the last shown, next makes 2 into 3, which the test below wraps
        // to 0, and the button reads 1, the word, 3.
        if (next || position < 0)
            ++position;
        if (position >= families.size())
            position = 0;
        m_parentFamily = families[position].familyId;
        m_nextFamily->setText(QStringLiteral("%1 %2 %3").arg(position + 1).arg(ResString(kStrOf)).arg(families.size()));
        m_nextFamily->show();
    }
    // The view keeps the choice, and LoadFields takes it up again from there.
    m_view->SetParentFamily(m_parentFamily > 0 ? m_parentFamily : 0);
    int father = 0;
    int mother = 0;
    CFamSet familySet(db);
    // If there is no family or it cannot be read, both parents stay 0.
    if (m_parentFamily > 0 && familySet.OpenChecked() && familySet.FindByID(m_parentFamily)) {
        father = familySet.m_Father;
        mother = familySet.m_Mother;
    }
    // ShowAncestor reads its person from m_slots, so all slots are computed before the first field
    // is filled.
    m_slots = ComputePedigreeSlots(father, mother, PreferredParentsIn(*db));
    for (int slot = 0; slot < PedigreeSlot::Count; ++slot) {
        ShowAncestor(slot);
        // Only the eight great-grandparent slots have a button; the other six are passed over.
        if (m_more[slot])
            m_more[slot]->setVisible(m_slots.moreAncestors[slot]);
    }
}

void CPedigreePage::ShowAncestor(int slot)
{
    // The field links the person (his mark and its font come with him) and
    // shows him by the page's form of his name.
    const int id = m_slots.ids[slot] > 0 ? m_slots.ids[slot] : 0;
    m_fields[slot]->SetLinkedRecord(id);
    m_fields[slot]->SetText(DisplayName(id));
}

// A double-click on an ancestor field is consumed even when GoToAncestor finds nobody to go to, so
// the field itself does not act on it.
bool CPedigreePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int slot = 0; slot < PedigreeSlot::Count; ++slot) {
            if (watched == m_fields[slot]) {
                GoToAncestor(slot, -1);
                return true;
            }
        }
    }
    return CMyPage::eventFilter(watched, event);
}

// Adds one row for each spouse family of the person, or a single row if he has none. The rows all
// carry his id as row data, but only the first shows his name. A person with two families, the
// first with children, gets "+ (1) " and the partner's name, then a nameless row with the second
// partner after "(2) ".
void CPedigreePage::AddPersonRows(CMyListCtrl* list, int person)
{
    // While a source is focused for citing, only the people it cites.
    if (person <= 0 || !m_people->FindByID(person) || !m_view->database()->SourceFocus().Contains(person, kTypeIndividual))
        return;
    // Someone already listed is not added again, as when a child is linked to two of the families
    // being gone through. FillChildren notices this by the unchanged row count.
    for (int row = 0; row < list->GetItemCount(); ++row) {
        if (list->GetRowData(row) == person)
            return;
    }
    const QString name = DisplayName(person);
    CSpousetoFamSet spouses(m_people->GetDatabase());
    CChildtoFamSet links(m_people->GetDatabase());
    QList<SpouseFamilyEntry> entries;
    if (spouses.OpenChecked())
        spouses.GetFamiliesOfSpouse(person, entries, true);
    links.OpenChecked();
    // The hidden columns stay empty here, and their readers' toInt() turns that into 0, meaning no
    // family.
    if (entries.isEmpty()) {
        list->InsertItem(list->GetItemCount(), name, person);
        return;
    }
    for (int at = 0; at < entries.size(); ++at) {
        const SpouseFamilyEntry& entry = entries[at];
        QString family = links.CountChildren(entry.family) > 0 ? QStringLiteral("+ ") : QStringLiteral("   ");
        if (entries.size() > 1)
            family += QStringLiteral("(%1) ").arg(at + 1);
        family += DisplayName(entry.partner);
        const int row = list->InsertItem(list->GetItemCount(), at == 0 ? name : QString(), person);
        list->SetItemText(row, kColFamily, family);
        list->SetItemText(row, kColPartner, QString::number(entry.partner));
        list->SetItemText(row, kColFamilyId, QString::number(entry.family));
    }
}

void CPedigreePage::SelectShownRow()
{
    // The shown person's row of the view's current spouse family; else his
    // first row, whose family (none without one) becomes the current one.
    const int current = m_view->currentSpouseFamily();
    // The search stops at the row of the current family but remembers the first row of the person
    // on the way. With current family 12 and rows for families 7 and 9, his first row is selected
    // and 7 becomes current.
    int first = -1;
    int selected = -1;
    for (int row = 0; row < m_siblings->GetItemCount() && selected < 0; ++row) {
        if (m_siblings->GetRowData(row) != ShownId())
            continue;
        if (first < 0)
            first = row;
        if (current > 0 && m_siblings->GetItemText(row, kColFamilyId).toInt() == current)
            selected = row;
    }
    if (first < 0)
        return;
    if (selected < 0) {
        selected = first;
        m_view->SetCurrentSpouseFamily(m_siblings->GetItemText(first, kColFamilyId).toInt());
    }
    m_siblings->SelectItem(selected, true);
}

void CPedigreePage::FillSiblings()
{
    m_siblings->DeleteAll();
    CChildtoFamSet links(m_view->database()->GetDatabase());
    QList<int> children;
    // The index on the family puts its child links next to each other, so the loop seeks the first
    // one and reads on until the family changes.
    if (links.OpenChecked() && m_parentFamily > 0 && links.SetIndex(QStringLiteral("FamilyKey"), false)) {
        for (links.Seek(QStringLiteral("="), {m_parentFamily}); !links.IsEOF() && links.m_FamilyRef == m_parentFamily;
             links.MoveNext())
            children << links.m_ChildRef;
    }
    // A person without a known parent family is listed alone, which keeps his own spouse families
    // there to choose from.
    if (children.isEmpty())
        children << ShownId();
    // Selecting a row would otherwise reach OnListNotify, which refills the children or moves the
    // view. With the signals blocked, the caller has to run FillChildren itself.
    const QSignalBlocker quiet(m_siblings);
    for (const int child : std::as_const(children))
        AddPersonRows(m_siblings, child);
    // Sorted before the shown person's row is chosen: sorting moves rows.
    m_siblings->SortByColumn(kSortAgain);
    SelectShownRow();
}

// Lists the children of all the shown person's spouse families. No signals are blocked, as
// OnListNotify does nothing about a change of the current row in this list.
void CPedigreePage::FillChildren()
{
    m_children->DeleteAll();
    DbDatabase* db = m_view->database()->GetDatabase();
    CSpousetoFamSet spouses(db);
    CChildtoFamSet links(db);
    QList<SpouseFamilyEntry> entries;
    if (ShownId() <= 0 || !spouses.OpenChecked() || !links.OpenChecked()
        || !links.SetIndex(QStringLiteral("FamilyKey"), false))
        return;
    spouses.GetFamiliesOfSpouse(ShownId(), entries, true);
    const int current = m_view->currentSpouseFamily();
    for (const SpouseFamilyEntry& entry : std::as_const(entries)) {
        QList<int> children;
        for (links.Seek(QStringLiteral("="), {entry.family}); !links.IsEOF() && links.m_FamilyRef == entry.family;
             links.MoveNext())
            children << links.m_ChildRef;
        for (const int child : std::as_const(children)) {
            // AddPersonRows may add nothing, so only a child who was really added is marked. With
            // family 7 current, children added from family 5 are marked and those from 7 are not;
            // with no current family none are.
            const int before = m_children->GetItemCount();
            AddPersonRows(m_children, child);
            if (m_children->GetItemCount() > before && current > 0 && entry.family != current)
                m_children->SetValueMarked(child, true);
        }
    }
    m_children->SortByColumn(kSortAgain);
}

void CPedigreePage::ResetLayout()
{
    m_siblings->ApplyColumnWidths();
    m_children->ApplyColumnWidths();
}

// Returns false without moving for a slot out of range, an empty slot or the person already shown.
// A focusSlot of -1 asks for no field to be focused.
bool CPedigreePage::GoToAncestor(int slot, int focusSlot)
{
    const int target = slot >= 0 && slot < PedigreeSlot::Count ? m_slots.ids[slot] : 0;
    if (target <= 0 || target == ShownId())
        return false;
    // Set before the move, because the page may be filled again while GoToRecord runs; a refused
    // move takes it back, so that no later refresh acts on it.
    m_focusSlot = focusSlot;
    // The current family belongs to the person being left; with 0, SelectShownRow takes the first
    // family of the new one.
    m_view->SetCurrentSpouseFamily(0);
    if (!m_view->GoToRecord(target, false)) {
        m_focusSlot = -1;
        return false;
    }
    return true;
}

void CPedigreePage::OnListNotify(CMyListCtrl* list, const ListNotification& note)
{
    if (note.row < 0)
        return;
    const int person = list->GetRowData(note.row);
    const int partner = list->GetItemText(note.row, kColPartner).toInt();
    const int family = list->GetItemText(note.row, kColFamilyId).toInt();
    if (note.code == kNotifyOpen) {
        // The family column names the partner, so opening it goes to him or her; any other column
        // goes to the row's person. A row without a partner has 0 there and is ignored.
        const int target = note.column == kColFamily ? partner : person;
        if (target <= 0 || target == ShownId())
            return;
        // The row's family becomes the current one, so the person's page opens on the marriage
        // that was clicked and not on the first.
        if (list == m_children)
            m_view->SetCurrentSpouseFamily(family);
        m_view->GoToRecord(target, false);
    } else if (note.code == kNotifyCurrentChanged && list == m_siblings) {
        // A row of another sibling moves the view to him. Another row of the shown person only
        // changes the family: if he has families 7 and 9, choosing his second row makes 9 current,
        // and the refilled list marks the children of 7 instead.
        m_view->SetCurrentSpouseFamily(family);
        if (person <= 0 || person == ShownId())
            FillChildren();
        else
            m_view->GoToRecord(person, false);
    }
}
