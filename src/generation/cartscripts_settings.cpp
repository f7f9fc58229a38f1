#include "generation/cartscripts_settings.h"

#include "platform/db/datasource.h"
#include "platform/numbers.h"

namespace mx {

SettingsRecord SettingsRecord::of(const DataSource& generale)
{
    const DataSource* source = &generale;
    return SettingsRecord([source](const QString& column) { return source->field(column); });
}

Value SettingsRecord::field(const QString& column) const
{
    return m_lookup ? m_lookup(column) : Value();
}

bool SettingsRecord::yes(const QString& column) const
{
    // A Yes/No field holds 0 or 1; any other non-zero value (Jet's -1 of an older file) reads
    // as true, as the layer reads it everywhere.
    return field(column).toBool();
}

double SettingsRecord::number(const QString& column, bool singleColumn) const
{
    const Value v = field(column);
    switch (v.type()) {
    case Value::Type::Null:
        return 0;
    case Value::Type::Text:
        return parseNumber(v.toString()).value_or(0);
    case Value::Type::Double:
        // The box shows a single-precision column with 7 significant digits; the text it
        // shows is what is read back.
        if (singleColumn)
            return parseNumber(FormatSingle(float(v.toDouble()))).value_or(0);
        return v.toDouble();
    default:
        return v.toDouble();
    }
}

} // namespace mx
