#pragma once
// Cart and product-option texts of the generated shop: the cart text of a product, the name
// and the option elements of an option group (stored per language for the server's scripts),
// a complete drop-down of an option group's own fifteen slots, the search key of a text, and
// the two encodings of option codes and texts.
//
// Language arguments are what SelectLingua accepts: 1..4, or "" / "_l2".."_l4".
// Database errors reach the caller as DbError.
#include <QString>
#include <QVariant>

namespace mx {

class Database;
class SettingsRecord;
struct ShopState;

// The cart text of a product: code and title without markup, joined by one blank (the title
// alone when the code is empty), encoded for the cart script.
QString CartArticolo(const QString& sCodice, const QString& sTitolo);

// The search key of a text: its words (letters, digits and the accented vowels, lower case)
// each followed by "##", enclosed in "#" ("Rosso  Fuoco" -> "#rosso##fuoco#"); "" when none.
QString CampoRicerca(const QString& sTesto);

// A value code made safe for the value attribute: % [ ] | ? # = < > written as %XX.
QString InterpretaCodice(const QString& testo);
// A text cleaned of the characters the option values use as separators: "|" becomes a blank,
// ? # = < > and the double quote are removed.
QString StripCodice(const QString& testo);

// How an option list shows price differences (the labels around the amount).
enum class DiffMode { Signs = 0, None = 1, Words = 2, NoPlusSign = 3 };
// The text before a difference of the given sign in a mode (" ( + ", " ( - ", ...).
QString diffPrefix(DiffMode mode, bool negative);

// The shown name of option group numero in a language: up to the first "|", cleaned with
// StripCodice; "" for group 1 (no option). DbError when the group cannot be read.
QString CreaNomeOpzione(const Database& db, qint64 numero, const QVariant& lingua);

// The option elements of group numero's values (table dettagliop) in a language, nome being
// the group's shown name; "" for group 1. generale gives nodiff and showsigns, shop the main
// currency symbol and its decimals. Each value attribute starts with the price difference
// between "<<" and ">>", and a shown difference reads "<<importo>>": both stay as they are in
// the text, which the build stores for the server's scripts.
QString InserisciOpzione(const Database& db, const ShopState& shop, const SettingsRecord& generale,
                         qint64 numero, const QVariant& lingua, const QString& nome);

// A select element named "op" + tipo + contatore with the group's own fifteen slots, prices
// multiplied by scontorep and, when ivacomp, raised by the VAT rate ivarep. Languages 2..4
// carry no slots (their view of opzioni holds only the name): the select has no option.
QString CreaOpzione(const Database& db, const ShopState& shop, const SettingsRecord& generale,
                    qint64 numero, int contatore, int tipo, float scontorep, float ivarep, bool ivacomp,
                    const QVariant& lingua);

} // namespace mx
