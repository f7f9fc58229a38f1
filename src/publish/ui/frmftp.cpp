#include "publish/ui/frmftp.h"

#include "platform/sysservices.h"
#include "publish/ui/frmupdate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mx {

frmFTP::frmFTP(PublishInputs inputs, QWidget* parent)
    : QDialog(parent)
    , m_run(std::move(inputs), this)
{
    setObjectName(QStringLiteral("frmFTP"));
    setWindowTitle(QStringLiteral("Mercatix - FTP"));
    setModal(true);
    ImpostaForm(this);

    auto* main = new QVBoxLayout(this);
    auto* frame1 = new QGroupBox(QStringLiteral("Operazioni in corso"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QVBoxLayout(frame1);
    m_bar = new QProgressBar(frame1);
    m_bar->setObjectName(QStringLiteral("barAggiornamento"));
    m_bar->setTextVisible(false);
    m_lblFile = new QLabel(frame1);
    m_lblFile->setObjectName(QStringLiteral("lblFile"));
    m_lblFile->setMinimumWidth(440);
    f1->addWidget(m_bar);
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
    m_txtLog->setMinimumHeight(160);
    f4->addWidget(label1, 0, 0);
    f4->addWidget(m_txtLogFile, 0, 1);
    f4->addWidget(m_txtLog, 1, 0, 1, 2);
    main->addWidget(frame4);

    m_cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    m_cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    m_cmdAnnulla->setAutoDefault(false);
    main->addWidget(m_cmdAnnulla, 0, Qt::AlignRight);
    connect(m_cmdAnnulla, &QPushButton::clicked, this, &frmFTP::cmdAnnulla_Click);

    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(1000);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &frmFTP::Timer1_Timer);

    // The database upload is shown as its own window over this one.
    m_run.steps().databaseUpload = [this] {
        const UpdateDbInputs in = m_run.inputs().database;
        frmUpdate update(in, this);
        update.exec();
        return update.tag();
    };
    m_run.load();
}

frmFTP::~frmFTP()
{
    if (m_cursor)
        QApplication::restoreOverrideCursor();
}

void frmFTP::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (!m_run.avviato() && !m_run.annullato() && !m_timer.isActive())
        m_timer.start();
}

void frmFTP::Timer1_Timer()
{
    if (m_run.avviato())
        return;
    m_timer.stop();
    m_running = true;
    repaint();
    m_result = m_run.run();
    m_running = false;
    HideForm();
}

void frmFTP::HideForm()
{
    m_timer.stop();
    if (m_running)
        return; // the job ends at its next look and closes the window then
    done(QDialog::Rejected);
}

void frmFTP::annulla()
{
    m_run.cancel();
    HideForm();
}

void frmFTP::cmdAnnulla_Click()
{
    m_cmdAnnulla->setEnabled(false);
    if (!m_cursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
    annulla();
}

void frmFTP::reject() { annulla(); }

void frmFTP::closeEvent(QCloseEvent* event)
{
    // A close asked from outside (the close box) works as Annulla, the button staying as it is;
    // the window closes itself through done() once the job has returned.
    event->ignore();
    annulla();
}

void frmFTP::setCaption(const QString& caption) { setWindowTitle(caption); }

void frmFTP::setLogFile(const QString& path) { m_txtLogFile->setText(path); }

void frmFTP::setStatus(const QString& text)
{
    m_lblFile->setText(text);
    m_lblFile->repaint();
}

void frmFTP::setProgress(int value, int max)
{
    m_bar->setMaximum(qMax(1, max));
    m_bar->setValue(qBound(0, value, qMax(1, max)));
}

void frmFTP::appendLog(const QString& line)
{
    QString text = m_txtLog->toPlainText() + line;
    if (text.size() > UploadFtp::kScreenLog)
        text = text.right(UploadFtp::kScreenLog);
    m_txtLog->setPlainText(text);
    // The caret stays at the end of the log.
    m_txtLog->moveCursor(QTextCursor::End);
    m_txtLog->verticalScrollBar()->setValue(m_txtLog->verticalScrollBar()->maximum());
}

} // namespace mx
