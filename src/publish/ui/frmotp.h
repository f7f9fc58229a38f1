#pragma once
// frmOTP: loads the bank's one-time-password lists into the server's table mx_OTP. The user
// chooses the two password files and whether the server's passwords are replaced or appended
// to; "Aggiorna " writes the loader into a private folder of its own and shows the upload
// window frmFTPOTP with it, then deletes it. The window stays open for another run.
//
// The Banca Sella gateway window opens it modally (its button "Aggiorna file password...");
// nothing is handed in but the connection settings, nothing is returned.
#include "publish/otplists.h"
#include "publish/otpupload.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mx {

class frmOTP final : public QDialog {
    Q_OBJECT
public:
    explicit frmOTP(OtpInputs inputs, QWidget* parent = nullptr);

    // Shows the upload window for the loader folder/loader, modally; frmFTPOTP unless replaced.
    void setUpload(std::function<void(const QString& folder, const QString& loader)> upload)
    {
        m_upload = std::move(upload);
    }
    const SceltaFilePassword& scelta() const { return m_scelta; }

    void cmdCerca_Click();
    void cmdAggiorna_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mostraScelta();
    void aggiornaPulsante();

    OtpInputs m_in;
    SceltaFilePassword m_scelta;
    std::function<void(const QString&, const QString&)> m_upload;
    bool m_avvisato = false;
    QLineEdit* m_txtRic;
    QLineEdit* m_txtRis;
    QLabel* m_lblRic;
    QLabel* m_lblRis;
    QLineEdit* m_txtHost;
    QLineEdit* m_txtCartella;
    QRadioButton* m_sostituisci;
    QPushButton* m_cmdAggiorna;
};

} // namespace mx
