#pragma once
// frmPulisciImmagini ("Mercatix - Eliminazione immagini non più utilizzate"): finds the
// pictures of the shop's picture folder that no picture field of the catalogue names, lists
// them, previews the one clicked and deletes those the user selects. The search runs once, at
// the window's first activation, while the window shows its progress; the window closes itself
// after a deletion, after a failed search, or on Annulla.
#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace mx {

class Database;

class frmPulisciImmagini final : public QDialog {
    Q_OBJECT
public:
    frmPulisciImmagini(QString cartellaImmagini, Database& db, QWidget* parent = nullptr);

    static QString helpTopic() { return QStringLiteral("pagine/rimuovi.htm"); }

    // The first activation runs the search; later ones do nothing.
    void Form_Activate();
    // Fills lstFiles; false after a reported error.
    bool ControllaFiles();
    // Shows one picture in the preview; false when it cannot be loaded.
    bool MostraAnteprima(const QString& path);

    void cmdTutti_Click();
    void cmdNessuno_Click();
    void cmdElimina_Click();
    void lstFiles_Click();

signals:
    void guida(const QString& topic);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void abilitaElenco(bool enabled);

    QString m_cartella;
    Database& m_db;
    bool m_cercato = false;
    QListWidget* m_file;
    QProgressBar* m_progress;
    QLabel* m_lblProg;
    QListWidget* m_lstFiles;
    QPushButton* m_tutti;
    QPushButton* m_nessuno;
    QPushButton* m_elimina;
    QLabel* m_imgImmagine;
};

} // namespace mx
