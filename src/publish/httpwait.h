#pragma once
// One HTTP request to the shop's server that lets events run while it waits (so a window's
// progress bar and Cancel button stay live) and always ends: a request that gets no answer
// within the time-out ends with a message of its own. The database upload and the
// one-time-password upload share it.
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace mx {

class HttpWait : public QObject {
public:
    explicit HttpWait(QObject* parent = nullptr);
    ~HttpWait() override;

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    struct Answer {
        bool started = false; // the request could be started (a valid http or https address)
        bool responded = false; // the server answered (with any status): text is its body
        QString text;         // the body, or the description of what went wrong
    };
    // A GET, or a POST of postBody (form-encoded) when it is given.
    Answer request(const QString& address, const QByteArray* postBody = nullptr);

    // Waits ms milliseconds, pumping events; ends at once after cancel().
    void pause(int ms);

    // Stops the running request (it then answers at once) or pause; later requests still run.
    void cancel();
    bool cancelled() const { return m_cancelled; }

private:
    // Lets events run (a window's progress bar, its Cancel button) while going() holds.
    void waitWhile(const std::function<bool()>& going);

    QNetworkAccessManager* m_net;
    QNetworkReply* m_running = nullptr;
    int m_timeoutMs = 600000;
    bool m_cancelled = false;
};

} // namespace mx
