#pragma once
// What the shop store needs of the main window. The main window implements it; tests use a
// small fake. Nothing here is a widget: texts, the department tree fill, the five data
// sources and the lifecycle calls of a reload.
#include <QString>

namespace mx {

class DataSource;

// The main window's five data sources.
enum class ShopData { Articoli, Categorie, Fratelli, Generale, Opzioni };

class ShopWindow {
public:
    virtual ~ShopWindow() = default;

    // Caption, status label and department tree.
    virtual void setCaption(const QString& caption) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void AggiornaTotaleArticoli() = 0;
    virtual void RiempiAlbero(bool reload) = 0; // database errors reach the caller

    // The data source the window binds its fields to. The settings and options data sources
    // keep the record sources the window gives them (the tables generale and opzioni); the
    // load sets the database of all five and the record sources of products and departments.
    virtual DataSource& dataSource(ShopData which) = 0;

    // The work-folder boxes txtSetting 0 (site) and 1 (scripts), bound to generale.
    virtual void setTxtSetting(int index, const QString& text) = 0;
    // The page-model list cboTemplate.
    virtual void addTemplateEntry(const QString& name) = 0;
    // Reads the shop's languages into the open-shop state and refreshes the language menu.
    virtual void LeggiLingue() = 0;

    // The site address box txtURL, the site address built from it and the index-address box.
    virtual QString txtURL() const = 0;
    virtual QString SiteURL() const = 0;
    virtual void setTxtURLNegozio(const QString& text) = 0;

    // Lifecycle of a reload: unload releases the window's content (the other windows, the data
    // sources; it never compacts); show makes it visible again before the new load; loaded
    // gets the result of the load (1: select the current tab and the editing language 1;
    // 0: the window unloads itself; 2: nothing, a nested load has already run).
    virtual void unload() = 0;
    virtual void show() = 0;
    virtual void loaded(int result) = 0;
};

} // namespace mx
