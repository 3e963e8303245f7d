#include "views/research/ObjectiveLinksPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/IDNameSet.h"
#include "model/ProjectSet.h"
#include "model/ProjecttoCorrespondenceSet.h"
#include "model/ProjecttoResearchSet.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/MyDaoRecordView.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/LinkResolver.h"
#include "ui/list/MyListCtrl.h"

#include <QVBoxLayout>

#include <memory>

namespace {

enum : int {
    kStrObjectiveLinksObjective = 2401,
    kStrObjectiveLinksPriority = 1834,
    kStrObjectiveLinksPriorities = 548,
};

} // namespace

CObjectiveLinksPage::CObjectiveLinksPage(CMyDaoRecordView* view, ObjectiveItems kind, int templateId,
    const QString& caption)
    : CMyPage(templateId, caption)
    , m_kind(kind)
    , m_view(view)
{
    SetMarkKind(view->viewKind());
    auto* layout = new QVBoxLayout(this);
    list = new CMyListCtrl(this);
    list->setObjectName(QStringLiteral("1258"));
    layout->addWidget(list);
    connect(list, &CMyListCtrl::notify, this, [this](const ListNotification& note) { OnListNotify(note); });
}

void CObjectiveLinksPage::SetupControls()
{
    list->SetListFlags(CMyListCtrl::kFullRowSelect);
    list->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(1796), 60, QString(), Qt::AlignRight);
    list->InsertTypedColumn(CMyListCtrl::kCellText, LinkFlags::kOpenBits | LinkFlags::kStretch, ResString(kStrObjectiveLinksObjective), 420);
    list->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(kStrObjectiveLinksPriority), 70);
    ApplyColumnWidths();
}

void CObjectiveLinksPage::ApplyColumnWidths()
{
    if (!m_widthSlots.isEmpty())
        list->ApplyColumnWidthSlots(m_widthSlots);
}

int CObjectiveLinksPage::Fill(bool countOnly)
{
    if (!countOnly)
        list->DeleteAll();
    const int item = m_view->GetShownID();
    DbDatabase* db = m_view->database() ? m_view->database()->GetDatabase() : nullptr;
    if (!db || item <= 0)
        return 0;
    const QList<int> objectives = CollectItemObjectives(*db, m_kind, item);
    if (countOnly)
        return int(objectives.size());
    CProjectSet projects(db);
    projects.OpenChecked();
    const QStringList priorities = ResString(kStrObjectiveLinksPriorities).split(QLatin1Char(';'));
    for (int objective : objectives) {
        const int row = list->InsertItem(list->GetItemCount(), QString::number(objective), objective);
        if (projects.FindByID(objective)) {
            list->SetItemText(row, 1, projects.GetDisplayName());
            list->SetItemText(row, 2, priorities.value(projects.m_Priority));
        }
    }
    return int(objectives.size());
}

void CObjectiveLinksPage::LoadRecord()
{
    Fill(false);
    CMyPage::LoadRecord();
}

void CObjectiveLinksPage::UpdateSheetTab()
{
    SetTabMark(Fill(true) > 0 ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

bool CObjectiveLinksPage::DeleteRow(int row)
{
    const int objective = list->GetRowData(row);
    const int item = m_view->GetShownID();
    if (objective <= 0 || item <= 0 || GetOptionsDoc().Editing == 1)
        return false;
    const QString question = m_deleteQuestion + QStringLiteral("{||b\"") + EscapeMessageText(list->GetItemText(row, 1))
        + QStringLiteral("\"}?");
    if (!ConfirmText(question))
        return false;
    DbDatabase* db = m_view->database()->GetDatabase();
    std::unique_ptr<CProjectLinkSet> links;
    if (m_kind == ObjectiveItems::Research)
        links = std::make_unique<CProjecttoResearchSet>(db);
    else
        links = std::make_unique<CProjecttoCorrespondenceSet>(db);
    if (links->DeleteLinks(objective, item) <= 0)
        return false;
    list->DeleteRow(row);
    UpdateSheetTab();
    return true;
}

bool CObjectiveLinksPage::OpenRow(int row)
{
    const int objective = list->GetRowData(row);
    return objective > 0 && GetLinkResolver().OpenRecord(m_view->database(), LinkFlags::kCodeObjectives, objective);
}

void CObjectiveLinksPage::OnListNotify(const ListNotification& note)
{
    if (note.code == kNotifyDelete)
        DeleteRow(note.row);
    else if (note.code == kNotifyOpen)
        OpenRow(note.row);
}
