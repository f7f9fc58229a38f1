/*
 * Reads a payment gateway's files in the shop's code folder and merges its pages into the site
 * folder. readConf finds the gateway folder and reads its conf.ini entries. ReadXpg and
 * ReadXpgAction return the description text and the checkout form's target. Both SetPG overloads
 * go through setPages and differ only in the merge callback: ElaboraFile against a tag database
 * path, or ElaboraRecords against a record in memory. Faults in a single page are reported with
 * message boxes and that page is skipped, while database errors pass through.
 */
#include "generation/gatewaypages.h"

#include "commerce/confini.h"
#include "generation/expander.h"
#include "generation/expander_records.h"
#include "generation/tagparse.h"
#include "generation/textfuncs.h"
#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/textfile.h"
#include "shop/gatewayfiles.h"
#include "shop/shopstate.h"

#include <functional>
#include <optional>

namespace mx {

namespace {

// The entries of the gateway's conf.ini, in file order; nullopt when the name is no plain
// folder name or the file cannot be read.
std::optional<QList<ConfEntry>> readConf(const QString& shopFolder, const QString& gateway)
{
    const std::optional<QString> folder = gatewayFolder(shopFolder, gateway);
    if (!folder)
        return std::nullopt;
    ConfFile conf = mx::readConf(joinPath(*folder, QStringLiteral("conf.ini")));
    // Any state other than Read gives nullopt, which callers turn into an empty result with no
    // message.
    if (conf.state != ConfFile::State::Read)
        return std::nullopt;
    return conf.entries;
}

bool isPageKey(const QString& key)
{
    // The comparisons are exact and case-sensitive, so "PHP" or "php (sel)" names no page.
    return key == QLatin1String("php(default)") || key == QLatin1String("php") || key == QLatin1String("php(sel)");
}

QString pageRefusal(const QString& gateway, const QString& page)
{
    return QStringLiteral("Il nome di pagina \"") + page + QStringLiteral("\" nel file conf.ini del sistema di pagamento \"") + gateway
        + QStringLiteral("\" non è valido: deve essere il nome di un file, senza percorso. La pagina non viene creata.");
}

} // namespace

QString ReadXpg(const ShopState& shop, const QString& nome)
{
    const QString name = trimBlanks(nome);
    // A name of blanks alone gives "" rather than the error marker.
    if (name.isEmpty())
        return QString();
    // The description lies beside the gateway's folder, under the same plain name.
    const std::optional<QString> folder = gatewayFolder(shop.CartellaNegozio, name);
    if (!folder)
        return xpgErrorMarker();
    // For a gateway "X" this reads the file X.xpg that lies beside the folder X.
    const std::optional<QString> text = readTextFile(*folder + QStringLiteral(".xpg"));
    return text ? *text : xpgErrorMarker();
}

QString ReadXpgAction(const ShopState& shop, const QString& nomePG, const QString& lingua)
{
    if (trimBlanks(nomePG).isEmpty())
        return QString();
    const std::optional<QList<ConfEntry>> conf = readConf(shop.CartellaNegozio, nomePG);
    if (!conf)
        return QString();
    // The first line with either key wins: with "action=pay" before "php(default)=x", the result
    // is "pay.php" with the language suffix.
    for (const ConfEntry& e : *conf)
        if (e.key == QLatin1String("php(default)") || e.key == QLatin1String("action"))
            return PutSuffisso(e.value + QStringLiteral(".php"), lingua);
    return QString();
}

namespace {

// SetPG with merge(template, output) for the expander's call.
QString setPages(const ExpanderEnv& env, const QString& nomePG, const QString& lingua,
                 const std::function<int(const QString&, const QString&)>& merge)
{
    if (trimBlanks(nomePG).isEmpty())
        return QString();
    const ShopState& shop = *env.shop;
    // The folder is checked here on its own so that a refused name gets a message; a conf.ini that
    // cannot be read is skipped silently.
    const std::optional<QString> folder = gatewayFolder(shop.CartellaNegozio, nomePG);
    if (!folder) {
        MsgBox(gatewayNameRefusal(nomePG), MsgIcon::Exclamation);
        return QString();
    }
    const std::optional<QList<ConfEntry>> conf = readConf(shop.CartellaNegozio, nomePG);
    if (!conf)
        return QString();

    QString pages;
    for (const ConfEntry& e : *conf) {
        if (!isPageKey(e.key))
            continue;
        const QString page = e.value + QStringLiteral(".php");
        // The value itself must be plain as well as the value with ".php" added.
        if (!isPlainSegment(page) || !isPlainSegment(e.value)) {
            MsgBox(pageRefusal(nomePG, e.value), MsgIcon::Exclamation);
            continue;
        }
        const QString source = joinPath(*folder, page);
        const QString output = joinPath(shop.CartellaSito, PutSuffisso(page, lingua));
        // merged stays 0 when the merge throws, so the page takes the error message below; a
        // TemplateError shows its own message first. Other exceptions, such as DbError, reach the
        // caller.
        int merged = 0;
        try {
            merged = merge(source, output);
        } catch (const TemplateError& e) {
            // A faulty gateway page does not stop the others: its own message, then the one
            // that leaves it out.
            MsgBox(e.message(), MsgIcon::Exclamation);
        } catch (const PageWriteError&) {
        }
        if (merged != 0)
            pages += QLatin1Char('#') + output;
        else
            MsgBox(QStringLiteral("Errore nell'elaborazione del file ") + output, MsgIcon::Exclamation);
    }
    return pages;
}

} // namespace

QString SetPG(const ExpanderEnv& env, const QString& fileDB, const QString& nomePG, const QString& lingua)
{
    return setPages(env, nomePG, lingua, [&](const QString& source, const QString& output) {
        return ElaboraFile(env, fileDB, source, output, 0, QString(), 1);
    });
}

QString SetPG(const ExpanderEnv& env, const TagRecord& page, const QString& nomePG, const QString& lingua)
{
    return setPages(env, nomePG, lingua, [&](const QString& source, const QString& output) {
        // The item list is empty, so only the page record feeds the merge.
        return ElaboraRecords(env, page, {}, source, output, 0, QString(), 1);
    });
}

} // namespace mx
