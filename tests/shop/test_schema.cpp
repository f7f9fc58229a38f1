// The databases of the empty shop and of the demo shop, as the build makes them: every table
// and column with its Jet type, the keys, and the content a shop must start with.
#include "catalogue/language.h"
#include "common/testutil.h"
#include "platform/db/database.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// ---------------------------------------------------------------------------------------
// Expected layout. A column's expectation is a Jet kind:
//   "TEXT(n)" exactly that text size; "TEXT>=n" a text of at least n characters;
//   "MEMO"; "TEXTLIKE" text or memo; "NUMBER" any number type; "WHOLE" a whole-number
//   type; or the Jet type itself (YESNO, INTEGER, LONG, COUNTER, SINGLE, DOUBLE, CURRENCY,
//   DATETIME).
struct Expected {
    // name is matched against the built column without regard to case but its spelling is then
    // checked exactly; kind follows the legend above.
    std::string name, kind;
};

// Builder of a table's expected columns: each adder appends to cols in order and returns *this so
// calls chain; a name listed twice is not caught here but by expectLayout.
class Layout {
public:
    Layout& col(const std::string& name, const std::string& kind)
    {
        cols.push_back({name, kind});
        return *this;
    }
    // [L]: X, X_l2, X_l3, X_l4.
    Layout& lang(const std::string& name, const std::string& kind)
    {
        // The first suffix is empty, so the base name is language 1: lang("titolo") adds titolo,
        // titolo_l2, titolo_l3, titolo_l4.
        for (const char* s : {"", "_l2", "_l3", "_l4"})
            col(name + s, kind);
        return *this;
    }
    // [P]: X, X1 ... X9.
    Layout& list(const std::string& name, const std::string& kind)
    {
        // Ten columns in all: list("prezzo") adds prezzo, then prezzo1 to prezzo9.
        col(name, kind);
        for (int d = 1; d <= 9; ++d)
            col(name + std::to_string(d), kind);
        return *this;
    }
    // prefix + i + suffix for i = from..to.
    Layout& range(const std::string& prefix, int from, int to, const std::string& suffix,
                  const std::string& kind)
    {
        // Both ends are included; from greater than to adds nothing.
        for (int i = from; i <= to; ++i)
            col(prefix + std::to_string(i) + suffix, kind);
        return *this;
    }
    // The forty option slots: opzione1..4 and opzione{k}_{d}.
    Layout& optionSlots(const std::string& kind)
    {
        // 4 + 4 × 9 = 40 names: opzione1..opzione4 first, then opzione1_1 through opzione4_9.
        range("opzione", 1, 4, "", kind);
        for (int k = 1; k <= 4; ++k)
            range("opzione" + std::to_string(k) + "_", 1, 9, "", kind);
        return *this;
    }
    // Returns a copy in the same order; names are matched exactly, so an entry of the set must use
    // the layout's spelling or the column stays.
    Layout without(const std::set<std::string>& names) const
    {
        Layout l;
        for (const Expected& e : cols)
            if (!names.count(e.name))
                l.cols.push_back(e);
        return l;
    }

    std::vector<Expected> cols;
};

// Columns of the one-record settings table.
Layout generale()
{
    Layout t;
    for (const char* c : {"URL", "cartella", "cartellaCGI", "CGIsearch", "CGIordine", "hostname",
                          "username", "password", "folderFTP", "folderCGI", "perl", "siteonline",
                          "sitescript", "db_hostname", "db_username", "db_password", "db_dbname",
                          "bo_username", "bo_password", "db_security", "estensione", "email",
                          "email_ordini", "merchantid", "immagine0", "immagine1", "valuta1",
                          "valuta2", "vetalign", "vetalignstyle"})
        t.col(c, "TEXTLIKE");
    for (const char* c : {"titolo", "home1", "home2", "condizioni", "recesso", "datipers", "testo1",
                          "testo2", "keywords", "content", "rifiutato", "contrassegno", "anticipato",
                          "testo_email"})
        t.lang(c, "TEXTLIKE");
    // The template name must be text of exactly 50 characters, not merely at least 50.
    t.col("firma_email", "TEXTLIKE").col("p3p", "MEMO").col("template", "TEXT(50)");
    t.col("imgX0", "SINGLE").col("imgY0", "SINGLE").col("imgX1", "SINGLE").col("imgY1", "SINGLE");
    for (const char* c : {"serverNT", "autoredirect", "checkcookies", "usa_cambio", "decimali1",
                          "decimali2", "ivacompresa", "vis_sconto", "vis_offerta", "vis_percrep",
                          "elenco_foto", "elenco_codice", "elenco_titolo", "elenco_sottotitolo",
                          "ricercaparole", "singleitem_search", "singleitem_vet", "regobbl",
                          "regprices", "reglist", "subtitleincart", "nodiff", "showsigns",
                          "personaltags"})
        t.col(c, "YESNO");
    for (const char* c : {"cambio", "notazione", "sconto", "qminima", "affiancati", "livelliaperti",
                          "ricartperpag", "colonnevetrina", "vetsize"})
        t.col(c, "NUMBER");
    // scimp and importo each give ten columns through list.
    t.list("scimp", "NUMBER").list("importo", "CURRENCY").col("minimo", "CURRENCY");
    t.col("operatorericerca", "TEXTLIKE");
    for (const char* c : {"codincart", "cercacodice", "searchusesCGI"})
        t.col(c, "YESNO");
    t.col("vetopzioni", "INTEGER").col("campi_obbligatori", "INTEGER").col("versione", "INTEGER");
    return t;
}

// Columns of the department table, shared with the clipboard table below.
Layout categorie()
{
    Layout t;
    t.col("ID", "TEXTLIKE").col("contatore", "COUNTER").col("genitore", "TEXTLIKE");
    t.col("livello", "INTEGER").col("ordinamento", "LONG").col("hafigli", "YESNO");
    t.col("pagina", "TEXTLIKE").col("template", "TEXT(50)");
    // Each language's title must hold at least 100 characters; a memo is accepted as well.
    t.lang("titolo", "TEXT>=100").lang("descrizione", "TEXTLIKE").lang("note", "TEXTLIKE");
    t.col("immagine0", "TEXTLIKE").col("imgX0", "SINGLE").col("imgY0", "SINGLE");
    // Unlike immagine0, the second image and its sizes exist once per language.
    t.lang("immagine1", "TEXTLIKE").lang("imgX1", "SINGLE").lang("imgY1", "SINGLE");
    t.col("iva", "NUMBER").list("sconto", "NUMBER").list("inaccessibile", "YESNO");
    t.col("affiancati", "TEXTLIKE").col("maxarticoli", "NUMBER").col("nascosto", "YESNO");
    t.col("espansione", "YESNO");
    return t;
}

// Columns of the product table, shared with the product clipboard.
Layout articoli()
{
    Layout t;
    t.col("ID", "COUNTER").col("catID", "TEXTLIKE").col("ordinamento", "LONG");
    t.col("codice", "TEXT>=50").lang("titolo", "TEXT>=200").lang("sottotitolo", "TEXT>=200");
    t.lang("descrizione", "TEXTLIKE").lang("note", "TEXTLIKE").col("link", "TEXT>=255");
    for (const char* c : {"linkesterno", "popup", "novita", "inelenco", "fuoricatalogo"})
        t.col(c, "YESNO");
    t.col("correlazione", "TEXTLIKE").col("peso", "NUMBER");
    t.list("prezzo", "CURRENCY").list("offerta", "YESNO").list("offertaprezzo", "CURRENCY");
    t.list("scq", "YESNO").col("scqart0", "NUMBER").col("scqart1", "NUMBER");
    // The 40 option slots are whole numbers; DepartmentTreeAndProductsAreConsistent checks that
    // each holds an opzioni ID.
    t.col("scqperc0", "DOUBLE").col("scqperc1", "DOUBLE").optionSlots("LONG");
    // Three images, 0 to 2, each with its X and Y size.
    for (int i = 0; i <= 2; ++i) {
        const std::string n = std::to_string(i);
        t.col("immagine" + n, "TEXTLIKE").col("imgX" + n, "SINGLE").col("imgY" + n, "SINGLE");
    }
    return t;
}

// Fifteen options per list, each text in four languages, then fifteen prices and fifteen weights.
Layout opzioni()
{
    Layout t;
    t.col("ID", "COUNTER").lang("nome", "TEXT(50)").col("selezionato", "NUMBER");
    for (int i = 1; i <= 15; ++i)
        t.lang("opzione" + std::to_string(i), "TEXTLIKE");
    t.range("prezzo", 1, 15, "", "CURRENCY").range("peso", 1, 15, "", "SINGLE");
    return t;
}

Layout dettagliop()
{
    Layout t;
    t.col("ID", "COUNTER").col("OpID", "LONG").col("codice", "TEXTLIKE").lang("testo", "TEXTLIKE");
    t.col("prezzo", "CURRENCY").col("peso", "NUMBER").col("selezionato", "TEXTLIKE");
    return t;
}

Layout pagamento()
{
    Layout t;
    t.range("metodo", 1, 4, "", "TEXTLIKE").range("attivo", 1, 4, "", "YESNO");
    for (int k = 1; k <= 4; ++k)
        t.lang("nome" + std::to_string(k), "TEXTLIKE");
    t.col("selezionato", "INTEGER").col("paesesel", "TEXTLIKE").col("zonasel", "INTEGER");
    t.col("imppeso", "NUMBER").range("ivaok", 1, 8, "", "YESNO").col("ivaspese", "NUMBER");
    t.col("alfabetico", "YESNO");
    return t;
}

// Per method k: m{k}imp1..2, m{k}sp1..3, m{k}peso1..9 and m{k}spp1..10, 24 columns; with the four
// pag flags each zone table has 100 columns.
Layout zona()
{
    Layout t;
    t.range("pag", 1, 4, "", "YESNO");
    for (int k = 1; k <= 4; ++k) {
        const std::string m = "m" + std::to_string(k);
        t.range(m + "imp", 1, 2, "", "CURRENCY").range(m + "sp", 1, 3, "", "CURRENCY");
        t.range(m + "peso", 1, 9, "", "SINGLE").range(m + "spp", 1, 10, "", "CURRENCY");
    }
    return t;
}

// Every table the empty shop's catalog must hold, by name; expectLayout also fails on any table
// not listed here.
std::map<std::string, Layout> catalogLayout()
{
    std::map<std::string, Layout> m;
    m["generale"] = generale();
    m["categorie"] = categorie();
    m["articoli"] = articoli();
    m["opzioni"] = opzioni();
    m["dettagliop"] = dettagliop();
    m["pagamento"] = pagamento();
    m["paesi"] = Layout()
                     .col("ID", "COUNTER")
                     .col("strID", "TEXTLIKE")
                     .col("paese", "TEXT(50)")
                     .col("zona", "INTEGER");
    m["zone"] = Layout().col("zona", "INTEGER").col("nomezona", "TEXTLIKE");
    // Eight tables with the same layout, zona1 to zona8.
    for (int z = 1; z <= 8; ++z)
        m["zona" + std::to_string(z)] = zona();
    m["lingue"] = Layout().range("lingua", 1, 4, "", "TEXTLIKE");
    // The product clipboard drops the columns that tie a product to its place in the catalog.
    m["cliparticoli"] = articoli().without({"ID", "catID", "inelenco", "ordinamento"});
    // The department clipboard drops the tree columns and gains incolla_articoli as its last
    // column.
    m["clipcategorie"] = categorie()
                             .without({"ID", "pagina", "genitore", "hafigli", "livello", "contatore",
                                       "ordinamento"})
                             .col("incolla_articoli", "YESNO");
    return m;
}

// The texts of the page record that may exceed 255 characters.
const Names longPageFields = {
    "vetrina", "elenco", "reparti", "repartimenu", "sottopagine", "titolo", "note", "descrizione",
    "home1", "home2", "condizioni", "recesso", "datipers", "testo1", "testo2", "paesi", "pagamento",
    "java_importi", "java_importi_peso", "java_valuta", "testo_email", "perl_testo_email",
    "java_carrello", "php_globals", "rifiuto", "thankyou", "compact_privacy_policy"};

// Layout of the tag database: one page record table and one item record table.
std::map<std::string, Layout> tagLayout()
{
    Layout page;
    const Names pageFields = {
        // general pages
        "search_maxart", "vetrina", "elenco", "reparti", "repartimenu",
        // department sub-pages
        "sottopagine", "titolo", "note", "descrizione", "lingua1", "lingua2", "lingua3", "lingua4",
        "immagine",
        // common page tags, first half (java_zona is the whole number below)
        "home1", "home2", "condizioni", "recesso", "datipers", "testo1", "testo2", "paesi",
        "pagamento", "java_importi", "java_permessi", "java_iva", "java_iva_spese",
        "java_importi_peso", "java_tipopeso", "java_aliquotaspese", "java_qminima", "java_minimo",
        "CGIsearch", "CGIordine", "email", "username", "password", "negozio", "java_valuta",
        "email_ordini", "perl_path", "java_ivacompresa", "merchantid", "urlback", "urldone",
        "testo_contrassegno", "testo_anticipato", "foldercgi", "perl_shopURL", "perl_cgiURL",
        "perl_shopname", "perl_email", "valuta", "perl_mailend", "firma", "testo_email",
        "perl_testo_email",
        // common page tags, second half
        "java_search", "java_daticliente", "java_campi", "java_redirect", "java_ANDORsearch",
        "java_sepsearch", "java_carrello", "IDnegozio", "IDlingua", "ric_pagina", "ric_codice",
        "ric_titolo", "ric_sottotitolo", "ric_foto", "logo1", "logo2", "meta_keywords",
        "meta_description", "colore0", "colore1", "colore2", "colore3", "db_security",
        "db_hostname", "db_username", "db_password", "db_dbname", "bo_username", "bo_password",
        "php_vars", "php_globals", "compact_privacy_policy", "output", "login", "rifiuto",
        // per-page fields of the general pages
        "paymsg", "thankyou", "java_PGAction", "metodo_pagamento"};
    // A page field is expected as memo when it appears in longPageFields, otherwise as any text;
    // isLong stays true once a match is found.
    for (const std::string& f : pageFields) {
        bool isLong = false;
        for (const std::string& l : longPageFields)
            isLong = isLong || l == f;
        page.col(f, isLong ? "MEMO" : "TEXTLIKE");
    }
    // java_zona is the one whole-number page field.
    page.col("java_zona", "WHOLE");

    Layout item;
    item.col("ID", "WHOLE").col("catID", "TEXTLIKE");
    // Prices in the item record are doubles, unlike the Currency prices of the catalog.
    item.list("implistino", "DOUBLE").list("importo", "DOUBLE").list("scq", "YESNO");
    for (const char* c : {"scqperc0", "scqperc1", "scqart0", "scqart1"})
        item.col(c, "DOUBLE");
    for (const char* c : {"correlazione", "codice", "titolo", "plain_titolo", "cart_articolo",
                          "sottotitolo", "plain_sottotitolo", "immagine1", "immagine2", "immagine3",
                          "offerta", "iva", "listino", "prezzo", "cart_prezzo", "cart_iva", "cambio",
                          "cart_peso", "descrizione", "note", "cart_opzione1", "cart_opzione2",
                          "cart_opzione3", "cart_opzione4", "contatore", "java_acquista"})
        item.col(c, "TEXTLIKE");
    item.col("novita", "YESNO").optionSlots("WHOLE");
    return {{"categoria", page}, {"articoli", item}};
}

// ---------------------------------------------------------------------------------------
// Reading a built database with the plain SQLite API.
class Db {
public:
    // Read-only by default; a failed open is recorded as a test failure but the object is still
    // built, so later queries fail on their own.
    explicit Db(const QString& path, int flags = SQLITE_OPEN_READONLY)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString();
    }
    // Copying is deleted so the handle is closed exactly once.
    ~Db() { sqlite3_close(m_db); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Every row of a query as texts ("" for Null).
    std::vector<Names> rows(const std::string& sql) const
    {
        std::vector<Names> out;
        sqlite3_stmt* st = nullptr;
        // A statement that does not prepare is a test failure and yields no rows.
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << " in " << sql;
            return out;
        }
        // Stops at the first result that is not a row, whether done or an error, without telling
        // them apart.
        while (sqlite3_step(st) == SQLITE_ROW) {
            Names row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        return out;
    }
    // First column of the first row; "<no row>" is returned when there is none so it never equals
    // an expected count such as "0".
    std::string value(const std::string& sql) const
    {
        const auto r = rows(sql);
        return r.empty() || r[0].empty() ? std::string("<no row>") : r[0][0];
    }
    // Only prepares the statement, which checks syntax and that the named tables and columns
    // exist, without running it.
    bool compiles(const std::string& sql) const
    {
        sqlite3_stmt* st = nullptr;
        const bool ok = sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
        sqlite3_finalize(st);
        return ok;
    }
    // SQLite's own tables are left out and the names come sorted, so the list compares directly
    // with a sorted expectation.
    Names tables() const
    {
        Names n;
        for (const Names& r : rows("SELECT name FROM sqlite_master WHERE type='table' "
                                   "AND name NOT LIKE 'sqlite%' ORDER BY name"))
            n.push_back(r[0]);
        return n;
    }
    struct Column {
        std::string name, type, collation;
        bool notNull = false, primaryKey = false;
    };
    std::vector<Column> columns(const std::string& table) const
    {
        std::vector<Column> out;
        for (const Names& r : rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('" +
                                   table + "')")) {
            // pk is the column's position in the primary key and 0 when it is not part of it, so
            // any nonzero value marks a key column.
            Column c{r[0], r[1], {}, r[2] == "1", r[3] != "0"};
            const char* coll = nullptr;
            // The collation is not in table_info, so it is read from the column metadata.
            sqlite3_table_column_metadata(m_db, nullptr, table.c_str(), c.name.c_str(), nullptr,
                                          &coll, nullptr, nullptr, nullptr);
            c.collation = coll ? coll : "";
            out.push_back(c);
        }
        return out;
    }
    // Raw handle for statements run directly, such as sqlite3_exec.
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// Path of a file of the empty shop under the built program folder's new folder.
QString newShop(const char* file) { return mx::test::builtProgramDir() + QStringLiteral("/new/") + QLatin1String(file); }

std::string upper(std::string s)
{
    // Each char is cast to unsigned char before toupper, as a negative value is not allowed there.
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Text size of a declared "TEXT(n)" (0 when the type is no sized text).
int textSize(const std::string& type)
{
    const std::string t = upper(type);
    // Only an uppercased type of the form TEXT(...) passes: "TEXT(50)" has size 8, so substr(5, 2)
    // is "50" and the result is 50.
    if (t.rfind("TEXT(", 0) != 0 || t.back() != ')')
        return 0;
    return std::stoi(t.substr(5, t.size() - 6));
}

// A memo is declared as LONGTEXT.
bool isMemo(const std::string& type) { return upper(type) == "LONGTEXT"; }
bool isText(const std::string& type) { return textSize(type) > 0 || isMemo(type); }

// Kinds are written in upper case; the declared type is uppercased first, so "text(50)" matches
// "TEXT(50)" but "TEXT (50)" does not.
bool matches(const std::string& kind, const std::string& declared)
{
    const std::string t = upper(declared);
    const std::set<std::string> whole = {"BYTE", "INTEGER", "LONG", "COUNTER"};
    if (kind == "TEXTLIKE")
        return isText(t);
    if (kind == "MEMO")
        return isMemo(t);
    // "TEXT>=100" accepts TEXT(255) and a memo but not TEXT(50).
    if (kind.rfind("TEXT>=", 0) == 0)
        return isMemo(t) || textSize(t) >= std::stoi(kind.substr(6));
    if (kind.rfind("TEXT(", 0) == 0)
        return t == kind;
    if (kind == "WHOLE")
        return whole.count(t) > 0;
    // Any number accepts the whole types plus SINGLE, DOUBLE and CURRENCY.
    if (kind == "NUMBER")
        return whole.count(t) || t == "SINGLE" || t == "DOUBLE" || t == "CURRENCY";
    // The remaining kinds are single Jet type names that must match exactly.
    return t == kind;
}

// Compares a built database with the expected layout: the same tables, in each the same
// columns of the expected kinds, every text compared without regard to case.
void expectLayout(const Db& db, const std::map<std::string, Layout>& layout)
{
    Names expectedTables;
    for (const auto& [name, l] : layout)
        expectedTables.push_back(name);
    std::sort(expectedTables.begin(), expectedTables.end());
    // Both lists are sorted, so one comparison reports any extra and any missing table.
    EXPECT_EQ(db.tables(), expectedTables);

    for (const auto& [table, l] : layout) {
        std::map<std::string, Db::Column> built;
        for (const Db::Column& c : db.columns(table)) {
            // Built columns are keyed in upper case; two whose names differ only by case are
            // reported.
            EXPECT_TRUE(built.emplace(upper(c.name), c).second) << table << "." << c.name << " twice";
            if (isText(c.type)) {
                // Every text or memo column must compare without regard to case.
                EXPECT_EQ(upper(c.collation), "NOCASE") << table << "." << c.name;
            }
        }
        std::set<std::string> seen;
        for (const Expected& e : l.cols) {
            // A layout that lists a name twice is reported too.
            EXPECT_TRUE(seen.insert(upper(e.name)).second) << "layout lists " << e.name << " twice";
            const auto it = built.find(upper(e.name));
            // A missing column is recorded and the rest of its checks are skipped.
            if (it == built.end()) {
                ADD_FAILURE() << table << "." << e.name << " missing";
                continue;
            }
            // Found by its uppercased name, the column must still be spelled exactly as the layout
            // spells it.
            EXPECT_EQ(it->second.name, e.name) << table << ": spelling";
            EXPECT_TRUE(matches(e.kind, it->second.type))
                << table << "." << e.name << " is " << it->second.type << ", expected " << e.kind;
        }
        // Any built column the layout did not name is reported.
        for (const auto& [key, c] : built)
            EXPECT_TRUE(seen.count(key)) << table << "." << c.name << " is not in the layout";
    }
}

// Every stored value fits its column: Yes/No 0 or 1, whole numbers and Currency integers in
// range, Single exactly a single-precision number, text within its size.
void expectValuesFit(const Db& db)
{
    for (const std::string& table : db.tables()) {
        for (const Db::Column& c : db.columns(table)) {
            const std::string t = upper(c.type), q = "\"" + c.name + "\"";
            // Counts the non-Null values that break cond; Nulls are never counted, so "0" means
            // every stored value fits.
            const auto bad = [&](const std::string& cond) {
                return db.value("SELECT count(*) FROM \"" + table + "\" WHERE " + q +
                                " IS NOT NULL AND (" + cond + ")");
            };
            const std::string where = table + "." + c.name;
            if (t == "YESNO")
                EXPECT_EQ(bad(q + " NOT IN (0, 1)"), "0") << where;
            else if (t == "CURRENCY" || t == "LONG" || t == "COUNTER" || t == "INTEGER" || t == "BYTE")
                EXPECT_EQ(bad("typeof(" + q + ") <> 'integer'"), "0") << where;
            else if (t == "SINGLE") {
                // A Single must survive a round trip through float: a stored 0.5 passes, a stored
                // 0.1 does not, as the nearest float differs.
                for (const Names& r : db.rows("SELECT " + q + " FROM \"" + table + "\" WHERE " + q +
                                              " IS NOT NULL")) {
                    const double v = std::stod(r[0]);
                    EXPECT_EQ(double(float(v)), v) << where << " holds " << r[0];
                }
            } else if (isText(t)) {
                // A text column must hold text, so a number stored in it is reported; sized text
                // is also checked against its length.
                EXPECT_EQ(bad("typeof(" + q + ") <> 'text'"), "0") << where;
                if (textSize(t) > 0) {
                    EXPECT_EQ(bad("length(" + q + ") > " + std::to_string(textSize(t))), "0") << where;
                }
            }
        }
    }
}

// Fixture that opens the empty shop's catalog read-only for each test.
class BuiltShop : public ::testing::Test {
protected:
    Db catalog{newShop("catalog.mdb")};
};

} // namespace

TEST(ShopSchema, CatalogHasEveryTableAndColumnOfTheShopDatabase)
{
    expectLayout(Db(newShop("catalog.mdb")), catalogLayout());
}

TEST(ShopSchema, TagDatabaseHoldsThePageAndItemRecords)
{
    expectLayout(Db(newShop("source.new")), tagLayout());
}

TEST(ShopSchema, RecordOfSentFilesIsKeyedByName)
{
    // The sent files, and the names the server may hold that no visitor may read.
    const Db db(newShop("mxftp.mdb"));
    // The two tables of the record of sent files.
    expectLayout(db, {{"file", Layout().col("nome", "TEXTLIKE").col("data", "DATETIME").col("peso", "LONG")},
                      {"pendenti", Layout().col("nome", "TEXTLIKE")}});
    for (const char* table : {"file", "pendenti"}) {
        const auto cols = db.columns(table);
        ASSERT_FALSE(cols.empty());
        // The first built column of each table must be a not-null primary key.
        EXPECT_TRUE(cols[0].primaryKey && cols[0].notNull) << table;
    }
}

TEST(ShopSchema, KeysOfTheCatalog)
{
    const Db db(newShop("catalog.mdb"));
    // Names and uppercased types of the primary-key columns in table order, e.g. "ID TEXT(50)".
    const auto keyOf = [&](const std::string& table) {
        Names key;
        for (const Db::Column& c : db.columns(table))
            if (c.primaryKey)
                key.push_back(c.name + " " + upper(c.type));
        return key;
    };
    EXPECT_EQ(keyOf("categorie"), Names{"ID TEXT(50)"});
    for (const char* t : {"articoli", "opzioni", "dettagliop", "paesi"})
        EXPECT_EQ(keyOf(t), Names{"ID COUNTER"}) << t;
    // The department counter numbers departments: one value per department.
    EXPECT_EQ(db.value("SELECT count(*) FROM pragma_index_list('categorie') l "
                       "JOIN pragma_index_info(l.name) i WHERE l.\"unique\" = 1 AND i.name = 'contatore'"),
              "1");
}

TEST(ShopSchema, LanguageViewsOfEveryTranslatedTableRunOnTheCatalog)
{
    const Db db(newShop("catalog.mdb"));
    // Six tables by four languages: 24 statements, each only prepared.
    for (const char* t : {"articoli", "categorie", "opzioni", "dettagliop", "pagamento", "generale"})
        for (int n = 1; n <= 4; ++n) {
            const QString sql = mx::SelectLingua(QLatin1String(t), n);
            EXPECT_TRUE(db.compiles(sql.toStdString())) << sql.toStdString();
        }
}

TEST(ShopSchema, StoredValuesFitTheirColumns)
{
    expectValuesFit(Db(newShop("catalog.mdb")));
}

TEST(ShopSchema, YesNoReadsFalseWhenNotSet)
{
    mx::test::TempDir dir;
    const QString copy = dir.file(QStringLiteral("catalog.mdb"));
    // Works on a copy, as the test writes to the database.
    ASSERT_TRUE(QFile::copy(newShop("catalog.mdb"), copy));
    Db db(copy, SQLITE_OPEN_READWRITE);
    // Fails at once if the copy did not open.
    ASSERT_TRUE(db.compiles("SELECT 1"));
    // The result of the statements is not checked here; a failed insert shows below as a wrong
    // value or "<no row>".
    sqlite3_exec(db.handle(), "DELETE FROM zona3; INSERT INTO zona3 DEFAULT VALUES; "
                              "INSERT INTO categorie (ID) VALUES ('cat999');", nullptr, nullptr, nullptr);
    // A Null flag would make the sum Null, read back as "", so "0" proves every flag defaulted to
    // 0.
    EXPECT_EQ(db.value("SELECT pag1 + pag2 + pag3 + pag4 FROM zona3"), "0");
    // The query asks for 'CAT999' while 'cat999' was inserted; the row is found through the ID's
    // case-free collation.
    EXPECT_EQ(db.value("SELECT hafigli || nascosto || inaccessibile || inaccessibile9 FROM categorie "
                       "WHERE ID = 'CAT999'"),
              "0000");
}

TEST_F(BuiltShop, OneRecordTablesHoldExactlyOneRecord)
{
    // Eleven single-record tables.
    for (const char* t : {"generale", "pagamento", "lingue", "zona1", "zona2", "zona3", "zona4", "zona5",
                          "zona6", "zona7", "zona8"})
        EXPECT_EQ(catalog.value(std::string("SELECT count(*) FROM ") + t), "1") << t;
    // Both clipboard tables start empty.
    EXPECT_EQ(catalog.value("SELECT count(*) FROM cliparticoli"), "0");
    EXPECT_EQ(catalog.value("SELECT count(*) FROM clipcategorie"), "0");
}

TEST_F(BuiltShop, SettingsAreThoseOfACurrentShop)
{
    // The version the upgrade stamps, and the first values of the columns it adds.
    EXPECT_EQ(catalog.value("SELECT versione FROM generale"), "1002");
    EXPECT_EQ(catalog.value("SELECT p3p FROM generale"), "ALL CUR ADM CONi PHY ONL UNI PUR COM NAV INT OUR STP");
    EXPECT_EQ(catalog.value("SELECT showsigns FROM generale"), "1");
    EXPECT_NE(catalog.value("SELECT lingua1 FROM lingue"), "");
    // Work folders empty: the shop's own online and scripts folders.
    EXPECT_EQ(catalog.value("SELECT coalesce(siteonline, '') || coalesce(sitescript, '') FROM generale"), "");
}

TEST_F(BuiltShop, PaymentAndShippingTablesKeepTheirRules)
{
    const std::string sel = catalog.value("SELECT selezionato FROM pagamento");
    // The size check keeps out texts such as "12", which sorts between "1" and "4".
    ASSERT_TRUE(sel >= "1" && sel <= "4" && sel.size() == 1) << sel;
    // The column name is built from the selection, e.g. attivo2 for method 2.
    EXPECT_EQ(catalog.value("SELECT attivo" + sel + " FROM pagamento"), "1") << "preselected method active";

    // The preselected country exists, its zone is zonasel, and the method reaches that zone.
    const auto country = catalog.rows("SELECT p.zona FROM paesi p, pagamento g WHERE p.strID = g.paesesel "
                                      "AND p.zona = g.zonasel");
    ASSERT_EQ(country.size(), 1u);
    // E.g. method 2 in zone 3 reads pag2 from zona3.
    EXPECT_EQ(catalog.value("SELECT pag" + sel + " FROM zona" + country[0][0]), "1");

    // Each country's text ID is its numeric ID as text, its zone is 1 to 8 and its name fits 50
    // characters.
    EXPECT_EQ(catalog.value("SELECT count(*) FROM paesi WHERE strID <> CAST(ID AS TEXT) OR zona NOT BETWEEN 1 AND 8 "
                            "OR length(paese) > 50"),
              "0");
    // The zone table holds exactly zones 1 to 8, each once.
    EXPECT_EQ(catalog.value("SELECT group_concat(zona) FROM (SELECT zona FROM zone ORDER BY zona)"), "1,2,3,4,5,6,7,8");
    EXPECT_EQ(catalog.value("SELECT count(*) FROM zone WHERE coalesce(nomezona, '') = ''"), "0");
}

TEST_F(BuiltShop, OptionListsAndValues)
{
    // List 1 is the "(nessuna)" list, with no details.
    EXPECT_EQ(catalog.value("SELECT nome FROM opzioni WHERE ID = 1"), "(nessuna)");
    EXPECT_EQ(catalog.value("SELECT count(*) FROM dettagliop WHERE OpID = 1"), "0");
    EXPECT_EQ(catalog.value("SELECT count(*) FROM dettagliop d WHERE NOT EXISTS "
                            "(SELECT 1 FROM opzioni o WHERE o.ID = d.OpID)"),
              "0");
    // At most one detail per list is marked selected with '.'.
    EXPECT_EQ(catalog.value("SELECT count(*) FROM (SELECT OpID FROM dettagliop WHERE selezionato = '.' "
                            "GROUP BY OpID HAVING count(*) > 1)"),
              "0");
}

TEST_F(BuiltShop, DepartmentTreeAndProductsAreConsistent)
{
    EXPECT_GE(std::stoi(catalog.value("SELECT count(*) FROM categorie")), 1);
    // Keys and pages made by the program: "cat" + contatore formatted "###000".
    for (const Names& r : catalog.rows("SELECT ID, pagina, contatore FROM categorie")) {
        // The counter is padded to at least three digits: 7 gives "cat007", 1234 gives "cat1234".
        std::string n = r[2];
        while (n.size() < 3)
            n = "0" + n;
        EXPECT_EQ(r[0], "cat" + n);
        // Each department's page name equals its ID.
        EXPECT_EQ(r[1], r[0]);
    }
    // Parents exist and levels follow them; hafigli is set exactly on parents.
    EXPECT_EQ(catalog.value("SELECT count(*) FROM categorie c WHERE coalesce(c.genitore, '###') = '###' "
                            "AND c.livello <> 1"),
              "0");
    // A child must sit exactly one level below an existing parent.
    EXPECT_EQ(catalog.value("SELECT count(*) FROM categorie c WHERE coalesce(c.genitore, '###') <> '###' "
                            "AND NOT EXISTS (SELECT 1 FROM categorie p WHERE p.ID = c.genitore "
                            "AND p.livello + 1 = c.livello)"),
              "0");
    // EXISTS gives 0 or 1, so hafigli must be 1 exactly on departments that have a child.
    EXPECT_EQ(catalog.value("SELECT count(*) FROM categorie p WHERE p.hafigli <> "
                            "EXISTS (SELECT 1 FROM categorie c WHERE c.genitore = p.ID)"),
              "0");
    // Every product is in a department and every option slot names an option list.
    EXPECT_EQ(catalog.value("SELECT count(*) FROM articoli a WHERE NOT EXISTS "
                            "(SELECT 1 FROM categorie c WHERE c.ID = a.catID)"),
              "0");
    // The 40 slot names; a Null slot also counts as a failure, since it equals no ID.
    const Layout slotLayout = Layout().optionSlots("LONG");
    for (const Expected& slot : slotLayout.cols)
        EXPECT_EQ(catalog.value("SELECT count(*) FROM articoli a WHERE NOT EXISTS "
                                "(SELECT 1 FROM opzioni o WHERE o.ID = a." + slot.name + ")"),
                  "0")
            << slot.name;
}

TEST(ShopSchema, ProgramFolderIsADemoShopLikeTheEmptyShop)
{
    const QString program = mx::test::builtProgramDir();
    // Each demo database must hold the same tables as the empty shop's.
    for (const char* f : {"catalog.mdb", "source.new", "mxftp.mdb"}) {
        const QString demo = program + QLatin1Char('/') + QLatin1String(f);
        ASSERT_TRUE(QFileInfo::exists(demo)) << f;
        EXPECT_EQ(Db(demo).tables(), Db(newShop(f)).tables()) << f;
    }
    // Both the program folder and its new folder need the five work folders.
    for (const QString& shop : {program, program + QStringLiteral("/new")})
        for (const char* dir : {"work", "online", "scripts", "db", "code"})
            EXPECT_TRUE(QFileInfo(shop + QLatin1Char('/') + QLatin1String(dir)).isDir())
                << shop.toStdString() << "/" << dir;
    // The schema text is not shipped.
    EXPECT_FALSE(QFileInfo::exists(program + QStringLiteral("/schema")));
}

// The program's database layer reads every declared type and numbers the counters.
TEST(ShopSchema, DatabaseLayerWorksOnTheBuiltCatalog)
{
    mx::test::TempDir dir;
    // Works on a copy, as the databases are opened exclusively and written to.
    mx::test::copyTree(mx::test::builtProgramDir() + QStringLiteral("/new"), dir.path());
    for (const char* file : {"source.new", "mxftp.mdb", "catalog.mdb"}) {
        mx::Database db = mx::Database::open(dir.file(QLatin1String(file)), mx::OpenMode::Exclusive, true);
        // Every declared type of every table must map to a known Jet type.
        for (const QString& table : db.tableNames())
            for (const mx::FieldDef& f : db.tableDef(table).fields)
                EXPECT_NE(f.type, mx::JetType::Unknown) << file << ": " << table.toStdString() << "." << f.name.toStdString();
    }
    mx::Database db = mx::Database::open(dir.file(QStringLiteral("catalog.mdb")), mx::OpenMode::Exclusive);

    const mx::TableDef dep = db.tableDef(QStringLiteral("categorie"));
    // Asserted before the index is dereferenced on the next line.
    ASSERT_NE(dep.index(QStringLiteral("PrimaryKey")), nullptr);
    EXPECT_EQ(dep.index(QStringLiteral("PrimaryKey"))->fields, QStringList{QStringLiteral("ID")});
    ASSERT_NE(dep.index(QStringLiteral("contatore")), nullptr);
    EXPECT_TRUE(dep.index(QStringLiteral("contatore"))->unique);

    // Counters continue after the seeded records; a memo keeps a text that looks like a number.
    db.execute(QStringLiteral("INSERT INTO categorie (ID, titolo) VALUES (?, ?)"),
               {mx::Value(QStringLiteral("cat999")), mx::Value(QStringLiteral("Nuovo Reparto"))});
    // The new counter equals the row count, which holds when the seeded counters run from 1
    // without gaps.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT contatore FROM categorie WHERE ID = 'cat999'")).toInt(),
              db.scalar(QStringLiteral("SELECT count(*) FROM categorie")).toInt());
    // A memo must keep "0012" as text, leading zeros included.
    db.execute(QStringLiteral("INSERT INTO articoli (catID, descrizione) VALUES ('cat999', ?)"),
               {mx::Value(QStringLiteral("0012"))});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT descrizione FROM articoli WHERE catID = 'cat999'")).toString(),
              QStringLiteral("0012"));
    // The new product's ID is one more than the highest seeded ID.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ID FROM articoli WHERE catID = 'cat999'")).toInt(),
              db.scalar(QStringLiteral("SELECT max(ID) FROM articoli WHERE catID <> 'cat999'")).toInt() + 1);
    // A text written to a Currency column must raise a TypeMismatch; no exception at all is itself
    // a failure.
    try {
        db.execute(QStringLiteral("UPDATE articoli SET prezzo = ? WHERE catID = 'cat999'"),
                   {mx::Value(QStringLiteral("dodici"))});
        ADD_FAILURE() << "a text in a Currency column was accepted";
    } catch (const mx::DbError& e) {
        EXPECT_EQ(e.kind(), mx::DbErrorKind::TypeMismatch);
    }
}

// The declarations stored in the built databases carry no comments, and a column can be
// dropped from every table of the catalog through the database layer.
TEST(ShopSchema, StoredDeclarationsCarryNoCommentsAndColumnsCanBeDropped)
{
    for (const char* file : {"catalog.mdb", "source.new"}) {
        const Db db(newShop(file));
        // No stored declaration may contain "--".
        for (const Names& r : db.rows("SELECT name, sql FROM sqlite_master WHERE sql IS NOT NULL"))
            EXPECT_EQ(r[1].find("--"), std::string::npos) << file << ": " << r[0];
    }
    mx::test::TempDir dir;
    const QString copy = dir.file(QStringLiteral("catalog.mdb"));
    ASSERT_TRUE(QFile::copy(newShop("catalog.mdb"), copy));
    // Works on a copy so the built catalog is left untouched.
    mx::Database db = mx::Database::open(copy);
    for (const QString& table : db.tableNames()) {
        const mx::TableDef def = db.tableDef(table);
        // The last column that is part of no index.
        for (auto f = def.fields.crbegin(); f != def.fields.crend(); ++f) {
            bool indexed = false;
            for (const mx::IndexDef& i : def.indexes)
                indexed = indexed || i.fields.contains(f->name, Qt::CaseInsensitive);
            if (indexed)
                continue;
            EXPECT_NO_THROW(db.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                                           .arg(mx::sqlIdentifier(table), mx::sqlIdentifier(f->name))))
                << table.toStdString() << "." << f->name.toStdString();
            // Only one column per table is dropped; a table whose columns are all indexed is
            // skipped.
            break;
        }
    }
}
