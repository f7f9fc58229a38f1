#include "publish/esportanegozio.h"

#include "platform/codepage.h"
#include "platform/db/database.h"
#include "platform/filesystem.h"
#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/pump.h"
#include "platform/text.h"
#include "platform/textfile.h"
#include "shop/shopfolder.h"
#include "shop/shopstate.h"

#include <QSet>

namespace mx {

namespace {

const QString kImpossibile = QStringLiteral("Impossibile esportare il negozio nel percorso specificato");

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

void eliminaScript(const QString& codeFolder)
{
    for (const QString& pattern : { QStringLiteral("*.php"), QStringLiteral("*.js") })
        for (const QString& name : listFiles(codeFolder, pattern))
            (void)fs::remove(joinPath(codeFolder, name)); // one that stays is skipped
}

// Copies a tree into a folder of the export, made first; its failures are skipped.
void copiaAlbero(const QString& from, const QString& to)
{
    (void)fs::makeFolder(to);
    (void)CopiaCartella(from, to);
}

// Appends the lines of the program's custom tags to the export's tag file, each ended by CR LF.
void accodaTag(const QString& personal, const QString& shoptag)
{
    const std::optional<QStringList> lines = readLines(personal, LineEnds::CrOnly);
    if (!lines || lines->isEmpty())
        return;
    QByteArray bytes;
    if (fileExists(shoptag) && !fs::readFile(shoptag, &bytes))
        return;
    for (const QString& line : *lines)
        bytes += toCp1252(line + kCrLf);
    (void)fs::writeAtomic(shoptag, bytes);
}

// Every file of the program's languages folder named after one of the shop's language modules
// with any extension (the module and its flag). Module names come from the shop: only plain
// names, compared as text (a "*" is no wildcard).
void copiaLingue(const ShopState& state, const QString& program, const QString& folder)
{
    const QString from = joinPath(program, QStringLiteral("languages"));
    const QString to = joinPath(folder, QStringLiteral("languages"));
    (void)fs::makeFolder(to);
    const QStringList files = listFiles(from);
    QSet<QString> done;
    for (int i = 0; i < state.NumeroLingue && i < int(state.NomiLingue.size()); ++i) {
        const QString module = state.NomiLingue[size_t(i)];
        if (!isPlainSegment(module))
            continue;
        for (const QString& name : files)
            if (name.startsWith(module + QLatin1Char('.'), Qt::CaseInsensitive) && !done.contains(name)) {
                done.insert(name);
                (void)copyFile(joinPath(from, name), joinPath(to, name));
            }
    }
}

// The shop's database into the export, written under a temporary name and renamed when whole;
// with the reset, the copy names no work folders (the open shop's record keeps its own).
bool copiaCatalogo(const QString& source, const QString& target, bool reset)
{
    const QString temp = target + QStringLiteral(".mxexport");
    bool ok = copyFile(source, temp);
    if (ok && reset) {
        try {
            Database db = Database::open(temp, OpenMode::Exclusive);
            db.execute(QStringLiteral("UPDATE generale SET siteonline = '', sitescript = ''"));
            db.close();
        } catch (const DbError&) {
            ok = false;
        }
    }
    ok = ok && fs::rename(temp, target) && fs::syncFiles({ target });
    (void)fs::remove(temp);
    return ok;
}

} // namespace

QString listaScript(const QString& codeFolder, const QString& prefix)
{
    QString list;
    for (const QString& pattern : { QStringLiteral("*.php"), QStringLiteral("*.js") })
        for (const QString& name : listFiles(codeFolder, pattern))
            list += prefix + name + kCrLf;
    return list;
}

QString riepilogoEsportazione(const QString& folder, const QString& reply, bool shoptag, const QString& scripts)
{
    QString parts;
    if (reply.contains(QLatin1Char('T')))
        parts += QStringLiteral(", il template");
    if (reply.contains(QLatin1Char('L')))
        parts += QStringLiteral(", i moduli linguistici");
    if (shoptag)
        parts += QStringLiteral(", i tag personalizzati");
    QString text = QStringLiteral("Nella cartella ") + quoted(folder);
    if (!parts.isEmpty())
        text += QStringLiteral(" sono stati esportati") + kCrLf + QStringLiteral("il database del negozio") + parts
            + QLatin1Char('.') + kCrLf + kCrLf;
    else
        text += QStringLiteral(" è stato esportato il database del negozio.") + kCrLf + kCrLf;
    const QString code = quoted(folder + QStringLiteral("/code"));
    if (!scripts.isEmpty())
        text += QStringLiteral("Sono stati inoltre esportati i seguenti script:") + kCrLf + kCrLf + scripts + kCrLf
            + QStringLiteral("Eventuali altri script personalizzati se necessario dovranno essere copiati") + kCrLf
            + QStringLiteral("manualmente in ") + code + QLatin1Char('.');
    else
        text += QStringLiteral("Non sono stati invece esportati eventuali script personalizzati: se necessario") + kCrLf
            + QStringLiteral("questi ultimi dovranno essere copiati manualmente in ") + code + QLatin1Char('.');
    return text;
}

void EsportaNegozio(ShopState& state, const QString& program, const EsportaHooks& h)
{
    if (state.CartellaTemplate.isEmpty()) {
        MsgBox(QStringLiteral("Prima di esportare un negozio per Ultrion Desk Client è necessario selezionare un template"),
               MsgIcon::Exclamation);
        return;
    }
    const QString templateFolder = joinPath(program, state.CartellaTemplate);
    if (listFiles(templateFolder).isEmpty()) {
        MsgBox(QStringLiteral("Impossibile accedere al template"), MsgIcon::Exclamation);
        return;
    }

    // Every way out from here puts these back, but for a failed copy of the empty shop.
    const QString box0 = h.txtSetting(0), box1 = h.txtSetting(1);
    const QString sito = state.CartellaSito, script = state.CartellaScript;
    const auto restore = [&] {
        if (h.txtSetting(0) != box0)
            h.setTxtSetting(0, box0);
        if (h.txtSetting(1) != box1)
            h.setTxtSetting(1, box1);
        state.CartellaSito = sito;
        state.CartellaScript = script;
    };

    QString folder = h.scegliCartella(QStringLiteral("Selezionare una cartella vuota:"));
    if (isDriveRoot(folder)) {
        MsgBox(QStringLiteral("La cartella '") + folder
                   + QStringLiteral("' è la root di un disco, e non è consentito esportarvi un negozio"),
               MsgIcon::Exclamation);
        return restore();
    }
    if (folder.isEmpty())
        return restore();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!listFiles(folder).isEmpty()) {
        MsgBox(QStringLiteral("La cartella selezionata non è vuota"), MsgIcon::Exclamation);
        return restore();
    }

    const QString shop = state.CartellaNegozio;
    const bool shopInProgram = sameFolder(shop, program);
    EsportaLayout layout;
    layout.listaScript = listaScript(joinPath(shop, QStringLiteral("code")));
    layout.script = !layout.listaScript.isEmpty() && !shopInProgram;
    layout.tag = fileExists(joinPath(program, QStringLiteral("personal.tag")));
    const QString reply = h.opzioni(layout);
    if (reply.isEmpty())
        return restore();
    const auto chosen = [&reply](char letter) { return reply.contains(QLatin1Char(letter)); };

    if (h.ridisegna)
        h.ridisegna();
    pump();
    if (!folderExists(folder) || CopiaCartella(joinPath(program, QStringLiteral("new")), folder) != 0) {
        MsgBox(kImpossibile, MsgIcon::Exclamation);
        return;
    }

    // From here each copy, deletion or append that fails is skipped.
    for (const QString& sub : { state.CartellaLavoro, QStringLiteral("code"), QStringLiteral("db") })
        copiaAlbero(joinPath(shop, sub), joinPath(folder, sub));
    const QString shoptag = joinPath(folder, QStringLiteral("shoptag.tag"));
    if (fileExists(joinPath(shop, QStringLiteral("shoptag.tag"))))
        (void)copyFile(joinPath(shop, QStringLiteral("shoptag.tag")), shoptag);
    if (chosen('T'))
        copiaAlbero(templateFolder, joinPath(folder, state.CartellaTemplate));
    if (chosen('P'))
        accodaTag(joinPath(program, QStringLiteral("personal.tag")), shoptag);
    if (chosen('L'))
        copiaLingue(state, program, folder);
    const QString code = joinPath(folder, QStringLiteral("code"));
    if (shopInProgram)
        eliminaScript(code); // the program's own scripts
    QString scripts = listaScript(code, shop + QStringLiteral("/code/"));
    if (!scripts.isEmpty() && !chosen('S')) {
        eliminaScript(code);
        scripts.clear();
    }
    for (const char* name : { "mxftp.mdb", "firewall.net", "mxftp.ini" }) {
        const QString from = joinPath(shop, QString::fromLatin1(name));
        if (fileExists(from))
            (void)copyFile(from, joinPath(folder, QString::fromLatin1(name)));
    }

    // The shop's database is copied closed; the same shop is open again afterwards.
    const QString catalogo = folder + state.NomeFileCatalogo;
    bool copiato = false;
    h.conNegozioChiuso([&] { copiato = copiaCatalogo(shop + state.NomeFileCatalogo, catalogo, chosen('R')); });
    if (!copiato) {
        // Not even the empty shop's database stays: the folder must not open as a shop.
        (void)fs::remove(catalogo);
        MsgBox(kImpossibile, MsgIcon::Exclamation);
        return restore();
    }

    MsgBox(riepilogoEsportazione(folder, reply, fileExists(shoptag), scripts), MsgIcon::Information);
    state.AvvioCompletato = true;
    h.personalizza(folder);
    restore();
}

} // namespace mx
