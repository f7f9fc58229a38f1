// The product options dialog offscreen: its load and locate, the buttons' states, the values'
// buttons and preselection marker, the cells' key filters and write rules, the editing
// language, the display settings, OK, Annulla and the close box, and the translation tip.
#include "commerce/productoptions.h"
#include "commerce/ui/frmopzioni.h"
#include "generation/cartscripts.h"
#include "generation/cartscripts_settings.h"
#include "shop/currency.h"
#include "options_fixture.h"
#include "platform/scripted_interaction.h"
#include "platform/ui/datagrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace mx::test {
namespace {

// Fixture for the options dialog: one frmOpzioni per test in f, a scripted user that records the
// messages and questions the dialog raises, and helpers that find controls by object name and type
// into grid cells as a user does.
class FrmOpzioni : public OptionsShop {
protected:
    void SetUp() override
    {
        OptionsShop::SetUp();
        // Unexpected messages are recorded instead of failing at once, so each test can read them
        // afterwards through messageTexts(), messages(), ok() and report().
        user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    }
    // Destroys the dialog so no window outlives the test; reset on an empty pointer does nothing.
    void TearDown() override { f.reset(); }

    // The dialog loaded and located on txtID, shown as its caller shows it (without waiting).
    void open(const QString& txtID = QStringLiteral(" "))
    {
        // Each call builds a new dialog and destroys the previous one, so a test can reopen to see
        // what an earlier dialog stored.
        f = std::make_unique<frmOpzioni>(state);
        // A fatal assertion inside a helper returns only from the helper, not from the test, so
        // callers carry on after a failed load.
        ASSERT_TRUE(f->carica());
        // Located after the load, as the caller does; the first test shows that a blank,
        // non-numeric or unknown id falls back to option 1.
        f->setTxtID(txtID);
        // A fixed starting size, so checks that depend on the layout, such as rows shown or the
        // marker's place, begin from the same geometry.
        f->resize(760, 420);
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    }
    template <class W = QWidget>
    W* c(const char* name)
    {
        // A missing control is a non-fatal failure that names it, and nullptr is returned.
        W* w = f->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Grid 1 lists the options and grid 2 the values of the current option; the first test checks
    // that grid 2's row count matches the dettagliop rows with that OpID.
    DataGrid* grid(int n) { return c<DataGrid>(n == 1 ? "DBGrid1" : "DBGrid2"); }
    // lblID holds the current option's id as text; toLongLong gives 0 for empty or non-numeric
    // text.
    qint64 current() { return f->lblID().toLongLong(); }
    // Enabled state only; a visible but disabled button counts as off.
    bool on(const char* button) { return c(button)->isEnabled(); }
    // Types text into a cell's editor as the user does, then leaves the cell (Enter).
    QString type(int gridNo, int row, int column, const QString& text)
    {
        DataGrid* g = grid(gridNo);
        const QModelIndex index = g->model()->index(row, column);
        // The cell is made current before it is edited, so the edit and its commit go to the row
        // the test names.
        g->setCurrentIndex(index);
        QApplication::processEvents();
        g->edit(index);
        // The test expects the grid to expose the open editor through indexWidget; without one the
        // call fails and returns an empty string.
        auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(index));
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return {};
        editor->selectAll();
        // Select-all then Delete empties the cell, so the typed text replaces the old value
        // instead of being appended to it.
        QTest::keyClick(editor, Qt::Key_Delete);
        // Keys go one by one, so the dialog's key filter acts on each character; the text read
        // back is what passed the filter, e.g. "1.5" in the price column comes back as "1,5".
        QTest::keyClicks(editor, text);
        const QString typed = editor->text();
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the delegate's commit run and the closed editor be deleted before the next cell is
        // edited.
        QApplication::processEvents(); // the delegate's commit
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Return in a cell must commit only; if it reached the default button the dialog would
        // close as on OK.
        EXPECT_TRUE(f->isVisible()) << "Enter in a cell is no OK";
        return typed;
    }
    QString stored(const QString& query, const QList<Value>& params = {}) { return db().scalar(query, params).toString(); }

    // user is declared before f, so if f still exists when the fixture is destroyed, the dialog
    // goes first.
    ScriptedInteraction user;
    std::unique_ptr<frmOpzioni> f;
};

TEST_F(FrmOpzioni, TheLoadAndTheLocateMakeAnOptionCurrent)
{
    const qint64 colore = option(QStringLiteral("Colore"));
    struct Case {
        QString txtID;
        qint64 expected;
    };
    // Cases: blank, letters and an id with no row fall back to option 1; a number followed by
    // letters still locates that option, so only its leading digits count; "2" locates option 2.
    for (const Case& c : { Case { QStringLiteral(" "), 1 }, Case { QStringLiteral("abc"), 1 }, Case { QStringLiteral("999"), 1 },
                           Case { QString::number(colore), colore }, Case { QString::number(colore) + QStringLiteral("x"), colore },
                           Case { QStringLiteral("2"), 2 } }) {
        open(c.txtID);
        EXPECT_EQ(current(), c.expected) << c.txtID.toStdString();
        // The values grid follows the located option, whichever way it was reached.
        EXPECT_EQ(grid(2)->rowCount(), db().scalar(QStringLiteral("SELECT COUNT(*) FROM dettagliop WHERE OpID = ?"), { Value(c.expected) }).toInt());
    }
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Mercatix - Varianti articolo"));
    EXPECT_EQ(c<QGroupBox>("Frame1")->title(), QStringLiteral("    Varianti"));
    EXPECT_EQ(c<QCheckBox>("chkNoDiff")->text(), QStringLiteral("Visualizza automaticamente la differenza di prezzo "));
    EXPECT_FALSE(c("cmdView")->isVisible()) << "one language: no viewer";
    EXPECT_FALSE(c("picView")->isVisible());
    // The load and locate must raise no message or question.
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(FrmOpzioni, OptionOneHasNoButtonsAndItsNameIsLockedOnlyWhileNone)
{
    open(QStringLiteral("1"));
    // Option 1 as loaded can be neither copied nor deleted, takes no values, and its name cell
    // cannot be edited.
    EXPECT_FALSE(on("cmdDuplica"));
    EXPECT_FALSE(on("cmdElimina"));
    EXPECT_FALSE(on("cmdAdd"));
    EXPECT_EQ(grid(1)->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Moving to option 2 enables all three buttons and name editing, so these states follow the
    // current option rather than being fixed at load.
    f->setTxtID(QStringLiteral("2"));
    EXPECT_TRUE(on("cmdDuplica") && on("cmdElimina") && on("cmdAdd"));
    EXPECT_NE(grid(1)->editTriggers(), QAbstractItemView::NoEditTriggers);

    // After this rename and a reload, option 1's name is editable again while its three buttons
    // stay off.
    sql(QStringLiteral("UPDATE opzioni SET nome = 'Nessuna scelta' WHERE ID = 1"));
    open(QStringLiteral("1"));
    EXPECT_NE(grid(1)->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(on("cmdDuplica") || on("cmdElimina") || on("cmdAdd"));
}

TEST_F(FrmOpzioni, ANewEmptyOptionIsPickedByOkAndAnEmptyListAnswersOk)
{
    open(QStringLiteral("2"));
    // A new option gets an id above the existing ones, a NULL name and no values.
    f->cmdNuova_Click();
    const qint64 fresh = current();
    EXPECT_GT(fresh, 2);
    EXPECT_EQ(grid(2)->rowCount(), 0);
    EXPECT_TRUE(db().query(QStringLiteral("SELECT nome FROM opzioni WHERE ID = ?"), { Value(fresh) }).value(0).value(0).isNull());
    // OK hides the dialog, sets its tag to "OK" and leaves the chosen id in lblID.
    c<QPushButton>("cmdOK")->click();
    EXPECT_EQ(f->tag(), QStringLiteral("OK"));
    EXPECT_EQ(f->lblID(), QString::number(fresh));
    EXPECT_FALSE(f->isVisible());

    // With no options left, OK still answers "OK" with an empty lblID, which converts to 0.
    sql(QStringLiteral("DELETE FROM opzioni"));
    open();
    c<QPushButton>("cmdOK")->click();
    EXPECT_EQ(f->tag(), QStringLiteral("OK"));
    EXPECT_EQ(f->lblID(), QString());
    EXPECT_EQ(qint64(f->lblID().toDouble()), 0) << "the caller stores 0";
}

TEST_F(FrmOpzioni, ValuesAreAddedWithoutMovingAndDeletedLandingNextOrPrevious)
{
    const qint64 op = option(QStringLiteral("Colore"));
    const qint64 a = value(op, QStringLiteral("a")), b = value(op, QStringLiteral("b")), d = value(op, QStringLiteral("d"));
    open(QString::number(op));
    // Row 1 is value b: the values are listed a, b, d.
    grid(2)->setCurrentRow(1);
    // The new value is appended with NULL text, which makes four rows while b stays current.
    f->cmdAdd_Click();
    EXPECT_EQ(grid(2)->rowCount(), 4);
    EXPECT_EQ(f->dataDettagli().field(QStringLiteral("ID")).toInt(), b) << "the current value stays";
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM dettagliop WHERE OpID = ? AND testo IS NULL"), { Value(op) }).toInt(), 1);

    f->cmdDel_Click(); // b: lands on d, the next one
    EXPECT_EQ(f->dataDettagli().field(QStringLiteral("ID")).toInt(), d);
    // After b goes, the rows are a, d and the new one; row 2 is that new value, now last, so the
    // delete lands on the previous row, d.
    grid(2)->setCurrentRow(2);
    f->cmdDel_Click(); // the new last one: lands on d, the previous one
    EXPECT_EQ(f->dataDettagli().field(QStringLiteral("ID")).toInt(), d);
    EXPECT_EQ(grid(2)->rowCount(), 2);
    grid(2)->setCurrentRow(0);
    f->cmdDel_Click();
    f->cmdDel_Click();
    EXPECT_EQ(grid(2)->rowCount(), 0);
    // With no values left the delete button turns off, and the three deleted rows are gone from
    // the table too.
    EXPECT_FALSE(on("cmdDel"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM dettagliop WHERE ID IN (?, ?, ?)"), { Value(a), Value(b), Value(d) }).toInt(), 0);
}

TEST_F(FrmOpzioni, PreselectionMarksOneValueAndTheMarkerShowsOnlyOnTheFirstSixteenRows)
{
    const qint64 op = option(QStringLiteral("Taglia grande"));
    QList<qint64> ids;
    for (int i = 0; i < 60; ++i)
        ids << value(op, QStringLiteral("v%1").arg(i), 0, i == 0 ? QStringLiteral(".") : i == 1 ? QStringLiteral(" ") : QString());
    open(QString::number(op));
    // A taller window so more than sixteen rows show; the assertion below requires rows past 17 on
    // screen.
    f->resize(900, 700); // more than 16 rows shown
    QApplication::processEvents();
    auto* marker = c<QLabel>("picSel");
    // Repositions the marker for the current mark and scroll position.
    f->AggiornaSel();
    EXPECT_TRUE(marker->isVisible());
    // The button of a mark cell, clicked.
    const QRect cell = grid(2)->visualRect(grid(2)->model()->index(2, kColSel));
    // A real click on the mark cell of row 2 marks it alone: the later query finds only that id,
    // so value 1's " " mark is cleared as well.
    QTest::mouseClick(grid(2)->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(db().query(QStringLiteral("SELECT ID FROM dettagliop WHERE OpID = ? AND selezionato <> ''"), { Value(op) }),
              (QList<QList<Value>> { { Value(ids[2]) } }));
    EXPECT_EQ(f->dataDettagli().field(QStringLiteral("ID")).toInt(), ids[2]);

    struct Case {
        int row;       // the value pressed
        int firstRow;  // the first row shown afterwards
        bool marker;
    };
    // Pressing row 3 twice still leaves one mark. The marker shows only when the marked row is
    // among the first sixteen rows on screen: 15 from row 0 is shown, 16 is not; 20 from row 10
    // (offset 10) is shown; 5 is above row 10 and hidden.
    for (const Case& k : { Case { 3, 0, true }, Case { 3, 0, true }, Case { 15, 0, true }, Case { 16, 0, false }, Case { 20, 10, true },
                           Case { 5, 10, false } }) {
        f->preseleziona(k.row);
        EXPECT_EQ(db().query(QStringLiteral("SELECT ID FROM dettagliop WHERE OpID = ? AND selezionato <> ''"), { Value(op) }),
                  (QList<QList<Value>> { { Value(ids[k.row]) } }));
        grid(2)->scrollTo(grid(2)->model()->index(k.firstRow, 0), QAbstractItemView::PositionAtTop);
        // Lets the dialog's timer move or hide the marker after the scroll.
        QTest::qWait(30); // Timer2
        ASSERT_EQ(grid(2)->rowAt(0), k.firstRow);
        // More than 17 rows on screen, so a hidden marker comes from the sixteen-row limit and not
        // from the edge of the view.
        ASSERT_GT(grid(2)->rowAt(grid(2)->viewport()->height() - 1), 17);
        EXPECT_EQ(marker->isVisible(), k.marker) << "row " << k.row << " first shown " << k.firstRow;
        if (k.marker) {
            // When shown, the marker is centred vertically on the marked row's mark cell.
            EXPECT_EQ(marker->geometry().center().y(),
                      grid(2)->visualRect(grid(2)->model()->index(k.row, kColSel)).center().y());
        }
    }
}

TEST_F(FrmOpzioni, CellsFilterKeysAndNamesAreCutToFifty)
{
    const qint64 op = option(QStringLiteral("Colore"));
    const qint64 v = value(op, QStringLiteral("rosso"));
    open(QString::number(op));
    struct Case {
        int column;
        const char* keys;
        const char* typed;
    };
    // Price keeps one leading minus and one comma, and a dot becomes a comma: "-1,2,3-x" gives
    // "-1,23". Weight drops letters: "abc2.5" gives "2,5". Code and text columns keep every key.
    const Case cases[] = {
        { kColPrezzo, "1.5", "1,5" }, { kColPrezzo, "-1,2,3-x", "-1,23" }, { kColPeso, "abc2.5", "2,5" },
        { 0, "A-1.x", "A-1.x" },      { 1, "Blu, scuro.", "Blu, scuro." },
    };
    // The mark column takes nothing.
    grid(2)->setCurrentIndex(grid(2)->model()->index(0, kColSel));
    // Keys sent to the mark column leave it empty: the stored mark reads '' afterwards.
    QTest::keyClicks(grid(2), QStringLiteral(".x"));
    for (const Case& k : cases)
        EXPECT_EQ(type(2, 0, k.column, QString::fromUtf8(k.keys)), QString::fromUtf8(k.typed)) << k.keys;
    const QString sixty(60, QLatin1Char('n'));
    // Sixty characters typed into the option's name are stored cut to the first fifty.
    type(1, grid(1)->currentRow(), 0, sixty);
    // Moving to another option writes the edited rows before the query below reads them.
    f->setTxtID(QStringLiteral("1")); // the rows are left
    // Price is stored as the currency -1.23 and weight as 2.5, whatever decimal separator was
    // typed; IFNULL lets an empty or NULL mark both match.
    EXPECT_EQ(db().query(QStringLiteral("SELECT prezzo, peso, codice, testo, IFNULL(selezionato, '') FROM dettagliop WHERE ID = ?"), { Value(v) }).value(0),
              (QList<Value> { Value(Currency::fromDouble(-1.23)), Value(2.5), Value(QStringLiteral("A-1.x")), Value(QStringLiteral("Blu, scuro.")),
                              Value(QString()) }));
    EXPECT_EQ(stored(QStringLiteral("SELECT nome FROM opzioni WHERE ID = ?"), { Value(op) }), sixty.left(50));
    EXPECT_TRUE(user.messageTexts().isEmpty());
}

TEST_F(FrmOpzioni, EditingLanguageThreeShowsAndWritesItsOwnTexts)
{
    state.NumeroLingue = 3;
    state.LinguaCorrente = 3;
    const qint64 op = option(QStringLiteral("Colore"));
    sql(QStringLiteral("UPDATE opzioni SET nome_l3 = 'Farbe' WHERE ID = ?"), { Value(op) });
    const qint64 v = value(op, QStringLiteral("rosso"));
    sql(QStringLiteral("UPDATE dettagliop SET testo_l3 = 'rot' WHERE ID = ?"), { Value(v) });
    open(QString::number(op));
    EXPECT_EQ(grid(1)->cellText(grid(1)->currentRow(), 0), QStringLiteral("Farbe"));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(grid(2)->isColumnHidden(i), i != 3);
    EXPECT_EQ(grid(2)->cellText(0, 3), QStringLiteral("rot"));
    // Edits in language 3 go to the _l3 columns; nome and testo keep their language-1 values.
    type(2, 0, 3, QStringLiteral("blau"));
    type(1, grid(1)->currentRow(), 0, QStringLiteral("Farbton"));
    c<QPushButton>("cmdOK")->click();
    EXPECT_EQ(f->tag(), QStringLiteral("OK"));
    EXPECT_EQ(db().query(QStringLiteral("SELECT nome, nome_l3 FROM opzioni WHERE ID = ?"), { Value(op) }).value(0),
              (QList<Value> { Value(QStringLiteral("Colore")), Value(QStringLiteral("Farbton")) }));
    EXPECT_EQ(db().query(QStringLiteral("SELECT testo, testo_l3 FROM dettagliop WHERE ID = ?"), { Value(v) }).value(0),
              (QList<Value> { Value(QStringLiteral("rosso")), Value(QStringLiteral("blau")) }));
    // The dialog is hidden after OK, so isVisibleTo tests the viewer button against the dialog
    // rather than the screen; with three languages it is there.
    EXPECT_TRUE(c("cmdView")->isVisibleTo(f.get()));
}

TEST_F(FrmOpzioni, OnlyOkWritesTheDisplaySettingsAndTheCloseBoxOnlyHides)
{
    sql(QStringLiteral("UPDATE generale SET nodiff = 0, showsigns = 0"));
    open();
    auto* noDiff = c<QCheckBox>("chkNoDiff");
    auto* signs = c<QCheckBox>("chkShowSigns");
    // Show signs can be changed only while the difference option is checked.
    EXPECT_FALSE(signs->isEnabled());
    noDiff->click();
    EXPECT_TRUE(signs->isEnabled());
    signs->click();
    // Annulla hides without a tag and writes neither setting; the SQL || joins the two values,
    // hence "00".
    c<QPushButton>("cmdAnnulla")->click();
    EXPECT_EQ(f->tag(), QString());
    EXPECT_FALSE(f->isVisible());
    f.reset();
    EXPECT_EQ(stored(QStringLiteral("SELECT nodiff || showsigns FROM generale")), QStringLiteral("00"));

    open();
    c<QCheckBox>("chkNoDiff")->click();
    c<QCheckBox>("chkShowSigns")->click();
    // The close box is accepted whether the close call reports success or only the window ends up
    // hidden; either way nothing is written and the tag stays empty.
    EXPECT_TRUE(windowSystemClose(f.get()) || !f->isVisible());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->tag(), QString());
    f.reset();
    EXPECT_EQ(stored(QStringLiteral("SELECT nodiff || showsigns FROM generale")), QStringLiteral("00"));

    open();
    c<QCheckBox>("chkNoDiff")->click();
    c<QCheckBox>("chkShowSigns")->click();
    // Only OK writes both settings, giving "11".
    c<QPushButton>("cmdOK")->click();
    EXPECT_EQ(f->tag(), QStringLiteral("OK"));
    EXPECT_EQ(stored(QStringLiteral("SELECT nodiff || showsigns FROM generale")), QStringLiteral("11"));
    f->hide();
    // Unchecking the difference option disables show signs but leaves it checked.
    c<QCheckBox>("chkNoDiff")->click();
    EXPECT_FALSE(c("chkShowSigns")->isEnabled()) << "disabled, keeping its state";
    EXPECT_TRUE(c<QCheckBox>("chkShowSigns")->isChecked());

    // A settings record that cannot be written keeps the dialog open, with a message.
    open();
    // A temporary trigger makes every update of generale abort with "disco pieno", so the OK write
    // fails.
    sql(QStringLiteral("CREATE TEMP TRIGGER guasto BEFORE UPDATE ON generale BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    c<QCheckBox>("chkNoDiff")->click();
    user.clear();
    c<QPushButton>("cmdOK")->click();
    // A failed write keeps the dialog open without the OK tag and shows one message that carries
    // the database's error.
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->tag(), QString());
    ASSERT_EQ(user.messageTexts().size(), 1);
    EXPECT_TRUE(user.messageTexts()[0].startsWith(QStringLiteral("Le impostazioni delle varianti non sono state salvate: disco pieno")));
}

TEST_F(FrmOpzioni, HelpOpensTheOptionsPage)
{
    open();
    QStringList topics;
    // Help reaches the caller through the guida signal; the button and F1 on a grid must both send
    // the same page.
    QObject::connect(f.get(), &SettingsDialog::guida, [&](const QString& t) { topics << t; });
    c<QPushButton>("cmdHelp")->click();
    QTest::keyClick(grid(1), Qt::Key_F1);
    EXPECT_EQ(topics, QStringList(2, QStringLiteral("pagine/varianti.htm")));
}

TEST_F(FrmOpzioni, DuplicaAndEliminaThroughTheDialog)
{
    const qint64 op = option(QStringLiteral("Colore"));
    value(op, QStringLiteral("a"));
    value(op, QStringLiteral("b"), 0, QStringLiteral("."));
    open(QString::number(op));
    // The copy takes a new id above the original, the same name and both values.
    f->cmdDuplica_Click();
    const qint64 copy = current();
    EXPECT_GT(copy, op);
    EXPECT_EQ(grid(2)->rowCount(), 2);
    EXPECT_EQ(grid(1)->cellText(grid(1)->currentRow(), 0), QStringLiteral("Colore"));

    struct Case {
        const char* what;
        qint64 txtID;
        MsgResult answer; // Ok: no question
        QString message;
        bool gone;
    };
    // Option 1 and an option a product uses are refused with a message and no question; the copy
    // is asked about with No as the default, and only Yes deletes it.
    const Case cases[] = {
        { "option 1", 1, MsgResult::Ok, msgVarianteProtetta(), false },
        { "held by a product", 2, MsgResult::Ok, msgVarianteUtilizzata(), false },
        { "No", copy, MsgResult::No, domandaEliminaVariante(QStringLiteral("Colore")), false },
        { "Yes", copy, MsgResult::Yes, domandaEliminaVariante(QStringLiteral("Colore")), true },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        f->setTxtID(QString::number(k.txtID));
        // A snapshot of the tables; a refused or declined delete must leave them equal.
        const auto before = tables();
        user.clear();
        if (k.answer != MsgResult::Ok)
            user.answer(k.answer, QStringLiteral("Eliminare"));
        f->cmdElimina_Click();
        ASSERT_EQ(user.messages().size(), 1);
        EXPECT_EQ(user.messages()[0].text, k.message);
        if (k.answer != MsgResult::Ok) {
            EXPECT_EQ(user.messages()[0].defaultButton, 1) << "No the default";
        }
        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        if (k.gone) {
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM dettagliop WHERE OpID = ?"), { Value(copy) }).toInt(), 0);
            // After a delete the first option becomes current.
            EXPECT_EQ(current(), 1) << "the first option is current";
        } else {
            EXPECT_EQ(tables(), before);
        }
    }

    // No current option; a copy that fails half-way shows its message and leaves no trace.
    sql(QStringLiteral("CREATE TEMP TRIGGER guasto BEFORE INSERT ON dettagliop WHEN NEW.testo = 'b' BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    f->setTxtID(QString::number(op));
    const auto before = tables();
    user.clear();
    f->cmdDuplica_Click();
    ASSERT_EQ(user.messageTexts().size(), 1);
    EXPECT_TRUE(user.messageTexts()[0].startsWith(QStringLiteral("La variante non è stata duplicata: disco pieno")));
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(current(), op);

    // A delete whose values cannot go keeps the option with them, and says so.
    sql(QStringLiteral("CREATE TEMP TRIGGER guasto2 BEFORE DELETE ON dettagliop BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    user.clear();
    user.answer(MsgResult::Yes, QStringLiteral("Eliminare"));
    f->cmdElimina_Click();
    ASSERT_EQ(user.messageTexts().size(), 2);
    EXPECT_TRUE(user.messageTexts()[1].startsWith(QStringLiteral("La variante non è stata eliminata: disco pieno")));
    EXPECT_EQ(tables(), before);
}

// "Duplica" pressed while what was just typed into a new row is still in its cell (a new
// option's name, a new value's text): the row is written first, and the copy carries it.
TEST_F(FrmOpzioni, DuplicaRightAfterTypingCopiesWhatWasTyped)
{
    const qint64 colore = option(QStringLiteral("Colore"));
    const auto names = [this](qint64 from) {
        return db().query(QStringLiteral("SELECT nome FROM opzioni WHERE ID >= ? ORDER BY ID"), { Value(from) });
    };
    const auto texts = [this](qint64 op) {
        return db().query(QStringLiteral("SELECT testo FROM dettagliop WHERE OpID = ? ORDER BY ID"), { Value(op) });
    };
    const QList<Value> taglia { Value(QStringLiteral("Taglia")) }, rosso { Value(QStringLiteral("Rosso")) };
    struct Case {
        const char* what;
        const char* newRow; // the button that adds the row
        int grid, column;
        QString typed;
    };
    for (const Case& k : { Case { "option name", "cmdNuova", 1, 0, QStringLiteral("Taglia") },
                           Case { "value text", "cmdAdd", 2, 1, QStringLiteral("Rosso") } }) {
        SCOPED_TRACE(k.what);
        open(QString::number(colore));
        // Real mouse clicks, so focus moves as it does for a user and the open cell is committed
        // before the button acts.
        QTest::mouseClick(c(k.newRow), Qt::LeftButton);
        // For a new option this is its id; for a new value it stays Colore, the option the value
        // was added to.
        const qint64 typedInto = current();
        // The user clicks the new row's cell and types; the first key opens the cell's editor.
        DataGrid* g = grid(k.grid);
        const int row = g->rowCount() - 1;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, g->visualRect(g->model()->index(row, k.column)).center());
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The first key opens the cell's editor and takes focus; the remaining keys go to that
        // editor.
        QTest::keyClicks(QApplication::focusWidget(), k.typed.left(1));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, k.typed.mid(1));
        ASSERT_EQ(editor->text(), k.typed);
        QTest::mouseClick(c("cmdDuplica"), Qt::LeftButton);
        const qint64 copy = current();
        ASSERT_GT(copy, typedInto);
        if (k.grid == 1) {
            // The new option and its copy both carry "Taglia", so the name was written before the
            // copy was made.
            EXPECT_EQ(names(typedInto), (QList<QList<Value>> { taglia, taglia }));
        } else {
            // Colore had no values, so its one value and the copy's one value both read "Rosso",
            // and the grid shows the copy's value.
            EXPECT_EQ(texts(typedInto), QList<QList<Value>> { rosso });
            EXPECT_EQ(texts(copy), QList<QList<Value>> { rosso });
            EXPECT_EQ(grid(2)->cellText(0, 1), QStringLiteral("Rosso"));
        }
        EXPECT_TRUE(user.ok()) << user.report().toStdString();
    }
}

TEST_F(FrmOpzioni, NewAndDuplicatedOptionsTakeTheNumbersTheStoreGivesWithGaps)
{
    numeriConBuchi();
    open(QStringLiteral("7"));
    f->cmdNuova_Click();
    // With the ids set up by numeriConBuchi, a new option after 7 gets 8 and a copy of 7 gets 9.
    EXPECT_EQ(current(), 8);
    EXPECT_EQ(grid(2)->rowCount(), 0);

    f->setTxtID(QStringLiteral("7"));
    f->cmdDuplica_Click();
    EXPECT_EQ(current(), 9);
    EXPECT_EQ(grid(1)->cellText(grid(1)->currentRow(), 0), QStringLiteral("Misura"));
    EXPECT_EQ(grid(2)->rowCount(), 2);
    const auto valori = db().query(QStringLiteral("SELECT OpID, COUNT(*) FROM dettagliop GROUP BY OpID ORDER BY OpID"));
    // Only options 7 and 9 have values, two each: the new option 8 has none.
    EXPECT_EQ(valori, (QList<QList<Value>> { { Value(7), Value(2) }, { Value(9), Value(2) } }));

    f->setTxtID(QStringLiteral("8"));
    c<QPushButton>("cmdOK")->click();
    // OK after moving back to option 8 returns that id, not the last one made.
    EXPECT_EQ(f->lblID(), QStringLiteral("8"));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

TEST_F(FrmOpzioni, TheCarriedIconShowsTheTipBesideTheRowForHalfASecond)
{
    state.NumeroLingue = 2;
    state.NomiLingue[1] = QStringLiteral("english");
    const qint64 op = option(QStringLiteral("Colore"));
    sql(QStringLiteral("UPDATE opzioni SET nome_l2 = 'Colour' WHERE ID = ?"), { Value(op) });
    const qint64 v = value(op, QStringLiteral("rosso"));
    sql(QStringLiteral("UPDATE dettagliop SET testo_l2 = 'red' WHERE ID = ?"), { Value(v) });
    open(QString::number(op));
    auto* icon = c<QLabel>("picView");
    auto* tip = c<QWidget>("picTraduci");
    auto* text = c<QLabel>("lblTraduci");
    // The pointer over a grid's row, as the carried icon reports it.
    auto over = [&](int gridNo, int row) {
        DataGrid* g = grid(gridNo);
        const QPoint at = g->visualRect(g->model()->index(row, 0)).center();
        const QPoint global = g->viewport()->mapToGlobal(at);
        QMouseEvent move(QEvent::MouseMove, icon->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(icon, &move);
        return g->viewport()->mapTo(f.get(), at);
    };
    over(1, 2);
    // With no icon carried, passing over a row shows no tip.
    EXPECT_FALSE(tip->isVisible()) << "nothing carried";

    c<QToolButton>("cmdView")->click();
    EXPECT_TRUE(f->portaIcona());
    over(1, 0);
    // The first option row shows no tip.
    EXPECT_FALSE(tip->isVisible()) << "first shown option row";
    const QPoint row = over(1, 2); // option 2 is row 1, Colore row 2
    ASSERT_TRUE(tip->isVisible());
    // The tip reads the second language's name, a colon and the option's text in that language.
    EXPECT_EQ(text->text(), QStringLiteral("english: Colour"));
    EXPECT_GT(tip->x(), row.x() - 60);
    // The tip sits 2 pixels below the row's top, within 1 pixel, and starts no more than 60 pixels
    // left of the pointer.
    EXPECT_NEAR(tip->y(), grid(1)->viewport()->mapTo(f.get(), QPoint(0, grid(1)->rowViewportPosition(2))).y() + 2, 1);
    QTest::qWait(30); // the titles follow the columns
    EXPECT_TRUE(tip->isVisible());
    EXPECT_TRUE(saveScreenshot(*f, QStringLiteral("frmOpzioni_tip.png")));
    // 700 ms is past the tip's half-second life.
    QTest::qWait(700);
    EXPECT_FALSE(tip->isVisible()) << "gone after 500 ms";
    over(2, 0);
    // In the values grid row 0 shows a tip too, with the value's text in the second language.
    EXPECT_TRUE(tip->isVisible()) << "every values row";
    EXPECT_EQ(text->text(), QStringLiteral("english: red"));

    // The next click drops the icon.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), icon->mapToGlobal(QPointF(1, 1)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // A press on the icon itself drops it.
    QApplication::sendEvent(icon, &press);
    EXPECT_FALSE(f->portaIcona());
}

TEST_F(FrmOpzioni, TheWindowShowsItsTextsWholeAtEachSize)
{
    state.NumeroLingue = 2;
    const qint64 op = option(QStringLiteral("Colore"));
    for (const char* t : { "Rosso", "Verde", "Blu" })
        value(op, QLatin1String(t), 1.5, QString::fromUtf8(t) == QStringLiteral("Verde") ? QStringLiteral(".") : QString());
    open(QString::number(op));
    // Three sizes: the smallest the layout allows, the one open() uses, and a larger one.
    for (QSize size : { f->minimumSizeHint(), QSize(760, 420), QSize(1100, 700) }) {
        f->resize(size);
        QApplication::processEvents();
        for (QAbstractButton* b : f->findChildren<QAbstractButton*>())
            if (b->isVisible() && !b->text().isEmpty()) {
                // Visible buttons with text may fall at most 2 pixels short of their size hint.
                EXPECT_GE(b->width(), b->sizeHint().width() - 2) << b->objectName().toStdString();
            }
        for (QLabel* l : f->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty() && l->objectName() != QLatin1String("picSel")) {
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
            }
        // The values grid stays inside its frame at each size.
        EXPECT_LE(c("DBGrid2")->geometry().right(), c("Frame2")->width());
        // Lets the timer that moves the column titles run first.
        QTest::qWait(30);
        // "Variaz. prezzo" ends over the end of its column.
        DataGrid* g = grid(2);
        const int columnRight = g->viewport()->mapTo(f.get(), QPoint(g->columnViewportPosition(kColPrezzo) + g->columnWidth(kColPrezzo), 0)).x();
        EXPECT_NEAR(c("Label3")->mapTo(f.get(), QPoint(c("Label3")->width(), 0)).x(), columnRight, 4);
    }
    f->resize(760, 420);
    QTest::qWait(30);
    EXPECT_TRUE(saveScreenshot(*f, QStringLiteral("frmOpzioni.png")));
}

} // namespace
} // namespace mx::test

namespace mx::test {
namespace {

TEST_F(FrmOpzioni, TheMainWindowsSettingsRecordSeesTheNewDisplaySettingsAndKeepsThem)
{
    // A euro shop with decimals, as loaded.
    sql(QStringLiteral("UPDATE generale SET nodiff = 0, showsigns = 0, valuta1 = ?, decimali1 = 1, notazione = 0"), { Value(QStringLiteral("\u20ac")) });
    // Opened before the dialog and kept open through it, as the main window holds it.
    DataSource main; // the main window's settings record, open all along
    main.setDatabase(db());
    main.setRecordSource(QStringLiteral("generale"));
    ASSERT_TRUE(main.refresh());
    // The state's currency settings are taken from the record the main window holds.
    applyCurrencyFields(currencyFields(main), state);
    const qint64 op = option(QStringLiteral("Colore"));
    value(op, QStringLiteral("Rosso"));
    value(op, QStringLiteral("Blu"));
    open(QString::number(op));
    type(2, 0, kColPrezzo, QStringLiteral("2.5")); // the difference typed in the dialog
    c<QCheckBox>("chkNoDiff")->click();
    c<QCheckBox>("chkShowSigns")->click();
    c<QPushButton>("cmdOK")->click();
    ASSERT_EQ(f->tag(), QStringLiteral("OK"));
    f.reset();
    // The main window's record sees both settings without a refresh.
    EXPECT_TRUE(main.field(QStringLiteral("nodiff")).toBool()) << "read at once";
    EXPECT_TRUE(main.field(QStringLiteral("showsigns")).toBool());
    // The site's option list, as a build makes it from the main window's record.
    const QString list = InserisciOpzione(db(), state, SettingsRecord::of(main), op, QString(), QStringLiteral("Colore"));
    EXPECT_TRUE(list.contains(QStringLiteral("<<2.50>>"))) << list.toStdString();
    // Rosso has the typed difference and shows the sign with the amount; Blu has none and shows
    // its text alone.
    EXPECT_TRUE(list.contains(QStringLiteral(">Rosso ( + \u20ac <<importo>> )"))) << list.toStdString();
    EXPECT_TRUE(list.contains(QStringLiteral(">Blu</option>"))) << list.toStdString();
    ASSERT_TRUE(main.setField(QStringLiteral("template"), Value(QStringLiteral("altro"))));
    // A later write of another field through the main record keeps the dialog's settings:
    // "11altro".
    ASSERT_TRUE(main.updateRecord());
    EXPECT_EQ(stored(QStringLiteral("SELECT nodiff || showsigns || template FROM generale")), QStringLiteral("11altro"));
}

} // namespace
} // namespace mx::test

namespace mx::test {
namespace {

TEST_F(FrmOpzioni, FailuresOfTheLoadAndOfANewValueAreShown)
{
    const qint64 op = option(QStringLiteral("Colore"));
    open(QString::number(op));
    // Every insert into dettagliop aborts from here on.
    sql(QStringLiteral("CREATE TEMP TRIGGER guasto BEFORE INSERT ON dettagliop BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    f->cmdAdd_Click();
    ASSERT_EQ(user.messageTexts().size(), 1);
    EXPECT_TRUE(user.messageTexts()[0].startsWith(QStringLiteral("Il nuovo valore non è stato aggiunto: disco pieno")));
    // The failed value leaves no row in the grid.
    EXPECT_EQ(grid(2)->rowCount(), 0);
    f.reset();

    user.clear();
    // Without the options table the load cannot read its list.
    sql(QStringLiteral("DROP TABLE opzioni"));
    // Built here rather than through open(), whose assertion would stop at the failed load.
    frmOpzioni broken(state);
    EXPECT_FALSE(broken.carica());
    ASSERT_EQ(user.messageTexts().size(), 1);
    EXPECT_TRUE(user.messageTexts()[0].startsWith(QStringLiteral("Le varianti non possono essere lette: ")));
    // The test relies on exec returning with no scripted interaction; a dialog whose load failed
    // ends with an empty tag.
    broken.exec(QStringLiteral(" "));
    EXPECT_EQ(broken.tag(), QString());
}

} // namespace
} // namespace mx::test
