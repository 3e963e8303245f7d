/*
 * Sets up the shared links tab to list the sources made from a template. The rows callback walks
 * the sources by their template key and then looks up each display name; the open callback opens
 * the source view and moves it to the chosen record. Unlike the source's own links tab, it sets no
 * filters and no count callback.
 */
#include "views/sources/TemplatesLinksPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "model/ViewKind.h"
#include "ui/FrameHost.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "views/sources/TemplatesView.h"

namespace {

constexpr int kTemplatesLinksTemplateId = 1688;
enum : int {
    kStrTemplatesLinksCaption = 43219,
    kStrTemplatesLinksId = 1796,
    kStrTemplatesLinksName = 41523,
};

// The sources of a template, in the order of their template key.
QList<LinkRow> SourcesOfTemplate(DbDatabase* db, int templateId)
{
    QList<LinkRow> rows;
    CSourcesSet sources(db);
    // Goes to the first key at or after the template. The sources of one template lie together in
    // this index, so the walk below ends at the first other type.
    if (!sources.OpenChecked() || !sources.SetIndex(QStringLiteral("TypeKey"), true)
        || !sources.Seek(QStringLiteral(">="), {templateId}))
        return rows;
    for (; !sources.IsEOF() && sources.m_Type == templateId; sources.MoveNext())
        rows.append({sources.m_ID, QString(), {}});
    // A second set looks up the names after the walk is done, so the lookups cannot disturb its
    // position in the index.
    CSourcesSet names(db);
    names.OpenChecked();
    // A source that is not found keeps its row, with an empty name.
    for (LinkRow& row : rows)
        row.texts = {names.FindByID(row.id) ? names.GetDisplayName() : QString()};
    return rows;
}

CLinksTab::Setup TemplatesLinksSetup(CTemplatesView* view)
{
    CLinksTab::Setup setup;
    setup.templateId = kTemplatesLinksTemplateId;
    setup.caption = ResString(kStrTemplatesLinksCaption);
    setup.columns = {{ResString(kStrTemplatesLinksId), 60, 0, Qt::AlignRight},
        {ResString(kStrTemplatesLinksName), 500, LinkFlags::kStretch}};
    setup.rows = [view](int id, int) { return SourcesOfTemplate(view->templates()->GetDatabase(), id); };
    setup.open = [view](const LinkRow& row) {
        CFrameHost* frame = CFrameHost::Main();
        // Null without a main frame, or if the opened view is not a record view; the call then
        // returns false.
        auto* sources = frame ? qobject_cast<CMyDaoRecordView*>(frame->OpenView(kViewSources, view->database(),
                                    CFrameHost::kViewCreate | CFrameHost::kViewActivate))
                              : nullptr;
        return sources && sources->GoToRecord(row.id, true);
    };
    return setup;
}

} // namespace

CTemplatesLinksPage::CTemplatesLinksPage(CTemplatesView* view)
    : CLinksTab(*view, TemplatesLinksSetup(view))
{
    sourcesList = list;
}
