/*
 * Shows how two individuals of one database are related. A person changed by typing, by the
 * picker, by a pick from another window or by Swap leads to Update(false), which clears the result
 * and computes it again once both ids are positive. Update(true) only reads the check box and
 * radio buttons into the members. OnInitDialog has to succeed first, because it settles the
 * database and builds the family graph that the calculation is given. Work that depends on the
 * active database runs inside an ActiveDatabaseScope.
 */
#include "views/database/RelationshipDlg.h"

#include "database/FamilyGraph.h"
#include "database/Relationship.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/IndNamesSet.h"
#include "model/IndividualPicker.h"
#include "model/IndividualsSet.h"
#include "platform/AppServices.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kStrFirstPersonTitle = 2869;
constexpr int kStrSecondPersonTitle = 2870;

// Makes a document the active database while it lives, then restores the
// one before: the calculator and the display names read the active one.
class ActiveDatabaseScope
{
public:
    // The previous database is read in the initialiser list, before the body replaces it.
    explicit ActiveDatabaseScope(CTamrixDoc* document)
        : m_previous(AppServices::activeDatabase())
    {
        AppServices::setActiveDatabase(document);
    }
    // Runs on every way out of the block, so the early returns in OnInitDialog and PickPerson
    // restore the previous database too.
    ~ActiveDatabaseScope() { AppServices::setActiveDatabase(m_previous); }
    // A copy would restore the previous database a second time, possibly in the middle of another
    // scope.
    ActiveDatabaseScope(const ActiveDatabaseScope&) = delete;
    ActiveDatabaseScope& operator=(const ActiveDatabaseScope&) = delete;

private:
    // Not owned; the document has to outlive the scope.
    CTamrixDoc* m_previous;
};

} // namespace

CRelationshipDlg::CRelationshipDlg(CTamrixDoc* document, QWidget* parent)
    : CPinnableDialog(kTemplateId, parent)
    , m_pDocument(document)
{
    setWindowTitle(tr("Relationship"));
    auto* outer = new QVBoxLayout(this);
    auto* people = new QGridLayout;
    outer->addLayout(people);
    // Builds one row of the grid. edit and fill are references to the member pointers, so the call
    // sets m_firstEdit and m_fillFirst, or their second counterparts. The connections capture slot
    // by value, since they run long after this lambda has returned.
    const auto addPerson = [this, people](int row, int control, const QString& caption, QLineEdit*& edit,
                               QRadioButton*& fill, int slot) {
        const QString which = slot == kFillFirst ? QStringLiteral("first") : QStringLiteral("second");
        edit = new QLineEdit(this);
        NameControl(edit, which + QStringLiteral("PersonEdit"), control);
        auto* pick = new QToolButton(this);
        pick->setText(QStringLiteral("..."));
        pick->setObjectName(which + QStringLiteral("PickButton"));
        // Both radio buttons have the dialog as parent, which makes Qt treat them as one exclusive
        // group.
        fill = new QRadioButton(caption, this);
        NameControl(fill, which + QStringLiteral("FillRadio"), slot == kFillFirst ? kFillFirstControl : kFillSecondControl);
        people->addWidget(fill, row, 0);
        people->addWidget(edit, row, 1);
        people->addWidget(pick, row, 2);
        connect(edit, &QLineEdit::editingFinished, this, [this, slot] { LookUpTyped(slot); });
        connect(pick, &QToolButton::clicked, this, [this, slot] { PickPerson(slot); });
        connect(fill, &QRadioButton::toggled, this, [this] { Update(true); });
    };
    addPerson(0, kFirstPersonControl, tr("&First person:"), m_firstEdit, m_fillFirst, kFillFirst);
    addPerson(1, kSecondPersonControl, tr("&Second person:"), m_secondEdit, m_fillSecond, kFillSecond);
    // This already fires toggled and so Update(true), while the check box does not exist yet;
    // UpdateFields returns early for that case.
    m_fillFirst->setChecked(true);

    m_bloodOnly = new QCheckBox(tr("&Blood relatives only"), this);
    NameControl(m_bloodOnly, u"bloodOnlyCheck", kBloodOnlyControl);
    outer->addWidget(m_bloodOnly);
    m_list = new QListWidget(this);
    NameControl(m_list, u"relationList", kListControl);
    m_list->setMinimumWidth(300);
    outer->addWidget(m_list, 1);
    m_explanation = new QTextEdit(this);
    NameControl(m_explanation, u"explanationText", kExplanationControl);
    m_explanation->setReadOnly(true);
    m_explanation->setMaximumHeight(90);
    outer->addWidget(m_explanation);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* swap = buttons->addButton(tr("S&wap"), QDialogButtonBox::ActionRole);
    NameControl(swap, u"swapButton", 2);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    outer->addWidget(buttons);

    connect(swap, &QPushButton::clicked, this, &CRelationshipDlg::Swap);
    connect(close, &QPushButton::clicked, this, &CPinnableDialog::OnCancel);
    // The new state of the box is read first, then the result is computed with it.
    connect(m_bloodOnly, &QCheckBox::toggled, this, [this] {
        Update(true);
        Update(false);
    });
    connect(m_list, &QListWidget::currentRowChanged, this, &CRelationshipDlg::ShowExplanation);
}

bool CRelationshipDlg::OnInitDialog()
{
    if (!m_pDocument)
        m_pDocument = AppServices::activeDatabase();
    if (!m_pDocument || !m_pDocument->GetDatabase())
        return false;
    {
        // The scope covers the version check and the building of the graph, and ends before the
        // base class opens the dialog.
        const ActiveDatabaseScope active(m_pDocument);
        if (!m_pDocument->CheckDatabaseVersion())
            return false;
        CFamilyGraph& graph = m_pDocument->FamilyGraph();
        // The graph is freed and built again, so each opening works on the present state of the
        // database and not on a graph left from earlier.
        graph.FreeFamilyGraph(false);
        if (!graph.BuildFamilyGraph(0, false))
            return false;
    }
    if (!CPinnableDialog::OnInitDialog())
        return false;
    setWindowTitle(m_pDocument->GetTitle() + QStringLiteral(": ") + tr("Relationship"));
    // Set last: until then SetPersonById and LookUpTyped do nothing, so neither can act before the
    // graph exists.
    m_bInitialized = true;
    return true;
}

CTamrixDoc* CRelationshipDlg::document() const
{
    return m_pDocument;
}

QLineEdit* CRelationshipDlg::personEdit(int slot) const
{
    return slot == kFillFirst ? m_firstEdit : m_secondEdit;
}

QRadioButton* CRelationshipDlg::fillButton(int slot) const
{
    return slot == kFillFirst ? m_fillFirst : m_fillSecond;
}

QString CRelationshipDlg::DisplayName(int individualId) const
{
    // An empty slot holds 0 and shows as blank. An id without a record is shown as its number.
    if (individualId <= 0 || !m_pDocument || !m_pDocument->GetDatabase())
        return QString();
    CIndividualsSet people(m_pDocument->GetDatabase());
    people.Open();
    if (!people.FindByID(individualId))
        return QString::number(individualId);
    return people.FormatDisplayName(CIndividualsSet::kNameNoHidden, 0, QString());
}

void CRelationshipDlg::ShowPerson(int slot)
{
    QLineEdit* edit = personEdit(slot);
    const QSignalBlocker blocker(edit);
    edit->setText(DisplayName(slot == kFillFirst ? m_FirstPerson : m_SecondPerson));
}

void CRelationshipDlg::UpdateFields(bool save)
{
    if (!m_bloodOnly)
        return; // still being built
    // Saving reads the controls, with the slot derived from the first radio button alone, since
    // exactly one of the two is checked.
    if (save) {
        m_BloodOnly = m_bloodOnly->isChecked();
        m_FillSlot = m_fillFirst->isChecked() ? kFillFirst : kFillSecond;
        return;
    }
    // Without the blocker, setting the box would fire toggled and start a recomputation.
    const QSignalBlocker blocker(m_bloodOnly);
    m_bloodOnly->setChecked(m_BloodOnly);
    (m_FillSlot == kFillFirst ? m_fillFirst : m_fillSecond)->setChecked(true);
}

void CRelationshipDlg::SetPerson(int slot, int individualId)
{
    // A reference, so that the assignment below changes the member itself.
    int& person = slot == kFillFirst ? m_FirstPerson : m_SecondPerson;
    if (person == individualId)
        return;
    person = individualId;
    ShowPerson(slot);
    Update(false);
}

void CRelationshipDlg::SetPersonById(int individualId)
{
    // Picks are ignored while the window is hidden or not yet initialised, and the flag turns away
    // one that arrives while an earlier one is still being handled.
    if (m_bInSetPerson || !m_bInitialized || !isVisible())
        return;
    m_bInSetPerson = true;
    // Brings m_FillSlot up to date with the radio buttons before it is used.
    Update(true);
    SetPerson(m_FillSlot, individualId);
    m_bInSetPerson = false;
}

void CRelationshipDlg::Swap()
{
    // The ids are exchanged directly, with one recomputation at the end. Two SetPerson calls would
    // compute twice, the first time with the same person in both slots.
    std::swap(m_FirstPerson, m_SecondPerson);
    ShowPerson(kFillFirst);
    ShowPerson(kFillSecond);
    Update(false);
}

// Turns the typed text into an individual. Text that still matches the slot's person is left
// alone, empty or unmatched text empties the slot, and a match goes through SetPerson.
void CRelationshipDlg::LookUpTyped(int slot)
{
    if (!m_bInitialized || !m_pDocument || !m_pDocument->GetDatabase())
        return;
    const int current = slot == kFillFirst ? m_FirstPerson : m_SecondPerson;
    const QString text = personEdit(slot)->text().trimmed();
    // The field still shows its person: nothing was typed.
    if (current > 0 && text == DisplayName(current))
        return;
    int found = 0;
    if (!text.isEmpty()) {
        const ActiveDatabaseScope active(m_pDocument);
        CIndNamesSet names(m_pDocument->GetDatabase());
        names.Open();
        CIndividualsSet people(m_pDocument->GetDatabase());
        people.Open();
        const QString title = ResString(slot == kFillFirst ? kStrFirstPersonTitle : kStrSecondPersonTitle, kResColon);
        found = names.FindIndividual(text, 0, 0, 0, title, &people, QString(), CIndNamesSet::kFindNeverAdd);
    }
    // Emptying the slot also empties the result, because Update(false) clears the list before it
    // finds a person missing.
    if (found <= 0) {
        (slot == kFillFirst ? m_FirstPerson : m_SecondPerson) = 0;
        const QSignalBlocker blocker(personEdit(slot));
        personEdit(slot)->clear();
        Update(false);
        return;
    }
    // The typed text can lead back to the person already in the slot. SetPerson then returns at
    // once, so the field has to be given the full display name here.
    if (found == current)
        ShowPerson(slot);
    SetPerson(slot, found);
}

void CRelationshipDlg::PickPerson(int slot)
{
    IndividualPickRequest request;
    request.title = ResString(slot == kFillFirst ? kStrFirstPersonTitle : kStrSecondPersonTitle, kResColon);
    request.preselected = slot == kFillFirst ? m_FirstPerson : m_SecondPerson;
    int chosen = 0;
    {
        // The inner block restores the previous active database before SetPerson runs; Update
        // opens a scope of its own.
        const ActiveDatabaseScope active(m_pDocument);
        // Only a result of 1 with a positive id is a choice; anything else leaves the slot as it
        // was.
        if (GetIndividualPicker().Pick(request, chosen) != 1 || chosen <= 0)
            return;
    }
    SetPerson(slot, chosen);
}

void CRelationshipDlg::Update(bool save)
{
    if (save) {
        UpdateFields(true);
        return;
    }
    // Clearing comes before the check, so a missing person leaves an empty list and not the result
    // of the pair before.
    m_list->clear();
    m_explanation->clear();
    if (m_FirstPerson <= 0 || m_SecondPerson <= 0 || !m_pDocument)
        return;
    // Reads the blood-only box now, so the calculation follows what the user sees.
    UpdateFields(true);
    m_Phrases.clear();
    m_Explanations.clear();
    {
        const ActiveDatabaseScope active(m_pDocument);
        QString joined;
        CRelationship(m_pDocument->FamilyGraph())
            .CalcRelationship(joined, m_FirstPerson, m_SecondPerson, m_Phrases, m_Explanations,
                m_BloodOnly ? CRelationship::kBloodOnly : 0);
    }
    // Filling the list and setting its row would otherwise call ShowExplanation. The first
    // explanation is set directly instead, and value(0) gives an empty text if there is none.
    const QSignalBlocker blocker(m_list);
    if (m_Phrases.isEmpty()) {
        m_list->addItem(m_BloodOnly ? tr("No blood relationship found.") : tr("No relationship found."));
    } else {
        m_list->addItems(m_Phrases);
        m_explanation->setPlainText(m_Explanations.value(0));
    }
    m_list->setCurrentRow(0);
}

void CRelationshipDlg::ShowExplanation(int row)
{
    Update(true);
    // Row -1 means no current row, and the row saying that nothing was found has no explanation;
    // both leave the text as it is.
    if (row >= 0 && row < m_Explanations.size())
        m_explanation->setPlainText(m_Explanations[row]);
}

bool CRelationshipDlg::CloseTool()
{
    // With the ids at 0, the same person chosen after reopening counts as a change and is not
    // dropped by SetPerson as a repeat.
    m_FirstPerson = m_SecondPerson = 0;
    m_firstEdit->clear();
    m_secondEdit->clear();
    m_explanation->clear();
    m_list->clear();
    return CPinnableDialog::CloseTool();
}
