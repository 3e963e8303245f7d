#include "views/sources/SrcLinksPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/SourcesSet.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "ui/FrameHost.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "views/sources/SourcesView.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace {

constexpr int kSrcLinksTemplateId = 1555;
enum : int {
    kStrSrcLinksCaption = 43219,
    kStrSrcLinksId = 1796,
    kStrSrcLinksKind = 43237,
    kStrDetail = 43238,
    kStrSrcLinksName = 41523,
    kStrChoices = 43235,
    kStrNoDelete = 2674,
    kStrSrcLinksCitation = 41495,
    kStrSrcLinksSource = 538,
    kStrResearch = 470,
    kStrSrcLinksSearch = 33145,
};
constexpr int kWhat[] = {CSourcesSet::kLinksAll, CSourcesSet::kLinksCitations, CSourcesSet::kLinksParts,
    CSourcesSet::kLinksResearch};

} // namespace

CSrcLinksPage::CSrcLinksPage(CSourcesView* view)
    : CMyPage(kSrcLinksTemplateId, ResString(kStrSrcLinksCaption))
    , m_view(view)
{
    auto* column = new QVBoxLayout(this);
    whatCombo = new QComboBox(this);
    whatCombo->setObjectName(QStringLiteral("1810"));
    whatCombo->addItems(ResString(kStrChoices).split(QLatin1Char(';')));
    linksList = new CMyListCtrl(this);
    linksList->setObjectName(QStringLiteral("1258"));
    column->addWidget(whatCombo);
    column->addWidget(linksList, 1);
    connect(whatCombo, &QComboBox::activated, this, [this] { FillList(); });
    connect(linksList, &CMyListCtrl::notify, this, &CSrcLinksPage::OnListNotify);
}

void CSrcLinksPage::SetupControls()
{
    linksList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrSrcLinksId), 60, QString(), Qt::AlignRight);
    linksList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrSrcLinksKind), 70);
    linksList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrDetail), 190);
    linksList->InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, ResString(kStrSrcLinksName), 240);
    whatCombo->setCurrentIndex(0);
}

void CSrcLinksPage::ApplyColumnWidths()
{
    linksList->ApplyColumnWidths();
}

void CSrcLinksPage::UpdateSheetTab()
{
    const int id = m_view->GetShownID();
    int uses = 0;
    if (id > 0) {
        CSourcesSet lookup(m_view->sources()->GetDatabase());
        if (lookup.OpenChecked() && lookup.FindByID(id))
            uses = lookup.ListSourceLinks(CSourcesSet::kLinksAll, CSourcesSet::kLinksCountOnly | CSourcesSet::kLinksFirstOnly,
                nullptr);
    }
    SetTabMark(uses > 0 ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

void CSrcLinksPage::LoadRecord()
{
    FillList();
    CMyPage::LoadRecord();
}

bool CSrcLinksPage::TransferData(bool)
{
    return true; // the page shows, it holds nothing to save
}

void CSrcLinksPage::FillList()
{
    linksList->DeleteAll();
    const int id = m_view->GetShownID();
    if (id <= 0)
        return;
    CSourcesSet lookup(m_view->sources()->GetDatabase());
    if (!lookup.OpenChecked() || !lookup.FindByID(id))
        return;
    QList<SourceLinkRow> rows;
    lookup.ListSourceLinks(kWhat[qBound(0, whatCombo->currentIndex(), 3)], 0, &rows);
    for (const SourceLinkRow& use : rows) {
        const int row = linksList->InsertItem(linksList->GetItemCount(), QString::number(use.id), use.id);
        linksList->SetItemText(row, kColKind, use.kind);
        linksList->SetItemText(row, kColDetail, use.detail);
        linksList->SetItemText(row, kColName, use.name);
    }
}

bool CSrcLinksPage::OpenRow(int row)
{
    const int id = linksList->GetRowData(row);
    CFrameHost* frame = CFrameHost::Main();
    if (id <= 0 || !frame)
        return false;
    const QString kind = linksList->GetItemText(row, kColKind);
    int viewKind = -1;
    int target = id;
    if (kind == ResString(kStrSrcLinksCitation)) {
        viewKind = kViewCitations;
    } else if (kind == ResString(kStrSrcLinksSource)) {
        viewKind = kViewSources;
    } else if (kind == ResString(kStrResearch)) {
        viewKind = kViewResearch;
    }
    if (viewKind < 0)
        return false;
    if (viewKind == kViewSources)
        return m_view->GoToRecord(target, false);
    auto* view = qobject_cast<CMyDaoRecordView*>(
        frame->OpenView(viewKind, m_view->database(), CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    return view && view->GoToRecord(target, true);
}

void CSrcLinksPage::OnListNotify(const ListNotification& note)
{
    switch (note.code) {
    case kNotifyOpen:
        OpenRow(note.row);
        break;
    case kNotifyDelete:
        // What uses the source is changed where it is used, never here.
        InfoBox(ResString(kStrNoDelete, 128), QStringLiteral("<--->"));
        break;
    default:
        break;
    }
}
