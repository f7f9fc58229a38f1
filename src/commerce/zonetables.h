#pragma once
// The names of the shipping tables and of their columns, for every reader and writer of them
// (the shipping dialog, the build's shipping scripts, the invariants check): zone N's table
// "zona"N; in it, for method K, the flag "pag"K and the grids' columns "m"K + word + J.
#include <QString>

namespace mx {

constexpr int kZoneCount = 8;   // zones 1..8
constexpr int kMethodCount = 4; // payment and shipping methods 1..4

// The four grids of a zone record, by the word of their column names.
enum class ZoneColumn {
    Peso, // m<K>peso<J>, J 1..9: weight limits ("Peso fino a")
    Spp,  // m<K>spp<J>, J 1..10: costs by weight ("Importo spese"; row 10 above the last limit)
    Imp,  // m<K>imp<J>, J 1..2: order-amount limits ("Ordini fino a")
    Sp,   // m<K>sp<J>, J 1..3: costs by amount ("Importo spese"; row 3 above the last limit)
};

// "zona" + zone.
QString zoneTable(int zone);
// "pag" + method.
QString zoneFlag(int method);
// "m" + method + the column's word + row ("m2peso7").
QString zoneColumn(int method, ZoneColumn column, int row);
// The rows of a grid: 9, 10, 2 and 3.
int zoneRows(ZoneColumn column);
// The dialog's heading of a grid: "Peso fino a", "Importo spese", "Ordini fino a", "Importo spese".
QString zoneHeading(ZoneColumn column);

// A zone column read back from its name: method, grid and row; false for any other name.
struct ZoneField {
    int method = 0;
    ZoneColumn column = ZoneColumn::Peso;
    int row = 0;
};
bool parseZoneColumn(const QString& name, ZoneField* field);

// A value of a zone's grids that cannot be used, named as the shipping dialog shows it:
// 'Nelle "Spese di spedizione", zona N, metodo di pagamento K: il valore "<heading>" della riga
// J ' + problem + '. Inserire un numero (anche 0).'
QString zoneValueMessage(int zone, const ZoneField& field, const QString& problem);

} // namespace mx
