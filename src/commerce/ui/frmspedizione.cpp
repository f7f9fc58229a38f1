// The shipping and payment dialog: its controls, their bindings and the load.
#include "commerce/ui/frmspedizione.h"

#include "catalogue/language.h"
#include "platform/files.h"
#include "platform/sysservices.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/elidedlabel.h"
#include "platform/ui/entryfilter.h"
#include "platform/ui/fieldbinder.h"
#include "platform/ui/named.h"
#include "platform/ui/optiongroup.h"
#include "shop/shopstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QVBoxLayout>

namespace mx {

namespace {

// Builds the pagamento field name of method k, for example attivo(3) gives "attivo3".
QString attivo(int k) { return QStringLiteral("attivo%1").arg(k); }

// A list whose entries are only chosen with the mouse: no key reaches it.
void soloMouse(QComboBox* box)
{
    // Keys::None lets no key reach the list, so its entry can change only through the mouse.
    EntryRule rule;
    rule.keys = EntryRule::Keys::None;
    EntryFilter::apply(box, rule);
}

} // namespace

// The three binders are created before the layout because creaPaesi and creaZone bind their boxes
// through them. m_zone gets no binder: it only feeds the zone list. collega runs after every
// widget exists, and statoSpento shows the off state until carica reads the data.
frmSpedizione::frmSpedizione(ShopState& state, DataSource& dataGenerale, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmSpedizione"), QStringLiteral("Mercatix - Spese di spedizione"),
                     QStringLiteral("pagine/pagamenti.htm"), parent)
    , m_state(state)
    , m_generale(dataGenerale)
{
    // Each data source gets an object name, the same way the widgets do.
    for (auto [source, name] : { std::pair { &m_pagamento, "dataPagamento" }, { &m_paesi, "dataPaesi" },
                                 { &m_zone, "dataZone" }, { &m_zona, "dataZona_0" } })
        source->setObjectName(QLatin1String(name));
    // The zone's boxes are checked before any save of its record, ahead of the binder's own
    // writing of them.
    connect(&m_zona, &DataSource::validate, this, [this](DataSource::Action, bool* cancel) {
        // An earlier cancel is respected. Otherwise a failing verificaZona cancels the save.
        if (!*cancel && !verificaZona())
            *cancel = true;
    });
    // OnSave: the bound controls are written to their record only when it is saved.
    m_bindPagamento = new FieldBinder(m_pagamento, FieldBinder::Write::OnSave, this);
    m_bindPaesi = new FieldBinder(m_paesi, FieldBinder::Write::OnSave, this);
    m_bindZona = new FieldBinder(m_zona, FieldBinder::Write::OnSave, this);

    auto* left = new QVBoxLayout;
    left->addWidget(creaMetodi(), 1);
    left->addWidget(creaPreselezione());
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addWidget(creaPaesi(), 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(creaZone());
    layout->addLayout(buttonRow());
    collega();
    statoSpento();
    watchKeys();
}

// Leaves each data source without connections to this dialog, so no late signal runs a handler
// here.
frmSpedizione::~frmSpedizione()
{
    // Whatever is still pending stays unwritten: the dialog writes only while it is open.
    for (DataSource* s : { &m_zona, &m_pagamento, &m_paesi, &m_zone })
        s->disconnect(this);
    // The base class hides the dialog, which takes the focus from a box: its leaving rule must
    // not reach this window then, whose members are gone.
    for (EntryFilter* f : findChildren<EntryFilter*>())
        f->disconnect(this);
}

// One row per method: the on/off box, the gateway list with its cover, and the name box.
QWidget* frmSpedizione::creaMetodi()
{
    auto* box = named(new QGroupBox(QStringLiteral("Metodi di pagamento"), this), QStringLiteral("fraMetodi"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Interfaccia (sistema):"), box), 0, 1);
    auto* nome = new QHBoxLayout;
    nome->addWidget(new QLabel(QStringLiteral("Nome:"), box));
    nome->addWidget(imgMultilingua(box, QStringLiteral("imgMultilingua_0")));
    nome->addStretch();
    grid->addLayout(nome, 0, 2);
    for (int i = 0; i < kMethodCount; ++i) {
        m_chkMetodo[i] = named(new QCheckBox(QStringLiteral("Metodo %1").arg(i + 1), box), QStringLiteral("chkMetodo_%1").arg(i));
        grid->addWidget(m_chkMetodo[i], i + 1, 0);
        // The gateway list and, over it while the method is off, its cover.
        auto* stack = new QWidget(box);
        auto* layers = new QStackedLayout(stack);
        // StackAll keeps both layers shown at once, with the cover added last and therefore on
        // top.
        layers->setStackingMode(QStackedLayout::StackAll);
        m_cboMetodo[i] = named(new QComboBox(stack), QStringLiteral("cboMetodo_%1").arg(i));
        m_picMetodo[i] = named(new QLabel(stack), QStringLiteral("picMetodo_%1").arg(i));
        m_picMetodo[i]->setFrameShape(QFrame::Panel);
        m_picMetodo[i]->setFrameShadow(QFrame::Sunken);
        // Without a filled background the list would show through the cover.
        m_picMetodo[i]->setAutoFillBackground(true);
        layers->addWidget(m_cboMetodo[i]);
        layers->addWidget(m_picMetodo[i]);
        grid->addWidget(stack, i + 1, 1);
        m_txtNomeMetodo[i] = named(new QLineEdit(box), QStringLiteral("txtNomeMetodo_%1").arg(i));
        grid->addWidget(m_txtNomeMetodo[i], i + 1, 2);
    }
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
    // Two lines of their own (a label that wraps would not tell the layout its height).
    auto* note = new QLabel(QStringLiteral("Dopo aver selezionato i metodi di pagamento, affinché funzionino\n"
                                           "è necessario configurarli nell'apposita schermata."),
                            box);
    // The note spans all three columns under the last method row. The stretched row below it keeps
    // the rows packed at the top.
    grid->addWidget(note, kMethodCount + 1, 0, 1, 3);
    grid->setRowStretch(kMethodCount + 2, 1);
    return box;
}

QWidget* frmSpedizione::creaPreselezione()
{
    auto* box = named(new QGroupBox(QStringLiteral("Preselezione"), this), QStringLiteral("fraPreselezione"));
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("Metodo di pagamento / spedizione:"), box), 0, 0);
    m_cboPagamento = named(new QComboBox(box), QStringLiteral("cboPagamento"));
    m_cboPagamento->setMinimumContentsLength(20);
    grid->addWidget(m_cboPagamento, 0, 1);
    grid->addWidget(imgMultilingua(box, QStringLiteral("imgMultilingua_1")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Paese:"), box), 1, 0);
    m_cboPaese = named(new DataCombo(box), QStringLiteral("cboPaese"));
    m_cboPaese->setMinimumContentsLength(20);
    grid->addWidget(m_cboPaese, 1, 1);
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget* frmSpedizione::creaPaesi()
{
    auto* box = named(new QGroupBox(QStringLiteral("Paesi"), this), QStringLiteral("fraPaesi"));
    auto* v = new QVBoxLayout(box);
    // Two unheaded columns: the country name aligned left, its zone number aligned right.
    GridColumn paese { QString(), QStringLiteral("paese"), {}, Qt::AlignLeft | Qt::AlignVCenter };
    GridColumn zona { QString(), QStringLiteral("zona"), {}, Qt::AlignRight | Qt::AlignVCenter };
    m_grid = named(new DataGrid(m_paesi, { paese, zona }, box), QStringLiteral("DBGrid1"));
    m_grid->horizontalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_grid->setMinimumHeight(110);
    v->addWidget(m_grid, 1);
    auto* current = new QHBoxLayout;
    m_lblPaese = named(new QLabel(box), QStringLiteral("lblPaese"));
    m_lblPaese->setMinimumWidth(120);
    current->addWidget(m_lblPaese, 1);
    m_cboZona = named(new DataCombo(box), QStringLiteral("cboZona"));
    m_cboZona->setMinimumContentsLength(18);
    current->addWidget(m_cboZona);
    v->addLayout(current);
    auto* add = new QHBoxLayout;
    m_cboAggiungi = named(new QComboBox(box), QStringLiteral("cboAggiungi"));
    // Typed text is never added to the list itself. Index -1 starts the box empty, so "Aggiungi"
    // stays disabled until a name is typed.
    m_cboAggiungi->setEditable(true);
    m_cboAggiungi->setInsertPolicy(QComboBox::NoInsert);
    m_cboAggiungi->addItems(nomiPaesi());
    m_cboAggiungi->setCurrentIndex(-1);
    add->addWidget(m_cboAggiungi, 1);
    auto* aggiungi = named(new QPushButton(QStringLiteral("Aggiungi"), box), QStringLiteral("cmdAggiungi"));
    aggiungi->setAutoDefault(false);
    m_cmdAggiungi = aggiungi;
    add->addWidget(aggiungi);
    auto* elimina = named(new QPushButton(QStringLiteral("Elimina"), box), QStringLiteral("cmdElimina"));
    elimina->setAutoDefault(false);
    m_cmdElimina = elimina;
    add->addWidget(elimina);
    v->addLayout(add);
    auto* alfa = named(new QCheckBox(QStringLiteral("Ordina alfabeticamente nel negozio"), box), QStringLiteral("chkPaesiAlfa"));
    v->addWidget(alfa);
    // The sort option is bound to the pagamento record, not to the countries.
    m_bindPagamento->bind(alfa, QStringLiteral("alfabetico"));
    return box;
}

QWidget* frmSpedizione::creaZone()
{
    auto* area = new QWidget(this);
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(0, 0, 0, 0);
    m_tabZona = named(new QTabBar(area), QStringLiteral("tabZona"));
    // Tab labels start at 1 while tab indexes start at 0, which is why tabZona_Click gets index +
    // 1.
    for (int z = 1; z <= kZoneCount; ++z)
        m_tabZona->addTab(QStringLiteral("Zona %1").arg(z));
    m_tabZona->setExpanding(false);
    v->addWidget(m_tabZona);

    auto* frame = named(new QFrame(area), QStringLiteral("fraZona"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* f = new QVBoxLayout(frame);
    auto* mode = new QHBoxLayout;
    mode->addWidget(new QLabel(QStringLiteral("Calcola le spese in base a:"), frame));
    QList<QAbstractButton*> options;
    const char* captions[] = { "Importo dell'ordine", "Peso" };
    for (int i = 0; i < 2; ++i) {
        auto* option = named(new QRadioButton(QString::fromUtf8(captions[i]), frame), QStringLiteral("optImpPeso_%1").arg(i));
        mode->addWidget(option);
        options << option;
    }
    // The hidden box carries the bound "imppeso" value; the OptionGroup links the two radio
    // buttons to it.
    m_txtImpPeso = named(new QLineEdit(frame), QStringLiteral("txtImpPeso"));
    m_txtImpPeso->setVisible(false);
    mode->addStretch();
    mode->addSpacing(12);
    mode->addWidget(new QLabel(QStringLiteral("IVA spese  (%):"), frame));
    auto* iva = named(new QComboBox(frame), QStringLiteral("cboIvaSpese"));
    // The VAT rate comes only from these four entries, chosen with the mouse.
    iva->addItems({ QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("10"), QStringLiteral("20") });
    soloMouse(iva);
    mode->addWidget(iva);
    f->addLayout(mode);
    m_bindPagamento->bind(m_txtImpPeso, QStringLiteral("imppeso"));
    m_bindPagamento->bind(iva, QStringLiteral("ivaspese"));
    m_optImpPeso = new OptionGroup(m_txtImpPeso, options, m_bindPagamento, this);

    // Both grids are created, but statoSpento shows only the amount grid at first.
    for (int g = 0; g < 2; ++g) {
        m_picZona[g] = creaGriglia(g);
        f->addWidget(m_picZona[g]);
    }
    // One VAT box per zone, in one place: only the shown zone's is visible.
    auto* vat = new QHBoxLayout;
    vat->setContentsMargins(0, 0, 0, 0);
    // Each zone's box is bound to its own field, numbered from 1: zone index 0 uses "ivaok1".
    for (int z = 0; z < kZoneCount; ++z) {
        m_chkIvaOk[z] = named(new QCheckBox(QStringLiteral("Gli ordini provenienti da questa zona sono soggetti ad IVA"), frame),
                              QStringLiteral("chkIvaOk_%1").arg(z));
        m_bindPagamento->bind(m_chkIvaOk[z], QStringLiteral("ivaok%1").arg(z + 1));
        vat->addWidget(m_chkIvaOk[z]);
    }
    f->addLayout(vat);
    v->addWidget(frame);
    return area;
}

// The amount grid (0) or the weight grid (1): one frame per method.
QWidget* frmSpedizione::creaGriglia(int g)
{
    auto* panel = named(new QWidget(this), QStringLiteral("picZona_%1").arg(g));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    const ZoneColumn limits = g == 0 ? ZoneColumn::Imp : ZoneColumn::Peso;
    const ZoneColumn costs = g == 0 ? ZoneColumn::Sp : ZoneColumn::Spp;
    for (int k = 1; k <= kMethodCount; ++k) {
        // i indexes both grids' boxes in one array: the amount grid uses 0 to kMethodCount-1 and
        // the weight grid the next kMethodCount. For example, g = 1 and k = 2 gives kMethodCount +
        // 1.
        const int i = g * kMethodCount + k - 1;
        auto* method = new QFrame(panel);
        method->setFrameShape(QFrame::StyledPanel);
        auto* v = new QVBoxLayout(method);
        // The method's box (offered in this zone) and its name over the frame.
        auto* head = new QHBoxLayout;
        m_chkPagZona[i] = named(new QCheckBox(method), QStringLiteral("chkPagZona_%1").arg(i));
        // Both grids bind method k's box to the same zoneFlag(k) field.
        m_bindZona->bind(m_chkPagZona[i], zoneFlag(k));
        head->addWidget(m_chkPagZona[i]);
        auto* name = named(new ElidedLabel(method), QStringLiteral("lblNomeZona_%1").arg(i));
        name->setElideMode(Qt::ElideRight);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        name->setBuddy(m_chkPagZona[i]);
        head->addWidget(name, 1);
        v->addLayout(head);
        m_lblNomeZona[i] = name;
        auto* grid = new QGridLayout;
        grid->setVerticalSpacing(2);
        grid->addWidget(new QLabel(zoneHeading(limits), method), 0, 0);
        grid->addWidget(new QLabel(zoneHeading(costs), method), 0, 1);
        // Each box is recorded in m_zoneBoxes with its method, column and row, bound to its zone
        // field, and given the entry rule of its kind. Editing and leaving the box go to the zone
        // handlers.
        const auto box = [&](ZoneColumn column, int j, const QString& name) {
            auto* line = named(new QLineEdit(method), name);
            line->setMaximumWidth(90);
            line->setAlignment(Qt::AlignRight);
            m_zoneBoxes.insert(line, { k, column, j });
            m_bindZona->bind(line, zoneColumn(k, column, j));
            const ZoneBox kind = zoneBoxOf(column);
            EntryFilter* filter = EntryFilter::apply(line, zoneBoxRule(kind));
            connect(line, &QLineEdit::textEdited, this, [this, line, kind] { zoneBoxChanged(line, kind); });
            connect(filter, &EntryFilter::left, this, [this, line, kind] { zoneBoxLeft(line, kind); });
            return line;
        };
        // The last row has no limit box, only "Oltre:" and a cost, so there is one fewer limit
        // than costs.
        const int rows = zoneRows(costs);
        for (int j = 1; j <= rows; ++j) {
            if (j < rows) {
                // With three cost rows, method 2 of the amount grid gets limits txtImporto_5 and
                // _6 and costs _7 to _9, five names per method. The weight grid's limits step by
                // nine per method and its costs by ten.
                const QString n = g == 0 ? QStringLiteral("txtImporto_%1").arg(5 * (k - 1) + j - 1)
                                         : QStringLiteral("txtPeso_%1").arg(9 * (k - 1) + j - 1);
                grid->addWidget(box(limits, j, n), j, 0);
            } else {
                grid->addWidget(new QLabel(QStringLiteral("Oltre:"), method), j, 0, Qt::AlignRight);
            }
            const QString n = g == 0 ? QStringLiteral("txtImporto_%1").arg(5 * (k - 1) + 2 + j - 1)
                                     : QStringLiteral("txtImoPeso_%1").arg(10 * (k - 1) + j - 1);
            grid->addWidget(box(costs, j, n), j, 1);
        }
        v->addLayout(grid);
        v->addStretch();
        row->addWidget(method, 1);
    }
    return panel;
}

void frmSpedizione::collega()
{
    for (int i = 0; i < kMethodCount; ++i) {
        const int k = i + 1;
        m_bindPagamento->bind(m_chkMetodo[i], attivo(k));
        m_bindPagamento->bind(m_cboMetodo[i], QStringLiteral("metodo%1").arg(k));
        m_bindPagamento->bind(m_txtNomeMetodo[i], QStringLiteral("nome%1").arg(k));
        connect(m_chkMetodo[i], &QCheckBox::clicked, this, [this, k] { chkMetodo_Click(k); });
        soloMouse(m_cboMetodo[i]);
        connect(m_cboMetodo[i], &QComboBox::activated, this, [this, k] { cboMetodo_Scelto(k); });
        // Leaving a gateway list writes the pagamento record, then PopolaMetodi rebuilds the lists
        // from it.
        connect(EntryFilter::of(m_cboMetodo[i]), &EntryFilter::left, this, [this, k] {
            m_pagamento.updateRecord();
            PopolaMetodi();
        });
        connect(m_txtNomeMetodo[i], &QLineEdit::textEdited, this, [this, k] { txtNomeMetodo_Change(k); });
        // The default rule still gives a filter, whose left signal ends the editing of the method
        // name.
        connect(EntryFilter::apply(m_txtNomeMetodo[i], EntryRule {}), &EntryFilter::left, this,
                [this, k] { txtNomeMetodo_Uscita(k); });
    }
    m_bindPaesi->bind(m_lblPaese, QStringLiteral("paese"));
    soloMouse(m_cboPagamento);
    connect(m_cboPagamento, &QComboBox::activated, this, &frmSpedizione::cboPagamento_Click);
    connect(m_cboZona, &DataCombo::chosen, this, &frmSpedizione::cboZona_Click);
    connect(&m_paesi, &DataSource::reposition, this, &frmSpedizione::paeseCambiato);

    // The add box: "Aggiungi" only with a name; its tip while it has the focus; Enter adds.
    connect(m_cboAggiungi, &QComboBox::editTextChanged, this,
            [this](const QString& text) { m_cmdAggiungi->setEnabled(!text.isEmpty()); });
    EntryFilter* add = EntryFilter::apply(m_cboAggiungi, EntryRule {});
    connect(add, &EntryFilter::entered, this, [this] {
        m_cboAggiungi->setToolTip(QStringLiteral("Premere il tasto \"Invio\" per aggiungere questo paese alla lista"));
    });
    connect(add, &EntryFilter::left, this, [this] { m_cboAggiungi->setToolTip(QString()); });
    m_cboAggiungi->lineEdit()->installEventFilter(this);
    connect(static_cast<QPushButton*>(m_cmdAggiungi), &QPushButton::clicked, this, &frmSpedizione::cmdAggiungi_Click);
    connect(static_cast<QPushButton*>(m_cmdElimina), &QPushButton::clicked, this, &frmSpedizione::cmdElimina_Click);

    // When tabZona_Click refuses, the bar goes back to m_zonaMostrata. The blocker stops that
    // change from calling the handler a second time.
    connect(m_tabZona, &QTabBar::currentChanged, this, [this](int index) {
        if (!tabZona_Click(index + 1)) {
            const QSignalBlocker block(m_tabZona);
            m_tabZona->setCurrentIndex(m_zonaMostrata - 1);
        }
    });
    for (int i = 0; i < 2 * kMethodCount; ++i)
        connect(m_chkPagZona[i], &QCheckBox::clicked, this, [this, i] { chkPagZona_Click(i); });
    connect(m_optImpPeso, &OptionGroup::chosen, this, &frmSpedizione::modoCambiato);
    // Each time m_zona moves to a record, every zone box's text is stored as its last valid value.
    connect(&m_zona, &DataSource::reposition, this, [this] {
        for (auto it = m_zoneBoxes.cbegin(); it != m_zoneBoxes.cend(); ++it)
            m_ultimoValido[it.key()] = it.key()->text();
    });
    connect(&m_pagamento, &DataSource::error, this, [this](const DbError& e) { erroreDati(QStringLiteral("pagamento"), e); });
    connect(&m_paesi, &DataSource::error, this, [this](const DbError& e) { erroreDati(QStringLiteral("paesi"), e); });
    connect(&m_zone, &DataSource::error, this, [this](const DbError& e) { erroreDati(QStringLiteral("zone"), e); });
    // The zone's errors name the table of the zone shown when the error comes.
    connect(&m_zona, &DataSource::error, this, [this](const DbError& e) { erroreDati(zoneTable(m_zonaMostrata), e); });
}

// Before the pagamento record is read every method shows the off state; only zone 1's VAT box
// and the amount grid show.
void frmSpedizione::statoSpento()
{
    for (int k = 1; k <= kMethodCount; ++k)
        abilitaMetodo(k, false);
    for (int z = 0; z < kZoneCount; ++z)
        m_chkIvaOk[z]->setVisible(z == 0);
    m_picZona[0]->setVisible(true);
    m_picZona[1]->setVisible(false);
    m_cmdAggiungi->setEnabled(false);
}

// Without a shop database nothing loads. Each source gets the database, its table and a refresh;
// the first failed refresh stops the load, leaving the later sources unset. pagamento is read
// through SelectLingua in the current language.
bool frmSpedizione::carica()
{
    ImpostaForm(this);
    if (!m_state.DatabaseNegozio)
        return false;
    const Database db = *m_state.DatabaseNegozio;
    const std::pair<DataSource*, QString> sources[] = {
        { &m_paesi, QStringLiteral("paesi") },
        { &m_pagamento, SelectLingua(QStringLiteral("pagamento"), m_state.LinguaCorrente) },
        { &m_zone, QStringLiteral("zone") },
        { &m_zona, zoneTable(1) },
    };
    for (const auto& [source, recordSource] : sources) {
        ImpostaForm(source);
        source->setDatabase(db);
        source->setRecordSource(recordSource);
        if (!source->refresh())
            return false;
    }
    // The combo boxes are tied to their sources only after every refresh has succeeded.
    m_cboZona->setRowSource(m_zone, QStringLiteral("nomezona"), QStringLiteral("zona"));
    m_cboZona->bind(m_paesi, QStringLiteral("zona"));
    m_cboPaese->setRowSource(m_paesi, QStringLiteral("paese"), QStringLiteral("strID"));
    m_cboPaese->bind(m_pagamento, QStringLiteral("paesesel"));

    // The gateway lists: an empty entry, then every generated gateway description of the
    // shop's code folder; each shows its stored gateway.
    QStringList gateways { QString() };
    // chopped(4) removes the ".xpg" extension, so "abc.xpg" becomes "abc".
    for (const QString& file : listFiles(joinPath(m_state.CartellaNegozio, QStringLiteral("code")), QStringLiteral("*.xpg")))
        gateways << file.chopped(4);
    for (int i = 0; i < kMethodCount; ++i) {
        // The list's signals stay blocked while it is refilled and set.
        const QSignalBlocker block(m_cboMetodo[i]);
        m_cboMetodo[i]->clear();
        m_cboMetodo[i]->addItems(gateways);
        const QString stored = m_pagamento.field(QStringLiteral("metodo%1").arg(i + 1)).toString();
        // The match ignores case. A stored name with no file gives index -1, which leaves the list
        // without a choice.
        m_cboMetodo[i]->setCurrentIndex(stored.isEmpty() ? 0 : m_cboMetodo[i]->findText(stored, Qt::MatchFixedString));
    }
    for (int k = 1; k <= kMethodCount; ++k) {
        // Covers and names follow the check boxes and fields just read from the record.
        abilitaMetodo(k, m_chkMetodo[k - 1]->isChecked());
        nomeZona(k, m_pagamento.field(QStringLiteral("nome%1").arg(k)).toString());
    }
    QCoreApplication::processEvents();
    PopolaMetodi();
    ivaSpese();
    paeseCambiato();
    // Both flags are set only when every step above has succeeded.
    m_caricato = true;
    m_state.SpedizioneCaricata = true;
    return true;
}

int frmSpedizione::exec()
{
    // If the load fails, the dialog is never shown and the result is Rejected.
    if (!carica())
        return QDialog::Rejected;
    return SettingsDialog::exec();
}

} // namespace mx
