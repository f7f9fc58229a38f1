#include "generation/tagparse.h"

#include "generation/textsearch.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <vector>

namespace mx {

namespace {

QString openingOf(int pass)
{
    return QStringLiteral("<<") + QChar(u'0' + pass) + QLatin1Char('-');
}

// The text a pass scans: a stack of views, the front of the text last. The template text is
// the bottom view; every non-empty replacement is pushed on top (without its first character,
// which is already written out), so a replacement is scanned again without copying what
// follows it. Openings and closings may straddle two views.
class TagStream {
public:
    struct Seg {
        QStringView view;
        int depth;        // 0 for the pass's own text, n for a value inserted n levels deep
        qsizetype origin; // for depth > 0: offset in the pass text of the outermost tag
    };

    TagStream(QStringView text) : m_text(text)
    {
        if (!text.isEmpty())
            m_segs.push_back({text, 0, 0});
    }

    // Offset (from the front) of the first occurrence of needle at or after from, or -1.
    qsizetype find(QStringView needle, qsizetype from) const
    {
        qsizetype base = 0;
        for (auto i = qsizetype(m_segs.size()) - 1; i >= 0; --i) {
            const QStringView v = m_segs[size_t(i)].view;
            const qsizetype n = v.size();
            if (from < base + n) {
                const qsizetype start = from > base ? from - base : 0;
                const qsizetype idx = findText(v, needle, start);
                if (idx >= 0)
                    return base + idx;
                const qsizetype firstStraddle = std::max(start, n - needle.size() + 1);
                for (qsizetype p = firstStraddle; p < n; ++p)
                    if (matchesAt(i, p, needle))
                        return base + p;
            }
            base += n;
        }
        return -1;
    }

    // Appends the first n characters to out and drops them.
    void emitTo(QString& out, qsizetype n)
    {
        while (n > 0 && !m_segs.empty()) {
            Seg& s = m_segs.back();
            const qsizetype k = std::min(n, s.view.size());
            out.append(s.view.first(k));
            advance(k);
            n -= k;
        }
    }

    void emitAll(QString& out) { emitTo(out, std::numeric_limits<qsizetype>::max()); }

    QString take(qsizetype n)
    {
        QString t;
        emitTo(t, n);
        return t;
    }

    // Drops the first n characters.
    void drop(qsizetype n)
    {
        while (n > 0 && !m_segs.empty()) {
            const qsizetype k = std::min(n, m_segs.back().view.size());
            advance(k);
            n -= k;
        }
    }

    // Up to n characters from the front, up to the first line end, without dropping them.
    QString peekLine(qsizetype n) const
    {
        QString t;
        for (auto i = m_segs.rbegin(); i != m_segs.rend() && t.size() < n; ++i)
            for (const QChar c : i->view) {
                if (c == u'\r' || c == u'\n' || t.size() >= n)
                    return t;
                t += c;
            }
        return t;
    }

    void push(QString text, qsizetype from, int depth, qsizetype origin)
    {
        if (from >= text.size())
            return;
        m_store.push_back(std::move(text));
        m_segs.push_back({QStringView(m_store.back()).mid(from), depth, origin});
    }

    bool empty() const { return m_segs.empty(); }
    // The lowest depth among the segments that hold the first n characters. A tag that takes
    // in text of a shallower level (a value ending in "<" before "<1-x>>" of the page) nests
    // no deeper than that level: only a tag read wholly from a value is nested in it.
    int minDepth(qsizetype n) const
    {
        int d = m_segs.back().depth;
        for (auto i = m_segs.rbegin(); i != m_segs.rend() && n > 0; ++i) {
            d = std::min(d, i->depth);
            n -= i->view.size();
        }
        return d;
    }
    // Offset in the pass text of the front character, or of the tag whose value holds it.
    qsizetype frontOrigin() const
    {
        const Seg& s = m_segs.back();
        return s.depth == 0 ? s.view.data() - m_text.constData() : s.origin;
    }

private:
    bool matchesAt(qsizetype seg, qsizetype pos, QStringView needle) const
    {
        qsizetype k = 0;
        for (auto i = seg; i >= 0 && k < needle.size(); --i) {
            const QStringView v = m_segs[size_t(i)].view;
            for (qsizetype p = (i == seg ? pos : 0); p < v.size() && k < needle.size(); ++p, ++k)
                if (v[p] != needle[k])
                    return false;
        }
        return k == needle.size();
    }

    void advance(qsizetype k)
    {
        Seg& s = m_segs.back();
        s.view = s.view.mid(k);
        if (s.view.isEmpty())
            m_segs.pop_back();
    }

    QStringView m_text;
    std::vector<Seg> m_segs;
    std::deque<QString> m_store;
};

int lineBreaksBefore(const QString& text, qsizetype offset, qsizetype* lineStart)
{
    int lines = 0;
    *lineStart = 0;
    for (qsizetype i = 0; i < offset && i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) {
            ++lines;
            *lineStart = i + 1;
        }
    }
    return lines;
}

// Offset of the first opening of the pass after which no ">>" follows, or -1.
qsizetype firstUnclosedOpening(const QString& text, int pass)
{
    const QString opening = openingOf(pass);
    const qsizetype lastClose = text.lastIndexOf(QLatin1String(">>"));
    qsizetype from = lastClose < 0 ? 0 : std::max<qsizetype>(0, lastClose - 3);
    for (qsizetype p = text.indexOf(opening, from); p >= 0; p = text.indexOf(opening, p + 1))
        if (lastClose < p + 4)
            return p;
    return -1;
}

} // namespace

TemplateError::TemplateError(Kind kind, int pass, qsizetype offset, QString tag)
    : std::runtime_error("template error"), m_kind(kind), m_pass(pass), m_offset(offset),
      m_tag(std::move(tag))
{
    refresh();
}

void TemplateError::setPosition(const QString& text, qsizetype offset)
{
    qsizetype lineStart = 0;
    m_line = lineBreaksBefore(text, offset, &lineStart) + 1;
    m_column = int(offset - lineStart) + 1;
}

void TemplateError::locate(const QString& fileName, const QString& templateText,
                           const QString& passText)
{
    m_file = fileName;
    // An opening that stays unclosed in the template itself is the fault; otherwise the tag
    // as the pass saw it usually stands in the template as written.
    const QString normalised = NormalizzaTag(templateText);
    qsizetype inTemplate = m_kind == Kind::Unclosed ? firstUnclosedOpening(normalised, m_pass) : -1;
    if (inTemplate < 0 && !m_tag.isEmpty())
        inTemplate = normalised.indexOf(m_tag);
    if (inTemplate >= 0)
        setPosition(normalised, inTemplate);
    else
        setPosition(passText, m_offset);
    refresh();
}

QString TemplateError::message() const
{
    QString where;
    if (!m_file.isEmpty())
        where = QStringLiteral(" (file '%1', riga %2, colonna %3)").arg(m_file).arg(m_line).arg(m_column);
    else
        where = QStringLiteral(" (posizione %1)").arg(m_offset + 1);
    if (m_kind == Kind::Unclosed)
        return QStringLiteral("Errore nel template: il tag ") + m_tag +
               QStringLiteral(" non è chiuso da >>") + where;
    return QStringLiteral("Errore nel template: il valore del tag ") + m_tag +
           QStringLiteral(" contiene il tag stesso e si ripeterebbe senza fine") + where;
}

void TemplateError::refresh()
{
    m_what = message().toUtf8();
}

namespace {

// The characters of the normalisation's patterns and of what they become.
bool inEscapeAlphabet(QChar c)
{
    switch (c.unicode()) {
    case u'&': case u'l': case u't': case u'g': case u';': case u'<': case u'>':
    case u'%': case u'3': case u'c': case u'C': case u'e': case u'E':
        return true;
    default:
        return false;
    }
}

// The steps, in their order: each pattern and what it becomes.
struct EscapeStep {
    QLatin1StringView pattern, replacement;
};
constexpr EscapeStep kEscapeSteps[] = {
    {QLatin1StringView("&lt;&lt;"), QLatin1StringView("<<")}, {QLatin1StringView("<&lt;"), QLatin1StringView("<<")},
    {QLatin1StringView("&lt;<"), QLatin1StringView("<<")},    {QLatin1StringView("&gt;&gt;"), QLatin1StringView(">>")},
    {QLatin1StringView(">&gt;"), QLatin1StringView(">>")},    {QLatin1StringView("&gt;>"), QLatin1StringView(">>")},
    {QLatin1StringView("%3c"), QLatin1StringView("%3C")},     {QLatin1StringView("%3e"), QLatin1StringView("%3E")},
    {QLatin1StringView("%3C%3C"), QLatin1StringView("<<")},   {QLatin1StringView("<%3C"), QLatin1StringView("<<")},
    {QLatin1StringView("%3C<"), QLatin1StringView("<<")},     {QLatin1StringView("%3E%3E"), QLatin1StringView(">>")},
    {QLatin1StringView(">%3E"), QLatin1StringView(">>")},     {QLatin1StringView("%3E>"), QLatin1StringView(">>")},
};
// The shortest pattern: a shorter run holds none.
constexpr qsizetype kShortestEscape = 3;

// Whether the run can hold a pattern: every pattern holds "&lt;", "&gt;" or "%3", and no step
// makes a "%3" or a "&" that was not there.
bool mayHoldEscape(QStringView run)
{
    for (qsizetype i = 0; i + 2 < run.size(); ++i) {
        const QChar c = run[i];
        if (c == u'%' && run[i + 1] == u'3')
            return true;
        if (c == u'&' && i + 3 < run.size() && (run[i + 1] == u'l' || run[i + 1] == u'g') && run[i + 2] == u't'
            && run[i + 3] == u';')
            return true;
    }
    return false;
}

// Every occurrence of one step's pattern in t replaced, from left to right, as QString::replace
// does (a replacement is not searched again).
void replaceStep(QString& t, const EscapeStep& step)
{
    const qsizetype m = step.pattern.size();
    qsizetype at = QStringView(t).indexOf(step.pattern);
    if (at < 0)
        return;
    QString out;
    out.reserve(t.size());
    qsizetype copied = 0;
    for (; at >= 0; at = QStringView(t).indexOf(step.pattern, at + m)) {
        out.append(QStringView(t).mid(copied, at - copied));
        out.append(step.replacement);
        copied = at + m;
    }
    out.append(QStringView(t).mid(copied));
    t = std::move(out);
}

} // namespace

// One pass over the text. Every pattern is made of the characters of inEscapeAlphabet, and so
// is what it becomes: a match never reaches over another character, and each step leaves those
// characters where they are. The steps over the whole text therefore give the same as the steps
// over each longest run of those characters on its own. And every pattern holds "&lt;", "&gt;"
// or "%3" (the steps make none that was not there), so only the runs that hold one can change:
// the many short runs of a page ("&" of "&nbsp;") are passed over at the cost of the scan.
QString NormalizzaTag(const QString& text)
{
    QString out;
    bool changed = false;
    qsizetype copied = 0;  // text before this is in out (once something changed)
    qsizetype scanned = 0; // runs before this are done
    for (qsizetype p = findEither(text, u'&', u'%'); p >= 0; p = findEither(text, u'&', u'%', scanned)) {
        qsizetype a = p, b = p + 1;
        while (a > scanned && inEscapeAlphabet(text[a - 1]))
            --a;
        while (b < text.size() && inEscapeAlphabet(text[b]))
            ++b;
        scanned = b;
        const QStringView original = QStringView(text).mid(a, b - a);
        if (original.size() < kShortestEscape || !mayHoldEscape(original))
            continue;
        QString run = original.toString();
        for (const EscapeStep& step : kEscapeSteps)
            replaceStep(run, step);
        if (QStringView(run) == original)
            continue;
        if (!changed) {
            out.reserve(text.size());
            changed = true;
        }
        out.append(QStringView(text).mid(copied, a - copied));
        out.append(run);
        copied = b;
    }
    if (!changed)
        return text;
    out.append(QStringView(text).mid(copied));
    return out;
}

QString PutSuffisso(const QString& fileName, const QString& suffix)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return fileName;
    return fileName.left(dot) + suffix + fileName.mid(dot);
}

QString expandTags(const QString& text, int pass, const TagReplacer& replace)
{
    QString out;
    if (!expandTagsInto(text, pass, replace, out))
        return text;
    return out;
}

bool expandTagsInto(QStringView text, int pass, const TagReplacer& replace, QString& out)
{
    return expandTagsInto(text, pass, TagReplacerAt([&](const QString& name, int) { return replace(name); }), out);
}

bool expandTagsInto(QStringView text, int pass, const TagReplacerAt& replace, QString& out)
{
    const QString opening = openingOf(pass);
    qsizetype at = findText(text, opening);
    if (at < 0)
        return false;

    TagStream stream(text);
    out.reserve(out.size() + text.size() + text.size() / 4);
    // The first opening is where the test above found it; each next one is looked for in the
    // stream, which holds the values put back in front of the rest.
    for (;; at = stream.find(opening, 0)) {
        if (at < 0) {
            stream.emitAll(out);
            return true;
        }
        stream.emitTo(out, at);
        const qsizetype origin = stream.frontOrigin();
        const qsizetype close = stream.find(u">>", opening.size());
        if (close < 0)
            throw TemplateError(TemplateError::Kind::Unclosed, pass, origin, stream.peekLine(40));
        const int depth = stream.minDepth(close + 2);
        stream.drop(opening.size());
        const QString name = stream.take(close - opening.size());
        stream.drop(2);
        if (depth >= kMaxTagNesting)
            throw TemplateError(TemplateError::Kind::Runaway, pass, origin,
                                opening + name + QLatin1String(">>"));
        QString value = replace(name, depth);
        if (value.isEmpty())
            continue;
        out += value.at(0); // (not front(): that would make the value a copy of its own)
        stream.push(std::move(value), 1, depth + 1, origin);
    }
}

} // namespace mx
