#pragma once
// The catalogue's structure commands on the dispatcher: 0 and 1 move the product, 2 and 3
// insert one, 14 and 15 insert a department, 16 and 17 move it, 20 inserts a sub-department,
// and the last step of 13 deletes the department. A database failure writes nothing (the
// procedures roll back) and is reported with the command's own message.
#include <functional>

namespace mx {

class Comandi;
struct ShopState;
class VistaAppunti;
class VistaCatalogo;

void registraComandiCatalogo(Comandi& comandi, ShopState& state, VistaCatalogo& vista);
// The clipboard: 5 copies the product, 6 pastes products, 11 pastes the department, 12 copies
// it. A failure writes nothing and is reported with the command's own message.
void registraComandiAppunti(Comandi& comandi, ShopState& state, VistaCatalogo& vista, VistaAppunti& appunti);
// The last step of command 13 (the dispatcher's hook, after its refusal and question).
std::function<void()> eliminazioneReparto(ShopState& state, VistaCatalogo& vista);

} // namespace mx
