#pragma once
// Where the database of an installed Gestix edition is: the path its settings hold and, for a
// multi-company edition, the company register Nomi in that database, from which the user
// chooses the company whose own database is meant. The stock-update command hands the result
// to the outside stock-update program.
#include "import/gxprogresso.h"
#include "platform/db/foreigndb.h"

#include <QString>
#include <functional>
#include <optional>

namespace mx {

// The company register: the table Nomi of a multi-company edition's database (fields ID,
// nome, path).
class RegistroAziendeGX {
public:
    // Reads Nomi of the database at path; DbError when the file or the table cannot be read.
    explicit RegistroAziendeGX(const QString& path);
    // The companies in record order (a Null name as "").
    QList<AziendaGX> aziende() const;
    // The path of the first company whose ID is the reply (a Null path as ""); nullopt when
    // no company has that ID.
    std::optional<QString> percorso(const QString& risposta) const;

private:
    ForeignTable m_nomi;
};

// PercorsoDatabaseGX: the path of the database of an edition (kind 0 single company, 1
// multi-company; application name of its settings), or "" when the user cancelled the company
// choice or has been told that no usable database was found. The setting "pathRete" must name
// an existing file, else the warning "Il database "<path>" non può essere aperto" (an empty
// setting too). Kind 1: the companies of that database's Nomi are offered in the company
// window (a Nomi that cannot be read gives the same warning with the setting's path); a cancel
// gives "" silently; a company missing from Nomi gives the warning with the setting's path; the
// chosen company's path must name an existing file (else the warning with that path). The
// company window is unloaded after every choice. Any other kind gives "".
QString PercorsoDatabaseGX(int tipo, const QString& applicazione, SceltaAziendaGX& finestra);

// ScegliDatabaseGX: the edition chooser's reply (trimmed, "0".."5"; anything else gives ""),
// then PercorsoDatabaseGX of that edition.
QString ScegliDatabaseGX(const std::function<QString()>& scegliEdizione, SceltaAziendaGX& finestra);

} // namespace mx
