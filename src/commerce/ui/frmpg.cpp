/*
 * Builds the shared frame of the payment-method settings windows and runs their load and save over
 * the family row m_g. The constructor lays out an empty body (m_corpo) above a help, OK and
 * Annulla row, and each subclass fills that body through nota, campo and fisso. Form_Load calls
 * the virtual hooks in a fixed order: inizio, then applica once per own key read from the file,
 * then dopo. At OK, valori gathers fixed values, box texts and valore results into a GatewaySave
 * for salvaConf. ElaboraPG feeds the same valori to the placeholder fill.
 */
#include "commerce/ui/frmpg.h"

#include "platform/interaction.h"
#include "platform/sysservices.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

// m_g is held by reference, so the GatewayFamily row must outlive the window; the context is moved
// into m_ctx.
frmPG::frmPG(const GatewayFamily& g, PGContesto ctx, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(ctx)), m_g(g)
{
    setObjectName(g.window);
    setWindowTitle(TitoloFinestra(g.caption));
    setModal(true);
    setMinimumWidth(480);
    auto* outer = new QVBoxLayout(this);
    m_corpo = new QVBoxLayout;
    outer->addLayout(m_corpo);
    outer->addStretch();
    auto* row = new QHBoxLayout;
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setObjectName(QStringLiteral("cmdHelp"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* annulla = new QPushButton(QStringLiteral("Annulla"), this);
    annulla->setObjectName(QStringLiteral("cmdAnnulla"));
    row->addWidget(help);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(annulla);
    outer->addLayout(row);
    // The help button and F1 in keyPressEvent open the same page, and both do nothing when the
    // context has no guida callback.
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_ctx.guida)
            m_ctx.guida(QStringLiteral("pagine/sistemi.htm"));
    });
    // OK closes the window only when SalvaConf returns true, so a refused or failed save keeps the
    // window open with its edits.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (SalvaConf())
            accept();
    });
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel* frmPG::nota(const QString& text, QWidget* parent)
{
    // Without a parent the label belongs to the dialog, while group boxes pass themselves. Word
    // wrap gives the layout the height-for-width that adattaAltezza relies on.
    auto* label = new QLabel(text, parent ? parent : this);
    label->setWordWrap(true);
    return label;
}

QLineEdit* frmPG::campo(QGridLayout* grid, int row, const QString& key, const char* control, const QString& label,
                        QWidget* parent)
{
    QWidget* owner = parent ? parent : this;
    auto* box = new QLineEdit(owner);
    box->setObjectName(QLatin1String(control));
    // Keys listed among the family's secrets get a masked password box.
    if (m_g.secrets.contains(key))
        box->setEchoMode(QLineEdit::Password);
    auto* caption = new QLabel(label, owner);
    caption->setBuddy(box);
    grid->addWidget(caption, row, 0);
    grid->addWidget(box, row, 1);
    // Registering the box under its key lets the base applica fill it on load and valori read it
    // on save. A second campo with the same key replaces the first in the map.
    m_campi.insert(key, box);
    return box;
}

void frmPG::Form_Load()
{
    ImpostaForm(this);
    m_altreRighe.clear();
    // inizio runs before the read, so any key the file lacks keeps its start value.
    inizio();
    const GatewayLoad load = caricaConf(m_ctx.shopFolder, m_g);
    m_altreRighe = load.altreRighe;
    // Each own entry goes through the virtual applica, which lets a subclass route a key to a
    // combo or checkbox. In the base, a key with no registered box is dropped.
    for (const ConfEntry& e : load.own)
        applica(e.key, e.value);
    dopo(load.state == ConfFile::State::Read);
    // An unreadable file both disables OK and makes SalvaConf refuse, so the window never
    // overwrites a file it could not read.
    m_unreadable = load.state == ConfFile::State::Unreadable;
    if (m_unreadable) {
        MsgBox(load.message(), MsgIcon::Exclamation);
        findChild<QPushButton*>(QStringLiteral("cmdOK"))->setEnabled(false);
    }
}

void frmPG::applica(const QString& key, const QString& value)
{
    if (QLineEdit* box = m_campi.value(key))
        box->setText(value);
}

GatewaySave frmPG::valori()
{
    GatewaySave s;
    // The file's other lines are handed back, so the save writes them again.
    s.altreRighe = m_altreRighe;
    // Each own key, in ownKeys order, takes the first source that has it: the value set by fisso,
    // then its box's text, then the subclass's valore. For example, in Bankpass val comes from
    // fisso as 978, mid comes from txtLogin, and url comes from valore.
    for (const QString& key : m_g.ownKeys) {
        QString v;
        if (m_fissi.contains(key))
            v = m_fissi.value(key);
        else if (QLineEdit* box = m_campi.value(key))
            v = box->text();
        else
            v = valore(key);
        s.own.append({key, v});
    }
    for (auto it = m_fissi.cbegin(); it != m_fissi.cend(); ++it)
        s.asIs.insert(it.key(), it.value());
    return s;
}

bool frmPG::SalvaConf()
{
    if (m_unreadable)
        return false;
    // Every message of the outcome is shown, even when the configuration was saved. Only confSaved
    // decides the return.
    const SaveOutcome out = salvaConf(m_ctx.shopFolder, m_g, valori());
    for (const QString& m : out.messages)
        MsgBox(m, MsgIcon::Exclamation);
    return out.confSaved;
}

std::optional<QString> frmPG::ElaboraPG(const QString& sTesto)
{
    // This calls the same valori as the save, so any subclass that stores data inside valori
    // (frmPGInfo writes generale) stores it here too.
    return mx::ElaboraPG(sTesto, fillItems(m_g, valori(), true));
}

void frmPG::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The height is fitted after the base show, once the dialog has its real width.
    adattaAltezza();
}

void frmPG::adattaAltezza()
{
    layout()->activate();
    if (!layout()->hasHeightForWidth())
        return;
    const int h = heightForWidth(width());
    // The window only grows, never shrinks. For example, at width 480, a layout needing 350 on a
    // window 300 high resizes it to 480 by 350, while one needing 250 leaves it as it is.
    if (h > height())
        resize(width(), h);
}

void frmPG::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        if (m_ctx.guida)
            m_ctx.guida(QStringLiteral("pagine/sistemi.htm"));
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace mx
