#pragma once
// Small system services many windows call.
#include <QString>

class QWidget;

namespace mx {

// Opens a file, a help page or a web address with its associated program. file empty:
// nothing is opened and false (not failed) is returned. Returns true when it FAILED.
// folder: the folder that holds file (then file is taken relative to it).
bool ApriDocumento(const QString& file, const QString& folder);

// Runs an outside program and waits for it to end. The command line is split into program
// and arguments (quotes group), never given to a shell. True when the program was started.
bool ShellAndWait(const QString& commandLine);

// Special folders by their Windows number (16 = desktop, 5 = documents, 26 = application
// data); "" when there is none.
QString CartellaSpeciale(int csidl);

// Caption hook: every caption set at run time passes through it.
QString TitoloFinestra(const QString& caption);

} // namespace mx
