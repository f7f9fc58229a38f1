#pragma once
// Test support of the item record: a product row from a table of values and a sink that keeps
// the last value of each field.
#include "sitebuild/itemrecord.h"
#include "shop/shopstate.h"

#include <QHash>
#include <QStringList>

namespace mx::test {

class MapRow final : public FieldRow {
public:
    QHash<QString, Value> values; // lower-case names
    MapRow& with(const char* name, const Value& v)
    {
        values.insert(QString::fromLatin1(name).toLower(), v);
        return *this;
    }
    Value value(const QString& name) const override { return values.value(name.toLower()); }
};

class MapSink final : public ItemSink {
public:
    QStringList order;
    QHash<QString, Value> values;
    void set(const QString& field, const Value& value) override
    {
        if (!values.contains(field))
            order << field;
        values.insert(field, value);
    }
    QString text(const char* field) const { return values.value(QString::fromLatin1(field)).toString(); }
    Value at(const char* field) const { return values.value(QString::fromLatin1(field)); }
};

inline ShopState italianShop()
{
    ShopState s;
    s.SimboloValuta1 = QStringLiteral("EUR ");
    s.SimboloValuta2 = QStringLiteral("USD ");
    s.SeparatoreMigliaia = QStringLiteral(".");
    s.SeparatoreDecimali = QStringLiteral(",");
    s.FormatoDecimali1 = QStringLiteral("0.00");
    s.FormatoDecimali2 = QStringLiteral("0.00");
    return s;
}

} // namespace mx::test
