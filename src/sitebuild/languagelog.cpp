/*
 * Orders the pieces a language hands over. reserve gives consecutive places starting at 1, and
 * fill parks a piece in m_filled. Under one mutex, releaseLocked moves each piece whose place is
 * next into the event list and the staging writer. Waiters and the build thread are told only
 * after the lock is dropped.
 */
#include "sitebuild/languagelog.h"

namespace mx {

LanguageLog::LanguageLog(StagingWriter* staging, std::function<void()> wake)
    : m_staging(staging), m_wake(std::move(wake))
{
}

quint64 LanguageLog::reserve()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return ++m_reserved;
}

void LanguageLog::fill(quint64 place, Piece piece)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_filled.emplace(place, std::move(piece));
        releaseLocked();
    }
    m_released.notify_all();
    if (m_wake)
        m_wake();
}

void LanguageLog::append(Piece piece)
{
    const quint64 place = reserve();
    fill(place, std::move(piece));
}

// Releases the filled places that are next in order: their events to the build thread, their
// rows to the writer (in the language's order, which is the order of its tables' rows).
void LanguageLog::releaseLocked()
{
    // After a failure the loop still consumes later pieces, so m_next keeps pace with the reserved
    // places and waitWhileMoreThan can return. Only their events and rows are dropped.
    for (auto it = m_filled.find(m_next); it != m_filled.end(); it = m_filled.find(m_next)) {
        Piece piece = std::move(it->second);
        m_filled.erase(it);
        ++m_next;
        if (m_failure)
            continue;
        m_events += piece.events;
        if (m_staging && !piece.staging.empty())
            m_staging->write(std::move(piece.staging));
        if (piece.failure) {
            m_failure = piece.failure;
            m_failedFlag = true;
        }
    }
}

void LanguageLog::waitWhileMoreThan(int n)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // This counts places handed out but not yet released: with 5 reserved and m_next at 4, two are
    // waiting.
    m_released.wait(guard, [&] { return m_reserved - (m_next - 1) <= quint64(n); });
}

void LanguageLog::waitReleased()
{
    waitWhileMoreThan(0);
}

void LanguageLog::finish(std::exception_ptr failure)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A failure already taken from a released piece stays. The one passed here is kept only if
        // none came first.
        if (!m_failure && failure) {
            m_failure = failure;
            m_failedFlag = true;
        }
        m_finished = true;
    }
    m_released.notify_all();
    if (m_wake)
        m_wake();
}

QList<LanguageLog::Event> LanguageLog::take()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_events, {});
}

bool LanguageLog::finished() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_finished;
}

std::exception_ptr LanguageLog::failure() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_failure;
}

} // namespace mx
