#pragma once
// What the Gestix import and the database lookup need of their windows: the company choice in
// the multi-company window, and the progress of an import in either progress window. The
// windows implement it in import/ui; tests put a fake in their place.
#include <QList>
#include <QString>

namespace mx {

struct AziendaGX {
    QString nome; // the company's name as listed (a Null name as "")
    qint32 id = 0; // its key in Nomi, the item data of its line
};

// The company chooser: the panel picSelect of the multi-company window.
class SceltaAziendaGX {
public:
    virtual ~SceltaAziendaGX() = default;
    // Adds each company to the list (its name, its ID as item data) of the window, loading it
    // when it is not loaded; selects the first line when there is one; shows the chooser panel
    // and the window modally, hides the panel again; returns the window's reply: the chosen
    // line's ID as decimal text, "" when the user cancelled or chose nothing. The window keeps
    // its list and its reply until it is unloaded.
    virtual QString scegliAzienda(const QList<AziendaGX>& aziende) = 0;
    // Unloads and releases the window: its next use starts with an empty list and reply.
    virtual void scaricaFinestra() = 0;
};

// A progress window (frmImportaGXProg for the single-company engines, frmImportaGXMAProg for
// the multi-company ones, where these are the procedures' Multi forms).
class ProgressoGX : public SceltaAziendaGX {
public:
    // MostraProgresso: loads the window when needed, shows it modeless, hides the main window.
    virtual void MostraProgresso() = 0;
    // The start of a phase: the caption of lblProg 0, and barProg at minimum 0, value 0 and the
    // given maximum.
    virtual void impostaFase(const QString& testo, int massimo) = 0;
    // AvanzaProgresso: barProg's value (left as it was when beyond the maximum), lblProg 1 =
    // the count as decimal text, then pending events run once.
    virtual void AvanzaProgresso(qint32 conteggio) = 0;
    // ChiudiProgresso: unloads and releases the window (loading it first when it never was),
    // then shows the main window modeless.
    virtual void ChiudiProgresso() = 0;
};

} // namespace mx
