#pragma once
#include <QString>

namespace mx {

// The program folder: MERCATIX_PROGRAM_DIR when set, else the folder "program" beside the
// executable. No trailing separator.
QString programDir();

} // namespace mx
