#include "platform/ui/windowservices.h"

#include "platform/interaction.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QLayout>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

namespace mx {

namespace {

const char* const kBlockerName = "mxCloseBlocker";

// Swallows the close events that come from the window system while it is installed, and
// remembers the window's flags from before.
class CloseBlocker final : public QObject {
public:
    explicit CloseBlocker(QWidget* form)
        : QObject(form)
        , m_flags(form->windowFlags())
    {
        setObjectName(QString::fromLatin1(kBlockerName));
    }
    Qt::WindowFlags originalFlags() const { return m_flags; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && event->spontaneous() && watched == parent()) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    Qt::WindowFlags m_flags;
};

CloseBlocker* blockerOf(const QWidget* form)
{
    return form->findChild<CloseBlocker*>(QString::fromLatin1(kBlockerName), Qt::FindDirectChildrenOnly);
}

// A window already on screen gets the new flags without being hidden and shown again (which
// would end a modal dialog's loop).
void applyFlags(QWidget* form, Qt::WindowFlags flags)
{
    if (!form->isWindow() || flags == form->windowFlags())
        return;
    if (form->windowHandle() && form->isVisible()) {
        form->overrideWindowFlags(flags);
        form->windowHandle()->setFlags(flags);
    } else {
        form->setWindowFlags(flags);
    }
}

} // namespace

QString BrowseFolder(QWidget*, const QString& title, const QString& start)
{
    return ui().chooseFolder(title, start);
}

void DisableCloseMenu(QWidget* form)
{
    if (!form || blockerOf(form))
        return;
    auto* blocker = new CloseBlocker(form);
    form->installEventFilter(blocker);
    Qt::WindowFlags flags = form->windowFlags();
    // Without the customize hint the window system shows every standard button.
    if (!(flags & Qt::CustomizeWindowHint)) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
        if ((flags & Qt::WindowType_Mask) == Qt::Window)
            flags |= Qt::WindowMinMaxButtonsHint;
    }
    flags &= ~Qt::WindowCloseButtonHint;
    applyFlags(form, flags);
}

void EnableCloseMenu(QWidget* form)
{
    CloseBlocker* blocker = form ? blockerOf(form) : nullptr;
    if (!blocker)
        return;
    const Qt::WindowFlags flags = blocker->originalFlags();
    delete blocker; // removes its event filter
    applyFlags(form, flags);
}

bool isCloseMenuDisabled(const QWidget* form) { return form && blockerOf(form); }

QPushButton* addRowButton(QBoxLayout* row, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

void altezzaMinimaPerLarghezza(QWidget* window)
{
    if (!window || !window->layout())
        return;
    const int needed = window->layout()->totalHeightForWidth(window->width());
    if (needed > 0 && window->minimumHeight() != needed)
        window->setMinimumHeight(needed);
}

} // namespace mx
