#include "views/research/ProjectPickDialog.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/ProjectSet.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

enum : int {
    kStrStatuses = 1931,
    kStrPriorities = 548,
    kStrAny = 42426,         // (any)
    kStrDepths = 42427,      // (any);projects;level 1 and up;...
    kStrChanged = 42428,
    kStrStarted = 42429,
    kStrWithin = 42430,
    kStrChildren = 42431,
    kStrResearchLinks = 42432,
    kStrStatusTip = 42414,
    kStrDepth = 1887,
    kStrObjective = 571,
};

QLineEdit* AddEdit(QWidget* owner, const char* id, QGridLayout* area, int row, int column, int labelId)
{
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QString::fromLatin1(id));
    auto* label = new QLabel(ResString(labelId), owner);
    label->setBuddy(edit);
    area->addWidget(label, row, column);
    area->addWidget(edit, row, column + 1);
    return edit;
}

int ParseFilterDate(const QString& typed, QString& stored)
{
    stored = typed.trimmed();
    if (stored.isEmpty())
        return 0;
    const int sortDate = ParseDate(stored);
    if (sortDate == 0)
        stored.clear();
    return sortDate;
}

} // namespace

CProjectPickDialog::CProjectPickDialog(QWidget* parent)
    : CResearchPicker(kTemplateId, Controls{true, false, true, false, false}, parent)
{
    m_VirtualList = false;
    m_RecordType = QStringLiteral("J");
    m_ColumnWidthSlots = {105, 106, 107, 108};
    QGridLayout* area = FilterArea();
    m_ChangeEdit = AddEdit(this, "1235", area, 1, 0, kStrChanged);
    m_StartEdit = AddEdit(this, "2047", area, 1, 2, kStrStarted);
    const QString any = ResString(kStrAny);
    m_PriorityCombo = new QComboBox(this);
    m_PriorityCombo->setObjectName(QStringLiteral("1099"));
    m_PriorityCombo->addItem(any);
    m_PriorityCombo->addItems(ResString(kStrPriorities).split(QLatin1Char(';')));
    m_StatusCombo = new QComboBox(this);
    m_StatusCombo->setObjectName(QStringLiteral("1061"));
    m_StatusCombo->addItem(any);
    m_StatusCombo->addItems(ResString(kStrStatuses).split(QLatin1Char(';')));
    m_DepthCombo = new QComboBox(this);
    m_DepthCombo->setObjectName(QStringLiteral("1064"));
    m_DepthCombo->addItems(ResString(kStrDepths).split(QLatin1Char(';')));
    area->addWidget(m_PriorityCombo, 2, 0, 1, 2);
    area->addWidget(m_StatusCombo, 2, 2);
    area->addWidget(m_DepthCombo, 2, 3);
    m_SubtreeEdit = new CMyEdit(this);
    m_SubtreeEdit->setObjectName(QStringLiteral("2051"));
    area->addWidget(new QLabel(ResString(kStrWithin), this), 3, 0);
    area->addWidget(m_SubtreeEdit, 3, 1, 1, 3);
    m_ChildrenEdit = AddEdit(this, "1660", area, 4, 0, kStrChildren);
    m_ResearchEdit = AddEdit(this, "1662", area, 4, 2, kStrResearchLinks);
    m_PriorityCombo->setPlaceholderText(ResString(1834));
    m_StatusCombo->setPlaceholderText(ResString(kStrStatusTip));
    m_DepthCombo->setPlaceholderText(ResString(kStrDepth));
    for (QComboBox* combo : {m_PriorityCombo, m_StatusCombo, m_DepthCombo}) {
        combo->setCurrentIndex(-1);
        connect(combo, &QComboBox::activated, this, [this] { OnFilterChanged(); });
    }
    for (QLineEdit* edit : {m_ChangeEdit, m_StartEdit, m_ChildrenEdit, m_ResearchEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this] { OnFilterChanged(); });
    connect(m_SubtreeEdit, &CMyEdit::notify, this, [this](int code, int) {
        if (code == kNotifyValueChanged)
            OnFilterChanged();
    });
}

bool CProjectPickDialog::OnInitDialog()
{
    m_SubtreeEdit->SetDocument(m_Document);
    m_SubtreeEdit->SetLinkType(LinkFlags::kLinkObjectives | LinkFlags::kNoCreate);
    if (!CPickDialog::OnInitDialog())
        return false;
    CMyListCtrl& list = List();
    list.SetRowRecordKind(56);
    list.InsertTypedColumn(CMyListCtrl::kCellText, 0, QString(), 80, ResString(kStrStatusTip));
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kOpenBits | LinkFlags::kStretch, 41523, 323);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, 0, kStrDepth, 50);
    if (m_BrowseListMode && (m_SavedFilterPresent || (m_SavedExtra && m_SavedExtra->IsActive())))
        RestoreFilter();
    RefreshList(false);
    return true;
}

void CProjectPickDialog::RefreshList(bool read)
{
    if (read) {
        CPickDialog::RefreshList(true);
        m_Extra.changeSortDate = ParseFilterDate(m_ChangeEdit->text(), m_Extra.changeText);
        m_Extra.startSortDate = ParseFilterDate(m_StartEdit->text(), m_Extra.startText);
        // Choosing "any" leaves no choice.
        for (QComboBox* combo : {m_PriorityCombo, m_StatusCombo, m_DepthCombo}) {
            if (combo->currentIndex() == 0)
                combo->setCurrentIndex(-1);
        }
        m_Extra.priorityChoice = m_PriorityCombo->currentIndex();
        m_Extra.statusChoice = m_StatusCombo->currentIndex();
        m_Extra.depthChoice = m_DepthCombo->currentIndex();
        m_Extra.subtreeOf = m_SubtreeEdit->GetLinkedRecord();
        m_Extra.childrenCount = m_ChildrenEdit->text().trimmed();
        m_Extra.researchCount = m_ResearchEdit->text().trimmed();
        return;
    }
    ShowExtraFilter();
    m_Rows.clear();
    if (!m_Document || !m_Document->GetDatabase()) {
        FillList({}, [](int) { return false; }, 2, ResString(416));
        return;
    }
    DbDatabase& db = *m_Document->GetDatabase();
    CProjectSet set(&db);
    set.OpenChecked();
    FillList(FindObjectives(db, m_IdFilter, m_NameFilter, m_Extra), [&](int id) {
        if (!set.FindByID(id))
            return false;
        m_Rows.insert(id, Row{set.m_Status, set.GetDisplayName(), LongOrZero(set.m_Level)});
        return true;
    }, 2, ResString(416));
}

QString CProjectPickDialog::GetItemText(int row, int column)
{
    const int id = List().GetRowData(row);
    if (column == 0)
        return id > 0 ? QString::number(id) : QString();
    const auto found = m_Rows.constFind(id);
    if (found == m_Rows.constEnd())
        return QString();
    switch (column) {
    case 1: return ResString(kStrStatuses).split(QLatin1Char(';')).value(found->status);
    case 2: return found->name;
    case 3: return found->level == 0 ? ResString(kStrObjective) : QString::number(found->level);
    default: return QString();
    }
}

void CProjectPickDialog::ShowExtraFilter()
{
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    m_ChangeEdit->setText(m_Extra.changeSortDate ? FormatDate(m_Extra.changeSortDate, m_Extra.changeText, 0) : QString());
    m_StartEdit->setText(m_Extra.startSortDate ? FormatDate(m_Extra.startSortDate, m_Extra.startText, 0) : QString());
    m_SubtreeEdit->SetLinkedRecord(m_Extra.subtreeOf);
    m_SettingControls = wasSetting;
}

bool CProjectPickDialog::HasExtraFilter()
{
    return m_Extra.IsActive();
}

bool CProjectPickDialog::SaveFilter()
{
    return KeepFilter(m_Extra, m_SavedExtra);
}

void CProjectPickDialog::RestoreFilter()
{
    if (m_SavedExtra)
        m_Extra = *m_SavedExtra;
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    m_PriorityCombo->setCurrentIndex(m_Extra.priorityChoice);
    m_StatusCombo->setCurrentIndex(m_Extra.statusChoice);
    m_DepthCombo->setCurrentIndex(m_Extra.depthChoice);
    m_ChildrenEdit->setText(m_Extra.childrenCount);
    m_ResearchEdit->setText(m_Extra.researchCount);
    m_SettingControls = wasSetting;
    ShowExtraFilter();
    CPickDialog::RestoreFilter();
}

void CProjectPickDialog::ClearFilter()
{
    m_Extra = ObjectivePickFilter{};
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    for (QLineEdit* edit : {m_ChangeEdit, m_StartEdit, m_ChildrenEdit, m_ResearchEdit})
        edit->clear();
    for (QComboBox* combo : {m_PriorityCombo, m_StatusCombo, m_DepthCombo})
        combo->setCurrentIndex(-1);
    m_SubtreeEdit->SetLinkedRecord(0);
    m_SubtreeEdit->clear();
    m_SettingControls = wasSetting;
    CPickDialog::ClearFilter();
}
