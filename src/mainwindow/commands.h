#pragma once
// The command dispatcher of the main window: every command button, picture button and menu
// entry passes a command number to EseguiComando, which asks for confirmation where data is
// deleted, runs the procedure of the command and refreshes what it changed.
//
// The dispatcher works on the open-shop state and the window's data sources. What it needs of
// the window's widgets (the tree, the build window, the back-office address box) comes through
// ComandiHooks. The department and product procedures, the clipboard, the search, the
// pictures and the option dialog are registered per command number by their owners; every
// command of a control has its procedure (a number without one does nothing).
#include <QString>
#include <functional>
#include <map>

namespace mx {

struct ShopState;
class ShopWindow;
enum class ShopData;

// Whether the back-office command opens an address: only an http or https address with a host
// (an imported record may hold a file:// address or a program's path).
bool indirizzoWeb(const QString& url);

namespace comando {
inline constexpr int ArticoloSu = 0, ArticoloGiu = 1, ArticoloPrima = 2, ArticoloDopo = 3, EliminaArticolo = 4,
                     CopiaArticolo = 5, IncollaArticolo = 6, IncollaReparto = 11, CopiaReparto = 12,
                     CercaArticolo = 21,
                     EspandiTutto = 7, ComprimiTutto = 8, EliminaImmagine1 = 10, EliminaReparto = 13,
                     RepartoDopo = 14, RepartoPrima = 15, RepartoGiu = 16, RepartoSu = 17,
                     EliminaImmagineReparto = 18, Sottoreparto = 20, EliminaImmagine2 = 22, EliminaPulsante = 24,
                     EliminaImmaginePiccola = 27, EliminaLogo = 28, Variante1 = 30, Variante2 = 31,
                     EliminaLogoPiccolo = 33, Variante3 = 34, Variante4 = 35, Costruisci = 50, AggiornaSito = 51,
                     BackOffice = 52;
}

struct ComandiHooks {
    std::function<void()> espandiTutto;          // 7: every node of the tree expanded
    std::function<void()> comprimiTutto;         // 8: every node but the root collapsed
    std::function<bool()> verificaTemplate;      // the template chooser; true when one was chosen
    std::function<void()> costruisci;            // 50: the build window, modally
    std::function<QString()> indirizzoBackOffice; // 52: the text of txtURLbackoffice
    std::function<void()> eliminaReparto;        // 13, after its checks
    std::function<void(const QString& slot)> opzioniArticolo; // 30, 31, 34, 35: options dialog,
                                                              // options panel and grid refresh
    std::function<void()> aggiornaSito;          // 51
    std::function<void(ShopData source, int slot)> mostraImmagine; // the box of a picture slot
                                                                   // after its clear command
};

class Comandi {
public:
    Comandi(ShopState& state, ShopWindow& window, QString programFolder, ComandiHooks hooks);
    Comandi(const Comandi&) = delete; // its procedures hold this object
    Comandi& operator=(const Comandi&) = delete;

    // Registers the procedure of an editing command (0..35) that the dispatcher does not run
    // itself. Commands 0, 1, 16 and 17 run it with SpostamentoInCorso set.
    void registra(int command, std::function<void()> procedure);
    // Whether the command does something: the dispatcher's own procedure (its hook given) or a
    // registered one.
    bool registrato(int command) const;

    void EseguiComando(int command);

    // The option slot of option (1..4) in price list listino (0..9): "1".."4", or the digit,
    // "_" and listino for the other lists ("4_2").
    static QString slotVariante(int option, int listino);

private:
    void eliminaArticolo();
    void eliminaReparto();
    void svuotaImmagine(ShopData source, const char* field);
    void costruisci();
    void backOffice();

    ShopState& m_state;
    ShopWindow& m_window;
    QString m_program;
    ComandiHooks m_hooks;
    std::map<int, std::function<void()>> m_procedure;
};

} // namespace mx
