/*
 * Builds a fixed, modal information dialog about sending the order form's language to the payment
 * server as an extra parameter. It is made of word-wrapped rich-text paragraphs and a single OK
 * button. The paragraph helper escapes both of its parts and wraps only the bold part in <b>, so
 * quotes and markup characters in the text show as written. The dialog keeps no state.
 */
#include "generation/ui/frminfolingua.h"

#include "platform/sysservices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

namespace {

// One paragraph: a bold part, then a regular part.
QLabel* paragraph(QWidget* parent, const QString& bold, const QString& regular = {})
{
    QString html;
    // An empty bold part adds no empty <b></b> pair, so a paragraph given {} as its bold part is
    // plain regular text only.
    if (!bold.isEmpty())
        html += QLatin1String("<b>") + bold.toHtmlEscaped() + QLatin1String("</b>");
    html += regular.toHtmlEscaped();
    auto* label = new QLabel(html, parent);
    // Forcing rich text makes the label render the <b> tags and decode the escaped entities,
    // instead of guessing the format from the string.
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

} // namespace

frmInfoLingua::frmInfoLingua(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInfoLingua"));
    ImpostaForm(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Mercatix - Informazioni sulle lingue")));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    QLabel* title = paragraph(this, QStringLiteral("Invio informazioni sulla lingua"));
    QFont big = title->font();
    // The title is 1.4 times the dialog font's point size: a 9 pt font becomes 12.6 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    layout->addWidget(title);
    layout->addWidget(paragraph(this, {}, QStringLiteral(
        "Selezionando l'apposita checkbox è possibile far apparire la schermata di pagamento di Banca Sella in "
        "lingue diverse dall'italiano (e precisamente nella stessa lingua del modulo d'ordine).")));
    layout->addWidget(paragraph(this, QStringLiteral(
        "Al server di Banca Sella sarà così inviato anche il parametro \"PAY1_IDLANGUAGE\".")));
    layout->addWidget(paragraph(this,
        QStringLiteral("In questo caso è indispensabile configurare il profilo esercente affinché questo parametro sia riconosciuto"),
        QStringLiteral(" (dal Back Office di GestPay entrare in \"Configuazione - Campi e parametri\")")));
    layout->addWidget(paragraph(this, QStringLiteral(
        "Se il profilo esercente non prevede la ricezione di questo parametro, la chiamata al server di Banca Sella "
        "causerà un errore.")));
    layout->addWidget(paragraph(this, {}, QStringLiteral(
        "Non tutte le configurazioni di GestPay permettono l'uso di più lingue e quindi la ricezione di questo "
        "parametro: ad esempio il contratto \"BASIC\" non lo prevede.")));
    layout->addWidget(paragraph(this, QStringLiteral("In caso di dubbio lasciare la checkbox deselezionata (vuota).")));

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);
    // OK only accepts, so exec returns QDialog::Accepted; nothing else is recorded.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace mx
