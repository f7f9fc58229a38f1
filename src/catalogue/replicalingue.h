#pragma once
// "Replica lingue": copies the texts of one site language into another over the shop's
// settings and payment texts, departments, products and options, in one transaction.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace mx {

class Database;

// One table of the copy, in the copy's order: its group (the box 0..3 that ticks it), its key
// order ("" for the table's stored order), the caption shown while it runs and its share of
// the progress bar.
struct TabellaReplica {
    int gruppo;
    QString tabella, ordine, testo;
    float peso;
};
const QList<TabellaReplica>& tabelleReplica();

inline constexpr int kMassimoAvanzamento = 10000;

class ReplicaLingue {
public:
    // Called before each table with its caption and after each record with the bar's value;
    // returning false stops the copy before its next write.
    using Avanzamento = std::function<bool(const QString& testo, int valore)>;

    struct Esito {
        bool fermata = false;           // stopped by the caller: nothing was committed
        QStringList tabelleNonCopiate;  // tables whose rows could not be read (nothing written there)
    };

    explicit ReplicaLingue(Database& db) : m_db(db) { }

    // Copies the groups ticked in gruppi from language origine to language destinazione
    // (1..4): every translatable column of the destination that is empty (Null or ""), or
    // every one with tutti, receives the source's value; a payment name left empty becomes
    // " ". Columns of the Long Integer and counter types are not copied. Commits at the end;
    // a failure of the database rolls everything back and reaches the caller as DbError.
    Esito esegui(int origine, int destinazione, const std::array<bool, 4>& gruppi, bool tutti,
                 const Avanzamento& avanzamento);

    int valore() const { return int(m_valore); }

private:
    bool copiaTabella(const TabellaReplica& t, int origine, int destinazione, bool tutti,
                      const Avanzamento& avanzamento);

    Database& m_db;
    float m_valore = 0; // the bar: never reset, never beyond kMassimoAvanzamento
};

} // namespace mx
