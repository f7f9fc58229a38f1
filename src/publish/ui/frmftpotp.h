#pragma once
// frmFTPOTP: the window of a one-time-password load's server side. A thin window over
// OtpUpload (the shared frame of the FTP windows, FtpJobWindow): its load applies the shop's
// connection and publishing settings, its first paint starts a one-second timer whose tick runs
// the job once, the bar moves while the job waits, and the window closes itself when the job
// ends. Annulla and the close box stop the job without a message.
#include "publish/otpupload.h"
#include "publish/ui/ftpjobwindow.h"

namespace mx {

class BarStrip;

class frmFTPOTP final : public FtpJobWindow {
    Q_OBJECT
public:
    // loaderFolder/loader: the loader written by the password window (its Tag).
    frmFTPOTP(OtpInputs inputs, QString loaderFolder, QString loader, QWidget* parent = nullptr);

    OtpUpload& job() { return m_job; }
    BarStrip& barra() { return *m_picture1; }

protected:
    void esegui() override { m_job.run(); }
    void annullaJob() override { m_job.cancel(); }
    bool jobAnnullato() const override { return m_job.annullato(); }
    void fineJob() override;

private:
    BarStrip* m_picture1;
    OtpUpload m_job;
};

} // namespace mx
