/*
 * A modeless window that searches the shop's products by a text in one chosen column. Cerca is
 * enabled only when the text box is non-empty and a column option is chosen. cmdCerca_Click asks
 * sqlRicerca for the query, binds it to m_dataSearch and refreshes. It then shows either the grid
 * or the "no result" label. Mostra passes the current row's ID to the SearchHost. The chosen
 * column lives in a function-local static shared by every frmSearch, and Form_Load ticks it again.
 */
#include "catalogue/ui/frmsearch.h"

#include "catalogue/search.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "platform/ui/datagrid.h"
#include "shop/shopstate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mx
{

namespace
{

// Each pair is an option's caption and its Tag, the column name stored in colonnaScelta. The array
// index gives optCerca_0..4.
const char* const kOpzioni[][2] = { { "Codice", "codice" }, { "Titolo", "titolo" },
    { "Sottotitolo", "sottotitolo" }, { "Descrizione", "descrizione" }, { "Note", "note" } };

} // namespace

QString& frmSearch::colonnaScelta()
{
    // Built on the first call and kept until the program ends, so a closed and reopened window
    // starts on the same column.
    static QString column;
    return column;
}

const QString& frmSearch::tastiAmmessi()
{
    // Holds a space, the Italian accented vowels, the wildcards * and ?, the letters and the
    // digits. eventFilter drops every other printable key.
    static const QString keys
        = QStringLiteral(" àèéìòù*?abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    return keys;
}

frmSearch::frmSearch(ShopState& state, SearchHost& host, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(TitoloFinestra(QStringLiteral("Mercatix - Cerca articoli")));
    setModal(false);
    m_dataSearch.setObjectName(QStringLiteral("dataSearch"));

    auto* ricerca = new QGroupBox(QStringLiteral("Ricerca"), this);
    auto* rg = new QGridLayout(ricerca);
    auto* lbl = new QLabel(QStringLiteral("Testo:"), ricerca);
    m_txtCerca = new QLineEdit(ricerca);
    m_txtCerca->setObjectName(QStringLiteral("txtCerca"));
    lbl->setBuddy(m_txtCerca);
    m_chkParola = new QCheckBox(QStringLiteral("Cerca parola intera"), ricerca);
    m_chkParola->setObjectName(QStringLiteral("chkParola"));
    m_cmdCerca = new QPushButton(QStringLiteral("Cerca"), ricerca);
    m_cmdCerca->setObjectName(QStringLiteral("cmdCerca"));
    rg->addWidget(lbl, 0, 0);
    rg->addWidget(m_txtCerca, 0, 1);
    rg->addWidget(m_cmdCerca, 0, 2);
    rg->addWidget(m_chkParola, 1, 1, 1, 2);
    rg->setColumnStretch(1, 1);

    auto* cercaIn = new QGroupBox(QStringLiteral("Cerca in:"), this);
    auto* cl = new QHBoxLayout(cercaIn);
    for (int i = 0; i < 5; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(kOpzioni[i][0]), cercaIn);
        o->setObjectName(QStringLiteral("optCerca_%1").arg(i));
        o->setProperty("Tag", QString::fromUtf8(kOpzioni[i][1]));
        // toggled fires for the option turning off as well as the one turning on. Acting only on
        // true gives one optCerca_Click per choice.
        connect(o, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optCerca_Click(i);
        });
        m_optCerca << o;
        cl->addWidget(o);
    }
    cl->addStretch();

    auto* risultati = new QGroupBox(QStringLiteral("Risultati"), this);
    auto* vl = new QVBoxLayout(risultati);
    m_gridResult = new DataGrid(m_dataSearch,
        { { QStringLiteral("codice"), QStringLiteral("codice"), {} },
            { QStringLiteral("titolo"), QStringLiteral("titolo"), {} },
            { QStringLiteral("sottotitolo"), QStringLiteral("sottotitolo"), {} } },
        risultati);
    m_gridResult->setObjectName(QStringLiteral("gridResult"));
    m_gridResult->setMinimumHeight(160);
    // The code keeps its width, the titles share the rest.
    QHeaderView* header = m_gridResult->horizontalHeader();
    header->setStretchLastSection(false);
    // The code column stays at 100 pixels, and the two title columns share the rest.
    header->resizeSection(0, 100);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    m_lblNoResult = new QLabel(QStringLiteral("Nessun risultato trovato."), risultati);
    m_lblNoResult->setObjectName(QStringLiteral("lblNoResult"));
    m_lblNoResult->setAlignment(Qt::AlignCenter);
    m_lblNoResult->hide();
    // The grid and the label share the results area. After a search, exactly one of them is
    // visible.
    vl->addWidget(m_gridResult, 1);
    vl->addWidget(m_lblNoResult, 1);

    auto* buttons = new QHBoxLayout;
    m_cmdVisualizza = new QPushButton(QStringLiteral("Mostra"), this);
    m_cmdVisualizza->setObjectName(QStringLiteral("cmdVisualizza"));
    m_cmdVisualizza->setEnabled(false);
    auto* chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("cmdChiudi"));
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("cmdHelp"));
    // Twice its own height, so the "?" button stays small and square-ish.
    help->setFixedWidth(help->sizeHint().height() * 2);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(m_cmdVisualizza);
    buttons->addWidget(chiudi);

    auto* top = new QVBoxLayout(this);
    top->addWidget(ricerca);
    top->addWidget(cercaIn);
    top->addWidget(risultati, 1);
    top->addLayout(buttons);

    m_cmdCerca->setEnabled(false);
    // The filter sees the text box's keys before the line edit does, so unwanted characters never
    // reach it.
    m_txtCerca->installEventFilter(this);
    connect(m_txtCerca, &QLineEdit::textChanged, this, [this] { txtCerca_Change(); });
    connect(m_cmdCerca, &QPushButton::clicked, this, [this] { cmdCerca_Click(); });
    connect(m_cmdVisualizza, &QPushButton::clicked, this, [this] { cmdVisualizza_Click(); });
    connect(help, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
    // Reports failures the data source signals itself. Exceptions thrown during a search are
    // caught in cmdCerca_Click.
    connect(&m_dataSearch, &DataSource::error, this, [](const DbError& e) {
        MsgBox(QStringLiteral("Impossibile eseguire la ricerca:\n") + e.message(),
            MsgIcon::Exclamation);
    });
    resize(sizeHint().expandedTo(QSize(560, 420)));
    // Runs last because checking a remembered option fires toggled, then optCerca_Click, then
    // aggiornaCerca, which needs m_cmdCerca and m_txtCerca already built.
    Form_Load();
}

void frmSearch::Form_Load()
{
    ImpostaForm(this);
    ImpostaForm(&m_dataSearch);
    // Without a shop database the source stays unbound. cmdCerca_Click then returns before
    // touching it.
    if (m_state.DatabaseNegozio)
        m_dataSearch.setDatabase(*m_state.DatabaseNegozio);
    for (QRadioButton* o : m_optCerca)
        if (!colonnaScelta().isEmpty() && o->property("Tag").toString() == colonnaScelta())
            o->setChecked(true);
}

void frmSearch::optCerca_Click(int index)
{
    // Writes the shared static, so the next window opened starts with this option ticked.
    colonnaScelta() = m_optCerca[index]->property("Tag").toString();
    aggiornaCerca();
}

void frmSearch::txtCerca_Change()
{
    aggiornaCerca();
}

void frmSearch::aggiornaCerca()
{
    // Example: text "rosa" with no option ticked leaves Cerca disabled. Ticking "Titolo" enables
    // it.
    m_cmdCerca->setEnabled(!m_txtCerca->text().isEmpty() && !colonnaScelta().isEmpty());
}

void frmSearch::cmdCerca_Click()
{
    if (!m_state.DatabaseNegozio || colonnaScelta().isEmpty())
        return;
    bool found = false;
    try {
        registraJetLike(*m_state.DatabaseNegozio);
        const Ricerca r
            = sqlRicerca(m_state, colonnaScelta(), m_txtCerca->text(), m_chkParola->isChecked());
        m_dataSearch.setRecordSource(r.sql, r.params);
        // Found only when the refresh succeeded and at least one row came back. A thrown DbError
        // leaves it false.
        found = m_dataSearch.refresh() && m_dataSearch.hasCurrentRecord();
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("Impossibile eseguire la ricerca:\n") + e.message(),
            MsgIcon::Exclamation);
    }
    // After a failure or an empty result, Mostra is disabled and "Nessun risultato trovato." shows
    // in place of the grid.
    m_cmdVisualizza->setEnabled(found);
    m_gridResult->setVisible(found);
    m_lblNoResult->setVisible(!found);
}

void frmSearch::cmdVisualizza_Click()
{
    // Reads the ID field of the row the data source is on.
    if (m_dataSearch.hasCurrentRecord())
        m_host.mostraArticolo(m_dataSearch.field(QStringLiteral("ID")).toInt());
}

void frmSearch::cmdHelp_Click()
{
    m_host.MostraGuida(QStringLiteral("pagine/ricerca.htm"));
}

void frmSearch::keyPressEvent(QKeyEvent* event)
{
    // Handles F1 when the dialog itself gets the key. eventFilter handles it while the text box
    // has the focus.
    if (event->key() == Qt::Key_F1) {
        cmdHelp_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtCerca && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1) {
            cmdHelp_Click();
            return true;
        }
        const QString text = key->text();
        // Keys without a character (arrows, Home) move the cursor; a character outside the set
        // (an apostrophe, a hyphen, a control character) is thrown away.
        if (text.size() == 1 && text[0] != QChar(u'\b') && !tastiAmmessi().contains(text[0]))
            return true;
    }
    // Every other event, and every allowed key, goes on to normal handling.
    return QDialog::eventFilter(watched, event);
}

} // namespace mx
