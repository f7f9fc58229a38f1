#include "generation/ui/frmlingue.h"

#include "catalogue/language.h"
#include "platform/db/database.h"
#include "platform/files.h"
#include "platform/interaction.h"
#include "shop/shopstate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace mx {

frmLingue::frmLingue(ShopState& shop, const QString& programFolder, std::function<void(int)> setLingua, QWidget* parent)
    : SettingsDialog(QStringLiteral("frmLingue"), QStringLiteral("Mercatix - Configurazione lingue"),
                       QStringLiteral("pagine/lingue1.htm"), parent)
    , m_shop(shop)
    , m_setLingua(std::move(setLingua))
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Numero lingue del negozio:"), this), 0, 0);
    m_cboNumLingue = new QComboBox(this);
    m_cboNumLingue->setObjectName(QStringLiteral("cboNumLingue"));
    m_cboNumLingue->addItems({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4") });
    grid->addWidget(m_cboNumLingue, 0, 1);

    // The modules in the order the folder lists them, without ".lng".
    QStringList modules;
    for (const QString& file : listFiles(joinPath(programFolder, QStringLiteral("languages")), QStringLiteral("*.lng")))
        modules << file.left(file.size() - 4);
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QStringLiteral("Lingua %1:").arg(i + 1), this);
        label->setObjectName(QStringLiteral("lblLingua_%1").arg(i));
        // A module is only picked from the list: the row's text cannot be typed.
        m_cboLingua[i] = new QComboBox(this);
        m_cboLingua[i]->setObjectName(QStringLiteral("cboLingua_%1").arg(i));
        m_cboLingua[i]->setEditable(true);
        m_cboLingua[i]->lineEdit()->setReadOnly(true);
        m_cboLingua[i]->addItems(modules);
        m_cboLingua[i]->setEditText(shop.NomiLingue[std::size_t(i)]);
        grid->addWidget(label, 1 + i, 0);
        grid->addWidget(m_cboLingua[i], 1 + i, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow());
    watchKeys();

    m_numero = shop.NumeroLingue;
    m_cboNumLingue->setCurrentIndex(shop.NumeroLingue - 1);
    numeroScelto();
    connect(m_cboNumLingue, &QComboBox::currentIndexChanged, this, &frmLingue::numeroScelto);
}

bool frmLingue::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return SettingsDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Characters typed in a module row are dropped (no typing, no search by letter).
    for (QComboBox* row : m_cboLingua) {
        if (row && (watched == row || watched == row->lineEdit())
            && !key->text().isEmpty())
            return true;
    }
    return SettingsDialog::eventFilter(watched, event);
}

void frmLingue::numeroScelto()
{
    m_numero = m_cboNumLingue->currentIndex() + 1;
    for (int i = 0; i < 4; ++i) {
        QComboBox* row = m_cboLingua[i];
        if (i < m_numero) {
            row->setEnabled(true);
            // An empty row gets the second module of the list (the first when it is the only one).
            if (row->currentText().isEmpty() && row->count() > 0)
                row->setCurrentIndex(row->count() > 1 ? 1 : 0);
        } else {
            row->setEnabled(false);
            row->setCurrentIndex(-1);
            row->setEditText(QString());
        }
    }
}

// Saves first and changes the state only when table lingue took the names, so a failed save
// leaves everything as it was and the dialog open.
void frmLingue::ok()
{
    ShopState chosen = m_shop;
    chosen.NumeroLingue = m_numero;
    for (int i = 0; i < 4; ++i)
        chosen.NomiLingue[std::size_t(i)] = m_cboLingua[i]->isEnabled() ? m_cboLingua[i]->currentText() : QString();
    try {
        if (!m_shop.DatabaseNegozio)
            throw DbError(DbErrorKind::Other, QStringLiteral("nessun negozio aperto"));
        SalvaLingue(*m_shop.DatabaseNegozio, chosen);
    } catch (const DbError& e) {
        MsgBox(QStringLiteral("Impossibile salvare la configurazione delle lingue: ") + e.message(), MsgIcon::Critical);
        return;
    }
    m_shop.NumeroLingue = chosen.NumeroLingue;
    m_shop.NomiLingue = chosen.NomiLingue;
    if (m_shop.NumeroLingue < m_shop.LinguaCorrente)
        m_shop.LinguaCorrente = 1;
    if (m_setLingua)
        m_setLingua(m_shop.LinguaCorrente);
    saved();
}

} // namespace mx
