-- Departments and products of the department-page golden tests. Sedie (cat001) has five
-- products in catalogue and two items per sub-page: three sub-pages of two, two and one item.
DELETE FROM articoli;
DELETE FROM categorie;
INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina, template, titolo, titolo_l2, note, note_l2,
    descrizione, descrizione_l2, immagine0, imgX0, imgY0, iva, sconto, affiancati, maxarticoli, nascosto)
VALUES
 ('cat001', '###', 1, 1, 'sedie', NULL, 'Sedie', 'Chairs', 'Note' || char(13) || char(10) || 'di prova', 'Notes',
  'Sedie in legno e metallo', 'Wood and metal chairs', 'sedie.jpg', 120, 80, 20, NULL, '2', 2, 0),
 ('cat002', 'cat001', 2, 1, 'poltrone', 'modello2', 'Poltrone', 'Armchairs', NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, 10, 25, NULL, NULL, 0),
 ('cat003', '###', 1, 2, 'tavoli', 'Modello2', 'Tavoli nascosti', 'Hidden tables', NULL, NULL,
  NULL, NULL, '', NULL, NULL, NULL, NULL, '7', 0, 1);
INSERT INTO articoli (ID, catID, ordinamento, codice, titolo, titolo_l2, sottotitolo, sottotitolo_l2,
    descrizione, descrizione_l2, note, link, linkesterno, popup, novita, inelenco, fuoricatalogo, peso,
    prezzo, offerta, offertaprezzo, prezzo1, scqperc0, scqart0, opzione1, opzione2_1,
    immagine0, imgX0, imgY0, immagine1, imgX1, imgY1, immagine2, imgX2, imgY2)
VALUES
 (1, 'cat001', 1, 'S01', 'Sedia Città', 'City chair', 'in faggio', 'beech', 'Comoda', 'Comfortable', 'n1',
  NULL, 0, 0, 1, 1, 0, 2.5, 1000000, 1, 800000, 900000, 10, 5, 3, 4,
  's1.jpg', 100, 150, NULL, NULL, NULL, 's1t.jpg', 50, 75),
 (2, 'cat001', 2, 'S02', 'Sedia "Alta"', 'High chair', NULL, NULL, NULL, NULL, NULL,
  'http://example.com/alta', 1, 1, 0, 0, 0, NULL, 499000, 0, NULL, NULL, NULL, NULL, NULL, NULL,
  's2.jpg', NULL, NULL, 's2big.jpg', 800, 600, NULL, NULL, NULL),
 (3, 'cat001', 3, NULL, 'Sgabello', 'Stool', 'l''originale', 'the original', NULL, NULL, NULL,
  NULL, 0, 0, 0, 1, 0, 0.25, 12345000, 0, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (4, 'cat001', 4, 'S04', 'Panca', 'Bench', NULL, NULL, NULL, NULL, NULL,
  NULL, 0, 0, 0, 0, 0, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (5, 'cat001', 5, 'S05', 'Sedia fuori catalogo', 'Old chair', NULL, NULL, NULL, NULL, NULL,
  NULL, 0, 0, 0, 1, 1, NULL, 100000, 0, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (6, 'cat001', 6, 'S06', 'Seggiola', 'Small chair', NULL, NULL, NULL, NULL, NULL,
  NULL, 0, 0, 0, 0, 0, NULL, 199900, 0, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
 (7, 'cat002', 1, 'P01', 'Poltrona', 'Armchair', NULL, NULL, NULL, NULL, NULL,
  NULL, 0, 0, 0, 1, 0, NULL, 3000000, 0, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL, NULL, NULL, NULL, 'p1.jpg', NULL, NULL);
