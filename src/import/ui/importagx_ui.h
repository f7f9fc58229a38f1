#pragma once
// The Gestix import's command and the database lookup with their windows.
#include <QString>

class QWidget;

namespace mx {

class FinestraImportazioneGX;
class ShopStore;
struct ShopState;

// The File menu's "&Importa da Gestix...": the edition chooser, the options dialog of the
// edition's family and, when it was confirmed, the edition's import with the wait cursor on
// the main window principale, which the progress window stands in for while it runs.
void ImportaGX(QWidget* principale, ShopState& state, ShopStore& store, FinestraImportazioneGX& finestra);

// ScegliDatabaseGX and PercorsoDatabaseGX (import/gxdatabase.h) with the edition chooser and
// the company window: the full path of an existing Gestix database, or "" (cancelled, or the
// user has been told why).
QString ScegliDatabaseGX(QWidget* owner);
QString PercorsoDatabaseGX(int tipo, const QString& applicazione);

} // namespace mx
