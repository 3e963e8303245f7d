#include "views/research/CorrespondencePickDialog.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/StringLoader.h"
#include "model/CorrespondenceSet.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "views/research/CorrespondentLink.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

enum : int {
    kStrAnyType = 41578,
    kStrTypeWords = 41632,
    kStrSubject = 1837,
    kStrCorrespondent = 1836,
    kStrTypeTip = 42400,
    kStrDirectionTip = 1816,
    kStrKinds = 42401,      // any;individual;place;researcher
    kStrDirections = 42402, // any;received;sent
    kStrSubjectWord = 42403,
};

constexpr unsigned kListDateForm = 16;

// The filter's correspondent kind by the kind combo's index.
int KindOfIndex(int index)
{
    return index == 1 ? CCorrespondenceSet::kIndividual
        : index == 2  ? CCorrespondenceSet::kPlace
                      : CCorrespondenceSet::kResearcherType;
}

QLineEdit* AddEdit(QWidget* owner, const char* id, QGridLayout* area, int row, int column, const QString& label)
{
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QString::fromLatin1(id));
    auto* caption = new QLabel(label, owner);
    caption->setBuddy(edit);
    area->addWidget(caption, row, column);
    area->addWidget(edit, row, column + 1);
    return edit;
}

QComboBox* AddCombo(QWidget* owner, const char* id, QGridLayout* area, int row, int column, const QStringList& items)
{
    auto* combo = new QComboBox(owner);
    combo->setObjectName(QString::fromLatin1(id));
    combo->addItems(items);
    area->addWidget(combo, row, column);
    return combo;
}

} // namespace

CCorrespondencePickDialog::CCorrespondencePickDialog(QWidget* parent)
    : CResearchPicker(kTemplateId, Controls{true, false, true, false, false}, parent)
{
    m_VirtualList = false;
    m_RecordType = QStringLiteral("Z");
    m_ColumnWidthSlots = {185, 186, 187, 188, 189, 190};
    QGridLayout* area = FilterArea();
    m_DateEdit = AddEdit(this, "1356", area, 1, 0, ResString(41641) + QLatin1Char(':'));
    m_SubjectEdit = AddEdit(this, "1085", area, 1, 2, ResString(kStrSubjectWord));
    QStringList types{QLatin1Char('(') + ResString(kStrAnyType).toLower() + QLatin1Char(')')};
    types += ResString(kStrTypeWords).split(QLatin1Char(';'));
    m_TypeCombo = AddCombo(this, "1810", area, 2, 0, types);
    m_DirectionCombo = AddCombo(this, "2210", area, 2, 1, ResString(kStrDirections).split(QLatin1Char(';')));
    m_KindCombo = AddCombo(this, "2215", area, 2, 2, ResString(kStrKinds).split(QLatin1Char(';')));
    m_CorrespondentEdit = new CMyEdit(this);
    m_CorrespondentEdit->setObjectName(QStringLiteral("2213"));
    area->addWidget(m_CorrespondentEdit, 2, 3);
    m_TypeCombo->setPlaceholderText(ResString(kStrTypeTip));
    m_DirectionCombo->setPlaceholderText(ResString(kStrDirectionTip));
    m_KindCombo->setPlaceholderText(ResString(kStrCorrespondent));
    for (QComboBox* combo : {m_TypeCombo, m_DirectionCombo, m_KindCombo})
        combo->setCurrentIndex(-1);
    connect(m_DateEdit, &QLineEdit::editingFinished, this, [this] { OnFilterChanged(); });
    connect(m_SubjectEdit, &QLineEdit::editingFinished, this, [this] { OnFilterChanged(); });
    for (QComboBox* combo : {m_TypeCombo, m_DirectionCombo}) {
        connect(combo, &QComboBox::activated, this, [this] { OnFilterChanged(); });
    }
    connect(m_KindCombo, &QComboBox::activated, this, [this](int index) { OnKindChanged(index); });
    connect(m_CorrespondentEdit, &CMyEdit::notify, this, [this](int code, int) {
        if (code == kNotifyValueChanged)
            OnFilterChanged();
    });
}

bool CCorrespondencePickDialog::OnInitDialog()
{
    m_CorrespondentEdit->SetDocument(m_Document);
    SetCorrespondentKind(*m_CorrespondentEdit, CCorrespondenceSet::kResearcherType);
    if (!CPickDialog::OnInitDialog())
        return false;
    CMyListCtrl& list = List();
    list.SetRowRecordKind(44);
    list.InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrTypeTip), 60, ResString(kStrTypeTip));
    list.InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrDirectionTip), 70, ResString(kStrDirectionTip));
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kOpenBits, kStrCorrespondent, 130);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, 0, 41641, 80);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kStretch, kStrSubject, 140);
    if (m_BrowseListMode && (m_SavedFilterPresent || (m_SavedExtra && m_SavedExtra->IsActive())))
        RestoreFilter();
    RefreshList(false);
    return true;
}

void CCorrespondencePickDialog::OnKindChanged(int index)
{
    m_FilterChanged = true;
    if (index <= 0)
        m_KindCombo->setCurrentIndex(-1);
    SetCorrespondentKind(*m_CorrespondentEdit, KindOfIndex(index));
    OnFilterChanged();
}

void CCorrespondencePickDialog::RefreshList(bool read)
{
    if (read) {
        CPickDialog::RefreshList(true);
        QString date = m_DateEdit->text().trimmed();
        m_Extra.dateText.clear();
        m_Extra.dateSortKey = date.isEmpty() ? 0 : ParseDate(date);
        if (m_Extra.dateSortKey != 0)
            m_Extra.dateText = date;
        m_Extra.subjectWord = m_SubjectEdit->text().trimmed();
        // Choosing "any" leaves no choice.
        for (QComboBox* combo : {m_TypeCombo, m_DirectionCombo, m_KindCombo}) {
            if (combo->currentIndex() == 0)
                combo->setCurrentIndex(-1);
        }
        m_Extra.typeIndex = m_TypeCombo->currentIndex();
        m_Extra.directionIndex = m_DirectionCombo->currentIndex();
        m_Extra.kindIndex = m_KindCombo->currentIndex();
        m_Extra.correspondent = CorrespondentOfEdit(*m_CorrespondentEdit, m_Document ? m_Document->GetDatabase() : nullptr,
            KindOfIndex(m_Extra.kindIndex));
        return;
    }
    ShowExtraFilter();
    m_Rows.clear();
    if (!m_Document || !m_Document->GetDatabase()) {
        FillList({}, [](int) { return false; }, 5, ResString(416));
        return;
    }
    DbDatabase& db = *m_Document->GetDatabase();
    CCorrespondenceSet set(&db);
    set.OpenChecked();
    FillList(FindCorrespondence(db, m_IdFilter, m_NameFilter, m_Extra), [&](int id) {
        if (!set.FindByID(id))
            return false;
        m_Rows.insert(id, ReadCorrespondenceRow(set));
        return true;
    }, 5, ResString(416));
}

QString CCorrespondencePickDialog::GetItemText(int row, int column)
{
    const int id = List().GetRowData(row);
    if (column == 0)
        return id > 0 ? QString::number(id) : QString();
    const auto found = m_Rows.constFind(id);
    if (found == m_Rows.constEnd())
        return QString();
    const QStringList types = ResString(kStrTypeWords).split(QLatin1Char(';'));
    switch (column) {
    case 1: return found->type >= 0 && found->type < types.size() ? types.at(found->type) : QString::number(found->type);
    case 2: return ResString(kStrDirections).split(QLatin1Char(';')).value(found->direction.toInt() + 1);
    case 3: return found->correspondentName;
    case 4: return found->date;
    case 5: return found->subject;
    default: return QString();
    }
}

void CCorrespondencePickDialog::ShowExtraFilter()
{
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    m_DateEdit->setText(m_Extra.dateSortKey != 0 ? FormatDate(m_Extra.dateSortKey, m_Extra.dateText, 0) : QString());
    m_SettingControls = wasSetting;
}

bool CCorrespondencePickDialog::HasExtraFilter()
{
    return m_Extra.IsActive();
}

bool CCorrespondencePickDialog::SaveFilter()
{
    return KeepFilter(m_Extra, m_SavedExtra);
}

void CCorrespondencePickDialog::RestoreFilter()
{
    if (m_SavedExtra)
        m_Extra = *m_SavedExtra;
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    m_SubjectEdit->setText(m_Extra.subjectWord);
    m_TypeCombo->setCurrentIndex(m_Extra.typeIndex);
    m_DirectionCombo->setCurrentIndex(m_Extra.directionIndex);
    m_KindCombo->setCurrentIndex(m_Extra.kindIndex);
    SetCorrespondentLink(*m_CorrespondentEdit, m_Document ? m_Document->GetDatabase() : nullptr,
        KindOfIndex(m_Extra.kindIndex), m_Extra.correspondent);
    m_SettingControls = wasSetting;
    ShowExtraFilter();
    CPickDialog::RestoreFilter();
}

void CCorrespondencePickDialog::ClearFilter()
{
    m_Extra = CorrespondenceFilter{};
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    m_DateEdit->clear();
    m_SubjectEdit->clear();
    for (QComboBox* combo : {m_TypeCombo, m_DirectionCombo, m_KindCombo})
        combo->setCurrentIndex(-1);
    SetCorrespondentKind(*m_CorrespondentEdit, CCorrespondenceSet::kResearcherType);
    m_SettingControls = wasSetting;
    CPickDialog::ClearFilter();
}
