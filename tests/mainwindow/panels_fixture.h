#pragma once
// The department and product panels of a loaded main window, driven as the user drives them:
// focus, real key events, pastes and clicks in the lists.
#include "mainwindow/mainwindow_fixture.h"
#include "mainwindow/ui/depttreewidget.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/fieldbinder.h"
#include "shop/shopstate.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace mx::test {

class PanelsTest : public MainWindowTest {
protected:
    // The loaded window, active, so that its boxes take the focus.
    frmMain& aperto()
    {
        frmMain& w = loaded();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    QLineEdit* casella(const QString& name) { return main->findChild<QLineEdit*>(name); }
    QComboBox* lista(const QString& name) { return main->findChild<QComboBox*>(name); }
    DataGrid* griglia(const QString& name) { return main->findChild<DataGrid*>(name); }
    QTabBar* strip(int index) { return main->findChild<QTabBar*>(QStringLiteral("tabListino_%1").arg(index)); }
    void scheda(int tab) { main->tabGestione()->setCurrentIndex(tab); }
    // A click on a node of the tree.
    void nodo(const QString& key) { main->tvwCategorie()->setCurrentItem(main->tvwCategorie()->item(key)); }

    void entra(QWidget* box)
    {
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // Leaves the focused box for the tree.
    void esci()
    {
        main->tvwCategorie()->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    }
    // Pastes text over the whole text of a box, as Ctrl+V does.
    void incolla(QWidget* box, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        entra(box);
        if (auto* line = qobject_cast<QLineEdit*>(box))
            line->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(box))
            combo->lineEdit()->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    // Types keys into a box with its text selected whole (as the focus leaves it).
    void scrivi(QWidget* box, const QString& keys, bool overwrite = true)
    {
        entra(box);
        if (overwrite) {
            if (auto* line = qobject_cast<QLineEdit*>(box))
                line->selectAll();
            else if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
                combo->lineEdit()->selectAll();
        }
        QTest::keyClicks(box, keys);
    }
    Value articolo(const QString& codice, const char* field)
    {
        const auto rows = queryShop(program, QStringLiteral("SELECT %1 FROM articoli WHERE codice = '%2'")
                                                 .arg(QString::fromUtf8(field), codice));
        return rows.isEmpty() ? Value() : rows[0][0];
    }
};

} // namespace mx::test
