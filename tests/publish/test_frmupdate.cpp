// The database upload window against an in-process stub server: the requests it posts, its
// answers box, the language logs, the diagnostics page, the reply, last.mdb and last.ini, the
// time-out of a hanging server and the cancel with its confirmation.
#include "common/testutil.h"
#include "platform/filesystem.h"
#include "platform/scripted_interaction.h"
#include "publish/test_frmupdate_stub.h"
#include "publish/ui/frmupdate.h"

#include <QApplication>
#include <algorithm>
#include <optional>
#include <QDir>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

using namespace mx;
using mx::test::StubHttpServer;

namespace {

// Twenty letters. The marker file is named after it, and every post ends with it as the sec field.
const QString kToken = QStringLiteral("qwertyuiopasdfghjklz");
// The explicit length of 25 keeps the NUL and the two bytes after it, so a copy to last.mdb that
// stopped at a zero byte would not compare equal.
const QByteArray kStaging = QByteArray("staging database bytes\0\x01\x02", 25);

// A temporary shop folder laid out as the window expects. db/sql.mdb holds the staging bytes.
// db/last.mdb and db/last.ini hold old contents, so a test can tell whether the upload replaced,
// kept or removed them. online/<token>.sc holds the language-count marker.
struct Shop {
    mx::test::TempDir dir;
    UpdateDbInputs in;

    // marker is the content of the .sc file; the default "2\r\n" asks for two languages.
    Shop(const QString& siteUrl, const QByteArray& marker = "2\r\n")
    {
        QDir().mkpath(dir.file(QStringLiteral("db")));
        QDir().mkpath(dir.file(QStringLiteral("online")));
        mx::test::writeBytes(dir.file(QStringLiteral("db/sql.mdb")), kStaging);
        mx::test::writeBytes(dir.file(QStringLiteral("db/last.mdb")), "the previous upload");
        mx::test::writeBytes(dir.file(QStringLiteral("db/last.ini")), "old\r\n");
        // A null marker leaves the .sc file out altogether, while an empty or non-numeric one is
        // still written.
        if (!marker.isNull())
            mx::test::writeBytes(dir.file(QStringLiteral("online/") + kToken + QStringLiteral(".sc")), marker);
        in.shopFolder = dir.path();
        in.siteFolder = dir.file(QStringLiteral("online"));
        in.siteUrl = siteUrl;
        in.token = kToken;
        in.hostname = QStringLiteral("ftp.example.it");
        in.url = QStringLiteral("www.example.it/negozio");
        in.dbHostname = QStringLiteral("localhost");
        // The empty database name still takes its own empty line in last.ini, as the expected
        // record in the two-language test shows.
        in.dbName = QString();
    }
    // Names are relative to the shop folder, e.g. "db/last.mdb" or "db1.log".
    QByteArray file(const char* name) const { return mx::test::readBytes(dir.file(QString::fromLatin1(name))); }
    bool has(const char* name) const { return QFile::exists(dir.file(QString::fromLatin1(name))); }
};

struct WindowRun {
    QString tag;
    QString response;
};

// Runs one whole upload. exec() keeps the window's event loop going until the window closes itself
// after its last request, so the returned tag and answers box are its final state.
WindowRun runWindow(const Shop& shop, int timeoutMs = 20000)
{
    frmUpdate w(shop.in);
    // The job's time-out bounds each request; tests with a hanging server pass a short one so they
    // end within seconds.
    w.job().setTimeoutMs(timeoutMs);
    w.show();
    w.exec();
    // txtResponse is the answers box, holding one "LinguaN: OK" or "LinguaN: ERRORE" block per
    // language.
    return { w.tag(), w.findChild<QPlainTextEdit*>(QStringLiteral("txtResponse"))->toPlainText() };
}

// Start of the tag after any failed language; tests compare only this prefix or append the log
// paths to it.
const QString kFailed = QStringLiteral("Si sono verificati errori nell'aggiornamento del database:\r\nconsultare i file ");

} // namespace

// Leading spaces or tabs and trailing blanks and line ends are dropped, but a leading CR LF is
// kept and case counts. So only an answer that is then exactly "OK" passes, while "ok", "OK." and
// the empty answer fail.
TEST(UpdateDb, AnswerJudgement)
{
    const struct {
        const char* raw;
        const char* judged;
        bool ok;
    } cases[] = {
        { "OK", "OK", true },
        { "OK\r\n", "OK", true },
        { " OK\t", "OK", true },
        { "OK \r\n\t\n", "OK", true },
        { "ok", "ok", false },
        { "\r\nOK", "\r\nOK", false },
        { "OK.", "OK.", false },
        { "", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        const QString j = judgeAnswer(QString::fromLatin1(c.raw));
        EXPECT_EQ(j, QString::fromLatin1(c.judged));
        EXPECT_EQ(j == QLatin1String("OK"), c.ok);
    }
    // A refusal is recognised by the uppercase text at the start of the answer; the same words in
    // lowercase after a prefix are an ordinary error.
    EXPECT_TRUE(isRefusal(QStringLiteral("ACCESSO AL DATABASE NON AUTORIZZATO: token errato")));
    EXPECT_FALSE(isRefusal(QStringLiteral("errore: accesso al database non autorizzato")));
    // Language 1 posts to updatedb.php with no suffix, and language n above 1 to
    // updatedb_l<n>.php, e.g. 4 gives updatedb_l4.php.
    EXPECT_EQ(updateScriptName(1), QStringLiteral("updatedb.php"));
    EXPECT_EQ(updateScriptName(4), QStringLiteral("updatedb_l4.php"));
}

// Both answers pass judgement despite their trailing CR LF and surrounding blanks, so the window
// ends with tag OK and writes the record of the upload.
TEST(FrmUpdate, TwoLanguagesBothOkRecordTheUpload)
{
    StubHttpServer server;
    server.answer("/updatedb.php", "OK\r\n");
    server.answer("/updatedb_l2.php", " OK\t");
    Shop shop(server.url());
    const WindowRun r = runWindow(shop);

    EXPECT_EQ(r.tag, QStringLiteral("OK"));
    // Each language's line in the answers box is followed by this separator block.
    const QString block = QStringLiteral("\n_______________________\n\n");
    EXPECT_EQ(r.response, QStringLiteral("Lingua1: OK") + block + QStringLiteral("Lingua2: OK") + block);
    ASSERT_EQ(server.requests.size(), 2); // no diagnostics after a success
    // Each body is exactly a random rnd field of 20 lowercase letters and the token as sec,
    // nothing else.
    const QRegularExpression body(QStringLiteral("^rnd=[a-z]{20}&sec=") + kToken + QStringLiteral("$"));
    for (int i = 0; i < 2; ++i) {
        const auto& q = server.requests[i];
        EXPECT_EQ(q.method, "POST");
        EXPECT_EQ(q.path, i == 0 ? QByteArray("/updatedb.php") : QByteArray("/updatedb_l2.php"));
        EXPECT_EQ(q.contentType, "application/x-www-form-urlencoded");
        // 4 bytes for "rnd=", 20 letters, 5 for "&sec=" and 20 token letters make 49.
        EXPECT_EQ(q.body.size(), 49);
        EXPECT_TRUE(body.match(QString::fromLatin1(q.body)).hasMatch()) << q.body.constData();
    }
    // The first 24 bytes are "rnd=" and the random letters, so the two posts must carry different
    // random values.
    EXPECT_NE(server.requests[0].body.left(24), server.requests[1].body.left(24));
    // After a success each log holds the judged OK with a CR LF, not the raw answer.
    EXPECT_EQ(shop.file("db1.log"), "OK\r\n");
    EXPECT_EQ(shop.file("db2.log"), "OK\r\n");
    EXPECT_FALSE(shop.has("php.log"));
    // last.mdb becomes a byte copy of the staging database, embedded NUL included.
    EXPECT_EQ(shop.file("db/last.mdb"), kStaging);
    // The record lists the FTP host, the site address, the database host, the empty database name
    // and the language count padded with spaces, each ended by CR LF.
    EXPECT_EQ(shop.file("db/last.ini"), "ftp.example.it\r\nwww.example.it/negozio\r\nlocalhost\r\n\r\n 2 \r\n");
}

// The load succeeded but its record cannot be kept whole: no half record is left, so the next
// publishing loads the whole database again instead of changes against a wrong baseline.
TEST(FrmUpdate, RecordThatCannotBeWrittenIsLeftOutWhole)
{
    // Each pass breaks the rename of one of the two record files. With either one failing, both
    // must be gone afterwards, including the old copies the Shop wrote beforehand.
    for (const char* failing : {"last.ini", "last.mdb"}) {
        StubHttpServer server;
        server.answer("/updatedb.php", "OK");
        server.answer("/updatedb_l2.php", "OK");
        Shop shop(server.url());
        // Only renames whose path ends with the chosen name fail; every other file operation goes
        // through, so the upload itself still succeeds.
        fs::FaultInjection fault([&](fs::Op op, const QString& path) {
            return op == fs::Op::Rename && path.endsWith(QLatin1String(failing));
        });
        const WindowRun r = runWindow(shop);
        EXPECT_EQ(r.tag, QStringLiteral("OK")) << failing;
        // Shows the rename was really reached, otherwise the absence checks below would prove
        // nothing.
        EXPECT_GE(fault.failures(), 1) << failing;
        EXPECT_FALSE(shop.has("db/last.mdb")) << failing;
        EXPECT_FALSE(shop.has("db/last.ini")) << failing;
    }
}

// With marker "3" three languages are posted. Two of them fail, yet all three loads plus one
// diagnostics request reach the server.
TEST(FrmUpdate, FailedLanguageIsLoggedAndTheOthersStillPosted)
{
    StubHttpServer server;
    server.answer("/updatedb.php", "OK");
    server.answer("/updatedb_l2.php", "\r\nOK"); // a line break before OK is not OK
    server.answer("/updatedb_l3.php", "Errore MySQL 1146\nnella riga 3\r\naltro");
    // The diagnostics request goes to updatedb.php with the query w=phpinfo, and only after a
    // failure.
    server.answer("/updatedb.php?w=phpinfo", "PHP 8.2 diagnostica");
    Shop shop(server.url(), "3");
    const WindowRun r = runWindow(shop);

    // The tag points the user to the log files inside the shop folder.
    EXPECT_EQ(r.tag, kFailed + shop.dir.path() + QStringLiteral("/db1.log ... db4.log per maggiori dettagli"));
    EXPECT_TRUE(r.response.startsWith(QStringLiteral("Lingua1: OK\n")));
    EXPECT_TRUE(r.response.contains(QStringLiteral("Lingua2: ERRORE\n")));
    EXPECT_TRUE(r.response.contains(QStringLiteral("Lingua3: ERRORE\n")));
    ASSERT_EQ(server.requests.size(), 4);
    // The diagnostic is posted with the token, like the loads: without it the server gives none.
    EXPECT_EQ(server.requests[3].method, "POST");
    EXPECT_EQ(server.requests[3].path, "/updatedb.php?w=phpinfo");
    EXPECT_TRUE(server.requests[3].body.endsWith("&sec=" + kToken.toLatin1())) << server.requests[3].body.constData();
    EXPECT_EQ(shop.file("db1.log"), "OK\r\n");
    // After a failure the log keeps the raw answer with its line ends converted and a CR LF
    // appended at the end.
    EXPECT_EQ(shop.file("db2.log"), "\r\r\nOK\r\n");
    // LF alone becomes CR LF; a CR LF already there becomes CR CR LF.
    EXPECT_EQ(shop.file("db3.log"), "Errore MySQL 1146\r\nnella riga 3\r\r\naltro\r\n");
    // The diagnostics answer is stored in php.log with the same line-end treatment.
    EXPECT_EQ(shop.file("php.log"), "PHP 8.2 diagnostica\r\n");
    // Any failed language means no new last.mdb and an untouched last.ini.
    EXPECT_FALSE(shop.has("db/last.mdb"));
    EXPECT_EQ(shop.file("db/last.ini"), "old\r\n");
}

// A refusal ends the upload with the trimmed answer followed by a blank line as the tag, instead
// of the usual failure text.
TEST(FrmUpdate, RefusalIsHandedOnAsTheAnswersThemselves)
{
    StubHttpServer server;
    server.answer("/updatedb.php", "  ACCESSO AL DATABASE NON AUTORIZZATO  \r\n");
    server.answer("/updatedb.php?w=phpinfo", "diag");
    Shop shop(server.url(), "1");
    const WindowRun r = runWindow(shop);
    // The surrounding spaces and trailing CR LF of the answer are trimmed before the two CR LFs
    // are added.
    EXPECT_EQ(r.tag, QStringLiteral("ACCESSO AL DATABASE NON AUTORIZZATO\r\n\r\n"));
    // The diagnostics request still follows the refusal.
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_EQ(server.requests[0].path, "/updatedb.php"); // one language: only updatedb.php
    EXPECT_FALSE(shop.has("db/last.mdb"));
}

// Neither the load nor the diagnostics ever answers, so only the job's time-out ends each of them.
TEST(FrmUpdate, HangingServerEndsWithItsTimeOut)
{
    StubHttpServer server;
    server.answer("/updatedb.php", StubHttpServer::kHang);
    server.answer("/updatedb.php?w=phpinfo", StubHttpServer::kHang);
    Shop shop(server.url(), "1");
    // 1500 ms is reported as "entro 1 secondi", the milliseconds counted in whole seconds.
    const WindowRun r = runWindow(shop, 1500);
    EXPECT_TRUE(r.tag.startsWith(kFailed));
    EXPECT_EQ(r.response, QStringLiteral("Lingua1: ERRORE\n_______________________\n\n"));
    EXPECT_TRUE(shop.file("db1.log").startsWith("Nessuna risposta dal server entro 1 secondi")) << shop.file("db1.log").constData();
    // The diagnostics request times out too and leaves the same notice in php.log.
    EXPECT_TRUE(shop.file("php.log").startsWith("Nessuna risposta dal server"));
    EXPECT_FALSE(shop.has("db/last.mdb"));
}

TEST(FrmUpdate, UnreachableServerOrBadAddressIsAFailure)
{
    StubHttpServer server;
    const QString url = server.url();
    // url() was taken before, so the port is known but now refuses connections.
    server.close(); // nothing listens there any more
    for (const QString& siteUrl : { url, QStringLiteral("www.senza-protocollo.it") }) {
        SCOPED_TRACE(siteUrl.toStdString());
        Shop shop(siteUrl, "1");
        const WindowRun r = runWindow(shop);
        EXPECT_TRUE(r.tag.startsWith(kFailed));
        EXPECT_FALSE(shop.has("db/last.mdb"));
        EXPECT_TRUE(shop.has("php.log"));
    }
}

// Both a missing .sc file and one without a number stop the window before any request, with a
// message that names the marker file.
TEST(FrmUpdate, MissingBuildMarkerIsAFailureWithoutRequests)
{
    StubHttpServer server;
    for (const QByteArray& marker : { QByteArray(), QByteArray("nessun numero\r\n") }) {
        Shop shop(server.url(), marker);
        const WindowRun r = runWindow(shop);
        EXPECT_TRUE(r.tag.startsWith(QStringLiteral("Impossibile leggere il numero delle lingue"))) << r.tag.toStdString();
        EXPECT_TRUE(r.tag.contains(kToken + QStringLiteral(".sc")));
        EXPECT_FALSE(shop.has("db/last.mdb"));
    }
    // One server serves both passes, so an empty list shows that neither pass posted anything.
    EXPECT_TRUE(server.requests.isEmpty());
}

// The cancel button asks for confirmation while language 1 hangs; Yes stops everything, and No
// lets the upload go on.
TEST(FrmUpdate, CancelAskedAndConfirmedStopsTheUpload)
{
    for (const bool confirm : { false, true }) {
        SCOPED_TRACE(confirm ? "Yes" : "No");
        StubHttpServer server;
        server.answer("/updatedb.php", StubHttpServer::kHang);
        server.answer("/updatedb_l2.php", "OK");
        ScriptedInteraction user;
        // Record mode keeps any unscripted question for user.ok() and report() instead of
        // answering it.
        user.onUnexpected(ScriptedInteraction::Unexpected::Record);
        user.answer(confirm ? MsgResult::Yes : MsgResult::No,
                    QStringLiteral("Si desidera comunque interrompere l'aggiornamento?"));
        Shop shop(server.url());
        frmUpdate w(shop.in);
        // Without confirmation the hanging request must end on its own, so the No pass uses 3000
        // ms. The Yes pass uses 20000 ms so that the cancel, not the time-out, ends it.
        w.job().setTimeoutMs(confirm ? 20000 : 3000);
        auto* cmd = w.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"));
        // The click lands at 1800 ms, while the first request is still waiting.
        QTimer::singleShot(1800, cmd, &QPushButton::click);
        w.show();
        w.exec();
        EXPECT_TRUE(user.ok()) << user.report().toStdString();
        const Message asked = user.lastMessage();
        EXPECT_EQ(asked.icon, MsgIcon::Exclamation);
        EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
        EXPECT_EQ(asked.defaultButton, 1);
        // Confirmed: empty tag, only the hanging request was seen, and no log was written for it.
        if (confirm) {
            EXPECT_EQ(w.tag(), QString());
            EXPECT_EQ(server.requests.size(), 1); // language 2 is never posted
            EXPECT_FALSE(shop.has("db1.log"));
        } else {
            // The upload went on: language 1 timed out, language 2 was still posted.
            EXPECT_TRUE(w.tag().startsWith(kFailed));
            // Language 1, language 2 and the diagnostics request, which the stub answers with its
            // default text since no answer was set for it.
            EXPECT_EQ(server.requests.size(), 3);
        }
        EXPECT_FALSE(shop.has("db/last.mdb"));
    }
}

// Escape is swallowed: the window stays visible, asks nothing, and runs every request to the end
// before closing as accepted.
TEST(FrmUpdate, EscapeKeyNeitherHidesNorStopsTheUpload)
{
    StubHttpServer server;
    server.answer("/updatedb.php", StubHttpServer::kHang);
    server.answer("/updatedb_l2.php", "OK");
    server.answer("/updatedb.php?w=phpinfo", "diag");
    ScriptedInteraction user; // no question may be asked
    user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    Shop shop(server.url());
    frmUpdate w(shop.in);
    w.job().setTimeoutMs(3000);
    bool visibleAfterEsc = false;
    // The key is sent straight to the window at 1800 ms, while language 1 still hangs, and
    // visibility is read right after.
    QTimer::singleShot(1800, &w, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &press);
        visibleAfterEsc = w.isVisible();
    });
    w.show();
    w.exec();
    EXPECT_TRUE(visibleAfterEsc);
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
    // The upload ran to its end: language 1 timed out, language 2 and the diagnostics followed.
    EXPECT_TRUE(w.tag().startsWith(kFailed)) << w.tag().toStdString();
    EXPECT_EQ(server.requests.size(), 3);
    // Accepted shows the window closed at the end of its run, not through a reject from Escape.
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
}

// The request never ends by itself: the test cancels it once the bar has moved and the focus
// was tried, however long the machine takes to get there.
TEST(FrmUpdate, BarMovesWhileWaitingAndTheButtonPassesTheFocusOn)
{
    StubHttpServer server;
    server.answer("/updatedb.php", StubHttpServer::kHang);
    ScriptedInteraction user;
    user.onUnexpected(ScriptedInteraction::Unexpected::Record);
    user.answer(MsgResult::Yes, QStringLiteral("Si desidera comunque interrompere l'aggiornamento?"));
    Shop shop(server.url(), "1");
    frmUpdate w(shop.in);
    // Ten minutes, so only the scripted cancel can end the hanging request.
    w.job().setTimeoutMs(600000);
    auto* bar = w.findChild<QWidget*>(QStringLiteral("Shape1"));
    auto* strip = w.findChild<QWidget*>(QStringLiteral("Picture1"));
    auto* annulla = w.findChild<QPushButton*>(QStringLiteral("cmdAnnulla"));
    ASSERT_TRUE(bar && strip && annulla);
    EXPECT_EQ(strip->size(), QSize(321, 17)); // 4815 by 255 twips
    // The bar starts one pixel wide before the upload begins.
    EXPECT_EQ(bar->width(), 1);
    int widest = bar->width();
    // Empty until the focus has been tried, then whether it reached the strip.
    std::optional<bool> focusPassed;
    QTimer sample;
    // Every 100 ms: record the widest bar seen, and try the focus once the first request has
    // arrived. Once both are done, cancel through the button, which the scripted Yes confirms.
    QObject::connect(&sample, &QTimer::timeout, [&] {
        widest = std::max(widest, bar->width());
        if (!focusPassed && !server.requests.isEmpty()) {
            annulla->setFocus();
            QCoreApplication::processEvents();
            // After processEvents the focus counts as passed if the strip holds it, by its own
            // view or by the application's.
            focusPassed = strip->hasFocus() || QApplication::focusWidget() == strip;
        }
        // More than 3 pixels means the bar grew at least twice from its start of 1: 1, 3, 5.
        if (focusPassed && widest > 3) {
            sample.stop();
            annulla->click();
        }
    });
    sample.start(100);
    w.show();
    w.exec();
    // Two pixels every half second while the request waits, and 0 once it has ended.
    EXPECT_GT(widest, 3);
    EXPECT_EQ(bar->width(), 0);
    EXPECT_EQ(focusPassed, std::optional<bool>(true));
    // Rejected: the confirmed cancel closed the window.
    EXPECT_EQ(w.result(), int(QDialog::Rejected));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}
