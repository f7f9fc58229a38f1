// Opening, creating and closing a shop.
#include "shop/shopstore.h"

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/files.h"
#include "platform/interaction.h"
#include "shop/accessshop.h"
#include "shop/compaction.h"
#include "shop/dbopener.h"
#include "shop/pageextension.h"
#include "shop/shopfolder.h"
#include "shop/shopstate.h"
#include "shop/shopwindow.h"
#include "shop/upgrade.h"

#include <QDir>
#include <QFileInfo>

namespace mx {

namespace {

enum class Esito { Accettata, Rifiutata, Riprova };

// The first file of the program's empty shop that a copy into folder would overwrite.
QString primoFileSovrascritto(const QString& source, const QString& folder)
{
    for (const QString& line : ListaFile(source, QString()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1Char('>')) && QFileInfo::exists(folder + line))
            return line.mid(1);
    return {};
}

// Why the opening refuses a shop of that format version; "" when it accepts it.
QString rifiutoVersione(qint64 version)
{
    if (version < 299)
        return QStringLiteral("Il negozio è stato realizzato con una versione Vetus\n"
                              "e non può essere aperto direttamente.\n"
                              "Utilizzare l'apposito comando del menu \"File\" per\n"
                              "importare tutti i dati.");
    if (!versioneAccettata(version))
        return QStringLiteral("Versione non riconosciuta: il negozio non può essere aperto.");
    return {};
}

void avvisoApertura(const DbError& e)
{
    MsgBox(QStringLiteral("Impossibile aprire il database:\n") + DbError::kindName(e.kind()) + QLatin1Char(' ')
               + e.message(),
           MsgIcon::Exclamation);
}

// Asks whether to import a folder of an exported shop into the program folder.
void offriImportazione(const QString& from, const QString& to, const QString& question)
{
    if (!QFileInfo(from).isDir())
        return;
    if (MsgBox(question, MsgIcon::Question, MsgButtons::YesNo, 1) == MsgResult::Yes)
        (void)CopiaCartella(from, to); // what can be copied is; the open then checks the shop
}

} // namespace

bool ShopStore::ApriNegozio(const QString& argument)
{
    const QString nonNegozio =
        QStringLiteral("La cartella selezionata non contiene un negozio\n(oppure il negozio contenuto è corrotto)");
    for (;;) {
        QString folder;
        if (argument != QLatin1String("*")) {
            folder = argument;
        } else {
            folder = ui().chooseFolder(QStringLiteral("Selezionare la cartella che contiene il negozio da aprire:"),
                                       m_state.CartellaNegozio);
            m_state.CartelleVerificate = false;
        }
        if (isDriveRoot(folder)) {
            MsgBox(QStringLiteral("La cartella '") + folder
                       + QStringLiteral("' è la root di un disco: non è consentito aprire un negozio in questa posizione"),
                   MsgIcon::Exclamation);
            return false;
        }
        if (folder.isEmpty())
            return false;

        // H1: the folder does not look like a shop; the user may choose again.
        const auto h1 = [&] {
            if (MsgBox(nonNegozio + QStringLiteral("\n\nSelezionare un'altra cartella?"), MsgIcon::Exclamation,
                       MsgButtons::YesNo)
                == MsgResult::Yes)
                return Esito::Riprova;
            m_state.CartelleVerificate = true;
            return Esito::Rifiutata;
        };

        // An error before the folder is opened: the shop's lock held by another copy of the
        // program (one that converts the folder or has the shop open) means the shop is in use;
        // any other is the database's that cannot be opened.
        const auto rifiuta = [&](const DbError& e) {
            if (e.kind() == DbErrorKind::InUse)
                MsgBox(negozioInUso(), MsgIcon::Exclamation);
            else
                avvisoApertura(e);
            m_state.CartelleVerificate = true;
            return false;
        };

        // What a conversion of the folder stopped before its end left is finished or removed first,
        // under the shop's lock.
        QString motivo;
        try {
            motivo = CompletaConversioneAccess(folder);
        } catch (const DbError& e) {
            return rifiuta(e);
        }
        if (!motivo.isEmpty()) {
            MsgBox(conversioneIncompleta(motivo), MsgIcon::Exclamation);
            m_state.CartelleVerificate = true;
            return false;
        }
        bool accepted = true;
        QString message = nonNegozio;
        for (const QString& name : { m_state.NomeFileCatalogo, QStringLiteral("/mxftp.mdb"), m_state.NomeFileSorgente })
            if (!fileExists(folder + name))
                accepted = false;
        // A shop folder whose database is an Access file is converted first, with the user's
        // consent, before anything of the folder changes; a refusal leaves it as it was.
        bool access = isAccessFile(folder + m_state.NomeFileCatalogo);
        if (accepted && access) {
            bool convertito = false;
            try {
                const QString rifiuto = rifiutoVersione(versioneAccess(folder + m_state.NomeFileCatalogo));
                if (!rifiuto.isEmpty())
                    MsgBox(rifiuto, MsgIcon::Exclamation);
                else
                    convertito = convertiAccess(folder);
            } catch (const DbError& e) {
                return rifiuta(e);
            }
            if (!convertito) {
                m_state.CartelleVerificate = true;
                return false;
            }
            access = false;
        }
        Esito esito = Esito::Accettata;
        if (accepted) {
            const QStringList subfolders { m_state.CartellaLavoro, QStringLiteral("online"), QStringLiteral("scripts"),
                                           QStringLiteral("db") };
            for (const QString& sub : subfolders)
                if (!QDir(folder).mkdir(sub) && !QFileInfo::exists(joinPath(folder, sub)))
                    esito = Esito::Riprova;
        }
        if (esito == Esito::Riprova) {
            if (h1() == Esito::Riprova)
                continue;
            return false;
        }

        qint64 version = 0;
        try {
            if (access) {
                // An Access file left here (the folder lacks another file) only tells its version.
                version = versioneAccess(folder + m_state.NomeFileCatalogo);
            } else {
                Database db = ApriDatabase(folder + m_state.NomeFileCatalogo, false);
                Recordset generale = Recordset::open(db, QStringLiteral("generale"), RecordsetType::Dynaset);
                try {
                    const Value v = generale.value(QStringLiteral("versione"));
                    if (!v.isNull())
                        version = v.toInt();
                } catch (const DbError&) {
                }
                // The handles go out of scope here: the connection closes unless this is the open
                // shop itself, whose database must stay open.
            }
        } catch (const DbError& e) {
            avvisoApertura(e);
            m_state.CartelleVerificate = true;
            return false;
        }

        if (const QString rifiuto = rifiutoVersione(version); !rifiuto.isEmpty()) {
            message = rifiuto;
            accepted = false;
        }
        if (!accepted) {
            MsgBox(message, MsgIcon::Exclamation);
            m_state.CartelleVerificate = true;
            return false;
        }

        if (!ScriviServerPath(m_program, folder)) {
            if (h1() == Esito::Riprova)
                continue;
            return false;
        }

        if (!sameFolder(folder, m_program)) {
            offriImportazione(joinPath(folder, QStringLiteral("template")), joinPath(m_program, QStringLiteral("template")),
                              QStringLiteral("Il negozio selezionato contiene uno o più template. \n\n"
                                             "Se si sceglie di importare i template, eventuali template\n"
                                             "già installati con lo stesso nome saranno sovrascritti.\n\n"
                                             "Importare i template?"));
            offriImportazione(joinPath(folder, QStringLiteral("languages")),
                              joinPath(m_program, QStringLiteral("languages")),
                              QStringLiteral("Il negozio selezionato contiene uno o più moduli linguistici. \n\n"
                                             "Se si sceglie di importarli, eventuali moduli linguistici\n"
                                             "già installati con lo stesso nome saranno sovrascritti.\n\n"
                                             "Importare i moduli linguistici?"));
        }
        ChiudiNegozio();
        return true;
    }
}

void ShopStore::NuovoNegozio()
{
    const QString folder = ui().chooseFolder(
        QStringLiteral("Selezionare la cartella del nuovo negozio (la cartella deve essere preferibilmente vuota):"),
        m_state.CartellaNegozio);
    if (isDriveRoot(folder)) {
        MsgBox(QStringLiteral("La cartella '") + folder
                   + QStringLiteral("' è la root di un disco, e non è consentito crearvi un nuovo negozio"),
               MsgIcon::Exclamation);
        return;
    }
    if (folder.isEmpty())
        return;
    if (fileExists(folder + m_state.NomeFileCatalogo)) {
        MsgBox(QStringLiteral("Nel percorso specificato è già presente un negozio"), MsgIcon::Exclamation);
        return;
    }
    const QString source = joinPath(m_program, QStringLiteral("new"));
    const QString overwritten = primoFileSovrascritto(source, folder);
    if (!overwritten.isEmpty()
        && MsgBox(QStringLiteral("Nella cartella selezionata sono già presenti file di un negozio (ad esempio \"")
                      + overwritten
                      + QStringLiteral("\"), che saranno sovrascritti dai file del nuovo negozio.\n\nContinuare?"),
                  MsgIcon::Exclamation, MsgButtons::YesNo, 1)
            != MsgResult::Yes)
        return;
    // A copy that did not complete is reported here, instead of opening half a shop.
    if (!folderExists(folder) || CopiaCartella(source, folder) != 0) {
        MsgBox(QStringLiteral("Impossibile creare un negozio nel percorso specificato"), MsgIcon::Exclamation);
        return;
    }
    ApriNegozio(folder);
}

void ShopStore::ChiudiNegozio()
{
    m_window.setEnabled(false);
    const std::shared_ptr<Database> db = m_state.DatabaseNegozio;
    m_state.clearOnClose();
    // The unload of a reload: the window releases its content and the shop database is closed
    // (a reload never compacts).
    m_window.unload();
    if (db)
        db->close();
    m_window.show();
    m_window.setEnabled(true);
    CaricaFinestra();
}

bool ShopStore::AttivaFinestra()
{
    const bool first = !m_state.AvvioCompletato;
    m_state.AvvioCompletato = true;
    m_state.EstensionePagine = NomeIndex(&m_window);
    return first;
}

void ShopStore::ScaricaFinestra()
{
    chiudiDatabase();
    if (m_state.UscitaUtente)
        CompattaCatalogo(m_state.CartellaNegozio, m_compaction);
}

void ShopStore::chiudiDatabase()
{
    m_window.unload();
    if (m_state.DatabaseNegozio)
        m_state.DatabaseNegozio->close();
    m_state.DatabaseNegozio.reset();
}

void ShopStore::conNegozioChiuso(const std::function<void()>& action, bool silent)
{
    m_window.setEnabled(false);
    chiudiDatabase();
    const auto reload = [&] {
        const bool before = m_state.RicaricaSilenziosa;
        m_state.RicaricaSilenziosa = silent || before;
        ChiudiNegozio();
        m_state.RicaricaSilenziosa = before;
        m_state.AvvioCompletato = true;
    };
    try {
        action();
    } catch (...) {
        reload();
        throw;
    }
    reload();
}

} // namespace mx
