/*
 * Maps one tag name to its value for a given pass and runs one pass over a template text.
 * InterpretaTag normalises the escaped brackets, then hands each tag name that expandTags finds to
 * tagReplacement. tagReplacement picks the source of the value: the counter before any pass, then
 * by pass a ViewArt call (2), the language text (4), the custom tag (5) or the record field (the
 * others). A tag with no value is written back as it was read, with its own pass digit.
 */
#include "generation/tagparse_pass.h"

#include "generation/expander_records.h"
#include "generation/tagfiles.h"
#include "generation/tagparse.h"
#include "generation/textfuncs.h"

namespace mx {

QString counterPhp()
{
    return QStringLiteral("<?php echo $Contatore; ?>");
}

QString viewArtCall(const QString& fieldName)
{
    return QStringLiteral("<?php echo ViewArt(\"") + phpString(fieldName) +
           QStringLiteral("\"); ?>");
}

bool isCredentialTag(const QString& name)
{
    static const QStringList names{QStringLiteral("db_security"), QStringLiteral("db_hostname"),
                                   QStringLiteral("db_username"), QStringLiteral("db_password"),
                                   QStringLiteral("db_dbname"),   QStringLiteral("bo_username"),
                                   QStringLiteral("bo_password")};
    // The match ignores case, so "DB_Password" is a credential tag as well.
    return names.contains(name, Qt::CaseInsensitive);
}

QString tagReplacement(const QString& name, int pass, const TagRecord* record,
                       const TagTables* tags, qint64 counter, bool phpPage)
{
    // Checked before the pass switch, so "/COUNTER/" is replaced in every pass: on a PHP page by
    // code that prints $Contatore at run time, elsewhere by the decimal text of counter.
    if (name == QLatin1String("/COUNTER/"))
        return phpPage ? counterPhp() : QString::number(counter);
    switch (pass) {
    case 2:
        return viewArtCall(name);
    // With tags null, passes 4 and 5 fall through to rebuilding the tag, so it stays in the page
    // unchanged.
    case 4:
        // The texts of a language module go into PHP pages and scripts as they are: they never
        // open PHP there.
        if (tags)
            return noPhpOpening(tags->TestoTagLingua(name));
        break;
    case 5:
        if (tags)
            return tags->TestoTagPersonale(name);
        break;
    default:
        if (record)
            if (auto v = record->text(name))
                return *v;
        break;
    }
    // No value: the tag stays as it is.
    return QStringLiteral("<<") + QChar(u'0' + pass) + QLatin1Char('-') + name + QLatin1String(">>");
}

QString InterpretaTag(const QString& text, const TagRecord* record, int pass, qint64 counter,
                      int phpPageFlag, const TagTables* tags)
{
    // Any non-zero flag counts as a PHP page.
    const bool php = phpPageFlag != 0;
    return expandTags(NormalizzaTag(text), pass, [&](const QString& name) {
        return tagReplacement(name, pass, record, tags, counter, php);
    });
}

} // namespace mx
