#pragma once
// Shipping, payment and currency texts of the checkout pages: the country and payment
// selectors, the preselected shipping slot, the shipping tables by order amount and by weight
// (computed once per build by ShippingTables) and the currency script.
//
// A shipping slot is s = (k - 1) * 8 + (z - 1) for zone z (1..8) and the position k of a
// payment method among the active ones; every shipping array has 32 elements in slot order.
// Numbers go into the scripts as plain number text (platform/numbers.h), money with the main
// currency's decimals (FormatoPrezzo).
//
// Failures: a setting the checkout cannot be built from (no pagamento record, a preselected
// country missing from paesi or without a zone, a zone table without its record, an empty
// weight limit or cost) throws CheckoutSettingsError with a message for the user that names
// the setting; other database errors reach the caller as DbError.
#include <QString>
#include <stdexcept>

namespace mx {

class Database;
class SettingsRecord;
struct ShopState;

class CheckoutSettingsError : public std::runtime_error {
public:
    explicit CheckoutSettingsError(const QString& message);
    // The Italian message to show (it names the setting to correct).
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The country drop-down LSStato: one option per paesi record (by name when
// pagamento.alfabetico, else in table order), valued by its zone, the preselected country
// selected.
QString MakePaesi(const Database& db);

// The payment drop-down Pagamento: the names of the active methods in the language of the
// suffix lingua ("" or "_l2".."_l4"), the preselected one selected.
QString MakePagamenti(const Database& db, const QString& lingua);

// The preselected slot + 1 (1..32): the preselected method among the active ones and the zone
// of the preselected country; 1 when that falls outside 1..32.
int MakeTipoSel(const Database& db);

// The shipping tables of one build. The build calls clear() when it starts; the first call of
// each Make... after that computes its tables from the database and every later call returns
// them unchanged, whatever rate it is given.
class ShippingTables {
public:
    struct Amounts {
        QString arrays;      // java_importi: impord1, impspese1, impord2, impspese2, impspese3
        QString permissions; // java_permessi: "var SpOk='...';" CR LF "var IvaOk='...';"
        QString totiva;      // java_iva: "totiva = 0;" when the preselected zone pays no VAT
        QString spediva;     // java_iva_spese: "spediva = 0;" likewise
    };
    struct Weights {
        QString arrays;      // java_importi_peso: imppeso1..9 and impspp1..10
        QString byWeight;    // java_tipopeso: "1" when costs go by weight, else "0" (read at every call)
    };

    void clear();
    // ivaSpese: the VAT fraction applied to shipping costs (0.2 for 20 %); costs are written
    // multiplied by 1 + ivaSpese, in double precision from the single-precision rate.
    Amounts MakeImporti(const Database& db, const ShopState& shop, float ivaSpese);
    Weights MakeImportiPeso(const Database& db, const ShopState& shop, float ivaSpese);

private:
    bool m_amountsDone = false;
    Amounts m_amounts;
    bool m_weightsDone = false;
    QString m_weightArrays;
};

// The currency script: symbols, exchange rate, whether the second currency shows, separators,
// decimals and the ten order-amount discounts (generale importo.. and scimp..).
QString JavaValuta(const ShopState& shop, const SettingsRecord& generale);

} // namespace mx
