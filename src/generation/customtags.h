#pragma once
// The save of the custom tag files: personal.tag of the program folder (tags of every shop)
// and shoptag.tag of the shop folder (tags of that shop only), as the custom tags editor
// writes them on OK.
#include <QList>
#include <QString>

namespace mx {

class TagTables;

// Outcome of a save; message is the Italian text for the user when ok is false.
struct CustomTagsSave {
    bool ok = true;
    QString message;
};

// Writes the custom tags of the slots listed in order (the editor's list, first to last):
// each slot whose name, trimmed of blanks, is not empty becomes a header "<<5-name>>" and its
// body, into shoptag.tag when the slot is in the shop list (tables.TagDelNegozio) and into
// personal.tag otherwise. Each file is written whole as ".new" first and then replaces the
// ".tag" in one rename; the ".tag" it replaces becomes the ".bak" (the older ".bak" goes).
// Without shop tags, an existing shoptag.tag becomes shoptag.bak. A failed write leaves the
// ".tag" and ".bak" of that file as they were and stops the save with a message.
CustomTagsSave SalvaTagPersonali(const TagTables& tables, const QList<int>& order,
                                 const QString& programFolder, const QString& shopFolder);

} // namespace mx
