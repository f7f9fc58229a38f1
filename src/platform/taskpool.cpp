/*
 * Runs posted jobs on a fixed set of threads that share one queue under m_lock. post() appends a
 * job and wakes one thread, and each thread in run() takes the front job, runs it with the lock
 * released and then takes the lock back. close() empties the queue, wakes every thread and joins
 * them.
 */
#include "platform/taskpool.h"

#include <sched.h>

namespace mx {

void waitAWhile(std::condition_variable& wake, std::unique_lock<std::mutex>& guard, std::chrono::milliseconds ms)
{
    wake.wait_until(guard, std::chrono::system_clock::now() + ms);
}

int usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask is counted first; when it cannot be read, the hardware count is used, and
    // 1 when that is unknown too.
    if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? int(n) : 1;
}

TaskPool::TaskPool(int threads)
{
    // A count of zero or less still starts one thread.
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] { run(); });
}

TaskPool::~TaskPool()
{
    close();
}

void TaskPool::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_closing)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void TaskPool::close()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_closing = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
}

void TaskPool::run()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_closing || !m_jobs.empty(); });
        if (m_closing)
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        guard.unlock();
        job();
        job = nullptr; // what the job holds goes before the next one starts
        guard.lock();
    }
}

} // namespace mx
