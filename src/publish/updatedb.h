#pragma once
// The database upload over HTTP, without its window: one POST per site language to the
// server's update script (updatedb.php, updatedb_l2.php, ...), the judgement of each answer,
// the language logs db1.log .. db4.log, the diagnostics page in php.log after a failure, and,
// after a fully successful upload, last.mdb and last.ini in the shop's db folder.
//
// Every wait pumps events (so the window's progress bar and Cancel button stay live) and ends:
// a request that gets no answer within the time-out counts as an answer of its own (a failure).
#include <QObject>
#include <QString>

namespace mx {

class DataSource;
class HttpWait;

struct UpdateDbInputs {
    QString shopFolder; // CartellaNegozio
    QString siteFolder; // CartellaSito: the build marker <token>.sc lies there
    QString siteUrl;    // SiteURL(), without a trailing "/"
    // Fields of the settings record (Null read as ""): the build token and what last.ini keeps.
    QString token;      // db_security
    QString hostname;   // FTP host
    QString url;        // URL
    QString dbHostname; // db_hostname
    QString dbName;     // db_dbname
};

// The inputs from the open shop's folders, the site address and the current record of the
// settings data source (dataGenerale).
UpdateDbInputs updateDbInputs(const QString& shopFolder, const QString& siteFolder, const QString& siteUrl,
                              const DataSource& dataGenerale);

// An answer as the window judges it: trailing CR, LF and TAB dropped, then blanks trimmed.
QString judgeAnswer(const QString& answer);
// The server refused the access: the text, trimmed and lower-cased, begins with the refusal.
bool isRefusal(const QString& text);
// The refusal of a copy of the script that the server's opcode cache kept from before the last
// upload: the copy has dropped itself from the cache and the same post is made again.
bool isStaleCopy(const QString& judged);
// The script of language i (1..4): "updatedb.php", "updatedb_l2.php", ...
QString updateScriptName(int language);

class UpdateDb : public QObject {
    Q_OBJECT
public:
    explicit UpdateDb(const UpdateDbInputs& inputs, QObject* parent = nullptr);
    ~UpdateDb() override;

    // Time-out of every request, in milliseconds (default ten minutes: a large load is slow).
    void setTimeoutMs(int ms);
    // The pause before a language is posted again after its script answered as a stale copy.
    void setRetryPauseMs(int ms) { m_retryPauseMs = ms; }

    // The build marker's first line and the number of languages it announces (0: missing or
    // unreadable). Read when the job starts.
    QString markerLine() const { return m_markerLine; }
    int languageCount() const { return m_languages; }

    // UpdateDB: posts to every language's script; "" when every language answered "OK",
    // otherwise the answers text. Also "" (with cancelled() true) after a cancel.
    QString UpdateDB();
    // The whole job: UpdateDB, then the records of the upload. Returns the dialog reply: "OK",
    // a warning text, or "" after a cancel. last.mdb is deleted before the first request (the
    // server may change from then on) and written again, with last.ini, only after a whole success.
    QString run();

    // Stops the running request; nothing more is posted.
    void cancel();
    bool cancelled() const { return m_cancelled; }

signals:
    // A block of the answers box: "Lingua<i>: OK" or "Lingua<i>: ERRORE", its rule and line breaks.
    void responseLine(const QString& block);
    // A request is running (true) or the requests are over (false): the window's progress bar.
    void busy(bool running);

private:
    QString dbFolder() const;
    void writeLog(const QString& name, const QString& text) const;
    void recordSuccess() const;
    void invalidateRecord() const;

    UpdateDbInputs m_in;
    QString m_markerLine;
    int m_languages = 0;
    bool m_cancelled = false;
    int m_retryPauseMs = 1000;
    HttpWait* m_http;
};

} // namespace mx
