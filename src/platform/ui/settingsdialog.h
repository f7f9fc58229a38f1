#pragma once
// The frame shared by the program's settings dialogs (showcase, languages, custom tags, the
// commerce settings): object name, caption, modality, the button row ("?" when the dialog has
// a help topic, "OK", "Annulla"), F1 wherever the focus is, and the reply in the dialog's Tag
// ("OK" after a save, "" otherwise).
#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;

namespace mx {

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    QString tag() const { return m_tag; }
    const QString& helpTopic() const { return m_helpTopic; }

signals:
    // "?" or F1: the program's guide should open at topic.
    void guida(const QString& topic);

protected:
    // helpTopic "" gives a dialog without help.
    SettingsDialog(const QString& objectName, const QString& caption, const QString& helpTopic, QWidget* parent);

    // The button row; OK runs ok(), Annulla closes with the reply "" (through reject()). The
    // cancel button is named cancelName.
    QHBoxLayout* buttonRow(const QString& cancelName = QStringLiteral("cmdAnnulla"));
    // The small picture that marks a text as one of the current editing language.
    static QLabel* imgMultilingua(QWidget* parent, const QString& name);
    // Lets the window see the keys of every control made so far before the control does.
    void watchKeys();
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual void ok() = 0;
    // Closes the dialog with the reply "OK".
    void saved();

private:
    QString m_helpTopic;
    QString m_tag;
};

} // namespace mx
