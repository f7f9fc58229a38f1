// The Internet tab and the shop panel with real key events and focus: full addresses, script
// names, remote folders and the URL folders derived from them, the folder picker, the FTP
// login's saves, a settings record that cannot be written; the shop panel's texts and numbers.
#include "mainwindow/panels_fixture.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

namespace mx::test {

class InternetTest : public PanelsTest {
protected:
    Value impostazione(const char* field)
    {
        return queryShop(program, QStringLiteral("SELECT %1 FROM generale").arg(QString::fromUtf8(field)))[0][0];
    }
    // Leaves the focused box for a box without rules of the same tab (the tree is hidden on
    // the settings and Internet tabs).
    void esci()
    {
        if (main->tabGestione()->currentIndex() < 2)
            return PanelsTest::esci();
        main->findChild<QWidget*>(QStringLiteral("txtDb_3"))->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    QString testo(const char* name) { return casella(QString::fromUtf8(name))->text(); }
    // Whether the record comes to hold value (the saves of every key are coalesced).
    bool salvato(const char* field, const Value& value)
    {
        return QTest::qWaitFor([&] { return impostazione(field) == value; }, 30000);
    }
    // Lets the coalesced save of the keys typed run (the window's single-shot timer of 250 ms),
    // however long the machine takes to get there.
    bool salvataggioFatto()
    {
        return QTest::qWaitFor([this] {
            for (QTimer* t : main->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
                if (t->isSingleShot() && t->interval() == 250 && t->isActive())
                    return false;
            return true;
        }, 30000);
    }
    void internet()
    {
        aperto();
        state.AvvioCompletato = true; // the first activation has happened
        scheda(3);
    }
};

TEST_F(InternetTest, FullAddressesAndScriptNames)
{
    execShop(program, QStringLiteral("UPDATE generale SET CGIsearch = 'cerca.php', CGIordine = 'ordina.php'"));
    internet();
    const QString ext = state.EstensionePagine;
    const struct {
        const char* url;
        const char* shop;
        const char* backoffice;
    } cases[] = {
        { "www.esempio.it", "http://www.esempio.it/negozio/index", "http://www.esempio.it/admin/index.php" },
        { "https://esempio.it/", "https://esempio.it/negozio/index", "https://esempio.it/admin/index.php" },
        { "", "", "" },
    };
    scrivi(casella(QStringLiteral("txtCartella")), QStringLiteral("/negozio/"));
    scrivi(casella(QStringLiteral("txtCGI")), QStringLiteral("admin"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        QLineEdit* url = casella(QStringLiteral("txtURL"));
        if (*c.url)
            scrivi(url, QString::fromUtf8(c.url));
        else
            incolla(url, QString()); // emptied
        EXPECT_EQ(url->text(), QString::fromUtf8(c.url));
        EXPECT_EQ(testo("txtURLNegozio"), *c.shop ? QString::fromUtf8(c.shop) + ext : QString());
        EXPECT_EQ(testo("txtURLbackoffice"), QString::fromUtf8(c.backoffice));
        esci();
    }
    // Any change of the addresses set the script names back, and the record holds them.
    EXPECT_EQ(testo("txtCGIsearch"), QStringLiteral("mxsearch.php"));
    EXPECT_EQ(testo("txtCGIOrdine"), QStringLiteral("mxorder.php"));
    EXPECT_EQ(impostazione("CGIsearch"), Value(QStringLiteral("mxsearch.php")));
    EXPECT_EQ(impostazione("CGIordine"), Value(QStringLiteral("mxorder.php")));

    // A site address of 60 characters keeps 50 when left, and the record is saved.
    const QString long60 = QStringLiteral("w").repeated(60);
    scrivi(casella(QStringLiteral("txtURL")), long60);
    esci();
    EXPECT_EQ(testo("txtURL"), long60.left(50));
    EXPECT_EQ(impostazione("URL"), Value(long60.left(50)));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(InternetTest, TheFtpLoginIsSavedAtEachKeyAndSwitchesTheFolderButtons)
{
    internet();
    const QStringList buttons { QStringLiteral("cmdCart_0"), QStringLiteral("cmdCart_1"), QStringLiteral("mnuCart_0"),
                                QStringLiteral("mnuCart_1") };
    for (const char* box : { "txtHost", "txtUsername", "txtPassword" })
        scrivi(casella(QString::fromUtf8(box)), QStringLiteral("x"));
    for (const QString& b : buttons)
        EXPECT_TRUE(enabled(b)) << b.toStdString();
    scrivi(casella(QStringLiteral("txtHost")), QStringLiteral("ftp.esempio.it"));
    EXPECT_TRUE(salvato("hostname", Value(QStringLiteral("ftp.esempio.it")))); // no leaving needed
    scrivi(casella(QStringLiteral("txtPassword")), QStringLiteral("   "));
    EXPECT_TRUE(salvato("password", Value(QStringLiteral("   "))));
    // A reader of the record does not wait for the coalesced save: a language change writes it.
    scrivi(casella(QStringLiteral("txtUsername")), QStringLiteral("utente"));
    main->SetLingua(state.LinguaCorrente);
    EXPECT_EQ(impostazione("username"), Value(QStringLiteral("utente")));
    for (const QString& b : buttons)
        EXPECT_FALSE(enabled(b)) << b.toStdString();
    for (const char* box : { "txtPassword", "txtDb_2", "txtDb_6" })
        EXPECT_EQ(casella(QString::fromUtf8(box))->echoMode(), QLineEdit::Password) << box;
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(InternetTest, TheRemoteFolderFillsAnEmptyUrlFolderOnlyWhenTyped)
{
    internet();
    scrivi(casella(QStringLiteral("txtURL")), QStringLiteral("www.esempio.it"));
    incolla(casella(QStringLiteral("txtCartella")), QString());
    esci();
    QString reply;
    QStringList captions;
    main->setSceltaCartella([&](const QString& caption) {
        captions << caption;
        return reply;
    });

    // Typed and left: the URL folder and the full shop address.
    scrivi(casella(QStringLiteral("txtFolderFTP")), QStringLiteral("/public_html/shop/"));
    esci();
    EXPECT_EQ(testo("txtFolderFTP"), QStringLiteral("/public_html/shop/"));
    EXPECT_EQ(testo("txtCartella"), QStringLiteral("shop"));
    EXPECT_EQ(testo("txtURLNegozio"), QStringLiteral("http://www.esempio.it/shop/index") + state.EstensionePagine);
    // An URL folder already filled is not replaced.
    scrivi(casella(QStringLiteral("txtFolderFTP")), QStringLiteral("htdocs/altro"));
    esci();
    EXPECT_EQ(testo("txtCartella"), QStringLiteral("shop"));

    const auto emptyShopFolder = [this] {
        incolla(casella(QStringLiteral("txtCartella")), QString());
        esci();
    };
    // Chosen with the picker, then entered and left unchanged: nothing filled.
    emptyShopFolder();
    reply = QStringLiteral(">www/negozio");
    main->ScegliCartellaFTP(0);
    EXPECT_EQ(testo("txtFolderFTP"), QStringLiteral("www/negozio"));
    entra(casella(QStringLiteral("txtFolderFTP")));
    esci();
    EXPECT_EQ(testo("txtCartella"), QString());
    // Changed with backspace only: nothing filled.
    entra(casella(QStringLiteral("txtFolderFTP")));
    casella(QStringLiteral("txtFolderFTP"))->end(false);
    QTest::keyClick(casella(QStringLiteral("txtFolderFTP")), Qt::Key_Backspace);
    esci();
    EXPECT_EQ(testo("txtFolderFTP"), QStringLiteral("www/negozi"));
    EXPECT_EQ(testo("txtCartella"), QString());
    // The back-office folder likewise, into txtCGI; the Windows-server flag keeps prefixes.
    incolla(casella(QStringLiteral("txtCGI")), QString());
    esci();
    execShop(program, QStringLiteral("UPDATE generale SET serverNT = 1"));
    main->dataSource(ShopData::Generale).refresh();
    scrivi(casella(QStringLiteral("txtFolderCGI")), QStringLiteral("public_html/admin"));
    esci();
    EXPECT_EQ(testo("txtCGI"), QStringLiteral("public_html/admin"));
    EXPECT_FALSE(control(QStringLiteral("cboPerl"))->isEnabled());

    // The picker's captions and replies: ">" alone empties the box, cancel leaves it.
    captions.clear();
    reply = QStringLiteral(">");
    main->ScegliCartellaFTP(1);
    EXPECT_EQ(testo("txtFolderCGI"), QString());
    reply = QStringLiteral(">cgi-bin");
    main->menuEntry(QStringLiteral("mnuCart_1"))->setEnabled(true);
    main->menuEntry(QStringLiteral("mnuCart_1"))->trigger();
    EXPECT_EQ(testo("txtFolderCGI"), QStringLiteral("cgi-bin"));
    reply.clear();
    main->ScegliCartellaFTP(0);
    EXPECT_EQ(testo("txtFolderFTP"), QStringLiteral("www/negozi"));
    EXPECT_EQ(state.CartellaFTPScelta, QString());
    main->ScegliCartellaFTP(2);
    EXPECT_EQ(captions, QStringList({ QStringLiteral("Mercatix - Selezione cartella script CGI"),
                                      QStringLiteral("Mercatix - Selezione cartella script CGI"),
                                      QStringLiteral("Mercatix - Selezione cartella del negozio") }));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(InternetTest, ASettingsRecordThatCannotBeWrittenIsToldOnce)
{
    internet();
    execShop(program, QStringLiteral("PRAGMA query_only = 1"));
    scrivi(casella(QStringLiteral("txtHost")), QStringLiteral("ftp.esempio.it"));
    scrivi(casella(QStringLiteral("txtUsername")), QStringLiteral("utente"));
    ASSERT_TRUE(salvataggioFatto());
    scrivi(casella(QStringLiteral("txtUsername")), QStringLiteral("utente1"));
    ASSERT_TRUE(salvataggioFatto());
    ASSERT_EQ(user.messages().size(), 1);
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Exclamation);
    EXPECT_FALSE(user.lastMessage().text.contains(QStringLiteral("utente")));
    EXPECT_EQ(testo("txtHost"), QStringLiteral("ftp.esempio.it")); // the box keeps what was typed
    // Writable again: the next edit saves the whole record, and a later failure is told again.
    execShop(program, QStringLiteral("PRAGMA query_only = 0"));
    scrivi(casella(QStringLiteral("txtUsername")), QStringLiteral("utente2"));
    EXPECT_TRUE(salvato("username", Value(QStringLiteral("utente2"))));
    EXPECT_EQ(impostazione("hostname"), Value(QStringLiteral("ftp.esempio.it")));
    execShop(program, QStringLiteral("PRAGMA query_only = 1"));
    scrivi(casella(QStringLiteral("txtHost")), QStringLiteral("ftp2"));
    ASSERT_TRUE(salvataggioFatto());
    EXPECT_EQ(user.messages().size(), 2);
    execShop(program, QStringLiteral("PRAGMA query_only = 0"));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(InternetTest, TheShopPanel)
{
    aperto();
    nodo(QStringLiteral("###"));
    scheda(0);
    ASSERT_TRUE(control(QStringLiteral("picNegozio"))->isVisible());
    EXPECT_EQ(qobject_cast<QLabel*>(control(QStringLiteral("lblCategoria_10")))->text(), QStringLiteral("Negozio"));

    // The text tabs: one box shown and enabled.
    auto* tabs = main->findChild<QTabBar*>(QStringLiteral("tabTesti"));
    tabs->setCurrentIndex(3);
    EXPECT_EQ(tabs->tabText(3), QStringLiteral("Diritto di recesso"));
    for (int i = 0; i < 7; ++i) {
        QWidget* box = control(QStringLiteral("txtTesti_%1").arg(i));
        EXPECT_EQ(box->isVisible(), i == 3) << i;
        EXPECT_EQ(box->isEnabled(), i == 3) << i;
    }
    // Every key in a text or the contact address saves the record.
    auto* recesso = main->findChild<QPlainTextEdit*>(QStringLiteral("txtTesti_3"));
    recesso->clear();
    entra(recesso);
    QTest::keyClicks(recesso, QStringLiteral("14 giorni"));
    EXPECT_TRUE(salvato("recesso", Value(QStringLiteral("14 giorni"))));
    scrivi(casella(QStringLiteral("txtEmail")), QStringLiteral("info@esempio.it"));
    EXPECT_TRUE(salvato("email", Value(QStringLiteral("info@esempio.it"))));

    // The number boxes.
    enum Step { Type, Paste, EmptyAndLeave };
    const struct {
        const char* box;
        Step step;
        const char* text;
        const char* shown;
    } cases[] = {
        { "txtScontoNegozio_0", Type, "150", "100" },   { "txtScontoNegozio_10", Type, "150", "100" },
        { "txtImportoNeg_0", Type, "150", "150" },      { "txtImportoNeg_0", Paste, "-5", "5" },
        { "txtScontoNegozio_0", Paste, "abc", "0" },    { "txtImportoNeg_0", Paste, "abc", "0" },
        { "txtScontoNegozio_0", EmptyAndLeave, "", "0" }, { "txtImportoNeg_0", Type, "2.5", "2,5" },
        { "txtImportoNeg_0", Type, "2,5,", "2,5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text);
        QLineEdit* box = casella(QString::fromUtf8(c.box));
        switch (c.step) {
        case Type:
            scrivi(box, QString::fromUtf8(c.text));
            break;
        case Paste:
            incolla(box, QString::fromUtf8(c.text));
            break;
        case EmptyAndLeave:
            entra(box);
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            EXPECT_EQ(box->text(), QString());
            esci();
            break;
        }
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
        esci();
    }

    // A conversion error with list 10's boxes empty: those two get "0", silently, the others
    // stay, and the record is saved.
    main->dataSource(ShopData::Generale).updateRecord();
    FieldBinder* binder = main->binder(ShopData::Generale);
    binder->setText(control(QStringLiteral("txtScontoNegozio_9")), QString());
    binder->setText(control(QStringLiteral("txtImportoNeg_9")), QString());
    const QString shop = testo("txtScontoNegozio_10");
    const int messages = int(user.messages().size());
    EXPECT_TRUE(main->dataSource(ShopData::Generale).updateRecord());
    EXPECT_EQ(testo("txtScontoNegozio_9"), QStringLiteral("0"));
    EXPECT_EQ(testo("txtImportoNeg_9"), QStringLiteral("0"));
    EXPECT_EQ(testo("txtScontoNegozio_10"), shop);
    EXPECT_EQ(testo("txtImportoNeg_0"), QStringLiteral("2,5"));
    EXPECT_EQ(user.messages().size(), messages);
    EXPECT_FALSE(impostazione("scimp9").isNull());
    EXPECT_EQ(impostazione("scimp9").toDouble(), 0);
    EXPECT_EQ(impostazione("importo9").toDouble(), 0);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

} // namespace mx::test
