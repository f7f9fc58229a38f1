#abcdefghijklmnopqrst

DROP TABLE prodotti_l2;
