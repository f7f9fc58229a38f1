/*
 * Holds the edition table, turns the options dialog's controls into the options string and back,
 * and keeps that string as the first line of the family's options file. costruisciOpzioniGX writes
 * one digit per control and leggiOpzioniGX reads them back by position through valoreCarattere, so
 * both must keep the same layout: six fixed positions, four visibility flags only when gestix3 is
 * set, then the price list. A short or missing string reads as all zeros.
 */
#include "import/gxopzioni.h"

#include "platform/files.h"
#include "platform/settings.h"
#include "platform/textfile.h"

namespace mx {

const QList<EdizioneGX>& edizioniGX()
{
    // Built once; each entry's indice equals its position in the list, which edizioneGX relies on
    // when it indexes by the reply digit.
    static const QList<EdizioneGX> list {
        { 0, QStringLiteral("Gestix 2"), QStringLiteral("gestix2000"), false, false },
        { 1, QStringLiteral("Gestix 2 versione Cassa"), QStringLiteral("GXCASSA2002"), false, false },
        { 2, QStringLiteral("Gestix 2 Multiazienda"), QStringLiteral("GXMA2002"), true, false },
        { 3, QStringLiteral("Gestix 3"), QStringLiteral("GXV3"), false, true },
        { 4, QStringLiteral("Gestix 3 versione Cassa"), QStringLiteral("GXCASSA2002V3"), false, true },
        { 5, QStringLiteral("Gestix 3 Multiazienda"), QStringLiteral("GXMA2002V3"), true, true },
    };
    return list;
}

std::optional<EdizioneGX> edizioneGX(const QString& risposta)
{
    // Only one character from '0' to '5' passes, so "05", "6" and "" give nullopt, and at() stays
    // within the six entries.
    if (risposta.size() != 1 || risposta[0] < QLatin1Char('0') || risposta[0] > QLatin1Char('5'))
        return std::nullopt;
    return edizioniGX().at(risposta[0].unicode() - '0');
}

QString pathReteGX(const QString& applicazione)
{
    return impostazioneProgramma(applicazione, QStringLiteral("pathRete"), QStringLiteral("pathRete"));
}

QString costruisciOpzioniGX(const ControlliOpzioniGX& c, bool gestix3)
{
    QString s;
    // The combo indices are written plus one, so an unselected combo (-1) writes 0; cboOfferta
    // index 0 writes "1", which leggiOpzioniGX reads as "Vendita0", meaning no offer source.
    for (int v : { c.contrassegna, c.prezzo + 1, c.offerta + 1, c.iva, c.importa ? 1 : 0, c.backup })
        s += QString::number(v);
    if (gestix3)
        for (int v : c.vista)
            s += QString::number(v);
    // List index 1 writes "0", read back as no suffix; index 10 writes "9", read back as suffix
    // "9".
    return s + QString::number(c.listino - 1);
}

int valoreCarattere(const QString& text, int pos)
{
    // Positions count from 1; out of range gives 0, like a non-digit.
    if (pos < 1 || pos > text.size())
        return 0;
    const QChar c = text.at(pos - 1);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

OpzioniGX leggiOpzioniGX(const QString& opzioni, bool gestix3)
{
    OpzioniGX o;
    if (opzioni.startsWith(QLatin1Char('1')))
        o.marcatore = QStringLiteral("*");
    // Position 2 is copied as it stands, not through valoreCarattere, so a non-digit goes into the
    // field name and an empty string gives just "Vendita".
    o.campoPrezzo = QStringLiteral("Vendita") + opzioni.mid(1, 1);
    const QString offerta = QStringLiteral("Vendita") + QString::number(valoreCarattere(opzioni, 3) - 1);
    if (offerta != QLatin1String("Vendita0"))
        o.campoOfferta = offerta;
    o.iva = valoreCarattere(opzioni, 4) != 0;
    o.aggiorna = valoreCarattere(opzioni, 5) > 0;
    o.backup = valoreCarattere(opzioni, 6) != 0;
    if (gestix3)
        for (int i = 0; i < 4; ++i)
            o.vista[i] = valoreCarattere(opzioni, 7 + i) > 0;
    // The price list follows the four visibility flags when gestix3 is set (position 11),
    // otherwise it is position 7.
    const int listino = valoreCarattere(opzioni, gestix3 ? 11 : 7);
    if (listino > 0)
        o.suffissoListino = QString::number(listino);
    return o;
}

QString fileOpzioniGX(const QString& cartellaNegozio, bool gestix3)
{
    return joinPath(cartellaNegozio, gestix3 ? QStringLiteral("gx3.ini") : QStringLiteral("gx.ini"));
}

QString primaRigaOpzioniGX(const QString& cartellaNegozio, bool gestix3)
{
    const auto lines = readLines(fileOpzioniGX(cartellaNegozio, gestix3));
    return lines && !lines->isEmpty() ? lines->first() : QString();
}

bool salvaOpzioniGX(const QString& cartellaNegozio, bool gestix3, const QString& opzioni)
{
    // writeLines reports failure as false; importaGX ignores the result.
    return writeLines(fileOpzioniGX(cartellaNegozio, gestix3), { opzioni });
}

} // namespace mx
