/*
 * Writes the department tree of a language as an XML menu and stores it only when its bytes
 * change. XmlWalk recurses from a key through the index's child rows, writing an indented menuitem
 * with picture, title and link for each visible department and wrapping visible children in a
 * submenu. Its seen flags, one per index row, detect a subtree that leads back into itself.
 * CatEsploraXML adds the head and closing element around the root walk, and ScriviShopMenu
 * converts the text to the single-byte code page before comparing and writing.
 */
#include "generation/navigation_xml.h"

#include "generation/navigation_menu.h"
#include "generation/tagparse.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/text.h"

#include <algorithm>

namespace mx {

namespace {

// One indentation step: a department of level n gets 2n steps, and its child elements one more.
const QLatin1String kPad("  ");

// The document head: declaration, the grammar of the menu and the opening element. The
// grammar lists a menu item's picture before its title, the order in which items write them,
// so that the file is valid against its own declaration.
const char* const kHead[] = {
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>",
    "<!DOCTYPE shopmenu [",
    "  <!ELEMENT shopmenu (submenu*)>",
    "  <!ELEMENT submenu (menuitem*)>",
    "  <!ELEMENT menuitem (image*, title*, link*, submenu*)>",
    "  <!ELEMENT title (#PCDATA)>",
    "  <!ELEMENT image (#PCDATA)>",
    "  <!ELEMENT link (#PCDATA)>",
    "]>",
    "<shopmenu>",
};

// Element text: "&", "<" and ">" as entities, and a character the declared ISO-8859-1 cannot
// hold as a numeric character reference, so the file means the same to any reader.
QString xmlText(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else if (c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF))
            out += c;
        else {
            // A valid surrogate pair becomes one reference, e.g. D83D DE00 gives &#128512;, and a
            // lone surrogate gives &#65533;; 0x80–0x9F also land here, e.g. U+0085 gives &#133;.
            char32_t code = c.unicode();
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(c, text.at(++i));
            else if (c.isSurrogate())
                code = 0xFFFD;
            out += QStringLiteral("&#%1;").arg(quint32(code));
        }
    }
    return out;
}

struct XmlWalk {
    const DepartmentIndex& index;
    const QString& lingua;
    QList<char> seen;

    void item(const QString& nID, QString& out)
    {
        const bool isRoot = nID == rootKey();
        // The root has no record; any other key goes through department(), which raises
        // NoCurrentRecord for an unknown key.
        const Department* d = isRoot ? nullptr : &index.department(nID);
        const int level = d ? d->livello : 0;
        const bool visible = d && !d->nascosto;
        const QString indent = level > 0 ? kPad.toString().repeated(2 * level) : QString();

        if (visible) {
            out += indent + QLatin1String("<menuitem>") + kCrLf;
            if (!d->immagine1.isEmpty())
                out += indent + kPad + QLatin1String("<image>") + xmlText(d->immagine1)
                    + QLatin1String("</image>") + kCrLf;
            out += indent + kPad + QLatin1String("<title>") + xmlText(d->titolo)
                + QLatin1String("</title>") + kCrLf;
            out += indent + kPad + QLatin1String("<link>") + xmlText(departmentAddress(*d, lingua))
                + QLatin1String("</link>") + kCrLf;
        }
        // The root writes no element of its own but still walks its children; a hidden department
        // stops here with nothing below it.
        if (!isRoot && !visible)
            return;

        const QList<int>& rows = index.children(nID);
        // The submenu element opens only when at least one child will write an item, so no empty
        // submenu appears.
        const bool anyVisible = std::any_of(rows.begin(), rows.end(),
                                            [this](int r) { return !index.at(r).nascosto; });
        if (anyVisible)
            out += indent + kPad + QLatin1String("<submenu>") + kCrLf;
        for (int row : rows) {
            const Department& child = index.at(row);
            if (child.nascosto)
                continue; // a hidden child writes nothing, nor does anything below it
            // A row reached twice means the tree loops; the message uses the index's cycle, else
            // the parent and child keys.
            if (seen[row])
                throw DepartmentCycleError(index.cycleMessage(
                    index.cycle().isEmpty() ? QStringList { nID, child.ID } : index.cycle()));
            seen[row] = 1;
            item(child.ID, out);
        }
        if (anyVisible)
            out += indent + kPad + QLatin1String("</submenu>") + kCrLf;
        if (visible)
            out += indent + QLatin1String("</menuitem>") + kCrLf;
    }
};

} // namespace

void CatEsploraXML(const DepartmentIndex& departments, const QString& nID, QString& Out1,
                   const QString& Lingua)
{
    // One clear flag per row; for a non-root start its own row is marked, so a path back to it
    // counts as a cycle.
    XmlWalk walk { departments, Lingua, QList<char>(departments.size(), 0) };
    if (nID == rootKey()) {
        Out1.clear();
        for (const char* line : kHead)
            Out1 += QLatin1String(line) + kCrLf;
    } else {
        const int row = departments.find(nID);
        if (row >= 0)
            walk.seen[row] = 1;
    }
    walk.item(nID, Out1);
    if (nID == rootKey())
        Out1 += QLatin1String("</shopmenu>") + kCrLf;
}

QString shopMenuXml(const DepartmentIndex& departments, const QString& Lingua)
{
    QString text;
    CatEsploraXML(departments, rootKey(), text, Lingua);
    return text;
}

ShopMenuResult ScriviShopMenu(const DepartmentIndex& departments, const QString& cartellaSito,
                              const QString& Lingua)
{
    ShopMenuResult result;
    if (GetSetting(QStringLiteral("AppIni"), QStringLiteral("XMLmenu")) == QLatin1String("0"))
        return result;
    result.built = true;
    result.path = joinPath(cartellaSito, PutSuffisso(QStringLiteral("shopmenu.xml"), Lingua));
    const QByteArray bytes = toCp1252(shopMenuXml(departments, Lingua));
    bool readable = false;
    const QByteArray old = readFileBytes(result.path, &readable);
    // An unchanged file is left alone, so written and failed both stay false; an unreadable old
    // file or an empty text always goes to the write.
    if (readable && !bytes.isEmpty() && old == bytes)
        return result;
    result.written = writeFileAtomic(result.path, bytes);
    result.failed = !result.written;
    return result;
}

} // namespace mx
