#include "layout/RichBoxMeasurer.h"

#include "layout/RichBox.h"
#include "platform/LogFontEx.h"
#include "platform/ThreadPriority.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {

constexpr int kMostWorkers = 4;
// Boxes queued as written before a worker is woken for them: the walk is
// far behind the writing, and a worker woken for every box would cost the
// writing a wake each. A woken worker measures every box queued before it
// rests again.
constexpr size_t kWrittenPerWake = 32;

CRichBoxMeasurer*& ActiveMeasurer()
{
    thread_local CRichBoxMeasurer* active = nullptr;
    return active;
}

std::atomic<bool>& NewWorkersHeld()
{
    static std::atomic<bool> held{false};
    return held;
}

bool SameFont(const CLogFontEx* a, const CLogFontEx* b)
{
    if (!a || !b)
        return !a && !b;
    return a->IsEqual(*b);
}

} // namespace

CRichBoxMeasurer::CRichBoxMeasurer(int workers, int window, int writtenWindow)
    : m_nWindow(std::max(1, window)), m_nWrittenWindow(std::max(0, writtenWindow))
{
    // Text is laid out only where there are fonts: in a GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        workers = 0;
    else if (workers < 0)
        workers = std::min(kMostWorkers, QThread::idealThreadCount() - 1);
    if (workers <= 0)
        return;
    m_bHeld = NewWorkersHeld();
    // The device and the font are the user-interface thread's, fixed now;
    // a measurement made with others is not taken.
    m_pDevice = CRichTextFormatter::ReferenceDevice();
    if (const CLogFontEx* font = TheRichTextFormatter().RichTextFont())
        m_pFont = std::make_unique<CLogFontEx>(*font);
    // What reading a text sets up once for the whole process (the
    // preferences it writes text heads from, lazily made tables) is set up
    // here, before any worker can race the user-interface thread to it.
    {
        CRichTextFormatter warm;
        if (m_pFont)
            warm.SetRichTextFont(*m_pFont);
        (void)warm.MeasureToHandOver(QStringLiteral("x"), 0, 1000, 0);
    }
    m_threads.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i) {
        m_threads.emplace_back(QThread::create([this] { Work(); }));
        m_threads.back()->start();
    }
}

CRichBoxMeasurer::~CRichBoxMeasurer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bStopping = true;
        m_queue.clear();
    }
    m_queued.notify_all();
    for (const std::unique_ptr<QThread>& thread : m_threads)
        thread->wait();
}

CRichBoxMeasurer* CRichBoxMeasurer::Active()
{
    return ActiveMeasurer();
}

CRichBoxMeasurer::Scope::Scope(CRichBoxMeasurer& measurer) : m_pPrevious(ActiveMeasurer())
{
    ActiveMeasurer() = &measurer;
}

CRichBoxMeasurer::Scope::~Scope()
{
    ActiveMeasurer() = m_pPrevious;
}

void CRichBoxMeasurer::Work()
{
    // The thread that lays out the pages comes first when the machine is
    // busy: it measures itself what no worker reached in time.
    ThreadPriority::LowerCallingThread();
    CRichTextFormatter::PinThreadDevice(m_pDevice);
    {
        // The worker's own formatter keeps its own laid-out texts and goes
        // with the worker.
        CRichTextFormatter formatter;
        if (m_pFont)
            formatter.SetRichTextFont(*m_pFont);
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(m_mutex);
                ++m_nIdle;
                m_queued.wait(lock, [this] { return m_bStopping || (!m_bHeld && !m_queue.empty()); });
                --m_nIdle;
                m_nWaking = std::max(0, m_nWaking - 1);
                if (m_bStopping)
                    break;
                job = std::move(m_queue.front());
                m_queue.pop_front();
                job->state = Job::kRunning;
            }
            CRichTextFormatter::Measured measured;
            std::shared_ptr<const RichBoxWrittenRtf> written;
            QString numbered, tail;
            bool ok = true;
            try {
                // The parts of a written job are read here alone while
                // it runs; the walk only compares them. A job whose body is
                // a numbering to make gets its body and tail here, and
                // keeps them once done.
                if (job->numbering) {
                    numbered = job->numbering->Make();
                    tail = CRichBox::WorkingTailOf(numbered, job->objectFlags);
                }
                const QString& body = job->numbering ? numbered : job->text;
                const QString& end = job->numbering ? tail : job->tail;
                measured = formatter.MeasureToHandOver(
                    job->head.isEmpty() && end.isEmpty() ? body : job->head + body + end, job->start, job->width,
                    job->flags);
                // What writing the box makes of its text is made here too,
                // off the thread that writes the pages.
                if (job->writtenFormat >= 0)
                    written = std::make_shared<const RichBoxWrittenRtf>(
                        CRichBox::WrittenRtfOf(job->source, job->writtenFormat, true));
            } catch (...) {
                ok = false; // measured again where it is asked for
            }
            bool awaited = false;
            {
                const std::lock_guard lock(m_mutex);
                if (job->numbering) {
                    job->text = std::move(numbered);
                    job->tail = std::move(tail);
                }
                job->measured = std::move(measured);
                job->writtenRtf = std::move(written);
                job->state = ok ? Job::kDone : Job::kFailed;
                awaited = m_nAwaiting > 0;
            }
            if (awaited)
                m_finished.notify_all();
        }
    }
    CRichTextFormatter::PinThreadDevice(nullptr);
}

void CRichBoxMeasurer::Forget(std::unordered_map<const CRichBox*, std::shared_ptr<Job>>::iterator it)
{
    // (Locked.)
    if (it->second->written)
        --m_nWritten;
    m_jobs.erase(it);
}

void CRichBoxMeasurer::Drop(std::unordered_map<const CRichBox*, std::shared_ptr<Job>>::iterator it)
{
    // (Locked.) A job a worker is on stays the worker's until it ends.
    if (it->second->state == Job::kQueued)
        m_queue.erase(std::find(m_queue.begin(), m_queue.end(), it->second));
    Forget(it);
}

int CRichBoxMeasurer::WakesDue(size_t most)
{
    // (Locked.) Every worker counted idle is blocked waiting, so each wake
    // reaches one, which counts itself out as it wakes.
    const int wakes = int(std::min(most, size_t(std::max(0, m_nIdle - m_nWaking))));
    m_nWaking += wakes;
    return wakes;
}

void CRichBoxMeasurer::Wake(int wakes)
{
    for (; wakes > 0; --wakes)
        m_queued.notify_one();
}

bool CRichBoxMeasurer::SameText(const Job& job, const QString& asked)
{
    const QStringView view(asked);
    return view.size() == job.head.size() + job.text.size() + job.tail.size() && view.startsWith(job.head)
        && view.sliced(job.head.size(), job.text.size()) == job.text && view.endsWith(job.tail);
}

bool CRichBoxMeasurer::SameParts(const Job& job, const QString& head, const QString& body, const QString& tail)
{
    // The parts are the ones queued as a rule (shared with them: nothing to
    // compare); a text split elsewhere is compared joined.
    const auto same = [](const QString& a, const QString& b) {
        return a.size() == b.size() && (a.isSharedWith(b) || a == b);
    };
    if (same(job.head, head) && same(job.text, body) && same(job.tail, tail))
        return true;
    return SameText(job, head + body + tail);
}

bool CRichBoxMeasurer::QueueWritten(const CRichBox* box, QString head, QString body, QString tail, int start, int width,
    unsigned flags, std::shared_ptr<RichBoxNumberingAhead> numbering)
{
    if (m_threads.empty() || !box)
        return false;
    int wakes = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (m_nWritten >= m_nWrittenWindow || m_jobs.count(box))
            return false;
        auto job = std::make_shared<Job>();
        job->box = box;
        job->head = std::move(head);
        if (numbering) {
            // Made on the worker: until then the job has no body to compare.
            job->numbering = std::move(numbering);
            job->objectFlags = box->m_nFlags;
        } else {
            job->text = std::move(body);
            job->tail = std::move(tail);
        }
        job->start = start;
        job->width = width;
        job->flags = flags;
        job->queuedWritten = job->written = true;
        job->writtenFormat = box->WrittenRtfFormat();
        if (job->writtenFormat >= 0)
            job->source = box->m_text;
        m_jobs.emplace(box, job);
        m_writtenOrder.push_back(job);
        PassMeasuredWritten();
        m_queue.push_back(std::move(job));
        ++m_nWritten;
        // One worker drains the queue; another is woken when it falls
        // behind.
        if (m_queue.size() >= kWrittenPerWake)
            wakes = WakesDue(1);
    }
    Wake(wakes);
    return true;
}

bool CRichBoxMeasurer::WrittenWindowFull()
{
    const std::lock_guard lock(m_mutex);
    return m_nWritten >= m_nWrittenWindow;
}

void CRichBoxMeasurer::QueueAhead(const QList<CDrawObj*>& objects, qsizetype index)
{
    if (m_threads.empty())
        return;
    int wakes = 0;
    {
        const std::lock_guard lock(m_mutex);
        while (!m_walking.empty() && m_walking.front()->index < index) {
            const std::shared_ptr<Job> passed = std::move(m_walking.front());
            m_walking.pop_front();
            if (const auto it = m_jobs.find(passed->box); it != m_jobs.end() && it->second == passed)
                Drop(it);
        }
        m_nNext = std::max(m_nNext, index);
        // Filled up in batches once half is taken: waking the workers for
        // every single box would cost the walk more than it gives.
        const auto walking = [this] { return qsizetype(m_jobs.size()) - m_nWritten; };
        const bool fill = walking() <= m_nWindow / 2;
        for (; fill && m_nNext < objects.size() && walking() < m_nWindow; ++m_nNext) {
            auto* box = dynamic_cast<CRichBox*>(objects.at(m_nNext));
            if (!box)
                continue;
            const auto known = m_jobs.find(box);
            if (known != m_jobs.end() && !known->second->written)
                continue;
            // In its parts, as a box queued as written: the document text in
            // front of every box is shared rather than copied for each.
            QString head, text, tail;
            int start = 0, width = 0;
            unsigned flags = 0;
            const bool asks = box->MeasureRequestParts(&head, &text, &tail, &start, &width, &flags);
            if (known != m_jobs.end()) {
                // Queued as it was written: the walk's from here on, when
                // the box still asks for what it was queued with.
                const Job& written = *known->second;
                // A body still being numbered is not known yet: it is the
                // box's when the box numbers its text as the job does.
                const auto sameBody = [&] {
                    if (!written.numbering || written.state == Job::kDone)
                        return SameParts(written, head, text, tail);
                    return written.state == Job::kQueued || written.state == Job::kRunning
                        ? box->NumbersAsAhead(written.numbering.get())
                              && tail == CRichBox::WorkingTailOf(text, written.objectFlags)
                              && head.size() == written.head.size()
                              && (head.constData() == written.head.constData() || head == written.head)
                        : false;
                };
                if (asks && written.start == start && written.width == width && written.flags == flags && sameBody()) {
                    known->second->written = false;
                    known->second->index = m_nNext;
                    m_walking.push_back(known->second);
                    --m_nWritten;
                    continue;
                }
                Drop(known);
            }
            if (!asks)
                continue;
            // A job is made only for a box measured afresh.
            auto job = std::make_shared<Job>();
            job->head = std::move(head);
            job->text = std::move(text);
            job->tail = std::move(tail);
            job->start = start;
            job->width = width;
            job->flags = flags;
            job->box = box;
            job->index = m_nNext;
            job->writtenFormat = box->WrittenRtfFormat();
            if (job->writtenFormat >= 0)
                job->source = box->m_text;
            m_jobs.emplace(box, job);
            m_walking.push_back(job);
            m_queue.push_back(std::move(job));
        }
        // What waits in the queue (boxes queued as written too, which may
        // wait for a batch to fill) is the walk's to wake for now.
        wakes = WakesDue(m_queue.size());
    }
    Wake(wakes);
}

bool CRichBoxMeasurer::Take(const CRichBox* box, CRichTextFormatter::Measured* measured,
    std::shared_ptr<const RichBoxWrittenRtf>* written)
{
    if (m_threads.empty())
        return false;
    std::unique_lock lock(m_mutex);
    const auto it = m_jobs.find(box);
    if (it == m_jobs.end())
        return false;
    const std::shared_ptr<Job> job = it->second;
    if (job->state == Job::kQueued) {
        // Measuring it here is sooner than waiting for a worker.
        Drop(it);
        return false;
    }
    ++m_nAwaiting;
    m_finished.wait(lock, [&job] { return job->state == Job::kDone || job->state == Job::kFailed; });
    --m_nAwaiting;
    if (const auto still = m_jobs.find(box); still != m_jobs.end() && still->second == job)
        Forget(still);
    if (job->state != Job::kDone || !SameFont(m_pFont.get(), TheRichTextFormatter().RichTextFont()))
        return false;
    // A job taken before the walk reached it was never checked against
    // what the box asks for now: the formatter checks it.
    if (job->queuedWritten && !job->written)
        ++m_nWrittenTaken;
    *measured = std::move(job->measured);
    if (written)
        *written = std::move(job->writtenRtf);
    ++m_nTaken;
    return true;
}

bool CRichBoxMeasurer::MeasuredText(const CRichBox* box, const QString& head, const QString& body,
    const QString& tail, QString* text)
{
    if (m_threads.empty())
        return false;
    const std::lock_guard lock(m_mutex);
    const auto it = m_jobs.find(box);
    // The worker sets the measured text before it marks the job done,
    // both under the lock.
    if (it == m_jobs.end() || it->second->state != Job::kDone)
        return false;
    const Job& job = *it->second;
    // The parts are the very texts queued as a rule: the same characters,
    // not compared.
    const auto same = [](const QString& a, const QString& b) {
        return a.size() == b.size() && (a.constData() == b.constData() || a == b);
    };
    if (job.measured.text.isNull() || !same(job.head, head) || !same(job.text, body) || !same(job.tail, tail))
        return false;
    *text = job.measured.text;
    return true;
}

void CRichBoxMeasurer::PassMeasuredWritten()
{
    // (Locked.) A job taken, forgotten or dropped is no longer its box's.
    while (!m_writtenOrder.empty()) {
        const std::shared_ptr<Job>& job = m_writtenOrder.front();
        const auto it = m_jobs.find(job->box);
        if (it != m_jobs.end() && it->second == job && (job->state == Job::kQueued || job->state == Job::kRunning))
            return;
        m_writtenOrder.pop_front();
    }
}

const CRichBox* CRichBoxMeasurer::FirstWrittenUnmeasured()
{
    if (m_threads.empty())
        return nullptr;
    const std::lock_guard lock(m_mutex);
    PassMeasuredWritten();
    return m_writtenOrder.empty() ? nullptr : m_writtenOrder.front()->box;
}

bool CRichBoxMeasurer::HoldNewWorkersForTests(bool held)
{
    return NewWorkersHeld().exchange(held);
}

void CRichBoxMeasurer::ReleaseWorkersForTests()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bHeld = false;
    }
    m_queued.notify_all();
}

void CRichBoxMeasurer::Settle()
{
    std::unique_lock lock(m_mutex);
    // Boxes queued as written may wait for a batch to fill.
    Wake(WakesDue(m_queue.size()));
    ++m_nAwaiting;
    m_finished.wait(lock, [this] {
        return std::all_of(m_jobs.begin(), m_jobs.end(),
            [](const auto& entry) { return entry.second->state == Job::kDone || entry.second->state == Job::kFailed; });
    });
    --m_nAwaiting;
}

void CRichBoxMeasurer::RestartWalk()
{
    const std::lock_guard lock(m_mutex);
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        const auto next = std::next(it);
        if (!it->second->written)
            Drop(it);
        it = next;
    }
    m_walking.clear();
    m_nNext = 0;
}

void CRichBoxMeasurer::Forget(const CRichBox* box)
{
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_jobs.find(box); it != m_jobs.end())
        Drop(it);
}
