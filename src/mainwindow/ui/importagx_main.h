#pragma once
// The Gestix import of the File menu on the main window: the window's side of the import (its
// current department, its template's first page model, the save of its panels and the display
// of the result) and the command.
#include "import/gximport.h"

namespace mx {

class frmMain;

class FinestraGX final : public FinestraImportazioneGX {
public:
    explicit FinestraGX(frmMain& main) : m_main(main) {}
    bool salvaModifiche() override;
    std::optional<QString> repartoCorrente() override;
    QString primoModello() override;
    void mostraRisultato(const std::optional<QString>& reparto) override;

private:
    frmMain& m_main;
};

void comandoImportaGX(frmMain& main);

} // namespace mx
