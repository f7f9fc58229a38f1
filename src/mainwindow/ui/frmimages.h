#pragma once
// frmImages: the picture store of the main window. Never shown; it only holds the pictures
// other code copies: the four states of the language drop-down (imgLingua 0..3), the normal
// (1, 2) and highlighted (3, 4) pictures of the build and update buttons, the faces of the
// picture buttons of the top bar, and the missing picture (imgMissing) that a picture box shows
// for a picture file that cannot be loaded.
#include <QObject>
#include <QPixmap>

namespace mx {

class frmImages : public QObject {
    Q_OBJECT
public:
    explicit frmImages(QObject* parent = nullptr);

    QPixmap imgLingua(int index) const;   // 0 closed, 1 item, 2 item of the editing language, 3 open header
    QPixmap imgButton(int index) const;   // 1, 2 normal build/update; 3, 4 highlighted
    QPixmap barButton(int index) const;   // face of imgButton(index) of the top bar (0..4)
    QPixmap numArticoli() const;          // icon of the product count
    QPixmap imgMissing() const { return m_missing; }

private:
    QPixmap m_lingua[4];
    QPixmap m_button[5];
    QPixmap m_bar[5];
    QPixmap m_num;
    QPixmap m_missing;
};

} // namespace mx
