#pragma once
// Order-form rules and the order e-mail statements of the generated shop: the JavaScript lines
// that make order fields mandatory and switch on redirection and the cookie check, the shop's
// order e-mail text as PHP or Perl statements that build the mail in $info, and the Perl and
// quote clean-ups of short texts.
#include <QString>

namespace mx {

class SettingsRecord;

// "obbl_rsoc = 1;", "obbl_piva = 1;", "obbl_tel = 1;" for the bits 1, 2, 4 of
// generale.campi_obbligatori and "obbl_magg = 0;" when bit 8 is clear, each after CR LF;
// an unreadable value counts as 8.
QString MakeObbligatori(const SettingsRecord& generale);

// CR LF + "autoredirect = 1;" and CR LF + "checkcookies = 1;" for the settings that are yes
// (no value counts as no).
QString MakeRedirect(const SettingsRecord& generale);

// The order e-mail text as statements appending each line to $info: PHP when bASP, else Perl.
// "" for an empty text; otherwise CR LF, then one statement a line, each ended by CR LF. The
// placeholders <<importo>>, <<codice>>, <<riepilogo>> (any case) become the order's amount,
// code and summary. In the PHP form backslash, dollar and double quote are escaped, so the
// text stays literal inside its string.
QString CreaMail(const QString& sTesto, bool bASP);

// For a double-quoted Perl string: "@" -> "\@", then every double quote -> apostrophe.
QString MakePerl(const QString& titolo);

// Every double quote -> apostrophe.
QString NoVirgolette(const QString& testo);

} // namespace mx
