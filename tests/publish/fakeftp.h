#pragma once
// A scripted FTP server for the tests, on QTcpServer in the test's own thread (the client
// under test pumps the event loop while it waits, which runs this server too).
//
// It keeps a small in-memory tree of folders and files, records every command line it
// receives, and has fault knobs: a chosen reply to a chosen command, a command it never
// answers, a connection dropped in the middle of a STOR, a STOR held open (for cancels).
#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace mx::test {

class FakeFtpServer : public QObject {
public:
    // address: where it listens (127.0.0.1, or ::1 for the IPv6 forms EPSV / EPRT).
    // backlog: connections the system completes before the server takes them (a full queue
    // makes a client's connection wait for its retry, about a second later).
    explicit FakeFtpServer(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost), int backlog = 50);
    ~FakeFtpServer() override;

    quint16 port() const;
    // While paused, connections wait in the system's queue instead of being taken.
    void pauseAccepting(bool pause);

    // --- the tree -------------------------------------------------------------------------
    void addFolder(const QString& absPath);          // with its parents
    QSet<QString> folders() const { return m_folders; }
    QMap<QString, QByteArray> files() const { return m_files; } // absolute path -> bytes
    void setHome(const QString& absPath) { m_home = absPath; addFolder(absPath); }
    // Lines LIST returns for a folder instead of the generated ones.
    void setListing(const QString& absPath, const QStringList& lines) { m_listings[absPath] = lines; }

    // --- what it saw ----------------------------------------------------------------------
    QStringList commands() const { return m_commands; } // every line received, without CR LF
    int connections() const { return m_connections; }
    void clearCommands() { m_commands.clear(); }

    // --- fault knobs ----------------------------------------------------------------------
    // The next `times` lines that begin with prefix (case ignored; -1 = every one) get reply
    // (a full reply line such as "550 Nope") and are not carried out.
    void replyTo(const QString& prefix, const QString& reply, int times = -1);
    // Lines that begin with prefix are never answered.
    void silentOn(const QString& prefix) { m_silent << prefix.toUpper(); }
    // During a STOR, once this many bytes came in, both connections are closed.
    void dropDuringStor(qint64 afterBytes) { m_dropAfter = afterBytes; }
    // A STOR receives its data but never answers (the client's cancel or time-out ends it).
    void holdStor(bool hold) { m_holdStor = hold; }
    // Called when a STOR command arrives, with its file name.
    std::function<void(const QString&)> onStor;
    // Called with every line received, before anything is done with it (a silent one too).
    std::function<void(const QString&)> onCommand;
    // Refuses RNTO with 553 (a server that does not rename).
    void refuseRename(bool refuse) { m_refuseRename = refuse; }

private:
    struct Session;
    void accept();
    void onLine(Session& s, const QString& line);
    void reply(Session& s, const QString& text);
    QString resolve(const Session& s, const QString& arg) const;
    bool openData(Session& s);
    void startTransfer(Session& s, const QString& verb, const QString& path);
    void finishStor(Session& s);
    QStringList listLines(const QString& folder) const;

    std::unique_ptr<QTcpServer> m_server;
    std::unique_ptr<Session> m_session;
    QSet<QString> m_folders;
    QMap<QString, QByteArray> m_files;
    QMap<QString, QStringList> m_listings;
    QString m_home = QStringLiteral("/");
    QStringList m_commands;
    int m_connections = 0;
    struct Knob {
        QString prefix;
        QString reply;
        int times;
    };
    QList<Knob> m_knobs;
    QStringList m_silent;
    qint64 m_dropAfter = -1;
    bool m_holdStor = false;
    bool m_refuseRename = false;
};

} // namespace mx::test
