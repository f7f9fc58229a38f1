/*
 * A base window for FTP jobs. It builds the progress frame, the log frame and Annulla, and it runs
 * a subclass's job exactly once. The first paint arms a single-shot one-second Timer1, whose tick
 * calls esegui() inside the handler. Cancels from Annulla, Esc or the close box all reach
 * annulla(), which calls annullaJob() and then HideForm(). While esegui() is running, m_running
 * keeps HideForm from closing the window; once esegui() returns, HideForm runs fineJob() and
 * done().
 */
#include "publish/ui/ftpjobwindow.h"

#include "platform/pump.h"
#include "platform/sysservices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mx {

FtpJobWindow::FtpJobWindow(const QString& name, const QString& caption, QWidget* progress, bool logFirst,
                           QWidget* parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    ImpostaForm(this);

    auto* main = new QVBoxLayout(this);
    auto* frame1 = new QGroupBox(QStringLiteral("Operazioni in corso"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QVBoxLayout(frame1);
    // The caller's progress widget is reparented into the frame before it goes into the frame's
    // layout.
    progress->setParent(frame1);
    m_lblFile = new QLabel(frame1);
    m_lblFile->setObjectName(QStringLiteral("lblFile"));
    m_lblFile->setMinimumWidth(440);
    f1->addWidget(progress);
    f1->addWidget(m_lblFile);
    main->addWidget(frame1);

    auto* frame4 = new QGroupBox(QStringLiteral("Log"), this);
    frame4->setObjectName(QStringLiteral("Frame4"));
    auto* f4 = new QGridLayout(frame4);
    auto* label1 = new QLabel(QStringLiteral("Percorso del file di log:"), frame4);
    label1->setObjectName(QStringLiteral("Label1"));
    m_txtLogFile = new QLineEdit(frame4);
    m_txtLogFile->setObjectName(QStringLiteral("txtLogFile"));
    m_txtLogFile->setReadOnly(true);
    m_txtLog = new QPlainTextEdit(frame4);
    m_txtLog->setObjectName(QStringLiteral("txtLog"));
    m_txtLog->setReadOnly(true);
    m_txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtLog->setMinimumHeight(160);
    // With logFirst the log takes row 0 and the path row 1; without it, the path is in row 0 and
    // the log in row 1.
    const int pathRow = logFirst ? 1 : 0;
    f4->addWidget(label1, pathRow, 0);
    f4->addWidget(m_txtLogFile, pathRow, 1);
    f4->addWidget(m_txtLog, 1 - pathRow, 0, 1, 2);
    main->addWidget(frame4);

    m_cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    m_cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // Without auto-default, Annulla does not become the default button when it has the focus, so
    // Enter does not press it.
    m_cmdAnnulla->setAutoDefault(false);
    main->addWidget(m_cmdAnnulla, 0, Qt::AlignRight);
    connect(m_cmdAnnulla, &QPushButton::clicked, this, &FtpJobWindow::cmdAnnulla_Click);

    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(1000);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FtpJobWindow::Timer1_Timer);
}

FtpJobWindow::~FtpJobWindow()
{
    // The wait cursor is pushed at most once, guarded by m_cursor, so one restore balances it.
    if (m_cursor)
        QApplication::restoreOverrideCursor();
}

void FtpJobWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The isActive check keeps later repaints from restarting the countdown. Nothing is armed
    // after a start or a cancel.
    if (!m_avviato && !jobAnnullato() && !m_timer.isActive())
        m_timer.start();
}

void FtpJobWindow::Timer1_Timer()
{
    if (m_avviato)
        return;
    m_timer.stop();
    m_avviato = true;
    // Events already queued, such as a cancel click, are handled before the job begins.
    pump();
    if (jobAnnullato())
        return; // cancelled meanwhile: the window has closed
    repaint();
    m_running = true;
    esegui();
    m_running = false;
    // Now m_running is false, so HideForm completes the close.
    HideForm();
}

void FtpJobWindow::HideForm()
{
    m_timer.stop();
    if (m_running)
        return; // the job stops at its next look and the window closes then
    fineJob();
    // The window always ends with Rejected; whether the job succeeded is left to the subclass.
    done(QDialog::Rejected);
}

void FtpJobWindow::annulla()
{
    annullaJob();
    HideForm();
}

void FtpJobWindow::cmdAnnulla_Click()
{
    m_cmdAnnulla->setEnabled(false);
    if (!m_cursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
    annulla();
}

void FtpJobWindow::reject() { annulla(); }

void FtpJobWindow::closeEvent(QCloseEvent* event)
{
    // A close asked from outside (the close box) works as Annulla, the button staying as it is;
    // the window closes itself through done() once the job has returned.
    event->ignore();
    annulla();
}

void FtpJobWindow::setCaption(const QString& caption) { setWindowTitle(caption); }

void FtpJobWindow::setLogFile(const QString& path) { m_txtLogFile->setText(path); }

void FtpJobWindow::setStatus(const QString& text)
{
    m_lblFile->setText(text);
    m_lblFile->repaint();
}

void FtpJobWindow::appendLog(const QString& line)
{
    QString text = m_txtLog->toPlainText() + line;
    // Only the newest kScreenLog characters stay; the oldest are cut from the front.
    if (text.size() > UploadFtp::kScreenLog)
        text = text.right(UploadFtp::kScreenLog);
    m_txtLog->setPlainText(text);
    // The caret stays at the end of the log: the newest lines are in view.
    m_txtLog->moveCursor(QTextCursor::End);
    // Scrolling to the maximum keeps the last line visible even when the caret move alone does not
    // scroll.
    m_txtLog->verticalScrollBar()->setValue(m_txtLog->verticalScrollBar()->maximum());
}

} // namespace mx
