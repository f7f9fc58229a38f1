// Times the page expander on a generated template and tag database: general pages (passes 1,
// 4 and 5 over a 60 KB page with 400 tags, the page record read from the tag database) and
// department sub-pages (20 items in 3 columns, with their staging rows; with the databases kept
// open their records are handed over in memory, as the build's department loop does), both with
// the databases kept open for the language and with every merge opening its own. Prints pages
// per second and MB/s of pages written, and beside them the floor: the time to just write the
// same page bytes atomically (temporary file and rename) and sync them as the run does (as they
// are written, like the build, with the databases kept open), and for comparison the same with
// one sync of them all at the end.
#include "generation/expander.h"
#include "generation/expander_db.h"
#include "generation/expander_records.h"
#include "generation/tagfiles.h"
#include "platform/db/database.h"
#include "platform/filesystem.h"
#include "shop/shopstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace mx;

namespace {

// A figure that went wrong is no figure: the benchmark stops.
[[noreturn]] void fatal(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fatal("cannot read a page");
    return f.readAll();
}

void writeText(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toLatin1()) < 0)
        fatal("cannot write the test files");
}

constexpr int kPageFields = 100;
constexpr int kItemsPerPage = 20;

QString pageField(int i) { return QStringLiteral("campo%1").arg(i); }

// The tag database: 100 page fields of about 200 characters, 20 items of 30 fields.
void makeTagDatabase(const QString& path)
{
    Database db = Database::create(path);
    QStringList cols;
    for (int i = 0; i < kPageFields; ++i)
        cols << pageField(i) + QStringLiteral(" LONGTEXT");
    db.execute(QStringLiteral("CREATE TABLE categoria (%1, php_vars LONGTEXT)").arg(cols.join(QStringLiteral(", "))));
    QStringList itemCols{QStringLiteral("ID LONG"), QStringLiteral("contatore TEXT(10)")};
    for (int i = 0; i < 28; ++i)
        itemCols << QStringLiteral("f%1 TEXT(100)").arg(i);
    db.execute(QStringLiteral("CREATE TABLE articoli (%1)").arg(itemCols.join(QStringLiteral(", "))));

    QList<Value> values;
    QStringList marks;
    for (int i = 0; i < kPageFields; ++i) {
        values << Value(QStringLiteral("Valore %1 ").arg(i).repeated(20) + (i % 10 == 0 ? QStringLiteral("<<1-campo%1>>").arg(i + 1) : QString()));
        marks << QStringLiteral("?");
    }
    values << Value(QStringLiteral("$x = 1;\r\n"));
    marks << QStringLiteral("?");
    db.execute(QStringLiteral("INSERT INTO categoria VALUES (%1)").arg(marks.join(QLatin1Char(','))), values);
    Transaction t(db);
    for (int n = 0; n < kItemsPerPage; ++n) {
        QList<Value> item{Value(1000 + n), Value(QString::number(n + 1))};
        for (int i = 0; i < 28; ++i)
            item << Value(QStringLiteral("articolo %1 campo %2").arg(n).arg(i));
        QStringList m(item.size(), QStringLiteral("?"));
        db.execute(QStringLiteral("INSERT INTO articoli VALUES (%1)").arg(m.join(QLatin1Char(','))), item);
    }
    t.commit();
}

void makeStagingDatabase(const QString& path)
{
    Database db = Database::create(path);
    QStringList cols{QStringLiteral("ID LONG"), QStringLiteral("contatore TEXT(10)")};
    for (int i = 0; i < 28; ++i)
        cols << QStringLiteral("f%1 TEXT(100)").arg(i);
    const QString c = cols.join(QStringLiteral(", "));
    db.execute(QStringLiteral("CREATE TABLE articoli (pagina TEXT(50), sottopagina LONG, %1)").arg(c));
    db.execute(QStringLiteral("CREATE TABLE dettaglio (beforecode LONGTEXT, aftercode LONGTEXT, %1)").arg(c));
    db.execute(QStringLiteral("CREATE TABLE ordinamento (%1)").arg(c));
    db.setSynchronous(false);
}

// A 60 KB page: HTML around 400 tags of passes 1, 4 and 5, and an item block.
QString makeTemplate(bool department)
{
    QString t = QStringLiteral("<html>\r\n<head><title><<1-campo0>></title></head>\r\n<body>\r\n");
    for (int i = 0; i < 400; ++i) {
        t += QStringLiteral("<p class=\"r%1\">Testo fisso della riga %1 con un poco di markup <b>qui</b> ").arg(i);
        switch (i % 4) {
        case 0: t += QStringLiteral("<<1-%1>>").arg(pageField(i % kPageFields)); break;
        case 1: t += QStringLiteral("<<4-testo%1>>").arg(i % 50); break;
        case 2: t += QStringLiteral("<<5-tag%1>>").arg(i % 20); break;
        default: t += QStringLiteral("&lt;&lt;1-%1&gt;&gt;").arg(pageField(i % kPageFields)); break;
        }
        t += QStringLiteral("</p>\r\n");
        if (department && i == 200) {
            t += QStringLiteral("<MX_START>\r\n<div><<2-/COUNTER/>>");
            for (int f = 0; f < 28; ++f)
                t += QStringLiteral("<span><<2-f%1>></span>").arg(f);
            t += QStringLiteral("<<4-compra>></div>\r\n<MX_END>\r\n");
        }
    }
    return t + QStringLiteral("</body>\r\n</html>\r\n");
}

void makeTags(const QString& program, const QString& shop)
{
    QDir().mkpath(program + QStringLiteral("/languages"));
    QString lng;
    for (int i = 0; i < 50; ++i)
        lng += QStringLiteral("<<4-testo%1>>\r\nTesto della lingua numero %1\r\n").arg(i);
    lng += QStringLiteral("<<4-compra>>\r\nCompra\r\n");
    writeText(program + QStringLiteral("/languages/italiano.lng"), lng);
    QString tag;
    for (int i = 0; i < 20; ++i)
        tag += QStringLiteral("<<5-tag%1>>\r\n<img src=\"t%1.gif\" alt=\"<<4-testo%1>>\">\r\n").arg(i);
    writeText(shop + QStringLiteral("/shoptag.tag"), tag);
}

struct Figures {
    double seconds = 0;
    qint64 bytes = 0;
    int pages = 0;
};

// A department sub-page's records as the build hands them to the expander: made in memory
// (here read once from the tag database), not read back from it for every page.
struct InMemory {
    TagRecord page;
    QList<TagRecord> items;
};

// How the pages of a run are synced: with the databases kept open, as the build does, as they
// are written; otherwise all at the end.
fs::SyncCollector::When syncOf(const ExpanderEnv& env)
{
    return env.databases ? fs::SyncCollector::When::AsRecorded : fs::SyncCollector::When::AtSync;
}

// The pages of one run: merged and written as the build does, under one sync collector whose
// sync at the end is part of the time. The page bytes are kept for the floor. With records,
// the department pages take them in memory, as the build's department loop hands them over.
Figures run(const ExpanderEnv& env, const QString& tagDb, const QString& tpl, const QString& site,
            bool department, int pages, QByteArray* lastPage = nullptr, const InMemory* records = nullptr)
{
    Figures f;
    QElapsedTimer timer;
    timer.start();
    {
        // As the build: with its databases kept open, the pages are synced as they are written.
        fs::SyncCollector written(syncOf(env));
        ExpanderEnv recorded = env;
        recorded.pages = &written;
        for (int p = 0; p < pages; ++p) {
            const QString out = QStringLiteral("%1/p%2.php").arg(site).arg(p % 50);
            const QString target = department ? out + QStringLiteral("?n=1") : out;
            const int r = records ? ElaboraRecords(recorded, records->page, records->items, tpl, target, -1, QString(), 3)
                                  : ElaboraFile(recorded, tagDb, tpl, target, department ? -1 : 0, QString(), 3);
            if (r != -1)
                fatal("merge failed");
        }
        if (env.databases)
            env.databases->commit();
        if (!written.sync())
            fatal("sync failed");
    }
    f.seconds = timer.nsecsElapsed() / 1e9;
    for (int p = 0; p < std::min(pages, 50); ++p)
        f.bytes += QFileInfo(QStringLiteral("%1/p%2.php").arg(site).arg(p)).size();
    f.bytes = pages >= 50 ? f.bytes * pages / 50 : f.bytes;
    f.pages = pages;
    if (lastPage)
        *lastPage = readAll(QStringLiteral("%1/p0.php").arg(site));
    return f;
}

// The floor: the same page bytes written as many times, atomically, and synced as the run
// being compared syncs them (when): as they are written, or all at the end.
Figures floorFor(const QByteArray& page, const QString& site, int pages, fs::SyncCollector::When when)
{
    Figures f;
    QElapsedTimer timer;
    timer.start();
    {
        fs::SyncCollector written(when);
        for (int p = 0; p < pages; ++p)
            if (!fs::writeAtomic(QStringLiteral("%1/f%2.php").arg(site).arg(p % 50), page, fs::Durability::Deferred,
                                 QDateTime(), &written))
                fatal("write failed");
        if (!written.sync())
            fatal("sync failed");
    }
    f.seconds = timer.nsecsElapsed() / 1e9;
    f.bytes = qint64(page.size()) * pages;
    f.pages = pages;
    return f;
}

InMemory inMemory(const QString& tagDb)
{
    ExpanderDatabases open;
    TagSource& source = open.tagSource(tagDb);
    return {source.pageRecord(), source.itemRecords()};
}

// The text stages alone (no databases, no files): the page record is read once.
Figures runText(const ExpanderEnv& env, const QString& tagDb, const QString& tpl, int pages)
{
    ExpanderDatabases open;
    const TagRecord page = open.tagSource(tagDb).pageRecord();
    const QString text = QString::fromLatin1(readAll(tpl));
    PageOptions o;
    o.templatePath = tpl;
    o.tags = env.tags;
    struct NoStaging final : StagingTarget {
        void checkTables(const QString&) override {}
        void addRow(const QString&, const TagRecord&) override {}
    } staging;
    Figures f;
    QElapsedTimer timer;
    timer.start();
    for (int p = 0; p < pages; ++p)
        f.bytes += expandPage(text, o, page, {}, staging)->size();
    f.seconds = timer.nsecsElapsed() / 1e9;
    f.pages = pages;
    return f;
}

void print(const char* what, const Figures& f)
{
    std::printf("%-44s %6d pages  %8.1f pages/s  %7.2f MB/s\n", what, f.pages, f.pages / f.seconds,
                f.bytes / f.seconds / 1e6);
}

// A figure with its floor beside it (the same bytes written and synced as the figure's run
// writes them), and how many times slower than the floor it is; then, for comparison, the
// floor with one sync of all the pages at the end instead.
void printWithFloor(const char* what, const Figures& f, const Figures& floor, const Figures& floorAtEnd)
{
    print(what, f);
    std::printf("%-44s %6d pages  %8.1f pages/s  %7.2f MB/s   ratio %.2fx\n", "  floor: same bytes written atomically",
                floor.pages, floor.pages / floor.seconds, floor.bytes / floor.seconds / 1e6,
                f.seconds / floor.seconds);
    std::printf("%-44s %6d pages  %8.1f pages/s  %7.2f MB/s   ratio %.2fx\n", "  (the same, one sync at the end)",
                floorAtEnd.pages, floorAtEnd.pages / floorAtEnd.seconds, floorAtEnd.bytes / floorAtEnd.seconds / 1e6,
                f.seconds / floorAtEnd.seconds);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mercatix"));
    QCoreApplication::setApplicationName(QStringLiteral("Mercatix"));

    QTemporaryDir dir;
    const QString shopDir = dir.path() + QStringLiteral("/shop");
    const QString program = dir.path() + QStringLiteral("/program");
    const QString site = shopDir + QStringLiteral("/site");
    for (const QString& d : {shopDir + QStringLiteral("/db"), site, shopDir + QStringLiteral("/tmp/1")})
        QDir().mkpath(d);
    const QString tagDb = shopDir + QStringLiteral("/source.mdb");
    makeTagDatabase(tagDb);
    makeStagingDatabase(stagingDatabasePath(shopDir));
    makeTags(program, shopDir);
    const QString general = shopDir + QStringLiteral("/tmp/1/index.htm");
    const QString department = shopDir + QStringLiteral("/tmp/1/modello.htm");
    writeText(general, makeTemplate(false));
    writeText(department, makeTemplate(true));

    ShopState shop;
    shop.CartellaNegozio = shopDir;
    shop.CostruzioneSelettiva = false;
    TagTables tags;
    tags.CaricaLngFile(QStringLiteral("italiano"), program);
    tags.CaricaTagFile(shop, program);

    ExpanderEnv env;
    env.shop = &shop;
    env.tags = &tags;
    const int pages = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    // A second argument runs one figure only: "text" (text stages), "general" or "department"
    // (databases kept open).
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!only.isEmpty()) {
        ExpanderDatabases open(true); // staging rows written by their own thread, as in a build
        env.databases = &open;
        if (only == QLatin1String("text")) {
            print("general pages, text stages only", runText(env, tagDb, general, pages));
            return 0;
        }
        const bool dept = only == QLatin1String("department");
        const InMemory records = inMemory(tagDb);
        print(dept ? "department pages, databases kept open" : "general pages, databases kept open",
              run(env, tagDb, dept ? department : general, site, dept, pages, nullptr, dept ? &records : nullptr));
        return 0;
    }

    std::printf("template %lld bytes, %d page fields, %d items per department page\n",
                static_cast<long long>(QFileInfo(general).size()), kPageFields, kItemsPerPage);
    print("general pages, text stages only", runText(env, tagDb, general, pages));
    print("general pages, databases opened per merge", run(env, tagDb, general, site, false, pages));
    print("department pages, databases opened per merge", run(env, tagDb, department, site, true, pages));
    ExpanderDatabases open(true); // staging rows written by their own thread, as in a build
    env.databases = &open;
    // The machine may be shared: each of these figures and its floor is the best of three runs.
    const auto best = [](const Figures& a, const Figures& b) { return b.seconds < a.seconds ? b : a; };
    const InMemory records = inMemory(tagDb);
    for (const bool dept : {false, true}) {
        const InMemory* r = dept ? &records : nullptr;
        QByteArray page;
        Figures f = run(env, tagDb, dept ? department : general, site, dept, pages, &page, r);
        Figures floor = floorFor(page, site, pages, syncOf(env));
        Figures floorAtEnd = floorFor(page, site, pages, fs::SyncCollector::When::AtSync);
        for (int i = 0; i < 2; ++i) {
            f = best(f, run(env, tagDb, dept ? department : general, site, dept, pages, nullptr, r));
            floor = best(floor, floorFor(page, site, pages, syncOf(env)));
            floorAtEnd = best(floorAtEnd, floorFor(page, site, pages, fs::SyncCollector::When::AtSync));
        }
        printWithFloor(dept ? "department pages, databases kept open" : "general pages, databases kept open", f, floor,
                       floorAtEnd);
    }
    shop.CostruzioneSelettiva = true;
    print("general pages, kept open, selective (same)", run(env, tagDb, general, site, false, pages));
    return 0;
}
