/*
 * Runs a localhost HTTP server on a port the system picks, which records each request's method,
 * path, content type and body in requests. It answers each path with the body set by answer(). A
 * request is recorded only once its headers and full Content-Length body have arrived. Paths
 * without a set answer get a 200 reply with a fixed not-found text, and kHang leaves the request
 * recorded but unanswered.
 */
#pragma once
// A tiny in-process HTTP server for the database upload tests: it records every request and
// answers each path with a fixed body, or never answers (a hanging server).
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

namespace mx::test {

class StubHttpServer : public QTcpServer {
public:
    struct Request {
        QByteArray method, path, contentType, body;
    };
    // Sentinel body; a path set to it is recorded but never answered, so the client waits out its
    // own time-out.
    static constexpr const char* kHang = "\x01hang";

    StubHttpServer() { listen(QHostAddress::LocalHost, 0); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    // The body answered on path ("/updatedb.php", "/updatedb.php?w=phpinfo"); kHang: no answer.
    void answer(const QByteArray& path, const QByteArray& body) { m_answers[path] = body; }
    QList<Request> requests;

protected:
    void incomingConnection(qintptr fd) override
    {
        auto* s = new QTcpSocket(this);
        s->setSocketDescriptor(fd);
        // Per-connection buffer, freed together with the socket when the peer disconnects.
        auto* buffer = new QByteArray;
        connect(s, &QTcpSocket::disconnected, s, [s, buffer] { delete buffer; s->deleteLater(); });
        connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            *buffer += s->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request r;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            r.method = first.value(0);
            r.path = first.value(1);
            qsizetype length = 0;
            for (const QByteArray& l : lines) {
                const QByteArray t = l.trimmed();
                // Header names match in any case; 15 and 13 are the lengths of "content-length:"
                // and "content-type:".
                if (t.toLower().startsWith("content-length:"))
                    length = t.mid(15).trimmed().toLongLong();
                if (t.toLower().startsWith("content-type:"))
                    r.contentType = t.mid(13).trimmed();
            }
            // A body shorter than Content-Length waits for the next readyRead.
            if (buffer->size() < end + 4 + length)
                return;
            r.body = buffer->mid(end + 4, length);
            buffer->clear();
            requests.append(r);
            const QByteArray body = m_answers.value(r.path, QByteArray("404 nessuna pagina"));
            if (body == kHang)
                return;
            s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=windows-1252\r\nConnection: close\r\n"
                     "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            s->disconnectFromHost();
        });
    }

private:
    QMap<QByteArray, QByteArray> m_answers;
};

} // namespace mx::test
