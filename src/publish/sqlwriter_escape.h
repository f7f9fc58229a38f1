#pragma once
// Names and literals made safe for the MySQL scripts.
#include <QString>

namespace mx {

// The MySQL name of a table or column: blanks, TAB, LF and CR become "_", the result is cut to
// 64 characters, and a reserved word (compared without regard to case) gets a leading "_".
QString CorreggiIdentificatore(const QString& name);

// Text escaped for a MySQL string literal: \0 \b \t \Z (Ctrl-Z) \' \" \\ and one "\n" per
// line break (CR, LF, CR LF and LF CR each count as one).
QString EscapeDefault(const QString& text);

// The same escapes, but every LF is "\n" and every CR is "\r" on its own (binary values).
QString EscapeValore(const QString& text);

// Appending forms used by the writers on their output buffer.
void appendEscapedDefault(QString& out, const QString& text);
void appendEscapedValore(QString& out, const QString& text);

} // namespace mx
