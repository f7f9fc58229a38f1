// The language replication over a copy of the demo shop: what is copied in each mode, the
// payment names, the other languages' columns, a stop in the middle and the progress.
#include "catalogue/replicalingue.h"
#include "demoshop.h"

#include <gtest/gtest.h>

using namespace mx;

namespace {

// All four replication groups ticked. Judging by the progress texts and the tests below, index 1
// holds the departments and index 2 the product titles.
const std::array<bool, 4> kTutti { true, true, true, true };

// Runs one replication from language `from` into `to` with a callback that always returns true, so
// the run is never stopped. A caller that passes `engine` can read that engine's progress value
// afterwards.
ReplicaLingue::Esito replica(test::DemoDb& s, int from, int to, bool tutti,
                            const std::array<bool, 4>& gruppi = kTutti, ReplicaLingue* engine = nullptr)
{
    // Built even when an engine is given; it is simply unused then.
    ReplicaLingue own(s.db);
    ReplicaLingue& r = engine ? *engine : own;
    // Note the argument order: `esegui` takes the groups before the all-columns flag, the reverse
    // of this helper.
    return r.esegui(from, to, gruppi, tutti, [](const QString&, int) { return true; });
}

class Lingue : public ::testing::Test {
protected:
    // Prepares one row for each case the modes must tell apart: a Null destination (ID 1), an
    // empty-string destination (ID 2), a destination with text plus a third-language column (ID
    // 3), an empty source with a filled destination (ID 4), and a number where 0 differs from
    // Null.
    void SetUp() override
    {
        s.run(QStringLiteral("UPDATE articoli SET titolo_l2 = NULL WHERE ID = 1"));
        s.run(QStringLiteral("UPDATE articoli SET titolo_l2 = '' WHERE ID = 2"));
        s.run(QStringLiteral("UPDATE articoli SET titolo_l2 = 'Striped tee', titolo_l3 = 'Drei' WHERE ID = 3"));
        s.run(QStringLiteral("UPDATE articoli SET titolo = '', titolo_l2 = 'Cap' WHERE ID = 4"));
        s.run(QStringLiteral("UPDATE categorie SET imgX1 = 5, imgX1_l2 = 0 WHERE ID = 'cat001'"));
        s.run(QStringLiteral("UPDATE categorie SET imgX1 = 5, imgX1_l2 = NULL WHERE ID = 'cat002'"));
        // No WHERE clause, so every payment row gets an empty second name in language 1.
        s.run(QStringLiteral("UPDATE pagamento SET nome2 = '', nome2_l2 = NULL, nome1_l2 = 'Cash'"));
    }
    // The column name is spliced into the SQL text, so it must be a real column of articoli. A
    // Null value comes back as a null QString.
    QString titolo(qint64 id, const char* column = "titolo_l2")
    {
        return s.get(QStringLiteral("SELECT ") + QLatin1String(column) + QStringLiteral(" FROM articoli WHERE ID = ?"), { Value(id) }).toString();
    }
    test::DemoDb s;
};

TEST_F(Lingue, OnlyEmptyColumnsAreFilled)
{
    // With the all-columns flag false, only destinations that are Null or "" are written.
    replica(s, 1, 2, false);
    EXPECT_EQ(titolo(1), QStringLiteral("Felpa con cappuccio")) << "Null filled";
    EXPECT_EQ(titolo(2), QStringLiteral("Maglietta in cotone")) << "\"\" filled";
    EXPECT_EQ(titolo(3), QStringLiteral("Striped tee")) << "a text kept";
    EXPECT_EQ(titolo(3, "titolo_l3"), QStringLiteral("Drei")) << "another language untouched";
    EXPECT_EQ(titolo(4), QStringLiteral("Cap"));
    // The destination held 0, which is a value, so the source's 5 is not copied.
    EXPECT_EQ(s.get(QStringLiteral("SELECT imgX1_l2 FROM categorie WHERE ID = 'cat001'")).toDouble(), 0.0) << "0 is no empty value";
    EXPECT_EQ(s.get(QStringLiteral("SELECT imgX1_l2 FROM categorie WHERE ID = 'cat002'")).toDouble(), 5.0);
    // The source `nome2` is "", yet the destination receives a single space rather than an empty
    // value.
    EXPECT_EQ(s.get(QStringLiteral("SELECT nome2_l2 FROM pagamento")), Value(QStringLiteral(" "))) << "an empty payment name is a blank";
    EXPECT_EQ(s.get(QStringLiteral("SELECT nome1_l2 FROM pagamento")), Value(QStringLiteral("Cash")));
    EXPECT_EQ(s.get(QStringLiteral("SELECT nome_l2 FROM opzioni WHERE ID = 2")), Value(QStringLiteral("Taglia")));
}

TEST_F(Lingue, AllColumnsFollowTheSourceEvenEmpty)
{
    replica(s, 1, 2, true);
    EXPECT_EQ(titolo(3), QStringLiteral("Maglietta a righe"));
    // Product 4's source title is "", and all-columns mode copies it over "Cap".
    EXPECT_EQ(titolo(4), QString()) << "an empty source empties the destination";
    EXPECT_EQ(titolo(3, "titolo_l3"), QStringLiteral("Drei"));
    EXPECT_EQ(s.get(QStringLiteral("SELECT nome1_l2 FROM pagamento")), Value(QStringLiteral("Contrassegno")));
    EXPECT_EQ(s.get(QStringLiteral("SELECT nome2_l2 FROM pagamento")), Value(QStringLiteral(" ")));

    // From language 2 into 3: the language-2 columns are the source.
    replica(s, 2, 3, true, { false, false, true, false });
    EXPECT_EQ(titolo(3, "titolo_l3"), QStringLiteral("Maglietta a righe"));
    // Language 1, the first run's source, is still unchanged after both runs.
    EXPECT_EQ(titolo(3, "titolo"), QStringLiteral("Maglietta a righe"));
}

TEST_F(Lingue, GroupsLeftUntickedAreNotCopied)
{
    // Whole-table dumps taken before the run, so that any change to a row of an unticked group
    // shows up.
    const QString categorie = s.dump(QStringLiteral("categorie"));
    const QString generale = s.dump(QStringLiteral("generale"));
    replica(s, 1, 2, true, { false, false, true, false });
    EXPECT_EQ(s.dump(QStringLiteral("categorie")), categorie);
    EXPECT_EQ(s.dump(QStringLiteral("generale")), generale);
    EXPECT_EQ(titolo(3), QStringLiteral("Maglietta a righe"));
}

TEST_F(Lingue, AStopInTheMiddleLeavesEveryRowAsItWas)
{
    QMap<QString, QString> prima;
    for (const TabellaReplica& t : tabelleReplica())
        prima[t.tabella] = s.dump(t.tabella);
    ReplicaLingue r(s.db);
    int righe = 0;
    // `righe` counts only the "Replica articoli..." calls, because `&&` skips the increment for
    // any other text. The fourth such call returns false. After that the run must report a stop,
    // leave no transaction open, and leave every table as it was, including those copied before
    // the products.
    const ReplicaLingue::Esito e = r.esegui(1, 2, kTutti, true, [&](const QString& testo, int) {
        return !(testo == QStringLiteral("Replica articoli...") && ++righe > 3);
    });
    EXPECT_TRUE(e.fermata);
    EXPECT_FALSE(s.db.inTransaction());
    for (const TabellaReplica& t : tabelleReplica())
        EXPECT_EQ(s.dump(t.tabella), prima[t.tabella]) << qPrintable(t.tabella);
}

TEST_F(Lingue, TheBarAddsEachTablesWeightAndStopsAtItsMaximum)
{
    ReplicaLingue r(s.db);
    QList<int> valori;
    QStringList testi;
    r.esegui(1, 2, kTutti, false, [&](const QString& testo, int v) {
        valori << v;
        // Records each text once per stretch of identical consecutive texts, so the list shows the
        // order in which the groups were entered.
        if (testi.isEmpty() || testi.last() != testo)
            testi << testo;
        return true;
    });
    EXPECT_EQ(testi, QStringList({ QStringLiteral("Replica negozio e sito..."), QStringLiteral("Replica reparti..."),
                                   QStringLiteral("Replica articoli..."), QStringLiteral("Replica varianti...") }));
    // The progress value never goes back.
    EXPECT_TRUE(std::is_sorted(valori.begin(), valori.end()));
    EXPECT_GE(r.valore(), 9999);
    EXPECT_LE(r.valore(), kMassimoAvanzamento);
    EXPECT_LE(valori.last(), kMassimoAvanzamento);

    // Departments alone: 2000 over their three rows.
    ReplicaLingue reparti(s.db);
    // A fresh engine, so its value reflects this departments-only run alone.
    replica(s, 1, 2, false, { false, true, false, false }, &reparti);
    EXPECT_EQ(reparti.valore(), 2000);
}

TEST_F(Lingue, ATableThatCannotBeReadIsReportedAndTheOthersCopied)
{
    // With opzioni renamed, that table cannot be read. The run still ends without a stop, names
    // only opzioni as not copied, and copies the products.
    s.run(QStringLiteral("ALTER TABLE opzioni RENAME TO altro"));
    const ReplicaLingue::Esito e = replica(s, 1, 2, true);
    EXPECT_FALSE(e.fermata);
    EXPECT_EQ(e.tabelleNonCopiate, QStringList({ QStringLiteral("opzioni") }));
    EXPECT_EQ(titolo(3), QStringLiteral("Maglietta a righe"));
}

} // namespace
