/*
 * Prepares the upload of one-time password lists. ScegliFilePassword checks the two files the user
 * picked and fills the paths and labels of SceltaFilePassword. ScriviCaricatore reads both files,
 * through NormalizzaFilePassword when a file has bare LF line ends, and splits each into passwords
 * with righePassword. testoCaricatore turns them into a PHP script that creates mx_OTP and inserts
 * requests with type 1 and answers with type 2 in one transaction. nomeCaricatore gives the script
 * a random name; failures come back as text that starts with a number.
 */
#include "publish/otplists.h"

#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/text.h"
#include "platform/textfile.h"
#include "publish/sqlwriter_escape.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace mx {

namespace {

// The name without its last four characters (its extension).
QString senzaEstensione(const QString& name) { return name.left(qMax<qsizetype>(0, name.size() - 4)); }

QString nomeFile(const QString& path) { return QFileInfo(path).fileName(); }

bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

// The reasons the window reports, with the numbers its messages have always carried.
QString fileMancante(const QString& path) { return QStringLiteral("53: Impossibile trovare il file ") + path; }
QString percorsoMancante(const QString& path) { return QStringLiteral("76: Impossibile trovare il percorso ") + path; }
// The file system's own description of the last error follows in parentheses.
QString erroreAccesso(const QString& path)
{
    return QStringLiteral("75: Errore di accesso al file ") + path + QStringLiteral(" (") + fs::lastError()
        + QLatin1Char(')');
}

} // namespace

QString messaggioSceltaPassword()
{
    return QStringLiteral("E' necessario selezionare due file: \"xxxxxx.ric\" e \"xxxxxx.ris\",") + kCrLf
        + QStringLiteral("oppure \"richieste.asp\" e \"risposte.asp\".") + kCrLf
        + QStringLiteral("Per selezionare più file tenere premuto il tasto CTRL.");
}

EsitoScelta ScegliFilePassword(SceltaFilePassword& s, const QStringList& paths)
{
    // An empty selection is taken as a cancel and shows no message.
    if (paths.isEmpty())
        return EsitoScelta::Annullata;
    const auto rifiuta = [] {
        MsgBox(messaggioSceltaPassword(), MsgIcon::Exclamation);
        return EsitoScelta::Rifiutata;
    };
    // Any number of files other than two is refused with the explanatory message.
    if (paths.size() != 2)
        return rifiuta();
    const QString first = nomeFile(paths[0]), second = nomeFile(paths[1]);
    const QString asp = QStringLiteral("richieste.asp-risposte.asp");
    // The extension tests are case-sensitive. For the ASP pair, the labels come from s.base with
    // .ric and .ris, not from the file names.
    if (first.endsWith(QStringLiteral(".ric"))) {
        s.ricPendente = paths[0];
        s.lblRicPendente = first;
        s.risPendente = paths[1];
        s.lblRisPendente = second;
    } else if (first.endsWith(QStringLiteral(".ris"))) {
        s.ricPendente = paths[1];
        s.lblRicPendente = second;
        s.risPendente = paths[0];
        s.lblRisPendente = first;
    } else if (first.toLower() == QStringLiteral("richieste.asp") || first.toLower() == QStringLiteral("risposte.asp")) {
        const bool richiesteFirst = first.toLower() == QStringLiteral("richieste.asp");
        s.ricPendente = paths[richiesteFirst ? 0 : 1];
        s.risPendente = paths[richiesteFirst ? 1 : 0];
        s.lblRicPendente = s.base + QStringLiteral(".ric");
        s.lblRisPendente = s.base + QStringLiteral(".ris");
    }
    // The ASP pair matches in either order and in any letter case, and it skips the .ric/.ris
    // check.
    const bool aspPair = (first + QLatin1Char('-') + second).toLower() == asp
        || (second + QLatin1Char('-') + first).toLower() == asp;
    if (!aspPair) {
        // With different base names, e.g. x.ric and y.ris, the answer label becomes x.ris.
        if (!s.ricPendente.endsWith(QStringLiteral(".ric")) || !s.risPendente.endsWith(QStringLiteral(".ris")))
            return rifiuta();
        // Two different base names: the labels show the request file's for both.
        if (senzaEstensione(s.ricPendente) != senzaEstensione(s.risPendente))
            s.lblRisPendente = senzaEstensione(s.lblRicPendente) + QStringLiteral(".ris");
    }
    // The shown fields take the pending values only once the choice is accepted.
    s.txtRic = s.ricPendente;
    s.txtRis = s.risPendente;
    s.lblRic = s.lblRicPendente;
    s.lblRis = s.lblRisPendente;
    const QString base = senzaEstensione(s.lblRic);
    // The base is the label without its last four characters (x.ric gives x); an empty result
    // keeps the old base.
    if (!base.isEmpty() && base != s.base)
        s.base = base;
    return EsitoScelta::Accettata;
}

QString NormalizzaFilePassword(const QString& path, const QString& folder)
{
    QByteArray bytes;
    if (!fs::readFile(path, &bytes))
        return path;
    // Lines end at CR or CR LF: an LF that no CR precedes stays inside a line.
    bool rewrite = false;
    // The scan stops at the first LF without a CR before it: "a\r\nb" is left as it is, "a\nb" is
    // rewritten.
    for (qsizetype i = 0; i < bytes.size() && !rewrite; ++i)
        rewrite = bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r');
    if (!rewrite)
        return path;
    // Every CR and every LF ends a line (a CR LF pair thus adds an empty line, which the
    // loader's reader skips).
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 8 + 2);
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            // Each CR and each LF closes a line with CR LF: "a\r\nb\n" becomes "a\r\n\r\nb\r\n".
            out += bytes.mid(start, i - start) + "\r\n";
            start = i + 1;
        }
    }
    // A last line without an end gets one.
    if (start < bytes.size())
        out += bytes.mid(start) + "\r\n";
    // The copy goes in the given folder, named after the file with .tmp added.
    const QString copy = joinPath(folder, nomeFile(path) + QStringLiteral(".tmp"));
    // A copy that cannot be written is missing for the reader, which reports it.
    (void)fs::writeAtomic(copy, out, fs::Durability::Scratch);
    return copy;
}

QStringList righePassword(const QString& text)
{
    QStringList passwords;
    // Lines split at CR only, so the LF of a CR LF pair starts the next line; the loops below
    // strip it. "p1\r\np2" gives p1 and p2, and empty lines are dropped.
    for (const QString& line : splitLines(text, LineEnds::CrOnly)) {
        QString p = trimBlanks(line);
        while (!p.isEmpty() && isLineEnd(p.back()))
            p.chop(1);
        while (!p.isEmpty() && isLineEnd(p.front()))
            p.remove(0, 1);
        if (!p.isEmpty())
            passwords << p;
    }
    return passwords;
}

QString nomeCaricatore()
{
    QString name;
    // Twenty lowercase letters from the system generator, each a to z.
    for (int i = 0; i < 20; ++i)
        name += QChar(u'a' + QRandomGenerator::system()->bounded(26));
    return name + QStringLiteral(".php");
}

QString testoCaricatore(const QStringList& richieste, const QStringList& risposte, bool sostituisci)
{
    QStringList lines {
        QStringLiteral("<?php"),
        QStringLiteral("@unlink(__FILE__);"),
        QStringLiteral("include \"funcs.php\";"),
        QStringLiteral("error_reporting(0);"),
        QString(),
        QStringLiteral("$sql = \"CREATE TABLE mx_OTP ("),
        QStringLiteral("pwd varchar(50) binary NOT NULL default '',"),
        QStringLiteral("pwdtype tinyint(4) NOT NULL default '0',"),
        QStringLiteral("UNIQUE KEY pwd (pwd),"),
        QStringLiteral("KEY pwdtype (pwdtype)"),
        QStringLiteral(")\";"),
        QStringLiteral("$result = mysql_query($sql);"),
        QString(),
        QStringLiteral("$ok = mysql_query(\"START TRANSACTION\");"),
        QString(),
    };
    // Replacing empties the table inside the same transaction, so a failed insert rolls the delete
    // back too.
    if (sostituisci)
        lines << QStringLiteral("$sql = \"DELETE FROM mx_OTP\";") << QStringLiteral("$ok = $ok && mysql_query($sql);")
              << QString();
    // Each row ends with a comma, and the closing stop row of type 3 ends the list. INSERT IGNORE
    // skips passwords that the UNIQUE key on pwd already holds.
    lines << QStringLiteral("$sql = 'INSERT IGNORE mx_OTP (pwd,pwdtype) VALUES ");
    // The row's text inside the single-quoted PHP string: MySQL's escapes first, then PHP's.
    const auto row = [&lines](const QString& password, int type) {
        // The order matters: the PHP string has to deliver the MySQL-escaped text intact to the
        // query.
        lines << phpString(QStringLiteral("('") + EscapeValore(password) + QStringLiteral("',%1),").arg(type),
                           QLatin1Char('\''));
    };
    for (const QString& p : richieste)
        row(p, 1);
    for (const QString& p : risposte)
        row(p, 2);
    // The stop row is written already escaped for the single-quoted PHP string.
    lines << QStringLiteral("(\\'stop\\',3)';")
          << QStringLiteral("if ($ok && mysql_query($sql) && mysql_query(\"COMMIT\")) {") << QStringLiteral("echo 'OK';")
          << QStringLiteral("} else {") << QStringLiteral("echo mysql_error();")
          << QStringLiteral("mysql_query(\"ROLLBACK\");") << QStringLiteral("}") << QStringLiteral("?>");
    // The lines are joined with CR LF and end with one.
    return lines.join(kCrLf) + kCrLf;
}

bool ScriviCaricatore(const QString& path, const QString& fileRic, const QString& fileRis, bool sostituisci,
                      QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Rewritten copies live in a folder of our own, removed with it.
    QTemporaryDir temp;
    // The temporary folder and any rewritten copies in it are removed when the function returns.
    if (!temp.isValid())
        return fail(percorsoMancante(temp.path()));
    QStringList lists[2];
    const QString files[2] = { fileRic, fileRis };
    for (int i = 0; i < 2; ++i) {
        if (!fileExists(files[i]))
            return fail(fileMancante(files[i]));
        // Either the original path or the rewritten .tmp copy.
        const QString read = NormalizzaFilePassword(files[i], temp.path());
        QByteArray bytes;
        if (!fs::readFile(read, &bytes))
            return fail(erroreAccesso(read));
        // Decoded as CP1252; lists[0] holds the requests and lists[1] the answers.
        lists[i] = righePassword(fromCp1252(bytes));
    }
    const QString folder = QFileInfo(path).path();
    if (!folderExists(folder))
        return fail(percorsoMancante(folder));
    // Written whole or not at all: a failed write leaves no loader behind.
    if (!fs::writeAtomic(path, toCp1252(testoCaricatore(lists[0], lists[1], sostituisci)), fs::Durability::Scratch))
        return fail(erroreAccesso(path));
    return true;
}

} // namespace mx
