#pragma once
// Option buttons over a hidden box that carries their choice to and from a record (the box is
// bound to the field as any box). A click on option I writes I as text into the box, as the
// user's own edit; a change of the box's text (also when the record is read) selects option 1..n
// of its number: the option of the box's numeric value when that is a valid index, else option 0
// ("" and "0" choose option 0, "1" option 1).
#include <QList>
#include <QObject>

class QAbstractButton;
class QLineEdit;

namespace mx {

class FieldBinder;

class OptionGroup : public QObject {
    Q_OBJECT
public:
    // binder: the binder of the hidden box (its edits go through it); may be nullptr.
    OptionGroup(QLineEdit* hidden, QList<QAbstractButton*> options, FieldBinder* binder, QObject* parent = nullptr);

    int current() const { return m_current; }

signals:
    // The option shown changed, by a click or by the box.
    void chosen(int index);

private:
    void clicked(int index);
    void follow();

    QLineEdit* m_hidden;
    QList<QAbstractButton*> m_options;
    FieldBinder* m_binder;
    int m_current = -1;
    bool m_setting = false; // the box is moving the options
};

} // namespace mx
