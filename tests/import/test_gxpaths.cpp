// The Gestix import's ways out: the company choice cancelled or naming no company, no Gestix
// database, and failures half-way that roll everything back. The main window is visible on
// every way out; the options file is rewritten on every run.
#include "import/gx_fixture.h"

#include "mainwindow/mainwindow_fixture.h"

namespace mx::test {
namespace {

const QString kNonImportati = t("Non è stato possibile importare i dati");

class GestixPathsTest : public GestixEngineTest {
protected:
    GestixPathsTest()
    {
        DatabaseGX db;
        db.categorie = { { Value(1), Value(t("Uno")) }, { Value(2), Value(t("Due")) } };
        db.articoli = { { Value(1), Value(1), Value(t("N1")), Value(), Value(), { Value() }, Value() },
                        { Value(2), Value(2), Value(t("N2")), Value(), Value(), { Value() }, Value() } };
        writeGestixDb(azienda, db);
        writeGestixRegister(registro, { { Value(1), Value(t("Prima")), Value(azienda) },
                                        { Value(2), Value(t("Seconda")), Value(azienda) } });
        prima = istantanea();
    }

    // Nothing of the shop changed, the main window is visible, the options are kept.
    void expectUnchanged(const char* ini, const QString& file = t("/gx3.ini"))
    {
        EXPECT_EQ(istantanea(), prima);
        EXPECT_TRUE(progresso.principaleVisibile);
        EXPECT_EQ(state.TotaleArticoli, 5);
        EXPECT_EQ(readBytes(shop + file), QByteArray(ini) + "\r\n");
    }

    QString azienda = tmp.path() + t("/azienda.mdb");
    QString registro = tmp.path() + t("/registro.mdb");
    QString prima;
};

TEST_F(GestixPathsTest, CompanyChoice)
{
    setPathRete(t("GXMA2002V3"), registro);
    importa("5", t("11101011000"));
    EXPECT_EQ(progresso.eventi, (QStringList { t("scegli 2"), t("scarica") }));
    EXPECT_TRUE(user.messages().isEmpty());
    EXPECT_TRUE(finestra.risultati.isEmpty());
    expectUnchanged("11101011000");

    progresso.eventi.clear();
    progresso.risposta = t("3");
    importa("5", t("01101011000"));
    EXPECT_EQ(progresso.eventi, (QStringList { t("scegli 2"), t("scarica") }));
    EXPECT_EQ(user.messageTexts(), QStringList { kNonImportati });
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
    expectUnchanged("01101011000");
}

// No Gestix: a missing setting, or one naming no file (single-company editions look for it;
// a multi-company register that cannot be read is an import failure).
TEST_F(GestixPathsTest, GestixNotFound)
{
    struct Case {
        const char* name;
        const char* edizione;
        const char* setting; // "" none, "manca" a missing file, "rotto" not a database
        QStringList eventi;
        QString messaggio;
    };
    const QString nonTrovato = t("Gestix non è stato trovato");
    const Case cases[] = {
        { "single, no setting", "3", "", { t("mostra"), t("chiudi") }, nonTrovato },
        { "single, no file", "0", "manca", { t("mostra"), t("chiudi") }, nonTrovato },
        { "multi, no setting", "2", "", { t("chiudi") }, nonTrovato },
        { "multi, no register", "5", "manca", { t("chiudi") }, kNonImportati },
        { "multi, broken register", "5", "rotto", { t("chiudi") }, kNonImportati },
        { "single, broken database", "4", "rotto", { t("mostra"), t("chiudi") }, kNonImportati },
    };
    writeBytes(tmp.path() + t("/rotto.mdb"), "non un database");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearPathRete();
        progresso.eventi.clear();
        user.clear();
        const EdizioneGX e = *edizioneGX(t(c.edizione));
        if (*c.setting)
            setPathRete(e.applicazione, tmp.path() + QLatin1Char('/') + t(c.setting) + t(".mdb"));
        importa(c.edizione, e.gestix3 ? t("11101011000") : t("1110100"));
        EXPECT_EQ(progresso.eventi, c.eventi);
        EXPECT_EQ(user.messageTexts(), QStringList { c.messaggio });
        EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
        expectUnchanged(e.gestix3 ? "11101011000" : "1110100", e.gestix3 ? t("/gx3.ini") : t("/gx.ini"));
    }
}

// A price source the database lacks fails at the first product written, after the departments:
// everything is rolled back, the main window reads the shop again and is shown.
TEST_F(GestixPathsTest, MissingPriceSourceRollsBack)
{
    DatabaseGX db;
    db.prezzi = 4;
    db.categorie = { { Value(1), Value(t("Uno")) } };
    db.articoli = { { Value(1), Value(1), Value(t("N1")), Value(), Value(), { Value() }, Value() } };
    gestixDb("GXV3", db);
    importa("3", t("15101011000")); // price from Vendita5
    EXPECT_EQ(user.messageTexts(), QStringList { kNonImportati });
    EXPECT_EQ(progresso.eventi, (QStringList { t("mostra"), t("fase Importazione reparti... 1"), t("avanza 1"),
                                               t("fase Importazione articoli... 1"), t("chiudi") }));
    EXPECT_EQ(finestra.risultati, (QList<std::optional<QString>> { t("cat001") }));
    expectUnchanged("15101011000");
}

// A value the shop cannot hold (a code longer than its column) and main window edits that
// cannot be saved: nothing is imported.
TEST_F(GestixPathsTest, ShopRefusalsRollBack)
{
    DatabaseGX db;
    db.categorie = { { Value(1), Value(t("Uno")) } };
    db.articoli = { { Value(1), Value(1), Value(t("OK")), Value(), Value(), {}, Value() },
                    { Value(2), Value(1), Value(QString(50, QLatin1Char('C')) + t("X")), Value(), Value(), {}, Value() } };
    gestixDb("GXV3", db);
    importa("3", t("11101011000"));
    EXPECT_EQ(user.messageTexts(), QStringList { kNonImportati });
    expectUnchanged("11101011000");

    user.clear();
    finestra.salvabile = false;
    db.articoli.removeLast();
    gestixDb("GXV3", db);
    importa("3", t("11101011000"));
    EXPECT_EQ(user.messageTexts(), QStringList { kNonImportati });
    expectUnchanged("11101011000");
}

// An options file that cannot be written is no reason not to import.
TEST_F(GestixPathsTest, OptionsFileNotWritten)
{
    writeBytes(shop + t("/gx3.ini"), "vecchio\r\n");
    setPathRete(t("GXV3"), azienda);
    {
        FailingRenames failing;
        importa("3", t("11101011000"));
    }
    EXPECT_EQ(user.messageTexts(), QStringList { t("Importazione completata") });
    EXPECT_EQ(readBytes(shop + t("/gx3.ini")), QByteArray("vecchio\r\n"));
    EXPECT_EQ(righe(t("SELECT codice FROM articoli WHERE catID LIKE 'qgx%' ORDER BY codice")),
              (QStringList { t("N1"), t("N2") }));
}

} // namespace
} // namespace mx::test
