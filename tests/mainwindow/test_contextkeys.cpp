// Command enablement: every context key switches its button together with its menu entries.
#include "mainwindow/contextkeys.h"
#include "mainwindow/mainwindow_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QTabBar>
#include <QRegularExpression>

namespace mx::test {

namespace {

struct KeyCase {
    const char* key;
    QStringList controls; // "txtPrezzo*" stands for every member of the array
    const char* parent;   // recomputed submenu, or nullptr
};

// Builds a QStringList from a braced list of UTF-8 literals, so each table row stays on one line.
QStringList c(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromUtf8(n);
    return out;
}

const QList<KeyCase>& keyCases()
{
    // The table is built once, on the first call, as a function-local static. The first test pins
    // its row count to contextKeys(), so a key added on either side without the other fails there.
    static const QList<KeyCase> cases {
        { "articolo su", c({ "cmdButton_0", "mnuSpostaArtG1_0" }), "mnuSpostaArt" },
        { "articolo giu", c({ "cmdButton_1", "mnuSpostaArtG1_1" }), "mnuSpostaArt" },
        { "+ articolo prima", c({ "cmdButton_2", "mnuAggiungiArtG1_0" }), "mnuAggiungiArt" },
        { "+ articolo dopo", c({ "cmdButton_3", "mnuAggiungiArtG1_1" }), "mnuAggiungiArt" },
        { "- articolo", c({ "cmdButton_4", "mnuCopiaArt_2" }), nullptr },
        { "copia articolo", c({ "cmdButton_5", "mnuCopiaArt_0" }), nullptr },
        { "incolla articolo", c({ "cmdButton_6", "mnuCopiaArt_1" }), nullptr },
        { "espansione", c({ "cmdButton_7", "cmdButton_8" }), nullptr },
        { "+ immagine0", c({ "cmdButton_9", "mnuImpostaImmagine_1" }), "mnuImpostaImmagineArt" },
        { "+ immagine1", c({ "cmdButton_23", "mnuImpostaImmagine_2" }), "mnuImpostaImmagineArt" },
        { "+ immagine2", c({ "cmdButton_26", "mnuImpostaImmagine_3" }), "mnuImpostaImmagineArt" },
        { "+ immagine cat0", c({ "cmdButton_19", "mnuImmagineCat_0" }), nullptr },
        { "+ immagine cat1", c({ "cmdButton_25", "mnuTasto_0" }), nullptr },
        { "- immagine0", c({ "cmdButton_10", "mnuEliminaImmagine_1" }), "mnuEliminaImmagineArt" },
        { "- immagine1", c({ "cmdButton_22", "mnuEliminaImmagine_2" }), "mnuEliminaImmagineArt" },
        { "- immagine2", c({ "cmdButton_27", "mnuEliminaImmagine_3" }), "mnuEliminaImmagineArt" },
        { "incolla categoria", c({ "cmdButton_11", "mnuCopiaCat_1" }), nullptr },
        { "copia categoria", c({ "cmdButton_12", "mnuCopiaCat_0" }), nullptr },
        { "- categoria", c({ "cmdButton_13", "mnuCopiaCat_2" }), nullptr },
        { "+ categoria dopo", c({ "cmdButton_14", "mnuAggiungiCatG1_1" }), nullptr },
        { "+ categoria prima", c({ "cmdButton_15", "mnuAggiungiCatG1_0" }), nullptr },
        { "categoria giu", c({ "cmdButton_16", "mnuSpostaRepG1_1" }), "mnuSpostaRep" },
        { "categoria su", c({ "cmdButton_17", "mnuSpostaRepG1_0" }), "mnuSpostaRep" },
        { "- immagine cat0", c({ "cmdButton_18", "mnuImmagineCat_1" }), nullptr },
        { "- immagine cat1", c({ "cmdButton_24", "mnuTasto_1" }), nullptr },
        { "- immagine neg0", c({ "cmdButton_28", "mnuEliminaLogoR_1", "mnuEliminaLogoA_1" }), nullptr },
        { "- immagine neg1", c({ "cmdButton_33", "mnuEliminaLogoR_2", "mnuEliminaLogoA_2" }), nullptr },
        { "maschera articoli",
          c({ "txtArticoli*", "txtPrezzo*", "txtOfferta*", "txtPercScontoArt*", "txtScQ*", "chkArticoli*", "chkOfferta*",
              "chkScQ*", "gridArticoli", "cmdButton_30", "cmdButton_31", "cmdButton_34", "cmdButton_35", "mnuOpzioni" }),
          nullptr },
        { "maschera categorie",
          c({ "txtCategorie*", "txtScontoRep*", "chkInaccessibile*", "cboTemplate", "cboIva", "gridCategorie",
              "chkNascosto" }),
          nullptr },
        { "cartelle FTP", c({ "cmdCart_0", "cmdCart_1", "mnuCart_0", "mnuCart_1" }), nullptr },
    };
    return cases;
}

} // namespace

// The window's controls as the table's rules alone switch them, without the gate that keeps
// the controls of unbuilt work disabled.
class RuleControls : public CommandControls {
public:
    // Keeps only a reference to the window, so it must not outlive it; every use in this file is a
    // temporary or a local inside one call.
    explicit RuleControls(frmMain& w) : m_w(w) {}
    void setControlEnabled(const QString& name, bool enabled) override
    {
        // A menu entry is looked up first, then a widget of that name; a name matching neither is
        // silently ignored, so a misspelt control in the table would be caught only by the later
        // enabled() check.
        if (QAction* a = m_w.menuEntry(name))
            a->setEnabled(enabled);
        else if (QWidget* x = m_w.findChild<QWidget*>(name))
            x->setEnabled(enabled);
    }
    // Reads and array expansion go through the window; only writes bypass its gate.
    bool isControlEnabled(const QString& name) const override { return m_w.isControlEnabled(name); }
    QStringList arrayMembers(const QString& array) const override { return m_w.arrayMembers(array); }

private:
    frmMain& m_w;
};

class ContextKeyTest : public MainWindowTest {
protected:
    // AggiornaComandi by the table's rules alone.
    void rule(const char* key, bool value)
    {
        // Runs the free AggiornaComandi against the ungated controls, so the test sees the rule's
        // effect even on controls whose work is not built.
        RuleControls controls(window());
        AggiornaComandi(controls, QString::fromUtf8(key), value);
    }
    // The named controls, arrays expanded to their members (which must exist).
    QStringList expand(const QStringList& names)
    {
        QStringList out;
        for (const QString& n : names) {
            if (!n.endsWith(QLatin1Char('*'))) {
                out << n;
                continue;
            }
            // For "txtPrezzo*" the pattern is ^txtPrezzo_\d+$, matching txtPrezzo_0 or
            // txtPrezzo_12 but not txtPrezzoX_0; the stem is inserted unescaped, so it must hold
            // no regex metacharacters.
            const QRegularExpression member(QStringLiteral("^") + n.chopped(1) + QStringLiteral("_\\d+$"));
            const auto widgets = window().findChildren<QWidget*>(member);
            // An array with no members fails here, rather than silently shrinking the set of
            // controls the test expects to switch.
            EXPECT_FALSE(widgets.isEmpty()) << n.toStdString();
            for (QWidget* w : widgets)
                out << w->objectName();
        }
        return out;
    }
    // Writes through the same ungated path as rule, so a test can preset a state the window's gate
    // would refuse.
    void set(const QString& name, bool on) { RuleControls(window()).setControlEnabled(name, on); }
    // The enabled state of every button and menu entry of the window.
    QMap<QString, bool> snapshot()
    {
        // Widgets and actions share one map keyed by object name; an action sharing a widget's
        // name overwrites its entry. Unnamed objects are skipped since nothing can address them.
        QMap<QString, bool> all;
        for (QWidget* w : window().findChildren<QWidget*>())
            if (!w->objectName().isEmpty())
                all[w->objectName()] = enabled(w->objectName());
        for (QAction* a : window().findChildren<QAction*>())
            if (!a->objectName().isEmpty())
                all[a->objectName()] = a->isEnabled();
        return all;
    }
};

TEST_F(ContextKeyTest, EveryKeySwitchesExactlyItsControls)
{
    // Both counts are pinned, so a key added to contextKeys() without a row here, or a row without
    // a key, fails at once.
    ASSERT_EQ(keyCases().size(), 30);
    ASSERT_EQ(contextKeys().size(), 30);
    for (const KeyCase& k : keyCases()) {
        const QStringList controls = expand(k.controls);
        // Each control is first set to the opposite of the value, so a rule that does nothing is
        // caught: for true the controls start disabled and must end enabled, then the reverse.
        for (bool value : { true, false }) {
            for (const QString& n : controls)
                set(n, !value);
            const QMap<QString, bool> before = snapshot();
            rule(k.key, value);
            const QMap<QString, bool> after = snapshot();
            for (const QString& n : controls)
                EXPECT_EQ(enabled(n), value) << k.key << ": " << n.toStdString();
            // Every other named control must be unchanged by the rule; the row's parent submenu is
            // exempt because the rule recomputes it from its entries.
            for (auto it = before.begin(); it != before.end(); ++it) {
                if (controls.contains(it.key()) || (k.parent && it.key() == QString::fromUtf8(k.parent)))
                    continue;
                EXPECT_EQ(after.value(it.key()), it.value()) << k.key << " changed " << it.key().toStdString();
            }
        }
    }
}

TEST_F(ContextKeyTest, SubmenuParentIsEnabledWhileOneOfItsEntriesIs)
{
    const auto parent = [&](const char* name) { return enabled(QString::fromUtf8(name)); };
    // mnuSpostaArt has two entries switched by the two keys: with one entry on, the parent stays
    // on; with both off, it goes off.
    rule("articolo su", false);
    rule("articolo giu", true);
    EXPECT_TRUE(parent("mnuSpostaArt"));
    rule("articolo giu", false);
    EXPECT_FALSE(parent("mnuSpostaArt"));

    for (const char* k : { "+ immagine0", "+ immagine1", "+ immagine2" })
        rule(k, true);
    // Of three image entries, turning one off leaves the parent enabled; only after all three are
    // off is it disabled.
    rule("+ immagine1", false);
    EXPECT_TRUE(parent("mnuImpostaImmagineArt"));
    rule("+ immagine0", false);
    rule("+ immagine2", false);
    EXPECT_FALSE(parent("mnuImpostaImmagineArt"));

    // The department submenu keeps its "&Sottoreparto" and is never recomputed.
    set(QStringLiteral("mnuAggiungiCat"), true);
    // These keys have no parent in the table, so mnuAggiungiCat keeps the enabled state preset
    // above even after both of its entries are switched off.
    rule("+ categoria prima", false);
    rule("+ categoria dopo", false);
    EXPECT_TRUE(parent("mnuAggiungiCat"));
}

TEST_F(ContextKeyTest, UnknownKeysAndOtherSpellingsChangeNothing)
{
    // Uses the window's own gated AggiornaComandi. Each spelling differs from a table key by case,
    // a doubled or trailing space, or is empty, and none may match.
    frmMain& w = window();
    const QMap<QString, bool> before = snapshot();
    for (const char* k : { "Articolo su", "articolo  su", "maschera Articoli", "cartelle ftp", "", "espansione " })
        for (bool v : { true, false })
            w.AggiornaComandi(QString::fromUtf8(k), v);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ContextKeyTest, CommandsWithoutAKeyStartEnabledAndTheOthersDisabled)
{
    // The four exempt buttons, 20, 21, 29 and 32, are the only cmdButton numbers from 0 to 35 that
    // no table row lists. They start enabled when their work is built; every other button starts
    // disabled.
    for (int i = 0; i <= 35; ++i) {
        const QString name = QStringLiteral("cmdButton_%1").arg(i);
        const bool always = i == 20 || i == 21 || i == 29 || i == 32;
        EXPECT_EQ(enabled(name), always && realizzato(name)) << i;
    }
}

// Whatever a key enables, a control whose work is not built stays disabled; the others follow.
TEST_F(ContextKeyTest, ControlsOfUnbuiltWorkStayDisabledWhateverTheKeys)
{
    frmMain& w = loaded();
    // Each unbuilt name must exist as an entry or a control, so a stale name cannot pass the
    // checks below vacuously.
    for (const QString& name : nonRealizzati())
        EXPECT_TRUE(w.menuEntry(name) || control(name)) << "no control " << name.toStdString();
    for (const KeyCase& k : keyCases()) {
        // With every key turned on through the gate, each control ends enabled exactly when its
        // work is built.
        w.AggiornaComandi(QString::fromUtf8(k.key), true);
        for (const QString& n : expand(k.controls))
            EXPECT_EQ(enabled(n), realizzato(n)) << k.key << ": " << n.toStdString();
        if (k.parent && !realizzato(QString::fromUtf8(k.parent))) {
            EXPECT_FALSE(enabled(QString::fromUtf8(k.parent))) << k.parent;
        }
    }
    // Selecting each of the four tabs reruns whatever the tab change switches; unbuilt controls
    // must stay off in every one.
    for (int tab = 0; tab < 4; ++tab) {
        w.tabGestione()->setCurrentIndex(tab);
        for (const QString& name : nonRealizzati())
            EXPECT_FALSE(enabled(name)) << "tab " << tab << ": " << name.toStdString();
    }
}

TEST_F(ContextKeyTest, FtpFieldsSwitchTheFolderPickers)
{
    frmMain& w = loaded();
    // Index 3 is the tab holding the host, user and password fields used below.
    w.tabGestione()->setCurrentIndex(3);
    auto* host = w.findChild<QLineEdit*>(QStringLiteral("txtHost"));
    auto* userName = w.findChild<QLineEdit*>(QStringLiteral("txtUsername"));
    auto* password = w.findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    host->setText(QStringLiteral("ftp.example.org"));
    userName->setText(QStringLiteral("negozio"));
    // The pickers follow the fields once their work is built; until then they stay off.
    const auto picker = [&](const char* name) { return enabled(QString::fromUtf8(name)); };
    const auto built = [](const char* name) { return realizzato(QString::fromUtf8(name)); };
    // A password of spaces alone leaves cmdCart_0 disabled, even with host and user filled in.
    password->setText(QStringLiteral("  "));
    EXPECT_FALSE(picker("cmdCart_0"));
    password->setText(QStringLiteral("segreta"));
    // The expected state equals realizzato, so these checks hold whether or not the picker's work
    // is built.
    EXPECT_EQ(picker("cmdCart_1"), built("cmdCart_1"));
    EXPECT_EQ(picker("mnuCart_0"), built("mnuCart_0"));
    // Emptying the host switches the pickers off again, here checked on the menu entry mnuCart_1.
    host->clear();
    EXPECT_FALSE(picker("mnuCart_1"));
}

} // namespace mx::test
