#pragma once
// Command 51 of the main window with its real windows: the notice, the publishing options
// dialog and the publishing window over the open shop.
namespace mx {

class frmMain;

void comandoAggiornaSito(frmMain& main);

} // namespace mx
