#pragma once
// The bank's one-time-password lists and the loader script that puts them into the server's
// table mx_OTP: the choice of the two password files, the rewriting of files with LF-only line
// ends, and the loader itself. The window frmOTP shows them; frmFTPOTP runs the loader.
//
// The loader keeps its INSERT in one PHP single-quoted string: each password is escaped for
// MySQL, then for that string, so that apostrophes, quotes, backslashes and "$" reach mx_OTP
// as they stand and change neither the PHP nor the SQL. It deletes its own file first thing,
// so it never stays on the server, whatever it answers; the replace mode empties the table and
// inserts in one transaction, and "OK" comes only after the commit.
#include <QString>
#include <QStringList>

namespace mx {

// What the window's file fields and labels show, what the last choice left pending, and the
// remembered base name that names the labels of the ".asp" pair.
struct SceltaFilePassword {
    QString txtRic, txtRis, lblRic, lblRis;
    QString ricPendente, risPendente, lblRicPendente, lblRisPendente;
    QString base = QStringLiteral("OTP");
};

enum class EsitoScelta {
    Annullata, // the chooser was cancelled: nothing changes
    Accettata, // the fields and labels took the pending values
    Rifiutata  // not a valid pair: the choice message is shown; the fields keep their values
};

// cmdCerca_Click once the chooser has answered: paths are the chosen files of one folder, in
// the chooser's order. A ".ric" and a ".ris" file (extensions compared with their case), or
// "richieste.asp" and "risposte.asp" (compared without it), make a pair; anything else
// (one file, three files) is refused.
EsitoScelta ScegliFilePassword(SceltaFilePassword& scelta, const QStringList& paths);
// The warning shown when a choice is refused.
QString messaggioSceltaPassword();

// Reads path with lines ending at CR or CR LF. When a line still holds an LF (a file with
// LF-only line ends), writes a copy into folder (a private temporary folder of the caller,
// never the bank's own) with every CR or LF ending a line, and returns the copy's path
// (its name ends in ".tmp"); otherwise returns path. A file that cannot be read is returned
// as it is, for its reader to report.
QString NormalizzaFilePassword(const QString& path, const QString& folder);

// The passwords of a file: its lines (ending at CR or CR LF) with blanks trimmed and line-end
// characters dropped from both ends; empty lines skipped.
QStringList righePassword(const QString& text);

// A loader name: 20 letters a-z from the system's cryptographic source, then ".php".
QString nomeCaricatore();

// The loader's text (lines ended by CR LF). sostituisci: the server's passwords are replaced
// (else the new ones are appended to them).
QString testoCaricatore(const QStringList& richieste, const QStringList& risposte, bool sostituisci);

// Writes the loader for the two password files at path. On failure (a password file or the
// folder missing, a file that cannot be read or written) no loader is left and error receives
// the window's message: the error number, ": " and its description.
bool ScriviCaricatore(const QString& path, const QString& fileRic, const QString& fileRis, bool sostituisci,
                      QString* error);

} // namespace mx
