// The product options dialog: its reactions, buttons and the translation tip.
#include "commerce/productoptions.h"
#include "commerce/ui/frmopzioni.h"
#include "platform/db/dberror.h"
#include "platform/interaction.h"
#include "platform/numbers.h"
#include "platform/ui/datagrid.h"
#include "shop/shopstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace mx {

namespace {

constexpr int kRigheMarcatore = 16; // the rows the marker is looked for in, from the first shown

// Moves source to the record whose ID is id; false when there is none.
bool trova(DataSource& source, qint64 id)
{
    Recordset* rs = source.recordset();
    return rs && rs->findFirst([id](const Recordset& r) { return r.value(QStringLiteral("ID")).toInt() == id; });
}

} // namespace

void frmOpzioni::errore(const QString& text) { MsgBox(text, MsgIcon::Exclamation); }

qint64 frmOpzioni::idCorrente() const { return m_opzioni.hasCurrentRecord() ? m_opzioni.field(QStringLiteral("ID")).toInt() : 0; }

QString frmOpzioni::lblID() const { return m_lblID->text(); }

void frmOpzioni::exec(const QString& txtID)
{
    // A load that failed has shown its message: the reply stays "".
    if (!m_caricato)
        return;
    setTxtID(txtID);
    QDialog::exec();
}

void frmOpzioni::setTxtID(const QString& text)
{
    if (m_txtID->text() != text) {
        m_txtID->setText(text); // locates through textChanged
        return;
    }
    if (!m_opzioni.recordset())
        return;
    // The leading number of the text; none, or no such option, gives the first option.
    const qint64 id = qint64(Val(text));
    try {
        if (id == 0 || !trova(m_opzioni, id))
            m_opzioni.moveFirst();
    } catch (const DbError& e) {
        errore(QStringLiteral("La variante %1 non può essere mostrata: ").arg(id) + e.message());
    }
}

void frmOpzioni::opzioneCambiata()
{
    const qint64 id = idCorrente();
    m_lblID->setText(id > 0 ? QString::number(id) : QString());
    m_cmdDuplica->setEnabled(id > 1);
    m_cmdElimina->setEnabled(id > 1);
    const bool bloccata = id == kNessunaVariante && m_opzioni.field(QStringLiteral("nome")).toString() == QStringLiteral("(nessuna)");
    m_grid1->setEditTriggers(bloccata ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    riapriValori(0);
    m_cmdAdd->setEnabled(id > 1);
    AggiornaSel();
}

void frmOpzioni::valoreCambiato() { m_cmdDel->setEnabled(m_dettagli.hasCurrentRecord()); }

void frmOpzioni::riapriValori(qint64 currentValue)
{
    m_dettagli.setRecordSource(QStringLiteral("SELECT * FROM dettagliop WHERE opid = ?"), { Value(idCorrente()) });
    if (m_dettagli.refresh() && currentValue > 0)
        trova(m_dettagli, currentValue);
}

void frmOpzioni::cmdNuova_Click()
{
    try {
        if (!m_opzioni.updateRecord())
            return;
        Database db = m_opzioni.database();
        const qint64 id = aggiungiVariante(db);
        if (m_opzioni.refresh())
            trova(m_opzioni, id);
    } catch (const DbError&) {
        // Nothing was added; the list stays as it was.
    }
}

void frmOpzioni::cmdDuplica_Click()
{
    // The copy takes the name and the values as the grids hold them: the rows being edited are
    // written first.
    if (!m_opzioni.hasCurrentRecord() || !m_opzioni.updateRecord())
        return;
    // A value that cannot be written goes back to its stored content without a message, as every
    // failed write of the values' grid does; the copy then takes what the grid shows.
    m_dettagli.updateRecord();
    Database db = m_opzioni.database();
    qint64 copy = 0;
    const Outcome done = duplicaVariante(db, idCorrente(), &copy);
    if (!done) {
        errore(done.message);
        return;
    }
    if (m_opzioni.refresh())
        trova(m_opzioni, copy);
}

void frmOpzioni::cmdElimina_Click()
{
    const qint64 id = idCorrente();
    Database db = m_opzioni.database();
    QString rifiuto;
    try {
        rifiuto = rifiutoEliminaVariante(db, m_opzioni.hasCurrentRecord(), id);
    } catch (const DbError& e) {
        rifiuto = QStringLiteral("Non è possibile sapere se la variante è utilizzata: ") + e.message();
    }
    if (!rifiuto.isEmpty()) {
        MsgBox(rifiuto, MsgIcon::Exclamation);
        return;
    }
    const Value nome = m_opzioni.field(QStringLiteral("nome"));
    if (MsgBox(domandaEliminaVariante(nome.isNull() ? QString() : nome.toString()), MsgIcon::Question, MsgButtons::YesNo, 1)
        != MsgResult::Yes)
        return;
    m_opzioni.cancelUpdate();
    const Outcome done = eliminaVariante(db, id);
    if (!done)
        errore(done.message);
    m_opzioni.refresh();
}

void frmOpzioni::cmdAdd_Click()
{
    const qint64 current = m_dettagli.hasCurrentRecord() ? m_dettagli.field(QStringLiteral("ID")).toInt() : 0;
    try {
        if (!m_dettagli.updateRecord())
            return;
        m_dettagli.database().execute(QStringLiteral("INSERT INTO dettagliop (OpID) VALUES (?)"), { Value(idCorrente()) });
    } catch (const DbError& e) {
        errore(QStringLiteral("Il nuovo valore non è stato aggiunto: ") + e.message());
        return;
    }
    riapriValori(current);
    AggiornaSel();
}

void frmOpzioni::cmdDel_Click()
{
    if (!m_dettagli.hasCurrentRecord())
        return;
    const int row = m_grid2->currentRow();
    try {
        m_dettagli.cancelUpdate();
        m_dettagli.database().execute(QStringLiteral("DELETE FROM dettagliop WHERE ID = ?"), { m_dettagli.field(QStringLiteral("ID")) });
    } catch (const DbError&) {
        return; // the value stays listed
    }
    // The next value, else the previous one.
    if (m_dettagli.refresh() && m_grid2->rowCount() > 0)
        m_grid2->setCurrentRow(std::min(row, m_grid2->rowCount() - 1));
    AggiornaSel();
}

void frmOpzioni::preseleziona(int row)
{
    m_grid2->setCurrentRow(row);
    if (m_grid2->currentRow() != row || !m_dettagli.hasCurrentRecord())
        return;
    const qint64 id = m_dettagli.field(QStringLiteral("ID")).toInt();
    try {
        Database db = m_dettagli.database();
        preselezionaValore(db, idCorrente(), id);
    } catch (const DbError&) {
        // The marks stay as they were, as the list shows them.
    }
    riapriValori(id);
    AggiornaSel();
}

void frmOpzioni::AggiornaSel()
{
    m_picSel->hide();
    const int first = m_grid2->rowAt(0);
    if (first < 0)
        return;
    const int height = m_grid2->viewport()->height();
    for (int r = first; r < first + kRigheMarcatore && r < m_grid2->rowCount(); ++r) {
        const QRect cell = m_grid2->visualRect(m_grid2->model()->index(r, kColSel));
        if (cell.top() >= height)
            break;
        if (m_grid2->cellText(r, kColSel) == QStringLiteral(".")) {
            m_picSel->setGeometry(cell);
            m_picSel->show();
            m_picSel->raise();
            break;
        }
    }
}

void frmOpzioni::ok()
{
    // The value being edited is written first; one that cannot be written shows its stored content.
    m_dettagli.updateRecord();
    if (!m_opzioni.hasCurrentRecord()) {
        saved();
        return;
    }
    // A save that fails has shown its message; the dialog stays open.
    if (m_opzioni.updateRecord() && m_generale.updateRecord())
        saved();
}

void frmOpzioni::reject()
{
    // Only OK writes the display settings.
    m_generale.cancelUpdate();
    finePorta();
    SettingsDialog::reject();
}

void frmOpzioni::inizioPorta()
{
    if (m_porta)
        return;
    m_porta = true;
    QApplication::setOverrideCursor(QCursor(m_picView->pixmap()));
    m_picView->grabMouse();
}

void frmOpzioni::finePorta()
{
    if (!m_porta)
        return;
    m_porta = false;
    m_picView->releaseMouse();
    QApplication::restoreOverrideCursor();
}

bool frmOpzioni::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid2 && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        m_timer2->start();
    if (watched == m_picView) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_porta ? finePorta() : inizioPorta();
            return true;
        }
        if (event->type() == QEvent::MouseMove && m_porta) {
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            for (DataGrid* g : { m_grid1, m_grid2 }) {
                const QPoint at = g->viewport()->mapFromGlobal(global);
                if (g->viewport()->rect().contains(at))
                    sopraGriglia(g, at);
            }
            return true;
        }
    }
    const QVariant column = watched->property("mxColonna");
    if (column.isValid() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* line = qobject_cast<QLineEdit*>(watched);
        // Enter ends the cell's edit (its delegate commits it); it does not press OK.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true;
        const QString typed = key->text();
        if (line && typed.size() == 1 && (typed[0] == QLatin1Char('\b') || typed[0].isPrint())) {
            const KeyOutcome out = tastoValore(column.toInt(), line->text(), typed[0]);
            if (out.kind == KeyOutcome::Kind::Discard)
                return true;
            if (out.kind == KeyOutcome::Kind::Insert) {
                line->insert(out.text);
                return true;
            }
        }
    }
    return SettingsDialog::eventFilter(watched, event);
}

void frmOpzioni::sopraGriglia(DataGrid* grid, QPoint at)
{
    const int row = grid->rowAt(at.y());
    const int top = grid->rowAt(0);
    const bool opzioni = grid == m_grid1;
    // The options grid shows no tip on its first visible row.
    if (row < 0 || (opzioni && row - top <= 0))
        return;
    const qint64 id = Val(grid->cellText(row, opzioni ? 1 : kColID));
    // Beside the row: 50 (options) or 100 (values) pixels into the grid, the values' one row lower.
    const QPoint rowTop = grid->viewport()->mapTo(this, QPoint(0, grid->rowViewportPosition(row)));
    const QPoint anchor(rowTop.x() + (opzioni ? 50 : 100), rowTop.y() - 2 + (opzioni ? 0 : 15));
    opzioni ? TraduciVariante(id, anchor) : TraduciOpzione(id, anchor);
}

void frmOpzioni::TraduciVariante(qint64 opzId, QPoint anchor)
{
    try {
        mostraTip(traduzioneVariante(*m_state.DatabaseNegozio, m_state, opzId), anchor);
    } catch (const DbError&) {
    }
}

void frmOpzioni::TraduciOpzione(qint64 opzId, QPoint anchor)
{
    try {
        mostraTip(traduzioneValore(*m_state.DatabaseNegozio, m_state, opzId), anchor);
    } catch (const DbError&) {
    }
}

void frmOpzioni::mostraTip(const QString& text, QPoint anchor)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lblTraduci->setText(shown.trimmed());
    m_picTraduci->adjustSize();
    m_picTraduci->move(anchor + QPoint(16, 4));
    m_picTraduci->show();
    m_picTraduci->raise();
    m_timer1->start();
}

} // namespace mx
