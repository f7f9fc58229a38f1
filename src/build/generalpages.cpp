// Placeholder of the general pages, payment result and thank-you pages of a language; until
// they are written here a build makes none of them.
#include "build/buildsession.h"

namespace mx {

void buildGeneralPages(BuildSession&) {}

} // namespace mx
