#include "sitebuild/uploadlist.h"

#include "sitebuild/buildsession.h"
#include "platform/codepage.h"

#include <unistd.h>

namespace mx {

namespace {
// Error numbers the general error handler shows for the list (the runtime's file errors).
constexpr int kPathFileAccess = 75;
constexpr int kBadFileMode = 54;
} // namespace

UploadList::~UploadList()
{
    closeIncomplete();
}

void UploadList::open(const QString& path, const QString& firstEntry)
{
    closeIncomplete();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw BuildError(kPathFileAccess, QStringLiteral("Errore di accesso al percorso/file: ") + path);
    add(firstEntry);
}

void UploadList::write(const QString& text)
{
    if (!m_file.isOpen())
        throw BuildError(kBadFileMode, QStringLiteral("Modalità file non valida"));
    const QByteArray bytes = toCp1252(text);
    if (m_file.write(bytes) != bytes.size())
        throw BuildError(kPathFileAccess, QStringLiteral("Errore di accesso al percorso/file: ") + m_file.fileName());
}

void UploadList::add(const QString& path)
{
    write(QStringLiteral("#") + path);
}

void UploadList::addText(const QString& text)
{
    if (!text.isEmpty())
        write(text);
}

void UploadList::closeIncomplete()
{
    if (m_file.isOpen()) {
        m_file.flush();
        m_file.close();
    }
}

void UploadList::closeComplete()
{
    write(QStringLiteral("#"));
    // The closing "#" tells publishing that every listed file is complete: it reaches the disk
    // before the build reports completion.
    if (!m_file.flush() || ::fsync(m_file.handle()) != 0)
        throw BuildError(kPathFileAccess, QStringLiteral("Errore di accesso al percorso/file: ") + m_file.fileName());
    m_file.close();
}

} // namespace mx
