#pragma once
// The rules of the three order settings dialogs, without widgets: the mandatory-fields mask
// (generale.campi_obbligatori), the compact privacy policy's default and links (generale.p3p)
// and the tags of the confirmation e-mail (generale.testo_email) with their insertion.
#include <QString>
#include <array>

namespace mx {

class Value;

// Mandatory order-form fields: box i stands for bit 2^i ("Ragione Sociale", "Partita IVA /
// Codice Fiscale", "Telefono", "Maggiorenne").
constexpr int kCampiObbligatori = 4;
constexpr int kObbligatoriDefault = 8; // only "Maggiorenne"
using CaselleObbligatori = std::array<bool, kCampiObbligatori>;
// The boxes of a stored mask; all clear when it holds no number.
CaselleObbligatori caselleObbligatori(const Value& mask);
int mascheraObbligatori(const CaselleObbligatori& boxes);

// The compact privacy policy of a new shop (and of Reset).
QString p3pDefault();
// The two addresses of the privacy policy dialog: 0 a service that gives away compact
// policies, 1 the consortium's P3P pages.
QString p3pIndirizzo(int index);

// The e-mail's tags: "<<importo>>", "<<codice>>", "<<riepilogo>>" (index of the button).
constexpr int kTagEmail = 3;
QString tagEmail(int index);

// A tag inserted at the caret: the text before it, the tag, the rest; the selection kept (not
// replaced) and selected with the tag. caret is the position of the caret or of the start of
// the selection, selection its length; a caret at the start counts as after the first character.
struct TagInserito {
    QString text;
    int selectionStart = 0;
    int selectionLength = 0;
    bool operator==(const TagInserito&) const = default;
};
TagInserito inserisciTag(const QString& text, int caret, int selection, const QString& tag);

} // namespace mx
