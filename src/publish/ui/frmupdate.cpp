/*
 * A modal window that runs one UpdateDb job and shows its progress. The constructor lays out the
 * labels, the read-only answers box, the progress strip and the one-second Timer1. The job's
 * responseLine signal feeds the answers box, and its busy signal starts and stops the strip.
 * Timer1's first tick runs the job inside the handler, and the job pumps events meanwhile. So
 * cmdAnnulla_Click can run during the job, cancel it and close the window with an empty tag;
 * Timer1_Timer then sees cancelled() and leaves the result as it is.
 */
#include "publish/ui/frmupdate.h"

#include "platform/interaction.h"
#include "platform/ui/windowservices.h"
#include "publish/ui/barstrip.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace mx {

namespace {

// The window's sizes are given in twips: 15 twips are one pixel at 96 dots per inch.
constexpr int px(int twips) { return twips / 15; }

// The object names run Label1_0 to Label1_4 by index, not by grid row: index 3 sits in row 2, 4 in
// row 3 and 2 in row 4.
QLabel* label(QWidget* parent, int index, const QString& text, bool bold)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("Label1_%1").arg(index));
    l->setWordWrap(true);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

frmUpdate::frmUpdate(const UpdateDbInputs& inputs, QWidget* parent)
    : QDialog(parent)
    , m_job(new UpdateDb(inputs, this))
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Mercatix - Aggiornamento database"));
    setModal(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label(this, 0, QStringLiteral("E' in corso l'aggiornamento del database."), true), 0, 0);
    m_cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    m_cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    grid->addWidget(m_cmdAnnulla, 0, 1, Qt::AlignTop | Qt::AlignRight);
    grid->addWidget(label(this, 1, QStringLiteral("Questa operazione può richiedere diversi minuti, nel corso dei quali il programma "
                                                  "attende una risposta dal server e può sembrare bloccato."), false),
                    1, 0, 1, 2);
    grid->addWidget(label(this, 3, QStringLiteral("Il tempo impiegato dipende dalle dimensioni del negozio e dalla velocità del "
                                                  "server; la velocità della connessione ad Internet influisce solo marginalmente."),
                          false),
                    2, 0, 1, 2);
    grid->addWidget(label(this, 4, QStringLiteral("Non interrompere l'aggiornamento se non è indispensabile."), true), 3, 0, 1, 2);
    grid->addWidget(label(this, 2, QStringLiteral("Risposte del server:"), false), 4, 0, 1, 2);

    m_txtResponse = new QPlainTextEdit(this);
    m_txtResponse->setObjectName(QStringLiteral("txtResponse"));
    m_txtResponse->setReadOnly(true);
    m_txtResponse->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_txtResponse->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->addWidget(m_txtResponse, 5, 0, 1, 2);

    m_picture1 = new BarStrip(this);
    // 4815 twips are 321 pixels.
    m_picture1->setFixedWidth(px(4815));
    m_picture1->setFocusPolicy(Qt::StrongFocus);
    grid->addWidget(m_picture1, 6, 0, 1, 2, Qt::AlignLeft);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer is not single-shot: Timer1_Timer stops it first, so the job starts only once.
    m_timer1->setInterval(1000);

    connect(m_timer1, &QTimer::timeout, this, &frmUpdate::Timer1_Timer);
    connect(m_cmdAnnulla, &QPushButton::clicked, this, &frmUpdate::cmdAnnulla_Click);
    connect(m_job, &UpdateDb::responseLine, this, &frmUpdate::appendResponse);
    connect(m_job, &UpdateDb::busy, this, [this](bool running) {
        if (running)
            m_picture1->start();
        else
            m_picture1->stop();
    });
    // The button passes the keyboard focus on to the progress strip.
    m_cmdAnnulla->installEventFilter(this);

    // Form_Load
    DisableCloseMenu(this);
    // The first tick comes a second after construction, giving the window time to show before the
    // blocking job begins.
    m_timer1->start();
}

// This undoes the DisableCloseMenu call made in the constructor.
frmUpdate::~frmUpdate() { EnableCloseMenu(this); }

bool frmUpdate::eventFilter(QObject* watched, QEvent* event)
{
    // The button never keeps the keyboard focus: whenever it gets it, the strip takes it over.
    // Clicks still reach the button.
    if (watched == m_cmdAnnulla && event->type() == QEvent::FocusIn)
        m_picture1->setFocus();
    return QDialog::eventFilter(watched, event);
}

void frmUpdate::appendResponse(const QString& block)
{
    // The whole text is rebuilt each time, and every CR LF, old or new, becomes a single line
    // feed.
    QString text = m_txtResponse->toPlainText() + block;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_txtResponse->setPlainText(text);
    // Drawn at once, since the job is still running inside the timer handler.
    m_txtResponse->repaint();
}

void frmUpdate::Timer1_Timer()
{
    m_timer1->stop();
    // m_running tells cmdAnnulla_Click whether run() is already on the stack or still has to be
    // called.
    m_running = true;
    const QString reply = m_job->run();
    m_running = false;
    if (m_job->cancelled())
        return; // the cancel has closed the window with the empty reply
    // The reply goes into m_tag before the window ends, so the caller reads tag() after exec
    // returns.
    m_tag = reply;
    hide();
    setResult(QDialog::Accepted);
    done(QDialog::Accepted);
}

void frmUpdate::cmdAnnulla_Click()
{
    Message m;
    m.text = QStringLiteral("Se si annulla l'operazione i dati del negozio online potrebbero essere\r\n"
                            "incoerenti e sarà necessario ripetere al più presto l'aggiornamento.\r\n\r\n"
                            "Si desidera comunque interrompere l'aggiornamento?");
    m.icon = MsgIcon::Exclamation;
    m.buttons = MsgButtons::YesNo;
    m.defaultButton = 1;
    if (ui().message(m) != MsgResult::Yes)
        return;
    // The timer stops first so that a tick still pending cannot start the job after the cancel.
    m_timer1->stop();
    m_job->cancel();
    if (!m_running)
        m_job->run(); // not started yet: nothing is posted, last.mdb goes
    m_tag.clear();
    done(QDialog::Rejected);
}

} // namespace mx
