#pragma once
// The navigation bar of a data source: first, previous, next and last record, as the data
// control's own buttons (past the ends the first or last record stays current). The bar is
// enabled while its data source has records.
#include <QWidget>

class QToolButton;

namespace mx {

class DataSource;

class DataNavigator : public QWidget {
    Q_OBJECT
public:
    // name: the bar's control name (its buttons are name_0 .. name_3); tip: its tool tip.
    DataNavigator(DataSource& source, const QString& name, const QString& tip, QWidget* parent = nullptr);

private:
    void follow();

    DataSource& m_source;
};

} // namespace mx
