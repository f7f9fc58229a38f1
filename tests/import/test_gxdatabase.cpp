// Where the database of an installed Gestix edition is: the path of its settings, and for a
// multi-company edition the company chosen in the company window.
#include "common/gestixdb.h"
#include "common/testutil.h"
#include "import/gxdatabase.h"
#include "import/modal_steps.h"
#include "import/ui/frmimportagxprog.h"
#include "platform/scripted_interaction.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

namespace mx::test {
namespace {

// The expected warning text, spliced with the path exactly as given; the whole message is
// compared, so any change to the wording in the code must be made here too.
QString nonApribile(const QString& path)
{
    return t("Il database \"") + path + t("\" non può essere aperto");
}

// A company window that answers without showing anything.
class RispostaFissa final : public SceltaAziendaGX {
public:
    explicit RispostaFissa(QString risposta) : m_risposta(std::move(risposta)) {}
    // Records the list it was offered and counts its calls, then returns the fixed id whether or
    // not that id is in the list, so a choice of an unknown company (99) can be tested.
    QString scegliAzienda(const QList<AziendaGX>& aziende) override
    {
        offerte = aziende;
        ++chiamate;
        return m_risposta;
    }
    // Counted so a test can check the window is unloaded once after a choice, or never when no
    // window is needed.
    void scaricaFinestra() override { ++scaricata; }
    QList<AziendaGX> offerte;
    int scaricata = 0;
    int chiamate = 0;

private:
    QString m_risposta;
};

class GestixDatabaseTest : public ::testing::Test {
protected:
    // Clears the network-path settings first and again in the destructor, so no edition setting
    // carries over between tests. The register has three records: 10 and 20 name empty Gestix
    // databases in folders with spaces in their names, and 30 has a Null name and a file that does
    // not exist.
    GestixDatabaseTest()
    {
        clearPathRete();
        user.onUnexpected(ScriptedInteraction::Unexpected::Record);
        QDir().mkpath(tmp.path() + t("/dati 1"));
        QDir().mkpath(tmp.path() + t("/dati 2"));
        writeGestixDb(azienda(1), {});
        writeGestixDb(azienda(2), {});
        writeGestixRegister(registro, { { Value(10), Value(t("Alfa srl")), Value(azienda(1)) },
                                        { Value(20), Value(t("Beta spa")), Value(azienda(2)) },
                                        { Value(30), Value(), Value(tmp.path() + t("/manca.mdb")) } });
    }
    ~GestixDatabaseTest() override { clearPathRete(); }

    QString azienda(int n) const { return tmp.path() + QStringLiteral("/dati %1/gx.mdb").arg(n); }

    TempDir tmp;
    QString registro = tmp.path() + t("/registro.mdb");
    ScriptedInteraction user;
};

// A single-company edition: the setting's path when it names a file; no window is shown.
TEST_F(GestixDatabaseTest, SingleCompany)
{
    // No steps, so any modal window that does appear is recorded, and the check at the end shows
    // none did.
    ModalSteps none({});
    setPathRete(t("GXV3"), azienda(1));
    RispostaFissa finestra(t("10"));
    EXPECT_EQ(PercorsoDatabaseGX(0, t("GXV3"), finestra), azienda(1));
    // The edition text from the chooser arrives padded with spaces and still resolves to edition
    // 3's file.
    EXPECT_EQ(ScegliDatabaseGX([] { return t(" 3 "); }, finestra), azienda(1));
    EXPECT_EQ(finestra.scaricata, 0);
    EXPECT_TRUE(user.messages().isEmpty());

    // Missing file, empty setting, other kinds, no edition chosen.
    setPathRete(t("gestix2000"), tmp.path() + t("/manca.mdb"));
    // A setting naming a missing file gives "" and a warning; the next four calls give "" too, and
    // only one of them adds a second warning, the one with an empty path.
    EXPECT_EQ(PercorsoDatabaseGX(0, t("gestix2000"), finestra), QString());
    EXPECT_EQ(PercorsoDatabaseGX(1, t("GXCASSA2002"), finestra), QString());
    EXPECT_EQ(PercorsoDatabaseGX(2, t("GXV3"), finestra), QString());
    EXPECT_EQ(ScegliDatabaseGX([] { return QString(); }, finestra), QString());
    EXPECT_EQ(ScegliDatabaseGX([] { return t("6"); }, finestra), QString());
    EXPECT_EQ(user.messageTexts(), (QStringList { nonApribile(tmp.path() + t("/manca.mdb")), nonApribile(QString()) }));
    for (const Message& m : user.messages())
        EXPECT_EQ(m.icon, MsgIcon::Exclamation);
    EXPECT_TRUE(none.seen().isEmpty());
}

// Three companies in record order, the first selected; the second chosen; the window starts
// afresh on its next use.
TEST_F(GestixDatabaseTest, TheCompanyWindow)
{
    setPathRete(t("GXMA2002V3"), registro);
    ProgressoGXFinestra finestra(true, {});
    // Round 2 shows the window starting afresh: the first company is selected again even though
    // round 1 chose the second.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ModalSteps steps({ { t("frmImportaGXMAProg"), [](QWidget* w) {
                                auto* cbo = w->findChild<QComboBox*>(t("cboSelect"));
                                EXPECT_TRUE(w->findChild<QWidget*>(t("picSelect"))->isVisible());
                                ASSERT_EQ(cbo->count(), 3);
                                EXPECT_EQ(cbo->itemText(0), t("Alfa srl"));
                                EXPECT_EQ(cbo->itemText(1), t("Beta spa"));
                                // The company with a Null name is still offered, as an empty line.
                                EXPECT_EQ(cbo->itemText(2), QString());
                                EXPECT_EQ(cbo->currentIndex(), 0);
                                cbo->setCurrentIndex(1);
                                w->findChild<QPushButton*>(t("cmdOK"))->click();
                            } } });
        EXPECT_EQ(ScegliDatabaseGX([] { return t("5"); }, finestra), azienda(2));
        EXPECT_TRUE(steps.done());
        // The real window is unloaded once the choice is made.
        EXPECT_FALSE(finestra.finestra()) << "unloaded after the choice";
    }
    EXPECT_TRUE(user.messages().isEmpty());
}

// Cancel: nothing, silently. A company whose file is missing, one that Nomi lacks, and a Nomi
// that cannot be read: the warning.
TEST_F(GestixDatabaseTest, CompanyRefusals)
{
    setPathRete(t("GXMA2002"), registro);
    {
        ProgressoGXFinestra finestra(true, {});
        ModalSteps steps({ { t("frmImportaGXMAProg"),
                             [](QWidget* w) { w->findChild<QPushButton*>(t("cmdAnnulla"))->click(); } } });
        // Cancelling the company window gives "" and shows no message.
        EXPECT_EQ(PercorsoDatabaseGX(1, t("GXMA2002"), finestra), QString());
        EXPECT_TRUE(steps.done());
        EXPECT_TRUE(user.messages().isEmpty());
    }
    // "30" picks the record whose file is missing; "99" matches no record. Both give "".
    RispostaFissa terza(t("30")), manca(t("99"));
    EXPECT_EQ(PercorsoDatabaseGX(1, t("GXMA2002"), terza), QString());
    EXPECT_EQ(terza.offerte.size(), 3);
    // Companies are offered in record order, so the second entry is id 20.
    EXPECT_EQ(terza.offerte.at(1).id, 20);
    EXPECT_EQ(terza.scaricata, 1);
    EXPECT_EQ(PercorsoDatabaseGX(1, t("GXMA2002"), manca), QString());
    writeBytes(registro, "non un database");
    // Once the register holds bytes that are not a database, the warning names the register and
    // the company window is never opened.
    RispostaFissa mai(t("10"));
    EXPECT_EQ(PercorsoDatabaseGX(1, t("GXMA2002"), mai), QString());
    EXPECT_EQ(mai.chiamate, 0) << "no window for a register that cannot be read";
    EXPECT_EQ(user.messageTexts(),
              (QStringList { nonApribile(tmp.path() + t("/manca.mdb")), nonApribile(registro), nonApribile(registro) }));
}

} // namespace
} // namespace mx::test
