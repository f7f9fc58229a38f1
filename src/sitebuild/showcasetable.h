#pragma once
// The shop-wide texts of the general pages: the showcase table laid out from the showcase
// cells of a build language (with the PHP function VetOfferta when a cell calls it), and the
// department drop-down form shared with the department pages.
#include <QString>
#include <QStringList>
#include <functional>

namespace mx {

// How the showcase table is laid out (the shop's showcase settings).
struct ShowcaseLayout {
    int columns = 3;   // 1..10
    int fontSize = 0;  // font size of every cell
    QString align;     // "left", "center" or "right"
};

// The showcase table of the cells, in order; "" when there is no cell. Every line ends with
// CR LF; the PHP block of VetOfferta follows the table once when a cell calls it.
QString showcaseTable(const QStringList& cells, const ShowcaseLayout& layout);

// The PHP function VetOfferta that showcase cells call (twelve lines, no final line end).
QString vetOffertaBlock();

// The drop-down form of the departments around the option entries of the department menu
// builder: the form, the select with its blank first option, the options, "</select>" and
// "</form>" (without a final line end).
QString departmentDropDown(const QString& options);

// The clause that selects the departments of the menu: "WHERE livello <" + the depth as the
// plain number text with its sign blank ("WHERE livello < 3").
QString menuLevelClause(int menuDepth);

class DepartmentIndex;
// The departments of the general pages' menu: those whose level is below the menu depth, as
// "#key#key...#" ("#" without any); testCancel runs after every department.
QString generalMenuList(const DepartmentIndex& departments, int menuDepth, const std::function<void()>& testCancel);

} // namespace mx
