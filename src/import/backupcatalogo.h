#pragma once
// The numbered backup of the shop database, made before an import changes the catalogue.
#include <QString>

namespace mx {

struct ShopState;

// Copies the shop database (CartellaNegozio + NomeFileCatalogo) byte for byte to a new file
// catalog.NNN of the shop folder and returns its path, or "" when anything failed (the folder
// cannot be read, the database is missing, is no database or is held by another process, the
// copy cannot be written). Shows nothing.
//
// NNN is one more than the number of the backup whose name sorts last (without regard to case)
// among the shop folder's files named "catalog." and anything ending in "." and three digits,
// written with at least three digits: catalog.000 when there is none. A name that is already
// taken (after catalog.999 the computed catalog.1000 is no backup by that rule, so every later
// call computes it again) takes the next free number instead: nothing is ever overwritten. The
// copy is written under a temporary name, synced and renamed, so a failed copy leaves no file.
//
// Precondition: the shop is closed (ShopStore::conNegozioChiuso), since an open shop holds its
// database exclusively.
QString CreaBackupCatalogo(const ShopState& state);

} // namespace mx
