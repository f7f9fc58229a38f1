#pragma once
// frmCompattaDB: the small notice shown while the shop database is compacted when the user
// quits, and while the shop database is backed up before a Vetus import. A window without
// caption text holding a frame and one label, Label1 ("Compattazione del database in corso..."
// unless the caller sets another text); modeless, without code of its own and no way to cancel.
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

namespace mx {

class frmCompattaDB : public QWidget {
    Q_OBJECT
public:
    explicit frmCompattaDB(QWidget* parent = nullptr);
    QLabel* Label1() const { return m_label; }

private:
    QLabel* m_label;
};

// The notice as a switch for long work on the GUI thread: on (true) makes a new frmCompattaDB,
// with text in Label1 when text is not empty, shows it and has it drawn before the work goes
// on; off (false) unloads and releases it. The compaction's notice hook is one of these.
std::function<void(bool)> avvisoLavoro(const QString& text = QString());

} // namespace mx
