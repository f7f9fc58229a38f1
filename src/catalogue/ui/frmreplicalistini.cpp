/*
 * A modal dialog that fills ticked price lists from an origin list, changed by a percentage.
 * Picking the origin unticks and disables its own box, and ticking any destination enables OK. On
 * OK, ReplicaListino checks the input, gathers the choices into a SceltaReplicaListino with
 * 1-based list numbers, and runs replicaListino under eseguiVariazione. It then calls aggiorna and
 * accepts the dialog.
 */
#include "catalogue/ui/frmreplicalistini.h"

#include "catalogue/prezzi.h"
#include "catalogue/ui/listinibox.h"
#include "catalogue/ui/variazionebox.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

namespace {

// Makes a named checkbox with the caption, puts it in the layout and returns it so the caller can
// keep the pointer.
QCheckBox* casella(const char* name, const QString& caption, QLayout* layout)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    layout->addWidget(box);
    return box;
}

} // namespace

frmReplicaListini::frmReplicaListini(Database& db, std::function<void()> aggiorna, QWidget* parent)
    : QDialog(parent), m_db(db), m_aggiorna(std::move(aggiorna))
{
    setObjectName(QStringLiteral("frmReplicaListini"));
    ImpostaForm(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Mercatix - Replica listini")));
    setModal(true);
    auto* root = new QVBoxLayout(this);

    auto* listini = new QGroupBox(QStringLiteral("Listini"));
    auto* grid = new QGridLayout(listini);
    m_cboListino = new QComboBox;
    m_cboListino->setObjectName(QStringLiteral("cboListino"));
    // Item i holds the text of list i+1, so a combo index is always one less than the list number.
    for (int i = 1; i <= 10; ++i)
        m_cboListino->addItem(QString::number(i));
    // Adding the first item makes it current. Setting -1 leaves no origin chosen until the user
    // picks one. The signal is not connected yet, so nothing reacts here.
    m_cboListino->setCurrentIndex(-1);
    grid->addWidget(new QLabel(QStringLiteral("Listino di origine:")), 0, 0);
    grid->addWidget(m_cboListino, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Listini di destinazione:")), 1, 0);
    // The destination boxes take rows 1 and 2, columns 1 to 5. Column 0 of row 1 holds the label.
    creaCaselleListini(grid, 1, m_chkListino);
    root->addWidget(listini);

    auto* articoli = new QGroupBox(QStringLiteral("Articoli"));
    auto* art = new QVBoxLayout(articoli);
    m_chkOfferte = casella("chkOfferte", QStringLiteral("Replica anche le offerte"), art);
    m_chkScq = casella("chkScq", QStringLiteral("Replica gli sconti quantità"), art);
    m_chkVarianti = casella("chkVarianti", QStringLiteral("Replica le varianti"), art);
    m_chkTondi = casella("chkTondi", QStringLiteral("Prezzi tondi (arrotonda i decimali)"), art);
    art->addLayout(creaRigaVariazione(m_cboVariazione));
    root->addWidget(articoli);

    auto* reparti = new QGroupBox(QStringLiteral("Reparti"));
    auto* rep = new QVBoxLayout(reparti);
    m_chkScRep = casella("chkScRep", QStringLiteral("Replica gli sconti dei reparti"), rep);
    m_chkRestr = casella("chkRestr", QStringLiteral("Replica le restrizioni (reparti inaccessibili)"), rep);
    root->addWidget(reparti);

    auto* negozio = new QGroupBox(QStringLiteral("Negozio"));
    auto* neg = new QVBoxLayout(negozio);
    m_chkScImp = casella("chkScImp", QStringLiteral("Replica gli sconti per importi"), neg);
    root->addWidget(negozio);

    auto* row = new QHBoxLayout;
    m_cmdOK = creaPulsanti(this, row);
    // OK stays disabled until chkListino_Click finds a ticked destination.
    m_cmdOK->setEnabled(false);
    root->addLayout(row);

    // These are connected after every widget exists, so building the dialog fires no handler.
    connect(m_cboListino, &QComboBox::currentIndexChanged, this, [this] { cboListino_Click(); });
    for (QCheckBox* box : m_chkListino)
        connect(box, &QCheckBox::toggled, this, [this] { chkListino_Click(); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { ReplicaListino(); });
}

// Keeps the origin out of the destinations. Example: picking index 2 (list 3) unticks and disables
// box 2 and re-enables the other nine, including the one the previous origin had disabled.
void frmReplicaListini::cboListino_Click()
{
    const int origine = m_cboListino->currentIndex();
    for (int i = 0; i < 10; ++i) {
        if (i == origine)
            m_chkListino[i]->setChecked(false);
        m_chkListino[i]->setEnabled(i != origine);
    }
}

// Recomputes from every box rather than the one that changed, so m_destinazione is true exactly
// when any box is ticked.
void frmReplicaListini::chkListino_Click()
{
    m_destinazione = false;
    for (QCheckBox* box : m_chkListino)
        m_destinazione |= box->isChecked();
    m_cmdOK->setEnabled(m_destinazione);
}

void frmReplicaListini::ReplicaListino()
{
    // The checks run in this order: the text must read as a number, a destination must be ticked,
    // the number must be in range, and an origin must be chosen. The first one that fails shows
    // its message and leaves the dialog open.
    const std::optional<float> v = leggiPercentuale(m_cboVariazione->currentText());
    if (!v) {
        MsgBox(kPercentualeNonValida, MsgIcon::Exclamation);
        return;
    }
    if (!m_destinazione) {
        MsgBox(QStringLiteral("E' necessario selezionare almeno un listino di destinazione"), MsgIcon::Exclamation);
        return;
    }
    if (!percentualeValida(*v)) {
        MsgBox(kPercentualeNonValida, MsgIcon::Exclamation);
        return;
    }
    // OK can be enabled with no origin, because ticking destinations never needed one. That leaves
    // this index at -1.
    if (m_cboListino->currentIndex() < 0) {
        MsgBox(QStringLiteral("Selezionare il listino di origine"), MsgIcon::Exclamation);
        return;
    }
    SceltaReplicaListino scelta;
    // Example: origin index 0 with boxes 2 and 4 ticked gives origine 1 and destinations 3 and 5.
    scelta.origine = m_cboListino->currentIndex() + 1;
    for (int i = 0; i < 10; ++i)
        if (m_chkListino[i]->isChecked())
            scelta.destinazioni << i + 1;
    scelta.fattore = fattoreVariazione(*v);
    scelta.offerte = m_chkOfferte->isChecked();
    scelta.scq = m_chkScq->isChecked();
    scelta.varianti = m_chkVarianti->isChecked();
    scelta.tondi = m_chkTondi->isChecked();
    scelta.scontiReparti = m_chkScRep->isChecked();
    scelta.restrizioni = m_chkRestr->isChecked();
    scelta.scontiImporto = m_chkScImp->isChecked();
    // The lambda captures scelta by reference. That holds because eseguiVariazione runs it before
    // returning.
    eseguiVariazione([&] { replicaListino(m_db, scelta); },
                     QStringLiteral("Replica dei listini non eseguita: nessun prezzo è stato modificato."));
    // aggiorna may be an empty std::function, so it is called only when one was given.
    if (m_aggiorna)
        m_aggiorna();
    accept();
}

} // namespace mx
