#pragma once
// A shop for the shipping dialog: the empty shop's database and gateway folder in a folder of
// the test's own, open as the program opens it, the settings record in a data source as the
// main window holds it, and the scripted user.
#include "commerce/ui/frmspedizione.h"
#include "common/testutil.h"
#include "platform/db/database.h"
#include "platform/numbers.h"
#include "platform/scripted_interaction.h"
#include "shop/shopstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace mx::test {

class Spedizione : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeBytes(dir.file(QStringLiteral("catalog.mdb")), readBytes(builtProgramDir() + QStringLiteral("/new/catalog.mdb")));
        copyTree(builtProgramDir() + QStringLiteral("/new/code"), dir.file(QStringLiteral("code")));
        state.CartellaNegozio = dir.path();
        state.DatabaseNegozio = std::make_shared<Database>(Database::open(dir.file(QStringLiteral("catalog.mdb")), OpenMode::Exclusive));
        state.LinguaCorrente = 1;
        user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    }
    void TearDown() override
    {
        f.reset();
        generale.close();
    }

    Database& db() { return *state.DatabaseNegozio; }
    void sql(const QString& statement) { db().execute(statement); }
    Value stored(const QString& query) { return db().scalar(query); }
    // An amount stored in a currency column.
    Currency money(const QString& query) { return db().query(query).value(0).value(0).toCurrency(); }
    static Currency euro(double v) { return Currency::fromDouble(v); }

    // The dialog loaded and shown as the wrapper shows it, active.
    void open()
    {
        generale.setDatabase(db());
        generale.setRecordSource(QStringLiteral("generale"));
        ASSERT_TRUE(generale.refresh());
        f = std::make_unique<frmSpedizione>(state, generale);
        ASSERT_TRUE(f->carica());
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    }

    template <class W = QWidget>
    W* c(const QString& name)
    {
        W* w = f->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QCheckBox* chk(const char* name, int i) { return c<QCheckBox>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i)); }
    QLineEdit* box(const char* name, int i) { return c<QLineEdit>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i)); }

    // The user enters and leaves a box (its focus events, as the focus moving brings them).
    static void enter(QWidget* w)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &in);
    }
    static void leave(QWidget* w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }
    // The user chooses an entry of a list with the mouse.
    static void choose(QComboBox* list, const QString& text)
    {
        const int i = list->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        list->setCurrentIndex(i);
        emit list->activated(i);
    }
    // The warnings shown since the last look, and forgets them.
    QStringList warnings()
    {
        QStringList out = user.messageTexts();
        user.clear();
        return out;
    }

    TempDir dir;
    ShopState state;
    DataSource generale;
    ScriptedInteraction user;
    std::unique_ptr<frmSpedizione> f;
};

} // namespace mx::test

namespace mx {
inline void PrintTo(const Currency& c, std::ostream* os) { *os << Format(c, QString()).toStdString(); }
} // namespace mx
