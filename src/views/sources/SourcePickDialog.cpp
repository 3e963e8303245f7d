/*
 * Lists the sources that match a set of filters and lets the user pick one or add a new one.
 * RefreshList works in two halves: with true it reads the controls into m_Query, with false it
 * runs the query and gives the list its ids, so a changed filter needs both in that order. The
 * list is virtual: it asks for texts row by row, and RowTexts fetches them from m_Sources and
 * keeps them in m_Texts until the next query. AddSource writes a new record and closes the dialog
 * with it as the choice.
 */
#include "views/sources/SourcePickDialog.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/PlacesNamesSet.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "platform/MessageBoxes.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "views/sources/PickerTextOrder.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

enum : int {
    kStrSourcePickNone = 41578,
    kStrTemplateHeader = 1868,
    kStrSourcePickName = 41523,
    kStrNewSource = 41628,
    kStrFields = 43241,
    kStrSourcePickLevels = 43242,
    kStrSourcePickLevel = 43243,
    kStrSourcePickTemplate = 43220,
    kStrUses = 43244,
    kStrSourcePickDate = 43245,
    kStrSourcePickChanged = 43246,
    kStrFlagged = 43229,
    kStrSourcePickRepository = 539,
};
constexpr int kSourcePickPlaceStyle = 32;
const QString kSourcePickGlobalTemplate = QStringLiteral("Global Template");

// A typed date filter: its sort date (0 for none) and its text as stored.
int ParseFilterDate(QLineEdit* edit, QString& text)
{
    // An empty field gives sort date 0 and an empty text, which the rest of the dialog takes as no
    // date filter.
    text = edit->text().trimmed();
    if (text.isEmpty())
        return 0;
    return ParseDate(text);
}

} // namespace

CSourcePickDlg::CSourcePickDlg(QWidget* parent)
    : CPickDialog(kTemplateId, Controls{true, true, true, true, false}, parent)
{
    m_RecordType = QStringLiteral("S");
    m_VirtualList = true;
    m_AddButtonManaged = true;
    QGridLayout* area = FilterArea();
    m_LevelCombo = new QComboBox(this);
    NameControl(m_LevelCombo, u"levelCombo", 1064);
    m_TemplateCombo = new CMyComboBox(this);
    NameControl(m_TemplateCombo, u"templateCombo", 1810);
    m_CountEdit = new QLineEdit(this);
    NameControl(m_CountEdit, u"countEdit", 1660);
    m_CountEdit->setMaximumWidth(80);
    m_DateEdit = new QLineEdit(this);
    NameControl(m_DateEdit, u"dateEdit", 1865);
    m_ChangedEdit = new QLineEdit(this);
    NameControl(m_ChangedEdit, u"changedEdit", 1235);
    m_FlagCheck = new QCheckBox(ResString(kStrFlagged), this);
    NameControl(m_FlagCheck, u"flagCheck", 1228);
    m_RepositoryEdit = new CMyEdit(this);
    NameControl(m_RepositoryEdit, u"repositoryEdit", 1866);
    auto label = [this](int id) { return new QLabel(ResString(id, kResCapital | kResColon), this); };
    area->addWidget(label(kStrSourcePickLevel), 1, 0);
    area->addWidget(m_LevelCombo, 1, 1);
    area->addWidget(label(kStrSourcePickTemplate), 1, 2);
    area->addWidget(m_TemplateCombo, 1, 3);
    area->addWidget(label(kStrSourcePickDate), 2, 0);
    area->addWidget(m_DateEdit, 2, 1);
    area->addWidget(label(kStrSourcePickChanged), 2, 2);
    area->addWidget(m_ChangedEdit, 2, 3);
    area->addWidget(label(kStrUses), 3, 0);
    area->addWidget(m_CountEdit, 3, 1);
    area->addWidget(m_FlagCheck, 3, 2, 1, 2);
    area->addWidget(label(kStrSourcePickRepository), 4, 0);
    area->addWidget(m_RepositoryEdit, 4, 1, 1, 3);
    // activated and clicked come from the user alone, so LevelChosen, ShowFilter and ClearFilter
    // can set these controls without starting a query for each one.
    connect(m_LevelCombo, &QComboBox::activated, this, [this] { LevelChosen(); });
    connect(m_TemplateCombo, &QComboBox::activated, this, [this] { TemplateChosen(); });
    connect(m_FlagCheck, &QCheckBox::clicked, this, [this] { OnFilterChanged(); });
    for (QLineEdit* edit : {m_CountEdit, m_DateEdit, m_ChangedEdit})
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] {
            // editingFinished also comes when the focus leaves an unchanged field. The modified
            // flag keeps that from running the query again, and clearing it first means one edit
            // is answered once.
            if (edit->isModified()) {
                edit->setModified(false);
                OnFilterChanged();
            }
        });
    connect(m_RepositoryEdit, &CMyEdit::notify, this, [this](int code, int) {
        if (code == kNotifyValueChanged)
            OnFilterChanged();
    });
    if (QPushButton* add = AddButton())
        connect(add, &QPushButton::clicked, this, [this] { AddSource(); });
}

CSourcePickDlg::~CSourcePickDlg() = default;

bool CSourcePickDlg::OnInitDialog()
{
    DbDatabase* db = m_Document ? m_Document->GetDatabase() : nullptr;
    if (db) {
        m_Sources = std::make_unique<CSourcesSet>(db);
        // A set that doesn't open is dropped, and the null pointer is then the sign for it:
        // RefreshList(false), GetItemText and AddSource each test it and do nothing.
        if (!m_Sources->OpenChecked())
            m_Sources.reset();
    }
    m_RepositoryEdit->SetDocument(m_Document);
    m_RepositoryEdit->SetLinkType(LinkFlags::kLinkPlaceNames | LinkFlags::kMustExist | LinkFlags::kNoCreate);
    m_RepositoryEdit->SetTypeCode(LinkFlags::kCodePlaceNames);
    if (!CPickDialog::OnInitDialog())
        return false;
    // The fields are added only to an empty combo, so entries put there earlier aren't doubled.
    if (QComboBox* fields = FieldChoiceCombo(); fields && fields->count() == 0)
        fields->addItems(ResString(kStrFields).split(QLatin1Char(';')));
    // An item's position is its level, as RefreshList stores the index itself. Item 0 stands for
    // every level, and -1 shows the combo with nothing chosen.
    m_LevelCombo->addItems(ResString(kStrSourcePickLevels).split(QLatin1Char(';')));
    m_LevelCombo->setCurrentIndex(-1);
    m_TemplateCombo->AddString(ResString(kStrSourcePickNone, 34));
    m_TemplateCombo->SetItemData(0, 0);
    if (db) {
        CSourceTemplateSet templates(db);
        if (templates.OpenChecked() && templates.SetIndex(QStringLiteral("Name"), true)) {
            for (templates.MoveFirst(); !templates.IsEOF(); templates.MoveNext()) {
                // Names are kept before the test below skips a template: hidden ones can't be
                // chosen as a filter, but sources that use them still show their template's name.
                m_TemplateNames.insert(templates.m_ID, templates.m_Name);
                if (templates.m_Name == kSourcePickGlobalTemplate || (templates.m_Flags & CSourceTemplateSet::kFlagHidden))
                    continue;
                const int index = m_TemplateCombo->AddString(templates.m_Name);
                m_TemplateCombo->SetItemData(index, templates.m_ID);
            }
        }
    }
    m_TemplateCombo->SetCurSel(-1);
    List().InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrTemplateHeader), 100);
    List().InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, ResString(kStrSourcePickName), 265);
    // Equal templates stand in the order of the sources' texts, equal texts
    // in the order of the ids.
    for (const int column : {int(kColTemplate), int(kColField)}) {
        List().SetColumnCompare(
            column, [this, column](int left, int right, int parameter) {
                // Starts at the sorted column and goes on to the field column. Sorted by template,
                // "Book, Adams" with id 9 comes before "Book, Brown" with id 4; sorted by the
                // field, the template plays no part. The parameter's sign turns the later
                // comparisons too, so a descending list is the exact reverse.
                for (int by = column; by <= kColField; ++by) {
                    const int order = CompareRowTexts(RowTexts(left).at(by - 1), RowTexts(right).at(by - 1), parameter);
                    if (order != 0)
                        return order;
                }
                return CompareRowIds(left, right, parameter);
            },
            1);
    }
    // The rows follow a new order through a new query (OnListNotify).
    List().SetNoSort(true);
    if (AddButton())
        AddButton()->setVisible(m_AllowNew);
    // The saved filter has to be in the controls before the first RefreshList(true), which reads
    // them; restored later, it would miss the first query.
    if (m_BrowseListMode && (m_SavedFilterPresent || (m_SavedSourcesPresent && *m_SavedSourcesPresent)))
        RestoreFilter();
    RefreshList(true);
    RefreshList(false);
    return true;
}

void CSourcePickDlg::LevelChosen()
{
    // Item 0 (every level) is no choice.
    if (m_LevelCombo->currentIndex() == 0)
        m_LevelCombo->setCurrentIndex(-1);
    // Choosing a level drops the template and choosing a template drops the level, so the user's
    // latest choice of the two is the one that filters.
    m_TemplateCombo->SetCurSel(-1);
    OnFilterChanged();
}

void CSourcePickDlg::TemplateChosen()
{
    if (m_TemplateCombo->GetCurSel() == 0)
        m_TemplateCombo->SetCurSel(-1);
    m_LevelCombo->setCurrentIndex(-1);
    OnFilterChanged();
}

// Fills the controls only; m_Query follows with the next RefreshList(true).
void CSourcePickDlg::ShowFilter(const SourcePickFilter& filter)
{
    m_LevelCombo->setCurrentIndex(filter.level > 0 ? filter.level : -1);
    int templateIndex = -1;
    // The search skips item 0, the entry for no template. An id that isn't in the combo, such as
    // that of a hidden template, leaves nothing selected, so no template filter applies.
    for (int index = 1; index < m_TemplateCombo->GetCount(); ++index) {
        if (filter.templateId > 0 && m_TemplateCombo->GetItemData(index) == filter.templateId)
            templateIndex = index;
    }
    m_TemplateCombo->SetCurSel(templateIndex);
    m_CountEdit->setText(filter.useCount);
    m_DateEdit->setText(filter.dateSort != 0 ? FormatDate(filter.dateSort, filter.dateText) : QString());
    m_ChangedEdit->setText(filter.changedSort != 0 ? FormatDate(filter.changedSort, filter.changedText) : QString());
    m_FlagCheck->setChecked(filter.flagged);
    m_RepositoryEdit->SetLinkedRecord(filter.repository);
}

// The saved source filters are shown only if the caller gave a place for them and its flag says
// they are filled.
void CSourcePickDlg::RestoreFilter()
{
    if (m_SavedSources && m_SavedSourcesPresent && *m_SavedSourcesPresent)
        ShowFilter(*m_SavedSources);
    CPickDialog::RestoreFilter();
}

bool CSourcePickDlg::SaveFilter()
{
    // Asks the query and not the controls: what is saved is the filter as last read by
    // RefreshList(true).
    const bool extra = m_Query.HasExtraFilter();
    if (m_SavedSources) {
        *m_SavedSources = m_Query;
        if (m_SavedSourcesPresent)
            *m_SavedSourcesPresent = extra;
    }
    const bool saved = CPickDialog::SaveFilter();
    // Any filter set makes the list handed back a filtered one.
    if (extra)
        m_SavedFilterPresent = true;
    return saved;
}

void CSourcePickDlg::RefreshList(bool read)
{
    if (read) {
        CPickDialog::RefreshList(true);
        // No selection (-1) and item 0 both become level 0, meaning no level filter; the template
        // below is treated in the same way.
        m_Query.level = qMax(0, m_LevelCombo->currentIndex());
        const int templateIndex = m_TemplateCombo->GetCurSel();
        m_Query.templateId = templateIndex > 0 ? int(m_TemplateCombo->GetItemData(templateIndex)) : 0;
        m_Query.useCount = m_CountEdit->text().trimmed();
        m_Query.dateSort = ParseFilterDate(m_DateEdit, m_Query.dateText);
        m_Query.changedSort = ParseFilterDate(m_ChangedEdit, m_Query.changedText);
        m_Query.flagged = m_FlagCheck->isChecked();
        // The text decides: once the user has emptied the field, a record still linked to it no
        // longer filters.
        m_Query.repository = m_RepositoryEdit->text().trimmed().isEmpty() ? 0 : m_RepositoryEdit->GetLinkedRecord();
        return;
    }
    if (!m_Sources)
        return;
    // The dates show as the program writes them.
    m_DateEdit->setText(m_Query.dateSort != 0 ? FormatDate(m_Query.dateSort, m_Query.dateText) : QString());
    m_ChangedEdit->setText(m_Query.changedSort != 0 ? FormatDate(m_Query.changedSort, m_Query.changedText) : QString());
    m_Query.text = m_NameFilter.trimmed();
    bool number = false;
    const int id = m_IdFilter.trimmed().toInt(&number);
    // Only a whole positive number filters by id: "12" gives 12, while "abc", "0" and "-3" give 0,
    // which means no id filter.
    m_Query.id = number && id > 0 ? id : 0;
    // The choice is used as an index into headers below, so it is kept in range; -1 for nothing
    // chosen becomes 0.
    m_Query.field = qBound(0, m_FieldChoice, int(SourcePickFilter::kPlace));
    DbDatabase& db = *m_Sources->GetDatabase();
    // Cleared first, so that a place found for an earlier text can't stay in the query when the
    // new text matches none or another field is chosen.
    m_Query.place = 0;
    if (m_Query.field == SourcePickFilter::kPlace && !m_Query.text.isEmpty()) {
        CPlacesNamesSet places(&db);
        if (places.OpenChecked() && places.LookupPlaceText(m_Query.text))
            m_Query.place = places.m_ID;
    }
    const int headers[] = {kStrSourcePickName, 43200, 43247, 43248, 570};
    // The column's heading follows the chosen field, as RowTexts fills that column from the same
    // m_Query.field.
    List().SetColumnText(kColField, ResString(headers[m_Query.field], kResCapital));
    m_FilterActive = !m_Query.text.isEmpty() || m_Query.id > 0 || HasExtraFilter();
    // The kept texts depend on the chosen field and on the records as they were, so they must go
    // before the list sorts or draws again.
    m_Texts.clear();
    {
        CWaitCursor wait;
        m_ListedIDs = ListPickedSources(db, m_Query);
    }
    SetListCount();
    if (!m_Empty)
        List().SortByColumn(-1000);
    CPickDialog::RefreshList(false);
}

// A click on a column heading doesn't move rows here. The controls are read and the query is run
// again, and the base class isn't told of this notification.
void CSourcePickDlg::OnListNotify(const ListNotification& note)
{
    if (note.code == kNotifySorted) {
        RefreshList(true);
        RefreshList(false);
        return;
    }
    CPickDialog::OnListNotify(note);
}

QString CSourcePickDlg::GetItemText(int row, int column)
{
    // The list may ask for a row that the latest query no longer has; such a row gets an empty
    // text.
    if (m_Empty || row < 0 || row >= m_ListedIDs.size())
        return {};
    const int id = m_ListedIDs[row];
    if (column == 0)
        return QString::number(id);
    if (!m_Sources || (column != kColTemplate && column != kColField))
        return {};
    // Column 0 is the id, so the two texts of RowTexts stand one place lower: column 1 is text 0,
    // the template.
    return RowTexts(id).at(column - 1);
}

// Gives a source's template name and chosen field, read at first use. Sorting compares a row many
// times, and the kept texts spare a search in the database each time. The reference points into
// m_Texts and mustn't be held across RefreshList(false), which clears it.
const QStringList& CSourcePickDlg::RowTexts(int id)
{
    auto it = m_Texts.find(id);
    if (it == m_Texts.end()) {
        // Stays as the text of an id whose record can't be found. It is kept like other texts, so
        // the missing record isn't searched for again.
        QStringList texts{QStringLiteral("EOF"), QStringLiteral("EOF")};
        // FindByID moves m_Sources to this record, so its current record changes whenever the list
        // reads a new row; other methods can't rely on its position.
        if (m_Sources && m_Sources->FindByID(id)) {
            texts[0] = m_TemplateNames.value(LongOrZero(m_Sources->m_Type));
            switch (m_Query.field) {
            case SourcePickFilter::kTitle: texts[1] = m_Sources->m_Title; break;
            case SourcePickFilter::kAuthor: texts[1] = m_Sources->m_Author; break;
            case SourcePickFilter::kPublisher: texts[1] = m_Sources->m_Publisher; break;
            case SourcePickFilter::kPlace: {
                const int place = LongOrZero(m_Sources->m_Place);
                CPlacesNamesSet places(m_Sources->GetDatabase());
                texts[1] = place > 0 && places.OpenChecked() && places.FindByID(place)
                    ? places.GetFullName(place, -1, kSourcePickPlaceStyle)
                    : QString();
                break;
            }
            default: texts[1] = m_Sources->GetDisplayName(); break;
            }
        }
        it = m_Texts.insert(id, texts);
    }
    return it.value();
}

// Looks at the controls themselves, unlike the query's method of the same name that SaveFilter
// uses. Indexes -1 and 0 of the two combos count as no filter.
bool CSourcePickDlg::HasExtraFilter()
{
    return m_FlagCheck->isChecked() || !m_DateEdit->text().trimmed().isEmpty()
        || !m_ChangedEdit->text().trimmed().isEmpty() || m_LevelCombo->currentIndex() > 0
        || m_TemplateCombo->GetCurSel() > 0 || !m_CountEdit->text().trimmed().isEmpty()
        || !m_RepositoryEdit->text().trimmed().isEmpty();
}

void CSourcePickDlg::ClearFilter()
{
    m_LevelCombo->setCurrentIndex(-1);
    m_TemplateCombo->SetCurSel(-1);
    m_CountEdit->clear();
    m_DateEdit->clear();
    m_ChangedEdit->clear();
    m_FlagCheck->setChecked(false);
    // Both the link and the text are emptied, as HasExtraFilter and RefreshList judge this field
    // by its text.
    m_RepositoryEdit->SetLinkedRecord(0);
    m_RepositoryEdit->clear();
    m_Query = SourcePickFilter();
    CPickDialog::ClearFilter();
}

// Returns the new source's id, or 0 when nothing was added; in that case the dialog stays open.
int CSourcePickDlg::AddSource()
{
    if (!m_Sources || !m_Sources->CanUpdate())
        return 0;
    // Takes in the name and template as they stand now, since the typed name filter becomes the
    // new source's name.
    RefreshList(true);
    DbDatabase* db = m_Sources->GetDatabase();
    const QString typed = m_NameFilter.trimmed();
    const int templateIndex = m_TemplateCombo->GetCurSel();
    int templateId = templateIndex > 0 ? int(m_TemplateCombo->GetItemData(templateIndex)) : 0;
    // Without a choice the source is a document of the general kind; the
    // template is found by its key, never by a record number.
    if (templateId <= 0)
        templateId = CSourceTemplateSet::FindBuiltInTemplate(db, BuiltInTemplate::Document);
    try {
        m_Sources->AddNew();
        // With nothing typed the name falls back to a standard text, but the title stays empty.
        m_Sources->m_Name = typed.isEmpty() ? ResString(kStrNewSource) : typed;
        m_Sources->m_Title = typed;
        m_Sources->m_Type = templateId;
        m_Sources->Update();
    } catch (const DbException& error) {
        // A failed Update can leave the new record pending. It is given up before the message
        // appears, so the set can be used for reading rows again.
        if (m_Sources->GetEditMode() != dbEditNone)
            m_Sources->CancelUpdate();
        ErrorBox("%s", error.GetDescription());
        return 0;
    }
    // Update can also come back without an exception and with the record still pending; this
    // counts as a failure too.
    if (m_Sources->GetEditMode() != dbEditNone) {
        m_Sources->CancelUpdate();
        return 0;
    }
    // After Update the set needn't stand on the new record, but may still be on one read for a
    // list row. Without this move m_ID could name the wrong source.
    m_Sources->SetBookmarkSafe(m_Sources->GetLastModifiedBookmark());
    m_ChosenID = m_Sources->m_ID;
    m_Created = true;
    // Done before the dialog closes, so the caller doesn't go on with document caches from before
    // the new source.
    if (m_Document)
        m_Document->InvalidateCaches(4);
    EndDialog(kPickOne);
    return m_ChosenID;
}
