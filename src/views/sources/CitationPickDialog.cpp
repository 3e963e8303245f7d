/*
 * Lets the user pick citations from a virtual list narrowed by several filters. Work runs in two
 * passes of RefreshList: with true it copies the controls into m_Query, with false it queries the
 * ids into m_ListedIDs and sets the row count. A changed filter control or a new sort order has to
 * go through both, in that order, or the query would use old conditions. The list then asks
 * GetItemText for single cells, and describing texts are read on demand and kept in m_Texts until
 * the next query.
 */
#include "views/sources/CitationPickDialog.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/RecordTypes.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbDatabase.h"
#include "sources/CitationButtonState.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "views/sources/PickerTextOrder.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

enum : int {
    kStrNoRestriction = 41578,
    kStrDataItems = 41630,
    kStrCitationHeader = 41523,
    kStrCitationPickSource = 538,
    kStrCitationPickIndividual = 483,
    kStrCitationPickKind = 42026,
    kStrCitationPickLevel = 42027,
    kStrCount = 42028,
    kStrCitationPickLevels = 42029,
    kStrChooseCitations = 1803,
    kStrAdoptCitations = 1804,
};

constexpr int kDataItemCount = 39;

} // namespace

CCitationPickDialog::CCitationPickDialog(QWidget* parent)
    : CPickDialog(kTemplateId, Controls{true, false, true, false, false}, parent)
{
    m_RecordType = QStringLiteral("S");
    // In a virtual list the rows hold no text of their own; it is asked for by row and column
    // through GetItemText.
    m_VirtualList = true;
    QGridLayout* area = FilterArea();
    m_SourceEdit = new CMyEdit(this);
    NameControl(m_SourceEdit, u"sourceEdit", 1850);
    m_IndividualEdit = new CMyEdit(this);
    NameControl(m_IndividualEdit, u"individualEdit", 2190);
    m_KindCombo = new QComboBox(this);
    NameControl(m_KindCombo, u"kindCombo", 1810);
    m_LevelCombo = new QComboBox(this);
    NameControl(m_LevelCombo, u"levelCombo", 1099);
    m_CountEdit = new QLineEdit(this);
    NameControl(m_CountEdit, u"countEdit", 2189);
    m_CountEdit->setMaximumWidth(80);
    auto label = [this](int id) { return new QLabel(ResString(id, kResCapital | kResColon), this); };
    area->addWidget(label(kStrCitationPickKind), 1, 0);
    area->addWidget(m_KindCombo, 1, 1);
    area->addWidget(label(kStrCitationPickLevel), 1, 2);
    area->addWidget(m_LevelCombo, 1, 3);
    area->addWidget(label(kStrCount), 1, 4);
    area->addWidget(m_CountEdit, 1, 5);
    area->addWidget(label(kStrCitationPickIndividual), 2, 0);
    area->addWidget(m_IndividualEdit, 2, 1, 1, 5);
    area->addWidget(label(kStrCitationPickSource), 3, 0);
    area->addWidget(m_SourceEdit, 3, 1, 1, 5);
    for (QComboBox* combo : {m_KindCombo, m_LevelCombo})
        connect(combo, &QComboBox::activated, this, [this] { OnFilterChanged(); });
    connect(m_CountEdit, &QLineEdit::editingFinished, this, [this] {
        // The signal also comes when the field is merely left, so the text is compared with the
        // condition last read. Tabbing through an unchanged field thus starts no new query.
        if (m_CountEdit->text().trimmed() != m_Query.countCondition.trimmed())
            OnFilterChanged();
    });
    for (CMyEdit* edit : {m_SourceEdit, m_IndividualEdit}) {
        connect(edit, &QLineEdit::editingFinished, this, [this] { OnFilterChanged(); });
    }
}

CCitationPickDialog::~CCitationPickDialog() = default;

// Opens the citation set, prepares the edits and the caption, and then lets the base class build
// the dialog. The choices and the column are filled after that, and the saved filters are put back
// before the first query so that it already uses them.
bool CCitationPickDialog::OnInitDialog()
{
    DbDatabase* db = m_Document ? m_Document->GetDatabase() : nullptr;
    if (db) {
        m_Citations = std::make_unique<CCitationsSet>(db);
        // A set that does not open is dropped. RefreshList(false) and DescribingText test for the
        // null pointer and then do nothing or give an empty text.
        if (!m_Citations->OpenChecked())
            m_Citations.reset();
    }
    m_SourceEdit->SetDocument(m_Document);
    m_SourceEdit->SetLinkType(LinkFlags::kLinkSources | LinkFlags::kMustExist);
    m_IndividualEdit->SetDocument(m_Document);
    m_IndividualEdit->SetLinkType(LinkFlags::kLinkIndividuals | LinkFlags::kMustExist);
    m_IndividualEdit->SetTypeCode(LinkFlags::kCodeIndividuals);
    // Without a caller's title the picker says what it is for.
    if (m_Caption.isEmpty())
        m_Caption = ResString(kStrChooseCitations);
    if (!CPickDialog::OnInitDialog())
        return false;
    // The first choice restricts nothing.
    m_KindCombo->addItem(QLatin1Char('(') + ResString(kStrNoRestriction, kResLower) + QLatin1Char(')'));
    const QStringList kinds = ResString(kStrDataItems).split(QLatin1Char(';'));
    // A kind sits one position after its code because position 0 is the entry without restriction:
    // code 0 is at position 1, code 38 at position 39. A kind missing from the text list is shown
    // by its number.
    for (int code = 0; code < kDataItemCount; ++code)
        m_KindCombo->addItem(kinds.value(code, QString::number(code)));
    m_KindCombo->setCurrentIndex(-1);
    const QStringList levels = ResString(kStrCitationPickLevels).split(QLatin1Char(';'));
    m_LevelCombo->addItem(levels.value(0));
    for (int position = 1; position <= 5; ++position) {
        // Levels are listed from the highest down: position 1 stands for level 5, position 5 for
        // level 1. Whoever reads levelChoice must turn it back with 6 minus the position.
        const CitationButtonState state = CitationButtonStateOfLevel(6 - position);
        m_LevelCombo->addItem(QIcon::fromTheme(state.icon), levels.value(position, QString::number(6 - position)));
    }
    m_LevelCombo->setCurrentIndex(-1);
    List().InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, ResString(kStrCitationHeader, kResCapital), 395);
    List().SetColumnCompare(
        1, [this](int left, int right, int parameter) {
            // The compared values are citation ids, not row numbers. Citations with equal texts
            // fall back to the order of their ids, so the outcome does not depend on how the rows
            // lay before.
            const int order = CompareRowTexts(DescribingText(left), DescribingText(right), parameter);
            return order != 0 ? order : CompareRowIds(left, right, parameter);
        },
        1);
    // The rows follow a new order through a new query (OnListNotify).
    List().SetNoSort(true);
    // Outside a browse list, Use list hands the listed citations back.
    if (UseListButton() && !m_BrowseListMode)
        UseListButton()->setText(ResString(kStrAdoptCitations));
    // The rows are citations: the mark commands act on them.
    List().SetRowRecordKind(kTypeCitation);
    if (m_BrowseListMode && (m_SavedFilterPresent || (m_SavedCitationsPresent && *m_SavedCitationsPresent)))
        RestoreFilter();
    // The first call reads the controls, including filters just restored, and the second runs the
    // query with them.
    RefreshList(true);
    RefreshList(false);
    return true;
}

void CCitationPickDialog::RestoreFilter()
{
    if (m_SavedCitations && m_SavedCitationsPresent && *m_SavedCitationsPresent) {
        const CitationPickFilter& saved = *m_SavedCitations;
        // A saved 0 means no restriction and comes back as no selection (-1), the same state
        // RefreshList makes of position 0.
        m_KindCombo->setCurrentIndex(saved.kindChoice > 0 ? saved.kindChoice : -1);
        m_LevelCombo->setCurrentIndex(saved.levelChoice > 0 ? saved.levelChoice : -1);
        m_IndividualEdit->SetLinkedRecord(saved.individual);
        m_SourceEdit->SetLinkedRecord(saved.source);
        m_CountEdit->setText(saved.countCondition);
    }
    CPickDialog::RestoreFilter();
}

bool CCitationPickDialog::SaveFilter()
{
    // This asks the filters as last read into m_Query, not the controls; a control changed without
    // a RefreshList(true) would not be saved.
    const bool extra = m_Query.HasExtraFilter();
    if (m_SavedCitations) {
        *m_SavedCitations = m_Query;
        if (m_SavedCitationsPresent)
            *m_SavedCitationsPresent = extra;
    }
    // The base class saves its part first, so the flag set below stands whatever that call left in
    // it.
    const bool saved = CPickDialog::SaveFilter();
    // Any filter set makes the list handed back a filtered one.
    if (extra)
        m_SavedFilterPresent = true;
    return saved;
}

void CCitationPickDialog::RefreshList(bool read)
{
    if (read) {
        CPickDialog::RefreshList(true);
        // Position 0 of a choice restricts nothing: it reads as none.
        if (m_KindCombo->currentIndex() == 0)
            m_KindCombo->setCurrentIndex(-1);
        if (m_LevelCombo->currentIndex() == 0)
            m_LevelCombo->setCurrentIndex(-1);
        m_Query.kindChoice = qMax(0, m_KindCombo->currentIndex());
        m_Query.levelChoice = qMax(0, m_LevelCombo->currentIndex());
        // An emptied field means no restriction even if the edit still holds a linked record, so
        // the text is tested before the link is asked.
        m_Query.individual = m_IndividualEdit->text().trimmed().isEmpty() ? 0 : m_IndividualEdit->GetLinkedRecord();
        m_Query.source = m_SourceEdit->text().trimmed().isEmpty() ? 0 : m_SourceEdit->GetLinkedRecord();
        m_Query.countCondition = m_CountEdit->text().trimmed();
        return;
    }
    if (!m_Citations)
        return;
    m_Query.nameFilter = m_NameFilter.trimmed();
    m_Query.idFilter = m_IdFilter;
    bool descending = false;
    // Sorting counts as filtering here. With no filter set but the list sorted by describing text
    // (column 1), m_FilterActive becomes true and the ids come from FilterCitations, to be sorted
    // below. With column 0 and no filter, AllCitationIds delivers them already in order, and only
    // that path needs the direction.
    const int sortColumn = List().GetSortColumn(&descending);
    // Another order than the ids' is one the list makes of collected rows.
    m_FilterActive = !m_Query.nameFilter.isEmpty() || !m_Query.idFilter.trimmed().isEmpty() || HasExtraFilter()
        || sortColumn != 0;
    // Texts of the former list are dropped, so a citation edited in the meantime is described
    // anew.
    m_Texts.clear();
    {
        CWaitCursor wait;
        DbDatabase& db = *m_Citations->GetDatabase();
        // Unfiltered, the rows are the citations in id order.
        m_ListedIDs = m_FilterActive ? FilterCitations(db, m_Query) : AllCitationIds(db, descending);
    }
    SetListCount();
    if (m_FilterActive && !m_Empty)
        List().SortByColumn(-1000);
    CPickDialog::RefreshList(false);
}

QString CCitationPickDialog::GetItemText(int row, int column)
{
    // An empty list may still be asked for a row, so m_Empty and the range are tested before
    // m_ListedIDs is indexed.
    if (m_Empty || row < 0 || row >= m_ListedIDs.size())
        return {};
    const int id = m_ListedIDs[row];
    if (column == 0)
        return QString::number(id);
    if (column != 1 || !m_Citations)
        return {};
    return DescribingText(id);
}

QString CCitationPickDialog::DescribingText(int id)
{
    if (!m_Citations)
        return {};
    auto it = m_Texts.find(id);
    // A miss moves m_Citations to the citation, so no caller may rely on that set's position. An
    // id no longer found is kept as "EOF" and not looked up again. Sorting by text compares the
    // same citations many times, and without the cache each comparison would read the database.
    if (it == m_Texts.end())
        it = m_Texts.insert(id, m_Citations->FindByID(id) ? m_Citations->GetDisplayName() : QStringLiteral("EOF"));
    return it.value();
}

void CCitationPickDialog::OnListNotify(const ListNotification& note)
{
    // The base class does not see this notification; the new order is met by a full new query.
    if (note.code == kNotifySorted) {
        RefreshList(true);
        RefreshList(false);
        return;
    }
    CPickDialog::OnListNotify(note);
}

bool CCitationPickDialog::HasExtraFilter()
{
    // This looks at the controls themselves. Position 0 and -1 both count as no restriction, hence
    // the test for more than 0.
    return m_KindCombo->currentIndex() > 0 || m_LevelCombo->currentIndex() > 0
        || !m_IndividualEdit->text().trimmed().isEmpty() || !m_SourceEdit->text().trimmed().isEmpty()
        || !m_CountEdit->text().trimmed().isEmpty();
}

void CCitationPickDialog::ClearFilter()
{
    // Setting these controls from code emits neither activated nor editingFinished, so clearing
    // them starts no query of its own.
    m_KindCombo->setCurrentIndex(-1);
    m_LevelCombo->setCurrentIndex(-1);
    m_IndividualEdit->SetLinkedRecord(0);
    m_IndividualEdit->clear();
    m_SourceEdit->SetLinkedRecord(0);
    m_SourceEdit->clear();
    m_CountEdit->clear();
    // The stored query is emptied with the controls, or SaveFilter would still find the old
    // filters in it.
    m_Query = CitationPickFilter();
    CPickDialog::ClearFilter();
}
