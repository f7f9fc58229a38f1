#pragma once
// A shop folder for upload tests: mxftp.mdb from the built program's empty shop, the site
// folder "online" and script folder "scripts", and helpers to write files with a chosen date.
#include "common/testutil.h"
#include "platform/db/database.h"
#include "publish/uploadftp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace mx::test {

// The name a file is sent under first: ".ht", 16 letters and digits, ".", the file's name.
inline const QRegularExpression& tempNamePattern()
{
    static const QRegularExpression rx(QStringLiteral("^\\.ht[a-z0-9]{16}\\.(.+)$"));
    return rx;
}
// The file's own name of a name the upload stored (its temporary name or its own).
inline QString finalName(const QString& stored)
{
    const QRegularExpressionMatch m = tempNamePattern().match(stored);
    return m.hasMatch() ? m.captured(1) : stored;
}
inline bool isTempName(const QString& stored) { return tempNamePattern().match(stored).hasMatch(); }

struct UploadShop {
    TempDir dir;
    QString shop = dir.path();
    QString site = dir.file(QStringLiteral("online"));
    QString scripts = dir.file(QStringLiteral("scripts"));
    QString db = dir.file(QStringLiteral("mxftp.mdb"));

    UploadShop()
    {
        QDir().mkpath(site);
        QDir().mkpath(scripts);
        QFile::copy(builtProgramDir() + QStringLiteral("/new/mxftp.mdb"), db);
        QFile(db).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Writes a file of the site folder (or another folder) dated `when`.
    QString put(const QString& name, const QByteArray& bytes, const QDateTime& when = QDateTime(QDate(2024, 5, 1), QTime(10, 0)),
                const QString& folder = {}) const
    {
        const QString path = (folder.isEmpty() ? site : folder) + QLatin1Char('/') + name;
        writeBytes(path, bytes);
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(when, QFileDevice::FileModificationTime);
        return path;
    }

    void configure(UploadFtp& up) const
    {
        up.options().CartellaSito = site;
        up.options().PercorsoDB = db;
    }

    // The rows of the record, "nome|data" sorted.
    QStringList rows() const
    {
        Database d = Database::open(db);
        QStringList out;
        for (const auto& r : d.query(QStringLiteral("SELECT nome, data FROM file ORDER BY nome")))
            out << r.value(0).toString() + QLatin1Char('|') + r.value(1).toString();
        return out;
    }
    // The names still noted as pending in the record.
    QStringList pending() const
    {
        Database d = Database::open(db);
        QStringList out;
        for (const auto& r : d.query(QStringLiteral("SELECT nome FROM pendenti ORDER BY nome")))
            out << r.value(0).toString();
        return out;
    }
    QString log(int n = 1) const { return QString::fromLatin1(readBytes(dir.file(QStringLiteral("mxftp%1.log").arg(n)))); }
    QString logPath(int n = 1) const { return dir.file(QStringLiteral("mxftp%1.log").arg(n)); }
};

} // namespace mx::test
