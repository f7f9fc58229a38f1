// The test rig itself: the MariaDB account logs in over TCP and keeps 8-bit text, and the
// web server runs PHP with mysqli against it from the shared document root.
#include "common/services.h"
#include "common/testutil.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

TEST(TestRig, MariaDbKeepsWindows1252Text)
{
    MX_REQUIRE_SERVICES();
    const QByteArray text = "perch\xe9 \"l'uno\" \\ C:\\";  // 8-bit text as the scripts hold it
    auto r = mx::test::mysql({}, "DROP DATABASE IF EXISTS mx_rig; CREATE DATABASE mx_rig;"
                                 "CREATE TABLE mx_rig.t (v TEXT) CHARACTER SET latin1;"
                                 "INSERT INTO mx_rig.t VALUES ('perch\xe9 \\\"l\\'uno\\\" \\\\ C:\\\\');"
                                 "SELECT HEX(v) FROM mx_rig.t; DROP DATABASE mx_rig;");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.split('\n').value(1), text.toHex().toUpper());
}

TEST(TestRig, PhpReachesMariaDbFromTheDocumentRoot)
{
    MX_REQUIRE_SERVICES();
    const auto& s = mx::test::services();
    const QString name = QStringLiteral("rig_probe.php");
    mx::test::writeBytes(s.docRoot + QLatin1Char('/') + name,
                         QStringLiteral("<?php $m = new mysqli('127.0.0.1', '%1', '%2', '', %3);"
                                        " echo $m->query('SELECT 6*7')->fetch_row()[0];")
                             .arg(s.mysqlUser, s.mysqlPassword)
                             .arg(s.mysqlPort)
                             .toLatin1());
    // Fetched by the PHP client, as a browser would, so the test needs no network module.
    QProcess get;
    get.start(QStringLiteral("php"), {QStringLiteral("-r"),
                                      QStringLiteral("echo file_get_contents('%1');").arg(s.httpUrl(name))});
    ASSERT_TRUE(get.waitForFinished(20000));
    QFile::remove(s.docRoot + QLatin1Char('/') + name);
    EXPECT_EQ(get.readAllStandardOutput(), QByteArray("42")) << get.readAllStandardError().toStdString();
}

} // namespace
