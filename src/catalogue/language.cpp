/*
 * Turns language arguments and suffixes into the numbers 1..4 and back. It builds language-view
 * SQL from the per-table lists in language_lists.inc, whose SQL marks the language with '%'.
 * SelectLingua fills that mark with a number, and colonneTradotte scans the same SQL for the
 * translated columns. The language names are kept in the one lingue record.
 */
#include "catalogue/language.h"

#include "platform/db/recordset.h"
#include "shop/shopstate.h"

#include <QRegularExpression>

namespace mx {

namespace {

struct ColumnList {
    const char* table;
    const char* sql;
};

// Each entry is compared against the lower-cased table name, so only entries with a lower-case
// table name can ever match.
const ColumnList kLists[] = {
#include "language_lists.inc"
};

} // namespace

int linguaDaArgomento(const QVariant& language)
{
    if (!language.isValid() || language.isNull())
        return 1;
    bool ok = false;
    int n = 0;
    // A string is tried as a suffix first and then as a number: "_l3" gives 3 and "2" gives 2,
    // while "_l5" fails both tests and gives 1.
    if (language.typeId() == QMetaType::QString) {
        const QString s = language.toString();
        if (const int l = linguaDaSuffisso(s); l > 1)
            return l;
        n = s.toInt(&ok);
    } else {
        n = language.toInt(&ok);
    }
    return ok && n >= 1 && n <= 4 ? n : 1;
}

int linguaDaSuffisso(const QString& suffix)
{
    for (int n = 2; n <= 4; ++n)
        if (suffix == suffissoLingua(n))
            return n;
    return 1;
}

QString suffissoLingua(int n)
{
    return n >= 2 && n <= 4 ? QStringLiteral("_l") + QString::number(n) : QString();
}

QStringList colonneTradotte(const QString& table)
{
    // Finds each ".name_l% AS" in the list's SQL and keeps name; every entry for the table is
    // scanned, not only the first.
    static const QRegularExpression translated(QStringLiteral("\\.(\\w+)_l% AS"));
    QStringList names;
    const QString lower = table.toLower();
    for (const ColumnList& l : kLists) {
        if (lower != QLatin1String(l.table))
            continue;
        for (const QRegularExpressionMatch& m : translated.globalMatch(QString::fromLatin1(l.sql)))
            names << m.captured(1);
    }
    return names;
}

QString SelectLingua(const QString& table, const QVariant& language, const QString& clause)
{
    const int n = linguaDaArgomento(language);
    QString sql;
    if (n == 1) {
        sql = QStringLiteral("SELECT * FROM ") + table;
    } else {
        const QString lower = table.toLower();
        for (const ColumnList& l : kLists) {
            if (lower == QLatin1String(l.table)) {
                sql = QString::fromLatin1(l.sql);
                sql.replace(QLatin1Char('%'), QString::number(n));
                break;
            }
        }
        if (sql.isEmpty()) // no caller passes another table; keep the plain form
            sql = QStringLiteral("SELECT * FROM ") + table;
    }
    if (!clause.isEmpty())
        sql += QLatin1Char(' ') + clause;
    return sql;
}

QString CampoLingua(const QString& column, const ShopState& state)
{
    const QString lower = column.toLower();
    if (lower == QLatin1String("codice") || lower == QLatin1String("id"))
        return column;
    return column + suffissoLingua(state.LinguaCorrente);
}

// The checks run from the last name back, so the earliest empty name wins: the names a, "", c, d
// give 1.
int contaLingue(const std::array<QString, 4>& names)
{
    int n = 4;
    if (names[3].isEmpty())
        n = 3;
    if (names[2].isEmpty())
        n = 2;
    if (names[1].isEmpty())
        n = 1;
    return n;
}

void LeggiLingue(Database& db, ShopState& state)
{
    Recordset rs = Recordset::open(db, QStringLiteral("lingue"), RecordsetType::Dynaset);
    for (int i = 0; i < 4; ++i) {
        const Value v = rs.value(QStringLiteral("lingua") + QString::number(i + 1));
        state.NomiLingue[size_t(i)] = v.isNull() ? QString() : v.toString();
    }
    rs.close();
    state.NumeroLingue = contaLingue(state.NomiLingue);
}

void SalvaLingue(Database& db, const ShopState& state)
{
    Recordset rs = Recordset::open(db, QStringLiteral("lingue"), RecordsetType::Dynaset);
    // Edits the set's current record, which is the one lingue record.
    rs.edit();
    for (int i = 0; i < 4; ++i)
        rs.setValue(QStringLiteral("lingua") + QString::number(i + 1), Value(state.NomiLingue[size_t(i)]));
    rs.update();
    rs.close();
}

} // namespace mx
