/*
 * Builds, once, the table of entry rules for the department and product panels, and answers
 * lookups by control name. costruisci assembles RegolaCampo entries from a few shared EntryRule
 * values, copying one rule into another where they differ by a field. regolePannelli keeps the
 * result in a function-local static, and regolaCampo searches it. The two mending functions read
 * box texts through a TestoCasella callback and return the names of boxes whose text is not
 * numeric.
 */
#include "catalogue/panelrules.h"

#include "platform/numbers.h"

namespace mx {

namespace {

// Joins a base and an index with an underscore: ("txtPrezzo", 3) gives "txtPrezzo_3".
QString n(const char* base, int index) { return QString::fromUtf8(base) + QLatin1Char('_') + QString::number(index); }

// A number box of percents: its whole text selected on focus, at most 100, "0" when left
// holding no number.
EntryRule percentuale(EntryRule::Change change)
{
    EntryRule r;
    r.keys = EntryRule::Keys::Decimal;
    r.change = change;
    r.cap = 100;
    r.selectAllOnFocus = true;
    r.zeroWhenLeftNotNumeric = true;
    return r;
}

// Each loop below adds one entry per list or tier: ten for prices, offers and department
// discounts, two for the tiered percents.
QList<RegolaCampo> costruisci()
{
    using K = EntryRule::Keys;
    using C = EntryRule::Change;
    // The characters refused by the plain text boxes; the department title adds a backslash to
    // them.
    const QString testo = QStringLiteral("|[]\u00a3");
    QList<RegolaCampo> t;

    // Departments.
    EntryRule titolo;
    titolo.refused = testo + QLatin1Char('\\'); // the tree's path separator too
    titolo.maxLength = 100;
    // Only the department title saves the department on leaving. The other department boxes give
    // no SalvaUscendo and keep the default Niente.
    t << RegolaCampo { QStringLiteral("txtCategorie_14"), titolo, SalvaUscendo::Reparto };
    EntryRule semplice;
    semplice.refused = testo;
    t << RegolaCampo { QStringLiteral("txtCategorie_12"), semplice };
    t << RegolaCampo { QStringLiteral("txtCategorie_10"), semplice };
    EntryRule intero;
    intero.refused = testo;
    intero.keys = K::Digits;
    intero.change = C::Whole;
    intero.selectAllOnFocus = true;
    t << RegolaCampo { QStringLiteral("txtCategorie_11"), intero };
    EntryRule modello;
    modello.keys = K::None;
    t << RegolaCampo { QStringLiteral("cboTemplate"), modello };
    EntryRule iva;
    iva.keys = K::Decimal;
    iva.change = C::Absolute;
    t << RegolaCampo { QStringLiteral("cboIva"), iva };
    EntryRule affiancati;
    affiancati.keys = K::OneOf;
    // The choices start with a blank, so a blank is accepted as well as the digits 1 to 6.
    affiancati.choices = QStringLiteral(" 123456");
    affiancati.change = C::BlankWhenEmpty;
    t << RegolaCampo { QStringLiteral("cboAffiancatiRep"), affiancati };
    // One percent rule, built by percentuale with the Absolute change, is shared by all ten
    // department discount boxes.
    const EntryRule sconto = percentuale(C::Absolute);
    for (int i = 0; i < 10; ++i)
        t << RegolaCampo { n("txtScontoRep", i), sconto };

    // Products.
    EntryRule codice;
    codice.refused = QStringLiteral("|[]");
    codice.maxLength = 50;
    t << RegolaCampo { QStringLiteral("txtArticoli_0"), codice, SalvaUscendo::Articolo };
    // Copied from codice, so the product title refuses the same "|[]" characters; only its length
    // grows, to 200.
    EntryRule titoloArticolo = codice;
    titoloArticolo.maxLength = 200;
    t << RegolaCampo { QStringLiteral("txtArticoli_1"), titoloArticolo, SalvaUscendo::Articolo };
    EntryRule sottotitolo;
    sottotitolo.maxLength = 200;
    t << RegolaCampo { QStringLiteral("txtArticoli_2"), sottotitolo, SalvaUscendo::Articolo };
    EntryRule link;
    link.maxLength = 255;
    t << RegolaCampo { QStringLiteral("txtArticoli_7"), link };
    EntryRule peso;
    peso.keys = K::DecimalStar;
    peso.selectAllOnFocus = true;
    t << RegolaCampo { QStringLiteral("txtArticoli_9"), peso };
    // Starts as a copy of peso (DecimalStar keys, whole text selected on focus) and adds the
    // Absolute change. Prices and offers also save the product on leaving.
    EntryRule prezzo = peso;
    prezzo.change = C::Absolute;
    for (int i = 0; i < 10; ++i) {
        t << RegolaCampo { n("txtPrezzo", i), prezzo, SalvaUscendo::Articolo };
        t << RegolaCampo { n("txtOfferta", i), prezzo, SalvaUscendo::Articolo };
    }
    // The product discount and the tier percents use the Percent change, unlike the department
    // discounts, which use Absolute.
    const EntryRule percento = percentuale(C::Percent);
    for (int i = 0; i < 2; ++i) {
        t << RegolaCampo { n("txtPercScontoArt", i), percento };
        t << RegolaCampo { n("txtScQ", i), percento };
    }
    EntryRule correlati;
    correlati.maxLength = 100;
    t << RegolaCampo { QStringLiteral("cboCorrelati"), correlati };
    return t;
}

} // namespace

const QList<RegolaCampo>& regolePannelli()
{
    // Built on the first call only. The static lives for the whole program, so the pointers that
    // regolaCampo returns stay valid.
    static const QList<RegolaCampo> table = costruisci();
    return table;
}

const RegolaCampo* regolaCampo(const QString& controllo)
{
    // A linear search over the whole table; the first entry with that name wins.
    for (const RegolaCampo& r : regolePannelli())
        if (r.controllo == controllo)
            return &r;
    return nullptr;
}

// The names are built in the order the header lists them. The result keeps that order, filtered to
// the boxes whose text IsNumeric rejects.
QStringList correzioneNumericaArticolo(const TestoCasella& testo)
{
    QStringList names;
    for (int i = 0; i < 10; ++i)
        names << n("txtPrezzo", i) << n("txtOfferta", i);
    for (int j = 0; j < 2; ++j)
        names << n("txtScQ", j) << n("txtPercScontoArt", j);
    names << QStringLiteral("txtArticoli_9");
    QStringList mended;
    for (const QString& name : names)
        if (!IsNumeric(testo(name)))
            mended << name;
    return mended;
}

QStringList correzioneReparto(const TestoCasella& testo)
{
    QStringList mended;
    for (int i = 0; i < 10; ++i)
        if (!IsNumeric(testo(n("txtScontoRep", i))))
            mended << n("txtScontoRep", i);
    // cboIva is checked only when every discount box is numeric. With txtScontoRep_4 holding "abc"
    // and cboIva holding "x", the result is only txtScontoRep_4.
    if (mended.isEmpty() && !IsNumeric(testo(QStringLiteral("cboIva"))))
        mended << QStringLiteral("cboIva");
    return mended;
}

} // namespace mx
