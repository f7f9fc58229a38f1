#abcdefghijklmnopqrst
#QS=;\g
#FINE 0
