/*
 * Builds the language-copy dialog and drives ReplicaLingue from it. The user picks an origin and a
 * destination language, kept distinct by cboOrigine_Click, the groups of information to copy, and
 * whether only empty fields or all fields are updated. cmdOK_Click confirms, locks the choices,
 * shows the progress label and bar and runs the copy on the shop database, calling a ThrottledPump
 * from the progress callback; while m_inCorso is set, reject only records a stop request. When the
 * copy ends without a stop or error and its destination is the current language, that language is
 * reapplied through setLingua; the dialog closes in every case.
 */
#include "catalogue/ui/frmreplica.h"

#include "platform/db/database.h"
#include "platform/interaction.h"
#include "platform/pump.h"
#include "platform/sysservices.h"
#include "shop/shopstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mx {

// setLingua may be empty; cmdOK_Click checks it before calling it.
frmReplica::frmReplica(ShopState& state, std::function<void(int)> setLingua, QWidget* parent)
    : QDialog(parent), m_state(state), m_setLingua(std::move(setLingua))
{
    setObjectName(QStringLiteral("frmReplica"));
    ImpostaForm(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Mercatix - Replica lingue")));
    setModal(true);
    auto* root = new QVBoxLayout(this);

    // Controls made without a parent become children of the dialog once their layouts are
    // installed under root, so the findChildren loops here and in cmdOK_Click reach them.
    auto* label1 = new QLabel(QStringLiteral("Per semplificare l'immissione dei dati in più lingue è possibile replicare "
                                             "le informazioni di una lingua (titoli, descrizioni, etc) su un'altra lingua."));
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    root->addWidget(label1);

    auto* lingue = new QGroupBox(QStringLiteral("Lingue"));
    auto* grid = new QGridLayout(lingue);
    m_cboOrigine = new QComboBox;
    m_cboOrigine->setObjectName(QStringLiteral("cboOrigine"));
    m_cboDestinazione = new QComboBox;
    m_cboDestinazione->setObjectName(QStringLiteral("cboDestinazione"));
    const QString captions[2] = { QStringLiteral("Origine:"), QStringLiteral("Destinazione:") };
    QComboBox* boxes[2] = { m_cboOrigine, m_cboDestinazione };
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(captions[i]);
        l->setObjectName(QStringLiteral("lblLingua_%1").arg(i));
        l->setBuddy(boxes[i]);
        grid->addWidget(l, i, 0);
        grid->addWidget(boxes[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    root->addWidget(lingue);

    auto* info = new QGroupBox(QStringLiteral("Informazioni da replicare"));
    auto* infoLayout = new QVBoxLayout(info);
    const QString groups[4] = { QStringLiteral("Impostazioni generali del negozio e del sito"), QStringLiteral("Reparti"),
                                QStringLiteral("Articoli"), QStringLiteral("Varianti") };
    for (int i = 0; i < 4; ++i) {
        // All four groups start checked; cmdOK_Click passes their states in the order of these
        // captions.
        m_chkCopy[i] = new QCheckBox(groups[i]);
        m_chkCopy[i]->setObjectName(QStringLiteral("chkCopy_%1").arg(i));
        m_chkCopy[i]->setChecked(true);
        infoLayout->addWidget(m_chkCopy[i]);
    }
    root->addWidget(info);

    auto* modo = new QGroupBox(QStringLiteral("Modalità di aggiornamento"));
    auto* modoLayout = new QVBoxLayout(modo);
    m_optCopy[0] = new QRadioButton(QStringLiteral("Aggiorna solo i campi vuoti"));
    m_optCopy[1] = new QRadioButton(QStringLiteral("Aggiorna tutti i campi"));
    for (int i = 0; i < 2; ++i) {
        m_optCopy[i]->setObjectName(QStringLiteral("optCopy_%1").arg(i));
        modoLayout->addWidget(m_optCopy[i]);
    }
    // The first option, only empty fields, is the default; cmdOK_Click passes the second one's
    // state to esegui as the overwrite flag.
    m_optCopy[0]->setChecked(true);
    root->addWidget(modo);

    auto* row = new QHBoxLayout;
    auto* cmdHelp = new QPushButton(QStringLiteral("?"));
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    m_cmdOK = new QPushButton(QStringLiteral("Replica"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    auto* cmdAnnulla = new QPushButton(QStringLiteral("Annulla"));
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    row->addWidget(cmdHelp);
    row->addStretch();
    row->addWidget(m_cmdOK);
    row->addWidget(cmdAnnulla);
    root->addLayout(row);

    m_lblProg = new QLabel;
    m_lblProg->setObjectName(QStringLiteral("lblProg"));
    m_barProg = new QProgressBar;
    m_barProg->setObjectName(QStringLiteral("barProg"));
    // QProgressBar ignores values outside this range, so the callback's values are expected to run
    // from 0 to kMassimoAvanzamento.
    m_barProg->setRange(0, kMassimoAvanzamento);
    m_barProg->setValue(0);
    m_barProg->setTextVisible(false);
    // Hidden until a copy starts; cmdOK_Click shows them and lets adjustSize grow the window.
    m_lblProg->hide();
    m_barProg->hide();
    root->addWidget(m_lblProg);
    root->addWidget(m_barProg);

    // Items carry the 1-based language number as data; with NumeroLingue at 0 both combos stay
    // empty and cmdOK_Click returns without copying.
    for (int n = 1; n <= m_state.NumeroLingue; ++n)
        m_cboOrigine->addItem(voceLingua(n), n);
    connect(m_cboOrigine, &QComboBox::currentIndexChanged, this, [this] { cboOrigine_Click(); });
    // The first addItem already made index 0 current before the connection existed, so no signal
    // fires here; the explicit call fills the destination list the first time.
    m_cboOrigine->setCurrentIndex(0);
    cboOrigine_Click();

    connect(cmdHelp, &QPushButton::clicked, this, [this] { emit guida(helpTopic()); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { reject(); });
    // The dialog and all its children get the filter, so F1 opens the guide whichever widget has
    // focus.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

QString frmReplica::voceLingua(int n) const
{
    // n is 1-based while NomiLingue is indexed from 0: language 2 named Name shows "Lingua 2
    // (Name)".
    return QStringLiteral("Lingua %1 (").arg(n) + m_state.NomiLingue[size_t(n - 1)] + QLatin1Char(')');
}

void frmReplica::cboOrigine_Click()
{
    if (m_cboOrigine->currentIndex() < 0)
        return;
    const int origine = m_cboOrigine->currentData().toInt();
    int ricordata = m_cboDestinazione->currentIndex() >= 0 ? m_cboDestinazione->currentData().toInt() : 0;
    if (ricordata == origine)
        ricordata = 0;
    // clear() leaves the destination at index -1, which is why its choice was read into ricordata
    // before.
    m_cboDestinazione->clear();
    for (int n = 1; n <= m_state.NumeroLingue; ++n)
        if (n != origine)
            m_cboDestinazione->addItem(voceLingua(n), n);
    const int i = ricordata ? m_cboDestinazione->findData(ricordata) : -1;
    // With three languages, origin 1 and destination 3: picking origin 2 lists 1 and 3 and keeps 3
    // at index 1; picking origin 3 instead drops the remembered 3 and selects language 1.
    m_cboDestinazione->setCurrentIndex(i >= 0 ? i : 0);
}

void frmReplica::cmdOK_Click()
{
    std::array<bool, 4> gruppi {};
    bool uno = false;
    for (int i = 0; i < 4; ++i)
        uno |= gruppi[size_t(i)] = m_chkCopy[i]->isChecked();
    if (!uno) {
        MsgBox(QStringLiteral("E' necessario selezionare le informazioni da replicare"), MsgIcon::Information);
        return;
    }
    // Happens only when the destination list is empty, as with a single language; nothing is
    // reported.
    if (m_cboDestinazione->currentIndex() < 0)
        return;
    const int origine = m_cboOrigine->currentData().toInt();
    const int destinazione = m_cboDestinazione->currentData().toInt();
    if (MsgBox(QStringLiteral("Verranno sovrascritti tutti i dati della lingua di destinazione.\nProcedere con la replica?"),
               MsgIcon::Question, MsgButtons::YesNo, 1)
        != MsgResult::Yes) {
        // Answering No closes the dialog rather than returning to the choices.
        reject();
        return;
    }
    // The window grows to show the progress; the choices wait until the copy ends.
    m_lblProg->show();
    m_barProg->show();
    adjustSize();
    // Every button, check box, radio and combo is disabled, cmdHelp included; cmdAnnulla stays
    // enabled as the way to request a stop.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->objectName() != QLatin1String("cmdAnnulla") && w != m_lblProg && w != m_barProg
            && (qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)
                || qobject_cast<QComboBox*>(w)))
            w->setEnabled(false);

    ReplicaLingue replica(*m_state.DatabaseNegozio);
    ThrottledPump pump;
    // Set before esegui so that a reject during the copy only sets m_chiusura instead of closing
    // the window under the running copy.
    m_inCorso = true;
    ReplicaLingue::Esito esito;
    QString errore;
    try {
        esito = replica.esegui(origine, destinazione, gruppi, m_optCopy[1]->isChecked(),
                               [&](const QString& testo, int valore) {
                                   // Label text is replaced and repainted only when it changes,
                                   // while the bar and the pump run on every call.
                                   if (m_lblProg->text() != testo) {
                                       m_lblProg->setText(testo);
                                       m_lblProg->repaint();
                                   }
                                   m_barProg->setValue(valore);
                                   pump();
                                   // Returning false once reject has set m_chiusura is how the
                                   // stop request reaches esegui.
                                   return !m_chiusura;
                               });
    } catch (const DbError& e) {
        // Only DbError is caught; its text follows the notice that no data was modified.
        errore = e.message();
    }
    m_inCorso = false;
    if (!errore.isEmpty()) {
        MsgBox(QStringLiteral("Replica non eseguita: nessun dato è stato modificato.\n") + errore, MsgIcon::Exclamation);
    } else if (!esito.fermata) {
        if (!esito.tabelleNonCopiate.isEmpty())
            MsgBox(QStringLiteral("Impossibile leggere le tabelle: ") + esito.tabelleNonCopiate.join(QStringLiteral(", "))
                       + QStringLiteral(".\nI loro dati non sono stati replicati."),
                   MsgIcon::Exclamation);
        // The shown language is reapplied only when it is the one just overwritten.
        if (destinazione == m_state.LinguaCorrente && m_setLingua)
            m_setLingua(m_state.LinguaCorrente);
    }
    // m_inCorso is false again, so this reaches QDialog::reject and closes the window after
    // success, error or stop alike.
    reject();
}

// Annulla, Esc and the close box: while a copy runs it stops at its next record, commits
// nothing, and the window closes then.
void frmReplica::reject()
{
    if (m_inCorso) {
        m_chiusura = true;
        return;
    }
    QDialog::reject();
}

bool frmReplica::eventFilter(QObject* watched, QEvent* event)
{
    // F1 is consumed here so the focused widget never sees it; every other event goes on to
    // QDialog.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        emit guida(helpTopic());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mx
