#pragma once
// Binds controls to fields of a data source: every reposition shows the current record's
// values, and what the user edits goes into the current record (the data source writes the
// record when it moves or is updated).
//
// Controls: line edits and plain text edits (the field as text), check boxes (Yes/No, Null as
// the third state), combo boxes (an editable one shows and takes its text; a list-only one
// chooses the entry of that text, none when the list lacks it) and labels (shown only).
//
// Numbers are shown and read in the regional (Italian) form: a number field shows "5,5" and
// takes "5,5" (or "1.234,5"); a text that is no number is not written (see commit()).
//
// When an edit reaches the record:
// - AtOnce: at each change, into the pending record.
// - OnSave: when the data source is about to save (its validate, before every move, refresh,
//   close and updateRecord), as a data control writes its bound controls. A box may so hold a
//   text the field could not take while the user is still typing (a code longer than its
//   column, cut when the box is left).
// Check boxes write at each click in both modes.
//
// Refusals are never silent: a value the field refuses reaches the data source's error()
// (which the window reports) and the box shows the stored value again; a text that is no
// number for a number field raises conversionError() and, when still no number after its
// handlers, stops the save (the move does not happen) with the text kept in the box.
#include "platform/db/datasource.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace mx {

class FieldBinder : public QObject {
    Q_OBJECT
public:
    enum class Write { AtOnce, OnSave };

    explicit FieldBinder(DataSource& source, Write mode = Write::AtOnce, QObject* parent = nullptr);

    void bind(QLineEdit* box, const QString& field);
    void bind(QPlainTextEdit* box, const QString& field);
    void bind(QCheckBox* box, const QString& field);
    void bind(QComboBox* box, const QString& field);
    void bind(QLabel* label, const QString& field);

    // Shows the current record's values (also run on every reposition); empty without a record.
    void show();
    // Empties every bound control (no record).
    void clear();
    // Whether a bound box holds an edit that has not reached the record.
    bool pending() const;
    // Whether the binder is filling its controls from the record (their changes are no edits).
    bool showing() const { return m_showing; }

    // An empty text of this box writes Null into its number field (the box shows "no value")
    // instead of being a text that is no number.
    void nullWhenEmpty(QWidget* box);

    // Whether one bound box holds such an edit.
    bool pending(const QWidget* box) const;

    // Sets a bound box's text as the user's own edit (it reaches the field as typed text does).
    void setText(QWidget* box, const QString& text);
    // The text a bound box shows.
    static QString text(const QWidget* box);

    // Puts the edits of the boxes into the current record, as the data source's validate does.
    // False when a number field's text is still no number after conversionError (those boxes
    // keep their texts and stay pending).
    bool commit();

    // A field's value as a box shows it: numbers in the regional form, Null as "".
    static QString displayText(const Value& value, JetType type);
    // The value a box's text gives a field of type: a number field reads the regional form
    // (nullopt when the text is no number), any other field takes the text.
    static std::optional<Value> typedValue(const QString& text, JetType type);

signals:
    // Texts of number fields that are no numbers, on their way into the record (the data
    // engine's conversion error). A handler may set the boxes with setText; then they are
    // tried again.
    void conversionError(const QStringList& fields);

private:
    struct Binding {
        QWidget* widget;
        QString field;
        bool dirty = false;
        bool nullWhenEmpty = false;
    };
    void add(QWidget* box, const QString& field);
    void edited(QWidget* box);
    void showOne(Binding& b);
    // Writes one box's text; false when the text is no number for a number field.
    bool write(Binding& b);
    Binding* find(const QWidget* box);

    DataSource& m_source;
    Write m_mode;
    QList<Binding> m_bindings;
    bool m_showing = false;
};

} // namespace mx
