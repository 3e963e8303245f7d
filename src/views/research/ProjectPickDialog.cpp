/*
 * Builds the filter controls of an objective picker and lists the objectives that match them.
 * ReadExtraFilter copies the controls into m_Extra, and ListMatches hands that to FindObjectives
 * together with the id and name filters. The values to display are kept in m_Rows, from which
 * CellText answers for each cell. ShowExtraFilter and ShowSavedChoices go the other way and put
 * m_Extra back into the controls, so a new filter field has to be added on both sides.
 */
#include "views/research/ProjectPickDialog.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/ProjectSet.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

enum : int {
    kStrProjectPickStatuses = 1931,
    kStrProjectPickPriorities = 548,
    kStrProjectPickAny = 42426,         // (any)
    kStrDepths = 42427,      // (any);projects;level 1 and up;...
    kStrProjectPickChanged = 42428,
    kStrStarted = 42429,
    kStrWithin = 42430,
    kStrChildren = 42431,
    kStrResearchLinks = 42432,
    kStrStatusTip = 42414,
    kStrDepth = 1887,
    kStrProjectPickObjective = 571,
};

} // namespace

CProjectPickDialog::CProjectPickDialog(QWidget* parent)
    : CResearchFilterPicker(kTemplateId, false, parent)
{
    m_RecordType = QStringLiteral("J");
    m_ColumnWidthSlots = {105, 106, 107, 108};
    m_EmptyColumn = 2;
    m_ChangeEdit = AddFilterEdit(u"changeEdit", 1235, 1, 0, ResString(kStrProjectPickChanged));
    m_StartEdit = AddFilterEdit(u"startEdit", 2047, 1, 2, ResString(kStrStarted));
    const QString any = ResString(kStrProjectPickAny);
    m_PriorityCombo = AddFilterCombo(u"priorityCombo", 1099, QStringList{any} + ResString(kStrProjectPickPriorities).split(QLatin1Char(';')),
        ResString(1834));
    // The entry for any status is put in front, which shifts the choices by one against the stored
    // values: status 0 is choice 1, and status 2 is choice 3. The priority list above is built the
    // same way.
    m_StatusCombo = AddFilterCombo(u"statusCombo", 1061, QStringList{any} + ResString(kStrProjectPickStatuses).split(QLatin1Char(';')),
        ResString(kStrStatusTip));
    // This string already begins with its own entry for any depth, so none is put in front here.
    m_DepthCombo = AddFilterCombo(u"depthCombo", 1064, ResString(kStrDepths).split(QLatin1Char(';')), ResString(kStrDepth));
    QGridLayout* area = FilterArea();
    area->addWidget(m_PriorityCombo, 2, 0, 1, 2);
    area->addWidget(m_StatusCombo, 2, 2);
    area->addWidget(m_DepthCombo, 2, 3);
    m_SubtreeEdit = new CMyEdit(this);
    NameControl(m_SubtreeEdit, u"subtreeEdit", 2051);
    area->addWidget(new QLabel(ResString(kStrWithin), this), 3, 0);
    area->addWidget(m_SubtreeEdit, 3, 1, 1, 3);
    m_ChildrenEdit = AddFilterEdit(u"childrenEdit", 1660, 4, 0, ResString(kStrChildren));
    m_ResearchEdit = AddFilterEdit(u"researchEdit", 1662, 4, 2, ResString(kStrResearchLinks));
    // The subtree field is made here and not by AddFilterEdit, so its changes reach
    // OnFilterChanged through this connection. Other notification codes do not touch the filter.
    connect(m_SubtreeEdit, &CMyEdit::notify, this, [this](int code, int) {
        if (code == kNotifyValueChanged)
            OnFilterChanged();
    });
}

bool CProjectPickDialog::OnInitDialog()
{
    // The document is assigned by the caller after construction, so the field can receive it only
    // now and not in the constructor.
    m_SubtreeEdit->SetDocument(m_Document);
    m_SubtreeEdit->SetLinkType(LinkFlags::kLinkObjectives | LinkFlags::kNoCreate);
    return CResearchFilterPicker::OnInitDialog();
}

void CProjectPickDialog::AddColumns(CMyListCtrl& list)
{
    list.SetRowRecordKind(56);
    // CellText knows these columns as 1, 2 and 3, so their order here and its cases must change
    // together.
    list.InsertTypedColumn(CMyListCtrl::kCellText, 0, QString(), 80, ResString(kStrStatusTip));
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kOpenBits | LinkFlags::kStretch, 41523, 323);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, 0, kStrDepth, 50);
}

void CProjectPickDialog::ReadExtraFilter()
{
    // A date is kept as a sort value and a text, because ShowExtraFilter needs both to format it
    // again.
    m_Extra.changeSortDate = ReadFilterDate(*m_ChangeEdit, m_Extra.changeText);
    m_Extra.startSortDate = ReadFilterDate(*m_StartEdit, m_Extra.startText);
    m_Extra.priorityChoice = m_PriorityCombo->currentIndex();
    m_Extra.statusChoice = m_StatusCombo->currentIndex();
    m_Extra.depthChoice = m_DepthCombo->currentIndex();
    m_Extra.subtreeOf = m_SubtreeEdit->GetLinkedRecord();
    // The counts stay text instead of becoming numbers, so an empty field remains distinct from 0.
    m_Extra.childrenCount = m_ChildrenEdit->text().trimmed();
    m_Extra.researchCount = m_ResearchEdit->text().trimmed();
}

void CProjectPickDialog::ListMatches(DbDatabase& db)
{
    m_Rows.clear();
    CProjectSet set(&db);
    set.OpenChecked();
    // One open set serves all the ids. Its values are copied to m_Rows because the set is gone
    // once this method returns, while CellText still has to answer. An id whose record is not
    // found returns false and gets no entry.
    FillList(FindObjectives(db, m_IdFilter, m_NameFilter, m_Extra), [&](int id) {
        if (!set.FindByID(id))
            return false;
        m_Rows.insert(id, Row{set.m_Status, set.GetDisplayName(), LongOrZero(set.m_Level)});
        return true;
    });
}

QString CProjectPickDialog::CellText(int id, int column) const
{
    const auto found = m_Rows.constFind(id);
    if (found == m_Rows.constEnd())
        return QString();
    switch (column) {
    // value() gives an empty string for a status beyond the end of the list, so an unexpected
    // number leaves the cell blank.
    case 1: return ResString(kStrProjectPickStatuses).split(QLatin1Char(';')).value(found->status);
    case 2: return found->name;
    // Level 0 is shown as a word and deeper levels as their number, so level 2 reads "2". A null
    // level was stored as 0 and reads like a project.
    case 3: return found->level == 0 ? ResString(kStrProjectPickObjective) : QString::number(found->level);
    default: return QString();
    }
}

void CProjectPickDialog::ShowExtraFilter()
{
    // A sort date of 0 means that no date is set and leaves the field empty.
    m_ChangeEdit->setText(m_Extra.changeSortDate ? FormatDate(m_Extra.changeSortDate, m_Extra.changeText, 0) : QString());
    m_StartEdit->setText(m_Extra.startSortDate ? FormatDate(m_Extra.startSortDate, m_Extra.startText, 0) : QString());
    m_SubtreeEdit->SetLinkedRecord(m_Extra.subtreeOf);
}

void CProjectPickDialog::ShowSavedChoices()
{
    // Choices are restored by position, so a change in the order of the entries would change what
    // a kept filter selects.
    m_PriorityCombo->setCurrentIndex(m_Extra.priorityChoice);
    m_StatusCombo->setCurrentIndex(m_Extra.statusChoice);
    m_DepthCombo->setCurrentIndex(m_Extra.depthChoice);
    m_ChildrenEdit->setText(m_Extra.childrenCount);
    m_ResearchEdit->setText(m_Extra.researchCount);
}

void CProjectPickDialog::ClearOtherControls()
{
    // The link and the text are cleared separately, so that text typed without a linked record
    // goes too.
    m_SubtreeEdit->SetLinkedRecord(0);
    m_SubtreeEdit->clear();
}
