/*
 * Runs the media strip of a record page: a list of media ids, an index into it and a button that
 * shows the entry. Loading a record makes TransferData call LoadStrip, which fills m_ids and
 * passes the opening index to ShowEntry. Stepping, linking and unlinking also end in ShowEntry,
 * which moves the shared media set, updates the button and redraws the strip's icons. m_ids must
 * therefore be up to date before ShowEntry is called. The media set is opened on first use and
 * kept for the life of the page.
 */
#include "views/media/MediaPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "media/MediaStrip.h"
#include "model/MediaLinkSet.h"
#include "model/MediaSet.h"
#include "platform/MessageBoxes.h"
#include "platform/WaitCursor.h"
#include "platform/db/DbDatabase.h"
#include "ui/MyDaoRecordView.h"
#include "ui/ProgramIcons.h"
#include "views/media/MediaActions.h"
#include "views/media/MediaButton.h"
#include "views/media/MediaGalleryDlg.h"
#include "ui/ControlNames.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// One runner shared by every page. It stays empty until SetGalleryRunner is called, and
// ShowGallery then falls back to exec.
CMediaPage::GalleryRunner& Runner()
{
    static CMediaPage::GalleryRunner runner;
    return runner;
}

// An empty theme name leaves the button without an icon and the fallback unused. The view button
// is made this way because RefreshButtons picks its icon by media kind.
QPushButton* StripButton(QWidget* parent, QStringView word, int id, const char* theme,
                         QStyle::StandardPixmap fallback, const QString& tip)
{
    auto* button = new QPushButton(parent);
    NameControl(button, word, id);
    if (*theme)
        button->setIcon(ThemeIcon(theme, fallback));
    button->setToolTip(tip);
    button->setAutoDefault(false);
    return button;
}

} // namespace

CMediaPage::CMediaPage(int templateId, const QString& caption, QWidget* parent)
    : CMyPage(templateId, caption, parent)
{
    auto* page = new QHBoxLayout(this);
    m_content = new QWidget(this);
    m_strip = new QWidget(this);
    page->addWidget(m_content, 3);
    page->addWidget(m_strip, 2);
    auto* grid = new QGridLayout(m_strip);
    grid->setContentsMargins(0, 0, 0, 0);
    m_button = new CMediaButton(m_strip);
    NameControl(m_button, u"stripMediaButton", 1089);
    m_button->SetCommandFlags(CMediaButton::kOpenWithoutMedia | CMediaButton::kOpenWithMedia);
    grid->addWidget(m_button, 0, 0);
    auto* row = new QHBoxLayout;
    m_view = StripButton(m_strip, u"stripViewButton", 1542, "", QStyle::SP_CustomBase, tr("View the medium"));
    m_previous = StripButton(m_strip, u"stripPreviousButton", 1092, "go-previous", QStyle::SP_ArrowLeft, tr("Previous medium"));
    m_next = StripButton(m_strip, u"stripNextButton", 1094, "go-next", QStyle::SP_ArrowRight, tr("Next medium"));
    m_add = StripButton(m_strip, u"stripAddButton", 1543, "list-add", QStyle::SP_FileDialogNewFolder, tr("Link a medium"));
    row->addWidget(m_view);
    row->addStretch(1);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_add);
    grid->addLayout(row, 1, 0);
    grid->setRowStretch(0, 1);
    connect(m_previous, &QPushButton::clicked, this, &CMediaPage::ShowPrevious);
    connect(m_next, &QPushButton::clicked, this, &CMediaPage::ShowNext);
    connect(m_add, &QPushButton::clicked, this, [this] { AddLink(); });
    connect(m_view, &QPushButton::clicked, this, &CMediaPage::ViewShown);
    connect(m_button, &CMediaButton::notify, this, &CMediaPage::OnButtonNotify);
    // Stays hidden until RefreshButtons finds at least one linked medium.
    m_view->hide();
}

// m_media is destroyed with the other members, before the QWidget base deletes the child button.
// The button is therefore taken off the set here, while both still exist.
CMediaPage::~CMediaPage()
{
    m_button->SetMedia(nullptr, false);
}

// Returns the former runner so that the caller can put it back. Setting an empty one brings back
// the modal gallery.
CMediaPage::GalleryRunner CMediaPage::SetGalleryRunner(GalleryRunner runner)
{
    GalleryRunner previous = Runner();
    Runner() = std::move(runner);
    return previous;
}

// Gives 0 without an owner view, which LoadStrip and AddLink treat as having no record.
int CMediaPage::StripRecordId()
{
    return ownerView() ? ownerView()->GetShownID() : 0;
}

// Opens the set on the first call that finds a database, and gives the button its document at the
// same moment. Callers must expect null when there is no view, document or database.
CMediaSet* CMediaPage::MediaSet()
{
    CTamrixDoc* document = ownerView() ? ownerView()->database() : nullptr;
    if (!document || !document->GetDatabase())
        return nullptr;
    if (!m_media) {
        m_media = std::make_unique<CMediaSet>(document->GetDatabase());
        m_media->Open();
        m_media->SetIndex(QStringLiteral("PrimaryKey"), true);
        m_button->SetDocument(document);
    }
    return m_media.get();
}

// Gives 0 when the index points at nothing: -1 before a strip is loaded, or 0 on an empty list.
// Callers test for an id below 1.
int CMediaPage::shownMediaId() const
{
    return m_index >= 0 && m_index < m_ids.size() ? m_ids.at(m_index) : 0;
}

bool CMediaPage::TransferData(bool save)
{
    if (save)
        return CMyPage::TransferData(true);
    // Emptied before the base class loads its fields, so shownMediaId gives 0 meanwhile and not a
    // medium of the previous record.
    m_ids.clear();
    m_index = -1;
    const bool transferred = CMyPage::TransferData(false);
    LoadStrip();
    return transferred;
}

void CMediaPage::LoadStrip()
{
    CMediaSet* media = MediaSet();
    const int record = StripRecordId();
    const MediaStripList strip = media && record > 0 ? LoadMediaStrip(media->GetDatabase(), m_refType, record)
                                                     : MediaStripList{};
    // ShowEntry checks its index against m_ids, so the new list has to be in place first.
    m_ids = strip.ids;
    ShowEntry(strip.index);
}

// An index outside the list empties the button but keeps m_index within range. With three entries
// and m_index 1, ShowEntry(9) shows nothing and leaves m_index at 1; on an empty list it becomes
// 0.
void CMediaPage::ShowEntry(int index)
{
    CWaitCursor wait;
    CMediaSet* media = MediaSet();
    const bool inside = index >= 0 && index < m_ids.size();
    if (inside)
        m_index = index;
    else
        m_index = m_ids.isEmpty() ? 0 : qBound(0, m_index, int(m_ids.size()) - 1);
    // FindByID places the shared set on the record before the button receives it. If the media
    // record is missing the button is emptied, though m_index still names the entry.
    if (inside && media && media->FindByID(m_ids.at(index)))
        m_button->SetMedia(media, false);
    else
        m_button->SetMedia(nullptr, false);
    RefreshButtons();
}

void CMediaPage::RefreshButtons()
{
    // Both still wrap when pressed; their look says whether more lie that way.
    m_previous->setIcon(ThemeIcon("go-previous", QStyle::SP_ArrowLeft)
                            .pixmap(16, 16, m_index >= 1 ? QIcon::Normal : QIcon::Disabled));
    // With three entries the arrow looks disabled at index 2, yet pressing it goes on to index 0.
    m_next->setIcon(ThemeIcon("go-next", QStyle::SP_ArrowRight)
                        .pixmap(16, 16, m_index + 1 < m_ids.size() ? QIcon::Normal : QIcon::Disabled));
    const int kind = m_button->mediaKind();
    // Kinds 0 to 5 have a picture; any other value clears the icon.
    m_view->setIcon(kind >= 0 && kind <= 5 ? MediaTypeIcon(kind) : QIcon());
    m_view->setVisible(!m_ids.isEmpty());
}

// Wraps at the start: with three entries, index 0 goes to 2. Fewer than two entries leave nothing
// to step to.
void CMediaPage::ShowPrevious()
{
    if (m_ids.size() < 2)
        return;
    ShowEntry(m_index < 1 ? int(m_ids.size()) - 1 : m_index - 1);
}

// Wraps at the end: with three entries, index 2 goes to 0.
void CMediaPage::ShowNext()
{
    if (m_ids.size() < 2)
        return;
    ShowEntry(m_index + 1 >= m_ids.size() ? 0 : m_index + 1);
}

bool CMediaPage::AddLink()
{
    CMediaSet* media = MediaSet();
    const int record = StripRecordId();
    if (MediaActions::EditingLocked() || !media || record < 1)
        return false;
    const int picked = MediaActions::PickMediaToLink(ownerView()->database(), this);
    if (picked < 1)
        return false;
    // A medium already in the strip is not linked twice. Its entry is shown instead, and the
    // result is false because no link was made.
    if (m_ids.contains(picked)) {
        ShowEntry(int(m_ids.indexOf(picked)));
        return false;
    }
    // The last argument is true while the strip is empty, which makes the record's first link its
    // primary one. It has to be read before the id is appended.
    if (!AddMediaLink(media->GetDatabase(), m_refType, record, picked, m_ids.isEmpty()))
        return false;
    m_ids.append(picked);
    ShowEntry(int(m_ids.size()) - 1);
    return true;
}

// The list changes after the link has gone from the database, so a refusal or a failed delete
// leaves the strip as it was.
bool CMediaPage::DeleteShownLink()
{
    CMediaSet* media = MediaSet();
    const int shown = shownMediaId();
    if (!media || shown < 1 || MediaActions::EditingLocked())
        return false;
    // The question needs the medium's name. When the media record cannot be found, the link is
    // removed without asking.
    if (media->FindByID(shown)) {
        const QString text = QStringLiteral("DELETE Link from this record to\r\nMedia {||b\"%1\"}?").arg(media->m_Name);
        // The text goes in as an argument of "%s", so a percent sign in the medium's name is not
        // read as a format.
        if (!ConfirmBox(QStringLiteral("%s"), text))
            return false;
    }
    CMediaLinkSet links(media->GetDatabase());
    if (links.DeleteLinks(m_refType, StripRecordId(), shown) < 1)
        return false;
    m_ids.removeAt(m_index);
    // Shows the entry before the removed one: removing index 2 shows 1, and removing 0 shows the
    // new 0. If the list is now empty, index 0 lies outside it and the button is cleared.
    ShowEntry(qMax(0, m_index - 1));
    return true;
}

// Leaves m_ids and the shown entry alone. The new primary medium affects the opening entry the
// next time LoadStrip runs.
bool CMediaPage::MakeShownPrimary()
{
    CMediaSet* media = MediaSet();
    const int shown = shownMediaId();
    if (!media || shown < 1)
        return false;
    return SetPrimaryMedia(media->GetDatabase(), m_refType, StripRecordId(), shown);
}

void CMediaPage::OpenShown()
{
    const int shown = shownMediaId();
    // The second test covers an entry whose media record was not found: the list has an id but the
    // button holds no medium, so a press offers to link one.
    if (shown < 1 || m_button->mediaId() < 1) {
        AddLink();
        return;
    }
    MediaActions::GoToMediaRecord(ownerView() ? ownerView()->database() : nullptr, shown, ownerView());
}

void CMediaPage::ViewShown()
{
    MediaActions::ViewShownMedium(*m_button, [this] { ShowGallery(); });
}

void CMediaPage::ShowGallery()
{
    CTamrixDoc* document = ownerView() ? ownerView()->database() : nullptr;
    if (!document)
        return;
    CMediaGalleryDlg gallery(document, this);
    // The gallery gets the address of m_ids and can add to it directly, so the list must stay in
    // place while the gallery exists.
    gallery.SetList(&m_ids, m_index, shownMediaId());
    gallery.SetOwner(m_refType, StripRecordId(), true);
    if (Runner())
        Runner()(gallery);
    else
        gallery.exec();
    // The gallery may have linked more media to the list; the strip stays
    // on its entry.
    ShowEntry(m_index);
}

void CMediaPage::OnButtonNotify(int code)
{
    switch (code) {
    case CMediaButton::kNotifyDelete: DeleteShownLink(); break;
    case CMediaButton::kNotifyOpen: OpenShown(); break;
    case CMediaButton::kNotifyMakePrimary: MakeShownPrimary(); break;
    case CMediaButton::kNotifyView: ViewShown(); break;
    default: break;
    }
}

void CMediaPage::OnLeaveRecord()
{
    m_button->StopPlayback(false);
}

// Leaving the view stops playback; coming back does not start it again.
void CMediaPage::OnViewActivated(bool activated)
{
    if (!activated)
        m_button->StopPlayback(true);
}

void CMediaPage::SetBackColor(const QColor& colour)
{
    if (colour == backColor())
        return;
    CMyPage::SetBackColor(colour);
    m_button->SetBackColor(colour);
}
