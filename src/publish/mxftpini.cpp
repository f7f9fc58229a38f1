/*
 * Reads and writes mxftp.ini. readColonFile splits each line into a five-character key and a
 * trimmed value, and leadingNumber turns the value into a number. readPublishingOptions then maps
 * the known keys onto PublishingOptions: unknown keys are ignored, and a later line with the same
 * key overrides an earlier one. savePublishingForm writes the lines from publishingLines only when
 * the form differs from the defaults, and applyPublishingOptions stores the result in the settings
 * and in UsaLockTables.
 */
#include "publish/mxftpini.h"

#include "platform/filesystem.h"
#include "platform/numbers.h"
#include "platform/settings.h"
#include "platform/textfile.h"

#include <limits>

namespace mx {

namespace {
const QString kAll = QStringLiteral("ALL.");
QString bit(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
QString option(bool selected) { return selected ? QStringLiteral("-1") : QStringLiteral("0"); }
// Both 1 and -1 count as set, since option() writes -1; 2 or 0 does not.
bool oneOrMinusOne(double n) { return n == 1 || n == -1; }
} // namespace

std::optional<QList<ColonLine>> readColonFile(const QString& path)
{
    const std::optional<QStringList> lines = readLines(path);
    if (!lines)
        return std::nullopt;
    QList<ColonLine> out;
    out.reserve(lines->size());
    // The key keeps its colon: "mode: 1" gives key "MODE:" and value "1".
    for (const QString& l : *lines)
        out.append({ l.left(5).toUpper(), l.mid(5).trimmed() });
    return out;
}

double leadingNumber(const QString& value)
{
    try {
        return Val(value);
    } catch (const NumberOverflow&) {
        // Beyond the range of a double: still a number that is not 0.
        return value.trimmed().startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                                            : std::numeric_limits<double>::infinity();
    }
}

QStringList extensionClasses()
{
    return { QStringLiteral(".htm.html.shtm.shtml.css.js"), QStringLiteral(".gif.jpg.jpeg.png.bmp"),
             QStringLiteral(".mdb.csv.sql"), QStringLiteral(".pl.asp.php") };
}

QString typeValue(const PublishingForm& f)
{
    // Without the extension filter, the class boxes play no part.
    if (!f.chkImpo[2])
        return kAll;
    const QStringList classes = extensionClasses();
    QString value;
    for (int i = 0; i < 4; ++i)
        if (f.chkTipo[size_t(i)])
            value += classes[i];
    // The trailing dot closes the last extension: pages and images ticked give
    // ".htm.html.shtm.shtml.css.js.gif.jpg.jpeg.png.bmp.".
    return value + QLatin1Char('.');
}

bool isDefaultForm(const PublishingForm& f)
{
    // The four class boxes are not checked, so a form that differs only in them still writes no
    // file.
    return f.chkImpo[0] && f.chkImpo[1] && !f.chkImpo[2] && !f.chkAdvanced && f.opDbTutti && f.ftpAbilitato && f.mySql3;
}

QStringList publishingLines(const PublishingForm& f)
{
    return {
        QStringLiteral("MODE: ") + bit(f.chkImpo[0]),
        QStringLiteral("SHOP: ") + bit(f.chkImpo[1]),
        QStringLiteral("TYPE: ") + typeValue(f),
        QStringLiteral("OPDB: ") + option(f.opDbTutti),
        QStringLiteral("DISA: ") + option(!f.ftpAbilitato),
        QStringLiteral("OPTM: ") + bit(f.chkAdvanced),
        QStringLiteral("LOCK: ") + option(f.mySql3),
    };
}

bool savePublishingForm(const QString& path, const PublishingForm& form, QString* error)
{
    (void)fs::remove(path);
    // The removal comes first, so a default form leaves no file behind.
    if (isDefaultForm(form))
        return true;
    if (writeLines(path, publishingLines(form)))
        return true;
    if (error)
        *error = QStringLiteral("impossibile scrivere il file %1").arg(path);
    return false;
}

PublishingOptions readPublishingOptions(const QString& path)
{
    PublishingOptions o;
    const auto lines = readColonFile(path);
    // These defaults apply only without a readable file. A file that lacks a line leaves that
    // field at its struct default instead (SoloNegozio false, EstensioniOK empty, lockTables
    // nullopt).
    if (!lines) {
        o.SoloNegozio = true;
        o.EstensioniOK = kAll;
        o.lockTables = true;
        return o;
    }
    for (const ColonLine& l : *lines) {
        // MODE 0 means send all files and OPDB 0 means update-only; the other keys count any
        // number but 0 as set.
        const double n = leadingNumber(l.value);
        if (l.key == QStringLiteral("MODE:"))
            o.InviaTutti = n == 0;
        else if (l.key == QStringLiteral("SHOP:"))
            o.SoloNegozio = n != 0;
        else if (l.key == QStringLiteral("TYPE:"))
            o.EstensioniOK = l.value;
        else if (l.key == QStringLiteral("OPDB:"))
            o.DbUpdOnly = n == 0;
        else if (l.key == QStringLiteral("DISA:"))
            o.TrasferimentoManuale = oneOrMinusOne(n) ? 1 : 0;
        else if (l.key == QStringLiteral("OPTM:"))
            o.qs2 = oneOrMinusOne(n) ? QStringLiteral(";\\g") : QString();
        else if (l.key == QStringLiteral("LOCK:"))
            o.lockTables = n != 0;
    }
    return o;
}

void applyPublishingOptions(const PublishingOptions& o)
{
    SaveSetting(QStringLiteral("AppIni"), QStringLiteral("QS2"), o.qs2);
    // A nullopt leaves the value from an earlier run or from program start.
    if (o.lockTables)
        UsaLockTables = *o.lockTables;
}

} // namespace mx
