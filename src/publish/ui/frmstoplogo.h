#pragma once
// frmStoPlogo: the branding step of a shop export. The user chooses the splash picture (at
// most 400 x 275 pixels) and the banner picture (at most 250 x 48); "OK" places copies of them
// in the export folder (the window's Tag) as splash.dat and banner.dat and closes the window.
// Closing it with the close box asks first, since the export then stays incomplete.
#include "publish/branding.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace mx {

class frmStoPlogo final : public QDialog {
    Q_OBJECT
public:
    frmStoPlogo(QString programFolder, QString exportFolder, QWidget* parent = nullptr);

    QString tag() const { return m_tag; }
    QString splash() const { return m_splash; }
    QString banner() const { return m_banner; }

    void cmdSplash_Click();
    void cmdBanner_Click();
    void cmdAvanti_Click();

public slots:
    void reject() override; // Esc: as the close box

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void scegli(ImmagineMarchio which);
    bool confermaChiusura();
    void chiudi();

    QString m_program;
    QString m_tag;
    QString m_splash, m_banner;
    QLineEdit* m_txtSplash;
    QLineEdit* m_txtBanner;
    QPushButton* m_cmdAvanti;
    bool m_chiusuraPropria = false;
};

} // namespace mx
