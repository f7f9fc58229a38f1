/*
 * Builds the chooser of the payment gateways' settings windows from gatewayFamily, with one logo
 * and one button per family. ConfiguraPG runs the chooser and then the window chosen. A button
 * stores its family's index in m_scelto and accepts, while Chiudi rejects and leaves -1. The
 * chooser is destroyed before the settings window is created from that index. F1 and the "?"
 * button open the same help page through the guida callback, when there is one.
 */
#include "commerce/ui/frmconfigurapg.h"

#include "commerce/ui/frmpg_p.h"
#include "platform/sysservices.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

namespace {
constexpr int kMargineConfigura = 32; // pixels beside a chooser button's caption, both sides together
} // namespace

frmConfiguraPG::frmConfiguraPG(std::function<void(const QString&)> guida, QWidget* parent)
    : QDialog(parent), m_guida(std::move(guida))
{
    setObjectName(QStringLiteral("frmConfiguraPG"));
    setWindowTitle(TitoloFinestra(QStringLiteral("Mercatix - Configurazione sistemi di pagamento")));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    auto* carte = new QGroupBox(QStringLiteral("Carte di credito e pagamenti online"), this);
    carte->setObjectName(QStringLiteral("Frame1"));
    auto* cg = new QGridLayout(carte);
    auto* altri = new QGroupBox(QStringLiteral("    Altri sistemi"), this);
    altri->setObjectName(QStringLiteral("Frame2"));
    auto* ag = new QGridLayout(altri);
    int onlineRow = 0, otherRow = 0;
    for (const GatewayFamily& g : gatewayFamily()) {
        // Families 4 and 5 go to "Altri sistemi"; every other family goes to the first frame.
        const bool offline = g.index == 4 || g.index == 5;
        QWidget* frame = offline ? altri : carte;
        QGridLayout* grid = offline ? ag : cg;
        // A reference to the counter of the frame chosen, so each frame numbers its own buttons.
        int& row = offline ? otherRow : onlineRow;
        // Two columns of buttons in the first frame, one in the second.
        const int r = offline ? row : row / 2;
        // In the first frame, counter 3 gives grid row 1, with the logo at column 2 and the button
        // at column 3. In the second frame each button gets its own row, with the logo at column 0
        // and the button at column 1.
        const int c = offline ? 0 : (row % 2) * 2;
        ++row;
        auto* logo = new QLabel(frame);
        logo->setObjectName(QStringLiteral("imgLogo_%1").arg(g.index));
        logo->setPixmap(logoPG(g.index));
        auto* button = new QPushButton(g.button, frame);
        button->setObjectName(QStringLiteral("cmdConfigura_%1").arg(g.index));
        // Room around the longest captions ("Configura Consorzio Triveneto Consortile..."),
        // which the style's own hint leaves touching the button's edges.
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(g.button) + kMargineConfigura);
        grid->addWidget(logo, r, c);
        grid->addWidget(button, r, c + 1);
        // The lambda captures a copy of the index, not the loop's reference to g.
        const int index = g.index;
        // m_scelto is set before accept, so FormPGScelto can read it after exec returns.
        connect(button, &QPushButton::clicked, this, [this, index] {
            m_scelto = index;
            accept();
        });
    }
    auto* multi = new QLabel(altri);
    multi->setObjectName(QStringLiteral("imgMultilingua"));
    multi->setPixmap(multilinguaPixmap());
    multi->setToolTip(QStringLiteral("Impostazione multilingua"));
    // The multilingua image spans rows 0 and 1 of column 2 in the second frame, and column 1
    // stretches to push it right.
    ag->addWidget(multi, 0, 2, 2, 1, Qt::AlignCenter);
    ag->setColumnStretch(1, 1);
    outer->addWidget(carte);
    outer->addWidget(altri);
    auto* row = new QHBoxLayout;
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("cmdHelp"));
    auto* chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("cmdChiudi"));
    row->addWidget(help);
    row->addStretch();
    row->addWidget(chiudi);
    outer->addLayout(row);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_guida)
            m_guida(QStringLiteral("pagine/sistemi.htm"));
    });
    // Rejecting leaves m_scelto at -1.
    connect(chiudi, &QPushButton::clicked, this, &QDialog::reject);
    ImpostaForm(this);
}

void frmConfiguraPG::keyPressEvent(QKeyEvent* event)
{
    // F1 is handled here and not passed on; every other key gets QDialog's handling.
    if (event->key() == Qt::Key_F1) {
        if (m_guida)
            m_guida(QStringLiteral("pagine/sistemi.htm"));
        return;
    }
    QDialog::keyPressEvent(event);
}

int ConfiguraPG(const PGContesto& ctx, QWidget* parent)
{
    int scelto = -1;
    {
        frmConfiguraPG chooser(ctx.guida, parent);
        chooser.exec();
        scelto = chooser.FormPGScelto();
    }
    // The chooser's reply goes to creaFinestraPG as it is, -1 included; when that returns no
    // window, ConfiguraPG returns -1.
    std::unique_ptr<frmPG> window = creaFinestraPG(scelto, ctx, parent);
    if (!window)
        return -1;
    // The window is loaded before it is shown. The index is returned however the window closes.
    window->Form_Load();
    window->exec();
    return scelto;
}

} // namespace mx
