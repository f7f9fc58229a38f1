#abcdefghijklmnopqrst

CREATE TABLE prodotti_l2
(
ID                                                                INT NOT NULL,
titolo                                                            LONGTEXT,
_Key                                                              CHAR(5),
KEY (ID)
);

LOCK TABLES prodotti_l2 WRITE;
INSERT INTO prodotti_l2 VALUES ( 1, 'Barolo wine\n\nred', 'k\'1');
UNLOCK TABLES;
#FINE 4
