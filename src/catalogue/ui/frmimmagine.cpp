/*
 * A modal picture chooser: one tab browses any drive and folder for picture files, the other lists
 * the pictures already in the shop's picture folder. Picking a file loads a preview, fitted to the
 * maximum sizes when that box is checked on the outer tab, and sets m_percorso, m_nome and
 * m_codice (0 nothing usable, 1 outer picture at its size, 2 outer picture reduced, 3 picture of
 * the folder). OK acts on m_codice: it copies the file or writes the fitted preview as JPEG into
 * the picture folder under a unique name, saves the settings, and leaves the chosen name in m_tag.
 * scegliImmagine runs the dialog and returns that name with the preview size.
 */
#include "catalogue/ui/frmimmagine.h"

#include "catalogue/dibsection.h"
#include "catalogue/jpegwriter.h"
#include "catalogue/pictures.h"
#include "catalogue/ui/folderlists.h"
#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/interaction.h"
#include "platform/numbers.h"
#include "platform/settings.h"
#include "platform/sysservices.h"
#include "platform/ui/elidedlabel.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>

namespace mx {

namespace {

const QString kGruppo = QStringLiteral("LoadImage");
constexpr int kAnteprima = 281; // the preview area, larger than the largest fit (270)

template <typename W>
W* named(W* w, const QString& name)
{
    // Object names let carica's form setup and findChild locate the widgets, as tabSelezione_Click
    // and scegliImmagine do.
    w->setObjectName(name);
    return w;
}

// The whole part of the number a size box holds (an empty box counts 0).
int numeroCasella(const QLineEdit* box) { return int(std::floor(Val(box->text()))); }

QListWidget* elencoFile(QWidget* parent, const QString& name)
{
    auto* list = named(new QListWidget(parent), name);
    list->setMinimumHeight(120);
    return list;
}

void riempi(QListWidget* list, const QString& folder)
{
    // Clearing sets the current row to -1, which the currentRowChanged handlers ignore.
    list->clear();
    list->addItems(elencoImmagini(folder));
}

} // namespace

frmImmagine::frmImmagine(QString cartellaImmagini, QWidget* parent)
    : QDialog(parent), m_cartella(std::move(cartellaImmagini))
{
    setObjectName(QStringLiteral("frmImmagine"));
    setWindowTitle(TitoloFinestra(QStringLiteral("Mercatix - Scelta immagine")));
    setModal(true);
    // The widgets must exist before carica reads settings into them.
    creaControlli();
    carica();
}

void frmImmagine::creaControlli()
{
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    main->addLayout(left, 1);

    m_tab = named(new QTabBar(this), QStringLiteral("tabSelezione"));
    m_tab->addTab(QStringLiteral("Immagine esterna"));
    m_tab->setTabData(0, QStringLiteral("esterna"));
    m_tab->addTab(QStringLiteral("Immagine interna"));
    m_tab->setTabData(1, QStringLiteral("interna"));
    m_tab->setExpanding(false);
    left->addWidget(m_tab);

    // Tab 1: a picture anywhere on the computer.
    auto* esterna = named(new QWidget(this), QStringLiteral("picSelezione_0"));
    auto* g = new QGridLayout(esterna);
    g->setContentsMargins(0, 4, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Unità:"), esterna), 0, 0);
    m_unita = named(new DriveList(esterna), QStringLiteral("Unita"));
    g->addWidget(m_unita, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Cartella:"), esterna), 2, 0);
    m_cartellaList = named(new FolderList(esterna), QStringLiteral("Cartella"));
    m_cartellaList->setMinimumHeight(120);
    g->addWidget(m_cartellaList, 3, 0);
    m_percorsoLabel = named(new ElidedLabel(esterna), QStringLiteral("lblPercorso"));
    g->addWidget(m_percorsoLabel, 4, 0);
    auto* desktop = named(new QPushButton(QStringLiteral("Desktop"), esterna), QStringLiteral("cmdDesktop"));
    desktop->setAutoDefault(false);
    g->addWidget(desktop, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("File (.bmp, .jpg, .gif):"), esterna), 0, 1);
    m_file = elencoFile(esterna, QStringLiteral("File"));
    g->addWidget(m_file, 1, 1, 3, 1);
    m_adatta = named(new QCheckBox(QStringLiteral("Adatta dimensioni immagine"), esterna), QStringLiteral("chkAdatta"));
    g->addWidget(m_adatta, 5, 0, 1, 2);
    const char* captions[] = { "Max lunghezza (pixel):", "Max altezza (pixel):" };
    auto* sizes = new QWidget(esterna);
    auto* s = new QHBoxLayout(sizes);
    s->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        s->addWidget(new QLabel(QString::fromUtf8(captions[i]), sizes));
        // Both size boxes start at "180" and stay disabled until the fitting box is checked; the
        // filter handles their keys and focus loss.
        m_max[i] = named(new QLineEdit(QStringLiteral("180"), sizes), QStringLiteral("txtMax_%1").arg(i));
        m_max[i]->setMaximumWidth(m_max[i]->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
        m_max[i]->setEnabled(false);
        m_max[i]->installEventFilter(this);
        s->addWidget(m_max[i]);
        s->addSpacing(12);
    }
    s->addStretch();
    g->addWidget(sizes, 6, 0, 1, 2);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    left->addWidget(esterna, 1);

    // Tab 2: the pictures of the shop's picture folder.
    auto* interna = named(new QWidget(this), QStringLiteral("picSelezione_1"));
    auto* v = new QVBoxLayout(interna);
    v->setContentsMargins(0, 4, 0, 0);
    v->addWidget(new QLabel(QStringLiteral("File (.bmp, .jpg, .gif):"), interna));
    m_sito = elencoFile(interna, QStringLiteral("Sito"));
    v->addWidget(m_sito, 1);
    // The tab bar holds no pages; tabSelezione_Click shows one of the two panes, and the outer one
    // is visible first.
    interna->hide();
    left->addWidget(interna, 1);

    // Hidden: scegliImmagine writes the current picture name here and the text change selects it
    // on the inner tab.
    m_parametri = named(new QLineEdit(this), QStringLiteral("txtParametri"));
    m_parametri->hide();

    // The preview and the buttons.
    auto* right = new QVBoxLayout;
    main->addLayout(right);
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(new QLabel(QStringLiteral("File selezionato:"), this));
    m_immagineLabel = named(new ElidedLabel(this), QStringLiteral("lblImmagine"));
    chosen->addWidget(m_immagineLabel, 1);
    right->addLayout(chosen);
    m_picImmagine = named(new QWidget(this), QStringLiteral("picImmagine"));
    m_picImmagine->setFixedSize(kAnteprima, kAnteprima);
    m_picImmagine->setAutoFillBackground(true);
    QPalette white = m_picImmagine->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_picImmagine->setPalette(white);
    // picSalva holds the fitted picture inside the fixed preview area; CaricaAnteprima sizes and
    // places it there each time.
    m_picSalva = named(new QWidget(m_picImmagine), QStringLiteral("picSalva"));
    m_picSalva->hide();
    m_imgImmagine = named(new QLabel(m_picSalva), QStringLiteral("imgImmagine"));
    right->addWidget(m_picImmagine);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* annulla = named(new QPushButton(QStringLiteral("Annulla"), this), QStringLiteral("cmdAnnulla"));
    auto* help = named(new QPushButton(QStringLiteral("?"), this), QStringLiteral("cmdHelp"));
    help->setAutoDefault(false);
    help->setFixedWidth(help->fontMetrics().horizontalAdvance(QStringLiteral("?")) + 24);
    buttons->addWidget(ok);
    buttons->addWidget(annulla);
    buttons->addWidget(help);
    right->addLayout(buttons);

    connect(m_tab, &QTabBar::currentChanged, this, [this] { tabSelezione_Click(); });
    connect(m_file, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 comes from clearing or refilling the list, which is no pick.
        if (row >= 0)
            File_Click();
    });
    connect(m_sito, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            Sito_Click();
    });
    // A double click picks and confirms.
    for (QListWidget* list : { m_file, m_sito })
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
    connect(m_parametri, &QLineEdit::textChanged, this, [this] { txtParametri_Change(); });
    connect(m_adatta, &QCheckBox::clicked, this, [this] { chkAdatta_Click(); });
    connect(m_unita, &DriveList::driveChanged, this, [this] { Unita_Change(); });
    connect(m_cartellaList, &FolderList::pathChanged, this, [this] { Cartella_Change(); });
    connect(desktop, &QPushButton::clicked, this, [this] { cmdDesktop_Click(); });
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(annulla, &QPushButton::clicked, this, [this] { cmdAnnulla_Click(); });
    connect(help, &QPushButton::clicked, this, [this] { emit guida(helpTopic()); });
    // Every child gets the filter so F1 raises guida wherever the focus is.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// The load: the folder's pictures, the starting folder and the fitting settings.
void frmImmagine::carica()
{
    ImpostaForm(this);
    riempi(m_sito, m_cartella);
    // The lists open where every chooser of the program opens: the saved folder when it can be
    // reached, else the user's home (never the folder the program was started from).
    m_cartellaScelta = GetSetting(kGruppo, QStringLiteral("Path"));
    // cartellaChooser may return another folder than the saved one; a saved Path that is empty
    // takes the starting folder so it is saved back on OK.
    const QString start = cartellaChooser(m_cartellaScelta);
    if (m_cartellaScelta.isEmpty())
        m_cartellaScelta = start;
    if (!m_cartellaList->setPath(start))
        m_cartellaList->setPath(cartellaChooser(QString())); // a saved folder that cannot be listed
    // The drive follows the folder actually shown, which may be the fallback.
    m_unita->setDriveOf(m_cartellaList->path());
    Cartella_Change();
    if (GetSetting(kGruppo, QStringLiteral("MaxSize")) == QLatin1String("1")) {
        m_adatta->setChecked(true);
        // setChecked raises no clicked signal, so the boxes are enabled by calling the handler.
        chkAdatta_Click();
    }
    const char* keys[] = { "MaxWidth", "MaxHeight" };
    for (int i = 0; i < 2; ++i) {
        const QString text = testoMassimo(GetSetting(kGruppo, QString::fromUtf8(keys[i])));
        m_max[i]->setText(text);
        // Tag keeps the last accepted text, which txtMax_LostFocus restores after a refused value.
        m_max[i]->setProperty("Tag", text);
    }
}

bool frmImmagine::esterna() const { return m_tab->currentIndex() == 0; }

QSize frmImmagine::dimensioniImmagine() const { return m_imgImmagine->size(); }

void frmImmagine::tabSelezione_Click()
{
    // Index 0 is the outer tab: its pane shows and the inner one hides, and the other way round.
    findChild<QWidget*>(QStringLiteral("picSelezione_0"))->setVisible(esterna());
    findChild<QWidget*>(QStringLiteral("picSelezione_1"))->setVisible(!esterna());
}

int frmImmagine::CaricaAnteprima(const QString& path)
{
    m_picSalva->hide();
    // Cleared first, so an unreadable file leaves no preview and an empty m_anteprima behind.
    m_anteprima = QImage();
    const QImage picture = path.isEmpty() ? QImage() : caricaImmagine(path);
    if (picture.isNull())
        return 0;
    const Adattamento a =
        adatta(picture.size(), esterna() && m_adatta->isChecked(), numeroCasella(m_max[0]), numeroCasella(m_max[1]));
    const QSize size = a.pixel();
    m_anteprima = disegnaAdattata(picture, size);
    m_imgImmagine->setPixmap(QPixmap::fromImage(m_anteprima));
    m_imgImmagine->setGeometry(0, 0, size.width(), size.height());
    // The fitted picture is placed inside the 281-pixel area by scostamento on each axis.
    m_picSalva->setGeometry(scostamento(kAnteprima, size.width()), scostamento(kAnteprima, size.height()), size.width(),
                            size.height());
    m_picSalva->show();
    // 2 tells cmdOK_Click to save the fitted preview instead of copying the file.
    return a.ridotta ? 2 : 1;
}

void frmImmagine::File_Click()
{
    QListWidgetItem* item = m_file->currentItem();
    if (!item)
        return;
    m_nome = item->text();
    // The folder of the last picked file is the Path saved on OK.
    m_cartellaScelta = m_cartellaList->path();
    m_percorso = TogliBackslash(m_cartellaScelta) + QLatin1Char('/') + m_nome; // a root gives no "//"
    m_immagineLabel->setText(m_percorso);
    m_codice = CaricaAnteprima(m_percorso);
}

void frmImmagine::Sito_Click()
{
    if (QListWidgetItem* item = m_sito->currentItem())
        scegliInterna(item->text());
}

void frmImmagine::scegliInterna(const QString& nome)
{
    m_nome = nome;
    // A name that is not one plain file name of the folder is never read.
    m_percorso = fileImmagine(m_cartella, nome).value_or(QString());
    m_immagineLabel->setText(nome);
    const int r = CaricaAnteprima(m_percorso);
    // Any readable picture of the folder becomes 3, which OK answers without copying; 0 stays 0
    // and OK then cancels.
    m_codice = r > 0 ? 3 : r;
}

void frmImmagine::txtParametri_Change()
{
    const QString nome = m_parametri->text();
    m_tab->setCurrentIndex(1);
    {
        // Blocked so selecting the item does not run Sito_Click as well as the scegliInterna
        // below.
        const QSignalBlocker block(m_sito);
        // MatchFixedString compares without regard to case; a name not in the list leaves no item
        // selected but is still tried below.
        const QList<QListWidgetItem*> found = m_sito->findItems(nome, Qt::MatchFixedString);
        m_sito->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    }
    scegliInterna(nome);
}

void frmImmagine::chkAdatta_Click()
{
    for (QLineEdit* box : m_max)
        box->setEnabled(m_adatta->isChecked());
    // The preview is refitted, and m_codice with it, so OK acts on the state now shown.
    if (!m_percorso.isEmpty())
        m_codice = CaricaAnteprima(m_percorso);
}

void frmImmagine::txtMax_LostFocus(int index)
{
    QLineEdit* box = m_max[index];
    const int v = numeroCasella(box);
    // Example: "3" or an empty box (read as 0) shows the message and restores the Tag text; "250"
    // is accepted.
    if (v < 5 || v > 270) {
        MsgBox(QStringLiteral("Specificare un numero compreso fra 5 e 270"), MsgIcon::Exclamation);
        box->setText(box->property("Tag").toString());
        return;
    }
    box->setProperty("Tag", box->text());
    if (!m_percorso.isEmpty())
        m_codice = CaricaAnteprima(m_percorso);
}

void frmImmagine::Unita_Change()
{
    // A drive that cannot be read: back to the folder shown, silently.
    if (m_cartellaList->setPath(m_unita->drive()))
        Cartella_Change();
    else
        m_unita->setDriveOf(m_cartellaList->path());
}

void frmImmagine::Cartella_Change()
{
    // Refilling clears the file selection, while m_percorso and m_codice keep the last pick.
    riempi(m_file, m_cartellaList->path());
    m_percorsoLabel->setText(m_cartellaList->path());
}

void frmImmagine::cmdDesktop_Click()
{
    // A desktop that cannot be found leaves the lists where they are.
    const QString desktop = CartellaSpeciale(16);
    // CartellaSpeciale(16) supplies the folder this button opens.
    if (desktop.isEmpty() || !m_cartellaList->setPath(desktop))
        return;
    m_unita->setDriveOf(m_cartellaList->path());
    Cartella_Change();
}

void frmImmagine::cmdOK_Click()
{
    switch (m_codice) {
    case 1:
    case 2: {
        // The third argument says whether the picture was reduced; nullopt means no free name is
        // left in the picture folder.
        const std::optional<QString> nome = NomeFileUnivoco(m_cartella, m_nome, m_codice == 2);
        if (!nome) {
            MsgBox(QStringLiteral("Impossibile salvare l'immagine ") + m_nome
                       + QStringLiteral(":\nnella cartella delle immagini sono già usati tutti i nomi disponibili per "
                                        "questo file."),
                   MsgIcon::Exclamation);
            rispondi(QString());
            return;
        }
        // salvaNellaCartella has already shown its message when it fails; the dialog then closes
        // as cancelled.
        if (!salvaNellaCartella(*nome)) {
            rispondi(QString());
            return;
        }
        // The answer is the name used in the folder, which may differ from the picked file's name.
        m_nome = *nome;
        // Settings are saved only on a successful choice, never on cancel or failure.
        salvaImpostazioni();
        rispondi(m_nome);
        return;
    }
    case 3:
        salvaImpostazioni();
        rispondi(m_nome);
        return;
    default:
        rispondi(QString());
    }
}

bool frmImmagine::salvaNellaCartella(const QString& nome)
{
    const QString target = joinPath(m_cartella, nome);
    const QString errore = QStringLiteral("Impossibile salvare l'immagine ") + nome + QStringLiteral(":\n");
    // Code 1 copies the file unchanged; code 2 falls through to writing the fitted preview.
    if (m_codice == 1) {
        // copyFile writes beside the target and renames it into place.
        if (copyFile(m_percorso, target))
            return true;
        MsgBox(errore + fs::lastError(), MsgIcon::Critical);
        return false;
    }
    try {
        SalvaImmagineRidotta(target);
        return true;
    } catch (const JpegError& e) {
        MsgBox(errore + QString::number(e.number()) + QLatin1Char(' ') + e.description(), MsgIcon::Critical);
        return false;
    }
}

// The fitted preview as JPEG of quality 90: the pixels imgImmagine shows, rendered in memory.
void frmImmagine::SalvaImmagineRidotta(const QString& target)
{
    cDIBSection section;
    section.CreateFromPicture(m_anteprima);
    SalvaJPEG(section, target, 90);
}

void frmImmagine::salvaImpostazioni()
{
    SaveSetting(kGruppo, QStringLiteral("Path"), m_cartellaScelta);
    SaveSetting(kGruppo, QStringLiteral("MaxSize"), m_adatta->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The sizes are saved as whole numbers, as numeroCasella reads them.
    SaveSetting(kGruppo, QStringLiteral("MaxWidth"), QString::number(numeroCasella(m_max[0])));
    SaveSetting(kGruppo, QStringLiteral("MaxHeight"), QString::number(numeroCasella(m_max[1])));
}

void frmImmagine::rispondi(const QString& reply)
{
    m_tag = reply;
    // An empty reply rejects the dialog; any name accepts it.
    done(reply.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
}

void frmImmagine::cmdAnnulla_Click() { rispondi(QString()); }

bool frmImmagine::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1) {
            emit guida(helpTopic());
            // F1 is consumed here so no widget also handles it.
            return true;
        }
        // The size boxes take only digits and Backspace; keys without a character pass.
        if ((watched == m_max[0] || watched == m_max[1]) && !key->text().isEmpty()) {
            const QChar c = key->text().at(0);
            // A key whose text is not a digit or Backspace is swallowed; Delete and the arrows
            // carry no text and reach the box.
            if ((c < QLatin1Char('0') || c > QLatin1Char('9')) && c != QLatin1Char('\b'))
                return true;
        }
    }
    // Focus lost while the dialog is hidden, as when it closes, does not validate the size boxes.
    if (event->type() == QEvent::FocusOut && isVisible())
        for (int i = 0; i < 2; ++i)
            if (watched == m_max[i])
                txtMax_LostFocus(i);
    return QDialog::eventFilter(watched, event);
}

ImmagineScelta scegliImmagine(const QString& cartellaImmagini, const QString& corrente, QWidget* parent,
                              const std::function<void(const QString&)>& guida)
{
    frmImmagine dialog(cartellaImmagini, parent);
    if (guida)
        QObject::connect(&dialog, &frmImmagine::guida, &dialog, [&guida](const QString& topic) { guida(topic); });
    if (!corrente.isEmpty())
        dialog.findChild<QLineEdit*>(QStringLiteral("txtParametri"))->setText(corrente);
    dialog.exec();
    // The size is that of imgImmagine, the fitted preview, and an empty QSize when nothing was
    // chosen.
    return { dialog.tag(), dialog.tag().isEmpty() ? QSize() : dialog.dimensioniImmagine() };
}

} // namespace mx
