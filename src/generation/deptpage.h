#pragma once
// The department page mode of the page expander: the item block between <MX_START> and
// <MX_END> becomes a PHP loop over the products of the requested sub-page, laid out in
// columns, and the products of the sub-page become rows of the staging database.
#include <QList>
#include <QString>

namespace mx {

class StagingTarget;
class TagRecord;

inline constexpr const char* kItemStart = "<MX_START>";
inline constexpr const char* kItemEnd = "<MX_END>";

// Where the item block lies: the offsets of the two markers in the text.
struct ItemBlock {
    qsizetype start = -1; // offset of the start marker
    qsizetype end = -1;   // offset of the end marker
};

enum class MarkerError { None, NoStart, TwoStarts, NoEnd, TwoEnds, EndBeforeStart };

// Finds both markers without regard to case; each must occur once, the start first.
MarkerError findItemBlock(const QString& text, ItemBlock* block);
// The message of a marker error for the template at templatePath.
QString markerMessage(MarkerError error, const QString& templatePath);

// The codes printed before and after a product's block (stored in dettaglio).
struct ColumnCodes {
    QString before;
    QString after;
};
// Codes of the product at position (from 1) with columns side by side; last: it is the last
// product of the sub-page. Empty for fewer than 2 columns.
ColumnCodes columnCodes(int columns, int position, bool last);

// The PHP blocks of a department page.
QString departmentPrologue(const QString& suffix, const QString& pageRoot, const QString& phpVars);
QString loopOpening(int columns);
QString loopClosing(int columns);
QString queryRelease();

// What the department mode needs to know of the page being merged.
struct DepartmentPage {
    QString suffix;   // language suffix
    QString pageRoot; // page name the staging rows carry (pagina)
    int subPage = 0;  // sub-page number the staging rows carry (sottopagina)
    int columns = 1;
    QString phpVars;  // PHP statements of the page record (php_vars)
};

// Rebuilds text (the page after the tag passes) as a department page. The block is expanded
// with pass 2 once; every item adds its staging rows (articoli + suffix always, dettaglio and
// ordinamento for language 1). The text of the markers must have been checked with
// findItemBlock. staging may be null (no rows written). With assemble false only the rows are
// written (and the item block expanded for its errors) and the result is empty.
QString buildDepartmentPage(const QString& text, const ItemBlock& block, const DepartmentPage& page,
                            const QList<TagRecord>& items, StagingTarget* staging, bool assemble = true);

// The staging rows of one product.
void addStagingRows(StagingTarget& staging, const DepartmentPage& page, const TagRecord& item,
                    const ColumnCodes& codes);

} // namespace mx
