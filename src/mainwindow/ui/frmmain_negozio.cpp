// The shop panel picNegozio (the tree's root): the discounts by order amount of each price list,
// the shop discount, the shop's title, contact address and page texts, and their handlers.
#include "mainwindow/ui/frmmain.h"

#include "catalogue/settingsrules.h"
#include "mainwindow/ui/frmmain_p.h"
#include "platform/ui/fieldbinder.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>

namespace mx {

using namespace frm;

namespace {

// Builds and binds the shop panel shown for the tree's root. creaTestiNegozio inserts the widgets
// into the panel's form. collegaNegozio binds them to fields of the settings record through
// m_generale; it finds every widget by object name, so it must run after creaTestiNegozio. Ten
// discount-and-amount pairs share one grid cell, and seven text boxes share another, with one
// member shown at a time. kTesti pairs each text's tab caption with its field name, so row i
// matches both tab i and box txtTesti_i.
const char* const kTesti[][2] = { { "Home page (1)", "home1" },
                                  { "Home page (2)", "home2" },
                                  { "Condizioni di spedizione", "condizioni" },
                                  { "Diritto di recesso", "recesso" },
                                  { "Trattamento dati personali", "datipers" },
                                  { "Testo 1", "testo1" },
                                  { "Testo 2", "testo2" } };

} // namespace

// The discounts and texts of the shop panel, put under its price-list strip.
void frmMain::creaTestiNegozio(QWidget* shop, QFormLayout* form)
{
    // The form's first row must hold a spanning label, which is taken over as the panel title.
    auto* title = qobject_cast<QLabel*>(form->itemAt(0, QFormLayout::SpanningRole)->widget());
    title->setObjectName(QStringLiteral("lblCategoria_10"));
    title->setText(QStringLiteral("Negozio"));
    named(new QLabel(QStringLiteral("Negozio"), shop), QStringLiteral("lblCategoria_12"))->setVisible(false);

    auto* sconti = new QWidget(shop);
    auto* g = new QGridLayout(sconti);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(scritta(sconti, QStringLiteral("Sconto (%):")), 0, 0);
    g->addWidget(scritta(sconti, QStringLiteral("per importi superiori a:")), 0, 2);
    // All ten pairs go into the same cells, (0,1) and (0,3), and only pair 0 starts visible, so
    // the others stay hidden until shown by name.
    for (int i = 0; i < 10; ++i) {
        QLineEdit* sconto = casella(sconti, QStringLiteral("txtScontoNegozio_%1").arg(i));
        QLineEdit* importo = casella(sconti, QStringLiteral("txtImportoNeg_%1").arg(i));
        for (QLineEdit* box : { sconto, importo }) {
            box->setAlignment(Qt::AlignRight);
            box->setVisible(i == 0);
        }
        g->addWidget(sconto, 0, 1);
        g->addWidget(importo, 0, 3);
    }
    g->addWidget(scritta(sconti,
                           QStringLiteral("Lo sconto per importo viene applicato a valle di tutti gli altri sconti (di "
                                          "negozio, di reparto, per quantità) quando il cliente completa l'ordine. Se "
                                          "al cliente è stato attribuito uno sconto personalizzato nel BackOffice, lo "
                                          "sconto per importo non viene applicato."),
                           true),
                 1, 0, 1, 4);
    g->addWidget(scritta(sconti, QStringLiteral("Sconto di negozio (%):")), 2, 0);
    // Index 10 comes after the ten per-list discounts and holds the shop discount that applies to
    // every price list.
    QLineEdit* negozio = casella(sconti, QStringLiteral("txtScontoNegozio_10"));
    negozio->setAlignment(Qt::AlignRight);
    g->addWidget(negozio, 2, 1);
    g->addWidget(scritta(sconti, QStringLiteral("(valido per tutti i listini)")), 2, 2, 1, 2);
    // The discounts become form row 2 and the texts row 3; any rows the form held from row 2 on
    // move down.
    form->insertRow(2, sconti);

    auto* testi = new QGroupBox(QStringLiteral("Testi"), shop);
    auto* t = new QGridLayout(testi);
    t->setVerticalSpacing(2);
    t->addWidget(scritta(testi, QStringLiteral("Titolo del negozio:")), 0, 0);
    t->addWidget(casella(testi, QStringLiteral("txtTitolo")), 0, 1);
    t->addWidget(scritta(testi, QStringLiteral("E-mail principale per contatti:")), 1, 0);
    t->addWidget(casella(testi, QStringLiteral("txtEmail")), 1, 1);
    t->addWidget(scritta(testi, QStringLiteral("Testi:")), 2, 0, 1, 2);
    auto* tab = named(new QTabBar(testi), QStringLiteral("tabTesti"));
    tab->setExpanding(false);
    tab->setUsesScrollButtons(true);
    for (const auto& testo : kTesti)
        tab->addTab(QString::fromUtf8(testo[0]));
    t->addWidget(tab, 3, 0, 1, 2);
    // The seven boxes share grid cell (4,0), and only box 0 starts visible and enabled, matching
    // the first tab.
    for (int i = 0; i < 7; ++i) {
        auto* box = named(new QPlainTextEdit(testi), QStringLiteral("txtTesti_%1").arg(i));
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->setTabChangesFocus(true);
        box->setVisible(i == 0);
        box->setEnabled(i == 0);
        t->addWidget(box, 4, 0, 1, 2);
    }
    // Row 4 takes the spare height, so the text box grows with the panel.
    t->setRowStretch(4, 1);
    form->insertRow(3, testi);
    // These two hidden labels receive the logo fields immagine0 and immagine1 in collegaNegozio.
    for (int i = 0; i < 2; ++i)
        named(new QLabel(shop), QStringLiteral("lblLogo_%1").arg(i))->setVisible(false);
}

void frmMain::collegaNegozio()
{
    for (int p = 0; p < 10; ++p) {
        // List 0 binds to fields without a suffix: p = 0 gives scimp and importo, and p = 3 gives
        // scimp3 and importo3.
        const QString suffix = p == 0 ? QString() : QString::number(p);
        m_generale->bind(findChild<QLineEdit*>(QStringLiteral("txtScontoNegozio_%1").arg(p)), QStringLiteral("scimp") + suffix);
        m_generale->bind(findChild<QLineEdit*>(QStringLiteral("txtImportoNeg_%1").arg(p)), QStringLiteral("importo") + suffix);
    }
    m_generale->bind(findChild<QLineEdit*>(QStringLiteral("txtScontoNegozio_10")), QStringLiteral("sconto"));
    m_generale->bind(findChild<QLineEdit*>(QStringLiteral("txtTitolo")), QStringLiteral("titolo"));
    m_generale->bind(findChild<QLineEdit*>(QStringLiteral("txtEmail")), QStringLiteral("email"));
    for (int i = 0; i < 2; ++i)
        m_generale->bind(findChild<QLabel*>(QStringLiteral("lblLogo_%1").arg(i)), QStringLiteral("immagine%1").arg(i));

    // The texts and the contact address are written at each edit of the user's.
    for (int i = 0; i < 7; ++i) {
        auto* box = findChild<QPlainTextEdit*>(QStringLiteral("txtTesti_%1").arg(i));
        // Box i binds to the field named in kTesti[i][1]; for example, box 2 binds to condizioni.
        m_generale->bind(box, QString::fromUtf8(kTesti[i][1]));
        connect(box, &QPlainTextEdit::textChanged, this, [this] {
            // Changes that arrive while m_generale reports showing do not save; only other changes
            // call salvaPresto.
            if (!m_generale->showing())
                salvaPresto();
        });
    }
    // textEdited is not emitted for programmatic setText, so only the user's typing saves the
    // address.
    connect(findChild<QLineEdit*>(QStringLiteral("txtEmail")), &QLineEdit::textEdited, this, [this] { salvaPresto(); });
    // One text box shown and enabled: the chosen tab's.
    connect(findChild<QTabBar*>(QStringLiteral("tabTesti")), &QTabBar::currentChanged, this, [this](int index) {
        for (int i = 0; i < 7; ++i) {
            auto* box = findChild<QPlainTextEdit*>(QStringLiteral("txtTesti_%1").arg(i));
            // Hidden boxes are also disabled, so only the chosen tab's box can be edited.
            box->setEnabled(i == index);
            box->setVisible(i == index);
        }
    });
    // A number the settings record cannot take: the shop panel's number boxes that hold none
    // become 0, silently, and the save is tried again.
    connect(m_generale, &FieldBinder::conversionError, this, [this] {
        const auto testo = [this](const QString& name) { return FieldBinder::text(findChild<QWidget*>(name)); };
        // correzioneNegozio reads the boxes' texts through testo and returns the names of those to
        // reset, and each of them gets the text 0.
        for (const QString& name : correzioneNegozio(testo))
            m_generale->setText(findChild<QWidget*>(name), QStringLiteral("0"));
    });
}

} // namespace mx
