#pragma once
// Binds text boxes and check boxes of the main window to fields of its data sources: a
// reposition shows the current record's values, an edit by the user goes into the current
// record (the data source writes it when it moves or is updated).
#include <QList>
#include <QObject>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace mx {

class DataSource;

class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(DataSource& source, QObject* parent = nullptr);

    void bind(QLineEdit* box, const QString& field);
    void bind(QPlainTextEdit* box, const QString& field);
    void bind(QCheckBox* box, const QString& field); // 0, 1, and partially checked for Null

    // Shows the current record's values (also run on every reposition).
    void show();
    // Empties every bound control (no record).
    void clear();

private:
    struct Binding {
        QWidget* widget;
        QString field;
    };
    void write(const QString& field, const QString& text);

    DataSource& m_source;
    QList<Binding> m_bindings;
    bool m_showing = false;
};

} // namespace mx
