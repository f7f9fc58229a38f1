// mx_build_bench OUTDIR [--departments N] [--products N] [--languages N] [--rebuild]
//
// Generates a reference shop in OUTDIR/shop from the program's empty shop, with the program's
// default template: a department tree of three levels with hidden departments, products spread
// over the departments with options, offers, quantity and department discounts, ten price
// lists, showcase products, texts in every language, and the two payment methods of the empty
// shop. It then builds the shop headless, as the build window would, and prints one line:
//
//   build_s=<s> [rebuild_s=<s> rebuild_cpu_s=<s>] peak_mb=<MB> pages=<files written> floor_s=<s> bytes=<total>
//   cpu_s=<s> mb=<output MB> s_per_mb=<build_s per MB> floor_s_per_mb=<floor_s per MB>
//
// rebuild_s (with --rebuild): a second build of the same shop with no edit in between, and its
// processor time rebuild_cpu_s.
// cpu_s: the processor time of the first build, every thread counted.
// floor_s is the time to write the same bytes (every listed file, read back after the build)
// into a scratch folder the way the build writes them: pages and the other merged files
// replaced atomically and handed to a collector that syncs each one as it is recorded (all
// synced before the end), copied files (template assets, work files, flags, the marker)
// replaced atomically and synced one by one. The shop, its site and script folders stay in
// OUTDIR for inspection.
#include "sitebuild/buildsession.h"
#include "catalogue/language.h"
#include "platform/codepage.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/programdir.h"
#include "shop/currency.h"
#include "shop/shopstate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>

#include <cstdio>
#include <sys/resource.h>

using namespace mx;

namespace {

struct Options {
    QString out;
    int departments = 300;
    int products = 10000;
    int languages = 4;
    bool rebuild = false;
};

bool parse(int argc, char** argv, Options& o)
{
    if (argc < 2)
        return false;
    o.out = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; i += 2) {
        const QByteArray key = argv[i];
        if (key == "--rebuild") {
            o.rebuild = true;
            --i;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const int value = QByteArray(argv[i + 1]).toInt();
        if (value < 1)
            return false;
        if (key == "--departments")
            o.departments = value;
        else if (key == "--products")
            o.products = value;
        else if (key == "--languages")
            o.languages = std::min(value, 4);
        else
            return false;
    }
    return true;
}

// The language columns of a translatable column: the base column and its _l2.._l4 twins.
QString languageColumns(const QString& column, int languages)
{
    QString list = column;
    for (int n = 2; n <= languages; ++n)
        list += QStringLiteral(", ") + column + QStringLiteral("_l") + QString::number(n);
    return list;
}

// One placeholder per language column, and the texts bound to them.
QString languagePlaceholders(int languages)
{
    QString list = QStringLiteral("?");
    for (int n = 2; n <= languages; ++n)
        list += QStringLiteral(", ?");
    return list;
}

void addLanguageValues(QList<Value>& params, const QString& text, int languages)
{
    static const char* const tags[] = {"", " (EN)", " (IT 3)", " (EN 4)"};
    for (int n = 1; n <= languages; ++n)
        params << Value(text + QString::fromLatin1(tags[n - 1]));
}

// Departments: a fifteenth at the top level, a third below those, the rest one level deeper;
// every 25th department hidden (with whatever lies below it).
void makeDepartments(Database& db, int count, int languages, QStringList& keys)
{
    const int top = std::max(1, count / 15);
    const int second = std::max(0, count / 3);
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("cat%1").arg(i + 1, 3, 10, QLatin1Char('0'));
        int level = 1;
        QString parent = QStringLiteral("###");
        if (i >= top && i < top + second) {
            level = 2;
            parent = keys[(i - top) % top];
        } else if (i >= top + second) {
            level = 3;
            parent = keys[top + (i - top - second) % std::max(1, second)];
        }
        keys << id;
        QList<Value> params{Value(id), Value(qint64(i + 1)), Value(parent), Value(qint64(level)), Value(qint64(100 + i)),
                            Value(id), Value(i % 7 == 3 ? QStringLiteral("modello2") : QStringLiteral("modello1")),
                            Value(i % 25 == 24), Value(QString::number(1 + i % 3)), Value(qint64(i % 10 == 0 ? 10 : 0))};
        addLanguageValues(params, QStringLiteral("Reparto %1").arg(i + 1), languages);
        addLanguageValues(params, QStringLiteral("Descrizione del reparto %1, con prodotti scelti.").arg(i + 1), languages);
        db.execute(QStringLiteral("INSERT INTO categorie (ID, contatore, genitore, livello, ordinamento, hafigli, "
                                  "pagina, template, nascosto, affiancati, maxarticoli, iva, sconto, sconto1, %1, %2) "
                                  "VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 20, 22, ?, 5, %3, %3)")
                       .arg(languageColumns(QStringLiteral("titolo"), languages),
                            languageColumns(QStringLiteral("descrizione"), languages), languagePlaceholders(languages)),
                   params);
    }
    db.execute(QStringLiteral("UPDATE categorie SET hafigli = 1 WHERE ID IN (SELECT genitore FROM categorie)"));
}

void makeProducts(Database& db, int count, int languages, const QStringList& keys)
{
    QString priceColumns, priceMarks;
    for (int s = 1; s <= 9; ++s) {
        priceColumns += QStringLiteral(", prezzo%1").arg(s);
        priceMarks += QStringLiteral(", ?");
    }
    for (int i = 0; i < count; ++i) {
        const qint64 price = 50000 + (i * 7919) % 2000000; // ten-thousandths
        const bool offer = i % 9 == 0;
        QList<Value> params{Value(qint64(i + 1)), Value(keys[i % keys.size()]), Value(qint64(100 + i)),
                            Value(QStringLiteral("ART%1").arg(i + 1, 5, 10, QLatin1Char('0'))),
                            Value(0.25 + (i % 8) * 0.25), Value(price)};
        for (int s = 1; s <= 9; ++s)
            params << Value(price - price * s / 50);
        params << Value(offer) << Value(offer ? price * 8 / 10 : qint64(0)) << Value(i % 13 == 0) << Value(i % 97 == 0)
               << Value(i % 50 == 49) << Value(qint64(i % 11 == 0 ? 10 : 0)) << Value(qint64(i % 11 == 0 ? 5 : 0));
        addLanguageValues(params, QStringLiteral("Articolo %1").arg(i + 1), languages);
        addLanguageValues(params, QStringLiteral("Modello %1").arg(i % 40), languages);
        addLanguageValues(params, QStringLiteral("Descrizione dell'articolo %1: materiali scelti, lavorazione accurata.")
                                      .arg(i + 1),
                          languages);
        db.execute(QStringLiteral("INSERT INTO articoli (ID, catID, ordinamento, codice, peso, prezzo%1, offerta, "
                                  "offertaprezzo, novita, inelenco, fuoricatalogo, scqperc0, scqart0, %2, %3, %4) "
                                  "VALUES (?, ?, ?, ?, ?, ?%5, ?, ?, ?, ?, ?, ?, ?, %6, %6, %6)")
                       .arg(priceColumns, languageColumns(QStringLiteral("titolo"), languages),
                            languageColumns(QStringLiteral("sottotitolo"), languages),
                            languageColumns(QStringLiteral("descrizione"), languages), priceMarks,
                            languagePlaceholders(languages)),
                   params);
    }
    QString optionSlots;
    for (int k = 1; k <= 4; ++k) {
        optionSlots += QStringLiteral("%1opzione%2 = 1").arg(optionSlots.isEmpty() ? QString() : QStringLiteral(", ")).arg(k);
        for (int s = 1; s <= 9; ++s)
            optionSlots += QStringLiteral(", opzione%1_%2 = 1").arg(k).arg(s);
    }
    db.execute(QStringLiteral("UPDATE articoli SET ") + optionSlots);
    db.execute(QStringLiteral("UPDATE articoli SET opzione1 = 2, opzione1_1 = 2 WHERE ID % 5 = 0"));
}

void makeShop(const Options& o, ShopState& state, const QString& program)
{
    const QString shop = o.out + QStringLiteral("/shop");
    QDir(shop).removeRecursively();
    QDir().mkpath(shop);
    if (!copyFolder(program + QStringLiteral("/new"), shop))
        std::fprintf(stderr, "warning: the empty shop was not copied whole\n");
    for (const char* sub : {"work", "online", "scripts", "db", "code"})
        QDir().mkpath(shop + QLatin1Char('/') + QLatin1String(sub));

    state.CartellaNegozio = shop;
    state.DatabaseNegozio =
        std::make_shared<Database>(Database::open(shop + QStringLiteral("/catalog.mdb"), OpenMode::Exclusive));
    Database& db = *state.DatabaseNegozio;
    {
        Transaction tx(db);
        db.execute(QStringLiteral("DELETE FROM articoli"));
        db.execute(QStringLiteral("DELETE FROM categorie"));
        QStringList keys;
        makeDepartments(db, o.departments, o.languages, keys);
        makeProducts(db, o.products, o.languages, keys);
        static const char* const modules[] = {"italiano", "inglese", "italiano", "inglese"};
        QStringList names;
        for (int n = 0; n < 4; ++n)
            names << (n < o.languages ? QString::fromLatin1(modules[n]) : QString());
        db.execute(QStringLiteral("UPDATE lingue SET lingua1 = ?, lingua2 = ?, lingua3 = ?, lingua4 = ?"),
                   {Value(names[0]), Value(names[1]), Value(names[2]), Value(names[3])});
        db.execute(QStringLiteral("UPDATE generale SET URL = 'www.esempio.it', colonnevetrina = 3, vetopzioni = 9"));
        tx.commit();
    }
    state.CartellaTemplate = QStringLiteral("template/classico");
    state.CartellaSito = shop + QStringLiteral("/online");
    state.CartellaScript = shop + QStringLiteral("/scripts");
    LeggiLingue(db, state);
    state.CostruzioneSelettiva = true;
}

// Processor seconds this process has used so far, every thread counted.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Whether the build copies a listed file rather than merging it: everything but the merged
// kinds (pages, scripts, the XML menu) is a template asset, a work file, a flag or the marker.
bool copiedByBuild(const QString& path)
{
    static const QStringList merged{QStringLiteral(".php"), QStringLiteral(".htm"), QStringLiteral(".html"),
                                    QStringLiteral(".js"),  QStringLiteral(".xml"), QStringLiteral(".pl"),
                                    QStringLiteral(".asp")};
    for (const QString& ext : merged)
        if (path.endsWith(ext, Qt::CaseInsensitive))
            return false;
    return true;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The files of the upload list that exist, once each.
QStringList writtenFiles(const QString& uploadList)
{
    QStringList files;
    QSet<QString> seen;
    const QString text = fromCp1252(readFileBytes(uploadList));
    for (const QString& path : text.split(QLatin1Char('#'), Qt::SkipEmptyParts))
        if (!seen.contains(path) && QFileInfo(path).isFile()) {
            seen.insert(path);
            files << path;
        }
    return files;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: mx_build_bench OUTDIR [--departments N] [--products N] [--languages 1..4] [--rebuild]\n");
        return 2;
    }
    QDir().mkpath(o.out);
    o.out = QFileInfo(o.out).absoluteFilePath();
    qputenv("XDG_CONFIG_HOME", (o.out + QStringLiteral("/config")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString program = programDir();

    ShopState state;
    makeShop(o, state, program);
    DataSource generale;
    generale.setDatabase(*state.DatabaseNegozio);
    generale.setRecordSource(QStringLiteral("generale"));
    if (!generale.refresh()) {
        std::fprintf(stderr, "cannot read the shop settings\n");
        return 1;
    }
    // The currencies and number formats of the record (EUR, decimals, Italian notation), as the
    // shop's load takes them.
    applyCurrencyFields(currencyFields(generale), state);

    const auto build = [&] {
        BuildSession session(state, generale, nullptr, program);
        return session.MakePages();
    };
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = cpuSeconds();
    BuildEnd end = build();
    const double buildSeconds = double(timer.nsecsElapsed()) / 1e9;
    const double buildCpu = cpuSeconds() - cpuBefore;
    double rebuildSeconds = -1, rebuildCpu = -1;
    if (end == BuildEnd::Completed && o.rebuild) {
        timer.restart();
        const double before = cpuSeconds();
        end = build();
        rebuildSeconds = double(timer.nsecsElapsed()) / 1e9;
        rebuildCpu = cpuSeconds() - before;
    }
    const double peak = peakMegabytes();
    if (end != BuildEnd::Completed) {
        std::fprintf(stderr, "the build did not complete (ending %d)\n", int(end));
        return 1;
    }

    // Floor: the same bytes written again, file by file, the way the build writes them.
    const QStringList files = writtenFiles(state.CartellaNegozio + QStringLiteral("/mxftp.dat"));
    QList<QByteArray> contents;
    qint64 bytes = 0;
    for (const QString& f : files) {
        contents << readFileBytes(f);
        bytes += contents.last().size();
    }
    const QString scratch = o.out + QStringLiteral("/floor");
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    timer.restart();
    {
        fs::SyncCollector collector(fs::SyncCollector::When::AsRecorded);
        for (qsizetype i = 0; i < files.size(); ++i) {
            const fs::Durability durability =
                copiedByBuild(files[i]) ? fs::Durability::Synced : fs::Durability::Deferred;
            if (!fs::writeAtomic(scratch + QStringLiteral("/f") + QString::number(i), contents[i], durability, QDateTime(),
                                 &collector))
                std::fprintf(stderr, "cannot write the floor copy of %s\n", qPrintable(files[i]));
        }
        if (!collector.sync())
            std::fprintf(stderr, "cannot sync the floor copies\n");
    }
    const double floorSeconds = double(timer.nsecsElapsed()) / 1e9;
    QDir(scratch).removeRecursively();

    generale.close();
    state.DatabaseNegozio->close();
    const double mb = double(bytes) / (1024.0 * 1024.0);
    std::printf("build_s=%.2f", buildSeconds);
    if (o.rebuild)
        std::printf(" rebuild_s=%.2f rebuild_cpu_s=%.2f", rebuildSeconds, rebuildCpu);
    std::printf(" peak_mb=%.0f pages=%lld floor_s=%.2f bytes=%lld cpu_s=%.2f mb=%.1f s_per_mb=%.4f floor_s_per_mb=%.4f\n",
                peak, static_cast<long long>(files.size()), floorSeconds, static_cast<long long>(bytes), buildCpu, mb,
                buildSeconds / mb, floorSeconds / mb);
    return 0;
}
