/*
 * The window for the password load's server side. It finds the bar strip it handed to the base by
 * its name and keeps it still until the job reports waiting. When the job ends, it stops the strip
 * and closes the job.
 */
#include "publish/ui/frmftpotp.h"

#include "publish/ui/barstrip.h"

namespace mx {

frmFTPOTP::frmFTPOTP(OtpInputs inputs, QString loaderFolder, QString loader, QWidget* parent)
    : FtpJobWindow(QStringLiteral("frmFTPOTP"), QStringLiteral("Mercatix - Aggiornamento"), new BarStrip(nullptr), true,
                   parent)
    , m_picture1(findChild<BarStrip*>(QStringLiteral("Picture1")))
    , m_job(std::move(inputs), std::move(loaderFolder), std::move(loader), this)
{
    m_picture1->stop();
    m_job.setBarHandler([this](bool moving) {
        if (moving)
            m_picture1->start();
        else
            m_picture1->stop();
    });
    m_job.load();
}

void frmFTPOTP::fineJob()
{
    m_picture1->stop();
    m_job.chiudi();
}

} // namespace mx
