/*
 * Keeps a fixed table of the seven picture slots, found by data source and slot number. It reads
 * the current record's picture name to decide what a slot shows, and writes a chosen picture's
 * name and size into the row through the data source.
 */
#include "catalogue/recordpictures.h"

#include "catalogue/pictures.h"
#include "platform/db/datasource.h"

namespace mx {

const QList<SlotImmagine>& slotImmagini()
{
    static const QList<SlotImmagine> table {
        { ShopData::Articoli, 0, "- immagine0", 9, 10, "picImmagineArticolo_0", "imgArticolo_0" },
        { ShopData::Articoli, 1, "- immagine1", 23, 22, "picImmagineArticolo_1", "imgArticolo_1" },
        { ShopData::Articoli, 2, "- immagine2", 26, 27, "picImmagineArticolo_2", "imgArticolo_2" },
        { ShopData::Categorie, 0, "- immagine cat0", 19, 18, "picSfondoImmCat_0", "imgCategoria_0" },
        { ShopData::Categorie, 1, "- immagine cat1", 25, 24, "picSfondoImmCat_1", "imgCategoria_1" },
        { ShopData::Generale, 0, "- immagine neg0", 29, 28, "picSfondoImmNeg_0", "imgNegozio_0" },
        { ShopData::Generale, 1, "- immagine neg1", 32, 33, "picSfondoImmNeg_1", "imgNegozio_1" },
    };
    return table;
}

const SlotImmagine* slotImmagine(ShopData fonte, int slot)
{
    // This is a linear search. A pair that is not in the table, such as Categorie slot 2, gives
    // nullptr.
    for (const SlotImmagine& s : slotImmagini())
        if (s.fonte == fonte && s.slot == slot)
            return &s;
    return nullptr;
}

QString colonnaImmagine(int slot) { return QStringLiteral("immagine%1").arg(slot); }

ImmagineRecord immagineRecord(const DataSource& source, int slot, const QString& cartella)
{
    ImmagineRecord r;
    // With no current record, or an empty name, the result keeps the state Nessuna and an empty
    // path.
    const QString nome = source.hasCurrentRecord() ? source.field(colonnaImmagine(slot)).toString() : QString();
    if (nome.isEmpty())
        return r;
    const std::optional<QString> file = fileImmagine(cartella, nome);
    // If fileImmagine finds no file for the name, the state is Mancante and the path stays empty.
    r.stato = file ? ImmagineRecord::Stato::File : ImmagineRecord::Stato::Mancante;
    r.percorso = file.value_or(QString());
    return r;
}

bool ScegliImmagine(DataSource& source, int slot, const SceltaImmagine& scelta)
{
    // The row's edits are saved before the current name is read for the chooser.
    source.SalvaRecord();
    const Value nome = source.hasCurrentRecord() ? source.field(colonnaImmagine(slot)) : Value();
    const ImmagineScelta reply = scelta(nome.isNull() ? QString() : nome.toString());
    if (reply.nome.isEmpty())
        return true;
    const QString n = QString::number(slot);
    // The three fields and updateRecord are chained with &&, so the first failure skips the rest.
    // cancelUpdate then drops the row's partial edits, but only if a record is current.
    const bool written = source.setField(colonnaImmagine(slot), reply.nome)
        && source.setField(QStringLiteral("imgX") + n, reply.dimensioni.width())
        && source.setField(QStringLiteral("imgY") + n, reply.dimensioni.height()) && source.updateRecord();
    if (!written && source.hasCurrentRecord())
        source.cancelUpdate();
    return written;
}

} // namespace mx
