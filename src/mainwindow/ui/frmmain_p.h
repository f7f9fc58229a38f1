#pragma once
// Small helpers the files of the main window share to make its controls: object names are
// the control names, sizes are twips (15 to the pixel).
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <functional>

class QGridLayout;
class QLabel;
class QTabBar;

namespace mx::frm {

constexpr int tw(int twips) { return twips / 15; }

template <typename W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// A panel at a place given in twips.
QWidget* pannello(QWidget* parent, const QString& name, QRect twips, bool visible = true);
QLineEdit* casella(QWidget* parent, const QString& name, bool password = false);
QCheckBox* spunta(QWidget* parent, const QString& name, const QString& caption);
// A price-list tab strip tabListino_index with the ten lists.
QTabBar* listini(QWidget* parent, int index);
QLabel* scritta(QWidget* parent, const QString& text, bool wrap = false);
// A check box at column 0 of a grid row whose caption wraps in a label over the other columns
// (a click on the caption ticks it too); the caption is also its "Caption" property.
QCheckBox* spuntaACapo(QWidget* parent, QGridLayout* grid, int row, const QString& name, const QString& caption);

// Hands a box's events to a handler first; the handler returns true to discard the event.
class FiltroTasti : public QObject {
public:
    FiltroTasti(QObject* box, std::function<bool(QEvent*)> handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(QEvent*)> m_handler;
};

} // namespace mx::frm
