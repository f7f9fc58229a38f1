#pragma once
// Command enablement: the code that knows the context names a context key and a value, and
// AggiornaComandi switches every control of that key (a command button together with its menu
// entries, or a whole editing mask). Controls are named as on the main window: "cmdButton_14",
// "mnuSpostaArtG1_0", "mnuSpostaArt"; control arrays by their name followed by "_" and the index.
#include <QString>
#include <QStringList>

namespace mx {

// The controls of the main window as the enablement sees them.
class CommandControls {
public:
    virtual ~CommandControls() = default;
    virtual void setControlEnabled(const QString& name, bool enabled) = 0;
    virtual bool isControlEnabled(const QString& name) const = 0;
    // The members of a control array ("txtPrezzo" -> "txtPrezzo_0" ...), in index order.
    virtual QStringList arrayMembers(const QString& array) const = 0;
};

// One row of the table of context keys.
struct ContextKey {
    QString key;
    // Controls switched to the value, in order. A name ending in "*" stands for every member
    // of that control array.
    QStringList controls;
    // A submenu whose parent entry follows its entries: the parent and the entries it is
    // computed from (empty when the row recomputes nothing).
    QString parent;
    QStringList parentEntries;
};

// The 30 context keys, in the order of the table.
const QList<ContextKey>& contextKeys();

// Controls of the main window kept disabled whatever their context enables, so that an enabled
// entry always does something. Every control's work is built: the list is empty.
const QStringList& nonRealizzati();
// Whether a control may be enabled: it is not one of those.
bool realizzato(const QString& name);

// Switches the controls of key to enabled. The key is compared exactly; any other text changes
// nothing.
void AggiornaComandi(CommandControls& controls, const QString& key, bool enabled);

} // namespace mx
