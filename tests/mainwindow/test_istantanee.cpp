// The dialogs inside table snapshots with fake dialogs that write rows and answer: Annulla
// puts the tables back row for row, OK keeps the edits, the option slot's write, re-entry, the
// retry of a dialog that did not finish its load, and a failure at each step of a restore.
#include "catalogue/catalogue_fixture.h"
#include "mainwindow/istantanee.h"
#include "platform/scripted_interaction.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace mx;
using mx::test::Negozio;

namespace
{

// Fake shipping dialog: when loaded it marks the load done, runs the writer on the shop database
// and stores its answer in SpedizioniConfermate, so the wrapper sees both the edits and the
// answer.
class Spedizione : public ShippingDialog
{
public:
    Spedizione(ShopState& state, std::function<void(Database&)> scrivi, bool caricata, bool ok)
        : m_state(state)
        , m_scrivi(std::move(scrivi))
        , m_caricata(caricata)
        , m_ok(ok)
    {
    }
    // Always returns 0; the outcome reaches the wrapper only through the shop state and tag().
    int exec() override
    {
        // A dialog whose load did not finish touches no state, so SpedizioneCaricata stays false;
        // the second test expects the wrapper to retry after that.
        if (!m_caricata)
            return 0;
        m_state.SpedizioneCaricata = true;
        // A null writer, used when the shop file is closed, writes nothing.
        if (m_scrivi)
            m_scrivi(*m_state.DatabaseNegozio);
        m_state.SpedizioniConfermate = m_ok;
        return 0;
    }
    // "OK" when confirmed, an empty tag for Annulla.
    QString tag() const override { return m_ok ? QStringLiteral("OK") : QString(); }

private:
    ShopState& m_state;
    std::function<void(Database&)> m_scrivi;
    bool m_caricata, m_ok;
};

// Fake options dialog: records the txtID it got, then inserts an option, adds a detail under OpID
// 3 and changes the price of detail 1, so a restore or a kept edit shows in the rows of
// tabelleOpzioni.
class Opzioni : public OptionsDialog
{
public:
    Opzioni(Database& db, QString tag, QString id, QStringList& visti)
        : m_db(db)
        , m_tag(tag)
        , m_id(id)
        , m_visti(visti)
    {
    }
    void exec(const QString& txtID) override
    {
        m_visti << txtID;
        m_db.execute(QStringLiteral("INSERT INTO opzioni (nome) VALUES ('Taglia')"));
        m_db.execute(QStringLiteral("INSERT INTO dettagliop (OpID, testo) VALUES (3, 'XL')"));
        m_db.execute(QStringLiteral("UPDATE dettagliop SET prezzo = 9 WHERE ID = 1"));
    }
    QString tag() const override { return m_tag; }
    QString lblID() const override { return m_id; }

private:
    Database& m_db;
    QString m_tag, m_id;
    QStringList& m_visti;
};

// One fresh shop and scripted user per instance; dialoghi counts the dialogs created through
// hooks(), so a re-entered or refused opening shows as a count that did not grow.
struct Banco {
    Negozio shop;
    ScriptedInteraction user;
    int dialoghi = 0;

    Database& db() { return shop.db(); }
    // Concatenates every table's rows in rowid order, so equality means the same rows in the same
    // order, not merely the same set.
    QList<QList<Value>> righe(const QStringList& tables)
    {
        QList<QList<Value>> out;
        for (const QString& t : tables)
            out += shop.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t));
        return out;
    }
    // Fields with their types, defaults and flags, and the indexes.
    QStringList definizioni(const QStringList& tables)
    {
        QStringList out;
        for (const QString& t : tables) {
            const TableDef def = db().tableDef(t);
            out << createTableSql(def);
            for (const IndexDef& i : def.indexes)
                out << createIndexSql(t, i);
        }
        return out;
    }
    // The snapshot copies are named with a "temp" prefix, as the reads of tempzona7 below show; an
    // empty list means no copy was left behind.
    QStringList copie()
    {
        return db().tableNames().filter(
            QRegularExpression(QStringLiteral("^temp"), QRegularExpression::CaseInsensitiveOption));
    }
    // caricata defaults to true; pass false to simulate a dialog whose load did not finish.
    SpedizioneHooks hooks(std::function<void(Database&)> scrivi, bool ok, bool caricata = true)
    {
        SpedizioneHooks h;
        // Captures this, so the hooks must not outlive the Banco that built them.
        h.dialogo = [this, scrivi, ok, caricata]() -> std::unique_ptr<ShippingDialog> {
            ++dialoghi;
            return std::make_unique<Spedizione>(shop.state, scrivi, caricata, ok);
        };
        return h;
    }
};

// Covers each kind of change a restore has to undo: updates in zona7 and paesi, an inserted
// country and a deleted zone.
void modificaSpedizione(Database& db)
{
    db.execute(QStringLiteral("UPDATE zona7 SET m1sp1 = 995000, pag2 = TRUE"));
    db.execute(QStringLiteral("UPDATE paesi SET zona = 7 WHERE ID = 2"));
    db.execute(
        QStringLiteral("INSERT INTO paesi (strID, paese, zona) VALUES ('99', 'Islanda', 8)"));
    db.execute(QStringLiteral("DELETE FROM zone WHERE zona = 8"));
}

} // namespace

// Runs once with Annulla and once with OK, each on a fresh Banco, so the snapshot of one pass
// cannot reach the other; both paths must leave one dialog, no message, no temp copy, unchanged
// definitions and InSpedizione cleared.
TEST(Istantanee, ShippingAnnullaRestoresEveryTableRowForRowAndOkKeepsTheEdits)
{
    for (bool ok : { false, true }) {
        SCOPED_TRACE(ok ? "OK" : "Annulla");
        Banco b;
        const QStringList& t = tabelleSpedizione();
        const auto prima = b.righe(t);
        const auto definizioni = b.definizioni(t);
        SpeseSpedizione(b.shop.state, b.hooks(modificaSpedizione, ok));
        EXPECT_EQ(b.dialoghi, 1);
        EXPECT_TRUE(b.user.messages().isEmpty()) << b.user.report().toStdString();
        EXPECT_TRUE(b.copie().isEmpty());
        EXPECT_EQ(b.definizioni(t), definizioni);
        EXPECT_FALSE(b.shop.state.InSpedizione);
        // On OK the country moved to zone 7 keeps its new zone.
        if (ok) {
            EXPECT_EQ(
                b.shop.rows(QStringLiteral("SELECT zona FROM paesi WHERE ID = 2"))[0][0], Value(7));
            continue;
        }
        // On Annulla every shipping table is back row for row, including order.
        EXPECT_EQ(b.righe(t), prima);
        // The counter numbers a new row after the restored ones.
        b.db().execute(QStringLiteral("INSERT INTO paesi (paese) VALUES ('Malta')"));
        EXPECT_EQ(b.shop.rows(QStringLiteral("SELECT ID FROM paesi WHERE paese = 'Malta'"))[0][0],
            Value(7));
    }
}

TEST(Istantanee, ReentryDoesNothingAndAFailedLoadIsRetriedWithTheShopClosedThenReloadedSilently)
{
    // First part: a dialog whose writer opens the wrapper again while it runs.
    Banco b;
    // A dialog that opens the wrapper again while it runs.
    SpedizioneHooks h = b.hooks(
        [&](Database&) { SpeseSpedizione(b.shop.state, b.hooks(modificaSpedizione, true)); },
        false);
    // The nested call must create no dialog, so the count stays at 1.
    SpeseSpedizione(b.shop.state, h);
    EXPECT_EQ(b.dialoghi, 1);

    // Second part: the first dialog does not finish its load, so the wrapper unloads the window
    // and retries with the shop closed, then reloads silently; the expected step order is checked
    // below.
    const auto prima = b.righe(tabelleSpedizione());
    const QString path = b.db().path();
    QStringList passi;
    bool primo = true;
    h.dialogo = [&]() -> std::unique_ptr<ShippingDialog> {
        passi << (b.shop.state.DatabaseNegozio ? QStringLiteral("dialogo")
                                               : QStringLiteral("dialogo senza negozio"));
        // Only the first dialog fails its load; the retry loads.
        const bool caricata = !primo;
        primo = false;
        if (!b.shop.state.DatabaseNegozio) // the dialog opens the shop file itself
            return std::make_unique<Spedizione>(b.shop.state, nullptr, caricata, false);
        return std::make_unique<Spedizione>(b.shop.state, modificaSpedizione, caricata, false);
    };
    // Closing and dropping the database is what makes the retry see no shop.
    h.scaricaFinestra = [&] {
        passi << QStringLiteral("scarica");
        b.shop.state.DatabaseNegozio->close();
        b.shop.state.DatabaseNegozio.reset();
    };
    // Records whether the reload was flagged silent, then reopens the same file exclusively.
    h.mostraFinestra = [&] {
        passi << (b.shop.state.RicaricaSilenziosa ? QStringLiteral("ricarica silenziosa")
                                                  : QStringLiteral("ricarica"));
        b.shop.state.DatabaseNegozio
            = std::make_shared<Database>(Database::open(path, OpenMode::Exclusive));
    };
    SpeseSpedizione(b.shop.state, h);
    EXPECT_EQ(passi,
        (QStringList { QStringLiteral("dialogo"), QStringLiteral("scarica"),
            QStringLiteral("dialogo senza negozio"), QStringLiteral("ricarica silenziosa") }));
    EXPECT_TRUE(b.user.messages().isEmpty());
    // The silent flag and the load flag are both reset once the wrapper returns, and the tables
    // match their state before the call.
    EXPECT_FALSE(b.shop.state.RicaricaSilenziosa);
    EXPECT_FALSE(b.shop.state.SpedizioneCaricata);
    EXPECT_EQ(b.righe(tabelleSpedizione()), prima);
    EXPECT_TRUE(b.copie().isEmpty());
}

// A restore that fails at its delete, its insert or the drop of a copy: every table whole (as
// the dialog left it), a message, and the next opening works and drops the leftover copies.
TEST(Istantanee, AFailureAtEachRestoreStepLeavesTheTablesWholeAndTheDialogOpensAgain)
{
    // Three failure points: a trigger that aborts the delete on zona7, one that aborts the insert
    // on zona7, and nullptr for the drop of the copy.
    const char* triggers[] = {
        "CREATE TEMP TRIGGER ferma BEFORE DELETE ON zona7 BEGIN SELECT RAISE(ABORT, 'no'); END",
        "CREATE TEMP TRIGGER ferma BEFORE INSERT ON zona7 BEGIN SELECT RAISE(ABORT, 'no'); END",
        nullptr
    };
    for (const char* trigger : triggers) {
        SCOPED_TRACE(trigger ? trigger : "drop of the copy");
        QList<QList<Value>> modificate; // the tables as the dialog leaves them
        {
            // A separate shop given the same edits yields the rows the failed restore must leave.
            Banco m;
            modificaSpedizione(m.db());
            modificate = m.righe(tabelleSpedizione());
        }
        Banco b;
        sqlite3_stmt* lettura = nullptr;
        // The trigger is installed after the edits, so only the restore runs into it.
        auto scrivi = [&](Database& db) {
            modificaSpedizione(db);
            if (trigger) {
                db.execute(QString::fromUtf8(trigger));
            } else {
                // A read in progress on the copy keeps it from being dropped.
                ASSERT_EQ(sqlite3_prepare_v2(
                              db.handle(), "SELECT * FROM tempzona7", -1, &lettura, nullptr),
                    SQLITE_OK);
                ASSERT_EQ(sqlite3_step(lettura), SQLITE_ROW);
            }
        };
        const auto originali = b.righe(tabelleSpedizione());
        SpeseSpedizione(b.shop.state, b.hooks(scrivi, false));
        // Releases the read only after the wrapper has returned; sqlite3_finalize on a null
        // statement is a harmless no-op.
        sqlite3_finalize(lettura);
        ASSERT_EQ(b.user.messages().size(), 1);
        EXPECT_TRUE(b.user.lastMessage().text.startsWith(
            QStringLiteral("Impossibile annullare le modifiche:")));
        // No half-done restore: every table is exactly as the dialog left it.
        EXPECT_EQ(b.righe(tabelleSpedizione()), modificate);
        EXPECT_FALSE(b.shop.state.InSpedizione);
        EXPECT_FALSE(b.db().inTransaction());

        // Removes the trigger and makes a change of its own, so the second opening's snapshot
        // differs from the first one's.
        b.db().execute(QStringLiteral("DROP TRIGGER IF EXISTS ferma"));
        b.db().execute(QStringLiteral("UPDATE zona7 SET m1sp1 = 1"));
        const auto seconda = b.righe(tabelleSpedizione());
        // The second opening shows a dialog, restores to the new snapshot on Annulla and drops the
        // leftover copies.
        SpeseSpedizione(b.shop.state, b.hooks(modificaSpedizione, false));
        EXPECT_EQ(b.dialoghi, 2);
        EXPECT_EQ(b.righe(tabelleSpedizione()), seconda);
        EXPECT_TRUE(b.copie().isEmpty());
        // Guards the check above: a restore from the stale first copy would bring back originali,
        // which differs from seconda.
        EXPECT_NE(seconda, originali);
    }
}

// A view already named like a snapshot copy makes the snapshot fail; then no dialog opens, one
// message is shown and the rows are untouched.
TEST(Istantanee, ASnapshotThatCannotBeMadeShowsNoDialog)
{
    Banco b;
    b.db().execute(QStringLiteral("CREATE VIEW tempzona5 AS SELECT 1 AS x"));
    const auto prima = b.righe(tabelleSpedizione());
    SpeseSpedizione(b.shop.state, b.hooks(modificaSpedizione, true));
    EXPECT_EQ(b.dialoghi, 0);
    ASSERT_EQ(b.user.messages().size(), 1);
    EXPECT_TRUE(
        b.user.lastMessage().text.startsWith(QStringLiteral("Impossibile aprire la finestra")));
    EXPECT_EQ(b.righe(tabelleSpedizione()), prima);
    EXPECT_TRUE(b.copie().isEmpty());
    EXPECT_FALSE(b.shop.state.InSpedizione);
}

// With InOpzioni already set, the wrapper must return without calling the factory and must leave
// the flag set.
TEST(Istantanee, OptionsDialogOpenedAgainWhileItRunsDoesNothing)
{
    Banco b;
    DataSource articoli, opzioni;
    bool fatto = false;
    b.shop.state.InOpzioni = true; // the dialog is open
    OpzioniArticolo(
        b.shop.state, articoli, opzioni,
        [&]() -> std::unique_ptr<OptionsDialog> {
            fatto = true;
            return nullptr;
        },
        QStringLiteral("1"));
    EXPECT_FALSE(fatto);
    EXPECT_TRUE(b.shop.state.InOpzioni);
    EXPECT_TRUE(b.copie().isEmpty());
    EXPECT_TRUE(b.user.messages().isEmpty());
}

TEST(Istantanee, OptionsDialogAnswersAndTheProductsSlot)
{
    // Each case sets the slot's column, lets the dialog answer, then checks the column, the rows
    // and the flags; e.g. "OK for 2_3" stores 1 in opzione2_3, the dialog receives "1", answers OK
    // with lblID "3", and the column becomes 3.
    const struct {
        const char* caso;
        const char* slot;
        const char* valore; // SQL of the stored value before
        const char* tag;
        const char* lblID;
        const char* visto; // txtID the dialog got
        // On Annulla the stored value stays (4, or NULL); on OK it becomes lblID.
        Value dopo; // the slot's column afterwards
        bool ripristina;
    } cases[] = {
        { "Annulla", "1", "4", "", "9", "4", Value(4), true },
        { "OK for 2_3", "2_3", "1", "OK", "3", "1", Value(3), false },
        { "Null slot", "4_9", "NULL", "OK", "3", " ", Value(3), false },
        { "Null slot Annulla", "3", "NULL", "", "", " ", Value(), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        Banco b;
        const QString colonna = QStringLiteral("opzione") + QString::fromUtf8(c.slot);
        // Seeds the slot's stored value on product 2 before the dialog opens.
        b.db().execute(QStringLiteral("UPDATE articoli SET %1 = %2 WHERE ID = 2")
                           .arg(colonna, QString::fromUtf8(c.valore)));
        DataSource articoli, opzioni;
        // Both sources read the shop database the wrapper snapshots.
        for (DataSource* ds : { &articoli, &opzioni })
            ds->setDatabase(b.db());
        articoli.setRecordSource(QStringLiteral("SELECT * FROM articoli WHERE ID = 2"));
        articoli.refresh();
        // A pending edit of the product is saved with the answer.
        ASSERT_TRUE(articoli.setField(QStringLiteral("codice"), QStringLiteral("NUOVO")));
        opzioni.setRecordSource(QStringLiteral("opzioni"));
        opzioni.refresh();
        // Taken after the pending edit, so the comparison sees only the dialog's writes.
        const auto prima = b.righe(tabelleOpzioni());
        QStringList visti;
        OpzioniArticolo(
            b.shop.state, articoli, opzioni,
            [&]() {
                return std::make_unique<Opzioni>(
                    b.db(), QString::fromUtf8(c.tag), QString::fromUtf8(c.lblID), visti);
            },
            QString::fromUtf8(c.slot));
        EXPECT_EQ(visti, QStringList { QString::fromUtf8(c.visto) });
        EXPECT_EQ(
            b.shop.rows(QStringLiteral("SELECT %1 FROM articoli WHERE ID = 2").arg(colonna))[0][0],
            c.dopo);
        // Annulla brings the options tables back exactly; on OK the dialog's rows remain.
        EXPECT_EQ(b.righe(tabelleOpzioni()) == prima, c.ripristina);
        EXPECT_EQ(opzioni.recordSource().isEmpty(), c.ripristina); // unbound before the restore
        EXPECT_EQ(b.shop.state.OpzioniConfermate, !c.ripristina);
        EXPECT_TRUE(b.copie().isEmpty());
        EXPECT_TRUE(b.user.messages().isEmpty());
        EXPECT_FALSE(b.shop.state.InOpzioni);
        // On OK the pending product edit made before the call is saved too.
        if (!c.ripristina) {
            EXPECT_EQ(b.shop.rows(QStringLiteral("SELECT codice FROM articoli WHERE ID = 2"))[0][0],
                Value(QStringLiteral("NUOVO")));
        }
    }
}
