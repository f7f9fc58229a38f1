/*
 * Builds the frame shared by the settings dialogs. The constructor sets name, caption and
 * modality. buttonRow makes the help, OK and cancel row, whose clicks lead to guida, ok() and
 * reject(). watchKeys sends F1 from any control to eventFilter. The reply is kept in m_tag, which
 * saved() sets to OK and the cancel button clears.
 */
#include "platform/ui/settingsdialog.h"

#include "platform/sysservices.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace mx {

SettingsDialog::SettingsDialog(const QString& objectName, const QString& caption, const QString& helpTopic,
                                   QWidget* parent)
    : QDialog(parent), m_helpTopic(helpTopic)
{
    setObjectName(objectName);
    ImpostaForm(this);
    setWindowTitle(TitoloFinestra(caption));
    setModal(true);
}

QHBoxLayout* SettingsDialog::buttonRow(const QString& cancelName)
{
    auto* row = new QHBoxLayout;
    if (!m_helpTopic.isEmpty()) {
        auto* cmdHelp = new QPushButton(QStringLiteral("?"), this);
        cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
        // The help button is made only when there is a topic, so this lambda always emits a
        // non-empty topic.
        connect(cmdHelp, &QPushButton::clicked, this, [this] { emit guida(m_helpTopic); });
        row->addWidget(cmdHelp);
    }
    row->addStretch();
    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is the one pressed by Enter in the dialog's controls.
    cmdOK->setDefault(true);
    auto* cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(cancelName);
    row->addWidget(cmdOK);
    row->addWidget(cmdAnnulla);
    connect(cmdOK, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] {
        // Cleared before reject so that a dialog saved earlier and shown again reports the empty
        // reply.
        m_tag.clear();
        reject();
    });
    return row;
}

QLabel* SettingsDialog::imgMultilingua(QWidget* parent, const QString& name)
{
    // Two overlapping speech bubbles.
    QPixmap pm(22, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2a, 0x3c, 0x58), 1));
    p.setBrush(QColor(0x4a, 0x6f, 0xa5));
    p.drawRoundedRect(QRectF(0.5, 0.5, 13, 9), 2, 2);
    p.setBrush(QColor(0xc0, 0x7a, 0x1f));
    p.drawRoundedRect(QRectF(7.5, 5.5, 13, 9), 2, 2);
    p.end();
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(pm);
    label->setFixedSize(pm.size());
    return label;
}

void SettingsDialog::watchKeys()
{
    // Only controls that exist at this moment are filtered, so a subclass must call this after
    // building all its controls.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event)
{
    // With a topic, F1 is consumed here and the focused control never sees it; without a topic the
    // key passes through unchanged.
    if (!m_helpTopic.isEmpty() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        emit guida(m_helpTopic);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SettingsDialog::saved()
{
    // Set before accept, so the reply is already OK when exec returns.
    m_tag = QStringLiteral("OK");
    accept();
}

} // namespace mx
