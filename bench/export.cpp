// bench_export OUTDIR [--runs N] [--all-cores]
//
// Exports the reference shop that mx_build_bench leaves in OUTDIR/shop (built, 10,000 products
// by default) with the options dialog's defaults (template, reset of the work folders, and the
// program's custom tags when it has any) into OUTDIR/export, as the File menu's export does
// without its windows: the shop's database closed around its copy and opened again. It runs on
// two processors (the first two it may use) unless --all-cores is given, and prints one line per
// run:
//
//   export_s=<seconds> floor_s=<seconds> synced_floor_s=<seconds> files=<count> bytes=<total> goal_s=2
//
// floor_s is the same exported tree copied with `cp -a` into a scratch folder: the cost of the
// bytes and entries alone. cp -a syncs nothing, while the export syncs every file it writes (a
// copy is written beside its target, synced and renamed): synced_floor_s is the same cp -a
// followed by `sync` of every copied file, the least a durable copy costs.
#include "catalogue/language.h"
#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/programdir.h"
#include "publish/esportanegozio.h"
#include "shop/shopfolder.h"
#include "shop/shopstate.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#include <cstdio>
#include <sched.h>

using namespace mx;

namespace {

struct Options {
    QString out;
    int runs = 3;
    bool allCores = false;
};

bool parse(int argc, char** argv, Options& o)
{
    if (argc < 2)
        return false;
    o.out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    for (int i = 2; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--all-cores")
            o.allCores = true;
        else if (a == "--runs" && i + 1 < argc && QByteArray(argv[i + 1]).toInt() > 0)
            o.runs = QByteArray(argv[++i]).toInt();
        else
            return false;
    }
    return true;
}

// Keeps this process (and the cp it starts) on the first two processors it may use.
bool twoCores()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    cpu_set_t two;
    CPU_ZERO(&two);
    int n = 0;
    for (int c = 0; c < CPU_SETSIZE && n < 2; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &two);
            ++n;
        }
    return n == 2 && sched_setaffinity(0, sizeof two, &two) == 0;
}

void tree(const QString& folder, qint64* files, qint64* bytes)
{
    *files = *bytes = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++*files;
        *bytes += it.fileInfo().size();
    }
}

// The messages of the export (its summary) are not printed.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: bench_export OUTDIR [--runs N] [--all-cores]  (OUTDIR as mx_build_bench left it)\n");
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", (o.out + QStringLiteral("/config")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!o.allCores && !twoCores()) {
        std::fprintf(stderr, "cannot keep to two processors (use --all-cores)\n");
        return 1;
    }
    const QString program = programDir();
    const QString shop = o.out + QStringLiteral("/shop");
    if (!fileExists(shop + QStringLiteral("/catalog.mdb")) || !fileExists(shop + QStringLiteral("/mxftp.dat"))) {
        std::fprintf(stderr, "no built shop in %s: run mx_build_bench %s first\n", qPrintable(shop), qPrintable(o.out));
        return 1;
    }

    ShopState state;
    state.CartellaNegozio = shop;
    state.CartellaTemplate = QStringLiteral("template/classico");
    state.CartellaSito = shop + QStringLiteral("/online");
    state.CartellaScript = shop + QStringLiteral("/scripts");
    const QString mdb = shop + state.NomeFileCatalogo;
    const auto open = [&] { state.DatabaseNegozio = std::make_shared<Database>(Database::open(mdb, OpenMode::Exclusive)); };
    open();
    LeggiLingue(*state.DatabaseNegozio, state);

    const QString target = o.out + QStringLiteral("/export");
    const bool tags = fileExists(joinPath(program, QStringLiteral("personal.tag")));
    const QString reply = QStringLiteral("OKTR") + (tags ? QStringLiteral("P") : QString());
    EsportaHooks h;
    h.scegliCartella = [&](const QString&) { return target; };
    h.opzioni = [&](const EsportaLayout&) { return reply; };
    h.personalizza = [](const QString&) {};
    h.txtSetting = [](int) { return QString(); };
    h.setTxtSetting = [](int, const QString&) {};
    h.conNegozioChiuso = [&](const std::function<void()>& action) {
        state.DatabaseNegozio->close();
        state.DatabaseNegozio.reset();
        action();
        open();
    };

    qInstallMessageHandler(quiet);
    for (int run = 0; run < o.runs; ++run) {
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        QElapsedTimer timer;
        timer.start();
        EsportaNegozio(state, program, h);
        const double exportSeconds = double(timer.nsecsElapsed()) / 1e9;
        if (!fileExists(target + state.NomeFileCatalogo)) {
            std::fprintf(stderr, "the export did not complete\n");
            return 1;
        }
        qint64 files = 0, bytes = 0;
        tree(target, &files, &bytes);

        const QString floor = o.out + QStringLiteral("/export-cp");
        double floors[2] = { 0, 0 };
        for (int synced = 0; synced < 2; ++synced) {
            QDir(floor).removeRecursively();
            timer.restart();
            const QString copy = QStringLiteral("cp -a \"$0\" \"$1\"")
                + (synced ? QStringLiteral(" && find \"$1\" -type f -exec sync {} +") : QString());
            const int cp = QProcess::execute(QStringLiteral("sh"), { QStringLiteral("-c"), copy, target, floor });
            floors[synced] = double(timer.nsecsElapsed()) / 1e9;
            if (cp != 0) {
                std::fprintf(stderr, "the floor's copy failed\n");
                return 1;
            }
        }
        QDir(floor).removeRecursively();
        std::printf("export_s=%.2f floor_s=%.2f synced_floor_s=%.2f files=%lld bytes=%lld goal_s=2\n", exportSeconds,
                    floors[0], floors[1], static_cast<long long>(files), static_cast<long long>(bytes));
        std::fflush(stdout);
    }
    state.DatabaseNegozio->close();
    return 0;
}
