#pragma once
// frmUpdate: the last step of publishing. Shown modally by the publishing run; one second after
// it loads it asks the server to load every language's MySQL scripts (UpdateDb), shows one
// line per language and answers in its tag: "OK", a text for a warning box, or "" when the
// user cancelled. Its close box is disabled; only "Annulla", after a confirmation, stops it.
#include "publish/updatedb.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace mx {

class BarStrip;

class frmUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdate(const UpdateDbInputs& inputs, QWidget* parent = nullptr);
    ~frmUpdate() override;

    // The dialog reply, read by the caller after the window has hidden or closed.
    QString tag() const { return m_tag; }
    UpdateDb& job() { return *m_job; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The Esc key does not end the upload: only "Annulla", after its confirmation, stops it.
    void reject() override {}

private:
    void Timer1_Timer();
    void cmdAnnulla_Click();
    void appendResponse(const QString& block);

    UpdateDb* m_job;
    QString m_tag;
    bool m_running = false;
    QPlainTextEdit* m_txtResponse = nullptr;
    BarStrip* m_picture1 = nullptr;
    QPushButton* m_cmdAnnulla = nullptr;
    QTimer* m_timer1 = nullptr;
};

} // namespace mx
