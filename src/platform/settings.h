#pragma once
// Per-user settings: an INI file (organisation and application "Mercatix") in place of the
// registry. Sections "AppIni" and "LoadImage". A missing value reads as "".
// Keys are matched without regard to case, as registry values are; a value keeps the spelling
// of the key that first wrote it.
#include <QString>

namespace mx {

QString GetSetting(const QString& section, const QString& key);
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& section, const QString& key);

// Reads a setting and, when it is empty, writes and returns the default.
QString settingWithDefault(const QString& section, const QString& key, const QString& def);

} // namespace mx
