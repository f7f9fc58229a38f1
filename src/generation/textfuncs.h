#pragma once
// Small pure functions that put values into pages and scripts: number texts with the shop's
// separators, the shop's public addresses and identifier, HTML-safe texts, tag stripping,
// cart-safe texts, machine-readable prices and quoting for JavaScript and PHP literals.
// None keeps state; the settings they read are passed in (or read from the "AppIni" settings
// where a function is documented to do so).
#include "platform/text.h"      // trimBlanks, phpString
#include "shop/siteaddress.h"   // SiteURL, ScriptURL

#include <QString>

namespace mx {

struct ShopState;
class Value;
class Currency;

// --- Numbers -------------------------------------------------------------------------------

// A number text written with the regional separators ("1.234,50") rewritten with the shop's
// SeparatoreDecimali and SeparatoreMigliaia. Any "d" or "m" already in the text becomes a
// separator too (the letters mark the separators while they are swapped).
QString SeparatoriNegozio(const QString& numberText, const ShopState& shop);

// A number for scripts and PHP: rounded to the decimals of FormatoDecimali1 (halves away from
// zero), "." as decimal point, no thousands separators (1234.5 -> "1234.50", or "1235"
// without decimals). The Currency form rounds the exact amount.
QString FormatoPrezzo(double value, const ShopState& shop);
QString FormatoPrezzo(Currency value, const ShopState& shop);

// Every "." of a number text becomes the shop's decimal separator (first character of
// SeparatoreDecimali); any "d" already in the text too. With no separator set (no shop open)
// the "." stays.
QString PuntoDecimale(const QString& numberText, const ShopState& shop);

// --- Addresses (SiteURL and ScriptURL: shop/siteaddress.h) -----------------------------------

// The shop identifier: a weighted checksum of SiteURL from its eighth character on, written
// in upper-case hexadecimal, followed by suffix. Throws NumberOverflow when the sum leaves
// the 32-bit signed range (an address of some thousands of characters).
QString HashURL(const QString& url, const QString& folder, const QString& suffix);

// --- Texts ---------------------------------------------------------------------------------

// Whether TestoHTML writes accented letters as entities: the setting "MacCodes" of "AppIni"
// is not exactly "off".
bool accentEntitiesOn();

// Plain text to HTML. A text that already holds markup ("<" and later ">") comes back as it
// is. Otherwise every CR LF becomes "<BR>" and, when accentEntities is true, each of the 62
// Latin-1 letters from U+00C0 to U+00FF (all but the multiplication and division signs)
// becomes its HTML 4 named entity. Ampersands are not escaped. Either way the text never opens
// PHP in the page it goes into (noPhpOpening): the pages are PHP scripts, and shop data must
// never run as code on the server.
QString TestoHTML(const QString& text, bool accentEntities);
// The same, reading "MacCodes" from the settings.
QString TestoHTML(const QString& text);

// The text with every "<?" written "&lt;?": it cannot open PHP (nor a short tag) in a page,
// and a browser shows it as the same characters.
QString noPhpOpening(const QString& text);

// A database field value as HTML: Null gives "", numbers their regional text ("12,5"), then
// TestoHTML.
QString CampoHTML(const Value& value, bool accentEntities);
QString CampoHTML(const Value& value);

// Removes markup: every "<...>" pair from the inside out; a ">" with no "<" before it and a "<"
// with no ">" after it stay.
QString TogliTag(const QString& text);

// A product text made safe for the JavaScript cart, character by character:
// " -> %22, ' -> \', \ -> \\, % -> %25, ; -> ",", [ ] | and the pound sign -> one blank.
QString CodificaCarrello(const QString& text);

// For a JavaScript string literal: a backslash before every double quote and apostrophe.
// Backslashes already in the text are left single.
QString JsVirgolette(const QString& text);

} // namespace mx
