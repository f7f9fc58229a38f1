/*
 * Keeps the build's page extension fixed at .php and the main window's index-address box in step
 * with it, while cleaning and storing an extension typed into the settings record. NomeIndex and
 * SalvaEstensione both end in the same address refresh.
 */
#include "shop/pageextension.h"

#include "platform/db/datasource.h"
#include "shop/shopwindow.h"

namespace mx {

namespace {

const QString kPagina = QStringLiteral(".php");

void aggiornaIndirizzo(ShopWindow* window, const QString& extension)
{
    if (!window)
        return;
    // An empty site address clears the box rather than showing a bare /index path.
    window->setTxtURLNegozio(window->txtURL().isEmpty() ? QString()
                                                        : window->SiteURL() + QStringLiteral("/index") + extension);
}

} // namespace

QString NomeIndex(ShopWindow* window)
{
    aggiornaIndirizzo(window, kPagina);
    return kPagina;
}

QString PulisciEstensione(const QString& typed)
{
    const QString empty = QStringLiteral(".htm");
    // Blanks only, as the program always trimmed them (a tab stays and cuts the text below).
    qsizetype from = 0, to = typed.size();
    while (from < to && typed[from] == QLatin1Char(' '))
        ++from;
    while (to > from && typed[to - 1] == QLatin1Char(' '))
        --to;
    // Example: "Htm?x" trims and lowers to "htm?x", gains the dot as ".htm?x", and is cut at "?"
    // to ".htm".
    QString ext = typed.mid(from, to - from).toLower();
    if (!ext.startsWith(QLatin1Char('.')))
        ext.prepend(QLatin1Char('.'));
    if (ext == QLatin1String("."))
        return empty;
    for (qsizetype i = 1; i < ext.size(); ++i) {
        const QChar c = ext[i];
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))) {
            ext.truncate(i);
            break;
        }
    }
    if (ext == QLatin1String("."))
        return empty;
    return ext.left(6);
}

void SalvaEstensione(ShopWindow* window, const QString& typed)
{
    const QString ext = PulisciEstensione(typed);
    // A typed extension equal to .php is not stored; the NomeIndex call has already refreshed the
    // box.
    if (ext == NomeIndex(window))
        return;
    if (window) {
        DataSource& generale = window->dataSource(ShopData::Generale);
        if (generale.setField(QStringLiteral("estensione"), ext))
            generale.updateRecord();
    }
    aggiornaIndirizzo(window, ext);
}

} // namespace mx
