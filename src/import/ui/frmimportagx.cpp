/*
 * Builds the options dialog for a Gestix 2 or Gestix 3 import, fills it with its design values,
 * then overrides them with the saved options, and on OK turns the controls into the reply string.
 * The constructor lays out the groups, sets the defaults and only then calls leggiOpzioni, so a
 * saved value that is refused leaves the default in place. cmdOK_Click refuses to answer until a
 * destination price list is chosen, copies every control into a ControlliOpzioniGX and stores
 * costruisciOpzioniGX's string in m_tag. The caller reads m_tag through tag() after exec()
 * returns; Annulla and the close box leave it empty.
 */
#include "import/ui/frmimportagx.h"

#include "import/gxopzioni.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "platform/ui/windowservices.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace mx {

namespace {

// A label with its object name; wrap is set only for the long notes, which must break to the
// window's width.
QLabel* etichetta(const QString& text, const QString& name, QWidget* parent, bool wrap = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(wrap);
    return l;
}

QComboBox* elenco(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

// The price fields offered as sources: n = 4 gives "prezzo 1" to "prezzo 4", the Gestix 3 dialog
// asks for 6.
QStringList prezzi(int n)
{
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << QStringLiteral("prezzo %1").arg(i);
    return list;
}

// A check box from a value read from the options file: 0 clears it, 1 sets it, any other value
// is refused and leaves it as it was.
void daValore(QCheckBox* box, int v)
{
    if (v == 0 || v == 1)
        box->setChecked(v == 1);
}

// A list index from a value read from the options file: -1 takes the selection away, an index
// beyond the list is refused.
void indiceDaValore(QComboBox* box, int index)
{
    // count() bounds the index: with four prices the offer list has five entries, so 4 is the last
    // index accepted and 5 is refused.
    if (index >= -1 && index < box->count())
        box->setCurrentIndex(index);
}

} // namespace

frmImportaGX::frmImportaGX(const QString& cartellaNegozio, bool gestix3, QWidget* parent)
    : QDialog(parent)
    , m_gestix3(gestix3)
{
    // The object name tells the two editions' dialogs apart, though both are built by this one
    // class.
    setObjectName(gestix3 ? QStringLiteral("frmImportaGX3") : QStringLiteral("frmImportaGX"));
    setWindowTitle(QStringLiteral("Mercatix - Importazione da Gestix"));
    setModal(true);
    ImpostaForm(this);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    picture->setAlignment(Qt::AlignTop);
    top->addWidget(picture);
    top->addWidget(etichetta(QStringLiteral("Saranno importati i reparti e gli articoli presenti nel database del "
                                            "programma \"Quendal Gestix\"."),
                             QStringLiteral("Label1"), this, true),
                   1);
    root->addLayout(top);

    auto* dati = new QGroupBox(QStringLiteral("Dati importati"), this);
    dati->setObjectName(QStringLiteral("Frame1"));
    auto* datiLayout = new QVBoxLayout(dati);
    m_chkContrassegna = new QCheckBox(QStringLiteral("Contrassegna i dati importati con  \" * \"  (asterisco)"), dati);
    m_chkContrassegna->setObjectName(QStringLiteral("chkContrassegna"));
    datiLayout->addWidget(m_chkContrassegna);
    root->addWidget(dati);

    auto* prezziBox = new QGroupBox(QStringLiteral("Prezzi"), this);
    prezziBox->setObjectName(QStringLiteral("Frame2"));
    auto* grid = new QGridLayout(prezziBox);
    // Both price lists share these sources. The offer list puts "(nessuno)" first, so its index 0
    // means no offer price and index k means "prezzo k"; in the price list index 0 is already
    // "prezzo 1".
    const QStringList fonti = prezzi(gestix3 ? 6 : 4);
    m_cboPrezzo = elenco(QStringLiteral("cboPrezzo"), fonti, prezziBox);
    m_cboOfferta = elenco(QStringLiteral("cboOfferta"), QStringList { QStringLiteral("(nessuno)") } + fonti, prezziBox);
    // The empty first entry stands for "no list chosen", so entries 1 to 10 have the index equal
    // to the list's number.
    QStringList listini { QString() };
    for (int i = 1; i <= 10; ++i)
        listini << QStringLiteral("Listino %1").arg(i);
    m_cboListino = elenco(QStringLiteral("cboListino"), listini, prezziBox);
    m_chkIva = new QCheckBox(QStringLiteral("Importa i prezzi IVA compresa"), prezziBox);
    m_chkIva->setObjectName(QStringLiteral("chkIva"));
    grid->addWidget(etichetta(QStringLiteral("Importa il prezzo degli articoli dal campo:"), QStringLiteral("Label2"),
                              prezziBox),
                    0, 0);
    grid->addWidget(m_cboPrezzo, 0, 1);
    grid->addWidget(etichetta(QStringLiteral("Importa il prezzo offerta degli articoli dal campo:"),
                              QStringLiteral("Label3"), prezziBox),
                    1, 0);
    grid->addWidget(m_cboOfferta, 1, 1);
    grid->addWidget(m_chkIva, 2, 0, 1, 2);
    QLabel* nota = etichetta(QStringLiteral("(deselezionando questa casella sarà necessario impostare l'aliquota Iva "
                                            "nei reparti di Mercatix dopo l'importazione)"),
                             QStringLiteral("Label4"), prezziBox, true);
    // Indents the note by 20 pixels so it reads as belonging to the VAT check box above it.
    nota->setContentsMargins(20, 0, 0, 0);
    grid->addWidget(nota, 3, 0, 1, 2);
    grid->addWidget(etichetta(QStringLiteral("Listino di destinazione in Mercatix:"), QStringLiteral("Label5"),
                              prezziBox),
                    4, 0);
    grid->addWidget(m_cboListino, 4, 1);
    grid->setColumnStretch(0, 1);
    root->addWidget(prezziBox);

    auto* aggiornamento = new QGroupBox(QStringLiteral("Aggiornamento"), this);
    aggiornamento->setObjectName(QStringLiteral("Frame3"));
    auto* agg = new QGridLayout(aggiornamento);
    agg->addWidget(etichetta(QStringLiteral("Se un articolo si trova già nel database di Mercatix:"),
                             QStringLiteral("Label6"), aggiornamento),
                   0, 0, 1, 2);
    const QString scelte[2][2] = { { QStringLiteral("Importa"), QStringLiteral("(prevalgono i dati presenti in Gestix)") },
                                   { QStringLiteral("Tralascia"),
                                     QStringLiteral("(prevalgono i dati presenti in Mercatix)") } };
    for (int i = 0; i < 2; ++i) {
        // Both radio buttons share the group box as parent, so they are mutually exclusive:
        // checking one unchecks the other, which leggiOpzioni relies on.
        m_optAggiornamento[size_t(i)] = new QRadioButton(scelte[i][0], aggiornamento);
        m_optAggiornamento[size_t(i)]->setObjectName(QStringLiteral("optAggiornamento_%1").arg(i));
        agg->addWidget(m_optAggiornamento[size_t(i)], i + 1, 0);
        agg->addWidget(etichetta(scelte[i][1], QStringLiteral("lblAggiornamento_%1").arg(i), aggiornamento), i + 1, 1);
    }
    agg->setColumnStretch(1, 1);
    root->addWidget(aggiornamento);

    // Only the Gestix 3 dialog has the visibility flags; otherwise m_chkVista keeps its null
    // pointers, so every use of it is guarded by m_gestix3.
    if (gestix3) {
        auto* articoli = new QGroupBox(QStringLiteral("Articoli da importare"), this);
        articoli->setObjectName(QStringLiteral("Frame4"));
        auto* v = new QVBoxLayout(articoli);
        const QString viste[] = { QStringLiteral("Sempre visibili"), QStringLiteral("Visibili solo in scarico e fatturazione"),
                                  QStringLiteral("Visibili solo in operazioni di carico"), QStringLiteral("Invisibili") };
        for (int i = 0; i < 4; ++i) {
            m_chkVista[size_t(i)] = new QCheckBox(viste[i], articoli);
            m_chkVista[size_t(i)]->setObjectName(QStringLiteral("chkVista_%1").arg(i));
            v->addWidget(m_chkVista[size_t(i)]);
        }
        root->addWidget(articoli);
    }

    auto* bottom = new QHBoxLayout;
    m_chkBackup = new QCheckBox(QStringLiteral("Backup del negozio prima di importare"), this);
    m_chkBackup->setObjectName(QStringLiteral("chkBackup"));
    bottom->addWidget(m_chkBackup);
    bottom->addStretch(1);
    QPushButton* ok = addRowButton(bottom, "cmdOK", QStringLiteral("OK"));
    QPushButton* annulla = addRowButton(bottom, "cmdAnnulla", QStringLiteral("Annulla"));
    ok->setDefault(true);
    root->addLayout(bottom);
    connect(ok, &QPushButton::clicked, this, &frmImportaGX::cmdOK_Click);
    // Annulla only hides the dialog, so m_tag stays empty and the caller treats it as a cancel.
    connect(annulla, &QPushButton::clicked, this, &QWidget::hide);

    // The design values, then the first price sources.
    m_chkContrassegna->setChecked(true);
    m_optAggiornamento[0]->setChecked(true);
    m_chkBackup->setChecked(true);
    if (gestix3) {
        m_chkVista[0]->setChecked(true);
        m_chkVista[1]->setChecked(true);
    }
    // -1 leaves the destination list unselected; leggiOpzioni never sets it, so the user must pick
    // one on every import.
    m_cboListino->setCurrentIndex(-1);
    m_cboPrezzo->setCurrentIndex(0);
    m_cboOfferta->setCurrentIndex(0);
    // Must run after the defaults: any value leggiOpzioni refuses or skips keeps what was set
    // above.
    leggiOpzioni(cartellaNegozio);

    // The window is at least 440 pixels wide, and wider if the layout asks for it.
    const int larghezza = std::max(440, root->sizeHint().width());
    setMinimumWidth(larghezza);
    // The height is computed for that width so the wrapped notes get all the lines they need.
    resize(larghezza, root->totalHeightForWidth(larghezza));
}

// The last options, but the destination price list, which is chosen on every import.
void frmImportaGX::leggiOpzioni(const QString& cartellaNegozio)
{
    // An empty line, for instance with no saved options, keeps every default.
    const QString riga = primaRigaOpzioniGX(cartellaNegozio, m_gestix3);
    if (riga.isEmpty())
        return;
    // Reads the numeric value at a character position of the line: positions 1 to 6 for every
    // edition, 7 to 10 for the Gestix 3 flags.
    const auto v = [&](int pos) { return valoreCarattere(riga, pos); };
    daValore(m_chkContrassegna, v(1));
    // The saved source is counted from 1: a stored 1 selects index 0 ("prezzo 1"), and a stored 0
    // gives -1, which clears the selection.
    indiceDaValore(m_cboPrezzo, v(2) - 1);
    indiceDaValore(m_cboOfferta, v(3) - 1);
    daValore(m_chkIva, v(4));
    // Only a stored 0 selects Tralascia; any other value keeps the default Importa.
    if (v(5) == 0)
        m_optAggiornamento[1]->setChecked(true);
    daValore(m_chkBackup, v(6));
    if (m_gestix3)
        for (int i = 0; i < 4; ++i)
            daValore(m_chkVista[size_t(i)], v(7 + i));
}

void frmImportaGX::cmdOK_Click()
{
    // Index 0 is the empty entry and -1 is no selection; both are refused with the message and the
    // dialog stays open.
    if (m_cboListino->currentIndex() <= 0) {
        MsgBox(QStringLiteral("Impostare il listino di destinazione"), MsgIcon::Exclamation);
        return;
    }
    ControlliOpzioniGX c;
    // The check boxes go in as 0 or 1, the values daValore accepts when the options are read back.
    c.contrassegna = m_chkContrassegna->isChecked() ? 1 : 0;
    // The combo indexes are passed as they are; for the offer list, index 0 is "(nessuno)".
    c.prezzo = m_cboPrezzo->currentIndex();
    c.offerta = m_cboOfferta->currentIndex();
    c.iva = m_chkIva->isChecked() ? 1 : 0;
    // True when the first radio button, Importa, is checked, meaning Gestix data wins over
    // existing articles.
    c.importa = m_optAggiornamento[0]->isChecked();
    c.backup = m_chkBackup->isChecked() ? 1 : 0;
    if (m_gestix3)
        for (int i = 0; i < 4; ++i)
            c.vista[size_t(i)] = m_chkVista[size_t(i)]->isChecked() ? 1 : 0;
    // Already checked to be from 1 to 10, the number of the chosen price list.
    c.listino = m_cboListino->currentIndex();
    m_tag = costruisciOpzioniGX(c, m_gestix3);
    hide();
}

// The note wraps to the window's width: the window is never lower than it needs.
void frmImportaGX::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    altezzaMinimaPerLarghezza(this);
}

// The close box only hides the dialog, which the caller reads as a cancel.
void frmImportaGX::closeEvent(QCloseEvent* event)
{
    // Ignoring the event and hiding the dialog ends it the same way Annulla does, with m_tag left
    // as it is.
    event->ignore();
    hide();
}

} // namespace mx
