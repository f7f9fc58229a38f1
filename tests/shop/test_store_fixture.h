#pragma once
// Shops, program folders and a main window for the shop store's tests.
#include "common/testutil.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "shop/shopstate.h"
#include "shop/shopwindow.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace mx::test {

// A shop folder: catalog.mdb from tests/data/shop/shop.sql at format version `versione`
// (with the columns the upgrade adds when current is true), source.new, mxftp.mdb, and the
// sub-folders work, online, scripts, db. The code folder only when withCode is true (a copy of
// the program's new/code).
void makeShop(const QString& folder, int versione = 1002, bool current = true, bool withCode = true);

// A program folder: new/ holding an empty shop with every gateway, template/ with the template
// "base" (page models) and "vuoto" (none), languages/.
void makeProgramFolder(const QString& folder);

// The program's gateway files, as shipped.
QString shippedCode();

// Reads one value of generale from a shop's catalog.mdb (opened shared, then closed).
Value generaleValue(const QString& shopFolder, const QString& field);
// The columns of a table of a database file.
QStringList columnsOf(const QString& dbPath, const QString& table);


// Whether another process could take an exclusive lock on the file right now.
bool lockableByOtherProcess(const QString& dbPath);

// The main window as the shop store sees it: records what the store does to it.
class FakeWindow : public ShopWindow {
public:
    // The settings and options data sources carry their tables as the window's own record
    // sources.
    explicit FakeWindow(ShopState& state) : m_state(state)
    {
        dataSource(ShopData::Generale).setRecordSource(QStringLiteral("generale"));
        dataSource(ShopData::Opzioni).setRecordSource(QStringLiteral("opzioni"));
    }

    void setCaption(const QString& c) override { caption = c; }
    void setEnabled(bool e) override { enabled = e; }
    void AggiornaTotaleArticoli() override { statusLabel = QString::number(m_state.TotaleArticoli); }
    void RiempiAlbero(bool reload) override;
    DataSource& dataSource(ShopData which) override { return sources[size_t(which)]; }
    void setTxtSetting(int index, const QString& text) override;
    void addTemplateEntry(const QString& name) override { templates << name; }
    void LeggiLingue() override;
    QString txtURL() const override { return url; }
    QString SiteURL() const override { return QStringLiteral("http://") + url; }
    void setTxtURLNegozio(const QString& text) override { urlNegozio = text; }
    void unload() override;
    void show() override { ++shows; }
    void loaded(int result) override { results << result; }

    QString caption;
    bool enabled = true;
    QString statusLabel;
    QStringList tree; // department IDs of the last fill
    std::array<DataSource, 5> sources;
    QStringList txtSetting { QString(), QString() };
    QStringList templates;
    QString url, urlNegozio;
    QList<int> results;
    int unloads = 0, shows = 0;

private:
    ShopState& m_state;
};

} // namespace mx::test
