#abcdefghijklmnopqrst
#QS=;\g

DROP TABLE reparti;\g

DROP TABLE prodotti;\g

DROP TABLE vuota;\g
#FINE 3
