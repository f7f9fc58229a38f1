// The shop settings tab: its panel picSito, the bindings of its boxes and the handlers that keep
// the open-shop currency and number-format values in step with what the boxes show.
#include "mainwindow/ui/frmmain.h"

#include "catalogue/settingsrules.h"
#include "mainwindow/ui/frmmain_p.h"
#include "platform/interaction.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/entryfilter.h"
#include "platform/ui/fieldbinder.h"
#include "shop/currency.h"
#include "shop/shopstate.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mx {

using namespace frm;

namespace frm {

// FiltroTasti is an event filter that the watched box parents, so it lives and dies with the box.
// The handler sees the box's events and returns true to swallow one or false to let it through.
FiltroTasti::FiltroTasti(QObject* box, std::function<bool(QEvent*)> handler)
    : QObject(box), m_handler(std::move(handler))
{
    // Filtering starts in the constructor, so callers only create it with new and never keep the
    // pointer; the box deletes it.
    box->installEventFilter(this);
}

bool FiltroTasti::eventFilter(QObject* watched, QEvent* event)
{
    // Because of the short circuit, the handler runs only for the parent box's own events, and
    // anything else passes untouched. The result is true only when the handler swallows the event.
    return watched == parent() && m_handler(event);
}

// With wrap set, a long caption breaks over several lines instead of widening its column; the
// parent owns the label.
QLabel* scritta(QWidget* parent, const QString& text, bool wrap)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(wrap);
    return label;
}

// Returns the box, placed in a row of its own across every column of grid (span -1), so callers
// that need it can enable or disable it.
QCheckBox* spuntaACapo(QWidget* parent, QGridLayout* grid, int row, const QString& name, const QString& caption)
{
    // A check box whose caption wraps: the box itself, and its caption as a label beside it
    // that ticks it too, over the whole row.
    auto* line = new QWidget(parent);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    // The box gets an empty caption and the text goes to the label beside it, which can wrap. The
    // accessible name and the "Caption" property still carry the text for anything that reads it
    // from the box.
    auto* box = spunta(line, name, QString());
    box->setAccessibleName(caption);
    box->setProperty("Caption", caption);
    // The label's object name is the box's plus "_caption", so it can be found by name like the
    // box.
    auto* label = named(new QLabel(caption, line), name + QStringLiteral("_caption"));
    label->setWordWrap(true);
    // As buddy, the label's mnemonic moves the focus to the box.
    label->setBuddy(box);
    // A released click on the caption clicks the box, so it toggles and emits its signals as a
    // click on the box itself would; a disabled box is left alone.
    new FiltroTasti(label, [box](QEvent* e) {
        if (e->type() == QEvent::MouseButtonRelease && box->isEnabled())
            box->click();
        // False lets the label still handle the mouse release itself.
        return false;
    });
    // The caption greys out with its box.
    new FiltroTasti(box, [box, label](QEvent* e) {
        // EnabledChange arrives after the enabled flag has changed, so isEnabled already gives the
        // new state.
        if (e->type() == QEvent::EnabledChange)
            label->setEnabled(box->isEnabled());
        return false;
    });
    // AlignTop keeps the box level with the first line of a wrapped caption, and stretch 1 gives
    // the label all the remaining width.
    h->addWidget(box, 0, Qt::AlignTop);
    h->addWidget(label, 1);
    grid->addWidget(line, row, 0, 1, -1);
    return box;
}

} // namespace frm

namespace {

// Tab moves the focus instead of inserting a tab character. The vertical scroll bar is always
// shown and the horizontal one never, so long lines are kept within the width.
QPlainTextEdit* testoMulti(QWidget* parent, const QString& name)
{
    auto* box = named(new QPlainTextEdit(parent), name);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setTabChangesFocus(true);
    return box;
}

// Returns the group box and hands its new grid back through grid. Column 1 stretches, so the input
// boxes take the spare width while the captions in column 0 keep theirs.
QGroupBox* cornice(QWidget* parent, const char* caption, QGridLayout** grid)
{
    auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
    *grid = new QGridLayout(box);
    (*grid)->setContentsMargins(6, 4, 6, 4);
    (*grid)->setVerticalSpacing(2);
    (*grid)->setColumnStretch(1, 1);
    return box;
}

// A rate or secondary-currency box: disabled it shows the window's own background.
void sfondoDisabilitato(QWidget* box)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Window));
    box->setPalette(p);
    // Every box passed here starts disabled; the chkCambio handler in collegaSito is what enables
    // it.
    box->setEnabled(false);
}

} // namespace

// Only builds the widgets. collegaSito later finds each box with findChild by the object name
// given here, so a name changed here must change there too.
void frmMain::creaPannelloSito(QWidget* central)
{
    QWidget* site = pannello(central, QStringLiteral("picSito"), { 120, 1200, 11295, 8745 }, false);
    auto* columns = new QHBoxLayout(site);
    columns->setContentsMargins(4, 2, 4, 2);
    // Three side-by-side columns of group boxes, each with stretch 1, so they share the width
    // equally.
    QVBoxLayout* col[3];
    for (auto*& c : col) {
        c = new QVBoxLayout;
        c->setSpacing(2);
        columns->addLayout(c, 1);
    }
    // g is reused for every group: each cornice call points it at the new group box's grid before
    // that group's rows are added.
    QGridLayout* g = nullptr;

    // Currency and prices.
    QGroupBox* prezzi = cornice(site, "Valuta e prezzi", &g);
    g->addWidget(scritta(prezzi, QStringLiteral("Valuta principale:")), 0, 0);
    QLineEdit* valuta1 = casella(prezzi, QStringLiteral("txtValuta_0"));
    g->addWidget(valuta1, 0, 1);
    g->addWidget(spunta(prezzi, QStringLiteral("chkDecimali_0"), QStringLiteral("Visualizza decimali")), 1, 0, 1, -1);
    g->addWidget(spunta(prezzi, QStringLiteral("chkCambio"), QStringLiteral("Valuta secondaria:")), 2, 0);
    QLineEdit* valuta2 = casella(prezzi, QStringLiteral("txtValuta_1"));
    // The secondary symbol, its decimals box and both rate boxes start off; they follow chkCambio
    // only once collegaSito connects its handler.
    sfondoDisabilitato(valuta2);
    // The column holds 50 characters: the boxes never hold more than it takes.
    for (QLineEdit* symbol : { valuta1, valuta2 })
        symbol->setMaxLength(50);
    g->addWidget(valuta2, 2, 1);
    QCheckBox* decimali2 = spunta(prezzi, QStringLiteral("chkDecimali_1"), QStringLiteral("Visualizza decimali"));
    decimali2->setEnabled(false);
    g->addWidget(decimali2, 3, 0, 1, -1);
    g->addWidget(scritta(prezzi, QStringLiteral("Notazione:")), 4, 0);
    auto* notazione = named(new QComboBox(prezzi), QStringLiteral("cboNotazione"));
    notazione->addItems({ QStringLiteral("Italiana (1.000,00)"), QStringLiteral("Inglese (1,000.00)") });
    g->addWidget(notazione, 5, 0, 1, -1);
    // txtNotazione is hidden. It holds the chosen notation's index as text, is bound to the field
    // "notazione", and is kept in step with cboNotazione by collegaSito.
    casella(prezzi, QStringLiteral("txtNotazione"))->setVisible(false);
    g->addWidget(scritta(prezzi, QStringLiteral("Cambio principale/secondaria:"), true), 6, 0);
    g->addWidget(scritta(prezzi, QStringLiteral("Cambio secondaria/principale:"), true), 7, 0);
    for (int i = 0; i < 2; ++i) {
        // Row 6 gets txtCambio, bound to the field "cambio". Row 7 gets txtCambio1, the
        // reciprocal, which has no binding and is only computed from the rate or typed to set it.
        QLineEdit* rate = casella(prezzi, i == 0 ? QStringLiteral("txtCambio") : QStringLiteral("txtCambio1"));
        rate->setAlignment(Qt::AlignRight);
        sfondoDisabilitato(rate);
        g->addWidget(rate, 6 + i, 1, Qt::AlignVCenter);
    }
    spuntaACapo(prezzi, g, 8, QStringLiteral("chkIvaCompresa"),
                QStringLiteral("Mostra prezzi IVA compresa (aggiunge automaticamente l'iva ai prezzi)"));
    col[0]->addWidget(prezzi);

    // Registered users.
    QGroupBox* utenti = cornice(site, "Utenti registrati", &g);
    const char* restrizioni[] = { "Registrazione obbligatoria per poter ordinare",
                                  "Prezzi visibili solo agli utenti registrati",
                                  "Estendi queste limitazioni agli utenti del listino 1" };
    // The third restriction, chkRegObbl_2, starts disabled; the handler in collegaSito enables it
    // while either of the first two is not unchecked.
    for (int i = 0; i < 3; ++i)
        spuntaACapo(utenti, g, i, QStringLiteral("chkRegObbl_%1").arg(i), QString::fromUtf8(restrizioni[i]))
            ->setEnabled(i < 2);
    g->addWidget(scritta(utenti, QStringLiteral("Messaggio di avvertimento per i reparti non accessibili:"), true), 3,
                 0, 1, -1);
    // Bound to the field "rifiutato" in collegaSito despite its keywords-like name.
    g->addWidget(testoMulti(utenti, QStringLiteral("txtKeywords_2")), 4, 0, 1, -1);
    // Stretch 1 gives this group the spare height of column 0, which goes to its text box.
    col[0]->addWidget(utenti, 1);

    // Search engines.
    QGroupBox* motori = cornice(site, "Motori di ricerca", &g);
    g->addWidget(scritta(motori, QStringLiteral("Keywords:")), 0, 0, 1, -1);
    g->addWidget(testoMulti(motori, QStringLiteral("txtKeywords_0")), 1, 0, 1, -1);
    g->addWidget(scritta(motori, QStringLiteral("Contenuto del sito:")), 2, 0, 1, -1);
    g->addWidget(testoMulti(motori, QStringLiteral("txtKeywords_1")), 3, 0, 1, -1);
    col[1]->addWidget(motori, 1);

    // Orders and shipping.
    QGroupBox* ordini = cornice(site, "Ordini e spedizione", &g);
    g->addWidget(scritta(ordini, QStringLiteral("Ordine minimo (importo):")), 0, 0);
    g->addWidget(scritta(ordini, QStringLiteral("Ordine minimo (quantità):")), 1, 0);
    for (int i = 0; i < 2; ++i) {
        QLineEdit* minimo = casella(ordini, QStringLiteral("txtMinimo_%1").arg(i));
        minimo->setAlignment(Qt::AlignRight);
        g->addWidget(minimo, i, 1);
    }
    auto* spese = named(new QPushButton(QStringLiteral("Spese di spedizione..."), ordini), QStringLiteral("cmdSpese"));
    // Only cmdSpese gets its click handler here; cmdConfiguraPG and cmdTestoEmail are connected in
    // collegaSito.
    connect(spese, &QPushButton::clicked, this, [this] { cmdSpese_Click(); });
    g->addWidget(spese, 2, 0, 1, -1);
    g->addWidget(named(new QPushButton(QStringLiteral("Sistemi di pagamento..."), ordini), QStringLiteral("cmdConfiguraPG")),
                 3, 0, 1, -1);
    // Hidden and disabled, but still bound to the field "merchantid", so the value goes through
    // the record without being shown.
    QLineEdit* mid = casella(ordini, QStringLiteral("txtMID"));
    mid->setVisible(false);
    mid->setEnabled(false);
    col[1]->addWidget(ordini);

    // Order e-mail.
    QGroupBox* email = cornice(site, "E-mail ordini", &g);
    g->addWidget(scritta(email, QStringLiteral("E-mail per ricezione ordini:")), 0, 0, 1, -1);
    g->addWidget(casella(email, QStringLiteral("txtEmailOrdini")), 1, 0, 1, -1);
    named(new QPlainTextEdit(email), QStringLiteral("txtTestoEmail"))->setVisible(false);
    g->addWidget(named(new QPushButton(QStringLiteral("Testo e-mail di conferma..."), email), QStringLiteral("cmdTestoEmail")),
                 2, 0, 1, -1);
    col[1]->addWidget(email);

    // Offers and discounts.
    QGroupBox* offerte = cornice(site, "Offerte e sconti", &g);
    g->addWidget(spunta(offerte, QStringLiteral("chkVisOfferta"), QStringLiteral("Segnala offerta")), 0, 0, 1, -1);
    g->addWidget(spunta(offerte, QStringLiteral("chkVisSconto"), QStringLiteral("Visualizza sconto %")), 1, 0, 1, -1);
    col[1]->addWidget(offerte);

    // Search.
    QGroupBox* ricerca = cornice(site, "Ricerca", &g);
    g->addWidget(scritta(ricerca, QStringLiteral("Trova gli articoli che contengono:")), 0, 0, 1, -1);
    g->addWidget(named(new QRadioButton(QStringLiteral("Tutti i termini (AND)"), ricerca), QStringLiteral("optRicerca_0")),
                 1, 0, 1, -1);
    g->addWidget(named(new QRadioButton(QStringLiteral("Almeno un termine (OR)"), ricerca), QStringLiteral("optRicerca_1")),
                 2, 0, 1, -1);
    // Hidden like txtNotazione: it holds the search operator's index, 0 or 1, bound to
    // "operatorericerca" and mirrored by the two options.
    casella(ricerca, QStringLiteral("txtRicerca"))->setVisible(false);
    g->addWidget(spunta(ricerca, QStringLiteral("chkRicerca_0"), QStringLiteral("Cerca solo parole intere")), 3, 0, 1, -1);
    g->addWidget(spunta(ricerca, QStringLiteral("chkRicerca_1"), QStringLiteral("Link al singolo articolo")), 4, 0, 1, -1);
    g->addWidget(scritta(ricerca, QStringLiteral("Articoli per pagina:")), 5, 0);
    auto* perPagina = named(new QComboBox(ricerca), QStringLiteral("cboRicArt"));
    // Being editable, the box accepts a count outside the listed 5, 10, …, 40 (eight entries), and
    // starts at "20".
    perPagina->setEditable(true);
    for (int k = 5; k <= 40; k += 5)
        perPagina->addItem(QString::number(k));
    perPagina->setEditText(QStringLiteral("20"));
    g->addWidget(perPagina, 5, 1);
    col[2]->addWidget(ricerca);

    // Departments.
    QGroupBox* reparti = cornice(site, "Reparti", &g);
    spuntaACapo(reparti, g, 0, QStringLiteral("chkPercRep"),
                QStringLiteral("Il titolo del reparto include il percorso e i sottoreparti"));
    g->addWidget(scritta(reparti, QStringLiteral("Livelli di reparto sempre aperti nell'elenco:"), true), 1, 0, 1, 2);
    auto* livelli = named(new QComboBox(reparti), QStringLiteral("cboLivelli"));
    for (int k = 1; k <= 9; ++k)
        livelli->addItem(QString::number(k));
    g->addWidget(livelli, 1, 2);
    col[2]->addWidget(reparti);

    // Products and showcase.
    QGroupBox* articoli = cornice(site, "Articoli e vetrina", &g);
    g->addWidget(scritta(articoli, QStringLiteral("Nell'elenco articoli visualizza:")), 0, 0, 1, -1);
    const char* elenco[][2] = { { "chkElencoFoto", "Foto (miniatura)" }, { "chkElencoCodice", "Codice" },
                                { "chkElencoTitolo", "Titolo" }, { "chkElencoSottotitolo", "Sottotitolo" } };
    // Two per row: i = 0 goes to row 1, column 0, spanning 2; i = 1 to row 1, column 2; i = 2 and
    // 3 the same on row 2.
    for (int i = 0; i < 4; ++i)
        g->addWidget(spunta(articoli, QString::fromUtf8(elenco[i][0]), QString::fromUtf8(elenco[i][1])), 1 + i / 2,
                     i % 2 == 0 ? 0 : 2, 1, i % 2 == 0 ? 2 : 1);
    g->addWidget(scritta(articoli, QStringLiteral("Articoli affiancati nelle pagine del reparto:"), true), 3, 0, 1, 2);
    auto* affiancati = named(new QComboBox(articoli), QStringLiteral("cboAffiancati"));
    affiancati->addItems({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") });
    g->addWidget(affiancati, 3, 2);
    spuntaACapo(articoli, g, 4, QStringLiteral("chkSubtitleInCart"),
                QStringLiteral("Nel carrello visualizza anche il sottotitolo dell'articolo"));
    auto* vetrina = named(new QPushButton(QStringLiteral("Impostazioni vetrina..."), articoli), QStringLiteral("cmdVetrina"));
    connect(vetrina, &QPushButton::clicked, this, [this] { mostraVetrina(); });
    g->addWidget(vetrina, 5, 0, 1, -1);
    col[2]->addWidget(articoli);
    // The stretch pushes the groups of column 2 to the top.
    col[2]->addStretch();
}

// The bindings of the settings tab and its handlers. A change handler reads its box's text
// itself: a rule that rewrites the text while the box is still announcing a change makes the
// announced text stale.
void frmMain::collegaSito()
{
    // These helpers look up by the names set in creaPannelloSito and give the boxes as the binder
    // and the handlers need them.
    auto line = [this](const QString& name) { return findChild<QLineEdit*>(name); };
    auto check = [this](const QString& name) { return findChild<QCheckBox*>(name); };
    // The tables below keep names as UTF-8 C strings; u turns them into QStrings.
    const auto u = [](const char* text) { return QString::fromUtf8(text); };

    // Each pair is a box name and the field of m_generale's record it is bound to.
    const std::pair<const char*, const char*> boxes[] = {
        { "txtValuta_0", "valuta1" }, { "txtValuta_1", "valuta2" }, { "txtNotazione", "notazione" },
        { "txtCambio", "cambio" },     { "txtMinimo_0", "minimo" },  { "txtMinimo_1", "qminima" },
        { "txtMID", "merchantid" },   { "txtRicerca", "operatorericerca" },
    };
    for (const auto& [box, field] : boxes)
        m_generale->bind(line(u(box)), u(field));
    // An emptied rate or minimum order holds no value: the record stays writable (else every
    // later save of the settings, the FTP login's too, would fail with it).
    for (const char* box : { "txtCambio", "txtMinimo_0", "txtMinimo_1" })
        m_generale->nullWhenEmpty(line(u(box)));
    // The multi-line boxes get the same binding, under their own widget type.
    const std::pair<const char*, const char*> texts[] = { { "txtKeywords_0", "keywords" },
                                                          { "txtKeywords_1", "content" },
                                                          { "txtKeywords_2", "rifiutato" } };
    for (const auto& [box, field] : texts)
        m_generale->bind(findChild<QPlainTextEdit*>(u(box)), u(field));
    const std::pair<const char*, const char*> checks[] = {
        { "chkCambio", "usa_cambio" },        { "chkDecimali_0", "decimali1" },     { "chkDecimali_1", "decimali2" },
        { "chkIvaCompresa", "ivacompresa" },  { "chkRegObbl_0", "regobbl" },        { "chkRegObbl_1", "regprices" },
        { "chkRegObbl_2", "reglist" },        { "chkRicerca_0", "ricercaparole" },  { "chkRicerca_1", "singleitem_search" },
        { "chkPercRep", "vis_percrep" },      { "chkElencoFoto", "elenco_foto" },   { "chkElencoCodice", "elenco_codice" },
        { "chkElencoTitolo", "elenco_titolo" }, { "chkElencoSottotitolo", "elenco_sottotitolo" },
        { "chkSubtitleInCart", "subtitleincart" }, { "chkVisOfferta", "vis_offerta" }, { "chkVisSconto", "vis_sconto" },
    };
    for (const auto& [box, field] : checks)
        m_generale->bind(check(u(box)), u(field));
    // The combo boxes get the same binding as the other boxes.
    const std::pair<const char*, const char*> lists[] = {
        { "cboRicArt", "ricartperpag" }, { "cboLivelli", "livelliaperti" }, { "cboAffiancati", "affiancati" } };
    for (const auto& [box, field] : lists)
        m_generale->bind(findChild<QComboBox*>(u(box)), u(field));

    // Secondary currency on or off; the boxes keep their contents.
    connect(check(u("chkCambio")), &QCheckBox::stateChanged, this, [this, line, check](int state) {
        // Only Qt::Checked turns the boxes on; a partially checked box counts as off. Only the
        // enabled state changes.
        const bool on = state == Qt::Checked;
        for (const char* box : { "txtValuta_1", "txtCambio", "txtCambio1" })
            line(QString::fromUtf8(box))->setEnabled(on);
        check(QStringLiteral("chkDecimali_1"))->setEnabled(on);
    });
    // Currency symbols; "€" is typed, with a warning.
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = line(QStringLiteral("txtValuta_%1").arg(i));
        // Each edit stores the symbol that currencySymbol derives from the box's current text:
        // SimboloValuta1 for the main box, SimboloValuta2 for the secondary one.
        connect(box, &QLineEdit::textChanged, this, [this, i, box] {
            (i == 0 ? m_state.SimboloValuta1 : m_state.SimboloValuta2) = currencySymbol(box->text());
        });
        new FiltroTasti(box, [](QEvent* e) {
            // The filter returns false, so "€" still goes into the box; each key press that types
            // it brings the message again.
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->text() == QStringLiteral("€"))
                MsgBox(QStringLiteral("Attenzione: il carattere \"€\" non è supportato da tutti i browser e dalle "
                                      "e-mail,\ne potrebbe quindi creare problemi.\n\nSi consiglia di utilizzare "
                                      "invece la notazione estesa \"Euro\" o l'abbreviazione ufficiale \"EUR\"."),
                       MsgIcon::Information);
            return false;
        });
    }
    // Decimal formats; the main one is also the product grid's price mask.
    for (int i = 0; i < 2; ++i)
        connect(check(QStringLiteral("chkDecimali_%1").arg(i)), &QCheckBox::stateChanged, this, [this, i](int state) {
            // A three-state mapping: Checked gives kChecked, Unchecked gives kUnchecked, and
            // partially checked gives kUndetermined.
            const QString format =
                decimalsFormat(state == Qt::Checked ? kChecked : state == Qt::Unchecked ? kUnchecked : kUndetermined);
            (i == 0 ? m_state.FormatoDecimali1 : m_state.FormatoDecimali2) = format;
            // Telling the grid model its rows changed makes the product grid redraw its prices
            // with the new mask; this is skipped while the grid or its model does not exist yet.
            if (i == 0)
                if (auto* grid = findChild<DataGrid*>(QStringLiteral("gridArticoli")); grid && grid->gridModel())
                    grid->gridModel()->rowsChanged();
        });
    // Notation: the list writes the hidden text, the text chooses the entry and the separators.
    auto* notazione = findChild<QComboBox*>(u("cboNotazione"));
    // activated fires only on a user's choice, not on setCurrentIndex, so the text handler's own
    // index change never writes back. Choosing "Inglese", for example, writes "1".
    connect(notazione, &QComboBox::activated, this,
            [this, line](int index) { scriviCampo(line(QStringLiteral("txtNotazione")), QString::number(index)); });
    QLineEdit* testoNotazione = line(u("txtNotazione"));
    connect(testoNotazione, &QLineEdit::textChanged, this, [this, notazione, testoNotazione] {
        const QString text = testoNotazione->text();
        // The blocker keeps the combo's own signals quiet while the text sets its index.
        const QSignalBlocker block(notazione);
        notazione->setCurrentIndex(indiceScelta(text));
        // Besides the index, the text sets m_state's number-format values through applyNotation.
        applyNotation(text, m_state);
    });
    // The rate and its reciprocal: the box being typed in writes the other one, never back.
    QLineEdit* cambio = line(u("txtCambio"));
    QLineEdit* inverso = line(u("txtCambio1"));
    connect(cambio, &QLineEdit::textChanged, this, [this, cambio, inverso] {
        // The new rate comes from cambioDaTesto, given both the box's text and the rate currently
        // held.
        m_state.CambioValuta = cambioDaTesto(cambio->text(), m_state.CambioValuta);
        // While the reciprocal box has the focus its text is the user's: the rate written from it
        // must not rewrite it, which also keeps the two handlers from chasing each other.
        if (!CambioInversoAttivo)
            inverso->setText(testoReciproco(m_state.CambioValuta));
    });
    connect(inverso, &QLineEdit::textChanged, this, [this, cambio, inverso] {
        if (CambioInversoAttivo)
            scriviCampo(cambio, testoReciproco(valoreCambioInverso(inverso->text())));
    });
    // Restrictions for unregistered customers: the extension follows them.
    for (int i = 0; i < 2; ++i)
        connect(check(QStringLiteral("chkRegObbl_%1").arg(i)), &QCheckBox::stateChanged, this, [check] {
            // A partially checked restriction counts as set, just as a checked one does.
            check(QStringLiteral("chkRegObbl_2"))
                ->setEnabled(check(QStringLiteral("chkRegObbl_0"))->checkState() != Qt::Unchecked
                             || check(QStringLiteral("chkRegObbl_1"))->checkState() != Qt::Unchecked);
        });
    // Search operator: the options write the hidden text, the text chooses the option.
    for (int i = 0; i < 2; ++i)
        connect(findChild<QRadioButton*>(QStringLiteral("optRicerca_%1").arg(i)), &QRadioButton::clicked, this,
                [this, line, i] { scriviCampo(line(QStringLiteral("txtRicerca")), QString::number(i)); });
    QLineEdit* operatore = line(u("txtRicerca"));
    connect(operatore, &QLineEdit::textChanged, this, [this, operatore] {
        const int chosen = indiceScelta(operatore->text());
        for (int i = 0; i < 2; ++i) {
            auto* option = findChild<QRadioButton*>(QStringLiteral("optRicerca_%1").arg(i));
            // Auto-exclusive buttons cannot be unchecked by setChecked(false). Turning exclusivity
            // off around each change lets both end unchecked when the text names neither option.
            option->setAutoExclusive(false);
            option->setChecked(i == chosen);
            option->setAutoExclusive(true);
        }
    });
    // Minimum order: a text that is no number goes back to the last accepted one.
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = line(QStringLiteral("txtMinimo_%1").arg(i));
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            // minimoDopoModifica gets the new text and the last accepted one, kept in the box's
            // "Tag" property, and returns the text the box should show and the tag to keep.
            const Minimo m = minimoDopoModifica(box->text(), box->property("Tag").toString());
            box->setProperty("Tag", m.tag);
            // If the text is kept, scriviCampo returns at once. If it is replaced, setText runs
            // this handler once more with the replacement, which then matches and stops.
            scriviCampo(box, m.testo);
        });
    }
    // The keywords have no line breaks of their own.
    for (int i = 0; i < 3; ++i)
        new FiltroTasti(findChild<QPlainTextEdit*>(QStringLiteral("txtKeywords_%1").arg(i)), [](QEvent* e) {
            if (e->type() != QEvent::KeyPress)
                return false;
            const int key = static_cast<QKeyEvent*>(e)->key();
            // True swallows Return and Enter, so no line break is typed; every other key passes.
            return key == Qt::Key_Return || key == Qt::Key_Enter;
        });
    // The shipping costs dialog inside its snapshot; the confirmation e-mail text: the dialogs
    // of the Modifica menu's entries.
    if (!m_speseSpedizione)
        m_speseSpedizione = [this] { mostraSpedizione(); };
    // The buttons trigger the Modifica menu's own actions, so a click and the menu entry run the
    // same handler.
    connect(findChild<QPushButton*>(u("cmdTestoEmail")), &QPushButton::clicked, this,
            [this] { menuEntry(QStringLiteral("mnuModSito_2"))->trigger(); });
    connect(findChild<QPushButton*>(u("cmdConfiguraPG")), &QPushButton::clicked, this,
            [this] { menuEntry(QStringLiteral("mnuModSito_1"))->trigger(); });
    // The CambioInversoAttivo flag: true while the reciprocal has the focus.
    applicaRegole(regoleImpostazioni());
    // EntryFilter's entered and left signals switch CambioInversoAttivo on and off, the flag that
    // both rate handlers above read.
    connect(EntryFilter::of(inverso), &EntryFilter::entered, this, [this] { CambioInversoAttivo = true; });
    connect(EntryFilter::of(inverso), &EntryFilter::left, this, [this] { CambioInversoAttivo = false; });
}

// A box's text set as an edit of the user's, so that its change handlers run and a bound box
// gives it to its field.
void frmMain::scriviCampo(QLineEdit* box, const QString& text)
{
    // Writing the same text does nothing, which ends the chains where handlers write each other's
    // boxes.
    if (box->text() == text)
        return;
    // setText emits textChanged, so the box's handlers run as they would for typing.
    box->setText(text);
    // A handler run by setText may have rewritten the box, as the minimum order does. The field
    // gets the text only if it stuck, and not while m_generale reports it is showing.
    if (box->text() == text && !m_generale->showing())
        m_generale->setText(box, text);
}

// cmdSpese: off while the shipping dialog runs.
void frmMain::cmdSpese_Click()
{
    // With no dialog function set, the button does nothing.
    if (!m_speseSpedizione)
        return;
    // The button stays off for the whole call, so it cannot start the dialog again while it runs.
    setControlEnabled(QStringLiteral("cmdSpese"), false);
    m_speseSpedizione();
    setControlEnabled(QStringLiteral("cmdSpese"), true);
}

} // namespace mx
