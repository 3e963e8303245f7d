#include "views/sources/TemplatesLinksPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/SourcesSet.h"
#include "model/SourceTemplateSet.h"
#include "model/ViewKind.h"
#include "ui/FrameHost.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "views/sources/TemplatesView.h"

#include <QVBoxLayout>

namespace {

constexpr int kTemplatesLinksTemplateId = 1688;
enum : int {
    kStrTemplatesLinksCaption = 43219,
    kStrTemplatesLinksId = 1796,
    kStrTemplatesLinksName = 41523,
};

} // namespace

CTemplatesLinksPage::CTemplatesLinksPage(CTemplatesView* view)
    : CMyPage(kTemplatesLinksTemplateId, ResString(kStrTemplatesLinksCaption))
    , m_view(view)
{
    auto* column = new QVBoxLayout(this);
    sourcesList = new CMyListCtrl(this);
    sourcesList->setObjectName(QStringLiteral("1258"));
    column->addWidget(sourcesList);
    connect(sourcesList, &CMyListCtrl::notify, this, [this](const ListNotification& note) {
        if (note.code == kNotifyOpen)
            OpenRow(note.row);
    });
}

void CTemplatesLinksPage::SetupControls()
{
    sourcesList->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrTemplatesLinksId), 60, QString(), Qt::AlignRight);
    sourcesList->InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kStretch, ResString(kStrTemplatesLinksName), 500);
}

void CTemplatesLinksPage::ApplyColumnWidths()
{
    sourcesList->ApplyColumnWidths();
}

QList<int> CTemplatesLinksPage::SourcesOfTemplate() const
{
    QList<int> ids;
    const int id = m_view->GetShownID();
    if (id <= 0)
        return ids;
    CSourcesSet sources(m_view->templates()->GetDatabase());
    if (!sources.OpenChecked() || !sources.SetIndex(QStringLiteral("TypeKey"), true)
        || !sources.Seek(QStringLiteral(">="), {id}))
        return ids;
    for (; !sources.IsEOF() && sources.m_Type == id; sources.MoveNext())
        ids.append(sources.m_ID);
    return ids;
}

void CTemplatesLinksPage::UpdateSheetTab()
{
    SetTabMark(SourcesOfTemplate().isEmpty() ? 0 : 1);
    CMyPage::UpdateSheetTab();
}

void CTemplatesLinksPage::LoadRecord()
{
    sourcesList->DeleteAll();
    CSourcesSet sources(m_view->templates()->GetDatabase());
    sources.OpenChecked();
    for (int id : SourcesOfTemplate()) {
        const int row = sourcesList->InsertItem(sourcesList->GetItemCount(), QString::number(id), id);
        sourcesList->SetItemText(row, 1, sources.FindByID(id) ? sources.GetDisplayName() : QString());
    }
    CMyPage::LoadRecord();
}

bool CTemplatesLinksPage::TransferData(bool)
{
    return true; // the page shows, it holds nothing to save
}

bool CTemplatesLinksPage::OpenRow(int row)
{
    const int id = sourcesList->GetRowData(row);
    CFrameHost* frame = CFrameHost::Main();
    if (id <= 0 || !frame)
        return false;
    auto* view = qobject_cast<CMyDaoRecordView*>(
        frame->OpenView(kViewSources, m_view->database(), CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    return view && view->GoToRecord(id, true);
}
