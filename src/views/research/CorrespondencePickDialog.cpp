/*
 * Builds the picker's extra filter controls, turns them into m_Extra and supplies the cells of the
 * result list. ReadExtraFilter collects the control values, ListMatches runs the query and caches
 * the records found in m_Rows, and CellText answers from that cache. ShowExtraFilter and
 * ShowSavedChoices go the other way, from m_Extra to the controls. The kind combo and the
 * correspondent edit belong together: when the kind changes, the edit must be given the same kind,
 * or it would look up the wrong sort of correspondent.
 */
#include "views/research/CorrespondencePickDialog.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/CorrespondenceSet.h"
#include "platform/db/DbDatabase.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "views/research/CorrespondentLink.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace {

enum : int {
    kStrAnyType = 41578,
    kStrCorrespondencePickTypeWords = 41632,
    kStrCorrespondencePickSubject = 1837,
    kStrCorrespondencePickCorrespondent = 1836,
    kStrCorrespondencePickTypeTip = 42400,
    kStrCorrespondencePickDirectionTip = 1816,
    kStrCorrespondencePickKinds = 42401,      // any;individual;place;researcher
    kStrCorrespondencePickDirections = 42402, // any;received;sent
    kStrSubjectWord = 42403,
};

// The filter's correspondent kind by the kind combo's index.
int FilterKindOfIndex(int index)
{
    // Index 0 (any), -1 (nothing chosen) and 3 all give the researcher kind, so the correspondent
    // edit has a kind to work with even when the kind filter is open.
    return index == 1 ? CCorrespondenceSet::kIndividual
        : index == 2  ? CCorrespondenceSet::kPlace
                      : CCorrespondenceSet::kResearcherType;
}

} // namespace

CCorrespondencePickDialog::CCorrespondencePickDialog(QWidget* parent)
    : CResearchFilterPicker(kTemplateId, false, parent)
{
    m_RecordType = QStringLiteral("Z");
    m_ColumnWidthSlots = {185, 186, 187, 188, 189, 190};
    m_EmptyColumn = 5;
    m_DateEdit = AddFilterEdit(u"dateEdit", 1356, 1, 0, ResString(41641) + QLatin1Char(':'));
    m_SubjectEdit = AddFilterEdit(u"subjectEdit", 1085, 1, 2, ResString(kStrSubjectWord));
    // The "(any)" entry goes first and shifts the type words by one: type 0 stands at combo index
    // 1.
    QStringList types{QLatin1Char('(') + ResString(kStrAnyType).toLower() + QLatin1Char(')')};
    types += ResString(kStrCorrespondencePickTypeWords).split(QLatin1Char(';'));
    m_TypeCombo = AddFilterCombo(u"typeCombo", 1810, types, ResString(kStrCorrespondencePickTypeTip));
    m_DirectionCombo = AddFilterCombo(u"directionCombo", 2210, ResString(kStrCorrespondencePickDirections).split(QLatin1Char(';')), ResString(kStrCorrespondencePickDirectionTip));
    m_KindCombo = AddFilterCombo(u"kindCombo", 2215, ResString(kStrCorrespondencePickKinds).split(QLatin1Char(';')), ResString(kStrCorrespondencePickCorrespondent));
    // The kind decides what the correspondent edit looks up before the query.
    disconnect(m_KindCombo, &QComboBox::activated, this, nullptr);
    // The disconnect above removes every connection from this signal to the dialog, so
    // OnKindChanged has to call OnFilterChanged itself.
    connect(m_KindCombo, &QComboBox::activated, this, [this](int index) { OnKindChanged(index); });
    m_CorrespondentEdit = new CMyEdit(this);
    NameControl(m_CorrespondentEdit, u"correspondentEdit", 2213);
    QGridLayout* area = FilterArea();
    area->addWidget(m_TypeCombo, 2, 0);
    area->addWidget(m_DirectionCombo, 2, 1);
    area->addWidget(m_KindCombo, 2, 2);
    area->addWidget(m_CorrespondentEdit, 2, 3);
    connect(m_CorrespondentEdit, &CMyEdit::notify, this, [this](int code, int) {
        if (code == kNotifyValueChanged)
            OnFilterChanged();
    });
}

bool CCorrespondencePickDialog::OnInitDialog()
{
    // The edit gets its document and starting kind before the base class initialises the dialog.
    // The researcher kind matches what FilterKindOfIndex gives for an unset combo.
    m_CorrespondentEdit->SetDocument(m_Document);
    SetCorrespondentKind(*m_CorrespondentEdit, CCorrespondenceSet::kResearcherType);
    return CResearchFilterPicker::OnInitDialog();
}

void CCorrespondencePickDialog::AddColumns(CMyListCtrl& list)
{
    // The five columns added here are numbers 1 to 5 in CellText; their order must match its
    // cases.
    list.SetRowRecordKind(44);
    list.InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrCorrespondencePickTypeTip), 60, ResString(kStrCorrespondencePickTypeTip));
    list.InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrCorrespondencePickDirectionTip), 70, ResString(kStrCorrespondencePickDirectionTip));
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kOpenBits, kStrCorrespondencePickCorrespondent, 130);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, 0, 41641, 80);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kStretch, kStrCorrespondencePickSubject, 140);
}

void CCorrespondencePickDialog::OnKindChanged(int index)
{
    m_FilterChanged = true;
    // Choosing "any" empties the combo, so kindIndex is read as -1. The call does not emit
    // activated, so this method is not entered again.
    if (index <= 0)
        m_KindCombo->setCurrentIndex(-1);
    // The edit must have its new kind before OnFilterChanged, which may lead to the filter being
    // read.
    SetCorrespondentKind(*m_CorrespondentEdit, FilterKindOfIndex(index));
    OnFilterChanged();
}

void CCorrespondencePickDialog::ReadExtraFilter()
{
    m_Extra.dateSortKey = ReadFilterDate(*m_DateEdit, m_Extra.dateText);
    m_Extra.subjectWord = m_SubjectEdit->text().trimmed();
    m_Extra.typeIndex = m_TypeCombo->currentIndex();
    m_Extra.directionIndex = m_DirectionCombo->currentIndex();
    m_Extra.kindIndex = m_KindCombo->currentIndex();
    // Read after kindIndex, because the kind decides how the edit's content is understood. Without
    // a document the lookup gets a null database.
    m_Extra.correspondent = CorrespondentOfEdit(*m_CorrespondentEdit, m_Document ? m_Document->GetDatabase() : nullptr,
        FilterKindOfIndex(m_Extra.kindIndex));
}

// The cache is emptied first, so CellText cannot answer with rows of an earlier query.
void CCorrespondencePickDialog::ListMatches(DbDatabase& db)
{
    m_Rows.clear();
    CCorrespondenceSet set(&db);
    set.OpenChecked();
    FillList(FindCorrespondence(db, m_IdFilter, m_NameFilter, m_Extra), [&](int id) {
        // An id whose record cannot be found is reported as false and gets no cached row.
        if (!set.FindByID(id))
            return false;
        m_Rows.insert(id, ReadCorrespondenceRow(set));
        return true;
    });
}

QString CCorrespondencePickDialog::CellText(int id, int column) const
{
    const auto found = m_Rows.constFind(id);
    if (found == m_Rows.constEnd())
        return QString();
    const QStringList types = ResString(kStrCorrespondencePickTypeWords).split(QLatin1Char(';'));
    switch (column) {
    // A type beyond the known words is shown as its number instead of an empty cell.
    case 1: return found->type >= 0 && found->type < types.size() ? types.at(found->type) : QString::number(found->type);
    // These words begin with "any", hence the + 1: direction "1" gives index 2, sent. An empty
    // direction converts to 0 and reads as received.
    case 2: return ResString(kStrCorrespondencePickDirections).split(QLatin1Char(';')).value(found->direction.toInt() + 1);
    case 3: return found->correspondentName;
    case 4: return found->date;
    case 5: return found->subject;
    default: return QString();
    }
}

void CCorrespondencePickDialog::ShowExtraFilter()
{
    // A sort key of 0 means no date filter and leaves the edit empty.
    m_DateEdit->setText(m_Extra.dateSortKey != 0 ? FormatDate(m_Extra.dateSortKey, m_Extra.dateText, 0) : QString());
}

void CCorrespondencePickDialog::ShowSavedChoices()
{
    m_SubjectEdit->setText(m_Extra.subjectWord);
    m_TypeCombo->setCurrentIndex(m_Extra.typeIndex);
    m_DirectionCombo->setCurrentIndex(m_Extra.directionIndex);
    m_KindCombo->setCurrentIndex(m_Extra.kindIndex);
    // Setting the combo index from code does not emit activated, so OnKindChanged does not run;
    // the edit is given its kind here, together with the saved correspondent.
    SetCorrespondentLink(*m_CorrespondentEdit, m_Document ? m_Document->GetDatabase() : nullptr,
        FilterKindOfIndex(m_Extra.kindIndex), m_Extra.correspondent);
}

void CCorrespondencePickDialog::ClearOtherControls()
{
    // Returns the edit to the kind it had when the dialog opened.
    SetCorrespondentKind(*m_CorrespondentEdit, CCorrespondenceSet::kResearcherType);
}
