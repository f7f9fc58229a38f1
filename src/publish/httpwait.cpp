/*
 * Runs one HTTP GET or form POST through a QNetworkAccessManager that the object owns, and holds
 * the caller in waitWhile until the reply's finished signal sets a local flag. While it waits,
 * pump and Qt events keep running. cancel sets m_cancelled and aborts the reply held in m_running,
 * so that wait ends at once; pause runs the same loop with a single-shot timer instead. The Answer
 * tells apart an address that cannot start, any HTTP response (its body decoded as CP1252), a
 * transfer time-out and other failures.
 */
#include "publish/httpwait.h"

#include "platform/codepage.h"
#include "platform/pump.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace mx {

HttpWait::HttpWait(QObject* parent) : QObject(parent), m_net(new QNetworkAccessManager(this)) {}

HttpWait::~HttpWait() = default;

void HttpWait::cancel()
{
    m_cancelled = true;
    if (m_running)
        m_running->abort();
}

void HttpWait::waitWhile(const std::function<bool()>& going)
{
    // going() is checked again after pump, so WaitForMoreEvents never blocks once the condition
    // has already turned false; without an application instance only pump runs.
    while (going()) {
        pump();
        if (going() && QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void HttpWait::pause(int ms)
{
    bool done = false;
    QTimer timer; // goes with this frame: a cancelled pause leaves no timer behind
    timer.setSingleShot(true);
    // The lambda writes a flag on this frame; the timer is destroyed with the frame, so it cannot
    // fire after done is gone.
    connect(&timer, &QTimer::timeout, this, [&done] { done = true; });
    timer.start(ms);
    waitWhile([&] { return !done && !m_cancelled; });
}

HttpWait::Answer HttpWait::request(const QString& address, const QByteArray* postBody)
{
    Answer a;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        a.text = QStringLiteral("Indirizzo del sito non valido: ") + address;
        return a;
    }
    QNetworkRequest req(url);
    req.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply;
    if (postBody) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        reply = m_net->post(req, *postBody);
    } else {
        reply = m_net->get(req);
    }
    a.started = true;
    m_running = reply;
    // Reading isFinished before connecting keeps a reply that is already finished from waiting on
    // a signal.
    bool done = reply->isFinished();
    connect(reply, &QNetworkReply::finished, this, [&done] { done = true; });
    waitWhile([&done] { return !done; });
    // Cleared before the reply is read and handed to deleteLater, so a later cancel() never aborts
    // this reply.
    m_running = nullptr;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        a.responded = true;
        a.text = fromCp1252(reply->readAll()); // a response came: its body is the answer
    } else if (reply->error() == QNetworkReply::OperationCanceledError && !m_cancelled) {
        // The transfer time-out ends the reply with OperationCanceledError, the same as cancel();
        // m_cancelled tells the two apart. The default 600000 ms is reported as 600 seconds.
        a.text = QStringLiteral("Nessuna risposta dal server entro %1 secondi (%2)").arg(m_timeoutMs / 1000).arg(address);
    } else {
        a.text = QStringLiteral("Errore di comunicazione con il server (%1): %2").arg(address, reply->errorString());
    }
    reply->deleteLater();
    return a;
}

} // namespace mx
