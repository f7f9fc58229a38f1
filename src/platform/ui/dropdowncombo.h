#pragma once
// A combo box that tells when its list is about to open, so that its owner fills the list
// each time (the list of a box that offers the values already in use).
#include <QComboBox>

namespace mx {

class DropDownCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        emit dropDown();
        QComboBox::showPopup();
    }

signals:
    void dropDown();
};

} // namespace mx
