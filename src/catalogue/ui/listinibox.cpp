/*
 * Widget builders shared by the two price dialogs, plus the wrapper that runs a database change
 * under the wait cursor and reports its DbError.
 */
#include "catalogue/ui/listinibox.h"

#include "catalogue/ui/variazionebox.h"
#include "platform/db/dberror.h"
#include "platform/interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace mx {

// Box i goes to row row + i / 5, column 1 + i % 5, leaving column 0 for a label. Example: i = 7
// lands at row+1, column 3, captioned "8".
void creaCaselleListini(QGridLayout* grid, int row, QCheckBox* boxes[10])
{
    for (int i = 0; i < 10; ++i) {
        boxes[i] = new QCheckBox(QString::number(i + 1));
        boxes[i]->setObjectName(QStringLiteral("chkListino_%1").arg(i));
        grid->addWidget(boxes[i], row + i / 5, 1 + i % 5);
    }
}

QHBoxLayout* creaRigaVariazione(VariazioneBox*& box)
{
    auto* row = new QHBoxLayout;
    box = new VariazioneBox;
    row->addWidget(new QLabel(QStringLiteral("Variazione percentuale:")));
    row->addWidget(box);
    row->addWidget(new QLabel(QStringLiteral("%")));
    row->addStretch();
    return row;
}

QPushButton* creaPulsanti(QDialog* dialog, QHBoxLayout* row)
{
    auto* cmdOK = new QPushButton(QStringLiteral("OK"), dialog);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), dialog);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // Only Annulla is wired here. The caller connects OK to its own action.
    QObject::connect(cmdAnnulla, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addStretch();
    row->addWidget(cmdOK);
    row->addWidget(cmdAnnulla);
    return cmdOK;
}

bool eseguiVariazione(const std::function<void()>& run, const QString& what)
{
    // A DbError is caught inside, so the cursor is restored both after success and after that
    // failure.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString errore;
    try {
        run();
    } catch (const DbError& e) {
        errore = e.message();
    }
    QApplication::restoreOverrideCursor();
    // Success is judged by errore staying empty after run.
    if (errore.isEmpty())
        return true;
    MsgBox(what + QStringLiteral("\n") + errore, MsgIcon::Exclamation);
    return false;
}

} // namespace mx
