#pragma once
// The shop's work folder replaced by a prepared one together with a change of the shop database
// (an import that brings its pictures). The folder is prepared under a hidden name before the
// change commits; the change's transaction records that folder's number in the database header,
// so the commit itself says whether the folder belongs to the shop. A run that stops between
// the commit and the swap, or in the middle of the swap, is finished by the next load of the
// shop (riparaLavoro); a prepared folder whose change did not commit is removed.
#include <QString>

namespace mx {

class Database;

// Makes a new, empty hidden folder in shopFolder for the files of the next work folder; its
// path, and in numero the number that marks it. "" when no folder could be made.
QString nuovaCartellaLavoro(const QString& shopFolder, quint32* numero);

// Records numero in db's header; call it inside the transaction of the change that the prepared
// folder comes with, so that it commits or rolls back with the change.
void segnaCartellaLavoro(Database& db, quint32 numero);

// Puts the prepared folder in the place of work after the change committed. What emptying work
// of its ordinary files would leave there (sub-folders, hidden files, read-only files, links and
// special files) moves into the new work; the previous files are removed. When the folders
// cannot be swapped, work is emptied of its files and the prepared files are moved into it one
// by one (a file that cannot be moved is skipped). Every entry is reached by its own bytes, so
// that two names that read alike (one in UTF-8, one in the code page) stay two. Never fails.
void sostituisciLavoro(const QString& prepared, const QString& work);

// Finishes or undoes what a stopped swap left in shopFolder: the prepared folder whose number db
// holds takes the place of work (or finishes doing so), a previous work folder moved aside is
// emptied into work, and prepared folders of changes that never committed are removed. Does
// nothing when nothing was left. Never fails.
void riparaLavoro(Database& db, const QString& shopFolder, const QString& workName);

} // namespace mx
