/*
 * Builds the notice shown before a site update as a fixed-size modal dialog with three wrapped
 * labels, a "don't show again" check box and Sì/No buttons, all laid out in code. Either button
 * passes the check box state to avvisoRisposto and then hides the dialog. Only Sì sets the tag to
 * "OK", so a caller reads tag() once the dialog has closed to learn the answer.
 */
#include "mainwindow/ui/frmavviso.h"

#include "mainwindow/aggiornasito.h"
#include "platform/sysservices.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

// CustomizeWindowHint with only the title and close hints leaves the dialog without minimize or
// maximize buttons.
frmAvviso::frmAvviso(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmAvviso"));
    setWindowTitle(QStringLiteral("Aggiornamento del sito"));
    setModal(true);
    ImpostaForm(this);

    auto* main = new QVBoxLayout(this);
    const QString texts[] = {
        QStringLiteral("Se sono state effettuate modifiche al negozio, prima di aggiornare il sito (trasferire i file sul server) "
                       "è necessario costruire il negozio."),
        QStringLiteral("Le modifiche apportate al negozio, infatti, non avranno effetto finché il negozio non sarà ricostruito."),
        QStringLiteral("Si desidera procedere con l'aggiornamento?"),
    };
    // The bound of 3 matches the size of texts; the labels are named Label1 to Label3 (i + 1).
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(texts[i], this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        l->setWordWrap(true);
        // A wrapped label has no natural width, so this minimum keeps the fixed-size dialog from
        // squeezing the text into a tall, narrow column.
        l->setMinimumWidth(380);
        main->addWidget(l);
    }
    m_chkNoShow = new QCheckBox(QStringLiteral("Non mostrare più questo avviso in futuro"), this);
    m_chkNoShow->setObjectName(QStringLiteral("chkNoShow"));
    main->addWidget(m_chkNoShow);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* si = new QPushButton(QStringLiteral("Sì"), this);
    si->setObjectName(QStringLiteral("cmdSi"));
    auto* no = new QPushButton(QStringLiteral("No"), this);
    no->setObjectName(QStringLiteral("cmdNo"));
    row->addWidget(si);
    row->addWidget(no);
    main->addLayout(row);
    // The dialog takes the layout's size hint and the user cannot resize it.
    main->setSizeConstraint(QLayout::SetFixedSize);
    connect(si, &QPushButton::clicked, this, &frmAvviso::cmdSi_Click);
    connect(no, &QPushButton::clicked, this, &frmAvviso::cmdNo_Click);
}

void frmAvviso::cmdSi_Click()
{
    m_tag = QStringLiteral("OK");
    // The "don't show again" choice is reported on either answer, not only on Sì.
    avvisoRisposto(m_chkNoShow->isChecked());
    // The answer is carried by the tag, not by a dialog result code.
    hide();
}

void frmAvviso::cmdNo_Click()
{
    avvisoRisposto(m_chkNoShow->isChecked());
    hide();
}

} // namespace mx
