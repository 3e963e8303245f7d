/*
 * Shows and edits one objective through the fields of the view's project set. TransferData carries
 * values both ways: loading fills the controls, saving puts them back into the fields. The
 * handlers mostly follow one pattern: Save first, so that typed text reaches the fields, then
 * change a dependent field, then Reload to show the result. Reloading without saving would lose
 * what was typed. While loading runs, m_busy makes the handlers and Save do nothing.
 */
#include "views/research/ProjectGeneralPage.h"

#include "foundation/DateFormatter.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/ProjectSet.h"
#include "research/ProjectRules.h"
#include "ui/DataExchange.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/research/ProjectView.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

enum : int {
    kStrProjectGeneralCaption = 42412,
    kStrProjectGeneralObjective = 571,
    kStrSubObjective = 1833,
    kStrProjectGeneralStatuses = 1931,
    kStrProjectGeneralPriorities = 548,
    kStrProjectGeneralLevel = 42413,
    kStrProjectGeneralPriority = 1834,
    kStrStatus = 42414,
    kStrComplete = 42415,
    kStrHours = 42416,
    kStrStart = 42417,
    kStrStop = 42418,
    kStrProjectGeneralDescription = 42410,
    kStrProjectGeneralName = 41523,
    kStrPosition = 42419,
};

QToolButton* Arrow(QWidget* owner, Qt::ArrowType direction, const char16_t* word)
{
    auto* button = new QToolButton(owner);
    button->setArrowType(direction);
    button->setObjectName(QString::fromUtf16(word));
    button->setAutoRaise(true);
    return button;
}

// Reads the first whole number in a text and ignores what surrounds it: "75%" gives 75, "about -5
// h" gives -5 and "12.5" gives 12. A minus counts only before the first digit. Text without
// digits, or a number too large for an int, gives 0.
int NumberIn(const QString& text)
{
    QString digits;
    for (QChar c : text) {
        if (c.isDigit() || (digits.isEmpty() && c == QLatin1Char('-')))
            digits += c;
        else if (!digits.isEmpty())
            break;
    }
    return digits.toInt();
}

} // namespace

CProjectGeneralPage::CProjectGeneralPage(CProjectView* view)
    : CMyPage(kTemplateId, ResString(kStrProjectGeneralCaption))
    , m_view(view)
{
    SetMarkKind(kTypeObjective);
    nameEdit = new QLineEdit(this);
    NameControl(nameEdit, u"nameEdit", 1933);
    ancestorsCombo = new QComboBox(this);
    NameControl(ancestorsCombo, u"ancestorsCombo", 2292);
    kindLabel = new QLabel(this);
    levelLabel = new QLabel(this);
    NameControl(levelLabel, u"levelLabel", 1944);
    positionLabel = new QLabel(this);
    NameControl(positionLabel, u"positionLabel", 1087);
    changeDate = new QLabel(this);
    NameControl(changeDate, u"changeDateLabel", 1235);
    priorityCombo = new QComboBox(this);
    NameControl(priorityCombo, u"priorityCombo", 1934);
    statusCombo = new QComboBox(this);
    NameControl(statusCombo, u"statusCombo", 1061);
    completeEdit = new QLineEdit(this);
    NameControl(completeEdit, u"completeEdit", 2183);
    hoursEdit = new QLineEdit(this);
    NameControl(hoursEdit, u"hoursEdit", 2290);
    startEdit = new QLineEdit(this);
    NameControl(startEdit, u"startEdit", 1085);
    stopEdit = new QLineEdit(this);
    NameControl(stopEdit, u"stopEdit", 1243);
    descriptionEdit = new CMyRichEditCtrl(this);
    NameControl(descriptionEdit, u"descriptionEdit", 1573);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(ResString(kStrProjectGeneralName) + QLatin1Char(':'), this), 0, 0);
    grid->addWidget(nameEdit, 0, 1, 1, 3);
    grid->addWidget(kindLabel, 1, 0);
    grid->addWidget(ancestorsCombo, 1, 1, 1, 3);
    grid->addWidget(new QLabel(ResString(kStrProjectGeneralLevel) + QLatin1Char(':'), this), 2, 0);
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(levelLabel);
    levelRow->addWidget(new QLabel(ResString(kStrPosition) + QLatin1Char(':'), this));
    levelRow->addWidget(positionLabel);
    QToolButton* previous = Arrow(this, Qt::LeftArrow, u"previousProjectButton");
    QToolButton* next = Arrow(this, Qt::RightArrow, u"nextProjectButton");
    QToolButton* parent = Arrow(this, Qt::UpArrow, u"parentProjectButton");
    QToolButton* child = Arrow(this, Qt::DownArrow, u"childProjectButton");
    for (QToolButton* button : {previous, next, parent, child})
        levelRow->addWidget(button);
    levelRow->addStretch(1);
    grid->addLayout(levelRow, 2, 1);
    grid->addWidget(changeDate, 2, 3);
    grid->addWidget(new QLabel(ResString(kStrProjectGeneralPriority) + QLatin1Char(':'), this), 3, 0);
    grid->addWidget(priorityCombo, 3, 1);
    grid->addWidget(new QLabel(ResString(kStrStatus) + QLatin1Char(':'), this), 3, 2);
    grid->addWidget(statusCombo, 3, 3);
    grid->addWidget(new QLabel(ResString(kStrComplete) + QLatin1Char(':'), this), 4, 0);
    auto* completeRow = new QHBoxLayout;
    completeRow->addWidget(completeEdit);
    QToolButton* completeDown = Arrow(this, Qt::DownArrow, u"completeDownButton");
    QToolButton* completeUp = Arrow(this, Qt::UpArrow, u"completeUpButton");
    completeRow->addWidget(completeDown);
    completeRow->addWidget(completeUp);
    grid->addLayout(completeRow, 4, 1);
    grid->addWidget(new QLabel(ResString(kStrHours) + QLatin1Char(':'), this), 4, 2);
    auto* hoursRow = new QHBoxLayout;
    hoursRow->addWidget(hoursEdit);
    QToolButton* hoursDown = Arrow(this, Qt::DownArrow, u"hoursDownButton");
    QToolButton* hoursUp = Arrow(this, Qt::UpArrow, u"hoursUpButton");
    hoursRow->addWidget(hoursDown);
    hoursRow->addWidget(hoursUp);
    grid->addLayout(hoursRow, 4, 3);
    grid->addWidget(new QLabel(ResString(kStrStart) + QLatin1Char(':'), this), 5, 0);
    grid->addWidget(startEdit, 5, 1);
    grid->addWidget(new QLabel(ResString(kStrStop) + QLatin1Char(':'), this), 5, 2);
    grid->addWidget(stopEdit, 5, 3);
    grid->addWidget(new QLabel(ResString(kStrProjectGeneralDescription) + QLatin1Char(':'), this), 6, 0);
    grid->addWidget(descriptionEdit, 7, 0, 1, 4);
    // Spare height goes to the description, spare width to the two columns that hold the boxes.
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // textEdited comes only from typing, not from the setText of a load. The field takes the raw
    // text here; the trimming waits for the save.
    connect(nameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_busy || !holdsData())
            return;
        // The header follows every keystroke.
        m_view->projects()->m_Name = text;
        m_view->RefreshHeader();
    });
    connect(nameEdit, &QLineEdit::editingFinished, this, [this] { Save(); });
    // activated is emitted only when the user picks an entry, so the setCurrentIndex calls in this
    // page don't set off a save.
    connect(statusCombo, &QComboBox::activated, this, [this](int index) { ChooseStatus(index); });
    connect(priorityCombo, &QComboBox::activated, this, [this] { Save(); });
    connect(completeUp, &QToolButton::clicked, this, [this] { StepComplete(true); });
    connect(completeDown, &QToolButton::clicked, this, [this] { StepComplete(false); });
    connect(completeEdit, &QLineEdit::editingFinished, this, [this] { CompleteLeft(); });
    connect(hoursUp, &QToolButton::clicked, this, [this] { StepHours(true); });
    connect(hoursDown, &QToolButton::clicked, this, [this] { StepHours(false); });
    connect(startEdit, &QLineEdit::editingFinished, this, [this] { DateLeft(); });
    connect(stopEdit, &QLineEdit::editingFinished, this, [this] { DateLeft(); });
    connect(previous, &QToolButton::clicked, this, [this] { GoToRelation(CProjectSet::kPreviousSibling); });
    connect(next, &QToolButton::clicked, this, [this] { GoToRelation(CProjectSet::kNextSibling); });
    connect(parent, &QToolButton::clicked, this, [this] { GoToRelation(CProjectSet::kParent); });
    connect(child, &QToolButton::clicked, this, [this] { GoToRelation(CProjectSet::kFirstChild); });
}

// The position of a word in each list is the value stored in the record, so the order of the words
// in these strings must match the stored numbers.
void CProjectGeneralPage::SetupControls()
{
    priorityCombo->addItems(ResString(kStrProjectGeneralPriorities).split(QLatin1Char(';')));
    statusCombo->addItems(ResString(kStrProjectGeneralStatuses).split(QLatin1Char(';')));
    descriptionEdit->SetReference(56, QStringLiteral("J"), QStringLiteral("D"), QStringLiteral("D"));
}

// Climbs from the record to its top objective and lists the way with the outermost first. For a
// record at level 2 the list holds the level 0 ancestor, then the level 1 parent, and the parent
// is selected. The climb uses a set of its own, because moving the view's set would leave the
// record being edited.
void CProjectGeneralPage::FillAncestors()
{
    ancestorsCombo->clear();
    CProjectSet& set = *m_view->projects();
    CProjectSet walk(set.GetDatabase());
    if (!walk.OpenChecked())
        return;
    // Starting with the record itself ends the climb when a chain of parents leads back to it or
    // to an ancestor already listed.
    QList<int> seen{LongOrZero(set.m_ID)};
    const QString label = ResString(kStrProjectGeneralObjective, 65);
    for (int parent = LongOrZero(set.m_ParentID); parent > 0 && !seen.contains(parent);
         parent = LongOrZero(walk.m_ParentID)) {
        seen.append(parent);
        if (!walk.FindByID(parent))
            break;
        const int level = LongOrZero(walk.m_Level);
        QString text = walk.GetDisplayName();
        // Lower levels are marked by number, as in "1: name". A top objective gets the label in
        // front, unless its name already begins with it or with "PROJECT:".
        if (level > 0)
            text = QString::asprintf("%d: ", level) + text;
        else if (!text.startsWith(QStringLiteral("PROJECT:"), Qt::CaseInsensitive)
            && !text.startsWith(label, Qt::CaseInsensitive))
            text = label + QLatin1Char(' ') + text;
        // Inserting at 0 puts each higher ancestor above the earlier ones; the status goes along
        // as the item's data.
        ancestorsCombo->insertItem(0, text, int(walk.m_Status));
        if (level <= 0)
            break;
    }
    // With no ancestors this is -1, no selection.
    ancestorsCombo->setCurrentIndex(ancestorsCombo->count() - 1);
}

// Only the description goes through the field exchange; TransferData moves the other controls by
// hand.
void CProjectGeneralPage::DoDataExchange(CDataExchange& dx)
{
    CProjectSet* set = m_view->projects();
    DDX_FieldRichText(dx, descriptionEdit, set->m_Description, set);
}

// Returns true with nothing done when there is no record being edited or added, so true doesn't
// prove that values were moved. When saving, false means that the base transfer or the writing of
// a new record failed.
bool CProjectGeneralPage::TransferData(bool save)
{
    CProjectSet& set = *m_view->projects();
    if (!holdsData() || !set.IsOpen() || set.GetEditMode() == dbEditNone)
        return true;
    if (!save) {
        m_busy = true;
        // A record at level 0 is a top objective and has no parent. Clearing a leftover parent id
        // before the controls are filled keeps FillAncestors from listing a false ancestor.
        if (LongOrZero(set.m_Level) == 0 && LongOrZero(set.m_ParentID) != 0 && set.GetEditMode() != dbEditNone)
            set.m_ParentID = 0;
        const int level = LongOrZero(set.m_Level);
        const bool project = level == 0;
        nameEdit->setText(set.m_Name);
        kindLabel->setText(project ? ResString(kStrProjectGeneralObjective, 65) : ResString(kStrSubObjective, 64));
        levelLabel->setText(QString::number(level));
        int position = 1;
        const int siblings = set.GetSiblingPosition(LongOrZero(set.m_ID), &position);
        positionLabel->setText(QString::asprintf("%d / %d", position, siblings));
        QString stamp;
        changeDate->setText(set.m_ChangeDate.IsValid() ? FormatDateTime(stamp, set.m_ChangeDate.ToDateTime(), true) : QString());
        // A stored value beyond the word list shows as no selection. Saving skips an index of -1,
        // so such a value survives a load and save instead of being replaced.
        priorityCombo->setCurrentIndex(set.m_Priority < priorityCombo->count() ? set.m_Priority : -1);
        statusCombo->setCurrentIndex(set.m_Status < statusCombo->count() ? set.m_Status : -1);
        completeEdit->setText(QString::asprintf("%d%%", int(set.m_Complete)));
        hoursEdit->setText(FormatObjectiveHours(LongOrZero(set.m_Hours)));
        startEdit->setText(set.m_StartDate);
        stopEdit->setText(set.m_StopDate);
        FillAncestors();
        ancestorsCombo->setVisible(!project);
        const bool result = CMyPage::TransferData(false);
        m_busy = false;
        return result;
    }
    if (!CMyPage::TransferData(true))
        return false;
    set.m_Name = nameEdit->text().trimmed();
    if (priorityCombo->currentIndex() >= 0)
        set.m_Priority = quint8(priorityCombo->currentIndex());
    if (statusCombo->currentIndex() >= 0)
        set.m_Status = quint8(statusCombo->currentIndex());
    // "150%" is stored as 100, and "-5" or an empty box as 0; the bounds also keep the value
    // within the quint8.
    set.m_Complete = quint8(qBound(0, NumberIn(completeEdit->text()), 100));
    set.m_Hours = ParseObjectiveHours(hoursEdit->text());
    // An empty date box leaves the stored date as it is.
    if (!startEdit->text().trimmed().isEmpty() && startEdit->text() != set.m_StartDate)
        set.SetDateText(false, startEdit->text());
    // Text equal to the stored date is not handed to SetDateText again. The flag tells the two
    // dates apart: false for start, true for stop.
    if (!stopEdit->text().trimmed().isEmpty() && stopEdit->text() != set.m_StopDate)
        set.SetDateText(true, stopEdit->text());
    // A new record is written as soon as it has a name; until then its values stay in the set's
    // fields. The view then shows the record again as a stored one. For an existing record this
    // method only fills the fields and doesn't write them itself.
    if (set.GetEditMode() == dbEditAdd && !set.m_Name.isEmpty()) {
        if (!m_view->CommitNewRecord())
            return false;
        m_view->ShowRecord();
    }
    m_view->RefreshHeader();
    return true;
}

// Returns false during a load as well as on failure, so callers that stop on false also stay out
// of a running load.
bool CProjectGeneralPage::Save()
{
    if (m_busy || !holdsData())
        return false;
    return TransferData(true);
}

// Fills every control from the fields again, so text not yet saved is overwritten.
void CProjectGeneralPage::Reload()
{
    if (holdsData())
        TransferData(false);
}

// The save stores the new status but also the old percentage still in its box. The percentage that
// goes with the status is therefore set after it; set earlier, it would be overwritten.
void CProjectGeneralPage::ChooseStatus(int status)
{
    if (m_busy || !holdsData())
        return;
    statusCombo->setCurrentIndex(status);
    if (!Save())
        return;
    CProjectSet& set = *m_view->projects();
    set.m_Complete = quint8(CompleteForStatus(status, set.m_Complete));
    Reload();
}

// Saving first makes the step start from a percentage just typed, not from the last stored one.
// Here the status follows the percentage, the reverse of ChooseStatus.
void CProjectGeneralPage::StepComplete(bool up)
{
    if (!Save())
        return;
    CProjectSet& set = *m_view->projects();
    set.m_Complete = quint8(StepObjectiveComplete(set.m_Complete, up));
    set.m_Status = quint8(StatusForComplete(set.m_Status, set.m_Complete));
    Reload();
}

// The reload also tidies the box: a typed "150" is saved as 100 and comes back as "100%".
void CProjectGeneralPage::CompleteLeft()
{
    if (m_busy || !holdsData() || !Save())
        return;
    CProjectSet& set = *m_view->projects();
    set.m_Status = quint8(StatusForComplete(set.m_Status, set.m_Complete));
    Reload();
}

// Steps from the hours just typed, like StepComplete, but leaves status and percentage alone.
void CProjectGeneralPage::StepHours(bool up)
{
    if (!Save())
        return;
    CProjectSet& set = *m_view->projects();
    set.m_Hours = StepObjectiveHours(LongOrZero(set.m_Hours), up);
    Reload();
}

// The reload shows the date as the record now holds it. An emptied box gets its stored date back,
// since saving doesn't clear a date.
void CProjectGeneralPage::DateLeft()
{
    if (m_busy || !holdsData())
        return;
    if (Save())
        Reload();
}

// A relation that yields no id above 0, such as the parent of a top objective, leaves the view
// where it is.
bool CProjectGeneralPage::GoToRelation(int relation)
{
    CProjectSet& set = *m_view->projects();
    const int id = set.GetKey(LongOrZero(set.m_ID), relation);
    return id > 0 && m_view->GoToRecord(id, false);
}
