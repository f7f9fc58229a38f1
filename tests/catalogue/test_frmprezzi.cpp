// The windows of the bulk changes offscreen, through the scripted user interface: the
// language replication, the price-list replication and the price variation.
#include "catalogue/prezzi.h"
#include "catalogue/ui/frmreplica.h"
#include "catalogue/ui/frmreplicalistini.h"
#include "catalogue/ui/frmvariaprezzi.h"
#include "demoshop.h"
#include "platform/pump.h"
#include "platform/scripted_interaction.h"
#include "shop/shopstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace mx;

namespace {

// Looks the control up by object name among all descendants and throws when it is absent, so a
// renamed or missing control fails the test with its name instead of a null pointer dereference.
template <class T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QLatin1String(name));
    if (!c)
        throw std::runtime_error(std::string("no control ") + name);
    return c;
}

// A click where the user clicks: on a check box or option button its indicator at the left.
void click(QWidget& w, const char* name)
{
    QAbstractButton* b = child<QAbstractButton>(w, name);
    const bool indicator = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
    // A default QPoint makes QTest click the centre of the widget; check boxes and option buttons
    // get x = 6 at half their height instead, so the click lands on the indicator however wide the
    // box and its caption are.
    QTest::mouseClick(b, Qt::LeftButton, {}, indicator ? QPoint(6, b->height() / 2) : QPoint());
}

// Each Replica test gets the demo database shared with the shop state, three named languages out
// of four name slots, language 2 as the editing language, and the titles of languages 2 and 3
// emptied.
class Replica : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.DatabaseNegozio = std::make_shared<Database>(s.db);
        state.NomiLingue = { QStringLiteral("italiano"), QStringLiteral("inglese"), QStringLiteral("francese"), QString() };
        state.NumeroLingue = 3;
        state.LinguaCorrente = 2;
        // With these columns NULL, a title found there later can only have come from the copy.
        s.run(QStringLiteral("UPDATE articoli SET titolo_l2 = NULL, titolo_l3 = NULL"));
    }
    // Declared before state, so it is destroyed after state, which holds a Database built from
    // s.db.
    test::DemoDb s;
    ShopState state;
    // answer() queues the reply to the next question, optionally tied to its text; lastMessage()
    // returns the last message shown; each test that checks ok() prints report() when it fails.
    ScriptedInteraction user;
    QList<int> lingue; // the languages the main window was asked to show again
};

// The destination box offers the languages other than the source: with NumeroLingue 3 and source 1
// that is languages 2 and 3, hence two entries.
TEST_F(Replica, OpensOnLanguageOneIntoTwoAndKeepsOrDropsTheDestination)
{
    frmReplica f(state, [&](int l) { lingue << l; });
    f.show();
    auto* origine = child<QComboBox>(f, "cboOrigine");
    auto* destinazione = child<QComboBox>(f, "cboDestinazione");
    EXPECT_EQ(origine->currentText(), QStringLiteral("Lingua 1 (italiano)"));
    EXPECT_EQ(destinazione->currentText(), QStringLiteral("Lingua 2 (inglese)"));
    EXPECT_EQ(destinazione->count(), 2);
    for (const char* box : { "chkCopy_0", "chkCopy_1", "chkCopy_2", "chkCopy_3" })
        EXPECT_TRUE(child<QCheckBox>(f, box)->isChecked()) << box;
    EXPECT_TRUE(child<QRadioButton>(f, "optCopy_0")->isChecked());
    EXPECT_FALSE(child<QProgressBar>(f, "barProg")->isVisible());

    destinazione->setCurrentIndex(1); // language 3
    // Source 2 differs from the chosen destination 3, so the destination survives the rebuilt
    // list.
    origine->setCurrentIndex(1);      // source 2: destination 3 kept
    EXPECT_EQ(destinazione->currentData().toInt(), 3);
    // Source 3 equals the destination, so the list becomes languages 1 and 2 and the selection
    // falls back to its first entry, language 1.
    origine->setCurrentIndex(2); // source 3 takes the destination's language: the first entry
    EXPECT_EQ(destinazione->currentData().toInt(), 1);
    EXPECT_EQ(destinazione->itemText(1), QStringLiteral("Lingua 2 (inglese)"));
}

// The first OK has nothing selected and must be refused with the window left open; the second OK
// has one box checked, is confirmed with No, and must close the window while articoli stays byte
// for byte as dumped.
TEST_F(Replica, RefusalsAndNoWriteNothing)
{
    frmReplica f(state, [&](int l) { lingue << l; });
    f.show();
    for (const char* box : { "chkCopy_0", "chkCopy_1", "chkCopy_2", "chkCopy_3" })
        click(f, box);
    click(f, "cmdOK");
    EXPECT_EQ(user.lastMessage().text, QStringLiteral("E' necessario selezionare le informazioni da replicare"));
    EXPECT_TRUE(f.isVisible());

    click(f, "chkCopy_2");
    const QString prima = s.dump(QStringLiteral("articoli"));
    user.answer(MsgResult::No, QStringLiteral("Procedere con la replica?"));
    click(f, "cmdOK");
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(s.dump(QStringLiteral("articoli")), prima);
    EXPECT_TRUE(user.ok()) << qPrintable(user.report());
}

// Destination index 0 is language 2, the editing language set in SetUp, so the callback must
// receive 2; index 1 is language 3, which must not trigger it.
TEST_F(Replica, ACopyIntoTheEditingLanguageShowsItAgain)
{
    struct Case { int destinationIndex; int destination; QList<int> shown; };
    for (const Case& c : { Case { 0, 2, { 2 } }, Case { 1, 3, {} } }) {
        // lingue is a fixture member and collects across windows, so each case starts it empty.
        lingue.clear();
        frmReplica f(state, [&](int l) { lingue << l; });
        f.show();
        child<QComboBox>(f, "cboDestinazione")->setCurrentIndex(c.destinationIndex);
        user.answer(MsgResult::Yes);
        click(f, "cmdOK");
        EXPECT_FALSE(f.isVisible());
        // As std::vector: QList's == of two empty lists passes a null pointer to memcmp.
        EXPECT_EQ(std::vector<int>(lingue.begin(), lingue.end()), std::vector<int>(c.shown.begin(), c.shown.end()))
            << c.destination;
        const QString column = c.destination == 2 ? QStringLiteral("titolo_l2") : QStringLiteral("titolo_l3");
        // The source stays on language 1, so product 1's language-1 title must now sit in the
        // destination column.
        EXPECT_EQ(s.get(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM articoli WHERE ID = 1")).toString(),
                  QStringLiteral("Felpa con cappuccio"));
        // The bar is read after the window has closed, so this is its value at the end of the
        // copy.
        const int bar = child<QProgressBar>(f, "barProg")->value();
        EXPECT_GE(bar, 9999);
        EXPECT_LE(bar, 10000);
    }
    EXPECT_TRUE(user.ok()) << qPrintable(user.report());
}

// Six tables are dumped before the copy and compared afterwards, so a close pressed mid-copy must
// leave every one of them as it was and request no redisplay.
TEST_F(Replica, AClosePressedDuringTheCopyLeavesEveryRow)
{
    QMap<QString, QString> prima;
    for (const char* t : { "generale", "pagamento", "categorie", "articoli", "opzioni", "dettagliop" })
        prima[QLatin1String(t)] = s.dump(QLatin1String(t));
    frmReplica f(state, [&](int l) { lingue << l; });
    f.show();
    click(f, "optCopy_1");
    int checkpoints = 0;
    bool disabled = false;
    // The hook runs at each pump checkpoint reached while the copy runs inside the OK click; on
    // the sixth it records whether OK and the source box are disabled, then presses close.
    setPumpHook([&] {
        if (++checkpoints == 6) {
            disabled = !child<QPushButton>(f, "cmdOK")->isEnabled() && !child<QComboBox>(f, "cboOrigine")->isEnabled();
            click(f, "cmdAnnulla");
        }
    });
    user.answer(MsgResult::Yes);
    click(f, "cmdOK");
    // The hook captures this test's locals by reference, so it is cleared before they go out of
    // scope.
    setPumpHook({});
    EXPECT_TRUE(disabled) << "the choices wait while the copy runs";
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(lingue.isEmpty());
    for (auto it = prima.cbegin(); it != prima.cend(); ++it)
        EXPECT_EQ(s.dump(it.key()), it.value()) << qPrintable(it.key());
}

// aggiornamenti counts the calls a window makes to its callback, so a test can tell whether the
// main window was asked to refresh.
class FinestreListini : public ::testing::Test {
protected:
    test::DemoDb s;
    ScriptedInteraction user;
    int aggiornamenti = 0;
};

// OK is enabled only while some destination box is checked. Choosing a source list disables and
// unchecks that list's own destination box. The box is enabled again once the source moves away,
// but it stays unchecked.
TEST_F(FinestreListini, DestinationBoxesAndTheSourceList)
{
    frmReplicaListini f(s.db, [&] { ++aggiornamenti; });
    f.show();
    auto* ok = child<QPushButton>(f, "cmdOK");
    EXPECT_FALSE(ok->isEnabled());
    click(f, "chkListino_2");
    EXPECT_TRUE(ok->isEnabled());
    click(f, "chkListino_2");
    EXPECT_FALSE(ok->isEnabled());

    click(f, "chkListino_2");
    // chkListino_N is list N+1, so list 3 disables chkListino_2; its check is dropped, which
    // leaves no destination, and OK goes disabled.
    child<QComboBox>(f, "cboListino")->setCurrentIndex(2); // list 3
    EXPECT_FALSE(child<QCheckBox>(f, "chkListino_2")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(f, "chkListino_2")->isChecked());
    EXPECT_FALSE(ok->isEnabled());
    // Moving the source to list 5 frees chkListino_2 and takes chkListino_4.
    child<QComboBox>(f, "cboListino")->setCurrentIndex(4); // list 5
    EXPECT_TRUE(child<QCheckBox>(f, "chkListino_2")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(f, "chkListino_2")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(f, "chkListino_4")->isEnabled());
}

TEST_F(FinestreListini, PercentageTypedAndRefused)
{
    frmReplicaListini f(s.db, [&] { ++aggiornamenti; });
    f.show();
    QLineEdit* line = child<QComboBox>(f, "cboVariazione")->lineEdit();
    EXPECT_EQ(line->text(), QStringLiteral("0"));
    line->clear();
    // Traced key by key: "1" is kept, "." becomes ",", the second "." is dropped, "5" and "5" are
    // kept, "x" is dropped, and the trailing "-" is dropped, which leaves "1,55".
    QTest::keyClicks(line, QStringLiteral("1.5.5x-"));
    EXPECT_EQ(line->text(), QStringLiteral("1,55"));
    // A sign is accepted only at the start, so the cursor is moved there first.
    line->setCursorPosition(0);
    QTest::keyClicks(line, QStringLiteral("-"));
    EXPECT_EQ(line->text(), QStringLiteral("-1,55"));

    // A destination is checked so that OK gets past its enabling and reaches the validation.
    click(f, "chkListino_1");
    const QString prima = s.dump(QStringLiteral("articoli"));
    struct Case { const char* text; const char* message; };
    // These texts are set directly rather than typed. The range -100..+100 rejects 150, -100,5 and
    // the non-number; 10 passes and reaches the next check, the missing source list, which shows
    // that the percentage is checked first.
    const Case cases[] = {
        { "150", "Percentuale non valida (deve essere compresa tra -100 e +100)" },
        { "-100,5", "Percentuale non valida (deve essere compresa tra -100 e +100)" },
        { "abc", "Percentuale non valida (deve essere compresa tra -100 e +100)" },
        { "10", "Selezionare il listino di origine" },
    };
    for (const Case& c : cases) {
        child<QComboBox>(f, "cboVariazione")->setEditText(QLatin1String(c.text));
        click(f, "cmdOK");
        EXPECT_EQ(user.lastMessage().text, QString::fromUtf8(c.message)) << c.text;
        EXPECT_TRUE(f.isVisible()) << c.text;
    }
    // The refused attempts must neither write nor call the refresh callback.
    EXPECT_EQ(s.dump(QStringLiteral("articoli")), prima);
    EXPECT_EQ(aggiornamenti, 0);
}

// Keys go where a user's keys go: to the dialog's focus widget, the focused combo box, which
// hands them on to its edit line itself.
template <class Dialog>
void digitaNellaVariazione(Dialog& f, const QString& keys)
{
    auto* box = child<QComboBox>(f, "cboVariazione");
    box->setFocus(Qt::TabFocusReason);
    // The edit text is emptied, so the keys start from nothing rather than from the initial "0".
    box->clearEditText();
    // Typing is sent only once focus has really moved. Being an ASSERT inside a void helper, a
    // failure ends this helper, not the calling test.
    ASSERT_EQ(f.focusWidget(), box);
    QTest::keyClicks(f.focusWidget(), keys);
}

// Both windows must filter the same keys the same way. The variation window is then run for real
// to show that "." is read as the decimal comma.
TEST_F(FinestreListini, PercentageKeysThroughTheFocusedBoxInBothWindows)
{
    const struct { const char* keys; const char* shown; } cases[] = {
        { "1.5", "1,5" },   // "." is the decimal comma, never a thousands mark
        { "2-", "2" },      // a sign only at the start
        { "-5", "-5" },     // no completion from the list ("-50")
        { "+-5", "+5" },    // one sign
        { "1.5.5x", "1,55" },
    };
    for (const auto& c : cases) {
        frmReplicaListini r(s.db, [&] { ++aggiornamenti; });
        r.show();
        digitaNellaVariazione(r, QLatin1String(c.keys));
        EXPECT_EQ(child<QComboBox>(r, "cboVariazione")->currentText(), QLatin1String(c.shown)) << "replica " << c.keys;
        // The arguments are the department code and the list number counted from 1, here list 1.
        frmVariaPrezzi v(s.db, QStringLiteral("cat002"), 1, [&] { ++aggiornamenti; });
        v.show();
        digitaNellaVariazione(v, QLatin1String(c.keys));
        EXPECT_EQ(child<QComboBox>(v, "cboVariazione")->currentText(), QLatin1String(c.shown)) << "variazione " << c.keys;
    }

    // "1.5" typed changes the prices by 1,5 %, not by 15 %: 19,90 becomes 20,20.
    frmVariaPrezzi v(s.db, QStringLiteral("cat002"), 1, [&] { ++aggiornamenti; });
    v.show();
    digitaNellaVariazione(v, QStringLiteral("1.5"));
    click(v, "cmdOK");
    EXPECT_FALSE(v.isVisible());
    // 19,90 × 1,015 = 20,1985, and the stored price must equal 20,20.
    EXPECT_EQ(s.get(QStringLiteral("SELECT prezzo FROM articoli WHERE ID = 2")), Value(Currency::fromDouble(20.20)));
    EXPECT_TRUE(user.ok()) << qPrintable(user.report());
}

// Copying list 1 into list 10 with +10 % and the variants box checked: list 10's columns carry the
// suffix 9, so product 2's prezzo9 becomes 19,90 × 1,10 = 21,89 and its option slot opzione1_9
// takes the value 2.
TEST_F(FinestreListini, ListOneIntoTenWithVariantsThenTheMainWindowFollows)
{
    frmReplicaListini f(s.db, [&] { ++aggiornamenti; });
    f.show();
    child<QComboBox>(f, "cboListino")->setCurrentIndex(0);
    click(f, "chkListino_9");
    click(f, "chkVarianti");
    child<QComboBox>(f, "cboVariazione")->setEditText(QStringLiteral("+10"));
    click(f, "cmdOK");
    EXPECT_FALSE(f.isVisible());
    // Exactly one refresh request follows a successful copy.
    EXPECT_EQ(aggiornamenti, 1);
    EXPECT_EQ(s.get(QStringLiteral("SELECT opzione1_9 FROM articoli WHERE ID = 2")), Value(2));
    EXPECT_EQ(s.get(QStringLiteral("SELECT prezzo9 FROM articoli WHERE ID = 2")), Value(Currency::fromDouble(21.89)));
    EXPECT_TRUE(user.ok()) << qPrintable(user.report());
}

// For an empty code and for "###" the department choice is disabled and optEstensione_1 is
// selected; for "cat002" it is enabled and optEstensione_1 is not selected. In every case list 4
// arrives as chkListino_3, the only box checked. The windows are never shown here.
TEST_F(FinestreListini, VariationOpensOnTheDepartmentAndTheListShown)
{
    struct Case { const char* reparto; bool soloReparto; };
    for (const Case& c : { Case { "", false }, Case { "###", false }, Case { "cat002", true } }) {
        frmVariaPrezzi f(s.db, QLatin1String(c.reparto), 4, [&] { ++aggiornamenti; });
        EXPECT_EQ(child<QRadioButton>(f, "optEstensione_0")->isEnabled(), c.soloReparto) << c.reparto;
        EXPECT_EQ(child<QRadioButton>(f, "optEstensione_1")->isChecked(), !c.soloReparto) << c.reparto;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(child<QCheckBox>(f, QStringLiteral("chkListino_%1").arg(i).toLatin1().constData())->isChecked(), i == 3);
    }
}

TEST_F(FinestreListini, VariationAsksAboutSharedVariantsAndNoChangesNothing)
{
    // Giving product 1 option group 2 makes a variant group of cat002 shared with another
    // department, which triggers the question.
    s.run(QStringLiteral("UPDATE articoli SET opzione1 = 2 WHERE ID = 1")); // cat001 uses option 2 too
    const QString prodotti = s.dump(QStringLiteral("articoli"));
    const QString valori = s.dump(QStringLiteral("dettagliop"));
    {
        frmVariaPrezzi f(s.db, QStringLiteral("cat002"), 1, [&] { ++aggiornamenti; });
        f.show();
        click(f, "chkVarianti");
        child<QComboBox>(f, "cboVariazione")->setEditText(QStringLiteral("+10"));
        user.answer(MsgResult::No, QStringLiteral("- alcune varianti del reparto selezionato sono presenti anche in altri reparti"));
        click(f, "cmdOK");
        EXPECT_FALSE(f.isVisible());
    }
    // After No, both tables must match the dumps taken before either window opened.
    EXPECT_EQ(s.dump(QStringLiteral("articoli")), prodotti);
    EXPECT_EQ(s.dump(QStringLiteral("dettagliop")), valori);
    {
        frmVariaPrezzi f(s.db, QStringLiteral("cat002"), 1, [&] { ++aggiornamenti; });
        f.show();
        click(f, "chkVarianti");
        child<QComboBox>(f, "cboVariazione")->setEditText(QStringLiteral("+10"));
        user.answer(MsgResult::Yes);
        click(f, "cmdOK");
    }
    // After Yes: 19,90 + 10 % = 21,89 for cat002's product, while product 1, although it shares
    // the group, keeps 39,90.
    EXPECT_EQ(s.get(QStringLiteral("SELECT prezzo FROM articoli WHERE ID = 2")), Value(Currency::fromDouble(21.89)));
    EXPECT_EQ(s.get(QStringLiteral("SELECT prezzo FROM articoli WHERE ID = 1")), Value(Currency::fromDouble(39.90)))
        << "another department's product";
    EXPECT_EQ(s.get(QStringLiteral("SELECT prezzo FROM dettagliop WHERE ID = 4")), Value(Currency::fromDouble(2.2)));
    // Only the confirmed run counts, so the callback fires once in all.
    EXPECT_EQ(aggiornamenti, 1);
    EXPECT_TRUE(user.ok()) << qPrintable(user.report());
}

TEST_F(FinestreListini, AVariationThatFailsSaysSoAndChangesNothing)
{
    // Under a new name the variants table cannot be found, so the run fails at the variants.
    s.run(QStringLiteral("ALTER TABLE dettagliop RENAME TO altro"));
    const QString prodotti = s.dump(QStringLiteral("articoli"));
    frmVariaPrezzi f(s.db, QStringLiteral("cat002"), 1, [&] { ++aggiornamenti; });
    f.show();
    click(f, "chkVarianti");
    child<QComboBox>(f, "cboVariazione")->setEditText(QStringLiteral("+10"));
    click(f, "cmdOK");
    EXPECT_TRUE(user.lastMessage().text.startsWith(QStringLiteral("Variazione dei prezzi non eseguita: nessun prezzo è stato modificato.")))
        << qPrintable(user.lastMessage().text);
    // articoli must match its dump as well, so a failure in the variants leaves the product prices
    // unchanged too.
    EXPECT_EQ(s.dump(QStringLiteral("articoli")), prodotti);
}

} // namespace

namespace {

// Fails the test, naming the file, when the screenshot cannot be saved.
void saveScreenshot(QWidget& w, const QString& name) { EXPECT_TRUE(test::saveScreenshot(w, name)) << qPrintable(name); }

// Fails unless test::cutControls returns an empty list, with the window's object name in the
// message.
void expectNothingCut(QWidget& w) { EXPECT_EQ(test::cutControls(&w), QStringList()) << qPrintable(w.objectName()); }

TEST_F(Replica, TheWindowsShowTheirTextsWholeAlsoWithTheProgress)
{
    frmReplica f(state, [](int) { });
    f.show();
    // Events are processed so that showing and layout are done before anything is measured or
    // captured.
    QApplication::processEvents();
    expectNothingCut(f);
    saveScreenshot(f, QStringLiteral("frmReplica.png"));
    int checkpoints = 0;
    setPumpHook([&] {
        // The eighth checkpoint falls inside the copy, so the bar must be visible and the layout
        // is checked with it shown.
        if (++checkpoints == 8) {
            expectNothingCut(f);
            EXPECT_TRUE(child<QProgressBar>(f, "barProg")->isVisible());
            saveScreenshot(f, QStringLiteral("frmReplica_progresso.png"));
        }
    });
    user.answer(MsgResult::Yes);
    click(f, "cmdOK");
    setPumpHook({});

    // The other two windows open on a fresh demo database, apart from the one the copy has just
    // written.
    test::DemoDb shop;
    frmReplicaListini l(shop.db, [] { });
    l.show();
    QApplication::processEvents();
    expectNothingCut(l);
    saveScreenshot(l, QStringLiteral("frmReplicaListini.png"));
    frmVariaPrezzi v(shop.db, QStringLiteral("cat002"), 2, [] { });
    v.show();
    QApplication::processEvents();
    expectNothingCut(v);
    saveScreenshot(v, QStringLiteral("frmVariaPrezzi.png"));
}

} // namespace
