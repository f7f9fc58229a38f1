#pragma once
// What one build language hands to the thread that runs the build, in the order a build of one
// language after the other would produce it: upload-list entries and texts, messages, the rows
// of the staging database, and the language's ending.
//
// The pieces come from the language's own thread and from the merges of its department pages,
// which run on other threads and finish in any order. Each piece takes its place when its work
// is started, in the language's program order (reserve), and is filled when the work is done
// (fill); the log releases the filled places in order. A released piece that failed ends the
// language there: the pieces after it are dropped, as the work after a failure never happens in
// a build of one thing after the other (their files may exist; they are not listed).
#include "generation/staging.h"
#include "platform/interaction.h"

#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace mx {

// One thing a language hands over.
struct LanguageLogEvent {
    enum class Kind { Entry, Text, Message };
    Kind kind = Kind::Entry;
    QString text;    // the entry's path, or the text as it is
    Message message;
};

class LanguageLog {
public:
    using Event = LanguageLogEvent;
    struct Piece {
        QList<Event> events;
        std::vector<std::vector<StagingRow>> staging; // groups, each written all or none
        std::exception_ptr failure;                   // the work failed after the events
    };

    // staging: where the released rows go (null: none are made); wake: told whenever something
    // was released or the language ended.
    LanguageLog(StagingWriter* staging, std::function<void()> wake);

    // --- the language's side (any of its threads)
    // A place for a piece that comes later, in program order.
    quint64 reserve();
    void fill(quint64 place, Piece piece);
    // A piece at once (the language thread's own events).
    void append(Piece piece);
    // Waits while more than n places wait to be released.
    void waitWhileMoreThan(int n);
    // Waits until every place reserved so far is released.
    void waitReleased();
    // Whether a released piece failed (the work after it is in vain).
    bool failed() const { return m_failedFlag.load(); }
    // The language ended, after waitReleased(): completed, or with failure (unless a released
    // piece failed first: that failure stays the language's).
    void finish(std::exception_ptr failure);

    // --- the build thread's side
    // The events released so far, taken out.
    QList<Event> take();
    bool finished() const;
    std::exception_ptr failure() const;

private:
    void releaseLocked();

    StagingWriter* m_staging;
    std::function<void()> m_wake;
    mutable std::mutex m_lock;
    std::condition_variable m_released;
    quint64 m_reserved = 0; // places handed out
    quint64 m_next = 1;     // the next place to release
    std::map<quint64, Piece> m_filled;
    QList<Event> m_events;
    std::exception_ptr m_failure;
    std::atomic<bool> m_failedFlag{false};
    bool m_finished = false;
};

} // namespace mx
