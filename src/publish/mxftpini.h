#pragma once
// The publishing options of a shop, mxftp.ini in the shop folder: seven "KEY: value" lines
// (MODE, SHOP, TYPE, OPDB, DISA, OPTM, LOCK), written by the options dialog only while the
// settings differ from their defaults; a missing file means every default. The grammar is in
// docs/formats.md.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace mx {

// Table locking of the MySQL scripts: on when the program starts; the publishing run sets it
// from the LOCK line and it then lives as long as the program.
inline bool UsaLockTables = true;

// One line of a colon settings file: the key is the first five characters upper-cased, the
// value the rest from the sixth character with blanks trimmed.
struct ColonLine {
    QString key;
    QString value;
};
// The lines of the file in their order; nullopt when it cannot be read.
std::optional<QList<ColonLine>> readColonFile(const QString& path);
// The number a value starts with (0 when it does not start with one).
double leadingNumber(const QString& value);

// The controls of the options dialog that the file stores.
struct PublishingForm {
    std::array<bool, 3> chkImpo{ true, true, false }; // only changed files, only shop files, extension filter
    std::array<bool, 4> chkTipo{ true, true, true, true }; // pages, images, databases, scripts
    bool opDbTutti = true;   // opDb(0) selected (else opDb(1))
    bool ftpAbilitato = true; // optFTP(0) selected (else optFTP(1))
    bool chkAdvanced = false;
    bool mySql3 = true;      // opMySql(0) selected (else opMySql(1))
};

// The extension strings of the four class boxes, in their order.
QStringList extensionClasses();
// The TYPE value of a form: "ALL." without the filter, else the ticked classes and a ".".
QString typeValue(const PublishingForm& form);
// True when the form holds the defaults (the class boxes play no part).
bool isDefaultForm(const PublishingForm& form);
// The seven lines the dialog writes, in their order.
QStringList publishingLines(const PublishingForm& form);
// The dialog's confirm: deletes the file, then writes it unless the form holds the defaults.
// False with the error's description when the file could not be written (the old file is
// gone by then).
bool savePublishingForm(const QString& path, const PublishingForm& form, QString* error);

// The options the publishing run takes from the file.
struct PublishingOptions {
    bool InviaTutti = false;
    bool SoloNegozio = false;
    QString EstensioniOK;
    bool DbUpdOnly = false;
    int TrasferimentoManuale = 0;
    QString qs2;                    // the value for the setting QS2
    std::optional<bool> lockTables; // UsaLockTables; nullopt: leave it as it is
};
// AvanzateTrasf of the publishing run: the file's options, or the defaults when it is missing
// or cannot be read.
PublishingOptions readPublishingOptions(const QString& path);
// Stores QS2 and sets UsaLockTables.
void applyPublishingOptions(const PublishingOptions& options);

} // namespace mx
