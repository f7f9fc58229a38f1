#include "mainwindow/ui/buildrunner.h"

#include "sitebuild/ui/frmelabora.h"
#include "mainwindow/ui/frmmain.h"

namespace mx {

void mostraElabora(frmMain& main)
{
    // A new window for every build; the modal display returns when the build has ended and
    // hidden it, and the window goes with this scope.
    frmElabora window(main.state(), main.dataSource(ShopData::Generale), &main, main.programFolder());
    window.exec();
}

} // namespace mx
