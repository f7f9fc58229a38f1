#include "publish/updatedb.h"

#include "platform/codepage.h"
#include "platform/db/datasource.h"
#include "platform/db/value.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "publish/dbexport.h"
#include "publish/httpwait.h"
#include "shop/buildmarker.h"

#include <QRandomGenerator>

namespace mx {

namespace {

const QLatin1String kRefusal("accesso al database non autorizzato");
// A web server's opcode cache may go on running the script of the previous upload for a while:
// how many more times a language is posted after that copy's answer.
constexpr int kStaleCopyPosts = 3;

QString fieldText(const DataSource& ds, const char* name)
{
    const Value v = ds.field(QLatin1String(name));
    return v.isNull() ? QString() : v.toString();
}

// 20 letters a-z; they only make every request different, they guard nothing.
QString randomLetters()
{
    QString s;
    for (int i = 0; i < 20; ++i)
        s += QChar(u'a' + int(QRandomGenerator::global()->bounded(26)));
    return s;
}

} // namespace

UpdateDbInputs updateDbInputs(const QString& shopFolder, const QString& siteFolder, const QString& siteUrl,
                              const DataSource& dataGenerale)
{
    UpdateDbInputs in;
    in.shopFolder = shopFolder;
    in.siteFolder = siteFolder;
    in.siteUrl = siteUrl;
    in.token = storedBuildToken(dataGenerale);
    in.hostname = fieldText(dataGenerale, "hostname");
    in.url = fieldText(dataGenerale, "URL");
    in.dbHostname = fieldText(dataGenerale, "db_hostname");
    in.dbName = fieldText(dataGenerale, "db_dbname");
    return in;
}

QString judgeAnswer(const QString& answer)
{
    QString s = answer;
    while (!s.isEmpty() && (s.endsWith(QLatin1Char('\r')) || s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\t'))))
        s.chop(1);
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

bool isRefusal(const QString& text)
{
    return text.left(35).trimmed().toLower() == kRefusal;
}

bool isStaleCopy(const QString& judged)
{
    return judged.startsWith(kRefusal + QLatin1String(": il server esegue ancora la copia precedente di "));
}

QString updateScriptName(int language)
{
    return QStringLiteral("updatedb") + languageSuffix(language) + QStringLiteral(".php");
}

UpdateDb::UpdateDb(const UpdateDbInputs& inputs, QObject* parent)
    : QObject(parent)
    , m_in(inputs)
    , m_http(new HttpWait(this))
{
    m_languages = m_in.token.isEmpty() ? 0 : qMin(builtLanguageCount(m_in.siteFolder, m_in.token), 4);
}

UpdateDb::~UpdateDb() = default;

QString UpdateDb::dbFolder() const { return joinPath(m_in.shopFolder, QStringLiteral("db")); }

void UpdateDb::setTimeoutMs(int ms) { m_http->setTimeoutMs(ms); }

void UpdateDb::cancel()
{
    m_cancelled = true;
    m_http->cancel();
}

void UpdateDb::writeLog(const QString& name, const QString& text) const
{
    // The log only tells what the server answered: one that cannot be written changes nothing
    // of the load's outcome, which the window shows all the same.
    (void)writeFileAtomic(joinPath(m_in.shopFolder, name), toCp1252(text + kCrLf));
}

QString UpdateDb::UpdateDB()
{
    bool error = false;
    QString answers;
    emit busy(true);
    for (int i = 1; i <= m_languages && !m_cancelled; ++i) {
        const QString url = m_in.siteUrl + QLatin1Char('/') + updateScriptName(i);
        const auto post = [&] {
            const QByteArray body = "rnd=" + randomLetters().toLatin1() + "&sec=" + toCp1252(m_in.token);
            return m_http->request(url, &body);
        };
        HttpWait::Answer a = post();
        // A web server's opcode cache may go on running the script of the previous upload, with
        // the previous build's token, until it next looks at the file. That copy drops itself
        // from the cache when the file holds the token posted; a few more posts reach the file.
        for (int retry = 0; retry < kStaleCopyPosts && !m_cancelled && a.responded && isStaleCopy(judgeAnswer(a.text)); ++retry) {
            m_http->pause(m_retryPauseMs);
            if (!m_cancelled)
                a = post();
        }
        if (m_cancelled)
            break;
        if (!a.started) {
            error = true;
            answers += a.text + kCrLf + kCrLf;
            continue;
        }
        const QString judged = judgeAnswer(a.text);
        answers += judged + kCrLf + kCrLf;
        const bool ok = judged == QLatin1String("OK");
        error = error || !ok;
        emit responseLine(QStringLiteral("Lingua%1: %2").arg(i).arg(ok ? QStringLiteral("OK") : QStringLiteral("ERRORE"))
                          + kCrLf + QString(23, QLatin1Char('_')) + kCrLf + kCrLf);
        writeLog(QStringLiteral("db%1.log").arg(i), QString(judged).replace(QLatin1Char('\n'), kCrLf));
    }
    emit busy(false);
    if (m_cancelled)
        return QString();
    if (!error)
        return QString();
    // The diagnostic is given only to who holds the token: it is posted like the loads.
    const QByteArray body = "rnd=" + randomLetters().toLatin1() + "&sec=" + toCp1252(m_in.token);
    const HttpWait::Answer diag = m_http->request(m_in.siteUrl + QStringLiteral("/updatedb.php?w=phpinfo"), &body);
    if (!m_cancelled)
        writeLog(QStringLiteral("php.log"), diag.text);
    return answers;
}

void UpdateDb::recordSuccess() const
{
    // The baseline of the next incremental export is both files or neither: without it the next
    // publishing loads the whole database again, which is always right.
    const QString last = joinPath(dbFolder(), QStringLiteral("last.mdb"));
    const QString lastIni = joinPath(dbFolder(), QStringLiteral("last.ini"));
    (void)fs::remove(last);
    const QString ini = m_in.hostname + kCrLf + m_in.url + kCrLf + m_in.dbHostname + kCrLf + m_in.dbName + kCrLf
                        + QStringLiteral(" %1 ").arg(m_languages) + kCrLf;
    if (!copyFile(joinPath(dbFolder(), QStringLiteral("sql.mdb")), last)
        || !writeFileAtomic(lastIni, toCp1252(ini))) {
        (void)fs::remove(last);
        (void)fs::remove(lastIni);
    }
}

void UpdateDb::invalidateRecord() const
{
    // Without last.mdb no incremental export is tried (last.ini alone counts for nothing).
    (void)fs::remove(joinPath(dbFolder(), QStringLiteral("last.mdb")));
}

QString UpdateDb::run()
{
    QString reply;
    // From the first request on, the server's catalogue may differ from the record of the last
    // upload (a load that committed while this program was killed, or that ended after the
    // client stopped waiting): the record goes first and comes back only after a whole success,
    // so that the next publishing loads everything again.
    invalidateRecord();
    if (m_languages == 0) {
        // Nothing can be loaded without the marker: that is a failure, never an "OK".
        reply = QStringLiteral("Impossibile leggere il numero delle lingue dal file di controllo della costruzione (")
                + buildMarkerPath(m_in.siteFolder, m_in.token)
                + QStringLiteral("): costruire di nuovo il negozio prima di aggiornare il sito.");
    } else {
        const QString answers = UpdateDB();
        if (m_cancelled) {
            reply.clear();
        } else if (answers.isEmpty()) {
            recordSuccess();
            return QStringLiteral("OK");
        } else if (isRefusal(answers)) {
            reply = answers;
        } else {
            reply = QStringLiteral("Si sono verificati errori nell'aggiornamento del database:") + kCrLf
                    + QStringLiteral("consultare i file ") + m_in.shopFolder + QStringLiteral("/db1.log ... db4.log per maggiori dettagli");
        }
    }
    return reply;
}

} // namespace mx
