// The product options dialog: its controls, data sources and load.
#include "commerce/ui/frmopzioni.h"

#include "catalogue/language.h"
#include "commerce/productoptions.h"
#include "platform/interaction.h"
#include "platform/numbers.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/fieldbinder.h"
#include "platform/ui/named.h"
#include "shop/shopstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace mx {

namespace {

// The property under which each cell editor carries its column, for the dialog, which filters the
// editor's keys.
const char* const kColonna = "mxColonna";

// The cells of the dialog's grids: editors whose keys the dialog filters, names cut to their
// 50 characters, and a button in each mark cell.
class Cella : public QStyledItemDelegate {
public:
    // The options grid passes a maxLength of 50 and the values grid passes 0. A value of 0 also
    // marks the delegate that draws and handles the mark buttons.
    Cella(frmOpzioni* form, int maxLength) : QStyledItemDelegate(form), m_form(form), m_max(maxLength) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, o, index);
        // The form is installed as the editor's event filter, so the form sees each key before the
        // editor does.
        editor->setProperty(kColonna, index.column());
        editor->installEventFilter(m_form);
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // Text is cut only when written: a 60-character name reaches the model as its first 50
        // characters. A maxLength of 0 sets no limit.
        if (m_max > 0 && line && line->text().size() > m_max)
            line->setText(line->text().left(m_max));
        QStyledItemDelegate::setModelData(editor, model, index);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override
    {
        // In the values grid the mark column is drawn as a raised button instead of its text; the
        // check mark comes from picSel.
        if (m_max > 0 || index.column() != kColSel)
            return QStyledItemDelegate::paint(p, o, index);
        QStyleOptionButton b;
        b.rect = o.rect.adjusted(1, 1, -1, -1);
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &b, p);
    }
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& o, const QModelIndex& index) override
    {
        // A release on a mark cell preselects that row and consumes the event, so the click opens
        // no editor.
        if (m_max == 0 && index.column() == kColSel && e->type() == QEvent::MouseButtonRelease) {
            m_form->preseleziona(index.row());
            return true;
        }
        return QStyledItemDelegate::editorEvent(e, model, o, index);
    }

private:
    frmOpzioni* m_form;
    int m_max;
};

// The record selectors of the options grid: a blank box at the start of each row, with an arrow
// on the current one.
class Selettori : public QHeaderView {
public:
    explicit Selettori(QTableView* view) : QHeaderView(Qt::Vertical, view), m_view(view)
    {
        // Fixed 14-pixel selectors whose sections can be clicked.
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(true);
        setFixedWidth(14);
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int section) const override
    {
        QStyleOptionHeader o;
        initStyleOption(&o);
        o.rect = rect;
        o.section = section;
        style()->drawControl(QStyle::CE_HeaderSection, &o, p, this);
        // Only the current row gets the arrow; the connection to currentRowChanged in creaVarianti
        // repaints the selectors when it moves.
        if (m_view->currentIndex().row() == section) {
            QStyleOption arrow;
            arrow.initFrom(this);
            arrow.rect = rect.adjusted(2, 2, -2, -2);
            style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &arrow, p, this);
        }
    }

private:
    QTableView* m_view;
};

// The viewer's icon: a magnifier over two lines of text.
QPixmap iconaLingue()
{
    // A 20x20 transparent pixmap: two text lines first, then the lens and its handle over them.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2a, 0x3c, 0x58), 1));
    p.drawLine(2, 4, 14, 4);
    p.drawLine(2, 8, 10, 8);
    p.setBrush(QColor(0xff, 0xff, 0xe1, 200));
    p.setPen(QPen(QColor(0x4a, 0x6f, 0xa5), 2));
    p.drawEllipse(QRectF(7, 7, 8, 8));
    p.drawLine(14, 14, 18, 18);
    return pm;
}

// The grouped digit mask with the shop's FormatoDecimali1 appended.
QString prezzoMask(const ShopState& s) { return QStringLiteral("###,###,###,##") + s.FormatoDecimali1; }

} // namespace

frmOpzioni::frmOpzioni(ShopState& state, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmOpzioni"), QStringLiteral("Mercatix - Varianti articolo"),
                     QStringLiteral("pagine/varianti.htm"), parent)
    , m_state(state)
{
    for (auto [source, name] : { std::pair { &m_opzioni, "dataOpzioni" }, { &m_generale, "dataGenerale" }, { &m_dettagli, "dataDettagli" } })
        source->setObjectName(QLatin1String(name));
    // Binds the two check boxes to fields of generale; the destructor's cancelUpdate drops
    // whatever OK has not written.
    m_bindGenerale = new FieldBinder(m_generale, FieldBinder::Write::AtOnce, this);

    auto* frames = new QHBoxLayout;
    frames->addWidget(creaVarianti(), 2);
    frames->addWidget(creaValori(), 5);
    m_chkNoDiff = named(new QCheckBox(QStringLiteral("Visualizza automaticamente la differenza di prezzo "), this), QStringLiteral("chkNoDiff"));
    m_chkShowSigns = named(new QCheckBox(QStringLiteral("Mostra il segno \"+\" davanti alle differenze positive"), this), QStringLiteral("chkShowSigns"));
    // Starts disabled, and the next connection enables it only while chkNoDiff is checked.
    m_chkShowSigns->setEnabled(false);
    m_bindGenerale->bind(m_chkNoDiff, QStringLiteral("nodiff"));
    m_bindGenerale->bind(m_chkShowSigns, QStringLiteral("showsigns"));
    connect(m_chkNoDiff, &QCheckBox::stateChanged, this, [this](int s) { m_chkShowSigns->setEnabled(s == Qt::Checked); });

    m_txtID = named(new QLineEdit(this), QStringLiteral("txtID"));
    m_txtID->hide();
    m_lblID = named(new QLabel(this), QStringLiteral("lblID"));
    m_lblID->hide();
    // The hidden txtID passes each change of its text to setTxtID.
    connect(m_txtID, &QLineEdit::textChanged, this, [this] { setTxtID(m_txtID->text()); });

    auto* checks = new QVBoxLayout;
    checks->addWidget(m_chkNoDiff);
    checks->addWidget(m_chkShowSigns);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(checks, 1);
    m_cmdView = named(new QToolButton(this), QStringLiteral("cmdView"));
    m_cmdView->setIcon(QIcon(iconaLingue()));
    m_cmdView->setToolTip(QStringLiteral("Altre lingue"));
    m_picView = named(new QLabel(this), QStringLiteral("picView"));
    m_picView->setPixmap(iconaLingue());
    // With the filter and mouse tracking, the form sees mouse moves over picView.
    m_picView->installEventFilter(this);
    m_picView->setMouseTracking(true);
    connect(m_cmdView, &QToolButton::clicked, this, &frmOpzioni::inizioPorta);
    bottom->addWidget(m_cmdView, 0, Qt::AlignTop);
    bottom->addWidget(m_picView, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames, 1);
    layout->addLayout(bottom);
    layout->addLayout(buttonRow());

    // The tip: a box in the tool-tip colours over everything, hidden by Timer1.
    m_picTraduci = named(new QFrame(this), QStringLiteral("picTraduci"));
    m_picTraduci->setFrameShape(QFrame::Box);
    m_picTraduci->setAutoFillBackground(true);
    QPalette tip = m_picTraduci->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, tip.color(QPalette::ToolTipText));
    m_picTraduci->setPalette(tip);
    m_lblTraduci = named(new QLabel(m_picTraduci), QStringLiteral("lblTraduci"));
    (new QVBoxLayout(m_picTraduci))->addWidget(m_lblTraduci);
    m_picTraduci->hide();
    m_timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    // Timer1 hides the tip 500 ms after it starts, and stops itself.
    m_timer1->setInterval(500);
    connect(m_timer1, &QTimer::timeout, this, [this] {
        m_picTraduci->hide();
        m_timer1->stop();
    });
    m_timer2 = named(new QTimer(this), QStringLiteral("Timer2"));
    m_timer2->setInterval(10);
    // Timer2 stops itself on its first tick. Because each scroll or resize below restarts it, a
    // burst of changes gives one realignment 10 ms after the last one.
    connect(m_timer2, &QTimer::timeout, this, [this] {
        m_timer2->stop();
        allineaTitoli();
        AggiornaSel();
    });
    // These connections need m_grid2, which creaValori has already built above.
    connect(m_grid2->verticalScrollBar(), &QScrollBar::valueChanged, m_timer2, qOverload<>(&QTimer::start));
    connect(m_grid2->horizontalHeader(), &QHeaderView::sectionResized, m_timer2, qOverload<>(&QTimer::start));
    connect(m_grid2->horizontalHeader(), &QHeaderView::geometriesChanged, m_timer2, qOverload<>(&QTimer::start));

    connect(&m_opzioni, &DataSource::reposition, this, &frmOpzioni::opzioneCambiata);
    connect(&m_dettagli, &DataSource::reposition, this, &frmOpzioni::valoreCambiato);
    // Before the load completes, an error means the options could not be read; afterwards it means
    // an edit was not saved.
    connect(&m_opzioni, &DataSource::error, this, [this](const DbError& e) {
        errore((m_caricato ? QStringLiteral("Le modifiche alla variante non sono state salvate: ")
                           : QStringLiteral("Le varianti non possono essere lette: "))
               + e.message());
    });
    connect(&m_generale, &DataSource::error, this, [this](const DbError& e) {
        errore((m_caricato ? QStringLiteral("Le impostazioni delle varianti non sono state salvate: ")
                           : QStringLiteral("Le impostazioni delle varianti non possono essere lette: "))
               + e.message());
    });
    // A value cell that cannot be written shows its stored content again.
    connect(&m_dettagli, &DataSource::error, this, [this] { QTimer::singleShot(0, this, [this] { m_dettagli.cancelUpdate(); }); });
    // The load runs last, after every error handler is connected, so a failing open shows its
    // message.
    watchKeys();
    carico();
}

frmOpzioni::~frmOpzioni()
{
    // Only OK writes the display settings.
    m_generale.cancelUpdate();
    // Disconnecting stops signals the sources emit while being torn down from reaching the dialog.
    for (DataSource* s : { &m_opzioni, &m_generale, &m_dettagli })
        s->disconnect(this);
}

QGroupBox* frmOpzioni::creaVarianti()
{
    // The four leading blanks of the title leave room for the icon.
    m_frame1 = named(new QGroupBox(QStringLiteral("    Varianti"), this), QStringLiteral("Frame1"));
    // The icon stands in the title's four leading blanks, ending where its text begins.
    QLabel* icon = imgMultilingua(m_frame1, QStringLiteral("imgMultilingua"));
    // The icon is scaled to 11 pixels high and the label is sized to the pixmap.
    icon->setPixmap(icon->pixmap().scaledToHeight(11, Qt::SmoothTransformation));
    icon->setFixedSize(icon->pixmap().size());
    QStyleOptionGroupBox o;
    o.initFrom(m_frame1);
    o.text = m_frame1->title();
    o.subControls = QStyle::SC_GroupBoxLabel;
    // Takes the title's rectangle from the style. The icon then ends 1 pixel before the text's
    // start: with the title at 8, blanks 12 pixels wide and an icon 11 wide, x = 8 + 12 - 11 - 1 =
    // 8. Both coordinates are clamped at 0.
    const QRect title = m_frame1->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, m_frame1);
    const int textStart = title.left() + m_frame1->fontMetrics().horizontalAdvance(QStringLiteral("    "));
    icon->move(std::max(0, textStart - icon->width() - 1), std::max(0, title.center().y() - icon->height() / 2));
    m_grid1 = named(new DataGrid(m_opzioni, { { QString(), QStringLiteral("nome"), {}, Qt::AlignLeft | Qt::AlignVCenter, true },
                                              { QString(), QStringLiteral("ID"), {}, Qt::AlignLeft | Qt::AlignVCenter, false } },
                                 m_frame1),
                    QStringLiteral("DBGrid1"));
    m_grid1->setItemDelegate(new Cella(this, 50));
    // The row height is saved before the vertical header is replaced, then given to the new
    // header.
    const int rowHeight = m_grid1->verticalHeader()->defaultSectionSize();
    m_grid1->setVerticalHeader(new Selettori(m_grid1));
    m_grid1->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_grid1->verticalHeader()->show();
    connect(m_grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, m_grid1->verticalHeader()->viewport(),
            qOverload<>(&QWidget::update));
    m_grid1->horizontalHeader()->hide();
    m_grid1->horizontalHeader()->setStretchLastSection(false);
    m_grid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // ID stays hidden; only nome shows, stretched across the grid.
    m_grid1->setColumnHidden(1, true);
    m_grid1->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(m_frame1);
    layout->addWidget(m_grid1, 1);
    auto* buttons = new QHBoxLayout;
    m_cmdNuova = named(new QPushButton(QStringLiteral("Nuova"), m_frame1), QStringLiteral("cmdNuova"));
    m_cmdDuplica = named(new QPushButton(QStringLiteral("Duplica"), m_frame1), QStringLiteral("cmdDuplica"));
    m_cmdElimina = named(new QPushButton(QStringLiteral("Elimina"), m_frame1), QStringLiteral("cmdElimina"));
    for (QPushButton* b : { m_cmdNuova, m_cmdDuplica, m_cmdElimina })
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(m_cmdNuova, &QPushButton::clicked, this, &frmOpzioni::cmdNuova_Click);
    connect(m_cmdDuplica, &QPushButton::clicked, this, &frmOpzioni::cmdDuplica_Click);
    connect(m_cmdElimina, &QPushButton::clicked, this, &frmOpzioni::cmdElimina_Click);
    return m_frame1;
}

QGroupBox* frmOpzioni::creaValori()
{
    m_frame2 = named(new QGroupBox(QStringLiteral("Opzioni della variante"), this), QStringLiteral("Frame2"));
    const auto left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;
    const QString mask = prezzoMask(m_state);
    // Columns 0..4 are the code and the four language texts, using the fields campoValore gives.
    QList<GridColumn> columns { { QString(), campoValore(0), {}, left, true } };
    for (int i = 1; i <= 4; ++i)
        columns.append({ QString(), campoValore(i), {}, left, true });
    columns.append({ QString(), campoValore(kColPrezzo),
                     [mask](const Value& v) { return v.isNull() ? QString() : Format(v.toCurrency(), mask); }, right, true });
    columns.append({ QString(), campoValore(kColPeso),
                     [](const Value& v) { return v.isNull() ? QString() : Format(v.toDouble(), QStringLiteral("#,##0.00")); }, right, true });
    columns.append({ QString(), campoValore(kColSel), {}, Qt::AlignCenter, false });
    columns.append({ QString(), QStringLiteral("ID"), {}, left, false });
    m_grid2 = named(new DataGrid(m_dettagli, columns, m_frame2), QStringLiteral("DBGrid2"));
    // A maxLength of 0: no length limit, and the delegate draws the mark buttons.
    m_grid2->setItemDelegate(new Cella(this, 0));
    m_grid2->horizontalHeader()->hide();
    m_grid2->horizontalHeader()->setStretchLastSection(false);
    m_grid2->viewport()->installEventFilter(this);
    // Both the grid and its viewport are filtered by the form.
    m_grid2->installEventFilter(this);
    // Only the editing language's text shows.
    for (int i = 1; i <= 4; ++i)
        m_grid2->setColumnHidden(i, i != m_state.LinguaCorrente);
    m_grid2->setColumnHidden(kColID, true);
    // The check mark lies over the viewport and passes mouse events through, so a click still
    // reaches the mark cell's button.
    m_picSel = named(new QLabel(QStringLiteral("\u2714"), m_grid2->viewport()), QStringLiteral("picSel"));
    m_picSel->setAlignment(Qt::AlignCenter);
    m_picSel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picSel->hide();
    m_picSel->setEnabled(false);

    // The titles are placed over their columns by allineaTitoli.
    auto* descrizione = new QWidget(m_frame2);
    auto* row = new QHBoxLayout(descrizione);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(imgMultilingua(descrizione, QStringLiteral("imgMultilingua_1")));
    row->addWidget(named(new QLabel(QStringLiteral("Descrizione"), descrizione), QStringLiteral("Label2")));
    // The order Codice, Descrizione, price, weight, Sel. must match the columns array in
    // allineaTitoli.
    m_titoli = { named(new QLabel(QStringLiteral("Codice"), m_frame2), QStringLiteral("Label1")), descrizione,
                 named(new QLabel(QStringLiteral("Variaz. prezzo"), m_frame2), QStringLiteral("Label3")),
                 named(new QLabel(QStringLiteral("Variaz. peso"), m_frame2), QStringLiteral("Label4")),
                 named(new QLabel(QStringLiteral(" Sel."), m_frame2), QStringLiteral("Label5")) };
    int titleHeight = 0;
    for (QWidget* t : m_titoli)
        titleHeight = std::max(titleHeight, t->sizeHint().height());
    auto* grid = new QVBoxLayout(m_frame2);
    // Reserves the strip above the grid where allineaTitoli places the titles, which are outside
    // the layout.
    grid->addSpacing(titleHeight);
    grid->addWidget(m_grid2, 1);
    QHeaderView* h = m_grid2->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Fixed);
    // The visible text column stretches; every other column keeps a fixed width.
    h->setSectionResizeMode(m_state.LinguaCorrente, QHeaderView::Stretch);
    // Each column at least as wide as its title.
    const int widths[] = { m_titoli[0]->sizeHint().width(), 0, 0, 0, 0, m_titoli[2]->sizeHint().width(), m_titoli[3]->sizeHint().width(),
                           m_titoli[4]->sizeHint().width() };
    // Each titled column gets its title's width plus 12 pixels; the widths of 0 leave the text
    // columns untouched.
    for (int c = 0; c <= kColSel; ++c)
        if (widths[c] > 0)
            h->resizeSection(c, widths[c] + 12);
    // The titled widths, their padding, the description title and 60 pixels for the text column
    // together set the smallest grid width.
    m_grid2->setMinimumWidth(widths[0] + widths[5] + widths[6] + widths[7] + 4 * 12 + descrizione->sizeHint().width() + 60);
    auto* buttons = new QHBoxLayout;
    m_cmdAdd = named(new QPushButton(QStringLiteral("Nuova"), m_frame2), QStringLiteral("cmdAdd"));
    m_cmdDel = named(new QPushButton(QStringLiteral("Elimina"), m_frame2), QStringLiteral("cmdDel"));
    // Both value buttons start disabled.
    m_cmdAdd->setEnabled(false);
    m_cmdDel->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdDel);
    grid->addLayout(buttons);
    connect(m_cmdAdd, &QPushButton::clicked, this, &frmOpzioni::cmdAdd_Click);
    connect(m_cmdDel, &QPushButton::clicked, this, &frmOpzioni::cmdDel_Click);
    return m_frame2;
}

void frmOpzioni::allineaTitoli()
{
    QHeaderView* h = m_grid2->horizontalHeader();
    const int columns[] = { 0, m_state.LinguaCorrente, kColPrezzo, kColPeso, kColSel };
    // The viewport's left edge in the frame's coordinates; sectionViewportPosition adds the
    // horizontal scroll.
    const int x0 = m_grid2->viewport()->mapTo(m_frame2, QPoint(0, 0)).x();
    // The titles sit 2 pixels above the grid's top.
    const int y = m_grid2->y() - m_titoli[0]->sizeHint().height() - 2;
    for (int i = 0; i < 5; ++i) {
        QWidget* t = m_titoli[i];
        const int left = x0 + h->sectionViewportPosition(columns[i]);
        const int width = t->sizeHint().width();
        // Numbers are right-aligned: so are their titles.
        const bool right = columns[i] == kColPrezzo || columns[i] == kColPeso;
        // A section at 300 that is 80 wide, with a title 60 wide, puts a right-aligned title at
        // 300 + 80 - 60 - 2 = 318.
        t->setGeometry(right ? left + h->sectionSize(columns[i]) - width - 2 : left + 2, y, width, t->sizeHint().height());
    }
}

void frmOpzioni::carico()
{
    // With no shop open, nothing is bound and m_caricato stays false.
    if (!m_state.DatabaseNegozio) {
        errore(QStringLiteral("Le varianti non possono essere lette: nessun negozio aperto."));
        return;
    }
    Database& db = *m_state.DatabaseNegozio;
    m_opzioni.setDatabase(db);
    // The options are read through SelectLingua for the editing language.
    m_opzioni.setRecordSource(SelectLingua(QStringLiteral("opzioni"), m_state.LinguaCorrente));
    m_generale.setDatabase(db);
    m_generale.setRecordSource(QStringLiteral("generale"));
    // dettagli gets only its database here.
    m_dettagli.setDatabase(db);
    // A failed open has shown its message through the data source's error().
    if (!m_opzioni.refresh() || !m_generale.refresh())
        return;
    // The viewer of the other languages shows only when the shop has more than one language.
    m_cmdView->setVisible(m_state.NumeroLingue > 1);
    m_picView->setVisible(m_state.NumeroLingue > 1);
    // Set last: from here on, the data sources' error messages speak of saving.
    m_caricato = true;
}

} // namespace mx
