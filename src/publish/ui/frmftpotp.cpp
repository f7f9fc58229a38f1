#include "publish/ui/frmftpotp.h"

#include "platform/pump.h"
#include "platform/sysservices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mx {

namespace {

// Sizes given in twips: 15 twips are one pixel at 96 dots per inch.
constexpr int px(int twips) { return twips / 15; }
constexpr int kStripHeight = px(255);

} // namespace

frmFTPOTP::frmFTPOTP(OtpInputs inputs, QString loaderFolder, QString loader, QWidget* parent)
    : QDialog(parent)
    , m_job(std::move(inputs), std::move(loaderFolder), std::move(loader), this)
{
    setObjectName(QStringLiteral("frmFTPOTP"));
    setWindowTitle(QStringLiteral("Mercatix - Aggiornamento"));
    setModal(true);
    ImpostaForm(this);

    auto* main = new QVBoxLayout(this);
    auto* frame1 = new QGroupBox(QStringLiteral("Operazioni in corso"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QVBoxLayout(frame1);
    m_picture1 = new QFrame(frame1);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setFrameShape(QFrame::StyledPanel);
    m_picture1->setFixedHeight(kStripHeight);
    m_picture1->setMinimumWidth(440);
    m_shape1 = new QFrame(m_picture1);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    m_shape1->setAutoFillBackground(true);
    QPalette pal = m_shape1->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Highlight));
    m_shape1->setPalette(pal);
    m_shape1->setGeometry(0, 0, 0, kStripHeight);
    m_lblFile = new QLabel(frame1);
    m_lblFile->setObjectName(QStringLiteral("lblFile"));
    f1->addWidget(m_picture1);
    f1->addWidget(m_lblFile);
    main->addWidget(frame1);

    auto* frame2 = new QGroupBox(QStringLiteral("Log"), this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QGridLayout(frame2);
    m_txtLog = new QPlainTextEdit(frame2);
    m_txtLog->setObjectName(QStringLiteral("txtLog"));
    m_txtLog->setReadOnly(true);
    m_txtLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtLog->setMinimumHeight(160);
    auto* label1 = new QLabel(QStringLiteral("Percorso del file di log:"), frame2);
    label1->setObjectName(QStringLiteral("Label1"));
    m_txtLogFile = new QLineEdit(frame2);
    m_txtLogFile->setObjectName(QStringLiteral("txtLogFile"));
    m_txtLogFile->setReadOnly(true);
    f2->addWidget(m_txtLog, 0, 0, 1, 2);
    f2->addWidget(label1, 1, 0);
    f2->addWidget(m_txtLogFile, 1, 1);
    main->addWidget(frame2);

    m_cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    m_cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    m_cmdAnnulla->setAutoDefault(false);
    main->addWidget(m_cmdAnnulla, 0, Qt::AlignRight);
    connect(m_cmdAnnulla, &QPushButton::clicked, this, &frmFTPOTP::cmdAnnulla_Click);

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, &frmFTPOTP::Timer1_Timer);
    m_timer2.setObjectName(QStringLiteral("Timer2"));
    m_timer2.setInterval(500);
    connect(&m_timer2, &QTimer::timeout, this, &frmFTPOTP::Timer2_Timer);

    m_job.load();
}

frmFTPOTP::~frmFTPOTP()
{
    if (m_cursor)
        QApplication::restoreOverrideCursor();
}

void frmFTPOTP::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (!m_avviato && !m_job.annullato() && !m_timer1.isActive())
        m_timer1.start();
}

void frmFTPOTP::Timer1_Timer()
{
    if (m_avviato)
        return;
    m_timer1.stop();
    m_avviato = true;
    pump();
    repaint();
    m_running = true;
    m_job.run();
    m_running = false;
    HideForm();
}

void frmFTPOTP::Timer2_Timer()
{
    int width = m_shape1->width() + px(30);
    if (width > m_picture1->width() - px(60))
        width = px(15);
    m_shape1->resize(width, kStripHeight);
    m_shape1->repaint();
}

void frmFTPOTP::setBarMoving(bool moving)
{
    if (moving) {
        m_timer2.start();
        return;
    }
    m_timer2.stop();
    m_shape1->resize(0, kStripHeight);
}

void frmFTPOTP::HideForm()
{
    m_timer1.stop();
    m_timer2.stop();
    if (m_running)
        return; // the job stops at its next look and the window closes then
    m_job.chiudi();
    done(QDialog::Rejected);
}

void frmFTPOTP::annulla()
{
    m_job.cancel();
    HideForm();
}

void frmFTPOTP::cmdAnnulla_Click()
{
    m_cmdAnnulla->setEnabled(false);
    if (!m_cursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursor = true;
    }
    annulla();
}

void frmFTPOTP::reject() { annulla(); }

void frmFTPOTP::closeEvent(QCloseEvent* event)
{
    // The close box works as Annulla; the window closes itself through done().
    event->ignore();
    annulla();
}

void frmFTPOTP::setCaption(const QString& caption) { setWindowTitle(caption); }

void frmFTPOTP::setLogFile(const QString& path) { m_txtLogFile->setText(path); }

void frmFTPOTP::setStatus(const QString& text)
{
    m_lblFile->setText(text);
    m_lblFile->repaint();
}

void frmFTPOTP::appendLog(const QString& line)
{
    QString text = m_txtLog->toPlainText() + line;
    if (text.size() > UploadFtp::kScreenLog)
        text = text.right(UploadFtp::kScreenLog);
    m_txtLog->setPlainText(text);
    // The caret stays at the end: the newest lines are in view.
    m_txtLog->moveCursor(QTextCursor::End);
    m_txtLog->verticalScrollBar()->setValue(m_txtLog->verticalScrollBar()->maximum());
}

} // namespace mx
