// The shipping and payment dialog: what its controls do.
#include "commerce/ui/frmspedizione.h"

#include "platform/db/database.h"
#include "platform/interaction.h"
#include "platform/ui/datacombo.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/elidedlabel.h"
#include "platform/ui/fieldbinder.h"
#include "shop/shopstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace mx {

namespace {

void avviso(const QString& text) { MsgBox(text, MsgIcon::Exclamation); }

} // namespace

// Method K's controls follow its box: the gateway list (under its cover while off), the name
// box (its background the dialog's while off) and the method's two zone boxes.
void frmSpedizione::abilitaMetodo(int k, bool on)
{
    const int i = k - 1;
    m_cboMetodo[i]->setEnabled(on);
    m_picMetodo[i]->setVisible(!on);
    if (!on)
        m_picMetodo[i]->raise();
    m_txtNomeMetodo[i]->setEnabled(on);
    QPalette palette = m_txtNomeMetodo[i]->palette();
    palette.setColor(QPalette::Base, this->palette().color(on ? QPalette::Base : QPalette::Window));
    m_txtNomeMetodo[i]->setPalette(palette);
    m_chkPagZona[i]->setEnabled(on);
    m_chkPagZona[i + kMethodCount]->setEnabled(on);
}

void frmSpedizione::chkMetodo_Click(int k)
{
    if (m_chiusura)
        return;
    std::array<bool, kMethodCount> ticked {};
    for (int i = 0; i < kMethodCount; ++i)
        ticked[i] = m_chkMetodo[i]->isChecked();
    const int selezionato = int(m_pagamento.field(QStringLiteral("selezionato")).toInt());
    const std::optional<QString> refusal = rifiutoMetodo(k, selezionato, ticked);
    if (refusal) {
        // Ticked again from code: the method ends active, enabled and saved before the warning.
        m_chkMetodo[k - 1]->setChecked(true);
        m_pagamento.setField(QStringLiteral("attivo%1").arg(k), true);
    }
    abilitaMetodo(k, m_chkMetodo[k - 1]->isChecked());
    m_pagamento.updateRecord();
    PopolaMetodi();
    if (refusal)
        avviso(*refusal);
}

void frmSpedizione::PopolaMetodi()
{
    m_riempimento = true;
    m_cboPagamento->clear();
    const qint64 selezionato = m_pagamento.field(QStringLiteral("selezionato")).toInt();
    for (int k = 1; k <= kMethodCount; ++k) {
        if (!m_pagamento.field(QStringLiteral("attivo%1").arg(k)).toBool())
            continue;
        m_cboPagamento->addItem(m_pagamento.field(QStringLiteral("nome%1").arg(k)).toString(), k);
        if (selezionato == k)
            m_cboPagamento->setCurrentIndex(m_cboPagamento->count() - 1);
    }
    m_riempimento = false;
}

void frmSpedizione::cboPagamento_Click(int index)
{
    if (m_riempimento || index < 0)
        return;
    if (m_pagamento.setField(QStringLiteral("selezionato"), m_cboPagamento->itemData(index).toInt()))
        m_pagamento.updateRecord();
}

void frmSpedizione::cboMetodo_Scelto(int) { m_pagamento.updateRecord(); }

// Every change of a name is saved at once; the grids' frames show it.
void frmSpedizione::txtNomeMetodo_Change(int k)
{
    m_pagamento.updateRecord();
    nomeZona(k, m_txtNomeMetodo[k - 1]->text());
}

// The method's name over its frame in both grids.
void frmSpedizione::nomeZona(int k, const QString& name)
{
    m_lblNomeZona[k - 1]->setFullText(name);
    m_lblNomeZona[k - 1 + kMethodCount]->setFullText(name);
}

// A ticked method left without a name takes its gateway's.
void frmSpedizione::txtNomeMetodo_Uscita(int k)
{
    QLineEdit* box = m_txtNomeMetodo[k - 1];
    if (box->text().trimmed().isEmpty() && m_chkMetodo[k - 1]->isChecked()) {
        m_bindPagamento->setText(box, m_cboMetodo[k - 1]->currentText());
        txtNomeMetodo_Change(k);
    }
    m_pagamento.updateRecord();
    PopolaMetodi();
}

void frmSpedizione::cmdAggiungi_Click()
{
    Recordset* rs = m_paesi.recordset();
    if (!rs || !m_paesi.updateRecord())
        return;
    try {
        rs->addNew();
        rs->setValue(QStringLiteral("zona"), 1);
        rs->setValue(QStringLiteral("paese"), nomePaese(m_cboAggiungi->currentText()));
        rs->setValue(QStringLiteral("strID"), strIDPaese(rs->value(QStringLiteral("ID")).toInt()));
        rs->update();
    } catch (const DbError& e) {
        if (rs->editMode() != EditMode::None)
            rs->cancelUpdate();
        erroreDati(QStringLiteral("paesi"), e);
        return;
    }
    m_paesi.moveToBookmark(rs->lastModified());
}

void frmSpedizione::cmdElimina_Click()
{
    Recordset* rs = m_paesi.recordset();
    if (!rs || !m_paesi.hasCurrentRecord())
        return;
    const QString strID = m_paesi.field(QStringLiteral("strID")).toString();
    if (const auto refusal = rifiutoEliminaPaese(strID, m_cboPaese->boundText(), rs->recordCount())) {
        avviso(*refusal);
        return;
    }
    try {
        if (rs->editMode() != EditMode::None)
            rs->cancelUpdate();
        rs->deleteRecord();
        // To the previous country, or the first when the first went.
        if (rs->recordCount() > 0) {
            rs->movePrevious();
            if (rs->bof())
                rs->moveFirst();
        } else {
            paeseCambiato();
        }
    } catch (const DbError& e) {
        erroreDati(QStringLiteral("paesi"), e);
    }
}

void frmSpedizione::cboZona_Click()
{
    if (m_paesi.recordset() && m_paesi.recordset()->editMode() != EditMode::Add)
        m_paesi.updateRecord();
    m_grid->gridModel()->rowsChanged();
}

// The preselected country survives every change of the country list.
void frmSpedizione::paeseCambiato()
{
    const QString preselezionato = m_cboPaese->boundText();
    const bool current = m_paesi.hasCurrentRecord();
    m_cmdElimina->setEnabled(current);
    m_cboZona->setEnabled(current);
    m_cboPaese->refill();
    m_cboPaese->setBoundText(preselezionato);
}

// Shows zone N: the zone shown so far is written first; when it cannot be, it stays shown.
bool frmSpedizione::tabZona_Click(int zone)
{
    const QString before = m_zona.recordSource();
    m_zona.setRecordSource(zoneTable(zone));
    if (!m_zona.refresh()) {
        if (m_zona.saveStopped()) {
            m_zona.setRecordSource(before);
            return false;
        }
        // The new table could not be read: the zone shown before comes back.
        m_zona.setRecordSource(before);
        m_zona.refresh();
        return false;
    }
    m_zonaMostrata = zone;
    for (int z = 0; z < kZoneCount; ++z)
        m_chkIvaOk[z]->setVisible(z == zone - 1);
    return true;
}

// The two boxes of a method (amount and weight grid) always agree.
void frmSpedizione::chkPagZona_Click(int index)
{
    const int twin = index < kMethodCount ? index + kMethodCount : index - kMethodCount;
    m_chkPagZona[twin]->setChecked(m_chkPagZona[index]->isChecked());
}

void frmSpedizione::modoCambiato(int mode)
{
    // The other grid goes first: the window never makes room for both.
    m_picZona[1 - mode]->setVisible(false);
    m_picZona[mode]->setVisible(true);
}

void frmSpedizione::zoneBoxChanged(QLineEdit* box, ZoneBox kind)
{
    if (const auto text = zoneBoxChange(kind, box->text(), m_ultimoValido.value(box)))
        m_bindZona->setText(box, *text);
    m_ultimoValido[box] = box->text();
}

void frmSpedizione::zoneBoxLeft(QLineEdit* box, ZoneBox kind)
{
    if (const auto text = zoneBoxLeave(kind, box->text())) {
        m_bindZona->setText(box, *text);
        m_ultimoValido[box] = box->text();
    }
}

bool frmSpedizione::verificaZona()
{
    for (auto it = m_zoneBoxes.cbegin(); it != m_zoneBoxes.cend(); ++it) {
        QLineEdit* box = it.key();
        if (!m_bindZona->pending(box))
            continue;
        if (const auto problem = zoneValueProblem(box->text(), it->column == ZoneColumn::Peso)) {
            if (!m_chiusura) {
                avviso(zoneValueMessage(m_zonaMostrata, *it, *problem));
                box->setFocus();
            }
            return false;
        }
    }
    return true;
}

void frmSpedizione::ivaSpese()
{
    const bool withVat = checkBoxValue(m_generale.field(QStringLiteral("ivacompresa"))) == kChecked;
    for (QCheckBox* box : m_chkIvaOk)
        box->setEnabled(!withVat);
}

bool frmSpedizione::salvaTutto()
{
    return m_zona.updateRecord() && m_pagamento.updateRecord() && m_paesi.updateRecord();
}

void frmSpedizione::erroreDati(const QString& table, const DbError& error)
{
    if (m_chiusura)
        return; // closing without confirming: the caller restores the tables
    avviso((m_caricato ? QStringLiteral("Le modifiche alla tabella \"%1\" non sono state salvate: ")
                       : QStringLiteral("La tabella \"%1\" non può essere letta: "))
               .arg(table)
           + error.message());
}

void frmSpedizione::ok()
{
    // The zone shown is written again.
    if (!tabZona_Click(m_zonaMostrata))
        return;
    const Value method = m_pagamento.field(QStringLiteral("selezionato"));
    const QString paese = m_cboPaese->boundText();
    std::optional<int> zone;
    try {
        // The preselected country's strID, bound.
        Database db = m_paesi.database();
        const Value found = db.scalar(QStringLiteral("SELECT zona FROM paesi WHERE strID = ?"), { Value(paese) });
        if (found.isNumber() && found.toInt() >= 1 && found.toInt() <= kZoneCount)
            zone = int(found.toInt());
    } catch (const DbError& e) {
        erroreDati(QStringLiteral("paesi"), e);
        return;
    }
    if (const auto refusal = rifiutoPaeseOK(zone)) {
        avviso(*refusal);
        return;
    }
    m_tabZona->setCurrentIndex(*zone - 1);
    if (m_zonaMostrata != *zone)
        return; // the zone shown could not be left; its message said why
    QCoreApplication::processEvents();
    const int k = method.isNumber() ? int(method.toInt()) : 0;
    const bool offered = k >= 1 && k <= kMethodCount;
    if (const auto refusal = rifiutoMetodoOK(k, offered && m_chkPagZona[k - 1]->isChecked(),
                                             offered && m_chkPagZona[k - 1 + kMethodCount]->isChecked())) {
        avviso(*refusal);
        return;
    }
    if (!m_pagamento.setField(QStringLiteral("zonasel"), *zone) || !salvaTutto())
        return;
    m_state.SpedizioniConfermate = true;
    saved();
}

// Enter in the add box presses "Aggiungi" (and nothing else: not the dialog's default button).
bool frmSpedizione::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cboAggiungi->lineEdit() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_cmdAggiungi->isEnabled())
                static_cast<QPushButton*>(m_cmdAggiungi)->click();
            return true;
        }
    }
    return SettingsDialog::eventFilter(watched, event);
}

// Annulla and the close box always close: what is pending is written when it can be (the
// caller puts its copy of the tables back all the same) and dropped without a word when not.
void frmSpedizione::reject()
{
    m_chiusura = true;
    for (DataSource* source : { &m_zona, &m_pagamento, &m_paesi })
        if (!source->updateRecord())
            source->cancelUpdate();
    SettingsDialog::reject();
}

} // namespace mx
