#include "shop/upgrade.h"

#include "platform/db/database.h"
#include "platform/files.h"
#include "shop/dbopener.h"
#include "shop/gatewayfiles.h"

namespace mx {

namespace {

FieldDef campo(const QString& name, JetType type, const QString& defaultText = {})
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.defaultText = defaultText;
    return f;
}

// Numbers the records of table in the given order 100, 105, 110 ... in one statement.
void renumber(Database& db, const QString& table, const QString& order)
{
    db.execute(QStringLiteral("UPDATE %1 SET ordinamento = 100 + 5 * r.n FROM "
                              "(SELECT rowid AS rid, ROW_NUMBER() OVER (ORDER BY %2) - 1 AS n FROM %1) AS r "
                              "WHERE %1.rowid = r.rid")
                   .arg(table, order));
}

const QString kFirstGenerale = QStringLiteral("WHERE rowid = (SELECT rowid FROM generale LIMIT 1)");

} // namespace

void PrimoValoreGenerale(Database& db, const QString& column)
{
    if (column.compare(QStringLiteral("p3p"), Qt::CaseInsensitive) == 0)
        db.execute(QStringLiteral("UPDATE generale SET p3p = ? ") + kFirstGenerale, { QString::fromLatin1(kP3pPredefinito) });
    else if (column.compare(QStringLiteral("showsigns"), Qt::CaseInsensitive) == 0)
        db.execute(QStringLiteral("UPDATE generale SET showsigns = ? ") + kFirstGenerale, { true });
}

void RinumeraOrdinamenti(Database& db)
{
    Transaction t(db);
    renumber(db, QStringLiteral("articoli"), QStringLiteral("catID, ordinamento, ID"));
    renumber(db, QStringLiteral("categorie"), QStringLiteral("livello, ordinamento, contatore, ID"));
    t.commit();
}

UpgradeResult AggiornaDatabase(const QString& shopFolder, const QString& programFolder)
{
    {
        Database db;
        try {
            db = ApriDatabase(joinPath(shopFolder, QStringLiteral("catalog.mdb")), false);
            // A database of another format is left exactly as it is: the load refuses it.
            const Value v = db.scalar(QStringLiteral("SELECT versione FROM generale"));
            if (v.isNull() || !versioneAccettata(v.toInt()))
                return UpgradeResult::Refused;
            RinumeraOrdinamenti(db);
        } catch (const DbError&) {
            return UpgradeResult::Failed;
        }

        // A column that exists already is left as it is (addField tells); any other database
        // error reaches the load's handler.
        const QString generale = QStringLiteral("generale");
        // A Yes/No column added to existing records reads False there, as a new record's does.
        const auto yesNo = [](const char* name) { return campo(QLatin1String(name), JetType::YesNo, QStringLiteral("0")); };
        if (db.addField(generale, campo(QStringLiteral("p3p"), JetType::Memo)))
            PrimoValoreGenerale(db, QStringLiteral("p3p"));
        for (const char* name : { "subtitleincart", "regprices", "singleitem_search", "singleitem_vet", "reglist" })
            (void)db.addField(generale, yesNo(name));
        if (db.addField(generale, yesNo("showsigns")))
            PrimoValoreGenerale(db, QStringLiteral("showsigns"));
        db.execute(QStringLiteral("UPDATE generale SET versione = ? ") + kFirstGenerale, { kVersioneDatabase });
    } // the shop database is released here (the load opens it exclusively next)

    // A shop without its empty tag database skips this step (the build reports the missing file).
    if (fileExists(joinPath(shopFolder, QStringLiteral("source.new")))) {
        Database source = ApriDatabase(joinPath(shopFolder, QStringLiteral("source.new")), false);
        (void)source.addField(QStringLiteral("categoria"),
                              campo(QStringLiteral("compact_privacy_policy"), JetType::Memo));
    }

    // A failed step leaves ve.dat as it was, so the next load runs it again; the load goes on.
    (void)AggiornaCodice(shopFolder, programFolder);
    return UpgradeResult::Upgraded;
}

} // namespace mx
