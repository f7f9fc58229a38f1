-- Staging database new.mdb: the empty catalogue in the shape of the server's MySQL tables.
-- Every build copies it to db/sql.mdb and fills it; publishing turns every table into a MySQL
-- table of the same name and columns. Tables of language 1 and tables shared by all languages
-- carry no "_l" in their names, tables of languages 2 to 4 end in "_l2", "_l3", "_l4".
-- Every table has the key ID with a unique index on ID alone. Apart from ID no column name
-- occurs in two of the tables articoli*, dettaglio and ordinamento, which the department pages
-- join with USING (ID).

-- One row per department: price multipliers of the ten price lists and barred flags.
CREATE TABLE categorie (
    ID                          TEXT(50) NOT NULL COLLATE NOCASE,
    nascosto                    YESNO DEFAULT 0,
    iva                         SINGLE,
    sconto{,1..9}               SINGLE,
    inaccessibile{,1..9}        YESNO DEFAULT 0
);
CREATE UNIQUE INDEX "categorie.ID" ON categorie (ID);

-- Codes of the option values that products use in their first option slot.
CREATE TABLE opcodici (
    ID                          LONG NOT NULL,
    codice                      TEXT(50) COLLATE NOCASE,
    OpID                        LONG
);
CREATE UNIQUE INDEX "opcodici.ID" ON opcodici (ID);

-- Option groups that products use, per language: name and values as HTML option elements.
CREATE TABLE opzioni{,_l2,_l3,_l4} (
    ID                          LONG NOT NULL,
    nomeopzione                 TEXT(255) COLLATE NOCASE,
    opzione                     LONGTEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX "opzioni.ID" ON opzioni (ID);
CREATE UNIQUE INDEX "opzioni_l2.ID" ON opzioni_l2 (ID);
CREATE UNIQUE INDEX "opzioni_l3.ID" ON opzioni_l3 (ID);
CREATE UNIQUE INDEX "opzioni_l4.ID" ON opzioni_l4 (ID);

-- Products of the department pages, per language: page and sub-page, and every item field
-- whose text depends on the language (titles, texts, pictures with their captions, price
-- display, cart texts, buy action).
CREATE TABLE articoli{,_l2,_l3,_l4} (
    ID                          LONG NOT NULL,
    pagina                      TEXT(50) COLLATE NOCASE,
    sottopagina                 LONG DEFAULT 0,
    titolo                      LONGTEXT COLLATE NOCASE,
    plain_titolo                LONGTEXT COLLATE NOCASE,
    cart_articolo               LONGTEXT COLLATE NOCASE,
    sottotitolo                 LONGTEXT COLLATE NOCASE,
    plain_sottotitolo           LONGTEXT COLLATE NOCASE,
    immagine{1..3}              LONGTEXT COLLATE NOCASE,
    offerta                     LONGTEXT COLLATE NOCASE,
    iva                         LONGTEXT COLLATE NOCASE,
    listino                     LONGTEXT COLLATE NOCASE,
    prezzo                      LONGTEXT COLLATE NOCASE,
    cart_prezzo                 LONGTEXT COLLATE NOCASE,
    cart_iva                    LONGTEXT COLLATE NOCASE,
    cambio                      LONGTEXT COLLATE NOCASE,
    descrizione                 LONGTEXT COLLATE NOCASE,
    note                        LONGTEXT COLLATE NOCASE,
    cart_opzione{1..4}          LONGTEXT COLLATE NOCASE,
    java_acquista               LONGTEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX "articoli.ID" ON articoli (ID);
CREATE UNIQUE INDEX "articoli_l2.ID" ON articoli_l2 (ID);
CREATE UNIQUE INDEX "articoli_l3.ID" ON articoli_l3 (ID);
CREATE UNIQUE INDEX "articoli_l4.ID" ON articoli_l4 (ID);
-- A department page reads its sub-page's products by page and sub-page (key of the server's table).
CREATE INDEX "articoli.pagina" ON articoli (pagina, sottopagina);
CREATE INDEX "articoli_l2.pagina" ON articoli_l2 (pagina, sottopagina);
CREATE INDEX "articoli_l3.pagina" ON articoli_l3 (pagina, sottopagina);
CREATE INDEX "articoli_l4.pagina" ON articoli_l4 (pagina, sottopagina);

-- The item fields that are the same in every language, with the column codes of the
-- department page layout (written by language 1).
CREATE TABLE dettaglio (
    ID                          LONG NOT NULL,
    beforecode                  LONGTEXT COLLATE NOCASE,
    aftercode                   LONGTEXT COLLATE NOCASE,
    catID                       TEXT(50) COLLATE NOCASE,
    codice                      LONGTEXT COLLATE NOCASE,
    correlazione                LONGTEXT COLLATE NOCASE,
    novita                      YESNO DEFAULT 0,
    implistino{,1..9}           DOUBLE,
    importo{,1..9}              DOUBLE,
    scq{,1..9}                  YESNO DEFAULT 0,
    scqperc0                    DOUBLE,
    scqperc1                    DOUBLE,
    scqart0                     DOUBLE,
    scqart1                     DOUBLE,
    cart_peso                   LONGTEXT COLLATE NOCASE,
    opzione{1..4}               LONG DEFAULT 0,
    opzione{1..4}_{1..9}        LONG DEFAULT 0
);
CREATE UNIQUE INDEX "dettaglio.ID" ON dettaglio (ID);

-- The position of each product on its sub-page (the pages order by contatore + 0).
CREATE TABLE ordinamento (
    ID                          LONG NOT NULL,
    contatore                   TEXT(50) COLLATE NOCASE
);
CREATE UNIQUE INDEX "ordinamento.ID" ON ordinamento (ID);
