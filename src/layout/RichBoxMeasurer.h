// Rich-text boxes measured ahead on worker threads while the report's pages
// are laid out: pagination walks its objects in order, and this measurer
// keeps the next boxes of that walk (a bounded window) in the hands of a few
// workers, each with its own formatter on the device the user-interface
// thread measures on. A box that comes to be measured takes its measurement
// from here when a worker made it for exactly the text, start, width and
// flags the box measures now; otherwise (the box changed, it was never
// queued, its turn had not come) it is measured on the calling thread as
// always. Either way the numbers are the same: the workers run the same
// formatter over the same text on the same device.
//
// Guarantees:
//   * Answers do not depend on scheduling: a measurement is made from its
//     box's text alone and checked against the text the box measures.
//   * A box still waiting for a worker is taken back and measured on the
//     calling thread rather than waited for; a box a worker is on is
//     waited for.
//   * At most the window's boxes are queued or measured and not yet taken
//     for the walk, and at most the written window's boxes handed over
//     before the walk reached them.
//   * Boxes queued as written wake a worker a few at a time (one worker
//     drains the queue while it keeps up); the walk, Settle and Take never
//     wait for a box no worker was woken for.
//   * The destructor drops what is queued and joins every worker before
//     anything the workers read goes (they read only their own copies).
//   * Without a GUI application (fonts need one) or without a spare core
//     there are no workers and nothing is queued.
//   * The workers run at a lower priority than the thread that made the
//     measurer (ThreadPriority.h): on a busy machine that thread keeps its
//     core, and measures itself a box no worker reached in time. A caller
//     that need not walk further yet stops before the first box queued as
//     written and not yet measured (FirstWrittenUnmeasured).
//   * Calling thread (the user-interface thread) only, but for the workers.
#pragma once

#include "layout/RichTextFormatter.h"

#include <QList>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class CDrawObj;
class CLogFontEx;
class CRichBox;
class QThread;
class RichBoxNumberingAhead;
struct RichBoxWrittenRtf;

class CRichBoxMeasurer
{
public:
    // Boxes queued or measured and not yet taken, at most.
    static constexpr int kWindow = 64;
    // Boxes handed over as they are written and not yet reached by the
    // walk, at most: each keeps its text and lines until then.
    static constexpr int kWrittenWindow = 1024;

    // workers < 0: min(4, ideal thread count - 1); 0: none.
    explicit CRichBoxMeasurer(int workers = -1, int window = kWindow, int writtenWindow = kWrittenWindow);
    ~CRichBoxMeasurer();
    CRichBoxMeasurer(const CRichBoxMeasurer&) = delete;
    CRichBoxMeasurer& operator=(const CRichBoxMeasurer&) = delete;

    // The measurer the boxes of the calling thread ask while a Scope lives.
    static CRichBoxMeasurer* Active();
    class Scope
    {
    public:
        explicit Scope(CRichBoxMeasurer& measurer);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CRichBoxMeasurer* m_pPrevious;
    };

    int Workers() const { return int(m_threads.size()); }

    // The walk is at objects[index]: measurements of boxes before it that
    // were not taken go, and once no more than half the window is left,
    // boxes from the last one queued on are queued until it is full.
    void QueueAhead(const QList<CDrawObj*>& objects, qsizetype index);
    // A box written before the walk begins, queued with what the caller
    // knows its MeasureRequest will answer when the walk comes to it. The
    // walk takes the measurement when the box asks for exactly that then,
    // and queues the box afresh otherwise. False, with nothing queued,
    // without workers, when the box is queued already or when the written
    // window is full.
    // The working text comes in its parts (head + body + tail): a head
    // shared by every box is kept once, and the workers join the parts.
    // With a numbering to make, the body is the numbered text it makes and
    // the tail the box's end of it (body and tail are not read): the job
    // gets its parts only once a worker has made them.
    bool QueueWritten(const CRichBox* box, QString head, QString body, QString tail, int start, int width,
        unsigned flags, std::shared_ptr<RichBoxNumberingAhead> numbering = nullptr);
    // Whether the written window is full: no box is queued as written
    // until the walk reaches those queued.
    bool WrittenWindowFull();
    // Measurements handed to boxes by Take, since the measurer was made.
    int TakenCount() const { return m_nTaken; }
    // Of those, the measurements queued as written: the walk found the box
    // asking for just what it was queued with.
    int WrittenTakenCount() const { return m_nWrittenTaken; }
    // The measurement a worker made for the box (waiting while a worker is
    // on it); false when there is none (never queued, still waiting in the
    // queue: taken back, or failed). With the measurement comes the box's
    // written form, when the box is written into a rich-text file (see
    // CRichBox::WrittenRtfOf), made of its text as it was queued.
    bool Take(const CRichBox* box, CRichTextFormatter::Measured* measured,
        std::shared_ptr<const RichBoxWrittenRtf>* written = nullptr);
    // The working text a worker measured for the box, when the measurement
    // is made and the box was queued with these very parts (texts shared
    // with them as a rule, else equal): the caller measures that text
    // rather than joining the parts again, and Take then finds it the text
    // measured without reading it through. False, text untouched,
    // otherwise; nothing is waited for.
    bool MeasuredText(const CRichBox* box, const QString& head, const QString& body, const QString& tail,
        QString* text);
    // The first box queued as written whose measurement is not made yet
    // (waiting for a worker, or being made), in the order the boxes were
    // queued; null when every box queued as written is measured, taken or
    // forgotten. A walk that ends before it neither waits for a worker nor
    // measures a box a worker was to measure.
    const CRichBox* FirstWrittenUnmeasured();
    // Waits until the workers have measured every box queued (never while
    // they are held for tests).
    void Settle();
    // A walk begins again over a list that lost the objects walked before:
    // what was queued for the last walk goes; the boxes queued as written
    // stay queued for the new one.
    void RestartWalk();
    // Drops whatever is kept for a box that is about to go.
    void Forget(const CRichBox* box);

    // For tests: the workers of measurers made while held take no job until
    // released (a walk then measures every box itself, never waiting);
    // returns the last setting.
    static bool HoldNewWorkersForTests(bool held);
    void ReleaseWorkersForTests();

private:
    struct Job {
        const CRichBox* box = nullptr;
        qsizetype index = 0;
        // The working text; a job queued as written keeps it in parts,
        // head + text + tail, until a worker joins them.
        QString text;
        QString head, tail;
        int start = 0, width = 0;
        unsigned flags = 0;
        // Queued as written, and not yet reached by the walk.
        bool queuedWritten = false, written = false;
        enum State { kQueued, kRunning, kDone, kFailed } state = kQueued;
        CRichTextFormatter::Measured measured;
        // The box's text as queued and the format its written form is
        // made for (-1: none); the form, once made.
        QString source;
        int writtenFormat = -1;
        std::shared_ptr<const RichBoxWrittenRtf> writtenRtf;
        // The numbering the worker makes the body of, and the box's flags
        // its tail follows; text and tail are set (locked) as it is done.
        std::shared_ptr<RichBoxNumberingAhead> numbering;
        int objectFlags = 0;
    };
    void Work();
    // Whether the working text asked for is the one the job was queued with.
    static bool SameText(const Job& job, const QString& asked);
    // ... asked in its parts.
    static bool SameParts(const Job& job, const QString& head, const QString& body, const QString& tail);
    void Drop(std::unordered_map<const CRichBox*, std::shared_ptr<Job>>::iterator it);
    // The wakes due for up to `most` queued jobs: one for each worker that
    // waits idle and is not being woken already (locked). Wake gives them.
    int WakesDue(size_t most);
    void Wake(int wakes);
    void Forget(std::unordered_map<const CRichBox*, std::shared_ptr<Job>>::iterator it);
    // Drops the jobs queued as written that are no longer waiting or being
    // made from the front of their order (locked).
    void PassMeasuredWritten();

    int m_nWindow;
    int m_nWrittenWindow;
    // Jobs queued as written and not yet reached by the walk.
    qsizetype m_nWritten = 0;
    int m_nTaken = 0;
    int m_nWrittenTaken = 0;
    QPaintDevice* m_pDevice = nullptr;
    std::unique_ptr<CLogFontEx> m_pFont;
    qsizetype m_nNext = 0;
    std::mutex m_mutex;
    std::condition_variable m_queued, m_finished;
    std::deque<std::shared_ptr<Job>> m_queue;
    std::unordered_map<const CRichBox*, std::shared_ptr<Job>> m_jobs;
    // The walk's jobs in the order of their objects (some taken or
    // forgotten since): those the walk passed are dropped from the front
    // without looking through the jobs queued as written.
    std::deque<std::shared_ptr<Job>> m_walking;
    // The jobs queued as written in the order they were queued, from the
    // first one not yet measured on (as PassMeasuredWritten leaves them).
    std::deque<std::shared_ptr<Job>> m_writtenOrder;
    // Workers waiting for a job, and of them those woken already: a job
    // queued wakes one only when one waits that no other job woke.
    int m_nIdle = 0, m_nWaking = 0;
    // Threads waiting for a job to end: a worker wakes them only then.
    int m_nAwaiting = 0;
    bool m_bStopping = false;
    bool m_bHeld = false;
    // Qt threads: a text document starts timers, which need one.
    std::vector<std::unique_ptr<QThread>> m_threads;
};
