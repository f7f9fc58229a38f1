#pragma once
// The test fixture of the shop store: a program folder, a scripted user, a main window and the
// store working on them.
#include "common/testutil.h"
#include "platform/scripted_interaction.h"
#include "shop/shopstore.h"
#include "shop/test_store_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace mx::test {

class StoreTest : public ::testing::Test {
protected:
    StoreTest()
    {
        makeProgramFolder(program);
        store = std::make_unique<ShopStore>(
            state, window, program,
            TemplateHooks { [this] { ++modelli; }, [this] { ++verifiche; return verificaTemplate; } });
    }

    // A shop folder under the temporary folder.
    QString shop(const QString& name, int versione = 1002, bool current = true)
    {
        const QString folder = tmp.path() + QLatin1Char('/') + name;
        makeShop(folder, versione, current);
        return folder;
    }

    TempDir tmp;
    QString program = tmp.path() + QStringLiteral("/program");
    ScriptedInteraction user;
    ShopState state;
    FakeWindow window { state };
    int modelli = 0, verifiche = 0;
    bool verificaTemplate = false;
    std::unique_ptr<ShopStore> store;
};

// The immutable attribute makes a file or folder unchangeable even for the super-user, as a
// read-only medium does.
inline bool canMakeImmutable(const QString& folder)
{
    const QString probe = folder + QStringLiteral("/.probe");
    writeBytes(probe, "x");
    const bool ok = QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("+i"), probe }) == 0;
    QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("-i"), probe });
    QFile::remove(probe);
    return ok;
}

class Immutable {
public:
    explicit Immutable(QString path) : m_path(std::move(path))
    {
        if (!m_path.isEmpty())
            QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("+i"), m_path });
    }
    ~Immutable()
    {
        if (!m_path.isEmpty())
            QProcess::execute(QStringLiteral("chattr"), { QStringLiteral("-i"), m_path });
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;

private:
    QString m_path;
};

} // namespace mx::test
