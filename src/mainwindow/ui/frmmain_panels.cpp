// The main window's controls: the top bar, the tab strip, the panels of the four tabs and the
// language drop-down. Sizes follow the window's twip layout (15 twips to the pixel).
#include "mainwindow/ui/frmmain.h"

#include "catalogue/pricelists.h"
#include "commerce/ui/frmordini.h"
#include "catalogue/ui/picturebox.h"
#include "mainwindow/ui/frmmain_p.h"

#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/ui/frmimages.h"
#include "shop/about.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>

namespace mx {

using namespace frm;

namespace frm {

// Each twip value of the rectangle goes through tw on its own, so { 120, 1200, 2775, 8745 }
// becomes a frame at x 8, y 80, sized 185 by 583 pixels. Integer division drops any remainder, and
// a value under 15 twips becomes 0.
QWidget* pannello(QWidget* parent, const QString& name, QRect twips, bool visible)
{
    auto* w = named(new QFrame(parent), name);
    w->setGeometry(tw(twips.x()), tw(twips.y()), tw(twips.width()), tw(twips.height()));
    // Panels built with visible = false exist from the start but stay hidden until some other code
    // shows them.
    w->setVisible(visible);
    return w;
}

QLineEdit* casella(QWidget* parent, const QString& name, bool password)
{
    auto* box = named(new QLineEdit(parent), name);
    // Without the flag the box keeps QLineEdit's normal echo mode.
    if (password)
        box->setEchoMode(QLineEdit::Password);
    return box;
}

QCheckBox* spunta(QWidget* parent, const QString& name, const QString& caption)
{
    return named(new QCheckBox(caption, parent), name);
}

QTabBar* listini(QWidget* parent, int index)
{
    // The strip's object name carries the index the caller passes, so each strip in the window
    // needs its own index for findChild to tell them apart.
    auto* bar = named(new QTabBar(parent), QStringLiteral("tabListino_%1").arg(index));
    // Tab p - 1 holds list p. For example, the first tab is list 1, so readers of currentIndex add
    // 1, as tabListino_Click and mostraVariaPrezzi do.
    for (int p = 1; p <= kListini; ++p)
        bar->addTab(didascaliaListino(p));
    bar->setExpanding(false);
    // Tabs keep their natural width; when the lists do not fit the strip, scroll arrows appear
    // instead of squeezing the captions.
    bar->setUsesScrollButtons(true);
    return bar;
}

} // namespace frm

namespace {

// The short face text of each command button; the tool tip carries its name.
const char* faccia(int index)
{
    // The table has 36 faces, indexed by command number. For example, 7 is "Espandi" and 8 is
    // "Comprimi", the tree column's expand and collapse buttons; 29 and 32 are "Imposta" and 28
    // and 33 "Elimina" for the shop logos.
    static const char* faces[] = { "Su",      "Giù",     "+ Prima", "+ Dopo",  "Elimina", "Copia",  "Incolla",
                                   "Espandi", "Comprimi", "Imposta", "Elimina", "Incolla", "Copia",  "Elimina",
                                   "+ Dopo",  "+ Prima", "Giù",     "Su",      "Elimina", "Imposta", "+ Sotto",
                                   "Cerca",   "Elimina", "Imposta", "Elimina", "Imposta", "Imposta", "Elimina",
                                   "Elimina", "Imposta", "...",     "...",     "Imposta", "Elimina", "...",
                                   "..." };
    return faces[index];
}

} // namespace

QWidget* frmMain::comando(QWidget* parent, int index, const QString& tip, QPoint pos)
{
    // The command number is kept twice: in the object name cmdButton_<index> and, below, in the
    // "comando" property.
    auto* b = named(new QToolButton(parent), QStringLiteral("cmdButton_%1").arg(index));
    b->setText(QString::fromUtf8(faccia(index)));
    b->setToolTip(tip);
    b->setAutoRaise(false);
    // The floor of 28 pixels keeps short faces such as "..." wide enough to click. The move comes
    // before adjustSize; a button added to a layout with pos {} gets its place from the layout
    // instead.
    b->setMinimumWidth(qMax(28, b->sizeHint().width()));
    b->move(pos);
    b->adjustSize();
    // Only commands 20, 21, 29 and 32 start enabled; every other button, the logo delete buttons
    // 28 and 33 included, starts disabled.
    const bool startsEnabled = index == 20 || index == 21 || index == 29 || index == 32;
    b->setEnabled(startsEnabled);
    b->setProperty("comando", index);
    // The index is captured by value, so each button runs its own command through EseguiComando.
    connect(b, &QToolButton::clicked, this, [this, index] { EseguiComando(index); });
    return b;
}

void frmMain::creaPannelli()
{
    // m_images must exist before the panels are built: the top bar, the department column and the
    // language picture all take their pixmaps from it.
    m_images = new frmImages(this);
    // The panels keep their first size as their least; a smaller window scrolls them rather
    // than cut them.
    auto* scroll = named(new QScrollArea(this), QStringLiteral("scrollPannelli"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* central = named(new QWidget, QStringLiteral("central"));
    // The least size is 11520 by 10100 twips, which is 768 by 673 pixels (10100 / 15 = 673.33,
    // rounded down). widgetResizable lets the page grow with the window but never shrink below
    // this size.
    central->setMinimumSize(tw(11520), tw(10100));
    // The page is created without a parent; setWidget gives it to the scroll area, which then owns
    // it.
    scroll->setWidget(central);
    setCentralWidget(scroll);
    m_pannelli = central;

    creaBarra(central);
    m_tab = named(new QTabBar(central), QStringLiteral("tabGestione"));
    // Each row holds the caption, the string stored as the tab's data, and the tool tip. The
    // leading space in " Sito" is part of the caption.
    const char* tabs[][3] = { { "Reparti", "kReparti", "Gestione reparti" },
                              { "Articoli", "kArticoli", "Gestione articoli" },
                              { " Sito", "kSito", "Impostazioni generali del sito" },
                              { "Internet", "kInternet", "Impostazioni Internet" } };
    for (const auto& t : tabs) {
        const int i = m_tab->addTab(QString::fromUtf8(t[0]));
        m_tab->setTabData(i, QString::fromUtf8(t[1]));
        m_tab->setTabToolTip(i, QString::fromUtf8(t[2]));
    }
    m_tab->setExpanding(false);
    m_tab->setGeometry(tw(120), tw(860), tw(8500), tw(340));
    // The signal is connected only after the four tabs exist. Adding the first tab to an empty
    // strip changes the current index, so connecting earlier would call tabGestione_Click during
    // construction. The lambda ignores the new index.
    connect(m_tab, &QTabBar::currentChanged, this, [this] { tabGestione_Click(); });

    // Siblings stack in creation order, so later panels lie over earlier ones. The language
    // controls are made last so that their drop-down covers the panels when it opens.
    creaColonnaReparti(central);
    creaPannelliReparto(central);
    creaPannelliArticolo(central);
    creaPannelloNegozio(central);
    creaPannelloSito(central);
    creaPannelloGenerale(central);
    creaLingua(central);
}

void frmMain::creaBarra(QWidget* central)
{
    // The bar is 768 by 56 pixels across the top of the page.
    QWidget* bar = pannello(central, QStringLiteral("picSfondo_1"), { 0, 0, 11520, 840 }, false);
    bar->setStyleSheet(QStringLiteral("#picSfondo_1 { background: #1f3350; }"));
    const char* tips[] = { "Scegli il template", "Costruisci il negozio", "Aggiorna il sito", kSitoProduttore,
                           "Entra nel BackOffice" };
    int x = 8;
    for (int i = 0; i < 5; ++i) {
        auto* img = named(new QLabel(bar), QStringLiteral("imgButton_%1").arg(i));
        img->setPixmap(m_images->barButton(i));
        img->setToolTip(QString::fromUtf8(tips[i]));
        img->setProperty("Tag", QString());
        img->adjustSize();
        // Buttons 0, 1, 2 and 4 run left to right from x = 8 with 8-pixel gaps. Button 3 sits at
        // the right edge, 8 pixels in, and does not advance x. For example, with 40-pixel images:
        // 0 at 8, 1 at 56, 2 at 104, and 4 at 152.
        img->move(i == 3 ? tw(11520) - img->width() - 8 : x, 4);
        if (i != 3)
            x += img->width() + 8;
    }
    // A second bar of the same size; this program never shows it, and its buttons do nothing.
    QWidget* bar2 = pannello(central, QStringLiteral("picSfondo_2"), { 0, 0, 11520, 840 }, false);
    // These labels get no pixmap, tip or geometry; they only exist under their names, disabled.
    for (int i : { 5, 8, 9, 10, 11 })
        named(new QLabel(bar2), QStringLiteral("imgButton_%1").arg(i))->setEnabled(false);
}

void frmMain::creaColonnaReparti(QWidget* central)
{
    QWidget* col = pannello(central, QStringLiteral("picCategorie_0"), { 120, 1200, 2775, 8745 });
    m_tvw = new DeptTreeWidget(col);
    // The tree fills the column except its bottom 60 pixels: 583 - 60 = 523. That strip holds the
    // two buttons at y 527 and the article count below them.
    m_tvw->setGeometry(0, 0, tw(2775), tw(8745) - 60);
    // Button positions here are in pixels: the second button sits 70 pixels right of the first.
    comando(col, 7, QStringLiteral("Espandi tutto"), { 0, tw(8745) - 56 });
    comando(col, 8, QStringLiteral("Comprimi tutto"), { 70, tw(8745) - 56 });
    auto* icon = named(new QLabel(col), QStringLiteral("imgNumArticoli"));
    icon->setPixmap(m_images->numArticoli());
    // The 16-pixel icon sits at y 561, just left of the total label, which starts at x 18 and
    // takes the rest of the 185-pixel width.
    icon->setGeometry(0, tw(8745) - 22, 16, 16);
    auto* status = named(new QLabel(col), QStringLiteral("lblTotaleArticoli"));
    status->setGeometry(18, tw(8745) - 24, tw(2775) - 18, 20);
}

void frmMain::creaPannelloNegozio(QWidget* central)
{
    QWidget* shop = pannello(central, QStringLiteral("picNegozio"), { 2880, 1320, 8535, 8655 }, false);
    // The form layout places every row, so the panel's twip rectangle only sets the frame itself.
    auto* form = new QFormLayout(shop);
    auto* title = new QLabel(QStringLiteral("Negozio: sconti, testi e loghi"), shop);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    form->addRow(title);
    // This panel's price-list strip is tabListino_2.
    form->addRow(listini(shop, 2));
    const char* captions[] = { "Logo del negozio (normale):", "Logo del negozio (piccolo):" };
    // Each logo row pairs a set command with a delete command: 29 and 28 for the normal logo, 32
    // and 33 for the small one.
    const int buttons[][2] = { { 29, 28 }, { 32, 33 } };
    for (int i = 0; i < 2; ++i) {
        auto* row = new QWidget(shop);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // The picture box is 160 by 60 pixels (2400 and 900 twips).
        h->addWidget(riquadroImmagine(row, QStringLiteral("picSfondoImmNeg_%1").arg(i), QStringLiteral("imgNegozio_%1").arg(i),
                                      { tw(2400), tw(900) }));
        h->addWidget(comando(row, buttons[i][0], QStringLiteral("Imposta immagine logo"), {}));
        h->addWidget(comando(row, buttons[i][1], QStringLiteral("Elimina immagine logo"), {}));
        h->addStretch();
        form->addRow(QString::fromUtf8(captions[i]), row);
    }
    // The shop texts are appended to the same form, so their rows follow the two logo rows.
    creaTestiNegozio(shop, form);
}

void frmMain::creaPannelloGenerale(QWidget* central)
{
    QWidget* internet = pannello(central, QStringLiteral("picGenerale"), { 120, 1200, 11295, 8745 }, false);
    // The grid puts FTP in column 0 over rows 0 and 1, Database at row 0 and BackOffice at row 1
    // of column 1. Below them, the URLs and cookies groups each span both columns.
    auto* grid = new QGridLayout(internet);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);

    auto* ftp = named(new QGroupBox(QStringLiteral("Parametri FTP"), internet), QStringLiteral("fraFrame_5"));
    auto* f = new QGridLayout(ftp);
    f->addWidget(new QLabel(QStringLiteral("Nome Host o indirizzo IP:"), ftp), 0, 0);
    // Host, username and password span columns 1 and 2. The two folder boxes take only column 1,
    // leaving column 2 for the cmdCart buttons in rows 3 and 4.
    f->addWidget(casella(ftp, QStringLiteral("txtHost")), 0, 1, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Username:"), ftp), 1, 0);
    f->addWidget(casella(ftp, QStringLiteral("txtUsername")), 1, 1, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Password:"), ftp), 2, 0);
    f->addWidget(casella(ftp, QStringLiteral("txtPassword"), true), 2, 1, 1, 2);
    f->addWidget(new QLabel(QStringLiteral("Cartella del negozio:"), ftp), 3, 0);
    f->addWidget(casella(ftp, QStringLiteral("txtFolderFTP")), 3, 1);
    f->addWidget(new QLabel(QStringLiteral("Cartella del BackOffice:"), ftp), 4, 0);
    f->addWidget(casella(ftp, QStringLiteral("txtFolderCGI")), 4, 1);
    for (int i = 0; i < 2; ++i) {
        auto* cart = named(new QToolButton(ftp), QStringLiteral("cmdCart_%1").arg(i));
        cart->setText(QStringLiteral("..."));
        cart->setToolTip(QStringLiteral("Seleziona la cartella"));
        // The folder buttons start disabled and get no click handler here.
        cart->setEnabled(false);
        f->addWidget(cart, 3 + i, 2);
    }
    auto* avanzate = named(new QPushButton(QStringLiteral("Impostazioni avanzate..."), ftp), QStringLiteral("cmdAvanzate"));
    connect(avanzate, &QPushButton::clicked, this, [this] { mostraFirewall(); });
    f->addWidget(avanzate, 5, 1);
    // chkNT and cboPerl are created inside the FTP group but hidden.
    spunta(ftp, QStringLiteral("chkNT"), QStringLiteral("Server Windows NT / 2000"))->setVisible(false);
    auto* perl = named(new QComboBox(ftp), QStringLiteral("cboPerl"));
    perl->addItems({ QStringLiteral("/usr/bin/perl"), QStringLiteral("/usr/local/bin/perl") });
    perl->setVisible(false);
    auto* advice = new QLabel(QStringLiteral("Per ragioni di sicurezza la cartella che ospiterà il BackOffice <b>deve</b> "
                                             "essere protetta da password lato server e deve avere un nome non "
                                             "facilmente individuabile (maggiori informazioni nella guida in linea)"),
                              ftp);
    advice->setWordWrap(true);
    f->addWidget(advice, 6, 0, 1, 3);
    grid->addWidget(ftp, 0, 0, 2, 1);

    auto* db = new QGroupBox(QStringLiteral("Database"), internet);
    auto* d = new QFormLayout(db);
    d->addRow(QStringLiteral("Host del database:"), casella(db, QStringLiteral("txtDb_0")));
    d->addRow(QStringLiteral("Username del database:"), casella(db, QStringLiteral("txtDb_1")));
    // casella's password flag masks the database password, as it does the FTP and BackOffice ones.
    d->addRow(QStringLiteral("Password del database:"), casella(db, QStringLiteral("txtDb_2"), true));
    d->addRow(QStringLiteral("Nome del database:"), casella(db, QStringLiteral("txtDb_3")));
    grid->addWidget(db, 0, 1);

    auto* bo = new QGroupBox(QStringLiteral("BackOffice"), internet);
    auto* b = new QFormLayout(bo);
    b->addRow(QStringLiteral("Username del BackOffice:"), casella(bo, QStringLiteral("txtDb_5")));
    b->addRow(QStringLiteral("Password del BackOffice:"), casella(bo, QStringLiteral("txtDb_6"), true));
    auto* boNote = new QLabel(QStringLiteral("Definire uno username e una password per l'accesso al BackOffice. Per "
                                             "ragioni di sicurezza è preferibile non utilizzare gli stessi parametri "
                                             "di accesso del database o dell'account FTP."),
                              bo);
    boNote->setWordWrap(true);
    b->addRow(boNote);
    grid->addWidget(bo, 1, 1);

    auto* urls = named(new QGroupBox(QStringLiteral("Indirizzi Internet (URL)"), internet), QStringLiteral("fraFrame_2"));
    auto* u = new QFormLayout(urls);
    u->addRow(QStringLiteral("URL del sito (es. http://www.miosito.it):"), casella(urls, QStringLiteral("txtURL")));
    u->addRow(QStringLiteral("/  Cartella del negozio:"), casella(urls, QStringLiteral("txtCartella")));
    QLineEdit* negozio = casella(urls, QStringLiteral("txtURLNegozio"));
    u->addRow(QStringLiteral("=  URL completa del negozio:"), negozio);
    u->addRow(QStringLiteral("/  Cartella del BackOffice:"), casella(urls, QStringLiteral("txtCGI")));
    QLineEdit* backoffice = casella(urls, QStringLiteral("txtURLbackoffice"));
    u->addRow(QStringLiteral("=  URL completa del backoffice:"), backoffice);
    // The two full URLs are read-only. Click-only focus keeps Tab from stopping on them, and the
    // button-coloured background sets them apart from the editable boxes.
    for (QLineEdit* full : { negozio, backoffice }) {
        full->setReadOnly(true);
        full->setFocusPolicy(Qt::ClickFocus);
        full->setStyleSheet(QStringLiteral("background: palette(button);"));
    }
    // These two boxes are created read-only and hidden.
    for (const char* hidden : { "txtCGIsearch", "txtCGIOrdine" }) {
        QLineEdit* box = casella(urls, QString::fromUtf8(hidden));
        box->setReadOnly(true);
        box->setVisible(false);
    }
    grid->addWidget(urls, 2, 0, 1, 2);

    auto* cookies = new QGroupBox(QStringLiteral("Gestione cookies"), internet);
    auto* c = new QVBoxLayout(cookies);
    c->setSpacing(2);
    auto* redirect = spunta(cookies, QStringLiteral("chkRedirect"),
                            QStringLiteral("Abilita reindirizzamento automatico per domini multipli (attivare se il "
                                           "negozio è raggiungibile da diversi domini)"));
    c->addWidget(redirect);
    c->addWidget(spunta(cookies, QStringLiteral("chkControlloCookie"),
                        QStringLiteral("Avvisa il cliente se il suo browser non accetta i cookie")));
    auto* p3p = named(new QPushButton(QStringLiteral("Compact Privacy Policy"), cookies), QStringLiteral("cmdP3P"));
    connect(p3p, &QPushButton::clicked, this, [this] {
        // A new dialog is built on the stack at each click, over the Generale data source, and
        // destroyed when the lambda returns.
        frmP3P dialog(dataSource(ShopData::Generale), m_program, this);
        mostraModale(dialog);
    });
    c->addWidget(p3p);
    grid->addWidget(cookies, 3, 0, 1, 2);

    // The local work folders, bound to generale and never shown.
    for (int i = 0; i < 8; ++i)
        casella(internet, QStringLiteral("txtSetting_%1").arg(i))->setVisible(false);
}

void frmMain::creaLingua(QWidget* central)
{
    auto* pic = named(new QLabel(central), QStringLiteral("picLingua"));
    pic->setPixmap(m_images->imgLingua(0));
    // The language picture is at (622, 58), sized 141 by 18 pixels. Its label is inset 6 pixels on
    // the left and 2 on the right.
    pic->setGeometry(tw(9330), tw(870), tw(2115), tw(270));
    pic->setFocusPolicy(Qt::ClickFocus);
    auto* lbl = named(new QLabel(pic), QStringLiteral("lblLingua"));
    lbl->setGeometry(6, 0, pic->width() - 8, pic->height());

    auto* menu = named(new QFrame(central), QStringLiteral("picMenuLingua"));
    // The drop-down starts at y 72, just under the picture. Its height is 4 × 240 + 75 twips = 69
    // pixels, room for four 16-pixel rows.
    menu->setGeometry(tw(9330), tw(1080), tw(2115), tw(4 * 240 + 75));
    menu->setFocusPolicy(Qt::ClickFocus);
    menu->setVisible(false);
    // The push button is created before the items, so it fills the frame behind them as its
    // background. NoFocus keeps it out of focus changes.
    auto* frame = named(new QPushButton(menu), QStringLiteral("cmdMenuLingua"));
    frame->setGeometry(0, 0, menu->width(), menu->height());
    frame->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < 4; ++i) {
        auto* item = named(new QLabel(menu), QStringLiteral("picLinguaItem_%1").arg(i));
        item->setPixmap(m_images->imgLingua(1));
        // Rows are 16 pixels high at y 2, 18, 34 and 50, ending at 66 inside the 69-pixel frame.
        item->setGeometry(2, 2 + i * tw(240), menu->width() - 4, tw(240));
        item->setFocusPolicy(Qt::ClickFocus);
        auto* text = named(new QLabel(item), QStringLiteral("lblLinguaItem_%1").arg(i));
        text->setGeometry(6, 0, item->width() - 8, item->height());
    }
}

} // namespace mx
