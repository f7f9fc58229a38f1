#pragma once
// The staging database sql.mdb of the shop's db folder: made afresh from the shop's empty
// new.mdb by every build and seeded, before the first language, with one row per department
// (categorie) and the codes of the option values that products use (opcodici); at the head of
// every language it receives the option names of that language (opzioni + suffix).
#include <QByteArray>
#include <QList>
#include <QSet>

namespace mx {

struct BuildSettings;
class Database;
class LanguageSession;
struct ShopState;

// Copies new.mdb of the shop folder over db/sql.mdb. Throws BuildError when it cannot.
void copyEmptyStagingDatabase(const ShopState& shop);
// One staging row per shop department: key, hidden flag, VAT as a fraction, the ten price
// multipliers and the ten barred flags. One transaction, one prepared statement. Returns the
// digest of the rows.
QByteArray seedStagingDepartments(const ShopState& shop, const BuildSettings& settings);
// The option values with a code whose group some product uses in its first option slot.
// Returns the digest of the table's rows.
QByteArray fillOptionCodes(const ShopState& shop);
// The option groups the products use, slot by slot and price list by price list, each
// column's groups in the order the products first use them (all products, out of catalogue too).
QList<QList<qint64>> optionGroupsInUse(Database& shopDb);
// The option groups that products use, with their name and values in the language being
// built, into opzioni + suffix (through the build's staging writer).
void fillOptionNames(LanguageSession& session);

} // namespace mx
