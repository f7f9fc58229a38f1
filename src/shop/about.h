#pragma once
// The splash and About window's values: the program's version as its label shows it, and the
// fixed file names that every load of the window sets in the open-shop state.
#include <QString>

namespace mx {

struct ShopState;

struct VersioneProgramma {
    int major, minor, revision;
};
// The program's own version (that of the script code it installs in every shop).
inline constexpr VersioneProgramma kVersioneProgramma { 1, 0, 8 };

// "Versione " + major + "." + minor + "." + revision + " " (one trailing blank).
QString testoVersione(const VersioneProgramma& v = kVersioneProgramma);

// Sets NomeFileCatalogo, NomeFileSorgente and CartellaLavoro to their fixed values.
void impostaNomiFile(ShopState& state);

} // namespace mx
