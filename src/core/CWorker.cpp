#include "CWorker.h"

#include <condition_variable>
#include <mutex>

/// Work on its way to the GUI thread holds the job; the job holds nothing that holds that
/// work (the way to the GUI thread belongs to the thread and its context).
struct CWorker::Job
{
    Queue queue;
    std::atomic<bool> stop{false};
    /// On the GUI thread only: the result was handed over or dropped; nothing more of
    /// this job reaches its owner.
    bool over = false;

    std::mutex mutex;
    std::condition_variable ended;
    /// Under `mutex`: the work has returned, and `handOver` holds its result.
    bool done = false;
    std::function<void()> handOver;
};

bool CWorker::Context::StopRequested() const
{
    return m_job->stop.load();
}

const std::atomic<bool>& CWorker::Context::StopFlag() const
{
    return m_job->stop;
}

void CWorker::Context::Report(std::function<void()> update) const
{
    Deliver(m_job, *m_gui, std::move(update));
}

CWorker::CWorker(std::shared_ptr<IGuiThread> gui, Queue queue, std::chrono::milliseconds stopWait)
    : m_gui(std::move(gui)), m_queue(std::move(queue)), m_stopWait(stopWait)
{
}

CWorker::~CWorker()
{
    Cancel();
}

void CWorker::Launch(std::function<std::function<void()>(const Context&)> body)
{
    Cancel();
    m_job = std::make_shared<Job>();
    m_job->queue = m_queue;
    // The thread holds the job and the work, never the worker: one let go outlives it.
    m_thread = std::thread(
        [job = m_job, gui = m_gui, body = std::move(body)]
        {
            std::function<void()> handOver = body(Context(job, gui));
            {
                std::lock_guard<std::mutex> lock(job->mutex);
                job->handOver = std::move(handOver);
                job->done = true;
            }
            job->ended.notify_all();
            Deliver(job, *gui, [job] { HandOver(job); });
        });
}

void CWorker::Deliver(const std::shared_ptr<Job>& job, IGuiThread& gui, std::function<void()> work)
{
    // A stopped job sends nothing more: its owner may be going, and the program with it.
    if (job->stop)
        return;
    gui.Run(
        [job, work = std::move(work)]() mutable
        {
            if (job->over)
                return;
            if (!job->queue)
            {
                work();
                return;
            }
            // The queue belongs to the owner, which is there as long as the job is not over.
            job->queue(
                [job, work = std::move(work)]
                {
                    if (!job->over)
                        work();
                });
        });
}

void CWorker::HandOver(const std::shared_ptr<Job>& job)
{
    if (job->over)
        return;
    std::function<void()> handOver;
    {
        std::lock_guard<std::mutex> lock(job->mutex);
        handOver = std::move(job->handOver);
        job->handOver = nullptr;
    }
    job->over = true;
    if (handOver)
        handOver();
}

bool CWorker::IsRunning() const
{
    return m_job && !m_job->over;
}

bool CWorker::Finish()
{
    if (!IsRunning())
        return false;
    {
        std::unique_lock<std::mutex> lock(m_job->mutex);
        m_job->ended.wait(lock, [this] { return m_job->done; });
    }
    HandOver(m_job);
    return true;
}

void CWorker::Cancel()
{
    if (!m_job)
        return;
    m_job->over = true;
    m_job->stop = true;
    bool ended = false;
    {
        std::unique_lock<std::mutex> lock(m_job->mutex);
        ended = m_job->ended.wait_for(lock, m_stopWait, [this] { return m_job->done; });
    }
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
    m_job.reset();
}
