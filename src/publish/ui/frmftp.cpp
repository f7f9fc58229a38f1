/*
 * The publishing window on the shared FTP job frame. A plain progress bar is handed to the base
 * and found again by its name. The job's database-upload step opens a modal update window, and
 * that window's tag becomes the step's result.
 */
#include "publish/ui/frmftp.h"

#include "publish/ui/frmupdate.h"

#include <QProgressBar>

namespace mx {

namespace {

QProgressBar* barra()
{
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("barAggiornamento"));
    bar->setTextVisible(false);
    return bar;
}

} // namespace

frmFTP::frmFTP(PublishInputs inputs, QWidget* parent)
    : FtpJobWindow(QStringLiteral("frmFTP"), QStringLiteral("Mercatix - FTP"), barra(), false, parent)
    , m_bar(findChild<QProgressBar*>(QStringLiteral("barAggiornamento")))
    , m_run(std::move(inputs), this)
{
    // The database upload is shown as its own window over this one.
    m_run.steps().databaseUpload = [this] {
        const UpdateDbInputs in = m_run.inputs().database;
        frmUpdate update(in, this);
        update.exec();
        return update.tag();
    };
    m_run.load();
}

void frmFTP::setProgress(int value, int max)
{
    // A max of 0 or less becomes 1, so setProgress(5, 0) shows 1 of 1.
    m_bar->setMaximum(qMax(1, max));
    m_bar->setValue(qBound(0, value, qMax(1, max)));
}

} // namespace mx
