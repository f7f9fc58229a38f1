#pragma once
// frmInfoLingua, "Mercatix - Informazioni sulle lingue": what sending the order form's language
// to the Banca Sella payment server requires. OK closes it.
#include <QDialog>

namespace mx {

class frmInfoLingua : public QDialog {
    Q_OBJECT
public:
    explicit frmInfoLingua(QWidget* parent = nullptr);
};

} // namespace mx
