/*
 * Collects every picture name that the shop's tables reference, folded for case. It then picks the
 * candidate file names not among them and deletes the chosen files from a folder, returning the
 * ones it could not remove.
 */
#include "catalogue/unusedpictures.h"

#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/filesystem.h"

namespace mx {

namespace {

// Skips null and empty cells, so an unset picture column adds no name.
void aggiungi(QSet<QString>& names, const QList<QList<Value>>& rows)
{
    for (const QList<Value>& row : rows)
        for (const Value& v : row)
            if (!v.isNull() && !v.toString().isEmpty())
                names.insert(chiaveImmagine(v.toString()));
}

} // namespace

// Case folding makes "Foto.JPG" and "foto.jpg" count as the same picture.
QString chiaveImmagine(const QString& name) { return name.toCaseFolded(); }

QSet<QString> immaginiUsate(Database& db)
{
    QSet<QString> names;
    // Only the first row of generale is read.
    aggiungi(names, db.query(QStringLiteral("SELECT immagine0, immagine1 FROM generale LIMIT 1")));
    aggiungi(names, db.query(QStringLiteral(
                        "SELECT immagine0, immagine1, immagine1_l2, immagine1_l3, immagine1_l4 FROM categorie")));
    aggiungi(names, db.query(QStringLiteral("SELECT immagine0, immagine1, immagine2 FROM articoli")));
    return names;
}

QStringList immaginiInutilizzate(Database& db, const QStringList& candidates, const std::function<void(int)>& progress)
{
    const QSet<QString> used = immaginiUsate(db);
    QStringList unused;
    int examined = 0;
    for (const QString& name : candidates) {
        // Empty names are never reported. The progress count still rises for every candidate, so
        // it ends at candidates.size().
        if (!name.isEmpty() && !used.contains(chiaveImmagine(name)))
            unused << name;
        if (progress)
            progress(++examined);
    }
    return unused;
}

QStringList eliminaImmagini(const QString& folder, const QStringList& names)
{
    QStringList kept;
    for (const QString& name : names)
        if (!isPlainSegment(name) || !fs::remove(joinPath(folder, name)))
            kept << name;
    return kept;
}

} // namespace mx
