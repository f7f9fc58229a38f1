/*
 * Reads language modules and custom tag files into the index-and-texts tables of TagTables and
 * answers tag lookups from them. A Reader walks a file's lines, opening a numbered entry at each
 * header line and adding other lines to the current entry's text. CaricaTagFile runs one Reader
 * over shoptag.tag and then personal.tag, so numbering continues across them. CaricaLngFile first
 * makes sure the module holds listino_obbligatorio. A lookup takes the three-digit number before
 * the first occurrence of the whole tag in the index and is remembered per table by a LookupMemo.
 */
#include "generation/tagfiles.h"

#include "generation/textfuncs.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/programdir.h"
#include "platform/text.h"
#include "platform/textfile.h"
#include "shop/shopstate.h"

namespace mx {

namespace {

const QLatin1String kLanguagePrefix("<<4-");
const QLatin1String kCustomPrefix("<<5-");
const QLatin1String kTagEnd(">>");
const QLatin1String kListinoTag("<<4-listino_obbligatorio>>");

bool hasTagForm(const QString& s, QLatin1String prefix)
{
    return s.startsWith(prefix) && s.endsWith(kTagEnd);
}

// The body rule: the first non-empty contribution becomes the text, later lines follow CR LF.
void addBodyLine(QString& text, const QString& line)
{
    // An empty first line leaves the text empty, so leading blank lines vanish: lines "", "a" give
    // "a", while "a", "", "b" give "a", CR LF, CR LF, "b".
    if (text.isEmpty())
        text = line;
    else
        text += kCrLf + line;
}

// The actual name of a file of folder matched without regard to case (the given name when
// there is none).
QString resolveFile(const QString& folder, const QString& name)
{
    const QString actual = findNoCase(folder, name);
    return joinPath(folder, actual.isEmpty() ? name : actual);
}

// Index lookup shared by both tables: the number of the entry whose number precedes the first
// occurrence of tag, or -1.
int lookup(const QString& index, const QStringList& texts, const QString& tag)
{
    // The three characters before the tag are its number. Example: in "001<<4-a>>002<<4-b>>" the
    // tag "<<4-b>>" starts at 13, and mid(10, 3) = "002" gives 2. A match before position 3 has no
    // room for a number.
    const qsizetype pos = index.indexOf(tag);
    if (pos < 3)
        return -1;
    bool ok = false;
    const int n = index.mid(pos - 3, 3).toInt(&ok);
    // A number with no text slot counts as not found.
    if (!ok || n < 0 || n >= texts.size())
        return -1;
    return n;
}

// The text of the entry of the whole tag, or the tag itself when there is none.
QString entryText(const QString& index, const QStringList& texts, const QString& whole)
{
    const int n = lookup(index, texts, whole);
    return n >= 0 ? texts.at(n) : whole;
}

} // namespace

// Reads the lines of tag files into one table, numbering continuing across files.
struct TagTables::Reader {
    QLatin1String prefix;
    bool module;                     // language module: comment, section and empty lines skipped
    QString& index;
    QStringList& texts;
    QStringList* names = nullptr;    // custom tags: names by number
    QString* shopList = nullptr;     // custom tags of the shop file: "#nnn" list
    // n is the current entry, 0 before the first header. Because one Reader reads both custom
    // files, n and full carry over from the first file to the second.
    int n = 0;
    bool full = false;

    void read(const QStringList& lines)
    {
        for (const QString& line : lines) {
            if (full)
                return;
            const QString trimmed = trimBlanks(line);
            if (hasTagForm(trimmed, prefix)) {
                // Entry 999 is the last; the next header sets full, which also stops the rest of
                // this file and of any later file read by the same Reader.
                if (n >= kMaxEntries) {
                    full = true;
                    return;
                }
                ++n;
                texts.append(QString());
                // Example: n = 7 and header "<<5-foo>>" add "007<<5-foo>>" to the index. The name
                // drops the four-character prefix and the two-character end, giving "foo".
                index += tagNumber(n) + trimmed;
                if (names)
                    names->append(trimmed.mid(4, trimmed.size() - 6));
                if (shopList)
                    *shopList += QLatin1Char('#') + tagNumber(n);
                continue;
            }
            // The skip tests the untrimmed line, so an indented comment or a line of blanks still
            // goes into the text.
            if (module
                && (line.isEmpty() || line.startsWith(QLatin1Char('/'))
                    || line.startsWith(QLatin1Char('['))))
                continue;
            // Lines before the first header go to texts[0].
            addBodyLine(texts[n], line);
        }
    }
};

// Slot 0 exists from the start so the Reader can add lines read before any header to texts[0].
TagTables::TagTables()
    : TestiTagLingua(1)
    , TestiTagPersonali(1)
    , NomiTagPersonali(1)
{
}

void TagTables::CaricaTagFile(const ShopState& shop, const QString& programFolder)
{
    // Reset so that a reload replaces the previous tables instead of adding to them.
    TestiTagPersonali = QStringList(1);
    NomiTagPersonali = QStringList(1);
    IndiceTagPersonali.clear();
    TagDelNegozio.clear();

    Reader reader { kCustomPrefix, false, IndiceTagPersonali, TestiTagPersonali };
    reader.names = &NomiTagPersonali;

    // The shop file is read first with shopList set, so its entries take the lowest numbers and
    // are the only ones in TagDelNegozio. Since a lookup takes the first occurrence, a shop tag
    // wins over a personal.tag entry of the same name.
    if (!shop.CartellaNegozio.isEmpty()) {
        const QString shopName = findNoCase(shop.CartellaNegozio, QStringLiteral("shoptag.tag"));
        const std::optional<QString> text = shopName.isEmpty()
            ? std::nullopt
            : readTextFile(joinPath(shop.CartellaNegozio, shopName));
        if (text) {
            reader.shopList = &TagDelNegozio;
            reader.read(splitTagFileLines(*text));
            reader.shopList = nullptr;
        }
    }

    // When readTextFile gives no text for personal.tag, the file is skipped.
    if (const auto text = readTextFile(resolveFile(programFolder, QStringLiteral("personal.tag"))))
        reader.read(splitTagFileLines(*text));
}

void TagTables::CaricaTagFile(const ShopState& shop)
{
    CaricaTagFile(shop, programDir());
}

bool TagTables::CaricaLngFile(const QString& sLingua, const QString& programFolder)
{
    TestiTagLingua = QStringList(1);
    IndiceTagLingua.clear();
    // A name that isPlainSegment rejects is refused before any path is built, leaving the table
    // empty.
    if (!isPlainSegment(sLingua))
        return false;

    const QString path = resolveFile(joinPath(programFolder, QStringLiteral("languages")),
                                      sLingua + QLatin1String(".lng"));
    bool ok = false;
    QByteArray bytes = readFileBytes(path, &ok);
    if (!ok)
        return false;

    // The search runs over the raw bytes, so a mention anywhere, even on a comment line, counts as
    // present.
    if (!bytes.contains(QByteArray(kListinoTag.data(), kListinoTag.size()))) {
        // The entry is appended after a blank line and encoded in CP1252, the encoding the module
        // is read back with below.
        const QString entry = kCrLf + kCrLf + kListinoTag + kCrLf
            + defaultListinoObbligatorio(sLingua);
        const QByteArray extended = bytes + toCp1252(entry);
        // A module that cannot be rewritten (read-only program folder) is used as it is.
        if (writeFileAtomic(path, extended))
            bytes = extended;
    }

    Reader reader { kLanguagePrefix, true, IndiceTagLingua, TestiTagLingua };
    reader.read(splitTagFileLines(fromCp1252(bytes)));
    return true;
}

bool TagTables::CaricaLngFile(const QString& sLingua)
{
    return CaricaLngFile(sLingua, programDir());
}

QString TagTables::LookupMemo::text(const QString& index, const QStringList& texts, const QString& tag, Lookup lookup)
{
    const std::lock_guard lock(m_mutex);
    // Shared data and the same size: the very table the lookups were made in.
    const bool same = m_index.constData() == index.constData() && m_index.size() == index.size() &&
                      m_texts.constData() == texts.constData() && m_texts.size() == texts.size();
    if (!same) {
        m_index = index;
        m_texts = texts;
        // A different table discards every remembered result.
        m_found.clear();
    }
    const auto it = m_found.constFind(tag);
    if (it != m_found.cend())
        return *it;
    // A failed lookup is remembered too; its text is then the whole tag.
    return *m_found.insert(tag, lookup(index, texts, tag));
}

QString TagTables::TestoTagLingua(const QString& tag) const
{
    return m_lingua.text(IndiceTagLingua, TestiTagLingua, tag, [](const QString& index, const QStringList& texts, const QString& tag) {
        // A bare name is wrapped, so "pay_ok" is looked for as "<<4-pay_ok>>". The memo keys on
        // the tag as asked, so "pay_ok" and "<<4-pay_ok>>" are remembered apart.
        return entryText(index, texts, hasTagForm(tag, kLanguagePrefix) ? tag : kLanguagePrefix + tag + kTagEnd);
    });
}

QString TagTables::TestoTagPersonale(const QString& tag) const
{
    // With custom tags off the answer is built without the memo. Any tag that starts with "<<" and
    // ends with ">>" is taken as whole, so "<<4-x>>" is looked for as it stands in the custom
    // index.
    if (IndiceTagPersonali.isEmpty())
        return hasTagForm(tag, QLatin1String("<<")) ? tag : kCustomPrefix + tag + kTagEnd;
    return m_personali.text(IndiceTagPersonali, TestiTagPersonali, tag, [](const QString& index, const QStringList& texts, const QString& tag) {
        return entryText(index, texts, hasTagForm(tag, QLatin1String("<<")) ? tag : kCustomPrefix + tag + kTagEnd);
    });
}

bool TagTables::isShopTag(int n) const
{
    // The bounds keep the number at three digits, matching the "#nnn" entries of TagDelNegozio.
    return n >= 1 && n <= kMaxEntries && TagDelNegozio.contains(QLatin1Char('#') + tagNumber(n));
}

QString TagTables::defaultListinoObbligatorio(const QString& moduleName)
{
    // The name is matched without regard to case; any name other than the two listed gets the
    // English text.
    const QString name = moduleName.toLower();
    if (name == QLatin1String("italiano"))
        return QStringLiteral("Siamo spiacenti, non sei abilitato ad effettuare acquisti: per "
                              "maggiori informazioni rivolgiti al gestore del negozio");
    if (name == QLatin1String("francese"))
        return QStringLiteral(
            "Nous sommes d&eacutesol&eacutes, mais vous n'avez pas la facult&eacute de faire "
            "des achats sur ce site. Pour plus d'information, veuillez contacter nostre service "
            "client.");
    return QStringLiteral("Sorry, you're not allowed to buy on this store: please apply to the "
                          "store manager for further information");
}

QStringList splitTagFileLines(const QString& text)
{
    return splitLines(text, LineEnds::CrOnly);
}

QString tagNumber(int n)
{
    // Zero-padded to width 3, so 7 gives "007"; a number above 999 comes out longer, not cut.
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

} // namespace mx
