#pragma once
// Gestix databases for the import's tests and benchmark: Access (Jet 4) files written by the
// tests' own Jet writer, in the shapes the four import engines read. A Gestix 2 database has
// Vendita1..4 and no Vista; a Gestix 3 one Vendita1..6 and Vista. A multi-company installation
// is a register database (table Nomi) naming one database per company.
#include "common/jetwriter.h"

#include <QList>
#include <QString>

namespace mx::test {

struct CategoriaGX {
    Value id;
    Value nome;
};

struct ArticoloGX {
    Value id;
    Value idCategoria;
    Value codice;
    Value descrizione;
    Value iva;
    QList<Value> vendita; // Vendita1, Vendita2, ...; missing ones are Null
    Value vista;          // Gestix 3 only
};

struct DatabaseGX {
    bool gestix3 = true;
    QList<CategoriaGX> categorie;
    QList<ArticoloGX> articoli;
    JetType tipoPrezzi = JetType::Currency; // the type of the Vendita columns
    JetType tipoIva = JetType::Double;
    int prezzi = 0;                         // number of Vendita columns: 0 = 4 (Gestix 2) or 6 (Gestix 3)
};

// Writes the database of one company (tables Categoria and Articoli).
void writeGestixDb(const QString& path, const DatabaseGX& db);

struct AziendaNomi {
    Value id;
    Value nome;
    Value path;
};
// Writes a register database with its table Nomi (ID, nome, path).
void writeGestixRegister(const QString& path, const QList<AziendaNomi>& aziende);

// Points the settings "pathRete" of an edition at path ("" removes it).
void setPathRete(const QString& applicazione, const QString& path);
// Clears the "pathRete" of all six editions.
void clearPathRete();

} // namespace mx::test
