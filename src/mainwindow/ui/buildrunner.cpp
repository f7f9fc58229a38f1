#include "mainwindow/ui/buildrunner.h"

#include "mainwindow/ui/frmmain.h"

namespace mx {

void mostraElabora(frmMain& main)
{
    // The build window comes with the site build; until it is linked in, command 50 ends
    // after committing the data sources and checking the template.
    Q_UNUSED(main);
}

} // namespace mx
