/*
 * Builds in-memory tables of an old-format shop database for the import tests, writes files into
 * shop folders, and reads folders and databases back as comparable text or maps. Each table is
 * shaped by vetusTable from a model Database and filled row by row by vetusRow from
 * column-name/value pairs. fullVetusShop packs edge cases into the full column sets, while
 * narrowVetusShop restricts every table to a few named columns. expectImported then checks an
 * imported table against the source table, row by row and column by column.
 */
#include "import/vetus_fixture.h"

#include "common/testutil.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace mx::test {

namespace {

using Values = QList<std::pair<QString, Value>>;

// Converts from UTF-8 so that accented literals in the rows below reach the table intact.
Value txt(const char* s) { return Value(QString::fromUtf8(s)); }
// Passes the count straight to Currency::fromRaw with no scaling, so every amount in the rows
// below is a raw Currency count.
Value euro(qint64 tenThousandths) { return Value(Currency::fromRaw(tenThousandths)); }

// Rows are appended in the order given, so rowid order in an imported table can be matched against
// this order later. An empty column list is passed on to vetusTable unchanged.
JetTable filled(const Database& model, const QString& name, const QList<Values>& rows, const QStringList& columns = {})
{
    JetTable table = vetusTable(model, name, columns);
    for (const Values& r : rows)
        table.rows << vetusRow(table, r);
    return table;
}

} // namespace

// Built once on first call and returned by reference. It does not include generale, although both
// shop builders also produce that table.
const QStringList& vetusTables()
{
    static const QStringList names { t("articoli"), t("categorie"), t("lingue"), t("paesi"), t("pagamento"),
                                     t("zona1"),    t("zona2"),     t("zona3"),  t("zona4"), t("opzioni") };
    return names;
}

// Returns the first table whose name matches case-insensitively, by reference, so callers can edit
// a built shop in place before writing it. Throws std::invalid_argument carrying the name when
// none matches.
JetTable& tableOf(QList<JetTable>& tables, const QString& name)
{
    for (JetTable& table : tables)
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return table;
    throw std::invalid_argument(name.toStdString());
}

// Column ordinamento is retyped to Text of size 10 before any row is added, so the third article
// can carry the non-numeric value "terzo". Article 12 sets only the basic fields, and the first
// description holds a CRLF line break and an accented letter. Articles 10 and 11 point their
// opzione fields at option IDs that the opzioni table defines below.
QList<JetTable> fullVetusShop(const Database& model, int versione)
{
    QList<JetTable> tables;
    JetTable articoli = vetusTable(model, t("articoli"));
    for (JetColumn& c : articoli.columns)
        if (c.name == QLatin1String("ordinamento"))
            c = JetColumn { c.name, JetType::Text, 10 };
    for (const Values& r : QList<Values> {
             { { t("ID"), Value(10) }, { t("catID"), txt("cat100") }, { t("ordinamento"), txt("1") },
               { t("codice"), txt("V1") }, { t("titolo"), txt("Vaso di coccio") }, { t("titolo_l2"), txt("Clay pot") },
               { t("descrizione"), txt("Fatto a mano.\r\nPezzo unico, città di Deruta") }, { t("prezzo"), euro(125000) },
               { t("prezzo3"), euro(99900) }, { t("offerta"), Value(true) }, { t("novita"), Value(true) },
               { t("peso"), Value(1.25f) }, { t("opzione1"), Value(5) }, { t("opzione2"), Value(6) } },
             { { t("ID"), Value(11) }, { t("catID"), txt("cat101") }, { t("ordinamento"), txt("2") },
               { t("codice"), txt("V2") }, { t("titolo"), txt("Piatto") }, { t("prezzo"), euro(40000) },
               { t("inelenco"), Value(true) }, { t("opzione1"), Value(1) } },
             { { t("ID"), Value(12) }, { t("catID"), txt("cat101") }, { t("ordinamento"), txt("terzo") },
               { t("codice"), txt("V3") }, { t("titolo"), txt("Brocca") } } })
        articoli.rows << vetusRow(articoli, r);
    tables << articoli;

    // The first category is a root (genitore "###", livello 1) with hafigli set. The second is its
    // hidden child at livello 2, and articles 11 and 12 belong to it.
    tables << filled(model, t("categorie"),
                     { { { t("ID"), txt("cat100") }, { t("contatore"), Value(100) }, { t("genitore"), txt("###") },
                         { t("livello"), Value(1) }, { t("ordinamento"), Value(1) }, { t("hafigli"), Value(true) },
                         { t("pagina"), txt("cat100") }, { t("titolo"), txt("Ceramiche") }, { t("sconto"), Value(2.5f) } },
                       { { t("ID"), txt("cat101") }, { t("contatore"), Value(101) }, { t("genitore"), txt("cat100") },
                         { t("livello"), Value(2) }, { t("ordinamento"), Value(1) }, { t("pagina"), txt("cat101") },
                         { t("titolo"), txt("Piatti e brocche") }, { t("nascosto"), Value(true) } } });
    tables << filled(model, t("lingue"), { { { t("lingua1"), txt("italiano") }, { t("lingua2"), txt("inglese") } } });
    // The two countries sit in different zones, 1 and 2, each matching one of the zona tables
    // built below.
    tables << filled(model, t("paesi"),
                     { { { t("ID"), Value(3) }, { t("strID"), txt("IT") }, { t("paese"), txt("Italia") }, { t("zona"), Value(1) } },
                       { { t("ID"), Value(9) }, { t("strID"), txt("FR") }, { t("paese"), txt("Francia") }, { t("zona"), Value(2) } } });
    tables << filled(model, t("pagamento"),
                     { { { t("metodo1"), txt("contrassegno") }, { t("attivo1"), Value(true) }, { t("nome1"), txt("Contrassegno") },
                         { t("selezionato"), Value(1) }, { t("ivaspese"), Value(20.0f) } } });
    // Each zone's threshold scales with its number: zona3 gets fromRaw(1500000), while the other
    // amounts are the same in every zone.
    for (int n = 1; n <= 4; ++n)
        tables << filled(model, t("zona%1").arg(n),
                         { { { t("pag1"), Value(true) }, { t("m1imp1"), euro(500000 * n) }, { t("m1sp1"), euro(70000) },
                             { t("m1peso1"), Value(2.5f) } } });

    // Option 1 is a bare placeholder, and article 11 refers to it. Option 5 has a blank second
    // choice that still carries a price, a negative price on its third choice, and a
    // fourth-language name for a fourth choice that has no base text. Option 6 jumps from choice 1
    // straight to choice 15.
    tables << filled(model, t("opzioni"),
                     { { { t("ID"), Value(1) }, { t("nome"), txt("(nessuna)") } },
                       { { t("ID"), Value(5) }, { t("nome"), txt("Colore") }, { t("nome_l2"), txt("Colour") },
                         { t("selezionato"), Value(2) }, { t("opzione1"), txt("Rosso") }, { t("opzione1_l2"), txt("Red") },
                         { t("prezzo1"), euro(15000) }, { t("peso1"), Value(0.5f) }, { t("opzione2"), txt("") },
                         { t("prezzo2"), euro(90000) }, { t("opzione3"), txt("Blu") }, { t("opzione3_l2"), txt("Blue") },
                         { t("prezzo3"), euro(-20000) }, { t("peso3"), Value(0.25f) }, { t("opzione4_l4"), txt("Azul") } },
                       { { t("ID"), Value(6) }, { t("nome"), txt("Misura") }, { t("selezionato"), Value(0) },
                         { t("opzione1"), txt("Piccola") }, { t("opzione15"), txt("Grande") }, { t("prezzo15"), euro(50000) } } });

    // generale gets two columns added beyond what the model gives it, so the import meets fields
    // outside the model's set. The discount thresholds fill only the slots without a number and
    // slots 1 and 9, leaving a gap between them.
    JetTable generale = vetusTable(model, t("generale"));
    generale.columns << JetColumn { t("sendmail"), JetType::Text, 100 } << JetColumn { t("VecchioCampo"), JetType::Long };
    generale.rows << vetusRow(generale, { { t("URL"), txt("http://vetus.example") },     { t("cartella"), txt("vetus") },
                                          { t("cartellaCGI"), txt("cgi-bin") },          { t("CGIsearch"), txt("s.pl") },
                                          { t("CGIordine"), txt("o.pl") },               { t("hostname"), txt("ftp.vetus.example") },
                                          { t("username"), txt("vetus") },               { t("password"), txt("segreta") },
                                          { t("folderFTP"), txt("/www") },               { t("folderCGI"), txt("/cgi") },
                                          { t("serverNT"), Value(true) },                { t("perl"), txt("/usr/bin/perl") },
                                          { t("searchusesCGI"), Value(true) },           { t("sendmail"), txt("/usr/sbin/sendmail") },
                                          { t("versione"), Value(versione) },            { t("merchantid"), txt("VETUS-1") },
                                          { t("estensione"), txt(".asp") },              { t("template"), txt("vecchio") },
                                          { t("titolo"), txt("Ceramiche Vetus") },       { t("email"), txt("vetus@example.it") },
                                          { t("valuta1"), txt("EUR") },                  { t("ivacompresa"), Value(true) },
                                          { t("notazione"), Value(2) },                  { t("sconto"), Value(5.5f) },
                                          { t("scimp"), Value(3.0f) },                   { t("importo"), euro(1000000) },
                                          { t("scimp1"), Value(2.0f) },                  { t("importo1"), euro(500000) },
                                          { t("scimp9"), Value(1.0f) },                  { t("importo9"), euro(100000) },
                                          { t("VecchioCampo"), Value(7) } });
    tables << generale;
    // generale is appended last. Callers find tables through tableOf by name, so this order is not
    // relied on there.
    return tables;
}

// Every table is limited to an explicit column list. Some listed columns, such as prezzo1 in
// opzioni, are set by no row, so they take whatever vetusRow leaves for unset fields.
QList<JetTable> narrowVetusShop(const Database& model)
{
    QList<JetTable> tables;
    tables << filled(model, t("articoli"),
                     { { { t("ID"), Value(1) }, { t("catID"), txt("cat001") }, { t("codice"), txt("N1") },
                         { t("titolo"), txt("Tazza già lavata") }, { t("prezzo"), euro(30000) }, { t("offerta"), Value(true) } },
                       { { t("ID"), Value(4) }, { t("catID"), txt("cat001") }, { t("codice"), txt("N4") },
                         { t("titolo"), txt("Teiera") }, { t("opzione1"), Value(2) } } },
                     { t("ID"), t("catID"), t("codice"), t("titolo"), t("prezzo"), t("offerta"), t("opzione1") });
    tables << filled(model, t("categorie"),
                     { { { t("ID"), txt("cat001") }, { t("genitore"), txt("###") }, { t("livello"), Value(1) },
                         { t("pagina"), txt("cat001") }, { t("titolo"), txt("Tazze") } } },
                     { t("ID"), t("genitore"), t("livello"), t("pagina"), t("titolo") });
    tables << filled(model, t("lingue"), { { { t("lingua1"), txt("italiano") } } }, { t("lingua1") });
    tables << filled(model, t("paesi"), { { { t("ID"), Value(1) }, { t("paese"), txt("Italia") }, { t("zona"), Value(1) } } },
                     { t("ID"), t("paese"), t("zona") });
    tables << filled(model, t("pagamento"), { { { t("metodo1"), txt("bonifico") }, { t("attivo1"), Value(true) } } },
                     { t("metodo1"), t("attivo1") });
    for (int n = 1; n <= 4; ++n)
        tables << filled(model, t("zona%1").arg(n), { { { t("pag1"), Value(true) }, { t("m1imp1"), euro(10000 * n) } } },
                         { t("pag1"), t("m1imp1") });
    tables << filled(model, t("opzioni"),
                     { { { t("ID"), Value(2) }, { t("nome"), txt("Colore") }, { t("selezionato"), Value(1) },
                         { t("opzione1"), txt("Bianco") }, { t("opzione2"), txt("Nero") }, { t("prezzo2"), euro(5000) } } },
                     { t("ID"), t("nome"), t("selezionato"), t("opzione1"), t("prezzo1"), t("opzione2"), t("prezzo2") });
    // The version is fixed at 203 here, whereas fullVetusShop takes it as a parameter.
    tables << filled(model, t("generale"),
                     { { { t("versione"), Value(203) }, { t("titolo"), txt("Tazze") }, { t("sconto"), Value(4.0f) } } },
                     { t("versione"), t("titolo"), t("sconto") });
    return tables;
}

// Keys are paths relative to folder and may name subfolders; mkpath creates any missing parent
// directories first. A QMap writes the files in key order and cannot hold the same path twice.
void writeFiles(const QString& folder, const QMap<QString, QByteArray>& files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeBytes(path, it.value());
    }
}

// The set holds a dot-named file and a file one level down, so a copy must carry hidden entries
// and subfolders to match folderContents afterwards.
void writeVetusWork(const QString& shopFolder)
{
    writeFiles(shopFolder + QStringLiteral("/work"), { { t("a.jpg"), "immagine a" }, { t("b.gif"), "immagine b" },
                                                       { t(".indice"), "nascosto" }, { t("sotto/c.jpg"), "immagine c" } });
}

QMap<QString, QByteArray> folderContents(const QString& folder)
{
    QMap<QString, QByteArray> out;
    // Hidden and System make dot-named files count, and NoDotAndDotDot leaves out the entries for
    // the folder itself and its parent.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // Keys come from relativeFilePath, so "sotto/c.jpg" appears with a forward slash.
        // Directories map to the "<dir>" marker, so an empty folder still shows up in the map.
        out.insert(relative, it.fileInfo().isDir() ? QByteArray("<dir>") : readBytes(path));
    }
    return out;
}

// Each table name is written on its own line, followed by its rows in rowid order. Every value is
// rendered with describe and followed by '|', so an empty table shows only its name. Tables appear
// in whatever order tableNames returns.
QString snapshot(Database& db)
{
    QString out;
    for (const QString& table : db.tableNames()) {
        out += table + QLatin1Char('\n');
        for (const QList<Value>& row : db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(sqlIdentifier(table)))) {
            for (const Value& v : row)
                out += describe(v) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

void expectImported(const ForeignDatabase& source, Database& db, const QString& table, const QList<int>& skipRows,
                    const QStringList& ignored)
{
    // Failures below are tagged with the table name, because one test may call this for many
    // tables.
    SCOPED_TRACE(table.toStdString());
    const ForeignTable src = source.readTable(table);
    const TableDef def = db.tableDef(table);
    QList<int> compared;
    QStringList names;
    for (int i = 0; i < src.columns.size(); ++i) {
        // A column is dropped when its name starts with any ignored prefix, ignoring case; for
        // example, the prefix "opzione" would drop both opzione1 and opzione1_l2.
        if (std::any_of(ignored.begin(), ignored.end(),
                        [&](const QString& p) { return src.columns[i].name.startsWith(p, Qt::CaseInsensitive); }))
            continue;
        compared << i;
        names << sqlIdentifier(src.columns[i].name);
    }
    // The query selects the kept columns in source order, so index k in an imported row lines up
    // with compared[k].
    const QList<QList<Value>> rows =
        db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(names.join(QLatin1Char(',')), sqlIdentifier(table)));
    // The imported table must have exactly one row per source row that is not skipped. Skip
    // indexes that are out of range would still be subtracted here.
    ASSERT_EQ(rows.size(), src.rows.size() - skipRows.size());
    // at advances only past source rows that are kept, so the imported rowid order must equal the
    // source order with the skipped rows removed.
    int at = 0;
    for (int r = 0; r < src.rows.size(); ++r) {
        if (skipRows.contains(r))
            continue;
        for (int k = 0; k < compared.size(); ++k) {
            const int c = compared[k];
            // Each compared source column must exist, by name, in the imported table's definition,
            // otherwise the check stops there.
            const FieldDef* f = def.field(src.columns[c].name);
            ASSERT_TRUE(f);
            const ColumnType type { f->type, f->size };
            // The source value goes through toStorage and fromStorage with the target field's type
            // and size. Any change that comes only from that column's type therefore appears in
            // the expected value too, and is not reported.
            const Value expected = fromStorage(toStorage(src.rows[r][c], type, f->name), type);
            // Values are compared through their describe text rather than Value equality, and the
            // message gives the source row index and field name.
            EXPECT_EQ(describe(rows[at][k]), describe(expected)) << "row " << r << ", " << f->name.toStdString();
        }
        ++at;
    }
}

} // namespace mx::test
