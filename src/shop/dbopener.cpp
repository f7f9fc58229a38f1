/*
 * Maps the exclusive flag to an open mode and opens the database.
 */
#include "shop/dbopener.h"

namespace mx {

Database ApriDatabase(const QString& path, bool exclusive)
{
    return Database::open(path, exclusive ? OpenMode::Exclusive : OpenMode::Shared);
}

} // namespace mx
