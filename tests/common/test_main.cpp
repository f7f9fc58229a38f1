#include "common/testutil.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <string>

namespace {

// Every test starts from empty settings: what one test saves never reaches the next one run
// in the same process.
class FreshSettings : public ::testing::EmptyTestEventListener {
public:
    explicit FreshSettings(QString folder) : m_folder(std::move(folder)) {}
    void OnTestStart(const ::testing::TestInfo&) override
    {
        {
            QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mercatix"),
                            QStringLiteral("Mercatix"));
            store.clear(); // Qt keeps a parsed copy of the file in memory
            store.sync();
        }
        QDir(m_folder).removeRecursively();
        QDir().mkpath(m_folder);
    }

private:
    QString m_folder;
};

} // namespace

// Test binaries run without a display (discovery happens at build time) and never touch
// the real user's settings: each run gets its own configuration folder.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    ::testing::InitGoogleMock(&argc, argv);
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0)
            listing = true;
    if (listing)
        return RUN_ALL_TESTS();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings(config.path()));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mercatix"));
    QCoreApplication::setApplicationName(QStringLiteral("Mercatix"));
    return RUN_ALL_TESTS();
}
