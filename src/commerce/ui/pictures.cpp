/*
 * Draws two small icons in code with QPainter: a 24x20 pair of overlapping rounded balloons, and a
 * 44x28 rounded card whose colour and two-letter text both come from an index.
 */
#include "commerce/ui/frmpg_p.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace mx {

QPixmap multilinguaPixmap()
{
    // Two overlapping speech balloons.
    QPixmap pix(24, 20);
    // The transparent fill keeps the corners outside the rounded shapes see-through.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 70, 140), 1));
    p.setBrush(QColor(120, 170, 230));
    p.drawRoundedRect(QRectF(1.5, 1.5, 14, 10), 3, 3);
    p.setBrush(QColor(250, 210, 90));
    p.drawRoundedRect(QRectF(8.5, 7.5, 14, 10), 3, 3);
    return pix;
}

QPixmap logoPG(int index)
{
    // A card with the method's initials in a colour of its own.
    static const char* const initials[] = {"TL", "BS", "AN", "PP", "CS", "PA", "CI", "CF", "OM", "PP",
                                           "CT", "SH", "CV", "BP", "SY"};
    // The hue moves 47 degrees per index and wraps at 360, so index 8 gives 376 % 360 = 16.
    const QColor colour = QColor::fromHsv((index * 47) % 360, 150, 170);
    QPixmap pix(44, 28);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(140));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(0.5, 0.5, 43, 27), 5, 5);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(Qt::white);
    // The text repeats every 15 indices while the colour does not: index 15 shows index 0's
    // letters at hue 705 % 360 = 345.
    p.drawText(pix.rect(), Qt::AlignCenter, QString::fromLatin1(initials[index % 15]));
    return pix;
}

} // namespace mx
