#pragma once
// The shop's public addresses. url, folder and cgiFolder are the settings URL, cartella and
// cartellaCGI of the shop's settings record, as the main window shows them.
#include <QString>

namespace mx {

// The site address: "http://" added when url holds no "://", one final "/" dropped, then "/"
// and the folder (trimmed, without one final and one leading "/") when that is not empty.
QString SiteURL(const QString& url, const QString& folder);
// The script (back-office) address, built like SiteURL from the script folder.
QString ScriptURL(const QString& url, const QString& cgiFolder);

} // namespace mx
