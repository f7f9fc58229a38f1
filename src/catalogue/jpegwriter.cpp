/*
 * Encodes a section's picture into memory with QImageWriter, then hands the bytes to
 * fs::writeAtomic together with the replaced file's modification time. Afterwards it puts back the
 * replaced file's access time. Each failure becomes a JpegError that carries the writer's or the
 * file system's code.
 */
#include "catalogue/jpegwriter.h"

#include "platform/filesystem.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

#include <fcntl.h>
#include <sys/stat.h>

namespace mx {

JpegError::JpegError(QString description)
    : std::runtime_error(description.toStdString()), m_description(std::move(description))
{
}

QString JpegError::source() const
{
    // Built on every call from the running program's file name with its last suffix removed.
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".mIntelJPEGLibrary");
}

namespace {

[[noreturn]] void failedWrite(int code) { throw JpegError(QStringLiteral("Failed to save to JPG ") + QString::number(code)); }

// Gives a replaced file back the access time of the file it replaced (the write kept its
// modification time). The content is written either way: a failure here is not one of the
// picture's.
void restoreAccessTime(const QString& path, const struct stat& old)
{
    timespec times[2];
    times[0] = old.st_atim;
    // UTIME_OMIT leaves the modification time as the write set it, so only the access time is
    // replaced.
    times[1].tv_sec = 0;
    times[1].tv_nsec = UTIME_OMIT;
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

} // namespace

namespace detail {

bool salvaConFormato(const cDIBSection& bitmap, const QString& fileName, int quality, const QByteArray& format)
{
    // The format is checked before encoding, so a missing writer gives the initialisation error
    // rather than a write error.
    if (!QImageWriter::supportedImageFormats().contains(format))
        throw JpegError(QStringLiteral("Failed to initialise the IJL library: ")
                        + QString::number(int(QImageWriter::UnsupportedFormatError)));
    QByteArray bytes;
    {
        // The inner scope ends the writer and the buffer before bytes is used.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        writer.setQuality(quality);
        if (!writer.write(bitmap.hdc()))
            failedWrite(int(writer.error()));
    }
    struct stat old {};
    const QByteArray native = QFile::encodeName(fileName);
    // A failed stat is taken to mean there is no existing file: no modification time is passed and
    // the access time is not restored.
    const bool replaced = ::stat(native.constData(), &old) == 0;
    const QDateTime modified = replaced ? QDateTime::fromMSecsSinceEpoch(qint64(old.st_mtim.tv_sec) * 1000
                                                                          + old.st_mtim.tv_nsec / 1000000)
                                        : QDateTime();
    if (!fs::writeAtomic(fileName, bytes, fs::Durability::Synced, modified))
        failedWrite(fs::lastErrorCode());
    if (replaced)
        restoreAccessTime(fileName, old);
    return true;
}

} // namespace detail

bool SalvaJPEG(const cDIBSection& bitmap, const QString& fileName, int quality)
{
    return detail::salvaConFormato(bitmap, fileName, quality, QByteArrayLiteral("jpeg"));
}

} // namespace mx
