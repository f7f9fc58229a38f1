#pragma once
// Jet column types over SQLite.
//
// Columns are declared with Jet type names as their SQL type, and the layer reads the declared
// type back (PRAGMA table_info) to check and convert every value written:
//
//   declared type        Jet type   stored as (SQLite)             read as Value
//   TEXT(n) / TEXT       Text       text, at most n characters     Text   (TEXT alone: n = 255)
//   LONGTEXT / MEMO      Memo       text, any length               Text
//   YESNO                YesNo      integer 0 or 1                 Bool (any non-zero is true)
//   BYTE                 Byte       integer 0..255                 Int
//   INTEGER              Integer    integer -32768..32767          Int
//   LONG                 Long       integer -2^31..2^31-1          Int
//   COUNTER              Counter    integer (autonumber, Long)     Int
//   SINGLE               Single     real rounded to single prec.   Double
//   DOUBLE               Double     real                           Double
//   CURRENCY             Currency   integer: ten-thousandths       Currency (exact)
//   DATETIME             DateTime   text "yyyy-MM-dd HH:mm:ss"     Date
//
// Declare memo columns as LONGTEXT (Jet's own name for Memo): SQLite gives a column whose
// type is spelled MEMO numeric affinity, which would store the memo text "0012" as the number
// 12. MEMO is still read as Memo, but tables created by this layer always say LONGTEXT.
// Text compared without regard to case is declared with COLLATE NOCASE.
//
// In SQL text, remember that a CURRENCY column holds ten-thousandths: bind mx::Currency values
// (they bind their exact count) and never write amounts as literals. A write that would put a
// fractional number into a CURRENCY column is refused.
//
// What a column accepts (anything else fails with DbErrorKind::TypeMismatch):
//   Null        every column (Required fields then fail with DbErrorKind::Required)
//   Text        Text/Memo (length checked for Text); numeric columns and YESNO only when the
//               text is a plain number ("12", "-3.5", "." decimals, blanks around allowed),
//               which is then converted; DATETIME only an ISO date ("yyyy-MM-dd" with an
//               optional " HH:mm[:ss]" or "THH:mm[:ss]")
//   Bool        YESNO (0/1); number columns take -1 for true and 0 for false (the runtime's
//               values); Text/Memo take "True"/"False"
//   Int         all number columns (range checked), YESNO (non-zero -> 1), Text/Memo (digits)
//   Double      number columns: whole-number columns round half to even then check the range;
//               SINGLE rounds to single precision; CURRENCY rounds half to even at 4 decimals;
//               YESNO (non-zero -> 1); Text/Memo (as Value::toString)
//   Currency    CURRENCY exact; DOUBLE/SINGLE as a double; whole-number columns round half to
//               even; Text/Memo (as Value::toString)
//   Date        DATETIME; Text/Memo (ISO text)
#include "platform/db/value.h"

#include <QString>

namespace mx {

enum class JetType { Text, Memo, YesNo, Byte, Integer, Long, Counter, Single, Double, Currency, DateTime,
                     Unknown /* a declared type the layer does not know, or an expression */ };

struct ColumnType {
    JetType type = JetType::Unknown;
    int size = 0; // Text: maximum characters; 0 for every other type
    bool operator==(const ColumnType&) const = default;
};

// Reads a declared SQL type ("TEXT(50)", "long", "Currency", "LONGTEXT"); case-insensitive;
// unknown or empty -> Unknown.
ColumnType parseDeclaredType(const QString& declared);
// The declared type this layer writes: "TEXT(50)", "LONGTEXT", "YESNO", "LONG", ...
QString declaredTypeName(JetType type, int size = 0);
// "Text", "Memo", "Yes/No", "Byte", "Integer", "Long", "AutoNumber", "Single", "Double",
// "Currency", "Date/Time" (for messages).
QString jetTypeLabel(JetType type);

// Converts value to what a column of the given type stores (the table above), or throws
// DbError(TypeMismatch) naming field. The result is Null, Int, Double or Text, ready to bind:
// YESNO gives Int 0/1, CURRENCY Int ten-thousandths, DATETIME ISO Text, SINGLE a Double that
// is exactly a float. Unknown accepts everything unchanged (Currency binds its raw count as
// Int, Date as ISO text, Bool as 0/1).
Value toStorage(const Value& value, const ColumnType& column, const QString& field);

// The Value a stored SQLite value reads as in a column of the given type (the table above).
// stored is what was read back: Null, Int, Double or Text.
Value fromStorage(const Value& stored, const ColumnType& column);

// ISO storage text of a date, and back ("yyyy-MM-dd HH:mm:ss"; reading also accepts a date
// alone and a "T" separator). Invalid -> empty text / invalid date.
QString isoDateText(const QDateTime& date);
QDateTime parseIsoDate(const QString& text);
// The date and the time of day of such a text, the time with the milliseconds of a fraction of
// a second ("ss.fff": its first three digits); false when the text is none.
bool parseIsoDateParts(const QString& text, QDate* date, QTime* time);

} // namespace mx
