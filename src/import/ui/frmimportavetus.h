#pragma once
// frmImportaVetus, "Mercatix - Importazione da negozi Vetus": the folder of the source shop
// (chosen with the browse button, which accepts only a folder holding catalog.mdb), what the
// import replaces and what has to be done after it. OK imports into the open shop and, when
// the import succeeded, reloads the shop; Annulla and the close box import nothing.
#include <QDialog>

class QLineEdit;
class QResizeEvent;
class QPushButton;

namespace mx {

class ShopStore;
struct ShopState;

class frmImportaVetus : public QDialog {
    Q_OBJECT
public:
    frmImportaVetus(ShopState& state, ShopStore& store, QWidget* parent = nullptr);

    void cmdCart_Click();
    void cmdOK_Click();
    void txtCart_Change();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ShopState& m_state;
    ShopStore& m_store;
    QLineEdit* m_txtCart = nullptr;
    QPushButton* m_cmdOK = nullptr;
};

// The menu command: BackupNegozio with the notice window and this dialog, owned by owner.
void comandoImportaVetus(QWidget* owner, ShopStore& store, ShopState& state);

} // namespace mx
