// The pictures records name: the boxes that show the current product's, department's and shop's
// pictures, the set commands through the picture chooser, and the removal of the pictures no
// record names.
#include "mainwindow/ui/frmmain.h"

#include "catalogue/pictures.h"
#include "catalogue/recordpictures.h"
#include "catalogue/ui/frmimmagine.h"
#include "catalogue/ui/frmpulisciimmagini.h"
#include "catalogue/ui/picturebox.h"
#include "mainwindow/ui/frmimages.h"
#include "platform/interaction.h"
#include "shop/shopstate.h"

#include <QLabel>

namespace mx {

void frmMain::collegaImmagini()
{
    for (const SlotImmagine& s : slotImmagini())
        m_comandi->registra(s.imposta, [this, fonte = s.fonte, slot = s.slot] { impostaImmagine(fonte, slot); });
    connect(&dataSource(ShopData::Generale), &DataSource::reposition, this, [this] {
        MostraImmagineNegozio(0);
        MostraImmagineNegozio(1);
    });
}

void frmMain::MostraImmagineArticolo(int slot) { mostraImmagine(ShopData::Articoli, slot); }
void frmMain::MostraImmagineReparto(int slot) { mostraImmagine(ShopData::Categorie, slot); }
void frmMain::MostraImmagineNegozio(int slot) { mostraImmagine(ShopData::Generale, slot); }

// Shows the slot's picture of the current record at its own size in its box, centred where it
// is smaller than the box; a name whose file cannot be loaded shows the missing picture at the
// box's corner. The slot's clear command is enabled while the record names a picture.
void frmMain::mostraImmagine(ShopData fonte, int slot)
{
    const SlotImmagine* s = slotImmagine(fonte, slot);
    if (!s)
        return;
    auto* image = findChild<QLabel*>(QString::fromUtf8(s->immagine));
    image->hide();
    const ImmagineRecord r = immagineRecord(dataSource(fonte), slot, cartellaImmagini(m_state));
    const bool named = r.stato != ImmagineRecord::Stato::Nessuna;
    if (named && !(r.stato == ImmagineRecord::Stato::File && mostraNelRiquadro(image, caricaImmagine(r.percorso))))
        mostraInAngolo(image, m_images->imgMissing());
    AggiornaComandi(QString::fromUtf8(s->chiave), named);
}

// A set command: the chooser for the slot of the current record, then the box shows the row.
void frmMain::impostaImmagine(ShopData fonte, int slot)
{
    DataSource& source = dataSource(fonte);
    if (m_state.CartellaNegozio.isEmpty() || !source.hasCurrentRecord())
        return; // no row to take a picture
    const QString cartella = cartellaImmagini(m_state);
    const bool stored = ScegliImmagine(source, slot, [&](const QString& corrente) {
        return scegliImmagine(cartella, corrente, this, [this](const QString& topic) { MostraGuida(topic); });
    });
    // The product and department sources report their own errors; the settings record's are
    // silent, so the logo's failure is told here.
    if (!stored && fonte == ShopData::Generale)
        MsgBox(QStringLiteral("Impossibile registrare il logo scelto nelle impostazioni del negozio."),
               MsgIcon::Exclamation);
    mostraImmagine(fonte, slot);
}

// File > "Rimuovi immagini inutilizzate...": asks, then the clean-up window.
void frmMain::rimuoviImmagini()
{
    if (!m_state.DatabaseNegozio)
        return;
    const QString cartella = cartellaImmagini(m_state);
    if (MsgBox(QStringLiteral("Nella cartella delle immagini interne (") + cartella
                   + QStringLiteral(")\nsaranno cercate tutte le immagini non più associate al negozio.\n"
                                    "Sarà quindi possibile selezionarle per rimuoverle.\n\n"
                                    "Affinché le immagini non siano più caricate sul sito sarà necessario\n"
                                    "inoltre pulire le cartelle di lavoro e ricostruire il sito.\n\n"
                                    "Questa operazione può richiedere diversi minuti.\n"
                                    "Si desidera procedere con la ricerca?"),
               MsgIcon::Question, MsgButtons::YesNo, 1)
        != MsgResult::Yes)
        return;
    frmPulisciImmagini dialog(cartella, *m_state.DatabaseNegozio, this);
    connect(&dialog, &frmPulisciImmagini::guida, this, &frmMain::MostraGuida);
    dialog.exec();
}

} // namespace mx
