#pragma once
// The state of the open shop. One object, owned by the application and passed to whoever
// needs it (the shop store, the page generators, the windows). Paths use "/" and carry no
// trailing separator. clearOnClose() empties what closing a shop empties and keeps the rest
// (language values, page extension, selective build and the coordination flags of reloads).
#include <QString>
#include <array>
#include <memory>

namespace mx {

class Database;

struct ShopState {
    // The open shop.
    QString CartellaNegozio;                    // shop folder; empty = no shop
    std::shared_ptr<Database> DatabaseNegozio;  // catalog.mdb, open exclusively while the shop is open
    QString CartellaTemplate;                   // "template/<name>", relative to the program folder
    QString CartellaSito;                       // local site work folder (absolute)
    QString CartellaScript;                     // local script work folder (absolute)

    // Fixed names (set at start-up, never cleared).
    QString NomeFileCatalogo = QStringLiteral("/catalog.mdb");
    QString NomeFileSorgente = QStringLiteral("/source.new");
    QString CartellaLavoro = QStringLiteral("work");

    // Languages (kept across a close).
    int NumeroLingue = 0;                       // 1..4
    std::array<QString, 4> NomiLingue;          // module names of languages 1..4
    int LinguaCorrente = 0;                     // editing language 1..4
    int ListinoCorrente = 0;                    // selected price list 0..9

    // Currencies and number formats taken from the settings record.
    QString SimboloValuta1, SimboloValuta2;     // trimmed symbol followed by one blank
    double CambioValuta = 0;
    QString SeparatoreMigliaia, SeparatoreDecimali;
    QString FormatoDecimali1 = QStringLiteral("0"), FormatoDecimali2 = QStringLiteral("0");

    QString EstensionePagine;                   // extension of generated pages (".php")
    bool CostruzioneSelettiva = true;

    qint64 TotaleArticoli = 0;
    qint64 ArticoliReparto = 0;                 // -1 = no department selected

    // Coordination flags.
    bool SpostamentoInCorso = false;
    bool SincroniaFratelli = false;
    bool AvvioCompletato = false;
    bool UscitaUtente = false;
    bool CartelleVerificate = false;
    bool RicaricaSilenziosa = false;
    QString CartellaFTPScelta;
    bool SpedizioniConfermate = false;
    bool SpedizioneCaricata = false;
    bool OpzioniConfermate = false;
    bool InSpedizione = false, InOpzioni = false;

    // Empties what closing the shop empties; the database object is released.
    void clearOnClose();
};

} // namespace mx
