/*
 * Starts the outside programs from the program folder and hands them the shop's address and
 * connection values through a settings file that holds them only around the run. scriviConsegna
 * scrambles the four database values and writes them with the address under group "1".
 * consegnaEdEsegui wraps one run in that write, the hiding and showing of the window through
 * Hooks, and svuotaConsegna afterwards. The runner m_run can be replaced with setEsecutore. The
 * stock update also needs the scegliDatabaseGX hook to return a path.
 */
#include "mainwindow/programmiesterni.h"

#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/pump.h"
#include "platform/sysservices.h"
#include "shop/about.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cctype>

namespace mx {

namespace {

const QByteArray kChiave = QByteArrayLiteral("Mercatix");
// The five keys of group "1" in write order: values[0] goes to "url" and values[1..4] to "0".."3".
const char* const kChiavi[] = { "url", "0", "1", "2", "3" };
constexpr QFileDevice::Permissions kSoloProprietario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A new handle on each call; scrivi and fileConsegna both reach the same INI file in the user
// scope through it.
QSettings sezione()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mercatix"), QStringLiteral("tmp"));
}

// Creates the file owner-only before any value goes in (Qt keeps a file's permissions when it
// rewrites it), and sets them again afterwards for a file made by someone else.
bool soloProprietario(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return false;
    }
    return QFile::setPermissions(path, kSoloProprietario);
}

// Sets owner-only permissions first, writes the five values, syncs, and sets them again. It
// returns false when the file could not be made or restricted, or when the sync reported an error.
// An empty array writes five empty strings.
bool scrivi(const std::array<QString, 5>& values)
{
    const QString path = fileConsegna();
    if (!soloProprietario(path))
        return false;
    QSettings s = sezione();
    s.beginGroup(QStringLiteral("1"));
    for (size_t i = 0; i < values.size(); ++i)
        s.setValue(QString::fromLatin1(kChiavi[i]), values[i]);
    s.endGroup();
    s.sync();
    return QFile::setPermissions(path, kSoloProprietario) && s.status() == QSettings::NoError;
}

const QString kNonInstallato = QStringLiteral("Modulo di scaricamento ordini non installato");

// Runs one step and swallows any exception it throws, so a failing hook cannot stop the steps
// after it.
template <typename F>
void ignorando(F&& step)
{
    try {
        step();
    } catch (...) {
    }
}

} // namespace

// Each UTF-8 byte at index i is XORed with the key byte at i modulo the key's length and with the
// low eight bits of i. The bytes then go out as upper-case hex, two characters per byte, so a
// two-byte value gives four characters.
QString scramblaConsegna(const QString& value)
{
    QByteArray bytes = value.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ kChiave[i % kChiave.size()] ^ char(i & 0xFF));
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Any non-hex character or an odd length gives "" before any byte is touched. Otherwise the same
// XOR as scramblaConsegna restores the bytes, because XOR with the same two values at each
// position is its own inverse.
QString descramblaConsegna(const QString& text)
{
    const QByteArray hex = text.toLatin1();
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return QString();
    if (hex.size() % 2 != 0)
        return QString();
    QByteArray bytes = QByteArray::fromHex(hex);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ kChiave[i % kChiave.size()] ^ char(i & 0xFF));
    return QString::fromUtf8(bytes);
}

QString fileConsegna() { return sezione().fileName(); }

bool scriviConsegna(const DatiConsegna& dati)
{
    return scrivi({ dati.url, scramblaConsegna(dati.db[0]), scramblaConsegna(dati.db[1]), scramblaConsegna(dati.db[2]),
                    scramblaConsegna(dati.db[3]) });
}

// Only rewrites an existing file, so a run that never wrote the hand-over does not create one.
void svuotaConsegna()
{
    if (QFileInfo::exists(fileConsegna()))
        (void)scrivi({});
}

// m_run starts as a wrapper around ShellAndWait until setEsecutore replaces it.
ProgrammiEsterni::ProgrammiEsterni(QString programFolder, Hooks hooks)
    : m_program(TogliBackslash(programFolder)), m_hooks(std::move(hooks)),
      m_run([](const QString& program, const QStringList& arguments) { return ShellAndWait(program, arguments); })
{
}

void ProgrammiEsterni::mnuSO_Click()
{
    const QString rivex = joinPath(m_program, QStringLiteral("rivex.exe"));
    // A missing executable shows the not-installed notice and writes no hand-over.
    if (!fileExists(rivex)) {
        MsgBox(kNonInstallato, MsgIcon::Information);
        return;
    }
    consegnaEdEsegui(rivex, { QStringLiteral("-mx") });
}

void ProgrammiEsterni::mnuGXgiac_Click()
{
    const QString gxg = joinPath(m_program, QStringLiteral("gxg.exe"));
    if (!fileExists(gxg)) {
        MsgBox(kNonInstallato, MsgIcon::Information);
        return;
    }
    QString database;
    // A missing hook, an exception or a cancelled choice all leave database empty, and the command
    // then ends without a message.
    ignorando([&] { database = m_hooks.scegliDatabaseGX ? m_hooks.scegliDatabaseGX() : QString(); });
    if (database.isEmpty())
        return;
    consegnaEdEsegui(gxg, { database });
}

void ProgrammiEsterni::consegnaEdEsegui(const QString& program, const QStringList& arguments)
{
    // Each step is wrapped on its own. If dati throws, an empty DatiConsegna is still written, and
    // the window is shown and the file blanked even when the run threw.
    DatiConsegna dati;
    ignorando([&] { dati = m_hooks.dati(); });
    ignorando([&] { (void)scriviConsegna(dati); });
    // The pump runs after the hide and before the run, which blocks until the program ends.
    ignorando([&] {
        m_hooks.nascondi();
        pump();
    });
    bool avviato = false;
    // avviato stays false when the runner throws as well as when it reports no start; both show
    // the same notice after the window is back.
    ignorando([&] { avviato = m_run(program, arguments); });
    ignorando([&] { m_hooks.mostra(); });
    ignorando([] { svuotaConsegna(); });
    if (!avviato)
        MsgBox(kNonInstallato, MsgIcon::Information);
}

// The result of opening the page is discarded.
void ProgrammiEsterni::mnuUpdate_Click() { (void)ApriDocumento(indirizzoAggiornamenti(), QString()); }

} // namespace mx
