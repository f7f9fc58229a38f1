#pragma once
// The rules by which a Gestix category becomes a department and a Gestix product becomes a
// product: keys, codes, titles, the visibility filter and the prices.
#include "platform/db/jettype.h"
#include "platform/db/value.h"
#include "platform/numbers.h"

#include <QString>
#include <array>

namespace mx {

// A number "written without blanks": a whole number in decimal digits, any other number in
// its shortest decimal text. A Null (or a non-number) throws DbError TypeMismatch.
QString numeroSenzaSpazi(const Value& v);

// The department key of a category: "qgx" followed by its Id (category 12: "qgx12").
QString chiaveRepartoGX(const Value& id);

struct TitoloReparto {
    QString titolo;
    QString descrizione;
};
// marker + the first 99 characters of the name; the whole name as the description when it is
// longer than 99 characters, else "". A Null name reads as "".
TitoloReparto titoloRepartoGX(const Value& nome, const QString& marcatore);

// marker + the first 199 characters of the description (Null as "").
QString titoloArticoloGX(const Value& descrizione, const QString& marcatore);

// The product code: Codice, or when it is Null or empty "GX" followed by Id with at least five
// digits (42: "GX00042", 123456: "GX123456").
QString codiceArticoloGX(const Value& codice, const Value& id);

// Whether a product passes the visibility filter: imported when Vista is not one of 1..4 (Null
// included), or when the flag of its value is set.
bool articoloVisibileGX(const Value& vista, const std::array<bool, 4>& flags);

// The imported price: the source value read exactly (a whole number as it is, Currency from its
// ten-thousandths, a Double from its shortest decimal text, a Single from the shortest text of
// the single; Null as 0), with the VAT option plus price × iva / 100 in decimal (iva read the
// same way, Null as 0), rounded half to even to cents. A value of another kind throws DbError
// TypeMismatch, one beyond the currency range NumberOverflow.
Currency prezzoGX(const Value& prezzo, JetType tipoPrezzo, bool conIva, const Value& iva, JetType tipoIva);

} // namespace mx
