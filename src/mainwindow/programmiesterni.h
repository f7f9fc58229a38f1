#pragma once
// The outside programs of the family that the File menu starts from the program folder: the
// order download (rivex.exe) and the stock update (gxg.exe), which find the shop's address and
// its MySQL connection values in the hand-over section, and the update-check page of the Help
// menu. Nothing here touches a widget: the window gives its texts and its hiding and showing.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace mx {

// The hand-over section: section "1" of the settings file of application "tmp" beside ours
// (docs/formats.md). Its values exist only for the time of a run.
struct DatiConsegna {
    QString url;               // txtURLNegozio
    std::array<QString, 4> db; // txtDb_0..3: host, user, password, database name
};

// The scrambling of the four MySQL values (docs/formats.md). It keeps the values from being
// read at a glance and protects nothing: the file's owner-only permissions do what can be done.
QString scramblaConsegna(const QString& value);
// The reverse; "" for a text that is no scrambled value.
QString descramblaConsegna(const QString& text);

// The path of the hand-over file.
QString fileConsegna();
// Writes url, then "0" to "3" scrambled, into an owner-only file. False when it failed.
bool scriviConsegna(const DatiConsegna& dati);
// Blanks the five keys in the same order, when the file exists; the file stays owner-only.
void svuotaConsegna();

class ProgrammiEsterni {
public:
    struct Hooks {
        std::function<DatiConsegna()> dati;
        std::function<void()> nascondi; // hides the main window
        std::function<void()> mostra;   // shows it again, modeless
        // The database path of the chosen edition of the invoicing program; "" when cancelled
        // or not found. Until the edition chooser is plugged in, the stock update starts nothing.
        std::function<QString()> scegliDatabaseGX;
    };
    // Starts a program with its arguments and waits for its end; false when it did not start.
    using Esecutore = std::function<bool(const QString& program, const QStringList& arguments)>;

    ProgrammiEsterni(QString programFolder, Hooks hooks);
    void setEsecutore(Esecutore run) { m_run = std::move(run); }
    void setScegliDatabaseGX(std::function<QString()> choose) { m_hooks.scegliDatabaseGX = std::move(choose); }

    // "Scarica ordini...": rivex.exe -mx.
    void mnuSO_Click();
    // "Aggiorna giacenze da Gestix...": gxg.exe with the chosen edition's database path.
    void mnuGXgiac_Click();
    // "&Aggiornamenti online...": the maker's update-check page for this version.
    void mnuUpdate_Click();

private:
    // The hand-over around one run: written, window hidden, run, window shown, blanked, and the
    // message when the program did not start. Every step runs whatever the one before did.
    void consegnaEdEsegui(const QString& program, const QStringList& arguments);

    QString m_program;
    Hooks m_hooks;
    Esecutore m_run;
};

} // namespace mx
