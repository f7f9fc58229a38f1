#abcdefghijklmnopqrst

DROP TABLE reparti;

DROP TABLE prodotti;

DROP TABLE vuota;
#FINE 3
