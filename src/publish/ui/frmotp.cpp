/*
 * The password-list loading dialog. It shows the connection host and folder read-only and lets the
 * user pick the two password files through ScegliFilePassword. Aggiorna is enabled only while both
 * file boxes hold text. Aggiorna writes a loader into a temporary folder, carrying the replace or
 * append choice, and hands the folder and loader name to m_upload. That is a modal frmFTPOTP
 * unless setUpload replaced it, and the loader is deleted afterwards. A key pressed in the
 * read-only folder box shows a warning about where the server scripts look for the passwords.
 */
#include "publish/ui/frmotp.h"

#include "platform/files.h"
#include "platform/filesystem.h"
#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "platform/text.h"
#include "platform/ui/windowservices.h"
#include "publish/ui/frmftpotp.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace mx {

namespace {

// A word-wrapped label for the explanatory text of each group.
QLabel* testo(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// A read-only grey box that only shows a value.
QLineEdit* casella(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    QPalette pal = box->palette();
    // Painting the base in the window colour makes the box look inactive, while read-only still
    // lets its text be selected and copied.
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    box->setPalette(pal);
    // A 360-pixel minimum keeps long paths and host names readable in the fixed-size dialog.
    box->setMinimumWidth(360);
    return box;
}

QString avvisoCartella()
{
    // The lines are joined with kCrLf. The empty strings become the blank lines between paragraphs
    // of the warning.
    return QStringList {
        QStringLiteral("ATTENZIONE: gli script di Mercatix sono impostati in modo da cercare le OTP"),
        QStringLiteral("nella stessa cartella in cui si trovano gli script stessi."),
        QStringLiteral("Questa cartella deve essere impostata nella scheda \"Internet\"."),
        QString(),
        QStringLiteral("Se si decide di inserire le OTP in una cartella differente, specificandone"),
        QStringLiteral("manualmente il percorso, sarà necessario personalizzare anche gli script:"),
        QStringLiteral("in caso contrario il collegamento a Banca Sella non funzionerà."),
        QString(),
        QStringLiteral("Questa operazione deve perciò essere effettuata solo da utenti esperti, che"),
        QStringLiteral("abbiano una discreta conoscenza del linguaggio di programmazione PHP."),
        QString(),
        QStringLiteral("Gli script interessati sono \"gestpayotp.new\" e \"s2sotp.new\" (modalità OTP)"),
        QStringLiteral("Gli script interessati sono \"gestpaycomp.new\" e \"s2scomp.new\" (modalità compatibile)"),
        QStringLiteral("(all'interno della cartella \"code\\Banca Sella\")."),
    }.join(kCrLf);
}

} // namespace

frmOTP::frmOTP(OtpInputs inputs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
    , m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("frmOTP"));
    setWindowTitle(QStringLiteral("Mercatix - Aggiornamento password Banca Sella"));
    setModal(true);
    ImpostaForm(this);
    // The default upload builds a frmFTPOTP from this dialog's inputs and blocks in exec until
    // that window closes. setUpload can replace it.
    m_upload = [this](const QString& folder, const QString& loader) {
        frmFTPOTP upload(m_in, folder, loader, this);
        upload.exec();
    };

    auto* main = new QVBoxLayout(this);

    auto* frame1 = new QGroupBox(QStringLiteral("1 - File password"), this);
    frame1->setObjectName(QStringLiteral("Frame1_0"));
    auto* g1 = new QGridLayout(frame1);
    g1->addWidget(testo(QStringLiteral("Selezionare i due file contenenti le password. I file devono avere le "
                                       "estensioni .ric e .ris, oppure devono chiamarsi \"richieste.asp\" e "
                                       "\"risposte.asp\". Per selezionare più file è necessario tenere premuto il "
                                       "tasto CTRL:"),
                        frame1),
                  0, 0, 1, 3);
    m_txtRic = casella("txtRic", frame1);
    m_txtRis = casella("txtRis", frame1);
    m_lblRic = new QLabel(frame1);
    m_lblRic->setObjectName(QStringLiteral("lblRic"));
    m_lblRis = new QLabel(frame1);
    m_lblRis->setObjectName(QStringLiteral("lblRis"));
    g1->addWidget(new QLabel(QStringLiteral("File .ric:"), frame1), 1, 0);
    g1->addWidget(m_txtRic, 1, 1);
    g1->addWidget(m_lblRic, 2, 1);
    g1->addWidget(new QLabel(QStringLiteral("File .ris:"), frame1), 3, 0);
    g1->addWidget(m_txtRis, 3, 1);
    g1->addWidget(m_lblRis, 4, 1);
    auto* cmdCerca = new QPushButton(QStringLiteral("Seleziona i file "), frame1);
    cmdCerca->setObjectName(QStringLiteral("cmdCerca"));
    // Not auto-default, so the button never becomes the Enter button when it has focus.
    cmdCerca->setAutoDefault(false);
    g1->addWidget(cmdCerca, 1, 2, Qt::AlignTop);
    main->addWidget(frame1);

    auto* frame2 = new QGroupBox(QStringLiteral("2 - Tipo di operazione"), this);
    frame2->setObjectName(QStringLiteral("Frame1_1"));
    auto* v2 = new QVBoxLayout(frame2);
    v2->addWidget(testo(QStringLiteral("E' possibile sostituire le password sul server oppure accodare le password "
                                       "contenute nei file selezionati a quelle presenti sul server."),
                        frame2));
    m_sostituisci = new QRadioButton(QStringLiteral("Sostituisci le password sul server"), frame2);
    m_sostituisci->setObjectName(QStringLiteral("optOperazione_0"));
    auto* accoda = new QRadioButton(QStringLiteral("Accoda le password a quelle presenti sul server"), frame2);
    accoda->setObjectName(QStringLiteral("optOperazione_1"));
    // Replace is preselected. Only m_sostituisci is kept as a member, because the append choice is
    // read as its complement.
    auto* group = new QButtonGroup(this);
    group->addButton(m_sostituisci);
    group->addButton(accoda);
    m_sostituisci->setChecked(true);
    v2->addWidget(m_sostituisci);
    v2->addWidget(accoda);
    main->addWidget(frame2);

    auto* frame3 = new QGroupBox(QStringLiteral("3 - Aggiornamento"), this);
    frame3->setObjectName(QStringLiteral("Frame1_2"));
    auto* g3 = new QGridLayout(frame3);
    g3->addWidget(testo(QStringLiteral("Per trasferire i file (via FTP) saranno utilizzate le impostazioni della scheda "
                                       "Internet:"),
                        frame3),
                  0, 0, 1, 2);
    m_txtHost = casella("txtHost", frame3);
    m_txtCartella = casella("txtCartella", frame3);
    g3->addWidget(new QLabel(QStringLiteral("Host:"), frame3), 1, 0);
    g3->addWidget(m_txtHost, 1, 1);
    g3->addWidget(new QLabel(QStringLiteral("Cartella:"), frame3), 2, 0);
    g3->addWidget(m_txtCartella, 2, 1);
    main->addWidget(frame3);

    auto* row = new QHBoxLayout;
    row->addStretch();
    m_cmdAggiorna = addRowButton(row, "cmdAggiorna", QStringLiteral("Aggiorna "));
    QPushButton* cmdChiudi = addRowButton(row, "cmdChiudi", QStringLiteral("Chiudi"));
    main->addLayout(row);
    // The dialog takes its layout's size hint and can't be resized.
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdCerca, &QPushButton::clicked, this, &frmOTP::cmdCerca_Click);
    connect(m_cmdAggiorna, &QPushButton::clicked, this, &frmOTP::cmdAggiorna_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::close);
    // Either path box changing re-evaluates Aggiorna, so it turns on once both paths are filled.
    connect(m_txtRic, &QLineEdit::textChanged, this, &frmOTP::aggiornaPulsante);
    connect(m_txtRis, &QLineEdit::textChanged, this, &frmOTP::aggiornaPulsante);
    // The filter watches key presses in the folder box to show the warning.
    m_txtCartella->installEventFilter(this);

    // Form_Load
    m_cmdAggiorna->setEnabled(false);
    // Host and folder are for display only. The upload works from m_in, not from these boxes.
    m_txtHost->setText(m_in.host);
    m_txtCartella->setText(m_in.folderFTP);
}

void frmOTP::aggiornaPulsante()
{
    // Only checks that both boxes hold text; the files themselves are not examined here.
    m_cmdAggiorna->setEnabled(!m_txtRic->text().isEmpty() && !m_txtRis->text().isEmpty());
}

bool frmOTP::eventFilter(QObject* watched, QEvent* event)
{
    // The first key in the folder box warns, once for each opening; the box stays read-only.
    if (watched == m_txtCartella && event->type() == QEvent::KeyPress && !m_avvisato) {
        m_avvisato = true;
        MsgBox(avvisoCartella(), MsgIcon::Exclamation);
    }
    // The event is still passed on, so the box handles it as usual after the warning.
    return QDialog::eventFilter(watched, event);
}

void frmOTP::mostraScelta()
{
    // Setting the path texts fires textChanged, which re-evaluates Aggiorna.
    m_txtRic->setText(m_scelta.txtRic);
    m_txtRis->setText(m_scelta.txtRis);
    m_lblRic->setText(m_scelta.lblRic);
    m_lblRis->setText(m_scelta.lblRis);
}

void frmOTP::cmdCerca_Click()
{
    const QString filter = QStringLiteral("Password Banca Sella (*.ric *.ris richieste.asp risposte.asp)");
    // An empty path list, when the chooser is cancelled, is still passed on; only an Accettata
    // outcome from ScegliFilePassword changes what is shown.
    const QStringList paths = ui().chooseFiles(QStringLiteral("Selezionare i file password"), QString(), filter);
    if (ScegliFilePassword(m_scelta, paths) == EsitoScelta::Accettata)
        mostraScelta();
}

void frmOTP::cmdAggiorna_Click()
{
    // The loader lives in a folder of our own until the upload window is done with it: never
    // in the site folder, which the next site update would send to the server.
    QTemporaryDir folder;
    // The name is taken first so the full path can be built. The folder's validity is then checked
    // before anything is written.
    const QString loader = nomeCaricatore();
    const QString path = joinPath(folder.path(), loader);
    QString error;
    if (!folder.isValid()) {
        MsgBox(QStringLiteral("76: Impossibile trovare il percorso ") + folder.path(), MsgIcon::Exclamation);
        return;
    }
    // The fourth argument carries the replace or append choice. If writing fails, the error text
    // is shown and nothing is uploaded.
    if (!ScriviCaricatore(path, m_txtRic->text(), m_txtRis->text(), m_sostituisci->isChecked(), &error)) {
        MsgBox(error, MsgIcon::Exclamation);
        return;
    }
    // Blocks until the upload window closes, then removes the loader and ignores the result.
    // QTemporaryDir removes the folder itself when it goes out of scope.
    m_upload(folder.path(), loader);
    (void)fs::remove(path);
}

} // namespace mx
