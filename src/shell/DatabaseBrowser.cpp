/*
 * Joins a category tree and a record list side by side and keeps them in step through signals. A
 * category selected in the tree is loaded into the list, while the list reports its copies and
 * category changes back to the tree. Commands go to the list alone, but update hints reach both.
 */
#include "shell/DatabaseBrowser.h"

#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "shell/DataListModel.h"
#include "shell/DataListView.h"
#include "shell/DataTreeView.h"
#include "shell/MainFrame.h"
#include "shell/ViewKinds.h"

CDatabaseBrowser::CDatabaseBrowser(CTamrixDoc& document, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), m_document(document)
{
    setObjectName(QStringLiteral("databaseBrowser"));
    m_tree = new CDataTreeView(document, this);
    m_list = new CDataListView(document, this);
    addWidget(m_tree);
    addWidget(m_list);
    // With stretch 0 against 1, extra width goes to the list and the tree keeps its own.
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setSizes({220, 480});
    connect(m_tree, &CDataTreeView::categorySelected, this, [this](int code) {
        m_list->LoadCategory(code);
        UpdateCaption();
    });
    connect(m_list, &CDataListView::captionChanged, this, &QWidget::setWindowTitle);
    connect(m_list, &CDataListView::userListChosen, m_tree, &CDataTreeView::SelectUserList);
    // The removed flag is passed by value, so it has to be handed over again at each change.
    connect(m_list, &CDataListView::copiesChanged, this, [this] { m_tree->SetListCopies(&m_list->Copies(), m_list->CopiesRemoved()); });
    connect(m_list, &CDataListView::categoryChanged, this, [this](int) {
        m_tree->SetListCopies(&m_list->Copies(), m_list->CopiesRemoved());
        m_tree->RefreshCounts();
        UpdateCaption();
    });
    m_tree->SetListCopies(&m_list->Copies(), false);
    // Build selects a category, so it comes after the connections that let the list load it.
    m_tree->Build();
}

QString CDatabaseBrowser::Caption() const
{
    return m_list->Caption();
}

void CDatabaseBrowser::UpdateCaption()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    // Without a current item the list gets an empty name.
    m_list->UpdateCaption(item ? item->data(0, CDataTreeView::kNameRole).toString() : QString());
}

bool CDatabaseBrowser::IsCommandEnabled(int command) const
{
    return m_list->IsCommandEnabled(command);
}

bool CDatabaseBrowser::OnCommand(int command)
{
    return m_list->OnCommand(command);
}

void CDatabaseBrowser::OnUpdate(QObject* sender, int hint, QObject* object)
{
    m_tree->OnUpdate(sender, hint, object);
    m_list->OnUpdate(sender, hint, object);
    // Hints are bit flags; either of these bits is enough.
    if (hint & (CTamrixDoc::kHintRecordCounts | CTamrixDoc::kHintMarkedLists))
        UpdateCaption();
}

void CDatabaseBrowser::RegisterView()
{
    CMainFrame::RegisterViewFactory(kViewDatabaseBrowser, [](QObject* document, int) -> QWidget* {
        auto* database = qobject_cast<CTamrixDoc*>(document);
        // Null here makes CreateView give up without adding a window.
        if (!database || !database->GetDatabase())
            return nullptr;
        return new CDatabaseBrowser(*database);
    });
}
