#pragma once
// The extension of generated pages and the main window's index-address box.
#include <QString>

namespace mx {

class ShopWindow;

// The page extension of the whole build, always ".php". With a window, refreshes its
// index-address box: empty when the site address is empty, else SiteURL + "/index.php".
QString NomeIndex(ShopWindow* window = nullptr);

// Cleans an extension typed in the build settings: trimmed, lower case, a leading dot, cut at
// the first character that is not a-z or 0-9, at most a dot and five characters; ".htm" when
// nothing is left.
QString PulisciEstensione(const QString& typed);

// Records a typed extension in generale.estensione (the current record of the window's
// settings data source) unless it equals the page extension, and refreshes the index box with
// it. Every failing step is skipped; nothing is shown.
void SalvaEstensione(ShopWindow* window, const QString& typed);

} // namespace mx
