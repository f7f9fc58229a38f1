#include "generation/linkrewrite.h"

#include <vector>

namespace mx {

namespace {

// The delimiter pairs, in the order the name-by-name way tries them.
constexpr char16_t kLeft[6] = { u'"', u'\'', u' ', u'=', u'=', u' ' };
constexpr char16_t kRight[6] = { u'"', u'\'', u' ', u' ', u'>', u'>' };

bool isLeftDelimiter(QChar c)
{
    return c == u'"' || c == u'\'' || c == u' ' || c == u'=';
}

bool isRightDelimiter(QChar c)
{
    return c == u'"' || c == u'\'' || c == u' ' || c == u'>';
}

bool isPair(QChar left, QChar right)
{
    switch (left.unicode()) {
    case u'"':
    case u'\'':
        return right == left;
    case u' ':
    case u'=':
        return right == u' ' || right == u'>';
    default:
        return false;
    }
}

// One character of a Like pattern at p[pi] against c; sets next to the pattern position after
// it. A "[" without its "]" stands for itself.
bool matchOne(QStringView p, qsizetype pi, QChar c, qsizetype* next)
{
    const QChar pc = p[pi];
    *next = pi + 1;
    if (pc == u'?')
        return true;
    if (pc == u'#')
        return c >= u'0' && c <= u'9';
    if (pc == u'[') {
        const qsizetype close = p.indexOf(u']', pi + 1);
        if (close > pi) {
            *next = close + 1;
            qsizetype i = pi + 1;
            bool negate = false;
            if (i < close && p[i] == u'!') {
                negate = true;
                ++i;
            }
            bool in = false;
            for (; i < close; ++i) {
                if (i + 2 < close && p[i + 1] == u'-') {
                    in = in || (c >= p[i] && c <= p[i + 2]);
                    i += 2;
                } else {
                    in = in || c == p[i];
                }
            }
            return in != negate;
        }
    }
    return c == pc;
}

// The rewritten form of one name: its base (before the first "."), the placeholder and its
// extension, where ".htm" (alone or followed by a non-alphanumeric) becomes the page extension
// unless the base ends in "results".
QString rewrittenForm(const QString& name, const QString& pageExtension)
{
    const qsizetype dot = name.indexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    QString ext = dot < 0 ? QString() : name.mid(dot);
    if (changesPageNames(pageExtension)) {
        const QString lower = ext.toLower();
        if ((lower == QLatin1String(".htm") || likeMatch(lower, QStringLiteral(".htm[!a-z0-9]*")))
            && base.right(7).toLower() != QLatin1String("results"))
            ext = pageExtension + ext.mid(4);
    }
    return base + kPlaceholderLingua + ext;
}

// One sweep of one form of a name over the text, pair by pair.
void sweep(QString& text, const QString& name, const QString& pageExtension)
{
    const QString replacement = rewrittenForm(name, pageExtension);
    for (int k = 0; k < 6; ++k) {
        const QString pattern = QChar(kLeft[k]) + name + QChar(kRight[k]);
        qsizetype p = text.indexOf(pattern, 0, Qt::CaseInsensitive);
        while (p >= 0) {
            text.replace(p + 1, name.size(), replacement);
            p = text.indexOf(pattern, p + 1, Qt::CaseInsensitive);
        }
    }
}

// text.toCaseFolded(), which folds one code point at a time and keeps the length, with a quick
// path for the ASCII letters that make up most of a page.
QString caseFolded(const QString& text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            d[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        else if (QChar::isSurrogate(c))
            return text.toCaseFolded(); // a pair folds as one code point
        else
            d[i] = QChar(QChar::toCaseFolded(c));
    }
    return out;
}

QString withEncodedBlanks(const QString& name)
{
    QString s = name;
    return s.replace(u' ', QLatin1String("%20"));
}

} // namespace

bool changesPageNames(const QString& pageExtension)
{
    return !pageExtension.isEmpty() && pageExtension.toLower() != QLatin1String(".htm");
}

bool likeMatch(const QString& text, const QString& pattern)
{
    const QStringView t(text), p(pattern);
    qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        qsizetype next = 0;
        if (pi < p.size() && p[pi] == u'*') {
            starP = pi++;
            starT = ti;
        } else if (pi < p.size() && matchOne(p, pi, t[ti], &next)) {
            ++ti;
            pi = next;
        } else if (starP >= 0) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

QString ReplaceString(const QString& Origine, const QString& TestoIn, bool SubSpace,
                      const QString& pageExtension)
{
    QString result = Origine;
    sweep(result, TestoIn, pageExtension);
    if (SubSpace && TestoIn.contains(u' '))
        sweep(result, withEncodedBlanks(TestoIn), pageExtension);
    return result;
}

LinkRewriter::LinkRewriter(const QStringList& links, const QString& pageExtension)
    : m_links(links), m_pageExtension(pageExtension)
{
    for (const QString& name : links) {
        addForm(name);
        if (name.contains(u' '))
            addForm(withEncodedBlanks(name));
    }
    // The placeholder holds "<" and ">"; names or a page extension with those characters (or
    // delimiters in the extension) could form new references after a rewrite.
    for (const QChar c : pageExtension)
        if (isLeftDelimiter(c) || isRightDelimiter(c) || c == u'<')
            m_tableUsable = false;
}

void LinkRewriter::addForm(const QString& form)
{
    if (form.isEmpty())
        return;
    if (form.contains(u'<') || form.contains(u'>'))
        m_tableUsable = false;
    m_table.emplace(form.toCaseFolded(), rewrittenForm(form, m_pageExtension));
    m_maxLength = std::max(m_maxLength, form.size());
    int stops = 0;
    for (const QChar c : form)
        stops += isRightDelimiter(c) ? 1 : 0;
    m_maxInnerStops = std::max(m_maxInnerStops, stops);
}

QString LinkRewriter::rewriteByName(const QString& text) const
{
    QString result = text;
    for (const QString& name : m_links)
        result = ReplaceString(result, name, true, m_pageExtension);
    return result;
}

QString LinkRewriter::rewrite(const QString& text) const
{
    QString out;
    if (rewriteOnePass(text, &out))
        return out;
    return rewriteByName(text);
}

// One pass: at every left delimiter, the words up to the next right delimiters are looked up
// in the table. Every reference found is rewritten, as long as no two references overlap (a
// reference's delimiters may be shared with its neighbours). When they overlap, the order of
// the names decides and false is returned.
bool LinkRewriter::rewriteOnePass(const QString& text, QString* out) const
{
    if (!m_tableUsable)
        return false;
    const qsizetype n = text.size();
    if (m_table.empty() || n < 3) {
        *out = text;
        return true;
    }
    const QString folded = caseFolded(text);
    std::vector<qsizetype> nextStop(n + 1, n);
    for (qsizetype i = n - 1; i >= 0; --i)
        nextStop[i] = isRightDelimiter(text[i]) ? i : nextStop[i + 1];

    struct Hit {
        qsizetype start, end;
        const QString* replacement;
    };
    std::vector<Hit> hits;
    qsizetype lastEnd = 0;
    for (qsizetype i = 1; i < n; ++i) {
        const QChar left = text[i - 1];
        if (!isLeftDelimiter(left))
            continue;
        bool found = false;
        qsizetype r = nextStop[i];
        for (int stops = 0; r < n && r - i <= m_maxLength && stops <= m_maxInnerStops; ++stops) {
            if (r > i && isPair(left, text[r])) {
                const auto it = m_table.find(QStringView(folded).mid(i, r - i));
                if (it != m_table.end()) {
                    if (found || i <= lastEnd)
                        return false;
                    found = true;
                    hits.push_back({ i, r, &it->second });
                    lastEnd = r;
                }
            }
            r = nextStop[r + 1];
        }
    }
    if (hits.empty()) {
        *out = text;
        return true;
    }
    out->clear();
    out->reserve(n + qsizetype(hits.size()) * (kPlaceholderLingua.size() + 4));
    qsizetype copied = 0;
    for (const Hit& h : hits) {
        out->append(QStringView(text).mid(copied, h.start - copied));
        out->append(*h.replacement);
        copied = h.end;
    }
    out->append(QStringView(text).mid(copied));
    return true;
}

} // namespace mx
