#include "mainwindow/mainwindow_fixture.h"

#include "platform/db/database.h"

#include <QAction>

#include <QDeadlineTimer>
#include <QThread>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

namespace mx::test {

void makeDemoShop(const QString& folder, const QString& templateName)
{
    copyTree(builtProgramDir(), folder);
    copyTree(dataDir() + QStringLiteral("/mainwindow/template"), folder + QStringLiteral("/template"));
    if (!templateName.isEmpty())
        execShop(folder, QStringLiteral("UPDATE generale SET template = '%1'").arg(templateName));
}

void execShop(const QString& shopFolder, const QString& sql)
{
    Database db = Database::open(shopFolder + QStringLiteral("/catalog.mdb"));
    db.execute(sql);
}

QList<QList<Value>> queryShop(const QString& shopFolder, const QString& sql)
{
    Database db = Database::open(shopFolder + QStringLiteral("/catalog.mdb"));
    // The handle goes out of scope; closing it would close the open shop's shared connection.
    return db.query(sql);
}

namespace {

bool lockable(const QString& path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (ok)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return ok;
}

} // namespace

OtherProcessLock::OtherProcessLock(const QString& path)
{
    m_process.start(QStringLiteral("flock"), { QStringLiteral("-x"), path, QStringLiteral("sleep"), QStringLiteral("60") });
    if (!m_process.waitForStarted(5000))
        return;
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        if (!lockable(path)) {
            m_held = true;
            return;
        }
        QThread::msleep(20);
    }
}

OtherProcessLock::~OtherProcessLock()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

MainWindowTest::MainWindowTest() { makeDemoShop(program); }

MainWindowTest::~MainWindowTest() { main.reset(); }

frmMain& MainWindowTest::window()
{
    if (!main)
        main = std::make_unique<frmMain>(state, program);
    return *main;
}

frmMain& MainWindowTest::loaded()
{
    frmMain& w = window();
    EXPECT_EQ(w.Form_Load(), 1) << user.report().toStdString();
    w.show();
    return w;
}

bool MainWindowTest::visible(const QString& name)
{
    if (QAction* a = window().menuEntry(name))
        return a->isVisible();
    QWidget* w = control(name);
    EXPECT_TRUE(w) << name.toStdString();
    return w && !w->isHidden();
}

bool MainWindowTest::enabled(const QString& name)
{
    if (QAction* a = window().menuEntry(name))
        return a->isEnabled();
    QWidget* w = control(name);
    EXPECT_TRUE(w) << name.toStdString();
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace mx::test
