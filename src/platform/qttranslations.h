#pragma once
// Qt's own texts (the standard buttons of message boxes, the file and folder choosers) in
// Italian, as the rest of the program speaks: Qt's translation qtbase_it from its translations
// folder (Debian package qt6-translations-l10n).
class QObject;
class QTranslator;

namespace mx {

// Loads qtbase_it and installs it into the application; the translator belongs to owner and
// leaves the application with it. nullptr when the translation cannot be loaded (the texts then
// stay Qt's English ones).
QTranslator* installaTraduzioniQt(QObject* owner);

} // namespace mx
