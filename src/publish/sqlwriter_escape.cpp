/*
 * Turns names and text into forms a MySQL script can hold. Identifiers lose spaces, tabs and line
 * breaks, are cut to 64 characters and are moved off the reserved words. String contents get
 * backslash escapes from one scanner, whose two forms differ only in whether a line-break pair
 * collapses into a single \n. The append forms write into a caller's buffer, and the returning
 * forms wrap them.
 */
#include "publish/sqlwriter_escape.h"

#include <QSet>

namespace mx {
namespace {

// The words MySQL and MariaDB reserve: the program's historical list, every word a current
// MariaDB refuses as a column or table name, and the window-function and other words that
// MySQL 8 reserves (rank, row, groups, window, ...). Lower case.
const QSet<QString>& reservedWords()
{
    // Built once on first use by a function-local static and shared by every later call; it is
    // looked up with lower-case text.
    static const QSet<QString> words = [] {
        static const char* const list[] = {
            "accessible", "add", "all", "alter", "analyze", "and", "array", "as", 
            "asc", "asensitive", "auto_increment", "before", "between", "bigint", "binary", "blob", 
            "both", "by", "call", "cascade", "case", "change", "char", "character", 
            "check", "collate", "column", "columns", "condition", "constraint", "continue", "convert", 
            "create", "cross", "cube", "cume_dist", "current_date", "current_role", "current_time", "current_timestamp", 
            "current_user", "cursor", "data", "databases", "datetime", "day_hour", "day_microsecond", "day_minute", 
            "day_second", "dec", "decimal", "declare", "default", "delayed", "delete", "delete_domain_id", 
            "dense_rank", "desc", "describe", "deterministic", "distinct", "distinctrow", "div", "do_domain_ids", 
            "double", "drop", "dual", "each", "else", "elseif", "empty", "enclosed", 
            "escaped", "except", "exists", "exit", "explain", "false", "fetch", "fields", 
            "first_value", "float", "float4", "float8", "for", "force", "foreign", "from", 
            "full", "fulltext", "function", "grant", "group", "grouping", "groups", "having", 
            "high_priority", "hour_microsecond", "hour_minute", "hour_second", "if", "ignore", "ignore_domain_ids", "in", 
            "index", "infile", "inner", "inout", "insensitive", "insert", "int", "int1", 
            "int2", "int3", "int4", "int8", "integer", "intersect", "interval", "into", 
            "is", "iterate", "join", "json_table", "key", "keys", "kill", "lag", 
            "last_value", "lateral", "lead", "leading", "leave", "left", "like", "limit", 
            "linear", "lines", "load", "localtime", "localtimestamp", "lock", "long", "longblob", 
            "longtext", "loop", "low_priority", "master_demote_to_replica", "master_demote_to_slave", "master_ssl_verify_server_cert", "match", "maxvalue", 
            "mediumblob", "mediumint", "mediumtext", "member", "middleint", "minute_microsecond", "minute_second", "mod", 
            "modifies", "natural", "no_write_to_binlog", "not", "nth_value", "ntile", "null", "numeric", 
            "of", "offset", "on", "optimize", "option", "optionally", "or", "order", 
            "out", "outer", "outfile", "over", "page_checksum", "parse_vcol_expr", "partial", "partition", 
            "percent_rank", "portion", "precision", "primary", "privileges", "procedure", "purge", "range", 
            "rank", "read", "read_write", "reads", "real", "recursive", "ref_system_id", "references", 
            "regexp", "release", "rename", "repeat", "replace", "require", "resignal", "restrict", 
            "return", "returning", "revoke", "right", "rlike", "row", "row_number", "rows", 
            "schemas", "second_microsecond", "select", "sensitive", "separator", "set", "show", "signal", 
            "smallint", "spatial", "specific", "sql", "sql_big_result", "sql_big_selects", "sql_big_tables", "sql_calc_found_rows", 
            "sql_select_limit", "sql_small_result", "sqlexception", "sqlstate", "sqlwarning", "ssl", "starting", "stats_auto_recalc", 
            "stats_persistent", "stats_sample_pages", "straight_join", "system", "table", "tables", "terminated", "then", 
            "tinyblob", "tinyint", "tinytext", "to", "trailing", "trigger", "true", "undo", 
            "union", "unique", "unlock", "unsigned", "update", "usage", "use", "using", 
            "utc_date", "utc_time", "utc_timestamp", "values", "varbinary", "varchar", "varcharacter", "varying", 
            "when", "where", "while", "window", "with", "write", "xor", "year_month", 
            "zerofill", 
        };
        QSet<QString> s;
        for (const char* w : list)
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

// Every character that needs an escape is at or below the backslash (U+005C), so the first test
// turns away most characters with one comparison before the list is checked.
bool needsEscape(char16_t u)
{
    return u <= u'\\'
        && (u == 0 || u == 8 || u == 9 || u == u'\n' || u == u'\r' || u == 0x1A || u == u'\'' || u == u'"' || u == u'\\');
}

void appendEscaped(QString& out, QStringView text, bool foldBreaks)
{
    QChar lastBreak; // the CR or LF last written as "\n" (null when the previous character was not one)
    qsizetype plain = 0; // start of the characters not yet copied, none of which needs an escape
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // A plain character only ends any break pair; it stays in the run that is copied later.
        if (!needsEscape(u)) {
            lastBreak = QChar();
            continue;
        }
        // Copies the run of plain characters before this one in a single append.
        out += text.mid(plain, i - plain);
        plain = i + 1;
        if (u == u'\r' || u == u'\n') {
            if (!foldBreaks) {
                out += u == u'\r' ? QLatin1String("\\r") : QLatin1String("\\n");
                continue;
            }
            // With folding, a CR right after an LF that was written as \n, or an LF right after
            // such a CR, adds nothing, so "a\r\nb" becomes "a\nb". Two equal breaks, as in "\n\n",
            // give two \n. The pair's second half clears lastBreak, so "\r\n\r\n" also gives two.
            if (!lastBreak.isNull() && lastBreak != c) {
                lastBreak = QChar(); // second half of a CR LF or LF CR pair
                continue;
            }
            out += QLatin1String("\\n");
            lastBreak = c;
            continue;
        }
        // Any other escaped character also ends a break pair, so CR, quote, LF writes two \n.
        lastBreak = QChar();
        switch (u) {
        case 0: out += QLatin1String("\\0"); break;
        case 8: out += QLatin1String("\\b"); break;
        case 9: out += QLatin1String("\\t"); break;
        case 0x1A: out += QLatin1String("\\Z"); break; // Ctrl-Z ends a script read on Windows
        case u'\'': out += QLatin1String("\\'"); break;
        case u'"': out += QLatin1String("\\\""); break;
        default: out += QLatin1String("\\\\"); break; // the backslash
        }
    }
    // The plain tail after the last escaped character, or the whole text when none needed an
    // escape.
    out += text.mid(plain);
}

} // namespace

// Spaces and breaks become underscores before the reserved-word test, so the test sees the final
// name. The prefixed name is cut to 64 again, so the result never passes 64 characters: "Order"
// becomes "_Order" and "my table" becomes "my_table".
QString CorreggiIdentificatore(const QString& name)
{
    QString id = name;
    for (QChar& c : id)
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            c = u'_';
    id.truncate(64);
    if (reservedWords().contains(id.toLower()))
        id = (QLatin1Char('_') + id).left(64);
    return id;
}

void appendEscapedDefault(QString& out, const QString& text) { appendEscaped(out, text, true); }
void appendEscapedValore(QString& out, const QString& text) { appendEscaped(out, text, false); }

QString EscapeDefault(const QString& text)
{
    QString out;
    appendEscapedDefault(out, text);
    return out;
}

QString EscapeValore(const QString& text)
{
    QString out;
    appendEscapedValore(out, text);
    return out;
}

} // namespace mx
