/*
 * The dialog for the export's branding step. The user picks a splash and a banner picture, each
 * checked against its size limit, and OK passes both to preparaMarchio and consegnaMarchio with
 * the export folder held in m_tag. Two drawn pixmaps show where each picture appears. After OK the
 * dialog closes itself without asking. Escape or the close box first ask whether to abandon the
 * export, because leaving this step leaves it incomplete.
 */
#include "publish/ui/frmstoplogo.h"

#include "platform/interaction.h"
#include "platform/sysservices.h"
#include "platform/text.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

namespace {

// Our own illustrations of where the pictures appear in the client program: its window as a
// frame with a title bar, the splash picture over the desktop, the banner at the top of the
// window. Drawn, so that they follow the system's colours.
QPixmap illustrazione(bool splash, const QPalette& pal)
{
    // A fixed 180 x 120 canvas. Antialiasing is off so the 1-pixel outlines land on whole pixels.
    QPixmap pix(180, 120);
    pix.fill(pal.color(QPalette::Base));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor line = pal.color(QPalette::WindowText);
    const QColor accent = pal.color(QPalette::Highlight);
    if (splash) {
        // The desktop, and the splash picture in its middle.
        p.fillRect(QRect(0, 0, 180, 120), pal.color(QPalette::Mid));
        // An 80 x 52 picture centred on the desktop: (180 - 80) / 2 = 50 and (120 - 52) / 2 = 34.
        p.fillRect(QRect(50, 34, 80, 52), accent);
        p.setPen(line);
        // A 1-pixel pen outline of a QRect covers width + 1 and height + 1 pixels, so 79 x 51
        // frames the 80 x 52 fill exactly.
        p.drawRect(QRect(50, 34, 79, 51));
    } else {
        // The program's window: title bar, banner below it, then the content.
        p.setPen(line);
        p.fillRect(QRect(10, 10, 160, 100), pal.color(QPalette::Window));
        p.drawRect(QRect(10, 10, 159, 99));
        // The title bar sits inside the 1-pixel border and is 10 pixels high.
        p.fillRect(QRect(11, 11, 158, 10), pal.color(QPalette::Dark));
        // The banner is a 70 x 14 block just below the title bar, outlined like the splash
        // picture.
        p.fillRect(QRect(16, 26, 70, 14), accent);
        p.drawRect(QRect(16, 26, 69, 13));
        // Five lines at y = 50, 60, 70, 80 and 90 stand for the window's content.
        for (int y = 50; y < 100; y += 10)
            p.drawLine(16, y, 150, y);
    }
    return pix;
}

// Builds one titled group: a caption row, then a read-only path box beside a "..." button. The box
// and button go back through the reference parameters so the constructor can keep and wire them.
QGroupBox* riquadro(const QString& title, const QString& label, QLineEdit*& box, const char* boxName,
                    QPushButton*& button, const char* buttonName, QWidget* parent)
{
    auto* frame = new QGroupBox(title, parent);
    auto* g = new QGridLayout(frame);
    g->addWidget(new QLabel(label, frame), 0, 0, 1, 2);
    box = new QLineEdit(frame);
    box->setObjectName(QString::fromLatin1(boxName));
    box->setReadOnly(true);
    box->setMinimumWidth(320);
    button = new QPushButton(QStringLiteral("..."), frame);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setToolTip(QStringLiteral("Seleziona immagine"));
    button->setAutoDefault(false);
    // The width is the caption's advance plus 24 pixels of padding, so the button stays narrow
    // beside the path box.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
    g->addWidget(box, 1, 0);
    g->addWidget(button, 1, 1);
    return frame;
}

} // namespace

frmStoPlogo::frmStoPlogo(QString programFolder, QString exportFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
    , m_program(std::move(programFolder))
    , m_tag(std::move(exportFolder))
{
    setObjectName(QStringLiteral("frmStoPlogo"));
    setWindowTitle(QStringLiteral("Mercatix - Personalizzazione negozio esportato"));
    setModal(true);
    ImpostaForm(this);

    auto* main = new QVBoxLayout(this);
    // These are filled in by riquadro and only used for the connections below.
    QPushButton* cmdSplash = nullptr;
    QPushButton* cmdBanner = nullptr;
    main->addWidget(riquadro(QStringLiteral("Splash screen"),
                             QStringLiteral("Selezionare l'immagine dello splash screen (max 400 x 275 pixel):"),
                             m_txtSplash, "txtSplash", cmdSplash, "cmdSplash", this));
    main->addWidget(riquadro(QStringLiteral("Banner"),
                             QStringLiteral("Selezionare l'immagine del banner (max 250 x 48 pixel):"), m_txtBanner,
                             "txtBanner", cmdBanner, "cmdBanner", this));

    auto* picture = new QWidget(this);
    picture->setObjectName(QStringLiteral("picPosizioni"));
    auto* g = new QGridLayout(picture);
    g->setContentsMargins(0, 0, 0, 0);
    const QString captions[] = { QStringLiteral("Posizione dello splash screen:"), QStringLiteral("Posizione del banner:") };
    for (int i = 0; i < 2; ++i) {
        g->addWidget(new QLabel(captions[i], picture), 0, i);
        auto* image = new QLabel(picture);
        image->setObjectName(QStringLiteral("imgPosizione_%1").arg(i));
        // i == 0 draws the splash illustration and i == 1 the window with its banner, in this
        // dialog's palette.
        image->setPixmap(illustrazione(i == 0, palette()));
        g->addWidget(image, 1, i);
    }
    main->addWidget(picture);

    auto* row = new QHBoxLayout;
    row->addStretch();
    m_cmdAvanti = new QPushButton(QStringLiteral("OK"), this);
    m_cmdAvanti->setObjectName(QStringLiteral("cmdAvanti"));
    // The default button, so Enter confirms the step.
    m_cmdAvanti->setDefault(true);
    row->addWidget(m_cmdAvanti);
    main->addLayout(row);
    main->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdSplash, &QPushButton::clicked, this, &frmStoPlogo::cmdSplash_Click);
    connect(cmdBanner, &QPushButton::clicked, this, &frmStoPlogo::cmdBanner_Click);
    connect(m_cmdAvanti, &QPushButton::clicked, this, &frmStoPlogo::cmdAvanti_Click);
}

// Shared by both picture buttons. A cancelled chooser changes nothing. A picture exceeding the
// limit in either dimension is refused with a message even if the other dimension fits; for
// example, one pixel too wide is enough.
void frmStoPlogo::scegli(ImmagineMarchio which)
{
    const QString path = ui().chooseFile(QString(), QString(), QStringLiteral("File immagine (*.bmp *.gif *.jpg *.jpeg)"));
    if (path.isEmpty())
        return;
    const std::optional<QSize> size = misuraImmagine(path);
    if (!size)
        return; // no picture: the earlier choice stays
    const QSize limit = limiteImmagine(which);
    if (size->width() > limit.width() || size->height() > limit.height()) {
        MsgBox(messaggioLimite(which), MsgIcon::Exclamation);
        return;
    }
    // Stores the accepted path and shows it in the matching box.
    const bool splash = which == ImmagineMarchio::Splash;
    (splash ? m_splash : m_banner) = path;
    (splash ? m_txtSplash : m_txtBanner)->setText(path);
}

void frmStoPlogo::cmdSplash_Click() { scegli(ImmagineMarchio::Splash); }

void frmStoPlogo::cmdBanner_Click() { scegli(ImmagineMarchio::Banner); }

void frmStoPlogo::cmdAvanti_Click()
{
    // A false result is reported as the pictures not being chosen, and the dialog stays open for
    // another try.
    if (!preparaMarchio(m_program, m_splash, m_banner)) {
        MsgBox(QStringLiteral("Scegliere le immagini per lo splash screen e il banner"), MsgIcon::Exclamation);
        return;
    }
    // Once delivery starts, OK is disabled, and the dialog then closes whatever the outcome.
    m_cmdAvanti->setEnabled(false);
    QString error;
    if (consegnaMarchio(m_program, m_tag, &error))
        MsgBox(QStringLiteral("Personalizzazione completata"), MsgIcon::Information);
    else
        MsgBox(error, MsgIcon::Exclamation);
    chiudi();
}

void frmStoPlogo::chiudi()
{
    // Set before done(), so closeEvent accepts without asking if it is reached. The result is
    // Accepted even when delivery failed.
    m_chiusuraPropria = true;
    done(QDialog::Accepted);
}

bool frmStoPlogo::confermaChiusura()
{
    // True only when the user answers Yes to stopping the export; any other answer keeps the
    // dialog open.
    return MsgBox(QStringLiteral("Se si annulla questa fase l'esportazione sarà incompleta") + kCrLf
                      + QStringLiteral("e il negozio non potrà essere aperto da Ultrion Desk.") + kCrLf + kCrLf
                      + QStringLiteral("Si desidera interrompere l'esportazione?"),
                  MsgIcon::Critical, MsgButtons::YesNo, 1)
        == MsgResult::Yes;
}

void frmStoPlogo::reject()
{
    // Escape reaches reject(), so it closes the dialog only after the user confirms.
    if (confermaChiusura())
        QDialog::reject();
}

void frmStoPlogo::closeEvent(QCloseEvent* event)
{
    // Only a close by the user asks; the window's own close after OK does not.
    if (m_chiusuraPropria || confermaChiusura())
        event->accept();
    else
        event->ignore();
}

} // namespace mx
