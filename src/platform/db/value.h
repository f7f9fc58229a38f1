#pragma once
// mx::Value: the value of one field, in place of the Variant of the database engine.
//
// Kinds: Null, Bool, Int (64-bit), Double, Currency (exact, mx::Currency), Text, Date.
// How each kind is stored in a column of each Jet type, and which combinations are refused,
// is described in jettype.h. Reading a field gives the kind of its column's Jet type:
//   TEXT/MEMO -> Text, YESNO -> Bool, BYTE/INTEGER/LONG/COUNTER -> Int,
//   SINGLE/DOUBLE -> Double, CURRENCY -> Currency, DATETIME -> Date, and Null for Null.
// Columns without a Jet type (expressions of a query) read by their stored kind
// (integer -> Int, real -> Double, text -> Text).
//
// The to...() conversions never throw; they follow the runtime's conversions where the
// program relies on them and are documented one by one. Code that must refuse a value it
// cannot convert checks type() first.
#include "platform/numbers.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <concepts>

namespace mx {

class Value {
public:
    enum class Type { Null, Bool, Int, Double, Currency, Text, Date };

    Value() = default; // Null
    Value(bool v) : m_type(Type::Bool), m_int(v ? 1 : 0) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Value(T v) : m_type(Type::Int), m_int(qint64(v)) {}
    Value(double v) : m_type(Type::Double), m_double(v) {}
    Value(float v) : m_type(Type::Double), m_double(double(v)) {}
    Value(Currency v) : m_type(Type::Currency), m_int(v.raw()) {}
    Value(const QString& v) : m_type(Type::Text), m_text(v) {}
    Value(const QDateTime& v) : m_type(Type::Date), m_date(v) {}
    Value(const QDate& v) : m_type(Type::Date), m_date(v.startOfDay()) {}
    Value(const char*) = delete; // texts are QStrings: no implicit byte conversion

    static Value null() { return Value(); }

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isNumber() const { return m_type == Type::Int || m_type == Type::Double || m_type == Type::Currency; }

    // Null -> false; numbers: non-zero -> true; Text: "True"/"Vero" (any case) -> true,
    // "False"/"Falso" -> false, otherwise a plain number's non-zero-ness; Date -> true.
    bool toBool() const;
    // Null -> 0; Bool true -> -1 (the runtime's True); Double and Currency round half to
    // even; Text: a plain number ("12", "-3.5", "." decimals) or 0; Date -> 0.
    qint64 toInt() const;
    // Null -> 0; Bool true -> -1; Currency exact; Text: a plain number or 0; Date -> 0.
    double toDouble() const;
    // Null -> 0; Int exact; Double rounds half to even at the fourth decimal; Text: a plain
    // number (parsed exactly, not through a double) or 0.
    Currency toCurrency() const;
    // Null -> ""; Bool -> "True"/"False"; Int -> decimal digits; Double -> shortest text that
    // reads back the same, "." decimal, no exponent below 1e15 ("1.5", "0.1"); Currency -> up
    // to four decimals, "." decimal, no trailing zeros ("12.5", "3"); Date -> ISO
    // "yyyy-MM-dd HH:mm:ss" (the storage form). For the regional (Italian) display forms use
    // the formatting functions of platform/numbers.h.
    QString toString() const;
    // Date -> itself; Text in ISO form -> that date; anything else -> an invalid QDateTime.
    QDateTime toDateTime() const;

    // Same kind and value; Int, Double and Currency compare by numeric value. Null == Null.
    bool operator==(const Value& other) const;

    // Bridge for Qt models and widgets: Null <-> invalid QVariant, Bool <-> bool,
    // Int <-> qlonglong, Double <-> double, Currency -> double (lossy, display only; from a
    // QVariant a double becomes Double), Text <-> QString, Date <-> QDateTime.
    QVariant toVariant() const;
    static Value fromVariant(const QVariant& v);

private:
    Type m_type = Type::Null;
    qint64 m_int = 0; // Bool (0/1), Int, Currency raw
    double m_double = 0;
    QString m_text;
    QDateTime m_date;
};

// The value a three-state check box bound to a Yes/No field shows: 0 unticked, 1 ticked (any
// non-zero value, Jet's -1 included), 2 undetermined for Null. This is the one reading of a
// Yes/No value into a box, for the window and for every setting read from a box; each reader
// then compares it as its setting asks: "ticked" or "above 0" counts the undetermined box as
// ticked, "has the value 1" does not.
enum : int { kUnchecked = 0, kChecked = 1, kUndetermined = 2 };
int checkBoxValue(const Value& v);

// For test messages: "Null", "Int 12", "Text \"abc\"", ...
QString describe(const Value& v);

} // namespace mx
