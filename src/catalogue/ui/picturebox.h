#pragma once
// Picture boxes: a white box that clips an image label inside it. The image shows a picture at
// its own size, centred in the box in each direction where it is smaller, at the box's edge
// where it is larger.
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

namespace mx {

// A box named box of the given size holding the hidden image label named image.
QWidget* riquadroImmagine(QWidget* parent, const QString& box, const QString& image, QSize size);

// Shows picture in image, placed in the image's box as above. False (the image stays hidden)
// for a null picture.
bool mostraNelRiquadro(QLabel* image, const QImage& picture);
// Shows picture at the top-left corner of the image's box.
void mostraInAngolo(QLabel* image, const QPixmap& picture);

} // namespace mx
