/*
 * Shows a Gestix import's progress and, for multi-company editions, a company chooser in the same
 * window; ProgressoGXFinestra drives that window for the import code. form() loads the window on
 * first use. scegliAzienda fills the chooser, runs it modally and switches back to the progress
 * lines. MostraProgresso shows the window without blocking and hides the main window; each
 * impostaFase restarts the bar for a new phase; AvanzaProgresso moves it and lets events run.
 * ChiudiProgresso deletes the window and shows the main window again; because m_form is a
 * QPointer, it becomes null after the delete, and the next form() builds a fresh window.
 */
#include "import/ui/frmimportagxprog.h"

#include "platform/pump.h"
#include "platform/sysservices.h"
#include "platform/ui/windowservices.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace mx {

namespace {

// The client area as designed: 5760 by 1440 twips.
constexpr int kLarghezza = 384;
constexpr int kAltezza = 96;

// adjustSize first, so rect() already has the final size when the window's centre is put on the
// centre of the primary screen's available area; with no screen it stays where it is.
void alCentro(QWidget* w)
{
    w->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
}

} // namespace

frmImportaGXProg::frmImportaGXProg(bool multi, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(multi ? QStringLiteral("frmImportaGXMAProg") : QStringLiteral("frmImportaGXProg"));
    setWindowTitle(QStringLiteral("Mercatix - Importazione da Gestix"));
    ImpostaForm(this);
    // Undone by the destructor's EnableCloseMenu, which runs whenever the window is deleted.
    DisableCloseMenu(this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 16);
    // With a fixed size constraint the window follows the layout's size hint, so it shrinks or
    // grows when mostraScelta swaps the two panels.
    root->setSizeConstraint(QLayout::SetFixedSize);

    m_progresso = new QWidget(this);
    m_progresso->setObjectName(QStringLiteral("fraProgresso"));
    // 384 - 32 by 96 - 32, that is 352 by 64 pixels: the designed client area less the 16-pixel
    // margins on each side.
    m_progresso->setMinimumSize(kLarghezza - 32, kAltezza - 32);
    auto* v = new QVBoxLayout(m_progresso);
    v->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        m_lblProg[size_t(i)] = new QLabel(i == 0 ? QStringLiteral("Importazione in corso...") : QString(), m_progresso);
        m_lblProg[size_t(i)]->setObjectName(QStringLiteral("lblProg_%1").arg(i));
        v->addWidget(m_lblProg[size_t(i)]);
    }
    m_barProg = new QProgressBar(m_progresso);
    m_barProg->setObjectName(QStringLiteral("barProg"));
    // 0 to 100 only until the first impostaFase sets the phase's own range.
    m_barProg->setRange(0, 100);
    m_barProg->setValue(0);
    m_barProg->setTextVisible(false);
    v->addWidget(m_barProg);
    root->addWidget(m_progresso);

    if (multi) {
        m_picSelect = new QWidget(this);
        m_picSelect->setObjectName(QStringLiteral("picSelect"));
        m_picSelect->setMinimumSize(kLarghezza - 32, kAltezza - 32);
        auto* g = new QGridLayout(m_picSelect);
        g->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QStringLiteral("Selezionare l'azienda da cui importare:"), m_picSelect);
        label->setObjectName(QStringLiteral("Label1"));
        m_cboSelect = new QComboBox(m_picSelect);
        m_cboSelect->setObjectName(QStringLiteral("cboSelect"));
        auto* ok = new QPushButton(QStringLiteral("OK"), m_picSelect);
        ok->setObjectName(QStringLiteral("cmdOK"));
        ok->setDefault(true);
        auto* annulla = new QPushButton(QStringLiteral("Annulla"), m_picSelect);
        annulla->setObjectName(QStringLiteral("cmdAnnulla"));
        // Without auto-default, Enter while Annulla has focus still triggers OK, the default
        // button.
        annulla->setAutoDefault(false);
        g->addWidget(label, 0, 0);
        g->addWidget(m_cboSelect, 1, 0);
        g->addWidget(ok, 0, 1);
        g->addWidget(annulla, 1, 1);
        g->setColumnStretch(0, 1);
        g->setRowStretch(2, 1);
        setTabOrder(m_cboSelect, ok);
        setTabOrder(ok, annulla);
        root->addWidget(m_picSelect);
        connect(ok, &QPushButton::clicked, this, &frmImportaGXProg::cmdOK_Click);
        connect(annulla, &QPushButton::clicked, this, &frmImportaGXProg::cmdAnnulla_Click);
        // The multi-company window opens on the chooser, as designed.
        mostraScelta(true);
    }
}

frmImportaGXProg::~frmImportaGXProg() { EnableCloseMenu(this); }

void frmImportaGXProg::mostraScelta(bool visible)
{
    // The single-company window has no chooser, so the call does nothing there and the progress
    // lines stay visible.
    if (!m_picSelect)
        return;
    m_picSelect->setVisible(visible);
    m_progresso->setVisible(!visible);
}

void frmImportaGXProg::cmdOK_Click()
{
    // Without a selected line the reply stays as it was.
    if (m_cboSelect->currentIndex() >= 0)
        m_tag = QString::number(m_cboSelect->currentData().toInt());
    hide();
}

void frmImportaGXProg::cmdAnnulla_Click() { hide(); }

void frmImportaGXProg::reject() {}

// ---------------------------------------------------------------- the procedures

ProgressoGXFinestra::ProgressoGXFinestra(bool multi, std::function<void(bool)> principale)
    : m_multi(multi)
    , m_principale(std::move(principale))
{
}

// Deletes the window if it is still loaded; after ChiudiProgresso or scaricaFinestra the QPointer
// is null and deleting null does nothing.
ProgressoGXFinestra::~ProgressoGXFinestra() { delete m_form; }

frmImportaGXProg& ProgressoGXFinestra::form()
{
    if (!m_form)
        m_form = new frmImportaGXProg(m_multi);
    return *m_form;
}

QString ProgressoGXFinestra::scegliAzienda(const QList<AziendaGX>& aziende)
{
    frmImportaGXProg& f = form();
    // Each company's name is the visible text and its id is the item data that cmdOK_Click answers
    // with.
    for (const AziendaGX& a : aziende)
        f.cboSelect()->addItem(a.nome, a.id);
    // Preselects the first company so OK has an answer straight away; with no companies the list
    // stays empty and OK leaves the reply unchanged.
    if (f.cboSelect()->count() > 0)
        f.cboSelect()->setCurrentIndex(0);
    f.mostraScelta(true);
    alCentro(&f);
    // Blocks until OK or Annulla hides the window; Escape does nothing because reject() is empty.
    f.exec();
    // Switches back to the progress lines so the same window can serve the import after the
    // choice.
    f.mostraScelta(false);
    return f.tag();
}

void ProgressoGXFinestra::scaricaFinestra() { delete m_form; }

void ProgressoGXFinestra::MostraProgresso()
{
    frmImportaGXProg& f = form();
    f.mostraScelta(false);
    alCentro(&f);
    // show(), not exec(): the import keeps running in the caller and updates the window through
    // impostaFase and AvanzaProgresso.
    f.show();
    if (m_principale)
        m_principale(false);
}

void ProgressoGXFinestra::impostaFase(const QString& testo, int massimo)
{
    frmImportaGXProg& f = form();
    // Each phase has its own range and restarts from 0, and its text replaces the first line.
    f.barProg()->setRange(0, massimo);
    f.barProg()->setValue(0);
    f.lblProg(0)->setText(testo);
}

void ProgressoGXFinestra::AvanzaProgresso(qint32 conteggio)
{
    frmImportaGXProg& f = form();
    // The bar takes no value beyond its maximum; the counter shows it all the same.
    f.barProg()->setValue(conteggio);
    f.lblProg(1)->setText(QString::number(conteggio));
    // The pump lets queued events run so the window repaints while the import is busy.
    m_pump();
}

void ProgressoGXFinestra::ChiudiProgresso()
{
    // form() loads the window if it was never loaded, so a window is always deleted here, its
    // destructor runs EnableCloseMenu, and only then is the main window shown again.
    form();
    delete m_form;
    if (m_principale)
        m_principale(true);
}

} // namespace mx
