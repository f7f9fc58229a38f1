#pragma once
// The upgrade that every load of a shop runs on the closed database: it renumbers the order
// values of products and departments, adds the settings columns older shops lack, stamps the
// format version, adds one column to the empty tag database and brings the gateway script files
// up to date. It opens the databases shared and leaves them closed.
#include <QString>

namespace mx {

// The format version this program writes, and the range of versions it accepts as its own.
inline constexpr int kVersioneDatabase = 1002;
inline constexpr int kVersioneMinima = 1000;
inline constexpr int kVersioneMassima = 1099;
inline bool versioneAccettata(qint64 v) { return v >= kVersioneMinima && v <= kVersioneMassima; }

enum class UpgradeResult {
    Upgraded, // renumbered, columns and version written, script steps run
    Refused,  // the database is of another format version (or has none): nothing touched
    Failed,   // the database could not be opened or renumbered: nothing touched
};

// The token list a new p3p column receives.
inline constexpr const char* kP3pPredefinito = "ALL CUR ADM CONi PHY ONL UNI PUR COM NAV INT OUR STP";

// The first value the upgrade writes into the settings record when it creates the column (p3p
// and showsigns; every other column keeps its default). A shop converted from a database that
// lacks such a column gets the same.
class Database;
void PrimoValoreGenerale(Database& db, const QString& column);

// Upgrades shopFolder, taking the current gateway files from programFolder/new/code. Never
// shows a message. A database that cannot be opened or renumbered gives Failed (the load meets
// the problem again when it opens the database itself). After that, a column that exists is
// left alone and a missing source.new skips its step, but any other database error is thrown
// (DbError) for the load's handler. A gateway file that cannot be copied leaves code/ve.dat as
// it was, so the step runs again at the next load.
UpgradeResult AggiornaDatabase(const QString& shopFolder, const QString& programFolder);

// The renumbering alone (one transaction): products by department, order and key, departments
// by level, order and counter get 100, 105, 110 ... Throws DbError; nothing changes on failure.
void RinumeraOrdinamenti(Database& db);

} // namespace mx
