-- A small staging database: a three-field table with a counter key and a reserved column
-- name, a many-field table with every column type, defaults, a primary, a unique and a
-- two-column key and a blank in a column name, an empty table, and tables of languages 2 and 3.
CREATE TABLE reparti (
    ID          COUNTER PRIMARY KEY,
    nome        TEXT(50) COLLATE NOCASE,
    "order"     LONG
);
CREATE INDEX "reparti.order" ON reparti ("order");

CREATE TABLE prodotti (
    ID              LONG NOT NULL,
    codice          TEXT(20) NOT NULL DEFAULT 'l''uno' COLLATE NOCASE,
    "nome prodotto" TEXT(100) COLLATE NOCASE,
    prezzo          CURRENCY NOT NULL DEFAULT 0,
    peso            SINGLE,
    sconto          DOUBLE DEFAULT 5,
    visibile        YESNO NOT NULL DEFAULT no,
    novita          YESNO NOT NULL DEFAULT TRUE,
    quantita        INTEGER NOT NULL DEFAULT 0,
    scorta          BYTE,
    aggiornato      DATETIME NOT NULL DEFAULT (now()),
    creato          DATETIME,
    descrizione     LONGTEXT COLLATE NOCASE,
    PRIMARY KEY (ID)
);
CREATE UNIQUE INDEX "prodotti.codice" ON prodotti (codice);
CREATE INDEX "prodotti.nomeprezzo" ON prodotti ("nome prodotto", prezzo);

CREATE TABLE vuota (
    ID      LONG NOT NULL,
    nota    TEXT(10)
);
CREATE UNIQUE INDEX "vuota.ID" ON vuota (ID);

CREATE TABLE prodotti_l2 (
    ID      LONG NOT NULL,
    titolo  LONGTEXT COLLATE NOCASE,
    "Key"   TEXT(5)
);
CREATE UNIQUE INDEX "prodotti_l2.ID" ON prodotti_l2 (ID);

CREATE TABLE prodotti_l3 (
    ID      LONG NOT NULL,
    titolo  LONGTEXT
);
CREATE UNIQUE INDEX "prodotti_l3.ID" ON prodotti_l3 (ID);

INSERT INTO reparti VALUES (1, 'Vini rossi', 2);
INSERT INTO reparti VALUES (2, 'Caffè & tè', -1);
INSERT INTO reparti VALUES (7, NULL, NULL);

INSERT INTO prodotti VALUES (1, 'A1', 'Barolo "Riserva" l''annata', 125000, 0.75, 12.5, 1, 0, 12, 200,
    '2024-03-05 14:07:09', '2023-12-31 00:00:00',
    'Riga uno' || char(13) || char(10) || 'riga due' || char(10) || char(13) || 'C:\vini\' || char(9) || 'fine € è');
INSERT INTO prodotti VALUES (2, 'B\2', NULL, 50000, NULL, -0.25, 0, 1, -3, 0, '2024-01-01 08:00:00', NULL, NULL);
INSERT INTO prodotti_l2 VALUES (1, 'Barolo wine' || char(13) || char(13) || 'red', 'k''1');
INSERT INTO prodotti_l3 VALUES (1, 'Barolo Wein');
