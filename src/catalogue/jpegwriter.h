#pragma once
// SalvaJPEG: writes a cDIBSection to a JPEG file of the given quality, showing the picture as
// it is shown on screen (top row first), through Qt's image writer.
//
// The file is written beside its target and renamed over it: a failure leaves an existing
// file as it was and no half-written file; a file that is replaced keeps its modification and
// access times and its permissions.
#include "catalogue/dibsection.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace mx {

// Error 26001 of the JPEG writer: source is the program's name followed by
// ".mIntelJPEGLibrary"; description one of the two texts below followed by the numeric code of
// the failure.
class JpegError : public std::runtime_error {
public:
    static constexpr int kNumber = 26001;
    explicit JpegError(QString description);
    int number() const { return kNumber; }
    QString source() const;
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

// True when the file was written; throws JpegError otherwise: "Failed to initialise the IJL
// library: " + code when no JPEG writer is available, "Failed to save to JPG " + code when the
// picture cannot be encoded or the file cannot be written (the code is then the system's
// error number).
bool SalvaJPEG(const cDIBSection& bitmap, const QString& fileName, int quality);

namespace detail {
// SalvaJPEG through the image writer of another format name (a name without a writer gives the
// initialisation error).
bool salvaConFormato(const cDIBSection& bitmap, const QString& fileName, int quality, const QByteArray& format);
} // namespace detail

} // namespace mx
