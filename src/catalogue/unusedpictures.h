#pragma once
// The pictures of the shop's picture folder that no picture field of the catalogue names any
// more: the shop's two logos (generale), the department pictures and buttons of every language
// (categorie) and the three product pictures (articoli). No other column, text or file counts.
//
// A file counts as used when a field names it in any letter case (the columns compare without
// regard to case, and the build finds pictures so): the search never offers a named picture.
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace mx {

class Database;

// Every name the picture fields hold, case-folded; empty names left out. Only the first record
// of generale counts. Database errors reach the caller (DbError), also when the shop record
// cannot be read.
QSet<QString> immaginiUsate(Database& db);
// The folded form in which names are compared.
QString chiaveImmagine(const QString& name);

// The names of candidates (in their order) that no field names. progress gets the number of
// names examined so far, after each one.
QStringList immaginiInutilizzate(Database& db, const QStringList& candidates,
                                 const std::function<void(int examined)>& progress = {});

// Deletes the named files of folder, in order. Returns those that could not be deleted (a file
// already gone counts as deleted).
QStringList eliminaImmagini(const QString& folder, const QStringList& names);

} // namespace mx
