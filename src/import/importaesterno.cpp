/*
 * Hands the shop to the outside import module: the shop stays closed while the module runs and is
 * reloaded when it ends.
 */
#include "import/importaesterno.h"

#include "platform/files.h"
#include "platform/pump.h"
#include "platform/sysservices.h"
#include "shop/shopstore.h"

namespace mx {

void ImportaEsterno(ShopStore& store, const QString& programFolder)
{
    const QString folder = TogliBackslash(programFolder);
    store.conNegozioChiuso([&] {
        pump();
        (void)ShellAndWait(joinPath(folder, QStringLiteral("quarzoimp.exe")), { folder });
    });
}

} // namespace mx
