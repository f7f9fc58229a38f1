#pragma once
// The payment-gateway files of a shop's code folder: installing the gateways a shop lacks,
// the script-code steps that bring the shop's copies of changed files up to date, and the
// script-code version file code/ve.dat that records which steps a shop has had.
#include <QString>
#include <QStringList>
#include <optional>

namespace mx {

// The fifteen gateway folders, in installation order.
const QStringList& gatewayFolders();

// The folder of gateway name under shopFolder/code, or nullopt when the name is not one plain
// path segment (a name read from shop data must never reach outside the code folder).
std::optional<QString> gatewayFolder(const QString& shopFolder, const QString& name);
// The message that refuses such a name.
QString gatewayNameRefusal(const QString& name);

// Adds every gateway of the list whose folder under shopFolder/code holds no ordinary file:
// copies programFolder/new/code/<gateway> into the folder (sub-folders it already holds stay)
// and the description <gateway>.xpg beside it. Each gateway goes in whole or not at all: one
// whose copy fails is left as it was (nothing half-copied, no message) and is installed again at
// the next call. Nothing happens when the shop has no code folder.
void InstallaGateway(const QString& shopFolder, const QString& programFolder);

// The script-code steps: copy their fixed files from programFolder/new/code over the shop's
// copies. Nothing happens when the shop folder is the program folder. A settings file the shop
// already has (conf.ini) is the user's and is kept, and a file whose gateway folder is missing
// is skipped. A failed copy does not stop the others; false when any failed.
[[nodiscard]] bool AggiornaFileGateway104(const QString& shopFolder, const QString& programFolder);
[[nodiscard]] bool AggiornaFileGateway106(const QString& shopFolder, const QString& programFolder);
[[nodiscard]] bool AggiornaFileGateway108(const QString& shopFolder, const QString& programFolder);

// The current script-code version, written to code/ve.dat by the upgrade.
inline constexpr const char* kVersioneCodice = "1.0.8";

// Versions compare by their numbers, part by part ("1.0.10" is above "1.0.8"; a part that is not
// a number counts as 0, a missing part as 0): <0, 0, >0.
int compareVersions(const QString& a, const QString& b);

// Runs the steps the shop's code/ve.dat asks for (all of them when the file is missing or its
// first line is empty) and records "1.0.8"; a file already at "1.0.8" or above is left alone.
// The version is written only after every copy of the steps succeeded, so a failed step runs
// again at the next load. True when the shop's files are current (nothing to do, or updated and
// stamped); false when a copy or the stamp failed. Never shows a message.
[[nodiscard]] bool AggiornaCodice(const QString& shopFolder, const QString& programFolder);

} // namespace mx
