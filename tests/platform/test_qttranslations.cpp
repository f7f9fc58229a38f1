// Qt's own dialogs speak Italian once the program has installed Qt's translation.
#include "platform/qttranslations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace mx;

TEST(QtTranslations, StandardButtonsAndTheFileChooserInItalian)
{
    QObject owner;
    // A null result means the translation could not be loaded. The owner keeps it installed for
    // the rest of the test.
    ASSERT_NE(installaTraduzioniQt(&owner), nullptr) << "qtbase_it.qm missing: scripts/deps.sh installs qt6-translations-l10n";

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Sì"));

    QFileDialog chooser;
    // The non-native dialog is made of Qt widgets, so its labels and button box can be found by
    // object name.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(chooser.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Cerca in:"));
    EXPECT_EQ(chooser.findChild<QLabel*>(QStringLiteral("fileTypeLabel"))->text(), QStringLiteral("File di tipo:"));
    const auto* buttons = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
}

// Without it (the owner gone) the texts are Qt's English ones again: nothing else translates them.
TEST(QtTranslations, TheTranslationLeavesWithItsOwner)
{
    {
        // The owner ends here and the translation with it, so the box below shows Qt's built-in
        // English.
        QObject owner;
        ASSERT_NE(installaTraduzioniQt(&owner), nullptr);
    }
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
}
