#pragma once
// A fixture shop for whole builds run headless: a program folder (the built one with the tiny
// template of tests/data/sitebuild and its language modules), a shop made from the empty shop with
// its sample catalogue, the open-shop state, the settings data source, the scripted user and
// a recording progress view.
#include "sitebuild/buildsession.h"
#include "sitebuild/buildview.h"
#include "platform/db/datasource.h"
#include "platform/scripted_interaction.h"
#include "shop/shopstate.h"
#include "common/testutil.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace mx::test {

class RecordingView : public BuildView {
public:
    void setProgressCaption(const QString& caption) override { captions << caption; }
    void setProgressRange(int, int maximum) override { this->maximum = maximum; }
    void setProgressValue(int value) override { this->value = value; }
    void hideView() override { ++hidden; }

    QStringList captions;
    int maximum = 0;
    int value = 0;
    int hidden = 0;
};

// Everything a build made: "site/…", "scripts/…" and "mxftp.dat" with their bytes, and the
// staging database's rows ("table: value|value|...", sorted); the build token written as
// "<token>".
struct BuildOutput {
    std::map<QString, QByteArray> files;
    QStringList staging;
};

class BuildFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one whole build in a new session.
    BuildEnd build();
    // A build without memo (one left is removed) into emptied work folders, which must complete.
    void fullBuild();
    // What the last build made.
    BuildOutput output();
    // Fails for every file and staging row that one of two outputs has and the other lacks or
    // has otherwise; a and b name them in the messages.
    static void expectSameOutput(const BuildOutput& a, const BuildOutput& b, const char* aName, const char* bName);
    // Sets a field of the settings record and saves it.
    void setGenerale(const QString& field, const Value& value);
    // Two languages: italiano and inglese.
    void useTwoLanguages();
    // The program's shipped template "classico" and language modules with their flags, instead
    // of the fixture's, in two languages.
    void useShippedTemplate();
    // Opens the shop database again, exclusively, for the settings record and the languages
    // (after a main window that held it has closed the shop).
    void holdShop();

    QString shopFile(const QString& name) const { return m_shopDir + QLatin1Char('/') + name; }
    QString siteFile(const QString& name) const { return m_state.CartellaSito + QLatin1Char('/') + name; }
    QString uploadList() const; // the list's text ("" when missing)
    Database& shopDb() { return *m_state.DatabaseNegozio; }

    TempDir m_root;
    QString m_program;
    QString m_shopDir;
    ShopState m_state;
    DataSource m_generale;
    RecordingView m_view;
    std::unique_ptr<ScriptedInteraction> m_user;

private:
    QByteArray m_oldProgramDir, m_oldConfig;
};

} // namespace mx::test
