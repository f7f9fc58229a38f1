#pragma once
// A fixed set of threads that run the jobs posted to them, any job on any thread, in the order
// posted as far as threads are free. Jobs handle their own failures: an exception that leaves a
// job ends the program, as one leaving a thread would. What orders the results of jobs that
// finish out of order is the poster's business.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mx {

// The processors this process may run on (its affinity, as taskset sets it), at least 1.
int usableProcessors();

// Waits on wake for at most ms, guard held (a wake-up may come early). The deadline is on the
// system clock: this compiler's ThreadSanitizer does not see the lock taken back after a wait
// on the steady clock (pthread_cond_clockwait) and would report races that are none.
void waitAWhile(std::condition_variable& wake, std::unique_lock<std::mutex>& guard, std::chrono::milliseconds ms);

class TaskPool {
public:
    explicit TaskPool(int threads);
    // close().
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    void post(std::function<void()> job);
    // Lets the running jobs finish, drops the others and ends the threads; later posts are
    // dropped.
    void close();
    int threadCount() const { return int(m_threads.size()); }

private:
    void run();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_closing = false;
    std::vector<std::thread> m_threads;
};

} // namespace mx
