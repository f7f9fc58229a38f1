/*
 * Resets the shop fields for a close; the database object is destroyed only once no other shared
 * owner still holds it.
 */
#include "shop/shopstate.h"

namespace mx {

void ShopState::clearOnClose()
{
    CartellaNegozio.clear();
    DatabaseNegozio.reset();
    CartellaTemplate.clear();
    CartellaSito.clear();
    CartellaScript.clear();
    SimboloValuta1.clear();
    SimboloValuta2.clear();
    CambioValuta = 0;
    SeparatoreMigliaia.clear();
    SeparatoreDecimali.clear();
    // These become empty, not the "0" they start with; CaricaFinestra sets "0" again before the
    // next load.
    FormatoDecimali1.clear();
    FormatoDecimali2.clear();
    TotaleArticoli = 0;
    ArticoliReparto = 0;
    SpostamentoInCorso = false;
    SincroniaFratelli = false;
    AvvioCompletato = false;
    CartellaFTPScelta.clear();
    SpedizioniConfermate = false;
}

} // namespace mx
