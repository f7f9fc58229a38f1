/*
 * Supplies the common frame of modal dialogs: the constructor names and prepares the window, and
 * buttonRow builds the optional help button plus OK and Annulla. watchKeys sends F1 from the
 * dialog and its children to the guida signal. OK only calls the virtual ok, which decides what to
 * store and normally ends through saved with the tag "OK". Annulla clears the tag and rejects.
 * watchKeys reaches only children that exist when it runs, so it is called after the controls are
 * built.
 */
#include "generation/ui/generationdialog.h"

#include "platform/sysservices.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace mx {

GenerationDialog::GenerationDialog(const QString& objectName, const QString& caption, const QString& helpTopic,
                                   QWidget* parent)
    : QDialog(parent), m_helpTopic(helpTopic)
{
    setObjectName(objectName);
    ImpostaForm(this);
    setWindowTitle(TitoloFinestra(caption));
    setModal(true);
}

QHBoxLayout* GenerationDialog::buttonRow()
{
    auto* row = new QHBoxLayout;
    // Without a help topic there is no ? button, and eventFilter lets F1 through too.
    if (!m_helpTopic.isEmpty()) {
        auto* cmdHelp = new QPushButton(QStringLiteral("?"), this);
        cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
        connect(cmdHelp, &QPushButton::clicked, this, [this] { emit guida(m_helpTopic); });
        row->addWidget(cmdHelp);
    }
    row->addStretch();
    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    row->addWidget(cmdOK);
    row->addWidget(cmdAnnulla);
    connect(cmdOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] {
        m_tag.clear();
        reject();
    });
    return row;
}

void GenerationDialog::watchKeys()
{
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool GenerationDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_helpTopic.isEmpty() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        emit guida(m_helpTopic);
        // Returning true consumes F1 so that no child widget also handles it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void GenerationDialog::saved()
{
    m_tag = QStringLiteral("OK");
    accept();
}

} // namespace mx
