#include "build_fixture.h"

#include "catalogue/language.h"
#include "platform/codepage.h"
#include "platform/db/database.h"
#include "platform/files.h"
#include "shop/currency.h"

#include <QDir>
#include <QImage>

namespace mx::test {

void BuildFixture::SetUp()
{
    m_program = m_root.file(QStringLiteral("program"));
    copyTree(builtProgramDir(), m_program);
    copyTree(dataDir() + QStringLiteral("/sitebuild/template"), m_program + QStringLiteral("/template"));
    copyTree(dataDir() + QStringLiteral("/sitebuild/languages"), m_program + QStringLiteral("/languages"));
    writeBytes(m_program + QStringLiteral("/languages/italiano.gif"), QByteArray("GIF89a-italiano"));
    m_oldProgramDir = qgetenv("MERCATIX_PROGRAM_DIR");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("MERCATIX_PROGRAM_DIR", m_program.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_root.file(QStringLiteral("config")).toLocal8Bit());

    m_shopDir = m_root.file(QStringLiteral("shop"));
    copyTree(m_program + QStringLiteral("/new"), m_shopDir);
    for (const char* sub : {"work", "online", "scripts", "db", "code"})
        QDir().mkpath(m_shopDir + QLatin1Char('/') + QLatin1String(sub));

    m_state.CartellaNegozio = m_shopDir;
    m_state.CartellaTemplate = QStringLiteral("template/mini");
    m_state.CartellaSito = m_shopDir + QStringLiteral("/online");
    m_state.CartellaScript = m_shopDir + QStringLiteral("/scripts");
    m_generale.setRecordSource(QStringLiteral("generale"));
    holdShop();
    if (HasFatalFailure())
        return;
    // The currencies and number formats come from the record, as the shop's load takes them:
    // the empty shop's EUR with decimals, Italian notation, no secondary currency.
    applyCurrencyFields(currencyFields(m_generale), m_state);
    setGenerale(QStringLiteral("URL"), Value(QStringLiteral("www.esempio.it")));
    m_user = std::make_unique<ScriptedInteraction>();
}

void BuildFixture::TearDown()
{
    m_user.reset();
    m_generale.close();
    m_state.DatabaseNegozio->close();
    const auto restore = [](const char* name, const QByteArray& old) {
        if (old.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, old);
    };
    restore("MERCATIX_PROGRAM_DIR", m_oldProgramDir);
    restore("XDG_CONFIG_HOME", m_oldConfig);
}

BuildEnd BuildFixture::build()
{
    BuildSession session(m_state, m_generale, &m_view, m_program);
    return session.MakePages();
}

void BuildFixture::setGenerale(const QString& field, const Value& value)
{
    ASSERT_TRUE(m_generale.setField(field, value)) << field.toStdString();
    ASSERT_TRUE(m_generale.updateRecord());
}

void BuildFixture::useShippedTemplate()
{
    copyTree(builtProgramDir() + QStringLiteral("/languages"), m_program + QStringLiteral("/languages"));
    m_state.CartellaTemplate = QStringLiteral("template/classico");
    useTwoLanguages();
}

void BuildFixture::holdShop()
{
    m_state.DatabaseNegozio = std::make_shared<Database>(
        Database::open(m_shopDir + QStringLiteral("/catalog.mdb"), OpenMode::Exclusive));
    LeggiLingue(shopDb(), m_state);
    m_generale.setDatabase(*m_state.DatabaseNegozio);
    ASSERT_TRUE(m_generale.refresh());
}

void BuildFixture::useTwoLanguages()
{
    shopDb().execute(QStringLiteral("UPDATE lingue SET lingua2 = 'inglese'"));
    LeggiLingue(shopDb(), m_state);
}

QString BuildFixture::uploadList() const
{
    return fromCp1252(readBytes(shopFile(QStringLiteral("mxftp.dat"))));
}

} // namespace mx::test
