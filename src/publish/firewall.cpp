/*
 * Reads and writes firewall.net for two readers: the settings dialog's form and an FTP session's
 * settings. readFile splits each line into a key and a value. loadFirewallForm and LeggiFirewall
 * then walk those lines in file order, so a later duplicate key overwrites an earlier one, and an
 * unknown key is skipped. firewallLines builds the eight lines the dialog writes, and
 * saveFirewallForm hands them to writeLines.
 */
#include "publish/firewall.h"

#include "platform/numbers.h"
#include "platform/textfile.h"

#include <cmath>
#include <optional>

namespace mx {

namespace {

struct Line {
    // Keys are compared whole, so a line is recognised only when its colon is the fifth character;
    // "mode:1" matches because of the upper-casing.
    QString key;   // the first five characters, upper-cased ("MODE:")
    QString value; // from the sixth character on, trimmed
};

// A failed readLines becomes nullopt, and both readers then keep every default.
std::optional<QList<Line>> readFile(const QString& path)
{
    const std::optional<QStringList> lines = readLines(path);
    if (!lines)
        return std::nullopt;
    QList<Line> out;
    for (const QString& l : *lines)
        out.append({ l.left(5).toUpper(), l.mid(5).trimmed() });
    return out;
}

// The same mask serves the load and the save, so a port read back shows as it was written.
QString portText(double value) { return Format(value, QStringLiteral("#######")); }

} // namespace

QStringList firewallKindLabels()
{
    return { QStringLiteral("Nessun firewall"), QStringLiteral("Socks 4"),     QStringLiteral("Socks 5"),
             QStringLiteral("Proxy USER"),      QStringLiteral("Proxy SITE"),  QStringLiteral("Proxy PROXY"),
             QStringLiteral("Proxy OPEN"),      QStringLiteral("Simple Pipe") };
}

FirewallForm loadFirewallForm(const QString& path)
{
    FirewallForm f;
    const auto lines = readFile(path);
    if (!lines)
        return f;
    for (const Line& l : *lines) {
        try {
            if (l.key == QStringLiteral("MODE:")) {
                f.passive = Val(l.value) != 0;
            } else if (l.key == QStringLiteral("HOST:")) {
                f.host = l.value;
            } else if (l.key == QStringLiteral("USER:")) {
                f.user = l.value;
            } else if (l.key == QStringLiteral("PASS:")) {
                f.password = l.value;
            } else if (l.key == QStringLiteral("TYPE:")) {
                // The value is rounded before the range check: "3.6" gives 4, "Proxy SITE". "8" or
                // "-1" leaves the index as it was, since there are eight labels.
                const double t = Round(Val(l.value));
                if (t >= 0 && t < firewallKindLabels().size())
                    f.typeIndex = int(t);
            } else if (l.key == QStringLiteral("PORT:") || l.key == QStringLiteral("FPRT:")) {
                // A value that does not parse gives "21" for the server port and an empty box for
                // the firewall port.
                const std::optional<double> n = parseNumber(l.value);
                const bool server = l.key == QStringLiteral("FPRT:");
                (server ? f.ftpPort : f.port) = n ? portText(*n) : (server ? QStringLiteral("21") : QString());
            } else if (l.key == QStringLiteral("DISC:")) {
                f.disconnect = Val(l.value) != 0;
            }
        } catch (const NumberOverflow&) {
            // An overflowing Val ends the loop.
            return f; // the lines read before stay applied
        }
    }
    return f;
}

QStringList firewallLines(const FirewallForm& f)
{
    // An overflowing typed port is written as an empty value instead of failing the save.
    auto port = [](const QString& typed) {
        try {
            return portText(Val(typed));
        } catch (const NumberOverflow&) {
            return QString();
        }
    };
    return {
        QStringLiteral("MODE: ") + (f.passive ? QStringLiteral("1") : QStringLiteral("0")),
        QStringLiteral("HOST: ") + f.host.trimmed(),
        QStringLiteral("TYPE: ") + Format(double(f.typeIndex), QStringLiteral("#0")),
        QStringLiteral("PORT: ") + port(f.port),
        QStringLiteral("FPRT: ") + port(f.ftpPort),
        QStringLiteral("USER: ") + f.user.trimmed(),
        QStringLiteral("PASS: ") + f.password.trimmed(),
        QStringLiteral("DISC: ") + (f.disconnect ? QStringLiteral("1") : QStringLiteral("0")),
    };
}

bool saveFirewallForm(const QString& path, const FirewallForm& form, QString* error)
{
    if (writeLines(path, firewallLines(form)))
        return true;
    if (error)
        *error = QStringLiteral("Impossibile scrivere il file %1").arg(path);
    return false;
}

void LeggiFirewall(const QString& path, FtpSettings& s, bool* usaDisconnessione)
{
    const auto lines = readFile(path);
    if (!lines)
        return;
    for (const Line& l : *lines) {
        try {
            if (l.key == QStringLiteral("MODE:")) {
                // The file stores 1 for passive, so the session is active only when MODE is 0.
                s.active = Val(l.value) == 0;
            } else if (l.key == QStringLiteral("HOST:")) {
                s.firewallHost = l.value;
            } else if (l.key == QStringLiteral("USER:")) {
                s.firewallUser = l.value;
            } else if (l.key == QStringLiteral("PASS:")) {
                s.firewallPassword = l.value;
            } else if (l.key == QStringLiteral("TYPE:")) {
                const double t = Val(l.value);
                // A negative kind becomes 0, "Nessun firewall".
                s.firewallKind = t >= 0 ? CLng(t) : 0;
            } else if (l.key == QStringLiteral("PORT:") || l.key == QStringLiteral("FPRT:")) {
                const std::optional<double> n = parseNumber(l.value);
                // A port that does not parse becomes 21, and a fraction is floored: "2121.9" gives
                // 2121.
                const double port = n ? std::floor(*n) : 21;
                if (port < 0 || port > 65535)
                    return;
                (l.key == QStringLiteral("FPRT:") ? s.port : s.firewallPort) = quint16(port);
            } else if (l.key == QStringLiteral("DISC:")) {
                // DISC is dropped when the caller passed no pointer.
                if (usaDisconnessione)
                    *usaDisconnessione = Val(l.value) != 0;
            }
        } catch (const NumberOverflow&) {
            return;
        }
    }
}

} // namespace mx
