/*
 * Locates and reads mxftp.dat, and writes it through UploadList. open closes any list still open
 * and writes the first entry, add and addText append, and closeComplete adds the final "#" and
 * syncs. Every write goes through write, which encodes with toCp1252 and turns a closed file or a
 * short write into an UploadListError carrying one of the runtime's file error numbers.
 */
#include "shop/uploadlist.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/textfile.h"

#include <unistd.h>

namespace mx {

namespace {
// Error numbers the general error handler shows for the list (the runtime's file errors).
constexpr int kPathFileAccess = 75;
constexpr int kBadFileMode = 54;
} // namespace

QString uploadListPath(const QString& shopFolder)
{
    return joinPath(shopFolder, QStringLiteral("mxftp.dat"));
}

bool uploadListReadable(const QString& shopFolder)
{
    if (shopFolder.isEmpty())
        return false;
    QFile list(uploadListPath(shopFolder));
    return !fs::injected(fs::Op::Open, list.fileName()) && list.open(QIODevice::ReadOnly);
}

QString readUploadList(const QString& shopFolder)
{
    return readTextFile(uploadListPath(shopFolder)).value_or(QString());
}

bool uploadListComplete(const QString& text)
{
    // "#a#" and "#a#b#" pass; "##" is too short, "#a" lacks the closing mark and "#a##" is refused
    // by its trailing "##".
    return text.size() > 2 && text.startsWith(QLatin1Char('#')) && text.endsWith(QLatin1Char('#'))
        && !text.endsWith(QStringLiteral("##"));
}

UploadListError::UploadListError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
{
}

UploadList::~UploadList()
{
    closeIncomplete();
}

void UploadList::open(const QString& path, const QString& firstEntry)
{
    closeIncomplete();
    m_path = path;
    // m_path is set first so that the error text names the path even when opening fails.
    if (!fs::openForWriting(m_file, path))
        throw UploadListError(kPathFileAccess, QStringLiteral("Errore di accesso al percorso/file: ") + path);
    add(firstEntry);
}

void UploadList::write(const QString& text)
{
    if (!m_file.isOpen())
        throw UploadListError(kBadFileMode, QStringLiteral("Modalità file non valida"));
    const QByteArray bytes = toCp1252(text);
    if (fs::injected(fs::Op::Write, m_path) || m_file.write(bytes) != bytes.size())
        throw UploadListError(kPathFileAccess, QStringLiteral("Errore di accesso al percorso/file: ") + m_path);
}

void UploadList::add(const QString& path)
{
    // No separator follows the entry: add("a") then add("b") gives "#a#b".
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
    if (!m_file.flush() || fs::injected(fs::Op::Sync, m_path) || ::fsync(m_file.handle()) != 0)
        throw UploadListError(kPathFileAccess, QStringLiteral("Errore di accesso al percorso/file: ") + m_path);
    // If anything above throws, the file stays open, and the destructor or the next open closes it
    // without a further mark.
    m_file.close();
}

} // namespace mx
