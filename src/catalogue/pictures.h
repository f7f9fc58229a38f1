#pragma once
// The pictures of the shop's picture folder (the shop folder's work folder): which files are
// pictures, how a picture is read for showing, where a picture sits in its box, how the picture
// chooser fits a picture into its limits and names the files it puts into the folder.
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace mx {

struct ShopState;

// The picture folder of the open shop: its folder, then CartellaLavoro.
QString cartellaImmagini(const ShopState& state);

// Whether a file name is one of the picture patterns "*.bmp;*.jpg;*.gif" (case ignored, as the
// file lists match them: "FOTO.JPG" is one).
bool nomeImmagine(const QString& name);
// The pictures of folder by those patterns, sorted without regard to case; none when the
// folder cannot be read.
QStringList elencoImmagini(const QString& folder);

// Reads a picture file for showing. The decoder works under an allocation limit, so a file
// that claims a huge size is refused instead of exhausting the memory. Null when the file is
// no picture the loader reads.
QImage caricaImmagine(const QString& path);

// A record's picture in the picture folder: the file to read, or nothing. A name that is not
// one plain file name is never looked up (nothing outside the folder is read); the name is
// found without regard to case, as the build finds it.
std::optional<QString> fileImmagine(const QString& folder, const QString& name);

// Where a picture of length size starts in a box of length box: centred when it is smaller,
// at the box's edge (and clipped) otherwise.
int scostamento(int box, int size);

// The fitting of the picture chooser: a picture of size w x h shown within mw x mh when fit is
// set. The width is fitted first, then the height; a picture is never enlarged; the width
// keeps only its whole part, the height its fraction (single precision, as measured).
struct Adattamento {
    int larghezza = 0;
    float altezza = 0;
    bool ridotta = false;
    // The whole pixels the preview takes (at least one in each direction).
    QSize pixel() const;
};
Adattamento adatta(QSize picture, bool fit, int mw, int mh);

// The picture drawn whole into size pixels (stretched, smoothly) over white: the pixels the
// chooser's preview shows and the fitted file holds.
QImage disegnaAdattata(const QImage& picture, QSize size);

// The text a size box of the chooser starts with: the stored setting trimmed, or "180" when it
// is no number or lies outside 5..270.
QString testoMassimo(const QString& stored);

// The name under which the chooser puts name into folder: the lower-cased name reduced to
// a-z, 0-9 and "_" (a trailing "_" and four hex digits of an earlier such name dropped), "_",
// four lower-case hex digits one above the highest already used with that stem and extension,
// and the extension (".jpg" when forceJpg, else the name's own, lower-cased; none without a
// dot). Nothing when "ffff" is already used: the next number would not fit four digits.
std::optional<QString> NomeFileUnivoco(const QString& folder, const QString& name, bool forceJpg);

} // namespace mx
