/*
 * Supplies the shared links tab with what it needs to list, count, open and remove the objectives
 * of one record. The tab calls back through small functions, which ask the view for its database
 * on each call. The kind of item picks the link table.
 */
#include "views/research/ObjectiveLinksPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ProjectSet.h"
#include "model/ProjecttoCorrespondenceSet.h"
#include "model/ProjecttoResearchSet.h"
#include "platform/MessageBoxes.h"
#include "ui/MyDaoRecordView.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/LinkResolver.h"
#include "ui/list/MyListCtrl.h"

#include <memory>

namespace {

enum : int {
    kStrObjectiveLinksObjective = 2401,
    kStrObjectiveLinksPriority = 1834,
    kStrObjectiveLinksPriorities = 548,
};

QList<LinkRow> ObjectivesOfItem(DbDatabase& db, ObjectiveItems kind, int item)
{
    QList<LinkRow> rows;
    CProjectSet projects(&db);
    projects.OpenChecked();
    const QStringList priorities = ResString(kStrObjectiveLinksPriorities).split(QLatin1Char(';'));
    // An objective whose record can't be found still gets a row, with its id and empty texts, so
    // the list has as many rows as the count callback reports and such a link can still be picked.
    // A priority beyond the word list shows as empty.
    for (int objective : CollectItemObjectives(db, kind, item)) {
        LinkRow row{objective, QString(), {QString(), QString()}};
        if (projects.FindByID(objective))
            row.texts = {projects.GetDisplayName(), priorities.value(projects.m_Priority)};
        rows.append(row);
    }
    return rows;
}

CLinksTab::Setup ObjectiveLinksSetup(CMyDaoRecordView* view, ObjectiveItems kind, int templateId,
    const QString& caption, const QList<int>& widthSlots, const QString& deleteQuestion)
{
    CLinksTab::Setup setup;
    setup.templateId = templateId;
    setup.caption = caption;
    setup.markKind = view->viewKind();
    setup.listFlags = CMyListCtrl::kFullRowSelect;
    setup.columns = {{ResString(1796), 60, 0, Qt::AlignRight},
        {ResString(kStrObjectiveLinksObjective), 420, LinkFlags::kOpenBits | LinkFlags::kStretch},
        {ResString(kStrObjectiveLinksPriority), 70}};
    setup.widthSlots = widthSlots;
    // The callbacks keep the bare view pointer, so the view must outlive the page. Without a
    // database there are no rows and the count is 0.
    setup.rows = [view, kind](int item, int) {
        DbDatabase* db = view->HostDatabase();
        return db ? ObjectivesOfItem(*db, kind, item) : QList<LinkRow>();
    };
    setup.count = [view, kind](int item) {
        DbDatabase* db = view->HostDatabase();
        return db ? int(CollectItemObjectives(*db, kind, item).size()) : 0;
    };
    setup.open = [view](const LinkRow& row) {
        return GetLinkResolver().OpenRecord(view->database(), LinkFlags::kCodeObjectives, row.id);
    };
    setup.deleteQuestion = [deleteQuestion](const LinkRow& row) {
        // The name is escaped because it is set inside the message's own brace markup.
        return deleteQuestion + QStringLiteral("{||b\"") + EscapeMessageText(row.texts.value(0))
            + QStringLiteral("\"}?");
    };
    setup.removeLink = [kind](DbDatabase& db, int item, const LinkRow& row) {
        std::unique_ptr<CProjectLinkSet> links;
        if (kind == ObjectiveItems::Research)
            links = std::make_unique<CProjecttoResearchSet>(&db);
        else
            links = std::make_unique<CProjecttoCorrespondenceSet>(&db);
        // The objective comes first, then the item, whichever table was chosen.
        return links->DeleteLinks(row.id, item);
    };
    return setup;
}

} // namespace

// The view must not be null: the setup reads its kind before the base is built.
CObjectiveLinksPage::CObjectiveLinksPage(CMyDaoRecordView* view, ObjectiveItems kind, int templateId,
    const QString& caption, const QList<int>& widthSlots, const QString& deleteQuestion)
    : CLinksTab(*view, ObjectiveLinksSetup(view, kind, templateId, caption, widthSlots, deleteQuestion))
{
}
