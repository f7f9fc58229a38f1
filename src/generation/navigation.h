#pragma once
// The departments of one build language held in memory, and the menu snippets of the
// template. The build reads categorie once per language into a DepartmentIndex (in the order
// livello, ordinamento) and every menu, breadcrumb and sub-department list of that language is
// made from it, so no query runs per department or per page.
//
// Keys are matched as the key columns compare them (ID and genitore without regard to the case
// of ASCII letters); the visible list of the menus is matched exactly.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <stdexcept>

namespace mx {

class Database;
class Recordset;
struct Pool;

// The root of the department tree, and the parent of a top-level department.
inline QString rootKey() { return QStringLiteral("###"); }

// One department of categorie as read in the build language (translatable columns under their
// base names). Null texts read as "", Null numbers as 0.
struct Department {
    QString ID;
    QString genitore;
    bool genitoreNull = false; // genitore has no value
    int livello = 0;
    QString pagina;
    QString titolo;
    QString immagine1;
    double imgX1 = 0;
    double imgY1 = 0;
    // nascosto is yes or has no value: the department (and all below it) stays out of every
    // menu, breadcrumb and sub-department list.
    bool nascosto = false;
};

// A cycle in the parent links of the departments (a department that is its own ancestor).
// The message names the departments of the cycle; the build shows it and stops.
class DepartmentCycleError : public std::runtime_error {
public:
    explicit DepartmentCycleError(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

class DepartmentIndex {
public:
    DepartmentIndex() = default;

    // Reads categorie in language (its suffix: "", "_l2", "_l3", "_l4") in the order
    // livello, ordinamento. Database errors reach the caller as DbError.
    static DepartmentIndex load(const Database& db, const QString& language);
    // Reads every record of rs (a set of categorie in one language, such as the build's
    // categories set) in its order, through a clone: rs keeps its position.
    static DepartmentIndex fromRecordset(const Recordset& rs, const QString& language);
    // Builds an index from rows already read (tests, benchmarks).
    static DepartmentIndex fromRows(QList<Department> rows, const QString& language);

    const QString& language() const { return m_language; }
    int size() const { return int(m_rows.size()); }
    const Department& at(int row) const { return m_rows.at(row); }
    const QList<Department>& rows() const { return m_rows; }

    // Row of the department with key (the first such row), -1 when none.
    int find(const QString& key) const;
    // The department with key; DbError NoCurrentRecord when no department has it (the error a
    // read of a missing key gives).
    const Department& department(const QString& key) const;
    // Rows of the departments whose genitore is parentKey (hidden ones included), in the
    // index's order.
    const QList<int>& children(const QString& parentKey) const;
    // The same for the key of the department at row (worked out once).
    const QList<int>& childrenOfRow(int row) const { return m_rowChildren.at(row); }
    // Rows of the departments whose ID is exactly key (with case), in the index's order.
    const QList<int>& rowsWithId(const QString& key) const;

    // The keys of a cycle of parent links, in parent order starting at the first department of
    // the index that lies on one; empty when the parent links hold no cycle.
    QStringList cycle() const { return m_cycle; }
    // Throws DepartmentCycleError when the parent links hold a cycle.
    void checkNoCycle() const;
    // The message of DepartmentCycleError for the cycle keys.
    QString cycleMessage(const QStringList& keys) const;

    // Key as the key columns compare it (ASCII letters folded to lower case).
    static QString foldKey(const QString& key);

private:
    void buildLookups();

    QString m_language;
    QList<Department> m_rows;
    QHash<QString, int> m_byKey;
    QHash<QString, QList<int>> m_children;
    QList<QList<int>> m_rowChildren;
    QHash<QString, QList<int>> m_rowsById;
    QStringList m_cycle;
};

// The eleven menu snippets of the template's mrcx_menu.ini, by section number 1..11.
enum class MenuSection {
    TopTitles = 1,
    TopTitlesSelected,
    TopImages,
    TopImagesSelected,
    Titles,
    TitlesSelected,
    Images,
    ImagesSelected,
    Tab,
    Children,
    NoChildren,
};

struct MenuSnippets {
    std::array<QString, 11> texts; // section n at index n - 1
    bool loaded = false;           // set only after a whole file has been read

    const QString& text(MenuSection s) const { return texts[std::size_t(s) - 1]; }
    // Section number of a header line ("[top titles]" after trimming and lower-casing), 0 for
    // no section.
    static int sectionNumber(const QString& header);
};

// Loads cartellaPoolPagine + "/mrcx_menu.ini" (name matched without regard to case) into
// snippets: clears the loaded flag; a missing file leaves it clear (the plain forms apply);
// otherwise every section found replaces its snippet (sections not in the file keep what an
// earlier load of the same build gave them) and the flag is set.
void CaricaClFile(MenuSnippets& snippets, const QString& cartellaPoolPagine);
// The same from the page pool of the language being built.
void CaricaClFile(MenuSnippets& snippets, const Pool& pool);

} // namespace mx
