#abcdefghijklmnopqrst
#QS=;\g

CREATE TABLE reparti
(
ID                                                                INT NOT NULL AUTO_INCREMENT,
nome                                                              CHAR(50),
_order                                                            INT,
PRIMARY KEY (ID),
KEY (_order)
);\g

INSERT INTO reparti VALUES ( 1, 'Vini rossi',  2);\g
INSERT INTO reparti VALUES ( 2, 'Caffè & tè', -1);\g
INSERT INTO reparti VALUES ( 7, NULL, NULL);\g

CREATE TABLE prodotti
(
ID                                                                INT NOT NULL,
codice                                                            CHAR(20) NOT NULL DEFAULT 'l\'uno',
nome_prodotto                                                     CHAR(100),
prezzo                                                            DECIMAL(20,4) NOT NULL DEFAULT 0,
peso                                                              FLOAT,
sconto                                                            REAL,
visibile                                                          TINYINT NOT NULL DEFAULT 0,
novita                                                            TINYINT NOT NULL DEFAULT TRUE,
quantita                                                          SMALLINT NOT NULL DEFAULT 0,
scorta                                                            TINYINT UNSIGNED,
aggiornato                                                        TIMESTAMP NOT NULL,
creato                                                            DATETIME,
descrizione                                                       LONGTEXT,
PRIMARY KEY (ID),
KEY (codice),
KEY (nome_prodotto, prezzo)
);\g

INSERT INTO prodotti
VALUES (
 1, 
'A1', 
'Barolo \"Riserva\" l\'annata', 
 12.5, 
 .75, 
 12.5, 
1, 
0, 
 12, 
 200, 
'2024-03-05 14:07:09', 
'2023-12-31 00:00:00', 
'Riga uno\nriga due\nC:\\vini\\\tfine € è' );\g

INSERT INTO prodotti
VALUES (
 2, 
'B\\2', 
NULL, 
 5, 
NULL, 
-.25, 
0, 
1, 
-3, 
 0, 
'2024-01-01 08:00:00', 
NULL, 
NULL );\g


CREATE TABLE vuota
(
ID                                                                INT NOT NULL,
nota                                                              CHAR(10),
KEY (ID)
);\g

#FINE 8
