// A stand-in of the outside import module of the family, for the tests of its hand-over; the
// tests install it in a program folder as quarzoimp.exe. Started with the program folder as its
// one argument, it writes its arguments to quarzoimp.log in that folder, opens the database of
// the shop that serverpath.net names exclusively (as the real module opens an Access shop) and
// changes the title of the shop's first product; the log's last line tells how that went.
#include "platform/db/database.h"
#include "shop/shopfolder.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QByteArray log = QByteArray::number(args.size()) + '\n';
    for (const QString& a : args)
        log += a.toUtf8() + '\n';
    int rc = 1;
    if (args.size() == 1) {
        try {
            mx::Database db = mx::Database::open(mx::LeggiServerPath(args[0]) + QStringLiteral("/catalog.mdb"),
                                                 mx::OpenMode::Exclusive);
            db.execute(QStringLiteral("UPDATE articoli SET titolo = ? WHERE rowid = (SELECT MIN(rowid) FROM articoli)"),
                       { mx::Value(QStringLiteral("Importato da Quarzo")) });
            log += "aggiornato\n";
            rc = 0;
        } catch (const mx::DbError& e) {
            log += QByteArray(e.what()) + '\n';
        }
    }
    QFile out(args.value(0) + QStringLiteral("/quarzoimp.log"));
    if (out.open(QIODevice::WriteOnly))
        out.write(log);
    return rc;
}
