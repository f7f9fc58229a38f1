#pragma once
// The customers' scripts of a shop on the loopback servers, merged as the build merges them:
// served by the tests' php -S (CustomerShop), or by a php -S of their own whose mail goes to a
// file (MailingShop).
#include "common/phpserver.h"
#include "common/services.h"
#include "common/testutil.h"
#include "generation/tagfiles.h"
#include "platform/codepage.h"
#include "publish/test_server_support.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace mx::test {

// A shop on the loopback web server: its customer scripts, a page that says who is logged in,
// and the back office in the folder "bo"; tags: the language module its pages are merged with
// (none: the Italian texts).
struct CustomerShop {
    ServerSite site;
    QString id;

    explicit CustomerShop(const QString& shopId, const TagTables* tags = nullptr) : id(shopId)
    {
        TagRecord r = page();
        site.merge(QStringLiteral("funcs.php"), QString(), r, QString(), tags);
        for (const char* script : {"logcheck.php", "login.php", "lognew.php", "output.php"})
            site.merge(QString::fromLatin1(script), QString(), r, QString(), tags);
        writeBytes(site.file(QStringLiteral("chi.php")), "<?php include 'funcs.php'; echo $cliente, '|', LoadDatiCliente();");
        // The back office, merged as the build merges it into the script folder.
        QDir().mkpath(site.file(QStringLiteral("bo")));
        PageOptions o;
        o.templatePath = QStringLiteral(MX_SOURCE_DIR) + QStringLiteral("/program/backoffice/index.php");
        o.serverScript = true;
        NoStaging staging;
        const auto text = expandPage(fromCp1252(readBytes(o.templatePath)), o, r, {}, staging);
        EXPECT_TRUE(text.has_value());
        EXPECT_TRUE(writePage(site.file(QStringLiteral("bo/index.php")), *text, false));
        site.merge(QStringLiteral("mxaccessi.php"), QString(), r, QStringLiteral("bo"));
    }
    TagRecord page() const
    {
        TagRecord r = site.page(QString());
        r.add(QStringLiteral("IDnegozio"), Value(id));
        r.add(QStringLiteral("perl_shopURL"), Value(site.url()));
        r.add(QStringLiteral("bo_username"), Value(QStringLiteral("gestore")));
        r.add(QStringLiteral("bo_password"), Value(QStringLiteral("segreta")));
        r.add(QStringLiteral("negozio"), Value(QStringLiteral("Negozio ") + id));
        r.add(QStringLiteral("email_ordini"), Value(QStringLiteral("ordini@negozio.example")));
        return r;
    }
    QString url(const char* path) const { return site.url() + QLatin1Char('/') + QString::fromLatin1(path); }
    // Registers a customer; the answer's headers.
    QByteArray registerCustomer(const QByteArray& name, const QByteArray& email, const QByteArray& password = "segreta1") const
    {
        QByteArray h;
        httpFetch(url("logcheck.php"), "registra=1&nome=" + name + "&us=" + email + "&pw=" + password, &h);
        return h;
    }
    // A customer who registered and followed the link of the registration's mail.
    void customer(const QByteArray& name, const QByteArray& email) const
    {
        EXPECT_TRUE(registerCustomer(name, email).contains("Location: login.php?m=4"));
        site.query(QStringLiteral("UPDATE mx_clienti SET conferma = NULL WHERE email = '%1'")
                       .arg(QString::fromLatin1(QByteArray::fromPercentEncoding(email))));
    }
    // Registers a customer and logs in; the login's answer headers.
    QByteArray loggedIn(const QByteArray& name, const QByteArray& email) const
    {
        customer(name, email);
        QByteArray h;
        httpFetch(url("logcheck.php"), "us=" + email + "&pw=segreta1", &h);
        return h;
    }
};

// A shop's customers' scripts served by a php -S whose mail goes to a file; four workers answer
// at once, as on a real server.
struct MailingShop {
    CustomerShop shop;
    TempDir mail;
    PhpServer php;

    explicit MailingShop(const QString& id, const TagTables* tags = nullptr)
        : shop(id, tags), php(services().docRoot, mail.file(QStringLiteral("mail.txt")), mail.file(QStringLiteral("sendmail.sh")), 4)
    {
        // The mails that the workers send at once are appended whole, one after the other.
        const QByteArray file = mail.file(QStringLiteral("mail.txt")).toLocal8Bit();
        writeBytes(mail.file(QStringLiteral("sendmail.sh")), "#!/bin/sh\nm=$(mktemp) || exit 1\n{ cat; echo '----'; } >\"$m\"\n"
                                                           "flock '" + file + ".lock' sh -c 'cat \"$1\" >>\"$2\"' _ \"$m\" '" + file
                                                           + "'\nr=$?\nrm -f \"$m\"\nexit $r\n");
    }
    // From now on the server's mail program fails, as on a host without outgoing mail.
    void mailFails() const { writeBytes(mail.file(QStringLiteral("sendmail.sh")), "#!/bin/sh\ncat >/dev/null\nexit 1\n"); }
    // What the server wrote to its log (its requests and the scripts' error_log).
    QString log() const { return fromCp1252(readBytes(mail.file(QStringLiteral("sendmail.sh.log")))); }
    QString url(const QString& path) const { return php.url(shop.site.name + QLatin1Char('/') + path); }
    // What a post to a customers' script answers: its status line, where it sends the customer
    // and the page found there.
    QStringList answer(const QString& path, const QByteArray& body, const QString& from = QString()) const
    {
        QByteArray h;
        httpFetch(url(path), body, &h, QByteArray(), from);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Location: ([^\\r\\n]*)")).match(QString::fromLatin1(h));
        const QString page = m.hasMatch() && !m.captured(1).startsWith(QLatin1Char('/'))
            ? fromCp1252(httpFetch(url(m.captured(1))))
            : QString();
        return QStringList{QString::fromLatin1(h.left(h.indexOf('\n'))), m.captured(1), page};
    }
    // The mails sent so far to an address.
    QStringList mailsTo(const QString& address) const
    {
        QStringList to;
        for (const QString& m : fromCp1252(readBytes(mail.file(QStringLiteral("mail.txt")))).split(QStringLiteral("----\n")))
            if (m.contains(QStringLiteral("To: ") + address))
                to << m;
        return to;
    }
    // The code of the link of the last registration mail to an address.
    QByteArray code(const QString& address) const
    {
        const QStringList to = mailsTo(address);
        return QRegularExpression(QStringLiteral("/login\\.php\\?c=([0-9a-f]+)")).match(to.value(to.size() - 1)).captured(1).toLatin1();
    }
};

} // namespace mx::test
