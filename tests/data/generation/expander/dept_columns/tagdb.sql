CREATE TABLE categoria (negozio TEXT(100), IDlingua TEXT(10), meta_keywords TEXT(255), note LONGTEXT,
  java_minimo DOUBLE, java_zona LONG, firma LONGTEXT, CGIsearch TEXT(50), titolo LONGTEXT, elenco LONGTEXT,
  ric_pagina TEXT(50), php_vars LONGTEXT);
CREATE TABLE articoli (ID LONG, catID TEXT(10), titolo TEXT(100), prezzo DOUBLE, codice TEXT(20),
  descrizione LONGTEXT, contatore TEXT(10));
INSERT INTO categoria (titolo, elenco, php_vars) VALUES ('Vasi', '<<1-elenco>>', '$colore = "rosso";' || char(13) || char(10));
INSERT INTO articoli VALUES (105, 'cat001', 'Articolo 5', 5.5, 'A-5', 'Descrizione 5', '13');
INSERT INTO articoli VALUES (104, 'cat001', 'Articolo 4', 4.5, 'A-4', 'Descrizione 4', '12');
INSERT INTO articoli VALUES (103, 'cat001', 'Articolo 3', 3.5, 'A-3', 'Descrizione 3', '11');
INSERT INTO articoli VALUES (102, 'cat001', 'Articolo 2', 2.5, 'A-2', 'Descrizione 2', '10');
INSERT INTO articoli VALUES (101, 'cat001', 'Articolo 1', 1.5, 'A-1', 'Descrizione 1', '9');
