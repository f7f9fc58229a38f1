/*
 * Builds a caption-less window whose fixed-size layout fits a frame around one centred label.
 * avvisoLavoro wraps the window's lifetime in a switch closure. All copies of that closure share
 * one slot, so the call that turns the notice off reaches the window made by the call that turned
 * it on.
 */
#include "shop/ui/frmcompattadb.h"

#include "platform/pump.h"
#include "platform/sysservices.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

namespace mx {

// CustomizeWindowHint with only WindowTitleHint leaves a title bar without close, minimise or
// maximise buttons.
frmCompattaDB::frmCompattaDB(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmCompattaDB"));
    setWindowTitle(QString());
    ImpostaForm(this);
    auto* root = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* inner = new QVBoxLayout(frame);
    inner->setContentsMargins(24, 18, 24, 18);
    m_label = new QLabel(QStringLiteral("Compattazione del database in corso..."), frame);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumWidth(260);
    inner->addWidget(m_label);
    root->addWidget(frame);
    // The window takes the size its label needs, whatever text the caller sets.
    root->setSizeConstraint(QLayout::SetFixedSize);
}

std::function<void(bool)> avvisoLavoro(const QString& text)
{
    // A unique_ptr alone cannot be captured into a copyable std::function; the shared_ptr makes
    // the closure copyable while one slot owns the window.
    auto window = std::make_shared<std::unique_ptr<frmCompattaDB>>();
    return [window, text](bool on) {
        if (!on) {
            window->reset();
            return;
        }
        *window = std::make_unique<frmCompattaDB>();
        frmCompattaDB& w = **window;
        if (!text.isEmpty())
            w.Label1()->setText(text);
        w.show();
        pump();
        // repaint paints at once instead of scheduling, so the label is drawn before the caller's
        // work holds the thread.
        w.repaint();
        pump();
    };
}

} // namespace mx
