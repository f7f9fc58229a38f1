-- Shop database catalog.mdb: every table of a shop, empty.
--
-- Columns carry Jet type names (see src/platform/db/jettype.h); memo columns are LONGTEXT.
-- Money is CURRENCY (ten-thousandths), Yes/No is YESNO (0/1, False when not set).
-- Brace groups are column families, expanded by mx_makedb (docs/formats.md):
--   {,_l2,_l3,_l4}  one column per site language (titolo, titolo_l2, titolo_l3, titolo_l4)
--   {,1..9}         one column per price list (prezzo, prezzo1 ... prezzo9)
--   _{1..9}         option slots of price lists 2 to 10 (opzione1_1 ... opzione4_9)
-- A new shop is already current: the columns that the upgrade adds to older shops are here
-- (the last seven of generale), and the seed stamps the version the upgrade writes.

-- The one record of shop settings.
CREATE TABLE generale (
    URL                         TEXT(255) COLLATE NOCASE,
    cartella                    TEXT(255) COLLATE NOCASE,
    cartellaCGI                 TEXT(255) COLLATE NOCASE,
    CGIsearch                   TEXT(255) COLLATE NOCASE,
    CGIordine                   TEXT(255) COLLATE NOCASE,
    hostname                    TEXT(255) COLLATE NOCASE,
    username                    TEXT(255) COLLATE NOCASE,
    password                    TEXT(255) COLLATE NOCASE,
    folderFTP                   TEXT(255) COLLATE NOCASE,
    folderCGI                   TEXT(255) COLLATE NOCASE,
    serverNT                    YESNO DEFAULT 0,
    perl                        TEXT(255) COLLATE NOCASE,
    siteonline                  TEXT(255) COLLATE NOCASE,
    sitescript                  TEXT(255) COLLATE NOCASE,
    db_hostname                 TEXT(255) COLLATE NOCASE,
    db_username                 TEXT(255) COLLATE NOCASE,
    db_password                 TEXT(255) COLLATE NOCASE,
    db_dbname                   TEXT(255) COLLATE NOCASE,
    bo_username                 TEXT(255) COLLATE NOCASE,
    bo_password                 TEXT(255) COLLATE NOCASE,
    db_security                 TEXT(50) COLLATE NOCASE,
    estensione                  TEXT(10) COLLATE NOCASE,
    autoredirect                YESNO DEFAULT 0,
    checkcookies                YESNO DEFAULT 0,
    -- shop texts
    titolo{,_l2,_l3,_l4}        TEXT(255) COLLATE NOCASE,
    email                       TEXT(255) COLLATE NOCASE,
    home1{,_l2,_l3,_l4}         LONGTEXT COLLATE NOCASE,
    home2{,_l2,_l3,_l4}         LONGTEXT COLLATE NOCASE,
    condizioni{,_l2,_l3,_l4}    LONGTEXT COLLATE NOCASE,
    recesso{,_l2,_l3,_l4}       LONGTEXT COLLATE NOCASE,
    datipers{,_l2,_l3,_l4}      LONGTEXT COLLATE NOCASE,
    testo1{,_l2,_l3,_l4}        LONGTEXT COLLATE NOCASE,
    testo2{,_l2,_l3,_l4}        LONGTEXT COLLATE NOCASE,
    keywords{,_l2,_l3,_l4}      LONGTEXT COLLATE NOCASE,
    content{,_l2,_l3,_l4}       LONGTEXT COLLATE NOCASE,
    rifiutato{,_l2,_l3,_l4}     LONGTEXT COLLATE NOCASE,
    contrassegno{,_l2,_l3,_l4}  LONGTEXT COLLATE NOCASE,
    anticipato{,_l2,_l3,_l4}    LONGTEXT COLLATE NOCASE,
    email_ordini                TEXT(255) COLLATE NOCASE,
    testo_email{,_l2,_l3,_l4}   LONGTEXT COLLATE NOCASE,
    firma_email                 LONGTEXT COLLATE NOCASE,
    merchantid                  TEXT(255) COLLATE NOCASE,
    -- logos
    immagine0                   TEXT(255) COLLATE NOCASE,
    imgX0                       SINGLE,
    imgY0                       SINGLE,
    immagine1                   TEXT(255) COLLATE NOCASE,
    imgX1                       SINGLE,
    imgY1                       SINGLE,
    template                    TEXT(50) COLLATE NOCASE,
    -- currencies and prices
    valuta1                     TEXT(50) COLLATE NOCASE,
    valuta2                     TEXT(50) COLLATE NOCASE,
    cambio                      DOUBLE,
    usa_cambio                  YESNO DEFAULT 0,
    notazione                   INTEGER,
    decimali1                   YESNO DEFAULT 0,
    decimali2                   YESNO DEFAULT 0,
    ivacompresa                 YESNO DEFAULT 0,
    sconto                      SINGLE,
    scimp{,1..9}                SINGLE,
    importo{,1..9}              CURRENCY,
    minimo                      CURRENCY,
    qminima                     LONG,
    vis_sconto                  YESNO DEFAULT 0,
    vis_offerta                 YESNO DEFAULT 0,
    -- department and product lists
    affiancati                  INTEGER,
    livelliaperti               INTEGER,
    vis_percrep                 YESNO DEFAULT 0,
    elenco_foto                 YESNO DEFAULT 0,
    elenco_codice               YESNO DEFAULT 0,
    elenco_titolo               YESNO DEFAULT 0,
    elenco_sottotitolo          YESNO DEFAULT 0,
    -- search
    operatorericerca            TEXT(10) COLLATE NOCASE,
    ricercaparole               YESNO DEFAULT 0,
    ricartperpag                INTEGER,
    codincart                   YESNO DEFAULT 0,
    cercacodice                 YESNO DEFAULT 0,
    searchusesCGI               YESNO DEFAULT 0,
    -- showcase
    colonnevetrina              INTEGER,
    vetalign                    TEXT(50) COLLATE NOCASE,
    vetalignstyle               TEXT(255) COLLATE NOCASE,
    vetsize                     INTEGER,
    vetopzioni                  INTEGER,
    -- orders and customers
    campi_obbligatori           INTEGER,
    regobbl                     YESNO DEFAULT 0,
    nodiff                      YESNO DEFAULT 0,
    personaltags                YESNO DEFAULT 0,
    versione                    INTEGER,
    -- added by the upgrade to older shops, in its order
    p3p                         LONGTEXT COLLATE NOCASE,
    subtitleincart              YESNO DEFAULT 0,
    regprices                   YESNO DEFAULT 0,
    singleitem_search           YESNO DEFAULT 0,
    singleitem_vet              YESNO DEFAULT 0,
    reglist                     YESNO DEFAULT 0,
    showsigns                   YESNO DEFAULT 0
);

-- Departments: the tree is held by genitore, livello and ordinamento.
CREATE TABLE categorie (
    ID                          TEXT(50) NOT NULL PRIMARY KEY COLLATE NOCASE,
    contatore                   COUNTER,
    genitore                    TEXT(50) COLLATE NOCASE,
    livello                     INTEGER,
    ordinamento                 LONG,
    hafigli                     YESNO DEFAULT 0,
    pagina                      TEXT(50) COLLATE NOCASE,
    template                    TEXT(50) COLLATE NOCASE,
    titolo{,_l2,_l3,_l4}        TEXT(255) COLLATE NOCASE,
    descrizione{,_l2,_l3,_l4}   LONGTEXT COLLATE NOCASE,
    note{,_l2,_l3,_l4}          LONGTEXT COLLATE NOCASE,
    immagine0                   TEXT(255) COLLATE NOCASE,
    imgX0                       SINGLE,
    imgY0                       SINGLE,
    immagine1{,_l2,_l3,_l4}     TEXT(255) COLLATE NOCASE,
    imgX1{,_l2,_l3,_l4}         SINGLE,
    imgY1{,_l2,_l3,_l4}         SINGLE,
    iva                         SINGLE,
    sconto{,1..9}               SINGLE,
    inaccessibile{,1..9}        YESNO DEFAULT 0,
    affiancati                  TEXT(50) COLLATE NOCASE,
    maxarticoli                 LONG,
    nascosto                    YESNO DEFAULT 0,
    espansione                  YESNO DEFAULT 0
);
CREATE UNIQUE INDEX "categorie.contatore" ON categorie (contatore);
CREATE INDEX "categorie.genitore" ON categorie (genitore);

-- Products.
CREATE TABLE articoli (
    ID                          COUNTER PRIMARY KEY,
    catID                       TEXT(50) COLLATE NOCASE,
    ordinamento                 LONG,
    codice                      TEXT(50) COLLATE NOCASE,
    titolo{,_l2,_l3,_l4}        TEXT(255) COLLATE NOCASE,
    sottotitolo{,_l2,_l3,_l4}   TEXT(255) COLLATE NOCASE,
    descrizione{,_l2,_l3,_l4}   LONGTEXT COLLATE NOCASE,
    note{,_l2,_l3,_l4}          LONGTEXT COLLATE NOCASE,
    link                        TEXT(255) COLLATE NOCASE,
    linkesterno                 YESNO DEFAULT 0,
    popup                       YESNO DEFAULT 0,
    novita                      YESNO DEFAULT 0,
    inelenco                    YESNO DEFAULT 0,
    fuoricatalogo               YESNO DEFAULT 0,
    correlazione                TEXT(255) COLLATE NOCASE,
    peso                        SINGLE,
    prezzo{,1..9}               CURRENCY,
    offerta{,1..9}              YESNO DEFAULT 0,
    offertaprezzo{,1..9}        CURRENCY,
    scq{,1..9}                  YESNO DEFAULT 0,
    scqart0                     LONG,
    scqart1                     LONG,
    scqperc0                    DOUBLE,
    scqperc1                    DOUBLE,
    opzione{1..4}               LONG,
    opzione{1..4}_{1..9}        LONG,
    immagine0                   TEXT(255) COLLATE NOCASE,
    imgX0                       SINGLE,
    imgY0                       SINGLE,
    immagine1                   TEXT(255) COLLATE NOCASE,
    imgX1                       SINGLE,
    imgY1                       SINGLE,
    immagine2                   TEXT(255) COLLATE NOCASE,
    imgX2                       SINGLE,
    imgY2                       SINGLE
);
CREATE INDEX "articoli.catID" ON articoli (catID, ordinamento);

-- Option lists (product variants). The inline columns only carry options of Vetus shops
-- until their import turns them into dettagliop records.
CREATE TABLE opzioni (
    ID                          COUNTER PRIMARY KEY,
    nome{,_l2,_l3,_l4}          TEXT(50) COLLATE NOCASE,
    selezionato                 INTEGER,
    opzione{1..15}{,_l2,_l3,_l4} TEXT(255) COLLATE NOCASE,
    prezzo{1..15}               CURRENCY,
    peso{1..15}                 SINGLE
);

-- The values of the option lists.
CREATE TABLE dettagliop (
    ID                          COUNTER PRIMARY KEY,
    OpID                        LONG,
    codice                      TEXT(50) COLLATE NOCASE,
    testo{,_l2,_l3,_l4}         TEXT(255) COLLATE NOCASE,
    prezzo                      CURRENCY,
    peso                        SINGLE,
    selezionato                 TEXT(10) COLLATE NOCASE
);
CREATE INDEX "dettagliop.OpID" ON dettagliop (OpID);

-- The one record of payment methods (K = 1..4) and shipping switches.
CREATE TABLE pagamento (
    metodo{1..4}                TEXT(50) COLLATE NOCASE,
    attivo{1..4}                YESNO DEFAULT 0,
    nome{1..4}{,_l2,_l3,_l4}    TEXT(255) COLLATE NOCASE,
    selezionato                 INTEGER,
    paesesel                    TEXT(50) COLLATE NOCASE,
    zonasel                     INTEGER,
    imppeso                     INTEGER,
    ivaok{1..8}                 YESNO DEFAULT 0,
    ivaspese                    SINGLE,
    alfabetico                  YESNO DEFAULT 0
);

-- Destination countries and their shipping zone.
CREATE TABLE paesi (
    ID                          COUNTER PRIMARY KEY,
    strID                       TEXT(50) COLLATE NOCASE,
    paese                       TEXT(50) COLLATE NOCASE,
    zona                        INTEGER
);
CREATE INDEX "paesi.strID" ON paesi (strID);

-- Zone numbers and names for the zone picker.
CREATE TABLE zone (
    zona                        INTEGER,
    nomezona                    TEXT(50) COLLATE NOCASE
);
CREATE UNIQUE INDEX "zone.zona" ON zone (zona);

-- Shipping costs of zone 1 to 8, one record each; K = method 1..4.
CREATE TABLE zona{1..8} (
    pag{1..4}                   YESNO DEFAULT 0,
    m{1..4}imp{1..2}            CURRENCY,
    m{1..4}sp{1..3}             CURRENCY,
    m{1..4}peso{1..9}           SINGLE,
    m{1..4}spp{1..10}           CURRENCY
);

-- The one record of the site languages (language module names).
CREATE TABLE lingue (
    lingua{1..4}                TEXT(50) COLLATE NOCASE
);

-- Clipboard: copied products, every column of articoli but ID, catID, inelenco, ordinamento.
CREATE TABLE cliparticoli (
    codice                      TEXT(50) COLLATE NOCASE,
    titolo{,_l2,_l3,_l4}        TEXT(255) COLLATE NOCASE,
    sottotitolo{,_l2,_l3,_l4}   TEXT(255) COLLATE NOCASE,
    descrizione{,_l2,_l3,_l4}   LONGTEXT COLLATE NOCASE,
    note{,_l2,_l3,_l4}          LONGTEXT COLLATE NOCASE,
    link                        TEXT(255) COLLATE NOCASE,
    linkesterno                 YESNO DEFAULT 0,
    popup                       YESNO DEFAULT 0,
    novita                      YESNO DEFAULT 0,
    fuoricatalogo               YESNO DEFAULT 0,
    correlazione                TEXT(255) COLLATE NOCASE,
    peso                        SINGLE,
    prezzo{,1..9}               CURRENCY,
    offerta{,1..9}              YESNO DEFAULT 0,
    offertaprezzo{,1..9}        CURRENCY,
    scq{,1..9}                  YESNO DEFAULT 0,
    scqart0                     LONG,
    scqart1                     LONG,
    scqperc0                    DOUBLE,
    scqperc1                    DOUBLE,
    opzione{1..4}               LONG,
    opzione{1..4}_{1..9}        LONG,
    immagine0                   TEXT(255) COLLATE NOCASE,
    imgX0                       SINGLE,
    imgY0                       SINGLE,
    immagine1                   TEXT(255) COLLATE NOCASE,
    imgX1                       SINGLE,
    imgY1                       SINGLE,
    immagine2                   TEXT(255) COLLATE NOCASE,
    imgX2                       SINGLE,
    imgY2                       SINGLE
);

-- Clipboard: the copied department, every column of categorie but ID, pagina, genitore,
-- hafigli, livello, contatore and ordinamento, and whether its products came with it.
CREATE TABLE clipcategorie (
    template                    TEXT(50) COLLATE NOCASE,
    titolo{,_l2,_l3,_l4}        TEXT(255) COLLATE NOCASE,
    descrizione{,_l2,_l3,_l4}   LONGTEXT COLLATE NOCASE,
    note{,_l2,_l3,_l4}          LONGTEXT COLLATE NOCASE,
    immagine0                   TEXT(255) COLLATE NOCASE,
    imgX0                       SINGLE,
    imgY0                       SINGLE,
    immagine1{,_l2,_l3,_l4}     TEXT(255) COLLATE NOCASE,
    imgX1{,_l2,_l3,_l4}         SINGLE,
    imgY1{,_l2,_l3,_l4}         SINGLE,
    iva                         SINGLE,
    sconto{,1..9}               SINGLE,
    inaccessibile{,1..9}        YESNO DEFAULT 0,
    affiancati                  TEXT(50) COLLATE NOCASE,
    maxarticoli                 LONG,
    nascosto                    YESNO DEFAULT 0,
    espansione                  YESNO DEFAULT 0,
    incolla_articoli            YESNO DEFAULT 0
);
