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

// A setting of another program of the family, read only: application app in place of
// "Mercatix", its file Mercatix/<app>.ini beside ours (docs/formats.md). Sections and keys are
// found without regard to case; "" when missing. The invoicing program's editions keep there
// the path of their database ("pathRete") and their installation ("AppPath").
QString impostazioneProgramma(const QString& app, const QString& section, const QString& key);

} // namespace mx
