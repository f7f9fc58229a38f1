/*
 * Builds and runs the dialog that looks for unused pictures and deletes the chosen ones. The
 * constructor loads the folder's picture names into the hidden list File, which only stores the
 * candidates. showEvent defers Form_Activate through a zero timer, and Form_Activate passes those
 * names, with the database, to immaginiInutilizzate through ControllaFiles; the returned names
 * fill lstFiles. The list and its buttons stay disabled until that search returns something. A
 * click in lstFiles previews the picture from the folder, and Elimina deletes the selected names
 * through eliminaImmagini, reports the outcome and accepts the dialog.
 */
#include "catalogue/ui/frmpulisciimmagini.h"

#include "catalogue/pictures.h"
#include "catalogue/ui/picturebox.h"
#include "catalogue/unusedpictures.h"
#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace mx {

namespace {

// Makes a button with autoDefault off, so Enter never presses it, with an object name for lookups,
// and at least as wide as its caption plus 24 pixels of margin.
QPushButton* pulsante(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + 24);
    return b;
}

} // namespace

frmPulisciImmagini::frmPulisciImmagini(QString cartellaImmagini, Database& db, QWidget* parent)
    : QDialog(parent), m_cartella(std::move(cartellaImmagini)), m_db(db)
{
    setObjectName(QStringLiteral("frmPulisciImmagini"));
    setWindowTitle(TitoloFinestra(QStringLiteral("Mercatix - Eliminazione immagini non più utilizzate")));
    setModal(true);
    ImpostaForm(this);

    auto* main = new QVBoxLayout(this);
    m_file = new QListWidget(this);
    m_file->setObjectName(QStringLiteral("File"));
    // File is never shown: it only holds the folder's picture names, which ControllaFiles reads
    // back as the candidates and whose count sizes the progress bar.
    m_file->hide();
    m_file->addItems(elencoImmagini(m_cartella));

    auto* ricerca = new QGroupBox(QStringLiteral("Ricerca immagini non più utilizzate"), this);
    auto* r = new QVBoxLayout(ricerca);
    m_progress = new QProgressBar(ricerca);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setTextVisible(false);
    m_progress->setValue(0);
    m_lblProg = new QLabel(QStringLiteral("Ricerca in corso..."), ricerca);
    m_lblProg->setObjectName(QStringLiteral("lblProg"));
    m_lblProg->setWordWrap(true);
    r->addWidget(m_progress);
    r->addWidget(m_lblProg);
    main->addWidget(ricerca);

    auto* middle = new QHBoxLayout;
    auto* trovate = new QGroupBox(QStringLiteral("Immagini non più utilizzate"), this);
    auto* t = new QGridLayout(trovate);
    t->addWidget(new QLabel(QStringLiteral("Selezionare le immagini che si desidera rimuovere:"), trovate), 0, 0, 1, 3);
    m_lstFiles = new QListWidget(trovate);
    m_lstFiles->setObjectName(QStringLiteral("lstFiles"));
    // ExtendedSelection lets several names be picked with Shift and Ctrl; cmdElimina_Click deletes
    // every selected one, not just the current item.
    m_lstFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lstFiles->setMinimumSize(220, 200);
    t->addWidget(m_lstFiles, 1, 0, 1, 3);
    m_tutti = pulsante(QStringLiteral("Seleziona tutti"), QStringLiteral("cmdTutti"), trovate);
    m_nessuno = pulsante(QStringLiteral("Deseleziona tutti"), QStringLiteral("cmdNessuno"), trovate);
    m_elimina = pulsante(QStringLiteral("Elimina"), QStringLiteral("cmdElimina"), trovate);
    t->addWidget(m_tutti, 2, 0);
    t->addWidget(m_nessuno, 2, 1);
    t->addWidget(m_elimina, 2, 2);
    middle->addWidget(trovate, 1);
    auto* anteprima = new QVBoxLayout;
    anteprima->addWidget(new QLabel(QStringLiteral("Anteprima:"), this));
    QWidget* box = riquadroImmagine(this, QStringLiteral("picImmagine"), QStringLiteral("imgImmagine"), QSize(200, 200));
    // The preview label is found by the object name given to riquadroImmagine just above, so the
    // two strings must stay the same.
    m_imgImmagine = box->findChild<QLabel*>(QStringLiteral("imgImmagine"));
    anteprima->addWidget(box);
    anteprima->addStretch();
    middle->addLayout(anteprima);
    main->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* annulla = pulsante(QStringLiteral("Annulla"), QStringLiteral("cmdAnnulla"), this);
    auto* help = pulsante(QStringLiteral("?"), QStringLiteral("cmdHelp"), this);
    help->setFixedWidth(help->fontMetrics().horizontalAdvance(QStringLiteral("?")) + 24);
    buttons->addWidget(annulla);
    buttons->addWidget(help);
    main->addLayout(buttons);

    // Called only after the three buttons exist, because abilitaElenco disables them and lstFiles
    // by pointer.
    abilitaElenco(false);
    connect(m_tutti, &QPushButton::clicked, this, [this] { cmdTutti_Click(); });
    connect(m_nessuno, &QPushButton::clicked, this, [this] { cmdNessuno_Click(); });
    connect(m_elimina, &QPushButton::clicked, this, [this] { cmdElimina_Click(); });
    connect(m_lstFiles, &QListWidget::itemClicked, this, [this] { lstFiles_Click(); });
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { emit guida(helpTopic()); });
    // Every child created so far, the hidden File list included, gets the filter, so F1 reaches
    // eventFilter whichever widget has focus; widgets added after this loop would not.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// The list and its buttons: disabled (with the button-face colour) until something is found.
void frmPulisciImmagini::abilitaElenco(bool enabled)
{
    QPalette pal = m_lstFiles->palette();
    pal.setColor(QPalette::Base, enabled ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
    m_lstFiles->setPalette(pal);
    for (QWidget* w : { static_cast<QWidget*>(m_lstFiles), static_cast<QWidget*>(m_tutti),
                        static_cast<QWidget*>(m_nessuno), static_cast<QWidget*>(m_elimina) })
        w->setEnabled(enabled);
}

// Each show queues another Form_Activate, so showing the dialog again after hiding it relies on
// m_cercato to make that call return at once.
void frmPulisciImmagini::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The search runs once the window is on screen.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmPulisciImmagini::Form_Activate()
{
    if (m_cercato)
        return;
    // The flag is set before any work, so a call re-entered through the processEvents below cannot
    // start a second search.
    m_cercato = true;
    if (m_file->count() == 0) {
        // With no pictures at all the bar is filled as 1 of 1, so it reads as finished, and the
        // list stays disabled.
        m_progress->setMaximum(1);
        m_progress->setValue(1);
        m_lblProg->setText(QStringLiteral("Ricerca terminata: non sono state trovate immagini"));
        return;
    }
    m_progress->setMaximum(m_file->count());
    // The label and the empty bar are drawn before ControllaFiles runs the search inside this
    // call.
    repaint();
    QApplication::processEvents();
    if (!ControllaFiles()) {
        // The error has already been reported, so the dialog just closes as if cancelled.
        reject();
        return;
    }
    if (m_lstFiles->count() == 0) {
        m_lblProg->setText(QStringLiteral("Ricerca terminata: non sono state trovate immagini inutilizzate"));
        return;
    }
    abilitaElenco(true);
    // With 7 names found the label ends in "sono state trovate 7 immagini inutilizzate".
    m_lblProg->setText(QStringLiteral("Ricerca terminata: sono state trovate %1 immagini inutilizzate")
                           .arg(m_lstFiles->count()));
}

bool frmPulisciImmagini::ControllaFiles()
{
    QStringList candidates;
    for (int i = 0; i < m_file->count(); ++i)
        candidates << m_file->item(i)->text();
    try {
        // The progress bar repaints itself when its value shows a change.
        m_lstFiles->addItems(immaginiInutilizzate(m_db, candidates, [this](int examined) {
            // Counts above the maximum, the number of candidates, are ignored: with 40 candidates
            // a count of 41 leaves the bar at its last value.
            if (examined <= m_progress->maximum())
                m_progress->setValue(examined);
        }));
    } catch (const DbError& e) {
        m_lstFiles->clear();
        // The message puts the error's kind name and its text on the line after the fixed heading.
        MsgBox(QStringLiteral("Si è verificato un errore:\n") + DbError::kindName(e.kind()) + QLatin1Char(' ')
                   + e.message(),
               MsgIcon::Critical);
        return false;
    }
    return true;
}

// Returns what mostraNelRiquadro returns for the image caricaImmagine loads from path;
// lstFiles_Click ignores that result.
bool frmPulisciImmagini::MostraAnteprima(const QString& path) { return mostraNelRiquadro(m_imgImmagine, caricaImmagine(path)); }

void frmPulisciImmagini::lstFiles_Click()
{
    // The null check covers a click that leaves no current item; nothing is previewed then.
    if (QListWidgetItem* item = m_lstFiles->currentItem())
        MostraAnteprima(joinPath(m_cartella, item->text()));
}

void frmPulisciImmagini::cmdTutti_Click()
{
    m_lstFiles->selectAll();
    // Dropping the current row with NoUpdate keeps the selection just made and leaves no item
    // marked as current.
    m_lstFiles->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void frmPulisciImmagini::cmdNessuno_Click()
{
    m_lstFiles->clearSelection();
    m_lstFiles->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
}

void frmPulisciImmagini::cmdElimina_Click()
{
    QStringList selected;
    // Names are gathered in list order from each item's selection flag, so the count and the
    // deletion cover exactly what is highlighted.
    for (int i = 0; i < m_lstFiles->count(); ++i)
        if (m_lstFiles->item(i)->isSelected())
            selected << m_lstFiles->item(i)->text();
    if (selected.isEmpty()) {
        MsgBox(QStringLiteral("Non è stato selezionato alcun file"), MsgIcon::Information);
        return;
    }
    // The question shows the number selected, such as "Saranno cancellati 3 file. Procedere?"; any
    // answer but Yes leaves the dialog open and the list unchanged.
    if (MsgBox(QStringLiteral("Saranno cancellati %1 file. Procedere?").arg(selected.size()), MsgIcon::Question,
               MsgButtons::YesNo, 1)
        != MsgResult::Yes)
        return;
    // eliminaImmagini returns the names it could not delete: with 5 selected and 1 returned the
    // message reads "4 file cancellati" and then names that one file.
    const QStringList kept = eliminaImmagini(m_cartella, selected);
    // The count is of the files really deleted; those that were not are named.
    const QString done = QStringLiteral("%1 file cancellati").arg(selected.size() - kept.size());
    if (kept.isEmpty())
        MsgBox(done, MsgIcon::Information);
    else
        MsgBox(done + QStringLiteral("\n\nNon è stato possibile cancellare:\n") + kept.join(QLatin1Char('\n')),
               MsgIcon::Exclamation);
    // The dialog closes after any deletion, even a partial one, so the list never goes on showing
    // names already removed.
    accept();
}

bool frmPulisciImmagini::eventFilter(QObject* watched, QEvent* event)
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
