// The department and product structure commands through the window's buttons: the numbering
// of inserts and moves, the new rows' columns, the delete with its refusals, the counters, and
// a write refused by the database at any point of a command.
#include "catalogue/structure.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"
#include "platform/db/datasource.h"
#include "platform/ui/datagrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>

namespace mx::test {

namespace {

QString letter(qint64 i) { return QString(QChar(u'a' + int(i))); }

} // namespace

class StructureTest : public MainWindowTest {
protected:
    // The loaded window over top-level departments a, b, ... (cat001, ... with counters 1, ...)
    // numbered as given, a child x of a numbered 106, and the products a, b, ... (IDs 1, ...)
    // of department a numbered as given.
    frmMain& prepara(const QList<qint64>& reparti, const QList<qint64>& articoli)
    {
        frmMain& w = loaded();
        // The load numbers every row again, so the rows are set up after it.
        execShop(program, QStringLiteral("DELETE FROM categorie"));
        execShop(program, QStringLiteral("DELETE FROM articoli"));
        for (int i = 0; i < reparti.size(); ++i)
            execShop(program,
                     QStringLiteral("INSERT INTO categorie (ID, contatore, genitore, livello, ordinamento, "
                                    "hafigli, titolo) VALUES ('cat%1', %2, '###', 1, %3, %4, 'R%5')")
                         .arg(i + 1, 3, 10, QLatin1Char('0'))
                         .arg(i + 1)
                         .arg(reparti[i])
                         .arg(i == 0 ? 1 : 0)
                         .arg(letter(i)));
        execShop(program,
                 QStringLiteral("INSERT INTO categorie (ID, contatore, genitore, livello, ordinamento, titolo) "
                                "VALUES ('cat099', 99, 'cat001', 2, 106, 'Rx')"));
        for (int i = 0; i < articoli.size(); ++i)
            execShop(program,
                     QStringLiteral("INSERT INTO articoli (ID, catID, ordinamento, codice) VALUES (%1, "
                                    "'cat001', %2, 'A%3')")
                         .arg(i + 1)
                         .arg(articoli[i])
                         .arg(letter(i)));
        state.TotaleArticoli = articoli.size();
        w.SetLingua(1);
        return w;
    }
    void nodo(const QString& key) { main->tvwCategorie()->setCurrentItem(main->tvwCategorie()->item(key)); }
    // A click on a command button; a disabled one does nothing. With the root selected the
    // department list is hidden: a sub-department comes from the menu.
    void premi(int command)
    {
        if (command == 20 && main->tvwCategorie()->selectedKey() == kRadice)
            main->menuEntry(QStringLiteral("mnuAggiungiCatG1_2"))->trigger();
        else
            main->findChild<QAbstractButton*>(QStringLiteral("cmdButton_%1").arg(command))->click();
    }
    DataSource& ds(ShopData which) { return main->dataSource(which); }

    // The top-level departments or a's products in their order: "a:100 n:106 b:105".
    QString righe(bool reparti, qint64 count)
    {
        QStringList out;
        const auto rows = reparti ? queryShop(program,
                                              QStringLiteral("SELECT contatore, ordinamento FROM categorie WHERE "
                                                             "genitore = '###' ORDER BY ")
                                                  + kOrdineReparti)
                                  : queryShop(program,
                                              QStringLiteral("SELECT ID, ordinamento FROM articoli WHERE catID = "
                                                             "'cat001' ORDER BY ")
                                                  + kOrdineArticoli);
        for (const auto& r : rows)
            out << (r[0].toInt() <= count ? letter(r[0].toInt() - 1) : QStringLiteral("n")) + QLatin1Char(':')
                    + r[1].toString();
        return out.join(QLatin1Char(' '));
    }
    // The label of the current department or product.
    QString corrente(bool reparti, qint64 count)
    {
        const Value v = reparti ? ds(ShopData::Categorie).field(QStringLiteral("contatore"))
                                : ds(ShopData::Articoli).field(QStringLiteral("ID"));
        if (v.isNull())
            return QStringLiteral("-");
        return v.toInt() <= count ? letter(v.toInt() - 1) : QStringLiteral("n");
    }
    QStringList nodiRadice()
    {
        QStringList keys;
        QTreeWidgetItem* root = main->tvwCategorie()->item(kRadice);
        for (int i = 0; i < root->childCount(); ++i)
            keys << root->child(i)->data(0, Qt::UserRole).toString();
        return keys;
    }
};

TEST_F(StructureTest, NumberingOfInsertsAndMovesThroughTheCommands)
{
    struct Case {
        const char* name;
        bool reparti; // the top-level departments, or the products of a
        QList<qint64> numbers; // a, b, c, ... in order
        int selected; // index of the selected row; -1 the root (departments), none (products)
        int command;
        const char* expected; // the rows afterwards in their order; n is the new one
        const char* current; // the current row afterwards
    };
    const Case cases[] = {
        { "department after, in a gap", true, { 100, 105, 110 }, 1, 14, "a:100 b:105 n:106 c:110", "n" },
        { "department after, no gap", true, { 1, 2, 3 }, 0, 14, "a:1 n:2 b:3 c:4", "n" },
        { "department before, no gap", true, { 1, 2, 3 }, 1, 15, "a:1 n:2 b:3 c:4", "n" },
        { "department before, in a gap", true, { 100, 105, 110 }, 1, 15, "a:100 n:104 b:105 c:110", "n" },
        { "department before the first", true, { 100, 105 }, 0, 15, "n:99 a:100 b:105", "n" },
        { "department after the last", true, { 100, 105 }, 1, 14, "a:100 b:105 n:106", "n" },
        { "sub-department of the root", true, { 100, 105 }, -1, 20, "a:100 b:105 n:106", "n" },
        { "department down", true, { 100, 105, 110 }, 0, 16, "b:100 a:105 c:110", "a" },
        { "department up", true, { 100, 105, 110 }, 2, 17, "a:100 c:105 b:110", "c" },
        { "first department up", true, { 100, 105 }, 0, 17, "a:100 b:105", "a" },
        { "product after, empty department", false, {}, -1, 3, "n:1", "n" },
        { "product before, empty department", false, {}, -1, 2, "n:1", "n" },
        { "product after, no gap", false, { 1, 2, 3 }, 0, 3, "a:1 n:2 b:3 c:4", "n" },
        { "product after, the following renumbered in turn", false, { 1, 2, 10 }, 0, 3, "a:1 n:2 b:3 c:4", "n" },
        { "product after, in a gap", false, { 100, 105, 110 }, 0, 3, "a:100 n:101 b:105 c:110", "n" },
        { "product before the first", false, { 1, 2, 3 }, 0, 2, "n:0 a:1 b:2 c:3", "n" },
        { "product before, no gap", false, { 1, 2, 3 }, 1, 2, "a:1 n:2 b:3 c:4", "n" },
        { "product after the last", false, { 100, 105 }, 1, 3, "a:100 b:105 n:106", "n" },
        { "product up", false, { 100, 105, 110 }, 1, 0, "b:100 a:105 c:110", "b" },
        { "product down", false, { 100, 105, 110 }, 1, 1, "a:100 c:105 b:110", "b" },
        { "first product up", false, { 100, 105 }, 0, 0, "a:100 b:105", "a" },
        { "last product down", false, { 100, 105 }, 1, 1, "a:100 b:105", "b" },
        { "equal neighbours exchange equal numbers", false, { 100, 100, 110 }, 0, 1, "a:100 b:100 c:110", "a" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        const qint64 departments = c.reparti ? c.numbers.size() : 1;
        frmMain& w = prepara(c.reparti ? c.numbers : QList<qint64> { 100 }, c.reparti ? QList<qint64> {} : c.numbers);
        w.tabGestione()->setCurrentIndex(c.reparti ? 0 : 1);
        nodo(c.reparti && c.selected >= 0 ? QStringLiteral("cat%1").arg(c.selected + 1, 3, 10, QLatin1Char('0'))
                 : c.reparti              ? kRadice
                                          : QStringLiteral("cat001"));
        if (!c.reparti && c.selected >= 0)
            w.findChild<DataGrid*>(QStringLiteral("gridArticoli"))->setCurrentRow(c.selected);
        const qint64 total = state.TotaleArticoli;

        premi(c.command);
        EXPECT_EQ(righe(c.reparti, c.reparti ? departments : c.numbers.size()), QString::fromUtf8(c.expected));
        EXPECT_EQ(corrente(c.reparti, c.reparti ? departments : c.numbers.size()), QString::fromUtf8(c.current));
        EXPECT_FALSE(state.SpostamentoInCorso);
        EXPECT_TRUE(user.messages().isEmpty()) << user.report().toStdString();
        // Departments under another parent are never touched.
        EXPECT_EQ(
            queryShop(program, QStringLiteral("SELECT ordinamento FROM categorie WHERE ID = 'cat099'"))[0][0].toInt(),
            106);
        if (c.reparti) {
            // The tree shows the departments in their new order, the current one selected.
            QStringList order;
            for (const auto& r : queryShop(program,
                                           QStringLiteral("SELECT ID FROM categorie WHERE genitore = '###' ORDER BY ")
                                               + kOrdineReparti))
                order << r[0].toString();
            EXPECT_EQ(nodiRadice(), order);
            EXPECT_EQ(w.tvwCategorie()->selectedKey(), ds(ShopData::Categorie).field(QStringLiteral("ID")).toString());
        } else if (QString::fromUtf8(c.expected).contains(QLatin1String("n:"))) {
            EXPECT_EQ(state.TotaleArticoli, total + 1);
            EXPECT_EQ(state.ArticoliReparto, c.numbers.size() + 1);
        } else {
            EXPECT_EQ(state.TotaleArticoli, total);
        }
    }
}

// The demo shop: Abbigliamento (cat001, one product) with Magliette (cat002, two products) under
// it, and Accessori (cat003, two products).
TEST_F(StructureTest, NewRowsTakeTheirColumnsKeysAndTheEditingLanguage)
{
    frmMain& w = loaded();
    const QString modello = w.findChild<QComboBox*>(QStringLiteral("cboTemplate"))->itemText(0);
    ASSERT_FALSE(modello.isEmpty());
    const auto row = [&](const QString& id) {
        return queryShop(program,
                         QStringLiteral("SELECT genitore, livello, ordinamento, hafigli, pagina, template, titolo, "
                                        "affiancati FROM categorie WHERE ID = '%1'")
                             .arg(id))
            .value(0);
    };

    // A sub-department of a department without children: number 1, the parent has children now.
    nodo(QStringLiteral("cat003"));
    premi(20);
    EXPECT_EQ(row(QStringLiteral("cat004")),
              (QList<Value> { Value(QStringLiteral("cat003")), Value(2), Value(1), Value(false),
                              Value(QStringLiteral("cat004")), Value(modello), Value(QStringLiteral("Nuovo Reparto")),
                              Value() }));
    EXPECT_TRUE(row(QStringLiteral("cat003"))[3].toBool());
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat004"));
    EXPECT_EQ(w.tvwCategorie()->item(QStringLiteral("cat004"))->parent(),
              w.tvwCategorie()->item(QStringLiteral("cat003")));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblCategoria_0"))->text(), QStringLiteral("Nuovo Reparto"));
    EXPECT_EQ(state.ArticoliReparto, 0);

    // Counter 12 gives cat012; a sibling takes the blank side-by-side choice.
    execShop(program, QStringLiteral("UPDATE categorie SET contatore = 11 WHERE ID = 'cat004'"));
    premi(14);
    EXPECT_EQ(row(QStringLiteral("cat012")),
              (QList<Value> { Value(QStringLiteral("cat003")), Value(2), Value(2), Value(false),
                              Value(QStringLiteral("cat012")), Value(modello), Value(QStringLiteral("Nuovo Reparto")),
                              Value(QStringLiteral(" ")) }));

    // Editing language 2: the title of language 2; language 1 keeps the table's default.
    execShop(program, QStringLiteral("UPDATE lingue SET lingua2 = 'inglese'"));
    w.LeggiLingue();
    w.SetLingua(2);
    premi(15);
    EXPECT_EQ(
        queryShop(program, QStringLiteral("SELECT titolo, titolo_l2, ordinamento FROM categorie WHERE ID = 'cat013'"))
            .value(0),
        (QList<Value> { Value(), Value(QStringLiteral("Nuovo Reparto")), Value(2) }));
    EXPECT_EQ(w.tvwCategorie()->item(QStringLiteral("cat013"))->text(0), QStringLiteral("Nuovo Reparto"));

    // A new product: its department, its number and the table's defaults.
    w.tabGestione()->setCurrentIndex(1);
    premi(3);
    const qint64 id = ds(ShopData::Articoli).field(QStringLiteral("ID")).toInt();
    EXPECT_EQ(
        queryShop(program,
                  QStringLiteral("SELECT catID, ordinamento, codice, titolo, prezzo, offerta, opzione1 FROM "
                                 "articoli WHERE ID = %1")
                      .arg(id))
            .value(0),
        (QList<Value> { Value(QStringLiteral("cat013")), Value(1), Value(), Value(), Value(), Value(false), Value() }));
    EXPECT_TRUE(user.messages().isEmpty()) << user.report().toStdString();
}

TEST_F(StructureTest, DeleteRefusalsAndQuestionsThroughTheScriptedUser)
{
    frmMain& w = loaded();
    const auto departments
        = [&] { return queryShop(program, QStringLiteral("SELECT COUNT(*) FROM categorie"))[0][0].toInt(); };

    // With sub-departments: the refusal, nothing asked.
    nodo(QStringLiteral("cat001"));
    premi(13);
    EXPECT_EQ(user.lastMessage().text,
              QStringLiteral("Non è consentito eliminare un reparto che contiene sottoreparti.\n"
                             "Per cancellare questo reparto è necessario rimuovere i sottoreparti."));
    EXPECT_EQ(user.count(ScriptedInteraction::Kind::Message), 1);

    // With products: the question, No by default; No deletes nothing.
    nodo(QStringLiteral("cat003"));
    user.answer(MsgResult::No,
                QStringLiteral("Il reparto contiene articoli che saranno cancellati. Eliminarlo comunque?"));
    premi(13);
    EXPECT_EQ(user.lastMessage().defaultButton, 1);
    EXPECT_EQ(departments(), 3);

    // The shop's only department: with products the question comes first, then the warning;
    // without products only the warning. Nothing changes either way.
    execShop(program, QStringLiteral("DELETE FROM categorie WHERE ID <> 'cat003'"));
    w.SetLingua(1);
    nodo(QStringLiteral("cat003"));
    const QString warning
        = QStringLiteral("Almeno un reparto deve essere definito: non è possibile eliminare questo reparto");
    user.clear();
    user.answer(MsgResult::Yes, QStringLiteral("Il reparto contiene articoli"));
    premi(13);
    EXPECT_EQ(user.messageTexts().size(), 2);
    EXPECT_EQ(user.lastMessage().text, warning);
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
    execShop(program, QStringLiteral("DELETE FROM articoli WHERE catID = 'cat003'"));
    w.SetLingua(1);
    nodo(QStringLiteral("cat003"));
    user.clear();
    premi(13);
    EXPECT_EQ(user.messageTexts(), QStringList { warning });
    EXPECT_EQ(departments(), 1);
    EXPECT_EQ(ds(ShopData::Categorie).field(QStringLiteral("ID")).toString(), QStringLiteral("cat003"));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(StructureTest, DeletingADepartmentTakesItsProductsAndSelectsItsParentOrTheRoot)
{
    frmMain& w = loaded();
    const auto count = [&](const char* sql) { return queryShop(program, QString::fromUtf8(sql))[0][0].toInt(); };
    // Three products in the last sub-department, ten in the shop.
    for (int i = 0; i < 5; ++i)
        execShop(program,
                 QStringLiteral("INSERT INTO articoli (catID, ordinamento) VALUES ('%1', %2)")
                     .arg(i == 0 ? QStringLiteral("cat002") : QStringLiteral("cat003"))
                     .arg(200 + i));
    state.TotaleArticoli = 10;
    nodo(QStringLiteral("cat002"));
    ASSERT_EQ(state.ArticoliReparto, 3);
    user.answer(MsgResult::Yes);
    premi(13);
    EXPECT_EQ(count("SELECT COUNT(*) FROM articoli WHERE catID = 'cat002'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM categorie WHERE ID = 'cat002'"), 0);
    EXPECT_EQ(state.TotaleArticoli, 7);
    // The parent is selected and has no children any more.
    EXPECT_FALSE(count("SELECT hafigli FROM categorie WHERE ID = 'cat001'"));
    EXPECT_EQ(ds(ShopData::Categorie).field(QStringLiteral("ID")).toString(), QStringLiteral("cat001"));
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat001"));
    EXPECT_FALSE(w.tvwCategorie()->item(QStringLiteral("cat002")));
    EXPECT_EQ(state.ArticoliReparto, 1);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblTotaleArticoli"))->text(), QStringLiteral(" Articoli: 1 /7"));

    // A top-level department: the root selected, no department current. The counters never go
    // below zero, whatever they held.
    state.TotaleArticoli = 1;
    nodo(QStringLiteral("cat003"));
    user.answer(MsgResult::Yes);
    premi(13);
    EXPECT_EQ(count("SELECT COUNT(*) FROM articoli WHERE catID = 'cat003'"), 0);
    EXPECT_EQ(state.TotaleArticoli, 0);
    EXPECT_FALSE(ds(ShopData::Categorie).hasCurrentRecord());
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), kRadice);
    EXPECT_EQ(state.ArticoliReparto, -1);
    EXPECT_FALSE(enabled(QStringLiteral("cmdButton_13")));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// Every write of a command refused in turn by a trigger of the database (the n-th write for
// n = 1, 2, ... until the command gets through): each time the tables, the tree, the selection
// and the counters are as before, and the user is told.
TEST_F(StructureTest, AWriteRefusedAtAnyPointLeavesTablesAndTreeAsBefore)
{
    frmMain& w = loaded();
    execShop(program, QStringLiteral("CREATE TABLE conta (n INTEGER, limite INTEGER)"));
    execShop(program, QStringLiteral("INSERT INTO conta VALUES (0, 0)"));
    for (const char* table : { "categorie", "articoli" })
        for (const char* op : { "INSERT", "UPDATE", "DELETE" })
            execShop(program,
                     QStringLiteral("CREATE TRIGGER conta_%1_%2 BEFORE %1 ON %2 BEGIN UPDATE conta SET n = n + 1; "
                                    "SELECT RAISE(ABORT, 'scrittura rifiutata') FROM conta WHERE n = limite; END")
                         .arg(QString::fromLatin1(op), QString::fromLatin1(table)));
    const auto snapshot = [&] {
        QStringList out;
        for (const char* table : { "categorie", "articoli" })
            for (const auto& r :
                 queryShop(program, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(table))))
                for (const Value& v : r)
                    out << v.toString();
        for (QTreeWidgetItemIterator it(w.tvwCategorie()); *it; ++it)
            out << (*it)->data(0, Qt::UserRole).toString() + (*it)->text(0);
        out << w.tvwCategorie()->selectedKey() << ds(ShopData::Categorie).field(QStringLiteral("ID")).toString()
            << ds(ShopData::Articoli).field(QStringLiteral("ID")).toString() << QString::number(state.TotaleArticoli)
            << QString::number(state.ArticoliReparto);
        return out;
    };
    struct Case {
        const char* name;
        const char* sql; // numbers without gaps, so that an insert shifts a row
        const char* node;
        int tab, command, minimumWrites;
        const char* message;
    };
    const Case cases[] = {
        { "product after the first", "UPDATE articoli SET ordinamento = ID - 1 WHERE catID = 'cat002'", "cat002", 1, 3,
          2, "Impossibile aggiungere l'articolo:\n" },
        { "product down", nullptr, "cat002", 1, 1, 2, "Impossibile spostare l'articolo:\n" },
        { "sub-department", nullptr, "cat003", 0, 20, 2, "Impossibile aggiungere il reparto:\n" },
        { "department after the first",
          "UPDATE categorie SET ordinamento = contatore - (contatore > 1) WHERE genitore = '###'", "cat001", 0, 14, 2,
          "Impossibile aggiungere il reparto:\n" },
        { "department up", nullptr, "cat003", 0, 17, 2, "Impossibile spostare il reparto:\n" },
        { "delete of a last sub-department with products", nullptr, "cat002", 0, 13, 4,
          "Impossibile eliminare il reparto:\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execShop(program, QStringLiteral("UPDATE conta SET n = 0, limite = 0"));
        if (c.sql)
            execShop(program, QString::fromUtf8(c.sql));
        w.SetLingua(1);
        w.tabGestione()->setCurrentIndex(c.tab);
        nodo(QString::fromLatin1(c.node));
        int refused = 0;
        for (int n = 1; n < 20; ++n) {
            execShop(program, QStringLiteral("UPDATE conta SET n = 0, limite = %1").arg(n));
            const QStringList before = snapshot();
            user.clear();
            if (c.command == 13)
                user.answer(MsgResult::Yes);
            premi(c.command);
            if (user.messageTexts().filter(QStringLiteral("Impossibile")).isEmpty())
                break; // got through
            ++refused;
            EXPECT_TRUE(user.lastMessage().text.startsWith(QString::fromUtf8(c.message)))
                << user.lastMessage().text.toStdString();
            EXPECT_EQ(snapshot(), before) << "write " << n;
            EXPECT_FALSE(state.SpostamentoInCorso);
        }
        EXPECT_GE(refused, c.minimumWrites);
        EXPECT_LT(refused, 19);
    }
}

TEST_F(StructureTest, MostraArticoloSelectsTheDepartmentAndTheProductOnTheProductsTab)
{
    frmMain& w = loaded();
    nodo(QStringLiteral("cat003"));
    EXPECT_TRUE(MostraArticolo(state, w, 3));
    EXPECT_EQ(w.tvwCategorie()->selectedKey(), QStringLiteral("cat002"));
    EXPECT_EQ(ds(ShopData::Categorie).field(QStringLiteral("ID")).toString(), QStringLiteral("cat002"));
    EXPECT_EQ(ds(ShopData::Articoli).field(QStringLiteral("ID")).toInt(), 3);
    EXPECT_EQ(w.selectedTabKey(), QStringLiteral("kArticoli"));
    EXPECT_EQ(state.ArticoliReparto, 2);

    // A product deleted meanwhile: nothing changes, nothing is said.
    w.tabGestione()->setCurrentIndex(0);
    EXPECT_FALSE(MostraArticolo(state, w, 999));
    EXPECT_EQ(ds(ShopData::Articoli).field(QStringLiteral("ID")).toInt(), 3);
    EXPECT_EQ(w.selectedTabKey(), QStringLiteral("kReparti"));
    EXPECT_TRUE(user.messages().isEmpty());
}

} // namespace mx::test
