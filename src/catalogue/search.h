#pragma once
// The product search: the condition on one column of articoli in the editing language, with
// the pattern bound, never written into the SQL text, and matched by jetlike(value, pattern),
// a function this module registers on the shop's connection.
//
// jetlike is the LIKE of the search: "*" any run of characters, "?" any one, "#" one digit,
// "[...]" one character of a class ("[!...]" not of it, ranges "a-z"), everything else itself;
// letters compare without regard to case, the accented ones included (è matches È). A Null
// value matches nothing.
//
// The text sought keeps "*" and "?" as wildcards; every other character stands for itself (a
// "[" or "#" in the text is no pattern), an apostrophe included.
#include "platform/db/value.h"

#include <QList>
#include <QString>

namespace mx
{

class Database;
struct ShopState;

// Registers jetlike on the connection of db (again, harmlessly, when it is there already).
void registraJetLike(Database& db);
// Whether value matches a pattern of jetlike.
bool jetLike(const QString& value, const QString& pattern);
// The text as a pattern of itself: "[" and "#" enclosed in a class, "*" and "?" kept.
QString motivoTesto(const QString& text);

struct Ricerca {
    QString sql; // the record source: codice, titolo, sottotitolo of the language, ...
    QList<Value> params; // the bound patterns
};
// The search of text (trimmed) in column (the base name: "codice", "titolo", "sottotitolo",
// "descrizione", "note") of the editing language, anywhere or as a whole word: between two
// characters that are not letters or digits, at the start followed by one, or at the end after
// one. The products in department-key order, in their shop order within a department.
Ricerca sqlRicerca(const ShopState& state, const QString& column, const QString& text, bool parola);

} // namespace mx
