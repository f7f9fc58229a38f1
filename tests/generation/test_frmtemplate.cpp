// The template chooser, driven offscreen: which templates it offers, what the selection shows
// and what it answers.
#include "common/testutil.h"
#include "generation/ui/frmtemplate.h"
#include "platform/codepage.h"
#include "platform/files.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace mx;
using mx::test::TempDir;
using mx::test::writeBytes;

namespace {

// Folder names of exactly 50 and 51 characters bracket the longest name the chooser lists: the
// 50-character folder is offered, the 51-character one is dropped.
const QString kLong50 = QString(50, u'x');
const QString kLong51 = QString(51, u'y');

// template/: "alfa" (small preview, notes), "beta" (preview larger than the area, no notes),
// "gamma" (no page model), "vuoto" (nothing), a 50- and a 51-character name with page models.
class TemplateChooser : public ::testing::Test {
protected:
    // Besides the folders named above, "rotto" has a page model and a preview file that is no
    // JPEG. The upper-case MODELLO.HTM of beta still counts as a page model, while the index.htm
    // of gamma does not. writeBytes is relied on to create each file's parent folders.
    void SetUp() override
    {
        // The trailing slash lets every folder name below be appended directly.
        const QString t = tmp.file(QStringLiteral("template/"));
        writeBytes(t + QStringLiteral("alfa/modello1.htm"), "<html>");
        // The notes carry a raw non-ASCII byte and a CRLF break, so the preview test can check
        // both the code page used to read them and the line-ending conversion.
        writeBytes(t + QStringLiteral("alfa/mrcx_note.txt"), "Note di alfa: caff\xe8\r\nseconda riga");
        // A 10 by 20 picture, smaller than the preview area, so the chooser centres it.
        QImage(10, 20, QImage::Format_RGB32).save(t + QStringLiteral("alfa/mrcx_preview.jpg"), "JPG");
        writeBytes(t + QStringLiteral("beta/MODELLO.HTM"), "<html>");
        QImage(1000, 800, QImage::Format_RGB32).save(t + QStringLiteral("beta/mrcx_preview.jpg"), "JPG");
        writeBytes(t + QStringLiteral("gamma/index.htm"), "<html>");
        writeBytes(t + QStringLiteral("gamma/mrcx_note.txt"), "gamma");
        // vuoto holds no file, so nothing else would create it.
        QDir().mkpath(t + QStringLiteral("vuoto"));
        writeBytes(t + kLong50 + QStringLiteral("/modello1.htm"), "<html>");
        writeBytes(t + kLong51 + QStringLiteral("/modello1.htm"), "<html>");
        writeBytes(t + QStringLiteral("rotto/modello1.htm"), "<html>");
        writeBytes(t + QStringLiteral("rotto/mrcx_preview.jpg"), "not a picture");
    }

    // Returns the entry texts in list order; the tests join them with '|' to compare the whole
    // list at once.
    static QStringList entries(const frmTemplate& f)
    {
        QStringList names;
        const auto* lst = f.findChild<QListWidget*>(QStringLiteral("lstTemplate"));
        for (int i = 0; i < lst->count(); ++i)
            names << lst->item(i)->text();
        return names;
    }
    template <class W>
    static W* control(const frmTemplate& f, const char* name)
    {
        // EXPECT_NE records a failure without stopping, so a missing widget still returns null to
        // the caller.
        W* w = f.findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The chooser is given the temporary folder as its program folder and looks for template/
    // beneath it.
    QString program() const { return tmp.path(); }

    TempDir tmp;
};

// Waits for the chooser to be up as a modal form (a loaded machine may take a while), then
// answers it; a form that never shows ends the wait with a failure instead of hanging the test.
class WhenModal {
public:
    // Must be constructed before the blocking call, because the timer fires inside the modal
    // dialog's own event loop; the object has to outlive that call since the lambda captures this.
    explicit WhenModal(std::function<void(frmTemplate*)> answer)
        : m_answer(std::move(answer))
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* f = qobject_cast<frmTemplate*>(QApplication::activeModalWidget());
            if (!f) {
                // At one poll every 10 ms, 500 tries give up after about five seconds.
                if (++m_tries > 500) {
                    m_poll.stop();
                    ADD_FAILURE() << "the chooser never became modal";
                }
                return;
            }
            // Stopping before answering makes the answer run once, even if answering spins the
            // event loop again.
            m_poll.stop();
            m_answer(f);
        });
        m_poll.start(10);
    }

private:
    std::function<void(frmTemplate*)> m_answer;
    QTimer m_poll;
    int m_tries = 0;
};

} // namespace

// rotto is listed despite its broken preview, so only a page model decides what is offered.
TEST_F(TemplateChooser, OffersTemplatesWithPageModelsOnly)
{
    frmTemplate f(program());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Mercatix - Scelta del template"));
    EXPECT_EQ(entries(f).join(QLatin1Char('|')),
              QStringLiteral("alfa|beta|rotto|") + kLong50); // no gamma, vuoto, 51-character name
    // txtTemplate carries the current template into the form and is kept out of sight.
    EXPECT_EQ(control<QLineEdit>(f, "txtTemplate")->isHidden(), true);

    // A program folder with no template/ gives an empty list, not an error.
    TempDir none;
    EXPECT_TRUE(entries(frmTemplate(none.path())).isEmpty()); // no template folder at all
}

TEST_F(TemplateChooser, PreviewAndNotesFollowTheSelection)
{
    frmTemplate f(program());
    auto* lst = control<QListWidget>(f, "lstTemplate");
    auto* img = control<QLabel>(f, "imgTemplate");
    auto* note = control<QPlainTextEdit>(f, "txtNote");
    // The centre uses integer division: with a 200 by 150 area the 10 by 20 picture lands at (95,
    // 65).
    const QSize area = control<QWidget>(f, "picTemplate")->size();

    const struct {
        const char* name;
        bool picture;
        QPoint at;
        QString notes;
    } steps[] = {
        { "alfa", true, QPoint((area.width() - 10) / 2, (area.height() - 20) / 2),
          fromCp1252("Note di alfa: caff\xe8\r\nseconda riga") },
        { "beta", true, QPoint(0, 0), QString() }, // larger than the area: top left; notes emptied
        { "rotto", false, QPoint(), QString() },  // a damaged picture shows nothing
        { "alfa", true, QPoint((area.width() - 10) / 2, (area.height() - 20) / 2),
          fromCp1252("Note di alfa: caff\xe8\r\nseconda riga") },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        lst->setCurrentItem(lst->findItems(QLatin1String(s.name), Qt::MatchExactly).first());
        // The form is never shown, so isVisible would be false for every child; isHidden reports
        // only explicit hiding.
        EXPECT_EQ(!img->isHidden(), s.picture);
        if (s.picture) {
            EXPECT_EQ(img->pos(), s.at);
        }
        // The notes box gives line breaks back as \n, so the expected CRLF is converted before
        // comparing.
        EXPECT_EQ(note->toPlainText(), QString(s.notes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

// BETA shows the match is case-sensitive, and gamma exists on disk but is not listed, so it cannot
// be selected.
TEST_F(TemplateChooser, CurrentTemplateSelectsItsEntryExactly)
{
    const struct {
        QString current;
        QString selected;
    } cases[] = {
        { QStringLiteral("beta"), QStringLiteral("beta") },
        { QStringLiteral("BETA"), QString() },
        { QStringLiteral("gamma"), QString() },
        { QString(), QString() },
    };
    for (const auto& c : cases) {
        frmTemplate f(program());
        // Setting the hidden field's text is what selects the matching entry.
        control<QLineEdit>(f, "txtTemplate")->setText(c.current);
        const QListWidgetItem* item = control<QListWidget>(f, "lstTemplate")->currentItem();
        EXPECT_EQ(item ? item->text() : QString(), c.selected) << c.current.toStdString();
        // OK answers the selection, or "" when there is none.
        control<QPushButton>(f, "cmdOK")->click();
        EXPECT_EQ(f.tag(), c.selected);
        // OK accepts even when it answers an empty name.
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
}

TEST_F(TemplateChooser, Answers)
{
    {
        frmTemplate f(program());
        auto* lst = control<QListWidget>(f, "lstTemplate");
        // The 50-character entry shows that a name at the length limit is answered whole.
        QListWidgetItem* item = lst->findItems(kLong50, Qt::MatchExactly).first();
        emit lst->itemDoubleClicked(item);
        EXPECT_EQ(f.tag(), kLong50);
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    {
        frmTemplate f(program());
        control<QLineEdit>(f, "txtTemplate")->setText(QStringLiteral("alfa"));
        control<QPushButton>(f, "cmdAnnulla")->click();
        // Annulla clears the answer although a current template was set.
        EXPECT_EQ(f.tag(), QString());
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    // The modal form: the caller gets the reply.
    const WhenModal answer([](frmTemplate* f) {
        auto* lst = f->findChild<QListWidget*>(QStringLiteral("lstTemplate"));
        EXPECT_EQ(lst->currentItem() ? lst->currentItem()->text() : QString(), QStringLiteral("alfa"));
        // Row 1 is beta, given the list order alfa, beta, rotto and the long name.
        lst->setCurrentRow(1);
        f->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    // scegli opens the chooser modally with alfa preselected and returns whatever the form
    // answers.
    EXPECT_EQ(frmTemplate::scegli(program(), QStringLiteral("alfa")), QStringLiteral("beta"));
}

// Shown with a current template that no listed folder matches, the list has no selection
// (even once it holds the focus), and OK answers "" like Annulla.
TEST_F(TemplateChooser, ShownWithoutMatchOkAnswersNothing)
{
    QString previewShown;
    const WhenModal answer([&](frmTemplate* f) {
        auto* lst = f->findChild<QListWidget*>(QStringLiteral("lstTemplate"));
        // Taking focus by tab could select the current item; the test shows it does not when no
        // entry matched.
        lst->setFocus(Qt::TabFocusReason);
        // Lets the focus change be handled before the selection is checked.
        QApplication::processEvents();
        EXPECT_TRUE(lst->selectedItems().isEmpty());
        // Recorded here and checked after scegli returns, once the form has been answered.
        previewShown = f->findChild<QLabel*>(QStringLiteral("imgTemplate"))->isHidden() ? QString() : QStringLiteral("shown");
        f->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    EXPECT_EQ(frmTemplate::scegli(program(), QStringLiteral("BETA")), QString());
    EXPECT_EQ(previewShown, QString());
}

TEST_F(TemplateChooser, HelpFromTheButtonAndFromF1)
{
    frmTemplate f(program());
    QStringList topics;
    QObject::connect(&f, &frmTemplate::guida, [&](const QString& t) { topics << t; });
    control<QPushButton>(f, "cmdHelp")->click();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // F1 goes to the list, not the form, so the key has to reach the form from a child widget.
    QApplication::sendEvent(control<QListWidget>(f, "lstTemplate"), &f1);
    EXPECT_EQ(topics, QStringList(2, QStringLiteral("pagine/template.htm")));
}
