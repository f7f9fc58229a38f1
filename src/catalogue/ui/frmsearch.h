#pragma once
// frmSearch: the product search window ("Mercatix - Cerca articoli"), modeless beside the main
// window. It finds the products whose code, title, subtitle, description or notes (of the
// editing language) contain a text, anywhere or as a whole word (catalogue/search.h), lists
// them in gridResult and shows the chosen one in the main window. The column chosen last stays
// chosen for the program's life.
#include "platform/db/datasource.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mx
{

class DataGrid;
struct ShopState;

// What the search needs of the main window.
class SearchHost
{
public:
    virtual ~SearchHost() = default;
    // Selects the product's department, tab and product; false (nothing changes) when the
    // product is gone.
    virtual bool mostraArticolo(qint64 id) = 0;
    // Opens a page of the help.
    virtual void MostraGuida(const QString& page) = 0;
};

class frmSearch : public QDialog
{
    Q_OBJECT
public:
    frmSearch(ShopState& state, SearchHost& host, QWidget* parent = nullptr);

    // The Tag of the option clicked last ("" at first), kept while the program runs.
    static QString& colonnaScelta();
    // The characters the text box takes from the keyboard (and backspace).
    static const QString& tastiAmmessi();

    void Form_Load();
    void optCerca_Click(int index);
    void txtCerca_Change();
    void cmdCerca_Click();
    void cmdVisualizza_Click();
    void cmdHelp_Click();

    DataSource& dataSearch() { return m_dataSearch; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void aggiornaCerca();

    ShopState& m_state;
    SearchHost& m_host;
    DataSource m_dataSearch;
    QLineEdit* m_txtCerca;
    QList<QRadioButton*> m_optCerca;
    QCheckBox* m_chkParola;
    QPushButton* m_cmdCerca;
    QPushButton* m_cmdVisualizza;
    DataGrid* m_gridResult;
    QLabel* m_lblNoResult;
};

} // namespace mx
