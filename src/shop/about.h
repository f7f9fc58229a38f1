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

// The maker's home page (picture button 3), which also begins the update-check address.
inline constexpr char kSitoProduttore[] = "https://www.mercatix.example/";

// The ten-digit version id of the update check: major and minor as two digits, the revision as
// three (leading zeros), then "001". Ten digits for every version up to 99.99.999.
QString idVersione(const VersioneProgramma& v = kVersioneProgramma);
// The maker's update-check page for the version: kSitoProduttore (without its trailing "/"),
// "/update/checkupdate.php?id=" and idVersione(v).
QString indirizzoAggiornamenti(const VersioneProgramma& v = kVersioneProgramma);

// "Versione " + major + "." + minor + "." + revision + " " (one trailing blank).
QString testoVersione(const VersioneProgramma& v = kVersioneProgramma);

// Sets NomeFileCatalogo, NomeFileSorgente and CartellaLavoro to their fixed values.
void impostaNomiFile(ShopState& state);

} // namespace mx
