#include "shop/accessshop.h"

#include "platform/codepage.h"
#include "platform/db/database.h"
#include "platform/db/foreigndb.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "shop/shoplock.h"
#include "shop/upgrade.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace mx {

namespace {

const QString kSuffissoOriginale = QStringLiteral(".access");
const QString kSuffissoProvvisorio = QStringLiteral(".mxconv");
const QString kCatalogo = QStringLiteral("catalog.mdb");

// The reason a conversion stops; the text is for the user.
struct ConversioneFallita {
    QString motivo;
};

// A database a shop folder brings beside its catalogue.
struct DatabaseCompagno {
    const char* nome;
    const char* modello;     // the program's empty database its conversion starts from
    bool convertito;         // false: only set aside (a file every build makes anew)
    const char* facoltativa; // a table the program makes itself where it is missing, or nullptr
};
// The record of sent files (the publishing makes its table of pending names when missing), and
// the empty tag and staging databases that every build copies; the tag database a build left
// is made anew by the next one.
const DatabaseCompagno kCompagni[] = {
    { "mxftp.mdb", "mxftp.mdb", true, "pendenti" },
    { "source.new", "source.new", true, nullptr },
    { "new.mdb", "new.mdb", true, nullptr },
    { "source.mdb", "source.new", false, nullptr },
};

QString nomeFile(const QString& path) { return QFileInfo(path).fileName(); }

// An ordinary file, not a link to one.
bool fileOrdinario(const QString& path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile();
}

// Whether a and b are two names of one file.
bool stessoFile(const QString& a, const QString& b)
{
    const auto sa = fileStamp(a), sb = fileStamp(b);
    return sa && sb && sa->device == sb->device && sa->inode == sb->inode;
}

// What holds the name path + ".access".
enum class Conservato {
    Assente,      // nothing
    Uguale,       // an ordinary file with the bytes of path (a second name of it included)
    Diverso,      // anything else that is not a link
    Collegamento, // a link, whatever it points to
};

Conservato statoConservato(const QString& path)
{
    const QString kept = path + kSuffissoOriginale;
    const QFileInfo info(kept);
    if (info.isSymLink())
        return Conservato::Collegamento;
    if (!info.exists())
        return Conservato::Assente;
    if (!info.isFile())
        return Conservato::Diverso;
    if (stessoFile(path, kept))
        return Conservato::Uguale;
    bool okA = false, okB = false;
    const QByteArray bytesA = readFileBytes(path, &okA), bytesB = readFileBytes(kept, &okB);
    return okA && okB && bytesA == bytesB ? Conservato::Uguale : Conservato::Diverso;
}

// An original kept by an earlier conversion of another file must not be replaced, nor may a link
// stand for the original (the rename would leave it pointing at the conversion): the user moves
// it away first. One left by a conversion of this very file that stopped before its end holds
// the same bytes, and is used again. Returns whether it is there already.
bool verificaOriginaleLibero(const QString& path)
{
    const QString kept = path + kSuffissoOriginale;
    switch (statoConservato(path)) {
    case Conservato::Assente: return false;
    case Conservato::Uguale: return true;
    case Conservato::Collegamento:
        throw ConversioneFallita { QStringLiteral("nella cartella del negozio %1 è un collegamento e non un file. "
                                                  "Spostarlo in un'altra cartella, quindi aprire di nuovo il negozio.")
                                       .arg(nomeFile(kept)) };
    case Conservato::Diverso: break;
    }
    throw ConversioneFallita { QStringLiteral("nella cartella del negozio è già presente il file %1, diverso da %2. "
                                              "Spostarlo in un'altra cartella, quindi aprire di nuovo il negozio.")
                                   .arg(nomeFile(kept), nomeFile(path)) };
}

// Copies every row of each table of dst that src holds into it, in one transaction: the empty
// database's rows of that table go, the source's come with their keys; a column of dst that
// the source lacks takes its default, a column of the source that dst lacks is left out. A table
// the source lacks refuses the copy, naming it; only facoltativa, which the program makes itself
// where it is missing, is then left empty.
void copiaTabelle(const ForeignDatabase& src, Database& dst, const QString& name, const char* facoltativa)
{
    Transaction t(dst);
    for (const QString& table : dst.tableNames()) {
        if (!src.hasTable(table)) {
            if (!facoltativa || table.compare(QLatin1String(facoltativa), Qt::CaseInsensitive) != 0)
                throw ConversioneFallita {
                    QStringLiteral("il file %1 non contiene la tabella %2.").arg(name, table)
                };
            dst.execute(QStringLiteral("DELETE FROM %1").arg(sqlIdentifier(table)));
            continue;
        }
        QString fase = QStringLiteral("lettura");
        qint64 riga = -1; // -1 before the rows, then the rows handed over
        try {
            const TableDef def = dst.tableDef(table);
            const QList<ForeignColumn> columns = src.columns(table);
            QList<int> from;
            QStringList names, marks, lacking;
            for (int i = 0; i < columns.size(); ++i)
                if (const FieldDef* f = def.field(columns[i].name)) {
                    from << i;
                    names << sqlIdentifier(f->name);
                    marks << QStringLiteral("?");
                }
            for (const FieldDef& f : def.fields)
                if (!names.contains(sqlIdentifier(f.name)))
                    lacking << f.name;
            fase = QStringLiteral("scrittura");
            dst.execute(QStringLiteral("DELETE FROM %1").arg(sqlIdentifier(def.name)));
            const QString insert = names.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqlIdentifier(def.name))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(sqlIdentifier(def.name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            QList<Value> params;
            fase = QStringLiteral("lettura");
            riga = 0;
            src.readRows(table, [&](const QList<Value>& values) {
                ++riga;
                params.clear();
                for (int i : from)
                    params << values.at(i);
                fase = QStringLiteral("scrittura");
                dst.execute(insert, params);
                fase = QStringLiteral("lettura");
                return true;
            });
            // The settings columns the upgrade adds to older shops get the value it gives them.
            fase = QStringLiteral("scrittura");
            if (def.name.compare(QStringLiteral("generale"), Qt::CaseInsensitive) == 0)
                for (const QString& column : lacking)
                    PrimoValoreGenerale(dst, column);
        } catch (const DbError& e) {
            // A row that cannot be read is the one after the last handed over.
            const qint64 n = riga < 0 ? 0 : fase == QLatin1String("lettura") ? riga + 1 : riga;
            const QString dove = n > 0 ? QStringLiteral("Riga %1 della tabella %2").arg(n).arg(table)
                                          : QStringLiteral("Tabella %1").arg(table);
            throw ConversioneFallita { QStringLiteral("%1 di %2: %3 non riuscita (%4: %5).")
                                           .arg(dove, name, fase, DbError::kindName(e.kind()), e.message()) };
        }
    }
    t.commit();
}

// Writes the conversion of the Access database at path beside it (path + ".mxconv"), made from
// a copy of empty, and syncs it. Returns that file; on failure nothing is left of it.
QString preparaConversione(const QString& path, const QString& empty, const char* facoltativa)
{
    const QString tmp = path + kSuffissoProvvisorio;
    const auto fallisci = [&](const QString& motivo) {
        (void)fs::remove(tmp);
        throw ConversioneFallita { motivo };
    };
    // What a conversion stopped before its end left is of no use.
    if (!fs::remove(tmp))
        fallisci(QStringLiteral("il file %1 non può essere eliminato.").arg(nomeFile(tmp)));
    if (!copyFile(empty, tmp))
        fallisci(QStringLiteral("impossibile creare il file %1 nella cartella del negozio.").arg(nomeFile(tmp)));
    try {
        const std::unique_ptr<ForeignDatabase> src = ForeignDatabase::open(path);
        Database dst = Database::open(tmp, OpenMode::Exclusive);
        copiaTabelle(*src, dst, nomeFile(path), facoltativa);
        dst.close();
    } catch (const ConversioneFallita& e) {
        fallisci(e.motivo);
    } catch (const DbError& e) {
        fallisci(QStringLiteral("il file %1 non può essere letto (%2: %3).")
                     .arg(nomeFile(path), DbError::kindName(e.kind()), e.message()));
    }
    if (!fs::syncFiles({ tmp }))
        fallisci(QStringLiteral("impossibile scrivere su disco il file %1.").arg(nomeFile(tmp)));
    return tmp;
}

// Puts the finished conversion tmp in the place of path, whose file keeps the name path +
// ".access": a second name first (or a synced copy where the file system has none), then the
// rename that replaces path in one step; with blocco, tmp is locked first (catalog.mdb's
// conversion). On failure path is as it was and tmp stays.
void completaConversione(const QString& path, const QString& tmp, BloccoNegozio* blocco = nullptr)
{
    const QString kept = path + kSuffissoOriginale;
    if (blocco)
        if (!blocco->segui(tmp))
            throw ConversioneFallita { QStringLiteral("impossibile bloccare il file %1 per la conversione.").arg(nomeFile(tmp)) };
    const bool giaConservato = verificaOriginaleLibero(path); // by a conversion stopped before its end
    if (!giaConservato && !fs::link(path, kept) && !copyFile(path, kept))
        throw ConversioneFallita { QStringLiteral("impossibile conservare il file originale come %1.").arg(nomeFile(kept)) };
    if (!fs::rename(tmp, path)) {
        if (!giaConservato)
            (void)fs::remove(kept);
        throw ConversioneFallita { QStringLiteral("impossibile sostituire il file %1.").arg(nomeFile(path)) };
    }
    (void)fs::syncFiles({ path, kept });
}

// Sets path aside under its ".access" name (a file that is not converted).
void mettiDaParte(const QString& path)
{
    const QString kept = path + kSuffissoOriginale;
    const bool ok = verificaOriginaleLibero(path) ? fs::remove(path) : fs::rename(path, kept);
    if (!ok)
        throw ConversioneFallita { QStringLiteral("impossibile spostare il file %1.").arg(nomeFile(path)) };
}

// Whether folder holds a converted shop: catalog.mdb is this program's store and its original is
// kept beside it.
bool catalogoConvertito(const QString& folder)
{
    const QString catalog = joinPath(folder, kCatalogo);
    const QString kept = catalog + kSuffissoOriginale;
    return fileOrdinario(catalog) && !isAccessFile(catalog) && fileOrdinario(kept) && isAccessFile(kept);
}

// The companions that still wait for their conversion once catalog.mdb took its own (each with
// its finished conversion beside it, or set aside when it is not converted) take it. Returns ""
// or why one could not; the others go on.
QString completaCompagni(const QString& folder)
{
    QString motivo;
    for (const DatabaseCompagno& c : kCompagni) {
        const QString path = joinPath(folder, QLatin1String(c.nome));
        const QString tmp = path + kSuffissoProvvisorio;
        if (!isAccessFile(path))
            continue;
        try {
            if (!c.convertito)
                mettiDaParte(path);
            else if (fileOrdinario(tmp))
                completaConversione(path, tmp);
        } catch (const ConversioneFallita& e) {
            if (motivo.isEmpty())
                motivo = e.motivo;
        }
    }
    return motivo;
}

// Removes the temporary files a conversion left for the databases of the folder that no longer
// wait for them: the conversions themselves, their journals and the files made on the way to
// them (path + ".mxconv" followed by anything).
void rimuoviProvvisori(const QString& folder, const QStringList& databases)
{
    QList<fs::DirEntry> entries;
    if (!fs::listEntries(folder, &entries))
        return;
    for (const fs::DirEntry& e : std::as_const(entries))
        if (e.kind != fs::EntryKind::Folder)
            for (const QString& db : databases)
                if (e.name.startsWith(db + kSuffissoProvvisorio))
                    (void)fs::remove(joinPath(folder, e.name));
}

// The record of sent files could not be read: the site upload's log says so, for the next
// publish sends every file.
void annotaRegistroMesso(const QString& folder, const QString& motivo)
{
    QFile log;
    if (!fs::openForWriting(log, joinPath(folder, QStringLiteral("mxftp1.log")), true))
        return;
    log.write(toCp1252(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                       + QStringLiteral(" L'archivio dei file inviati (mxftp.mdb) era nel formato di Access e non è stato "
                                        "possibile convertirlo: ")
                       + motivo
                       + QStringLiteral(" È stato conservato come mxftp.mdb.access; il prossimo aggiornamento del sito "
                                        "invierà tutti i file.\r\n")));
}

// "a", "a e b", "a, b e c".
QString elenco(const QStringList& names)
{
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + names.last();
}

} // namespace

bool isAccessFile(const QString& path)
{
    QByteArray head;
    if (!QFileInfo(path).isFile() || !fs::readFile(path, &head, 20))
        return false;
    return isAccessHead(head);
}

qint64 versioneAccess(const QString& path)
{
    const std::unique_ptr<ForeignDatabase> db = ForeignDatabase::open(path);
    if (!db->hasTable(QStringLiteral("generale")))
        return 0;
    const QString generale = QStringLiteral("generale");
    int column = -1;
    const QList<ForeignColumn> columns = db->columns(generale);
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(QStringLiteral("versione"), Qt::CaseInsensitive) == 0)
            column = i;
    if (column < 0)
        return 0;
    qint64 version = 0;
    db->readRows(generale, [&](const QList<Value>& row) {
        version = row.at(column).isNull() ? 0 : row.at(column).toInt();
        return false;
    });
    return version;
}

QString domandaConversioneAccess(const QString& folder)
{
    QStringList convertiti { kCatalogo }, conservati { kCatalogo + kSuffissoOriginale };
    for (const DatabaseCompagno& c : kCompagni)
        if (isAccessFile(joinPath(folder, QLatin1String(c.nome)))) {
            if (c.convertito)
                convertiti << QLatin1String(c.nome);
            conservati << QLatin1String(c.nome) + kSuffissoOriginale;
        }
    if (conservati.size() == 1)
        return QStringLiteral("Il negozio è nel formato di Access. Per aprirlo, Mercatix lo converte nel proprio formato; "
                              "il file originale sarà conservato come catalog.mdb.access. Continuare?");
    return QStringLiteral("Il negozio è nel formato di Access. Per aprirlo, Mercatix lo converte nel proprio formato "
                          "(file %1); i file originali saranno conservati come %2. Continuare?")
        .arg(elenco(convertiti), elenco(conservati));
}

EsitoConversioneAccess ConvertiNegozioAccess(const QString& folder, const QString& programFolder)
{
    EsitoConversioneAccess esito;
    const QString empty = joinPath(programFolder, QStringLiteral("new"));
    const QString catalog = joinPath(folder, kCatalogo);
    BloccoNegozio blocco(folder);
    // What the caller saw before the lock: another copy of the program may have converted the
    // folder since.
    if (!isAccessFile(catalog)) {
        esito.motivo = QStringLiteral("il file %1 non è nel formato di Access.").arg(kCatalogo);
        return esito;
    }
    // The companions the folder brings as Access files, each with its conversion (or the copy of
    // the empty database that takes the place of one that cannot be read) and why it could not
    // be converted.
    struct Compagno {
        const DatabaseCompagno* db;
        QString path;
        QString motivo;
    };
    QList<Compagno> compagni;
    for (const DatabaseCompagno& c : kCompagni)
        if (const QString path = joinPath(folder, QLatin1String(c.nome)); isAccessFile(path))
            compagni.append(Compagno { &c, path, {} });
    QStringList databases { kCatalogo };
    for (const Compagno& c : compagni)
        databases << QLatin1String(c.db->nome);
    try {
        (void)verificaOriginaleLibero(catalog);
        for (const Compagno& c : compagni)
            (void)verificaOriginaleLibero(c.path);
        const QString catalogTmp = preparaConversione(catalog, joinPath(empty, kCatalogo), nullptr);
        for (Compagno& c : compagni) {
            if (!c.db->convertito)
                continue;
            const QString modello = joinPath(empty, QLatin1String(c.db->modello));
            try {
                (void)preparaConversione(c.path, modello, c.db->facoltativa);
            } catch (const ConversioneFallita& e) {
                c.motivo = e.motivo;
                const QString tmp = c.path + kSuffissoProvvisorio;
                if (!copyFile(modello, tmp))
                    throw ConversioneFallita { QStringLiteral("impossibile creare il file %1 nella cartella del negozio.")
                                                   .arg(nomeFile(tmp)) };
            }
        }
        // Every conversion is ready: catalog.mdb takes its own first, and from that moment the
        // folder is a converted shop (the companions follow, here or at the next opening).
        completaConversione(catalog, catalogTmp, &blocco);
    } catch (const ConversioneFallita& e) {
        rimuoviProvvisori(folder, databases);
        esito.motivo = e.motivo;
        return esito;
    }
    for (const Compagno& c : compagni)
        if (!c.motivo.isEmpty()) {
            esito.messe << QLatin1String(c.db->nome);
            if (QLatin1String(c.db->nome) == QLatin1String("mxftp.mdb"))
                annotaRegistroMesso(folder, c.motivo);
        }
    esito.motivo = completaCompagni(folder);
    esito.daCompletare = !esito.motivo.isEmpty();
    esito.convertito = !esito.daCompletare;
    if (esito.convertito)
        rimuoviProvvisori(folder, databases);
    return esito;
}

QString CompletaConversioneAccess(const QString& folder)
{
    const BloccoNegozio blocco(folder);
    QStringList databases { kCatalogo };
    for (const DatabaseCompagno& c : kCompagni)
        databases << QLatin1String(c.nome);
    if (catalogoConvertito(folder)) {
        const QString motivo = completaCompagni(folder);
        // The temporary files of the companions still waiting stay for the next try.
        QStringList finiti;
        for (const QString& db : std::as_const(databases))
            if (!isAccessFile(joinPath(folder, db)))
                finiti << db;
        rimuoviProvvisori(folder, finiti);
        return motivo;
    }
    // A conversion that stopped before catalog.mdb took its own changed nothing but these.
    rimuoviProvvisori(folder, databases);
    for (const QString& db : std::as_const(databases)) {
        const QString path = joinPath(folder, db);
        const QString kept = path + kSuffissoOriginale;
        if (fileOrdinario(path) && isAccessFile(path) && fileOrdinario(kept) && stessoFile(path, kept))
            (void)fs::remove(kept);
    }
    return {};
}

} // namespace mx
