// Times CreaPool on a generated template of 300 files whose pages reference 300 names, for two
// languages, and the link rewriting alone (one pass against name by name) on the same pages.
#include "generation/linkrewrite.h"
#include "generation/pool.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "shop/shopstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace mx;

namespace {

// A failed write is only reported on stderr and the run carries on, so a missing file shows up
// later as a smaller count in the first printed line.
void write(const QString& path, const QByteArray& bytes)
{
    // The parent folder is made first because the names can carry subfolders, such as
    // english/img001.gif and the code folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!writeFileAtomic(path, bytes))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// 200 pages of about 10 KB, each with 60 references to the other files, 80 pictures, 14 side
// files, 6 scripts in the program's code folder: 300 names in the link list.
QStringList makeTemplate(const QString& program, const QString& shop)
{
    // The fixed seed gives the same pages and references on every run, so timings from separate
    // runs compare the same work.
    QRandomGenerator rng(42);
    QStringList names;
    // The three-digit zero padding gives names such as pagina007.htm, so every page name has the
    // same length.
    for (int i = 0; i < 200; ++i)
        names << QStringLiteral("pagina%1.htm").arg(i, 3, 10, QLatin1Char('0'));
    for (int i = 0; i < 80; ++i)
        names << QStringLiteral("img%1.gif").arg(i, 3, 10, QLatin1Char('0'));
    for (int i = 0; i < 14; ++i)
        names << QStringLiteral("stile%1.css").arg(i);
    // The scripts are written into the program's code folder rather than the template, but pages
    // still refer to them, so they are part of the link list.
    const QStringList scripts = { QStringLiteral("js2.js"), QStringLiteral("funcs.php"), QStringLiteral("mxorder.php"),
                                  QStringLiteral("mxsearch.php"), QStringLiteral("output.php"), QStringLiteral("carrello.js") };
    const QString templ = program + QStringLiteral("/template/bench");
    // There are four reference shapes (double-quoted, unquoted, single-quoted and a background
    // attribute), and the rewriter must find each of them.
    const char* const forms[] = { "<a href=\"%1\">link</a> ", "<img src=%1 border=0> ", "<a href='%1'>x</a> ",
                                  "<td background=%1> " };
    // 294 template names plus 6 scripts make the 300 names that are returned and later handed to
    // LinkRewriter.
    const QStringList all = names + scripts;
    for (const QString& name : names) {
        QByteArray bytes;
        if (name.endsWith(QLatin1String(".htm"))) {
            QString text = QStringLiteral("<html><head><title><<4-titolo>></title></head><body>\r\n");
            // Each turn adds one paragraph and one random reference until the page reaches 10,000
            // characters, so every page ends with a reference followed by CRLF.
            while (text.size() < 10000) {
                text += QStringLiteral("<p class=\"testo\">Testo di prova con qualche parola e un prezzo di 12,50 euro.</p>\r\n");
                // The pick is uniform over all 300 names, so a page can refer to itself or to a
                // script.
                const QString ref = all[int(rng.bounded(all.size()))];
                text += QString::fromLatin1(forms[rng.bounded(4)]).arg(ref) + QStringLiteral("\r\n");
            }
            // Pages are stored as cp1252 bytes, and the rewrite section decodes them with
            // fromCp1252.
            bytes = toCp1252(text + QStringLiteral("</body></html>\r\n"));
        } else {
            // Pictures and side files are 2000 bytes of filler; only their names and sizes matter
            // here.
            bytes = QByteArray(2000, 'x');
        }
        write(templ + QLatin1Char('/') + name, bytes);
    }
    for (const QString& s : scripts)
        write(program + QStringLiteral("/code/") + s,
              QByteArrayLiteral("<?php\r\n$home = \"pagina001.htm\";\r\n?>\r\n").repeated(50));
    // A second img001.gif goes under a subfolder named like the second entry of NomiLingue.
    write(templ + QStringLiteral("/english/img001.gif"), QByteArray(2000, 'e'));
    QDir().mkpath(shop + QStringLiteral("/code"));
    return all;
}

// Nanoseconds are divided by 1e6 to give milliseconds, so 2,500,000 ns prints as 2.5 ms.
double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    // Everything generated lives under this folder, which is removed when main returns.
    QTemporaryDir work;
    // The configuration folder is redirected before the application object exists.
    qputenv("XDG_CONFIG_HOME", (work.path() + QStringLiteral("/config")).toLocal8Bit());
    QCoreApplication app(argc, argv);
    const QString program = work.path() + QStringLiteral("/program");
    const QString shopDir = work.path() + QStringLiteral("/shop");
    qputenv("MERCATIX_PROGRAM_DIR", program.toLocal8Bit());
    const QStringList names = makeTemplate(program, shopDir);

    ShopState shop;
    shop.CartellaNegozio = shopDir;
    shop.CartellaTemplate = QStringLiteral("template/bench");
    // Four language slots are given; only the first two are named.
    shop.NomiLingue = { QStringLiteral("italiano"), QStringLiteral("english"), {}, {} };
    shop.EstensionePagine = QStringLiteral(".php");
    // One Pool is reused by all four runs, and its page folder is read again after the loop.
    Pool pool;

    std::printf("pool of %lld template files, %lld scripts, %lld names\n",
                qlonglong(listFiles(program + QStringLiteral("/template/bench")).size()),
                qlonglong(listFiles(program + QStringLiteral("/code")).size()), qlonglong(names.size()));
    // Each language runs twice, so the second figure for a language is taken after a pool for it
    // has already been built once.
    for (const char* suffix : { "", "_l2", "", "_l2" }) {
        QElapsedTimer t;
        t.start();
        const Outcome made = CreaPool(pool, shop, QLatin1String(suffix), {});
        if (!made.ok) {
            std::fprintf(stderr, "CreaPool failed: %s\n", qPrintable(made.message));
            return 1;
        }
        // The empty suffix of the first language is printed as "1".
        std::printf("CreaPool language %-4s %8.1f ms\n", *suffix ? suffix : "1", msSince(t));
    }

    // The rewriting alone, on the texts of the page pool's pages.
    QStringList texts;
    // Only the file names come from the pool's page folder; the texts are read from the template
    // folder under those names.
    for (const QString& n : listFiles(pool.CartellaPoolPagine, QStringLiteral("*.htm")))
        texts << fromCp1252(readFileBytes(program + QStringLiteral("/template/bench/") + n));
    const LinkRewriter rewriter(names, shop.EstensionePagine);
    QElapsedTimer t;
    t.start();
    // The lengths from the one-pass rewrite are added here and the name-by-name lengths are
    // subtracted below, so a zero total means the two summed lengths agree.
    qsizetype chars = 0;
    for (const QString& text : texts)
        chars += rewriter.rewrite(text).size();
    std::printf("rewrite %lld pages, one pass:     %8.1f ms\n", qlonglong(texts.size()), msSince(t));
    t.restart();
    for (const QString& text : texts)
        chars -= rewriter.rewriteByName(text).size();
    std::printf("rewrite %lld pages, name by name: %8.1f ms%s\n", qlonglong(texts.size()), msSince(t),
                chars == 0 ? "" : "  (RESULTS DIFFER)");
    return 0;
}
