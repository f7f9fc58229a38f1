/*
 * Shared test helpers: gtest printers for byte strings and byte maps, file helpers that throw
 * std::runtime_error when they fail, widget checks (a window-system close, screenshots, cut-off
 * controls), and fixtures for folders, locks and log capture. Several helpers work below Qt on raw
 * byte paths (writeNativeFile, nativeTree, writeTwinNames, TempDir's removal), so names that are
 * not valid in the locale's encoding pass unchanged. SkippedLog keeps its captured lines and the
 * previous message handler in file-level statics, so every instance alive at once shares them.
 */
#include "common/testutil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// Printable ASCII is printed as is; every other byte, the quote and the backslash among them, is
// printed as \xNN, so control and non-UTF-8 bytes are unambiguous in failure messages.
void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"';
    for (const char c : bytes) {
        // Compared as unsigned so bytes from 0x80 up are escaped whether char is signed or not.
        if (uchar(c) >= 0x20 && uchar(c) < 0x7f && c != '"' && c != '\\')
            *os << c;
        else
            *os << "\\x" << QByteArray(1, c).toHex().constData();
    }
    *os << '"';
}

// Prints as { "a" = "b", "c" = "d" } in the map's key order; an empty map prints as "{ }".
void PrintTo(const QMap<QByteArray, QByteArray>& map, std::ostream* os)
{
    *os << '{';
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        *os << (it == map.cbegin() ? " " : ", ");
        PrintTo(it.key(), os);
        *os << " = ";
        PrintTo(it.value(), os);
    }
    *os << " }";
}

namespace mx::test {

QString dataDir() { return QStringLiteral(MX_TEST_DATA); }
QString builtProgramDir() { return QStringLiteral(MX_PRISTINE_PROGRAM_DIR); }

// Throws rather than returning empty bytes, so a missing file is never mistaken for an empty one.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

// The close event is marked spontaneous, as one from the window manager would be, and delivered
// straight to the widget; the result is whether the widget accepted it, that is, would close.
bool windowSystemClose(QWidget* w)
{
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
    return e.isAccepted();
}

// With MX_SCREENSHOT_DIR unset nothing is saved and the result is true, so tests may call it
// unconditionally; otherwise the folder is created and the result is whether the grab was saved.
bool saveScreenshot(QWidget& w, const QString& name)
{
    const QString folder = qEnvironmentVariable("MX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return true;
    QDir().mkpath(folder);
    return w.grab().save(folder + QLatin1Char('/') + name);
}

// The test works on its own copy in dir, so the built catalog.mdb is never changed.
QString copyDemoDatabase(const TempDir& dir)
{
    const QString path = dir.file(QStringLiteral("catalog.mdb"));
    writeBytes(path, readBytes(builtProgramDir() + QStringLiteral("/catalog.mdb")));
    return path;
}

// Missing parent folders are created first; an existing file's content is replaced.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(bytes);
}

// Throws so that a test never runs without its folder.
TempDir::TempDir()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
}

TempDir::~TempDir()
{
    // Qt's removal does not find entries whose names are not UTF-8: the tree goes by its bytes
    // first (links themselves, never what they point to), and Qt removes the rest.
    if (m_dir.isValid())
        ::nftw(QFile::encodeName(m_dir.path()).constData(),
               [](const char* path, const struct stat*, int, FTW*) {
                   ::remove(path);
                   // Returning 0 keeps the walk going past entries that cannot be removed;
                   // FTW_DEPTH visits a folder after its contents, so it is empty when removed; 16
                   // is how many descriptors nftw may keep open.
                   return 0;
               }, 16, FTW_DEPTH | FTW_PHYS);
}

// Merges the whole tree of from, hidden entries included, into to, replacing files of the same
// relative path.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir src(from);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString target = to + QLatin1Char('/') + src.relativeFilePath(p);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else {
            // Removed first because QFile::copy does not replace an existing file.
            QFile::remove(target);
            QFile::copy(p, target);
            // Write permission for the owner is added so that a copy of a read-only source can
            // still be changed by the test.
            QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
        }
    }
}

// Each entry reads "name: why", the name being the objectName or else the widget's text; an empty
// list means no visible text label or button is cut.
QStringList cutControls(QWidget* window)
{
    QStringList cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Text labels (a picture is clipped by its box on purpose; a wrapped text takes lines).
        auto* l = qobject_cast<QLabel*>(w);
        const bool label = l && l->pixmap().isNull() && !l->wordWrap();
        if (!(label || qobject_cast<QAbstractButton*>(w)) || !w->isVisibleTo(window))
            continue;
        const QString name = w->objectName().isEmpty() ? w->property("text").toString() : w->objectName();
        // A push button needs its text with a little margin; the style's wider default is a
        // preference, not a cut.
        const int needs = qobject_cast<QPushButton*>(w)
            ? w->fontMetrics().horizontalAdvance(static_cast<QPushButton*>(w)->text()) + 12
            : w->sizeHint().width();
        if (w->width() < needs && w->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored)
            cut << name + QStringLiteral(": %1 wide, needs %2").arg(w->width()).arg(needs);
        // Its position is mapped into the window's coordinates, so widgets nested at any depth are
        // compared with the window's own rectangle.
        if (!window->rect().contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
            cut << name + QStringLiteral(": outside the window");
    }
    return cut;
}

// The other process says "locked" once it holds the lock, and keeps it until its input ends.
OtherProcessLock::OtherProcessLock(const QString& dbPath)
{
    // flock takes an exclusive lock on dbPath, then runs the shell; cat keeps it running, and the
    // lock held, until its input closes.
    m_process.start(QStringLiteral("flock"), { QStringLiteral("-x"), dbPath, QStringLiteral("sh"), QStringLiteral("-c"),
                                               QStringLiteral("echo locked; exec cat >/dev/null") });
    if (!m_process.waitForStarted(5000))
        return;
    QByteArray said;
    // Each wait lasts up to 10 s; when the process does not start or never says it, m_held is not
    // set true.
    while (!said.contains("locked\n") && m_process.waitForReadyRead(10000))
        said += m_process.readAllStandardOutput();
    m_held = said.contains("locked\n");
}

OtherProcessLock::~OtherProcessLock()
{
    // Closing the input ends cat, so flock exits and releases the lock; it is killed only after 5
    // s without ending.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
}

bool makeSymlink(const QString& target, const QString& link)
{
    // Fails, returning false, when link already exists, among other cases.
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

// Goes through open and write on the path's bytes, bypassing Qt's name conversion; a short write
// counts as a failure, and the descriptor is closed before throwing.
void writeNativeFile(const QByteArray& path, const QByteArray& bytes)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0)
        ::mkdir(path.left(slash).constData(), 0777); // one level: the tests' folders exist above
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
    const bool whole = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    ::close(fd);
    if (!whole)
        throw std::runtime_error("cannot write " + path.toStdString());
}

namespace {

// Keys are paths relative to the root joined with '/'; folders map to "<dir>", links to "-> " and
// their target (never followed), files to their content; QMap sorts the keys, so readdir's order
// does not matter.
void addNativeTree(const QByteArray& folder, const QByteArray& relative, QMap<QByteArray, QByteArray>& tree)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        throw std::runtime_error("cannot list " + folder.toStdString());
    while (const dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name, key = relative.isEmpty() ? name : relative + '/' + name;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0)
            throw std::runtime_error("cannot read " + path.toStdString());
        if (S_ISDIR(st.st_mode)) {
            tree.insert(key, "<dir>");
            addNativeTree(path, key, tree);
        } else if (S_ISLNK(st.st_mode)) {
            char target[4096];
            // readlink does not end the target with a NUL, so n gives its length; a failed read
            // yields "-> " alone.
            const ssize_t n = ::readlink(path.constData(), target, sizeof target);
            tree.insert(key, "-> " + QByteArray(target, n < 0 ? 0 : int(n)));
        } else {
            QFile file;
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            // The file is opened by descriptor so its name is not converted; AutoCloseHandle makes
            // QFile close fd.
            if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
                throw std::runtime_error("cannot read " + path.toStdString());
            tree.insert(key, file.readAll());
        }
    }
    ::closedir(dir);
}

} // namespace

QMap<QByteArray, QByteArray> nativeTree(const QString& folder)
{
    QMap<QByteArray, QByteArray> tree;
    addNativeTree(QFile::encodeName(folder), QByteArray(), tree);
    return tree;
}

// Writes files into folder and returns the tree a copy of it should have, in nativeTree's form:
// each file under its copied name with its content.
QMap<QByteArray, QByteArray> writeTwinNames(const QString& folder, bool subFolders)
{
    // Each file: its name on disk, its name in the copy, its content.
    struct File {
        const char *written, *copied, *content;
    };
    QList<File> files { { "perch\xc3\xa9.jpg", "perch\xc3\xa9.jpg", "da Linux" },
                        { "perch\xe9.jpg", "perch\xe9.jpg", "da Windows" },
                        { "sol\xf2.txt", "sol\xc3\xb2.txt", "solo" } };
    QMap<QByteArray, QByteArray> copied;
    if (subFolders) {
        files.append({ { "Caff\xc3\xa8/men\xc3\xb9.htm", "Caff\xc3\xa8/men\xc3\xb9.htm", "menu di Linux" },
                       { "Caff\xe8/men\xf9.htm", "Caff\xe8/men\xc3\xb9.htm", "menu di Windows" } });
        // Both folders are expected, although the file written in the second one is expected under
        // the first one's name.
        copied.insert("Caff\xc3\xa8", "<dir>");
        copied.insert("Caff\xe8", "<dir>");
    }
    for (const File& f : files) {
        writeNativeFile(QFile::encodeName(folder) + '/' + f.written, f.content);
        copied.insert(f.copied, f.content);
    }
    return copied;
}

namespace {

QStringList s_skippedLines;
QtMessageHandler s_previousHandler = nullptr;

void takeSkippedLine(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only lines with this prefix are kept; every other message goes to the previous handler, or
    // is dropped when there is none.
    if (text.startsWith(QStringLiteral("Saltato perché")))
        s_skippedLines << text;
    else if (s_previousHandler)
        s_previousHandler(type, context, text);
}

} // namespace

SkippedLog::SkippedLog()
{
    s_skippedLines.clear();
    // Lines of an earlier log are cleared; the replaced handler is saved so that the destructor
    // can restore it.
    s_previousHandler = qInstallMessageHandler(&takeSkippedLine);
}

SkippedLog::~SkippedLog() { qInstallMessageHandler(s_previousHandler); }

QStringList SkippedLog::lines() const
{
    // Sorted, so that tests compare without depending on the order in which the messages came.
    QStringList out = s_skippedLines;
    out.sort();
    return out;
}

// The exact line that the code logs for path, to compare with the entries of lines().
QString SkippedLog::lineFor(const QString& path)
{
    return QStringLiteral("Saltato perché non è un file né una cartella: ") + path;
}

} // namespace mx::test
