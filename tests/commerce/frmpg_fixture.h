#pragma once
// A shop folder holding the program's first copies of the payment methods, the settings record
// behind the main window's generale data source, and the windows opened on them offscreen.
#include "commerce/ui/frmpg.h"
#include "common/testutil.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/scripted_interaction.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <gtest/gtest.h>

namespace mx::test {

class PGShop {
public:
    PGShop()
    {
        copyTree(builtProgramDir() + QStringLiteral("/new/code"), dir.file(QStringLiteral("code")));
        const QString path = dir.file(QStringLiteral("catalog.mdb"));
        writeBytes(path, readBytes(builtProgramDir() + QStringLiteral("/new/catalog.mdb")));
        db = Database::open(path, OpenMode::Exclusive);
        generale.setDatabase(db);
        generale.setRecordSource(QStringLiteral("generale"));
        EXPECT_TRUE(generale.refresh());
    }
    // The texts of cash on delivery and prepayment emptied, as the shipped descriptions hold them.
    void senzaTesti()
    {
        db.execute(QStringLiteral("UPDATE generale SET contrassegno = NULL, anticipato = NULL"));
        EXPECT_TRUE(generale.refresh());
    }
    PGContesto contesto()
    {
        PGContesto ctx;
        ctx.shopFolder = dir.path();
        ctx.dataGenerale = &generale;
        ctx.host = [this] { return host; };
        ctx.emailOrdini = [this] { return email; };
        ctx.siteURL = [this] { return site; };
        ctx.guida = [this](const QString& topic) { topics.append(topic); };
        ctx.apriOTP = [this](QWidget*) { ++otp; };
        return ctx;
    }
    // The window of a chooser row, loaded.
    std::unique_ptr<frmPG> apri(int index)
    {
        std::unique_ptr<frmPG> w = creaFinestraPG(index, contesto());
        w->Form_Load();
        return w;
    }
    QString code(const QString& name) const { return dir.file(QStringLiteral("code/") + name); }
    QByteArray bytes(const QString& name) const { return readBytes(code(name)); }
    void write(const QString& name, const QByteArray& b) { writeBytes(code(name), b); }
    // Every file of the code folder with its bytes.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(dir.file(QStringLiteral("code")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            files.insert(p, readBytes(p));
        }
        return files;
    }

    // The files that differ between two snapshots (added, removed or changed).
    static QStringList differing(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b)
    {
        QStringList out;
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            if (!b.contains(it.key()) || b.value(it.key()) != it.value())
                out.append(it.key());
        for (auto it = b.cbegin(); it != b.cend(); ++it)
            if (!a.contains(it.key()))
                out.append(it.key());
        return out;
    }

    TempDir dir;
    Database db;
    DataSource generale;
    QString host = QStringLiteral("ftp.negozio.example");
    QString email = QStringLiteral("ordini@negozio.example");
    QString site = QStringLiteral("http://www.negozio.example/shop");
    QStringList topics;
    int otp = 0; // the one-time-password windows opened
};

template <class W>
W* control(const QWidget* w, const char* name)
{
    W* c = w->findChild<W*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

inline void ok(QWidget* w) { control<QPushButton>(w, "cmdOK")->click(); }

} // namespace mx::test
