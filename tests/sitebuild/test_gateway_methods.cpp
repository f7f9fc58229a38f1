// A whole build of the sample shop with each payment method of the program active in turn (and
// Banca Sella in each security mode): every page its conf.ini names is generated, no merge
// fails, and every generated PHP page passes the PHP syntax check.
#include "commerce/confini.h"
#include "commerce/gatewayfamily.h"
#include "test_sitebuild_fixture.h"

#include <QDir>
#include "common/childprocess.h"

namespace mx::test {
namespace {

bool phpLint(const QString& path, QString* output)
{
    ChildOptions options;
    options.timeoutMs = 30000;
    const ChildRun php = runChild(QStringLiteral("php"), {QStringLiteral("-l"), path}, options);
    *output = QString::fromLocal8Bit(php.out + php.err);
    return php.ok();
}

class GatewayMethods : public ProveBuild {};

TEST_F(GatewayMethods, EachMethodBuildsEveryPageItsSettingsName)
{
    struct Run {
        QString folder;
        QByteArray sellaPages; // Banca Sella's page lines, "" for the shipped conf.ini
    };
    QList<Run> runs;
    for (const GatewayFamily& g : gatewayFamily())
        runs.append({g.folder, QByteArray()});
    for (const SellaMode& m : sellaModes())
        runs.append({QStringLiteral("Banca Sella"),
                     "php(default)=" + m.phpDefault.toLatin1() + "\r\nphp=" + m.php.toLatin1() + "\r\n"});
    const QString sellaConf = shopFile(QStringLiteral("code/Banca Sella/conf.ini"));
    const QByteArray shippedSella = readBytes(sellaConf);
    for (const Run& r : runs) {
        SCOPED_TRACE((r.folder + QLatin1Char(' ') + QString::fromLatin1(r.sellaPages)).toStdString());
        writeBytes(sellaConf, r.sellaPages.isEmpty() ? shippedSella : r.sellaPages + "\r\nmid=\r\nval=242\r\nlan=\r\ntid=1\r\n");
        QDir(m_state.CartellaSito).removeRecursively();
        QDir().mkpath(m_state.CartellaSito);
        setPayment(1, true, r.folder);
        setPayment(2, false, QString());
        m_user->clear();
        ASSERT_EQ(build(), BuildEnd::Completed) << shown();
        EXPECT_EQ(m_user->messageTexts(), QStringList{kCreazioneTerminata});

        const ConfFile conf = readConf(shopFile(QStringLiteral("code/") + r.folder + QStringLiteral("/conf.ini")));
        ASSERT_EQ(conf.state, ConfFile::State::Read);
        QStringList pages;
        for (const ConfEntry& e : conf.entries)
            if (e.key.startsWith(QStringLiteral("php")))
                pages.append(e.value + QStringLiteral(".php"));
        pages.append(QStringLiteral("thankyou1.php"));
        for (const QString& page : pages) {
            const QString path = siteFile(page);
            ASSERT_TRUE(fileExists(path)) << page.toStdString();
            EXPECT_TRUE(listed().contains(path)) << page.toStdString();
            EXPECT_FALSE(site(page).contains(QStringLiteral("<<1-"))) << page.toStdString();
            QString out;
            EXPECT_TRUE(phpLint(path, &out)) << page.toStdString() << out.toStdString();
        }
    }
}

} // namespace
} // namespace mx::test
