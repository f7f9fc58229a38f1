// A new user's walk through the program on the demo shop, offscreen (under Xvfb through
// scripts/screenshots.sh, which saves a picture of each step as walk_NN_*.png): a department
// and a sub-department, a product with a price in list 2 and a picture, its copy pasted, the
// search, the editing language, the replication of language 1 into 2, a price rise of one
// department, new work folders and the build. Every step ends with no message but those the
// user answers, and the built pages show the product, its picture and its new prices.
#include "catalogue/ui/frmsearch.h"
#include "import/modal_steps.h"
#include "mainwindow/commands.h"
#include "mainwindow/panels_fixture.h"
#include "platform/codepage.h"
#include "platform/db/database.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace mx::test {

namespace {

class WalkTest : public PanelsTest {
protected:
    WalkTest()
    {
        copyTree(dataDir() + QStringLiteral("/sitebuild/template"), program + QStringLiteral("/template"));
        copyTree(dataDir() + QStringLiteral("/sitebuild/languages"), program + QStringLiteral("/languages"));
        execShop(program, QStringLiteral("UPDATE generale SET template = 'mini', URL = 'www.esempio.it'"));
        execShop(program, QStringLiteral("UPDATE lingue SET lingua2 = 'inglese'"));
        QDir().mkpath(program + QStringLiteral("/work"));
        QFile::copy(dataDir() + QStringLiteral("/catalogue/vaso.gif"), program + QStringLiteral("/work/vaso.gif"));
        // Parts of the build find the program folder themselves, as the program does.
        m_oldProgramDir = qgetenv("MERCATIX_PROGRAM_DIR");
        qputenv("MERCATIX_PROGRAM_DIR", program.toLocal8Bit());
    }
    ~WalkTest() override
    {
        main.reset();
        if (m_oldProgramDir.isEmpty())
            qunsetenv("MERCATIX_PROGRAM_DIR");
        else
            qputenv("MERCATIX_PROGRAM_DIR", m_oldProgramDir);
    }

    // The end of a step: every question came as scripted and nothing else was said but the
    // expected message (none when empty); the window's picture is saved.
    void passo(const char* name, const QString& expected = {})
    {
        QApplication::processEvents();
        EXPECT_TRUE(user.ok()) << name << ": " << user.report().toStdString();
        QStringList said;
        for (const auto& m : user.messages())
            if (m.buttons == MsgButtons::Ok)
                said << m.text;
        EXPECT_EQ(said, expected.isEmpty() ? QStringList {} : QStringList { expected }) << name;
        EXPECT_TRUE(saveScreenshot(*main, QStringLiteral("walk_%1_%2.png").arg(++m_step, 2, 10, QLatin1Char('0'))
                                              .arg(QString::fromUtf8(name))));
        user.clear();
        user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    }
    void premi(int command) { main->findChild<QAbstractButton*>(QStringLiteral("cmdButton_%1").arg(command))->click(); }
    // A modal window opened by run, worked by act; its picture as it opens is saved with the
    // step's number.
    void modale(const QString& window, const std::function<void(QWidget*)>& act, const std::function<void()>& run)
    {
        const QString picture = QStringLiteral("walk_%1_%2.png").arg(m_step + 1, 2, 10, QLatin1Char('0')).arg(window);
        ModalSteps steps({ { window, [&](QWidget* d) {
                                EXPECT_TRUE(saveScreenshot(*d, picture));
                                act(d);
                            } } });
        run();
        EXPECT_TRUE(steps.done()) << window.toStdString() << ": " << steps.seen().join(QLatin1Char(' ')).toStdString();
    }
    QString corrente(ShopData which, const char* field)
    {
        return main->dataSource(which).field(QString::fromUtf8(field)).toString();
    }
    // The department, code, language-2 title, prices of lists 1 and 2 and picture of the first
    // product matching where.
    QStringList prodotto(const QString& where)
    {
        QStringList out;
        for (const Value& v : queryShop(program, QStringLiteral("SELECT catID, codice, titolo_l2, prezzo, prezzo1, "
                                                                "immagine0 FROM articoli WHERE ")
                                                     + where + QStringLiteral(" ORDER BY ID"))
                                  .value(0))
            out << v.toString();
        return out;
    }
    // A column of the staging row of a product (sql.mdb in the shop's db folder).
    QString staged(const char* column, const QString& where)
    {
        Database db = Database::open(program + QStringLiteral("/db/sql.mdb"));
        return db.scalar(QStringLiteral("SELECT %1 FROM articoli WHERE ").arg(QString::fromLatin1(column)) + where)
            .toString();
    }

private:
    QByteArray m_oldProgramDir;
    int m_step = 0;
};

} // namespace

TEST_F(WalkTest, ANewUserBuildsTheDemoShopWithANewProduct)
{
    frmMain& w = aperto();
    user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    passo("negozio");

    // A department after Accessori, and a sub-department in it, each given its title.
    scheda(0);
    nodo(QStringLiteral("cat003"));
    premi(comando::RepartoDopo);
    const QString reparto = corrente(ShopData::Categorie, "ID");
    ASSERT_NE(reparto, QStringLiteral("cat003"));
    scrivi(casella(QStringLiteral("txtCategorie_14")), QStringLiteral("Vasi"));
    esci();
    premi(comando::Sottoreparto);
    const QString sotto = corrente(ShopData::Categorie, "ID");
    ASSERT_NE(sotto, reparto);
    scrivi(casella(QStringLiteral("txtCategorie_14")), QStringLiteral("Vasi blu"));
    esci();
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT genitore, titolo FROM categorie WHERE ID = '%1'").arg(sotto)).value(0),
              (QList<Value> { Value(reparto), Value(QStringLiteral("Vasi blu")) }));
    passo("reparti");

    // A product in the sub-department: code, title, 10 in list 1 and 12 in list 2, a picture of
    // the picture folder.
    scheda(1);
    nodo(sotto);
    premi(comando::ArticoloDopo);
    scrivi(casella(QStringLiteral("txtArticoli_0")), QStringLiteral("VAS001"));
    scrivi(casella(QStringLiteral("txtArticoli_1")), QStringLiteral("Vaso blu"));
    scrivi(casella(QStringLiteral("txtPrezzo_0")), QStringLiteral("10"));
    strip(0)->setCurrentIndex(1);
    scrivi(casella(QStringLiteral("txtPrezzo_1")), QStringLiteral("12"));
    esci();
    strip(0)->setCurrentIndex(0);
    modale(QStringLiteral("frmImmagine"),
           [](QWidget* d) {
               auto* sito = d->findChild<QListWidget*>(QStringLiteral("Sito"));
               sito->setCurrentItem(sito->findItems(QStringLiteral("vaso.gif"), Qt::MatchExactly).value(0));
               d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
           },
           [&] { w.EseguiComando(9); });
    EXPECT_EQ(prodotto(QStringLiteral("codice = 'VAS001'")),
              (QStringList { sotto, QStringLiteral("VAS001"), QString(), QStringLiteral("10"), QStringLiteral("12"),
                             QStringLiteral("vaso.gif") }));
    passo("articolo");

    // Copied and pasted into Accessori.
    premi(comando::CopiaArticolo);
    nodo(QStringLiteral("cat003"));
    premi(comando::IncollaArticolo);
    EXPECT_EQ(queryShop(program, QStringLiteral("SELECT catID FROM articoli WHERE codice = 'VAS001' ORDER BY ID")),
              (QList<QList<Value>> { { Value(sotto) }, { Value(QStringLiteral("cat003")) } }));
    passo("incolla");

    // Found by its title, twice; "Mostra" takes the main window to the first one.
    premi(comando::CercaArticolo);
    frmSearch* s = w.finestraRicerca();
    ASSERT_TRUE(s && s->isVisible());
    QTest::keyClicks(s->findChild<QLineEdit*>(QStringLiteral("txtCerca")), QStringLiteral("vaso blu"));
    s->findChild<QRadioButton*>(QStringLiteral("optCerca_1"))->click();
    s->findChild<QAbstractButton*>(QStringLiteral("cmdCerca"))->click();
    auto* risultati = s->findChild<DataGrid*>(QStringLiteral("gridResult"));
    ASSERT_EQ(risultati->rowCount(), 2);
    risultati->setCurrentRow(0);
    s->findChild<QAbstractButton*>(QStringLiteral("cmdVisualizza"))->click();
    EXPECT_EQ(corrente(ShopData::Articoli, "codice"), QStringLiteral("VAS001"));
    EXPECT_EQ(w.selectedTabKey(), QStringLiteral("kArticoli"));
    EXPECT_TRUE(saveScreenshot(*s, QStringLiteral("walk_05_ricerca.png")));
    s->findChild<QAbstractButton*>(QStringLiteral("cmdChiudi"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    passo("trovato");

    // The editing language 2 from the View menu, then language 1 replicated into 2.
    w.menuEntry(QStringLiteral("mnuLingua_2"))->trigger();
    EXPECT_EQ(state.LinguaCorrente, 2);
    passo("lingua2");
    user.answer(MsgResult::Yes, QStringLiteral("Procedere con la replica?"));
    modale(QStringLiteral("frmReplica"),
           [](QWidget* d) { d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); },
           [&] { w.menuEntry(QStringLiteral("mnuFileG3_1"))->trigger(); });
    EXPECT_EQ(prodotto(QStringLiteral("codice = 'VAS001'")).value(2), QStringLiteral("Vaso blu"));
    passo("replica");

    // The sub-department's prices of list 1 raised by 10%: list 2 and the copy in Accessori keep
    // their own.
    nodo(sotto);
    modale(QStringLiteral("frmVariaPrezzi"),
           [](QWidget* d) {
               d->findChild<QComboBox*>(QStringLiteral("cboVariazione"))->setEditText(QStringLiteral("+10"));
               d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
           },
           [&] { w.menuEntry(QStringLiteral("mnuVariaPrezzi2"))->trigger(); });
    EXPECT_EQ(prodotto(QStringLiteral("codice = 'VAS001' AND catID = '%1'").arg(sotto)).mid(3, 2),
              (QStringList { QStringLiteral("11"), QStringLiteral("12") }));
    EXPECT_EQ(prodotto(QStringLiteral("codice = 'VAS001' AND catID = 'cat003'")).value(3), QStringLiteral("10"));
    passo("prezzi");

    // The shop's pages built into a folder the user chooses.
    const QString sito = tmp.path() + QStringLiteral("/sito");
    QDir().mkpath(sito);
    modale(QStringLiteral("frmBrowse"),
           [&](QWidget* d) {
               user.folder(sito);
               d->findChild<QAbstractButton*>(QStringLiteral("cmdCart_0"))->click();
               EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("txtCart_0"))->text(), sito);
               d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
           },
           [&] { w.menuEntry(QStringLiteral("mnuFileG2_0"))->trigger(); });
    EXPECT_EQ(state.CartellaSito, sito);
    passo("cartelle");

    w.menuEntry(QStringLiteral("mnuFileG4_2"))->trigger();
    passo("costruito", QStringLiteral("Creazione del negozio terminata. Aggiornare il sito per rendere effettive le modifiche."));
    // The sub-department's page lists the product (its rows come from the staging rows, loaded
    // into MySQL when published) with its new price and its picture, which the site folder holds.
    const QString pagina = fromCp1252(readBytes(sito + QLatin1Char('/') + sotto + QStringLiteral(".php")));
    EXPECT_TRUE(pagina.contains(QStringLiteral("Vaso blu"))) << pagina.toStdString();
    const auto id = [&](const QString& reparto) {
        return QStringLiteral("ID = ")
            + queryShop(program, QStringLiteral("SELECT ID FROM articoli WHERE codice = 'VAS001' AND catID = '%1'").arg(reparto))
                  .value(0)
                  .value(0)
                  .toString();
    };
    const QString nuovo = id(sotto);
    EXPECT_EQ(staged("prezzo", nuovo), QStringLiteral("EUR 11,00"));
    EXPECT_EQ(staged("prezzo", id(QStringLiteral("cat003"))), QStringLiteral("EUR 10,00"));
    EXPECT_TRUE(staged("immagine1", nuovo).contains(QStringLiteral("src=\"vaso.gif\""))) << staged("immagine1", nuovo).toStdString();
    EXPECT_TRUE(QFileInfo::exists(sito + QStringLiteral("/vaso.gif")));
}

} // namespace mx::test
