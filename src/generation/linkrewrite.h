#pragma once
// Rewriting of the references that pool pages and scripts make to other pool files: a file
// name standing between a known pair of delimiters gets the language placeholder
// "<<1-IDlingua>>" just before its extension, and a ".htm" page takes the page extension.
#include <QString>
#include <QStringList>

#include <unordered_map>

namespace mx {

// The placeholder the page expander later replaces with the language suffix.
inline constexpr QLatin1StringView kPlaceholderLingua { "<<1-IDlingua>>" };

// Whether pages take another extension than ".htm": pageExtension is set and, without regard to
// case, not ".htm".
bool changesPageNames(const QString& pageExtension);

// Pattern match with the wildcards of the classic Like operator, case-sensitive:
// "*" any run, "?" one character, "#" one digit, "[a-z]" / "[!a-z]" one character of (not of)
// the list.
bool likeMatch(const QString& text, const QString& pattern);

// One name rewritten in one text: every reference to TestoIn (found without regard to case)
// between one of the delimiter pairs "" '' blank-blank =-blank => blank-> becomes the name's
// base, the placeholder and its (possibly changed) extension. With SubSpace and a name that
// holds a blank, the form with "%20" for each blank is rewritten as well. pageExtension is the
// extension generated pages carry (".php"; "" or ".htm" keeps page names).
QString ReplaceString(const QString& Origine, const QString& TestoIn, bool SubSpace,
                      const QString& pageExtension);

// The whole link list applied to texts. The result is the same as applying ReplaceString for
// every name of the list in order (SubSpace true), but each text is read once: the delimited
// words of the text are looked up in a table of the names. Texts in which references overlap
// each other (possible only with names that hold delimiter characters) take the name-by-name
// way, which defines the result.
class LinkRewriter {
public:
    LinkRewriter(const QStringList& links, const QString& pageExtension);
    QString rewrite(const QString& text) const;

    // The one-pass way alone: false (out untouched) when the text holds overlapping
    // references, whose result depends on the order of the names.
    bool rewriteOnePass(const QString& text, QString* out) const;
    // The name-by-name way, which defines the result.
    QString rewriteByName(const QString& text) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(QStringView v) const noexcept { return qHash(v); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
    };
    void addForm(const QString& form);

    QStringList m_links;
    QString m_pageExtension;
    // case-folded form -> its rewritten form (base, placeholder, extension); the first name of
    // the list wins among names that differ only in case.
    std::unordered_map<QString, QString, Hash, Equal> m_table;
    qsizetype m_maxLength = 0;
    int m_maxInnerStops = 0; // the most right-delimiter characters inside one form
    bool m_tableUsable = true;
};

} // namespace mx
