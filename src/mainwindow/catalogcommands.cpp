/*
 * Puts the catalogue's move, insert and clipboard commands on a Comandi, each wrapped by
 * conMessaggio, which catches a DbError and shows the command's own message followed by the
 * error's text. Each table pairs a command number with either a type and direction for
 * SpostaElemento or a procedure pointer. The lambdas capture state, view and clipboard by
 * reference, so these must outlive the Comandi they are registered on. eliminazioneReparto does
 * not register its procedure: it returns the wrapped deletion for the dispatcher's hook.
 */
#include "mainwindow/catalogcommands.h"

#include "catalogue/clipboard.h"
#include "catalogue/structure.h"
#include "mainwindow/commands.h"
#include "platform/db/dberror.h"
#include "platform/interaction.h"

namespace mx {

namespace {

// Only DbError is caught: any other exception leaves the wrapped command. text is kept as a bare
// pointer, which holds here because every caller passes a string literal.
std::function<void()> conMessaggio(const char* text, std::function<void()> procedure)
{
    return [text, procedure = std::move(procedure)] {
        try {
            procedure();
        } catch (const DbError& e) {
            MsgBox(QString::fromUtf8(text) + e.message(), MsgIcon::Exclamation);
        }
    };
}

} // namespace

void registraComandiCatalogo(Comandi& comandi, ShopState& state, VistaCatalogo& vista)
{
    const char* articolo = "Impossibile spostare l'articolo:\n";
    const char* reparto = "Impossibile spostare il reparto:\n";
    const struct {
        // tipo 0 is the product and 1 the department; direzione is -1 for the Su commands and 1
        // for the Giu ones, as the table below pairs them.
        int command, tipo, direzione;
        const char* text;
    } moves[] = { { comando::ArticoloSu, 0, -1, articolo },
                  { comando::ArticoloGiu, 0, 1, articolo },
                  { comando::RepartoGiu, 1, 1, reparto },
                  { comando::RepartoSu, 1, -1, reparto } };
    for (const auto& m : moves)
        comandi.registra(m.command, conMessaggio(m.text, [&state, &vista, m] {
                             SpostaElemento(state, vista, m.tipo, m.direzione);
                         }));

    const char* nuovoArticolo = "Impossibile aggiungere l'articolo:\n";
    const char* nuovoReparto = "Impossibile aggiungere il reparto:\n";
    const struct {
        int command;
        void (*procedure)(ShopState&, VistaCatalogo&);
        const char* text;
    } inserts[] = { { comando::ArticoloPrima, InserisciArticoloPrima, nuovoArticolo },
                    { comando::ArticoloDopo, InserisciArticoloDopo, nuovoArticolo },
                    { comando::RepartoDopo, InserisciRepartoDopo, nuovoReparto },
                    { comando::RepartoPrima, InserisciRepartoPrima, nuovoReparto },
                    { comando::Sottoreparto, InserisciSottoreparto, nuovoReparto } };
    for (const auto& i : inserts)
        comandi.registra(i.command, conMessaggio(i.text, [&state, &vista, p = i.procedure] { p(state, vista); }));
}

void registraComandiAppunti(Comandi& comandi, ShopState& state, VistaCatalogo& vista, VistaAppunti& appunti)
{
    const struct {
        int command;
        void (*procedure)(ShopState&, VistaCatalogo&, VistaAppunti&);
        const char* text;
    } commands[] = { { comando::CopiaArticolo, CopiaArticolo, "Impossibile copiare l'articolo:\n" },
                     { comando::IncollaArticolo, IncollaArticoli, "Impossibile incollare gli articoli:\n" },
                     { comando::IncollaReparto, IncollaReparto, "Impossibile incollare il reparto:\n" },
                     { comando::CopiaReparto, CopiaReparto, "Impossibile copiare il reparto:\n" } };
    // CopiaArticolo and CopiaReparto write only the clipboard view, yet they take the same
    // wrapper, so a database failure while reading is reported in the same way.
    for (const auto& c : commands)
        comandi.registra(c.command, conMessaggio(c.text, [&state, &vista, &appunti, p = c.procedure] {
                             p(state, vista, appunti);
                         }));
}

std::function<void()> eliminazioneReparto(ShopState& state, VistaCatalogo& vista)
{
    return conMessaggio("Impossibile eliminare il reparto:\n", [&state, &vista] { EliminaReparto(state, vista); });
}

} // namespace mx
