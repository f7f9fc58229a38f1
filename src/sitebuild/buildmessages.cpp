/*
 * Turns the ways a build ends into the Italian texts it shows. errorInfo maps each kind of
 * exception to the number and description of the general handler. unexpectedErrorMessage first
 * asks causeOf whether the failure is a full disk or a damaged shop database, whose texts do not
 * blame the template, and otherwise composes the generic text. The texts for failures all end with
 * the merge-failure sentences from mergeFailureMessage. The remaining functions build fixed texts
 * from their arguments.
 */
#include "sitebuild/buildmessages.h"

#include "platform/text.h"
#include "sitebuild/buildsession.h"
#include "shop/uploadlist.h"
#include "generation/expander.h"
#include "generation/tagparse.h"
#include "platform/db/dberror.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <cerrno>
#include <new>
#include <optional>

namespace mx {

namespace {

const QChar kCr = QLatin1Char('\r');
// The number errorInfo gives std::bad_alloc. unexpectedErrorMessage recognises it by this value,
// so any failure whose number is 14, including a BuildError with that number, gets the
// items-per-page advice.
constexpr int kOutOfStringSpace = 14;

// The database engine's error numbers for the kinds of the database layer.
int dbErrorNumber(DbErrorKind kind)
{
    // Other, and any kind not listed, ends at the common number 3043.
    switch (kind) {
    case DbErrorKind::InUse: return 3045;
    case DbErrorKind::ReadOnly: return 3027;
    case DbErrorKind::NotFound: return 3024;
    case DbErrorKind::NotADatabase: return 3343;
    case DbErrorKind::TypeMismatch: return 3421;
    case DbErrorKind::NoSuchTable: return 3078;
    case DbErrorKind::NoSuchField: return 3265;
    case DbErrorKind::Required: return 3314;
    case DbErrorKind::Duplicate: return 3022;
    case DbErrorKind::Syntax: return 3075;
    case DbErrorKind::NoCurrentRecord: return 3021;
    case DbErrorKind::Other: break;
    }
    return 3043;
}

// what is inserted right after "scrivere", and the advice follows on a second line after CRLF.
QString diskFullMessage(const QString& what)
{
    return QStringLiteral("Il disco è pieno: impossibile scrivere ") + what + QStringLiteral(".") + kCrLf
        + QStringLiteral("Liberare spazio sul disco e ricostruire il negozio.");
}

// The cause a failure tells when it is not the template's: a full disk, a damaged archive.
std::optional<QString> causeOf(std::exception_ptr error, const QString& shopFolder)
{
    try {
        std::rethrow_exception(error);
    } catch (const PageWriteError& e) {
        if (e.systemError() == ENOSPC)
            return diskFullMessage(QStringLiteral("il file ") + e.path());
    } catch (const BuildError& e) {
        if (e.number() == 75 && e.systemError() == ENOSPC)
            return diskFullMessage(QStringLiteral("(") + e.systemReason() + QStringLiteral(")"));
    } catch (const DbError& e) {
        // SQLite's own words for a full disk and for a damaged page of a database.
        if (e.message().contains(QLatin1String("disk is full")))
            return diskFullMessage(QStringLiteral("un archivio del negozio nella cartella '") + shopFolder + QStringLiteral("'"));
        if (e.kind() == DbErrorKind::NotADatabase || e.message().contains(QLatin1String("malformed")))
            return QStringLiteral("Un archivio del negozio nella cartella '") + shopFolder + QStringLiteral("' è danneggiato (")
                + e.message() + QStringLiteral(").") + kCrLf
                + QStringLiteral("Ripristinare il negozio da una copia di sicurezza, quindi ricostruirlo.");
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

QString completedMessage()
{
    return QStringLiteral("Creazione del negozio terminata. Aggiornare il sito per rendere effettive le modifiche.");
}

QString missingModulesMessage(const QStringList& modules)
{
    QString text = QStringLiteral("I seguenti moduli linguistici non sono stati trovati:") + kCrLf;
    for (const QString& m : modules)
        text += kCrLf + m;
    return text + kCrLf + kCrLf
        + QStringLiteral("Per costruire il negozio è necessario installare i moduli linguistici mancanti,") + kCrLf
        + QStringLiteral("oppure cambiare le lingue selezionate (menu \"File/Configura lingue\")");
}

QString workFolderMessage(const QString& folder, int error, const QString& reason)
{
    const QString choose = QStringLiteral("selezionare un'altra cartella (oppure resettare le cartelle di lavoro) e ripetere l'operazione");
    // The folder's existence is checked first, so a missing folder is reported as missing even
    // when error is ENOSPC.
    if (!folderExists(folder))
        return QStringLiteral("La cartella di lavoro '") + folder + QStringLiteral("' non esiste: ") + kCrLf + choose;
    if (error == ENOSPC)
        return diskFullMessage(QStringLiteral("nella cartella di lavoro '") + folder + QStringLiteral("'"));
    return QStringLiteral("Non è possibile scrivere nella cartella di lavoro '") + folder + QStringLiteral("' (") + reason
        + QStringLiteral("): ") + kCrLf + choose;
}

QString refusedFolderMessage(const QString& folder)
{
    return QStringLiteral("La cartella di lavoro '") + folder
        + QStringLiteral("' è una cartella del negozio o del programma e non può ricevere il sito: ") + kCrLf
        + QStringLiteral("selezionare un'altra cartella (oppure resettare le cartelle di lavoro) e ripetere l'operazione");
}

QString mergeFailureMessage(const QString& siteFolder)
{
    return QStringLiteral("In seguito agli errori verificatisi, il contenuto della cartella '") + siteFolder
        + QStringLiteral("'") + kCr
        + QStringLiteral("potrebbe essere corrotto: evitare di trasferirne il contenuto online.") + kCr
        + QStringLiteral("Risolvere il problema, ricostruire il negozio e solo successivamente aggiornare il sito.") + kCr;
}

QString settingsErrorMessage(const QString& message, const QString& siteFolder)
{
    return message + kCrLf + kCrLf + mergeFailureMessage(siteFolder);
}

ErrorInfo errorInfo(std::exception_ptr error)
{
    try {
        // Clause order matters: BuildError derives from std::runtime_error, so the specific types
        // must come before std::exception, which would otherwise give them number 5.
        std::rethrow_exception(error);
    } catch (const BuildError& e) {
        return {e.number(), e.description()};
    } catch (const UploadListError& e) {
        return {e.number(), e.description()};
    } catch (const DbError& e) {
        return {dbErrorNumber(e.kind()), e.message()};
    } catch (const TemplateError& e) {
        return {93, e.message()};
    } catch (const PageWriteError& e) {
        return {75, QStringLiteral("Errore di accesso al percorso/file: ") + e.path()};
    } catch (const NumberOverflow&) {
        return {6, QStringLiteral("Overflow")};
    } catch (const std::bad_alloc&) {
        return {kOutOfStringSpace, QStringLiteral("Memoria esaurita per le stringhe")};
    } catch (const std::exception& e) {
        return {5, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {5, QStringLiteral("Errore sconosciuto")};
    }
}

QString unexpectedErrorMessage(std::exception_ptr error, const QString& siteFolder, const QString& shopFolder)
{
    // A recognised cause replaces the numbered text entirely, so errorInfo is not consulted.
    if (const std::optional<QString> cause = causeOf(error, shopFolder))
        return *cause + kCrLf + kCrLf + mergeFailureMessage(siteFolder);
    const ErrorInfo info = errorInfo(error);
    QString text;
    // The advice stands in place of the generic text and number. It is not added to them.
    if (info.number == kOutOfStringSpace)
        text = QStringLiteral("Una o più pagine dei reparti contengono troppi articoli:") + kCrLf
            + QStringLiteral("impostare un valore più basso (e diverso da zero) nel campo") + kCrLf
            + QStringLiteral("\"Max articoli/pagina\" nella scheda \"Reparti\"") + kCrLf + kCrLf;
    else
        text = QStringLiteral("Si è verificato un errore imprevisto:") + kCrLf + QString::number(info.number)
            + QStringLiteral(" ") + info.description + kCrLf + kCrLf
            + QStringLiteral("E' possibile che il template utilizzato contenga errori di progettazione: "
                             "provare ad utilizzare un altro template.")
            + kCrLf + kCrLf;
    return text + mergeFailureMessage(siteFolder);
}

QString progressCaption(int language, int itemsDone, int departmentsDone, int itemsTotal, int departmentsTotal)
{
    // The arguments are passed in caption order, departments before items. progressCaption(2, 40,
    // 3, 900, 12) gives "Lingua 2: Reparti 3/12 Articoli 40/900".
    return QStringLiteral("Lingua %1: Reparti %2/%3 Articoli %4/%5")
        .arg(language)
        .arg(departmentsDone)
        .arg(departmentsTotal)
        .arg(itemsDone)
        .arg(itemsTotal);
}

} // namespace mx
