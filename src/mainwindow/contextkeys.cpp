/*
 * Holds the table of context keys, built once on first use, and switches the controls of one key.
 * Each row pairs a key with the command button of its number and its menu entries, or with the
 * controls of a whole editing mask. Rows for the move, add and picture submenus also name the
 * parent entry and all of its entries. AggiornaComandi finds the row with the key and switches
 * each listed control, expanding names ending in "*" to the array members the window reports. It
 * then enables the parent entry only while at least one of its entries is still enabled.
 */
#include "mainwindow/contextkeys.h"

namespace mx {

namespace {

// Command buttons form one control array, so command 14 gives "cmdButton_14".
QString button(int index) { return QStringLiteral("cmdButton_%1").arg(index); }

// Builds a row whose controls are the button of cmd followed by menus. parent and parentEntries
// are kept only when a parent is given, so a row without one recomputes no submenu.
ContextKey single(const char* key, int cmd, QStringList menus, const char* parent = nullptr,
                  QStringList parentEntries = {})
{
    ContextKey row;
    row.key = QString::fromUtf8(key);
    row.controls << button(cmd) << menus;
    if (parent) {
        row.parent = QString::fromUtf8(parent);
        row.parentEntries = std::move(parentEntries);
    }
    return row;
}

QList<ContextKey> buildTable()
{
    // These are the full entry lists of each submenu. They are shared by every row of the group,
    // so switching any one entry recomputes the parent from all of its entries.
    const QStringList spostaArt { QStringLiteral("mnuSpostaArtG1_0"), QStringLiteral("mnuSpostaArtG1_1") };
    const QStringList aggiungiArt { QStringLiteral("mnuAggiungiArtG1_0"), QStringLiteral("mnuAggiungiArtG1_1") };
    const QStringList spostaRep { QStringLiteral("mnuSpostaRepG1_0"), QStringLiteral("mnuSpostaRepG1_1") };
    const QStringList impostaImm { QStringLiteral("mnuImpostaImmagine_1"), QStringLiteral("mnuImpostaImmagine_2"),
                                   QStringLiteral("mnuImpostaImmagine_3") };
    const QStringList eliminaImm { QStringLiteral("mnuEliminaImmagine_1"), QStringLiteral("mnuEliminaImmagine_2"),
                                   QStringLiteral("mnuEliminaImmagine_3") };
    // Wraps one menu name as a one-element list for single().
    auto m = [](const char* name) { return QStringList { QString::fromUtf8(name) }; };

    // Rows not built by single() list their controls directly and have no parent. Their names
    // ending in "*" stand for control arrays.
    QList<ContextKey> t {
        single("articolo su", 0, m("mnuSpostaArtG1_0"), "mnuSpostaArt", spostaArt),
        single("articolo giu", 1, m("mnuSpostaArtG1_1"), "mnuSpostaArt", spostaArt),
        single("+ articolo prima", 2, m("mnuAggiungiArtG1_0"), "mnuAggiungiArt", aggiungiArt),
        single("+ articolo dopo", 3, m("mnuAggiungiArtG1_1"), "mnuAggiungiArt", aggiungiArt),
        single("- articolo", 4, m("mnuCopiaArt_2")),
        single("copia articolo", 5, m("mnuCopiaArt_0")),
        single("incolla articolo", 6, m("mnuCopiaArt_1")),
        { QStringLiteral("espansione"), { button(7), button(8) }, {}, {} },
        single("+ immagine0", 9, m("mnuImpostaImmagine_1"), "mnuImpostaImmagineArt", impostaImm),
        single("+ immagine1", 23, m("mnuImpostaImmagine_2"), "mnuImpostaImmagineArt", impostaImm),
        single("+ immagine2", 26, m("mnuImpostaImmagine_3"), "mnuImpostaImmagineArt", impostaImm),
        single("+ immagine cat0", 19, m("mnuImmagineCat_0")),
        single("+ immagine cat1", 25, m("mnuTasto_0")),
        single("- immagine0", 10, m("mnuEliminaImmagine_1"), "mnuEliminaImmagineArt", eliminaImm),
        single("- immagine1", 22, m("mnuEliminaImmagine_2"), "mnuEliminaImmagineArt", eliminaImm),
        single("- immagine2", 27, m("mnuEliminaImmagine_3"), "mnuEliminaImmagineArt", eliminaImm),
        single("incolla categoria", 11, m("mnuCopiaCat_1")),
        single("copia categoria", 12, m("mnuCopiaCat_0")),
        single("- categoria", 13, m("mnuCopiaCat_2")),
        single("+ categoria dopo", 14, m("mnuAggiungiCatG1_1")),
        single("+ categoria prima", 15, m("mnuAggiungiCatG1_0")),
        single("categoria giu", 16, m("mnuSpostaRepG1_1"), "mnuSpostaRep", spostaRep),
        single("categoria su", 17, m("mnuSpostaRepG1_0"), "mnuSpostaRep", spostaRep),
        single("- immagine cat0", 18, m("mnuImmagineCat_1")),
        single("- immagine cat1", 24, m("mnuTasto_1")),
        single("- immagine neg0", 28, { QStringLiteral("mnuEliminaLogoR_1"), QStringLiteral("mnuEliminaLogoA_1") }),
        single("- immagine neg1", 33, { QStringLiteral("mnuEliminaLogoR_2"), QStringLiteral("mnuEliminaLogoA_2") }),
        { QStringLiteral("maschera articoli"),
          { QStringLiteral("txtArticoli*"), QStringLiteral("txtPrezzo*"), QStringLiteral("txtOfferta*"),
            QStringLiteral("txtPercScontoArt*"), QStringLiteral("txtScQ*"), QStringLiteral("chkArticoli*"),
            QStringLiteral("chkOfferta*"), QStringLiteral("chkScQ*"), QStringLiteral("gridArticoli"), button(30),
            button(31), button(34), button(35), QStringLiteral("mnuOpzioni") },
          {},
          {} },
        { QStringLiteral("maschera categorie"),
          { QStringLiteral("txtCategorie*"), QStringLiteral("txtScontoRep*"), QStringLiteral("chkInaccessibile*"),
            QStringLiteral("cboTemplate"), QStringLiteral("cboIva"), QStringLiteral("gridCategorie"),
            QStringLiteral("chkNascosto") },
          {},
          {} },
        { QStringLiteral("cartelle FTP"),
          { QStringLiteral("cmdCart_0"), QStringLiteral("cmdCart_1"), QStringLiteral("mnuCart_0"),
            QStringLiteral("mnuCart_1") },
          {},
          {} },
    };
    return t;
}

} // namespace

const QStringList& nonRealizzati()
{
    static const QStringList names {
    };
    return names;
}

// A name may be enabled unless nonRealizzati() lists it. With the list empty, every name passes.
bool realizzato(const QString& name) { return !nonRealizzati().contains(name); }

const QList<ContextKey>& contextKeys()
{
    // Built on the first call. A function-local static is initialised only once, even when the
    // first calls are concurrent.
    static const QList<ContextKey> table = buildTable();
    return table;
}

void AggiornaComandi(CommandControls& controls, const QString& key, bool enabled)
{
    // Only the first row with the key is applied, because the loop returns after it. A key with no
    // row changes nothing.
    for (const ContextKey& row : contextKeys()) {
        if (row.key != key)
            continue;
        for (const QString& name : row.controls) {
            // chopped(1) drops the "*", so "txtPrezzo*" switches every member that
            // arrayMembers("txtPrezzo") returns. An array with no members switches nothing.
            if (name.endsWith(QLatin1Char('*'))) {
                for (const QString& member : controls.arrayMembers(name.chopped(1)))
                    controls.setControlEnabled(member, enabled);
            } else {
                controls.setControlEnabled(name, enabled);
            }
        }
        // The parent is recomputed after its entry has been switched. Disabling "articolo su"
        // while mnuSpostaArtG1_1 stays enabled leaves mnuSpostaArt enabled; disabling both
        // disables it.
        if (!row.parent.isEmpty()) {
            bool any = false;
            for (const QString& entry : row.parentEntries)
                any = any || controls.isControlEnabled(entry);
            controls.setControlEnabled(row.parent, any);
        }
        return;
    }
}

} // namespace mx
