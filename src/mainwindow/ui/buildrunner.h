#pragma once
// Command 50's last step: the build window shown modally for one build.
namespace mx {

class frmMain;

// Creates the build window, shows it modally (its first paint starts the build) and releases
// it when the modal display ends, so that every build has a new window.
void mostraElabora(frmMain& main);

} // namespace mx
