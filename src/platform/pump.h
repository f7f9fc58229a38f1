#pragma once
// Long jobs run on the GUI thread: they call pump() at their checkpoints so that windows
// repaint and a Cancel button can set the job's flag, then read the flag.
#include <QtGlobal>
#include <atomic>
#include <functional>

namespace mx {

// Lets pending events run: processes the pending Qt events, or calls the hook when one is set
// (tests use it to cancel a job at a chosen checkpoint). An empty hook restores the default.
void pump();
void setPumpHook(std::function<void()> hook);
// Whether a hook is set: work on other threads then meets the GUI thread at each of its
// checkpoints, so that a test's hook sees them one by one.
bool pumpHooked();

// For checkpoints that come thousands of times a second: pumps when the last pump is at
// least 10 ms old (the window stays responsive, a Cancel click is seen within that time),
// and at every call while a hook is set, so that tests still see each checkpoint.
class ThrottledPump {
public:
    void operator()();

private:
    qint64 m_last = -1; // milliseconds of the monotonic clock at the last pump
};

class CancelFlag {
public:
    void cancel() { m_cancelled = true; }
    void reset() { m_cancelled = false; }
    bool isCancelled() const { return m_cancelled; }

private:
    std::atomic<bool> m_cancelled { false };
};

} // namespace mx
