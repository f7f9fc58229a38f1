// The help pages shipped in the program folder: every topic the program opens has its page,
// every page is Windows-1252 text with CR LF, and the contents page reaches every page
// through links that all resolve. The topics are collected from the sources, so a window
// that opens a new topic is held to its page without touching this test.
#include "common/testutil.h"
#include "generation/ui/frmtemplate.h"
#include "mainwindow/tabswitch.h"
#include "publish/ui/frmfirewall.h"
#include "publish/ui/frmfolderftp.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace mx::test {

namespace {

QString helpDir() { return builtProgramDir() + QStringLiteral("/help"); }

// Every help topic named in the sources: the literals "pagine/<name>.htm" (a window's "?"
// button and F1, the tabs' F1) and the literal handed to MostraGuida (the contents page).
QSet<QString> topicsInSources()
{
    static const QRegularExpression page(QStringLiteral("\"(pagine/[A-Za-z0-9_]+\\.htm)\""));
    static const QRegularExpression guida(QStringLiteral("MostraGuida\\(\\s*QStringLiteral\\(\"([^\"]+)\"\\)\\s*\\)"));
    QSet<QString> topics;
    QDirIterator it(QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/src"), { QStringLiteral("*.cpp"), QStringLiteral("*.h") },
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString text = QString::fromUtf8(readBytes(it.next()));
        for (const QRegularExpression* re : { &page, &guida })
            for (auto m = re->globalMatch(text); m.hasNext();)
                topics.insert(m.next().captured(1));
    }
    return topics;
}

// The help files, relative to the help folder.
QStringList helpFiles(const QStringList& patterns)
{
    QStringList files;
    const QDir root(helpDir());
    QDirIterator it(helpDir(), patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    files.sort();
    return files;
}

// The values of the href and src attributes of a page.
QStringList links(const QString& html)
{
    static const QRegularExpression attr(QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto m = attr.globalMatch(html); m.hasNext();)
        found << m.next().captured(1);
    return found;
}

// The first fault of a shipped text file, or nothing: a byte the code page leaves undefined,
// a control character, a line end other than CR LF, a missing last line end, or text that
// reads as UTF-8 (accented Italian in the code page never does).
std::string textProblem(const QByteArray& bytes)
{
    bool wide = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::string at = " at byte " + std::to_string(i);
        if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
            return "a byte the code page leaves undefined" + at;
        if (c < 0x20 && c != '\r' && c != '\n' && c != '\t')
            return "a control character" + at;
        if (c == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return "a line feed without carriage return" + at;
        if (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return "a lone carriage return" + at;
        wide = wide || c >= 0x80;
    }
    if (!bytes.endsWith("\r\n"))
        return "no line end after the last line";
    if (wide) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(bytes);
        if (!utf8.hasError() && !decoded.isEmpty())
            return "text in UTF-8";
    }
    return {};
}

} // namespace

TEST(HelpPages, EveryTopicTheProgramOpensHasItsPage)
{
    const QSet<QString> topics = topicsInSources();
    // The scan sees the topics the code is known to open (else it would pass on nothing).
    QStringList known { QStringLiteral("index.htm"), frmTemplate::helpTopic(), frmFirewall::helpTopic(),
                        frmFolderFTP::helpTopic() };
    for (const char* tab : { "kReparti", "kArticoli", "kSito", "kInternet" })
        known << argomentoGuidaScheda(QString::fromUtf8(tab));
    for (const QString& topic : known)
        EXPECT_TRUE(topics.contains(topic)) << topic.toStdString();

    for (const QString& topic : topics)
        EXPECT_TRUE(QFileInfo(helpDir() + QLatin1Char('/') + topic).isFile()) << "no page for " << topic.toStdString();
}

TEST(HelpPages, AreWindows1252TextWithCrLfAsShipped)
{
    const QStringList files = helpFiles({ QStringLiteral("*.htm"), QStringLiteral("*.css") });
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const std::string name = file.toStdString();
        const QByteArray bytes = readBytes(helpDir() + QLatin1Char('/') + file);
        EXPECT_EQ(textProblem(bytes), std::string()) << name;
        EXPECT_TRUE(bytes == readBytes(QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/program/help/") + file))
            << name << " is not copied into the program folder byte for byte";
        if (file.endsWith(QStringLiteral(".htm"))) {
            EXPECT_TRUE(bytes.contains("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"))
                << name;
            EXPECT_TRUE(bytes.contains("<html lang=\"it\">")) << name;
        }
    }
}

TEST(HelpPages, TheContentsPageLinksEveryPageAndEveryLinkResolves)
{
    const QString root = QDir(helpDir()).canonicalPath();
    const QStringList pages = helpFiles({ QStringLiteral("*.htm") });
    ASSERT_TRUE(pages.contains(QStringLiteral("index.htm")));
    QSet<QString> fromContents;
    for (const QString& page : pages) {
        const std::string name = page.toStdString();
        const QString html = QString::fromLatin1(readBytes(helpDir() + QLatin1Char('/') + page));
        const QDir here = QFileInfo(helpDir() + QLatin1Char('/') + page).dir();
        bool backToContents = page == QStringLiteral("index.htm");
        for (const QString& link : links(html)) {
            const std::string what = name + " -> " + link.toStdString();
            // Only pages and files of the help itself: it reads the same without a network.
            if (link.isEmpty() || link.contains(QLatin1Char(':')) || link.startsWith(QLatin1Char('/'))
                || link.contains(QLatin1Char('\\'))) {
                ADD_FAILURE() << what << " is not a relative link";
                continue;
            }
            const QString path = link.section(QLatin1Char('#'), 0, 0);
            const QString anchor = link.section(QLatin1Char('#'), 1);
            const QString target = path.isEmpty() ? QFileInfo(helpDir() + QLatin1Char('/') + page).canonicalFilePath()
                                                  : QFileInfo(here.filePath(path)).canonicalFilePath();
            if (target.isEmpty() || !target.startsWith(root + QLatin1Char('/'))) {
                ADD_FAILURE() << what << " leads to no file of the help";
                continue;
            }
            const QString relative = QDir(root).relativeFilePath(target);
            if (!anchor.isEmpty()) {
                const QByteArray targetHtml = readBytes(target);
                EXPECT_TRUE(targetHtml.contains("id=\"" + anchor.toLatin1() + '"')) << what << ": no such anchor";
            }
            if (page == QStringLiteral("index.htm"))
                fromContents.insert(relative);
            backToContents = backToContents || relative == QStringLiteral("index.htm");
        }
        EXPECT_TRUE(backToContents) << name << " has no way back to the contents";
    }
    for (const QString& page : pages) {
        if (page != QStringLiteral("index.htm")) {
            EXPECT_TRUE(fromContents.contains(page)) << "the contents page does not link " << page.toStdString();
        }
    }
}

} // namespace mx::test
