// Times the Gestix import of a Gestix 3 database (an Access file written with the tests' Jet
// writer, Jet 4) of 300 categories and 10,000 products, their categories interleaved as a
// Gestix table keeps them, into a copy of the demo shop, headless: first as new departments and
// products, then again in update mode over what the first run made. Goal: each under 3 s on two
// cores (run it under `taskset -c 0,1`). Beside each the floor: the same rows written by one
// prepared statement in one transaction (the inserts of the departments and products, or the
// updates of the products by their row).
#include "processcpu.h"
#include "common/gestixdb.h"
#include "import/gximport.h"
#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/programdir.h"
#include "platform/pump.h"
#include "platform/scripted_interaction.h"
#include "shop/shopstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace mx;
using namespace mx::test;

namespace {

constexpr int kCategories = 300;
constexpr int kProducts = 10000;
constexpr int kRuns = 3;
// Marker, price from Vendita1, offer from Vendita2, VAT, update, no backup, visibility 1 and 2,
// price list 1.
const QString kOpzioni = QStringLiteral("11311011000");

int categoria(int i) { return 1 + (i * 7919) % kCategories; }
// Vista: Null, 1 or 2 (imported) or 3 (left out by the options).
Value vista(int i) { return i % 3 == 0 ? Value() : Value(i % 5 == 0 ? 3 : 1 + i % 2); }
bool importato(int i) { return i % 3 == 0 || i % 5 != 0; }
Currency prezzo(int i, int p) { return Currency::fromRaw(10000LL * (i % 500 + 1) + 2500LL * p); }

DatabaseGX gestix()
{
    DatabaseGX db;
    for (int c = 1; c <= kCategories; ++c)
        db.categorie << CategoriaGX { Value(c), Value(QStringLiteral("Categoria %1").arg(c)) };
    for (int i = 1; i <= kProducts; ++i) {
        ArticoloGX a { Value(i), Value(categoria(i)), Value(QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0'))),
                       Value(QStringLiteral("Articolo numero %1, descrizione di Gestix").arg(i)), Value(22.0), {},
                       vista(i) };
        for (int p = 0; p < 6; ++p)
            a.vendita << Value(prezzo(i, p));
        db.articoli << a;
    }
    return db;
}

class Progresso final : public ProgressoGX {
public:
    QString scegliAzienda(const QList<AziendaGX>&) override { return QString(); }
    void scaricaFinestra() override {}
    void MostraProgresso() override {}
    void impostaFase(const QString&, int) override {}
    void AvanzaProgresso(qint32) override { m_pump(); }
    void ChiudiProgresso() override {}

private:
    ThrottledPump m_pump;
};

class Finestra final : public FinestraImportazioneGX {
public:
    bool salvaModifiche() override { return true; }
    std::optional<QString> repartoCorrente() override { return QStringLiteral("cat001"); }
    QString primoModello() override { return QStringLiteral("modello1"); }
    void mostraRisultato(const std::optional<QString>&) override {}
};

QString copiaDemo(const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString mdb = folder + QStringLiteral("/catalog.mdb");
    if (!copyFile(joinPath(programDir(), QStringLiteral("catalog.mdb")), mdb))
        return QString();
    return mdb;
}

// One run into the shop at folder; its time in ms, or -1 when it did not complete.
double importa(const QString& folder, ScriptedInteraction& user)
{
    ShopState state;
    state.CartellaNegozio = folder;
    state.LinguaCorrente = 1;
    state.DatabaseNegozio =
        std::make_shared<Database>(Database::open(folder + QStringLiteral("/catalog.mdb"), OpenMode::Exclusive));
    Progresso progresso;
    Finestra finestra;
    AmbienteGX a { state, nullptr, finestra, progresso };
    user.clear();
    QElapsedTimer timer;
    timer.start();
    ImportaGX3(kOpzioni, QStringLiteral("GXV3"), a);
    const double ms = timer.nsecsElapsed() / 1e6;
    return user.messageTexts() == QStringList { QStringLiteral("Importazione completata") } ? ms : -1;
}

// The floor of the first run: the departments and the products the import makes, inserted by
// one prepared statement each in one transaction; of the second: the products updated by row.
std::pair<double, double> floorMs(const QString& mdb)
{
    Database db = Database::open(mdb, OpenMode::Exclusive);
    QList<QList<Value>> reparti, articoli, aggiornamenti;
    for (int c = 1; c <= kCategories; ++c) {
        const QString key = QStringLiteral("qgx%1").arg(c);
        reparti << QList<Value> { key, key, QStringLiteral("###"), 1, 200 + c, QStringLiteral("modello1"),
                                  QStringLiteral("*Categoria %1").arg(c), QString() };
    }
    const auto iva = [](Currency c) { return Currency::fromRaw(c.raw() * 122 / 100).roundedTo(2); };
    for (int i = 1; i <= kProducts; ++i) {
        if (!importato(i))
            continue;
        const QList<Value> values { QStringLiteral("ART%1").arg(i, 5, 10, QLatin1Char('0')),
                                    QStringLiteral("*Articolo numero %1, descrizione di Gestix").arg(i),
                                    Value(iva(prezzo(i, 0))), Value(iva(prezzo(i, 1))) };
        articoli << QList<Value> { QStringLiteral("qgx%1").arg(categoria(i)), i } + values;
        aggiornamenti << values + QList<Value> { Value(5 + articoli.size()) };
    }
    const auto fill = [&](const QString& sql, const QList<QList<Value>>& rows) {
        std::vector<const QList<Value>*> list;
        for (const QList<Value>& r : rows)
            list.push_back(&r);
        db.executeConvertedRows(sql, list);
    };
    QElapsedTimer timer;
    timer.start();
    {
        Transaction t(db);
        fill(QStringLiteral("INSERT INTO categorie (ID, pagina, genitore, livello, ordinamento, template, titolo, "
                            "descrizione) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             reparti);
        fill(QStringLiteral("INSERT INTO articoli (catID, ordinamento, codice, titolo, prezzo, offertaprezzo) VALUES "
                            "(?, ?, ?, ?, ?, ?)"),
             articoli);
        t.commit();
    }
    const double inserts = timer.nsecsElapsed() / 1e6;
    timer.restart();
    {
        Transaction t(db);
        fill(QStringLiteral("UPDATE articoli SET codice = ?, titolo = ?, prezzo = ?, offertaprezzo = ? WHERE rowid = ?"),
             aggiornamenti);
        t.commit();
    }
    return { inserts, timer.nsecsElapsed() / 1e6 };
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    qputenv("XDG_CONFIG_HOME", tmp.path().toLocal8Bit());
    const QString source = tmp.filePath(QStringLiteral("gestix.mdb"));
    writeGestixDb(source, gestix());
    setPathRete(QStringLiteral("GXV3"), source);
    const QString shop = tmp.filePath(QStringLiteral("negozio"));
    std::printf("Gestix 3 database: %d categories, %d products of which a few are left out by their visibility "
                "(%.1f MB, Jet 4); %d cores available\n",
                kCategories, kProducts, QFileInfo(source).size() / 1e6, mx::bench::availableCores());

    ScriptedInteraction user;
    double nuovi = 1e300, aggiornati = 1e300;
    for (int run = 0; run < kRuns; ++run) {
        if (copiaDemo(shop).isEmpty()) {
            std::fprintf(stderr, "no demo shop in %s (build the program folder first)\n", qPrintable(programDir()));
            return 1;
        }
        const double first = importa(shop, user);
        const double second = importa(shop, user);
        if (first < 0 || second < 0) {
            std::fprintf(stderr, "not imported: %s\n", qPrintable(user.messageTexts().join(QStringLiteral("\n"))));
            return 1;
        }
        Database db = Database::open(shop + QStringLiteral("/catalog.mdb"));
        const qint64 n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM articoli WHERE catID LIKE 'qgx%'")).toInt();
        int expected = 0;
        for (int i = 1; i <= kProducts; ++i)
            expected += importato(i) ? 1 : 0;
        if (n != expected) {
            std::fprintf(stderr, "%lld products imported\n", n);
            return 1;
        }
        nuovi = std::min(nuovi, first);
        aggiornati = std::min(aggiornati, second);
    }
    const auto [floorNuovi, floorAggiornati] = floorMs(copiaDemo(shop));

    std::printf("import: best %.0f ms of %d runs (goal under 3000 ms on two cores)\n", nuovi, kRuns);
    std::printf("  floor, the departments and products inserted by one prepared statement each in one transaction: %.0f ms\n",
                floorNuovi);
    std::printf("update mode: best %.0f ms of %d runs (goal under 3000 ms on two cores)\n", aggiornati, kRuns);
    std::printf("  floor, the products updated by row by one prepared statement in one transaction: %.0f ms\n",
                floorAggiornati);
    return 0;
}
