-- A small shop-like schema with every Jet type, defaults, required fields and indexes.
CREATE TABLE reparti (
  ID TEXT(20) NOT NULL COLLATE NOCASE,
  contatore COUNTER,
  genitore TEXT(20) DEFAULT '###',
  livello INTEGER DEFAULT 1,
  ordinamento LONG DEFAULT 0,
  hafigli YESNO DEFAULT 0,
  titolo TEXT(50),
  titolo_l2 TEXT(50),
  note LONGTEXT,
  PRIMARY KEY (ID)
);
CREATE UNIQUE INDEX "reparti.contatore" ON reparti (contatore);
CREATE INDEX "reparti.albero" ON reparti (livello, ordinamento);

CREATE TABLE prodotti (
  codice TEXT(10),
  prezzo CURRENCY DEFAULT 0,
  peso SINGLE,
  rapporto DOUBLE,
  scorta BYTE,
  quantita INTEGER,
  visite LONG,
  offerta YESNO DEFAULT 0,
  aggiunto DATETIME,
  descrizione LONGTEXT
);

INSERT INTO reparti (ID, contatore, genitore, livello, ordinamento, titolo, titolo_l2) VALUES
  ('cat001', 1, '###', 1, 100, 'Vini', 'Wines'),
  ('cat002', 2, 'cat001', 2, 105, 'Rossi', 'Red'),
  ('cat003', 3, 'cat001', 2, 110, 'Bianchi', 'White'),
  ('cat004', 4, '###', 1, 115, 'Formaggi', 'Cheese'),
  ('cat005', 5, 'cat004', 2, 120, 'Pecorini', 'Pecorino');
