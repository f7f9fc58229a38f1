CREATE TABLE categoria (negozio TEXT(100), IDlingua TEXT(10), meta_keywords TEXT(255), note LONGTEXT,
  java_minimo DOUBLE, java_zona LONG, firma LONGTEXT, CGIsearch TEXT(50), titolo LONGTEXT, elenco LONGTEXT,
  ric_pagina TEXT(50), php_vars LONGTEXT);
CREATE TABLE articoli (ID LONG, catID TEXT(10), titolo TEXT(100), prezzo DOUBLE, codice TEXT(20),
  descrizione LONGTEXT, contatore TEXT(10));
INSERT INTO categoria (titolo, elenco) VALUES ('Vasi', '<ul><li>Articolo 1</li><li>Articolo 2</li></ul>');
