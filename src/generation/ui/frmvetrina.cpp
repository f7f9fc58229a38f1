/*
 * Builds the showcase settings dialog over the data source it is given and fills it from that
 * source's current record. The constructor lays out five alignment buttons, two number lists, the
 * field check boxes and two link options, then calls carica to load them. ok reads the controls
 * back, writes the same fields, saves the record once and calls saved. The alignment is kept in
 * two fields, vetalign and vetalignstyle, which showcaseAlignmentChoice and showcaseAlignment
 * convert to and from a button index. The shown fields are kept as one bit mask in vetopzioni.
 */
#include "generation/ui/frmvetrina.h"

#include "generation/showcase.h"
#include "platform/db/datasource.h"
#include "platform/numbers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mx {

namespace {

// The position of each label is its button id: carica checks the button at the index
// showcaseAlignmentChoice returns, and ok passes the checked id to showcaseAlignment.
const char* const kAlignments[] = { "a sinistra", "al centro", "a destra", "immagine a sinistra", "immagine a destra" };
// Label i names check box i, which stands for bit i of the vetopzioni mask.
const char* const kFields[] = { "Titolo", "Sottotitolo", "Descrizione", "Prezzo", "Cambio" };

// The entries are the numbers 1 to 6 as text, and that text is the value itself: selectNumber and
// ok convert it back with Val.
QComboBox* numberList(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (int i = 1; i <= 6; ++i)
        box->addItem(QString::number(i));
    return box;
}

// Selects the entry of value in a list of the numbers first..first + count - 1, or fallback
// when value lies outside.
void selectNumber(QComboBox* box, qint64 value, int fallback)
{
    // The first entry's text gives the low end. With numberList that is 1, so a stored 4 selects
    // index 3, while a stored 9 (above 1 + 6 - 1 = 6) or 0 selects the fallback instead.
    const int first = int(Val(box->itemText(0)));
    if (value > first + box->count() - 1 || value < first)
        value = fallback;
    box->setCurrentIndex(int(value - first));
}

} // namespace

frmVetrina::frmVetrina(DataSource& dataGenerale, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmVetrina"), QStringLiteral("Mercatix - Impostazioni vetrina"),
                       QStringLiteral("pagine/vetrina.htm"), parent)
    , m_data(dataGenerale)
{
    auto* format = new QGroupBox(QStringLiteral("Formattazione"), this);
    format->setObjectName(QStringLiteral("fraFormattazione"));
    auto* formatGrid = new QGridLayout(format);
    formatGrid->addWidget(new QLabel(QStringLiteral("Allineamento:"), format), 0, 0);
    // The group keeps the five buttons exclusive and gives each its loop index as id, which ok
    // reads back with checkedId.
    m_allineamento = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        m_optAllineamento[i] = new QRadioButton(QLatin1String(kAlignments[i]), format);
        m_optAllineamento[i]->setObjectName(QStringLiteral("optAllineamento_%1").arg(i));
        m_allineamento->addButton(m_optAllineamento[i], i);
        formatGrid->addWidget(m_optAllineamento[i], 1 + i, 0);
    }
    formatGrid->addWidget(new QLabel(QStringLiteral("Dimensione carattere:"), format), 0, 1);
    m_cboSize = numberList(format, "cboSize");
    formatGrid->addWidget(m_cboSize, 1, 1);
    formatGrid->addWidget(new QLabel(QStringLiteral("Colonne (numero di prodotti per ogni riga della vetrina):"), format), 2, 1);
    m_cboColonne = numberList(format, "cboColonne");
    formatGrid->addWidget(m_cboColonne, 3, 1);

    auto* fields = new QGroupBox(QStringLiteral("Campi visualizzati"), this);
    fields->setObjectName(QStringLiteral("fraCampi"));
    auto* fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->addWidget(new QLabel(QStringLiteral("Visualizza i seguenti campi dell'articolo:"), fields));
    // This box is only displayed, always checked and disabled, and its state is never read or
    // stored.
    auto* miniatura = new QCheckBox(QStringLiteral("Immagine piccola (obbligatorio)"), fields);
    miniatura->setObjectName(QStringLiteral("chkMiniatura"));
    miniatura->setChecked(true);
    miniatura->setEnabled(false);
    fieldsLayout->addWidget(miniatura);
    for (int i = 0; i < kShowcaseFieldCount; ++i) {
        m_chkOpzioni[i] = new QCheckBox(QLatin1String(kFields[i]), fields);
        m_chkOpzioni[i]->setObjectName(QStringLiteral("chkOpzioni_%1").arg(i));
        fieldsLayout->addWidget(m_chkOpzioni[i]);
    }

    auto* link = new QGroupBox(QStringLiteral("Link"), this);
    link->setObjectName(QStringLiteral("fraLink"));
    auto* linkLayout = new QVBoxLayout(link);
    m_optLink[0] = new QRadioButton(QStringLiteral("Mostra tutti gli articoli del reparto"), link);
    m_optLink[1] = new QRadioButton(QStringLiteral("Mostra solo l'articolo in vetrina"), link);
    for (int i = 0; i < 2; ++i) {
        m_optLink[i]->setObjectName(QStringLiteral("optLink_%1").arg(i));
        linkLayout->addWidget(m_optLink[i]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(format);
    auto* middle = new QHBoxLayout;
    middle->addWidget(fields);
    middle->addWidget(link);
    layout->addLayout(middle);
    layout->addLayout(buttonRow());
    watchKeys();
    // Called last, once every control exists, so carica has something to fill.
    carica();
}

void frmVetrina::carica()
{
    // A negative choice leaves every alignment button unchecked.
    const int choice = showcaseAlignmentChoice(m_data.field(QStringLiteral("vetalign")).toString(),
                                               m_data.field(QStringLiteral("vetalignstyle")).toString());
    if (choice >= 0)
        m_optAllineamento[choice]->setChecked(true);

    // Bit i checks box i; for example, 5 (binary 101) checks boxes 0 and 2 and clears the others.
    const qint64 options = m_data.field(QStringLiteral("vetopzioni")).toInt();
    for (int i = 0; i < kShowcaseFieldCount; ++i)
        m_chkOpzioni[i]->setChecked((options & (qint64(1) << i)) != 0);

    // Out-of-range stored values fall back to a font size of 2 and to 3 columns.
    selectNumber(m_cboSize, m_data.field(QStringLiteral("vetsize")).toInt(), 2);
    selectNumber(m_cboColonne, m_data.field(QStringLiteral("colonnevetrina")).toInt(), 3);

    // True checks the second option (only the showcased product), and false checks the first.
    m_optLink[m_data.field(QStringLiteral("singleitem_vet")).toBool() ? 1 : 0]->setChecked(true);
}

// Stores the settings; a field that cannot be written is skipped (the data source reports its
// error) and the dialog closes in any case.
void frmVetrina::ok()
{
    // With no alignment button checked, checkedId gives -1.
    const ShowcaseAlignment alignment = showcaseAlignment(m_allineamento->checkedId());
    int options = 0;
    for (int i = 0; i < kShowcaseFieldCount; ++i) {
        if (m_chkOpzioni[i]->isChecked())
            options += 1 << i;
    }
    m_data.setField(QStringLiteral("vetalign"), alignment.vetalign);
    m_data.setField(QStringLiteral("vetalignstyle"), alignment.vetalignstyle);
    // The current text is one of the numbers from numberList, stored back as an integer.
    m_data.setField(QStringLiteral("vetsize"), Value(qint64(Val(m_cboSize->currentText()))));
    m_data.setField(QStringLiteral("colonnevetrina"), Value(qint64(Val(m_cboColonne->currentText()))));
    m_data.setField(QStringLiteral("vetopzioni"), Value(options));
    m_data.setField(QStringLiteral("singleitem_vet"), Value(m_optLink[1]->isChecked()));
    // The record is saved once, after every field has been set.
    m_data.updateRecord();
    saved();
}

} // namespace mx
