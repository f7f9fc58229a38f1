/*
 * Implements three small settings dialogs and the helper that stores one setting. frmObbligatori
 * and frmP3P each edit one field of the record held by the DataSource they are given, load it in
 * the constructor and write it on OK through salvaImpostazione, calling saved() only when that
 * write succeeds. frmEmail edits a copy of another text box's contents and copies the text back on
 * OK, without touching any store. Each constructor builds its widgets, adds the shared button row,
 * calls watchKeys() and only then fills the controls, so a Reset press changes only the controls
 * until OK.
 */
#include "commerce/ui/frmordini.h"

#include "commerce/ordersettings.h"
#include "platform/db/datasource.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

namespace {

// A word-wrapped label, so long explanatory texts fit the dialog's width instead of widening it.
QLabel* nota(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The Reset button goes in at index 0, ahead of the row's other buttons. With autoDefault off,
// Enter does not press it even while it has focus.
QPushButton* bottoneReset(QHBoxLayout* row, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("Reset"), parent);
    button->setObjectName(QStringLiteral("cmdReset"));
    button->setToolTip(QStringLiteral("Ripristina la configurazione di default"));
    button->setAutoDefault(false);
    row->insertWidget(0, button);
    return button;
}

} // namespace

// The message is taken from data's error signal while the connection lasts. reason stays empty
// when a write fails without that signal being emitted.
bool salvaImpostazione(DataSource& data, const QString& field, const Value& value)
{
    QString reason;
    const auto watch = QObject::connect(&data, &DataSource::error, [&reason](const DbError& e) { reason = e.message(); });
    // The edits the record already holds go first: a failure then drops none of them.
    bool ok = data.updateRecord();
    if (ok) {
        ok = data.setField(field, value) && data.updateRecord();
        // On failure the new value is dropped, so the record goes back to what it held after the
        // first write and a later write does not retry it.
        if (!ok)
            data.cancelUpdate();
    }
    // The lambda holds reason by reference. It must be disconnected before this function returns,
    // or a later error would write into a dead local.
    QObject::disconnect(watch);
    if (!ok)
        MsgBox(QStringLiteral("L'impostazione non è stata salvata: ") + reason, MsgIcon::Exclamation);
    return ok;
}

// ---------------------------------------------------------------- frmObbligatori

frmObbligatori::frmObbligatori(DataSource& dataGenerale, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmObbligatori"), QStringLiteral("Mercatix - Campi obbligatori"), QString(), parent)
    , m_data(dataGenerale)
{
    auto* frame = new QGroupBox(QStringLiteral("Campi obbligatori"), this);
    frame->setObjectName(QStringLiteral("fraObbligatori"));
    auto* v = new QVBoxLayout(frame);
    const char* captions[] = { "Ragione Sociale", "Partita IVA / Codice Fiscale", "Telefono", "Maggiorenne" };
    // captions has four entries, so kCampiObbligatori must not exceed four.
    for (int i = 0; i < kCampiObbligatori; ++i) {
        m_chk[i] = new QCheckBox(QString::fromUtf8(captions[i]), frame);
        m_chk[i]->setObjectName(QStringLiteral("chkObbligatori_%1").arg(i));
        v->addWidget(m_chk[i]);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(nota(QStringLiteral("Se il campo \"Maggiorenne\" non è obbligatorio, gli ordini vengono inviati anche "
                                          "se il cliente non ha spuntato la relativa casella."),
                           this));
    QHBoxLayout* row = buttonRow(QStringLiteral("cmdQuit"));
    connect(bottoneReset(row, this), &QPushButton::clicked, this, &frmObbligatori::reset);
    layout->addLayout(row);
    watchKeys();
    // caselleObbligatori decodes the stored field into one flag per box, and index i drives
    // checkbox i.
    const CaselleObbligatori boxes = caselleObbligatori(m_data.field(QStringLiteral("campi_obbligatori")));
    for (int i = 0; i < kCampiObbligatori; ++i)
        m_chk[i]->setChecked(boxes[size_t(i)]);
}

void frmObbligatori::reset()
{
    // Reset only sets the boxes to the decoded default; nothing is stored until OK.
    const CaselleObbligatori boxes = caselleObbligatori(Value(kObbligatoriDefault));
    for (int i = 0; i < kCampiObbligatori; ++i)
        m_chk[i]->setChecked(boxes[size_t(i)]);
}

void frmObbligatori::ok()
{
    // Boxes start all false and take each checkbox's state. mascheraObbligatori then encodes them
    // into the single stored value.
    CaselleObbligatori boxes {};
    for (int i = 0; i < kCampiObbligatori; ++i)
        boxes[size_t(i)] = m_chk[i]->isChecked();
    if (salvaImpostazione(m_data, QStringLiteral("campi_obbligatori"), Value(mascheraObbligatori(boxes))))
        saved();
}

// ---------------------------------------------------------------- frmP3P

frmP3P::frmP3P(DataSource& dataGenerale, const QString& programFolder, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmP3P"), QStringLiteral("Mercatix - Compact Privacy Policy"), QString(), parent)
    , m_data(dataGenerale)
    , m_program(programFolder)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(nota(QStringLiteral("Alcuni browser accettano i cookie solo dai siti che dichiarano la propria politica "
                                          "di riservatezza in forma compatta (Compact Privacy Policy)."),
                           this));
    m_txt = new QLineEdit(this);
    m_txt->setObjectName(QStringLiteral("txtP3P"));
    m_txt->setMinimumWidth(420);
    layout->addWidget(m_txt);
    layout->addWidget(nota(QStringLiteral("La configurazione di default è adatta ai negozi che non cedono a terzi i dati dei "
                                          "propri clienti."),
                           this));
    const QString notes[] = { QStringLiteral("Una Compact Privacy Policy adatta al proprio sito si può ottenere gratuitamente da:"),
                              QStringLiteral("Per maggiori informazioni:") };
    // Index i picks both the note and the address from p3pIndirizzo(i). The href is only "#": the
    // click is handled by linkActivated, which opens the real address, while the label shows it
    // HTML-escaped.
    for (int i = 0; i < 2; ++i) {
        layout->addWidget(nota(notes[i], this));
        auto* link = new QLabel(QStringLiteral("<a href=\"#\">") + p3pIndirizzo(i).toHtmlEscaped() + QStringLiteral("</a>"), this);
        link->setObjectName(QStringLiteral("lblPrivacyCouncil_%1").arg(i));
        link->setTextFormat(Qt::RichText);
        link->setCursor(Qt::PointingHandCursor);
        connect(link, &QLabel::linkActivated, this, [this, i] { ApriDocumento(p3pIndirizzo(i), m_program); });
        layout->addWidget(link);
    }
    QHBoxLayout* row = buttonRow();
    // Reset puts the default policy in the field; it is written only by OK.
    connect(bottoneReset(row, this), &QPushButton::clicked, this, [this] { m_txt->setText(p3pDefault()); });
    layout->addLayout(row);
    watchKeys();
    // A null stored value shows an empty field.
    const Value stored = m_data.field(QStringLiteral("p3p"));
    m_txt->setText(stored.isNull() ? QString() : stored.toString());
}

// The text is stored as typed, an empty one included.
void frmP3P::ok()
{
    if (salvaImpostazione(m_data, QStringLiteral("p3p"), Value(m_txt->text())))
        saved();
}

// ---------------------------------------------------------------- frmEmail

frmEmail::frmEmail(QPlainTextEdit* mainBox, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmEmail"), QStringLiteral("Mercatix - Testo e-mail di conferma"), QString(), parent)
    , m_main(mainBox)
{
    auto* frame = new QGroupBox(QStringLiteral("   Testo e-mail"), this);
    frame->setObjectName(QStringLiteral("fraTesto"));
    // The picture sits in the title's three leading blanks.
    QLabel* picture = imgMultilingua(frame, QStringLiteral("imgMultilingua"));
    // room is the width of the title's three blanks less one pixel, with eight as the floor. For
    // example, blanks measuring 12 pixels give an 11-pixel-wide picture, centred vertically on the
    // title's font height.
    const int room = frame->fontMetrics().horizontalAdvance(QStringLiteral("   ")) - 1;
    const QPixmap small = picture->pixmap().scaledToWidth(qMax(8, room), Qt::SmoothTransformation);
    picture->setPixmap(small);
    picture->setFixedSize(small.size());
    picture->move(0, qMax(0, (frame->fontMetrics().height() - small.height()) / 2));
    auto* v = new QVBoxLayout(frame);
    m_txt = new QPlainTextEdit(frame);
    m_txt->setObjectName(QStringLiteral("txtTestoEmail"));
    m_txt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txt->setMinimumSize(460, 200);
    // Needed for eventFilter below to see the text's key presses.
    m_txt->installEventFilter(this);
    v->addWidget(m_txt);
    auto* tags = new QHBoxLayout;
    const char* meanings[] = { "importo totale dell'ordine", "codice identificativo dell'ordine", "riepilogo dell'ordine" };
    auto* legend = new QVBoxLayout;
    // Each tag gets a button that inserts it and a legend line that explains it. meanings has
    // three entries, so kTagEmail must not exceed three.
    for (int i = 0; i < kTagEmail; ++i) {
        auto* button = new QPushButton(tagEmail(i), frame);
        button->setObjectName(QStringLiteral("cmdTag_%1").arg(i));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdTag_Click(i); });
        tags->addWidget(button);
        legend->addWidget(nota(tagEmail(i).toHtmlEscaped() + QStringLiteral(": ") + QString::fromUtf8(meanings[i]), frame));
    }
    tags->addStretch();
    v->addLayout(tags);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(nota(QStringLiteral("L'e-mail viene inviata in formato testo: non è possibile utilizzare codici HTML né "
                                          "alcun tipo di formattazione del testo. Nel testo si possono inserire i seguenti tag:"),
                           this));
    layout->addLayout(legend);
    layout->addLayout(buttonRow());
    watchKeys();
    // The dialog works on a copy. Without a main box it starts empty, and OK then writes nothing
    // back.
    m_txt->setPlainText(m_main ? m_main->toPlainText() : QString());
}

// inserisciTag builds the new text from the selection: a zero length inserts at the caret,
// otherwise the selected text is replaced. It also returns the selection to restore. Because
// setPlainText replaces the whole document, the edit history is cleared and the cursor has to be
// placed again.
void frmEmail::cmdTag_Click(int index)
{
    QTextCursor cursor = m_txt->textCursor();
    const int caret = cursor.selectionStart();
    const int length = cursor.selectionEnd() - cursor.selectionStart();
    const TagInserito result = inserisciTag(m_txt->toPlainText(), caret, length, tagEmail(index));
    m_txt->setPlainText(result.text);
    cursor = m_txt->textCursor();
    cursor.setPosition(result.selectionStart);
    // The end is clamped to the text's length, so a returned selection running past the end cannot
    // move the cursor out of range.
    cursor.setPosition(qMin(result.selectionStart + result.selectionLength, int(result.text.size())), QTextCursor::KeepAnchor);
    m_txt->setTextCursor(cursor);
    m_txt->setFocus();
}

// A double quote typed into the text is discarded (a pasted one stays).
bool frmEmail::eventFilter(QObject* watched, QEvent* event)
{
    // Only a key press whose text is exactly one double quote is swallowed; text arriving by paste
    // does not pass through here.
    if (watched == m_txt && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->text() == QStringLiteral("\""))
        return true;
    return SettingsDialog::eventFilter(watched, event);
}

void frmEmail::ok()
{
    // saved() is called even without a main box, so OK always closes the dialog the same way.
    if (m_main)
        m_main->setPlainText(m_txt->toPlainText());
    saved();
}

} // namespace mx
