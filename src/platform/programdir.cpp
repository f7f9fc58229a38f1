/*
 * Picks the program folder from its environment variable, or "program" beside the executable, then
 * makes it absolute and cleans it.
 */
#include "platform/programdir.h"

#include <QCoreApplication>
#include <QDir>

namespace mx {

QString programDir()
{
    const QString env = qEnvironmentVariable("MERCATIX_PROGRAM_DIR");
    QString dir = env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/program") : env;
    dir = QDir::cleanPath(QDir(dir).absolutePath());
    return dir;
}

} // namespace mx
