/*
 * Lists research targets that match an id, a name and the extra filter held in m_Extra. The
 * constructor builds the filter controls, ReadExtraFilter copies them into m_Extra, and
 * ListMatches queries with it and keeps each target's display name in m_Names, from which CellText
 * answers. The base class decides when these steps run.
 */
#include "views/research/ResearchPickDialog.h"

#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/ResearchSet.h"
#include "ui/controls/LinkFlags.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace {

enum : int {
    kStrResearchPickAny = 42426,
    kStrResearchPickMainKinds = 42435,
    kStrResearchPickSubKinds = 42436,
    kStrResearchPickChanged = 42428,
    kStrLinks = 42449,
    kStrSearches = 42450,
    kStrMainId = 42451,
    kStrSubId = 42452,
    kStrResearchPickNoneFound = 2403,
};

} // namespace

CResearchPickDialog::CResearchPickDialog(QWidget* parent)
    : CResearchFilterPicker(kTemplateId, true, parent)
{
    m_RecordType = QStringLiteral("K");
    m_ColumnWidthSlots = {129, 130};
    m_EmptyTextId = kStrResearchPickNoneFound;
    // Each labelled edit takes two grid columns, its label at the given one and the edit at the
    // next. Row 2 thus holds the two kind combos in columns 0 and 1 and the searches label and
    // edit in 2 and 3.
    m_ChangeEdit = AddFilterEdit(u"changeEdit", 1235, 1, 0, ResString(kStrResearchPickChanged));
    m_LinksEdit = AddFilterEdit(u"linksEdit", 1660, 1, 2, ResString(kStrLinks));
    m_SearchesEdit = AddFilterEdit(u"searchesEdit", 1040, 2, 2, ResString(kStrSearches));
    m_MainIdEdit = AddFilterEdit(u"mainIdEdit", 1041, 3, 0, ResString(kStrMainId));
    m_SubIdEdit = AddFilterEdit(u"subIdEdit", 1662, 3, 2, ResString(kStrSubId));
    // This entry comes first in both combos, so the kinds from the string start at index 1: a
    // string "A;B" gives A index 1 and B index 2. The base turns index 0 into -1 before the filter
    // is read.
    const QString any = ResString(kStrResearchPickAny);
    m_MainKindCombo = AddFilterCombo(u"mainKindCombo", 1061, QStringList{any} + ResString(kStrResearchPickMainKinds).split(QLatin1Char(';')),
        ResString(42437));
    m_SubKindCombo = AddFilterCombo(u"subKindCombo", 1100, QStringList{any} + ResString(kStrResearchPickSubKinds).split(QLatin1Char(';')),
        ResString(42438));
    FilterArea()->addWidget(m_MainKindCombo, 2, 0);
    FilterArea()->addWidget(m_SubKindCombo, 2, 1);
}

void CResearchPickDialog::AddColumns(CMyListCtrl& list)
{
    list.SetRowRecordKind(59);
    // The only column added after the id column, hence column 1, the one CellText answers for.
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kOpenBits | LinkFlags::kStretch, 41523, 395);
}

void CResearchPickDialog::ReadExtraFilter()
{
    m_Extra.changeSortDate = ReadFilterDate(*m_ChangeEdit, m_Extra.changeText);
    m_Extra.linksCount = m_LinksEdit->text().trimmed();
    m_Extra.searchesCount = m_SearchesEdit->text().trimmed();
    m_Extra.mainIdText = m_MainIdEdit->text().trimmed();
    m_Extra.subIdText = m_SubIdEdit->text().trimmed();
    m_Extra.mainKindChoice = m_MainKindCombo->currentIndex();
    m_Extra.subKindChoice = m_SubKindCombo->currentIndex();
}

void CResearchPickDialog::ListMatches(DbDatabase& db)
{
    // Names from the query before would otherwise stay in the hash.
    m_Names.clear();
    CResearchSet set(&db);
    set.OpenChecked();
    FillList(FindResearchTargets(db, m_IdFilter, m_NameFilter, m_Extra), [&](int id) {
        // An id without a record gets no row, since FillList skips ids for which this returns
        // false.
        if (!set.FindByID(id))
            return false;
        m_Names.insert(id, set.GetDisplayName());
        return true;
    });
}

QString CResearchPickDialog::CellText(int id, int column) const
{
    return column == 1 ? m_Names.value(id) : QString();
}

void CResearchPickDialog::ShowExtraFilter()
{
    // A sort date of 0 empties the edit, so text that gave no date disappears before the query.
    m_ChangeEdit->setText(m_Extra.changeSortDate ? FormatDate(m_Extra.changeSortDate, QString(), 0) : QString());
}

void CResearchPickDialog::ShowSavedChoices()
{
    m_LinksEdit->setText(m_Extra.linksCount);
    m_SearchesEdit->setText(m_Extra.searchesCount);
    m_MainIdEdit->setText(m_Extra.mainIdText);
    m_SubIdEdit->setText(m_Extra.subIdText);
    m_MainKindCombo->setCurrentIndex(m_Extra.mainKindChoice);
    m_SubKindCombo->setCurrentIndex(m_Extra.subKindChoice);
}

int CResearchPickDialog::AddRecord(DbDatabase& db, const QString& typed)
{
    CResearchSet set(&db);
    // A set that does not open gives 0, which OnAdd takes as nothing added and leaves the dialog
    // open.
    return set.OpenChecked() ? set.FindOrAddByText(typed, true, true) : 0;
}
