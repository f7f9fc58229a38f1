/*
 * Draws every picture of the store once, in the constructor, with QPainter. face paints a rounded,
 * bordered tile with an optional bold centred caption, and every language and button picture is a
 * face of a set size and colour. The getters return the pictures by index and give a null QPixmap
 * for an index out of range.
 */
#include "mainwindow/ui/frmimages.h"

#include <QPainter>
#include <QPainterPath>

namespace mx {

namespace {

QPixmap face(QSize size, QColor fill, QColor border, const QString& text, QColor ink = Qt::white)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel origin and the size less one keep the 1-pixel border inside the pixmap and
    // sharp under antialiasing.
    path.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    p.fillPath(path, fill);
    p.setPen(QPen(border, 1));
    p.drawPath(path);
    if (!text.isEmpty()) {
        QFont f = p.font();
        f.setBold(true);
        // The caption is a third of the height, never under 9 pixels: 48 high gives 16 pixels, and
        // 18 high would give 6, raised to 9.
        f.setPixelSize(qMax(9, size.height() / 3));
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter | Qt::TextWordWrap, text);
    }
    return pm;
}

// A broken picture: a grey sheet with a red cross.
QPixmap mancante()
{
    QPixmap pm(32, 32);
    pm.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter p(&pm);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.drawRect(0, 0, 31, 31);
    // Antialiasing is turned on only after the frame is drawn, so the border stays crisp and only
    // the cross is smoothed.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 3));
    p.drawLine(9, 9, 23, 23);
    p.drawLine(23, 9, 9, 23);
    return pm;
}

} // namespace

frmImages::frmImages(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("frmImages"));
    const QSize lingua(140, 18);
    m_lingua[0] = face(lingua, QColor(0xe8, 0xee, 0xf6), QColor(0x7a, 0x8c, 0xa8), QString());
    m_lingua[1] = face(lingua, QColor(0xf6, 0xf8, 0xfb), QColor(0xc0, 0xc8, 0xd4), QString());
    m_lingua[2] = face(lingua, QColor(0xc6, 0xd9, 0xf1), QColor(0x5a, 0x78, 0xa8), QString());
    m_lingua[3] = face(lingua, QColor(0xb8, 0xca, 0xe4), QColor(0x5a, 0x78, 0xa8), QString());

    const QSize big(104, 48);
    const QColor border(0x2a, 0x3c, 0x58);
    m_bar[0] = face(big, QColor(0x4a, 0x6f, 0xa5), border, QStringLiteral("Template"));
    m_bar[1] = face(big, QColor(0x3f, 0x8a, 0x4f), border, QStringLiteral("Costruisci"));
    m_bar[2] = face(big, QColor(0xc0, 0x7a, 0x1f), border, QStringLiteral("Aggiorna"));
    m_bar[3] = face(QSize(150, 48), QColor(0x24, 0x32, 0x48), border, QStringLiteral("Mercatix"));
    m_bar[4] = face(big, QColor(0x6a, 0x4c, 0x93), border, QStringLiteral("BackOffice"));
    // The normal build and update pictures reuse the top bar faces. m_button[0] is never drawn,
    // and imgButton refuses index 0.
    m_button[1] = m_bar[1];
    m_button[2] = m_bar[2];
    // The highlighted faces are pure green, so their caption is drawn in black rather than the
    // default white.
    m_button[3] = face(big, QColor(0, 255, 0), border, QStringLiteral("Costruisci"), Qt::black);
    m_button[4] = face(big, QColor(0, 255, 0), border, QStringLiteral("Aggiorna"), Qt::black);
    m_num = face(QSize(14, 14), QColor(0x4a, 0x6f, 0xa5), border, QString());
    m_missing = mancante();
}

// Each bound matches its array: 4 language states, button pictures 1 to 4, bar faces 0 to 4.
QPixmap frmImages::imgLingua(int index) const { return index >= 0 && index < 4 ? m_lingua[index] : QPixmap(); }
QPixmap frmImages::imgButton(int index) const { return index >= 1 && index < 5 ? m_button[index] : QPixmap(); }
QPixmap frmImages::barButton(int index) const { return index >= 0 && index < 5 ? m_bar[index] : QPixmap(); }
QPixmap frmImages::numArticoli() const { return m_num; }

} // namespace mx
