/*
 * Lets the user pick a media record from a list narrowed by many filters, or add one from a file.
 * The filter state lives twice, in the controls and in members: RefreshList(true) copies controls
 * to members, and RefreshList(false) turns the members into a MediaFilter and queries the ids. The
 * list holds just those ids; GetItemText fetches the other columns row by row through Info, which
 * caches them until the next refresh. SaveFilter, RestoreFilter and ClearFilter must keep both
 * copies in step. Adding a file stores a record, makes it the choice and closes the dialog.
 */
#include "views/media/MediaPickDialog.h"

#include "database/LookupCaches.h"
#include "database/PickerFilters.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/MediaSet.h"
#include "model/NotesSet.h"
#include "model/RecordTransaction.h"
#include "model/RecordsetOwner.h"
#include "platform/MessageBoxes.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDateTime.h"
#include "platform/db/DbException.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/PickerFlagList.h"
#include "ui/ProgramIcons.h"
#include "views/media/PreviewFileDlg.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// What each linked kind (0 none, 1 to 9) links: the record name edit's link
// flags (an individual, a family or event shown read-only, a place, a
// source, a researcher), the type code that edit takes when it is not the
// link type's own, and the reference type of the media links searched.
struct LinkedKind
{
    unsigned editFlags;
    int typeCode;
    char refType;
};
// Indexed by the entry number of the linked-kind combo, so both must keep the same order. Kinds 3
// and 4 ask for an individual but search family and event links, while 5 and 6 name the family or
// event itself.
constexpr LinkedKind kLinkedKinds[] = {
    {0x8000040, -1, 'I'}, {0x8000040, -1, 'I'}, {0x8000040, -1, 'I'}, {0x8000040, -1, 'F'}, {0x8000040, -1, 'E'},
    {0x8000007, -1, 'F'}, {0x8000007, -1, 'E'}, {0x8000010, 54, 'P'}, {0x8000080, -1, 'S'}, {0x8000200, -1, 'R'},
};

// Clamps the kind to the table, so -1 from a combo without a selection reads row 0.
const LinkedKind& KindOf(int kind)
{
    return kLinkedKinds[qBound(0, kind, 9)];
}

// Header string and the column's sort of the fourth column, by field choice.
QString FieldHeader(int field)
{
    switch (field) {
    case CMediaPickDialog::kFieldFileName: return ResString(2111);
    case CMediaPickDialog::kFieldTitle: return ResString(430);
    case CMediaPickDialog::kFieldNotes: return ResString(41646);
    case CMediaPickDialog::kFieldDescription: return ResString(438);
    case CMediaPickDialog::kFieldLocation: return ResString(2112);
    default: return ResString(2110);
    }
}

} // namespace

CMediaPickDialog::CMediaPickDialog(QWidget* parent)
    : CPickDialog(kTemplateId, Controls{true, true, false, true, true}, parent)
{
    m_RecordType = QStringLiteral("M");
    m_VirtualList = true;
    m_UseListAllowed = false;
    m_AddButtonManaged = true;
    m_ColumnWidthSlots = {173, 174, 175, 176};
    // The controls are built here, since OnInitDialog and RestoreFilter already work on them.
    BuildFilterControls();
}

void CMediaPickDialog::BuildFilterControls()
{
    // Adds the entries in the order of the field constants, which must stay consecutive for this
    // loop.
    for (int field = kFieldName; field <= kFieldLocation; ++field)
        FieldChoiceCombo()->addItem(FieldHeader(field));
    QGridLayout* area = FilterArea();
    auto labelled = [this](QHBoxLayout* row, const QString& label, QWidget* field) {
        auto* caption = new QLabel(label, this);
        caption->setBuddy(field);
        row->addWidget(caption);
        row->addWidget(field);
    };
    // The type and linked-kind choices show pictures beside their entries.
    auto combo = [this](QStringView word, int id, const QStringList& items, QComboBox* box = nullptr) {
        if (!box)
            box = new QComboBox(this);
        NameControl(box, word, id);
        // Puts one entry for no restriction ahead of the given items, so every real choice sits
        // one place higher than its value.
        box->addItem(QStringLiteral("(") + ResString(41578).toLower() + QStringLiteral(")"));
        box->addItems(items);
        // Starts with nothing selected. The filter code tests for an index above 0, so -1 and the
        // first entry both mean no restriction.
        box->setCurrentIndex(-1);
        return box;
    };
    auto* choiceRow = new QHBoxLayout;
    // Created before the call because the type pictures need a CMyComboBox; the helper would make
    // a plain QComboBox.
    m_TypeCombo = new CMyComboBox(this);
    combo(u"typeCombo", 1230, ResString(41539).split(QLatin1Char(';')), m_TypeCombo);
    // Entry n is media type n - 1; the unknown type (0) has no picture, the
    // others the picture of their type, image 0 being type 1's.
    QList<QIcon> typeImages;
    // With six type names the combo has seven entries: types 1 to 5 give images 0 to 4, and
    // entries 2 to 6 take them.
    for (int type = 1; type < m_TypeCombo->count() - 1; ++type)
        typeImages << MediaTypeIcon(type);
    m_TypeCombo->SetImageList(typeImages);
    for (int entry = 2; entry < m_TypeCombo->count(); ++entry)
        m_TypeCombo->SetItemImage(entry, entry - 2);
    m_SettingCombo = combo(u"settingCombo", 1531, {tr("Not set"), tr("Indoors"), tr("Outdoors"), tr("Studio")});
    m_SubjectCombo = combo(u"subjectCombo", 1530, {tr("Not set"), tr("Person"), tr("Group"), tr("Place"), tr("Document"), tr("Object")});
    labelled(choiceRow, tr("T&ype:"), m_TypeCombo);
    labelled(choiceRow, tr("Se&tting:"), m_SettingCombo);
    labelled(choiceRow, tr("Su&bject:"), m_SubjectCombo);
    choiceRow->addStretch(1);
    area->addLayout(choiceRow, 1, 0, 1, -1);
    // Qt sends activated on a user's choice and not on setCurrentIndex, so RestoreFilter and
    // ClearFilter can set these boxes without starting a query for each one.
    for (QComboBox* box : std::initializer_list<QComboBox*>{m_TypeCombo, m_SettingCombo, m_SubjectCombo})
        connect(box, qOverload<int>(&QComboBox::activated), this, [this] { OnFilterChanged(); });

    auto* linkRow = new QHBoxLayout;
    m_KindCombo = new CMyComboBox(this);
    combo(u"kindCombo", 1532,
          {tr("Individual, families and events"), tr("Individual"), tr("Individual's families"),
           tr("Individual's events"), tr("Family"), tr("Event"), tr("Place"), tr("Source"), tr("Research")},
          m_KindCombo);
    // Each kind wears the picture of the records it links; the pictures are
    // those of the record letters, in the order the browser numbers them.
    const QString letters = QStringLiteral("IFPTSMZRKJOE");
    QList<QIcon> recordImages;
    for (const QChar letter : letters)
        recordImages << RecordTypeIcon(letter);
    m_KindCombo->SetImageList(recordImages);
    for (int kind = 1; kind < m_KindCombo->count(); ++kind) {
        // The picture's number is the letter's position in the string: kind 3 searches F and takes
        // image 1, kind 9 searches R and takes image 7.
        const QChar shown = kind <= 2 ? QLatin1Char('I') : QLatin1Char(KindOf(kind).refType);
        m_KindCombo->SetItemImage(kind, int(letters.indexOf(shown)));
    }
    m_RecordIdEdit = new QLineEdit(this);
    NameControl(m_RecordIdEdit, u"recordIdEdit", 1246);
    m_RecordIdEdit->setMaximumWidth(70);
    // Both record edits stay disabled until ApplyLinkedKind gets a kind above 0.
    m_RecordIdEdit->setEnabled(false);
    m_RecordNameEdit = new CMyEdit(this);
    NameControl(m_RecordNameEdit, u"recordNameEdit", 2509);
    m_RecordNameEdit->setEnabled(false);
    labelled(linkRow, tr("&Linked to:"), m_KindCombo);
    labelled(linkRow, ResString(1796) + QLatin1Char(':'), m_RecordIdEdit);
    linkRow->addWidget(m_RecordNameEdit, 1);
    area->addLayout(linkRow, 2, 0, 1, -1);
    connect(m_KindCombo, qOverload<int>(&QComboBox::activated), this, [this](int kind) { OnLinkedKindChanged(kind); });
    // textEdited reports typing but not setText, so OnLinkedRecordChanged can write the id here
    // without coming back through OnRecordIdChanged.
    connect(m_RecordIdEdit, &QLineEdit::textEdited, this, [this] { OnRecordIdChanged(); });
    connect(m_RecordNameEdit, &CMyEdit::notify, this, [this](int code) {
        if (code == kNotifyValueChanged)
            OnLinkedRecordChanged();
    });

    auto* countRow = new QHBoxLayout;
    m_LinksEdit = new QLineEdit(this);
    NameControl(m_LinksEdit, u"linksEdit", 1660);
    m_LinksEdit->setMaximumWidth(60);
    labelled(countRow, tr("Lin&ks:"), m_LinksEdit);
    m_MissingCheck = new QCheckBox(tr("&Missing files only"), this);
    NameControl(m_MissingCheck, u"missingCheck", 2507);
    countRow->addWidget(m_MissingCheck);
    countRow->addStretch(1);
    area->addLayout(countRow, 3, 0, 1, -1);
    connect(m_LinksEdit, &QLineEdit::textEdited, this, [this] { OnFilterChanged(); });
    connect(m_MissingCheck, &QCheckBox::clicked, this, [this] { OnFilterChanged(); });

    m_FlagList = new CPickerFlagList(this);
    area->addWidget(m_FlagList, 4, 0, 1, -1);
    connect(m_FlagList, &CPickerFlagList::flagsChanged, this, [this] { OnFilterChanged(); });
    connect(AddButton(), &QPushButton::clicked, this, [this] { OnAdd(); });
}

// The base class sets up the first column, and the three added here become columns 1 to 3. The
// flag list has to be filled and a saved filter restored before the RefreshList call, so that the
// first query already uses them.
bool CMediaPickDialog::OnInitDialog()
{
    m_RecordNameEdit->SetDocument(m_Document);
    ApplyLinkedKind(m_LinkedKind);
    if (!CPickDialog::OnInitDialog())
        return false;
    CMyListCtrl& list = List();
    list.InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kOpenBits, tr("Type"), 60);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kOpenBits, 2113, 80);
    list.InsertTypedColumnById(CMyListCtrl::kCellText, LinkFlags::kStretch | LinkFlags::kOpenBits, 41523, 225);
    // Each comparison calls every pair equal, because the order of the rows is decided by the
    // query.
    for (int column = 1; column <= 3; ++column)
        list.SetColumnCompare(column, [](int, int, int) { return 0; }, column);
    // RefreshList reads this column back from the list, so it also sets the order of the first
    // query.
    list.SetSortColumn(3);
    // Rows come in the query's order; a header click queries again.
    list.SetNoSort(true);
    m_FlagList->Fill(m_Document, kCacheMediaFlags);
    // The same string fills the type combo, but here the position is the media type itself,
    // without the extra first entry.
    m_MediaTypeNames = ResString(41539).split(QLatin1Char(';'));
    AddButton()->setEnabled(m_AllowNew);
    if (m_BrowseListMode && m_SavedFilterPresent)
        RestoreFilter();
    RefreshList(false);
    setWindowIcon(PickerIcon(kIconId));
    return true;
}

// Sets up the record edits for a kind and keeps its reference letter. Kind 7, for example, gives
// the link flags 0x8000010, type code 54 and the letter P. Kind 0 uses the first table row but
// disables both edits.
void CMediaPickDialog::ApplyLinkedKind(int kind)
{
    const LinkedKind& linked = KindOf(kind);
    // The former value is put back afterwards, so a caller that had already set the flag does not
    // lose it.
    const bool wasSetting = m_SettingControls;
    m_SettingControls = true;
    // Kinds 1 to 4 share their flags, so moving between them leaves the name edit's link type
    // alone. The type code comes after it, as it replaces the link type's own.
    if (m_RecordNameEdit->GetLinkFlags() != linked.editFlags)
        m_RecordNameEdit->SetLinkType(linked.editFlags);
    if (linked.typeCode >= 0)
        m_RecordNameEdit->SetTypeCode(linked.typeCode);
    m_SettingControls = wasSetting;
    m_LinkedTypeCode = QString(QLatin1Char(linked.refType));
    m_RecordIdEdit->setEnabled(kind > 0);
    m_RecordNameEdit->setEnabled(kind > 0);
}

// Kinds 1 to 4 all refer to an individual, so going from 2 to 3 keeps the chosen person. Going
// from 2 to 5 or from 5 to 6 clears the id, the name and the linked record, since an id of one
// table means nothing in another.
void CMediaPickDialog::OnLinkedKindChanged(int kind)
{
    const int old = m_LinkedKind;
    m_LinkedKind = qMax(0, kind);
    // A kind of another record type forgets the record.
    if (m_LinkedKind == 0 || old > 4 || m_LinkedKind > 4) {
        m_RecordIdEdit->clear();
        m_RecordNameEdit->SetLinkedRecord(0);
        m_RecordNameEdit->SetText(QString());
        m_LinkedRecordID = 0;
    }
    ApplyLinkedKind(m_LinkedKind);
    OnFilterChanged();
}

// Brings the name edit in line with m_LinkedRecordID. For most kinds handing over the id is
// enough; for 5 and 6 the text is looked up here and set as well. It depends on m_LinkedKind,
// which must be current before the call.
void CMediaPickDialog::ShowLinkedRecordName()
{
    DbDatabase* db = m_Document ? m_Document->GetDatabase() : nullptr;
    const int id = m_LinkedRecordID;
    m_RecordNameEdit->SetLinkedRecord(id > 0 ? id : 0);
    if (!db || id <= 0 || (m_LinkedKind != 5 && m_LinkedKind != 6))
        return;
    // Families and events have no name of their own: the family is shown
    // by its couple, the event by its participants.
    QString shown;
    if (m_LinkedKind == 5) {
        CFamSet families(db);
        if (families.OpenChecked() && families.FindByID(id))
            shown = families.GetDisplayName();
    } else {
        CEventsSet events(db);
        if (events.OpenChecked() && events.FindByID(id))
            shown = events.FormatParticipants(0, kNameParticipants, -1);
    }
    // If the family or event is not found the text is empty, which removes the name of the record
    // shown before.
    m_RecordNameEdit->SetText(shown);
}

// Text that is not a whole number gives id 0 and so drops the record, while " 12 " gives 12. The
// id edit itself is not rewritten, which leaves the user's typing undisturbed.
void CMediaPickDialog::OnRecordIdChanged()
{
    m_LinkedRecordID = m_RecordIdEdit->text().trimmed().toInt();
    ShowLinkedRecordName();
    OnFilterChanged();
}

// The opposite direction: a record chosen in the name edit fills the id edit, and no record
// empties it.
void CMediaPickDialog::OnLinkedRecordChanged()
{
    m_LinkedRecordID = qMax(0, m_RecordNameEdit->GetLinkedRecord());
    m_RecordIdEdit->setText(m_LinkedRecordID > 0 ? QString::asprintf("%d", m_LinkedRecordID) : QString());
    OnFilterChanged();
}

void CMediaPickDialog::ApplyFieldChoice()
{
    List().SetColumnText(3, FieldHeader(m_FieldChoice));
}

// Works in two directions. With read true it copies the controls into the members and stops; with
// read false it queries by the members and refills the list. After changing controls in code, call
// it with true first or the query still uses the old values.
void CMediaPickDialog::RefreshList(bool read)
{
    if (read) {
        CPickDialog::RefreshList(true);
        // Removes the shift of the extra first entry: entry 3 gives 2 and entry 1, "Not set" in
        // two of the boxes, gives 0. No restriction gives -1, which keeps it apart from "Not set".
        auto choice = [](QComboBox* box) { return box->currentIndex() > 0 ? box->currentIndex() - 1 : -1; };
        m_MediaType = choice(m_TypeCombo);
        m_Setting = choice(m_SettingCombo);
        m_Subject = choice(m_SubjectCombo);
        // The kind is not shifted, because kLinkedKinds counts from 1 as the combo does and uses 0
        // for none.
        m_LinkedKind = qMax(0, m_KindCombo->currentIndex());
        m_LinkedRecordID = m_RecordIdEdit->text().trimmed().toInt();
        m_LinksCount = m_LinksEdit->text().trimmed();
        m_MissingFilesOnly = m_MissingCheck->isChecked();
        m_CheckedFlags = m_FlagList->CheckedIds();
        return;
    }
    if (!m_Document || !m_Document->GetDatabase())
        return;
    ApplyFieldChoice();
    // Cached rows hold the text of the field chosen earlier, so they are dropped before the list
    // is drawn again.
    m_Info.clear();
    // With m_KeepList set the ids already in m_ListedIDs stay and no query runs; the count and the
    // rows are still refreshed.
    if (!m_KeepList) {
        if (HasExtraFilter())
            m_FilterActive = true;
        bool descending = false;
        MediaFilter filter;
        filter.sortColumn = List().GetSortColumn(&descending);
        filter.descending = descending;
        filter.idText = m_IdFilter;
        filter.nameText = m_NameFilter;
        filter.field = m_FieldChoice;
        filter.mediaType = m_MediaType;
        filter.setting = m_Setting;
        filter.subject = m_Subject;
        filter.linkedKind = m_LinkedKind;
        filter.linkedId = m_LinkedRecordID;
        filter.linksCount = m_LinksCount;
        filter.missingFiles = m_MissingFilesOnly;
        filter.flags = m_CheckedFlags;
        CTamrixDoc* document = m_Document;
        // Gives the search the document's own way of turning a stored file name into a path. It
        // captures a local copy of the document pointer, not the dialog.
        filter.resolvePath = [document](const QString& name) { return document->ResolveFilePath(name); };
        // The name, the id or an active further filter each make this a filtered list of ids;
        // without them the list counts as the whole table.
        const bool filtered = !m_NameFilter.isEmpty() || !m_IdFilter.trimmed().isEmpty() || m_FilterActive;
        m_ListMode = filtered ? kListIds : kListTable;
        if (!filtered)
            m_FilterActive = false;
        CWaitCursor wait;
        m_ListedIDs = FindMedia(*m_Document->GetDatabase(), filter);
    }
    SetListCount();
    CPickDialog::RefreshList(false);
}

// Reads a row's facts on first request and caches them by media id. The result refers into m_Info,
// so use it before another row is inserted or RefreshList clears the cache. A record that is not
// found gives the shared m_NoInfo and is not cached.
const CMediaPickDialog::RowInfo& CMediaPickDialog::Info(int id)
{
    auto it = m_Info.constFind(id);
    if (it != m_Info.constEnd())
        return it.value();
    const MediaRowFacts row = ReadMediaRow(*m_Document->GetDatabase(), id, m_FieldChoice);
    if (!row.found)
        return m_NoInfo;
    RowInfo info;
    info.type = row.type;
    // A record without a change date keeps an empty text in that column.
    if (!row.changeDate.isNull()) {
        QString text;
        info.changed = FormatDateTime(text, DbDateTime(row.changeDate.toDouble()).ToDateTime(), false);
    }
    info.field = row.field;
    // Notes are stored apart from the media record, so this field is read through CNotesSet and
    // replaces the text from the row.
    if (m_FieldChoice == kFieldNotes) {
        CNotesSet notes(m_Document->GetDatabase());
        notes.GetNoteText(QStringLiteral("M"), id, QStringLiteral("C"), info.field);
    }
    return m_Info.insert(id, info).value();
}

QString CMediaPickDialog::GetItemText(int row, int column)
{
    if (m_Empty || row < 0 || row >= m_ListedIDs.size())
        return {};
    if (column == 0)
        return CPickDialog::GetItemText(row, column);
    const RowInfo& info = Info(m_ListedIDs[row]);
    switch (column) {
    // A type outside the known names, such as a negative one, shows as blank.
    case 1: return info.type >= 0 && info.type < m_MediaTypeNames.size() ? m_MediaTypeNames[info.type] : QString();
    case 2: return info.changed;
    // Long notes are cut to 1000 characters for display; the cache keeps the full text.
    case 3: return info.field.left(1000);
    default: return {};
    }
}

void CMediaPickDialog::OnListNotify(const ListNotification& note)
{
    // A header click changes the sort column, and the new order comes from running the query
    // again. The base class does not see this notification.
    if (note.code == kNotifySorted) {
        if (!m_Empty)
            RefreshList(false);
        return;
    }
    CPickDialog::OnListNotify(note);
}

// Looks at the controls, not the members, so a restored filter counts as soon as its controls are
// set. m_ExtraFilterSet is raised for checked flags alone and stays so until ClearFilter.
bool CMediaPickDialog::HasExtraFilter()
{
    if (m_FlagList->AnyChecked()) {
        m_ExtraFilterSet = true;
        return true;
    }
    return m_TypeCombo->currentIndex() > 0 || m_SettingCombo->currentIndex() > 0 || m_SubjectCombo->currentIndex() > 0
        || m_KindCombo->currentIndex() > 0 || !m_LinksEdit->text().trimmed().isEmpty() || m_MissingCheck->isChecked();
}

// The setting, subject and type are saved as combo entries, not as filter values: entry 3 is saved
// as 3 although m_MediaType holds 2. RestoreFilter can then set the combos directly. The kind,
// links count, missing mark and flags come from the members.
bool CMediaPickDialog::SaveFilter()
{
    {
        MediaPickFilter& saved = m_SavedFilter.media;
        saved.setting = m_SettingCombo->currentIndex() > 0 ? m_SettingCombo->currentIndex() : -1;
        saved.subject = m_SubjectCombo->currentIndex() > 0 ? m_SubjectCombo->currentIndex() : -1;
        saved.mediaType = m_TypeCombo->currentIndex() > 0 ? m_TypeCombo->currentIndex() : -1;
        saved.linkedKind = m_LinkedKind;
        saved.recordIdText = m_RecordIdEdit->text();
        saved.recordNameText = m_RecordNameEdit->text();
        saved.linksCount = m_LinksCount;
        saved.missingFiles = m_MissingFilesOnly;
        saved.flagIds = m_CheckedFlags;
        m_SavedFilterPresent = NarrowsList(saved);
    }
    return CPickDialog::SaveFilter();
}

// Sets the controls from the saved filter, then lets RefreshList(true) carry them into the
// members. It runs no query itself; OnInitDialog does that next.
void CMediaPickDialog::RestoreFilter()
{
    {
        const MediaPickFilter& saved = m_SavedFilter.media;
        m_SettingCombo->setCurrentIndex(saved.setting);
        m_SubjectCombo->setCurrentIndex(saved.subject);
        m_TypeCombo->setCurrentIndex(saved.mediaType);
        m_KindCombo->setCurrentIndex(saved.linkedKind > 0 ? saved.linkedKind : -1);
        // The kind must be in place before the id is shown, because ShowLinkedRecordName chooses
        // between family and event by it.
        m_LinkedKind = qMax(0, saved.linkedKind);
        ApplyLinkedKind(m_LinkedKind);
        m_RecordIdEdit->setText(saved.recordIdText);
        m_LinkedRecordID = saved.recordIdText.trimmed().toInt();
        ShowLinkedRecordName();
        // Without a record id there is nothing to look up, so the name text saved with the filter
        // is put back as it was.
        if (m_LinkedRecordID <= 0)
            m_RecordNameEdit->SetText(saved.recordNameText);
        m_LinksEdit->setText(saved.linksCount);
        m_MissingCheck->setChecked(saved.missingFiles);
        m_FlagList->SetCheckedIds(saved.flagIds);
        RefreshList(true);
    }
    CPickDialog::RestoreFilter();
}

// Resets controls and members together. Setting the combos, text edits and check box from code
// does not send the signals connected here, so a member left out would keep its old value.
void CMediaPickDialog::ClearFilter()
{
    for (QComboBox* box : std::initializer_list<QComboBox*>{m_TypeCombo, m_SettingCombo, m_SubjectCombo, m_KindCombo})
        box->setCurrentIndex(-1);
    m_RecordIdEdit->clear();
    m_RecordNameEdit->SetLinkedRecord(0);
    m_RecordNameEdit->SetText(QString());
    // Kind 0 also disables the id and name edits, matching a combo without a selection.
    ApplyLinkedKind(0);
    m_LinksEdit->clear();
    m_MissingCheck->setChecked(false);
    m_FlagList->SetCheckedIds({});
    m_MediaType = m_Setting = m_Subject = -1;
    m_LinkedKind = m_LinkedRecordID = 0;
    m_LinksCount.clear();
    m_MissingFilesOnly = false;
    m_CheckedFlags.clear();
    m_ExtraFilterSet = false;
    CPickDialog::ClearFilter();
}

void CMediaPickDialog::OnAdd()
{
    if (!m_AllowNew)
        return;
    CPreviewFileDlg files(QString(), this);
    if (files.exec() != QDialog::Accepted)
        return;
    AddMediaFromFile(files.GetPath(), files.GetFileKind(), files.GetTitle(), files.GetDescription(),
                     static_cast<int>(files.GetCreationSortDate()), files.GetCaption());
}

// Stores a media record for the file, with its caption as a note, and returns the new id. The
// result is 0 when adding is not allowed, the path is empty, or the database is absent, read-only
// or raises an error. On success the dialog closes with the new record chosen.
int CMediaPickDialog::AddMediaFromFile(const QString& path, int fileKind, const QString& title,
                                       const QString& description, int creationSortDate, const QString& caption)
{
    DbDatabase* db = m_Document ? m_Document->GetDatabase() : nullptr;
    if (!m_AllowNew || path.isEmpty() || !db || db->IsReadOnly())
        return 0;
    int added = 0;
    try {
        // Covers both the record and its caption note, so the two are committed together at the
        // end or not at all.
        CRecordTransaction transaction(db);
        CMediaSet media(db);
        media.Open();
        media.AddNew();
        if (media.GetEditMode() != dbEditAdd)
            return 0;
        media.m_Name = QFileInfo(path).fileName();
        media.m_FileName = path;
        media.m_MediaType = fileKind;
        media.m_Title = title;
        media.m_Description = description;
        media.m_CreationSortDate = creationSortDate;
        media.Update();
        // An edit still open after Update means the record was not stored, so it is cancelled and
        // nothing is reported as added.
        if (media.GetEditMode() != dbEditNone) {
            media.CancelUpdate();
            return 0;
        }
        // Update does not leave the set on the record just added, so it is moved there before m_ID
        // is read.
        media.SetBookmarkSafe(media.GetLastModifiedBookmark());
        added = media.m_ID;
        // A caption of blanks alone makes no note. The note is stored under the same "M" and "C"
        // that Info reads, so it appears in the notes column.
        if (!caption.trimmed().isEmpty()) {
            CNotesSet notes(db);
            notes.SetNoteText(QStringLiteral("M"), added, QStringLiteral("C"), caption, QString(), 0);
        }
        transaction.Commit();
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return 0;
    }
    // Reached after a successful commit, since every failure above has already returned 0. The
    // cached list counts are out of date once the record exists, so they are dropped before the
    // dialog ends.
    m_ChosenID = added;
    m_Document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    EndDialog(kPickOne);
    return added;
}
