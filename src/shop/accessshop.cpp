#include "shop/accessshop.h"

#include "platform/codepage.h"
#include "platform/db/database.h"
#include "platform/db/foreigndb.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "shop/upgrade.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace mx {

namespace {

const QString kSuffissoOriginale = QStringLiteral(".access");
const QString kSuffissoProvvisorio = QStringLiteral(".mxconv");

// The reason a conversion stops; the text is for the user.
struct ConversioneFallita {
    QString motivo;
};

QString nomeFile(const QString& path) { return QFileInfo(path).fileName(); }

// Whether the files a and b hold the same bytes (the same file under two names included).
bool stessoContenuto(const QString& a, const QString& b)
{
    const auto sa = fileStamp(a), sb = fileStamp(b);
    if (sa && sb && sa->device == sb->device && sa->inode == sb->inode)
        return true;
    bool okA = false, okB = false;
    const QByteArray bytesA = readFileBytes(a, &okA), bytesB = readFileBytes(b, &okB);
    return okA && okB && bytesA == bytesB;
}

// An original kept by an earlier conversion of another file must not be replaced: the user moves
// it away first. One left by a conversion of this very file that stopped before its end is the
// same file, and is used again.
void verificaOriginaleLibero(const QString& path)
{
    const QString kept = path + kSuffissoOriginale;
    if (QFileInfo::exists(kept) && !stessoContenuto(path, kept))
        throw ConversioneFallita { QStringLiteral("nella cartella del negozio è già presente il file %1, diverso da %2. "
                                                  "Spostarlo in un'altra cartella, quindi aprire di nuovo il negozio.")
                                       .arg(nomeFile(kept), nomeFile(path)) };
}

// Copies every row of each table of dst that src holds into it, in one transaction: the empty
// database's rows of that table go, the source's come with their keys; a column of dst that
// the source lacks takes its default, a column of the source that dst lacks is left out. A table
// the source lacks keeps the empty database's rows.
void copiaTabelle(const ForeignDatabase& src, Database& dst, const QString& name)
{
    Transaction t(dst);
    for (const QString& table : dst.tableNames()) {
        if (!src.hasTable(table))
            continue;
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
QString preparaConversione(const QString& path, const QString& empty)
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
        copiaTabelle(*src, dst, nomeFile(path));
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
// rename that replaces path in one step.
void completaConversione(const QString& path, const QString& tmp)
{
    const QString kept = path + kSuffissoOriginale;
    const bool giaConservato = QFileInfo::exists(kept); // by a conversion stopped before its end
    if (!giaConservato && !fs::link(path, kept) && !copyFile(path, kept)) {
        (void)fs::remove(tmp);
        throw ConversioneFallita { QStringLiteral("impossibile conservare il file originale come %1.").arg(nomeFile(kept)) };
    }
    if (!fs::rename(tmp, path)) {
        (void)fs::remove(tmp);
        if (!giaConservato)
            (void)fs::remove(kept);
        throw ConversioneFallita { QStringLiteral("impossibile sostituire il file %1.").arg(nomeFile(path)) };
    }
    (void)fs::syncFiles({ path, kept });
}

// The record of sent files could not be read: the site upload's log says so, for the next
// publish sends every file.
void annotaRegistroMesso(const QString& folder, const QString& motivo)
{
    QFile log(joinPath(folder, QStringLiteral("mxftp1.log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    log.write(toCp1252(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                       + QStringLiteral(" L'archivio dei file inviati (mxftp.mdb) era nel formato di Access e non è stato "
                                        "possibile convertirlo: ")
                       + motivo
                       + QStringLiteral(" È stato conservato come mxftp.mdb.access; il prossimo aggiornamento del sito "
                                        "invierà tutti i file.\r\n")));
}

// A database a shop folder brings beside its catalogue.
struct Compagno {
    QString nome;
    QString modello; // the program's empty database its conversion starts from
    bool sostituito; // one that cannot be read gives way to a copy of modello (else it only goes)
    QString tmp;     // the finished conversion, or the copy of modello
    QString motivo;  // why it could not be converted
};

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

QString domandaConversioneAccess()
{
    return QStringLiteral("Il negozio è nel formato di Access. Per aprirlo, Mercatix lo converte nel proprio formato; "
                          "il file originale sarà conservato come catalog.mdb.access. Continuare?");
}

EsitoConversioneAccess ConvertiNegozioAccess(const QString& folder, const QString& programFolder)
{
    EsitoConversioneAccess esito;
    const QString empty = joinPath(programFolder, QStringLiteral("new"));
    const QString catalog = joinPath(folder, QStringLiteral("catalog.mdb"));
    QList<Compagno> compagni;
    // The record of sent files, and the empty tag and staging databases that every build copies;
    // the tag database a build left is made anew by the next one.
    const std::tuple<const char*, const char*, bool> nomi[] = {
        { "mxftp.mdb", "mxftp.mdb", true },
        { "source.new", "source.new", true },
        { "new.mdb", "new.mdb", true },
        { "source.mdb", "source.new", false },
    };
    for (const auto& [nome, modello, sostituito] : nomi)
        if (isAccessFile(joinPath(folder, QLatin1String(nome))))
            compagni.append(Compagno { QLatin1String(nome), joinPath(empty, QLatin1String(modello)), sostituito, {}, {} });
    QString catalogTmp;
    try {
        verificaOriginaleLibero(catalog);
        for (const Compagno& c : compagni)
            verificaOriginaleLibero(joinPath(folder, c.nome));
        catalogTmp = preparaConversione(catalog, joinPath(empty, QStringLiteral("catalog.mdb")));
        for (Compagno& c : compagni) {
            const QString path = joinPath(folder, c.nome);
            try {
                c.tmp = preparaConversione(path, c.modello);
            } catch (const ConversioneFallita& e) {
                c.motivo = e.motivo;
                c.tmp.clear();
                if (c.sostituito) {
                    c.tmp = path + kSuffissoProvvisorio;
                    if (!copyFile(c.modello, c.tmp))
                        throw ConversioneFallita { QStringLiteral("impossibile creare il file %1 nella cartella del negozio.")
                                                       .arg(nomeFile(c.tmp)) };
                }
            }
        }
        // The companions first: the catalogue's new file comes last, so a folder whose
        // catalog.mdb is still the original is converted again as a whole.
        for (const Compagno& c : compagni) {
            const QString path = joinPath(folder, c.nome);
            if (!c.tmp.isEmpty()) {
                completaConversione(path, c.tmp);
            } else if (!fs::rename(path, path + kSuffissoOriginale)) {
                throw ConversioneFallita { QStringLiteral("impossibile spostare il file %1.").arg(c.nome) };
            }
            if (!c.motivo.isEmpty()) {
                esito.messe << c.nome;
                if (c.nome == QLatin1String("mxftp.mdb"))
                    annotaRegistroMesso(folder, c.motivo);
            }
        }
        completaConversione(catalog, catalogTmp);
    } catch (const ConversioneFallita& e) {
        for (const Compagno& c : compagni)
            (void)fs::remove(joinPath(folder, c.nome) + kSuffissoProvvisorio);
        (void)fs::remove(catalog + kSuffissoProvvisorio);
        esito.motivo = e.motivo;
        return esito;
    }
    esito.convertito = true;
    return esito;
}

} // namespace mx
