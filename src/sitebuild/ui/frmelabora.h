#pragma once
// The build window: caption, progress label and bar, Annulla. It shows the build's progress
// and runs the build session once, from its timer, about a second after its first paint.
// Annulla, the close box and the Esc key ask the build to stop (it stops at its next poll).
//
// Entry for the build command: frmElabora::run(shop, dataGenerale, parent) makes the window,
// shows it modally, unloads it when the modal display returns and tells how the build ended
// (Cancelled also when the window was closed before the build started).
#include "sitebuild/buildsession.h"
#include "sitebuild/buildview.h"

#include <QDialog>
#include <QTimer>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace mx {

class frmElabora final : public QDialog, public BuildView {
    Q_OBJECT
public:
    frmElabora(ShopState& shop, DataSource& dataGenerale, QWidget* parent = nullptr, QString programFolder = {});
    ~frmElabora() override;

    static BuildEnd run(ShopState& shop, DataSource& dataGenerale, QWidget* parent);

    // How the build ended; nullopt while it has not run.
    std::optional<BuildEnd> result() const { return m_result; }
    bool Avviato() const { return m_avviato; }
    bool Annullato() const { return m_session.isCancelled(); }
    BuildSession& session() { return m_session; }
    QTimer& Timer1() { return m_timer; }

    // BuildView
    void setProgressCaption(const QString& caption) override;
    void setProgressRange(int minimum, int maximum) override;
    void setProgressValue(int value) override;
    void hideView() override;

public slots:
    void Timer1_Timer();
    void cmdAnnulla_Click();
    void reject() override; // Esc: as the close box

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    BuildSession m_session;
    QTimer m_timer;
    QLabel* m_label1;
    QLabel* m_lblProg;
    QProgressBar* m_bar;
    QPushButton* m_cmdAnnulla;
    bool m_avviato = false;
    std::optional<BuildEnd> m_result;
};

} // namespace mx
