#pragma once
// The windows of the family that add to the common frame, for the factory.
#include "commerce/ui/frmpg.h"

class QWidget;
class QPixmap;

namespace mx {

std::unique_ptr<frmPG> creaCodici(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent);
std::unique_ptr<frmPG> creaInfo(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent);
std::unique_ptr<frmPG> creaBankpass(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent);
std::unique_ptr<frmPG> creaTelepay(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent);
std::unique_ptr<frmPG> creaSysPay(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent);
std::unique_ptr<frmPG> creaSella(const GatewayFamily& g, const PGContesto& ctx, QWidget* parent);

// The pictures of the chooser and the text windows, drawn by the program: the marker of
// language-dependent settings and a method's logo (index 0..14).
QPixmap multilinguaPixmap();
QPixmap logoPG(int index);

// A box enabled with the window background, or disabled with the button face.
void abilita(QWidget* box, bool enabled);

} // namespace mx
