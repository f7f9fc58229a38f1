/*
 * Builds a frameless, fixed-size splash dialog holding a title, a message, the img.dat picture
 * when there is one and the version text, then starts two timers. Every child widget gets the
 * dialog as its event filter, so a mouse press anywhere, like any key, ends in EsciDaAbout, which
 * closes the dialog only once m_state.AvvioCompletato is set. During start-up, Timer2's first tick
 * stops Timer2 and runs the hand-over, and closes the dialog when there is no hand-over, when it
 * fails or when it throws. Timer1 calls EsciDaAbout again every ten seconds.
 */
#include "shop/ui/frmabout.h"

#include "platform/files.h"
#include "platform/sysservices.h"
#include "shop/about.h"
#include "shop/shopstate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace mx {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromUtf8(name));
    return l;
}

} // namespace

frmAbout::frmAbout(ShopState& state, const QString& programFolder, QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_state(state)
{
    setObjectName(QStringLiteral("frmAbout"));
    ImpostaForm(this);
    setWindowTitle(QString());
    setFixedSize(480, 300);
    setStyleSheet(QStringLiteral("frmAbout, QDialog { background: #1f3350; } QLabel { color: white; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    auto* picLogo = new QWidget(this);
    picLogo->setObjectName(QStringLiteral("picLogo"));
    auto* logoLayout = new QVBoxLayout(picLogo);
    auto* lblTitle = label(picLogo, "lblTitle", QStringLiteral("Mercatix"));
    QFont big = lblTitle->font();
    big.setPixelSize(40);
    big.setBold(true);
    lblTitle->setFont(big);
    auto* lblMsg = label(picLogo, "lblMsg", QStringLiteral("Software per l'aggiornamento del negozio online"));
    logoLayout->addWidget(lblTitle);
    logoLayout->addWidget(lblMsg);
    layout->addWidget(picLogo);

    // The logo array: index 3 takes the program folder's img.dat when it holds a picture.
    auto* imgLogo = label(this, "imgLogo_3", QString());
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setMinimumHeight(120);
    // A missing or unreadable img.dat gives a null pixmap and leaves the label empty at its
    // 120-pixel minimum. Otherwise the picture is scaled to fit 432 by 140 (480 minus the two
    // 24-pixel margins) and keeps its shape: 864 by 200 becomes 432 by 100.
    const QPixmap picture(joinPath(programFolder, QStringLiteral("img.dat")));
    if (!picture.isNull())
        imgLogo->setPixmap(picture.scaled(432, 140, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(imgLogo, 1);
    auto* lblVersione = label(this, "lblVersione", testoVersione());
    lblVersione->setAlignment(Qt::AlignRight);
    layout->addWidget(lblVersione);
    // Only the widgets that exist at this point are filtered; a widget added later would take
    // mouse presses itself.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);

    impostaNomiFile(m_state);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(10000);
    connect(m_timer1, &QTimer::timeout, this, &frmAbout::EsciDaAbout);
    m_timer1->start();
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(1000);
    connect(m_timer2, &QTimer::timeout, this, &frmAbout::Timer2_Timer);
    m_timer2->start();
}

void frmAbout::EsciDaAbout()
{
    if (m_state.AvvioCompletato)
        done(QDialog::Accepted);
}

void frmAbout::Timer2_Timer()
{
    // In About mode the tick returns before stopping Timer2, so Timer2 keeps firing every second
    // without effect.
    if (m_state.AvvioCompletato)
        return;
    m_timer2->stop();
    bool shown = false;
    try {
        // An empty m_handOver is never called and counts as a failure, and so does any exception
        // it throws.
        shown = m_handOver && m_handOver();
    } catch (...) {
        shown = false;
    }
    if (!shown)
        close();
}

void frmAbout::mousePressEvent(QMouseEvent* event)
{
    EsciDaAbout();
    event->accept();
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // Every key, Escape included, goes to EsciDaAbout: the splash stays during start-up.
    EsciDaAbout();
    event->accept();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        EsciDaAbout();
        // Returning true consumes the press, so the child under the cursor never sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mx
