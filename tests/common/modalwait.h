#pragma once
// Driving a modal window opened by a menu entry or a button: the code that opens it may let
// events run before it shows (a snapshot, a load), so the window is looked for every 20 ms
// rather than once.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace mx::test {

// Runs open (which shows a modal window of type T and returns when it has closed) and, as soon
// as that window is the active modal one, act on it; act leaves it with one of its buttons. A
// window still shown after act is reported (with why, when given) and hidden; when no T shows
// within 10 s, the modal window there is closed. Returns whether a T showed.
template <class T>
bool withModal(const std::function<void()>& open, const std::function<void(T&)>& act,
               const std::function<std::string()>& why = {})
{
    bool shown = false;
    int tries = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window) {
            if (++tries > 500) {
                poll.stop();
                if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    other->done(0);
            }
            return;
        }
        poll.stop();
        shown = true;
        act(*window);
        if (window->isVisible()) {
            ADD_FAILURE() << "the window stayed open" << (why ? ": " + why() : std::string());
            window->hide();
        }
    });
    poll.start();
    open();
    QApplication::processEvents();
    return shown;
}

} // namespace mx::test
