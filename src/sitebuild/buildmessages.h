#pragma once
// The texts the build shows: its closing messages and the progress caption.
#include <QString>
#include <QStringList>
#include <exception>

namespace mx {

QString completedMessage();
// The modules (names of NomiLingue) whose ".lng" file is missing.
QString missingModulesMessage(const QStringList& modules);
// A work folder the build cannot use: missing, full (error ENOSPC) or not writable (another
// error, with its reason).
QString workFolderMessage(const QString& folder, int error = 0, const QString& reason = QString());
QString refusedFolderMessage(const QString& folder);
// The merge-failure stop: the three sentences, each ended by a lone CR.
QString mergeFailureMessage(const QString& siteFolder);
// The general error handler's message for the failure held by error (error 14, out of memory,
// gets the "Max articoli/pagina" advice), followed by the merge-failure sentences. A full disk
// is said to be one, with the file that could not be written, and a damaged archive of the
// shop (shopFolder) to be damaged: neither blames the template.
QString unexpectedErrorMessage(std::exception_ptr error, const QString& siteFolder, const QString& shopFolder = QString());
// A shop setting the build cannot use (a cycle of departments, an unusable shipping setting):
// its own message, a blank line and the merge-failure sentences.
QString settingsErrorMessage(const QString& message, const QString& siteFolder);
// The error number and description of a failure, as the general handler shows them.
struct ErrorInfo {
    int number = 0;
    QString description;
};
ErrorInfo errorInfo(std::exception_ptr error);
// "Lingua n: Reparti d/D Articoli i/I".
QString progressCaption(int language, int itemsDone, int departmentsDone, int itemsTotal, int departmentsTotal);

} // namespace mx
