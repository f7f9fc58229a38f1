// The fields of the department and product panels: their entry rules, what leaving a field
// saves, the numeric fix-ups, the products-side-by-side box and the related-products list.
#include "mainwindow/ui/frmmain.h"

#include "catalogue/settingsrules.h"
#include "mainwindow/ui/depttreewidget.h"
#include "platform/db/database.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dropdowncombo.h"
#include "platform/ui/entryfilter.h"
#include "platform/ui/fieldbinder.h"
#include "shop/shopstate.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>

namespace mx {

namespace {

// A copy of every format of the clipboard's contents (a picture as a picture).
std::unique_ptr<QMimeData> copiaAppunti(const QMimeData* source)
{
    auto copy = std::make_unique<QMimeData>();
    if (!source)
        return copy;
    for (const QString& format : source->formats()) {
        if (format == QLatin1String("application/x-qt-image"))
            copy->setImageData(source->imageData());
        else
            copy->setData(format, source->data(format));
    }
    return copy;
}

} // namespace

void frmMain::collegaRegole()
{
    applicaRegole(regolePannelli());
    auto* affiancati = findChild<QComboBox*>(QStringLiteral("cboAffiancatiRep"));
    connect(EntryFilter::of(affiancati), &EntryFilter::entered, this, [this] { affiancatiEntrata(); });
    connect(EntryFilter::of(affiancati), &EntryFilter::left, this, [this] { affiancatiUscita(); });
    connect(findChild<DropDownCombo*>(QStringLiteral("cboCorrelati")), &DropDownCombo::dropDown, this,
            [this] { correlatiApertura(); });
}

// Puts the rules on their boxes; the rules live as long as the program (static tables).
void frmMain::applicaRegole(const QList<RegolaCampo>& regole)
{
    for (const RegolaCampo& r : regole) {
        EntryFilter* filter = nullptr;
        if (auto* line = findChild<QLineEdit*>(r.controllo))
            filter = EntryFilter::apply(line, r.regola);
        else if (auto* combo = findChild<QComboBox*>(r.controllo))
            filter = EntryFilter::apply(combo, r.regola);
        if (!filter)
            continue;
        if (r.salva != SalvaUscendo::Niente)
            connect(filter, &EntryFilter::left, this, [this, &r] { uscita(r); });
    }
}

// Leaving a field that saves its record (errors are reported by the data source's handler).
void frmMain::uscita(const RegolaCampo& regola)
{
    if (regola.salva == SalvaUscendo::Minimo || regola.salva == SalvaUscendo::Impostazioni) {
        if (regola.salva == SalvaUscendo::Minimo) {
            auto* box = findChild<QLineEdit*>(regola.controllo);
            if (const auto written = minimoUscendo(box->text()))
                scriviCampo(box, *written);
        }
        salvaImpostazioni();
        return;
    }
    if (regola.salva == SalvaUscendo::Articolo) {
        DataSource& articoli = dataSource(ShopData::Articoli);
        if (articoli.hasCurrentRecord() && articoli.updateRecord())
            findChild<DataGrid*>(QStringLiteral("gridArticoli"))->gridModel()->rowsChanged();
        return;
    }
    // The department title: the department is saved, and the tree and the sibling list show
    // the new title at once.
    DataSource& categorie = dataSource(ShopData::Categorie);
    if (!categorie.hasCurrentRecord() || !categorie.updateRecord())
        return;
    m_categorie->show();
    const Value titolo = categorie.field(QStringLiteral("titolo"));
    if (QTreeWidgetItem* node = m_tvw->item(categorie.field(QStringLiteral("ID")).toString()))
        node->setText(0, titolo.isNull() ? QString() : titolo.toString());
    findChild<DataGrid*>(QStringLiteral("gridCategorie"))->gridModel()->rowsChanged();
}

// The product's numeric fix-up: every numeric box of the panel that holds no number, of every
// price list, gets 0.
void frmMain::correzioneArticolo()
{
    const auto testo = [this](const QString& name) { return FieldBinder::text(findChild<QWidget*>(name)); };
    for (const QString& name : correzioneNumericaArticolo(testo))
        m_articoli->setText(findChild<QWidget*>(name), QStringLiteral("0"));
}

// The department's mend when it cannot be saved; false when there was nothing to mend.
bool frmMain::correggiReparto()
{
    const auto testo = [this](const QString& name) { return FieldBinder::text(findChild<QWidget*>(name)); };
    const QStringList mended = correzioneReparto(testo);
    for (const QString& name : mended)
        m_categorie->setText(findChild<QWidget*>(name), QStringLiteral("0"));
    return !mended.isEmpty();
}

// While cboAffiancatiRep has the focus the clipboard is empty; what it held, in every
// format, comes back when the box is left.
void frmMain::affiancatiEntrata()
{
    QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* held = clipboard->mimeData();
    m_appunti = held && !held->formats().isEmpty() ? copiaAppunti(held) : nullptr;
    clipboard->setText(QString());
    AffiancatiInModifica = true;
}

void frmMain::affiancatiUscita()
{
    if (m_appunti)
        QApplication::clipboard()->setMimeData(m_appunti.release());
    AffiancatiInModifica = false;
}

// The list of the related-products box, made again each time it opens: an empty entry, then
// every related-products value in use (errors leave what was read).
void frmMain::correlatiApertura()
{
    auto* box = findChild<QComboBox*>(QStringLiteral("cboCorrelati"));
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    box->addItem(QString());
    if (m_state.DatabaseNegozio) {
        try {
            const auto rows = m_state.DatabaseNegozio->query(
                QStringLiteral("SELECT DISTINCT correlazione FROM articoli WHERE correlazione <> ''"));
            for (const auto& row : rows) {
                const QString value = row.value(0).toString();
                if (!value.trimmed().isEmpty())
                    box->addItem(value);
            }
        } catch (const DbError&) {
        }
    }
    box->setEditText(text);
}

} // namespace mx
