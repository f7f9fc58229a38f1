#pragma once
// Small helpers the files of the main window share to make its controls: object names are
// the control names, sizes are twips (15 to the pixel).
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QRect>
#include <QString>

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

} // namespace mx::frm
