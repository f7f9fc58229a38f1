#pragma once
// The showcase: its settings in the shop's generale record (alignment, font size, columns,
// fields of the standard cell, link mode) and the template's cell template mrcx_vet.ini.
#include <QString>

namespace mx {

struct Pool;

// Fields of the standard showcase cell, bits of generale.vetopzioni.
enum ShowcaseField : int {
    ShowTitle = 1,
    ShowSubtitle = 2,
    ShowDescription = 4,
    ShowPrice = 8,
    ShowChange = 16,
};
constexpr int kShowcaseFieldCount = 5;

// The five alignment choices of the showcase dialog, with what each stores.
struct ShowcaseAlignment {
    QString vetalign;      // "left", "center", "right"
    QString vetalignstyle; // "", style="float: left", style="float: right"
};
constexpr int kShowcaseAlignmentCount = 5;
// Choice 0..4: "a sinistra", "al centro", "a destra", "immagine a sinistra",
// "immagine a destra". Any other choice gives "center" without style.
ShowcaseAlignment showcaseAlignment(int choice);
// The choice that stored values stand for; -1 for an alignment other than left, center, right.
int showcaseAlignmentChoice(const QString& vetalign, const QString& vetalignstyle);

// The cell template of the language: the whole text of cartellaPoolPagine + "/mrcx_vet.ini"
// (name matched without regard to case) as read; "" when the file is missing, cannot be read,
// or holds nothing but blanks, CR and LF.
QString CaricaVetFile(const QString& cartellaPoolPagine);
// The same from the page pool of the language being built.
QString CaricaVetFile(const Pool& pool);

} // namespace mx
