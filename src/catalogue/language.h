#pragma once
// The four site languages of a shop and the language view of its tables: every translatable
// column X exists as X, X_l2, X_l3 and X_l4; the language view selects a table with the
// columns of one language under their base names.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>

namespace mx {

class Database;
struct ShopState;

// Language number of a SelectLingua argument: 1..4 as a number; 0, an empty value or ""
// for language 1; "_l2", "_l3", "_l4" (exact) for 2..4. Anything else counts as language 1.
int linguaDaArgomento(const QVariant& language);

// Language number of a file/table suffix: "_l2".."_l4" (exact) give 2..4, anything else 1.
int linguaDaSuffisso(const QString& suffix);

// Suffix of language n: "" for 1 (and 0), "_l2".."_l4" for 2..4.
QString suffissoLingua(int n);

// The SQL text that selects table in language (see linguaDaArgomento); a non-empty clause is
// appended after one blank. Language 1: "SELECT * FROM " + table as passed; languages 2..4:
// the fixed column list of articoli, categorie, opzioni, dettagliop, pagamento or generale
// (table name matched without regard to case).
QString SelectLingua(const QString& table, const QVariant& language, const QString& clause = {});

// The base names of the translatable columns of table (any case) in the order of its language
// view: the column of language n is the base name followed by suffissoLingua(n). Empty for a
// table without translations.
QStringList colonneTradotte(const QString& table);

// Column name of the editing language: "codice" and "id" (any case) unchanged, else the
// name followed by the suffix of state.LinguaCorrente.
QString CampoLingua(const QString& column, const ShopState& state);

// Reads the language names of the one lingue record into state.NomiLingue (Null as empty)
// and sets state.NumeroLingue: languages end at the first empty name from language 2 on.
// Database errors reach the caller as DbError.
void LeggiLingue(Database& db, ShopState& state);
// Writes state.NomiLingue into the lingue record.
void SalvaLingue(Database& db, const ShopState& state);
// Number of languages for four names (the rule LeggiLingue applies).
int contaLingue(const std::array<QString, 4>& names);

} // namespace mx
