#pragma once
// System services that take a window: the folder browser and the switch of the close box.
#include <QString>

class QBoxLayout;
class QPushButton;

class QWidget;

namespace mx {

// Lets the user choose a folder, starting at start (a missing or empty start leaves the
// chooser at its own default). Returns "" when the user cancels. title is the caller's prompt.
// Goes through ui().chooseFolder, so tests script it.
QString BrowseFolder(QWidget* owner, const QString& title, const QString& start);

// Disables the window's close box: the close button goes and a close asked by the window
// system (close box, Alt+F4) is ignored. The program's own close() still works.
// EnableCloseMenu gives the close box back. Both do nothing for a null window.
void DisableCloseMenu(QWidget* form);
void EnableCloseMenu(QWidget* form);
// Whether the close box of form is disabled.
bool isCloseMenuDisabled(const QWidget* form);

// Adds a command button with its control name to a button row. Buttons of a row never take
// Enter for themselves (no auto-default): a window says which one is its default.
QPushButton* addRowButton(QBoxLayout* row, const char* name, const QString& caption);

// For a window whose texts wrap to its width: its minimum height becomes what its layout needs
// at its present width, so that no text is cut. Windows call it from their resize event.
void altezzaMinimaPerLarghezza(QWidget* window);

} // namespace mx
