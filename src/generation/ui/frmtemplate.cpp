/*
 * Builds a modal template chooser. caricaTemplate fills the list from the template folder. The
 * caller's current name then arrives through a hidden line edit and selects its entry, and each
 * selection change loads that folder's preview picture and notes. OK copies the selected name, cut
 * to 50 characters, into m_tag, and Annulla clears it; scegli runs this whole sequence and returns
 * m_tag. The window and the children created in the constructor filter keys, so F1 emits the help
 * signal wherever the focus is.
 */
#include "generation/ui/frmtemplate.h"

#include "platform/files.h"
#include "platform/sysservices.h"
#include "platform/textfile.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

namespace {

// The reply is cut to this length; longer folder names could not be answered whole.
constexpr int kMaxTemplateName = 50;

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

frmTemplate::frmTemplate(const QString& programFolder, QWidget* parent)
    : QDialog(parent), m_templateFolder(joinPath(programFolder, QStringLiteral("template")))
{
    setObjectName(QStringLiteral("frmTemplate"));
    ImpostaForm(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Mercatix - Scelta del template")));
    setModal(true);

    auto* frame = named(new QGroupBox(QStringLiteral("Template"), this), "fraTemplate");
    m_lstTemplate = named(new QListWidget(frame), "lstTemplate");
    m_picTemplate = named(new QFrame(frame), "picTemplate");
    // m_picTemplate is declared as a QWidget, so the cast is needed to reach the frame settings.
    static_cast<QFrame*>(m_picTemplate)->setFrameShape(QFrame::StyledPanel);
    // mostraAnteprima centres pictures against this fixed 240x180 area.
    m_picTemplate->setFixedSize(240, 180);
    m_imgTemplate = named(new QLabel(m_picTemplate), "imgTemplate");
    // The picture stays hidden until a preview loads.
    m_imgTemplate->hide();
    m_txtNote = named(new QPlainTextEdit(frame), "txtNote");
    m_txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtNote->setFixedHeight(90);
    m_txtTemplate = named(new QLineEdit(this), "txtTemplate");
    // This edit is never shown: it carries the caller's current name into the dialog, and its
    // textChanged selects the matching entry.
    m_txtTemplate->hide();

    auto* grid = new QGridLayout(frame);
    grid->addWidget(named(new QLabel(QStringLiteral("Template disponibili:"), frame), "lblTemplate"), 0, 0);
    grid->addWidget(m_lstTemplate, 1, 0);
    grid->addWidget(named(new QLabel(QStringLiteral("Anteprima:"), frame), "lblAnteprima"), 0, 1);
    grid->addWidget(m_picTemplate, 1, 1);
    grid->addWidget(named(new QLabel(QStringLiteral("Note:"), frame), "lblNote"), 2, 0, 1, 2);
    grid->addWidget(m_txtNote, 3, 0, 1, 2);

    m_cmdOK = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    m_cmdAnnulla = named(new QPushButton(QStringLiteral("Annulla"), this), "cmdAnnulla");
    m_cmdHelp = named(new QPushButton(QStringLiteral("?"), this), "cmdHelp");
    m_cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdHelp);
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // The selection, not the current item, is the answer: the list makes its first entry
    // current when it takes the focus, which must not choose a template.
    connect(m_lstTemplate, &QListWidget::itemSelectionChanged, this, [this] { seleziona(); });
    // A double-click on an unselected entry first selects it, which loads its preview and notes
    // through the selection signal. On the entry already selected, seleziona reloads them. Either
    // way, ok then answers that entry.
    connect(m_lstTemplate, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (selectedEntry() != item)
            m_lstTemplate->setCurrentItem(item); // selects, which shows its preview and notes
        else
            seleziona();
        ok();
    });
    connect(m_txtTemplate, &QLineEdit::textChanged, this, &frmTemplate::selezionaCorrente);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmTemplate::ok);
    connect(m_cmdAnnulla, &QPushButton::clicked, this, &frmTemplate::annulla);
    connect(m_cmdHelp, &QPushButton::clicked, this, [this] { emit guida(helpTopic()); });

    // The window sees the keys before its controls (F1 wherever the focus is).
    installEventFilter(this);
    // Only children that exist at this point get the filter.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    caricaTemplate();
}

QString frmTemplate::scegli(const QString& programFolder, const QString& current, QWidget* parent)
{
    frmTemplate dialog(programFolder, parent);
    // Setting the text after the constructor has filled the list lets selezionaCorrente find the
    // entry. A name that is not listed leaves nothing selected, and OK then answers the empty
    // m_tag.
    dialog.m_txtTemplate->setText(current);
    dialog.exec();
    return dialog.tag();
}

bool frmTemplate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        emit guida(helpTopic());
        // The key is consumed so the focused control does not also handle F1.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The sub-folders of the template folder that hold a page model, in alphabetical order.
void frmTemplate::caricaTemplate()
{
    for (const QString& name : listFolders(m_templateFolder)) {
        // Longer names are skipped, since the reply would be cut to 50 characters and no longer
        // name the folder.
        if (name.size() > kMaxTemplateName)
            continue;
        // A folder counts only if it holds at least one "modello*.htm".
        if (!listFiles(joinPath(m_templateFolder, name), QStringLiteral("modello*.htm")).isEmpty())
            m_lstTemplate->addItem(name);
    }
}

// The current template named by the caller selects its entry (exact, case-sensitive).
void frmTemplate::selezionaCorrente(const QString& name)
{
    for (int i = 0; i < m_lstTemplate->count(); ++i) {
        if (m_lstTemplate->item(i)->text() == name) {
            m_lstTemplate->setCurrentRow(i);
            return;
        }
    }
}

QListWidgetItem* frmTemplate::selectedEntry() const
{
    const QList<QListWidgetItem*> selected = m_lstTemplate->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void frmTemplate::seleziona()
{
    const QListWidgetItem* item = selectedEntry();
    // A deselection leaves the last preview and notes on screen.
    if (!item)
        return;
    const QString folder = joinPath(m_templateFolder, item->text());
    mostraAnteprima(folder);
    const QString note = findNoCase(folder, QStringLiteral("mrcx_note.txt"));
    // A missing notes file gives an empty name and empty notes; an unreadable one gives empty
    // notes through value_or.
    m_txtNote->setPlainText(note.isEmpty() ? QString() : readTextFile(joinPath(folder, note)).value_or(QString()));
}

// The preview at its natural size, centred in the preview area along each side where it is
// smaller, at the area's edge where it is not.
void frmTemplate::mostraAnteprima(const QString& folder)
{
    // The old picture is hidden first, so a folder without a loadable preview shows an empty area.
    m_imgTemplate->hide();
    const QString file = findNoCase(folder, QStringLiteral("mrcx_preview.jpg"));
    QPixmap picture;
    if (file.isEmpty() || !picture.load(joinPath(folder, file)))
        return;
    m_imgTemplate->setPixmap(picture);
    m_imgTemplate->resize(picture.size());
    const QSize area = m_picTemplate->size();
    // A 200x150 picture in the 240x180 area sits at (20, 15); a 300x100 one sits at (0, 40) and
    // reaches past the right edge.
    const int x = picture.width() >= area.width() ? 0 : (area.width() - picture.width()) / 2;
    const int y = picture.height() >= area.height() ? 0 : (area.height() - picture.height()) / 2;
    m_imgTemplate->move(x, y);
    m_imgTemplate->show();
}

void frmTemplate::ok()
{
    if (const QListWidgetItem* item = selectedEntry())
        m_tag = item->text().left(kMaxTemplateName);
    accept();
}

void frmTemplate::annulla()
{
    // Cancelling always answers "", whatever entry is selected.
    m_tag.clear();
    reject();
}

} // namespace mx
