#pragma once
// Test support of the page expander: in-memory stand-ins for the tag database and the
// staging database, and the PHP syntax check of generated pages.
#include "generation/expander_records.h"
#include "platform/db/dberror.h"

#include <QMap>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

namespace mx::test {

inline TagRecord record(std::initializer_list<std::pair<const char*, Value>> fields)
{
    TagRecord r;
    for (const auto& [name, value] : fields)
        r.add(QString::fromLatin1(name), value);
    return r;
}

class MemorySource final : public TagSource {
public:
    TagRecord page;
    QList<TagRecord> items;
    TagRecord pageRecord() override { return page; }
    QList<TagRecord> itemRecords() override { return items; }
};

// Keeps the rows added, each as "name=value" texts; columns lists the fields a table takes
// (a table not listed takes every field).
class MemoryStaging final : public StagingTarget {
public:
    QMap<QString, QList<QStringList>> rows; // lower-case table name -> rows
    QMap<QString, QSet<QString>> columns;
    QStringList tables{QStringLiteral("articoli"), QStringLiteral("articoli_l2"), QStringLiteral("articoli_l3"),
                       QStringLiteral("articoli_l4"), QStringLiteral("dettaglio"), QStringLiteral("ordinamento")};
    int commits = 0;

    void checkTables(const QString& suffix) override
    {
        for (const QString& t : {QStringLiteral("articoli") + suffix, QStringLiteral("dettaglio"),
                                 QStringLiteral("ordinamento")})
            if (!tables.contains(t))
                throw DbError(DbErrorKind::NoSuchTable, t);
    }
    void addRow(const QString& table, const TagRecord& row) override
    {
        const QString t = table.toLower();
        QMap<QString, QString> values; // last write of a name wins
        QStringList order;
        for (const auto& f : row.fields()) {
            const QString n = f.name.toLower();
            if (columns.contains(t) && !columns[t].contains(n))
                continue;
            if (!values.contains(n))
                order << n;
            values[n] = describe(f.value);
        }
        QStringList out;
        for (const QString& n : order)
            out << n + QLatin1Char('=') + values[n];
        rows[t].append(out);
    }
    void commit() override { ++commits; }
};

// Whether php-cli is installed (pages are then checked with php -l).
inline bool phpAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("php")).isEmpty();
}

// php -l over a page given as bytes: "" when it passes, else what php said.
inline QString phpLint(const QByteArray& page)
{
    QProcess php;
    php.start(QStringLiteral("php"), {QStringLiteral("-n"), QStringLiteral("-l")});
    if (!php.waitForStarted(10000))
        return QStringLiteral("php did not start");
    php.write(page);
    php.closeWriteChannel();
    if (!php.waitForFinished(30000))
        return QStringLiteral("php did not finish");
    if (php.exitStatus() == QProcess::NormalExit && php.exitCode() == 0)
        return QString();
    return QString::fromLocal8Bit(php.readAllStandardOutput() + php.readAllStandardError());
}

} // namespace mx::test

// Checks a generated page with php -l when php-cli is installed (the test PhpLint.Installed
// reports, as skipped, when it is not).
#define EXPECT_PHP_SYNTAX_OK(page)                                                        \
    do {                                                                                  \
        if (mx::test::phpAvailable()) {                                                   \
            const QString lint_ = mx::test::phpLint(page);                                \
            EXPECT_TRUE(lint_.isEmpty()) << lint_.toStdString();                          \
        }                                                                                 \
    } while (0)
