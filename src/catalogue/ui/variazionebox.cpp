#include "catalogue/ui/variazionebox.h"

#include "catalogue/prezzi.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace mx {

VariazioneBox::VariazioneBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("cboVariazione"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    addItems(vociVariazione());
    setCurrentIndex(-1);
    setEditText(QStringLiteral("0"));
    lineEdit()->installEventFilter(this);
}

bool VariazioneBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        if (typed.size() != 1 || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
            || (!typed[0].isPrint() && typed[0] != QChar(8)))
            return false; // navigation, deletion and shortcuts keep their meaning
        const QChar out = filtraTastoVariazione(lineEdit()->text(), lineEdit()->cursorPosition(), typed[0]);
        if (out.isNull())
            return true;
        if (out != typed[0]) {
            lineEdit()->insert(QString(out));
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace mx
