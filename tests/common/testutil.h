#pragma once
// Small helpers shared by every test binary.
#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

#include "platform/db/value.h"
#include "platform/filesystem.h"

class QWidget;

// How GoogleTest shows a text and a stored value in a failure.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// Bytes as a C string literal, those outside printable ASCII escaped ("perch\xe9.jpg").
void PrintTo(const QByteArray& bytes, std::ostream* os);
// A map of names on disk (nativeTree) as "key" = "value" pairs.
void PrintTo(const QMap<QByteArray, QByteArray>& map, std::ostream* os);
namespace mx {
inline void PrintTo(const Value& v, std::ostream* os) { *os << describe(v).toStdString(); }
} // namespace mx

namespace mx::test {

// A text written in UTF-8 in a test's source.
inline QString t(const char* utf8) { return QString::fromUtf8(utf8); }

// Folder of the checked-in fixtures (tests/data).
QString dataDir();
// The pristine program folder assembled by the build for the tests (build/program-pristine),
// never the one the program runs on (build/bin/program): copy it, never write into it.
QString builtProgramDir();

QByteArray readBytes(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// A temporary folder removed at the end of the test (names on disk that are not UTF-8
// included).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// While alive, every rename through the file-system seam fails (the last step of an atomic
// write), as on a disk that refuses it.
class FailingRenames : public fs::FaultInjection {
public:
    FailingRenames() : fs::FaultInjection([](fs::Op op, const QString&) { return op == fs::Op::Rename; }) {}
};

// A close asked by the window system (close box, Alt+F4) reaches the window as a spontaneous
// close event; true when the window accepted it.
bool windowSystemClose(QWidget* w);

// With MX_SCREENSHOT_DIR set (scripts/screenshots.sh), saves a picture of the window there
// under name; false when it could not be saved.
bool saveScreenshot(QWidget& w, const QString& name);

// A copy of the demo shop's database (catalog.mdb of the pristine program folder) in dir;
// returns its path.
QString copyDemoDatabase(const TempDir& dir);

// Copies a whole folder tree (used to give a test its own program folder or shop).
void copyTree(const QString& from, const QString& to);

// The labels, check boxes and buttons shown in window that are cut: narrower than their text
// needs, or not wholly inside the window. Labels that give up their width to the layout
// (dynamic texts such as a path, shortened to fit) are only checked to be inside. Each as
// "name: why".
QStringList cutControls(QWidget* window);

// Holds an exclusive lock on a database file from another process, as a second copy of the
// program does, until destroyed.
class OtherProcessLock {
public:
    explicit OtherProcessLock(const QString& dbPath);
    ~OtherProcessLock();
    bool held() const { return m_held; }

private:
    QProcess m_process;
    bool m_held = false;
};

// Makes link, a symbolic link to target (which need not exist); false when it cannot.
bool makeSymlink(const QString& target, const QString& link);

// Writes bytes to the file whose name on disk is path, byte for byte (a name in the Windows
// code page, as an archive made on Windows unpacks it), making the folder named by the bytes
// before the last "/" when it is missing.
void writeNativeFile(const QByteArray& path, const QByteArray& bytes);

// The tree below folder as it is on disk, names as bytes: each entry's path relative to folder
// ("x/b.txt") with what it holds: a file its content, a folder "<dir>", a link "-> " and its
// target.
QMap<QByteArray, QByteArray> nativeTree(const QString& folder);

// Writes into folder what an archive from Windows unpacked beside files saved here leaves:
// "perché.jpg" twice, its name once in UTF-8 and once in the code page, each with a content of
// its own, and "solò.txt" in the code page alone; with subFolders, "Caffè/menù.htm" twice, the
// folder's name once in UTF-8 and once in the code page. Returns what a copy of the folder
// holds (nativeTree): every file with its own content, the twins each under its own bytes, the
// names in the code page alone in UTF-8.
QMap<QByteArray, QByteArray> writeTwinNames(const QString& folder, bool subFolders);

// The program's log while it lives: the lines that name an entry a listing or copy skipped
// ("Saltato perché ..."), sorted.
class SkippedLog {
public:
    SkippedLog();
    ~SkippedLog();
    SkippedLog(const SkippedLog&) = delete;
    SkippedLog& operator=(const SkippedLog&) = delete;
    QStringList lines() const;
    // The line that names path.
    static QString lineFor(const QString& path);
};

} // namespace mx::test
