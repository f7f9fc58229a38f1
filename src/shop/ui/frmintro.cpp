/*
 * Builds a modeless guide with one numbered button and one wrapped text for each entry of
 * passiGuida, and drives the main window only through IntroHost. A click on step i first restores
 * every guide control through DisattivaTextBox and paints only button i green. It then takes each
 * control the step names to the step's tab and paints it, as a button or as a text box according
 * to the step, and lights the step's picture if it has one. Closing the guide runs the same
 * restore.
 */
#include "shop/ui/frmintro.h"

#include "platform/sysservices.h"
#include "shop/intro.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace mx {

frmIntro::frmIntro(IntroHost& host, QWidget* parent) : QDialog(parent), m_host(host)
{
    setObjectName(QStringLiteral("frmIntro"));
    ImpostaForm(this);
    setWindowTitle(TitoloFinestra(QStringLiteral("Mercatix - Per iniziare")));
    setModal(false);

    auto* grid = new QGridLayout(this);
    auto* heading = new QLabel(QStringLiteral(" Per iniziare..."), this);
    QFont f = heading->font();
    f.setBold(true);
    // Scales the default font size: 9 points become 12.6.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    heading->setFont(f);
    grid->addWidget(heading, 0, 0, 1, 2);
    auto wrapped = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setWordWrap(true);
        return l;
    };
    grid->addWidget(wrapped(QStringLiteral("Appena installato, Mercatix si apre con un catalogo contenente già alcuni "
                                           "reparti ed articoli. Bastano quindi poche operazioni per costruire il "
                                           "primo negozio e metterlo online:")),
                    1, 0, 1, 2);
    grid->addWidget(wrapped(QStringLiteral("Fai clic sui numeri qui sotto per eseguire le operazioni suggerite")), 2, 0,
                    1, 2);
    const QList<PassoGuida>& steps = passiGuida();
    for (int i = 0; i < steps.size(); ++i) {
        auto* b = new QPushButton(QString::number(i + 1), this);
        b->setObjectName(QStringLiteral("cmdStep_%1").arg(i));
        b->setFixedSize(32, 28);
        colora(b, Qt::white);
        // i is captured by value, so each button reports its own index; the button labelled "1"
        // carries index 0.
        connect(b, &QPushButton::clicked, this, [this, i] { cmdStep_Click(i); });
        m_steps << b;
        // Rows 0 to 2 hold the heading and the two texts, so step i sits on row 3 + i; with nine
        // steps the two closing texts land on rows 12 and 13.
        grid->addWidget(b, 3 + i, 0);
        grid->addWidget(wrapped(steps[i].testo), 3 + i, 1);
    }
    const int last = 3 + int(steps.size());
    grid->addWidget(wrapped(QStringLiteral("Completate tutte le operazioni, e soprattutto la configurazione della "
                                           "scheda \"Internet\", il negozio è online.")),
                    last, 0, 1, 2);
    grid->addWidget(wrapped(QStringLiteral("Questa guida si può riaprire con il comando \"Introduzione\" del menu "
                                           "\"?\".")),
                    last + 1, 0, 1, 2);
    setMinimumWidth(520);
}

void frmIntro::colora(QWidget* w, const QColor& colour)
{
    if (!w)
        return;
    QPalette p = w->palette();
    // A line edit paints its field with the Base role and a button with the Button role; autofill
    // makes the widget paint that background itself.
    p.setColor(qobject_cast<QLineEdit*>(w) ? QPalette::Base : QPalette::Button, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void frmIntro::AttivaTextBox(const QString& scheda, QWidget* txtText)
{
    if (!scheda.isEmpty())
        m_host.selezionaScheda(scheda);
    auto* box = qobject_cast<QLineEdit*>(txtText);
    if (!box)
        return;
    // Each control of a step takes the focus in turn, so the last one named keeps it.
    box->setFocus();
    box->setSelection(0, int(box->text().size()));
    colora(box, evidenziato());
}

void frmIntro::AttivaTasto(const QString& scheda, QWidget* cmdCommand)
{
    if (!scheda.isEmpty())
        m_host.selezionaScheda(scheda);
    if (!cmdCommand)
        return;
    colora(cmdCommand, evidenziato());
    cmdCommand->setFocus();
}

void frmIntro::DisattivaTextBox()
{
    // Text boxes go back to the default palette's Base colour and buttons to the host's
    // background. A name the host cannot resolve gives nullptr, which colora ignores.
    const QColor window = QPalette().color(QPalette::Base);
    for (const QString& name : caselleGuida())
        colora(m_host.controllo(name), window);
    for (const QString& name : pulsantiGuida())
        colora(m_host.controllo(name), m_host.coloreSfondo());
    m_host.setImmaginePulsante(1, false);
    m_host.setImmaginePulsante(2, false);
}

void frmIntro::cmdStep_Click(int index)
{
    const QList<PassoGuida>& steps = passiGuida();
    if (index < 0 || index >= steps.size())
        return;
    DisattivaTextBox();
    // Only the clicked step's button turns green; every other one goes back to white.
    for (int i = 0; i < m_steps.size(); ++i)
        colora(m_steps[i], i == index ? evidenziato() : QColor(Qt::white));
    const PassoGuida& step = steps[index];
    for (const QString& name : step.controlli) {
        QWidget* w = m_host.controllo(name);
        if (step.pulsanti)
            AttivaTasto(step.scheda, w);
        else
            AttivaTextBox(step.scheda, w);
    }
    if (step.immagine)
        m_host.setImmaginePulsante(step.immagine, true);
    // This applies to the first two steps only: when the tree's selected key is "###", the second
    // node is selected instead, unless the tree has none.
    if (index <= 1 && m_host.nodoSelezionato() == QStringLiteral("###")) {
        const QString key = m_host.secondoNodo();
        if (!key.isEmpty())
            m_host.selezionaReparto(key);
    }
    // Brings the guide back to the front after the host's controls have taken the focus.
    raise();
    activateWindow();
}

void frmIntro::closeEvent(QCloseEvent* event)
{
    DisattivaTextBox();
    QDialog::closeEvent(event);
}

} // namespace mx
