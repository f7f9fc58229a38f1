/*
 * Turns a tab key and the tree selection into a list of control states that the window applies by
 * name. The key's index in tabKeys drives every choice. Tabs 0 and 1 are the catalogue tabs, and d
 * means a department rather than the root is selected.
 */
#include "mainwindow/tabswitch.h"

namespace mx {

namespace {

// Visible and enabled together, with checked left alone.
ControlState shown(const QString& name, bool on) { return { name, on, on, {} }; }

} // namespace

QList<ControlState> statiScheda(const QString& tabKey, bool rootSelected)
{
    const int tab = tabKeys().indexOf(tabKey);
    if (tab < 0)
        return {};
    const bool r = rootSelected;
    const bool d = !r;
    const bool catalogue = tab <= 1;

    QList<ControlState> s;
    s << shown(QStringLiteral("picCategorie_0"), catalogue);
    s << shown(QStringLiteral("picCategorie_1"), tab == 0 && d);
    s << shown(QStringLiteral("picCategorie_2"), tab == 0 && d);
    s << shown(QStringLiteral("picArticoli_0"), tab == 1 && d);
    s << shown(QStringLiteral("picArticoli_1"), tab == 1 && d);
    // On catalogue tabs picNegozio is shown and enabled only with the root selected. On other tabs
    // it is hidden and its enabled state is left as it was.
    if (catalogue)
        s << shown(QStringLiteral("picNegozio"), r);
    else
        s << ControlState { QStringLiteral("picNegozio"), false, {}, {} };
    s << shown(QStringLiteral("picSito"), tab == 2);
    s << shown(QStringLiteral("picGenerale"), tab == 3);

    const char* menus[] = { "mnuReparti", "mnuArticoli", "mnuSito", "mnuInternet" };
    for (int i = 0; i < 4; ++i)
        s << ControlState { QString::fromUtf8(menus[i]), i == tab, {}, {} };
    // Exactly one of the four tab items is checked, and the other three get an explicit false.
    for (int i = 0; i < 4; ++i)
        s << ControlState { QStringLiteral("mnuTabs_%1").arg(i), {}, {}, i == tab };
    s << ControlState { QStringLiteral("mnuTree_0"), {}, catalogue, {} };
    s << ControlState { QStringLiteral("mnuTree_1"), {}, catalogue, {} };
    s << ControlState { QStringLiteral("mnuSwap"), {}, catalogue && d, {} };
    // The logo entries change only on catalogue tabs, enabled for the root; other tabs leave them
    // untouched. Example: kArticoli with a department selected shows picArticoli_0 and _1, enables
    // mnuSwap and disables the four logo entries.
    if (catalogue)
        for (const char* logo : { "mnuImpostaLogoArt", "mnuImpostaLogoRep", "mnuEliminaLogoArt", "mnuEliminaLogoRep" })
            s << ControlState { QString::fromUtf8(logo), {}, r, {} };
    // The general tab only ever shows these four controls; leaving it does not hide them.
    if (tab == 3)
        for (const char* name : { "fraFrame_5", "fraFrame_2", "mnuCart_0", "mnuCart_1" })
            s << ControlState { QString::fromUtf8(name), true, {}, {} };
    return s;
}

QString argomentoGuidaScheda(const QString& tabKey)
{
    const char* topics[] = { "pagine/reparti.htm", "pagine/articoli.htm", "pagine/sito.htm", "pagine/internet.htm" };
    const int tab = tabKeys().indexOf(tabKey);
    return tab < 0 ? QString() : QString::fromUtf8(topics[tab]);
}

// Example: totals 120 and 7 give " Articoli: 7 /120", while 120 and -1 give " Articoli: 120".
QString testoTotaleArticoli(qint64 totaleArticoli, qint64 articoliReparto)
{
    if (articoliReparto < 0)
        return QStringLiteral(" Articoli: ") + QString::number(totaleArticoli);
    return QStringLiteral(" Articoli: ") + QString::number(articoliReparto) + QStringLiteral(" /")
        + QString::number(totaleArticoli);
}

} // namespace mx
