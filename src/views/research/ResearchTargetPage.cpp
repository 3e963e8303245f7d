/*
 * Edits what a research target is about: a main kind with a record number or free text, a sub kind
 * with its own number or text, and a description, beside a list of the target's searches. The
 * handlers for a new kind or number write into the view's open research row, clear the parts that
 * depended on the old value and call Reload to show the row again. TransferData carries the row to
 * the controls and back, and commits a new row once it has a main record or main text.
 */
#include "views/research/ResearchTargetPage.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/RecordTypes.h"
#include "model/PlacesNamesSet.h"
#include "model/ResearchSet.h"
#include "model/SearchesSet.h"
#include "model/SourcesSet.h"
#include "places/PlaceLookups.h"
#include "research/ResearchRows.h"
#include "platform/db/DbDatabase.h"
#include "ui/DataExchange.h"
#include "ui/MySheet.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/research/ResearchSearchPage.h"
#include "views/research/ResearchView.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStandardItemModel>

namespace {

enum : int {
    kStrResearchTargetCaption = 42434,
    kStrResearchTargetMainKinds = 42435, // Individual;Family;Place;Source;General subject
    kStrResearchTargetSubKinds = 42436,  // None;Name;Parents;Event;Other
    kStrMainKind = 42437,
    kStrSubKind = 42438,
    kStrResearchTargetDescription = 42410,
    kStrResearchTargetPriorities = 548,
};

// Greys out a single entry, which a combo box offers only through its item model. An index without
// an item changes nothing.
void EnableItem(QComboBox* combo, int index, bool enabled)
{
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model())) {
        if (QStandardItem* item = model->item(index))
            item->setEnabled(enabled);
    }
}

// Empty or unreadable text and negative numbers all give 0, which the page treats as no record.
int NumberOf(const QLineEdit* edit)
{
    return qMax(0, edit->text().trimmed().toInt());
}

} // namespace

CResearchTargetPage::CResearchTargetPage(CResearchView* view)
    : CMyPage(kTemplateId, ResString(kStrResearchTargetCaption))
    , m_view(view)
{
    SetMarkKind(kTypeResearchTarget);
    const auto named = [](QWidget* widget, QStringView word, int id) {
        NameControl(widget, word, id);
    };
    mainKindCombo = new QComboBox(this);
    named(mainKindCombo, u"mainKindCombo", 1099);
    subKindCombo = new QComboBox(this);
    named(subKindCombo, u"subKindCombo", 1100);
    mainIdEdit = new QLineEdit(this);
    named(mainIdEdit, u"mainIdEdit", 1937);
    subIdEdit = new QLineEdit(this);
    named(subIdEdit, u"subIdEdit", 1040);
    for (QLineEdit* edit : {mainIdEdit, subIdEdit}) {
        // The upper limit is the largest signed 32-bit number, so a value the validator accepts
        // fits the int that NumberOf reads.
        edit->setValidator(new QIntValidator(0, 2147483647, edit));
        edit->setMaximumWidth(80);
    }
    mainRecordEdit = new CMyEdit(this);
    named(mainRecordEdit, u"mainRecordEdit", 1938);
    subTextEdit = new QLineEdit(this);
    named(subTextEdit, u"subTextEdit", 1087);
    descriptionEdit = new CMyRichEditCtrl(this);
    named(descriptionEdit, u"targetDescriptionEdit", 1939);
    searchList = new CMyListCtrl(this);
    named(searchList, u"searchList", 1258);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(ResString(kStrMainKind) + QLatin1Char(':'), this), 0, 0);
    grid->addWidget(mainKindCombo, 0, 1);
    grid->addWidget(mainIdEdit, 0, 2);
    grid->addWidget(mainRecordEdit, 0, 3);
    grid->addWidget(new QLabel(ResString(kStrSubKind) + QLatin1Char(':'), this), 1, 0);
    grid->addWidget(subKindCombo, 1, 1);
    grid->addWidget(subIdEdit, 1, 2);
    grid->addWidget(subTextEdit, 1, 3);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    NameControl(splitter, u"targetSplitter", 2268);
    auto* upper = new QWidget(splitter);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->addWidget(new QLabel(ResString(kStrResearchTargetDescription) + QLatin1Char(':'), upper));
    upperLayout->addWidget(descriptionEdit, 1);
    splitter->addWidget(upper);
    splitter->addWidget(searchList);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    grid->addWidget(splitter, 2, 0, 1, 4);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(3, 1);

    // activated comes only from the user's choice and not from setCurrentIndex, so filling the
    // combos in TransferData does not clear the row.
    connect(mainKindCombo, &QComboBox::activated, this, [this](int index) { ChooseMainKind(index); });
    connect(subKindCombo, &QComboBox::activated, this, [this](int index) { ChooseSubKind(index); });
    connect(mainIdEdit, &QLineEdit::editingFinished, this, [this] { MainIdLeft(); });
    connect(subIdEdit, &QLineEdit::editingFinished, this, [this] { SubIdLeft(); });
    connect(mainRecordEdit, &CMyEdit::notify, this, [this](int code, int) {
        if (code == kNotifyValueChanged)
            MainRecordChosen();
    });
    connect(mainRecordEdit, &QLineEdit::textEdited, this, [this](const QString& text) { MainTextTyped(text); });
    // The typed text goes into the row at each keystroke so that the header can follow it.
    // textEdited is not raised by setText, so a load does not come back here.
    connect(subTextEdit, &QLineEdit::textEdited, this, [this] {
        if (!m_loading && TransferData(true))
            m_view->RefreshHeader();
    });
    connect(searchList, &CMyListCtrl::notify, this, [this](const ListNotification& note) { OnListNotify(note); });
}

void CResearchTargetPage::SetupControls()
{
    mainKindCombo->addItems(ResString(kStrResearchTargetMainKinds).split(QLatin1Char(';')));
    subKindCombo->addItems(ResString(kStrResearchTargetSubKinds).split(QLatin1Char(';')));
    mainRecordEdit->SetDocument(m_view->database());
    descriptionEdit->SetReference(59, QStringLiteral("H"), QStringLiteral("G"), QStringLiteral("G"));
    searchList->SetListFlags(CMyListCtrl::kFullRowSelect);
    // The order of the five columns must match the cell numbers 0 to 4 that FillSearches writes
    // and the five width slots in ApplyColumnWidths.
    searchList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(1796), 65, QString(), Qt::AlignRight);
    searchList->InsertTypedColumnById(CMyListCtrl::kCellText, 0, 42417, 120);
    searchList->InsertTypedColumnById(CMyListCtrl::kCellText, 0, 42418, 120);
    searchList->InsertTypedColumnById(CMyListCtrl::kCellText, 0, 1834, 80);
    searchList->InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kStretch, 42439, 185);
    ApplyColumnWidths();
}

void CResearchTargetPage::ApplyColumnWidths()
{
    searchList->ApplyColumnWidthSlots({131, 132, 133, 134, 135});
}

void CResearchTargetPage::DoDataExchange(CDataExchange& dx)
{
    CResearchSet* set = m_view->research();
    DDX_FieldRichText(dx, descriptionEdit, set->m_Description, set);
}

void CResearchTargetPage::EnableByKind(int mainKind, int subKind, int mainId)
{
    // A general subject has a text but no number, and a family is given by its number alone, so
    // the other box is read-only for each of them.
    mainIdEdit->setReadOnly(mainKind == kTargetGeneral);
    mainRecordEdit->setReadOnly(mainKind == kTargetFamily);
    // The sub parts describe something about the main record, so they stay disabled until there is
    // one.
    const bool subParts = mainKind != kTargetGeneral && mainId > 0;
    subKindCombo->setEnabled(subParts);
    // Sub kinds 1 to 3 can point to a record by number. Sub kind 4 takes text alone, and 0 takes
    // neither.
    subIdEdit->setEnabled(subParts && subKind >= 1 && subKind <= 3);
    subTextEdit->setEnabled(subParts && subKind >= 1);
    const bool personal = mainKind == kTargetIndividual;
    // Entry 1 is open to individuals and places, entries 2 and 3 to individuals alone. Entries 0
    // and 4 are left enabled for each main kind.
    EnableItem(subKindCombo, 1, personal || mainKind == kTargetPlace);
    EnableItem(subKindCombo, 2, personal);
    EnableItem(subKindCombo, 3, personal);
    unsigned link = 0;
    switch (mainKind) {
    case kTargetIndividual: link = LinkFlags::kLinkIndividuals; break;
    case kTargetPlace: link = LinkFlags::kLinkPlaceNames; break;
    case kTargetSource: link = LinkFlags::kLinkSources; break;
    default: break;
    }
    // A family or a general subject has no link type, so the box gets 0 and works as a plain text
    // box.
    mainRecordEdit->SetLinkType(link ? link | LinkFlags::kNoCreate | LinkFlags::kOpenPositive : 0);
}

bool CResearchTargetPage::TransferData(bool save)
{
    CResearchSet& set = *m_view->research();
    // Outside an open edit there is no row to fill or read, and true lets the view's exchange go
    // on to the other pages.
    if (!holdsData() || !set.IsOpen() || set.GetEditMode() == dbEditNone)
        return true;
    DbDatabase* db = set.GetDatabase();
    if (!save) {
        // Setting the boxes below can raise their change notices; the flag makes the handlers
        // ignore them, or a load would clear fields of the row it is showing.
        m_loading = true;
        const int mainId = qMax(0, LongOrZero(set.m_MainID));
        const int subId = qMax(0, LongOrZero(set.m_SubID));
        const int type = LongOrZero(set.m_Type);
        // One number holds both kinds, the main kind in the low byte and the sub kind from bit 8
        // on: 258 is main kind 2 with sub kind 1. The bounds keep a stray value within the combos'
        // entries.
        const int mainKind = qBound(0, type & kTargetMainMask, int(kTargetGeneral));
        const int subKind = qBound(0, (type & kTargetSubMask) >> 8, 4);
        mainKindCombo->setCurrentIndex(mainKind);
        subKindCombo->setCurrentIndex(subKind);
        mainIdEdit->setText(mainId > 0 ? QString::number(mainId) : QString());
        subIdEdit->setText(subId > 0 ? QString::number(subId) : QString());
        EnableByKind(mainKind, subKind, mainId);
        // A general subject that has a name but no main text takes the name as its text, so the
        // box is not blank. This changes the open row during a load.
        if (mainKind == kTargetGeneral && set.m_MainName.isEmpty() && !set.m_Name.isEmpty())
            set.m_MainName = set.m_Name;
        mainRecordEdit->SetText(set.GetMainText());
        subTextEdit->setText(set.GetSubText());
        // The plain text is set first for every kind; the link follows for the kinds that have
        // one, while a family keeps the text alone.
        if (mainId > 0 && (mainKind == kTargetIndividual || mainKind == kTargetSource))
            mainRecordEdit->SetLinkedRecord(mainId);
        else if (mainId > 0 && mainKind == kTargetPlace)
            mainRecordEdit->SetLinkedRecord(ShownNameOfPlace(*db, mainId));
        FillSearches();
        const bool result = CMyPage::TransferData(false);
        m_loading = false;
        return result;
    }
    if (!CMyPage::TransferData(true))
        return false;
    const int mainKind = qMax(0, mainKindCombo->currentIndex());
    const int subKind = qMax(0, subKindCombo->currentIndex());
    set.m_MainID = NumberOf(mainIdEdit);
    set.m_SubID = NumberOf(subIdEdit);
    // Packs the two kinds as the load unpacks them: sub kind 3 with main kind 0 gives 768.
    set.m_Type = subKind * 256 + mainKind;
    // Typed text is stored only where no number is given. With a number the box shows the text
    // GetMainText supplied, which is not copied into the row; the sub text below follows the same
    // rule.
    if (LongOrZero(set.m_MainID) == 0)
        set.m_MainName = mainRecordEdit->text().trimmed();
    if (LongOrZero(set.m_SubID) == 0)
        set.m_SubName = subTextEdit->text().trimmed();
    // A new row is committed as soon as it names something, and an empty one stays open and still
    // returns true. The name is filled in before the commit so that the row is stored with it, and
    // ShowRecord then shows the stored record.
    if (set.GetEditMode() == dbEditAdd && (LongOrZero(set.m_MainID) > 0 || !set.m_MainName.isEmpty())) {
        if (set.m_Name.isEmpty())
            set.m_Name = set.GetDisplayName();
        if (!m_view->CommitNewRecord())
            return false;
        m_view->ShowRecord();
    }
    return true;
}

void CResearchTargetPage::Reload()
{
    TransferData(false);
    m_view->RefreshHeader();
}

void CResearchTargetPage::ChooseMainKind(int kind)
{
    if (m_loading || !holdsData())
        return;
    CResearchSet& set = *m_view->research();
    // The number, texts and name all belonged to the old kind. The type is set to the main kind
    // alone, which also returns the sub kind to 0. On a new row the empty name is filled from
    // GetDisplayName when TransferData commits it.
    set.m_MainID = 0;
    set.m_SubID = 0;
    set.m_MainName.clear();
    set.m_SubName.clear();
    set.m_Name.clear();
    set.m_Type = qBound(0, kind, int(kTargetGeneral));
    Reload();
}

void CResearchTargetPage::ChooseSubKind(int kind)
{
    if (m_loading || !holdsData())
        return;
    CResearchSet& set = *m_view->research();
    set.m_SubID = 0;
    set.m_SubName.clear();
    set.m_Name.clear();
    // Replaces the sub kind and keeps the main kind from the row: choosing 4 on a type of 768
    // gives 1024. The main record stays, as it does not depend on the sub kind.
    set.m_Type = qBound(0, kind, 4) * 256 + (LongOrZero(set.m_Type) & kTargetMainMask);
    Reload();
}

void CResearchTargetPage::MainIdLeft()
{
    CResearchSet& set = *m_view->research();
    // Leaving the box also raises the signal when nothing was changed. Without the comparison,
    // merely passing through it would clear the sub parts.
    if (m_loading || !holdsData() || NumberOf(mainIdEdit) == qMax(0, LongOrZero(set.m_MainID)))
        return;
    set.m_MainID = NumberOf(mainIdEdit);
    set.m_SubID = 0;
    set.m_MainName.clear();
    set.m_SubName.clear();
    set.m_Type = LongOrZero(set.m_Type) & kTargetMainMask;
    // The name is derived from the row, so it comes after the fields above have their new values.
    set.m_Name = set.GetDisplayName();
    // A new target is committed once it has a main record; a number of 0 leaves it an open new
    // row.
    if (set.GetEditMode() == dbEditAdd && LongOrZero(set.m_MainID) > 0 && m_view->CommitNewRecord())
        m_view->ShowRecord();
    Reload();
}

void CResearchTargetPage::SubIdLeft()
{
    CResearchSet& set = *m_view->research();
    if (m_loading || !holdsData() || NumberOf(subIdEdit) == qMax(0, LongOrZero(set.m_SubID)))
        return;
    // The sub kind is kept, since the new number is read as a record of the same kind. Only the
    // text that went with the old number is dropped.
    set.m_SubID = NumberOf(subIdEdit);
    set.m_SubName.clear();
    set.m_Name = set.GetDisplayName();
    Reload();
}

void CResearchTargetPage::MainRecordChosen()
{
    if (m_loading || !holdsData())
        return;
    CResearchSet& set = *m_view->research();
    const int mainKind = qMax(0, mainKindCombo->currentIndex());
    set.m_SubID = 0;
    int linked = mainRecordEdit->GetLinkedRecord();
    // The box links to place names while the row stores the place itself, so the chosen name is
    // turned into its place. The load goes the other way with ShownNameOfPlace.
    if (mainKind == kTargetPlace && linked > 0)
        linked = PlaceOfName(*set.GetDatabase(), linked);
    // These two kinds have no link to choose, so the text is kept and the number becomes 0. For
    // the others the linked record stands for the text, and the main text is cleared.
    if (mainKind == kTargetGeneral || mainKind == kTargetFamily) {
        set.m_MainName = mainRecordEdit->text().trimmed();
        linked = 0;
    } else {
        set.m_MainName.clear();
    }
    set.m_MainID = qMax(0, linked);
    // Another main record makes the old sub kind meaningless, so only the main part of the type is
    // kept.
    set.m_Type = LongOrZero(set.m_Type) & kTargetMainMask;
    set.m_Name = set.GetDisplayName();
    if (set.GetEditMode() == dbEditAdd && (LongOrZero(set.m_MainID) > 0 || !set.m_MainName.isEmpty())
        && m_view->CommitNewRecord())
        m_view->ShowRecord();
    Reload();
}

void CResearchTargetPage::MainTextTyped(const QString& text)
{
    if (m_loading || !holdsData())
        return;
    CResearchSet& set = *m_view->research();
    const int mainKind = LongOrZero(set.m_Type) & kTargetMainMask;
    if (mainKind != kTargetGeneral)
        return; // a linked record is taken when it is chosen
    // For a general subject the typed text is both main text and name. TransferData commits a new
    // row that has main text, so the first character that is not blank is enough to create the
    // record.
    set.m_MainName = text.trimmed();
    set.m_Name = set.m_MainName;
    if (TransferData(true))
        m_view->RefreshHeader();
}

void CResearchTargetPage::FillSearches()
{
    searchList->DeleteAll();
    CResearchSet& set = *m_view->research();
    // The list is emptied before this test, so a target not yet stored shows no searches left over
    // from the one before.
    const int target = m_view->GetShownID();
    if (target <= 0)
        return;
    DbDatabase* db = set.GetDatabase();
    const QStringList priorities = ResString(kStrResearchTargetPriorities).split(QLatin1Char(';'));
    CSourcesSet sources(db);
    CPlacesNamesSet places(db);
    for (const SearchRow& search : SearchesOfTarget(*db, target)) {
        const int line = searchList->InsertItem(searchList->GetItemCount(), QString::number(search.id), search.id);
        searchList->SetItemText(line, 1, search.startDate ? FormatDate(search.startDate, QString(), 0) : QString());
        searchList->SetItemText(line, 2, search.stopDate ? FormatDate(search.stopDate, QString(), 0) : QString());
        // value gives an empty text for a position outside the list, so an unknown priority leaves
        // the cell blank.
        searchList->SetItemText(line, 3, priorities.value(search.priority));
        QString where;
        // The source goes before the repository, whose name is shown when no source is given or
        // its row is not found. Opening inside the conditions means that a table no search refers
        // to is not opened.
        if (search.sourceId > 0 && sources.OpenChecked() && sources.FindByID(search.sourceId))
            where = sources.GetDisplayName();
        else if (search.repositoryId > 0 && places.OpenChecked() && places.FindByID(search.repositoryId))
            where = places.GetDisplayName();
        searchList->SetItemText(line, 4, where);
    }
}

void CResearchTargetPage::FocusDescription()
{
    descriptionEdit->setFocus();
}

void CResearchTargetPage::OnListNotify(const ListNotification& note)
{
    if (note.code != kNotifyOpen)
        return;
    // The row's data is the search number handed to InsertItem in FillSearches, so the right
    // search opens whatever line it stands on.
    m_view->OpenSearch(searchList->GetRowData(note.row));
}
