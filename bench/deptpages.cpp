// Times the department pages of one build language on a generated shop: departments of many
// products split into sub-pages, every item record filled and merged with a template page by
// the page expander (databases kept open for the language, as a build does), the pages synced
// as they are written and all on the disk at the end, as a build syncs them. Prints items and
// sub-pages per second, and beside them the floor: the same page bytes written to the same
// number of files as the build writes them (each replaced atomically, synced as written, all
// synced before the time stops).
//
// bench_deptpages [departments] [products per department] [items per sub-page]
#include "sitebuild/deptpages.h"
#include "catalogue/language.h"
#include "generation/expander.h"
#include "generation/expander_db.h"
#include "generation/links.h"
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/programdir.h"
#include "shop/shopstate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <memory>

using namespace mx;

namespace {

// The single template page, written to pool/modello1.htm before the run. Tags prefixed 1- stand
// outside the MX_START..MX_END block, and tags prefixed 2- sit inside it with the item fields and
// the buy link. Lines end in CR LF.
const char* kTemplate =
    "<html><head><title><<1-titolo>></title></head><body>\r\n"
    "<div><<1-reparti>></div><<1-repartimenu>><h1><<1-titolo>></h1><<1-immagine>><p><<1-descrizione>></p>\r\n"
    "<form name=\"itemsform\"><MX_START><div class=\"art\"><<2-immagine1>><<2-immagine2>><b><<2-titolo>></b>\r\n"
    "<<2-sottotitolo>> <<2-offerta>> <<2-listino>> <<2-prezzo>> <<2-iva>> <<2-cambio>> <<2-descrizione>>\r\n"
    "<input name=\"qt<<2-contatore>>\" value=\"1\"><a href=\"<<2-java_acquista>>\">Compra</a></div>\r\n"
    "<MX_END></form><div><<1-sottopagine>></div><div><<1-elenco>></div></body></html>\r\n";

// A host whose only working callback is merge. Progress, cancel, the upload list, item and
// department notices and page record completion all do nothing, so the measured time leaves them
// out.
class BenchHost final : public DepartmentPagesHost {
public:
    // env carries the shop, the expander databases and, during the run only, the page collector.
    // suffix stays empty and is handed to every merge.
    ExpanderEnv env;
    QString tagPath, suffix;
    void poll() override {}
    void testCancel() override {}
    // Hands each page and its items to ElaboraRecords with the host's environment. A result of 0
    // is thrown as an error, and since main catches nothing, the bench ends there.
    void merge(const QString& t, const QString& o, int flag, int columns, const TagRecord& page,
               const QList<TagRecord>& items, const PageInMemory& io) override
    {
        if (ElaboraRecords(env, page, items, t, o, flag, suffix, columns, io) == 0)
            throw std::runtime_error("merge failed");
    }
    void addUploadEntry(const QString&) override {}
    void itemDone() override {}
    void departmentDone() override {}
    void completePageRecord(ItemSink&, const QString&) override {}
};

// Empties both tables, then inserts departments cat001, cat002, ... at the top level (parent ###),
// each with maxarticoli set to perPage. Product IDs run on across departments: with 20 departments
// of 100, cat001 holds IDs 1 to 100 and cat020 holds 1901 to 2000.
void fillCatalogue(Database& db, int departments, int products, int perPage)
{
    db.execute(QStringLiteral("DELETE FROM articoli"));
    db.execute(QStringLiteral("DELETE FROM categorie"));
    // The transaction starts after the deletes and holds every insert until the single commit.
    Transaction tx(db);
    int id = 0;
    for (int d = 1; d <= departments; ++d) {
        const QString key = QStringLiteral("cat%1").arg(d, 3, 10, QLatin1Char('0'));
        db.execute(QStringLiteral("INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina, titolo, "
                                  "descrizione, iva, affiancati, maxarticoli) VALUES (?, '###', 1, ?, ?, ?, ?, 20, '3', ?)"),
                   {Value(key), Value(d), Value(key), Value(QStringLiteral("Reparto %1").arg(d)),
                    Value(QStringLiteral("Descrizione del reparto %1 con qualche riga di testo.").arg(d)),
                    Value(perPage)});
        // Within a department, every fifth product is an offer and every twentieth is flagged
        // inelenco. The price grows with the ID: ID 1 costs 10.37, with an offer price of 8.30.
        for (int p = 1; p <= products; ++p) {
            ++id;
            db.execute(QStringLiteral("INSERT INTO articoli (ID, catID, ordinamento, codice, titolo, sottotitolo, "
                                      "descrizione, prezzo, offerta, offertaprezzo, inelenco, immagine0, imgX0, imgY0, "
                                      "immagine2, peso) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 120, 90, ?, 0.5)"),
                       {Value(id), Value(key), Value(p), Value(QStringLiteral("COD%1").arg(id)),
                        Value(QStringLiteral("Articolo numero %1 della città").arg(id)),
                        Value(QStringLiteral("Sottotitolo %1").arg(id)),
                        Value(QStringLiteral("Una descrizione di media lunghezza per l'articolo %1.\r\nSeconda riga.").arg(id)),
                        Value(Currency::fromDouble(10.0 + id * 0.37)), Value(p % 5 == 0),
                        Value(Currency::fromDouble(8.0 + id * 0.3)), Value(p % 20 == 0),
                        Value(QStringLiteral("f%1.jpg").arg(id)), Value(QStringLiteral("t%1.jpg").arg(id))});
        }
    }
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Arguments go through atoi, so a missing one takes the default and a non-numeric one becomes
    // 0.
    const int departments = argc > 1 ? std::atoi(argv[1]) : 20;
    const int products = argc > 2 ? std::atoi(argv[2]) : 100;
    const int perPage = argc > 3 ? std::atoi(argv[3]) : 20;

    QTemporaryDir dir;
    const QString root = dir.path();
    // The program's new folder supplies the catalogue, the tag database (source.new copied as
    // source.mdb) and db/sql.mdb. Any failed copy ends the run with 1.
    const QString fresh = programDir() + QStringLiteral("/new");
    QDir().mkpath(root + QStringLiteral("/db"));
    QDir().mkpath(root + QStringLiteral("/online"));
    QDir().mkpath(root + QStringLiteral("/pool"));
    for (const auto& [from, to] : {std::pair{QStringLiteral("/catalog.mdb"), QStringLiteral("/catalog.mdb")},
                                   std::pair{QStringLiteral("/source.new"), QStringLiteral("/source.mdb")},
                                   std::pair{QStringLiteral("/new.mdb"), QStringLiteral("/db/sql.mdb")}}) {
        if (!copyFile(fresh + from, root + to)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(fresh + from));
            std::exit(1);
        }
    }
    {
        // The file is closed at the end of this block, before the department pages run.
        QFile t(root + QStringLiteral("/pool/modello1.htm"));
        t.open(QIODevice::WriteOnly);
        t.write(kTemplate);
    }

    // One language, euro with Italian separators, and CostruzioneSelettiva off.
    ShopState shop;
    shop.CartellaNegozio = root;
    shop.CartellaSito = root + QStringLiteral("/online");
    shop.NumeroLingue = 1;
    shop.NomiLingue = {QStringLiteral("italiano"), QString(), QString(), QString()};
    shop.SimboloValuta1 = QStringLiteral("EUR ");
    shop.SeparatoreMigliaia = QStringLiteral(".");
    shop.SeparatoreDecimali = QStringLiteral(",");
    shop.FormatoDecimali1 = QStringLiteral("0.00");
    shop.CostruzioneSelettiva = false;
    shop.DatabaseNegozio = std::make_shared<Database>(Database::open(root + QStringLiteral("/catalog.mdb")));
    fillCatalogue(*shop.DatabaseNegozio, departments, products, perPage);

    // source.mdb, the copy of source.new, becomes the tag database handed to the pages as
    // in.tagDatabase.
    Database tagDb = Database::open(root + QStringLiteral("/source.mdb"));
    tagDb.setSynchronous(false);
    // The departments, ordered by level and then by position, are read once as a snapshot. Both
    // this recordset and the index built from it go into the input.
    Recordset categorie = shop.DatabaseNegozio->openRecordset(
        SelectLingua(QStringLiteral("categorie"), QString(), QStringLiteral("ORDER BY livello, ordinamento")),
        RecordsetType::Snapshot);
    const DepartmentIndex index = DepartmentIndex::fromRecordset(categorie, QString());
    const MenuSnippets snippets;

    DepartmentPagesInput in;
    in.shop = &shop;
    in.programFolder = root;
    in.tagDatabase = &tagDb;
    in.categorie = &categorie;
    in.departments = &index;
    in.snippets = &snippets;
    in.poolPages = root + QStringLiteral("/pool");
    // Menu depth 2, and a default of 3 columns, the same value each department's affiancati holds.
    in.menuDepth = 2;
    in.defaultColumns = QStringLiteral("3");
    in.items.shop = &shop;
    in.items.prices.vatLabel = QStringLiteral("IVA");
    in.items.prices.showOffer = 1;
    in.items.prices.showDiscount = 1;
    in.items.listTitle = 1;
    in.items.listPicture = 1;

    // The expander's databases stay open across all departments and are closed inside the timed
    // part, after the run.
    ExpanderDatabases databases;
    BenchHost host;
    host.env.shop = &shop;
    host.env.databases = &databases;
    host.tagPath = root + QStringLiteral("/source.mdb");

    ItemLists lists;
    QElapsedTimer timer;
    // The time covers the run, the closing of the databases and the final sync.
    timer.start();
    {
        // The collector syncs each page as it is recorded. env.pages is cleared before the block
        // ends, so the environment never points at a destroyed collector.
        fs::SyncCollector written(fs::SyncCollector::When::AsRecorded);
        host.env.pages = &written;
        DepartmentPages(in, host).run(lists);
        databases.close();
        if (!written.sync()) {
            std::fprintf(stderr, "cannot sync the pages\n");
            return 1;
        }
        host.env.pages = nullptr;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;

    // Floor: the same page bytes written to the same number of files.
    const QStringList pages = listFiles(shop.CartellaSito);
    QList<QByteArray> bytes;
    qint64 total = 0;
    for (const QString& p : pages) {
        bytes << readFileBytes(shop.CartellaSito + QLatin1Char('/') + p);
        total += bytes.last().size();
    }
    timer.restart();
    {
        fs::SyncCollector written(fs::SyncCollector::When::AsRecorded);
        // Each page's bytes go to floor0.php, floor1.php, ... in the temporary root. Each file is
        // replaced atomically with deferred durability and recorded in the collector, which syncs
        // it as it arrives. The final sync is timed, as in the run.
        for (int i = 0; i < pages.size(); ++i)
            if (!fs::writeAtomic(root + QStringLiteral("/floor%1.php").arg(i), bytes[i], fs::Durability::Deferred,
                                 QDateTime(), &written)) {
                std::fprintf(stderr, "cannot write the floor's pages\n");
                return 1;
            }
        if (!written.sync()) {
            std::fprintf(stderr, "cannot sync the floor's pages\n");
            return 1;
        }
    }
    const double floorSeconds = timer.nsecsElapsed() / 1e9;

    // Sub-pages per department are products divided by perPage, rounded up: 100 products at 20 per
    // sub-page give 5, and 101 give 6. With 20 departments that makes 100 or 120.
    const int items = departments * products;
    const int subPages = departments * ((products + perPage - 1) / perPage);
    std::printf("departments %d, products %d, items per sub-page %d: %d items, %d sub-pages, %lld page bytes\n",
                departments, items, perPage, items, subPages, static_cast<long long>(total));
    std::printf("department pages: %.3f s, %.0f items/s, %.0f sub-pages/s\n", seconds, items / seconds,
                subPages / seconds);
    // The ratio is the run's seconds over the floor's: 2 s against 0.05 s prints 40.
    std::printf("floor (writing the same page bytes): %.4f s; pages take %.0f times the floor\n", floorSeconds,
                seconds / floorSeconds);
    return 0;
}
