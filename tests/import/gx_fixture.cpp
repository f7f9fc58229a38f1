/*
 * Implements the fakes and the fixture declared in gx_fixture.h. ProgressoFinto appends each call
 * as text to eventi and tracks whether the main window is shown, while FinestraFinta keeps each
 * result it is handed. GestixEngineTest builds the demo shop, opens its catalog exclusively and
 * runs an edition's import with those fakes. Network path settings are cleared when a test starts
 * and when it ends.
 */
#include "import/gx_fixture.h"

#include "import/vetus_fixture.h"
#include "mainwindow/mainwindow_fixture.h"

namespace mx::test {

QString ProgressoFinto::scegliAzienda(const QList<AziendaGX>& a)
{
    // Keeps the offered companies for later checks and answers with risposta, which the test sets
    // beforehand.
    aziende = a;
    eventi << QStringLiteral("scegli %1").arg(a.size());
    return risposta;
}

void ProgressoFinto::MostraProgresso()
{
    eventi << t("mostra");
    // Showing progress hides the main window; ChiudiProgresso shows it again.
    principaleVisibile = false;
}

void ProgressoFinto::impostaFase(const QString& testo, int massimo)
{
    eventi << QStringLiteral("fase %1 %2").arg(testo).arg(massimo);
}

void ProgressoFinto::AvanzaProgresso(qint32 conteggio)
{
    eventi << QStringLiteral("avanza %1").arg(conteggio);
    // The optional hook lets a test act in the middle of an import.
    if (avanzando)
        avanzando(conteggio);
}

void ProgressoFinto::ChiudiProgresso()
{
    eventi << t("chiudi");
    principaleVisibile = true;
}

void FinestraFinta::mostraRisultato(const std::optional<QString>& reparto) { risultati << reparto; }

GestixEngineTest::GestixEngineTest()
{
    clearPathRete();
    apriNegozio(shop);
}

void GestixEngineTest::apriNegozio(const QString& folder)
{
    // The old database is released before the folder is rebuilt and a new one is opened in its
    // place.
    state.DatabaseNegozio.reset();
    shop = folder;
    makeDemoShop(shop);
    state.CartellaNegozio = shop;
    state.DatabaseNegozio = std::make_shared<Database>(Database::open(shop + t("/catalog.mdb"), OpenMode::Exclusive));
    state.LinguaCorrente = 1;
    state.TotaleArticoli = 5;
}

GestixEngineTest::~GestixEngineTest()
{
    state.DatabaseNegozio.reset();
    clearPathRete();
}

void GestixEngineTest::importa(const char* edizione, const QString& opzioni)
{
    AmbienteGX a { state, nullptr, finestra, progresso };
    importaGX(*edizioneGX(t(edizione)), opzioni, a);
}

void GestixEngineTest::gestixDb(const char* applicazione, const DatabaseGX& db)
{
    writeGestixDb(gestix, db);
    setPathRete(t(applicazione), gestix);
}

QStringList GestixEngineTest::righe(const QString& sql)
{
    QStringList out;
    // Null cells print as <null>, so they differ from empty text.
    for (const QList<Value>& row : state.DatabaseNegozio->query(sql)) {
        QStringList cells;
        for (const Value& v : row)
            cells << (v.isNull() ? t("<null>") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QString GestixEngineTest::istantanea() { return snapshot(*state.DatabaseNegozio); }

} // namespace mx::test
