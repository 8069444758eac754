#pragma once

#include <atomic>
#include <thread>

/// Stops and joins a thread however the function that started it is left.
class CJoinedThread
{
public:
    CJoinedThread(std::thread& thread, std::atomic<bool>& stop) : m_thread(thread), m_stop(stop) {}
    ~CJoinedThread()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    CJoinedThread(const CJoinedThread&) = delete;
    CJoinedThread& operator=(const CJoinedThread&) = delete;

private:
    std::thread& m_thread;
    std::atomic<bool>& m_stop;
};
