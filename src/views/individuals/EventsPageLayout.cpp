// The events page's layout: where its three splitters stand (kept in the
// preferences, one slot each, as a ratio of the first pane) and the widths
// of the witness list's columns; the reset-layout command forgets both.
#include "views/individuals/EventsPage.h"

#include "ui/SplitterBar.h"
#include "ui/list/MyListCtrl.h"

#include <QSplitter>

#include <cmath>

namespace {

// The preferences' slots of the splitters' ratios.
enum : int {
    kSlotFieldsAndStrip = 1,
    kEventsPageLayoutSlotUpperAndNotes = 2,
    kEventsPageLayoutSlotTwoNotes = 3,
};

// The witness list's columns take these width slots in order.
const QList<int> kWitnessWidthSlots{43, 44, 45, 46};

constexpr int kEventsPageLayoutMinPane = 30;

} // namespace

QList<CEventsPage::SplitterSlot> CEventsPage::Splitters() const
{
    return {{m_upperSplitter, kSlotFieldsAndStrip}, {m_mainSplitter, kEventsPageLayoutSlotUpperAndNotes}, {m_notesSplitter, kEventsPageLayoutSlotTwoNotes}};
}

void CEventsPage::SetupLayout()
{
    for (const SplitterSlot& bar : Splitters()) {
        QSplitter* splitter = bar.splitter;
        const int slot = bar.slot;
        connect(splitter, &QSplitter::splitterMoved, this, [splitter, slot] {
            const QList<int> sizes = splitter->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            if (total > 0)
                CSplitterBar::StoreRatio(slot, double(sizes.value(0)) / double(total));
        });
    }
    m_witnessList->ApplyColumnWidthSlots(kWitnessWidthSlots);
}

void CEventsPage::ApplySplitRatios()
{
    for (const SplitterSlot& bar : Splitters()) {
        const double ratio = CSplitterBar::StoredRatio(bar.slot);
        const QList<int> sizes = bar.splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (ratio <= 0.0 || total < 2 * kEventsPageLayoutMinPane)
            continue;
        const int first = qBound(kEventsPageLayoutMinPane, int(std::lround(total * ratio)), total - kEventsPageLayoutMinPane);
        bar.splitter->setSizes({first, total - first});
    }
}

void CEventsPage::ResetLayout()
{
    for (const SplitterSlot& bar : Splitters()) {
        CSplitterBar::StoreRatio(bar.slot, 0.0);
        // Back to the panes' own shares of the room.
        const QList<int> sizes = bar.splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        const int share = bar.splitter == m_notesSplitter ? total / 2 : total * 3 / 4;
        if (total > 0)
            bar.splitter->setSizes({share, total - share});
    }
    for (const int slot : kWitnessWidthSlots)
        CMyListCtrl::SetSlotWidth(slot, 0);
    m_witnessList->ApplyColumnWidths();
}

void CEventsPage::showEvent(QShowEvent* event)
{
    CMediaPage::showEvent(event);
    ApplySplitRatios();
}

void CEventsPage::resizeEvent(QResizeEvent* event)
{
    CMediaPage::resizeEvent(event);
    ApplySplitRatios();
}

int CEventsPage::StripRecordId()
{
    return GetSelectedEventID();
}
