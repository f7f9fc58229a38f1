#abcdefghijklmnopqrst

DROP TABLE prodotti_l2;
#FINE 1
