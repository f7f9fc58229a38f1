// The command dispatcher: confirmations, counters, picture fields, the build command and the
// back office.
#include "mainwindow/commands.h"
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"
#include "platform/db/datasource.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTest>

namespace mx::test {

namespace {

qint64 countOf(const QString& shop, const QString& sql) { return queryShop(shop, sql)[0][0].toInt(); }

} // namespace

class CommandTest : public MainWindowTest {
protected:
    DataSource& articoli() { return main->dataSource(ShopData::Articoli); }
    QString currentProduct() { return articoli().field(QStringLiteral("ID")).toString(); }
    QStringList productIds(const QString& cat)
    {
        QStringList ids;
        for (const auto& r : queryShop(program, QStringLiteral("SELECT ID FROM articoli WHERE catID='%1' ORDER BY ordinamento").arg(cat)))
            ids << r[0].toString();
        return ids;
    }
    void selectDepartment(const QString& key)
    {
        main->tvwCategorie()->setCurrentItem(main->tvwCategorie()->item(key));
    }
    // A department with exactly the given number of products (moves the others away).
    QString departmentWith(int products)
    {
        execShop(program, QStringLiteral("UPDATE articoli SET catID='cat003'"));
        const QStringList all = productIds(QStringLiteral("cat003"));
        for (int i = 0; i < products && i < all.size(); ++i)
            execShop(program, QStringLiteral("UPDATE articoli SET catID='cat002' WHERE ID=%1").arg(all[i]));
        return QStringLiteral("cat002");
    }
};

TEST_F(CommandTest, DeletingAProductAsksAndLandsOnANeighbour)
{
    const QString cat = departmentWith(3);
    frmMain& w = loaded();
    selectDepartment(cat);
    const QStringList ids = productIds(cat);
    ASSERT_EQ(ids.size(), 3);
    ASSERT_EQ(currentProduct(), ids[0]);
    const qint64 total = state.TotaleArticoli;

    user.answer(MsgResult::No, QStringLiteral("Eliminare l'articolo selezionato?"));
    w.EseguiComando(4);
    EXPECT_EQ(productIds(cat), ids);
    EXPECT_EQ(user.lastMessage().defaultButton, 1);

    // The first product: the source lands on the new first one.
    user.answer(MsgResult::Yes);
    w.EseguiComando(4);
    EXPECT_EQ(productIds(cat), ids.mid(1));
    EXPECT_EQ(currentProduct(), ids[1]);
    EXPECT_EQ(state.TotaleArticoli, total - 1);
    EXPECT_EQ(state.ArticoliReparto, 2);
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lblTotaleArticoli"))->text(),
              QStringLiteral(" Articoli: 2 /%1").arg(total - 1));
    EXPECT_FALSE(state.SpostamentoInCorso);

    // A later product: the previous one becomes current.
    articoli().moveLast();
    user.answer(MsgResult::Yes);
    w.EseguiComando(4);
    EXPECT_EQ(currentProduct(), ids[1]);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(CommandTest, DeletingTheOnlyProductLeavesNoRecordAndCountersAtZero)
{
    const QString cat = departmentWith(1);
    frmMain& w = loaded();
    selectDepartment(cat);
    state.TotaleArticoli = 0; // counters never go below zero
    user.answer(MsgResult::Yes);
    w.EseguiComando(4);
    EXPECT_TRUE(productIds(cat).isEmpty());
    EXPECT_FALSE(articoli().hasCurrentRecord());
    EXPECT_EQ(state.ArticoliReparto, 0);
    EXPECT_EQ(state.TotaleArticoli, 0);
    // Without a product there is nothing to delete and nothing is asked.
    w.EseguiComando(4);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(CommandTest, DeletingADepartmentIsRefusedOrConfirmedBeforeItsProcedure)
{
    frmMain& w = loaded();
    int deletions = 0;
    ComandiHooks hooks;
    hooks.eliminaReparto = [&] { ++deletions; };
    Comandi comandi(state, w, program, hooks);

    // With sub-departments: the refusal, whatever its products, and no question.
    selectDepartment(QStringLiteral("cat001"));
    comandi.EseguiComando(13);
    EXPECT_EQ(user.lastMessage().text, QStringLiteral("Non è consentito eliminare un reparto che contiene sottoreparti.\n"
                                                      "Per cancellare questo reparto è necessario rimuovere i "
                                                      "sottoreparti."));
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Information);
    EXPECT_EQ(deletions, 0);

    // With products: the question, No default; No deletes nothing.
    execShop(program, QStringLiteral("UPDATE articoli SET catID='cat003'"));
    selectDepartment(QStringLiteral("cat003"));
    user.answer(MsgResult::No, QStringLiteral("Il reparto contiene articoli che saranno cancellati. Eliminarlo comunque?"));
    comandi.EseguiComando(13);
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(user.lastMessage().defaultButton, 1);
    user.answer(MsgResult::Yes);
    comandi.EseguiComando(13);
    EXPECT_EQ(deletions, 1);

    // Without products: no question.
    selectDepartment(QStringLiteral("cat002"));
    user.clear();
    comandi.EseguiComando(13);
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(user.messages().isEmpty());
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(CommandTest, PictureCommandsClearTheirFields)
{
    execShop(program, QStringLiteral("UPDATE articoli SET immagine0='a.jpg', immagine1='b.jpg', immagine2='c.jpg'"));
    execShop(program, QStringLiteral("UPDATE categorie SET immagine0='d.jpg', immagine1='e.jpg'"));
    execShop(program, QStringLiteral("UPDATE generale SET immagine0='f.jpg', immagine1='g.jpg'"));
    frmMain& w = loaded();
    const QString product = currentProduct();
    struct Case {
        int command;
        const char* sql;
    };
    const Case cases[] = {
        { 10, "SELECT immagine0 FROM articoli WHERE ID=%1" }, { 22, "SELECT immagine1 FROM articoli WHERE ID=%1" },
        { 27, "SELECT immagine2 FROM articoli WHERE ID=%1" }, { 18, "SELECT immagine0 FROM categorie WHERE ID='cat001'" },
        { 24, "SELECT immagine1 FROM categorie WHERE ID='cat001'" }, { 28, "SELECT immagine0 FROM generale" },
        { 33, "SELECT immagine1 FROM generale" },
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromUtf8(c.sql).arg(product);
        EXPECT_FALSE(queryShop(program, sql)[0][0].toString().isEmpty()) << c.command;
        w.EseguiComando(c.command);
        EXPECT_EQ(queryShop(program, sql)[0][0].toString(), QString()) << c.command;
    }
    // The other products keep their pictures.
    EXPECT_EQ(countOf(program, QStringLiteral("SELECT COUNT(*) FROM articoli WHERE immagine0='a.jpg'")),
              countOf(program, QStringLiteral("SELECT COUNT(*) FROM articoli")) - 1);
}

TEST_F(CommandTest, VariantCommandsUseTheSlotOfThePriceList)
{
    struct Case {
        int command, listino;
        const char* slot;
    };
    const Case cases[] = { { 30, 0, "1" }, { 31, 0, "2" }, { 34, 0, "3" }, { 35, 0, "4" },
                           { 30, 1, "1_1" }, { 35, 2, "4_2" }, { 30, 9, "1_9" } };
    frmMain& w = window();
    QStringList received;
    ComandiHooks hooks;
    hooks.opzioniArticolo = [&](const QString& slot) { received << slot; };
    Comandi comandi(state, w, program, hooks);
    for (const Case& c : cases) {
        state.ListinoCorrente = c.listino;
        comandi.EseguiComando(c.command);
        ASSERT_FALSE(received.isEmpty());
        EXPECT_EQ(received.takeLast(), QString::fromUtf8(c.slot)) << c.command << " list " << c.listino;
    }
}

TEST_F(CommandTest, NumbersOutsideTheTableDoNothingAndMovesRunWithTheMoveFlag)
{
    frmMain& w = window();
    Comandi comandi(state, w, program, {});
    QList<int> ran;
    QList<bool> flag;
    for (int n = 0; n <= 35; ++n)
        comandi.registra(n, [&, n] {
            ran << n;
            flag << state.SpostamentoInCorso;
        });
    for (int n : { -1, 36, 49, 53, 32767, -32768 })
        comandi.EseguiComando(n);
    EXPECT_TRUE(ran.isEmpty());
    for (int n : { 0, 1, 16, 17, 2, 20 })
        comandi.EseguiComando(n);
    EXPECT_EQ(ran, QList<int>({ 0, 1, 16, 17, 2, 20 }));
    EXPECT_EQ(flag, QList<bool>({ true, true, true, true, false, false }));
    EXPECT_FALSE(state.SpostamentoInCorso);
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(CommandTest, BackOfficeOpensItsAddressOrSaysWhyNot)
{
    frmMain& w = loaded();
    w.EseguiComando(52);
    EXPECT_EQ(user.lastMessage().text,
              QStringLiteral("Il BackOffice non è disponibile finché non si costruisce ed aggiorna il negozio per la prima "
                             "volta.\nIndicarne l'URL nella scheda \"Internet\", quindi costruire ed aggiornare il "
                             "negozio.\n"));
    EXPECT_TRUE(user.openedDocuments().isEmpty());
    w.findChild<QLineEdit*>(QStringLiteral("txtURL"))->setText(QStringLiteral("www.esempio.it"));
    w.findChild<QLineEdit*>(QStringLiteral("txtCGI"))->setText(QStringLiteral("/admin/"));
    EXPECT_EQ(w.findChild<QLineEdit*>(QStringLiteral("txtURLbackoffice"))->text(),
              QStringLiteral("http://www.esempio.it/admin/index.php"));
    w.EseguiComando(52);
    EXPECT_EQ(user.openedDocuments(), QStringList({ QStringLiteral("http://www.esempio.it/admin/index.php") }));

    // Only a web address opens: anything else an imported record holds is refused, named.
    const struct {
        const char* url;
        bool opens;
    } addresses[] = {
        { "https://negozio.example/bo/index.php", true },   { "HTTP://negozio.example/bo/index.php", true },
        { "file:///etc/passwd", false },                    { "ftp://negozio.example/bo/index.php", false },
        { "javascript:alert(1)", false },                   { "http:///index.php", false },
        { "smb://server/share/index.php", false },
    };
    auto* full = w.findChild<QLineEdit*>(QStringLiteral("txtURLbackoffice"));
    for (const auto& a : addresses) {
        SCOPED_TRACE(a.url);
        const QStringList before = user.openedDocuments();
        const int messages = int(user.messages().size());
        full->setText(QString::fromUtf8(a.url));
        w.EseguiComando(52);
        if (a.opens) {
            EXPECT_EQ(user.openedDocuments(), before + QStringList { QString::fromUtf8(a.url) });
            EXPECT_EQ(user.messages().size(), messages);
        } else {
            EXPECT_EQ(user.openedDocuments(), before);
            ASSERT_EQ(user.messages().size(), messages + 1);
            EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
            EXPECT_TRUE(user.lastMessage().text.contains(QString::fromUtf8(a.url))) << user.lastMessage().text.toStdString();
            EXPECT_TRUE(user.lastMessage().text.contains(QStringLiteral("non è un indirizzo web")));
        }
    }
    // A password in the address never reaches the message.
    full->setText(QStringLiteral("file://utente:segreta@server/bo"));
    w.EseguiComando(52);
    EXPECT_FALSE(user.lastMessage().text.contains(QStringLiteral("segreta")));
}

TEST_F(CommandTest, BuildCommandCommitsTheEditsAndInsistsOnATemplate)
{
    frmMain& w = loaded();
    int verifiche = 0, builds = 0;
    bool chosen = false;
    ComandiHooks hooks;
    hooks.verificaTemplate = [&] {
        ++verifiche;
        return chosen;
    };
    hooks.costruisci = [&] { ++builds; };
    Comandi comandi(state, w, program, hooks);

    // Typed but not yet written: the command writes it.
    ASSERT_TRUE(w.dataSource(ShopData::Generale).setField(QStringLiteral("email_ordini"), QStringLiteral("ordini@esempio.it")));
    comandi.EseguiComando(50);
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT email_ordini FROM generale"))[0][0].toString(),
              QStringLiteral("ordini@esempio.it"));
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(verifiche, 0); // the demo template has its page model

    // A template without page models: Cancel builds nothing; OK asks again until one is chosen.
    state.CartellaTemplate = QStringLiteral("template/vuoto");
    user.answer(MsgResult::Cancel, QStringLiteral("Per costruire il negozio è necessario scegliere un template"));
    comandi.EseguiComando(50);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(verifiche, 1);
    user.answer(MsgResult::Ok).answer(MsgResult::Ok);
    int round = 0;
    hooks.verificaTemplate = [&] { return ++round == 3; };
    Comandi again(state, w, program, hooks);
    again.EseguiComando(50);
    EXPECT_EQ(round, 3);
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(CommandTest, BuildCommandBuildsTheDemoShopToItsCompletionMessage)
{
    copyTree(dataDir() + QStringLiteral("/sitebuild/template"), program + QStringLiteral("/template"));
    copyTree(dataDir() + QStringLiteral("/sitebuild/languages"), program + QStringLiteral("/languages"));
    execShop(program, QStringLiteral("UPDATE generale SET template='mini', URL='www.esempio.it'"));
    // Parts of the build find the program folder themselves, as the program does.
    const QByteArray old = qgetenv("MERCATIX_PROGRAM_DIR");
    qputenv("MERCATIX_PROGRAM_DIR", program.toLocal8Bit());
    const auto restore = qScopeGuard([&] {
        if (old.isEmpty())
            qunsetenv("MERCATIX_PROGRAM_DIR");
        else
            qputenv("MERCATIX_PROGRAM_DIR", old);
    });
    frmMain& w = loaded();
    user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    w.menuEntry(QStringLiteral("mnuFileG4_2"))->trigger();
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    EXPECT_EQ(user.lastMessage().text,
              QStringLiteral("Creazione del negozio terminata. Aggiornare il sito per rendere effettive le modifiche."));
    const QByteArray list = readBytes(program + QStringLiteral("/mxftp.dat"));
    EXPECT_TRUE(list.endsWith("#")) << list.right(40).toStdString();
    // One page per department of the demo shop, listed for the upload and written.
    for (const char* page : { "cat001.php", "cat002.php", "cat003.php" }) {
        const QString path = state.CartellaSito + QLatin1Char('/') + QString::fromUtf8(page);
        EXPECT_TRUE(list.contains("#" + path.toLocal8Bit() + "#")) << page;
        EXPECT_TRUE(QFileInfo::exists(path)) << page;
    }
}

TEST_F(CommandTest, PictureButtonsReturnToTheirPlaceWhenReleased)
{
    frmMain& w = loaded();
    auto* button = w.findChild<QLabel*>(QStringLiteral("imgButton_4"));
    const QPoint home = button->pos();
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(button->pos(), home + QPoint(1, 1));
    EXPECT_EQ(button->property("Tag").toString(), QStringLiteral("15"));
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(button->pos(), home);
    EXPECT_EQ(button->property("Tag").toString(), QStringLiteral("0"));
    // The release was a click on "Entra nel BackOffice": the back-office command ran.
    EXPECT_TRUE(user.lastMessage().text.startsWith(QStringLiteral("Il BackOffice non è disponibile")));
}

} // namespace mx::test
