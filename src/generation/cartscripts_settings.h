#pragma once
// The shop settings that the checkout scripts read live: the current record of table generale
// as the main window's data source holds it (pending edits included). The generators never
// read widgets; they ask this lookup for a column and get its value (Null when the record or
// the column is missing).
#include "platform/db/value.h"

#include <QString>
#include <functional>

namespace mx {

class DataSource;

class SettingsRecord {
public:
    using Lookup = std::function<Value(const QString& column)>;

    SettingsRecord() = default; // every column Null
    explicit SettingsRecord(Lookup lookup) : m_lookup(std::move(lookup)) {}
    // The current record of a data source on generale (the main window's dataGenerale).
    // The data source must outlive the lookup.
    static SettingsRecord of(const DataSource& generale);

    Value field(const QString& column) const;
    // A Yes/No setting read from the record: true for any non-zero value. Null (no value)
    // reads as no: the generators read these flags from the record (nodiff, showsigns,
    // autoredirect, checkcookies), and the one they read as a box (usa_cambio) must hold the
    // ticked value 1, which a Null box (value 2) does not.
    bool yes(const QString& column) const;
    // The number a bound text box shows, read back in the regional number format: Null or a
    // text that is not a number gives 0. A single-precision column (singleColumn) shows at
    // most 7 significant digits (0.1 and not 0.100000001490116).
    double number(const QString& column, bool singleColumn = false) const;

private:
    Lookup m_lookup;
};

} // namespace mx
