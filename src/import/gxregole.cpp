/*
 * Turns category and product records into department keys, titles, product codes and prices.
 * Prices are computed exactly in decimal: each source value becomes a Decimale (sign, digit
 * string, scale) through daTesto, piu and per combine these on digit strings, and inCentesimi
 * rounds half to even to cents and builds the Currency from ten-thousandths. Values of the wrong
 * kind throw DbError and prices out of range throw NumberOverflow.
 */
#include "import/gxregole.h"

#include "platform/db/dberror.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace mx {

namespace {

DbError nonNumero(const Value& v)
{
    return DbError(DbErrorKind::TypeMismatch, QStringLiteral("not a number: ") + describe(v));
}

// The shortest text that reads back as the same double (or single): "1.125", "1e-07".
template <typename T>
std::string piuBreve(T v)
{
    // std::to_chars without a format gives the shortest round-trip text, and 64 characters hold
    // any float or double.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// An exact decimal: (-1)^negativo × cifre × 10^-scala; cifre are decimal digits without
// leading zeros ("" is 0).
struct Decimale {
    bool negativo = false;
    std::string cifre;
    int scala = 0;
};

void normalizza(std::string& d)
{
    // Strips leading zeros; an all-zero string becomes "", which is how zero is held.
    const size_t first = d.find_first_not_of('0');
    d.erase(0, first == std::string::npos ? d.size() : first);
}

// Reads "[-]digits[.digits][e[+-]digits]".
Decimale daTesto(const std::string& t)
{
    Decimale d;
    size_t i = 0;
    // A '+' is accepted and skipped; only '-' sets negativo.
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        d.negativo = t[i++] == '-';
    int esponente = 0;
    bool decimali = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        // Each digit after the point raises the scale: "1.125" gives cifre "1125", scala 3.
        if (c >= '0' && c <= '9') {
            d.cifre += c;
            if (decimali)
                ++d.scala;
        } else if (c == '.') {
            decimali = true;
        } else if (c == 'e' || c == 'E') {
            // The exponent ends the scan: "1e-07" gives cifre "1", esponente -7, so scala 0 - (-7)
            // = 7.
            esponente = std::stoi(t.substr(i + 1));
            break;
        }
    }
    d.scala -= esponente;
    // A positive exponent becomes trailing zeros so that scala never goes below 0, which allinea
    // needs: "1.5e3" gives scala 1 - 3 = -2, so cifre "1500", scala 0.
    if (d.scala < 0) {
        d.cifre.append(size_t(-d.scala), '0');
        d.scala = 0;
    }
    normalizza(d.cifre);
    return d;
}

Decimale leggi(const Value& v, JetType tipo)
{
    switch (v.type()) {
    // Null reads as zero: no digits.
    case Value::Type::Null: return {};
    case Value::Type::Int: return daTesto(std::to_string(v.toInt()));
    case Value::Type::Currency: {
        // The raw count of ten-thousandths is read as a whole number, then given scale 4: raw
        // 12345 is 1.2345.
        Decimale d = daTesto(std::to_string(v.toCurrency().raw()));
        d.scala = 4;
        return d;
    }
    case Value::Type::Double: {
        const double x = v.toDouble();
        if (!std::isfinite(x))
            throw nonNumero(v);
        // A Single is read from the float's shortest text, so a stored 0.1 reads as 0.1 and not as
        // the wider double's expansion; a float widened to double converts back exactly.
        return daTesto(tipo == JetType::Single ? piuBreve(float(x)) : piuBreve(x));
    }
    default: throw nonNumero(v);
    }
}

int confronta(const std::string& a, const std::string& b)
{
    // Digit strings have no leading zeros, so a longer one is larger; equal lengths compare by
    // character.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string somma(const std::string& a, const std::string& b)
{
    std::string r;
    int riporto = 0;
    // Adds from the right, inserting each digit at the front; the loop runs on while a carry
    // remains.
    for (size_t i = 0; i < std::max(a.size(), b.size()) || riporto; ++i) {
        const int x = (i < a.size() ? a[a.size() - 1 - i] - '0' : 0) + (i < b.size() ? b[b.size() - 1 - i] - '0' : 0)
            + riporto;
        r.insert(r.begin(), char('0' + x % 10));
        riporto = x / 10;
    }
    normalizza(r);
    return r;
}

// a - b for a >= b.
std::string differenza(const std::string& a, const std::string& b)
{
    std::string r = a;
    int prestito = 0;
    // Subtracts digit by digit with a borrow; it needs a >= b, as piu ensures.
    for (size_t i = 0; i < r.size(); ++i) {
        const size_t p = r.size() - 1 - i;
        int x = (r[p] - '0') - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0) - prestito;
        prestito = x < 0;
        r[p] = char('0' + (x + 10) % 10);
    }
    normalizza(r);
    return r;
}

std::string prodotto(const std::string& a, const std::string& b)
{
    // An empty string is zero, so the product is zero.
    if (a.empty() || b.empty())
        return {};
    // Digit i of a times digit j of b, both counted from the left, lands at i + j + 1; a.size() +
    // b.size() places hold any product.
    std::vector<int> r(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            r[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    // Carries run from right to left; the leading place receives the last carry.
    for (size_t k = r.size() - 1; k > 0; --k) {
        r[k - 1] += r[k] / 10;
        r[k] %= 10;
    }
    std::string s;
    for (int x : r)
        s += char('0' + x);
    normalizza(s);
    return s;
}

// Raises the scale by appending zeros; scala must be at least d.scala. Zero stays "".
Decimale allinea(Decimale d, int scala)
{
    if (!d.cifre.empty())
        d.cifre.append(size_t(scala - d.scala), '0');
    d.scala = scala;
    return d;
}

Decimale piu(Decimale a, Decimale b)
{
    // Both operands are brought to the larger scale. With equal signs the magnitudes are added;
    // otherwise the smaller is taken from the larger and the result takes the larger one's sign. A
    // zero result may keep a sign, but it has no digits and reads as 0 in inCentesimi.
    const int scala = std::max(a.scala, b.scala);
    a = allinea(a, scala);
    b = allinea(b, scala);
    Decimale r;
    r.scala = scala;
    if (a.negativo == b.negativo) {
        r.cifre = somma(a.cifre, b.cifre);
        r.negativo = a.negativo;
    } else if (confronta(a.cifre, b.cifre) >= 0) {
        r.cifre = differenza(a.cifre, b.cifre);
        r.negativo = a.negativo;
    } else {
        r.cifre = differenza(b.cifre, a.cifre);
        r.negativo = b.negativo;
    }
    return r;
}

Decimale per(const Decimale& a, const Decimale& b)
{
    // The sign is the exclusive or of the signs, and the scales add.
    return { a.negativo != b.negativo, prodotto(a.cifre, b.cifre), a.scala + b.scala };
}

// Rounds to cents, halves to even.
Currency inCentesimi(const Decimale& d)
{
    std::string cifre = d.cifre;
    // taglio is the number of digits below cents; when it is 0 or less, zeros are appended to
    // reach scale 2.
    const int taglio = d.scala - 2;
    if (taglio <= 0) {
        if (!cifre.empty())
            cifre.append(size_t(-taglio), '0');
    } else {
        // Leading zeros are padded so that one digit stays above the cut: 0.015 (cifre "15", scala
        // 3) keeps "1" and drops "5"; 1 is odd, so it becomes 2, which is 0.02. The same steps
        // take 0.005 to 0.00.
        if (cifre.size() < size_t(taglio) + 1)
            cifre.insert(0, size_t(taglio) + 1 - cifre.size(), '0');
        const std::string resto = cifre.substr(cifre.size() - size_t(taglio));
        cifre.erase(cifre.size() - size_t(taglio));
        // Any non-zero digit after the first one dropped puts the rest above a half, so it rounds
        // up whatever the parity.
        const bool oltre = resto.find_first_not_of('0', 1) != std::string::npos;
        const bool pari = (cifre.back() - '0') % 2 == 0;
        if (resto[0] > '5' || (resto[0] == '5' && (oltre || !pari)))
            cifre = somma(cifre, "1");
        normalizza(cifre);
    }
    // Cents times 100 ten-thousandths must fit in 64 bits.
    if (cifre.size() > 17 || (cifre.size() == 17 && cifre > "92233720368547758"))
        throw NumberOverflow("price beyond the currency range");
    // No digits means zero.
    const qint64 centesimi = cifre.empty() ? 0 : std::stoll(cifre);
    return Currency::fromRaw((d.negativo ? -centesimi : centesimi) * 100);
}

} // namespace

QString numeroSenzaSpazi(const Value& v)
{
    switch (v.type()) {
    case Value::Type::Int:
    case Value::Type::Double:
    // The three number kinds use their own text; Null and every other kind throw.
    case Value::Type::Currency: return v.toString();
    default: throw nonNumero(v);
    }
}

QString chiaveRepartoGX(const Value& id) { return QStringLiteral("qgx") + numeroSenzaSpazi(id); }

TitoloReparto titoloRepartoGX(const Value& nome, const QString& marcatore)
{
    const QString testo = nome.toString();
    TitoloReparto t;
    // A name longer than 99 characters is also kept whole as the description.
    if (testo.size() > 99)
        t.descrizione = testo;
    t.titolo = marcatore + testo.left(99);
    return t;
}

QString titoloArticoloGX(const Value& descrizione, const QString& marcatore)
{
    return marcatore + descrizione.toString().left(199);
}

QString codiceArticoloGX(const Value& codice, const Value& id)
{
    const QString c = codice.toString();
    if (!c.isEmpty())
        return c;
    if (id.isNull())
        return QStringLiteral("GX");
    // The sign goes before the zero padding: -42 gives "GX-00042", 42 gives "GX00042".
    const qint64 n = id.toInt();
    return QStringLiteral("GX") + (n < 0 ? QStringLiteral("-") : QString())
        + QStringLiteral("%1").arg(n < 0 ? -n : n, 5, 10, QLatin1Char('0'));
}

bool articoloVisibileGX(const Value& vista, const std::array<bool, 4>& flags)
{
    // Anything that is not a number, Null included, is imported.
    if (!vista.isNumber())
        return true;
    // Only the values 1 to 4 choose a flag; any other number, such as 7, is imported.
    for (int v = 1; v <= 4; ++v)
        if (vista == Value(v))
            return flags[v - 1];
    return true;
}

Currency prezzoGX(const Value& prezzo, JetType tipoPrezzo, bool conIva, const Value& iva, JetType tipoIva)
{
    Decimale p = leggi(prezzo, tipoPrezzo);
    if (conIva) {
        // price + price × iva / 100 = price × (100 + iva) / 100
        Decimale fattore = piu(daTesto("100"), leggi(iva, tipoIva));
        p = per(p, fattore);
        p.scala += 2;
    }
    return inCentesimi(p);
}

} // namespace mx
