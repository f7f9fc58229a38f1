#pragma once
// What the MySQL script writers share: the statement terminator and lock option, the MySQL
// shape of a staging table (column definitions and keys), its rows as INSERT statements, the
// header lines and the writing of a finished script.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace mx {

class Database;

// A failure while a script is made; what() and message() describe it for the user.
class SqlScriptError : public std::runtime_error {
public:
    explicit SqlScriptError(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct SqlScriptOptions {
    QString terminator = QStringLiteral(";"); // ends every statement
    bool lockTables = true;                     // LOCK TABLES ... WRITE / UNLOCK TABLES around rows

    // The terminator from the setting QS2 (section AppIni): its whole value when it begins
    // with ";", otherwise ";".
    static SqlScriptOptions fromSettings(bool lockTables);
};

// The second line a cached script of the current settings must have: "#QS=" + QS2 when QS2
// begins with ";", otherwise empty (no such line expected).
QString expectedTerminatorLine();
// Whether a cached script still fits the current settings (its terminator line) and is whole:
// it ends with its end line (a script of an older version, which has none, is made again).
bool cachedScriptFits(const QString& scriptPath);
// Whether the file ends with an end line ("#FINE " and the number of its statements).
bool scriptIsWhole(const QString& scriptPath);

enum class SqlValueKind { Bool, Integer, Double, Single, Currency, Text, Date, Time, Binary, Stored };

struct SqlColumn {
    QString name;       // in the staging database
    QString id;         // MySQL identifier
    QString definition; // MySQL type, attributes and default
    SqlValueKind kind = SqlValueKind::Stored;
};

struct SqlTable {
    QString name;
    QString id;
    QList<SqlColumn> columns;
    QStringList keys;   // "PRIMARY KEY (a, b)", "KEY (c)"
};

// The tables a script of the language with the given suffix holds, in the database's order:
// with an empty suffix those whose names lack "_l", otherwise those whose names contain the
// suffix (case-sensitive); hidden and system tables never; "del_" tables when skipDel.
QStringList selectedTables(Database& db, const QString& suffix, bool skipDel);

// Reads a table's MySQL shape. Throws SqlScriptError for a column type MySQL scripts cannot
// carry (GUID, BigInt).
SqlTable describeTable(Database& db, const QString& table);

// "#token" and, when the terminator is not ";", "#QS=terminator" (each with CR LF).
void appendHeader(QString& out, const QString& token, const SqlScriptOptions& options);
// The end line every script closes with: "#FINE " + the number of its statements, CR LF. The
// server script loads no script without it or with another count (a script cut short).
QString endLine(qsizetype statements);
// CREATE TABLE with columns and keys, then the empty line after it (one statement).
void appendCreateTable(QString& out, const SqlTable& table, const SqlScriptOptions& options);
// The table's rows as INSERT statements, bracketed by lock lines when the option is on;
// nothing for a table without rows. Appended as Windows-1252 bytes, a character outside the
// code page as an HTML character reference ("&#32511;"), the form the pages give it. Returns
// the number of statements appended.
qsizetype appendRows(QByteArray& out, Database& db, const SqlTable& table, const SqlScriptOptions& options);

// Runs a writer: on an error (SqlScriptError or a database error) shows its description with
// an OK button, removes every one of scripts (no half-written set stays) and returns false.
bool runScriptWriter(const std::function<void()>& body, const QStringList& scripts);

// Writes a finished script as Windows-1252 text (characters outside the code page as HTML
// character references), atomically: a failure leaves no file (and no truncated one) at path.
// Throws SqlScriptError.
void writeScript(const QString& path, const QString& text);
// The same for a script already encoded.
void writeScript(const QString& path, const QByteArray& bytes);

} // namespace mx
