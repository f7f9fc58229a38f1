#include "generation/ordermail.h"

#include "generation/cartscripts_settings.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace mx {

namespace {

// The statement pieces of one output form.
struct MailForm {
    QString head;
    QString lineEnd;
    QString amount;
    QString code;
    QString summary;
};

const MailForm& phpForm()
{
    static const MailForm form{
        QStringLiteral("$info .= \""),
        QStringLiteral("\\r\\n\";\r\n"),
        QStringLiteral("\" . $mail_valuta . $totale_lordo . \""),
        QStringLiteral("\" . $codice . \""),
        QStringLiteral("\" . $riepilogo . \""),
    };
    return form;
}

const MailForm& perlForm()
{
    static const MailForm form{
        QStringLiteral("$info .= \""),
        QStringLiteral("\\n\";\r\n"),
        QStringLiteral("\".$mail_valuta.$FORM{'Totale_Ordine'}.\""),
        QStringLiteral("\".$FORM{'Codice_Ordine'}.\""),
        QStringLiteral("\".$FORM{'Riepilogo'}.\""),
    };
    return form;
}

// Replaces every placeholder (any case) by piece, searching again from the start after each
// replacement.
void replacePlaceholder(QString& line, const QString& placeholder, const QString& piece)
{
    qsizetype p = line.indexOf(placeholder, 0, Qt::CaseInsensitive);
    while (p >= 0) {
        line = line.left(p) + piece + line.mid(p + placeholder.size());
        p = line.indexOf(placeholder, 0, Qt::CaseInsensitive);
    }
}

} // namespace

QString MakeObbligatori(const SettingsRecord& generale)
{
    // No value, or one that is not a number, leaves the default: only the adult declaration.
    qint64 flags = 8;
    const Value v = generale.field(QStringLiteral("campi_obbligatori"));
    if (v.isNumber())
        flags = v.toInt();
    else if (v.type() == Value::Type::Text)
        flags = qint64(parseNumber(v.toString()).value_or(8));
    QString out;
    if (flags & 1)
        out += kCrLf + QStringLiteral("obbl_rsoc = 1;");
    if (flags & 2)
        out += kCrLf + QStringLiteral("obbl_piva = 1;");
    if (flags & 4)
        out += kCrLf + QStringLiteral("obbl_tel = 1;");
    if (!(flags & 8))
        out += kCrLf + QStringLiteral("obbl_magg = 0;");
    return out;
}

QString MakeRedirect(const SettingsRecord& generale)
{
    QString out;
    if (generale.yes(QStringLiteral("autoredirect")))
        out = kCrLf + QStringLiteral("autoredirect = 1;");
    if (generale.yes(QStringLiteral("checkcookies")))
        out += kCrLf + QStringLiteral("checkcookies = 1;");
    return out;
}

QString CreaMail(const QString& sTesto, bool bASP)
{
    if (sTesto.isEmpty())
        return QString();
    QString text = sTesto;
    if (bASP) {
        // Inside the PHP double-quoted string the text must stay literal: a backslash would
        // escape the closing quote and a dollar would interpolate a variable of the order
        // script.
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        text.replace(QLatin1Char('$'), QLatin1String("\\$"));
    }
    text.replace(QLatin1Char('"'), QLatin1String("\\\""));
    if (!bASP)
        text = MakePerl(text);

    QStringList lines = text.split(kCrLf);
    if (lines.last().isEmpty())
        lines.removeLast(); // a final CR LF adds no empty line

    const MailForm& form = bASP ? phpForm() : perlForm();
    QString out;
    for (QString line : lines) {
        replacePlaceholder(line, QStringLiteral("<<importo>>"), form.amount);
        replacePlaceholder(line, QStringLiteral("<<codice>>"), form.code);
        replacePlaceholder(line, QStringLiteral("<<riepilogo>>"), form.summary);
        out += form.head + line + form.lineEnd;
    }
    return kCrLf + out;
}

QString MakePerl(const QString& titolo)
{
    QString t = titolo;
    t.replace(QLatin1Char('@'), QLatin1String("\\@"));
    t.replace(QLatin1Char('"'), QLatin1Char('\''));
    return t;
}

QString NoVirgolette(const QString& testo)
{
    QString t = testo;
    t.replace(QLatin1Char('"'), QLatin1Char('\''));
    return t;
}

} // namespace mx
