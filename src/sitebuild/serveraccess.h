#pragma once
// The settings the build merges into the server scripts so that they reach the shop's database
// and let the owner into the back office: db_hostname, db_username, db_password, db_dbname,
// bo_username and bo_password of the settings record. Scripts built with other values than the
// saved ones cannot reach the database, so the site update first compares what the last build
// merged, as the page records of its tag database (source.mdb) keep it, with the saved record.
#include <QString>
#include <QStringList>

namespace mx {

class DataSource;
class Value;

// The fields, in the order the build merges them.
const QStringList& serverAccessFields();
// A field's value as the page records hold it: quoted for the scripts' strings.
QString serverAccessTag(const Value& value);

enum class BuiltServerAccess {
    Same,      // the last build merged the saved values
    Changed,   // at least one value differs: the shop must be built again
    Unreadable // no tag database, or no page record in it: nothing tells what the build merged
};

// Compares the first page record of the shop's tag database with the current record of the
// settings data source.
BuiltServerAccess compareBuiltServerAccess(const QString& shopFolder, const DataSource& generale);

} // namespace mx
