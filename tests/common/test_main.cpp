#include "common/testutil.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <string>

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
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Mercatix"));
    QCoreApplication::setApplicationName(QStringLiteral("Mercatix"));
    return RUN_ALL_TESTS();
}
