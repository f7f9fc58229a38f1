/*
 * Edits the in-memory custom tag table through a list pane and a detail pane. Each list line
 * carries its table slot number in Qt::UserRole, and slot 0 means nothing is selected, so real
 * tags start at slot 1. Selecting a line fills the name, body and scope controls through
 * seleziona, which raises m_showing so the edit handlers do not write those values back. Later
 * edits go straight into the table: names, bodies with CR LF line ends, and the "#"-marks of
 * shop-only tags. OK saves both files in list order, then the interpretation switch.
 */
#include "generation/ui/frmtags.h"

#include "generation/customtags.h"
#include "generation/tagfiles.h"
#include "platform/db/datasource.h"
#include "platform/interaction.h"
#include "platform/text.h"
#include "shop/shopstate.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace mx {

namespace {

QString listLine(const QString& name)
{
    // The list shows each tag as it is written in a template: the name "logo" gives "<<5-logo>>".
    return QLatin1String("<<5-") + name + QLatin1String(">>");
}

QString shopMark(int n)
{
    // The mark of slot n inside the shop-only string is "#" followed by tagNumber(n); validita
    // adds it and validita and elimina remove it.
    return QLatin1Char('#') + tagNumber(n);
}

bool nameCharacter(QChar c)
{
    // The key filter lower-cases input before this check, so "A" passes as "a", while "à" or a
    // space is dropped.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || c == QLatin1Char('_') || c == QLatin1Char('-');
}

} // namespace

frmTags::frmTags(TagTables& tags, const ShopState& shop, const QString& programFolder, DataSource& dataGenerale,
                 QWidget* parent)
    : SettingsDialog(QStringLiteral("frmTags"), QStringLiteral("Mercatix - Tag personalizzati"), QString(), parent)
    , m_tags(tags)
    , m_shop(shop)
    , m_programFolder(programFolder)
    , m_data(dataGenerale)
{
    auto* list = new QGroupBox(QStringLiteral("Elenco tag personalizzati"), this);
    list->setObjectName(QStringLiteral("fraElenco"));
    m_lstTags = new QListWidget(list);
    m_lstTags->setObjectName(QStringLiteral("lstTags"));
    m_lstTags->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* cmdNuovo = new QPushButton(QStringLiteral("Nuovo"), list);
    cmdNuovo->setObjectName(QStringLiteral("cmdNuovo"));
    m_cmdElimina = new QPushButton(QStringLiteral("Elimina"), list);
    m_cmdElimina->setObjectName(QStringLiteral("cmdElimina"));
    m_cmdElimina->setEnabled(false);
    auto* listLayout = new QGridLayout(list);
    listLayout->addWidget(m_lstTags, 0, 0, 1, 2);
    listLayout->addWidget(cmdNuovo, 1, 0);
    listLayout->addWidget(m_cmdElimina, 1, 1);

    auto* detail = new QGroupBox(QStringLiteral("Dettaglio tag selezionato"), this);
    detail->setObjectName(QStringLiteral("fraDettaglio"));
    m_txtNome = new QLineEdit(detail);
    m_txtNome->setObjectName(QStringLiteral("txtNome"));
    m_txtNome->setContextMenuPolicy(Qt::NoContextMenu); // a name is typed, character by character
    // Drops are refused as well as the context menu's paste, so name text can only arrive through
    // the key filter.
    m_txtNome->setAcceptDrops(false);
    m_txtContenuto = new QPlainTextEdit(detail);
    m_txtContenuto->setObjectName(QStringLiteral("txtContenuto"));
    m_txtContenuto->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_txtContenuto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtContenuto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtNome->setEnabled(false);
    m_txtContenuto->setEnabled(false);
    // The third, empty option is hidden and is checked when no tag is selected; radio buttons with
    // one parent are exclusive, so this clears both visible choices.
    const char* const scopes[] = { "Tutti i negozi", "Solo il negozio corrente", "" };
    for (int i = 0; i < 3; ++i) {
        m_optValidita[i] = new QRadioButton(QLatin1String(scopes[i]), detail);
        m_optValidita[i]->setObjectName(QStringLiteral("optValidita_%1").arg(i));
        // toggled also fires on the button being switched off; only the button being switched on
        // calls validita.
        connect(m_optValidita[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                validita(i);
        });
    }
    m_optValidita[2]->hide();
    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel(QStringLiteral("<<5-"), detail));
    name->addWidget(m_txtNome);
    name->addWidget(new QLabel(QStringLiteral(">>"), detail));
    auto* scope = new QHBoxLayout;
    scope->addWidget(new QLabel(QStringLiteral("Validità:"), detail));
    scope->addWidget(m_optValidita[0]);
    scope->addWidget(m_optValidita[1]);
    scope->addWidget(m_optValidita[2]);
    auto* detailLayout = new QVBoxLayout(detail);
    detailLayout->addWidget(new QLabel(QStringLiteral("Nome del tag:"), detail));
    detailLayout->addLayout(name);
    detailLayout->addWidget(new QLabel(QStringLiteral("Contenuto:"), detail));
    detailLayout->addWidget(m_txtContenuto);
    detailLayout->addLayout(scope);

    m_chkInterpreta = new QCheckBox(QStringLiteral("Abilita l'interpretazione dei tag personalizzati"), this);
    m_chkInterpreta->setObjectName(QStringLiteral("chkInterpreta"));
    auto* note = new QLabel(QStringLiteral(
        "E' possibile definire alcuni tag personalizzati da utilizzare nel codice HTML dei template e che saranno "
        "sostituiti con il relativo contenuto quando il negozio verrà costruito (se l'interpretazione è abilitata)."), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);

    auto* panes = new QHBoxLayout;
    panes->addWidget(list);
    panes->addWidget(detail, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes);
    layout->addWidget(m_chkInterpreta);
    layout->addWidget(note);
    layout->addLayout(buttonRow());

    connect(m_lstTags, &QListWidget::itemSelectionChanged, this, &frmTags::seleziona);
    connect(m_txtNome, &QLineEdit::textChanged, this, &frmTags::nomeCambiato);
    connect(m_txtContenuto, &QPlainTextEdit::textChanged, this, &frmTags::contenutoCambiato);
    connect(cmdNuovo, &QPushButton::clicked, this, &frmTags::nuovo);
    connect(m_cmdElimina, &QPushButton::clicked, this, &frmTags::elimina);
    // The filter lower-cases typed name characters and drops any others; see eventFilter.
    m_txtNome->installEventFilter(this);

    // Load: the table afresh from both files, one line per slot.
    m_tags.CaricaTagFile(shop, programFolder);
    // Slot 0 is skipped. Each item keeps its slot, so selections, edits and the save order map
    // back to table slots even after deleted lines leave gaps in the list.
    for (int n = 1; n < m_tags.TestiTagPersonali.size(); ++n) {
        auto* item = new QListWidgetItem(listLine(m_tags.NomiTagPersonali.value(n)), m_lstTags);
        item->setData(Qt::UserRole, n);
    }
    m_chkInterpreta->setChecked(m_data.field(QStringLiteral("personaltags")).toBool());
    // Selecting row 0 runs seleziona through itemSelectionChanged; an empty list emits no signal,
    // so seleziona is called directly to disable the detail.
    if (m_lstTags->count() > 0)
        m_lstTags->setCurrentRow(0);
    else
        seleziona();
}

bool frmTags::eventFilter(QObject* watched, QEvent* event)
{
    // The select-all is deferred to the next event-loop pass so that the line edit's own focus-in
    // handling, such as a click placing the cursor, does not undo it.
    if (watched == m_txtNome && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_txtNome, &QLineEdit::selectAll);
    if (watched != m_txtNome || event->type() != QEvent::KeyPress)
        return SettingsDialog::eventFilter(watched, event);
    // A typed character becomes lower case; only a-z, 0-9, "_" and "-" (and Backspace) reach
    // the name. Keys without a character (arrows, Delete) work as usual.
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return false;
    // Ctrl combinations, paste included, are swallowed so no shortcut can insert unchecked text.
    if (key->modifiers() & Qt::ControlModifier)
        return true; // a control character
    const QString lower = text.toLower();
    // Input of several characters at once is dropped whole; the key is swallowed either way, so
    // the line edit never inserts the original case.
    if (lower.size() == 1 && nameCharacter(lower.at(0)))
        m_txtNome->insert(lower);
    return true;
}

int frmTags::selectedSlot() const
{
    const QList<QListWidgetItem*> items = m_lstTags->selectedItems();
    // With no selection the answer is 0, which every handler treats as no tag.
    return items.isEmpty() ? 0 : items.first()->data(Qt::UserRole).toInt();
}

void frmTags::seleziona()
{
    const int n = selectedSlot();
    m_showing = true;
    if (n <= 0) {
        m_txtNome->clear();
        m_txtContenuto->clear();
        m_txtNome->setEnabled(false);
        m_txtContenuto->setEnabled(false);
        m_cmdElimina->setEnabled(false);
        m_optValidita[0]->setEnabled(false);
        m_optValidita[1]->setEnabled(false);
        // Checking the hidden option clears the visible choice; validita ignores option 2, so the
        // table is untouched.
        m_optValidita[2]->setChecked(true);
    } else {
        // Bodies are stored with CR LF line ends and shown with "\n"; contenutoCambiato converts
        // them back.
        m_txtContenuto->setPlainText(QString(m_tags.TestiTagPersonali.value(n)).replace(kCrLf, QStringLiteral("\n")));
        m_txtNome->setText(m_tags.NomiTagPersonali.value(n));
        m_txtNome->setEnabled(true);
        m_txtContenuto->setEnabled(true);
        m_cmdElimina->setEnabled(true);
        m_optValidita[0]->setEnabled(true);
        m_optValidita[1]->setEnabled(true);
        // A tag whose mark is in the shop-only string shows "Solo il negozio corrente"; any other
        // tag shows "Tutti i negozi".
        m_optValidita[m_tags.isShopTag(n) ? 1 : 0]->setChecked(true);
    }
    m_showing = false;
}

void frmTags::nomeCambiato(const QString& text)
{
    const int n = selectedSlot();
    // The size check keeps a stale slot from indexing past the table.
    if (m_showing || n <= 0 || n >= m_tags.NomiTagPersonali.size())
        return;
    // A name made only of spaces, such as "   ", is stored as empty and its list line goes blank.
    const bool blank = QString(text).remove(QLatin1Char(' ')).isEmpty();
    m_tags.NomiTagPersonali[n] = blank ? QString() : text;
    m_lstTags->selectedItems().first()->setText(blank ? QString() : listLine(text));
}

void frmTags::contenutoCambiato()
{
    const int n = selectedSlot();
    if (m_showing || n <= 0 || n >= m_tags.TestiTagPersonali.size())
        return;
    m_tags.TestiTagPersonali[n] = m_txtContenuto->toPlainText().replace(QLatin1Char('\n'), kCrLf);
}

// Option 0: the tag serves every shop; option 1: the open shop only.
void frmTags::validita(int option)
{
    const int n = selectedSlot();
    // Option 2 is the hidden choice checked when nothing is selected, so it never changes the
    // marks.
    if (n <= 0 || option > 1)
        return;
    const QString mark = shopMark(n);
    if (option == 0)
        m_tags.TagDelNegozio.remove(mark);
    else if (!m_tags.TagDelNegozio.contains(mark))
        m_tags.TagDelNegozio += mark;
}

void frmTags::nuovo()
{
    // Slots run from 1 to size-1: with 6 entries, highest is 5. A new tag is refused once highest
    // reaches kMaxEntries.
    const int highest = int(m_tags.TestiTagPersonali.size()) - 1;
    if (highest >= TagTables::kMaxEntries) {
        MsgBox(QStringLiteral("E' stato raggiunto il numero massimo di tag"), MsgIcon::Exclamation);
        return;
    }
    m_tags.TestiTagPersonali.append(QString());
    // Names are padded to the bodies' length so the new slot indexes both lists.
    while (m_tags.NomiTagPersonali.size() < m_tags.TestiTagPersonali.size())
        m_tags.NomiTagPersonali.append(QString());
    auto* item = new QListWidgetItem(QString(), m_lstTags);
    item->setData(Qt::UserRole, highest + 1);
    // Making the new line current selects it, which runs seleziona and enables the empty detail
    // for typing.
    m_lstTags->setCurrentItem(item);
}

void frmTags::elimina()
{
    const int n = selectedSlot();
    if (n <= 0)
        return;
    const int position = m_lstTags->currentRow();
    m_showing = true; // the list moves its selection while the line goes
    delete m_lstTags->takeItem(position);
    m_showing = false;
    // The slot's name and body stay in the table; only the list line and the shop mark go, so the
    // order passed to the save no longer lists the slot.
    m_tags.TagDelNegozio.remove(shopMark(n));
    if (m_lstTags->count() > 0) {
        // After deleting row 3, row 2 becomes current; deleting row 0 selects the new row 0.
        m_lstTags->setCurrentRow(position > 0 ? position - 1 : 0);
        // seleziona is called explicitly because the selection may already sit on that row, so no
        // signal would fire.
        seleziona();
    } else {
        m_lstTags->clearSelection();
        seleziona();
    }
}

// Writes both files, then the switch; a file that cannot be written is reported and the dialog
// stays open with every edit.
void frmTags::ok()
{
    // The save gets slots in list order, not slot order, and deleted slots do not appear.
    QList<int> order;
    for (int i = 0; i < m_lstTags->count(); ++i)
        order << m_lstTags->item(i)->data(Qt::UserRole).toInt();
    const CustomTagsSave result = SalvaTagPersonali(m_tags, order, m_programFolder, m_shop.CartellaNegozio);
    if (!result.ok) {
        MsgBox(result.message, MsgIcon::Critical);
        return;
    }
    // The switch is written only after both files were saved; a failed save returns earlier and
    // leaves it as it was.
    m_data.setField(QStringLiteral("personaltags"), Value(m_chkInterpreta->isChecked()));
    m_data.updateRecord();
    saved();
}

} // namespace mx
