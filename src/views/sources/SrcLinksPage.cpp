/*
 * Sets up the shared links tab to list what uses a source. The setup carries the columns, the
 * filter choices and three callbacks, which keep the view pointer and ask it for its database each
 * time they run. The rows callback turns each use into a row tagged with a one-letter kind, and
 * the open callback reads that letter to choose the view that shows the record.
 */
#include "views/sources/SrcLinksPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/SourcesSet.h"
#include "model/ViewKind.h"
#include "ui/FrameHost.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "views/sources/SourcesView.h"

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
};
// Indexed by the position of the filter choice, so the order here must match the order of the
// texts in kStrChoices.
constexpr int kWhat[] = {CSourcesSet::kLinksAll, CSourcesSet::kLinksCitations, CSourcesSet::kLinksParts,
    CSourcesSet::kLinksResearch};
// What a listed use opens by.
const QString kSrcUseCitation = QStringLiteral("C");
const QString kSrcUsePart = QStringLiteral("S");
const QString kSrcUseResearch = QStringLiteral("R");

// The uses of a source of one kind (kWhat); their rows, or only their
// number.
int SourceUses(DbDatabase* db, int id, int what, QList<LinkRow>* out)
{
    // A set of its own finds the source, so the view's own set stays on its record.
    CSourcesSet lookup(db);
    if (!lookup.OpenChecked() || !lookup.FindByID(id))
        return 0;
    // Without a list to fill, what is ignored and the links of all kinds are asked for.
    if (!out)
        return lookup.ListSourceLinks(
            CSourcesSet::kLinksAll, CSourcesSet::kLinksCountOnly | CSourcesSet::kLinksFirstOnly, nullptr);
    QList<SourceLinkRow> uses;
    lookup.ListSourceLinks(what, 0, &uses);
    for (const SourceLinkRow& use : uses) {
        // The kind is recognised by comparing its display text with the same resource strings. A
        // text that matches none leaves it empty: the row is still listed, but open refuses it.
        QString kind;
        if (use.kind == ResString(41495))
            kind = kSrcUseCitation;
        else if (use.kind == ResString(538))
            kind = kSrcUsePart;
        else if (use.kind == ResString(470))
            kind = kSrcUseResearch;
        out->append({use.id, kind, {use.kind, use.detail, use.name}});
    }
    return int(uses.size());
}

CLinksTab::Setup SourceLinksSetup(CSourcesView* view)
{
    CLinksTab::Setup setup;
    setup.templateId = kSrcLinksTemplateId;
    setup.caption = ResString(kStrSrcLinksCaption);
    setup.columns = {{ResString(kStrSrcLinksId), 60, 0, Qt::AlignRight}, {ResString(kStrSrcLinksKind), 70},
        {ResString(kStrDetail), 190}, {ResString(kStrSrcLinksName), 240, LinkFlags::kStretch}};
    setup.filters = ResString(kStrChoices).split(QLatin1Char(';'));
    // A filter of -1, no choice, is clamped to 0 and lists all uses.
    setup.rows = [view](int id, int filter) {
        QList<LinkRow> rows;
        SourceUses(view->sources()->GetDatabase(), id, kWhat[qBound(0, filter, 3)], &rows);
        return rows;
    };
    setup.count = [view](int id) { return SourceUses(view->sources()->GetDatabase(), id, 0, nullptr); };
    // A part is itself a source, so it opens in this same view. Citations and research open in
    // their own view, and an unknown kind gives -1 and fails.
    setup.open = [view](const LinkRow& row) {
        if (row.kind == kSrcUsePart)
            return view->GoToRecord(row.id, false);
        const int viewKind =
            row.kind == kSrcUseCitation ? kViewCitations : (row.kind == kSrcUseResearch ? kViewResearch : -1);
        CFrameHost* frame = CFrameHost::Main();
        if (viewKind < 0 || !frame)
            return false;
        auto* target = qobject_cast<CMyDaoRecordView*>(
            frame->OpenView(viewKind, view->database(), CFrameHost::kViewCreate | CFrameHost::kViewActivate));
        return target && target->GoToRecord(row.id, true);
    };
    // What uses the source is changed where it is used, never here.
    setup.noDeleteMessage = ResString(kStrNoDelete, 128);
    setup.noDeleteArgument = QStringLiteral("<--->");
    return setup;
}

} // namespace

CSrcLinksPage::CSrcLinksPage(CSourcesView* view)
    : CLinksTab(*view, SourceLinksSetup(view))
{
    linksList = list;
    whatCombo = filterCombo;
}
