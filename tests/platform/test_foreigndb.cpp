// The reader of other programs' databases: one contract over its backends. The same tables are
// written as a Jet 4 and a Jet 3 file (by the tests' own writer) and as a database of our layer;
// each must read back the same columns and values, also under the Italian locale, whose number
// and date forms a printed value would take.
#include "common/jetdamage.h"
#include "common/jetwriter.h"
#include "platform/db_fixture.h"
#include "platform/db/foreigndb.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <atomic>
#include <clocale>
#include <cmath>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace mx;
using namespace mx::test;

namespace {

enum class Backend { Jet4, Jet3, Layer };

const char* backendName(Backend b)
{
    switch (b) {
    case Backend::Jet4: return "Jet 4";
    case Backend::Jet3: return "Jet 3";
    case Backend::Layer: return "our layer";
    }
    return "";
}

// Every type, Null beside the empty text and memo, a memo with CR LF, "è" and "€", the limits
// of the whole-number types and a date before the format's day zero.
JetTable typesTable()
{
    JetTable t;
    t.name = mx::test::t("Articoli");
    t.columns = { { mx::test::t("Id"), JetType::Counter },         { mx::test::t("Descrizione"), JetType::Text, 50 },
                  { mx::test::t("Attivo"), JetType::YesNo },       { mx::test::t("Scorta"), JetType::Byte },
                  { mx::test::t("Quantita"), JetType::Integer },   { mx::test::t("Visite"), JetType::Long },
                  { mx::test::t("Peso"), JetType::Single },        { mx::test::t("Rapporto"), JetType::Double },
                  { mx::test::t("Vendita1"), JetType::Currency },  { mx::test::t("Creato"), JetType::DateTime },
                  { mx::test::t("Note"), JetType::Memo } };
    t.rows = {
        { Value(1), Value(mx::test::t("Caffè all'€uro")), Value(true), Value(255), Value(-32768), Value(2147483647),
          Value(0.1f), Value(-2.5e-3), Value(Currency::fromRaw(26750)),
          Value(QDateTime(QDate(2003, 5, 17), QTime(10, 30, 0))), Value(mx::test::t("prima riga\r\nseconda riga")) },
        { Value(2), Value(), Value(false), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value() },
        { Value(3), Value(QString()), Value(true), Value(0), Value(32767), Value(-2147483647 - 1), Value(-1.5f),
          Value(1e300), Value(Currency::fromRaw(-9999)), Value(QDateTime(QDate(1850, 1, 1), QTime(6, 0, 0))),
          Value(QString()) },
    };
    return t;
}

// Rows over many data pages: with these rows the Jet files need more pages than a usage map
// kept in the table's definition covers, so the maps that point to map pages are read too.
JetTable manyRowsTable()
{
    JetTable t;
    t.name = mx::test::t("Molte");
    t.columns = { { mx::test::t("N"), JetType::Long }, { mx::test::t("T"), JetType::Text, 60 } };
    for (int i = 0; i < 30000; ++i)
        t.rows.append(QList<Value> { Value(i), Value(QString(60, QChar(u'a' + i % 26))) });
    return t;
}

// A definition longer than one page.
JetTable wideTable()
{
    JetTable t;
    t.name = mx::test::t("Larga");
    QList<Value> row;
    for (int i = 0; i < 100; ++i) {
        t.columns.append(JetColumn { QStringLiteral("colonna_%1").arg(i, 3, 10, QLatin1Char('0')), JetType::Byte });
        row << (i % 3 ? Value(i) : Value());
    }
    t.rows = { row };
    return t;
}

JetTable emptyTable()
{
    JetTable t;
    t.name = mx::test::t("Vuota");
    t.columns = { { mx::test::t("Codice"), JetType::Text, 10 } };
    return t;
}

QList<JetTable> contractTables() { return { typesTable(), emptyTable(), manyRowsTable(), wideTable() }; }

// The tables as a database of our layer, rows inserted in order.
void writeLayerDatabase(const QString& path, const QList<JetTable>& tables)
{
    Database db = Database::create(path);
    for (const JetTable& t : tables) {
        TableDef def;
        def.name = t.name;
        QStringList marks;
        for (const JetColumn& c : t.columns) {
            FieldDef f;
            f.name = c.name;
            f.type = c.type;
            f.size = c.size;
            def.fields << f;
            marks << QStringLiteral("?");
        }
        db.createTable(def);
        Transaction tr(db);
        for (const QList<Value>& row : t.rows)
            db.execute(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                           .arg(sqlIdentifier(t.name), marks.join(QLatin1Char(','))),
                       row);
        tr.commit();
    }
}

QString writeDatabase(Backend b, const QString& path, const QList<JetTable>& tables)
{
    switch (b) {
    case Backend::Jet4: writeJetDatabase(path, JetVersion::Jet4, tables); break;
    case Backend::Jet3: writeJetDatabase(path, JetVersion::Jet3, tables); break;
    case Backend::Layer: writeLayerDatabase(path, tables); break;
    }
    return path;
}

// Sets a locale of the process for the scope.
class ProcessLocale {
public:
    explicit ProcessLocale(const char* name)
        : m_old(std::setlocale(LC_ALL, nullptr)), m_ok(std::setlocale(LC_ALL, name))
    {
    }
    ~ProcessLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    bool ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok;
};

void expectContract(Backend b, const QString& path)
{
    SCOPED_TRACE(backendName(b));
    const auto db = ForeignDatabase::open(path);
    const ForeignDatabase::Kind kinds[] = { ForeignDatabase::Kind::Jet4, ForeignDatabase::Kind::Jet3,
                                            ForeignDatabase::Kind::Sqlite };
    EXPECT_EQ(db->kind(), kinds[int(b)]);
    EXPECT_EQ(db->tableNames(), (QStringList { mx::test::t("Articoli"), mx::test::t("Vuota"), mx::test::t("Molte"), mx::test::t("Larga") }));

    for (const JetTable& expected : contractTables()) {
        SCOPED_TRACE(expected.name.toStdString());
        // Tables are found without regard to case and keep the file's spelling.
        const ForeignTable t = db->readTable(expected.name.toUpper());
        EXPECT_EQ(t.name, expected.name);
        ASSERT_EQ(t.columns.size(), expected.columns.size());
        for (int i = 0; i < t.columns.size(); ++i) {
            const JetColumn& c = expected.columns[i];
            EXPECT_EQ(t.columns[i], (ForeignColumn { c.name, c.type, c.type == JetType::Text ? c.size : 0 }))
                << c.name.toStdString();
        }
        EXPECT_EQ(db->columns(expected.name), t.columns);
        ASSERT_EQ(t.rows.size(), expected.rows.size());
        for (int r = 0; r < t.rows.size(); ++r)
            for (int i = 0; i < t.columns.size(); ++i)
                // Kind and value: a Currency read as a Double would compare equal as a number.
                ASSERT_EQ(describe(t.rows[r][i]), describe(expected.rows[r][i]))
                    << "row " << r << " " << t.columns[i].name.toStdString();
    }

    const ForeignTable articoli = db->readTable(mx::test::t("Articoli"));
    EXPECT_EQ(articoli.value(0, mx::test::t("note")).toString(), mx::test::t("prima riga\r\nseconda riga"));
    EXPECT_EQ(errorKind([&] { articoli.value(0, mx::test::t("Vendita7")); }), DbErrorKind::NoSuchField);
    EXPECT_EQ(errorKind([&] { db->readTable(mx::test::t("Manca")); }), DbErrorKind::NoSuchTable);
    EXPECT_EQ(errorKind([&] { db->columns(mx::test::t("Manca")); }), DbErrorKind::NoSuchTable);
    EXPECT_TRUE(db->hasTable(mx::test::t("vuota")));

    // A walk stops when asked.
    int seen = 0;
    db->readRows(mx::test::t("Molte"), [&](const QList<Value>& row) {
        EXPECT_EQ(row[0], Value(seen));
        return ++seen < 5;
    });
    EXPECT_EQ(seen, 5);
}

class ForeignDbContract : public ::testing::Test {
protected:
    TempDir dir;
    QString file(Backend b) const
    {
        const char* names[] = { "gestix4.mdb", "gestix3.mdb", "catalog.mdb" };
        return dir.file(QString::fromUtf8(names[int(b)]));
    }
};

TEST_F(ForeignDbContract, EveryBackendReadsTheSameColumnsAndValues)
{
    for (Backend b : { Backend::Jet4, Backend::Jet3, Backend::Layer })
        expectContract(b, writeDatabase(b, file(b), contractTables()));
    // The many rows really needed the maps that point to map pages (more than about 470 and
    // 980 data pages).
    EXPECT_GT(QFileInfo(file(Backend::Jet4)).size() / 4096, 600);
    EXPECT_GT(QFileInfo(file(Backend::Jet3)).size() / 2048, 1000);
}

TEST_F(ForeignDbContract, ValuesDoNotDependOnTheItalianLocale)
{
    for (Backend b : { Backend::Jet4, Backend::Jet3, Backend::Layer })
        writeDatabase(b, file(b), contractTables());
    // scripts/deps.sh generates the locale; without it the test cannot show anything.
    ProcessLocale italian("it_IT.UTF-8");
    ASSERT_TRUE(italian.ok()) << "the locale it_IT.UTF-8 is not installed";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
    ASSERT_STREQ(buffer, "1,5");
    for (Backend b : { Backend::Jet4, Backend::Jet3, Backend::Layer })
        expectContract(b, file(b));
}

TEST(ForeignDb, FilesThatAreNoDatabase)
{
    TempDir dir;
    writeBytes(dir.file(mx::test::t("testo.mdb")), "Questo non è un database\r\n");
    QByteArray random(5000, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    writeBytes(dir.file(mx::test::t("casuale.mdb")), random);
    writeBytes(dir.file(mx::test::t("vuoto.mdb")), QByteArray());
    // The first bytes of an Access file, and nothing more.
    writeJetDatabase(dir.file(mx::test::t("intero.mdb")), JetVersion::Jet4, { emptyTable() });
    writeBytes(dir.file(mx::test::t("troncato.mdb")), readBytes(dir.file(mx::test::t("intero.mdb"))).left(100));

    const struct {
        const char* name;
        DbErrorKind kind;
    } cases[] = {
        { "testo.mdb", DbErrorKind::NotADatabase },  { "casuale.mdb", DbErrorKind::NotADatabase },
        { "vuoto.mdb", DbErrorKind::NotADatabase },  { "troncato.mdb", DbErrorKind::NotADatabase },
        { "manca.mdb", DbErrorKind::NotFound },      { "", DbErrorKind::NotFound },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorKind([&] { ForeignDatabase::open(dir.file(t(c.name))); }), c.kind);
    }
    EXPECT_EQ(ForeignDatabase::open(dir.file(mx::test::t("intero.mdb")))->tableNames(), QStringList { mx::test::t("Vuota") });
}

// Every table of the file, row by row, as text; the error's kind and message when it cannot be
// read.
QString readAll(const QString& path)
{
    try {
        const auto db = ForeignDatabase::open(path);
        QString out;
        for (const QString& name : db->tableNames()) {
            const ForeignTable t = db->readTable(name);
            out += name + QLatin1Char('\n');
            for (const ForeignColumn& c : t.columns)
                out += c.name + QLatin1Char(' ') + QString::number(int(c.type)) + QLatin1Char(' ')
                    + QString::number(c.size) + QLatin1Char('|');
            out += QLatin1Char('\n');
            for (const QList<Value>& row : t.rows) {
                for (const Value& v : row)
                    out += describe(v) + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        }
        return out;
    } catch (const DbError& e) {
        return DbError::kindName(e.kind()) + QStringLiteral(": ") + e.message();
    }
}

// Rows over a dozen data pages.
JetTable pagesTable()
{
    JetTable t = manyRowsTable();
    t.rows.resize(400);
    return t;
}

// A damaged copy is read whole, exactly as the clean file, or refused as damaged, naming the
// file and a table; never read in part, never with shifted values. Every cut copy and every
// filled page of the structure is refused, and so are the flipped bits counted below: damage
// the maker made harmless would show as fewer refusals.
TEST(ForeignDb, DamagedCopiesAreReadWholeOrRefused)
{
    TempDir dir;
    const QString cleanPath = dir.file(mx::test::t("pulito.mdb"));
    const QString damagedPath = dir.file(mx::test::t("danneggiato.mdb"));
    const QString refused = QStringLiteral("NotADatabase: Il file %1 è danneggiato: la tabella ")
                                .arg(QDir::toNativeSeparators(damagedPath));
    const struct {
        JetVersion version;
        int refused; // of the 12 cut and filled copies and the 60 flipped bits
    } versions[] = { { JetVersion::Jet4, 72 }, { JetVersion::Jet3, 72 } };
    for (const auto& v : versions) {
        SCOPED_TRACE(v.version == JetVersion::Jet4 ? "Jet 4" : "Jet 3");
        writeJetDatabase(cleanPath, v.version, { typesTable(), emptyTable(), pagesTable(), wideTable() });
        const QString clean = readAll(cleanPath);
        ASSERT_TRUE(clean.startsWith(mx::test::t("Articoli\n"))) << clean.left(200).toStdString();
        int refusals = 0;
        for (const JetDamage& d : damagedJetCopies(readBytes(cleanPath), v.version, 60)) {
            SCOPED_TRACE(d.name.toStdString());
            writeBytes(damagedPath, d.bytes);
            const QString read = readAll(damagedPath);
            if (d.mustRefuse) {
                EXPECT_NE(read, clean);
            }
            if (read != clean) {
                ++refusals;
                EXPECT_TRUE(read.startsWith(refused)) << read.left(300).toStdString();
                EXPECT_TRUE(read.endsWith(mx::test::t(" non si legge per intero."))) << read.left(300).toStdString();
            }
        }
        EXPECT_EQ(refusals, v.refused);
    }
}

// Points the process's standard error at a file for the scope, as a log does.
class StderrToFile {
public:
    explicit StderrToFile(const QString& path)
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (m_saved >= 0 && fd >= 0)
            ::dup2(fd, STDERR_FILENO);
        if (fd >= 0)
            ::close(fd);
    }
    ~StderrToFile()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    StderrToFile(const StderrToFile&) = delete;
    StderrToFile& operator=(const StderrToFile&) = delete;

private:
    int m_saved = -1;
};

// What another thread writes on standard error while a file is read (a Qt warning through the
// stream, a sanitizer's report straight to the descriptor) is not the file's: the sound file is
// read whole, and every line reaches standard error as it was written. The other thread writes
// its lines inside every capture of libmdb's messages, which waits for them, however the two
// threads are given the processor.
TEST(ForeignDb, OtherThreadsMessagesDoNotRefuseASoundFile)
{
    TempDir dir;
    const QString path = writeDatabase(Backend::Jet4, dir.file(mx::test::t("pulito.mdb")), contractTables());
    const QString clean = readAll(path);
    ASSERT_TRUE(clean.startsWith(mx::test::t("Articoli\n"))) << clean.left(200).toStdString();
    const QString log = dir.file(mx::test::t("stderr.log"));
    QByteArray written; // by the other thread, in its order
    QStringList reads;
    int captures = 0;
    {
        StderrToFile redirected(log);
        std::mutex m;
        std::condition_variable changed;
        int answered = 0;
        bool done = false;
        std::thread other([&] {
            std::unique_lock<std::mutex> lock(m);
            for (;;) {
                changed.wait(lock, [&] { return done || captures > answered; });
                if (captures == answered)
                    return;
                const QByteArray number = QByteArray::number(answered + 1);
                const QByteArray line = QByteArrayLiteral("riga ") + number + QByteArrayLiteral(" dell'altro thread\n");
                std::fputs(line.constData(), stderr);
                written += line;
                const QByteArray raw = QByteArrayLiteral("riga ") + number + QByteArrayLiteral(" scritta sul descrittore\n");
                if (::write(STDERR_FILENO, raw.constData(), size_t(raw.size())) == raw.size())
                    written += raw;
                ++answered;
                changed.notify_all();
            }
        });
        foreigndb::setLibmdbCaptureHook([&] {
            std::unique_lock<std::mutex> lock(m);
            ++captures;
            changed.notify_all();
            changed.wait(lock, [&] { return answered == captures; });
        });
        for (int i = 0; i < 5; ++i)
            reads << readAll(path);
        foreigndb::setLibmdbCaptureHook({});
        {
            const std::lock_guard<std::mutex> lock(m);
            done = true;
        }
        changed.notify_all();
        other.join();
    }
    for (const QString& read : std::as_const(reads))
        EXPECT_TRUE(read == clean) << read.left(300).toStdString();
    EXPECT_GE(captures, 5 * 4); // at least one for each table of each read
    EXPECT_EQ(written.count('\n'), 2 * captures);
    EXPECT_EQ(readBytes(log), written);
}

// Where libmdb's messages cannot be caught (here libmdb's references seen without one of the two
// names, or with one taken for the other), no Access file is read: the owner reads, in Italian,
// that they cannot be read on this system and why, never a file read without its messages.
// The process's own databases are still read.
TEST(ForeignDb, AccessFilesAreRefusedWhereLibmdbsMessagesCannotBeCaught)
{
    TempDir dir;
    const QString access = writeDatabase(Backend::Jet4, dir.file(mx::test::t("pulito.mdb")), { emptyTable() });
    const QString layer = writeDatabase(Backend::Layer, dir.file(mx::test::t("catalog.mdb")), { emptyTable() });
    const QString clean = readAll(access);
    ASSERT_TRUE(clean.startsWith(mx::test::t("Vuota\n"))) << clean.toStdString();
    struct Restore {
        ~Restore() { (void)foreigndb::reinstallLibmdbCapture(); }
    } restore;
    // libmdb's names, those given read as `as`.
    const auto without = [](const QByteArrayList& names, const QByteArray& as = {}) {
        return [names, as](const QByteArray& name) { return names.contains(name) ? as : name; };
    };
    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray&)> seen;
        const char* missing;
    } cases[] = {
        { "no perror", without({ "perror" }), "manca il riferimento a perror, attraverso il quale" },
        { "no stderr", without({ "stderr" }), "manca il riferimento a stderr, attraverso il quale" },
        { "perror taken for stderr", without({ "perror" }, "stderr"), "manca il riferimento a perror, attraverso il quale" },
        { "neither", without({ "perror", "stderr" }), "mancano i riferimenti a stderr e perror, attraverso i quali" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString problem = foreigndb::reinstallLibmdbCapture(c.seen);
        EXPECT_TRUE(problem.startsWith(
            mx::test::t("Su questo sistema non è possibile leggere i file di Access: nella libreria libmdb.so")))
            << problem.toStdString();
        EXPECT_TRUE(problem.contains(mx::test::t(c.missing))) << problem.toStdString();
        try {
            (void)ForeignDatabase::open(access);
            ADD_FAILURE() << "read";
        } catch (const AccessUnreadableError& e) {
            EXPECT_EQ(e.message(), problem);
        }
        EXPECT_TRUE(readAll(layer).startsWith(mx::test::t("Vuota\n")));
    }
    EXPECT_EQ(foreigndb::reinstallLibmdbCapture(), QString());
    EXPECT_EQ(readAll(access), clean);
}

// What libmdb itself reports while it reads refuses the file, and still reaches standard error:
// properties of a table in no format libmdb knows, which only libmdb looks at.
TEST(ForeignDb, LibmdbsOwnMessageRefusesTheFile)
{
    TempDir dir;
    JetTable table = emptyTable();
    table.properties = mx::test::t("non sono proprietà");
    const QString path = writeDatabase(Backend::Jet4, dir.file(mx::test::t("proprieta.mdb")), { table });
    const QString log = dir.file(mx::test::t("stderr.log"));
    QString read;
    {
        StderrToFile redirected(log);
        read = readAll(path);
    }
    EXPECT_EQ(read, QStringLiteral("NotADatabase: Il file %1 è danneggiato: la tabella MSysObjects non si legge per intero.")
                        .arg(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(readBytes(log).contains("Unrecognized format.")) << readBytes(log).toStdString();
}

// Stored values no column of the type can hold are refused as damage: a Single or Double that is
// no number, a date outside the years 100 to 9999, a text longer than its column.
TEST(ForeignDb, ValuesOutsideTheirColumnTypeAreRefused)
{
    TempDir dir;
    const QString path = dir.file(mx::test::t("valori.mdb"));
    const auto oneValue = [](JetType type, const Value& v) {
        JetTable t;
        t.name = mx::test::t("Valori");
        t.columns = { { mx::test::t("V"), type, type == JetType::Text ? 10 : 0 } };
        t.rows = { { v } };
        return t;
    };
    const struct {
        const char* name;
        JetTable table;
        int textSizeAt; // where the text column's size in bytes is patched to 10 (5 characters); 0: kept
    } cases[] = {
        { "Single NaN", oneValue(JetType::Single, Value(std::nan(""))), 0 },
        { "Double infinite", oneValue(JetType::Double, Value(HUGE_VAL)), 0 },
        { "date in the year 10000", oneValue(JetType::DateTime, Value(QDateTime(QDate(10000, 1, 1), QTime(0, 0)))), 0 },
        { "date in the year 99", oneValue(JetType::DateTime, Value(QDateTime(QDate(99, 12, 31), QTime(0, 0)))), 0 },
        // The first column's entry of the definition on page 3 starts at 63; its size at 23 in it.
        { "text longer than its column", oneValue(JetType::Text, Value(mx::test::t("abcdefghij"))), 3 * 4096 + 63 + 23 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeJetDatabase(path, JetVersion::Jet4, { c.table });
        if (c.textSizeAt) {
            QByteArray bytes = readBytes(path);
            ASSERT_EQ(bytes.mid(c.textSizeAt, 2), QByteArray("\x14\x00", 2));
            bytes[c.textSizeAt] = 10;
            writeBytes(path, bytes);
        }
        const QString read = readAll(path);
        EXPECT_EQ(read, QStringLiteral("NotADatabase: Il file %1 è danneggiato: la tabella Valori non si legge per intero.")
                            .arg(QDir::toNativeSeparators(path)));
    }
    // The limits themselves are dates.
    writeJetDatabase(path, JetVersion::Jet4,
                     { oneValue(JetType::DateTime, Value(QDateTime(QDate(100, 1, 1), QTime(0, 0)))) });
    EXPECT_EQ(ForeignDatabase::open(path)->readTable(mx::test::t("Valori")).rows.value(0).value(0),
              Value(QDateTime(QDate(100, 1, 1), QTime(0, 0))));
    writeJetDatabase(path, JetVersion::Jet4,
                     { oneValue(JetType::DateTime, Value(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)))) });
    EXPECT_EQ(ForeignDatabase::open(path)->readTable(mx::test::t("Valori")).rows.value(0).value(0),
              Value(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))));
}

} // namespace
