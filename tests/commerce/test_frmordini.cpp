// The order settings dialogs offscreen on the empty shop's settings record, as the main window
// holds it: the mandatory fields, the compact privacy policy with its links through the
// scripted shell, and the confirmation e-mail with its tags and its key filter. A record that
// cannot be stored is reported and the dialog stays open. With MX_SCREENSHOT_DIR set
// (scripts/screenshots.sh) each dialog is saved there.
#include "commerce/ordersettings.h"
#include "commerce/ui/frmordini.h"
#include "common/testutil.h"
#include "platform/db/datasource.h"
#include "platform/scripted_interaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace mx::test {
namespace {

// Each test gets its own copy of the empty shop's catalog, opened exclusively, with generale bound
// to its generale table. Members are destroyed in reverse order, so the data source and the
// database go before the temporary folder.
class Ordini : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copying keeps the built program's catalog untouched and gives each test the empty shop's
        // start values.
        writeBytes(dir.file(QStringLiteral("catalog.mdb")), readBytes(builtProgramDir() + QStringLiteral("/new/catalog.mdb")));
        db = Database::open(dir.file(QStringLiteral("catalog.mdb")), OpenMode::Exclusive);
        reload();
    }
    void TearDown() override { generale.close(); }
    // Re-reads the record after a test changes the table through db.execute, which the data source
    // does not see.
    void reload()
    {
        generale.setDatabase(db);
        generale.setRecordSource(QStringLiteral("generale"));
        // A fatal assertion in this helper returns only from reload; the calling test goes on with
        // the failure recorded.
        ASSERT_TRUE(generale.refresh());
    }
    // Reads the table itself, so it shows what was stored, while generale.field also shows pending
    // edits. The name is pasted into the SQL text.
    Value stored(const char* field) { return db.scalar(QStringLiteral("SELECT %1 FROM generale").arg(QLatin1String(field))); }
    // A missing child is recorded as a failure under its name and comes back null.
    template <class W = QWidget>
    static W* c(QWidget& f, const QString& name)
    {
        W* w = f.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static void click(QWidget& f, const char* name) { c<QPushButton>(f, QLatin1String(name))->click(); }
    // Without MX_SCREENSHOT_DIR nothing happens; otherwise the dialog is shown and given 50 ms to
    // lay out and paint before the grab.
    static void shot(QWidget& f, const char* name)
    {
        const QString folder = qEnvironmentVariable("MX_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        f.show();
        QTest::qWait(50);
        EXPECT_TRUE(f.grab().save(folder + QLatin1Char('/') + QLatin1String(name)));
    }
    // Every label of a shown dialog shows its whole text.
    static void whole(QWidget& f)
    {
        // Widths are final only once the dialog is shown. Word-wrapped labels are skipped because
        // their size hint does not bound their width.
        f.show();
        QTest::qWait(20);
        for (QLabel* l : f.findChildren<QLabel*>())
            if (!l->wordWrap() && !l->text().isEmpty()) {
                EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
            }
    }

    TempDir dir;
    Database db;
    DataSource generale;
    // Records the messages shown and the documents opened, in place of message boxes and the
    // shell.
    ScriptedInteraction user;
};

TEST_F(Ordini, MandatoryFields)
{
    // 5 is binary 101: box i stands for bit 1 << i, so boxes 0 and 2 are ticked.
    db.execute(QStringLiteral("UPDATE generale SET campi_obbligatori = 5"));
    reload();
    {
        frmObbligatori f(generale);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Mercatix - Campi obbligatori"));
        const char* captions[] = { "Ragione Sociale", "Partita IVA / Codice Fiscale", "Telefono", "Maggiorenne" };
        for (int i = 0; i < 4; ++i) {
            auto* box = c<QCheckBox>(f, QStringLiteral("chkObbligatori_%1").arg(i));
            EXPECT_EQ(box->text(), QString::fromUtf8(captions[i]));
            EXPECT_EQ(box->isChecked(), i == 0 || i == 2) << i; // mask 5
        }
        EXPECT_EQ(c<QPushButton>(f, QStringLiteral("cmdQuit"))->text(), QStringLiteral("Annulla"));
        EXPECT_EQ(c(f, QStringLiteral("cmdReset"))->toolTip(), QStringLiteral("Ripristina la configurazione di default"));
        whole(f);
        shot(f, "frmObbligatori.png");
        click(f, "cmdOK");
        EXPECT_EQ(f.tag(), QStringLiteral("OK"));
        EXPECT_EQ(stored("campi_obbligatori"), Value(5));
    }
    {
        frmObbligatori f(generale);
        // Reset changes only the boxes; the table changes only on OK.
        click(f, "cmdReset");
        EXPECT_EQ(stored("campi_obbligatori"), Value(5)); // nothing stored yet
        click(f, "cmdQuit");
        EXPECT_EQ(stored("campi_obbligatori"), Value(5));
    }
    {
        frmObbligatori f(generale);
        click(f, "cmdReset");
        click(f, "cmdOK");
        // The default is mask 8, bit 3, so only Maggiorenne is ticked.
        EXPECT_EQ(stored("campi_obbligatori"), Value(8));
    }
    // No value: all boxes clear.
    db.execute(QStringLiteral("UPDATE generale SET campi_obbligatori = NULL"));
    reload();
    frmObbligatori f(generale);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(c<QCheckBox>(f, QStringLiteral("chkObbligatori_%1").arg(i))->isChecked());
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(Ordini, ARecordThatCannotBeStoredIsReportedAndTheDialogStays)
{
    // A pending edit of the main window's is kept; the dialog's own value is not left behind.
    generale.setField(QStringLiteral("titolo"), Value(QStringLiteral("Nuovo titolo")));
    // The temporary trigger aborts any update of campi_obbligatori or p3p with its own text, while
    // titolo still updates.
    db.execute(QStringLiteral("CREATE TEMP TRIGGER prova BEFORE UPDATE OF campi_obbligatori, p3p ON generale "
                              "BEGIN SELECT RAISE(ABORT, 'registrazione rifiutata'); END"));
    frmObbligatori f(generale);
    f.show();
    click(f, "cmdReset");
    // Reset sets 8 and the store on OK is refused: one message, the fixed prefix followed by the
    // database's error text.
    click(f, "cmdOK");
    ASSERT_EQ(user.messageTexts().size(), 1);
    EXPECT_TRUE(user.messageTexts().first().startsWith(QStringLiteral("L'impostazione non è stata salvata: ")));
    EXPECT_TRUE(user.messageTexts().first().contains(QStringLiteral("registrazione rifiutata")));
    EXPECT_TRUE(f.isVisible());
    // An empty tag tells the caller that the dialog was not confirmed.
    EXPECT_EQ(f.tag(), QString());
    EXPECT_EQ(stored("campi_obbligatori"), Value(0));
    // The main window's title edit reached the table even though the dialog's value was refused.
    EXPECT_EQ(stored("titolo"), Value(QStringLiteral("Nuovo titolo")));
    EXPECT_EQ(generale.field(QStringLiteral("campi_obbligatori")), Value(0)); // nothing left pending

    // The same trigger refuses the policy: a second message, the dialog stays open, and p3p keeps
    // its start value.
    frmP3P p(generale, dir.path());
    p.show();
    c<QLineEdit>(p, QStringLiteral("txtP3P"))->setText(QStringLiteral("CUR"));
    click(p, "cmdOK");
    EXPECT_EQ(user.messageTexts().size(), 2);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(stored("p3p"), Value(p3pDefault()));
}

TEST_F(Ordini, CompactPrivacyPolicy)
{
    user.openResult(true);
    // Any text is stored as typed, whether empty or not a valid policy; OK then closes the dialog.
    for (const char* text : { "CUR ADM OUR", "", "qualsiasi testo, anche non valido" }) {
        frmP3P f(generale, dir.path());
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Mercatix - Compact Privacy Policy"));
        c<QLineEdit>(f, QStringLiteral("txtP3P"))->setText(QLatin1String(text));
        click(f, "cmdOK");
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(stored("p3p"), Value(QLatin1String(text)));
    }
    frmP3P f(generale, dir.path());
    EXPECT_EQ(c<QLineEdit>(f, QStringLiteral("txtP3P"))->text(), QStringLiteral("qualsiasi testo, anche non valido"));
    // Reset fills the box with the default but stores nothing, and Annulla keeps it that way.
    click(f, "cmdReset");
    EXPECT_EQ(c<QLineEdit>(f, QStringLiteral("txtP3P"))->text(), p3pDefault());
    click(f, "cmdAnnulla");
    EXPECT_EQ(stored("p3p"), Value(QStringLiteral("qualsiasi testo, anche non valido")));

    // Both links open their address through the shell.
    frmP3P links(generale, dir.path());
    whole(links);
    shot(links, "frmP3P.png");
    for (int i = 0; i < 2; ++i) {
        auto* label = c<QLabel>(links, QStringLiteral("lblPrivacyCouncil_%1").arg(i));
        EXPECT_TRUE(label->text().contains(p3pIndirizzo(i)));
        // The link text passed is only '#': the dialog opens its label's own address, so both
        // addresses appear in label order.
        emit label->linkActivated(QStringLiteral("#"));
    }
    EXPECT_EQ(user.openedDocuments(), (QStringList { QStringLiteral("http://www.privacycouncil.com/"), QStringLiteral("http://www.w3.org/P3P/") }));
    EXPECT_TRUE(user.messages().isEmpty());
}

TEST_F(Ordini, ConfirmationEmail)
{
    // frmEmail edits a copy of this editor's text, which is copied back only on OK.
    QPlainTextEdit main;
    main.setPlainText(QStringLiteral("abc"));
    frmEmail f(&main);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Mercatix - Testo e-mail di conferma"));
    auto* text = c<QPlainTextEdit>(f, QStringLiteral("txtTestoEmail"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("abc"));
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    whole(f);
    shot(f, "frmEmail.png");

    // The tag buttons, the caret as the user leaves it.
    struct Case {
        const char* text;
        int start, end, tag;
        const char* result;
        const char* selected;
    } cases[] = {
        { "abc", 1, 1, 1, "a<<codice>>bc", "<<codice>>" },
        { "abc", 0, 0, 1, "a<<codice>>bc", "<<codice>>" },
        { "abcdef", 2, 4, 0, "ab<<importo>>cdef", "<<importo>>cd" },
        { "abc", 3, 3, 2, "abc<<riepilogo>>", "<<riepilogo>>" },
    };
    // The tag goes in at the selection start without replacing the selection, and the new
    // selection covers the tag plus the old one: 'cd' at 2..4 gives '<<importo>>cd'. A caret at 0
    // inserts after the first character. Buttons 0, 1 and 2 insert importo, codice and riepilogo.
    for (const Case& k : cases) {
        text->setPlainText(QLatin1String(k.text));
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(k.start);
        cursor.setPosition(k.end, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        click(f, QStringLiteral("cmdTag_%1").arg(k.tag).toLatin1().constData());
        EXPECT_EQ(text->toPlainText(), QLatin1String(k.result)) << k.text;
        EXPECT_EQ(text->textCursor().selectedText(), QLatin1String(k.selected)) << k.text;
    }

    // A typed double quote is discarded; a pasted one stays.
    text->setPlainText(QStringLiteral("Grazie"));
    text->moveCursor(QTextCursor::End);
    // keyClicks sends each character through the dialog's key filter, which drops both double
    // quotes; paste inserts without key events, so its quotes stay.
    QTest::keyClicks(text, QStringLiteral(" \"caro\" cliente"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Grazie caro cliente"));
    QApplication::clipboard()->setText(QStringLiteral(" \"sempre\""));
    text->paste();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Grazie caro cliente \"sempre\""));

    click(f, "cmdAnnulla");
    EXPECT_EQ(main.toPlainText(), QStringLiteral("abc"));
    frmEmail g(&main);
    c<QPlainTextEdit>(g, QStringLiteral("txtTestoEmail"))->setPlainText(QStringLiteral("Nuovo \"testo\" <<codice>>"));
    click(g, "cmdOK");
    EXPECT_EQ(main.toPlainText(), QStringLiteral("Nuovo \"testo\" <<codice>>"));
}

} // namespace
} // namespace mx::test
