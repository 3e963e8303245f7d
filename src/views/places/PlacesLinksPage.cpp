#include "views/places/PlacesLinksPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/ViewKind.h"
#include "places/PlaceLookups.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"
#include "ui/tabs/LinksTab.h"
#include "views/places/PlacesView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QTableWidget>

namespace {

constexpr int kPlacesLinksTemplateId = 1630;
enum : int {
    kStrPlacesLinksCaption = 42822,
    kStrAllNames = 42823,
    kStrVariantNames = 42824,
    kStrPlacesLinksKinds = 42825,
};
constexpr int kHeaders[5] = {1796, 1835, 1868, 1869, 41523};
constexpr int kWidths[5] = {60, 65, 110, 100, 210};

} // namespace

CPlacesLinksPage::CPlacesLinksPage(CPlacesView* view)
    : CMyPage(kPlacesLinksTemplateId, ResString(kStrPlacesLinksCaption))
    , m_view(view)
{
    nameCombo = new QComboBox(this);
    nameCombo->setObjectName(QStringLiteral("1848"));
    kindCombo = new QComboBox(this);
    kindCombo->setObjectName(QStringLiteral("1810"));
    referenceList = new QTableWidget(0, 5, this);
    referenceList->setObjectName(QStringLiteral("1258"));
    QStringList headers;
    for (int column = 0; column < 5; ++column) {
        headers << ResString(kHeaders[column]);
        referenceList->setColumnWidth(column, kWidths[column]);
    }
    referenceList->setHorizontalHeaderLabels(headers);
    // The last column (the name) takes the room the list has over.
    referenceList->horizontalHeader()->setStretchLastSection(true);
    referenceList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    referenceList->setSelectionBehavior(QAbstractItemView::SelectRows);
    referenceList->verticalHeader()->hide();
    auto* grid = new QGridLayout(this);
    grid->addWidget(nameCombo, 0, 0);
    grid->addWidget(kindCombo, 0, 1);
    grid->addWidget(referenceList, 1, 0, 1, 2);
    grid->setRowStretch(1, 1);
    connect(nameCombo, &QComboBox::activated, this, [this] { FillList(); });
    connect(kindCombo, &QComboBox::activated, this, [this] { FillList(); });
    connect(referenceList, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OpenRow(row); });
}

void CPlacesLinksPage::SetupControls()
{
    kindCombo->clear();
    kindCombo->addItems(ResString(kStrPlacesLinksKinds).split(QLatin1Char(';')));
    kindCombo->setCurrentIndex(0);
}

int CPlacesLinksPage::NameFilter() const
{
    const int index = nameCombo->currentIndex();
    if (index == 1)
        return -1;
    return index >= 2 && index - 2 < m_nameIds.size() ? m_nameIds.at(index - 2) : 0;
}

int CPlacesLinksPage::KindBits() const
{
    const int index = kindCombo->currentIndex();
    return index >= 1 && index <= 7 ? 1 << index : kPlaceRefAll;
}

void CPlacesLinksPage::FillNameFilter(int selection)
{
    const int placeId = m_view->GetShownID();
    nameCombo->clear();
    nameCombo->addItem(ResString(kStrAllNames));
    nameCombo->addItem(ResString(kStrVariantNames));
    m_nameIds = placeId > 0 ? NamesOfPlace(*m_view->places()->GetDatabase(), placeId) : QList<int>();
    if (placeId > 0) {
        CPlacesNamesSet names(m_view->places()->GetDatabase());
        names.Open();
        for (int id : m_nameIds)
            nameCombo->addItem(names.GetFullName(id, -1, kPlaceShowWellknown), id);
    }
    nameCombo->setCurrentIndex(selection >= 0 && selection < nameCombo->count() ? selection : 0);
    nameCombo->setEnabled(m_nameIds.size() > 1);
    FillList();
}

int CPlacesLinksPage::FillList()
{
    referenceList->setRowCount(0);
    m_rows.clear();
    const int placeId = m_view->GetShownID();
    if (placeId <= 0)
        return 0;
    QList<PlaceReferenceRow>& rows = m_rows;
    const int count =
        ListPlaceReferences(*m_view->places()->GetDatabase(), placeId, NameFilter(), KindBits(), 0, &rows);
    referenceList->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const PlaceReferenceRow& reference = rows.at(row);
        auto* idItem = new QTableWidgetItem(QString::number(reference.id));
        idItem->setData(Qt::UserRole, reference.itemData != 0 ? reference.itemData : reference.id);
        referenceList->setItem(row, 0, idItem);
        for (int column = 0; column < 4; ++column)
            referenceList->setItem(row, column + 1, new QTableWidgetItem(reference.texts.at(column)));
    }
    // The first columns show their texts whole (dates and templates run
    // longer than the widths they start with), never narrower than those.
    for (int column = 0; column < 4; ++column) {
        referenceList->resizeColumnToContents(column);
        if (referenceList->columnWidth(column) < kWidths[column])
            referenceList->setColumnWidth(column, kWidths[column]);
    }
    return count;
}

void CPlacesLinksPage::LoadRecord()
{
    const int placeId = m_view->GetShownID();
    const int keep = placeId == m_listedPlace ? nameCombo->currentIndex() : 0;
    m_listedPlace = placeId;
    FillNameFilter(keep);
    CMyPage::LoadRecord();
}

void CPlacesLinksPage::UpdateSheetTab()
{
    const int placeId = m_view->GetShownID();
    const bool any = placeId > 0
        && ListPlaceReferences(*m_view->places()->GetDatabase(), placeId, 0, kPlaceRefAll,
               kPlaceRefCountOnly | kPlaceRefStopAtFirst, nullptr) > 0;
    SetTabMark(any ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

PlaceRefTarget CPlacesLinksPage::TargetOfRow(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return TargetOfReference(*m_view->places()->GetDatabase(), m_rows.at(row));
}

bool CPlacesLinksPage::OpenRow(int row)
{
    const PlaceRefTarget target = TargetOfRow(row);
    if (target.viewKind < 0)
        return false;
    if (target.viewKind == kViewPlaces && target.page < 0)
        return m_view->GoToRecord(target.recordId, false);
    return CLinksTab::OpenInWindow(*m_view, target.viewKind, target.recordId, target.page, target.subId);
}
