#pragma once
// The item record of a department sub-page: every field the template's item block shows for
// one product (price lists, identity and texts, pictures, price display, options, cart fields
// and the buy action), the product's entries in the department and shop-wide item lists and
// its showcase cell.
//
// fillItemRecord reads the product and its department through small row interfaces and
// writes the fields, in the order the template expects them filled, into an ItemSink (the
// pending record of the tag database while a build runs).
#include "sitebuild/itemfields.h"
#include "sitebuild/itemrecord_prices.h"
#include "platform/db/value.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace mx {

struct ShopState;
class Recordset;

// A record the item body reads: the product, or its department.
class FieldRow {
public:
    virtual ~FieldRow() = default;
    virtual Value value(const QString& name) const = 0;
    // A product field by its number (a row that knows the positions answers without a lookup).
    virtual Value field(ProductField f) const { return value(productFieldName(f)); }
};

// The current record of a record set.
class RecordsetRow final : public FieldRow {
public:
    explicit RecordsetRow(const Recordset& rs) : m_rs(rs) {}
    Value value(const QString& name) const override;

private:
    const Recordset& m_rs;
};

// Where the item fields go.
class ItemSink {
public:
    virtual ~ItemSink() = default;
    // Writes a field; a later write of the same field replaces the earlier one.
    virtual void set(const QString& field, const Value& value) = 0;
    // An item field by its number (a record that knows the positions writes without a lookup).
    virtual void put(ItemField f, const Value& value) { set(itemFieldName(f), value); }
};

// Writes into the pending record (addNew) of a record set.
class RecordsetSink final : public ItemSink {
public:
    explicit RecordsetSink(Recordset& rs) : m_rs(rs) {}
    void set(const QString& field, const Value& value) override;

private:
    Recordset& m_rs;
};

// The settings the item body reads, fixed for one build language.
struct ItemSettings {
    const ShopState* shop = nullptr; // currencies, separators, decimals
    PriceSettings prices;
    // The main window's list check boxes (0 clear, 1 ticked, 2 grey; other than 0 = ticked).
    int listPicture = 0;  // chkElencoFoto
    int listCode = 0;     // chkElencoCodice
    int listTitle = 0;    // chkElencoTitolo
    int listSubtitle = 0; // chkElencoSottotitolo
    // Showcase settings.
    QString showcaseAlignStyle; // vetalignstyle
    int showcaseOptions = 0;    // vetopzioni bits
    bool singleItemShowcase = false;
    QString showcaseSnippet;    // the template's mrcx_vet.ini ("" = default layout)
    bool accentEntities = true; // TestoHTML writes accented letters as entities
};

// Where the item stands.
struct ItemPlace {
    int counter = 1;      // position on the sub-page, from 1
    int itemsPerPage = 1;
    QString subPageAddress; // "cat001.php?n=2"
};

// The texts the items of a language add to.
struct ItemLists {
    QString department;     // the department item list
    QString shop;           // the shop-wide item list
    QStringList showcase;   // showcase cells, in order
};

// A catalogue value that the build cannot use (a product field, a department's page name);
// the message names the product or department and the field. The build shows it and stops.
class CatalogueValueError : public std::runtime_error {
public:
    explicit CatalogueValueError(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Fills one item record. product: the product in the language being built; department: its
// department (iva, sconto). Throws CatalogueValueError for a value that cannot be used and passes
// on the sink's database errors.
void fillItemRecord(const FieldRow& product, const FieldRow& department, const ItemPlace& place,
                    const ItemSettings& settings, ItemLists& lists, ItemSink& sink);

// The address of an item on its sub-page: the sub-page address, followed by "#" and the
// position when a sub-page shows more than one item.
QString itemLink(const ItemPlace& place);

} // namespace mx
