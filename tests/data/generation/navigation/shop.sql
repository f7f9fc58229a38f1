-- Departments of the navigation fixture shop, inserted out of order (the index orders them by
-- livello, ordinamento):
--   Abbigliamento (cat001)
--     Uomo (cat004)
--       Camicie |extra| (cat006)
--         Cotone (cat010)          nascosto Null: counts as hidden
--       Saldi (cat007)             hidden leaf
--     Donna <b>nuovo</b> (cat005)
--   Casa & Giardino (cat002)       picture casa.gif 40 x 20
--     Cucina (cat009)              genitore written CAT002; picture pent&ole.gif
--   Riservato (cat003)             hidden, with a visible child
--     Segreto (cat008)
DELETE FROM categorie;
INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina, titolo, titolo_l2, immagine1, immagine1_l2, imgX1, imgX1_l2, imgY1, imgY1_l2, nascosto)
VALUES ('cat010', 'cat006', 4, 1, 'cotone', 'Cotone', 'Cotton', NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina, titolo, titolo_l2, immagine1, immagine1_l2, imgX1, imgX1_l2, imgY1, imgY1_l2, nascosto)
VALUES ('cat005', 'cat001', 2, 2, 'donna', 'Donna <b>nuovo</b>', 'Women''s €50', NULL, NULL, NULL, NULL, NULL, NULL, 0);
INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina, titolo, titolo_l2, immagine1, immagine1_l2, imgX1, imgX1_l2, imgY1, imgY1_l2, nascosto)
VALUES ('cat002', '###', 1, 2, 'casa', 'Casa & Giardino', 'Home & Garden', 'casa.gif', 'home.gif', 40, 41, 20, 21, 0);
INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina, titolo, titolo_l2, immagine1, immagine1_l2, imgX1, imgX1_l2, imgY1, imgY1_l2, nascosto)
VALUES ('cat007', 'cat004', 3, 2, 'saldi', 'Saldi', 'Sales', NULL, NULL, NULL, NULL, NULL, NULL, 1);
INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina, titolo, titolo_l2, immagine1, immagine1_l2, imgX1, imgX1_l2, imgY1, imgY1_l2, nascosto)
VALUES ('cat001', '###', 1, 1, 'abbigl', 'Abbigliamento', 'Clothing', NULL, NULL, NULL, NULL, NULL, NULL, 0);
INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina, titolo, titolo_l2, immagine1, immagine1_l2, imgX1, imgX1_l2, imgY1, imgY1_l2, nascosto)
VALUES ('cat009', 'CAT002', 2, 4, 'cucina', 'Cucina', 'Kitchen', 'pent&ole.gif', 'pots.gif', 30, 31, 0, 0, 0);
INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina, titolo, titolo_l2, immagine1, immagine1_l2, imgX1, imgX1_l2, imgY1, imgY1_l2, nascosto)
VALUES ('cat004', 'cat001', 2, 1, 'uomo', 'Uomo', 'Men', '', '', NULL, NULL, NULL, NULL, 0);
INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina, titolo, titolo_l2, immagine1, immagine1_l2, imgX1, imgX1_l2, imgY1, imgY1_l2, nascosto)
VALUES ('cat008', 'cat003', 2, 3, 'segreto', 'Segreto', 'Secret', NULL, NULL, NULL, NULL, NULL, NULL, 0);
INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina, titolo, titolo_l2, immagine1, immagine1_l2, imgX1, imgX1_l2, imgY1, imgY1_l2, nascosto)
VALUES ('cat003', '###', 1, 3, 'riserv', 'Riservato', 'Reserved', NULL, NULL, NULL, NULL, NULL, NULL, 1);
INSERT INTO categorie (ID, genitore, livello, ordinamento, pagina, titolo, titolo_l2, immagine1, immagine1_l2, imgX1, imgX1_l2, imgY1, imgY1_l2, nascosto)
VALUES ('cat006', 'cat004', 3, 1, 'camicie', 'Camicie |extra|', 'Shirts', NULL, NULL, NULL, NULL, NULL, NULL, 0);
