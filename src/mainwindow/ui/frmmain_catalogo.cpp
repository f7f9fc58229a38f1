// The department and product panels of the main window: the list panels with their grids,
// navigation bars and command buttons, and the detail panels with their bound fields.
#include "mainwindow/ui/frmmain.h"

#include "catalogue/pricelists.h"
#include "catalogue/ui/picturebox.h"
#include "mainwindow/ui/frmmain_p.h"
#include "platform/numbers.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/datanavigator.h"
#include "platform/ui/dropdowncombo.h"
#include "shop/shopstate.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabBar>
#include <QVBoxLayout>

namespace mx {

using namespace frm;

namespace {

// A row of controls without margins, for a line of a form.
QHBoxLayout* riga(QWidget* row)
{
    // The QHBoxLayout constructor with a parent installs the layout on row itself, so callers only
    // add widgets to it; zero margins keep a nested row lined up with the other fields of its
    // form.
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    return h;
}

QLabel* etichetta(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    // Fixing the minimum width at the text's size hint stops a shrinking layout from giving the
    // caption less room than its text needs.
    label->setMinimumWidth(label->sizeHint().width());
    return label;
}

// The head of a list panel: the selected department's title, drawn with its shadow (the
// labels lblCategoria top and shadow), and the list's navigation bar on the right.
void testata(QWidget* panel, int top, int shadow, QWidget* navigator)
{
    // The head is named after its panel, e.g. head_picCategorie_1 for the department list, so each
    // list panel has its own head.
    auto* head = named(new QWidget(panel), QStringLiteral("head_") + panel->objectName());
    // The shadow label is created before the title label; among siblings the later one is drawn on
    // top, so the title covers its shadow. The department list passes top 0 and shadow 6, giving
    // lblCategoria_0 over lblCategoria_6; the product list gives lblCategoria_1 over
    // lblCategoria_7.
    auto* back = named(new QLabel(head), QStringLiteral("lblCategoria_%1").arg(shadow));
    auto* front = named(new QLabel(head), QStringLiteral("lblCategoria_%1").arg(top));
    // Both labels get the same bold font so the shadow has the same shape as the title; plain text
    // format makes a title containing markup characters show literally instead of as rich text.
    for (QLabel* l : { back, front }) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        l->setTextFormat(Qt::PlainText);
    }
    // The two labels differ only in colour, which is what makes the back one read as a shadow.
    back->setStyleSheet(QStringLiteral("color: #c8c8c8;"));
    front->setStyleSheet(QStringLiteral("color: #1f3350;"));
    // Reparenting moves the navigator into the head, so it is shown, hidden and moved together
    // with the title.
    navigator->setParent(head);
    // The shadow label's index is stored on the head as the ombra property, so code holding only
    // the head widget can find the matching shadow label.
    head->setProperty("ombra", shadow);
}

} // namespace

// The row of command buttons under a list: button index and tool tip, in order.
void frmMain::barraComandi(QWidget* list, const QString& name, const QList<QPair<int, const char*>>& buttons)
{
    // The bar is a named child of the list panel, e.g. barCategorie or barArticoli, so it can be
    // found by name later.
    auto* bar = named(new QWidget(list), name);
    QHBoxLayout* b = riga(bar);
    b->setSpacing(4);
    // Buttons are added in the order given, and the final stretch keeps them packed to the left.
    for (const auto& [index, tip] : buttons)
        b->addWidget(comando(bar, index, QString::fromUtf8(tip), {}));
    b->addStretch();
}

void frmMain::creaPannelliReparto(QWidget* central)
{
    // The same sibling source drives both the list's navigator and its one-column title grid, so
    // scrolling with one moves the other.
    DataSource& fratelli = dataSource(ShopData::Fratelli);
    QWidget* list = pannello(central, QStringLiteral("picCategorie_1"), { 2880, 1200, 8535, 2175 });
    testata(list, 0, 6,
            new DataNavigator(fratelli, QStringLiteral("navFratelli"), QStringLiteral("Scorri l'elenco dei reparti")));
    QWidget* picGridCat = pannello(list, QStringLiteral("picGridCat"), { 0, 300, 8535, 1395 });
    auto* grid = named(new DataGrid(fratelli, { { QStringLiteral("titolo"), QStringLiteral("titolo"), {} } }, picGridCat),
                       QStringLiteral("gridCategorie"));
    // The grid starts disabled and is never enabled in this function.
    grid->setEnabled(false);
    barraComandi(list, QStringLiteral("barCategorie"),
                 { { 15, "Aggiungi reparto prima" }, { 14, "Aggiungi reparto dopo" }, { 20, "Aggiungi sottoreparto" },
                   { 17, "Muovi su" }, { 16, "Muovi giù" }, { 12, "Copia reparto" }, { 11, "Incolla reparto" },
                   { 13, "Elimina reparto" } });

    QWidget* details = pannello(central, QStringLiteral("picCategorie_2"), { 2880, 3240, 8535, 6780 });
    auto* form = new QFormLayout(details);
    form->setVerticalSpacing(4);
    // With AllNonFixedFieldsGrow, every field that is not fixed-size stretches to the full width
    // of the form.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* top = new QWidget(details);
    QHBoxLayout* t = riga(top);
    // Stretch 1 lets the title box take all the width the navigator leaves free.
    t->addWidget(casella(top, QStringLiteral("txtCategorie_14")), 1);
    t->addWidget(new DataNavigator(dataSource(ShopData::Categorie), QStringLiteral("navCategorie"),
                                   QStringLiteral("Scorri l'elenco dei reparti"), top));
    form->addRow(etichetta(details, QStringLiteral("Titolo:")), top);
    form->addRow(etichetta(details, QStringLiteral("Descrizione:")), casella(details, QStringLiteral("txtCategorie_12")));
    form->addRow(etichetta(details, QStringLiteral("Note:")), casella(details, QStringLiteral("txtCategorie_10")));
    auto* numbers = new QWidget(details);
    QHBoxLayout* n = riga(numbers);
    // txtCategorie_11 is the first box of the numbers row, so the row caption "Max articoli /
    // pagina:" is its label.
    QLineEdit* max = casella(numbers, QStringLiteral("txtCategorie_11"));
    max->setMaximumWidth(80);
    n->addWidget(max);
    n->addSpacing(16);
    n->addWidget(etichetta(numbers, QStringLiteral("IVA (%):")));
    auto* cboIva = named(new QComboBox(numbers), QStringLiteral("cboIva"));
    cboIva->setEditable(true);
    // NoInsert stops typed text from being added as a new list entry, while the editable box still
    // accepts values that are not in the list.
    cboIva->setInsertPolicy(QComboBox::NoInsert);
    cboIva->addItems({ QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("10"), QStringLiteral("20") });
    cboIva->setMaximumWidth(80);
    n->addWidget(cboIva);
    n->addSpacing(16);
    n->addWidget(etichetta(numbers, QStringLiteral("Articoli affiancati:")));
    // This box's focus entry and exit are connected in collegaRegole: while it has the focus
    // affiancatiEntrata empties the clipboard, and affiancatiUscita puts the saved contents back.
    auto* affiancati = named(new QComboBox(numbers), QStringLiteral("cboAffiancatiRep"));
    affiancati->setEditable(true);
    affiancati->setInsertPolicy(QComboBox::NoInsert);
    // The first entry is a single space rather than a number.
    affiancati->addItems({ QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6") });
    affiancati->setMaximumWidth(60);
    n->addWidget(affiancati);
    n->addStretch();
    form->addRow(etichetta(details, QStringLiteral("Max articoli / pagina:")), numbers);
    auto* cboTemplate = named(new QComboBox(details), QStringLiteral("cboTemplate"));
    form->addRow(etichetta(details, QStringLiteral("Modello della pagina:")), cboTemplate);
    auto* nascosto = new QWidget(details);
    QHBoxLayout* h = riga(nascosto);
    h->addWidget(spunta(nascosto, QStringLiteral("chkNascosto"), QStringLiteral("Reparto nascosto")));
    auto* nota = new QLabel(
        QStringLiteral("(il reparto ed i suoi sottoreparti non appariranno nell'elenco dei reparti)"), nascosto);
    // Word wrap plus stretch 1 below lets the long note break onto several lines instead of
    // widening the panel.
    nota->setWordWrap(true);
    h->addWidget(nota, 1);
    form->addRow(nascosto);
    form->addRow(listini(details, 1));
    auto* sconti = new QWidget(details);
    QHBoxLayout* row = riga(sconti);
    row->setSpacing(12); // hidden lists take no room
    row->addWidget(etichetta(sconti, QStringLiteral("Sconto reparto (%):")));
    // Each price list i gets its own discount box and checkbox (with i = 2: txtScontoRep_2 and
    // chkInaccessibile_2); only the pair of list 0 is visible at creation.
    for (int i = 0; i < kListini; ++i) {
        QLineEdit* s = casella(sconti, QStringLiteral("txtScontoRep_%1").arg(i));
        s->setMaximumWidth(80);
        QCheckBox* c =
            spunta(sconti, QStringLiteral("chkInaccessibile_%1").arg(i), QStringLiteral("Reparto inaccessibile in questo listino"));
        s->setVisible(i == 0);
        c->setVisible(i == 0);
        row->addWidget(s);
        row->addWidget(c);
    }
    row->addStretch();
    form->addRow(sconti);
    auto* pictures = new QWidget(details);
    QHBoxLayout* pics = riga(pictures);
    pics->addWidget(etichetta(pictures, QStringLiteral("Immagine:")));
    // Each of the two picture boxes is followed by its own set button and clear button.
    pics->addWidget(riquadroImmagine(pictures, QStringLiteral("picSfondoImmCat_0"), QStringLiteral("imgCategoria_0"),
                                     { tw(1200), tw(900) }));
    pics->addWidget(comando(pictures, 19, QStringLiteral("Imposta immagine"), {}));
    pics->addWidget(comando(pictures, 18, QStringLiteral("Elimina immagine"), {}));
    pics->addSpacing(16);
    pics->addWidget(etichetta(pictures, QStringLiteral("Pulsante:")));
    pics->addWidget(riquadroImmagine(pictures, QStringLiteral("picSfondoImmCat_1"), QStringLiteral("imgCategoria_1"),
                                     { tw(1200), tw(900) }));
    pics->addWidget(comando(pictures, 25, QStringLiteral("Imposta pulsante"), {}));
    pics->addWidget(comando(pictures, 24, QStringLiteral("Elimina pulsante"), {}));
    pics->addStretch();
    form->addRow(pictures);
    // The hidden file list through which the page models of the template are listed.
    named(new QListWidget(details), QStringLiteral("fileTemplate"))->setVisible(false);
    // The mask of the department, until a department is selected (cboAffiancatiRep is outside it).
    for (QWidget* w : details->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^(txt|chk|cboTemplate$|cboIva$)"))))
        w->setEnabled(false);
}

void frmMain::creaPannelliArticolo(QWidget* central)
{
    DataSource& articoli = dataSource(ShopData::Articoli);
    QWidget* list = pannello(central, QStringLiteral("picArticoli_0"), { 2880, 1200, 8535, 2175 });
    // The product list uses title label 1 with shadow label 7.
    testata(list, 1, 7,
            new DataNavigator(articoli, QStringLiteral("navArticoli"), QStringLiteral("Scorri l'elenco degli articoli")));
    QWidget* picGrid = pannello(list, QStringLiteral("picGrid"), { 0, 300, 8535, 1395 });
    // The lambda reads m_state.FormatoDecimali1 on each call, so the price column follows that
    // setting whenever cells are drawn again; a null price shows as an empty cell.
    const auto prezzo = [this](const Value& v) {
        return v.isNull() ? QString() : Format(v.toCurrency(), QStringLiteral("###,###,###,##") + m_state.FormatoDecimali1);
    };
    // The columns are codice, titolo, sottotitolo and prezzo, in that order; the header section
    // indices below (0 and 3 fixed, 1 and 2 stretching) refer to this order.
    auto* grid = named(new DataGrid(articoli,
                                    { { QStringLiteral("codice"), QStringLiteral("codice"), {} },
                                      { QStringLiteral("titolo"), QStringLiteral("titolo"), {} },
                                      { QStringLiteral("sottotitolo"), QStringLiteral("sottotitolo"), {} },
                                      { QStringLiteral("prezzo"), QStringLiteral("prezzo"), prezzo,
                                        Qt::AlignRight | Qt::AlignVCenter } },
                                    picGrid),
                       QStringLiteral("gridArticoli"));
    grid->setEnabled(false);
    // Code and price keep their width, the titles share the rest (no column is measured on its
    // rows: a list of thousands reads only the rows it shows).
    QHeaderView* header = grid->horizontalHeader();
    // Without turning off last-section stretch, the price column would also take the leftover
    // width instead of keeping its fixed size.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    header->resizeSection(0, 100);
    header->resizeSection(3, 90);
    barraComandi(list, QStringLiteral("barArticoli"),
                 { { 2, "Aggiungi articolo prima" }, { 3, "Aggiungi articolo dopo" }, { 0, "Muovi su" },
                   { 1, "Muovi giù" }, { 5, "Copia articolo" }, { 6, "Incolla articolo" }, { 4, "Elimina articolo" },
                   { 21, "Cerca articolo" } });

    QWidget* details = pannello(central, QStringLiteral("picArticoli_1"), { 2880, 3240, 8535, 6720 });
    auto* grid2 = new QGridLayout(details);
    grid2->setVerticalSpacing(4);
    // r is the next free row of grid2; line puts the caption in column 0 and the field across
    // columns 1 to 3, then advances r.
    int r = 0;
    // r is captured by reference so each call's increment is seen by the rows added after it.
    const auto line = [&](const QString& caption, QWidget* field) {
        grid2->addWidget(etichetta(details, caption), r, 0);
        grid2->addWidget(field, r++, 1, 1, 3);
    };
    line(QStringLiteral("Codice:"), casella(details, QStringLiteral("txtArticoli_0")));
    auto* titles = new QWidget(details);
    QHBoxLayout* t = riga(titles);
    // Stretch factors 3 and 2 split the row's free width three to two between title and subtitle.
    t->addWidget(casella(titles, QStringLiteral("txtArticoli_1")), 3);
    t->addWidget(casella(titles, QStringLiteral("txtArticoli_2")), 2);
    line(QStringLiteral("Titolo e sottotitolo:"), titles);
    line(QStringLiteral("Descrizione:"), casella(details, QStringLiteral("txtArticoli_3")));
    line(QStringLiteral("Note:"), casella(details, QStringLiteral("txtArticoli_5")));
    auto* link = new QWidget(details);
    QHBoxLayout* l = riga(link);
    l->addWidget(casella(link, QStringLiteral("txtArticoli_7")), 1);
    l->addWidget(spunta(link, QStringLiteral("chkArticoli_2"), QStringLiteral("esterno (nuova finestra)")));
    line(QStringLiteral("Link:"), link);
    auto* weight = new QWidget(details);
    QHBoxLayout* w = riga(weight);
    QLineEdit* peso = casella(weight, QStringLiteral("txtArticoli_9"));
    peso->setMaximumWidth(90);
    w->addWidget(peso);
    w->addSpacing(16);
    w->addWidget(etichetta(weight, QStringLiteral("Correlazione:")));
    // No items are added here: collegaRegole connects dropDown to correlatiApertura, which
    // rebuilds the list every time it opens.
    auto* correlati = named(new DropDownCombo(weight), QStringLiteral("cboCorrelati"));
    correlati->setEditable(true);
    correlati->setInsertPolicy(QComboBox::NoInsert);
    w->addWidget(correlati, 1);
    line(QStringLiteral("Peso:"), weight);
    auto* flags = new QWidget(details);
    QHBoxLayout* f = riga(flags);
    f->addWidget(spunta(flags, QStringLiteral("chkArticoli_1"), QStringLiteral("Novità")));
    f->addWidget(spunta(flags, QStringLiteral("chkArticoli_3"), QStringLiteral("PopUp")));
    f->addWidget(spunta(flags, QStringLiteral("chkArticoli_4"), QStringLiteral("In vetrina")));
    auto* escludi = spunta(flags, QStringLiteral("chkArticoli_5"), QStringLiteral("Escludi articolo"));
    escludi->setToolTip(QStringLiteral("Se questa casella è selezionata, l'articolo non sarà inserito in negozio"));
    f->addWidget(escludi);
    f->addStretch();
    // The flags row has no caption and starts in column 1, lining up with the fields above it.
    grid2->addWidget(flags, r++, 1, 1, 3);

    // The price-list strip; under it, left the prices, the quantity discount and the pictures,
    // right the options.
    grid2->addWidget(listini(details, 0), r++, 0, 1, 4);
    // lower remembers the first row under the price-list strip so the options frame can be placed
    // beside the rows that follow.
    const int lower = r;
    // Every price list's frame goes into the same cell (row r, columns 0 and 1); only frame 0
    // starts visible, so the hidden ones take no room there.
    for (int i = 0; i < kListini; ++i) {
        auto* frame = named(new QGroupBox(details), QStringLiteral("fraPrezzi_%1").arg(i));
        QHBoxLayout* g = new QHBoxLayout(frame);
        g->setContentsMargins(6, 4, 6, 4);
        g->setSpacing(4);
        g->addWidget(etichetta(frame, QStringLiteral("Prezzo:")));
        QLineEdit* price = casella(frame, QStringLiteral("txtPrezzo_%1").arg(i));
        price->setMinimumWidth(56);
        g->addWidget(price, 1);
        g->addSpacing(6);
        g->addWidget(etichetta(frame, QStringLiteral("Offerta:")));
        g->addWidget(spunta(frame, QStringLiteral("chkOfferta_%1").arg(i), QString()));
        QLineEdit* offer = casella(frame, QStringLiteral("txtOfferta_%1").arg(i));
        offer->setMinimumWidth(56);
        g->addWidget(offer, 1);
        g->addSpacing(6);
        QCheckBox* scq = spunta(frame, QStringLiteral("chkScQ_%1").arg(i), QStringLiteral("Sconto quantità"));
        // Pinning the checkbox to its size hint keeps its caption whole when the price boxes
        // compete for width.
        scq->setMinimumWidth(scq->sizeHint().width());
        g->addWidget(scq);
        frame->setVisible(i == 0);
        grid2->addWidget(frame, r, 0, 1, 2);
    }
    // One increment after the loop, because all the price frames share a single row.
    ++r;
    auto* scq = new QWidget(details);
    auto* s = new QGridLayout(scq);
    s->setContentsMargins(0, 0, 0, 0);
    s->setVerticalSpacing(2);
    s->addWidget(etichetta(scq, QStringLiteral("Sconto quantità:")), 0, 0);
    // Two quantity-discount tiers, one per grid row: txtPercScontoArt_i percent for txtScQ_i or
    // more items.
    for (int i = 0; i < 2; ++i) {
        QLineEdit* perc = casella(scq, QStringLiteral("txtPercScontoArt_%1").arg(i));
        QLineEdit* count = casella(scq, QStringLiteral("txtScQ_%1").arg(i));
        perc->setMaximumWidth(60);
        count->setMaximumWidth(60);
        s->addWidget(perc, i, 1);
        s->addWidget(etichetta(scq, QStringLiteral(" %  per")), i, 2);
        s->addWidget(count, i, 3);
        s->addWidget(etichetta(scq, QStringLiteral("o più articoli")), i, 4);
    }
    // The empty column 5 takes all spare width, keeping the boxes packed to the left.
    s->setColumnStretch(5, 1);
    grid2->addWidget(scq, r++, 0, 1, 2);

    // The three pictures side by side: caption, box, set and clear buttons.
    auto* pictures = new QWidget(details);
    auto* p = new QGridLayout(pictures);
    p->setContentsMargins(0, 0, 0, 0);
    p->setVerticalSpacing(2);
    // Each pair gives the set and clear command indices of one picture, in the same order as the
    // captions.
    const int pics[][2] = { { 9, 10 }, { 23, 22 }, { 26, 27 } };
    const char* captions[] = { "Immagine 1:", "Immagine 2:", "Immagine piccola:" };
    // Picture i uses columns 2i and 2i+1: for i = 2 the caption and box span columns 4 and 5, set
    // sits in column 4 and clear in column 5; the empty column 6 then takes the spare width.
    for (int i = 0; i < 3; ++i) {
        p->addWidget(etichetta(pictures, QString::fromUtf8(captions[i])), 0, 2 * i, 1, 2);
        p->addWidget(riquadroImmagine(pictures, QStringLiteral("picImmagineArticolo_%1").arg(i),
                                      QStringLiteral("imgArticolo_%1").arg(i), { tw(1200), tw(900) }),
                     1, 2 * i, 1, 2, Qt::AlignLeft);
        p->addWidget(comando(pictures, pics[i][0], QStringLiteral("Imposta immagine"), {}), 2, 2 * i);
        p->addWidget(comando(pictures, pics[i][1], QStringLiteral("Elimina immagine"), {}), 2, 2 * i + 1);
    }
    p->setColumnStretch(6, 1);
    grid2->addWidget(pictures, r++, 0, 1, 2);

    auto* fraVar = named(new QGroupBox(QStringLiteral("Varianti"), details), QStringLiteral("fraVar"));
    auto* v = new QGridLayout(fraVar);
    v->setContentsMargins(6, 4, 6, 4);
    v->setVerticalSpacing(2);
    const int optionButtons[] = { 30, 31, 34, 35 };
    for (int i = 0; i < 4; ++i) {
        v->addWidget(etichetta(fraVar, QStringLiteral("%1:").arg(i + 1)), i, 0);
        QLineEdit* box = casella(fraVar, QStringLiteral("txtVariante_%1").arg(i));
        // Read-only, so an option's text cannot be typed; each box has its own define button
        // beside it.
        box->setReadOnly(true);
        box->setMinimumWidth(80);
        v->addWidget(box, i, 1);
        v->addWidget(comando(fraVar, optionButtons[i], QStringLiteral("Definisci variante %1").arg(i + 1), {}), i, 2);
    }
    fraVar->findChild<QLineEdit*>(QStringLiteral("txtVariante_0"))
        ->setToolTip(QStringLiteral("Variante speciale (il codice delle opzioni, se impostato, determina la disponibilità "
                                    "dell'articolo)"));
    // Starting at lower and spanning three rows, the options frame sits to the right of the price
    // frames (lower), the quantity discount (lower + 1) and the pictures (lower + 2) in columns 2
    // and 3.
    grid2->addWidget(fraVar, lower, 2, 3, 2, Qt::AlignTop);
    // Row r, the first free row after the pictures, takes the spare height, so the content stays
    // packed at the top.
    grid2->setRowStretch(r, 1);
    // Column 1, holding the fields, gets three shares of the extra width and column 3 gets one.
    grid2->setColumnStretch(1, 3);
    grid2->setColumnStretch(3, 1);
    // The mask of the product, until a product is current (the options and cboCorrelati are
    // outside it).
    for (QWidget* c : details->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^(txt(?!Variante)|chk)"))))
        c->setEnabled(false);
}

} // namespace mx
