/*
 * Builds the export options window: four check boxes, a read-only list of scripts and two
 * exclusive custom-tag options. disponi() hides the scripts and tag options the export does not
 * offer and makes the window fit what remains. OK turns the visible checked options into the reply
 * kept in m_tag and hides the window, Annulla empties the reply, and help, by button or F1, only
 * emits guida with the page.
 */
#include "publish/ui/frmesporta.h"

#include "platform/sysservices.h"
#include "platform/ui/windowservices.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace mx {

namespace {

// A note label indented 20 pixels on the left, so it sits under the option it follows in the
// layout.
QLabel* nota(const QString& text, const char* name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setContentsMargins(20, 0, 0, 0);
    return l;
}

} // namespace

frmEsporta::frmEsporta(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmEsporta"));
    setWindowTitle(QStringLiteral("Mercatix - Impostazioni esportazione"));
    setModal(true);
    ImpostaForm(this);

    auto* main = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("Impostazioni dell'esportazione"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* v = new QVBoxLayout(frame);
    const QString captions[] = { QStringLiteral("Esporta il template utilizzato dal negozio"),
                                 QStringLiteral("Esporta i moduli linguistici utilizzati dal negozio"),
                                 QStringLiteral("Esporta gli script:"),
                                 QStringLiteral("Resetta le cartelle di lavoro del negozio esportato") };
    // The index of each box fixes its letter in cmdOK_Click: 0 T, 1 L, 2 S (scripts), 3 R (reset).
    for (int i = 0; i < 4; ++i) {
        m_chkEsporta[size_t(i)] = new QCheckBox(captions[i], frame);
        m_chkEsporta[size_t(i)]->setObjectName(QStringLiteral("chkEsporta_%1").arg(i));
    }
    m_optEsporta = {
        new QRadioButton(QStringLiteral("Esporta tutti i tag personalizzati"), frame),
        new QRadioButton(QStringLiteral("Esporta solo i tag personalizzati relativi al negozio corrente"), frame),
    };
    // The group keeps the two tag options exclusive. It is parented to the dialog because a button
    // group is not a widget and has no place in the layout.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        m_optEsporta[size_t(i)]->setObjectName(QStringLiteral("optEsporta_%1").arg(i));
        group->addButton(m_optEsporta[size_t(i)]);
    }
    m_lblScript = nota(QStringLiteral("(selezionare questa opzione se gli script sono stati personalizzati)"),
                       "lblScript", frame);
    m_txtScript = new QPlainTextEdit(frame);
    m_txtScript->setObjectName(QStringLiteral("txtScript"));
    m_txtScript->setReadOnly(true);
    m_txtScript->setFixedHeight(90);

    // The screen order differs from the index order: reset (3) comes before scripts (2), so the
    // scripts option stands next to its note and list. The letters still follow the indices.
    v->addWidget(m_chkEsporta[0]);
    v->addWidget(m_chkEsporta[1]);
    v->addWidget(nota(QStringLiteral("(selezionare questa opzione se i moduli linguistici sono stati personalizzati)"),
                      "lblLingue", frame));
    v->addWidget(m_chkEsporta[3]);
    v->addWidget(m_chkEsporta[2]);
    v->addWidget(m_lblScript);
    v->addWidget(m_txtScript);
    v->addWidget(m_optEsporta[0]);
    v->addWidget(m_optEsporta[1]);
    main->addWidget(frame);

    auto* row = new QHBoxLayout;
    QPushButton* help = addRowButton(row, "cmdHelp", QStringLiteral("?"));
    row->addStretch();
    QPushButton* ok = addRowButton(row, "cmdOK", QStringLiteral("OK"));
    QPushButton* annulla = addRowButton(row, "cmdAnnulla", QStringLiteral("Annulla"));
    ok->setDefault(true);
    main->addLayout(row);
    main->setSizeConstraint(QLayout::SetFixedSize);
    connect(help, &QPushButton::clicked, this, &frmEsporta::cmdHelp_Click);
    connect(ok, &QPushButton::clicked, this, &frmEsporta::cmdOK_Click);
    connect(annulla, &QPushButton::clicked, this, &frmEsporta::cmdAnnulla_Click);
    // F1 anywhere in the window opens the same page as the help button.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &frmEsporta::cmdHelp_Click);

    // The defaults: template and reset ticked, all custom tags.
    m_chkEsporta[0]->setChecked(true);
    m_chkEsporta[3]->setChecked(true);
    m_optEsporta[0]->setChecked(true);
    // Lays the window out for a default EsportaLayout until the export calls disponi with its own.
    disponi({});
}

void frmEsporta::disponi(const EsportaLayout& layout)
{
    m_chkEsporta[2]->setVisible(layout.script);
    m_lblScript->setVisible(layout.script);
    m_txtScript->setVisible(layout.script);
    // The list arrives with CR LF line ends. They become LF and the outer blank lines are trimmed,
    // so "a.sql\r\nb.sql\r\n" shows exactly two lines.
    m_txtScript->setPlainText(QString(layout.listaScript).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
    for (QRadioButton* o : m_optEsporta)
        o->setVisible(layout.tag);
    // The window fits what it shows now, before it is shown: the frame first, then the window.
    for (QLayout* l : { m_chkEsporta[0]->parentWidget()->layout(), QDialog::layout() }) {
        l->invalidate();
        l->activate();
    }
}

void frmEsporta::cmdOK_Click()
{
    QString tag = QStringLiteral("OK");
    const char letters[] = { 'T', 'L', 'S', 'R' };
    // isHidden reads only the flag that disponi sets on the option itself, so the test gives the
    // same answer whether or not the window is on screen. Example: template and reset ticked,
    // scripts not offered, all tags chosen gives "OKTRP".
    for (int i = 0; i < 4; ++i)
        if (m_chkEsporta[size_t(i)]->isChecked() && !m_chkEsporta[size_t(i)]->isHidden())
            tag += QLatin1Char(letters[i]);
    // Only the first tag option adds P. Choosing just the current shop's tags adds nothing, and so
    // does a tag choice that is not offered.
    if (m_optEsporta[0]->isChecked() && !m_optEsporta[0]->isHidden())
        tag += QLatin1Char('P');
    m_tag = tag;
    // The window is hidden, not accepted or rejected, so the outcome lies only in m_tag.
    hide();
}

void frmEsporta::cmdAnnulla_Click()
{
    m_tag.clear();
    hide();
}

void frmEsporta::cmdHelp_Click() { emit guida(QStringLiteral("pagine/esporta.htm")); }

} // namespace mx
