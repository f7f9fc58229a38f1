<<5-common>>
shop body
<<5-shop_only>>
Negozio di prova
