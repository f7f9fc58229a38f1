#pragma once
// frmImmagine: the picture chooser ("Mercatix - Scelta immagine"). The first tab picks a
// picture anywhere on the computer (drive, folder and file lists, the desktop button) and can
// fit it into a maximum width and height; the second tab picks one of the shop's picture
// folder. A preview of 281 x 281 pixels shows the pick as it will be stored. OK puts the pick
// into the picture folder: an outside picture unchanged under a new unique name, a fitted one
// as a JPEG file of quality 90 holding the preview's pixels, a picture of the folder under its
// own name. The reply is in tag(): the name inside the picture folder, "" for nothing; the
// preview's image imgImmagine then has the stored picture's size.
//
// The caller may preselect a picture of the folder by writing its name into txtParametri.
// The settings of group "LoadImage" (Path, MaxSize, MaxWidth, MaxHeight) are read at the load
// and written by a successful OK.
#include "catalogue/recordpictures.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabBar;

namespace mx {

class DriveList;
class FolderList;

class frmImmagine final : public QDialog {
    Q_OBJECT
public:
    explicit frmImmagine(QString cartellaImmagini, QWidget* parent = nullptr);

    QString tag() const { return m_tag; }
    // The size at which imgImmagine shows the pick.
    QSize dimensioniImmagine() const;
    // What OK will do: 0 nothing, 1 copy, 2 save the fitted preview, 3 the folder's picture.
    int codice() const { return m_codice; }
    static QString helpTopic() { return QStringLiteral("pagine/immagine.htm"); }

    // The preview of path: 0 not loaded, 1 shown at its own size, 2 shown reduced.
    int CaricaAnteprima(const QString& path);

    // Handlers, as the controls raise them.
    void tabSelezione_Click();
    void File_Click();
    void Sito_Click();
    void txtParametri_Change();
    void chkAdatta_Click();
    void txtMax_LostFocus(int index);
    void Unita_Change();
    void Cartella_Change();
    void cmdDesktop_Click();
    void cmdOK_Click();
    void cmdAnnulla_Click();

signals:
    // "?" or F1: the guide should open at topic.
    void guida(const QString& topic);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void creaControlli();
    void carica();
    // The pick of a picture of the folder (a click in Sito or the preselection).
    void scegliInterna(const QString& nome);
    bool esterna() const;
    // Puts the pick into the picture folder under name: a copy, or the fitted preview as JPEG.
    // False after a message when it could not be written.
    bool salvaNellaCartella(const QString& nome);
    void SalvaImmagineRidotta(const QString& target);
    void salvaImpostazioni();
    void rispondi(const QString& reply);

    QString m_cartella;       // the picture folder
    QString m_cartellaScelta; // folder of the last pick on the first tab
    QString m_nome;           // name of the current pick
    QString m_percorso;       // the file previewed ("" = nothing picked)
    int m_codice = 0;
    QString m_tag;
    QImage m_anteprima;       // the pixels the preview shows

    QTabBar* m_tab = nullptr;
    DriveList* m_unita = nullptr;
    FolderList* m_cartellaList = nullptr;
    QListWidget* m_file = nullptr;
    QListWidget* m_sito = nullptr;
    QLabel* m_percorsoLabel = nullptr;
    QCheckBox* m_adatta = nullptr;
    QLineEdit* m_max[2] = { nullptr, nullptr };
    QLineEdit* m_parametri = nullptr;
    QLabel* m_immagineLabel = nullptr;
    QWidget* m_picImmagine = nullptr;
    QWidget* m_picSalva = nullptr;
    QLabel* m_imgImmagine = nullptr;
};

// The chooser as ScegliImmagine uses it: shown modally over parent with current preselected
// (when not empty), its help sent to guida; its reply and the stored picture's size.
ImmagineScelta scegliImmagine(const QString& cartellaImmagini, const QString& corrente, QWidget* parent,
                              const std::function<void(const QString&)>& guida);

} // namespace mx
