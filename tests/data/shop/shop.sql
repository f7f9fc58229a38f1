-- A small shop of format version 1000, as an older program left it: generale lacks the
-- seven columns that the upgrade adds. Departments: cat001 and cat002 at the top, cat003
-- under cat001. Products: three in cat001, two in cat002, two with the same order in cat003.
CREATE TABLE generale (
    URL         TEXT(255) COLLATE NOCASE,
    cartella    TEXT(255) COLLATE NOCASE,
    siteonline  TEXT(255) COLLATE NOCASE,
    sitescript  TEXT(255) COLLATE NOCASE,
    template    TEXT(50) COLLATE NOCASE,
    estensione  TEXT(10) COLLATE NOCASE,
    nodiff      YESNO DEFAULT 0,
    versione    INTEGER
);
INSERT INTO generale (URL, cartella, siteonline, sitescript, template, estensione, versione)
    VALUES ('', '', NULL, NULL, '', '.php', 1000);

CREATE TABLE categorie (
    ID          TEXT(50) NOT NULL PRIMARY KEY COLLATE NOCASE,
    contatore   COUNTER,
    genitore    TEXT(50) COLLATE NOCASE,
    livello     INTEGER,
    ordinamento LONG,
    titolo      TEXT(255) COLLATE NOCASE,
    template    TEXT(50) COLLATE NOCASE
);
INSERT INTO categorie (ID, contatore, genitore, livello, ordinamento, titolo, template) VALUES
    ('cat001', 1, NULL, 1, 7, 'Abbigliamento', 'modello1'),
    ('cat002', 2, '###', 1, 9, 'Accessori', 'modello1'),
    ('cat003', 3, 'cat001', 2, 1, 'Camicie', 'modello1');

CREATE TABLE articoli (
    ID          COUNTER PRIMARY KEY,
    catID       TEXT(50) COLLATE NOCASE,
    ordinamento LONG,
    titolo      TEXT(255) COLLATE NOCASE
);
INSERT INTO articoli (ID, catID, ordinamento, titolo) VALUES
    (1, 'cat001', 1, 'a1'), (2, 'cat001', 2, 'a2'), (3, 'cat001', 3, 'a3'),
    (4, 'cat002', 1, 'b1'), (5, 'cat002', 2, 'b2'),
    (7, 'cat003', 1, 'c7'), (6, 'cat003', 1, 'c6');

CREATE TABLE opzioni (
    ID          COUNTER PRIMARY KEY,
    nome        TEXT(50) COLLATE NOCASE
);
INSERT INTO opzioni (ID, nome) VALUES (1, '(nessuna)');

CREATE TABLE lingue (
    lingua1     TEXT(50) COLLATE NOCASE,
    lingua2     TEXT(50) COLLATE NOCASE,
    lingua3     TEXT(50) COLLATE NOCASE,
    lingua4     TEXT(50) COLLATE NOCASE
);
INSERT INTO lingue (lingua1, lingua2, lingua3, lingua4) VALUES ('italiano', 'english', '', '');
