#pragma once
// Column families in schema text.
//
// Schema files write repeated columns and tables once, with brace groups:
//   titolo{,_l2,_l3,_l4} TEXT(255) COLLATE NOCASE,   -> titolo, titolo_l2, titolo_l3, titolo_l4
//   prezzo{,1..9} CURRENCY,                          -> prezzo, prezzo1 ... prezzo9
//   m{1..4}peso{1..9} SINGLE,                        -> m1peso1 ... m1peso9, m2peso1 ... m4peso9
// A group is a comma-separated list of items; an item is literal text (possibly empty) or a
// range "a..b" of whole numbers. A line with several groups gives every combination, the
// last group changing fastest. A group on the first line of a statement repeats the whole
// statement (CREATE TABLE zona{1..8} (...); makes eight tables); groups on its other lines
// repeat only their own line, as items of a list: every copy but the last ends with a comma
// in place of the line's own ending (";" or nothing), so the line is written as its last copy
// reads ("lingua{1..4} TEXT(50)" closing a column list, "x{1..3} = 0;" ending an UPDATE).
// Comment lines (starting with "--") are left alone; literal text must not hold braces.
#include <stdexcept>
#include <string>
#include <string_view>

namespace mx::makedb {

struct FamilyError : std::runtime_error {
    FamilyError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what)
    {
    }
};

// Returns the text with every brace group expanded; throws FamilyError on a malformed group.
std::string expandFamilies(std::string_view text);

// The text without its "--" comments (outside quotes), with the blanks before them, so that the
// statements a database stores carry none: SQLite keeps a table's declaration as written and
// rewrites it for ALTER TABLE ... DROP COLUMN. Line ends stay.
std::string stripComments(std::string_view text);

} // namespace mx::makedb
