// Placeholder of the department loop: the department pages are written in this file by the
// work on department pages; until then a build makes no department page.
#include "build/buildsession.h"

namespace mx {

void buildDepartmentPages(BuildSession&) {}

} // namespace mx
