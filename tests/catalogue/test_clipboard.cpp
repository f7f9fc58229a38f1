// The clipboard without a window: copies and pastes of products and departments answered by a
// scripted user, the numbering of a paste against that of inserts one after another, and a
// write refused in the middle of a copy or a paste.
#include "catalogue/catalogue_fixture.h"
#include "catalogue/clipboard.h"
#include "catalogue/numbering.h"
#include "platform/db/recordset.h"
#include "platform/scripted_interaction.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::Negozio;
using mx::test::Vista;

namespace
{

// Records what the clipboard procedures ask of the view: the last enabled state of each command
// key, and every hourglass on and off in call order.
class Appunti : public VistaAppunti
{
public:
    void AggiornaComandi(const QString& key, bool enabled) override { chiavi[key] = enabled; }
    void clessidra(bool on) override { clessidre << on; }
    QMap<QString, bool> chiavi;
    QList<bool> clessidre;
};

// A shop, its view and clipboard keys, with the selection made as the user makes it.
struct Banco {
    Negozio shop;
    // Declared after shop, so the shop's database is open when the view's data sources are bound
    // to it.
    Vista vista { shop.state };
    Appunti appunti;
    ScriptedInteraction user;

    DataSource& ds(ShopData which) { return vista.dataSource(which); }
    // Selects department key ("" the root) and, when given, its product id.
    void seleziona(const QString& key, qint64 id = 0)
    {
        DataSource& categorie = ds(ShopData::Categorie);
        categorie.refresh();
        Recordset* rs = categorie.recordset();
        if (key.isEmpty()) {
            // With no key there is no department to select: the cursor moves off the current
            // department row, and the product list is closed.
            rs->movePrevious();
            ds(ShopData::Articoli).close();
            return;
        }
        // An ASSERT in this void helper returns only from the helper, and the test carries on
        // after the failure is recorded.
        ASSERT_TRUE(rs->findFirst(
            [&](const Recordset& r) { return r.value(QStringLiteral("ID")).toString() == key; }));
        // Points the product source at this department's products and reads them. With id 0, the
        // current row is wherever the refresh leaves it.
        impostaArticoliReparto(ds(ShopData::Articoli), shop.state, key);
        ds(ShopData::Articoli).refresh();
        if (id) {
            ASSERT_TRUE(ds(ShopData::Articoli).recordset()->findFirst([&](const Recordset& r) {
                return r.value(QStringLiteral("ID")).toInt() == id;
            }));
        }
    }
    // "codice:ordinamento" of a department's products in their order.
    QString prodotti(const QString& key)
    {
        QStringList out;
        for (const auto& r :
            shop.rows(QStringLiteral("SELECT codice, ordinamento FROM articoli WHERE catID = '%1' "
                                     "ORDER BY ordinamento, ID")
                          .arg(key)))
            out << r[0].toString() + QLatin1Char(':') + r[1].toString();
        // Ties in ordinamento fall back to ID, so insert order decides. For example, cat002 after
        // one paste reads "MAG001:105 ACC002:106 MAG002:110".
        return out.join(QLatin1Char(' '));
    }
    QList<QList<Value>> tutto()
    {
        // The four tables a copy or paste can write, each in a fixed order, so a snapshot taken
        // before can be compared whole with one taken after.
        return shop.rows(QStringLiteral("SELECT * FROM articoli ORDER BY ID"))
            + shop.rows(QStringLiteral("SELECT * FROM categorie ORDER BY ID"))
            + shop.rows(QStringLiteral("SELECT * FROM cliparticoli ORDER BY rowid"))
            + shop.rows(QStringLiteral("SELECT * FROM clipcategorie ORDER BY rowid"));
    }
};

const QString kIncollaArticolo = QStringLiteral("incolla articolo"),
              kIncollaCategoria = QStringLiteral("incolla categoria");

} // namespace

TEST(Clipboard, CopyWithoutAProductChangesNothing)
{
    Banco b;
    b.seleziona(QStringLiteral("cat001"));
    // The department keeps no products, so there is no product to copy. The clipboard row 'OLD'
    // must survive both copies.
    b.shop.db().execute(QStringLiteral("DELETE FROM articoli WHERE catID = 'cat001'"));
    b.ds(ShopData::Articoli).refresh();
    b.shop.db().execute(QStringLiteral("INSERT INTO cliparticoli (codice) VALUES ('OLD')"));
    CopiaArticolo(b.shop.state, b.vista, b.appunti);
    CopiaArticoliReparto(b.shop.state, b.vista, b.appunti); // nor a department without products
    EXPECT_TRUE(b.appunti.chiavi.isEmpty());
    EXPECT_EQ(b.shop.rows(QStringLiteral("SELECT codice FROM cliparticoli")),
        (QList<QList<Value>> { { Value(QStringLiteral("OLD")) } }));
}

TEST(Clipboard, OneProductIsPastedWithoutAQuestionAfterTheCurrentOneWithItsOwnKeys)
{
    Banco b;
    // Values of several kinds (currency, option slot, other language, boolean, null, number) on
    // the source product, so the column comparison below covers them all.
    b.shop.db().execute(
        QStringLiteral("UPDATE articoli SET prezzo3 = 125000, opzione2_3 = 7, titolo_l2 = 'Bag', "
                       "inelenco = TRUE, note = NULL, imgX1 = 40 WHERE ID = 5"));
    b.seleziona(QStringLiteral("cat003"), 5);
    CopiaArticolo(b.shop.state, b.vista, b.appunti);
    // A product copy enables the product paste and disables the department paste.
    EXPECT_EQ(b.appunti.chiavi,
        (QMap<QString, bool> { { kIncollaArticolo, true }, { kIncollaCategoria, false } }));

    b.seleziona(QStringLiteral("cat002"), 2);
    IncollaArticoli(b.shop.state, b.vista, b.appunti);
    EXPECT_TRUE(b.user.messages().isEmpty());
    // The current product MAG001 is at 105 and the next is at 110, so the single pasted product
    // takes 106 and nothing else moves.
    EXPECT_EQ(
        b.prodotti(QStringLiteral("cat002")), QStringLiteral("MAG001:105 ACC002:106 MAG002:110"));
    // Every copied column came along; key, department, number and inelenco are the insert's.
    QStringList cols;
    // The columns of cliparticoli are exactly what a copy carries, so the new row 6 must equal its
    // source 5 in all of them.
    for (const FieldDef& f : b.shop.db().tableDef(QStringLiteral("cliparticoli")).fields)
        cols << f.name;
    const QString list = cols.join(QStringLiteral(", "));
    EXPECT_EQ(b.shop.rows(QStringLiteral("SELECT %1 FROM articoli WHERE ID = 6").arg(list)),
        b.shop.rows(QStringLiteral("SELECT %1 FROM articoli WHERE ID = 5").arg(list)));
    EXPECT_EQ(b.shop.rows(QStringLiteral(
                  "SELECT ID, catID, inelenco FROM articoli WHERE codice = 'ACC002' ORDER BY ID")),
        (QList<QList<Value>> { { Value(5), Value(QStringLiteral("cat003")), Value(true) },
            { Value(6), Value(QStringLiteral("cat002")), Value(false) } }));
    EXPECT_EQ(b.ds(ShopData::Articoli).field(QStringLiteral("ID")).toInt(), 6);
    EXPECT_EQ(b.shop.state.TotaleArticoli, 6);
    EXPECT_FALSE(b.shop.state.SpostamentoInCorso);
    // One hourglass on and one off for the whole paste.
    EXPECT_EQ(b.appunti.clessidre, (QList<bool> { true, false }));
}

// The refusals and questions, each with what it leaves.
TEST(Clipboard, PasteRefusalsAndQuestions)
{
    const struct {
        const char* caso;
        const char* reparto; // "" the root
        // Ok means no answer is scripted because no question is expected, and the message is only
        // shown.
        MsgResult risposta; // Ok: no question expected
        const char* messaggio;
        bool incolla;
    } cases[] = {
        { "five answered No", "cat002", MsgResult::No, "Saranno incollati 5 articoli. Procedere?",
            false },
        { "five answered Yes", "cat002", MsgResult::Yes, "Saranno incollati 5 articoli. Procedere?",
            true },
        { "on the root", "", MsgResult::Ok,
            "Per incollare gli articoli è necessario selezionare un reparto.", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        Banco b;
        b.shop.db().execute(QStringLiteral(
            "INSERT INTO cliparticoli (codice) VALUES ('C1'), ('C2'), ('C3'), ('C4'), "
            "('C5')"));
        const auto before = b.tutto();
        b.seleziona(QString::fromUtf8(c.reparto));
        if (c.risposta != MsgResult::Ok)
            b.user.answer(c.risposta);
        const int serial = b.ds(ShopData::Articoli).recordsetSerial();
        IncollaArticoli(b.shop.state, b.vista, b.appunti);
        // Each case shows exactly one message, either the question or the refusal.
        ASSERT_EQ(b.user.messages().size(), 1);
        EXPECT_EQ(b.user.lastMessage().text, QString::fromUtf8(c.messaggio));
        if (c.incolla) {
            // The five pasted products take 106 to 110 after MAG001's 105. Since 110 was MAG002's,
            // MAG002 moves on to 111.
            EXPECT_EQ(b.prodotti(QStringLiteral("cat002")),
                QStringLiteral("MAG001:105 C1:106 C2:107 C3:108 C4:109 C5:110 MAG002:111"));
            // The product list was read once, at the end, the last pasted product current.
            EXPECT_EQ(b.ds(ShopData::Articoli).recordsetSerial(), serial + 1);
            EXPECT_EQ(b.ds(ShopData::Articoli).field(QStringLiteral("codice")).toString(), QStringLiteral("C5"));
        } else {
            EXPECT_EQ(b.tutto(), before);
        }
    }
}

TEST(Clipboard, ADepartmentWithoutProductsPastedOnTheRootIsANewTopLevelOne)
{
    Banco b;
    // Values in a second-language title, the template and a discount, so the paste is seen to copy
    // these columns.
    b.shop.db().execute(
        QStringLiteral("UPDATE categorie SET titolo_l3 = 'Zubehör', template = 'modello2', "
                       "sconto3 = 5 WHERE ID = 'cat003'"));
    b.seleziona(QStringLiteral("cat003"), 4);
    // No to copying the products: only the department goes to the clipboard, and only the
    // department key is set.
    b.user.answer(MsgResult::No, QStringLiteral("Copiare anche tutti gli articoli del reparto?"));
    CopiaReparto(b.shop.state, b.vista, b.appunti);
    EXPECT_EQ(b.appunti.chiavi, (QMap<QString, bool> { { kIncollaCategoria, true } }));

    b.seleziona(QString());
    IncollaReparto(b.shop.state, b.vista, b.appunti);
    // The next counter, 4, gives both ID and pagina "cat004". On the root the parent is "###" and
    // the level is 1. sconto3 is compared with the source's value as read, whatever its stored
    // type.
    EXPECT_EQ(b.shop.rows(QStringLiteral(
                  "SELECT ID, pagina, genitore, livello, titolo, titolo_l3, template, sconto3 "
                  "FROM categorie WHERE contatore = 4")),
        (QList<QList<Value>> { { Value(QStringLiteral("cat004")), Value(QStringLiteral("cat004")),
            Value(QStringLiteral("###")), Value(1), Value(QStringLiteral("Accessori")),
            Value(QStringLiteral("Zubehör")), Value(QStringLiteral("modello2")),
            b.shop.rows(QStringLiteral("SELECT sconto3 FROM categorie WHERE ID = "
                                       "'cat003'"))[0][0] } }));
    EXPECT_EQ(b.prodotti(QStringLiteral("cat004")), QString());
    // The new department is current both in its data source and in the tree.
    EXPECT_EQ(
        b.ds(ShopData::Categorie).field(QStringLiteral("ID")).toString(), QStringLiteral("cat004"));
    EXPECT_EQ(b.vista.nodi.last(), QStringLiteral("cat004"));
}

TEST(Clipboard, ADepartmentWithThreeProductsGoesBeforeTheSelectedOneWithThemInOrder)
{
    Banco b;
    // A third product at 125, after the two already in cat003.
    b.shop.db().execute(
        QStringLiteral("INSERT INTO articoli (catID, ordinamento, codice) VALUES ('cat003', 125, "
                       "'ACC003')"));
    b.seleziona(QStringLiteral("cat003"), 4);
    b.user.answer(MsgResult::Yes, QStringLiteral("Copiare anche tutti gli articoli del reparto?"));
    CopiaReparto(b.shop.state, b.vista, b.appunti);
    EXPECT_EQ(b.appunti.chiavi,
        (QMap<QString, bool> { { kIncollaArticolo, true }, { kIncollaCategoria, true } }));

    b.seleziona(QStringLiteral("cat002"), 3);
    // The paste asks about the three products copied with the department.
    b.user.answer(MsgResult::Yes, QStringLiteral("Saranno incollati 3 articoli. Procedere?"));
    IncollaReparto(b.shop.state, b.vista, b.appunti);
    // The pasted department goes under cat002's parent cat001, at cat002's level, and ahead of
    // cat002.
    EXPECT_EQ(b.shop.rows(QStringLiteral(
                  "SELECT ID, genitore, livello, titolo FROM categorie WHERE genitore = "
                  "'cat001' ORDER BY ordinamento")),
        (QList<QList<Value>> { { Value(QStringLiteral("cat004")), Value(QStringLiteral("cat001")),
                                   Value(2), Value(QStringLiteral("Accessori")) },
            { Value(QStringLiteral("cat002")), Value(QStringLiteral("cat001")), Value(2),
                Value(QStringLiteral("Magliette")) } }));
    // In the new department the products are renumbered from 1, keeping their copied order.
    EXPECT_EQ(b.prodotti(QStringLiteral("cat004")), QStringLiteral("ACC001:1 ACC002:2 ACC003:3"));
    EXPECT_EQ(b.ds(ShopData::Articoli).field(QStringLiteral("codice")).toString(),
        QStringLiteral("ACC003"));
    // 5 products before, plus the 3 pasted.
    EXPECT_EQ(b.shop.state.TotaleArticoli, 8);
    EXPECT_FALSE(b.shop.state.SpostamentoInCorso);

    // A product copy since: the department paste is no longer available.
    CopiaArticolo(b.shop.state, b.vista, b.appunti);
    EXPECT_EQ(b.appunti.chiavi,
        (QMap<QString, bool> { { kIncollaArticolo, true }, { kIncollaCategoria, false } }));
    // After the shop is opened again: products to paste, no department.
    Appunti riaperto;
    // A fresh view shows the command state rebuilt from the clipboard tables alone, as on
    // reopening the shop.
    AggiornaAppunti(b.shop.state, riaperto);
    EXPECT_EQ(riaperto.chiavi,
        (QMap<QString, bool> { { kIncollaArticolo, true }, { kIncollaCategoria, false } }));
    b.shop.db().execute(QStringLiteral("DELETE FROM cliparticoli"));
    AggiornaAppunti(b.shop.state, riaperto);
    EXPECT_EQ(riaperto.chiavi,
        (QMap<QString, bool> { { kIncollaArticolo, false }, { kIncollaCategoria, false } }));
}

// A paste of n numbers its products as n inserts, each after the one before, would.
TEST(Clipboard, APastesNumbersAreThoseOfInsertsOneAfterAnother)
{
    const struct {
        const char* caso;
        QList<qint64> numeri; // the products of cat002, IDs 101, 102, ...
        qint64 corrente; // 0: none selected
        int n;
    } cases[] = {
        { "dense", { 1, 2, 3, 4 }, 102, 3 },
        { "gap smaller than n", { 10, 13, 20, 21 }, 101, 5 },
        { "gap larger than n", { 10, 100 }, 101, 3 },
        { "last selected", { 5, 6 }, 102, 4 },
        { "none selected", { 5, 9 }, 0, 2 },
        { "empty department", {}, 0, 3 },
        { "ties", { 5, 5, 5 }, 101, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        QStringList esiti;
        // Each case runs twice in a fresh shop: once as a paste of n products, once as n single
        // inserts after the current product. The two listings must match.
        for (bool incolla : { true, false }) {
            Banco b;
            Database& db = b.shop.db();
            db.execute(QStringLiteral("DELETE FROM articoli WHERE catID = 'cat002'"));
            for (int i = 0; i < c.numeri.size(); ++i)
                db.execute(QStringLiteral("INSERT INTO articoli (ID, catID, ordinamento, codice) "
                                          "VALUES (?, 'cat002', "
                                          "?, ?)"),
                    { Value(101 + i), Value(c.numeri[i]), Value(QStringLiteral("P%1").arg(i)) });
            // Clipboard codes N0, N1 and so on match the codes the inserts write, so both runs
            // list the same text.
            for (int i = 0; i < c.n; ++i)
                db.execute(QStringLiteral("INSERT INTO cliparticoli (codice) VALUES (?)"),
                    { Value(QStringLiteral("N%1").arg(i)) });
            b.seleziona(QStringLiteral("cat002"), c.corrente);
            // seleziona with id 0 leaves the refreshed list open, so it is closed here to leave no
            // product selected.
            if (!c.corrente && b.ds(ShopData::Articoli).recordset())
                b.ds(ShopData::Articoli).close();
            if (incolla) {
                // Only a paste of more than one product asks first, as the one-product test shows.
                if (c.n > 1)
                    b.user.answer(MsgResult::Yes);
                IncollaArticoli(b.shop.state, b.vista, b.appunti);
            } else {
                // The inserts fill the code the paste copies.
                for (int i = 0; i < c.n; ++i) {
                    // Each insert leaves its new row current, so the code is written to it and the
                    // next insert follows it.
                    InserisciArticoloDopo(b.shop.state, b.vista);
                    ASSERT_TRUE(
                        b.ds(ShopData::Articoli)
                            .setField(QStringLiteral("codice"), QStringLiteral("N%1").arg(i)));
                    ASSERT_TRUE(b.ds(ShopData::Articoli).updateRecord());
                }
            }
            esiti << b.prodotti(QStringLiteral("cat002"));
        }
        EXPECT_EQ(esiti[0], esiti[1]);
    }
}

// A write refused in the middle: nothing of the copy or paste stays, the data sources show
// the catalogue as it is, and the error reaches the caller.
TEST(Clipboard, ARefusedWriteLeavesCatalogueAndClipboardAsTheyWere)
{
    const struct {
        const char* caso;
        const char* trigger;
        std::function<void(Banco&)> prepara;
        // The procedure under test, called with the shop, its view and the clipboard keys.
        void (*procedura)(ShopState&, VistaCatalogo&, VistaAppunti&);
    } cases[] = {
        { "third product of a five-product paste",
            "CREATE TEMP TRIGGER ferma BEFORE INSERT ON articoli WHEN NEW.codice = 'C3' "
            "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END",
            [](Banco& b) {
                b.seleziona(QStringLiteral("cat002"), 2);
                b.user.answer(MsgResult::Yes);
            },
            IncollaArticoli },
        { "the department row of a department paste",
            "CREATE TEMP TRIGGER ferma BEFORE UPDATE ON categorie WHEN NEW.titolo = 'Copiato' "
            "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END",
            [](Banco& b) {
                // The clipboard department is marked to paste its products as well, so the refused
                // update comes during a paste that also writes products.
                b.shop.db().execute(
                    QStringLiteral("UPDATE clipcategorie SET incolla_articoli = TRUE"));
                b.seleziona(QStringLiteral("cat003"), 4);
                b.user.answer(MsgResult::Yes);
            },
            IncollaReparto },
        { "third product of a department copy",
            "CREATE TEMP TRIGGER ferma BEFORE INSERT ON cliparticoli WHEN NEW.codice = 'MAG002' "
            "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END",
            [](Banco& b) {
                // Product 1 moves into cat002, so the copy writes other products before it reaches
                // MAG002 and is refused.
                b.shop.db().execute(
                    QStringLiteral("UPDATE articoli SET catID = 'cat002' WHERE ID = 1"));
                b.seleziona(QStringLiteral("cat002"), 2);
                b.user.answer(MsgResult::Yes);
            },
            CopiaReparto },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        Banco b;
        Database& db = b.shop.db();
        // Clipboard rows are present before each case, so a copy that fails must leave the old
        // clipboard as it was.
        db.execute(QStringLiteral(
            "INSERT INTO cliparticoli (codice) VALUES ('C1'), ('C2'), ('C3'), ('C4'), ('C5')"));
        // The clipboard department is titled 'Copiato', the value the second case's trigger
        // refuses when the paste writes it to categorie.
        db.execute(QStringLiteral("INSERT INTO clipcategorie (titolo) VALUES ('Copiato')"));
        c.prepara(b);
        // The trigger is created after the setup so the setup's own writes go through, and the
        // snapshot below already includes it. A TEMP trigger lasts only for this connection.
        db.execute(QString::fromUtf8(c.trigger));
        const auto before = b.tutto();
        const QString reparto = b.ds(ShopData::Categorie).field(QStringLiteral("ID")).toString();
        const qint64 articolo = b.ds(ShopData::Articoli).field(QStringLiteral("ID")).toInt();
        // The refusal must reach the caller as a DbError.
        EXPECT_THROW(c.procedura(b.shop.state, b.vista, b.appunti), DbError);
        // The failure left no transaction open.
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(b.tutto(), before);
        EXPECT_EQ(b.ds(ShopData::Categorie).field(QStringLiteral("ID")).toString(), reparto);
        EXPECT_EQ(b.ds(ShopData::Articoli).field(QStringLiteral("ID")).toInt(), articolo);
        // The product count keeps its starting 5.
        EXPECT_EQ(b.shop.state.TotaleArticoli, 5);
        EXPECT_FALSE(b.shop.state.SpostamentoInCorso);
        // No command key was changed by the failed procedure.
        EXPECT_TRUE(b.appunti.chiavi.isEmpty());
    }
}
