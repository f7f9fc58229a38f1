// The template check: page models of the shop's template, and the choice of a template through
// the chooser, also as the shop load uses it when the shop's template has no page models.
#include "generation/ui/frmtemplate.h"
#include "shop/templatecheck.h"
#include "shop/test_store_base.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace mx;
using namespace mx::test;

namespace {

class TemplateCheck : public StoreTest {
protected:
    // Loads the shop "negozio" whose generale.template is templateName, with the template hooks
    // working through the real template check and chooser.
    int load(const QString& templateName)
    {
        const QString folder = tmp.path() + QStringLiteral("/negozio");
        if (!QFileInfo::exists(folder))
            shop(QStringLiteral("negozio"));
        {
            Database db = Database::open(folder + QStringLiteral("/catalog.mdb"));
            db.execute(QStringLiteral("UPDATE generale SET template = ?"), { templateName });
        }
        state.CartellaNegozio = folder;
        ShopStore store(state, window, program,
                        templateHooks(state, program, generale(), chooser(),
                                      [this](const QStringList& m) { window.templates = m; }));
        return store.CaricaNegozio();
    }
    DataSource& generale() { return window.dataSource(ShopData::Generale); }
    QString storedTemplate() { return state.DatabaseNegozio->scalar(QStringLiteral("SELECT template FROM generale")).toString(); }
    // The chooser as the main window shows it: the modal frmTemplate. The user picks pick
    // ("" = Annulla) once it is on screen.
    TemplateChooser chooser()
    {
        return [this](const QString& current) {
            shownWith << current;
            QTimer::singleShot(0, [this] {
                auto* f = qobject_cast<frmTemplate*>(QApplication::activeModalWidget());
                ASSERT_NE(f, nullptr);
                if (pick.isEmpty()) {
                    f->findChild<QPushButton*>(QStringLiteral("cmdAnnulla"))->click();
                    return;
                }
                auto* lst = f->findChild<QListWidget*>(QStringLiteral("lstTemplate"));
                emit lst->itemDoubleClicked(lst->findItems(pick, Qt::MatchExactly).value(0));
            });
            return frmTemplate::scegli(program, current);
        };
    }

    QString pick;
    QStringList shownWith;
};

} // namespace

TEST_F(TemplateCheck, PageModelsOfTheTemplateFolder)
{
    const QString t = program + QStringLiteral("/template/prova/");
    const QString longName = QStringLiteral("modello_") + QString(60, u'a');
    for (const QString& f : { QStringLiteral("modello1.htm"), QStringLiteral("modello2.htm"), QStringLiteral("modellone.htm"),
                              QStringLiteral("index.htm"), QStringLiteral("modello3.html"), longName + QStringLiteral(".htm") })
        writeBytes(t + f, "<html>");
    EXPECT_EQ(CaricaModelli(program, QStringLiteral("template/prova")),
              (QStringList { QStringLiteral("modello1"), QStringLiteral("modello2"),
                             QStringLiteral("modello_") + QString(42, u'a'), QStringLiteral("modellone") }));
    EXPECT_TRUE(CaricaModelli(program, QStringLiteral("template/vuoto")).isEmpty());
    EXPECT_TRUE(CaricaModelli(program, QStringLiteral("template/manca")).isEmpty());
}

TEST_F(TemplateCheck, ChoosingStoresTheTemplateAndFillsThePageModels)
{
    ASSERT_EQ(load(QStringLiteral("base")), 1);
    EXPECT_EQ(window.templates, QStringList { QStringLiteral("modello1") });
    EXPECT_TRUE(shownWith.isEmpty()); // the template has page models: no chooser

    const struct {
        const char* current; // what the chooser is shown with
        const char* pick;
        bool chosen;
        const char* stored;
        const char* cartella;
        QStringList models;
    } steps[] = {
        { "base", "", false, "base", "template/base", { QStringLiteral("modello1") } },
        { "base", "vuoto", true, "vuoto", "template/vuoto", {} },
        { "vuoto", "base", true, "base", "template/base", { QStringLiteral("modello1") } },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.pick);
        shownWith.clear();
        // A pending edit of the settings record is saved with the choice.
        generale().setField(QStringLiteral("siteonline"), QString::fromLatin1(s.pick));
        const bool chosen = VerificaTemplate(state, program, generale(),
                                             [&](const QString& current) {
                                                 shownWith << current;
                                                 return QString::fromLatin1(s.pick);
                                             },
                                             [this](const QStringList& m) { window.templates = m; });
        EXPECT_EQ(chosen, s.chosen);
        EXPECT_EQ(shownWith, QStringList { QLatin1String(s.current) });
        EXPECT_EQ(storedTemplate(), QLatin1String(s.stored));
        EXPECT_EQ(state.CartellaTemplate, QLatin1String(s.cartella));
        EXPECT_EQ(window.templates, s.models);
        if (s.chosen) {
            EXPECT_EQ(state.DatabaseNegozio->scalar(QStringLiteral("SELECT siteonline FROM generale")).toString(),
                      QLatin1String(s.pick));
        }
        generale().cancelUpdate();
    }
}

TEST_F(TemplateCheck, ShopTemplateWithoutPageModelsAsksForAnother)
{
    const QString info = QStringLiteral("Per costruire il negozio sarà necessario scegliere un template");
    // Annulla: the warning, and the single page model "modello1".
    ASSERT_EQ(load(QStringLiteral("vuoto")), 1);
    EXPECT_EQ(shownWith, QStringList { QStringLiteral("vuoto") });
    EXPECT_EQ(user.messageTexts(), QStringList { info });
    EXPECT_EQ(window.templates, QStringList { QStringLiteral("modello1") });
    EXPECT_EQ(state.CartellaTemplate, QStringLiteral("template/vuoto"));
    EXPECT_EQ(storedTemplate(), QStringLiteral("vuoto"));

    // The user picks "base": stored, and the page models are those of "base".
    state.DatabaseNegozio.reset();
    for (auto& ds : window.sources)
        ds.close();
    user.clear();
    shownWith.clear();
    window.templates.clear();
    writeBytes(program + QStringLiteral("/template/base/modello2.htm"), "<html>");
    pick = QStringLiteral("base");
    ASSERT_EQ(load(QStringLiteral("vuoto")), 1);
    EXPECT_EQ(shownWith, QStringList { QStringLiteral("vuoto") });
    EXPECT_TRUE(user.messageTexts().isEmpty());
    EXPECT_EQ(window.templates, (QStringList { QStringLiteral("modello1"), QStringLiteral("modello2") }));
    EXPECT_EQ(state.CartellaTemplate, QStringLiteral("template/base"));
    EXPECT_EQ(storedTemplate(), QStringLiteral("base"));
    EXPECT_TRUE(user.ok()) << user.report().toStdString();
}

// An edit of the settings record that the database refuses is dropped before the choice is
// written: the template stored is the one the program goes on with.
TEST_F(TemplateCheck, ARefusedPendingEditDoesNotKeepTheChoiceFromBeingStored)
{
    ASSERT_EQ(load(QStringLiteral("base")), 1);
    state.DatabaseNegozio->execute(QStringLiteral("CREATE TEMP TRIGGER ferma BEFORE UPDATE ON generale WHEN "
                                                  "NEW.siteonline = 'rifiutato' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    ASSERT_TRUE(generale().setField(QStringLiteral("siteonline"), QStringLiteral("rifiutato")));
    EXPECT_TRUE(VerificaTemplate(state, program, generale(), [](const QString&) { return QStringLiteral("vuoto"); },
                                 {}));
    EXPECT_EQ(state.CartellaTemplate, QStringLiteral("template/vuoto"));
    EXPECT_EQ(storedTemplate(), QStringLiteral("vuoto"));
    EXPECT_EQ(generale().field(QStringLiteral("template")).toString(), QStringLiteral("vuoto"));
    EXPECT_NE(generale().field(QStringLiteral("siteonline")).toString(), QStringLiteral("rifiutato"));
}
