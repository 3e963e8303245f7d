#include "views/media/MediaLinksPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "media/MediaStrip.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndividualsSet.h"
#include "model/MediaLinkSet.h"
#include "model/MediaSet.h"
#include "model/PlacesSet.h"
#include "model/ResearchersSet.h"
#include "model/SourcesSet.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "foundation/NullValues.h"
#include "platform/db/DbFieldExchange.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MySheet.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "views/media/MediaView.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace {

constexpr int kMediaLinksTemplateId = 1590;
constexpr int kStrMediaLinksId = 1796;
// The letter each filter entry keeps (the first keeps all).
const char* const kFilterLetters[] = {"", "I", "F", "E", "P", "S", "R"};
// The pages the individual view opens a family and an event on.
constexpr int kFamilyPage = 5;
constexpr int kEventPage = 6;

} // namespace

CMediaLinksPage::CMediaLinksPage(CMediaView* view)
    : CMyPage(kMediaLinksTemplateId, tr("Links"))
    , m_view(view)
{
    auto* layout = new QVBoxLayout(this);
    filterCombo = new QComboBox(this);
    filterCombo->setObjectName(QStringLiteral("1810"));
    filterCombo->addItems({tr("All records"), tr("Individuals"), tr("Families"), tr("Events"), tr("Places"),
                           tr("Sources"), tr("Researchers")});
    linkList = new CMyListCtrl(this);
    linkList->setObjectName(QStringLiteral("1258"));
    layout->addWidget(filterCombo);
    layout->addWidget(linkList, 1);
    connect(filterCombo, &QComboBox::activated, this, [this] { FillList(false); });
    connect(linkList, &CMyListCtrl::notify, this, &CMediaLinksPage::OnListNotify);
}

CMediaLinksPage::~CMediaLinksPage() = default;

void CMediaLinksPage::SetupControls()
{
    linkList->SetListFlags(1);
    linkList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrMediaLinksId), 60, QString(), Qt::AlignRight);
    // The shared strings of these headings say "Tag" and "Name" elsewhere;
    // here they name the kind of record and what it is.
    linkList->InsertTypedColumn(CMyListCtrl::kCellText, 0, tr("Kind"), 100);
    linkList->InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, tr("Description"), 400);
    linkList->ApplyColumnWidthSlots({68, 69, 70});
}

QString CMediaLinksPage::DescriptionOf(const QString& refType, int ref)
{
    DbDatabase* db = m_view->media()->GetDatabase();
    const auto nameOf = [ref](CIDNameSet&& set) {
        set.Open();
        return set.FindByID(ref) ? set.GetDisplayName() : QString();
    };
    if (refType == QLatin1String("I"))
        return nameOf(CIndividualsSet(db));
    if (refType == QLatin1String("F"))
        return nameOf(CFamSet(db));
    if (refType == QLatin1String("P"))
        return nameOf(CPlacesSet(db));
    if (refType == QLatin1String("S"))
        return nameOf(CSourcesSet(db));
    if (refType == QLatin1String("R"))
        return nameOf(CResearchersSet(db));
    if (refType == QLatin1String("E")) {
        CEventsSet events(db);
        events.Open();
        return events.FindByID(ref) ? events.FormatParticipants(0, 6, 0) : QString();
    }
    return QString();
}

int CMediaLinksPage::FillList(bool countOnly)
{
    CMediaSet& media = *m_view->media();
    const bool adding = media.GetEditMode() == dbEditAdd;
    const bool hasRow = !adding && !media.IsBOF() && !media.IsEOF();
    if (!countOnly)
        linkList->DeleteAll();
    if (!hasRow)
        return 0;
    const QList<MediaLinkRef> links = LinksToMedia(media.GetDatabase(), media.m_ID);
    if (countOnly)
        return int(links.size());
    const int filter = qBound(0, filterCombo->currentIndex(), int(std::size(kFilterLetters)) - 1);
    CMediaLinkSet labels(media.GetDatabase());
    for (const MediaLinkRef& link : links) {
        if (filter != kAll && link.refType != QLatin1String(kFilterLetters[filter]))
            continue;
        labels.m_RefType = link.refType;
        const int labelId = labels.GetRefTypeLabelId();
        if (labelId == 0)
            continue;
        const int row = linkList->InsertItem(linkList->GetItemCount(), QString::number(link.ref), link.ref);
        linkList->SetItemText(row, 1, ResString(labelId));
        linkList->SetItemText(row, 2, DescriptionOf(link.refType, link.ref));
    }
    return int(links.size());
}

void CMediaLinksPage::LoadRecord()
{
    CMyPage::LoadRecord();
    FillList(false);
}

void CMediaLinksPage::UpdateSheetTab()
{
    SetTabMark(FillList(true) > 0 ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

bool CMediaLinksPage::DeleteRow(int row)
{
    CMediaSet& media = *m_view->media();
    if (row < 0 || row >= linkList->GetItemCount() || media.m_ID < 1)
        return false;
    const QString label = linkList->GetItemText(row, 1);
    const QString text = QStringLiteral("DELETE link from this media to \r\n%1 {||b %2}?")
                             .arg(label, linkList->GetItemText(row, 2));
    if (!ConfirmBox(QStringLiteral("%s"), text))
        return false;
    CMediaLinkSet links(media.GetDatabase());
    if (links.DeleteLinks(CMediaLinkSet::RefTypeFromLabel(label), linkList->GetRowData(row), media.m_ID) < 1)
        return false;
    linkList->DeleteRow(row);
    return true;
}

bool CMediaLinksPage::OpenRow(int row)
{
    CFrameHost* frame = CFrameHost::Main();
    const int ref = row >= 0 && row < linkList->GetItemCount() ? linkList->GetRowData(row) : 0;
    if (!frame || ref < 1)
        return false;
    DbDatabase* db = m_view->media()->GetDatabase();
    const QString refType = CMediaLinkSet::RefTypeFromLabel(linkList->GetItemText(row, 1));
    int kind = kViewIndividuals;
    int target = ref;
    int page = -1;
    int item = 0;
    if (refType == QLatin1String("F")) {
        CFamSet families(db);
        families.Open();
        if (!families.FindByID(ref))
            return false;
        target = LongOrZero(families.m_Father) >= 1 ? families.m_Father : families.m_Mother;
        page = kFamilyPage;
    } else if (refType == QLatin1String("E")) {
        CEventsSet events(db);
        events.Open();
        if (!events.FindByID(ref))
            return false;
        target = LongOrZero(events.m_Other) >= 1 ? events.m_Other : events.m_Primary;
        page = kEventPage;
        item = ref;
    } else if (refType == QLatin1String("S")) {
        kind = kViewSources;
    } else if (refType == QLatin1String("P")) {
        kind = kViewPlaces;
    } else if (refType == QLatin1String("R")) {
        kind = kViewResearchers;
    }
    // Where the user was: this record on this page, for Back.
    const int fromId = m_view->GetShownID();
    const int fromPage = m_view->sheet()->GetActiveIndex();
    auto* view = qobject_cast<CMyDaoRecordView*>(
        frame->OpenView(kind, m_view->database(), CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    // Quietly: the jump below is the one history step.
    if (!view || target < 1 || !view->GoToRecord(target, true))
        return false;
    if (page >= 0 && page < view->sheet()->GetPageCount()) {
        view->sheet()->SetActivePage(page);
        if (item > 0)
            view->sheet()->GetPage(page)->SelectSubItem(item);
    }
    view->raise();
    if (const auto& jump = TheRecordViewHost().addJump)
        jump(m_view, fromId, 0, fromPage, view, target, item);
    return true;
}

int CMediaLinksPage::DeleteAllLinks(int mediaId)
{
    if (m_view->IsAddingRecord() || mediaId < 1)
        return 0;
    return DeleteLinksOfMedia(m_view->media()->GetDatabase(), mediaId);
}

void CMediaLinksPage::OnListNotify(const ListNotification& note)
{
    if (note.code == kNotifyDelete)
        DeleteRow(note.row);
    else if (note.code == kNotifyOpen)
        OpenRow(note.row);
}
