#abcdefghijklmnopqrst
#QS=;\g
