/*
 * A modal dialog that changes the prices of the ticked lists by a percentage. The change covers
 * either the main window's department or every department, with offers and option values if asked.
 * The constructor ticks the list the main window shows, and forces "all departments" when there is
 * no department. ModificaPrezzi gathers the choices into a SceltaVariazione. When option values
 * are included, it first reads and confirms their analysis, then checks the percentage, runs
 * modificaPrezzi, calls aggiorna and accepts.
 */
#include "catalogue/ui/frmvariaprezzi.h"

#include "catalogue/prezzi.h"
#include "catalogue/ui/listinibox.h"
#include "catalogue/ui/variazionebox.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mx {

frmVariaPrezzi::frmVariaPrezzi(Database& db, const QString& reparto, int listino, std::function<void()> aggiorna,
                               QWidget* parent)
    : QDialog(parent), m_db(db), m_reparto(reparto), m_aggiorna(std::move(aggiorna))
{
    setObjectName(QStringLiteral("frmVariaPrezzi"));
    ImpostaForm(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Mercatix - Variazione prezzi")));
    setModal(true);
    auto* root = new QVBoxLayout(this);
    auto* label1 = new QLabel(QStringLiteral("Saranno modificati i prezzi di listino (ed opzionalmente le offerte) "
                                             "degli articoli di un reparto o dell'intero negozio."));
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setWordWrap(true);
    root->addWidget(label1);

    auto* listini = new QGroupBox(QStringLiteral("Listini"));
    auto* grid = new QGridLayout(listini);
    creaCaselleListini(grid, 0, m_chkListino);
    root->addWidget(listini);

    auto* estensione = new QGroupBox(QStringLiteral("Estensione modifiche"));
    auto* est = new QVBoxLayout(estensione);
    est->addWidget(new QLabel(QStringLiteral("Modifica i prezzi di listino degli articoli:")));
    // Option 0 keeps the change to m_reparto, and option 1 covers every department. The two are
    // exclusive because they share a parent.
    m_optEstensione[0] = new QRadioButton(QStringLiteral("del solo reparto selezionato"));
    m_optEstensione[1] = new QRadioButton(QStringLiteral("di tutti i reparti"));
    for (int i = 0; i < 2; ++i) {
        m_optEstensione[i]->setObjectName(QStringLiteral("optEstensione_%1").arg(i));
        est->addWidget(m_optEstensione[i]);
    }
    // The default is the selected department only.
    m_optEstensione[0]->setChecked(true);
    m_chkOfferte = new QCheckBox(QStringLiteral("Modifica anche il prezzo delle offerte"));
    m_chkOfferte->setObjectName(QStringLiteral("chkOfferte"));
    m_chkVarianti = new QCheckBox(QStringLiteral("Modifica anche il prezzo delle varianti"));
    m_chkVarianti->setObjectName(QStringLiteral("chkVarianti"));
    est->addWidget(m_chkOfferte);
    est->addWidget(m_chkVarianti);
    root->addWidget(estensione);

    auto* variazione = new QGroupBox(QStringLiteral("Variazione"));
    auto* var = new QVBoxLayout(variazione);
    m_chkTondi = new QCheckBox(QStringLiteral("Prezzi tondi (arrotonda ed elimina i decimali)"));
    m_chkTondi->setObjectName(QStringLiteral("chkTondi"));
    var->addWidget(m_chkTondi);
    var->addLayout(creaRigaVariazione(m_cboVariazione));
    root->addWidget(variazione);

    auto* row = new QHBoxLayout;
    QPushButton* cmdOK = creaPulsanti(this, row);
    root->addLayout(row);
    connect(cmdOK, &QPushButton::clicked, this, [this] { ModificaPrezzi(); });

    // No department, or the root of the tree: the whole shop.
    if (m_reparto.isEmpty() || m_reparto == QLatin1String("###")) {
        // Clearing the name keeps the root's "###" out of the scelta. Checking option 1 unchecks
        // option 0, and disabling option 0 stops the user from choosing it.
        m_reparto.clear();
        m_optEstensione[1]->setChecked(true);
        m_optEstensione[0]->setEnabled(false);
    }
    // A list number outside 1..10 ticks nothing. Example: 3 ticks chkListino_2.
    if (listino >= 1 && listino <= 10)
        m_chkListino[listino - 1]->setChecked(true);
}

void frmVariaPrezzi::ModificaPrezzi()
{
    SceltaVariazione scelta;
    // With option 1 checked, scelta.reparto keeps its default value.
    if (m_optEstensione[0]->isChecked())
        scelta.reparto = m_reparto;
    for (int i = 0; i < 10; ++i)
        if (m_chkListino[i]->isChecked())
            scelta.listini << i + 1;
    scelta.offerte = m_chkOfferte->isChecked();
    scelta.varianti = m_chkVarianti->isChecked();
    scelta.tondi = m_chkTondi->isChecked();

    AnalisiVarianti analisi;
    // The option values are read before the percentage is checked. A failed read, or any answer
    // but Yes to the warnings, rejects the dialog and changes nothing.
    if (scelta.varianti) {
        bool letta = eseguiVariazione([&] { analisi = analizzaVarianti(m_db, scelta); },
                                      QStringLiteral("Impossibile leggere le varianti: nessun prezzo è stato modificato."));
        if (!letta) {
            reject();
            return;
        }
        if (!analisi.avvisi.isEmpty()
            && MsgBox(domandaVarianti(analisi.avvisi), MsgIcon::Question, MsgButtons::YesNo, 1) != MsgResult::Yes) {
            reject();
            return;
        }
    }
    const std::optional<float> v = leggiPercentuale(m_cboVariazione->currentText());
    // An unreadable or out-of-range percentage shows a message and leaves the dialog open. The
    // next OK reads the option values again.
    if (!v || !percentualeValida(*v)) {
        MsgBox(kPercentualeNonValida, MsgIcon::Exclamation);
        return;
    }
    scelta.fattore = fattoreVariazione(*v);
    // analisi.opzioni keeps its default when option values were not asked for.
    eseguiVariazione([&] { modificaPrezzi(m_db, scelta, analisi.opzioni); },
                     QStringLiteral("Variazione dei prezzi non eseguita: nessun prezzo è stato modificato."));
    if (m_aggiorna)
        m_aggiorna();
    accept();
}

} // namespace mx
