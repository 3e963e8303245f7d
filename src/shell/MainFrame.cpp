#include "shell/MainFrame.h"

#include "foundation/gui/LanguageWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

namespace {

CMainFrame*& current()
{
    static CMainFrame* frame = nullptr;
    return frame;
}

} // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent)
    , m_mdiArea(new QMdiArea(this))
{
    setCentralWidget(m_mdiArea);
    setWindowTitle(QApplication::applicationName());
    resize(1024, 720);

    QStatusBar* bar = statusBar();
    for (int i = 1; i < kPaneCount; ++i) {
        auto* box = new QWidget(bar);
        box->setObjectName(QStringLiteral("pane%1").arg(i));
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        m_panes[i].icon = new QLabel(box);
        m_panes[i].icon->setObjectName(QStringLiteral("pane%1Icon").arg(i));
        m_panes[i].text = new QLabel(box);
        m_panes[i].text->setObjectName(QStringLiteral("pane%1Text").arg(i));
        layout->addWidget(m_panes[i].icon);
        layout->addWidget(m_panes[i].text);
        bar->addPermanentWidget(box);
    }
    current() = this;
    UpdateLanguageIndicators();
}

CMainFrame::~CMainFrame()
{
    if (current() == this)
        current() = nullptr;
}

CMainFrame* CMainFrame::instance()
{
    return current();
}

const CMainFrame::Pane* CMainFrame::pane(int index) const
{
    return index >= 1 && index < kPaneCount ? &m_panes[index] : nullptr;
}

void CMainFrame::SetPaneTextAndIcon(int index, const QString& text, const QIcon& icon)
{
    if (!pane(index))
        return;
    Pane& p = m_panes[index];
    p.text->setText(QLatin1Char(' ') + text + QLatin1Char(' '));
    if (!icon.isNull()) {
        p.iconSource = icon;
        const QList<QSize> sizes = icon.availableSizes();
        p.icon->setPixmap(icon.pixmap(sizes.isEmpty() ? QSize(16, 16) : sizes.constFirst()));
    }
}

QString CMainFrame::GetPaneText(int index) const
{
    const Pane* p = pane(index);
    return p ? p->text->text() : QString();
}

QIcon CMainFrame::GetPaneIcon(int index) const
{
    const Pane* p = pane(index);
    return p ? p->iconSource : QIcon();
}
