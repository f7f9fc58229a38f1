#pragma once
// The working pool of a build: before each language is built, the shop's "tmp" folder receives
// a private copy of the template's files (page pool "tmp/1") and of the site's scripts (script
// pool "tmp/2"), with every reference between pool files rewritten to carry the language
// placeholder. Also the small name and address helpers of the build that go with it.
#include "platform/outcome.h"
#include "shop/scriptpatcher.h"

#include <QString>

namespace mx {

namespace fs {
class SyncCollector;
}
struct ShopState;

// The pool folders of the last CreaPool (no trailing separator); read by the build, the menu
// snippet loader and the showcase cell loader.
struct Pool {
    QString CartellaPoolPagine; // the page pool, shop folder + "/tmp/1" (or root + "/1")
    QString CartellaPoolScript; // the script pool, shop folder + "/tmp/2" (or root + "/2")
};

// Rebuilds the pool for the language with suffix sLingua ("", "_l2", "_l3", "_l4"): empties
// it, copies the template folder, the template's sub-folder of the language's module, the
// program's and the shop's scripts, patches the scripts and rewrites the links. Every step runs
// even after an earlier one failed. The result is a failure (with the message of the first
// thing that went wrong, in Italian) when a pool folder cannot be made or emptied, the named
// template folder or the program's code folder is missing, a folder cannot be read, or a file
// cannot be copied, read or rewritten: the pool is then incomplete and the build must stop
// with that message. A template without a sub-folder for the language, and a shop without its
// own code folder, are normal and no failure.
Outcome CreaPool(Pool& pool, const ShopState& shop, const QString& sLingua,
                 const ScriptPatchOptions& patchOptions);
// The same in the pool folder root (root + "/1" and root + "/2") instead of the shop's "tmp":
// the languages of a build that run side by side have a pool each.
Outcome CreaPool(Pool& pool, const ShopState& shop, const QString& sLingua,
                 const ScriptPatchOptions& patchOptions, const QString& root);

// False for the template side files that must not reach the site as they are.
bool CanCopy(const QString& sOut);

// The name with a final ".htm" replaced by the page extension (results*.htm excepted).
QString PutExt(const QString& sNome, const QString& pageExtension);

// Writes the page NomeFileInput to NomeFileOutput with the relative addresses of SRC=, HREF=,
// BACKGROUND= and (in the department menu) OPTION VALUE= made absolute under siteUrl. A
// failure (with its message) when the input cannot be read (the output is then left as it
// was) or the output cannot be written.
Outcome MakeAbsolute(const QString& NomeFileInput, const QString& NomeFileOutput, const QString& siteUrl,
                     fs::SyncCollector* pages = nullptr);
// Replaces the file NomeFileOutput by OrigineHTML followed by CR LF, atomically; a site page,
// so it is synced with the build's other pages when pages (the build's collector) is given,
// at once otherwise. A failure with its message.
Outcome AbsoluteOutput(const QString& NomeFileOutput, const QString& OrigineHTML, fs::SyncCollector* pages = nullptr);

// The relative path that leads from Folder1 to Folder2 ("a/b", "a/x" give "../x").
QString MakeRelative(const QString& Folder1, const QString& Folder2);

} // namespace mx
