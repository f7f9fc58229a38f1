#pragma once
// The rules of the shop settings tab, the Internet tab and the shop panel of the main window,
// without widgets: the entry rules of their boxes, the exchange rate and its reciprocal, the
// minimum order, the notation and search choices, the URL folder a remote folder is served
// under, and the shop panel's numeric fix-up.
#include "catalogue/panelrules.h"

#include <optional>

namespace mx {

// Every ruled box of the three panels: txtValuta 0, 1, txtCambio, txtCambio1, txtMinimo 0, 1,
// cboRicArt, cboLivelli, txtURL, txtCartella, txtScontoNegozio 0..10, txtImportoNeg 0..9.
const QList<RegolaCampo>& regoleImpostazioni();

// --- exchange rate ---
// The reciprocal of a rate: 1 / v (0 for v <= 0), made exactly 1936.27 when it is that to the
// cent, then rounded to nine decimals while that fits a 32-bit count of billionths.
double reciprocoCambio(double v);
// The reciprocal as the other rate box shows it (regional form, up to 15 digits).
QString testoReciproco(double v);
// CambioValuta after txtCambio shows text: its value, or previous when it is no number
// (an emptied box keeps the previous rate).
double cambioDaTesto(const QString& text, double previous);
// The value typed in txtCambio1: 0 when it is no number.
double valoreCambioInverso(const QString& text);

// --- minimum order ---
struct Minimo {
    QString testo; // what the box shows after the change
    QString tag;   // the last accepted text
};
// A change of a minimum-order box: a text that is not empty and no number goes back to tag;
// the accepted text becomes the tag; a negative value becomes its absolute value.
Minimo minimoDopoModifica(const QString& text, const QString& tag);
// Leaving a minimum-order box: the number written again ("12,50" becomes "12,5"); nullopt when
// the text stays as it is (empty, no number, or already so written).
std::optional<QString> minimoUscendo(const QString& text);

// --- choices kept as hidden texts ---
// The entry a stored notation or search operator chooses: 0 or 1 (the text's leading number,
// "." decimal point, nothing numeric 0); -1 for any other value, which chooses no entry.
int indiceScelta(const QString& text);

// --- remote folders ---
// The folder of the site address a remote FTP folder is served under: trimmed, without one
// leading and one trailing "/", and, unless the server runs Windows, without the first
// document-root prefix it starts with ("www", "public_html", ...; case-sensitive).
QString CartellaURLDaFTP(const QString& folder, bool serverNT);
// Whether a key typed into a remote folder box counts as typing a folder name.
bool digitatoCartella(QChar key);
// Whether leaving a remote folder box fills its URL folder: the user typed a folder character
// and changed the folder while in the box, the URL folder is empty and the window has been
// activated once.
bool riempiCartellaURL(const QString& text, const QString& tag, const QString& urlFolder, bool avvioCompletato,
                       bool digitato);
// The folder the remote folder picker chose (its reply ">" + folder); nullopt when cancelled.
// ">" alone is the login folder: the empty text.
std::optional<QString> cartellaScelta(const QString& reply);
// The default names of the search and order scripts (DefinisciSearch).
inline QString scriptRicerca() { return QStringLiteral("mxsearch.php"); }
inline QString scriptOrdine() { return QStringLiteral("mxorder.php"); }

// --- shop panel ---
// The shop panel's fix-up when the settings record cannot take a number: the boxes
// txtScontoNegozio 0..10 and txtImportoNeg 0..9 whose text is no number (also empty).
QStringList correzioneNegozio(const TestoCasella& testo);

} // namespace mx
