#pragma once
// The Gestix editions the import knows, the import options string that the options dialogs
// write and the engines read, and the options files gx.ini and gx3.ini of the shop folder
// (docs/formats.md).
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace mx {

// One edition of the invoicing program. Its settings file is that of its application name
// (platform/settings.h: impostazioneProgramma).
struct EdizioneGX {
    int indice;          // 0..5, the edition chooser's reply
    QString testo;       // the chooser's line
    QString applicazione; // settings application name
    bool multiazienda;   // the database named by the settings is the company register
    bool gestix3;        // Gestix 3 (11 option positions, visibility filter) or Gestix 2 (7)
};

// The six editions in the chooser's order.
const QList<EdizioneGX>& edizioniGX();
// The edition of a chooser reply "0".."5" (exactly one digit); nullopt for anything else.
std::optional<EdizioneGX> edizioneGX(const QString& risposta);

// The database path an edition's settings hold (section and key "pathRete"); "" when missing.
QString pathReteGX(const QString& applicazione);

// What the options dialog's controls hold when OK is clicked. Every value is written as its
// decimal text, whatever it is (a combo box without a selection has index -1).
struct ControlliOpzioniGX {
    int contrassegna = 1;  // chkContrassegna
    int prezzo = 0;        // cboPrezzo list index
    int offerta = 0;       // cboOfferta list index
    int iva = 0;           // chkIva
    bool importa = true;   // optAggiornamento element 0 selected
    int backup = 1;        // chkBackup
    std::array<int, 4> vista { 1, 1, 0, 0 }; // chkVista 0..3 (Gestix 3 only)
    int listino = -1;      // cboListino list index (1..10 once accepted)
};

// The options string: positions 1..6 (marker, price source, offer source, VAT, update,
// backup), for Gestix 3 the four visibility flags, then the destination price list.
QString costruisciOpzioniGX(const ControlliOpzioniGX& c, bool gestix3);

// The numeric value of character pos (from 1) of text: 0..9 for a digit, 0 when the character
// is missing or not a digit.
int valoreCarattere(const QString& text, int pos);

// The options as the engines read them.
struct OpzioniGX {
    QString marcatore;       // "*" when position 1 is "1", else ""
    QString campoPrezzo;     // "Vendita" + character 2 (as it is)
    QString campoOfferta;    // "Vendita" + (value 3 - 1); empty when that is "Vendita0"
    bool iva = false;        // value 4 other than 0
    bool aggiorna = false;   // value 5 above 0
    bool backup = false;     // value 6 other than 0
    std::array<bool, 4> vista { false, false, false, false }; // values 7..10 above 0 (Gestix 3)
    QString suffissoListino; // "" for list 1, "1".."9" for lists 2..10
};
OpzioniGX leggiOpzioniGX(const QString& opzioni, bool gestix3);

// The options file of a family in the shop folder: gx3.ini for Gestix 3, gx.ini for Gestix 2.
QString fileOpzioniGX(const QString& cartellaNegozio, bool gestix3);
// Its first line; "" when the file is missing, unreadable or empty.
QString primaRigaOpzioniGX(const QString& cartellaNegozio, bool gestix3);
// Replaces it, atomically, by the options string and CR LF. False when it could not be written.
bool salvaOpzioniGX(const QString& cartellaNegozio, bool gestix3, const QString& opzioni);

} // namespace mx
