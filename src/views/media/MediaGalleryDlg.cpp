/*
 * Shows a list of media as a grid of media buttons and lets the user page, view and link more.
 * Each change of mode runs through Layout, which fits the number of thumbnails to the mode, places
 * them and calls ShowFrom to give each slot its list entry. m_first is the list entry in slot 0,
 * and m_focused is the slot that the view button acts on. SetList and SetOwner have to be called
 * before OnInitDialog, since it enables the buttons and makes the first layout from their values.
 */
#include "views/media/MediaGalleryDlg.h"

#include "database/TamrixDoc.h"
#include "media/GalleryLayout.h"
#include "media/MediaStrip.h"
#include "media/MediaViewing.h"
#include "model/MediaSet.h"
#include "prefs/OptionsDoc.h"
#include "ui/ProgramIcons.h"
#include "views/media/MediaActions.h"
#include "views/media/MediaButton.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Thumbnails are decoded no larger than this; a cell of a big window draws
// them scaled.
const QSize kThumbnailBound(320, 320);

} // namespace

CMediaGalleryDlg::CMediaGalleryDlg(CTamrixDoc* document, QWidget* parent)
    : CMyDialog(kTemplateId, parent)
    , m_document(document)
{
    setWindowTitle(tr("Media gallery"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    // The thumbnails are placed by hand above the row of buttons.
    layout->addStretch(1);
    auto* row = new QHBoxLayout;
    auto* modes = new QButtonGroup(this);
    // The three arrays run in parallel, and the position in them is the mode number that the
    // button group hands to SetMode.
    const int ids[] = {1544, 1545, 1156, 1137};
    const char16_t* const words[] = {u"oneRadio", u"sixRadio", u"twelveRadio", u"allRadio"};
    const QString labels[] = {tr("&One"), tr("&Six"), tr("T&welve"), tr("&All")};
    for (int mode = 0; mode < 4; ++mode) {
        m_radios[mode] = new QRadioButton(labels[mode], this);
        NameControl(m_radios[mode], words[mode], ids[mode]);
        modes->addButton(m_radios[mode], mode);
        row->addWidget(m_radios[mode]);
    }
    m_radios[0]->setChecked(true);
    // idClicked comes from clicks only, so the setChecked call in SetMode does not lead back here.
    connect(modes, &QButtonGroup::idClicked, this, [this](int mode) { SetMode(mode); });
    row->addStretch(1);
    auto button = [this, row](QStringView word, int id, const char* theme, QStyle::StandardPixmap fallback,
                      const QString& text) {
        auto* made = new QPushButton(*theme ? ThemeIcon(theme, fallback) : QIcon(), text, this);
        NameControl(made, word, id);
        // Buttons in a dialog are auto-default otherwise, and Enter could press one of them.
        made->setAutoDefault(false);
        row->addWidget(made);
        return made;
    };
    m_add = button(u"addButton", 1543, "list-add", QStyle::SP_FileDialogNewFolder, tr("&Link..."));
    m_view = button(u"viewButton", 1542, "", QStyle::SP_CustomBase, tr("&View"));
    m_previous = button(u"previousButton", 1110, "go-previous", QStyle::SP_ArrowLeft, QString());
    m_next = button(u"nextButton", 1094, "go-next", QStyle::SP_ArrowRight, QString());
    m_close = button(u"closeButton", 1, "", QStyle::SP_CustomBase, tr("Close"));
    layout->addLayout(row);
    connect(m_add, &QPushButton::clicked, this, [this] { AddLink(); });
    connect(m_view, &QPushButton::clicked, this, &CMediaGalleryDlg::ViewFocused);
    connect(m_next, &QPushButton::clicked, this, &CMediaGalleryDlg::NextPage);
    connect(m_previous, &QPushButton::clicked, this, &CMediaGalleryDlg::PreviousPage);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    // Without a database m_media stays null, and ShowFrom then leaves the thumbnails empty.
    if (m_document && m_document->GetDatabase()) {
        m_media = std::make_unique<CMediaSet>(m_document->GetDatabase());
        m_media->Open();
        m_media->SetIndex(QStringLiteral("PrimaryKey"), true);
    }
    resize(760, 560);
}

// The thumbnails are child widgets and are deleted by the base class, after m_media is already
// gone. They are detached from the record set here while it still exists.
CMediaGalleryDlg::~CMediaGalleryDlg()
{
    for (CMediaButton* thumbnail : m_thumbnails)
        thumbnail->SetMedia(nullptr, false);
}

// The pointer is kept, not a copy of the list, so the opener's list must outlive its use here.
// AddLink appends to that same list.
void CMediaGalleryDlg::SetList(QList<int>* ids, int first, int shownId)
{
    m_list = ids;
    m_first = qMax(0, first);
    m_shownId = shownId;
}

void CMediaGalleryDlg::SetOwner(const QString& refType, int ref, bool linkable)
{
    m_refType = refType;
    m_ref = ref;
    m_linkable = linkable;
}

QRadioButton* CMediaGalleryDlg::modeRadio(int mode) const
{
    return mode >= 0 && mode < 4 ? m_radios[mode] : nullptr;
}

CMediaButton* CMediaGalleryDlg::thumbnail(int slot) const
{
    return slot >= 0 && slot < m_thumbnails.size() ? m_thumbnails.at(slot) : nullptr;
}

bool CMediaGalleryDlg::OnInitDialog()
{
    m_add->setEnabled(m_linkable && m_list);
    // The modes with several slots are offered only when the list holds more than one entry.
    for (int mode = 1; mode < 4; ++mode)
        m_radios[mode]->setEnabled(CountOfList() > 1);
    Layout();
    resize(GetOptionsDoc().RestoreDialogSize(size(), kTemplateId));
    // Set last, so that resize events arriving before the stored size is restored do not overwrite
    // it.
    m_layoutComplete = true;
    return true;
}

// Ticking the radio button matters for calls from code, such as OpenSlot, where no click has done
// it.
void CMediaGalleryDlg::SetMode(int mode)
{
    m_mode = qBound(0, mode, 3);
    if (!m_radios[m_mode]->isChecked())
        m_radios[m_mode]->setChecked(true);
    Layout();
}

// The slot count comes first because m_first is adjusted to it, and the thumbnails must exist
// before they are placed and filled. In the mode for all media the page starts at the first entry.
void CMediaGalleryDlg::Layout()
{
    const int count = CountOfList();
    const int slotTotal = GalleryLayout::SlotCount(m_mode, count);
    if (m_mode == GalleryLayout::kAll)
        m_first = 0;
    if (m_list)
        m_first = GalleryLayout::FirstAfterLayout(m_first, count, slotTotal);
    // Thumbnails are added and removed only at the end of the list, so the slot number captured by
    // each connection stays right. Going from twelve to six removes slots 11 down to 6, while 0 to
    // 5 keep their buttons.
    while (m_thumbnails.size() < slotTotal) {
        auto* thumbnail = new CMediaButton(this);
        const int slot = int(m_thumbnails.size());
        NameControl(thumbnail, QStringLiteral("thumbnail%1").arg(slot + 1), 10 + slot);
        thumbnail->SetDocument(m_document);
        thumbnail->SetThumbnailBound(kThumbnailBound);
        connect(thumbnail, &CMediaButton::notify, this, [this, slot](int code) {
            if (code == CMediaButton::kNotifyPressed)
                FocusSlot(slot);
            else if (code == CMediaButton::kNotifyOpen)
                OpenSlot(slot);
            else if (code == CMediaButton::kNotifyView)
                ViewFocused();
        });
        thumbnail->show();
        m_thumbnails.append(thumbnail);
    }
    while (m_thumbnails.size() > slotTotal) {
        CMediaButton* surplus = m_thumbnails.takeLast();
        surplus->ReleaseVideoWindow();
        surplus->SetMedia(nullptr, false);
        delete surplus;
    }
    PlaceThumbnails();
    ShowFrom(m_first);
}

// Cells must return at least one rectangle for each thumbnail. Each button is drawn 4 pixels
// narrower and lower than its cell.
void CMediaGalleryDlg::PlaceThumbnails()
{
    // The row of buttons sits in the bottom margin of the grid.
    const QList<QRect> cells = GalleryLayout::Cells(int(m_thumbnails.size()), rect());
    for (int slot = 0; slot < m_thumbnails.size(); ++slot)
        m_thumbnails.at(slot)->setGeometry(cells.at(slot).adjusted(2, 2, -2, -2));
}

// The first resize can come before any thumbnail exists. Once the dialog is set up, each new size
// is stored under the template id.
void CMediaGalleryDlg::resizeEvent(QResizeEvent* event)
{
    CMyDialog::resizeEvent(event);
    if (!m_thumbnails.isEmpty())
        PlaceThumbnails();
    if (m_layoutComplete)
        GetOptionsDoc().SaveDialogSize(size(), kTemplateId);
}

// Without a list, slot 0 shows m_shownId alone. An index outside the list, as with an empty list,
// leaves the thumbnails as they are and only refreshes the buttons.
void CMediaGalleryDlg::ShowFrom(int index)
{
    if (!m_list) {
        if (CMediaButton* first = thumbnail(0))
            first->SetMedia(m_media && m_media->FindByID(m_shownId) ? m_media.get() : nullptr, false);
        m_focused = 0;
    } else if (index >= 0 && index < m_list->size()) {
        m_first = index;
        if (m_focused >= m_thumbnails.size())
            m_focused = 0;
        // One record set serves all slots, so each lookup must be followed by its SetMedia before
        // the set moves on. With 10 entries, six slots and index 6, entries 6 to 9 fill slots 0 to
        // 3, and slots 4 and 5 are cleared.
        for (int slot = 0; slot < m_thumbnails.size(); ++slot) {
            const int entry = index + slot;
            const bool found = entry < m_list->size() && m_media && m_media->FindByID(m_list->at(entry));
            m_thumbnails.at(slot)->SetMedia(found ? m_media.get() : nullptr, false);
        }
        // The number of slots decides, not the number filled: a grid of several slots holding a
        // single entry still gives 0.
        m_shownId = m_thumbnails.size() == 1 ? m_list->at(index) : 0;
    }
    RefreshButtons();
}

// The paging buttons stay enabled whenever the list is longer than a page, while their icons show
// whether entries lie in that direction. With 14 entries and six slots, starting at entry 12, the
// next button can be pressed but has a greyed icon, because 6 + 12 is not below 14.
void CMediaGalleryDlg::RefreshButtons()
{
    const int count = CountOfList();
    m_previous->setEnabled(m_first >= 1 || count > m_thumbnails.size());
    m_next->setEnabled(int(m_thumbnails.size()) + m_first < count || count > m_thumbnails.size());
    m_previous->setIcon(ThemeIcon("go-previous", QStyle::SP_ArrowLeft)
                            .pixmap(16, 16, m_first < 1 ? QIcon::Disabled : QIcon::Normal));
    m_next->setIcon(ThemeIcon("go-next", QStyle::SP_ArrowRight)
                        .pixmap(16, 16, int(m_thumbnails.size()) + m_first < count ? QIcon::Normal : QIcon::Disabled));
    const CMediaButton* focused = thumbnail(m_focused);
    const int kind = focused ? focused->mediaKind() : -1;
    m_view->setIcon(kind >= 0 && kind <= 5 ? MediaTypeIcon(kind) : QIcon());
}

void CMediaGalleryDlg::NextPage()
{
    const int count = CountOfList();
    if (!m_list || count <= m_thumbnails.size())
        return;
    // Focus is reset before ShowFrom, whose RefreshButtons call picks the view icon from the
    // focused slot.
    m_focused = 0;
    ShowFrom(GalleryLayout::NextPage(m_first, int(m_thumbnails.size()), count));
}

void CMediaGalleryDlg::PreviousPage()
{
    const int count = CountOfList();
    if (!m_list || count <= m_thumbnails.size())
        return;
    m_focused = 0;
    ShowFrom(GalleryLayout::PreviousPage(m_first, int(m_thumbnails.size()), count));
}

void CMediaGalleryDlg::FocusSlot(int slot)
{
    m_focused = slot;
    RefreshButtons();
}

// In a grid, the opened entry becomes the single one shown: with m_first at 6, slot 2 leads to
// entry 8. When only one slot is shown, opening it views the medium instead.
void CMediaGalleryDlg::OpenSlot(int slot)
{
    if (m_thumbnails.size() == 1) {
        ViewFocused();
        return;
    }
    if (!m_list || m_first + slot >= m_list->size())
        return;
    m_first += slot;
    m_focused = 0;
    SetMode(GalleryLayout::kOne);
}

// A media id below 1 marks an empty slot. The kind of medium decides between enlarging in place,
// playing in place and opening the file with the desktop.
void CMediaGalleryDlg::ViewFocused()
{
    CMediaButton* focused = thumbnail(m_focused);
    if (!focused || focused->mediaId() < 1)
        return;
    switch (ViewActionFor(focused->mediaKind(), true)) {
    case MediaViewAction::kToggleEnlarge: focused->SetEnlarge(!focused->enlarge()); break;
    case MediaViewAction::kPlay: focused->PlayPause(); break;
    default: MediaActions::OpenWithDesktop(focused->path()); break;
    }
}

bool CMediaGalleryDlg::AddLink()
{
    if (MediaActions::EditingLocked() || !m_list || !m_linkable || !m_document || m_ref < 1)
        return false;
    const int picked = MediaActions::PickMediaToLink(m_document, this);
    // A medium already in the list is not linked twice.
    if (picked < 1 || m_list->contains(picked))
        return false;
    // The link is written before the list grows, so a failed write leaves the opener's list
    // unchanged. The last argument is true when this is the list's first medium.
    if (!AddMediaLink(m_document->GetDatabase(), m_refType, m_ref, picked, m_list->isEmpty()))
        return false;
    m_list->append(picked);
    const int entry = int(m_list->size()) - 1;
    // With m_first at 0 and six slots, a new entry 5 is on the page, but entry 6 is not and
    // becomes the new m_first.
    const bool visible = entry >= m_first && entry < m_first + m_thumbnails.size();
    if (!visible) {
        // Showing all media needs another slot for the new entry, which only Layout can create.
        if (m_mode == GalleryLayout::kAll) {
            Layout();
            return true;
        }
        m_first = entry;
    }
    ShowFrom(m_first);
    return true;
}
