#include "shell/DatabaseBrowser.h"

#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "shell/DataListModel.h"
#include "shell/DataListView.h"
#include "shell/DataTreeView.h"
#include "shell/MainFrame.h"
#include "shell/ViewKinds.h"

namespace {

constexpr int kStrBrowser = 540;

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
    connect(m_tree, &CDataTreeView::categorySelected, this, [this](int code) {
        m_list->LoadCategory(code);
        UpdateCaption();
    });
    connect(m_list, &CDataListView::copiesChanged, this, [this] { m_tree->SetListCopies(&m_list->Copies(), m_list->CopiesRemoved()); });
    connect(m_list, &CDataListView::categoryChanged, this, [this](int) {
        m_tree->SetListCopies(&m_list->Copies(), m_list->CopiesRemoved());
        m_tree->RefreshCounts();
        UpdateCaption();
    });
    m_tree->SetListCopies(&m_list->Copies(), false);
    m_tree->Build();
}

QString CDatabaseBrowser::Caption() const
{
    QString caption = QStringLiteral("%1: %2").arg(m_document.GetTitle(), ResString(kStrBrowser));
    const int code = m_tree->GetSelectedData();
    if (const QTreeWidgetItem* item = m_tree->currentItem()) {
        const QString name = item->data(0, CDataTreeView::kNameRole).toString();
        const int rows = m_list->listModel()->GetRowCount();
        if (code != kCodeRoot)
            caption += rows > 0 ? QStringLiteral(" \u2013 %1: %2").arg(name).arg(rows) : QStringLiteral(" \u2013 %1").arg(name);
    }
    return caption;
}

void CDatabaseBrowser::UpdateCaption()
{
    setWindowTitle(Caption());
}

void CDatabaseBrowser::OnUpdate(QObject* sender, int hint, QObject* object)
{
    m_tree->OnUpdate(sender, hint, object);
    m_list->OnUpdate(sender, hint, object);
    if (hint & (CTamrixDoc::kHintRecordCounts | CTamrixDoc::kHintMarkedLists))
        UpdateCaption();
}

void CDatabaseBrowser::RegisterView()
{
    CMainFrame::RegisterViewFactory(kViewDatabaseBrowser, [](QObject* document, int) -> QWidget* {
        auto* database = qobject_cast<CTamrixDoc*>(document);
        if (!database || !database->GetDatabase())
            return nullptr;
        return new CDatabaseBrowser(*database);
    });
}
