#pragma once
// frmTemplate, "Mercatix - Scelta del template": lists the templates of the program folder
// (sub-folders of "template" with at least one page model "modello*.htm"), shows the preview
// picture and the notes of the selected one, and answers the chosen name in its Tag ("" when
// cancelled).
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace mx {

class frmTemplate : public QDialog {
    Q_OBJECT
public:
    // Lists the templates of programFolder + "/template".
    explicit frmTemplate(const QString& programFolder, QWidget* parent = nullptr);

    // The reply: the chosen template name (at most 50 characters), "" when cancelled.
    QString tag() const { return m_tag; }

    // Loads the dialog with the current template name, shows it modally and returns its reply.
    static QString scegli(const QString& programFolder, const QString& current, QWidget* parent = nullptr);

    // The help topic of the dialog.
    static QString helpTopic() { return QStringLiteral("pagine/template.htm"); }

signals:
    // "?" or F1: the program's guide should open at topic.
    void guida(const QString& topic);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void caricaTemplate();
    void selezionaCorrente(const QString& name);
    QListWidgetItem* selectedEntry() const; // the selected entry, or nullptr
    void seleziona();
    void ok();
    void annulla();
    void mostraAnteprima(const QString& folder);

    QString m_templateFolder;
    QString m_tag;
    QListWidget* m_lstTemplate = nullptr;
    QWidget* m_picTemplate = nullptr;
    QLabel* m_imgTemplate = nullptr;
    QPlainTextEdit* m_txtNote = nullptr;
    QLineEdit* m_txtTemplate = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdAnnulla = nullptr;
    QPushButton* m_cmdHelp = nullptr;
};

} // namespace mx
