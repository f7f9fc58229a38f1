#pragma once
// The Gestix import's engine tests: a copy of the demo shop opened as the program opens it,
// fakes of the main window's side and of the progress window that record what the engine did,
// and Gestix databases written with the tests' Jet writer.
#include "common/gestixdb.h"
#include "common/testutil.h"
#include "import/gximport.h"
#include "platform/db/database.h"
#include "platform/scripted_interaction.h"
#include "shop/shopstate.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <functional>

namespace mx::test {

// The progress window as the engine drives it: every call, in order, as text ("mostra",
// "fase Importazione reparti... 3", "avanza 1", "scegli 2", "scarica", "chiudi"), and whether
// the main window is visible.
class ProgressoFinto final : public ProgressoGX {
public:
    QString scegliAzienda(const QList<AziendaGX>& aziende) override;
    void scaricaFinestra() override { eventi << t("scarica"); }
    void MostraProgresso() override;
    void impostaFase(const QString& testo, int massimo) override;
    void AvanzaProgresso(qint32 conteggio) override;
    void ChiudiProgresso() override;

    QStringList eventi;
    QList<AziendaGX> aziende; // the companies offered
    QString risposta;         // the reply of the company choice
    bool principaleVisibile = true;
    std::function<void(qint32)> avanzando; // called at each advance
};

// The main window's side: the department it shows, and the results it was handed.
class FinestraFinta final : public FinestraImportazioneGX {
public:
    bool salvaModifiche() override { return salvabile; }
    std::optional<QString> repartoCorrente() override { return corrente; }
    QString primoModello() override { return t("modello1"); }
    void mostraRisultato(const std::optional<QString>& reparto) override;

    std::optional<QString> corrente = t("cat001");
    bool salvabile = true;
    QList<std::optional<QString>> risultati;
};

class GestixEngineTest : public ::testing::Test {
protected:
    GestixEngineTest();
    ~GestixEngineTest() override;

    // A fresh copy of the demo shop at folder, opened as the shop: shop names it from now on.
    void apriNegozio(const QString& folder);
    // Runs the edition's import (reply "0".."5") with the options string.
    void importa(const char* edizione, const QString& opzioni);
    // Writes a Gestix database at gestix and points the edition's settings at it.
    void gestixDb(const char* applicazione, const DatabaseGX& db);

    // Rows of a query on the open shop, each row's values as text joined by "|".
    QStringList righe(const QString& sql);
    // Every table of the shop, row by row: for "nothing changed".
    QString istantanea();

    TempDir tmp;
    QString shop = tmp.path() + t("/negozio");
    QString gestix = tmp.path() + t("/gestix.mdb");
    ScriptedInteraction user;
    ShopState state;
    ProgressoFinto progresso;
    FinestraFinta finestra;
};

} // namespace mx::test
