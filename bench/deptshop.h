#pragma once
// The shop of the main window's benchmarks: a copy of the program folder (itself the demo shop)
// with one more department under the root holding many products, and a template with a page
// model so that the load asks nothing.
#include "mainwindow/ui/frmmain.h"
#include "platform/db/database.h"
#include "platform/programdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace mx::bench {

inline const QString kReparto = QStringLiteral("cat900");

// A copy of the program folder (the pristine one the tests copy, when the build made it).
inline void copyProgram(const QString& to)
{
    QString from = QCoreApplication::applicationDirPath() + QStringLiteral("/../program-pristine");
    if (!QFileInfo::exists(from + QStringLiteral("/catalog.mdb")))
        from = programDir();
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(file));
            std::exit(1);
        }
    }
}

// The department kReparto with products numbered 1, 2, 3, ... (the shop load numbers them again).
inline void fillShop(const QString& program, int products)
{
    for (const char* folder : { "/template/bench", "/online", "/scripts" })
        QDir().mkpath(program + QString::fromUtf8(folder));
    QFile page(program + QStringLiteral("/template/bench/modello1.htm"));
    page.open(QIODevice::WriteOnly);
    page.write("<html><body><<1-titolo>><MX_START><<2-titolo>><MX_END></body></html>\r\n");
    page.close();

    Database db = Database::open(program + QStringLiteral("/catalog.mdb"));
    Transaction tx(db);
    db.execute(QStringLiteral("UPDATE generale SET template = 'bench'"));
    db.execute(QStringLiteral("INSERT INTO categorie (ID, genitore, livello, ordinamento, titolo, iva, sconto, affiancati, "
                              "maxarticoli) VALUES (?, '###', 1, 900, 'Grande reparto', 20, 5, '3', 20)"),
               { Value(kReparto) });
    const QString insert = QStringLiteral(
        "INSERT INTO articoli (catID, ordinamento, codice, titolo, sottotitolo, descrizione, prezzo, offertaprezzo, "
        "peso, opzione1, opzione2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0.5, ?, 1)");
    for (int p = 1; p <= products; ++p)
        db.execute(insert, { Value(kReparto), Value(p), Value(QStringLiteral("COD%1").arg(p, 5, 10, QLatin1Char('0'))),
                             Value(QStringLiteral("Articolo numero %1").arg(p)), Value(QStringLiteral("Sottotitolo %1").arg(p)),
                             Value(QStringLiteral("Descrizione dell'articolo %1 su qualche riga di testo.").arg(p)),
                             Value(Currency::fromRaw(qint64(p) * 1990)), Value(Currency::fromRaw(qint64(p) * 1500)),
                             Value(p % 2 + 1) });
    tx.commit();
}

// The program folder of a benchmark in dir, with its own settings, and the shop of products in
// it; the program finds it (MERCATIX_PROGRAM_DIR). Returns the folder.
inline QString prepareProgram(const QTemporaryDir& dir, int products)
{
    const QString program = dir.path() + QStringLiteral("/program");
    qputenv("MERCATIX_PROGRAM_DIR", program.toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    copyProgram(program);
    fillShop(program, products);
    return program;
}

// The main window loaded with the shop and shown; false (said on stderr) when the load failed.
inline bool loadWindow(frmMain& w)
{
    if (w.Form_Load() != 1) {
        std::fprintf(stderr, "the shop did not load\n");
        return false;
    }
    w.show();
    return true;
}

// Prints a figure beside its goal and floor; true when it is under the goal.
inline bool printFigure(const char* what, double seconds, double goal, double floor)
{
    std::printf("%-44s %.4f s  (goal %.3f s)   floor %.4f s   %s\n", what, seconds, goal, floor,
                seconds < goal ? "ok" : "OVER GOAL");
    return seconds < goal;
}

} // namespace mx::bench
