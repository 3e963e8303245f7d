#include "views/database/DatabaseBrowser.h"

#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ListsSet.h"
#include "model/RecordKindRegistry.h"
#include "model/RecordKinds.h"
#include "views/database/DataListModel.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/SplitterFrame.h"
#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/ViewKinds.h"
#include "ui/FrameCaption.h"


namespace {

// Update hints that make the window again: display preferences (0x04,
// 0x08, 0x10, 0x80) and the user-interface language (0x8000).
constexpr int kHintRecreate = 0x809C;

} // namespace

CDatabaseBrowser::CDatabaseBrowser(CTamrixDoc& document, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), m_document(document)
{
    setObjectName(QStringLiteral("databaseBrowser"));
    m_tree = new CDataTreeView(document, this);
    m_list = new CDataListView(document, this);
    addWidget(m_tree);
    addWidget(m_list);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setSizes({220, 480});
    // The database's own hints (counts changed at a pause, marks, event
    // tags, the database closing) reach the tree and the list as the main
    // window's do.
    connect(&document, &CTamrixDoc::updateHint, this,
        [this](QObject* sender, int hint, QObject* object) { OnUpdate(sender, hint, object); });
    connect(m_tree, &CDataTreeView::categorySelected, this, [this](int code) {
        m_list->LoadCategory(code);
        UpdateCaption();
    });
    connect(m_list, &CDataListView::captionChanged, this, [this](const QString& caption) {
        setWindowTitle(caption);
        SetFrameCaption(FrameOfView(this), caption);
    });
    connect(m_list, &CDataListView::userListChosen, m_tree, &CDataTreeView::SelectUserList);
    connect(m_list, &CDataListView::copiesChanged, this, [this] { m_tree->OnListCopied(&m_list->Copies(), m_list->CopiesRemoved()); });
    connect(m_list, &CDataListView::categoryChanged, this, [this](int code) {
        m_tree->SetListCopies(&m_list->Copies(), m_list->CopiesRemoved());
        // The list changed its category (and, deleting records, their
        // tables and the lists that held them): the tree's counts follow,
        // without reading the list again under the user's selection.
        m_tree->RebuildLists();
        m_tree->SetItemCount(code, CListsSet::GetMemberCount(m_document, code));
        for (int type = kKindIndividual; type <= kKindEventTag; ++type) {
            m_tree->SetItemCount(type, CListsSet::GetMemberCount(m_document, type));
            m_tree->SetItemCount(MarkedListCode(type), CListsSet::GetMemberCount(m_document, MarkedListCode(type)));
        }
        UpdateCaption();
    });
    m_tree->SetListCopies(&m_list->Copies(), false);
    m_tree->Build();
}

QString CDatabaseBrowser::Caption() const
{
    return m_list->Caption();
}

void CDatabaseBrowser::UpdateCaption()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    m_list->UpdateCaption(item ? item->data(0, CDataTreeView::kNameRole).toString() : QString());
}

bool CDatabaseBrowser::IsCommandEnabled(int command)
{
    // The tree's width is the frame's: only a browser in its own frame
    // resets it.
    if (command == kCmdResetTreeWidth)
        return SplitterFrame() != nullptr;
    return m_list->IsCommandEnabled(command);
}

bool CDatabaseBrowser::OnCommand(int command)
{
    if (command == kCmdResetTreeWidth) {
        CSplitterFrame* frame = SplitterFrame();
        if (frame)
            frame->ResetTreeWidth();
        return frame != nullptr;
    }
    return m_list->OnCommand(command);
}

CSplitterFrame* CDatabaseBrowser::SplitterFrame() const
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* frame = qobject_cast<CSplitterFrame*>(up))
            return frame;
    }
    return nullptr;
}

void CDatabaseBrowser::OnUpdate(QObject* sender, int hint, QObject* object)
{
    // The display preferences and the language change the window's make-up:
    // it is made again in its place (after the hint has passed, so that the
    // window does not go while it is being told).
    const bool forUs = !object || object == this || object->metaObject() == metaObject()
        || qobject_cast<CDataTreeView*>(object) || qobject_cast<CDataListView*>(object);
    if (hint > 0 && (hint & kHintRecreate) && !(hint & CTamrixDoc::kHintDatabaseClosing) && forUs) {
        if (CFrameHost* frame = CFrameHost::Main()) {
            frame->RecreateViewLater(this, 0);
            return;
        }
    }
    m_tree->OnUpdate(sender, hint, object);
    m_list->OnUpdate(sender, hint, object);
    if (hint & (CTamrixDoc::kHintRecordCounts | CTamrixDoc::kHintMarkedLists))
        UpdateCaption();
}

void CDatabaseBrowser::RefreshCategory(int code, bool select)
{
    m_tree->RefreshCategoryItem(code, select);
}

void CDatabaseBrowser::RegisterView()
{
    CFrameHost::RegisterViewFactory(kViewDatabaseBrowser, [](QObject* document, int) -> QWidget* {
        auto* database = qobject_cast<CTamrixDoc*>(document);
        if (!database || !database->GetDatabase())
            return nullptr;
        return new CDatabaseBrowser(*database);
    });
}
