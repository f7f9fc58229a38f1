// The small rules of a department page: names, columns, sub-page counts, the navigator, the
// department picture and the checks of the page names.
#include "sitebuild/deptpages.h"

#include "sitebuild/itemrecord_prices.h"
#include "platform/db/recordset.h"
#include "platform/files.h"
#include "platform/numbers.h"

#include <QHash>
#include <cmath>

namespace mx {

// Builds PHP that runs on the page: when $mp exceeds 1 it writes each number from 1 to $mp,
// linking every one to pagina+suffix+".php?n=" except the one equal to $sp, which is bold, with "
// - " between numbers.
QString DepartmentPages::navigator(const QString& pagina, const QString& suffix)
{
    const QStringList lines = {
        QStringLiteral("<?php"),
        QStringLiteral("if ($mp > 1) {"),
        QStringLiteral("for ($np = 1; $np <= $mp; $np++) {"),
        QStringLiteral("if ($np != $sp) {"),
        QStringLiteral("?>"),
        QStringLiteral("<A HREF=\"") + pagina + suffix + QStringLiteral(".php?n=<?php echo $np; ?>\"><?php echo $np; ?></A>"),
        QStringLiteral("<?php"),
        QStringLiteral("}"),
        QStringLiteral("else {"),
        QStringLiteral("?>"),
        QStringLiteral("<B><?php echo $np; ?></B>"),
        QStringLiteral("<?php"),
        QStringLiteral("}"),
        QStringLiteral("if ($np<>$mp) {print \" - \";}"),
        QStringLiteral("}"),
        QStringLiteral("}"),
        QStringLiteral("?>"),
    };
    const QString crlf = QStringLiteral("\r\n");
    // The snippet starts and ends with a CRLF, so it sits on lines of its own wherever it is
    // inserted.
    return crlf + lines.join(crlf) + crlf;
}

QString DepartmentPages::modelPage(const Value& templateField)
{
    // A Null template gives an empty name, which fails the test below and falls to "modello1.htm";
    // "modello3" becomes "modello3.htm", while "Modello3" fails because the match is
    // case-sensitive.
    const QString name = templateField.isNull() ? QString() : templateField.toString() + QStringLiteral(".htm");
    // "modello*.htm", matched with case; a name that is not one plain file name is no model.
    if (name.startsWith(QStringLiteral("modello")) && name.endsWith(QStringLiteral(".htm"))
        && name.size() >= 11 && isPlainSegment(name))
        return name;
    return QStringLiteral("modello1.htm");
}

int DepartmentPages::columns(const Value& affiancati, const QString& defaultColumns)
{
    int columns = 0;
    // The default is read first; an unparsable or overflowing default leaves 0, which ends as 1
    // unless the department's own value replaces it.
    if (const auto d = parseNumber(defaultColumns)) {
        try {
            columns = CInt(*d);
        } catch (const NumberOverflow&) {
            columns = 0;
        }
    }
    if (!affiancati.isNull()) {
        std::optional<double> own;
        // Text is parsed and numeric fields are taken as double; any other type keeps the default.
        if (affiancati.type() == Value::Type::Text)
            own = parseNumber(affiancati.toString());
        else if (affiancati.isNumber())
            own = affiancati.toDouble();
        if (own) {
            try {
                columns = CInt(*own);
            } catch (const NumberOverflow&) {
                // a value that does not convert leaves the default
            }
        }
    }
    // Out-of-range values are not clamped: affiancati "8" gives 1, not 6; Null affiancati with
    // default "3" gives 3.
    return columns < 1 || columns > 6 ? 1 : columns;
}

int DepartmentPages::itemsPerPage(const Value& maxarticoli)
{
    // An empty value reads as the default instead of stopping the build.
    const double v = isEmptyField(maxarticoli) ? 0 : maxarticoli.toDouble();
    // The negated test also sends NaN to the default, as it does 0.4 or a negative value.
    if (!(v >= 1))
        return 200;
    // Values above 1e9 are capped so the int conversion cannot overflow; others are rounded to the
    // nearest integer in the current rounding mode.
    return v > 1e9 ? 1000000000 : int(std::nearbyint(v));
}

int DepartmentPages::subPageCount(int itemCount, int perPage)
{
    // This is the ceiling of itemCount/perPage: 450 items at 200 per page give floor(449/200 + 1)
    // = 3; 0 items give floor(0.995) = 0, raised to 1.
    const int count = int(std::floor((double(itemCount) - 1.0) / double(perPage) + 1.0));
    return count < 1 ? 1 : count;
}

std::optional<QString> DepartmentPages::pictureTag(const Value& name, const Value& width, const Value& height)
{
    // A Null name leaves the field unwritten, while an empty name writes an empty tag.
    if (name.isNull())
        return std::nullopt;
    const QString n = name.toString();
    if (n.isEmpty())
        return QString();
    QString tag;
    // Sizes are written only when width is non-zero; with a zero or Null width, height is ignored
    // too.
    if (!width.isNull() && width.toDouble() != 0.0) {
        const auto size = [](const Value& v) {
            return isEmptyField(v) ? QString() : Format(v.toDouble(), QStringLiteral("#####"));
        };
        tag = QStringLiteral("<img border=|0| src=|") + n + QStringLiteral("| width=|") + size(width)
              + QStringLiteral("| height=|") + size(height) + QStringLiteral("|>");
    } else {
        tag = QStringLiteral("<img border=|0| src=|") + n + QStringLiteral("|>");
    }
    // The '|' characters stand in for the attribute quotes while the tag is assembled and all
    // become '"' here.
    tag.replace(QLatin1Char('|'), QLatin1Char('"'));
    return tag;
}

QStringList DepartmentPages::generalPageNames(const QString& poolPages, const QString& poolScripts)
{
    QStringList names;
    // Only ".htm" files of the page pool count, compared in lower case, so the names returned are
    // lower case.
    for (const QString& file : listFiles(poolPages)) {
        const QString lower = file.toLower();
        if (!lower.endsWith(QStringLiteral(".htm")))
            continue;
        const QString base = lower.chopped(4);
        if (base.startsWith(QStringLiteral("modello")) || base.startsWith(QStringLiteral("results")))
            continue; // department models; the results page keeps ".htm"
        // paymsg yields the two names payok and payerr, and thankyou yields thankyou1 to
        // thankyou4, rather than their own base names.
        if (base == QStringLiteral("paymsg")) {
            names << QStringLiteral("payok") << QStringLiteral("payerr");
        } else if (base == QStringLiteral("thankyou")) {
            for (int k = 1; k <= 4; ++k)
                names << base + QString::number(k);
        } else {
            names << base;
        }
    }
    if (!poolScripts.isEmpty())
        for (const QString& file : listFiles(poolScripts))
            if (file.toLower().endsWith(QStringLiteral(".php")))
                names << file.toLower().chopped(4);
    return names;
}

void DepartmentPages::checkPageNames(const Recordset& categorie, const QString& suffix, const QStringList& generalPages)
{
    // The check walks a clone of the set.
    Recordset rs = categorie.clone();
    QHash<QString, QString> seen; // lower-case page name -> department key
    const auto who = [&rs] {
        const QString title = rs.value(QStringLiteral("titolo")).toString();
        const QString key = rs.value(QStringLiteral("ID")).toString();
        return title.isEmpty() ? key : QStringLiteral("%1 (%2)").arg(title, key);
    };
    for (; !rs.eof(); rs.moveNext()) {
        const QString pagina = rs.value(QStringLiteral("pagina")).toString();
        const QString key = rs.value(QStringLiteral("ID")).toString();
        // The name becomes a file name and stands in links and in the PHP code of the page; a
        // letter outside plain ASCII would reach the server under another name than its links.
        static const QString unsafe = QStringLiteral("\"<>?#;");
        // The whole file name must be one plain segment, and pagina itself must avoid the listed
        // characters and anything above 0x7E.
        bool bad = !isPlainSegment(pagina + suffix + QStringLiteral(".php"));
        for (const QChar c : pagina)
            bad = bad || unsafe.contains(c) || c.unicode() > 0x7E;
        if (bad || pagina.isEmpty())
            throw CatalogueValueError(
                QStringLiteral("Il nome della pagina del reparto %1 non è valido: '%2'.\r\n"
                               "Il nome non può essere vuoto, deve essere scritto in caratteri ASCII (senza lettere accentate) "
                               "e non può contenere i caratteri \" < > ? # / \\ : ; correggerlo e ricostruire il negozio.")
                    .arg(who(), pagina));
        // Names are compared in lower case, so "Home" and "home" collide, and a general-page clash
        // is reported before a duplicate.
        const QString lower = pagina.toLower();
        if (generalPages.contains(lower))
            throw CatalogueValueError(
                QStringLiteral("La pagina '%1' del reparto %2 ha lo stesso nome di una pagina generale del "
                               "negozio.\r\nCambiare il nome della pagina del reparto e ricostruire il negozio.")
                    .arg(pagina, who()));
        if (seen.contains(lower))
            throw CatalogueValueError(
                QStringLiteral("I reparti %1 e %2 hanno lo stesso nome di pagina '%3'.\r\n"
                               "Cambiare il nome della pagina di uno dei due e ricostruire il negozio.")
                    .arg(seen.value(lower), who(), pagina));
        // The stored label names the first department in a later duplicate's message.
        seen.insert(lower, who());
    }
}

} // namespace mx
