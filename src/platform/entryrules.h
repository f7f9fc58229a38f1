#pragma once
// Entry rules of the program's boxes, without widgets: which typed keys a box takes, what it
// makes of its text after the user changed it and when the user leaves it. A window applies
// a rule from its box's key, change and focus events (platform/ui/entryfilter.h); the rule
// itself only sees texts and characters. Numbers are read in the regional (Italian) form.
#include <QChar>
#include <QString>
#include <optional>

namespace mx {

// The regional decimal separator: the second character of 0.5 formatted "0.0".
QChar separatoreDecimale();

struct EntryRule {
    // The keys a box takes (backspace is the character '\b').
    enum class Keys {
        Any,         // every key (less the refused characters)
        None,        // none: the box is only set with the mouse
        Digits,      // backspace and the digits
        Decimal,     // backspace, the digits and one decimal separator; a typed "." becomes it
        DecimalStar, // the same, and "*" appends "000" to the text (thousands)
        OneOf,       // a character of choices replaces the whole text, backspace leaves the
                     // first of them; no key reaches the box
    };
    // What a change by the user makes of the text.
    enum class Change {
        None,
        Whole,          // the integer part of the text read as a plain number where it differs
                        // from the trimmed text (nothing numeric reads 0); then a negative value
                        // becomes its absolute value
        Absolute,       // a negative number becomes the text of its absolute value (single
                        // precision), and then above the cap the cap; text that is no number stays
        Percent,        // a non-empty text that is no number becomes "0", a negative value its
                        // absolute value, and then a value above the cap the cap
        BlankWhenEmpty, // an empty text becomes one blank
    };

    Keys keys = Keys::Any;
    QString refused; // characters discarded whatever the keys
    QString extraKeys; // characters taken as typed besides those of the keys (not with None, OneOf)
    QString choices; // Keys::OneOf
    Change change = Change::None;
    double cap = 0;  // Absolute and Percent: the largest value kept (0: no cap)
    bool selectAllOnFocus = false;
    int maxLength = 0;                   // leaving cuts the text to its first characters (0: no cut)
    bool zeroWhenLeftNotNumeric = false; // leaving turns a text that is no number (empty too) into "0"
};

// What a typed key does to a box.
struct KeyOutcome {
    enum class Kind {
        Accept,  // the key goes into the box as typed
        Discard, // the key is thrown away
        Insert,  // text goes into the box in place of the key
        Replace, // the box's whole text becomes text and the key is thrown away
    };
    Kind kind = Kind::Accept;
    QString text;
    bool operator==(const KeyOutcome&) const = default;
};

// The outcome of key typed into a box holding text.
KeyOutcome applyKey(const EntryRule& rule, const QString& text, QChar key);
// The text after a change by the user; nullopt when it stays as it is.
std::optional<QString> afterChange(const EntryRule& rule, const QString& text);
// The text when the user leaves the box; nullopt when it stays as it is.
std::optional<QString> afterLeaving(const EntryRule& rule, const QString& text);

} // namespace mx
