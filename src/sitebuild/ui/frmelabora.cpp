/*
 * Shows the build's progress in a modal window and runs one build session from it. The first paint
 * starts a one-second timer, and the first tick calls MakePages and stores how the build ended.
 * Annulla, Esc (reject) and a user's close all go through cmdAnnulla_Click, which sets the
 * session's cancel flag and hides the window. The BuildView setters pass caption, range and value
 * to the label and bar. run ties these together for one build.
 */
#include "sitebuild/ui/frmelabora.h"

#include "platform/sysservices.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

frmElabora::frmElabora(ShopState& shop, DataSource& dataGenerale, QWidget* parent, QString programFolder)
    : QDialog(parent), m_session(shop, dataGenerale, this, std::move(programFolder))
{
    setObjectName(QStringLiteral("frmElabora"));
    setWindowTitle(QStringLiteral("Mercatix - Costruzione sito"));
    setModal(true);
    m_label1 = new QLabel(QStringLiteral("Elaborazione in corso..."), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_lblProg = new QLabel(QStringLiteral("Inizializzazione"), this);
    m_lblProg->setObjectName(QStringLiteral("lblProg"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("barElaborazione"));
    m_bar->setTextVisible(false);
    m_cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    m_cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    m_cmdAnnulla->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label1);
    layout->addWidget(m_lblProg);
    layout->addWidget(m_bar);
    layout->addWidget(m_cmdAnnulla, 0, Qt::AlignHCenter);
    setMinimumWidth(380);
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &frmElabora::Timer1_Timer);
    connect(m_cmdAnnulla, &QPushButton::clicked, this, &frmElabora::cmdAnnulla_Click);
    ImpostaForm(this);
}

frmElabora::~frmElabora() = default;

BuildEnd frmElabora::run(ShopState& shop, DataSource& dataGenerale, QWidget* parent)
{
    frmElabora window(shop, dataGenerale, parent);
    window.exec();
    // The result stays nullopt when the timer never fired, as when the user closed the window
    // before the build began, and that counts as Cancelled.
    return window.result().value_or(BuildEnd::Cancelled);
}

void frmElabora::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The build waits for the window to be on screen because the timer starts only here.
    if (!m_timer.isActive())
        m_timer.start();
}

void frmElabora::Timer1_Timer()
{
    // paintEvent starts the timer again whenever it is stopped, so every tick after the first
    // returns here.
    if (m_avviato)
        return;
    m_timer.stop();
    // Set before any events are processed, so a tick handled while the build runs cannot start a
    // second build.
    m_avviato = true;
    // Pending events and a synchronous repaint show the window fully drawn before MakePages holds
    // the thread for the whole build.
    QCoreApplication::processEvents();
    repaint();
    m_result = m_session.MakePages();
}

void frmElabora::cmdAnnulla_Click()
{
    m_session.cancelFlag().cancel();
    hide();
}

void frmElabora::reject()
{
    cmdAnnulla_Click();
}

void frmElabora::closeEvent(QCloseEvent* event)
{
    // Only the user's close (close box, window menu, the system's close keys) asks the build to
    // stop and keeps the window; a close from program code lets the window go.
    if (!event->spontaneous()) {
        event->accept();
        return;
    }
    event->ignore();
    cmdAnnulla_Click();
}

void frmElabora::setProgressCaption(const QString& caption)
{
    m_lblProg->setText(caption);
}

void frmElabora::setProgressRange(int minimum, int maximum)
{
    m_bar->setRange(minimum, maximum);
}

void frmElabora::setProgressValue(int value)
{
    // A value outside the bar's current range is dropped, not clamped.
    if (value >= m_bar->minimum() && value <= m_bar->maximum())
        m_bar->setValue(value);
}

void frmElabora::hideView()
{
    hide();
}

} // namespace mx
