/*
 * Imports a shop made with the Vetus editions into the open shop. The user chooses the source
 * folder with the browse button, which keeps only folders holding catalog.mdb; OK becomes enabled
 * once the read-only path is filled in. cmdOK_Click runs ImportaNegozioPrecedente on that catalog
 * and, on kImportato, closes the open shop and sets AvvioCompletato. comandoImportaVetus does not
 * open the dialog directly: it hands it to BackupNegozio as the importa hook, together with a
 * notice window for the backup.
 */
#include "import/ui/frmimportavetus.h"

#include "import/backupnegozio.h"
#include "import/vetusimport.h"
#include "platform/files.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "platform/ui/windowservices.h"
#include "shop/shopstate.h"
#include "shop/shopstore.h"
#include "shop/ui/frmcompattadb.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace mx {

namespace {

// The database file that marks a folder as a Vetus shop; its case is ignored when it is looked up.
const QString kCatalogo = QStringLiteral("catalog.mdb");

// Every text wraps and is appended to layout in call order; bold is used only for the warnings and
// the heading of the steps that follow the import.
QLabel* etichetta(QWidget* parent, QVBoxLayout* layout, const QString& name, const QString& text, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    layout->addWidget(l);
    return l;
}

// The source's database in folder: catalog.mdb, found without regard to case as the
// editions' own systems find it.
QString catalogoIn(const QString& folder)
{
    // findNoCase returns the name as it is spelled on disk, or "" when there is none, and that
    // spelling is what gets joined to the folder.
    const QString name = findNoCase(folder, kCatalogo);
    return name.isEmpty() ? QString() : joinPath(folder, name);
}

} // namespace

frmImportaVetus::frmImportaVetus(ShopState& state, ShopStore& store, QWidget* parent)
    : QDialog(parent), m_state(state), m_store(store)
{
    setObjectName(QStringLiteral("frmImportaVetus"));
    setWindowTitle(QStringLiteral("Mercatix - Importazione da negozi Vetus"));
    setModal(true);
    ImpostaForm(this);

    auto* root = new QVBoxLayout(this);
    // Adds 8 pixels of space between the text blocks.
    const auto bloccoDopo = [&] { root->addSpacing(8); };
    etichetta(this, root, QStringLiteral("Label1"),
              QStringLiteral("Per importare i dati di un negozio realizzato con le versioni Vetus è necessario indicare "
                             "la cartella che contiene il negozio di origine (contiene il file \"catalog.mdb\"):"));
    auto* row = new QHBoxLayout;
    m_txtCart = new QLineEdit(this);
    m_txtCart->setObjectName(QStringLiteral("txtCart"));
    // Read-only, so the path can only come from the browse button, which has already checked it
    // for catalog.mdb.
    m_txtCart->setReadOnly(true);
    row->addWidget(m_txtCart, 1);
    auto* cart = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString(), this);
    cart->setObjectName(QStringLiteral("cmdCart"));
    cart->setToolTip(QStringLiteral("Seleziona la cartella"));
    // Not auto-default, so Enter goes to OK rather than reopening the folder browser.
    cart->setAutoDefault(false);
    row->addWidget(cart);
    root->addLayout(row);
    bloccoDopo();
    etichetta(this, root, QStringLiteral("Label3"),
              QStringLiteral("Saranno importati tutti i dati del negozio di origine (reparti, articoli, impostazioni "
                             "generali, etc) ad eccezione del template, della configurazione Internet e dei sistemi di "
                             "pagamento"));
    bloccoDopo();
    etichetta(this, root, QStringLiteral("lblBold_4"), QStringLiteral("Importante:"), true);
    etichetta(this, root, QStringLiteral("lblBold_5"),
              QStringLiteral("i dati importati sostituiranno quelli dell'attuale negozio."));
    etichetta(this, root, QStringLiteral("lblBold_6"),
              QStringLiteral("Il negozio di origine non subirà invece alcuna modifica."));
    bloccoDopo();
    etichetta(this, root, QStringLiteral("Label2"),
              QStringLiteral("E' consigliabile effettuare l'importazione solo dopo aver eseguito un backup completo del "
                             "negozio (cioè dell'intera cartella del negozio)."));
    bloccoDopo();
    etichetta(this, root, QStringLiteral("lblBold_3"),
              QStringLiteral("Dopo l'importazione sarà necessario eseguire (o ripetere) le seguenti operazioni:"), true);
    etichetta(this, root, QStringLiteral("lblBold_2"), QStringLiteral("- Scelta del template"));
    etichetta(this, root, QStringLiteral("lblBold_1"), QStringLiteral("- Configurazione dei sistemi di pagamento"));
    etichetta(this, root, QStringLiteral("lblBold_0"), QStringLiteral("- Configurazione della scheda \"Internet\""));
    root->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cmdOK = addRowButton(buttons, "cmdOK", QStringLiteral("OK"));
    QPushButton* annulla = addRowButton(buttons, "cmdAnnulla", QStringLiteral("Annulla"));
    root->addLayout(buttons);
    // Disabled until a folder is chosen; txtCart_Change enables it from then on.
    m_cmdOK->setEnabled(false);
    m_cmdOK->setDefault(true);
    constexpr int kLarghezza = 480;
    setMinimumWidth(kLarghezza);
    // The height is computed for the 480-pixel width so that every wrapped text fits.
    resize(kLarghezza, root->totalHeightForWidth(kLarghezza));

    connect(cart, &QPushButton::clicked, this, &frmImportaVetus::cmdCart_Click);
    connect(m_txtCart, &QLineEdit::textChanged, this, &frmImportaVetus::txtCart_Change);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmImportaVetus::cmdOK_Click);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
}

// The texts wrap to the window's width: the window is never lower than they need at that width.
void frmImportaVetus::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    altezzaMinimaPerLarghezza(this);
}

void frmImportaVetus::txtCart_Change() { m_cmdOK->setEnabled(!m_txtCart->text().isEmpty()); }

void frmImportaVetus::cmdCart_Click()
{
    // The browser starts from the folder already chosen, if any.
    const QString folder =
        BrowseFolder(this, QStringLiteral("Selezionare la cartella del negozio di origine:"), m_txtCart->text());
    // An empty result means the browser was cancelled, and the previous folder is kept.
    if (folder.isEmpty())
        return;
    if (catalogoIn(folder).isEmpty()) {
        MsgBox(QStringLiteral("La cartella selezionata non contiene un negozio"), MsgIcon::Information);
        return;
    }
    m_txtCart->setText(folder);
}

void frmImportaVetus::cmdOK_Click()
{
    const QString folder = m_txtCart->text();
    // Looked up again, since the folder could have changed after it was chosen; if catalog.mdb is
    // no longer found, the plain name is passed on instead.
    const QString catalogo = catalogoIn(folder);
    const int r = ImportaNegozioPrecedente(m_state, catalogo.isEmpty() ? joinPath(folder, kCatalogo) : catalogo);
    // Only kImportato counts as success; any other result just hides the dialog without a message
    // here.
    if (r == kImportato) {
        MsgBox(QStringLiteral("Importazione terminata correttamente"), MsgIcon::Information);
        hide();
        // The dialog is hidden before the open shop is closed, and AvvioCompletato is set last.
        m_store.ChiudiNegozio();
        m_state.AvvioCompletato = true;
        return;
    }
    hide();
}

void comandoImportaVetus(QWidget* owner, ShopStore& store, ShopState& state)
{
    BackupNegozioHooks hooks;
    hooks.avviso = avvisoLavoro(QStringLiteral("Creazione backup..."));
    // Captures by reference, so it must run while this function is active, inside BackupNegozio;
    // the dialog lives on the hook's stack and is destroyed when exec() returns.
    hooks.importa = [&] {
        frmImportaVetus dialog(state, store, owner);
        dialog.exec();
    };
    BackupNegozio(store, state, hooks);
}

} // namespace mx
