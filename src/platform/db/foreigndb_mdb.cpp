// The reader's backend for Access (Jet 3 and Jet 4) files: Debian's libmdb (mdbtools 1.0).
//
// libmdb's bound-column API prints every value as text, and loses what the imports need: an
// empty text and Null both come back with length 0, and Single, Double and date values are
// printed in the process's locale (which Qt takes from the user: "1,5" under Italian). So each
// row fetched is taken apart with mdb_crack_row: Null from the row's null mask, the fixed-size
// types from their stored little-endian bytes, Yes/No from its mask bit, and only texts and
// memos through libmdb's own conversion to UTF-8 (which reads Jet 3 texts as Windows-1252).
//
// mdbtools.h includes <glib.h> inside its extern "C" block: glib's C++ parts must be seen
// first, so <glib.h> comes before it. This is the one file that includes libmdb.
#include <glib.h>
#include <mdbtools.h>

#include "platform/db/foreigndb.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>
#include <cmath>
#include <cstring>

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
    {
        // A zero-byte file opens (as Jet 3) and fails only when its catalogue is read.
        m_mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!m_mdb || !mdb_read_catalog(m_mdb, MDB_TABLE)) {
            if (m_mdb)
                mdb_close(m_mdb);
            throw DbError(DbErrorKind::NotADatabase, QStringLiteral("not an Access database: ") + path);
        }
        for (unsigned int i = 0; i < m_mdb->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
            if (mdb_is_user_table(entry)) {
                m_names << QString::fromUtf8(entry->object_name);
                m_entries << entry;
            }
        }
    }
    ~MdbDatabase() override { mdb_close(m_mdb); }
    MdbDatabase(const MdbDatabase&) = delete;
    MdbDatabase& operator=(const MdbDatabase&) = delete;

    Kind kind() const override { return m_mdb->f->jet_version == MDB_VER_JET3 ? Kind::Jet3 : Kind::Jet4; }
    QStringList tableNames() const override { return m_names; }

    QList<ForeignColumn> columns(const QString& table) const override
    {
        Table t(*this, table);
        return t.columns;
    }

    void readRows(const QString& table, const std::function<bool(const QList<Value>&)>& row) const override
    {
        Table t(*this, table);
        MdbField fields[MDB_MAX_COLS];
        QList<Value> values(t.columns.size());
        mdb_rewind_table(t.def);
        while (mdb_fetch_row(t.def)) {
            // The row just fetched is the one before the table's current row, on the page in
            // the handle's buffer.
            int start = 0;
            size_t size = 0;
            if (mdb_find_row(m_mdb, int(t.def->cur_row) - 1, &start, &size) != 0
                || mdb_crack_row(t.def, start, size, fields) != int(t.def->num_cols))
                throw DbError(DbErrorKind::NotADatabase,
                              QStringLiteral("unreadable row in ") + QString::fromUtf8(t.def->name));
            // Texts and memos last: reading a long memo may use the handle's page buffers.
            for (int pass = 0; pass < 2; ++pass)
                for (unsigned int i = 0; i < t.def->num_cols; ++i) {
                    auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t.def->columns, i));
                    const bool text = c->col_type == MDB_TEXT || c->col_type == MDB_MEMO;
                    if (text == (pass == 1))
                        values[int(i)] = value(c, fields[i]);
                }
            if (!row(values))
                return;
        }
    }

private:
    // A table's definition and columns, freed with it.
    struct Table {
        Table(const MdbDatabase& db, const QString& name)
        {
            const QString actual = db.tableName(name);
            def = mdb_read_table(db.m_entries[db.m_names.indexOf(actual)]);
            if (!def || !mdb_read_columns(def)) {
                if (def)
                    mdb_free_tabledef(def);
                throw DbError(DbErrorKind::NotADatabase, QStringLiteral("unreadable table ") + actual);
            }
            for (unsigned int i = 0; i < def->num_cols; ++i) {
                auto* c = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
                const JetType type = jetType(c);
                // Jet 4 stores texts as UCS-2: the definition counts bytes.
                const int size = type != JetType::Text ? 0
                    : db.m_mdb->f->jet_version == MDB_VER_JET3 ? c->col_size : c->col_size / 2;
                columns.append(ForeignColumn { QString::fromUtf8(c->name), type, size });
            }
        }
        ~Table() { mdb_free_tabledef(def); }
        Table(const Table&) = delete;
        Table& operator=(const Table&) = delete;

        MdbTableDef* def = nullptr;
        QList<ForeignColumn> columns;
    };

    Value value(MdbColumn* c, const MdbField& f) const
    {
        if (c->col_type == MDB_BOOL)
            return Value(!f.is_null); // a Yes/No is its null-mask bit
        if (f.is_null)
            return Value();
        switch (c->col_type) {
        case MDB_BYTE: return Value(rawValue<quint8>(f));
        case MDB_INT: return Value(rawValue<qint16>(f));
        case MDB_LONGINT: return Value(rawValue<qint32>(f));
        case MDB_MONEY: return Value(Currency::fromRaw(rawValue<qint64>(f)));
        case MDB_FLOAT: return Value(rawValue<float>(f));
        case MDB_DOUBLE: return Value(rawValue<double>(f));
        case MDB_DATETIME: return Value(jetDate(rawValue<double>(f)));
        case MDB_TEXT:
        case MDB_MEMO: {
            char* text = mdb_col_to_string(m_mdb, m_mdb->pg_buf, f.start, c->col_type, f.siz);
            const Value v(QString::fromUtf8(text ? text : ""));
            g_free(text);
            return v;
        }
        default: return Value(); // the contents of Unknown columns are not read
        }
    }

    MdbHandle* m_mdb = nullptr;
    QStringList m_names;
    QList<MdbCatalogEntry*> m_entries;
};

} // namespace

std::unique_ptr<ForeignDatabase> openJet(const QString& path)
{
    return std::make_unique<MdbDatabase>(path);
}

} // namespace mx::foreigndb
