#pragma once
// frmFTP: the publishing window. A thin window over PublishRun: its load reads the shop's
// connection and publishing settings, its first paint starts a one-second timer whose tick
// runs the job once, and it closes itself when the job ends. Annulla and the close box stop
// the job at its next look; the window closes when the job has returned, so nothing the job
// still uses goes away under it.
#include "publish/publishrun.h"

#include <QDialog>
#include <QTimer>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace mx {

class frmFTP final : public QDialog, public UploadView {
    Q_OBJECT
public:
    explicit frmFTP(PublishInputs inputs, QWidget* parent = nullptr);
    ~frmFTP() override;

    PublishRun& run() { return m_run; }
    QTimer& Timer1() { return m_timer; }
    // How the job ended; nullopt while it has not run (or when it was cancelled before it started).
    std::optional<PublishRun::End> result() const { return m_result; }

    // UploadView
    void setCaption(const QString& caption) override;
    void setLogFile(const QString& path) override;
    void setStatus(const QString& text) override;
    void setProgress(int value, int max) override;
    void appendLog(const QString& line) override;

public slots:
    void Timer1_Timer();
    void cmdAnnulla_Click();
    void reject() override; // Esc: as the close box

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void HideForm();
    void annulla();

    PublishRun m_run;
    QTimer m_timer;
    QLabel* m_lblFile;
    QProgressBar* m_bar;
    QLineEdit* m_txtLogFile;
    QPlainTextEdit* m_txtLog;
    QPushButton* m_cmdAnnulla;
    bool m_running = false;
    bool m_cursor = false;
    std::optional<PublishRun::End> m_result;
};

} // namespace mx
