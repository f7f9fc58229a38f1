#pragma once
// Whole builds over the small template "prove" of tests/data/sitebuild/site: pages that show the
// per-page fields of the general pages, and the gateways "Prova" (description with a tag of its
// own, one page) and "Manca" (one page, no description) in the shop's code folder.
#include "build_fixture.h"

#include "platform/codepage.h"
#include "platform/files.h"

namespace mx::test {

// The message that ends a build with nothing to warn of.
inline const QString kCreazioneTerminata =
    QStringLiteral("Creazione del negozio terminata. Aggiornare il sito per rendere effettive le modifiche.");

class ProveBuild : public BuildFixture {
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        const QString site = dataDir() + QStringLiteral("/sitebuild/site");
        copyTree(site + QStringLiteral("/template"), m_program + QStringLiteral("/template"));
        copyTree(site + QStringLiteral("/code"), m_shopDir + QStringLiteral("/code"));
        m_state.CartellaTemplate = QStringLiteral("template/prove");
    }

    // Methods 1..4: active flag, gateway folder and name in both languages.
    void setPayment(int method, bool active, const QString& gateway)
    {
        const QString n = QString::number(method);
        shopDb().execute(QStringLiteral("UPDATE pagamento SET attivo%1 = ?, metodo%1 = ?, nome%1 = ?, nome%1_l2 = ?")
                             .arg(n),
                         {Value(active), Value(gateway), Value(QStringLiteral("Metodo ") + n),
                          Value(QStringLiteral("Method ") + n)});
    }

    // The messages shown so far, for failure reports.
    std::string shown() const { return m_user->messageTexts().join(QLatin1Char('\n')).toStdString(); }
    QString site(const QString& name) const { return fromCp1252(readBytes(siteFile(name))); }
    QStringList listed() const { return uploadList().split(QLatin1Char('#'), Qt::SkipEmptyParts); }
};

} // namespace mx::test
