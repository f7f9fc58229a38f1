#pragma once
// frmFTP: the publishing window. A thin window over PublishRun (the shared frame of the FTP
// windows, FtpJobWindow): its load reads the shop's connection and publishing settings, its
// first paint starts a one-second timer whose tick runs the job once, and it closes itself when
// the job ends. Annulla and the close box stop the job at its next look.
#include "publish/publishrun.h"
#include "publish/ui/ftpjobwindow.h"

#include <optional>

class QProgressBar;

namespace mx {

class frmFTP final : public FtpJobWindow {
    Q_OBJECT
public:
    explicit frmFTP(PublishInputs inputs, QWidget* parent = nullptr);

    PublishRun& run() { return m_run; }
    // How the job ended; nullopt while it has not run (or when it was cancelled before it started).
    std::optional<PublishRun::End> result() const { return m_result; }

    // UploadView
    void setProgress(int value, int max) override;

protected:
    void esegui() override { m_result = m_run.run(); }
    void annullaJob() override { m_run.cancel(); }
    bool jobAnnullato() const override { return m_run.annullato(); }

private:
    QProgressBar* m_bar;
    PublishRun m_run;
    std::optional<PublishRun::End> m_result;
};

} // namespace mx
