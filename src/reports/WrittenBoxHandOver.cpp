#include "reports/WrittenBoxHandOver.h"

#include "reports/GenRepDoc.h"

#include "layout/DrawTable.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "layout/RichBoxMeasurer.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int>& WrittenHandOverWorkers()
{
    static std::atomic<int> workers{-1};
    return workers;
}

std::atomic<bool>& WrittenHandOverSettled()
{
    static std::atomic<bool> settled{false};
    return settled;
}

} // namespace

CWrittenBoxHandOver::CWrittenBoxHandOver(CGenRepDoc& report) : m_report(report)
{
    const int workers = WrittenHandOverWorkers();
    if (workers == 0 || report.Format().WritesWebPages())
        return;
    m_measurer = std::make_unique<CRichBoxMeasurer>(workers);
    if (m_measurer->Workers() == 0)
        m_measurer.reset();
}

CWrittenBoxHandOver::~CWrittenBoxHandOver() = default;

int CWrittenBoxHandOver::SetWorkersForTests(int workers, bool settled)
{
    WrittenHandOverSettled() = settled;
    return WrittenHandOverWorkers().exchange(workers);
}

std::unique_ptr<CRichBoxMeasurer> CWrittenBoxHandOver::TakeMeasurer()
{
    if (m_measurer && WrittenHandOverSettled())
        m_measurer->Settle();
    return std::move(m_measurer);
}

void CWrittenBoxHandOver::ObjectsTakenFromFront(qsizetype count)
{
    m_nNext = std::max<qsizetype>(0, m_nNext - count);
    if (m_nNext == 0)
        m_pLast = nullptr;
}

void CWrittenBoxHandOver::HandOverWritten()
{
    // Once the window is full it stays full until the pages are laid out.
    if (!m_measurer || m_measurer->WrittenWindowFull())
        return;
    const QList<CDrawObj*>& objects = m_report.GetObjects();
    if (m_nNext > 0 && (m_nNext > objects.size() || objects.at(m_nNext - 1) != m_pLast)) {
        // Something was put in before the objects handed over (or taken
        // out): the numbers after it are no longer foreseen.
        m_bNumbersKnown = false;
        const qsizetype at = objects.indexOf(m_pLast);
        m_nNext = at >= 0 ? at + 1 : objects.size();
    }
    if (m_nNext >= objects.size())
        return;
    // The document text pagination sets before it measures.
    const QString documentText = m_report.m_DocText.isEmpty() && m_report.Format().WritesRtfFile()
                                     ? m_report.RtfProlog()
                                     : m_report.m_DocText;
    for (; m_nNext < objects.size(); ++m_nNext) {
        CDrawObj* object = objects.at(m_nNext);
        m_pLast = object;
        if (m_report.IsScreenOnly(object))
            continue;
        if (auto* box = dynamic_cast<CRichBox*>(object)) {
            const bool marks = box->SpellsNoteMark();
            const bool handed = !marks || m_bNumbersKnown;
            // Only the count of its notes is needed here: a box handed over
            // has its notes numbered by the worker that measures it, which
            // placing it takes over when the numbers were foreseen.
            const int start = m_nFootnote;
            m_nFootnote = std::max(m_nFootnote, box->FootnoteAfter(start));
            if (!handed)
                continue;
            std::shared_ptr<RichBoxNumberingAhead> numbering = box->NumberingAhead(start);
            QString head, tail;
            int first = 0, width = 0;
            unsigned flags = 0;
            const QString body = numbering ? QString() : box->m_text;
            if (!box->MeasureRequestOnceNumbered(body, documentText, &head, &tail, &first, &width, &flags)
                || !m_measurer->QueueWritten(box, std::move(head), body, std::move(tail), first, width, flags,
                    std::move(numbering)))
                box->ForgetNumbering();
        } else if (dynamic_cast<CTableBox*>(object)) {
            // A table numbers its cells' notes as its rows are gathered.
            m_bNumbersKnown = false;
        } else if (auto* picture = dynamic_cast<CPictureBox*>(object)) {
            if (picture->GetCaptionText().contains(QLatin1String("\\chftn")))
                m_bNumbersKnown = false;
        }
    }
}
