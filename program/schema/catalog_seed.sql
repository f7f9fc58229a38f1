-- Content of the empty shop (new/catalog.mdb) and of the demo shop in the program folder.
-- The shop starts with the program's default template "classico" and the standard names of
-- the search and order scripts.
--
-- What every shop must hold: the settings record (format version 1002, as the upgrade
-- stamps it), one pagamento and one lingue record, one record in each zone table, the eight
-- zone names, countries with the preselected one among them, option list 1 "(nessuna)" and
-- at least one department. The sample departments, products and option list show a new
-- user a working catalogue.
-- Money is written in ten-thousandths (19,90 -> 199000); Yes/No as 0 and 1.
-- Counter columns get explicit values here (this file is run by plain SQLite), and Single
-- columns only values that a single-precision number holds exactly.

INSERT INTO generale (
    URL, cartella, cartellaCGI, siteonline, sitescript, estensione, CGIsearch, CGIordine,
    titolo, email, email_ordini,
    home1, condizioni, recesso, datipers,
    keywords, content, rifiutato, contrassegno, anticipato, testo_email, firma_email,
    template, valuta1, valuta2, cambio, usa_cambio, notazione, decimali1, decimali2, ivacompresa,
    vis_sconto, vis_offerta,
    affiancati, livelliaperti, elenco_foto, elenco_codice, elenco_titolo, elenco_sottotitolo,
    operatorericerca, ricercaparole, ricartperpag,
    colonnevetrina, vetalign, vetalignstyle, vetsize, vetopzioni, singleitem_vet,
    campi_obbligatori, nodiff, showsigns, personaltags,
    p3p, versione
) VALUES (
    '', '', '', '', '', '.php', 'mxsearch.php', 'mxorder.php',
    'Negozio di esempio', '', '',
    'Benvenuti nel nostro negozio online.',
    'Le spese di spedizione sono calcolate in base alla zona di destinazione e all''importo dell''ordine.',
    'Il cliente può recedere dall''acquisto entro 14 giorni dal ricevimento della merce.',
    'I dati personali sono trattati esclusivamente per l''evasione degli ordini.',
    'negozio, abbigliamento, accessori', 'Negozio di esempio realizzato con Mercatix',
    'Il reparto non è accessibile con il listino assegnato.',
    'Pagamento in contanti alla consegna della merce.',
    'Pagamento anticipato con bonifico bancario.',
    'Grazie per l''ordine n. <<codice>>. Riepilogo: <<riepilogo>> Totale: <<importo>>', '',
    'classico', 'EUR', '', 0, 0, 0, 1, 0, 1,
    1, 1,
    1, 1, 1, 1, 1, 1,
    '0', 0, 20,
    3, 'center', '', 2, 0, 0,
    0, 1, 1, 1,
    'ALL CUR ADM CONi PHY ONL UNI PUR COM NAV INT OUR STP', 1002
);

INSERT INTO lingue (lingua1, lingua2, lingua3, lingua4) VALUES ('italiano', '', '', '');

-- Cash on delivery in Italy, prepayment everywhere; Italy preselected.
INSERT INTO pagamento (
    metodo1, metodo2, metodo3, metodo4, attivo1, attivo2, attivo3, attivo4,
    nome1, nome2, nome3, nome4, selezionato, paesesel, zonasel, imppeso,
    ivaok1, ivaok2, ivaok3, ivaok4, ivaok5, ivaok6, ivaok7, ivaok8, ivaspese, alfabetico
) VALUES (
    'Contrassegno', 'Pagamento anticipato', '', '', 1, 1, 0, 0,
    'Contrassegno', 'Bonifico bancario anticipato', '', '', 1, '1', 1, 0,
    1, 1, 0, 0, 0, 0, 0, 0, 20, 1
);

INSERT INTO zone (zona, nomezona) VALUES
    (1, 'Italia'), (2, 'Unione Europea'), (3, 'Europa (extra UE)'), (4, 'Nord America'),
    (5, 'Centro e Sud America'), (6, 'Asia'), (7, 'Africa'), (8, 'Oceania');

INSERT INTO paesi (ID, strID, paese, zona) VALUES
    (1, '1', 'Italia', 1), (2, '2', 'France', 2), (3, '3', 'Germania', 2),
    (4, '4', 'Spagna', 2), (5, '5', 'Svizzera', 3), (6, '6', 'USA', 4);

-- Every zone starts with zero limits and costs and prepayment only.
INSERT INTO zona{1..8} DEFAULT VALUES;
UPDATE zona{1..8} SET
    m{1..4}imp{1..2} = 0,
    m{1..4}sp{1..3} = 0,
    m{1..4}peso{1..9} = 0,
    m{1..4}spp{1..10} = 0,
    pag1 = 0, pag2 = 1, pag3 = 0, pag4 = 0;
-- Italy: cash on delivery too; shipping 9,00 up to 50,00, 6,00 up to 150,00, free above.
UPDATE zona1 SET pag1 = 1,
    m1imp1 = 500000, m1imp2 = 1500000, m1sp1 = 90000, m1sp2 = 60000, m1sp3 = 0,
    m2imp1 = 500000, m2imp2 = 1500000, m2sp1 = 70000, m2sp2 = 40000, m2sp3 = 0;
UPDATE zona2 SET m2imp1 = 1000000, m2imp2 = 2500000, m2sp1 = 150000, m2sp2 = 100000, m2sp3 = 0;
UPDATE zona{3..8} SET m2imp1 = 1000000, m2imp2 = 2500000, m2sp1 = 300000, m2sp2 = 200000, m2sp3 = 100000;

-- Option list 1 stands for "no variant"; list 2 is a sample size list.
INSERT INTO opzioni (ID, nome, selezionato) VALUES (1, '(nessuna)', 0), (2, 'Taglia', 0);
INSERT INTO dettagliop (ID, OpID, codice, testo, prezzo, peso, selezionato) VALUES
    (1, 2, 'S', 'Small', 0, 0, ''),
    (2, 2, 'M', 'Medium', 0, 0, '.'),
    (3, 2, 'L', 'Large', 0, 0, ''),
    (4, 2, 'XL', 'Extra large', 20000, 0, '');

-- Departments: Abbigliamento with the sub-department Magliette, and Accessori.
INSERT INTO categorie (ID, contatore, genitore, livello, ordinamento, hafigli, pagina, template,
                       titolo, descrizione, affiancati, maxarticoli) VALUES
    ('cat001', 1, '###', 1, 100, 1, 'cat001', 'modello1', 'Abbigliamento',
     'Capi di abbigliamento per tutte le stagioni.', ' ', 10),
    ('cat002', 2, 'cat001', 2, 110, 0, 'cat002', 'modello1', 'Magliette',
     'Magliette in cotone, a tinta unita e a righe.', ' ', 10),
    ('cat003', 3, '###', 1, 105, 0, 'cat003', 'modello1', 'Accessori',
     'Cappellini, borse e altri accessori.', ' ', 10);

INSERT INTO articoli (ID, catID, ordinamento, codice, titolo, sottotitolo, descrizione, peso,
                      prezzo, offerta, offertaprezzo, novita, inelenco) VALUES
    (1, 'cat001', 100, 'FEL001', 'Felpa con cappuccio', 'Cotone felpato',
     'Felpa con cappuccio e tasca a marsupio.', 0.75, 399000, 0, 0, 0, 1),
    (2, 'cat002', 105, 'MAG001', 'Maglietta in cotone', 'Tinta unita',
     'Maglietta girocollo in puro cotone.', 0.25, 199000, 0, 0, 1, 1),
    (3, 'cat002', 110, 'MAG002', 'Maglietta a righe', 'Righe orizzontali',
     'Maglietta a righe in cotone pettinato.', 0.25, 245000, 1, 199000, 0, 0),
    (4, 'cat003', 115, 'ACC001', 'Cappellino', 'Con visiera',
     'Cappellino regolabile con visiera.', 0.125, 120000, 0, 0, 1, 1),
    (5, 'cat003', 120, 'ACC002', 'Borsa di tela', 'Manici lunghi',
     'Borsa di tela resistente, ideale per la spesa.', 0.5, 290000, 0, 0, 0, 0);
-- No variant in any slot, but the size list on the T-shirts of price list 1.
UPDATE articoli SET
    opzione{1..4} = 1,
    opzione{1..4}_{1..9} = 1;
UPDATE articoli SET opzione1 = 2 WHERE catID = 'cat002';
