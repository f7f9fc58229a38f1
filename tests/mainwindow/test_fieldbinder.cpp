// The main window's bound check boxes: a Yes/No field shows by the program's one rule (Null as
// the box's third state), and the user's clicks store Yes or No.
#include "common/testutil.h"
#include "mainwindow/ui/fieldbinder.h"
#include "platform/db/database.h"
#include "platform/db/datasource.h"
#include "platform/db/value.h"

#include <QCheckBox>
#include <gtest/gtest.h>

using namespace mx;

namespace {

TEST(FieldBinder, YesNoFieldShowsByTheCheckBoxRuleAndClicksStoreYesOrNo)
{
    const struct {
        const char* stored;
        Qt::CheckState shown;
    } cases[] = {
        { "0", Qt::Unchecked }, { "1", Qt::Checked }, { "-1", Qt::Checked }, { "NULL", Qt::PartiallyChecked },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        test::TempDir tmp;
        Database db = Database::create(tmp.file(QStringLiteral("catalog.mdb")));
        db.execute(QStringLiteral("CREATE TABLE generale (ID COUNTER PRIMARY KEY, autoredirect YESNO)"));
        db.execute(QStringLiteral("INSERT INTO generale (autoredirect) VALUES (") + QLatin1String(c.stored)
                   + QStringLiteral(")"));
        DataSource generale;
        generale.setDatabase(db);
        generale.setRecordSource(QStringLiteral("generale"));
        QCheckBox box;
        FieldBinder binder(generale);
        binder.bind(&box, QStringLiteral("autoredirect"));
        ASSERT_TRUE(generale.refresh());
        binder.show();

        const Value field = generale.field(QStringLiteral("autoredirect"));
        EXPECT_EQ(box.checkState(), c.shown);
        EXPECT_EQ(int(c.shown == Qt::PartiallyChecked ? kUndetermined : c.shown == Qt::Checked ? kChecked : kUnchecked),
                  checkBoxValue(field));
        EXPECT_EQ(box.isTristate(), field.isNull());

        // Clicks alternate between ticked and clear and store that; the third state never comes
        // back while the field holds a value.
        for (int click = 0; click < 3; ++click) {
            box.click();
            EXPECT_NE(box.checkState(), Qt::PartiallyChecked) << click;
            const Value stored = generale.field(QStringLiteral("autoredirect"));
            EXPECT_FALSE(stored.isNull()) << click;
            EXPECT_EQ(stored.toBool(), box.checkState() == Qt::Checked) << click;
        }
        generale.close();
    }
}

} // namespace
