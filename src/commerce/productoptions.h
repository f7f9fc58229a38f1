#pragma once
// The shop's product options (opzioni) and their values (dettagliop), without widgets: what the
// options dialog does to them besides editing a row in place. Duplicating and deleting an
// option are each one transaction (a whole copy or none; an option never loses its values
// while it stays), the preselected value is set in one statement pair, and the translation
// tip reads the stored texts.
#include "platform/entryrules.h"
#include "platform/outcome.h"

#include <QString>
#include <array>

namespace mx {

class Database;
struct ShopState;

// The "none" option: a slot holding it offers no choice.
constexpr qint64 kNessunaVariante = 1;

// The messages of the options dialog's "Elimina".
QString msgNessunaVariante();     // "Non è definita alcuna variante"
QString msgVarianteProtetta();    // "Questa variante non può essere eliminata"
QString msgVarianteUtilizzata();  // "Questa variante è utilizzata in uno o più articoli, ..."
// "Eliminare la variante selezionata ('" + name + "')?"; a Null name (isNull) is one blank.
QString domandaEliminaVariante(const QString& name);

// The usage query: the products that hold the option bound as ?1 in any of the 40 option
// slots of the ten price lists (opzione1..4 and opzione1_1..opzione4_9).
QString sqlUsoVariante();
// True when some product (articoli only; the clipboard table does not count) holds option id.
bool varianteUtilizzata(Database& db, qint64 id);
// Why option id cannot be deleted ("" when it can): no current option (hasOption false),
// option 1, or a product holding it. Database errors reach the caller as DbError.
QString rifiutoEliminaVariante(Database& db, bool hasOption, qint64 id);

// Adds an empty option and returns the number the store gave it (not its row number, which
// differs once the numbers have a gap). Database errors reach the caller as DbError.
qint64 aggiungiVariante(Database& db);

// Copies option sourceId with its names, legacy inline values (a Null text becomes "", a Null
// number 0) and all its values (a Null code, text or mark becomes "", differences as stored)
// into a new option, in one transaction; *newId is its number. A failure leaves both tables
// as they were and comes back as the message to show.
Outcome duplicaVariante(Database& db, qint64 sourceId, qint64* newId);
// Deletes option id and its values in one transaction; a failure leaves both as they were.
Outcome eliminaVariante(Database& db, qint64 id);

// Makes valueId the one preselected value of option opId: every other value's non-empty
// selezionato ("." or blanks of imported values) becomes "", valueId's becomes ".".
// Database errors reach the caller as DbError.
void preselezionaValore(Database& db, qint64 opId, qint64 valueId);

// The translation tip: one line for each shop language other than the editing language, in
// the order 1..4, "<language name>: <text>"; every line but one of language 4 ends with CR LF.
// texts are the four languages' texts (Null read as "").
QString testoTraduzione(const std::array<QString, 4>& texts, const ShopState& state);
// The tip of option id (its four names) and of value id (its four texts), read from the store;
// "" when the record does not exist. Database errors reach the caller as DbError.
QString traduzioneVariante(Database& db, const ShopState& state, qint64 id);
QString traduzioneValore(Database& db, const ShopState& state, qint64 id);

// The values grid's columns: 0 codice, 1..4 testo..testo_l4, 5 prezzo, 6 peso, 7 selezionato.
constexpr int kColPrezzo = 5, kColPeso = 6, kColSel = 7;
// The field of the values grid's column (0..7).
QString campoValore(int column);
// What a key typed into a values cell does: price and weight take digits, backspace, one
// decimal separator (a typed "." becomes it) and one "-"; the mark column takes nothing; code
// and texts take every key.
KeyOutcome tastoValore(int column, const QString& cellText, QChar key);

} // namespace mx
