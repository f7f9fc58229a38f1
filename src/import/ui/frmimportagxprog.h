#pragma once
// The progress windows of a Gestix import, "Mercatix - Importazione da Gestix": frmImportaGXProg
// (single-company editions) and frmImportaGXMAProg (multi-company editions), whose chooser
// panel picSelect also lets the user choose a company. Neither can be closed from its frame
// (close box, Alt+F4) while it is loaded; the chooser answers only through OK and Annulla.
#include "import/gxprogresso.h"
#include "platform/pump.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;

namespace mx {

class frmImportaGXProg final : public QDialog {
    Q_OBJECT
public:
    // multi: frmImportaGXMAProg, with the chooser panel (visible as designed).
    explicit frmImportaGXProg(bool multi, QWidget* parent = nullptr);
    ~frmImportaGXProg() override;

    QString tag() const { return m_tag; }
    QLabel* lblProg(int index) const { return m_lblProg[size_t(index)]; }
    QProgressBar* barProg() const { return m_barProg; }
    QComboBox* cboSelect() const { return m_cboSelect; }
    // Shows or hides the chooser panel (the progress lines make room for it).
    void mostraScelta(bool visible);

    void cmdOK_Click();
    void cmdAnnulla_Click();

protected:
    void reject() override; // Escape does nothing

private:
    QWidget* m_progresso = nullptr;
    QWidget* m_picSelect = nullptr;
    std::array<QLabel*, 2> m_lblProg {};
    QProgressBar* m_barProg = nullptr;
    QComboBox* m_cboSelect = nullptr;
    QString m_tag;
};

// The progress and company procedures over these windows: the window is loaded on first use
// and released by ChiudiProgresso and scaricaFinestra; principale hides (false) and shows
// (true) the main window.
class ProgressoGXFinestra final : public ProgressoGX {
public:
    ProgressoGXFinestra(bool multi, std::function<void(bool)> principale);
    ~ProgressoGXFinestra() override;

    QString scegliAzienda(const QList<AziendaGX>& aziende) override;
    void scaricaFinestra() override;
    void MostraProgresso() override;
    void impostaFase(const QString& testo, int massimo) override;
    void AvanzaProgresso(qint32 conteggio) override;
    void ChiudiProgresso() override;

    // The window while it is loaded (for tests and screenshots).
    frmImportaGXProg* finestra() const { return m_form; }

private:
    frmImportaGXProg& form();

    bool m_multi;
    std::function<void(bool)> m_principale;
    QPointer<frmImportaGXProg> m_form;
    ThrottledPump m_pump; // events run at most every few milliseconds: an import advances per record
};

} // namespace mx
