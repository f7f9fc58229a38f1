/*
 * A modal chooser that lists only the editions whose settings name a database path. OK stores the
 * selected row's edition index as the dialog's tag, and Annulla just hides the dialog.
 * scegliEdizioneGX runs the dialog and returns the tag, which edizioneGX turns back into an
 * edition.
 */
#include "import/ui/frmgxchoose.h"

#include "import/gxopzioni.h"
#include "platform/sysservices.h"
#include "platform/ui/windowservices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

frmGXChoose::frmGXChoose(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGXChoose"));
    setWindowTitle(QStringLiteral("Mercatix - Importazione da Gestix"));
    setModal(true);
    ImpostaForm(this);

    auto* root = new QVBoxLayout(this);
    auto* label = new QLabel(
        QStringLiteral("Selezionare la versione di Gestix da cui si desidera  effettuare l'importazione:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    root->addWidget(label);
    m_lstGX = new QListWidget(this);
    m_lstGX->setObjectName(QStringLiteral("lstGX"));
    root->addWidget(m_lstGX, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = addRowButton(buttons, "cmdOK", QStringLiteral("OK"));
    QPushButton* annulla = addRowButton(buttons, "cmdAnnulla", QStringLiteral("Annulla"));
    ok->setDefault(true);
    root->addLayout(buttons);
    setMinimumSize(300, 220);
    resize(360, 260);

    // An edition without a path is left out, so the list may be empty. Each row keeps its indice
    // as item data, because skipped editions would shift the row numbers.
    for (const EdizioneGX& e : edizioniGX()) {
        if (pathReteGX(e.applicazione).isEmpty())
            continue;
        auto* item = new QListWidgetItem(e.testo, m_lstGX);
        item->setData(Qt::UserRole, e.indice);
    }
    // Nothing is preselected, so OK without a click leaves the tag empty.
    m_lstGX->setCurrentRow(-1);
    m_lstGX->clearSelection();

    connect(ok, &QPushButton::clicked, this, &frmGXChoose::cmdOK_Click);
    // Annulla sets no tag; hiding the dialog ends exec.
    connect(annulla, &QPushButton::clicked, this, &QWidget::hide);
}

void frmGXChoose::cmdOK_Click()
{
    const QList<QListWidgetItem*> selected = m_lstGX->selectedItems();
    if (!selected.isEmpty())
        m_tag = QString::number(selected.first()->data(Qt::UserRole).toInt());
    hide();
}

QString scegliEdizioneGX(QWidget* owner)
{
    frmGXChoose dialog(owner);
    dialog.exec();
    // An empty reply (cancelled or nothing chosen) makes edizioneGX return nullopt.
    return dialog.tag().trimmed();
}

} // namespace mx
