// A stand-in of the family's outside programs that read the hand-over section (the order
// download rivex.exe and the stock update gxg.exe), for the tests of their menu entries. It
// reads the section as such a program does, from the settings file Mercatix/tmp.ini of the
// user's configuration folder, and undoes the scrambling of the four MySQL values by the rule
// written in docs/formats.md, on its own, without the program's code. It writes beside itself,
// in <its name>.log: its arguments, the file's permissions (octal) and the five values read.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <sys/stat.h>

namespace {

// docs/formats.md: hex pairs; byte i XOR "Mercatix"[i mod 8] XOR (i mod 256); UTF-8.
QString unscramble(const QString& text)
{
    static const QByteArray key("Mercatix");
    QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ key[i % key.size()] ^ char(i % 256));
    return QString::fromUtf8(bytes);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Mercatix/tmp.ini");
    QSettings section(path, QSettings::IniFormat);
    QByteArray log;
    for (const QString& a : QCoreApplication::arguments().mid(1))
        log += "arg " + a.toUtf8() + '\n';
    struct stat info {};
    log += "mode " + (stat(QFile::encodeName(path).constData(), &info) == 0 ? QByteArray::number(info.st_mode & 0777, 8) : "-")
        + '\n';
    log += "url " + section.value(QStringLiteral("1/url")).toString().toUtf8() + '\n';
    for (int i = 0; i < 4; ++i)
        log += QByteArray::number(i) + ' ' + unscramble(section.value(QStringLiteral("1/%1").arg(i)).toString()).toUtf8() + '\n';
    const QFileInfo self(QCoreApplication::applicationFilePath());
    QFile out(self.absolutePath() + QLatin1Char('/') + self.fileName() + QStringLiteral(".log"));
    if (!out.open(QIODevice::WriteOnly))
        return 2;
    out.write(log);
    return 0;
}
