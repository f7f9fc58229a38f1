/*
 * Makes the digests and the stored memo that let a selective build tell unchanged work from
 * changed work. Digest gathers small values in a 4096-byte buffer and feeds them to a BLAKE2b-160
 * hash in pieces, putting each value's size or kind before it. recordValuesDigest uses Digest for
 * one record's named fields, and ValueDigests keeps long values' digests from call to call.
 * catalogueState takes the shop database's stamp and 100-byte header. BuildMemo::read and write
 * move the memo through a QDataStream headed by magic, form and program version, with the
 * departments' field-name lists kept once in a shared table and named by index.
 */
#include "sitebuild/buildmemo.h"

#include "generation/expander_blocks.h"
#include "generation/expander_records.h"
#include "platform/filesystem.h"

#include <QDataStream>
#include <QIODevice>

#include <array>
#include <cstring>
#include <utility>

namespace mx {

// The memo's form; a memo of another form, or of another version of the program (whose pages
// may differ), is not used.
static constexpr quint32 kMemoMagic = 0x4d584d31; // "MXM1"
// read rejects a memo whose form number differs, so any change to the stream layout in read and
// write needs a new number here.
static constexpr quint32 kMemoForm = 3;

// Writes the five stamp fields in a fixed order, and operator>> reads them back in that same
// order, so the two change together.
QDataStream& operator<<(QDataStream& s, const FileStamp& f)
{
    return s << f.device << f.inode << f.size << f.modifiedNs << f.changedNs;
}

QDataStream& operator>>(QDataStream& s, FileStamp& f)
{
    return s >> f.device >> f.inode >> f.size >> f.modifiedNs >> f.changedNs;
}

namespace {

// The program's version as Latin-1 bytes, for example 4.1.0 gives "4.1.0". read compares it byte
// for byte with the stored one, so a memo from any other version is discarded.
QByteArray versionText()
{
    const ProgramVersion v = programVersion();
    return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision).toLatin1();
}

} // namespace

// Blake2b_160 makes result() 20 bytes long.
Digest::Digest() : m_hash(QCryptographicHash::Blake2b_160) {}

// Hashes the gathered bytes and empties the buffer. result() calls it first, so nothing gathered
// is lost.
void Digest::flush()
{
    if (m_size > 0)
        m_hash.addData(QByteArrayView(m_pending, m_size));
    m_size = 0;
}

// Keeps the bytes in order across the buffer. With 4000 bytes pending and a 200-byte value, 4200 >
// 4096, so the 4000 are hashed first and the 200 start a new buffer. A value of 4096 bytes or more
// goes to the hash directly once the buffer is flushed. When the buffer reaches exactly 4096 bytes
// it is filled in full, since the test is strictly greater.
void Digest::put(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_size + bytes.size() > kPiece) {
        flush();
        if (bytes.size() >= kPiece) { // a long value goes straight in, after what it follows
            m_hash.addData(bytes);
            return;
        }
    }
    std::memcpy(m_pending + m_size, bytes.data(), size_t(bytes.size()));
    m_size += bytes.size();
}

// The length counts characters, and the bytes are the UTF-16 code units in the machine's byte
// order. "ab" adds the 8 bytes of 2, then 4 bytes.
Digest& Digest::add(const QString& text)
{
    add(qint64(text.size()));
    put(QByteArrayView(reinterpret_cast<const char*>(text.constData()), text.size() * 2));
    return *this;
}

Digest& Digest::add(const QByteArray& bytes)
{
    return add(QByteArrayView(bytes));
}

Digest& Digest::add(QByteArrayView bytes)
{
    add(qint64(bytes.size()));
    put(bytes);
    return *this;
}

// The 8 bytes of n in the machine's byte order.
Digest& Digest::add(qint64 n)
{
    char b[sizeof n];
    std::memcpy(b, &n, sizeof n);
    put(QByteArrayView(b, sizeof b));
    return *this;
}

// The kind comes first, so a Bool and an Int with the same toInt() still differ. A null adds only
// its kind. A double goes in as its bit pattern, so 0.0 and -0.0 give different digests.
Digest& Digest::add(const Value& v)
{
    add(qint64(v.type()));
    switch (v.type()) {
    case Value::Type::Null:
        break;
    case Value::Type::Bool:
    case Value::Type::Int:
        add(v.toInt());
        break;
    case Value::Type::Currency:
        add(v.toCurrency().raw());
        break;
    case Value::Type::Double: {
        const double d = v.toDouble();
        qint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        add(bits);
        break;
    }
    case Value::Type::Text:
    case Value::Type::Date:
        add(v.toString());
        break;
    }
    return *this;
}

Digest& Digest::addStored(int storage, QByteArrayView bytes)
{
    // The storage class decides the shape of what follows it: 8 bytes for a number, a length
    // and the bytes for a text or a blob, nothing for a null.
    char head[1 + sizeof(qint32)];
    head[0] = char(storage);
    if (storage == 1 || storage == 2) { // SQLITE_INTEGER, SQLITE_FLOAT
        put(QByteArrayView(head, 1));
    } else {
        const qint32 size = qint32(bytes.size());
        std::memcpy(head + 1, &size, sizeof size);
        put(QByteArrayView(head, sizeof head));
    }
    put(bytes);
    return *this;
}

QByteArray Digest::result()
{
    flush();
    return m_hash.result();
}

// Compares only size and character pointer, never the characters. A text sharing the held one's
// buffer counts as known without being read. An equal text held elsewhere is hashed again, which
// gives the same digest.
QByteArray ValueDigests::of(const QString& field, const QString& text)
{
    Known& k = m_known[field];
    if (k.text.size() != text.size() || k.text.constData() != text.constData())
        k = {text, Digest().add(text).result()};
    return k.digest;
}

// For each name the digest gets the name, then a marker and the value. The marker is 0 for a
// missing field, 1 for the list field (its digest), 2 for a short text (the text) and 3 for a text
// of 2048 or more characters (its 20-byte digest). A 3000-character value thus adds marker 3 and
// 20 bytes.
QByteArray recordValuesDigest(const TagRecord& record, const QStringList& names, const QString& listField,
                              const QByteArray& listDigest, ValueDigests* known)
{
    Digest d;
    for (const QString& name : names) {
        d.add(name);
        const std::optional<QString> text = record.text(name);
        // The list field takes marker 1 whenever a listDigest is given, even if the record lacks
        // the field. Without a listDigest and without the text, it falls through to marker 0.
        if (!listField.isEmpty() && name == listField && (!listDigest.isEmpty() || text)) {
            d.add(qint64(1)).add(!listDigest.isEmpty() ? listDigest : Digest().add(*text).result());
        } else if (!text) {
            d.add(qint64(0));
        } else if (text->size() < ValueDigests::kLong) {
            d.add(qint64(2)).add(*text);
        } else {
            d.add(qint64(3)).add(known ? known->of(name, *text) : Digest().add(*text).result());
        }
    }
    return d.result();
}

QByteArray catalogueState(const QString& databasePath)
{
    const std::optional<FileStamp> stamp = fileStamp(databasePath);
    QByteArray header; // the database header, with its change counter
    // Empty when the file has no stamp or is shorter than 100 bytes. Callers treat an empty state
    // as never equal.
    if (!stamp || !fs::readFile(databasePath, &header, 100) || header.size() != 100)
        return {};
    QByteArray state;
    {
        QDataStream s(&state, QIODevice::WriteOnly);
        s << *stamp << header;
    }
    return state;
}

QString buildMemoPath(const QString& shopFolder)
{
    return joinPath(joinPath(shopFolder, QStringLiteral("db")), QStringLiteral("build.memo"));
}

QString previousStagingPath(const QString& shopFolder)
{
    return joinPath(joinPath(shopFolder, QStringLiteral("db")), QStringLiteral("sql.prev"));
}

// The memo holds each list of field names once, in a table before the departments, which name
// theirs by number: most departments' merges read the same fields.
std::optional<BuildMemo> BuildMemo::read(const QString& path)
{
    // Every unreadable, mismatched or damaged memo gives nullopt, never a partial memo.
    QByteArray bytes;
    if (!fs::readFile(path, &bytes))
        return std::nullopt;
    QDataStream s(bytes);
    quint32 magic = 0, form = 0;
    QByteArray version;
    s >> magic >> form >> version;
    if (magic != kMemoMagic || form != kMemoForm || version != versionText())
        return std::nullopt;
    BuildMemo m;
    qint32 languages = 0;
    QList<QStringList> names;
    s >> m.stagingInputs >> m.staging >> m.catalogue >> languages >> names;
    // languages must fit the four-slot language array.
    if (s.status() != QDataStream::Ok || languages < 0 || languages > 4)
        return std::nullopt;
    m.languages = languages;
    // Reads a list index and rejects any index outside the table read above.
    const auto nameList = [&](QStringList& into) {
        qint32 n = -1;
        s >> n;
        if (n < 0 || n >= names.size())
            return false;
        into = names[n];
        return true;
    };
    for (int n = 0; n < languages; ++n) {
        LanguageMemo& l = m.language[size_t(n)];
        qint32 count = 0;
        s >> l.optionNames >> count;
        // Each department takes at least one byte, so a count larger than the whole memo can only
        // be damage. The test keeps resize from asking for such a count.
        if (s.status() != QDataStream::Ok || count < 0 || count > bytes.size())
            return std::nullopt;
        l.departments.resize(count);
        for (DepartmentMemo& d : l.departments) {
            s >> d.key >> d.itemKey >> d.productsKey >> d.products >> d.pageKey;
            if (!nameList(d.firstNames) || !nameList(d.secondNames))
                return std::nullopt;
            s >> d.departmentList >> d.page >> d.stamp >> d.shopList >> d.showcase;
        }
    }
    // Bytes left after the last department mean the memo is not one this code wrote.
    if (s.status() != QDataStream::Ok || !s.atEnd())
        return std::nullopt;
    return m;
}

// The name table is filled before anything is streamed, because read needs it ahead of the
// departments.
bool BuildMemo::write(const QString& path) const
{
    QList<QStringList> names;
    QHash<QString, qint32> numbers;
    // Lists are keyed by their names joined with newlines. The first list seen gets the next
    // index, so lists A, B, A get 0, 1, 0 and the table [A, B].
    const auto number = [&](const QStringList& list) {
        const QString key = list.join(QLatin1Char('\n'));
        auto it = numbers.constFind(key);
        if (it == numbers.cend()) {
            it = numbers.insert(key, qint32(names.size()));
            names << list;
        }
        return it.value();
    };
    std::array<QList<std::pair<qint32, qint32>>, 4> numbered;
    for (int n = 0; n < languages; ++n)
        for (const DepartmentMemo& d : language[size_t(n)].departments)
            numbered[size_t(n)].append({number(d.firstNames), number(d.secondNames)});
    QByteArray bytes;
    {
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s << kMemoMagic << kMemoForm << versionText() << stagingInputs << staging << catalogue << qint32(languages)
          << names;
        for (int n = 0; n < languages; ++n) {
            const LanguageMemo& l = language[size_t(n)];
            s << l.optionNames << qint32(l.departments.size());
            for (qsizetype i = 0; i < l.departments.size(); ++i) {
                const DepartmentMemo& d = l.departments[i];
                s << d.key << d.itemKey << d.productsKey << d.products << d.pageKey << numbered[size_t(n)][i].first
                  << numbered[size_t(n)][i].second << d.departmentList << d.page << d.stamp << d.shopList << d.showcase;
            }
        }
        // A stream error returns before writeAtomic, so the file on disk is left as it was.
        if (s.status() != QDataStream::Ok)
            return false;
    }
    return fs::writeAtomic(path, bytes);
}

} // namespace mx
