/*
 * Builds the pieces of the MySQL scripts from the SQLite staging database. It chooses the tables a
 * language takes, maps each table to MySQL columns and keys, and writes the header, CREATE TABLE,
 * row and end lines; it also reads a cached script's second and last lines. Callers pass
 * describeTable's result to appendCreateTable and appendRows, so column ids, kinds and the SELECT
 * order stay in step. Failures raise SqlScriptError or DbError, which runScriptWriter turns into a
 * message and the removal of the listed scripts.
 */
#include "publish/sqlwriter_table.h"

#include "platform/codepage.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/filesystem.h"
#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/numbers.h"
#include "platform/settings.h"
#include "platform/textfile.h"
#include "publish/sqlwriter_escape.h"

#include <sqlite3.h>

namespace mx {

// Keeps the text twice: as a std::string converted by toStdString (UTF-8) for what(), and
// unchanged for message().
SqlScriptError::SqlScriptError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

SqlScriptOptions SqlScriptOptions::fromSettings(bool lockTables)
{
    SqlScriptOptions o;
    const QString qs2 = GetSetting(QStringLiteral("AppIni"), QStringLiteral("QS2"));
    // Only a QS2 setting beginning with ';' replaces the terminator; any other value leaves the
    // one the options start with.
    if (qs2.startsWith(QLatin1Char(';')))
        o.terminator = qs2;
    o.lockTables = lockTables;
    return o;
}

QString expectedTerminatorLine()
{
    const QString qs2 = GetSetting(QStringLiteral("AppIni"), QStringLiteral("QS2"));
    // The second line a script must have under the current QS2 setting, or empty when QS2 does not
    // begin with ';'.
    return qs2.startsWith(QLatin1Char(';')) ? QStringLiteral("#QS=") + qs2 : QString();
}

bool cachedScriptFits(const QString& scriptPath)
{
    const auto lines = readLines(scriptPath);
    const QString second = lines && lines->size() > 1 ? lines->at(1) : QString();
    const QString expected = expectedTerminatorLine();
    // With an expected line, the second line must equal it; without one, a "#QS=" second line
    // marks a script made under another terminator. A file that cannot be read gives an empty
    // second line.
    if (!expected.isEmpty() ? second != expected : second.startsWith(QLatin1String("#QS=")))
        return false;
    return scriptIsWhole(scriptPath);
}

bool scriptIsWhole(const QString& scriptPath)
{
    // The end line is short: the last bytes of the file hold it.
    QByteArray last;
    // Only the last 64 bytes are read, and the end line must be the file's last line, closed by CR
    // LF.
    if (!fs::readFileTail(scriptPath, 64, &last) || !last.endsWith("\r\n"))
        return false;
    last.chop(2);
    last = last.mid(last.lastIndexOf('\n') + 1);
    // What follows the last LF must be "#FINE " and at least one digit, nothing else:
    // "...\r\n#FINE 12\r\n" passes, while "#FINE " alone or "#FINE 1x" fails, so a script without
    // its end line is never taken as whole.
    if (!last.startsWith("#FINE ") || last.size() == 6)
        return false;
    for (const char c : last.mid(6))
        if (c < '0' || c > '9')
            return false;
    return true;
}

QStringList selectedTables(Database& db, const QString& suffix, bool skipDel)
{
    QStringList out;
    for (const QString& t : db.tableNames()) {
        // The database's own bookkeeping tables count as system tables.
        if (t.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
            continue;
        if (skipDel && t.contains(QLatin1String("del_")))
            continue;
        // Language 1 takes the tables whose names hold "_l" nowhere; another language takes those
        // holding its suffix, so "_l2" keeps "prodotti_l2" and drops "prodotti". Both tests are
        // case-sensitive.
        if (suffix.isEmpty() ? t.contains(QLatin1String("_l")) : !t.contains(suffix))
            continue;
        out.append(t);
    }
    return out;
}

namespace {

// Double-quotes a SQLite name and doubles any quote inside it, so a"b becomes "a""b".
QString quoteSqlite(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The declared types the layer does not know as Jet types, read from the table's declaration.
struct OtherType {
    QString mysql;
    SqlValueKind kind;
};

OtherType otherType(const QString& declared, const QString& table, const QString& field)
{
    // Only the first word decides, upper-cased and cut before any '(': "numeric(10,2)" is looked
    // up as NUMERIC and becomes DECIMAL(20,4).
    const QString d = declared.trimmed().toUpper();
    const QString word = d.section(QLatin1Char('('), 0, 0).trimmed();
    // An error naming the field, table and declared type, which stops the whole script.
    if (word == QLatin1String("GUID") || word == QLatin1String("UNIQUEIDENTIFIER") || word == QLatin1String("BIGINT"))
        throw SqlScriptError(QStringLiteral("Il campo \"%1\" della tabella \"%2\" è di un tipo che lo script MySQL "
                                            "non può contenere (%3).")
                                 .arg(field, table, declared));
    if (word == QLatin1String("BINARY") || word == QLatin1String("VARBINARY"))
        return {QStringLiteral("TINYBLOB"), SqlValueKind::Binary};
    if (word == QLatin1String("TIME"))
        return {QStringLiteral("TIME"), SqlValueKind::Time};
    if (word == QLatin1String("TIMESTAMP"))
        return {QStringLiteral("TIMESTAMP"), SqlValueKind::Date};
    if (word == QLatin1String("NUMERIC") || word == QLatin1String("DECIMAL"))
        return {QStringLiteral("DECIMAL(20,4)"), SqlValueKind::Double};
    if (word == QLatin1String("FLOAT"))
        return {QStringLiteral("REAL"), SqlValueKind::Double};
    if (word == QLatin1String("CHAR")) {
        const int size = d.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0).trimmed().toInt();
        return {QStringLiteral("CHAR(%1)").arg(size), SqlValueKind::Text};
    }
    // Any other declared type, an empty one included, goes out as LONGBLOB with its bytes escaped
    // as binary.
    return {QStringLiteral("LONGBLOB"), SqlValueKind::Binary};
}

// A default given in quotes: Jet's "text" or SQL's 'text' (with '' for an apostrophe).
bool unquoteDefault(const QString& text, QString* inner)
{
    // Only the first character is checked, and the last is dropped whatever it is. Jet's
    // double-quoted text is kept as it is, while SQL's '' pairs collapse, so 'it''s' gives it's.
    if (text.size() < 2 || (text.front() != u'"' && text.front() != u'\''))
        return false;
    *inner = text.mid(1, text.size() - 2);
    if (text.front() == u'\'')
        inner->replace(QLatin1String("''"), QLatin1String("'"));
    return true;
}

QString columnDefinition(const FieldDef& f, const QString& baseType)
{
    QString def = baseType;
    // A counter is NOT NULL with AUTO_INCREMENT, required or not; other fields get NOT NULL only
    // when required.
    if (f.type == JetType::Counter)
        def += QLatin1String(" NOT NULL AUTO_INCREMENT");
    else if (f.required)
        def += QLatin1String(" NOT NULL");
    // Only required fields keep their default.
    if (f.defaultText.isEmpty() || !f.required)
        return def;
    QString inner;
    // The default trimmed, lower-cased and without one surrounding pair of parentheses, so
    // "(Now())" is matched as "now()". The quoted test below uses the default as written.
    QString lower = f.defaultText.trimmed().toLower();
    if (lower.startsWith(u'(') && lower.endsWith(u')'))
        lower = lower.mid(1, lower.size() - 2).trimmed();
    if (unquoteDefault(f.defaultText, &inner)) {
        def += QLatin1String(" DEFAULT '") + EscapeDefault(inner) + QLatin1Char('\'');
    } else if ((def.startsWith(QLatin1String("DATETIME ")) || def.startsWith(QLatin1String("TIME ")))
               && (lower == QLatin1String("now()") || lower == QLatin1String("date()") || lower == QLatin1String("time()"))) {
        // A date or time field defaulting to the current moment becomes TIMESTAMP, keeping the
        // rest of the definition and adding no DEFAULT clause: "DATETIME NOT NULL" gives
        // "TIMESTAMP NOT NULL".
        def = QLatin1String("TIMESTAMP ") + def.section(QLatin1Char(' '), 1);
    } else if (lower == QLatin1String("no")) {
        def += QLatin1String(" DEFAULT 0");
    } else if (lower == QLatin1String("yes")) {
        def += QLatin1String(" DEFAULT 1");
    } else {
        // Any other default, a number for instance, is copied as written, without quotes or
        // escapes.
        def += QLatin1String(" DEFAULT ") + f.defaultText;
    }
    return def;
}

} // namespace

SqlTable describeTable(Database& db, const QString& table)
{
    SqlTable t;
    t.name = table;
    t.id = CorreggiIdentificatore(table);
    const TableDef def = db.tableDef(table);
    QList<QString> declared;
    for (const auto& row : db.query(QStringLiteral("PRAGMA table_info(%1)").arg(quoteSqlite(table))))
        declared.append(row.value(2).toString());
    for (const FieldDef& f : def.fields) {
        SqlColumn c;
        c.name = f.name;
        c.id = CorreggiIdentificatore(f.name);
        QString type;
        switch (f.type) {
        case JetType::YesNo: type = QStringLiteral("TINYINT"); c.kind = SqlValueKind::Bool; break;
        case JetType::Byte: type = QStringLiteral("TINYINT UNSIGNED"); c.kind = SqlValueKind::Integer; break;
        case JetType::Integer: type = QStringLiteral("SMALLINT"); c.kind = SqlValueKind::Integer; break;
        case JetType::Long:
        case JetType::Counter: type = QStringLiteral("INT"); c.kind = SqlValueKind::Integer; break;
        case JetType::Currency: type = QStringLiteral("DECIMAL(20,4)"); c.kind = SqlValueKind::Currency; break;
        case JetType::Single: type = QStringLiteral("FLOAT"); c.kind = SqlValueKind::Single; break;
        case JetType::Double: type = QStringLiteral("REAL"); c.kind = SqlValueKind::Double; break;
        case JetType::DateTime: type = QStringLiteral("DATETIME"); c.kind = SqlValueKind::Date; break;
        case JetType::Text:
            type = QStringLiteral("CHAR(%1)").arg(f.size > 0 ? f.size : 255);
            c.kind = SqlValueKind::Text;
            break;
        case JetType::Memo: type = QStringLiteral("LONGTEXT"); c.kind = SqlValueKind::Text; break;
        case JetType::Unknown: {
            const OtherType o = otherType(declared.value(f.ordinal), table, f.name);
            type = o.mysql;
            c.kind = o.kind;
            break;
        }
        }
        c.definition = columnDefinition(f, type);
        t.columns.append(c);
    }
    for (const IndexDef& ix : def.indexes) {
        QStringList cols;
        for (const QString& f : ix.fields)
            cols.append(CorreggiIdentificatore(f));
        // Each index becomes one key line over its corrected field names, such as PRIMARY KEY (id)
        // or KEY (nome, data).
        t.keys.append((ix.primary ? QLatin1String("PRIMARY KEY (") : QLatin1String("KEY (")) + cols.join(QLatin1String(", "))
                      + QLatin1Char(')'));
    }
    return t;
}

void appendHeader(QString& out, const QString& token, const SqlScriptOptions& options)
{
    // The first line is "#" and the build token. A "#QS=" line follows only when the terminator is
    // not a plain ";", and cachedScriptFits checks this second line.
    out += QLatin1Char('#') + token + QLatin1String("\r\n");
    if (options.terminator != QLatin1String(";"))
        out += QLatin1String("#QS=") + options.terminator + QLatin1String("\r\n");
}

QString endLine(qsizetype statements)
{
    // The last line of every script, such as "#FINE 7"; scriptIsWhole takes a script as whole only
    // when it ends with such a line.
    return QStringLiteral("#FINE %1\r\n").arg(statements);
}

void appendCreateTable(QString& out, const SqlTable& table, const SqlScriptOptions& options)
{
    out += QLatin1String("\r\nCREATE TABLE ") + table.id + QLatin1String("\r\n(\r\n");
    QStringList lines;
    for (const SqlColumn& c : table.columns)
        lines.append(c.id.leftJustified(66) + c.definition);
    lines += table.keys;
    out += lines.join(QLatin1String(",\r\n"));
    out += QLatin1String("\r\n)") + options.terminator + QLatin1String("\r\n\r\n");
}

namespace {

QString isoDateTime(const QString& stored)
{
    QString s = stored.trimmed();
    // A 'T' separator becomes a space. A date alone gets midnight and a time without seconds gets
    // ":00". Anything past 19 characters, milliseconds included, is cut, so
    // "yyyy-MM-ddTHH:mm:ss.zzz" gives "yyyy-MM-dd HH:mm:ss".
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    if (s.size() == 10)
        s += QLatin1String(" 00:00:00");
    else if (s.size() == 16)
        s += QLatin1String(":00");
    return s.left(19);
}

void appendValue(QString& out, sqlite3_stmt* st, int i, SqlValueKind kind, const SqlTable& t)
{
    const int type = sqlite3_column_type(st, i);
    if (type == SQLITE_NULL) {
        out += QLatin1String("NULL");
        return;
    }
    auto text = [&] {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    };
    // A Stored kind takes its kind from the value's SQLite storage class: integer, real, blob, or
    // text for anything else.
    if (kind == SqlValueKind::Stored)
        kind = type == SQLITE_INTEGER ? SqlValueKind::Integer
             : type == SQLITE_FLOAT   ? SqlValueKind::Double
             : type == SQLITE_BLOB    ? SqlValueKind::Binary
                                      : SqlValueKind::Text;
    switch (kind) {
    case SqlValueKind::Bool:
        out += sqlite3_column_int64(st, i) != 0 ? QLatin1Char('1') : QLatin1Char('0');
        return;
    case SqlValueKind::Text:
        out += QLatin1Char('\'');
        appendEscapedDefault(out, text());
        out += QLatin1Char('\'');
        return;
    case SqlValueKind::Date:
        out += QLatin1Char('\'') + isoDateTime(text()) + QLatin1Char('\'');
        return;
    case SqlValueKind::Time:
        // A time keeps the last eight characters of the date text, "HH:mm:ss".
        out += QLatin1Char('\'') + isoDateTime(text()).right(8) + QLatin1Char('\'');
        return;
    case SqlValueKind::Binary: {
        // The bytes taken one for one as the characters the code page gives them back as.
        const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
        out += QLatin1Char('\'');
        // The value form keeps every CR and LF as its own escape, so no byte is lost to break
        // folding.
        appendEscapedValore(out, fromCp1252(bytes));
        out += QLatin1Char('\'');
        return;
    }
    case SqlValueKind::Currency:
        // An integer here is read as the raw Currency value; any other storage falls through to
        // the number path below.
        if (type == SQLITE_INTEGER) {
            appendEscapedDefault(out, Str(Currency::fromRaw(sqlite3_column_int64(st, i))));
            return;
        }
        break;
    case SqlValueKind::Single:
        appendEscapedDefault(out, StrSingle(float(sqlite3_column_double(st, i))));
        return;
    case SqlValueKind::Integer:
        if (type == SQLITE_INTEGER) {
            const qint64 v = sqlite3_column_int64(st, i);
            // A non-negative integer gets a leading space, so 5 is written " 5" and -5 is written
            // "-5".
            out += (v >= 0 ? QLatin1String(" ") : QLatin1String("")) + QString::number(v);
            return;
        }
        break;
    case SqlValueKind::Double:
    case SqlValueKind::Stored:
        break;
    }
    // Reached by Double values and by Currency or Integer values not stored as integers. Text or
    // blob storage stops the script with an error naming the table and the value.
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        throw SqlScriptError(QStringLiteral("Un valore della tabella \"%1\" non è un numero: \"%2\".").arg(t.name, text()));
    appendEscapedDefault(out, Str(sqlite3_column_double(st, i)));
}

} // namespace

qsizetype appendRows(QByteArray& out, Database& db, const SqlTable& table, const SqlScriptOptions& options)
{
    // Each statement is made as text in one reused buffer and added as code-page bytes: the
    // script, tens of megabytes for a large catalogue, is held once and never as wide text.
    // A character outside the code page goes as the pages give it, a character reference: the
    // pages show the database's texts as they are.
    QString row;
    qsizetype statements = 0;
    // Appends the finished statement to out as code-page bytes and empties row; resize(0) keeps
    // the buffer's capacity for the next statement.
    auto flush = [&] {
        appendCp1252Html(row, out);
        row.resize(0);
    };
    // Columns are selected in table.columns order, so result index i matches table.columns[i] when
    // the values are written.
    QStringList names;
    for (const SqlColumn& c : table.columns)
        names.append(quoteSqlite(c.name));
    // Rows in their stored order, read straight from the connection: a staging table of
    // thousands of products is read once, without a record set's bookkeeping.
    const QByteArray sql = (QStringLiteral("SELECT ") + names.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                            + quoteSqlite(table.name) + QStringLiteral(" ORDER BY rowid")).toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3* h = db.handle();
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw SqlScriptError(QString::fromUtf8(sqlite3_errmsg(h)));
    const int n = int(table.columns.size());
    const QString insert = QLatin1String("INSERT INTO ") + table.id;
    bool any = false;
    int rc;
    try {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // The LOCK TABLES line is written just before the first row, so a table without rows
            // gets neither a lock nor an unlock. The lock counts as a statement.
            if (!any && options.lockTables) {
                row += QLatin1String("LOCK TABLES ") + table.id + QLatin1String(" WRITE") + options.terminator
                       + QLatin1String("\r\n");
                ++statements;
            }
            any = true;
            ++statements;
            row += insert;
            // Tables of up to three columns put each INSERT on one line; wider tables put every
            // value on its own line.
            if (n < 4) {
                row += QLatin1String(" VALUES (");
                for (int i = 0; i < n; ++i) {
                    if (i)
                        row += QLatin1String(", ");
                    appendValue(row, st, i, table.columns[i].kind, table);
                }
                row += QLatin1Char(')') + options.terminator + QLatin1String("\r\n");
            } else {
                row += QLatin1String("\r\nVALUES (\r\n");
                for (int i = 0; i < n; ++i) {
                    appendValue(row, st, i, table.columns[i].kind, table);
                    row += i + 1 < n ? QLatin1String(", \r\n") : QLatin1String(" )");
                }
                row += options.terminator + QLatin1String("\r\n\r\n");
            }
            flush();
        }
    } catch (...) {
        // Finalizes the statement before rethrowing, so an error from appendValue does not leave
        // it open.
        sqlite3_finalize(st);
        throw;
    }
    sqlite3_finalize(st);
    // The loop ends on SQLITE_DONE after the last row; any other code is a read error, raised
    // after the statement is finalized.
    if (rc != SQLITE_DONE)
        throw SqlScriptError(QString::fromUtf8(sqlite3_errmsg(h)));
    if (any && options.lockTables) {
        row += QLatin1String("UNLOCK TABLES") + options.terminator + QLatin1String("\r\n");
        flush();
        ++statements;
    }
    return statements;
}

bool runScriptWriter(const std::function<void()>& body, const QStringList& scripts)
{
    try {
        body();
        return true;
    } catch (const SqlScriptError& e) {
        MsgBox(e.message());
    } catch (const DbError& e) {
        MsgBox(e.message());
    }
    // Every listed script is removed, including one already written, and a failed removal is
    // ignored.
    for (const QString& path : scripts)
        (void)fs::remove(path);
    return false;
}

void writeScript(const QString& path, const QString& text)
{
    // Text goes through the same conversion as the rows: code-page bytes, with character
    // references for characters outside the code page.
    writeScript(path, toCp1252Html(text));
}

void writeScript(const QString& path, const QByteArray& bytes)
{
    // A failed write raises an error, which makes runScriptWriter remove the scripts its caller
    // listed.
    if (!writeFileAtomic(path, bytes))
        throw SqlScriptError(QStringLiteral("Impossibile scrivere il file %1.").arg(path));
}

} // namespace mx
