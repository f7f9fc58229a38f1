/*
 * Builds the fixed tables of the getting-started guide from literal control names: the nine steps
 * in button order, and the lists of every text box and command button a step may highlight. The
 * step table is a function-local static, built once on first call and returned by reference.
 */
#include "shop/intro.h"

namespace mx {

namespace {

// Reads each C string as UTF-8 into a QStringList; an empty list gives an empty result.
QStringList nomi(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << QString::fromUtf8(n);
    return out;
}

} // namespace

const QList<PassoGuida>& passiGuida()
{
    // The last two steps have no tab and no controls; only their picture value, 1 then 2, picks
    // the highlighted button. Four steps share the kInternet tab, each covering its own group of
    // boxes.
    static const QList<PassoGuida> steps {
        { QStringLiteral("kReparti"), nomi({ "cmdButton_14", "cmdButton_15", "cmdButton_20" }), true, 0,
          QStringLiteral("Se desideri, aggiungi uno o più reparti (oppure sottoreparti) posizionandoti nella relativa "
                         "scheda") },
        { QStringLiteral("kArticoli"), nomi({ "cmdButton_2", "cmdButton_3" }), true, 0,
          QStringLiteral("Nel reparto selezionato puoi aggiungere articoli") },
        { QStringLiteral("kSito"), nomi({ "txtEmailOrdini" }), false, 0,
          QStringLiteral("Inserisci il tuo indirizzo e-mail: qui riceverai gli ordini del negozio") },
        { QStringLiteral("kInternet"), nomi({ "txtUsername", "txtPassword", "txtFolderFTP", "txtFolderCGI", "txtHost" }),
          false, 0,
          QStringLiteral("Completa tutti i campi con i parametri necessari per accedere via FTP al tuo spazio web") },
        { QStringLiteral("kInternet"), nomi({ "txtDb_0", "txtDb_1", "txtDb_2", "txtDb_3" }), false, 0,
          QStringLiteral("Inserisci i parametri per l'accesso al database MySql che ti ha fornito il provider") },
        { QStringLiteral("kInternet"), nomi({ "txtDb_5", "txtDb_6" }), false, 0,
          QStringLiteral("Scegli un nome utente e una password per proteggere il BackOffice") },
        { QStringLiteral("kInternet"), nomi({ "txtCartella", "txtCGI", "txtURL" }), false, 0,
          QStringLiteral("Ora inserisci l'URL del tuo sito e le cartelle in cui sono raggiungibili via web il negozio "
                         "e il BackOffice") },
        { QString(), {}, false, 1,
          QStringLiteral("E' giunto il momento di costruire il negozio... Premi l'apposito tasto della barra "
                         "superiore") },
        { QString(), {}, false, 2,
          QStringLiteral("Infine, trasferisci il negozio sul server con il client FTP integrato e aggiorna il "
                         "database") },
    };
    return steps;
}

// The same fifteen text boxes the steps name, in a different order.
QStringList caselleGuida()
{
    return nomi({ "txtEmailOrdini", "txtUsername", "txtPassword", "txtFolderFTP", "txtFolderCGI", "txtHost",
                  "txtCartella", "txtCGI", "txtURL", "txtDb_0", "txtDb_1", "txtDb_2", "txtDb_3", "txtDb_5",
                  "txtDb_6" });
}

// The five command buttons of the first two steps, in a different order.
QStringList pulsantiGuida() { return nomi({ "cmdButton_2", "cmdButton_3", "cmdButton_14", "cmdButton_15", "cmdButton_20" }); }

} // namespace mx
