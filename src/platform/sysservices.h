#pragma once
// Small system services many windows call. The folder browser and the close-box switches
// take a window and live in platform/ui/windowservices.h.
#include <QString>
#include <QStringList>

class QObject;

namespace mx {

// Opens a file, a help page or a web address with its associated program, through
// ui().openDocument. Returns true when it FAILED. file empty: nothing is opened and false is
// returned. folder: the folder that holds file (a relative file is taken relative to it); when
// the first attempt fails and folder is given, one retry with the file's absolute path follows
// unless the setting "previewretry" of "AppIni" is other than "on" (an empty setting is written
// back as "on").
bool ApriDocumento(const QString& file, const QString& folder);

// Runs an outside program and waits for it to end; the calling thread blocks meanwhile. The
// command line is split into program and arguments (double quotes group, three double quotes
// stand for one literal quote), never given to a shell. True when the program was started.
bool ShellAndWait(const QString& commandLine);
// The same for a program and its arguments as they are: each argument reaches the program
// whole, blanks and quotes included.
bool ShellAndWait(const QString& program, const QStringList& arguments);

// Hands the memory freed so far back to the system: the allocator otherwise keeps what a
// burst of work freed (a build's page texts, hundreds of megabytes for a large shop) for the
// program's lifetime, and the next burst adds to it.
void releaseFreedMemory();

// Special folders by their Windows number (0 and 16 = desktop, 5 = documents, 26 and 28 =
// application data, 39 = pictures, 40 = home...); "" when there is none.
QString CartellaSpeciale(int csidl);

// Caption hook: every caption set at run time passes through it. Returns its argument.
QString TitoloFinestra(const QString& caption);

// Set-up hook of windows and data sources: their load calls it first. Does nothing.
void ImpostaForm(QObject* object);

} // namespace mx
