// The Internet tab's handlers: the script names, the saves of the site address, the FTP login
// and the script names, the remote folders with the URL folders derived from them and their
// picker; and the saves of the settings record with their one report when it cannot be written.
#include "mainwindow/ui/frmmain.h"

#include "catalogue/settingsrules.h"
#include "mainwindow/ui/frmmain_p.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "platform/ui/fieldbinder.h"
#include "publish/ui/frmfolderftp.h"
#include "shop/shopstate.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace mx {

void frmMain::collegaInternet()
{
    auto line = [this](const char* name) { return findChild<QLineEdit*>(QString::fromUtf8(name)); };
    m_generale->bind(findChild<QComboBox*>(QStringLiteral("cboPerl")), QStringLiteral("perl"));

    for (const char* box : { "txtURL", "txtCartella", "txtCGI" })
        connect(line(box), &QLineEdit::textChanged, this, [this] {
            indirizziCompleti();
            DefinisciSearch();
        });
    // The FTP login is written at each edit of the user's (a few times a second at most).
    m_salvataggio = new QTimer(this);
    m_salvataggio->setSingleShot(true);
    m_salvataggio->setInterval(kRitardoSalvataggio);
    connect(m_salvataggio, &QTimer::timeout, this, [this] { salvaImpostazioni(); });
    for (const char* box : { "txtHost", "txtUsername", "txtPassword" }) {
        connect(line(box), &QLineEdit::textChanged, this, [this] { aggiornaCartelleFTP(); });
        connect(line(box), &QLineEdit::textEdited, this, [this] { salvaPresto(); });
    }
    auto* nt = findChild<QCheckBox*>(QStringLiteral("chkNT"));
    connect(nt, &QCheckBox::stateChanged, this, [this](int state) {
        findChild<QComboBox*>(QStringLiteral("cboPerl"))->setEnabled(state == Qt::Unchecked);
        DefinisciSearch();
    });

    // The remote folders: a folder typed and changed while in the box fills an empty URL folder.
    const std::pair<const char*, const char*> folders[] = { { "txtFolderFTP", "txtCartella" },
                                                            { "txtFolderCGI", "txtCGI" } };
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = line(folders[i].first);
        QLineEdit* url = line(folders[i].second);
        bool& digitato = i == 0 ? DigitatoCartellaFTP : DigitatoCartellaCGI;
        new frm::FiltroTasti(box, [this, box, url, nt, &digitato](QEvent* e) {
            switch (e->type()) {
            case QEvent::FocusIn:
                box->setProperty("Tag", box->text());
                break;
            case QEvent::KeyPress: {
                const QString typed = static_cast<QKeyEvent*>(e)->text();
                if (typed.size() == 1 && digitatoCartella(typed.at(0)))
                    digitato = true;
                break;
            }
            case QEvent::FocusOut:
                if (riempiCartellaURL(box->text(), box->property("Tag").toString(), url->text(),
                                      m_state.AvvioCompletato, digitato))
                    scriviCampo(url, CartellaURLDaFTP(box->text(), nt->checkState() != Qt::Unchecked));
                digitato = false;
                break;
            default:
                break;
            }
            return false;
        });
    }
    for (int i = 0; i < 2; ++i) {
        connect(findChild<QToolButton*>(QStringLiteral("cmdCart_%1").arg(i)), &QToolButton::clicked, this,
                [this, i] { ScegliCartellaFTP(i); });
        connect(menuEntry(QStringLiteral("mnuCart_%1").arg(i)), &QAction::triggered, this, [this, i] { ScegliCartellaFTP(i); });
    }

    // The settings record's errors: no message of the data source's own; a number the record
    // cannot take mends the shop panel's boxes; a record that cannot be written is told once.
    connect(&dataSource(ShopData::Generale), &DataSource::error, this, [this](const DbError& e) { erroreImpostazioni(e); });
}

void frmMain::DefinisciSearch()
{
    const std::pair<const char*, QString> names[] = { { "txtCGIsearch", scriptRicerca() },
                                                      { "txtCGIOrdine", scriptOrdine() } };
    for (const auto& [box, name] : names) {
        QLineEdit* line = findChild<QLineEdit*>(QString::fromUtf8(box));
        if (line->text() == name)
            continue;
        scriviCampo(line, name);
        if (!m_generale->showing())
            salvaImpostazioni();
    }
}

void frmMain::ScegliCartellaFTP(int target)
{
    m_state.CartellaFTPScelta.clear();
    if (target != 0 && target != 1)
        return;
    const QString caption = target == 0 ? QStringLiteral("Mercatix - Selezione cartella del negozio")
                                        : QStringLiteral("Mercatix - Selezione cartella script CGI");
    m_state.CartellaFTPScelta = m_sceltaCartella ? m_sceltaCartella(caption) : sceltaCartella(caption);
    if (const auto folder = cartellaScelta(m_state.CartellaFTPScelta))
        scriviCampo(findChild<QLineEdit*>(target == 0 ? QStringLiteral("txtFolderFTP") : QStringLiteral("txtFolderCGI")),
                    *folder);
}

// The remote folder picker on the login of the Internet tab; its reply.
QString frmMain::sceltaCartella(const QString& caption)
{
    const auto text = [this](const char* name) { return findChild<QLineEdit*>(QString::fromUtf8(name))->text(); };
    frmFolderFTP picker(m_state.CartellaNegozio, this);
    picker.setFields(text("txtHost"), text("txtUsername"), text("txtPassword"));
    picker.setWindowTitle(TitoloFinestra(caption));
    connect(&picker, &frmFolderFTP::guida, this, &frmMain::MostraGuida);
    picker.exec();
    return picker.reply();
}

// Saves the settings record at once (leaving a box that saves it, and the coalesced saves).
void frmMain::salvaImpostazioni()
{
    m_salvataggio->stop();
    DataSource& generale = dataSource(ShopData::Generale);
    if (generale.hasCurrentRecord() && generale.updateRecord())
        m_impostazioniNonScritte = false;
}

// The saves of every keystroke (texts, contact address, FTP login): each is a synced write of
// the whole record, so the keys of a moment share one. The edit is in the record at once: every
// reader of the record (builds, publishing, dialogs, a language change, reload and close)
// writes it first, as it writes any pending edit.
void frmMain::salvaPresto()
{
    if (!m_salvataggio->isActive())
        m_salvataggio->start();
}

void frmMain::erroreImpostazioni(const DbError& error)
{
    switch (error.kind()) {
    case DbErrorKind::ReadOnly:
    case DbErrorKind::InUse:
    case DbErrorKind::Other:
        // Once until a save succeeds again: every keystroke would repeat it.
        if (!m_impostazioniNonScritte) {
            m_impostazioniNonScritte = true;
            MsgBox(QStringLiteral("Impossibile salvare le impostazioni del negozio: il database non può essere "
                                  "scritto (sola lettura o disco pieno).\nLe modifiche restano nelle caselle ma non "
                                  "sono registrate."),
                   MsgIcon::Exclamation);
        }
        break;
    default:
        break;
    }
}

} // namespace mx
