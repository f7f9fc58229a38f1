#pragma once
// The build token and the build marker.
//
// Token: 20 letters a-z drawn from the system's cryptographic random source by every build.
// Marker: <site folder>/<token>.sc holding the number of languages in the print form of a
// number (" 2 ") and CR LF; it is the only ".sc" file of the site folder. The marker and
// generale.db_security are written together, so that after any build that got this far the
// marker's name is the token in the shop settings.
#include <QString>

namespace mx {

struct ShopState;

QString drawToken();
// The marker's content for a number of languages: " n " + CR LF.
QString markerText(int languages);
// Writes the new marker, stores the token in generale.db_security, then deletes every other
// "*.sc" of the site folder. A site folder that cannot take the marker throws
// WorkFolderMissing; a database failure throws DbError after the new marker was removed again,
// so that the previous build's marker and token still agree.
void writeMarkerAndToken(ShopState& shop, const QString& token);

} // namespace mx
