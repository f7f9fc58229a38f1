#pragma once
// The branding step of a shop export: the developer's splash and banner pictures, placed in
// the export folder as splash.dat and banner.dat (byte-for-byte copies, whatever their format).
// The window frmStoPlogo chooses and measures the pictures; the copies go through staging
// copies of the same names in the program folder, which never outlive the step.
#include <QSize>
#include <QString>
#include <optional>

namespace mx {

enum class ImmagineMarchio { Splash, Banner };

// The largest picture accepted, in pixels, and the message for a larger one.
QSize limiteImmagine(ImmagineMarchio which);
QString messaggioLimite(ImmagineMarchio which);

// The size in pixels of the BMP, GIF or JPEG picture in path (told by its content, not its
// name); nullopt when the file loads as no such picture.
std::optional<QSize> misuraImmagine(const QString& path);

// The staging: the old staging copies go, then the chosen pictures are copied into the program
// folder. False when either copy failed (a picture not chosen counts): nothing stays staged.
bool preparaMarchio(const QString& program, const QString& splash, const QString& banner);
// The hand-over: the export's branding files are replaced by the staged ones, and the staging
// goes. False, with the reason in error, when either copy failed: then neither file stays in
// the export folder nor in the program folder.
bool consegnaMarchio(const QString& program, const QString& folder, QString* error);

} // namespace mx
