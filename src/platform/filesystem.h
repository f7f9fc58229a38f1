#pragma once
// The file-system seam: the few operations through which the program reads, writes, renames,
// removes, syncs and lists files (platform/files, the working pool, the page writer and the
// compaction all go through it). Each operation asks the fault injector first, so that a test
// can make any step fail (a write half-way through a pool, the rename of a page, the swap of a
// compaction) and check that the previous files stay usable and the failure is reported.
//
// Every bool result is true on success; on failure the file named by the call is as it was
// before the call (writes go to a temporary file beside the target and are renamed over it).
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace mx::fs {

enum class Op {
    Open,   // opening a file for reading or writing
    Read,
    Write,
    Rename, // also the rename that ends an atomic write
    Remove,
    Sync,   // flushing a file (or a folder's entries) to the disk
    List,
    MakeFolder,
    Lock,   // locking a write's temporary file (against a remover of left-overs), or a left-over
            // to remove it; a failure here is a file system without locks
};

// A test's fault plan, installed for its lifetime (one at a time; the innermost wins). fail is
// asked before every operation with the operation and the path it acts on (for a rename: the
// target); true makes that operation fail as the system would (nothing written, nothing moved),
// with the system's error code error (EIO unless given: ENOSPC for a full disk, EACCES for a
// folder that cannot be written).
class FaultInjection {
public:
    explicit FaultInjection(std::function<bool(Op, const QString& path)> fail, int error = EIO);
    int error() const { return m_error; }
    ~FaultInjection();
    FaultInjection(const FaultInjection&) = delete;
    FaultInjection& operator=(const FaultInjection&) = delete;
    // How many operations failed through this plan.
    int failures() const { return m_failures; }

private:
    friend bool injected(Op, const QString&);
    std::function<bool(Op, const QString&)> m_fail;
    int m_error;
    FaultInjection* m_previous;
    std::atomic<int> m_failures{0}; // a build's background sync may fail through it too
};
// Whether the installed plan fails this operation (false without a plan). For the seam's own use
// and for code that performs an operation of the kind itself (a database compaction into a file).
[[nodiscard]] bool injected(Op op, const QString& path);

// The whole content of a file, or its first limit bytes (fewer when it is shorter). False when
// it cannot be opened or read (out is then empty).
[[nodiscard]] bool readFile(const QString& path, QByteArray* out, qint64 limit = -1);
// The last count bytes of a file (all of it when it is shorter). False when it cannot be opened
// or read (out is then empty).
[[nodiscard]] bool readFileTail(const QString& path, qint64 count, QByteArray* out);

class SyncCollector;

// When an atomic write reaches the disk.
enum class Durability {
    Synced,   // synced before the rename: state files, settings, databases' companions
    Deferred, // renamed at once, synced later by the SyncCollector given with the write (pages
              // of a build); without a collector the write is synced at once, as Synced
    Scratch,  // never synced: scratch copies that every use remakes (the working pool)
};

// Replaces path with bytes: writes a temporary file beside it, optionally sets its modification
// time, syncs it (see Durability) and renames it over path. An existing ordinary file keeps its
// permissions, less the set-user-ID, set-group-ID and sticky bits; anything else under path (a
// link, whatever it points to) gives the new file the default mode. On failure the temporary
// file is removed and path is untouched. A Deferred write is recorded by collector once it is in
// place.
//
// The temporary file is path + ".mxnew", created new: never an existing entry, never through a
// link. When that name is taken (a link, a pipe, the file of a write still running) the write
// takes a name of its own (".mxnew1", ".mxnew2", ...); a file that a stopped write left there
// is removed and its name used, so left-overs never pile up. A write locks its temporary file
// until it is in place, so a file no one holds locked is a left-over; where the file system has
// no locks, a file unchanged for an hour (kLeftoverAge) is taken for one (a write stopped for
// longer then fails at its rename, reporting it, and path stays as it was). When every name is
// taken the write fails naming what holds them. A name too long to take the suffix gets a
// short hidden temporary name instead.
//
// What the folder held before the write begins never takes path's place: a link under path is
// replaced by an ordinary file, links, pipes and files under the temporary names are passed by,
// and nothing outside the folder is written. A process that changes the folder while the write
// runs is another matter: the rename refuses a temporary name that no longer holds the file
// written (a link put in its place before that check), but between the check and the rename a
// link can still take the temporary name, and then path. A folder that others may write into
// is no place for files the program must trust.
[[nodiscard]] bool writeAtomic(const QString& path, const QByteArray& bytes,
                               Durability durability = Durability::Synced,
                               const QDateTime& modified = QDateTime(), SyncCollector* collector = nullptr);

// Copies the file from over to (writeAtomic), keeping from's modification time. Only an
// ordinary file is copied, never a pipe, device or folder. A path the caller names (a picture
// the user chose, the program's own files) is read through its link, if it is one; a place
// found by a listing (Place::listed, the copy of a folder's entries) is read only as the entry
// itself: a link put under its name after the listing saw a file is refused (ELOOP), never
// followed.
[[nodiscard]] bool copy(const QString& from, const QString& to, Durability durability = Durability::Synced);

// Creates path as a new, empty file for a writer that makes its content itself (a database
// engine). False (EEXIST) when anything holds the name, a link included: a link is never
// followed.
[[nodiscard]] bool createNew(const QString& path);

// Opens path for a writer that writes it piece by piece (a log, a list written as it grows):
// emptied first, or at its end with append. A missing file is created. Never through a link: a
// link, or anything but an ordinary file, under the name refuses the open (ELOOP, or EEXIST for
// a device, pipe or socket), since a copied shop folder may hold one pointing anywhere. False,
// with lastError(), when it cannot be opened. The file is opened by its handle: it carries no
// name afterwards.
[[nodiscard]] bool openForWriting(QFile& file, const QString& path, bool append = false);

// Renames from over to in one step (an existing to is replaced atomically). A link never
// replaces an existing file: that rename is refused.
[[nodiscard]] bool rename(const QString& from, const QString& to);
// Makes to a second name of the file from (a hard link); false where the file system cannot.
[[nodiscard]] bool link(const QString& from, const QString& to);
// Removes a file. A file that does not exist counts as removed.
[[nodiscard]] bool remove(const QString& path);
// Makes folder and its missing parents; true when it exists afterwards.
[[nodiscard]] bool makeFolder(const QString& folder);

// Flushes each file to the disk, then the entries of each folder that holds one (so the renames
// that put them in place are durable too). Every path is tried; false when any failed.
[[nodiscard]] bool syncFiles(const QStringList& paths);

// Names on disk. The program writes every name as UTF-8; a name that is not valid UTF-8 (a name
// in the Windows code page, as an archive made on Windows unpacks it) reads as Windows-1252.
// Every operation of the seam finds such an entry again from the text it was listed as: a path
// names the entry whose name reads as its text, the UTF-8 spelling first.
QString decodeName(const QByteArray& name);
// The bytes of path on disk: each part that exists in its code-page spelling only is spelled so,
// every other part (and a new name) as UTF-8.
QByteArray nativePath(const QString& path);

// What an entry of a folder is, as the entry itself says: a link is a link whatever it points
// to (it is never followed), a device, pipe or socket is Other.
enum class EntryKind { File, Folder, Link, Other };
struct DirEntry {
    QString name;                      // as text (decodeName)
    EntryKind kind = EntryKind::Other;
    QByteArray native;                 // the name's bytes on disk
    // Another entry of the folder reads as the same text: one name in UTF-8, its twin in the
    // code page (an archive from Windows unpacked beside files saved here leaves them so). A
    // path as text reaches only the first (see decodeName); a Place reaches each.
    bool twin = false;
};
// The entries of folder ("." and ".." left out, in no order), each with its kind. False when
// the folder cannot be read.
[[nodiscard]] bool listEntries(const QString& folder, QList<DirEntry>* entries);

// A file or folder as the seam reaches it: its path as text (for messages, the fault plan and
// the log) and the bytes that name it on disk. A walk through a tree goes from place to place,
// so that twin names (DirEntry::twin) stay two files, each reached by its own bytes.
struct Place {
    QString path;
    QByteArray native;
    // Found by a listing (entryPlace, copyPlace): a link put under its name since is never
    // followed, not even to a folder (listEntries and copy refuse it, ELOOP). A place the
    // caller names (place) is reached through a link, as any path is.
    bool listed = false;
};
// The place a path as text names (nativePath).
Place place(const QString& path);
// The entry of folder, as listed there: by its own bytes.
Place entryPlace(const Place& folder, const DirEntry& entry);
// Where a copy (or a move) of entry goes in the folder to: under its name, spelled as to
// already holds that name, else in UTF-8; a twin under its own bytes, so that neither twin
// takes the other's place.
Place copyPlace(const Place& to, const DirEntry& entry);
[[nodiscard]] bool listEntries(const Place& folder, QList<DirEntry>* entries);
// What is at a place, as the entry itself says (a link is never followed), and whether its
// owner may write it; nullopt when nothing is there.
struct EntryStatus {
    EntryKind kind = EntryKind::Other;
    bool ownerWritable = false;
};
std::optional<EntryStatus> entryStatus(const Place& at);
// As copy, rename, remove and makeFolder above, on places. makeFolder makes the folder itself
// only (its parent must exist); a folder already there will do, a link to one will not.
[[nodiscard]] bool copy(const Place& from, const Place& to, Durability durability = Durability::Synced);
[[nodiscard]] bool rename(const Place& from, const Place& to);
[[nodiscard]] bool remove(const Place& path);
[[nodiscard]] bool makeFolder(const Place& folder);
// The entries of folder (names only, in no order): its ordinary files (with folders = false) or
// its real sub-folders; links and special files are neither. False when the folder cannot be
// read.
[[nodiscard]] bool list(const QString& folder, bool folders, QStringList* names);
// The names of the entries of folder that list() leaves out (links, special files), for a
// caller that tells what it skipped; none when the folder cannot be read.
QStringList skippedEntries(const QString& folder);

// Records the files written with Durability::Deferred into it, and syncs them in one go. A
// build makes one when it starts writing the site, hands it to every write of a page, and calls
// sync() once at the end, before the upload list gets its closing "#", so a crash never leaves a
// complete-looking list over pages that are not on the disk yet. Writes name their collector:
// a scratch file written beside the pages goes to a collector of its own that is never synced.
// Destroying it without sync() drops the list (the build was stopped anyway). Threads may record
// into one collector at the same time; sync() comes after the last record.
// With When::AsRecorded a thread of its own syncs each file as soon as it is recorded, while the
// build goes on; sync() then waits for it and syncs the folders. The guarantee is the same.
class SyncCollector {
public:
    enum class When { AtSync, AsRecorded };
    explicit SyncCollector(When when = When::AtSync);
    ~SyncCollector();
    SyncCollector(const SyncCollector&) = delete;
    SyncCollector& operator=(const SyncCollector&) = delete;

    // Syncs the files recorded so far (and their folders) and clears the list. False when any
    // of them could not be synced (see syncFiles); the list is cleared all the same.
    [[nodiscard]] bool sync();
    QStringList pending() const;

    void record(const QString& path);

private:
    class Background;
    mutable std::mutex m_lock;
    QStringList m_files;
    When m_when;
    std::unique_ptr<Background> m_background;
};

// A test's clock, installed for its lifetime: the seam reads the system's time moved by
// seconds (where it judges the age of a left-over temporary file, see writeAtomic).
class ClockShift {
public:
    explicit ClockShift(qint64 seconds);
    ~ClockShift();
    ClockShift(const ClockShift&) = delete;
    ClockShift& operator=(const ClockShift&) = delete;

private:
    qint64 m_previous;
};

// The text of the last failure of this thread's seam operations (the system's reason), for
// messages: "" when nothing failed yet.
QString lastError();
// The system's error code of that failure (errno: ENOSPC for a full disk), 0 when none.
int lastErrorCode();

} // namespace mx::fs
