-- The tables of the staging database that the page expander writes, with a few columns
-- named like item fields. codice is a number column here, so that a text code is refused.
CREATE TABLE articoli (pagina TEXT(50), sottopagina LONG, ID LONG, titolo TEXT(100), prezzo DOUBLE, codice LONG, contatore TEXT(10));
CREATE TABLE articoli_l2 (pagina TEXT(50), sottopagina LONG, ID LONG, titolo TEXT(100), prezzo DOUBLE, codice LONG, contatore TEXT(10));
CREATE TABLE articoli_l3 (pagina TEXT(50), sottopagina LONG, ID LONG, titolo TEXT(100), prezzo DOUBLE, codice LONG, contatore TEXT(10));
CREATE TABLE articoli_l4 (pagina TEXT(50), sottopagina LONG, ID LONG, titolo TEXT(100), prezzo DOUBLE, codice LONG, contatore TEXT(10));
CREATE TABLE dettaglio (beforecode LONGTEXT, aftercode LONGTEXT, ID LONG, descrizione LONGTEXT);
CREATE TABLE ordinamento (ID LONG, contatore TEXT(10));
