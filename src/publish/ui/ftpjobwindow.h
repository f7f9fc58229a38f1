#pragma once
// What the FTP windows that run one job share (the publishing window frmFTP, the password
// upload window frmFTPOTP): the frame "Operazioni in corso" with a progress control above the
// status line lblFile, the frame "Log" with txtLog and the log file's path txtLogFile, and
// "Annulla". The first paint starts Timer1, whose tick (after a second) runs the job once; the
// window closes itself when the job has returned. Annulla (which greys itself and shows the
// hourglass) and the close box cancel the job, which stops at its next look; the window closes
// once the job has returned, so nothing the job still uses goes away under it.
#include "publish/uploadftp.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mx {

class FtpJobWindow : public QDialog, public UploadView {
    Q_OBJECT
public:
    ~FtpJobWindow() override;

    QTimer& Timer1() { return m_timer; }
    bool avviato() const { return m_avviato; }

    // UploadView
    void setCaption(const QString& caption) override;
    void setLogFile(const QString& path) override;
    void setStatus(const QString& text) override;
    void appendLog(const QString& line) override;

public slots:
    void Timer1_Timer();
    void cmdAnnulla_Click();
    void reject() override; // Esc: as the close box

protected:
    // progress: the control above the status line; logFirst: txtLog above the log file's path
    // (else below it).
    FtpJobWindow(const QString& name, const QString& caption, QWidget* progress, bool logFirst, QWidget* parent);

    // The job, run once; its cancel and whether it happened; what ends with the window.
    virtual void esegui() = 0;
    virtual void annullaJob() = 0;
    virtual bool jobAnnullato() const = 0;
    virtual void fineJob() {}

    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void HideForm();
    void annulla();

    QTimer m_timer;
    QLabel* m_lblFile;
    QLineEdit* m_txtLogFile;
    QPlainTextEdit* m_txtLog;
    QPushButton* m_cmdAnnulla;
    bool m_avviato = false;
    bool m_running = false;
    bool m_cursor = false;
};

} // namespace mx
