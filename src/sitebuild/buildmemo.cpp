#include "sitebuild/buildmemo.h"

#include "generation/expander_blocks.h"
#include "generation/expander_records.h"
#include "platform/filesystem.h"

#include <QDataStream>
#include <QIODevice>

#include <cstring>

namespace mx {

// The memo's form; a memo of another form, or of another version of the program (whose pages
// may differ), is not used.
static constexpr quint32 kMemoMagic = 0x4d584d31; // "MXM1"
static constexpr quint32 kMemoForm = 1;

QDataStream& operator<<(QDataStream& s, const FileStamp& f)
{
    return s << f.device << f.inode << f.size << f.modifiedNs << f.changedNs;
}

QDataStream& operator>>(QDataStream& s, FileStamp& f)
{
    return s >> f.device >> f.inode >> f.size >> f.modifiedNs >> f.changedNs;
}

QDataStream& operator<<(QDataStream& s, const DepartmentMemo& d)
{
    return s << d.key << d.itemKey << d.pageKey << d.firstNames << d.secondNames << d.departmentList << d.page
             << d.stamp << d.shopList << d.showcase;
}

QDataStream& operator>>(QDataStream& s, DepartmentMemo& d)
{
    return s >> d.key >> d.itemKey >> d.pageKey >> d.firstNames >> d.secondNames >> d.departmentList >> d.page
           >> d.stamp >> d.shopList >> d.showcase;
}

namespace {

QByteArray versionText()
{
    const ProgramVersion v = programVersion();
    return QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision).toLatin1();
}

} // namespace

Digest::Digest() : m_hash(QCryptographicHash::Blake2b_160) {}

Digest& Digest::add(const QString& text)
{
    add(qint64(text.size()));
    m_hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.constData()), text.size() * 2));
    return *this;
}

Digest& Digest::add(const QByteArray& bytes)
{
    add(qint64(bytes.size()));
    m_hash.addData(bytes);
    return *this;
}

Digest& Digest::add(qint64 n)
{
    char b[sizeof n];
    std::memcpy(b, &n, sizeof n);
    m_hash.addData(QByteArrayView(b, sizeof b));
    return *this;
}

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

QByteArray Digest::result()
{
    return m_hash.result();
}

QByteArray recordValuesDigest(const TagRecord& record, const QStringList& names, const QString& overrideName,
                              const QByteArray& overrideDigest)
{
    Digest d;
    for (const QString& name : names) {
        d.add(name);
        if (!overrideName.isEmpty() && name == overrideName) {
            d.add(qint64(1)).add(overrideDigest);
        } else if (const std::optional<QString> text = record.text(name)) {
            d.add(qint64(1)).add(Digest().add(*text).result());
        } else {
            d.add(qint64(0));
        }
    }
    return d.result();
}

QString buildMemoPath(const QString& shopFolder)
{
    return joinPath(joinPath(shopFolder, QStringLiteral("db")), QStringLiteral("build.memo"));
}

QString previousStagingPath(const QString& shopFolder)
{
    return joinPath(joinPath(shopFolder, QStringLiteral("db")), QStringLiteral("sql.prev"));
}

std::optional<BuildMemo> BuildMemo::read(const QString& path)
{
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
    s >> m.stagingInputs >> m.staging >> languages;
    if (languages < 0 || languages > 4)
        return std::nullopt;
    m.languages = languages;
    for (int n = 0; n < languages; ++n)
        s >> m.language[size_t(n)].optionNames >> m.language[size_t(n)].departments;
    if (s.status() != QDataStream::Ok || !s.atEnd())
        return std::nullopt;
    return m;
}

bool BuildMemo::write(const QString& path) const
{
    QByteArray bytes;
    {
        QDataStream s(&bytes, QIODevice::WriteOnly);
        s << kMemoMagic << kMemoForm << versionText() << stagingInputs << staging << qint32(languages);
        for (int n = 0; n < languages; ++n)
            s << language[size_t(n)].optionNames << language[size_t(n)].departments;
        if (s.status() != QDataStream::Ok)
            return false;
    }
    return fs::writeAtomic(path, bytes);
}

} // namespace mx
