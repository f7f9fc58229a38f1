// The reader's backend for Access (Jet 3 and Jet 4) files: Debian's libmdb (mdbtools 1.0).
//
// libmdb's bound-column API prints every value as text, and loses what the imports need: an
// empty text and Null both come back with length 0, and Single, Double and date values are
// printed in the process's locale (which Qt takes from the user: "1,5" under Italian). So each
// row fetched is taken apart with mdb_crack_row: Null from the row's null mask, the fixed-size
// types from their stored little-endian bytes, Yes/No from its mask bit, and only texts and
// memos through libmdb's own conversion to UTF-8 (which reads Jet 3 texts as Windows-1252).
//
// libmdb reports what it cannot follow only as a warning on standard error, and goes on: a
// page map it cannot read ends the table early, a page of another table is skipped. So the
// reader does not take its word: the structure of each table is checked before libmdb walks it
// (jetpages.h), what libmdb prints while it reads is caught and counts as a read error, the rows
// read must be as many as the table's definition counts, and each value must be one the column
// can hold. A read error names the file and the table; nothing read before it is kept.
//
// mdbtools.h includes <glib.h> inside its extern "C" block: glib's C++ parts must be seen
// first, so <glib.h> comes before it. This is the one file that includes libmdb.
#include <glib.h>
#include <mdbtools.h>

#include "platform/db/foreigndb.h"
#include "platform/db/jetpages.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTime>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace mx::foreigndb {

namespace {

template <typename T>
T rawValue(const MdbField& f)
{
    T v {};
    if (f.siz >= int(sizeof(T)))
        std::memcpy(&v, f.value, sizeof(T)); // the file's little-endian bytes (x86 and ARM alike)
    return v;
}

// A date and time stored as days since 1899-12-30; the fraction is the time of day, counted
// away from zero for days before that one.
QDateTime jetDate(double stored)
{
    const double days = std::trunc(stored);
    const qint64 seconds = std::llround(std::fabs(stored - days) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(qint64(days));
    if (seconds >= 86400)
        return QDateTime(date.addDays(1), QTime(0, 0));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(seconds * 1000)));
}

// The dates the format can hold, 1 January 100 to 31 December 9999, as stored: days since
// 30 December 1899, the time of day counted away from zero.
constexpr double kBeforeFirstJetDay = -657435.0;
constexpr double kAfterLastJetDay = 2958466.0;

// The bytes a fixed-size column keeps in a row (0 for Yes/No, a bit of the null mask; -1 for
// a type of variable size or one not read).
int fixedSizeOf(int type)
{
    switch (type) {
    case MDB_BOOL: return 0;
    case MDB_BYTE: return 1;
    case MDB_INT: return 2;
    case MDB_LONGINT:
    case MDB_FLOAT: return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME: return 8;
    default: return -1;
    }
}

// libmdb's own messages. libmdb reports what it cannot follow only as text: fprintf and its
// kin on stderr, and perror after a failed read. It offers no hook for them: no callback or
// log function (mdb_debug prints only what a debug build of it asks for), and the stream is
// glibc's one stderr. Pointing the process's descriptor 2 elsewhere while it reads would also
// take whatever any other thread writes in that moment (a Qt warning would turn a sound file
// into a damaged one) and swallow a sanitizer's report raised inside the call; interposing
// glibc's printing functions would reach every library of the process.
//
// So the narrowest hook is libmdb's own references to them: the entries of its global offset
// table that the dynamic linker filled with the address of glibc's stderr variable and of
// perror. They are pointed, once, at a stream of ours and at a perror of ours that writes on
// it; nothing else in the process uses those entries, so every other writer, on any thread,
// reaches the real standard error unchanged, and descriptor 2 is never touched. The stream hands
// what it receives to the capture of the thread that writes (libmdb runs on the reading thread);
// outside a capture it passes it on to standard error. The libmdb is the one whose code the
// reader calls (the loaded object that holds mdb_open), and each of the two names must have its
// entries there: where one is missing (a libmdb linked otherwise, or into the program itself),
// nothing is pointed anywhere and no Access file is read, rather than read without its messages;
// the owner is told so.
namespace libmdbmessages {

thread_local QByteArray* t_capture = nullptr;

ssize_t writeCaptured(void*, const char* data, size_t size)
{
    if (t_capture) {
        t_capture->append(data, qsizetype(size));
        return ssize_t(size);
    }
    return ::write(STDERR_FILENO, data, size);
}

FILE* g_stream = nullptr; // what libmdb's entries for stderr name

void perrorOnStream(const char* text)
{
    const int error = errno;
    if (text && *text)
        std::fprintf(g_stream, "%s: %s\n", text, std::strerror(error));
    else
        std::fprintf(g_stream, "%s\n", std::strerror(error));
    errno = error;
}

// A pointer held in a dynamic entry: an address, or an offset from the object's base where the
// dynamic linker left the entries as the file holds them.
template <typename T>
T* dynamicPointer(ElfW(Addr) base, ElfW(Addr) value)
{
    return reinterpret_cast<T*>(value < base ? base + value : value);
}

// The names whose entries are pointed at ours, and what each entry is given.
struct Name {
    const char* name;
    void* target;
};
const Name kNames[] = {
    { "stderr", &g_stream },
    { "perror", reinterpret_cast<void*>(&perrorOnStream) },
};
constexpr int kNameCount = int(sizeof kNames / sizeof kNames[0]);

struct Installation {
    ElfW(Addr) code = 0;                                  // mdb_open, in the libmdb wanted
    std::function<QByteArray(const QByteArray&)> seen;    // a test's view of the names
    bool found = false;                                   // an object holds code
    QString problem;                                      // why it cannot be installed
};

QString libraryName(const char* path)
{
    return QFileInfo(QFile::decodeName(path)).fileName();
}

// Points the entries of the object that holds the wanted code at ours, when every name has its
// entries there; otherwise sets why not, and leaves every entry as it was.
int install(dl_phdr_info* info, size_t, void* data)
{
    auto& in = *static_cast<Installation*>(data);
    const ElfW(Addr) base = info->dlpi_addr;
    bool holds = false;
    const ElfW(Dyn)* dynamic = nullptr;
    ElfW(Addr) relroStart = 0, relroEnd = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type == PT_LOAD && in.code >= base + ph.p_vaddr && in.code < base + ph.p_vaddr + ph.p_memsz)
            holds = true;
        if (ph.p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(base + ph.p_vaddr);
        if (ph.p_type == PT_GNU_RELRO) {
            relroStart = base + ph.p_vaddr;
            relroEnd = relroStart + ph.p_memsz;
        }
    }
    if (!holds)
        return 0;
    in.found = true;
    const QString library = libraryName(info->dlpi_name ? info->dlpi_name : "");
    if (!library.startsWith(QLatin1String("libmdb.so"))) {
        in.problem = QStringLiteral("la libreria libmdb (mdbtools) non è caricata come libreria a sé ma fa parte di %1")
                         .arg(library.isEmpty() ? QStringLiteral("Mercatix") : library);
        return 1;
    }
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    const ElfW(Rela)* relocations[2] = {};
    size_t sizes[2] = {};
    bool rela = true;
    for (const ElfW(Dyn)* d = dynamic; d && d->d_tag != DT_NULL; ++d)
        switch (d->d_tag) {
        case DT_SYMTAB: symbols = dynamicPointer<const ElfW(Sym)>(base, d->d_un.d_ptr); break;
        case DT_STRTAB: names = dynamicPointer<const char>(base, d->d_un.d_ptr); break;
        case DT_RELA: relocations[0] = dynamicPointer<const ElfW(Rela)>(base, d->d_un.d_ptr); break;
        case DT_RELASZ: sizes[0] = d->d_un.d_val; break;
        case DT_JMPREL: relocations[1] = dynamicPointer<const ElfW(Rela)>(base, d->d_un.d_ptr); break;
        case DT_PLTRELSZ: sizes[1] = d->d_un.d_val; break;
        case DT_PLTREL: rela = d->d_un.d_val == DT_RELA; break;
        default: break;
        }
    if (!symbols || !names || !rela) {
        in.problem = QStringLiteral("la tabella dei simboli della libreria %1 non è nella forma attesa").arg(library);
        return 1;
    }
    // Every entry of each name first: nothing is pointed anywhere unless both names have theirs.
    QList<std::pair<void**, void*>> entries;
    bool present[kNameCount] = {};
    for (int table = 0; table < 2; ++table)
        for (size_t i = 0; relocations[table] && i < sizes[table] / sizeof(ElfW(Rela)); ++i) {
            const ElfW(Rela)& r = relocations[table][i];
#if __ELF_NATIVE_CLASS == 64
            const auto symbol = ELF64_R_SYM(r.r_info);
#else
            const auto symbol = ELF32_R_SYM(r.r_info);
#endif
            const QByteArray name(names + symbols[symbol].st_name);
            const QByteArray seen = in.seen ? in.seen(name) : name;
            for (int n = 0; n < kNameCount; ++n)
                if (seen == kNames[n].name) {
                    present[n] = true;
                    entries.append({ reinterpret_cast<void**>(base + r.r_offset), kNames[n].target });
                }
        }
    QStringList missing;
    for (int n = 0; n < kNameCount; ++n)
        if (!present[n])
            missing << QLatin1String(kNames[n].name);
    if (!missing.isEmpty()) {
        in.problem = missing.size() == 1
            ? QStringLiteral("nella libreria %1 manca il riferimento a %2, attraverso il quale il programma ne raccoglie i "
                             "messaggi")
                  .arg(library, missing.first())
            : QStringLiteral("nella libreria %1 mancano i riferimenti a %2, attraverso i quali il programma ne raccoglie i "
                             "messaggi")
                  .arg(library, missing.join(QStringLiteral(" e ")));
        return 1;
    }
    const long pageSize = sysconf(_SC_PAGESIZE);
    for (const auto& [entry, target] : std::as_const(entries)) {
        // The entries the dynamic linker made read-only after filling them are made writable
        // for the one write.
        const ElfW(Addr) page = reinterpret_cast<ElfW(Addr)>(entry) & ~ElfW(Addr)(pageSize - 1);
        const bool readOnly = page >= (relroStart & ~ElfW(Addr)(pageSize - 1)) && page + pageSize <= relroEnd;
        if (readOnly && mprotect(reinterpret_cast<void*>(page), size_t(pageSize), PROT_READ | PROT_WRITE) != 0) {
            in.problem = QStringLiteral("impossibile modificare i riferimenti della libreria %1 (%2)")
                             .arg(library, QString::fromLocal8Bit(std::strerror(errno)));
            return 1;
        }
        *entry = target;
        if (readOnly)
            (void)mprotect(reinterpret_cast<void*>(page), size_t(pageSize), PROT_READ);
    }
    return 1;
}

// Installs the capture; returns why it cannot be ("" when it is), as the owner reads it.
QString installCapture(const std::function<QByteArray(const QByteArray&)>& seen)
{
    QString problem;
    if (!g_stream) {
        static const cookie_io_functions_t functions { nullptr, &writeCaptured, nullptr, nullptr };
        FILE* stream = fopencookie(nullptr, "w", functions);
        if (stream && std::setvbuf(stream, nullptr, _IONBF, 0) == 0)
            g_stream = stream;
        else
            problem = QStringLiteral("impossibile creare il canale che raccoglie i messaggi della libreria libmdb");
    }
    if (problem.isEmpty()) {
        Installation in;
        in.code = reinterpret_cast<ElfW(Addr)>(&mdb_open);
        in.seen = seen;
        dl_iterate_phdr(&install, &in);
        problem = in.found ? in.problem : QStringLiteral("la libreria libmdb (mdbtools) non risulta caricata");
    }
    if (problem.isEmpty())
        return {};
    return QStringLiteral("Su questo sistema non è possibile leggere i file di Access: %1. Senza raccogliere i messaggi "
                          "della libreria libmdb, con cui essa segnala un file danneggiato, il programma non saprebbe "
                          "distinguere un file danneggiato da uno integro.")
        .arg(problem);
}

// One capture at a time in the process (see MdbWarnings); the installation, made by the first
// capture, and the test's hook are kept under the same lock.
struct State {
    std::mutex gate;
    bool tried = false;
    QString problem;
    std::function<void()> hook;
};

State& state()
{
    static State s;
    return s;
}

} // namespace libmdbmessages

// What libmdb writes while one of its calls runs on this thread: caught for the time of the
// capture, then passed on to standard error and reported. libmdb keeps state of its own beyond a
// handle and is not known to be safe on two threads at once: one capture, and so one call, at a
// time in the process; a capture is never opened inside another. Throws AccessUnreadableError
// when the capture cannot be installed.
class MdbWarnings {
public:
    MdbWarnings()
    {
        libmdbmessages::State& s = libmdbmessages::state();
        if (!s.tried) {
            s.problem = libmdbmessages::installCapture({});
            s.tried = true;
        }
        if (!s.problem.isEmpty())
            throw AccessUnreadableError(s.problem);
        libmdbmessages::t_capture = &m_text;
        if (s.hook)
            s.hook();
    }
    ~MdbWarnings() { warned(); }
    MdbWarnings(const MdbWarnings&) = delete;
    MdbWarnings& operator=(const MdbWarnings&) = delete;

    // Ends the capture; true when libmdb wrote anything.
    bool warned()
    {
        if (m_ended)
            return !m_text.isEmpty();
        m_ended = true;
        libmdbmessages::t_capture = nullptr;
        if (!m_text.isEmpty())
            std::fwrite(m_text.constData(), 1, size_t(m_text.size()), stderr);
        return !m_text.isEmpty();
    }

private:
    std::lock_guard<std::mutex> m_lock { libmdbmessages::state().gate };
    QByteArray m_text;
    bool m_ended = false;
};

JetType jetType(const MdbColumn* c)
{
    switch (c->col_type) {
    case MDB_BOOL: return JetType::YesNo;
    case MDB_BYTE: return JetType::Byte;
    case MDB_INT: return JetType::Integer;
    case MDB_LONGINT: return c->is_long_auto ? JetType::Counter : JetType::Long;
    case MDB_MONEY: return JetType::Currency;
    case MDB_FLOAT: return JetType::Single;
    case MDB_DOUBLE: return JetType::Double;
    case MDB_DATETIME: return JetType::DateTime;
    case MDB_TEXT: return JetType::Text;
    case MDB_MEMO: return JetType::Memo;
    default: return JetType::Unknown;
    }
}

class MdbDatabase final : public ForeignDatabase {
public:
    explicit MdbDatabase(const QString& path)
        : m_path(path)
    {
        {
            MdbWarnings warnings;
            m_mdb.reset(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
            if (warnings.warned())
                m_mdb.reset();
        }
        if (!m_mdb)
            throw notAccess();
        const MdbFormatConstants& fmt = *m_mdb->fmt;
        m_pages = std::make_unique<foreigndb::JetPages>(
            path, foreigndb::JetLayout { m_mdb->f->jet_version != MDB_VER_JET3, int(fmt.pg_size), fmt.row_count_offset,
                                         fmt.tab_usage_map_offset, fmt.tab_free_map_offset });
        // The catalogue is a table as the others: its structure is checked before libmdb reads
        // it, and its rows are walked again with every check, so that no table goes missing.
        // A zero-byte file opens (as Jet 3) and fails here.
        const QString catalogue = QStringLiteral("MSysObjects");
        constexpr quint32 kCataloguePage = 2;
        QList<quint32> pages;
        if (!m_pages->definitionChain(kCataloguePage) || !m_pages->mapPages(kCataloguePage, &pages))
            throw damaged(catalogue);
        {
            MdbWarnings warnings;
            const bool read = mdb_read_catalog(m_mdb.get(), MDB_TABLE) != nullptr;
            if (warnings.warned())
                throw damaged(catalogue);
            if (!read)
                throw notAccess();
        }
        for (unsigned int i = 0; i < m_mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
            if (mdb_is_user_table(entry)) {
                m_names << QString::fromUtf8(entry->object_name);
                m_entries << entry;
            }
        }
        // The catalogue need not list itself: its entry is made here.
        MdbCatalogEntry catalogueEntry {};
        catalogueEntry.mdb = m_mdb.get();
        std::strcpy(catalogueEntry.object_name, "MSysObjects");
        catalogueEntry.object_type = MDB_TABLE;
        catalogueEntry.table_pg = kCataloguePage;
        Table t(*this, &catalogueEntry, catalogue);
        walk(t, [](const QList<Value>&) { return true; });
    }
    MdbDatabase(const MdbDatabase&) = delete;
    MdbDatabase& operator=(const MdbDatabase&) = delete;

    Kind kind() const override { return m_mdb->f->jet_version == MDB_VER_JET3 ? Kind::Jet3 : Kind::Jet4; }
    QStringList tableNames() const override { return m_names; }

    QList<ForeignColumn> columns(const QString& table) const override { return userTable(table).columns; }

    void readRows(const QString& table, const std::function<bool(const QList<Value>&)>& row) const override
    {
        Table t = userTable(table);
        walk(t, row);
    }

private:
    struct HandleCloser {
        void operator()(MdbHandle* h) const { mdb_close(h); }
    };
    struct TableDefFree {
        void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
    };

    // A table's definition and columns, its structure checked.
    struct Table {
        Table(const MdbDatabase& db, MdbCatalogEntry* entry, const QString& tableName)
            : name(tableName)
        {
            if (!db.m_pages->definitionChain(quint32(entry->table_pg))
                || !db.m_pages->mapPages(quint32(entry->table_pg), &pages))
                throw db.damaged(name);
            {
                MdbWarnings warnings;
                def.reset(mdb_read_table(entry));
                const bool read = def && mdb_read_columns(def.get());
                if (warnings.warned() || !read || def->num_cols == 0 || def->num_cols > MDB_MAX_COLS)
                    throw db.damaged(name);
            }
            for (unsigned int i = 0; i < def->num_cols; ++i) {
                auto* c = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
                const JetType type = jetType(c);
                const int fixedSize = fixedSizeOf(c->col_type);
                // A fixed-size type whose definition gives another size, or a text without one.
                if ((fixedSize > 0 && c->col_size != fixedSize) || (type == JetType::Text && c->col_size <= 0))
                    throw db.damaged(name);
                // Jet 4 stores texts as UCS-2: the definition counts bytes.
                const int size = type != JetType::Text ? 0
                    : db.m_mdb->f->jet_version == MDB_VER_JET3 ? c->col_size : c->col_size / 2;
                columns.append(ForeignColumn { QString::fromUtf8(c->name), type, size });
                layout.append(foreigndb::JetRowColumn { c->row_col_num, bool(c->is_fixed), c->fixed_offset,
                                                        c->is_fixed ? std::max(c->col_size, 0) : 0 });
                if (c->col_type == MDB_BOOL)
                    layout.back().fixedSize = 0;
            }
        }

        QString name;
        std::unique_ptr<MdbTableDef, TableDefFree> def;
        QList<ForeignColumn> columns;
        QList<foreigndb::JetRowColumn> layout;
        QList<quint32> pages; // the data pages its usage map names
    };

    Table userTable(const QString& table) const
    {
        const QString actual = tableName(table);
        return Table(*this, m_entries[m_names.indexOf(actual)], actual);
    }

    DamagedDatabaseError damaged(const QString& table) const
    {
        return DamagedDatabaseError(QStringLiteral("Il file %1 è danneggiato: la tabella %2 non si legge per intero.")
                                        .arg(QDir::toNativeSeparators(m_path), table));
    }
    DbError notAccess() const
    {
        return DbError(DbErrorKind::NotADatabase, QStringLiteral("not an Access database: ") + m_path);
    }

    // Calls row with each row of t until it returns false; every row of the table is read, or
    // the walk ends with the table's read error. Rows are read in batches, each under one
    // capture of libmdb's warnings, and handed on outside it.
    void walk(Table& t, const std::function<bool(const QList<Value>&)>& row) const
    {
        constexpr int kBatch = 256;
        MdbTableDef* def = t.def.get();
        MdbField fields[MDB_MAX_COLS];
        QList<QList<Value>> batch;
        const QSet<quint32> pages(t.pages.cbegin(), t.pages.cend());
        quint32 checkedPage = 0; // none yet: page 0 is never a data page
        unsigned int read = 0;
        {
            MdbWarnings warnings;
            mdb_rewind_table(def);
            if (warnings.warned())
                throw damaged(t.name);
        }
        for (bool end = false; !end;) {
            batch.clear();
            {
                MdbWarnings warnings;
                while (batch.size() < kBatch) {
                    if (!mdb_fetch_row(def)) {
                        end = true;
                        break;
                    }
                    // Each page libmdb reads rows from: one the usage map names, a data page
                    // of this table with its row offsets in place.
                    if (def->cur_phys_pg != checkedPage) {
                        if (!pages.contains(def->cur_phys_pg)
                            || !m_pages->dataPage(m_mdb->pg_buf, quint32(def->entry->table_pg)))
                            throw damaged(t.name);
                        checkedPage = def->cur_phys_pg;
                    }
                    if (++read > def->num_rows)
                        throw damaged(t.name);
                    // The row just fetched is the one before the table's current row, on the
                    // page in the handle's buffer.
                    int start = 0;
                    size_t size = 0;
                    if (mdb_find_row(m_mdb.get(), int(def->cur_row) - 1, &start, &size) != 0 || start < 0
                        || size_t(start) + size > size_t(m_mdb->fmt->pg_size)
                        || !m_pages->row(m_mdb->pg_buf, start, int(size), t.layout)
                        || mdb_crack_row(def, start, size, fields) != int(def->num_cols))
                        throw damaged(t.name);
                    QList<Value> values(t.columns.size());
                    // Texts and memos last: reading a long memo may use the handle's page
                    // buffers.
                    for (int pass = 0; pass < 2; ++pass)
                        for (unsigned int i = 0; i < def->num_cols; ++i) {
                            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
                            const bool text = c->col_type == MDB_TEXT || c->col_type == MDB_MEMO;
                            if (text == (pass == 1))
                                values[int(i)] = value(t, int(i), c, fields[i], start, int(size));
                        }
                    batch.append(values);
                }
                if (warnings.warned())
                    throw damaged(t.name);
            }
            for (const QList<Value>& values : std::as_const(batch))
                if (!row(values))
                    return;
        }
        if (read != def->num_rows)
            throw damaged(t.name);
    }

    // The value of column i in the row at rowStart, refused when the column cannot hold it.
    Value value(const Table& t, int i, MdbColumn* c, const MdbField& f, int rowStart, int rowSize) const
    {
        if (c->col_type == MDB_BOOL)
            return Value(!f.is_null); // a Yes/No is its null-mask bit
        if (f.is_null)
            return Value();
        const int fixedSize = fixedSizeOf(c->col_type);
        if (f.start < rowStart || f.siz < 0 || f.start + f.siz > rowStart + rowSize
            || (fixedSize > 0 && f.siz != fixedSize))
            throw damaged(t.name);
        switch (c->col_type) {
        case MDB_BYTE: return Value(rawValue<quint8>(f));
        case MDB_INT: return Value(rawValue<qint16>(f));
        case MDB_LONGINT: return Value(rawValue<qint32>(f));
        case MDB_MONEY: return Value(Currency::fromRaw(rawValue<qint64>(f)));
        case MDB_FLOAT:
        case MDB_DOUBLE: {
            const double v = c->col_type == MDB_FLOAT ? double(rawValue<float>(f)) : rawValue<double>(f);
            if (!std::isfinite(v))
                throw damaged(t.name);
            return Value(v);
        }
        case MDB_DATETIME: {
            const double stored = rawValue<double>(f);
            if (!(stored > kBeforeFirstJetDay && stored < kAfterLastJetDay))
                throw damaged(t.name);
            return Value(jetDate(stored));
        }
        case MDB_TEXT:
        case MDB_MEMO: {
            if (c->col_type == MDB_MEMO && !m_pages->memo(m_mdb->pg_buf + f.start, f.siz))
                throw damaged(t.name);
            char* text = mdb_col_to_string(m_mdb.get(), m_mdb->pg_buf, f.start, c->col_type, f.siz);
            const QString s = QString::fromUtf8(text ? text : "");
            g_free(text);
            if (c->col_type == MDB_TEXT && s.size() > t.columns[i].size)
                throw damaged(t.name);
            return Value(s);
        }
        default: return Value(); // the contents of Unknown columns are not read
        }
    }

    QString m_path;
    std::unique_ptr<MdbHandle, HandleCloser> m_mdb;
    std::unique_ptr<foreigndb::JetPages> m_pages;
    QStringList m_names;
    QList<MdbCatalogEntry*> m_entries;
};

} // namespace

std::unique_ptr<ForeignDatabase> openJet(const QString& path)
{
    return std::make_unique<MdbDatabase>(path);
}

QString reinstallLibmdbCapture(const std::function<QByteArray(const QByteArray&)>& seen)
{
    libmdbmessages::State& s = libmdbmessages::state();
    const std::lock_guard<std::mutex> lock(s.gate);
    s.problem = libmdbmessages::installCapture(seen);
    s.tried = true;
    return s.problem;
}

void setLibmdbCaptureHook(std::function<void()> hook)
{
    libmdbmessages::State& s = libmdbmessages::state();
    const std::lock_guard<std::mutex> lock(s.gate);
    s.hook = std::move(hook);
}

} // namespace mx::foreigndb
