/*
 * Wraps Qt's print preview widget and keeps a status text in step with it. Whenever the preview
 * changes, the text is built from the current page and string resources, stored, and passed to the
 * sink if one is set.
 */
#include "ui/MyPreviewView.h"

#include "foundation/StringLoader.h"

#include <QPrintPreviewWidget>
#include <QVBoxLayout>

namespace {

enum : int { kStrPageOnePage = 2625, kStrPageTwoPages = 2626, kStrPageOf = 2624 };

} // namespace

CMyPreviewView::CMyPreviewView(QPrinter* printer, std::function<void(QPrinter*)> paint, QWidget* parent)
    : QWidget(parent)
    , m_preview(new QPrintPreviewWidget(printer, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_preview);
    // The painter is captured by value, because the signal arrives after the constructor's
    // parameter is gone.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [paint](QPrinter* target) {
        if (paint)
            paint(target);
    });
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, [this] {
        const bool two = m_preview->viewMode() == QPrintPreviewWidget::FacingPagesView;
        OnDisplayPageNumber(m_preview->currentPage(), two ? 2 : 1);
    });
}

QString CMyPreviewView::PageNumberText(int page, int pagesShown, int lastPage)
{
    QString text;
    // The last page has no next one to name: of 5 pages shown in pairs, page 4 gives "4-5" and
    // page 5 just "5".
    if (pagesShown >= 2 && page < lastPage)
        text = ResString(kStrPageTwoPages) + QStringLiteral(" %1-%2").arg(page).arg(page + 1);
    else
        text = ResString(kStrPageOnePage) + QStringLiteral(" %1").arg(page);
    return text + QLatin1Char(' ') + ResString(kStrPageOf) + QStringLiteral(" %1").arg(lastPage);
}

void CMyPreviewView::OnDisplayPageNumber(int page, int pagesShown)
{
    m_status = PageNumberText(page, pagesShown, m_preview->pageCount());
    if (m_sink)
        m_sink(m_status);
}
