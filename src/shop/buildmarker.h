#pragma once
// The build token and the build marker: what a build leaves for publishing, and the one place
// that makes, stores and reads them back (the build, the exports of the staging database and
// the database upload).
//
// Token: 20 letters a-z drawn from the system's cryptographic random source by every build,
// stored in generale.db_security and sent with every database upload.
// Marker: <site folder>/<token>.sc holding the number of languages in the print form of a
// number (" 2 ") and CR LF; it is the only marker of the site folder. The marker and
// generale.db_security are written together, so that after any build that got this far the
// marker's name is the token in the shop settings.
#include <QString>
#include <optional>

namespace mx {

class DataSource;
struct ShopState;

QString drawBuildToken();
// The marker's content for a number of languages: " n " + CR LF.
QString buildMarkerText(int languages);
// <siteFolder>/<token>.sc
QString buildMarkerPath(const QString& siteFolder, const QString& token);

enum class MarkerWrite { Written, SiteFolderUnusable };
// Writes the new marker, stores the token in generale.db_security, then deletes every other
// "*.sc" of the site folder. SiteFolderUnusable when the site folder cannot take the marker; a
// database failure throws DbError after the new marker was removed again, so that the previous
// build's marker and token still agree.
MarkerWrite writeBuildMarker(const ShopState& shop, const QString& token);

// The token the last build stored, as the settings record holds it ("" when none).
QString storedBuildToken(const DataSource& generale);
// The first line of the marker of token in siteFolder; nullopt when it cannot be read.
std::optional<QString> buildMarkerLine(const QString& siteFolder, const QString& token);
// The number of languages the marker gives: the first line's number rounded, 0..99; 0 when the
// marker cannot be read or holds none.
int builtLanguageCount(const QString& siteFolder, const QString& token);

} // namespace mx
