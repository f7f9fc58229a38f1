#pragma once
// frmFTPOTP: the window of a one-time-password load's server side. A thin window over
// OtpUpload: its load applies the shop's connection and publishing settings, its first paint
// starts a one-second timer whose tick runs the job once, a half-second timer moves the bar
// while it runs, and the window closes itself when the job ends. Annulla and the close box
// stop the job without a message; the window closes once the job has returned.
#include "publish/otpupload.h"

#include <QDialog>
#include <QTimer>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mx {

class frmFTPOTP final : public QDialog, public OtpView {
    Q_OBJECT
public:
    // loaderFolder/loader: the loader written by the password window (its Tag).
    frmFTPOTP(OtpInputs inputs, QString loaderFolder, QString loader, QWidget* parent = nullptr);
    ~frmFTPOTP() override;

    OtpUpload& job() { return m_job; }
    QTimer& Timer1() { return m_timer1; }
    QTimer& Timer2() { return m_timer2; }
    bool avviato() const { return m_avviato; }

    // OtpView
    void setCaption(const QString& caption) override;
    void setLogFile(const QString& path) override;
    void setStatus(const QString& text) override;
    void appendLog(const QString& line) override;
    void setBarMoving(bool moving) override;

public slots:
    void Timer1_Timer();
    void Timer2_Timer();
    void cmdAnnulla_Click();
    void reject() override; // Esc: as the close box

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void HideForm();
    void annulla();

    OtpUpload m_job;
    QTimer m_timer1;
    QTimer m_timer2;
    QFrame* m_picture1;
    QFrame* m_shape1;
    QLabel* m_lblFile;
    QPlainTextEdit* m_txtLog;
    QLineEdit* m_txtLogFile;
    QPushButton* m_cmdAnnulla;
    bool m_avviato = false;
    bool m_running = false;
    bool m_cursor = false;
};

} // namespace mx
