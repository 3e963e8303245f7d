#include "views/database/ListPropertiesView.h"

#include "database/BrowserCategories.h"
#include "foundation/StringLoader.h"
#include "model/ListsSet.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace {

constexpr int kStrUseEntry = 1770;
constexpr int kStrUseRows = 1771;
constexpr int kStrCancel = 41529;
// The mode that lets the caller's choice through.
constexpr int kModeAllowed = 5;

} // namespace

CListPropertiesView::CListPropertiesView(CDatabaseBrowser& browser, QWidget* parent)
    : QWidget(parent), m_browser(browser)
{
    setObjectName(QStringLiteral("listPropertiesView"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("pickCaption"));
    m_caption->setWordWrap(true);
    m_entry = new QLabel(this);
    m_entry->setObjectName(QStringLiteral("pickEntry"));
    m_useEntry = new QPushButton(ResString(kStrUseEntry), this);
    m_useEntry->setObjectName(QStringLiteral("useEntry"));
    m_useRows = new QPushButton(ResString(kStrUseRows), this);
    m_useRows->setObjectName(QStringLiteral("useRows"));
    m_cancel = new QPushButton(ResString(kStrCancel), this);
    m_cancel->setObjectName(QStringLiteral("cancelPick"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_useEntry);
    buttons->addWidget(m_useRows);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->addWidget(m_caption);
    texts->addWidget(m_entry);
    texts->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(texts, 1);
    layout->addLayout(buttons);

    connect(m_useEntry, &QPushButton::clicked, this, [this] { End(CSplitterFrame::kModalAccepted); });
    connect(m_useRows, &QPushButton::clicked, this, [this] { End(CSplitterFrame::kModalAcceptedOther); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { End(CSplitterFrame::kModalCancelled); });
    connect(m_browser.tree(), &CDataTreeView::categorySelected, this, [this] { UpdateFromTree(0); });
    UpdateFromTree(0);
}

void CListPropertiesView::BeginModal(int mode, int mode2, const QString& caption)
{
    m_caption->setText(caption);
    m_useEntry->setEnabled(mode == kModeAllowed);
    m_useRows->setEnabled(mode2 == kModeAllowed);
    UpdateFromTree(0);
}

void CListPropertiesView::UpdateFromTree(int /*flags*/)
{
    const QTreeWidgetItem* item = m_browser.tree()->currentItem();
    if (!item) {
        m_entry->clear();
        return;
    }
    const int code = item->data(0, CDataTreeView::kCodeRole).toInt();
    m_entry->setText(LabelWithCount(CListsSet::GetListName(m_browser.document(), code),
        CListsSet::GetMemberCount(m_browser.document(), code)));
}

void CListPropertiesView::End(int result)
{
    for (QWidget* at = parentWidget(); at; at = at->parentWidget()) {
        if (auto* frame = qobject_cast<CSplitterFrame*>(at)) {
            if (frame->isModal())
                frame->EndModal(result);
            return;
        }
    }
}
