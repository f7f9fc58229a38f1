/*
 * Builds Access files in Gestix shapes through writeJetDatabase and sets the per-edition
 * "pathRete" setting. writeGestixDb turns a DatabaseGX into a Categoria and an Articoli table,
 * writeGestixRegister writes one Nomi table, and clearPathRete runs setPathRete with an empty path
 * for every edition edizioniGX lists.
 */
#include "common/gestixdb.h"

#include "import/gxopzioni.h"

#include <QSettings>

namespace mx::test {

void writeGestixDb(const QString& path, const DatabaseGX& db)
{
    JetTable categoria { QStringLiteral("Categoria"),
                         { { QStringLiteral("Id"), JetType::Counter }, { QStringLiteral("Nome"), JetType::Text, 255 } },
                         {} };
    for (const CategoriaGX& c : db.categorie)
        categoria.rows.append({ c.id, c.nome });

    // An explicit count wins; otherwise Gestix 3 gets 6 price columns and Gestix 2 gets 4, so
    // gestix3 false with prezzi 0 gives Vendita1 to Vendita4.
    const int prezzi = db.prezzi > 0 ? db.prezzi : (db.gestix3 ? 6 : 4);
    JetTable articoli { QStringLiteral("Articoli"),
                        { { QStringLiteral("Id"), JetType::Counter },
                          { QStringLiteral("IdCategoria"), JetType::Long },
                          { QStringLiteral("Codice"), JetType::Text, 100 },
                          { QStringLiteral("Descrizione"), JetType::Text, 255 },
                          { QStringLiteral("iva"), db.tipoIva } },
                        {} };
    for (int i = 1; i <= prezzi; ++i)
        articoli.columns.append({ QStringLiteral("Vendita%1").arg(i), db.tipoPrezzi });
    if (db.gestix3)
        articoli.columns.append({ QStringLiteral("Vista"), JetType::Integer });
    for (const ArticoloGX& a : db.articoli) {
        QList<Value> row { a.id, a.idCategoria, a.codice, a.descrizione, a.iva };
        // Each row follows the column order built above: fixed fields, then exactly prezzi prices
        // (missing ones Null, extra ones dropped), then Vista last.
        for (int i = 0; i < prezzi; ++i)
            row.append(i < a.vendita.size() ? a.vendita.at(i) : Value());
        if (db.gestix3)
            row.append(a.vista);
        articoli.rows.append(row);
    }
    writeJetDatabase(path, JetVersion::Jet4, { categoria, articoli });
}

void writeGestixRegister(const QString& path, const QList<AziendaNomi>& aziende)
{
    JetTable nomi { QStringLiteral("Nomi"),
                    { { QStringLiteral("ID"), JetType::Long },
                      { QStringLiteral("nome"), JetType::Text, 100 },
                      { QStringLiteral("path"), JetType::Text, 255 } },
                    {} };
    for (const AziendaNomi& a : aziende)
        nomi.rows.append({ a.id, a.nome, a.path });
    writeJetDatabase(path, JetVersion::Jet4, { nomi });
}

void setPathRete(const QString& applicazione, const QString& path)
{
    // INI settings in the user scope under Mercatix and the edition's application name; sync()
    // writes them out before returning, so a reader that opens the settings afterwards sees the
    // change.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mercatix"), applicazione);
    if (path.isEmpty())
        s.remove(QStringLiteral("pathRete/pathRete"));
    else
        s.setValue(QStringLiteral("pathRete/pathRete"), path);
    s.sync();
}

void clearPathRete()
{
    for (const EdizioneGX& e : edizioniGX())
        setPathRete(e.applicazione, QString());
}

} // namespace mx::test
