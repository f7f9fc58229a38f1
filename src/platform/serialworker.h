#pragma once
// A thread of its own that runs the jobs posted to it one after the other, in the order posted,
// while the poster goes on. The first job that throws keeps its exception, and the poster gets
// it at its next rethrow() or drain(); every job posted before the poster got it is skipped
// (the poster did not know, when it posted them, that their turn would come after a failure),
// whenever the worker reaches them. The poster must leave alone whatever the jobs use until
// drain() has returned.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace mx {

class SerialWorker {
public:
    // maxQueued: post() waits while that many jobs wait already (0: never).
    explicit SerialWorker(std::size_t maxQueued = 0);
    // Lets the running job finish, drops the others and ends the thread (close()).
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void post(std::function<void()> job);
    // Waits until every job posted so far has run (or was skipped); then rethrow().
    void drain();
    // Throws the kept exception, if any, and forgets it; does not wait.
    void rethrow();
    // Lets the running job finish, drops the others and ends the thread; later posts are
    // dropped. An owner whose members the jobs use calls it first in its destructor, so that
    // no job outlives them whatever the order of the members.
    void close();

private:
    void run();

    std::mutex m_lock;
    std::condition_variable m_wake, m_idle, m_room;
    const std::size_t m_maxQueued;
    struct Job {
        std::uint64_t number; // 1, 2, ... in the order posted
        std::function<void()> work;
    };
    std::deque<Job> m_jobs;
    std::uint64_t m_posted = 0;
    std::uint64_t m_skipThrough = 0; // the jobs up to this number come after a failure
    bool m_busy = false;
    bool m_closing = false;
    std::exception_ptr m_error;
    std::thread m_thread; // last: started once the members above exist
};

} // namespace mx
