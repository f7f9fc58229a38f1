// The Gestix import engine on Jet 4 files of the four shapes, into a copy of the demo shop
// (departments cat001 "Abbigliamento" with cat002 "Magliette" under it, then cat003 "Accessori";
// products FEL001 in cat001, MAG001 and MAG002 in cat002, ACC001 and ACC002 in cat003).
#include "import/gx_fixture.h"

#include "import/gxopzioni.h"
#include "mainwindow/mainwindow_fixture.h"

namespace mx::test {
namespace {

// Gestix 3 options: marker, price 1, no offer, no VAT, update, no backup, visibility 1 and 2,
// price list 1.
const QString kOpzioni3 = t("11101011000");

ArticoloGX articolo(qint64 id, const Value& categoria, const Value& codice, const Value& descrizione = Value(),
                    QList<Value> vendita = {}, const Value& vista = Value())
{
    return { Value(id), categoria, codice, descrizione, Value(), std::move(vendita), vista };
}

Value cur(const char* amount)
{
    return Value(Value(QString::fromLatin1(amount)).toCurrency());
}

// Departments in the tree's order under the root, and their titles and descriptions; the
// products of each, codes and titles, in their order.
TEST_F(GestixEngineTest, TextsKeysCodesAndOrder)
{
    const QString n99(99, QLatin1Char('n')), n100 = n99 + t("X");
    const QString d199(199, QLatin1Char('d')), d250 = d199 + QString(51, QLatin1Char('z'));
    DatabaseGX db;
    db.categorie = { { Value(12), Value(t("Scarpe")) }, { Value(13), Value(n100) }, { Value(14), Value(n99) } };
    db.articoli = {
        articolo(1, Value(12), Value(t("SC1")), Value(d250)),
        articolo(42, Value(13), Value(), Value(d199)),
        articolo(123456, Value(14), Value(QString()), Value(t("Borsa"))),
        articolo(7, Value(12), Value(t("A'B")), Value(t("L'apostrofo"))),
        articolo(8, Value(), Value(t("SENZA")), Value(t("Nessun reparto"))),
        articolo(9, Value(99), Value(t("MAG001")), Value(t("Reparto mai importato"))),
    };
    gestixDb("GXV3", db);
    importa("3", kOpzioni3);

    EXPECT_EQ(user.messageTexts(), QStringList { t("Importazione completata") });
    EXPECT_EQ(user.lastMessage().icon, MsgIcon::Information);
    EXPECT_EQ(readBytes(shop + t("/gx3.ini")), QByteArray("11101011000\r\n"));
    EXPECT_EQ(righe(t("SELECT ID, livello, genitore FROM categorie WHERE livello = 1 ORDER BY ordinamento")),
              (QStringList { t("cat001|1|###"), t("qgx12|1|###"), t("qgx13|1|###"), t("qgx14|1|###"),
                             t("cat003|1|###") }));
    EXPECT_EQ(righe(t("SELECT ID, pagina, template, titolo, descrizione FROM categorie WHERE ID LIKE 'qgx%' "
                      "ORDER BY ordinamento")),
              (QStringList { t("qgx12|qgx12|modello1|*Scarpe|"), t("qgx13|qgx13|modello1|*") + n99 + t("|") + n100,
                             t("qgx14|qgx14|modello1|*") + n99 + t("|") }));
    EXPECT_EQ(righe(t("SELECT catID, codice, titolo FROM articoli WHERE catID LIKE 'qgx%' ORDER BY catID, "
                      "ordinamento")),
              (QStringList { t("qgx12|SC1|*") + d199, t("qgx12|A'B|*L'apostrofo"), t("qgx13|GX00042|*") + d199,
                             t("qgx14|GX123456|*Borsa") }));
    // A product without a department and one of a department never imported are skipped, also
    // when its code is in the shop.
    EXPECT_EQ(righe(t("SELECT catID, titolo FROM articoli WHERE codice = 'MAG001'")),
              QStringList { t("cat002|Maglietta in cotone") });
    EXPECT_EQ(state.TotaleArticoli, 9);

    EXPECT_EQ(progresso.eventi,
              (QStringList { t("mostra"), t("fase Importazione reparti... 3"), t("avanza 1"), t("avanza 2"),
                             t("avanza 3"), t("fase Importazione articoli... 6"), t("avanza 1"), t("avanza 2"),
                             t("avanza 3"), t("avanza 4"), t("avanza 5"), t("avanza 6"), t("chiudi") }));
    EXPECT_TRUE(progresso.principaleVisibile);
    // The main window shows the department of the last product imported.
    ASSERT_EQ(finestra.risultati.size(), 1);
    EXPECT_EQ(finestra.risultati.first(), std::optional<QString>(t("qgx12")));

    // A second run: the departments are known (their titles stay), the products are updated.
    db.categorie[0].nome = Value(t("Calzature"));
    db.articoli[0].descrizione = Value(t("Nuovo"));
    gestixDb("GXV3", db);
    importa("3", t("01101011000")); // no marker
    EXPECT_EQ(righe(t("SELECT titolo FROM categorie WHERE ID = 'qgx12'")), QStringList { t("*Scarpe") });
    EXPECT_EQ(righe(t("SELECT titolo FROM articoli WHERE codice = 'SC1'")), QStringList { t("Nuovo") });
    EXPECT_EQ(righe(t("SELECT COUNT(*) FROM articoli")), QStringList { t("9") });
}

// Vista Null, 0 and 5 pass whatever the flags; 1..4 by their flag; every record advances the
// progress. Gestix 2 has no filter.
TEST_F(GestixEngineTest, VisibilityFilter)
{
    const QList<Value> viste { Value(), Value(0), Value(5), Value(1), Value(2), Value(3), Value(4) };
    struct Case {
        const char* edizione;
        const char* opzioni;
        const char* importati;
    };
    const Case cases[] = {
        { "3", "11101011000", "V0,V1,V2,V3,V4" },     // flags 1 and 2
        { "4", "11101000010", "V0,V1,V2,V6" },        // flag 4 only
        { "0", "1110100", "V0,V1,V2,V3,V4,V5,V6" },   // Gestix 2: no Vista
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edizione);
        execShop(shop, t("DELETE FROM articoli WHERE codice LIKE 'V%'"));
        progresso.eventi.clear();
        const EdizioneGX e = *edizioneGX(t(c.edizione));
        DatabaseGX db;
        db.gestix3 = e.gestix3;
        db.categorie = { { Value(1), Value(t("Uno")) } };
        for (int i = 0; i < viste.size(); ++i)
            db.articoli << articolo(i + 1, Value(1), Value(QStringLiteral("V%1").arg(i)), Value(), {}, viste.at(i));
        gestixDb(e.applicazione.toUtf8().constData(), db);
        importa(c.edizione, t(c.opzioni));
        EXPECT_EQ(righe(t("SELECT codice FROM articoli WHERE codice LIKE 'V%' ORDER BY ordinamento")).join(t(",")),
                  t(c.importati));
        QStringList avanza;
        for (const QString& ev : progresso.eventi)
            if (ev.startsWith(t("avanza")))
                avanza << ev;
        EXPECT_EQ(avanza.size(), 1 + viste.size());
        EXPECT_EQ(avanza.last(), t("avanza 7"));
    }
}

// Update on: every shop product of the code (found without regard to case, in any department)
// takes the Gestix code, title and prices and keeps its department. Update off: known products
// stay as they are.
TEST_F(GestixEngineTest, UpdateOnAndOff)
{
    for (const bool aggiorna : { true, false }) {
        SCOPED_TRACE(aggiorna ? "update" : "leave");
        apriNegozio(tmp.path() + (aggiorna ? t("/aggiorna") : t("/lascia")));
        execShop(shop, t("INSERT INTO articoli (catID, ordinamento, codice, titolo) VALUES "
                         "('cat001', 200, 'dup', 'Primo'), ('cat003', 201, 'DUP', 'Secondo')"));
        DatabaseGX db;
        db.categorie = { { Value(1), Value(t("Uno")) } };
        db.articoli = { articolo(1, Value(1), Value(t("mag001")), Value(t("Maglia")), { cur("5") }),
                        articolo(2, Value(1), Value(t("Dup")), Value(t("Doppio")), { cur("7.5") }),
                        articolo(3, Value(1), Value(t("NUOVO")), Value(t("Nuovo")), { cur("1") }) };
        gestixDb("GXV3", db);
        importa("3", aggiorna ? t("01101011000") : t("01100011000"));
        const QStringList expected = aggiorna
            ? QStringList { t("cat001|Dup|Doppio|7.5"), t("cat002|mag001|Maglia|5"), t("cat003|Dup|Doppio|7.5"),
                            t("qgx1|NUOVO|Nuovo|1") }
            : QStringList { t("cat001|dup|Primo|<null>"), t("cat002|MAG001|Maglietta in cotone|19.9"),
                            t("cat003|DUP|Secondo|<null>"), t("qgx1|NUOVO|Nuovo|1") };
        EXPECT_EQ(righe(t("SELECT catID, codice, titolo, prezzo FROM articoli WHERE codice IN ('dup', 'mag001', "
                          "'nuovo') ORDER BY catID")),
                  expected);
        EXPECT_EQ(righe(t("SELECT COUNT(*) FROM articoli")), QStringList { t("8") });
    }
}

// Prices read exactly, with the VAT added in decimal and rounded half to even to cents, into
// the chosen price list; the offer price only from a chosen source.
TEST_F(GestixEngineTest, Prices)
{
    DatabaseGX db;
    db.categorie = { { Value(1), Value(t("Uno")) } };
    db.articoli = {
        { Value(1), Value(1), Value(t("P1")), Value(), Value(22.0), { cur("10"), cur("8") }, Value() },
        { Value(2), Value(1), Value(t("P2")), Value(), Value(), { cur("1.125"), cur("1.375") }, Value() },
        { Value(3), Value(1), Value(t("P3")), Value(), Value(0.0), { cur("1.375"), Value() }, Value() },
        { Value(4), Value(1), Value(t("P4")), Value(), Value(10.0), { cur("1.25"), cur("2.675") }, Value() },
    };
    gestixDb("GXV3", db);
    // VAT, offer from prezzo 2, price list 1.
    importa("3", t("01311011000"));
    const QString query = t("SELECT codice, prezzo, offertaprezzo, prezzo9, offertaprezzo9 FROM articoli WHERE "
                            "codice LIKE 'P%' ORDER BY codice");
    EXPECT_EQ(righe(query), (QStringList { t("P1|12.2|9.76|<null>|<null>"), t("P2|1.12|1.38|<null>|<null>"),
                                           t("P3|1.38|0|<null>|<null>"), t("P4|1.38|2.94|<null>|<null>") }));
    // No VAT, no offer, price list 10, update: the offer columns are not written.
    importa("3", t("01101011009"));
    EXPECT_EQ(righe(query), (QStringList { t("P1|12.2|9.76|10|<null>"), t("P2|1.12|1.38|1.12|<null>"),
                                           t("P3|1.38|0|1.38|<null>"), t("P4|1.38|2.94|1.25|<null>") }));

    // Double and Single price columns: their shortest decimal text.
    for (const JetType tipo : { JetType::Double, JetType::Single }) {
        execShop(shop, t("DELETE FROM articoli WHERE codice LIKE 'D%'"));
        const auto v = [tipo](double x) { return tipo == JetType::Single ? Value(double(float(x))) : Value(x); };
        DatabaseGX d;
        d.tipoPrezzi = tipo;
        d.categorie = { { Value(1), Value(t("Uno")) } };
        d.articoli = { { Value(1), Value(1), Value(t("D1")), Value(), Value(), { v(2.675) }, Value() },
                       { Value(2), Value(1), Value(t("D2")), Value(), Value(10.0), { v(4.1) }, Value() } };
        gestixDb("GXV3", d);
        importa("3", t("01111011000"));
        EXPECT_EQ(righe(t("SELECT codice, prezzo FROM articoli WHERE codice LIKE 'D%' ORDER BY codice")),
                  (QStringList { t("D1|2.68"), t("D2|4.51") }));
    }
}

// Empty tables: each phase's bar runs from 0 to 1 and nothing is created.
TEST_F(GestixEngineTest, EmptyTables)
{
    const QString before = istantanea();
    gestixDb("GXCASSA2002", DatabaseGX { false, {}, {} });
    importa("1", t("1110100"));
    EXPECT_EQ(progresso.eventi, (QStringList { t("mostra"), t("fase Importazione reparti... 1"),
                                               t("fase Importazione articoli... 1"), t("chiudi") }));
    EXPECT_EQ(istantanea(), before);
    EXPECT_EQ(user.messageTexts(), QStringList { t("Importazione completata") });
    EXPECT_EQ(readBytes(shop + t("/gx.ini")), QByteArray("1110100\r\n"));
}

// A shop without departments: the imported ones form the top level in the source's order.
// The editing language 2: titles and descriptions in its columns, for updated products too.
TEST_F(GestixEngineTest, EmptyShopAndEditingLanguage)
{
    execShop(shop, t("DELETE FROM categorie"));
    execShop(shop, t("DELETE FROM articoli WHERE codice <> 'ACC001'"));
    finestra.corrente.reset();
    state.LinguaCorrente = 2;
    const QString lungo(120, QLatin1Char('L'));
    DatabaseGX db;
    db.gestix3 = false;
    db.categorie = { { Value(5), Value(t("Cinque")) }, { Value(3), Value(lungo) }, { Value(4), Value(t("Quattro")) } };
    db.articoli = { articolo(1, Value(3), Value(t("T1")), Value(t("Tazza"))),
                    articolo(2, Value(5), Value(t("acc001")), Value(t("Cappello"))) };
    setPathRete(t("GXMA2002"), gestix);
    writeGestixDb(tmp.path() + t("/azienda.mdb"), db);
    writeGestixRegister(gestix, { { Value(1), Value(t("Unica")), Value(tmp.path() + t("/azienda.mdb")) } });
    progresso.risposta = t("1");
    importa("2", t("1110100"));

    EXPECT_EQ(user.messageTexts(), QStringList { t("Importazione completata") });
    EXPECT_EQ(righe(t("SELECT ID, genitore, livello, ordinamento, titolo, titolo_l2, descrizione_l2 FROM categorie "
                      "ORDER BY ordinamento")),
              (QStringList { t("qgx5|###|1|1|<null>|*Cinque|"), t("qgx3|###|1|2|<null>|*") + lungo.left(99) + t("|") + lungo,
                             t("qgx4|###|1|3|<null>|*Quattro|") }));
    EXPECT_EQ(righe(t("SELECT catID, codice, titolo, titolo_l2 FROM articoli ORDER BY codice")),
              (QStringList { t("cat003|acc001|Cappellino|*Cappello"), t("qgx3|T1|<null>|*Tazza") }));
    EXPECT_EQ(progresso.aziende.size(), 1);
    EXPECT_EQ(progresso.eventi.mid(0, 2), (QStringList { t("scegli 1"), t("mostra") }));
}

// No department current in a shop with departments (the root selected, or the department
// list past its end): none of the categories is skipped; they follow the top level's last
// department in the source's order.
TEST_F(GestixEngineTest, NoCurrentDepartment)
{
    for (const std::optional<QString>& corrente : { std::optional<QString>(), std::optional<QString>(t("cat999")) }) {
        SCOPED_TRACE(corrente.value_or(t("root")).toStdString());
        apriNegozio(tmp.path() + t("/") + corrente.value_or(t("root")));
        finestra.corrente = corrente;
        DatabaseGX db;
        db.categorie = { { Value(2), Value(t("Due")) }, { Value(1), Value(t("Uno")) } };
        db.articoli = { articolo(1, Value(1), Value(t("U1"))) };
        gestixDb("GXV3", db);
        importa("3", kOpzioni3);
        EXPECT_EQ(user.messageTexts(), QStringList { t("Importazione completata") });
        user.clear();
        EXPECT_EQ(righe(t("SELECT ID, titolo FROM categorie WHERE genitore = '###' ORDER BY ordinamento")),
                  (QStringList { t("cat001|Abbigliamento"), t("cat003|Accessori"), t("qgx2|*Due"), t("qgx1|*Uno") }));
        EXPECT_EQ(righe(t("SELECT catID FROM articoli WHERE codice = 'U1'")), QStringList { t("qgx1") });
    }
}

// Multi-company: the register's companies offered, the second chosen, its database imported.
TEST_F(GestixEngineTest, SecondCompany)
{
    for (int n = 1; n <= 2; ++n) {
        DatabaseGX db;
        db.categorie = { { Value(n), Value(QStringLiteral("Azienda %1").arg(n)) } };
        db.articoli = { articolo(1, Value(n), Value(QStringLiteral("AZ%1").arg(n))) };
        writeGestixDb(tmp.path() + QStringLiteral("/azienda%1.mdb").arg(n), db);
    }
    writeGestixRegister(gestix, { { Value(10), Value(t("Prima")), Value(tmp.path() + t("/azienda1.mdb")) },
                                  { Value(20), Value(t("Seconda")), Value(tmp.path() + t("/azienda2.mdb")) } });
    setPathRete(t("GXMA2002V3"), gestix);
    progresso.risposta = t("20");
    importa("5", kOpzioni3);
    ASSERT_EQ(progresso.aziende.size(), 2);
    EXPECT_EQ(progresso.aziende.at(1).nome, t("Seconda"));
    EXPECT_EQ(progresso.aziende.at(1).id, 20);
    EXPECT_EQ(righe(t("SELECT ID, titolo FROM categorie WHERE ID LIKE 'qgx%'")), QStringList { t("qgx2|*Azienda 2") });
    EXPECT_EQ(righe(t("SELECT codice FROM articoli WHERE catID = 'qgx2'")), QStringList { t("AZ2") });
    EXPECT_EQ(user.messageTexts(), QStringList { t("Importazione completata") });
}

} // namespace
} // namespace mx::test
