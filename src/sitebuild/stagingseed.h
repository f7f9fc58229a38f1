#pragma once
// The staging database sql.mdb of the shop's db folder: made afresh from the shop's empty
// new.mdb by every build and seeded, before the first language, with one row per department
// (categorie) and the codes of the option values that products use (opcodici); at the head of
// every language it receives the option names of that language (opzioni + suffix).
namespace mx {

class BuildSession;
struct ShopState;

// Copies new.mdb of the shop folder over db/sql.mdb. Throws BuildError when it cannot.
void copyEmptyStagingDatabase(const ShopState& shop);
// One staging row per shop department: key, hidden flag, VAT as a fraction, the ten price
// multipliers and the ten barred flags. One transaction, one prepared statement.
void seedStagingDepartments(BuildSession& session);
// The option values with a code whose group some product uses in its first option slot.
void fillOptionCodes(BuildSession& session);
// The option groups that products use, with their name and values in the language being
// built, into opzioni + suffix.
void fillOptionNames(BuildSession& session);

} // namespace mx
