#include "catalogue/search.h"

#include "catalogue/language.h"
#include "platform/db/database.h"
#include "shop/shopstate.h"

#include <sqlite3.h>
#include <vector>

namespace mx
{

namespace
{

// One step of a compiled pattern: a character, any character, a run, a digit or a class.
struct Passo {
    enum Tipo { Carattere, Qualsiasi, Sequenza, Cifra, Classe } tipo = Carattere;
    QChar c;
    bool negata = false;
    std::vector<std::pair<QChar, QChar>> intervalli;

    bool accetta(QChar x) const
    {
        switch (tipo) {
        case Carattere:
            return x == c;
        case Qualsiasi:
            return true;
        case Cifra:
            return x >= u'0' && x <= u'9';
        case Classe: {
            bool dentro = false;
            for (const auto& [da, a] : intervalli)
                dentro = dentro || (x >= da && x <= a);
            return dentro != negata;
        }
        case Sequenza:
            break;
        }
        return false;
    }
};
using Motivo = std::vector<Passo>;

// Compiles a pattern, already in lower case. A "[" without its "]" stands for itself.
Motivo compila(const QString& p)
{
    Motivo out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        Passo s;
        const QChar c = p[i];
        if (c == u'*') {
            s.tipo = Passo::Sequenza;
        } else if (c == u'?') {
            s.tipo = Passo::Qualsiasi;
        } else if (c == u'#') {
            s.tipo = Passo::Cifra;
        } else if (c == u'[' && p.indexOf(u']', i + 1) > i) {
            // The class ends at the first "]" after its first character ("[]]" is no class).
            const qsizetype end = p.indexOf(u']', i + 1);
            s.tipo = Passo::Classe;
            qsizetype j = i + 1;
            if (j < end && p[j] == u'!') {
                s.negata = true;
                ++j;
            }
            for (; j < end; ++j) {
                if (j + 2 < end && p[j + 1] == u'-') {
                    s.intervalli.emplace_back(p[j], p[j + 2]);
                    j += 2;
                } else {
                    s.intervalli.emplace_back(p[j], p[j]);
                }
            }
            i = end;
        } else {
            s.c = c;
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The match of a whole value, a run step going back to take one character more on a miss.
// The pattern is in lower case; the value's characters are compared in lower case one by one.
bool confronta(const Motivo& m, QStringView v)
{
    size_t t = 0, stella = size_t(-1);
    qsizetype i = 0, ripresa = 0;
    while (i < v.size()) {
        if (t < m.size() && m[t].tipo == Passo::Sequenza) {
            stella = t++;
            ripresa = i;
        } else if (t < m.size() && m[t].accetta(v[i].toLower())) {
            ++t;
            ++i;
        } else if (stella != size_t(-1)) {
            t = stella + 1;
            i = ++ripresa;
        } else {
            return false;
        }
    }
    while (t < m.size() && m[t].tipo == Passo::Sequenza)
        ++t;
    return t == m.size();
}

// The text of a value, valid until the value changes.
QStringView testo16(sqlite3_value* v)
{
    const void* p = sqlite3_value_text16(v);
    return QStringView(static_cast<const char16_t*>(p), sqlite3_value_bytes16(v) / 2);
}

void jetlikeSql(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // The pattern is the same for every row of a query: compiled once.
    auto* m = static_cast<Motivo*>(sqlite3_get_auxdata(ctx, 1));
    if (!m) {
        m = new Motivo(compila(testo16(argv[1]).toString().toLower()));
        sqlite3_set_auxdata(ctx, 1, m, [](void* p) { delete static_cast<Motivo*>(p); });
        m = static_cast<Motivo*>(sqlite3_get_auxdata(ctx, 1));
        if (!m) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    sqlite3_result_int(ctx, confronta(*m, testo16(argv[0])) ? 1 : 0);
}

const QString kNonAlfanumerico = QStringLiteral("[!a-zA-Z0-9]");

} // namespace

bool jetLike(const QString& value, const QString& pattern)
{
    return confronta(compila(pattern.toLower()), value);
}

void registraJetLike(Database& db)
{
    try {
        db.scalar(QStringLiteral("SELECT jetlike('', '')"));
        return;
    } catch (const DbError&) {
        // Not registered on this connection yet.
    }
    const int rc = sqlite3_create_function_v2(db.handle(), "jetlike", 2,
        SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, jetlikeSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DbError(DbErrorKind::Other,
            QStringLiteral("jetlike: ") + QString::fromUtf8(sqlite3_errstr(rc)));
}

QString motivoTesto(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'[' || c == u'#')
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

Ricerca sqlRicerca(const ShopState& state, const QString& column, const QString& text, bool parola)
{
    const QString f = sqlIdentifier(CampoLingua(column, state));
    const QString t = motivoTesto(text.trimmed());
    const QString like = QStringLiteral("jetlike(%1, ?)").arg(f);
    Ricerca r;
    QString where;
    if (!parola) {
        where = QStringLiteral("WHERE ") + like;
        r.params = { Value(QLatin1Char('*') + t + QLatin1Char('*')) };
    } else {
        where = QStringLiteral("WHERE (%1) OR (%1) OR (%1)").arg(like);
        r.params = { Value(QLatin1Char('*') + kNonAlfanumerico + t + kNonAlfanumerico
                         + QLatin1Char('*')),
            Value(t + kNonAlfanumerico + QLatin1Char('*')),
            Value(QLatin1Char('*') + kNonAlfanumerico + t) };
    }
    r.sql = SelectLingua(QStringLiteral("articoli"), state.LinguaCorrente,
        where + QStringLiteral(" ORDER BY catID, ordinamento"));
    return r;
}

} // namespace mx
