#pragma once
// What the selected tab and the tree selection make of the main window's panels and menus,
// the help page of each tab and the product count of the status line. The window applies the
// states by control name; nothing here touches a widget.
#include <QList>
#include <QString>
#include <optional>

namespace mx {

// The state one control takes; an empty member is left as it is.
struct ControlState {
    QString name;
    std::optional<bool> visible;
    std::optional<bool> enabled;
    std::optional<bool> checked;
    bool operator==(const ControlState&) const = default;
};

// The tab keys of tabGestione, in the order of the tabs.
inline const QStringList& tabKeys()
{
    static const QStringList keys { QStringLiteral("kReparti"), QStringLiteral("kArticoli"), QStringLiteral("kSito"),
                                    QStringLiteral("kInternet") };
    return keys;
}

// CambiaScheda for the tab with tabKey and the tree's root selected or not. A key that is
// not one of the four gives no change at all.
QList<ControlState> statiScheda(const QString& tabKey, bool rootSelected);

// The help topic opened by F1 on the tab; "" for an unknown key.
QString argomentoGuidaScheda(const QString& tabKey);

// The text of the status label: " Articoli: " and the shop's total, or, with a department
// selected (articoliReparto >= 0), " Articoli: " + its count + " /" + the total.
QString testoTotaleArticoli(qint64 totaleArticoli, qint64 articoliReparto);

} // namespace mx
