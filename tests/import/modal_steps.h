#pragma once
// Drives the modal windows a command opens one inside the other: each step waits for the
// named window to be the active modal one and acts on it (clicks, checks). Windows that come
// up when no step expects them are recorded and closed.
#include <QApplication>
#include <QObject>
#include <QPushButton>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace mx::test {

// The button called name in window w; a failure of the test when there is none.
inline QPushButton* button(QWidget* w, const char* name)
{
    QPushButton* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    if (!b)
        ADD_FAILURE() << "no button " << name;
    return b;
}

class ModalSteps : public QObject {
public:
    struct Step {
        QString window;
        std::function<void(QWidget*)> act;
    };

    explicit ModalSteps(QList<Step> steps) : m_steps(std::move(steps)) { arm(); }

    // The modal windows seen, in order (also the unexpected ones).
    const QStringList& seen() const { return m_seen; }
    bool done() const { return m_steps.isEmpty(); }

private:
    // A fresh timer each time, so that a step that opens a nested modal loop is followed there.
    void arm() { QTimer::singleShot(5, this, [this] { poll(); }); }

    void poll()
    {
        arm();
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == m_last)
            return;
        m_last = w;
        m_seen << w->objectName();
        if (m_steps.isEmpty() || m_steps.front().window != w->objectName()) {
            w->close(); // unexpected: closed, so that the test goes on to fail instead of waiting
            return;
        }
        const Step step = m_steps.takeFirst();
        step.act(w);
    }

    QList<Step> m_steps;
    QStringList m_seen;
    QPointer<QWidget> m_last;
};

} // namespace mx::test
