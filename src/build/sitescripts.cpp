// Placeholder of the back-office files, pool scripts and template assets of a language; until
// they are written here a build copies none of them.
#include "build/buildsession.h"

namespace mx {

void buildScriptsAndAssets(BuildSession&) {}

} // namespace mx
