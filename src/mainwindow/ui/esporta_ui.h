#pragma once
// The shop export of the File menu with its real windows: the folder browser, the options
// dialog frmEsporta and the branding window frmStoPlogo, over the main window's shop.
#include "publish/esportanegozio.h"

namespace mx {

class frmMain;

// The export's hooks on the main window: its work-folder boxes, its repaint, the closed-shop
// hand-over of its shop store, and the real dialogs.
EsportaHooks esportaHooks(frmMain& main);
void comandoEsportaNegozio(frmMain& main);

} // namespace mx
