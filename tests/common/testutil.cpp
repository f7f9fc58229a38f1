#include "common/testutil.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QtTest/qtestspontaneevent.h>
#include <stdexcept>

namespace mx::test {

QString dataDir() { return QStringLiteral(MX_TEST_DATA); }
QString builtProgramDir() { return QStringLiteral(MX_PRISTINE_PROGRAM_DIR); }

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

bool windowSystemClose(QWidget* w)
{
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
    return e.isAccepted();
}

bool saveScreenshot(QWidget& w, const QString& name)
{
    const QString folder = qEnvironmentVariable("MX_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return true;
    QDir().mkpath(folder);
    return w.grab().save(folder + QLatin1Char('/') + name);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(bytes);
}

TempDir::TempDir()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder");
}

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
            QFile::remove(target);
            QFile::copy(p, target);
            QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
        }
    }
}

} // namespace mx::test
