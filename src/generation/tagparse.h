#pragma once
// The tag language of templates: "<<" + pass digit + "-" + name + ">>". This file holds the
// pure text stages of the page expander: the normalisation of escaped tag brackets, the
// scanner that runs one tag pass over a text, and the language suffix of file names.
#include <QString>
#include <QStringView>
#include <functional>
#include <stdexcept>

namespace mx {

// How deep values may hold further tags of their own pass (a value holding a tag whose value
// holds a tag...). A tag found deeper than this is taken for a value that expands itself
// without end and stops the pass with a TemplateError.
inline constexpr int kMaxTagNesting = 32;

// A fault of the template text found while expanding it: an opening "<<n-" with no ">>" after
// it, or a value that keeps expanding its own tag. The expander places it in the template file
// (locate) before it reaches the caller.
class TemplateError : public std::runtime_error {
public:
    enum class Kind { Unclosed, Runaway };

    // offset: where the tag stands in the text the pass ran over (for a tag inside a value,
    // where the outermost tag of that value stood). tag: the tag as far as it could be read.
    TemplateError(Kind kind, int pass, qsizetype offset, QString tag);

    Kind kind() const { return m_kind; }
    int pass() const { return m_pass; }
    qsizetype offset() const { return m_offset; }
    const QString& tag() const { return m_tag; }
    const QString& file() const { return m_file; }
    int line() const { return m_line; }
    int column() const { return m_column; }

    // The error's offset moved by delta (for a pass run over part of a larger text).
    void shift(qsizetype delta) { m_offset += delta; }

    // Names the template file and computes line and column (from 1) of the error in text.
    // For an unclosed opening that the template itself holds, the line and column are those
    // of that opening in templateText; otherwise the offset is placed in passText.
    void locate(const QString& fileName, const QString& templateText, const QString& passText);

    // The message for the user (Italian), with the file name and position once located.
    QString message() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    void setPosition(const QString& text, qsizetype offset);
    void refresh();

    Kind m_kind;
    int m_pass;
    qsizetype m_offset;
    QString m_tag;
    QString m_file;
    int m_line = 0;
    int m_column = 0;
    QByteArray m_what;
};

// Escaped tag brackets back to plain ones: "&lt;&lt;", "<&lt;", "&lt;<" become "<<",
// "&gt;&gt;", ">&gt;", "&gt;>" become ">>", every "%3c" and "%3e" is upper-cased, then
// "%3C%3C", "<%3C", "%3C<" become "<<" and "%3E%3E", ">%3E", "%3E>" become ">>". Each step
// replaces every occurrence, in this order, case-sensitively.
QString NormalizzaTag(const QString& text);

// The file name with suffix inserted before its last "." (the last "." of the whole string,
// even when it lies in a folder name); a name without "." comes back unchanged.
QString PutSuffisso(const QString& fileName, const QString& suffix);

// The replacement of the tag whose name is given; an empty result removes the tag.
using TagReplacer = std::function<QString(const QString& name)>;

// One tag pass over text, without normalising it first. Every tag of the pass (the opening
// "<<" + pass digit + "-", the name up to the next ">>", the ">>") is replaced by
// replace(name). The scan goes on from the second character of a non-empty replacement (so
// further tags of the pass inside a value are expanded too) and at the same place after an
// empty one. Tags of other passes are plain text. Throws TemplateError for an opening without
// ">>" after it and for values nested deeper than kMaxTagNesting.
QString expandTags(const QString& text, int pass, const TagReplacer& replace);
// The same pass appended to out (a buffer the caller reuses); false, with out untouched, when
// text holds no opening of the pass (the result is then text itself).
bool expandTagsInto(QStringView text, int pass, const TagReplacer& replace, QString& out);
// The replacement of a tag knowing where it was read: depth 0 for a tag written in the text
// itself, 1 and more for a tag read wholly from a value that replaced another tag.
using TagReplacerAt = std::function<QString(const QString& name, int depth)>;
bool expandTagsInto(QStringView text, int pass, const TagReplacerAt& replace, QString& out);

} // namespace mx
