#pragma once
// The placeholder fill of the payment methods' templates ("#" followed by an own key's name) and
// the forms in which a value goes into each kind of template.
#include <QList>
#include <QString>
#include <optional>

namespace mx {

struct FillItem {
    QString placeholder; // "#mid"
    QString value;       // the raw value: the guard looks at it
    QString inserted;    // what replaces the placeholder (the value in the template's form)
};

// A fill that would grow past this many characters is stopped: a value may rebuild its own
// placeholder together with the text before it, and each search starting again at the beginning
// then replaces it again.
inline constexpr qsizetype kMaxFillLength = 4 * 1024 * 1024;

// The template after the fill, item by item in the given order: an item whose value holds its
// own placeholder leaves every occurrence of it in place; otherwise the first occurrence from the
// beginning of the whole text is replaced until none is left. nullopt when the text would grow
// past kMaxFillLength.
std::optional<QString> ElaboraPG(const QString& sTesto, const QList<FillItem>& items);

// How a typed value is written into a template.
enum class FillForm {
    Attribute, // descriptions: HTML attribute text
    PhpString, // script templates: the inside of a single-quoted PHP string
};
// The value in that form. Besides the characters of the language, the characters of the build's
// tag brackets ("<", ">" and the "%" of their URL escapes) are written so that the build's
// tag passes never see a tag in them: as numeric character references in attribute text, as
// chr() pieces joined to the PHP string. Run or shown, the value is the typed text.
QString fillForm(const QString& value, FillForm form);

// The "info" line's value: every CR and every LF becomes "|" (a CR LF pair "||").
QString CodificaInfo(const QString& text);

} // namespace mx
