#include "views/research/ResearchPickDialog.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/StringLoader.h"
#include "model/RecordsetOwner.h"
#include "model/ResearchSet.h"
#include "ui/controls/LinkFlags.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

enum : int {
    kStrAny = 42426,
    kStrMainKinds = 42435,
    kStrSubKinds = 42436,
    kStrChanged = 42428,
    kStrLinks = 42449,
    kStrSearches = 42450,
    kStrMainId = 42451,
    kStrSubId = 42452,
    kStrNoneFound = 2403,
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

QComboBox* KindCombo(QWidget* owner, const char* id, int wordsId, int placeholderId)
{
    auto* combo = new QComboBox(owner);
    combo->setPlaceholderText(ResString(placeholderId));
    combo->setObjectName(QString::fromLatin1(id));
    combo->addItem(ResString(kStrAny));
    combo->addItems(ResString(wordsId).split(QLatin1Char(';')));
    combo->setCurrentIndex(-1);
    return combo;
}

} // namespace

CResearchPickDialog::CResearchPickDialog(QWidget* parent)
    : CResearchPicker(kTemplateId, Controls{true, false, true, true, false}, parent)
{
    m_VirtualList = false;
    m_RecordType = QStringLiteral("K");
    m_AddButtonManaged = false;
    m_ColumnWidthSlots = {129, 130};
    QGridLayout* area = FilterArea();
    m_ChangeEdit = AddEdit(this, "1235", area, 1, 0, kStrChanged);
    m_LinksEdit = AddEdit(this, "1660", area, 1, 2, kStrLinks);
    m_SearchesEdit = AddEdit(this, "1040", area, 2, 2, kStrSearches);
    m_MainIdEdit = AddEdit(this, "1041", area, 3, 0, kStrMainId);
    m_SubIdEdit = AddEdit(this, "1662", area, 3, 2, kStrSubId);
    m_MainKindCombo = KindCombo(this, "1061", kStrMainKinds, 42437);
    m_SubKindCombo = KindCombo(this, "1100", kStrSubKinds, 42438);
    area->addWidget(m_MainKindCombo, 2, 0);
    area->addWidget(m_SubKindCombo, 2, 1);
    for (QLineEdit* edit : {m_ChangeEdit, m_LinksEdit, m_SearchesEdit, m_MainIdEdit, m_SubIdEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this] { OnFilterChanged(); });
    for (QComboBox* combo : {m_MainKindCombo, m_SubKindCombo})
        connect(combo, &QComboBox::activated, this, [this] { OnFilterChanged(); });
    disconnect(AddButton(), &QPushButton::clicked, this, nullptr);
    connect(AddButton(), &QPushButton::clicked, this, [this] { OnAdd(); });
}

bool CResearchPickDialog::OnInitDialog()
{
    if (!CPickDialog::OnInitDialog())
        return false;
    CMyListCtrl& list = List();
    list.SetRowRecordKind(59);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kOpenBits | LinkFlags::kStretch, 41523, 395);
    if (m_BrowseListMode && (m_SavedFilterPresent || (m_SavedExtra && m_SavedExtra->IsActive())))
        RestoreFilter();
    RefreshList(false);
    return true;
}

void CResearchPickDialog::RefreshList(bool read)
{
    if (read) {
        CPickDialog::RefreshList(true);
        m_Extra.changeText = m_ChangeEdit->text().trimmed();
        m_Extra.changeSortDate = m_Extra.changeText.isEmpty() ? 0 : ParseDate(m_Extra.changeText);
        m_Extra.linksCount = m_LinksEdit->text().trimmed();
        m_Extra.searchesCount = m_SearchesEdit->text().trimmed();
        m_Extra.mainIdText = m_MainIdEdit->text().trimmed();
        m_Extra.subIdText = m_SubIdEdit->text().trimmed();
        for (QComboBox* combo : {m_MainKindCombo, m_SubKindCombo}) {
            if (combo->currentIndex() == 0)
                combo->setCurrentIndex(-1);
        }
        m_Extra.mainKindChoice = m_MainKindCombo->currentIndex();
        m_Extra.subKindChoice = m_SubKindCombo->currentIndex();
        return;
    }
    ShowExtraFilter();
    m_Names.clear();
    if (!m_Document || !m_Document->GetDatabase()) {
        FillList({}, [](int) { return false; }, 1, ResString(kStrNoneFound));
        return;
    }
    CResearchSet set(m_Document->GetDatabase());
    set.OpenChecked();
    FillList(FindResearchTargets(*m_Document->GetDatabase(), m_IdFilter, m_NameFilter, m_Extra), [&](int id) {
        if (!set.FindByID(id))
            return false;
        m_Names.insert(id, set.GetDisplayName());
        return true;
    }, 1, ResString(kStrNoneFound));
}

QString CResearchPickDialog::GetItemText(int row, int column)
{
    const int id = List().GetRowData(row);
    if (column == 0)
        return id > 0 ? QString::number(id) : QString();
    return column == 1 ? m_Names.value(id) : QString();
}

void CResearchPickDialog::ShowExtraFilter()
{
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    m_ChangeEdit->setText(m_Extra.changeSortDate ? FormatDate(m_Extra.changeSortDate, QString(), 0) : QString());
    m_SettingControls = wasSetting;
}

bool CResearchPickDialog::HasExtraFilter()
{
    return m_Extra.IsActive();
}

bool CResearchPickDialog::SaveFilter()
{
    return KeepFilter(m_Extra, m_SavedExtra);
}

void CResearchPickDialog::RestoreFilter()
{
    if (m_SavedExtra)
        m_Extra = *m_SavedExtra;
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    m_LinksEdit->setText(m_Extra.linksCount);
    m_SearchesEdit->setText(m_Extra.searchesCount);
    m_MainIdEdit->setText(m_Extra.mainIdText);
    m_SubIdEdit->setText(m_Extra.subIdText);
    m_MainKindCombo->setCurrentIndex(m_Extra.mainKindChoice);
    m_SubKindCombo->setCurrentIndex(m_Extra.subKindChoice);
    m_SettingControls = wasSetting;
    ShowExtraFilter();
    CPickDialog::RestoreFilter();
}

void CResearchPickDialog::ClearFilter()
{
    m_Extra = ResearchPickFilter{};
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    for (QLineEdit* edit : {m_ChangeEdit, m_LinksEdit, m_SearchesEdit, m_MainIdEdit, m_SubIdEdit})
        edit->clear();
    m_MainKindCombo->setCurrentIndex(-1);
    m_SubKindCombo->setCurrentIndex(-1);
    m_SettingControls = wasSetting;
    CPickDialog::ClearFilter();
}

bool CResearchPickDialog::OnAdd()
{
    const QString typed = NameFilterEdit()->text().trimmed();
    if (typed.isEmpty() || !m_Document || !m_Document->GetDatabase())
        return false;
    CResearchSet set(m_Document->GetDatabase());
    if (!set.OpenChecked())
        return false;
    const int id = set.FindOrAddByText(typed, true, true);
    if (id <= 0)
        return false;
    m_ChosenID = id;
    m_Document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    EndDialog(kPickOne);
    return true;
}
