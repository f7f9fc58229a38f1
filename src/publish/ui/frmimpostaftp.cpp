/*
 * The publishing options dialog. The constructor lays out the file, FTP and database groups,
 * applies the defaults through cmdReset_Click, then overlays mxftp.ini through AvanzateTrasf, so
 * any key the file lacks keeps its default. Each file line is matched by key to one control, and
 * the click handlers keep the enabled states of the option and class boxes consistent. On first
 * show, a deferred check hides the dialog with a message if the shop's upload list can't be read.
 * OK saves form() back to mxftp.ini and sets the tag to OK; Annulla and the close box only hide.
 */
#include "publish/ui/frmimpostaftp.h"

#include "platform/interaction.h"
#include "platform/files.h"

#include "platform/ui/windowservices.h"
#include "shop/uploadlist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace mx {

namespace {

// A word-wrapped note label whose font is nine tenths of the label's default point size.
QLabel* nota(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    l->setFont(f);
    return l;
}

// Radio buttons sharing a parent widget are exclusive among themselves. opDb and opMySql both sit
// in fraDb, so without their own exclusive groups picking a database option would clear the
// version option. The group is owned by parent.
template <size_t N>
void gruppo(std::array<QRadioButton*, N>& buttons, QObject* parent)
{
    auto* g = new QButtonGroup(parent); // each pair is a group of its own
    for (QRadioButton* b : buttons)
        g->addButton(b);
}

// Named so the button can be looked up by its object name.
QRadioButton* opzione(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

frmImpostaFTP::frmImpostaFTP(QString shopFolder, std::function<bool()> updParzialePossibile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
    , m_shop(std::move(shopFolder))
    , m_updParziale(std::move(updParzialePossibile))
{
    setObjectName(QStringLiteral("frmImpostaFTP"));
    setWindowTitle(QStringLiteral("Mercatix - Imposta trasferimento FTP"));
    setModal(true);

    auto* main = new QVBoxLayout(this);

    // File da trasferire
    auto* fraFile = new QGroupBox(QStringLiteral("File da trasferire"), this);
    auto* gFile = new QGridLayout(fraFile);
    const QString captions[] = { QStringLiteral("Invia solo i file modificati"), QStringLiteral("Invia solo i file del negozio"),
                                 QStringLiteral("Trasferisci solo i file con estensione:") };
    // The three option boxes are named chkImpo_0 to chkImpo_2. Each toggle calls chkImpo_Click
    // with its index, which only acts for index 2.
    for (int i = 0; i < 3; ++i) {
        m_chkImpo[size_t(i)] = new QCheckBox(captions[i], fraFile);
        m_chkImpo[size_t(i)]->setObjectName(QStringLiteral("chkImpo_%1").arg(i));
        connect(m_chkImpo[size_t(i)], &QCheckBox::toggled, this, [this, i] { chkImpo_Click(i); });
    }
    gFile->addWidget(m_chkImpo[0], 0, 0, 1, 2);
    gFile->addWidget(m_chkImpo[1], 0, 2, 1, 2);
    gFile->addWidget(nota(QStringLiteral("(Saranno trasferiti solo i file modificati rispetto all'ultimo aggiornamento FTP "
                                         "effettuato dal programma)"),
                          fraFile),
                     1, 0, 1, 2);
    gFile->addWidget(nota(QStringLiteral("(Non saranno trasferiti i file, presenti nelle cartelle di lavoro, elaborati da "
                                         "altri programmi)"),
                          fraFile),
                     1, 2, 1, 2);
    gFile->addWidget(m_chkImpo[2], 2, 0, 1, 4);
    const QString tipi[] = { QStringLiteral(".htm, .html, .shtm, .shtml, .js, .css (pagine web e riferimenti esterni)"),
                             QStringLiteral(".gif, .jpg, .jpeg, .png, .bmp (immagini)"),
                             QStringLiteral(".csv, .mdb, .sql (database)"), QStringLiteral(".asp, .pl, .php (script)") };
    // Four extension-class boxes in a two-column grid. i / 2 picks row 3 or 4, and (i % 2) * 2
    // picks column 0 or 2, with the label one column to the right. For example, i = 3 puts its box
    // at row 4, column 2 and its label at column 3.
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(fraFile);
        box->setObjectName(QStringLiteral("chkTipo_%1").arg(i));
        m_chkTipo[size_t(i)] = box;
        auto* label = new QLabel(tipi[i], fraFile);
        label->setObjectName(QStringLiteral("lblTipo_%1").arg(i));
        label->setBuddy(box);
        gFile->addWidget(box, 3 + i / 2, (i % 2) * 2);
        gFile->addWidget(label, 3 + i / 2, (i % 2) * 2 + 1);
    }
    auto* line = new QFrame(fraFile);
    line->setFrameShape(QFrame::HLine);
    gFile->addWidget(line, 5, 0, 1, 4);
    m_optFTP = { opzione(QStringLiteral("optFTP_0"), QStringLiteral("FTP abilitato"), fraFile),
                 opzione(QStringLiteral("optFTP_1"), QStringLiteral("FTP non abilitato"), fraFile) };
    gruppo(m_optFTP, this);
    // Only the button turning on reports, so one switch between the pair runs optFTP_Click once
    // rather than twice.
    for (int i = 0; i < 2; ++i)
        connect(m_optFTP[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optFTP_Click(i);
        });
    gFile->addWidget(m_optFTP[0], 6, 0, 1, 2);
    gFile->addWidget(m_optFTP[1], 6, 2, 1, 2);
    gFile->addWidget(nota(QStringLiteral("(i file sono già stati trasferiti manualmente dalle cartelle di lavoro al server)"), fraFile),
                     7, 2, 1, 2);
    main->addWidget(fraFile);

    // Database
    auto* fraDb = new QGroupBox(QStringLiteral("Database"), this);
    auto* gDb = new QGridLayout(fraDb);
    m_opDb = { opzione(QStringLiteral("opDb_0"), QStringLiteral("Aggiorna tutti i record"), fraDb),
               opzione(QStringLiteral("opDb_1"), QStringLiteral("Aggiorna solo i record modificati"), fraDb) };
    gruppo(m_opDb, this);
    gDb->addWidget(m_opDb[0], 0, 0, 1, 2);
    gDb->addWidget(nota(QStringLiteral("(ricostruisce la struttura del database e trasferisce tutti i dati)"), fraDb), 1, 0, 1, 2);
    gDb->addWidget(m_opDb[1], 2, 0, 1, 2);
    gDb->addWidget(nota(QStringLiteral("(vengono trasferiti solo i dati modificati rispetto all'ultimo aggiornamento)"), fraDb), 3,
                   0, 1, 2);
    m_chkAdvanced = new QCheckBox(QStringLiteral("Ottimizzazione avanzata"), fraDb);
    m_chkAdvanced->setObjectName(QStringLiteral("chkAdvanced"));
    gDb->addWidget(m_chkAdvanced, 4, 0, 1, 2);
    gDb->addWidget(nota(QStringLiteral("(Selezionare se il negozio è di rilevanti dimensioni - contiene migliaia di articoli)"), fraDb),
                   5, 0, 1, 2);
    gDb->addWidget(new QLabel(QStringLiteral("Versione di MySQL:"), fraDb), 6, 0, 1, 2);
    m_opMySql = { opzione(QStringLiteral("opMySql_0"), QStringLiteral("MySQL 3.x"), fraDb),
                  opzione(QStringLiteral("opMySql_1"), QStringLiteral("MySQL 4.x"), fraDb) };
    gruppo(m_opMySql, this);
    gDb->addWidget(m_opMySql[0], 7, 0);
    gDb->addWidget(m_opMySql[1], 7, 1);
    main->addWidget(fraDb);

    // Buttons
    auto* row = new QHBoxLayout;
    // Adds a named button to the row and wires its click to the given member slot. It returns the
    // button so a caller can add a tooltip.
    auto button = [this, row](const char* name, const QString& caption, void (frmImpostaFTP::*slot)()) {
        QPushButton* b = addRowButton(row, name, caption);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    button("cmdHelp", QStringLiteral("?"), &frmImpostaFTP::cmdHelp_Click);
    button("cmdReset", QStringLiteral("Reset"), &frmImpostaFTP::cmdReset_Click)
        ->setToolTip(QStringLiteral("Ripristina la configurazione di default"));
    row->addStretch();
    button("cmdOK", QStringLiteral("OK"), &frmImpostaFTP::cmdOK_Click);
    button("cmdAnnulla", QStringLiteral("Annulla"), &frmImpostaFTP::cmdAnnulla_Click);
    main->addLayout(row);
    // The dialog takes its layout's size hint and can't be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // The form sees F1 before its controls.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // With window context, F1 fires from whichever control of this dialog has focus and goes to
    // Form_KeyDown.
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, [this] { Form_KeyDown(Qt::Key_F1); });

    // Design-time state: the defaults, the class boxes ticked and disabled.
    cmdReset_Click();
    // Must come after the defaults, because the file only overrides the keys it contains. The
    // partial-update test runs last so it can force Aggiorna tutti whatever the file said.
    AvanzateTrasf();
}

// Reads each control into the structure that savePublishingForm writes. For each radio pair only
// the first button is read; the second counts as its complement.
PublishingForm frmImpostaFTP::form() const
{
    PublishingForm f;
    for (size_t i = 0; i < 3; ++i)
        f.chkImpo[i] = m_chkImpo[i]->isChecked();
    for (size_t i = 0; i < 4; ++i)
        f.chkTipo[i] = m_chkTipo[i]->isChecked();
    f.opDbTutti = m_opDb[0]->isChecked();
    f.ftpAbilitato = m_optFTP[0]->isChecked();
    f.chkAdvanced = m_chkAdvanced->isChecked();
    f.mySql3 = m_opMySql[0]->isChecked();
    return f;
}

void frmImpostaFTP::tipoTutti()
{
    for (QCheckBox* b : m_chkTipo) {
        b->setChecked(true);
        b->setEnabled(false);
    }
}

// Applies one key of mxftp.ini. The value's leading number means on when nonzero, and unknown keys
// are ignored.
void frmImpostaFTP::applyLine(const ColonLine& l)
{
    const bool on = leadingNumber(l.value) != 0;
    if (l.key == QStringLiteral("MODE:")) {
        m_chkImpo[0]->setChecked(on);
    } else if (l.key == QStringLiteral("SHOP:")) {
        m_chkImpo[1]->setChecked(on);
    } else if (l.key == QStringLiteral("TYPE:")) {
        // ALL. means every class: the extension filter is unticked and the class boxes are forced
        // ticked and disabled. Any other value ticks the filter and ticks each class whose marker
        // appears in it. For example, TYPE: .gif .png ticks only the image class.
        if (l.value == QStringLiteral("ALL.")) {
            m_chkImpo[2]->setChecked(false);
            // Called directly because setChecked emits no toggle when the box already has that
            // state, and the class boxes' enabled state must still follow it.
            chkImpo_Click(2);
            tipoTutti();
        } else {
            m_chkImpo[2]->setChecked(true);
            chkImpo_Click(2);
            // Each class is recognised by its first extension. The test is a plain substring
            // match, so .htm also matches .html and .shtml.
            const char* marks[] = { ".htm", ".gif", ".csv", ".asp" };
            for (size_t i = 0; i < 4; ++i) {
                m_chkTipo[i]->setEnabled(true);
                m_chkTipo[i]->setChecked(l.value.contains(QLatin1String(marks[i])));
            }
        }
    } else if (l.key == QStringLiteral("OPDB:")) {
        // Nonzero selects Aggiorna tutti; zero selects the changed records only.
        m_opDb[on ? 0 : 1]->setChecked(true);
    } else if (l.key == QStringLiteral("DISA:")) {
        // Only exactly 1 or -1 disables FTP; any other number, such as 0 or 2, keeps it enabled.
        // optFTP_Click is called directly because setChecked on an already checked button emits
        // nothing.
        const double n = leadingNumber(l.value);
        m_optFTP[n == 1 || n == -1 ? 1 : 0]->setChecked(true);
        optFTP_Click(n == 1 || n == -1 ? 1 : 0);
    } else if (l.key == QStringLiteral("OPTM:")) {
        m_chkAdvanced->setChecked(on);
    } else if (l.key == QStringLiteral("LOCK:")) {
        // Nonzero selects the first version option, zero the second.
        m_opMySql[on ? 0 : 1]->setChecked(true);
    }
}

// When the file can't be read, the controls keep their current state. With no test supplied, or
// when it answers false, the changed-records option is disabled and Aggiorna tutti is selected.
void frmImpostaFTP::AvanzateTrasf()
{
    if (const auto lines = readColonFile(joinPath(m_shop, QStringLiteral("mxftp.ini"))))
        for (const ColonLine& l : *lines)
            applyLine(l);
    if (!m_updParziale || !m_updParziale()) {
        m_opDb[1]->setEnabled(false);
        m_opDb[0]->setChecked(true);
    }
}

// Only the extension filter box matters. The four class boxes are enabled exactly when it is
// ticked, and their ticks are left as they are.
void frmImpostaFTP::chkImpo_Click(int index)
{
    if (index != 2)
        return;
    for (QCheckBox* b : m_chkTipo)
        b->setEnabled(m_chkImpo[2]->isChecked());
}

// Index 0 re-enables the three option boxes and gives all four class boxes the filter box's ticked
// state as their enabled state. Index 1 disables all seven boxes and keeps their ticks.
void frmImpostaFTP::optFTP_Click(int index)
{
    if (index == 0) {
        for (QCheckBox* b : m_chkImpo)
            b->setEnabled(true);
        m_chkTipo[0]->setEnabled(m_chkImpo[2]->isChecked());
        for (size_t i = 1; i < 4; ++i)
            m_chkTipo[i]->setEnabled(m_chkTipo[0]->isEnabled());
    } else if (index == 1) {
        for (QCheckBox* b : m_chkImpo)
            b->setEnabled(false);
        for (QCheckBox* b : m_chkTipo)
            b->setEnabled(false);
    }
}

// The activation check is posted through a zero timer so it runs once the dialog is on screen.
// m_attivato limits it to the first show.
void frmImpostaFTP::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_attivato)
        QTimer::singleShot(0, this, &frmImpostaFTP::Form_Activate);
}

// When the upload list can't be read, the dialog hides before showing the message, so the tag
// stays empty.
void frmImpostaFTP::Form_Activate()
{
    if (m_attivato)
        return;
    m_attivato = true;
    if (!uploadListReadable(m_shop)) {
        hide();
        MsgBox(QStringLiteral("E' necessario costruire il negozio prima di aggiornare il sito"), MsgIcon::Exclamation);
    }
}

void frmImpostaFTP::Form_KeyDown(int key)
{
    if (key == Qt::Key_F1)
        cmdHelp_Click();
}

// The defaults are changed files only, shop files only, every extension class, FTP enabled, all
// records, no advanced optimisation and the first version option.
void frmImpostaFTP::cmdReset_Click()
{
    m_chkImpo[0]->setChecked(true);
    m_chkImpo[1]->setChecked(true);
    m_chkImpo[2]->setChecked(false);
    tipoTutti();
    m_optFTP[0]->setChecked(true);
    // Called directly so the option boxes are re-enabled even when FTP enabled was already
    // selected and no toggle fires.
    optFTP_Click(0);
    m_opDb[0]->setChecked(true);
    m_chkAdvanced->setChecked(false);
    m_opMySql[0]->setChecked(true);
}

// If the save fails, the message is shown and the dialog hides with the tag unchanged. Only a
// successful save sets OK.
void frmImpostaFTP::cmdOK_Click()
{
    QString error;
    if (!savePublishingForm(joinPath(m_shop, QStringLiteral("mxftp.ini")), form(), &error)) {
        MsgBox(QStringLiteral("Errore: ") + error, MsgIcon::Exclamation);
        hide();
        return;
    }
    m_tag = QStringLiteral("OK");
    hide();
}

void frmImpostaFTP::cmdAnnulla_Click() { hide(); }

void frmImpostaFTP::cmdHelp_Click() { emit guida(QStringLiteral("pagine/impostaftp.htm")); }

void frmImpostaFTP::closeEvent(QCloseEvent* event)
{
    // The close box works as Annulla: the dialog hides, the caller unloads it.
    event->ignore();
    // Hiding rather than closing keeps the widget and its tag for the caller to read.
    hide();
}

} // namespace mx
