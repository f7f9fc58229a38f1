// The editing language (menu, drop-down, SetLingua) and the clicks of the picture buttons.
#include "mainwindow/ui/frmmain.h"

#include "catalogue/language.h"
#include "mainwindow/ui/depttreewidget.h"
#include "mainwindow/ui/frmimages.h"
#include "platform/pump.h"
#include "platform/sysservices.h"
#include "shop/about.h"
#include "shop/currency.h"
#include "shop/shopstate.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace mx {

namespace {

// Switches the language the shop is edited in, and handles left clicks on the window's picture
// widgets. SetLingua is the single path for a change: the Visualizza menu entries, the drop-down
// items and the language dialog all end there. It rebinds the settings and departments data
// sources to the new language, rebuilds the tree and puts back the department and product that
// were current. The drop-down is a hidden panel that ShowMenuLingua and HideMenuLingua toggle.
// mouseEvento routes clicks by the part of a widget's object name before the first underscore,
// using the part after it as an index.
QLabel* etichettaDi(const QWidget* w, const QString& name) { return w->findChild<QLabel*>(name); }

} // namespace

void frmMain::LeggiLingue()
{
    mx::LeggiLingue(*m_state.DatabaseNegozio, m_state);
    menuLingue();
}

void frmMain::SetLingua(int lingua)
{
    // Every step runs even when an earlier one failed.
    m_state.LinguaCorrente = lingua;
    // A value outside 1 to 4 is still stored, but it leaves the label unchanged and all four menu
    // entries unchecked.
    if (lingua >= 1 && lingua <= 4)
        etichettaDi(this, QStringLiteral("lblLingua"))->setText(m_state.NomiLingue[size_t(lingua - 1)]);
    for (int k = 1; k <= 4; ++k)
        m_actions.value(QStringLiteral("mnuLingua_%1").arg(k))->setChecked(k == lingua);

    DataSource& categorie = dataSource(ShopData::Categorie);
    DataSource& articoli = dataSource(ShopData::Articoli);
    DataSource& generale = dataSource(ShopData::Generale);
    // The current department's ID (or kRadice when none is current) and the current product's ID
    // (or 0) are taken before the record sources change, because the refreshes move the
    // recordsets.
    const QString reparto = categorie.hasCurrentRecord() ? categorie.field(QStringLiteral("ID")).toString() : kRadice;
    const qint64 articolo = articoli.hasCurrentRecord() ? articoli.field(QStringLiteral("ID")).toInt() : 0;

    // Pending edits of the settings record are written under the old language before its source is
    // switched.
    generale.updateRecord();
    generale.setRecordSource(SelectLingua(QStringLiteral("generale"), m_state.LinguaCorrente));
    generale.refresh();
    // The currency fields are set again once the refresh has loaded the record of the new
    // language.
    applyCurrencyFields(currencyFields(generale), m_state);
    categorie.setRecordSource(SelectLingua(QStringLiteral("categorie"), m_state.LinguaCorrente,
                                           QStringLiteral("ORDER BY ") + kOrdineReparti));
    // The panels follow once the tree shows the new language.
    m_state.SpostamentoInCorso = true;
    categorie.refresh();
    m_state.SpostamentoInCorso = false;
    try {
        // A database error while filling the tree is dropped, so the selection is still restored.
        RiempiAlbero(false);
    } catch (const DbError&) {
    }

    Recordset* rs = categorie.recordset();
    if (!rs)
        return;
    try {
        if (reparto == kRadice) {
            // The root stays selected: no department current, the reposition in its
            // no-department branch.
            m_state.SpostamentoInCorso = true;
            rs->moveFirst();
            m_state.SpostamentoInCorso = false;
            // Moving before the first record leaves no department current; the flag was cleared
            // just before, so this move is not marked as in progress.
            rs->movePrevious();
            m_tvw->seleziona(kRadice);
            return;
        }
        // Reselects the remembered department, then the remembered product within its list.
        rs->findFirst([&](const Recordset& r) { return r.value(QStringLiteral("ID")).toString() == reparto; });
        if (Recordset* prodotti = articoli.recordset())
            prodotti->findFirst([&](const Recordset& r) { return r.value(QStringLiteral("ID")).toInt() == articolo; });
    } catch (const DbError&) {
        // Without this, a move that throws between setting and clearing the flag would leave it
        // set.
        m_state.SpostamentoInCorso = false;
    }
}

// ---------------------------------------------------------------- language drop-down

void frmMain::ShowMenuLingua()
{
    auto* menu = findChild<QWidget*>(QStringLiteral("picMenuLingua"));
    for (int i = 0; i < 4; ++i) {
        auto* item = findChild<QLabel*>(QStringLiteral("picLinguaItem_%1").arg(i));
        // Picture 2 marks the current language and picture 1 the others; pictures 3 and 0 are the
        // header's open and closed looks.
        item->setPixmap(m_images->imgLingua(i + 1 == m_state.LinguaCorrente ? 2 : 1));
        etichettaDi(item, QStringLiteral("lblLinguaItem_%1").arg(i))->setText(m_state.NomiLingue[size_t(i)]);
        item->setVisible(i < m_state.NumeroLingue);
    }
    // The height grows 16 pixels per language: 2 languages give (480 + 75) / 15 = 37, and 4 give
    // 1035 / 15 = 69.
    const int height = (m_state.NumeroLingue * 240 + 75) / 15;
    auto* frame = findChild<QPushButton*>(QStringLiteral("cmdMenuLingua"));
    frame->resize(frame->width(), height);
    menu->resize(menu->width(), height);
    menu->setVisible(true);
    findChild<QLabel*>(QStringLiteral("picLingua"))->setPixmap(m_images->imgLingua(3));
    etichettaDi(this, QStringLiteral("lblLingua"))->setVisible(false);
    menu->raise();
    // The focus goes to the panel, whose name is one of those that OutOfMenu counts as inside the
    // menu.
    menu->setFocus();
}

void frmMain::HideMenuLingua()
{
    findChild<QWidget*>(QStringLiteral("picMenuLingua"))->setVisible(false);
    findChild<QLabel*>(QStringLiteral("picLingua"))->setPixmap(m_images->imgLingua(0));
    etichettaDi(this, QStringLiteral("lblLingua"))->setVisible(true);
    update();
    pump();
}

bool frmMain::OutOfMenu() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return true;
    // Only the part before the first underscore is compared, so "picLinguaItem_2" counts as
    // "picLinguaItem"; having no focused widget counts as outside.
    const QString base = focus->objectName().section(QLatin1Char('_'), 0, 0);
    return base != QStringLiteral("picMenuLingua") && base != QStringLiteral("picLinguaItem")
        && base != QStringLiteral("lblLinguaItem") && base != QStringLiteral("picLingua");
}

// ---------------------------------------------------------------- clicks

bool frmMain::mouseEvento(QWidget* widget, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QString name = widget->objectName();
    const QString base = name.section(QLatin1Char('_'), 0, 0);
    // "imgButton_3" gives base "imgButton" and index 3; a name without an underscore gives index
    // 0.
    const int index = name.section(QLatin1Char('_'), 1, 1).toInt();
    const bool press = event->type() == QEvent::MouseButtonPress;

    if (base == QStringLiteral("imgButton") && widget->parentWidget()->objectName() == QStringLiteral("picSfondo_1")) {
        // The pressed look: the face moves by one step while the button is down.
        if (press) {
            // Tag holds the offset as text, and an empty Tag reads as 0, so the first press stores
            // 15 and moves the face by 1, 1 pixel.
            const int offset = widget->property("Tag").toString().toInt() + 15;
            widget->setProperty("Tag", QString::number(offset));
            widget->move(widget->pos() + QPoint(offset / 15, offset / 15));
        } else {
            const int offset = widget->property("Tag").toString().toInt();
            widget->setProperty("Tag", QStringLiteral("0"));
            // The release moves the face back by the stored offset and resets it, so the face
            // returns to where it started.
            widget->move(widget->pos() - QPoint(offset / 15, offset / 15));
            // The click fires only when the release falls inside the button, so dragging off the
            // button cancels it.
            if (widget->rect().contains(event->position().toPoint()))
                imgButton_Click(index);
        }
        return true;
    }
    if (!press)
        return false;
    if (base == QStringLiteral("picLingua") || base == QStringLiteral("lblLingua")) {
        if (findChild<QWidget*>(QStringLiteral("picMenuLingua"))->isVisible())
            HideMenuLingua();
        else
            ShowMenuLingua();
        return true;
    }
    if (base == QStringLiteral("picLinguaItem") || base == QStringLiteral("lblLinguaItem")) {
        HideMenuLingua();
        // Picking the current language, or an item beyond the configured count, only closes the
        // panel.
        if (index + 1 != m_state.LinguaCorrente && index < m_state.NumeroLingue)
            SetLingua(index + 1);
        return true;
    }
    if (base == QStringLiteral("picMenuLingua") || base == QStringLiteral("cmdMenuLingua")) {
        HideMenuLingua();
        return true;
    }
    return false;
}

void frmMain::imgButton_Click(int index)
{
    switch (index) {
    case 0:
        verificaTemplate();
        break;
    case 1:
        EseguiComando(comando::Costruisci);
        break;
    case 2:
        EseguiComando(comando::AggiornaSito);
        break;
    case 3:
        ApriDocumento(QString::fromLatin1(kSitoProduttore), QString());
        break;
    case 4:
        EseguiComando(comando::BackOffice);
        break;
    default:
        break;
    }
}

void frmMain::setImmaginePulsante(int imgButton, bool evidenziato)
{
    // Only buttons 1 and 2 have a highlighted picture, at index + 2: button 1 uses picture 3 and
    // button 2 uses picture 4.
    if (imgButton != 1 && imgButton != 2)
        return;
    if (auto* img = findChild<QLabel*>(QStringLiteral("imgButton_%1").arg(imgButton)))
        img->setPixmap(m_images->imgButton(evidenziato ? imgButton + 2 : imgButton));
}

} // namespace mx
