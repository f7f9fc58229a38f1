#pragma once
// Tag files: language modules (*.lng, entries "<<4-name>>") and custom tag files
// (personal.tag of the program folder, shoptag.tag of the shop folder, entries "<<5-name>>"),
// and the two in-memory tag tables the page expander looks tags up in.
//
// A table is a tag index string - for every entry, in reading order, its number written with
// three digits followed by its trimmed header line ("001<<4-pay_ok>>002<<4-pay_ko>>") - and
// the entry texts by number (slot 0 gathers lines read before the first header). A lookup is
// the first occurrence of the tag in the index, so the first entry of a name wins.
#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>

namespace mx {

struct ShopState;

class TagTables {
public:
    // Most entries a table holds (three-digit numbers); later headers and their lines are
    // ignored.
    static constexpr int kMaxEntries = 999;

    TagTables();

    // Loads the custom tags: shoptag.tag of the shop folder (when present), then personal.tag
    // of programFolder, into one numbering. A missing file is skipped.
    void CaricaTagFile(const ShopState& shop, const QString& programFolder);
    void CaricaTagFile(const ShopState& shop);

    // Loads the language module programFolder/languages/<sLingua>.lng. When the module does
    // not mention "<<4-listino_obbligatorio>>" anywhere, the entry with the default text for
    // the module's language is first appended to the file (atomically); when that write fails
    // the module is loaded as it is. Returns false, with an empty table, when the module file
    // cannot be read.
    bool CaricaLngFile(const QString& sLingua, const QString& programFolder);
    bool CaricaLngFile(const QString& sLingua);

    // The text of the language entry named by tag (a bare name or "<<4-name>>"); the whole tag
    // "<<4-name>>" when the module has no such entry.
    QString TestoTagLingua(const QString& tag) const;
    // The body of the custom tag named by tag (a bare name or a whole "<<n-name>>" tag); the
    // whole tag when there is no such custom tag or custom tags are off (empty index).
    QString TestoTagPersonale(const QString& tag) const;

    // Custom tag n (1-based) was read from the shop's own file.
    bool isShopTag(int n) const;

    // Default text of the entry listino_obbligatorio for a module name.
    static QString defaultListinoObbligatorio(const QString& moduleName);

    // Language module table.
    QString IndiceTagLingua;
    QStringList TestiTagLingua;
    // Custom tag table; IndiceTagPersonali is emptied by the build when custom tags are off.
    QString IndiceTagPersonali;
    QStringList TestiTagPersonali;
    QStringList NomiTagPersonali;
    QString TagDelNegozio; // "#001#002..." for the tags read from shoptag.tag

private:
    struct Reader;

    // The lookups already made in one table, so that a tag met on every page is looked for in
    // the index once. It answers only while the table is the one it was made for (the same
    // index and texts, not changed since); otherwise it starts again. Safe to use from several
    // threads; a copied table starts with none.
    class LookupMemo {
    public:
        LookupMemo() = default;
        LookupMemo(const LookupMemo&) {}
        LookupMemo& operator=(const LookupMemo&) { return *this; }
        using Lookup = QString (*)(const QString& index, const QStringList& texts, const QString& tag);
        // What lookup gives for tag in the table of index and texts, remembered.
        QString text(const QString& index, const QStringList& texts, const QString& tag, Lookup lookup);

    private:
        std::mutex m_mutex;
        QString m_index;      // shares the table's data: a change to the table detaches it
        QStringList m_texts;
        QHash<QString, QString> m_found; // by the tag as asked for
    };
    mutable LookupMemo m_lingua;
    mutable LookupMemo m_personali;
};

// Splits tag-file text into lines: a line ends at CR or CR LF, a lone LF stays inside the
// line; a last line without an ending counts, nothing follows a final line end.
QStringList splitTagFileLines(const QString& text);

// The three-digit entry number used in tag indexes ("007").
QString tagNumber(int n);

} // namespace mx
