#pragma once
// Test support of the item record: a product row from a table of values, a sink that keeps
// the last value of each field, and link makers whose output shows their arguments.
#include "build/itemrecord.h"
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

// Link makers that show what they were given: [link new]text[/], {script}text{/}, code/title.
inline ItemLinkMakers visibleLinkMakers()
{
    ItemLinkMakers m;
    m.putLink = [](const QString& text, const QString& link, bool external) {
        if (text.isEmpty() || link.isEmpty())
            return text;
        return QStringLiteral("[") + link + (external ? QStringLiteral(" new") : QString()) + QStringLiteral("]")
               + text + QStringLiteral("[/]");
    };
    m.putOnClick = [](const QString& text, const QString& script) {
        if (text.isEmpty() || script.isEmpty())
            return text;
        return QStringLiteral("{") + script + QStringLiteral("}") + text + QStringLiteral("{/}");
    };
    m.cartArticolo = [](const QString& code, const QString& title) { return code + QStringLiteral("/") + title; };
    return m;
}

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
