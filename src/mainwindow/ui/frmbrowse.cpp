/*
 * Lets the user choose the two work folders of the open shop: the shop pages (index 0) and the
 * back office scripts (index 1). Each folder has a text box, a folder picker and a reset to a
 * default subfolder of the shop folder. The reset button's "Tag" property records the folder's
 * state, and txtCart_Change and cmdCartReset_Click keep it current. A hidden chkReset turns change
 * tracking off until the first show, so the caller's setCartella filling counts as no change.
 * cmdOK_Click checks each folder with avviso, then stores it and its setting by tag.
 */
#include "mainwindow/ui/frmbrowse.h"

#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "platform/ui/windowservices.h"
#include "shop/shopfolder.h"
#include "shop/shopstate.h"
#include "shop/workfolderguard.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace mx {

namespace {

// Default subfolder names under CartellaNegozio, by index: 0 the shop pages, 1 the scripts.
const char* const kDefault[2] = { "online", "scripts" };

// The icon comes from the parent's style, so it follows the platform theme.
QToolButton* pulsante(QWidget* parent, const QString& name, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAutoRaise(false);
    return b;
}

} // namespace

frmBrowse::frmBrowse(ShopState& state, QString programFolder, std::function<void(int, const QString&)> setSetting,
                     QWidget* parent)
    : QDialog(parent), m_state(state), m_program(std::move(programFolder)), m_setSetting(std::move(setSetting))
{
    setObjectName(QStringLiteral("frmBrowse"));
    setWindowTitle(TitoloFinestra(QStringLiteral("Mercatix - Selezione cartelle")));
    auto* root = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral(
        "Selezionare le cartelle in cui verranno scritte le pagine generate dal programma (se il negozio deve essere "
        "accessibile in rete locale, è necessario indicare un percorso di rete):"));
    intro->setObjectName(QStringLiteral("lblIntro"));
    intro->setWordWrap(true);
    // A wrapped text takes its height from its width: the narrowest window still shows it whole.
    intro->setMinimumWidth(440);
    // The label's height at the 440-pixel minimum width, so the wrapped text is never cut off.
    intro->setMinimumHeight(intro->heightForWidth(440));
    root->addWidget(intro);

    auto* grid = new QGridLayout;
    const QString captions[2] = { QStringLiteral("Pagine del negozio:"), QStringLiteral("BackOffice:") };
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(captions[i]);
        label->setObjectName(QStringLiteral("lblCart_%1").arg(i));
        m_txtCart[i] = new QLineEdit;
        m_txtCart[i]->setObjectName(QStringLiteral("txtCart_%1").arg(i));
        m_txtCart[i]->setMinimumWidth(320);
        label->setBuddy(m_txtCart[i]);
        auto* browse = pulsante(this, QStringLiteral("cmdCart_%1").arg(i), QStyle::SP_DirOpenIcon,
                                QStringLiteral("Seleziona la cartella"));
        m_cmdCartReset[i] = pulsante(this, QStringLiteral("cmdCartReset_%1").arg(i), QStyle::SP_BrowserReload,
                                     QStringLiteral("Reset"));
        // Every folder starts as "2" (unchanged). Only a user edit turns it into "", and only a
        // reset turns it into "1".
        m_cmdCartReset[i]->setProperty("Tag", QStringLiteral("2"));
        grid->addWidget(label, i, 0);
        grid->addWidget(m_txtCart[i], i, 1);
        grid->addWidget(browse, i, 2);
        grid->addWidget(m_cmdCartReset[i], i, 3);
        // Each lambda captures i by value, so every row reports its own index.
        connect(m_txtCart[i], &QLineEdit::textChanged, this, [this, i] { txtCart_Change(i); });
        connect(browse, &QToolButton::clicked, this, [this, i] { cmdCart_Click(i); });
        connect(m_cmdCartReset[i], &QToolButton::clicked, this, [this, i] { cmdCartReset_Click(i); });
    }
    grid->setColumnStretch(1, 1);
    root->addLayout(grid);
    root->addStretch(1);

    // Checked from construction until Form_Activate, so the setText calls of setCartella leave the
    // tags at "2".
    m_chkReset = new QCheckBox(this);
    m_chkReset->setObjectName(QStringLiteral("chkReset"));
    m_chkReset->setChecked(true);
    m_chkReset->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = addRowButton(buttons, "cmdOK", QStringLiteral("OK"));
    QPushButton* annulla = addRowButton(buttons, "cmdAnnulla", QStringLiteral("Annulla"));
    QPushButton* help = addRowButton(buttons, "cmdHelp", QStringLiteral("?"));
    ok->setDefault(true);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &frmBrowse::cmdOK_Click);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { emit guida(helpTopic()); });
    ImpostaForm(this);
}

void frmBrowse::setCartella(int index, const QString& folder) { m_txtCart[index]->setText(folder); }

void frmBrowse::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_attivata limits Form_Activate to the first show, so tracking is switched on only once.
    if (!m_attivata)
        Form_Activate();
}

void frmBrowse::Form_Activate()
{
    m_attivata = true;
    m_chkReset->setChecked(false);
}

void frmBrowse::txtCart_Change(int index)
{
    // Before the first activation no edit is tracked.
    if (m_chkReset->isChecked())
        return;
    // During a reset this consumes the m_reset flag and keeps the "1" tag. Any other change marks
    // the folder as changed by the user ("").
    if (m_reset)
        m_reset = false;
    else
        m_cmdCartReset[index]->setProperty("Tag", QString());
}

void frmBrowse::cmdCart_Click(int index)
{
    const QString prompt = index == 0
        ? QStringLiteral("Selezionare la cartella in cui verranno generate le pagine del negozio:")
        : QStringLiteral("Selezionare la cartella in cui verranno generati gli script e il database:");
    // The picker opens at the current text. An empty reply means it was cancelled, and the box
    // keeps its text.
    const QString folder = BrowseFolder(this, prompt, m_txtCart[index]->text());
    if (!folder.isEmpty())
        m_txtCart[index]->setText(folder);
}

void frmBrowse::cmdCartReset_Click(int index)
{
    m_reset = true;
    m_cmdCartReset[index]->setProperty("Tag", QStringLiteral("1"));
    // For index 1 this is the shop folder joined with "scripts". If the text does not change, no
    // textChanged is raised, which is why m_reset is cleared again on the next line.
    m_txtCart[index]->setText(joinPath(m_state.CartellaNegozio, QString::fromLatin1(kDefault[index])));
    m_reset = false;
}

QString frmBrowse::avviso(const QString& path) const
{
    // The checks run in order and the first failure names the folder and its reason. An empty path
    // is reported as not existing.
    const QString cartella = QStringLiteral("La cartella '") + path;
    const QString nonSalvata = QStringLiteral(": l'impostazione non sarà salvata");
    if (path.isEmpty() || !QFileInfo::exists(path))
        return cartella + QStringLiteral("' non esiste") + nonSalvata;
    if (isDriveRoot(path) || isMountRoot(path))
        return cartella + QStringLiteral("' è la root di un disco") + nonSalvata;
    // The shop folder itself is refused by name before the wider check on shop and program
    // folders.
    if (sameFolder(path, m_state.CartellaNegozio))
        return cartella + QStringLiteral("' è la cartella del negozio") + nonSalvata;
    if (isRefusedWorkFolder(path, m_state.CartellaNegozio, m_program))
        return cartella + QStringLiteral("' è una cartella del negozio o del programma") + nonSalvata;
    return QString();
}

void frmBrowse::cmdOK_Click()
{
    // The two folders are handled separately: a warning or an exception skips only that folder.
    // The dialog accepts even when both are refused.
    for (int i = 0; i < 2; ++i) {
        try {
            const QString path = m_txtCart[i]->text().trimmed();
            const QString warning = avviso(path);
            if (!warning.isEmpty()) {
                MsgBox(warning, MsgIcon::Exclamation);
                continue;
            }
            const QString folder = TogliBackslash(path);
            (i == 0 ? m_state.CartellaSito : m_state.CartellaScript) = folder;
            // "1" (reset) stores an empty setting, "" (user change) stores the folder, and "2"
            // (unchanged) leaves the setting as it was.
            const QString tag = m_cmdCartReset[i]->property("Tag").toString();
            if (tag == QLatin1String("1"))
                m_setSetting(i, QString());
            else if (tag.isEmpty())
                m_setSetting(i, folder);
        } catch (...) {
        }
    }
    accept();
}

void frmBrowse::keyPressEvent(QKeyEvent* event)
{
    // F1 asks for the same help topic as the "?" button. Other keys go to QDialog, so Esc rejects
    // and Enter presses the default OK.
    if (event->key() == Qt::Key_F1) {
        emit guida(helpTopic());
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace mx
