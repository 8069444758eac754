#pragma once

#include "IGuiThread.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

/// Runs one piece of work at a time on a thread of its own and hands its result to a
/// callback on the GUI thread, as long as the worker is still there and was not cancelled:
/// what is handed back never reaches an owner that has gone. The work polls a stop flag;
/// cancelling (and the worker's end) waits for it only a moment, and work that does not
/// notice the stop in that time (a read the system holds) is let go to end by itself,
/// holding nothing but what it was given.
///
/// Every call but the work itself belongs to the GUI thread.
class CWorker
{
    /// One run: shared by the worker, its thread and what is on the way to the GUI thread.
    struct Job;

public:
    /// Queues work on the GUI thread to run once nothing else is under way there.
    using Queue = std::function<void(std::function<void()>)>;

    /// What the work on the thread sees of its worker.
    class Context
    {
    public:
        /// Whether the work should stop now; its result will be dropped.
        bool StopRequested() const;
        /// The same as a flag, for code that polls an atomic (a decoder's interrupt).
        const std::atomic<bool>& StopFlag() const;
        /// Runs `update` on the GUI thread as the result will be, before it, and drops it
        /// as the result would be dropped.
        void Report(std::function<void()> update) const;

    private:
        friend class CWorker;
        Context(std::shared_ptr<Job> job, std::shared_ptr<IGuiThread> gui)
            : m_job(std::move(job)), m_gui(std::move(gui))
        {
        }
        std::shared_ptr<Job> m_job;
        std::shared_ptr<IGuiThread> m_gui;
    };

    /// `gui` brings results to the GUI thread; `queue`, when given, queues them there once
    /// more (the page bridge's, so that a result never lands inside a call to the page).
    /// Cancelled work is waited for up to `stopWait` before its thread is let go.
    explicit CWorker(std::shared_ptr<IGuiThread> gui, Queue queue = {},
                     std::chrono::milliseconds stopWait = std::chrono::milliseconds(500));
    /// Cancels the work under way.
    ~CWorker();

    CWorker(const CWorker&) = delete;
    CWorker& operator=(const CWorker&) = delete;

    /// Runs `work(const Context&)` on a thread, cancelling the work under way first, and
    /// then `done(result)` on the GUI thread. Both are copied; `done` is destroyed on
    /// whichever thread lets go of it last, so it should hold no more than pointers.
    template <typename Work, typename Done> void Run(Work work, Done done)
    {
        Launch(
            [work = std::move(work),
             done = std::move(done)](const Context& context) mutable -> std::function<void()>
            {
                using Result = std::decay_t<decltype(work(context))>;
                auto result = std::make_shared<Result>(work(context));
                return [done, result]() mutable { done(std::move(*result)); };
            });
    }

    /// Whether work was started whose result has been neither handed over nor dropped.
    bool IsRunning() const;

    /// Waits for the work under way to end, however long it takes, and hands its result
    /// over now; false when there is none to hand over (no work, or handed over already).
    bool Finish();

    /// Drops the result of the work under way and asks the work to stop, waiting for it
    /// only up to the stop wait.
    void Cancel();

private:
    void Launch(std::function<std::function<void()>(const Context&)> body);
    /// From any thread: runs `work` on the GUI thread (through the queue, when there is
    /// one) unless the job is over by then.
    static void Deliver(const std::shared_ptr<Job>& job, IGuiThread& gui,
                        std::function<void()> work);
    /// On the GUI thread: runs the finished job's result callback, once.
    static void HandOver(const std::shared_ptr<Job>& job);

    std::shared_ptr<IGuiThread> m_gui;
    Queue m_queue;
    std::chrono::milliseconds m_stopWait;
    std::shared_ptr<Job> m_job;
    std::thread m_thread;
};
