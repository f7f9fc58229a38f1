#include "import/vetusimport.h"

#include "import/vetus_p.h"
#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "shop/shopstate.h"
#include "shop/workswap.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace mx {

namespace {

void erroreImportazione(const QString& descrizione)
{
    MsgBox(QStringLiteral("Impossibile importare a causa del seguente errore: ") + kCrLf + descrizione,
           MsgIcon::Exclamation);
}

// The source's settings record, and the reason it could not be read ("" when it could). A
// damaged file is no question of version: its error is thrown on.
ForeignTable leggiGenerale(const ForeignDatabase& source, QString* errore)
{
    try {
        return source.readTable(QStringLiteral("generale"));
    } catch (const DbError& e) {
        if (e.kind() == DbErrorKind::NotADatabase)
            throw;
        *errore = e.message();
        return {};
    }
}

// The format version's class: the integer part of versione / 100 (versione read as text; a
// missing record or field, or a text that is no number, reads as 0).
int classeVersione(const ForeignTable& generale, QString* errore)
{
    if (generale.rows.isEmpty())
        return 0;
    try {
        return int(std::floor(Val(generale.value(0, QStringLiteral("versione")).toString()) / 100.0));
    } catch (const DbError& e) {
        *errore = e.message();
        return 0;
    }
}

} // namespace

int ImportaNegozioPrecedente(ShopState& state, const QString& sourceCatalog)
{
    // The source is opened for reading only: it is never written.
    std::unique_ptr<ForeignDatabase> source;
    QString errore;
    ForeignTable generale;
    try {
        source = ForeignDatabase::open(sourceCatalog);
        generale = leggiGenerale(*source, &errore);
    } catch (const DbError& e) {
        erroreImportazione(e.message());
        return kNonImportato;
    }
    if (classeVersione(generale, &errore) != 2) {
        MsgBox(QStringLiteral("Impossibile importare: la versione del database di origine non è supportata") + kCrLf
                   + errore,
               MsgIcon::Exclamation);
        return kNonImportato;
    }
    Database& db = *state.DatabaseNegozio;
    const QString sourceFolder = QFileInfo(sourceCatalog).absolutePath();
    const QString sourceWorkName = findNoCase(sourceFolder, state.CartellaLavoro);
    const QString sourceWork = sourceWorkName.isEmpty() ? QString() : joinPath(sourceFolder, sourceWorkName);
    QString prepared;
    bool failed = true;
    try {
        Transaction transaction(db);
        vetus::copiaTabelle(*source, db);
        vetus::convertiOpzioni(db);
        vetus::azzeraZone(db);
        vetus::copiaGenerale(generale, db);
        quint32 numero = 0;
        prepared = vetus::preparaLavoro(sourceWork, state.CartellaNegozio, &numero);
        // The commit makes the prepared folder the shop's: a stop before the swap below is
        // finished by the next load.
        segnaCartellaLavoro(db, numero);
        transaction.commit();
        failed = false;
    } catch (const DbError& e) {
        errore = e.message();
    } catch (const ErroreImportazione& e) {
        errore = e.descrizione;
    }
    if (failed) {
        if (!prepared.isEmpty())
            QDir(prepared).removeRecursively();
        erroreImportazione(errore);
        return kNonImportato;
    }
    sostituisciLavoro(prepared, joinPath(state.CartellaNegozio, state.CartellaLavoro));
    return kImportato;
}

} // namespace mx
