/*
 * Runs posted jobs one at a time on its own thread. post() numbers and queues each job, and run()
 * takes the front job under m_lock, runs it with the lock released and keeps the first exception.
 * rethrow() hands that exception over and marks every job posted so far for skipping, and drain()
 * waits for an empty queue with no job running. m_wake, m_room and m_idle wake the worker, posters
 * waiting for room and drainers.
 */
#include "platform/serialworker.h"

namespace mx {

SerialWorker::SerialWorker(std::size_t maxQueued) : m_maxQueued(maxQueued), m_thread([this] { run(); }) {}

SerialWorker::~SerialWorker()
{
    close();
}

void SerialWorker::close()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_closing = true;
        m_jobs.clear();
    }
    m_wake.notify_one();
    m_room.notify_all();
    m_idle.notify_all();
    // A job that calls close() runs on the worker thread, which cannot join itself; that thread
    // ends on its own once run() sees m_closing.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void SerialWorker::post(std::function<void()> job)
{
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (m_maxQueued > 0)
            m_room.wait(guard, [this] { return m_closing || m_jobs.size() < m_maxQueued; });
        if (m_closing)
            return;
        m_jobs.push_back({++m_posted, std::move(job)});
    }
    m_wake.notify_one();
}

void SerialWorker::drain()
{
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_idle.wait(guard, [this] { return m_closing || (m_jobs.empty() && !m_busy); });
    }
    rethrow();
}

void SerialWorker::rethrow()
{
    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::swap(error, m_error);
        // Example: jobs 1 to 5 are posted and job 2 throws, so 3 to 5 are skipped while the error
        // is kept. After this swap m_skipThrough is 5, so whichever of them are still queued stay
        // skipped, and job 6 runs.
        if (error)
            m_skipThrough = m_posted;
    }
    if (error)
        std::rethrow_exception(error);
}

void SerialWorker::run()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [this] { return m_closing || !m_jobs.empty(); });
        if (m_closing)
            return;
        std::function<void()> job = std::move(m_jobs.front().work);
        const bool skip = m_error || m_jobs.front().number <= m_skipThrough;
        m_jobs.pop_front();
        m_room.notify_one();
        m_busy = true;
        guard.unlock();
        std::exception_ptr error;
        if (!skip) {
            try {
                job();
            } catch (...) {
                error = std::current_exception();
            }
        }
        job = nullptr; // what the job holds goes before the poster hears it is done
        guard.lock();
        if (error && !m_error)
            m_error = error;
        m_busy = false;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}

} // namespace mx
