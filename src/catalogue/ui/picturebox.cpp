/*
 * Builds fixed-size white frames that hold a hidden image label. The two functions below show a
 * picture in such a label, either placed by scostamento or at the corner.
 */
#include "catalogue/ui/picturebox.h"

#include "catalogue/pictures.h"

#include <QLabel>

namespace mx {

QWidget* riquadroImmagine(QWidget* parent, const QString& box, const QString& image, QSize size)
{
    auto* frame = new QWidget(parent);
    frame->setObjectName(box);
    frame->setFixedSize(size);
    // Fills the frame's background with white, so the area around a smaller picture is white.
    frame->setAutoFillBackground(true);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, Qt::white);
    frame->setPalette(pal);
    // The label is a child of the frame, so any part of a larger picture outside the frame is
    // clipped.
    auto* label = new QLabel(frame);
    label->setObjectName(image);
    label->hide();
    return frame;
}

void mostraInAngolo(QLabel* image, const QPixmap& picture)
{
    image->setPixmap(picture);
    image->resize(picture.size());
    image->move(0, 0);
    image->show();
}

bool mostraNelRiquadro(QLabel* image, const QImage& picture)
{
    // Hidden first, so a null picture leaves the box empty instead of showing the previous
    // picture.
    image->hide();
    if (picture.isNull())
        return false;
    const QSize box = image->parentWidget()->size();
    image->setPixmap(QPixmap::fromImage(picture));
    image->resize(picture.size());
    // scostamento gives the offset along each axis from the box size and the picture size.
    image->move(scostamento(box.width(), picture.width()), scostamento(box.height(), picture.height()));
    image->show();
    return true;
}

} // namespace mx
