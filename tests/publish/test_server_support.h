#pragma once
// The site's server scripts on the loopback servers: a folder of the php -S document root that
// holds scripts merged from program/code with a page record, and a MariaDB database of its own.
#include "common/services.h"
#include "common/testutil.h"
#include "generation/expander.h"
#include "generation/expander_records.h"
#include "generation/tagparse.h"
#include "generation/textfuncs.h"
#include "platform/codepage.h"
#include "platform/db/value.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <memory>

namespace mx::test {

// A general page merges without staging rows.
class NoStaging final : public StagingTarget {
public:
    void checkTables(const QString&) override {}
    void addRow(const QString&, const TagRecord&) override {}
};

inline QString programCode(const QString& name)
{
    return QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/program/code/") + name;
}

struct ServerSite {
    QString folder;   // under the document root
    QString name;     // its name there, also the database name
    QString token = QStringLiteral("zyxwvutsrqponmlkjihg");
    QString dbUser, dbPassword;
    QString phpGlobals = QStringLiteral("$ivacompresa = 1;\r\n$visdec = array(2,2, 2);\r\n$vissconto = 0;\r\n"
                                        "$valuta = array(\"EUR \",\"USD \");\r\n$cambio = 0;\r\n$notazione = 0;\r\n"
                                        "$regobbl = 0;\r\n");

    ServerSite()
    {
        const Services& s = services();
        name = QStringLiteral("mxsrv_%1").arg(QRandomGenerator::global()->bounded(1u << 30));
        folder = s.docRoot + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        dbUser = s.mysqlUser;
        dbPassword = s.mysqlPassword;
        mysql({}, QStringLiteral("CREATE DATABASE %1 CHARACTER SET latin1").arg(name).toLatin1());
    }
    ~ServerSite()
    {
        QDir(folder).removeRecursively();
        mysql({}, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name).toLatin1());
    }
    QString url() const { return services().httpUrl(name); }
    QString file(const QString& n) const { return folder + QLatin1Char('/') + n; }

    // The page record of language suffix, as the build fills it (credentials quoted the build's way).
    TagRecord page(const QString& suffix) const
    {
        TagRecord r;
        auto add = [&r](const char* n, const QString& v) { r.add(QString::fromLatin1(n), Value(v)); };
        add("IDlingua", suffix);
        add("db_security", token);
        add("db_hostname", JsVirgolette(QStringLiteral("127.0.0.1:%1").arg(services().mysqlPort)));
        add("db_username", JsVirgolette(dbUser));
        add("db_password", JsVirgolette(dbPassword));
        add("db_dbname", JsVirgolette(name));
        add("php_globals", phpGlobals);
        return r;
    }

    // Merges program/code/<templ> into the site as PutSuffisso(templ, suffix), as the build
    // merges the program's server scripts (the credential tags expand); folder: a folder of the
    // site to merge into instead ("bo" for a back office). funcs.php comes with the count of the
    // logins that it includes, as the build publishes them together. tags: the language module.
    void merge(const QString& templ, const QString& suffix, const TagRecord& record, const QString& folder = QString(),
               const TagTables* tags = nullptr) const
    {
        PageOptions o;
        o.templatePath = programCode(templ);
        o.suffix = suffix;
        o.serverScript = true;
        o.tags = tags;
        NoStaging staging;
        const auto text = expandPage(fromCp1252(readBytes(programCode(templ))), o, record, {}, staging);
        ASSERT_TRUE(text.has_value());
        const QString out = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + PutSuffisso(templ, suffix);
        ASSERT_TRUE(writePage(file(out), *text, false));
        if (templ == QLatin1String("funcs.php"))
            merge(QStringLiteral("mxaccessi.php"), suffix, record, folder, tags);
    }
    void merge(const QString& templ, const QString& suffix) const { merge(templ, suffix, page(suffix)); }

    // Rows of a query on the site's database, tab-separated, one a line.
    QByteArray query(const QString& sql) const
    {
        return mysql({QStringLiteral("-N"), name, QStringLiteral("-e"), sql}).out;
    }
};

// php's own client sending a GET or a POST (body given) as a browser would, left running: its
// standard output is the answer's body, its standard error the answer's header lines. A null
// postBody makes a GET; cookie is sent as the Cookie header; from: the local address the
// request leaves from ("" for the system's choice; any 127.x.y.z reaches the loopback servers).
inline std::unique_ptr<QProcess> httpStart(const QString& url, const QByteArray& postBody = QByteArray(),
                                           const QByteArray& cookie = QByteArray(), const QString& from = QString())
{
    auto p = std::make_unique<QProcess>();
    const QString code = QStringLiteral(
        "$h = $argv[3] === '' ? '' : \"Cookie: \" . $argv[3] . \"\\r\\n\";"
        "$o = array('ignore_errors' => true, 'follow_location' => 0, 'header' => $h);"
        "if ($argv[2] !== '-') { $o['method'] = 'POST'; $o['content'] = $argv[2];"
        " $o['header'] .= \"Content-Type: application/x-www-form-urlencoded\\r\\n\"; }"
        "$c = array('http' => $o); if ($argv[4] !== '') { $c['socket'] = array('bindto' => $argv[4] . ':0'); }"
        "$r = @file_get_contents($argv[1], false, stream_context_create($c));");
    p->start(QStringLiteral("php"), {QStringLiteral("-r"),
                                     code + QStringLiteral(" fwrite(STDERR, implode(\"\\n\", $http_response_header)); echo $r;"),
                                     url, postBody.isNull() ? QStringLiteral("-") : QString::fromLatin1(postBody),
                                     QString::fromLatin1(cookie), from});
    return p;
}

// The answer of php's own client to a GET or a POST (httpStart); headers receives the
// response's header lines.
inline QByteArray httpFetch(const QString& url, const QByteArray& postBody = QByteArray(), QByteArray* headers = nullptr,
                            const QByteArray& cookie = QByteArray(), const QString& from = QString())
{
    const auto p = httpStart(url, postBody, cookie, from);
    p->waitForFinished(60000);
    if (headers)
        *headers = p->readAllStandardError();
    return p->readAllStandardOutput();
}

} // namespace mx::test
