/*
 * Expands brace groups in schema text into repeated lines or whole statements, and removes "--"
 * comments. expandFamilies cuts the text into lines and tracks whether each line begins a
 * statement; a group on such a line repeats the statement up to the line ending in ';', while
 * every other line goes through expandLine. That function parses the groups into a Pattern, lists
 * every combination, and turns all copies but the last into list items. Malformed groups throw
 * FamilyError with the 1-based line number.
 */
#include "families.h"

#include <cctype>
#include <vector>

namespace mx::makedb {

namespace {

// A line cut into literal pieces and groups: pieces[0] group[0] pieces[1] group[1] ... pieces[n].
struct Pattern {
    // There is always one more piece than groups, and pieces may be empty: "{1..2}x" gives the
    // pieces "" and "x".
    std::vector<std::string> pieces;
    std::vector<std::vector<std::string>> groups;
};

// Empty text is rejected, so "..5" and "3.." are bad ranges; the cast to unsigned char keeps
// isdigit defined for bytes above 127.
bool allDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// An item without ".." is kept as written, the empty item included; "1..3" gives 1, 2, 3, "3..3"
// gives one item and "5..3" throws.
void addItem(std::string_view item, std::vector<std::string>& out, int lineNo)
{
    const size_t dots = item.find("..");
    if (dots == std::string_view::npos) {
        out.emplace_back(item);
        return;
    }
    const std::string_view from = item.substr(0, dots), to = item.substr(dots + 2);
    if (!allDigits(from) || !allDigits(to))
        throw FamilyError(lineNo, "bad range '" + std::string(item) + "'");
    // Values are written back without leading zeros: "01..03" gives 1, 2, 3.
    const long a = std::stol(std::string(from)), b = std::stol(std::string(to));
    if (a > b)
        throw FamilyError(lineNo, "empty range '" + std::string(item) + "'");
    for (long v = a; v <= b; ++v)
        out.push_back(std::to_string(v));
}

Pattern parse(std::string_view line, int lineNo)
{
    Pattern p;
    std::string piece;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '}')
            throw FamilyError(lineNo, "'}' without '{'");
        if (c != '{') {
            piece += c;
            ++i;
            continue;
        }
        // The first '}' after the '{' closes the group, so a second '{' inside the body shows
        // nesting.
        const size_t close = line.find('}', i);
        if (close == std::string_view::npos)
            throw FamilyError(lineNo, "'{' without '}'");
        const std::string_view body = line.substr(i + 1, close - i - 1);
        if (body.find('{') != std::string_view::npos)
            throw FamilyError(lineNo, "nested '{'");
        std::vector<std::string> items;
        size_t start = 0;
        // Every comma splits, keeping empty items: "{,_l2}" gives "" and "_l2"; each group
        // therefore holds at least one item.
        for (;;) {
            const size_t comma = body.find(',', start);
            addItem(body.substr(start, comma == std::string_view::npos ? body.npos : comma - start),
                    items, lineNo);
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        // The literal text before the group becomes the next piece, so pieces and groups
        // alternate.
        p.pieces.push_back(std::move(piece));
        piece.clear();
        p.groups.push_back(std::move(items));
        i = close + 1;
    }
    // The text after the last group, possibly empty, is the final piece.
    p.pieces.push_back(std::move(piece));
    return p;
}

// Every combination of the pattern's groups, the last group changing fastest.
std::vector<std::string> combinations(const Pattern& p)
{
    std::vector<std::string> out;
    // One index per group, counted like an odometer whose last digit turns fastest.
    std::vector<size_t> at(p.groups.size(), 0);
    for (;;) {
        std::string s = p.pieces[0];
        for (size_t g = 0; g < p.groups.size(); ++g)
            s += p.groups[g][at[g]] + p.pieces[g + 1];
        out.push_back(std::move(s));
        size_t g = p.groups.size();
        // Carries from the last group leftwards, resetting each full group to 0: with groups of 2
        // and 3 items the indexes run 00, 01, 02, 10, 11, 12, and then the carry leaves the first
        // group and ends the loop.
        while (g > 0 && ++at[g - 1] == p.groups[g - 1].size())
            at[--g] = 0;
        if (g == 0)
            return out;
    }
}

bool isComment(std::string_view line)
{
    const size_t first = line.find_first_not_of(" \t");
    // Leading blanks are allowed before the "--".
    return first != std::string_view::npos && line.substr(first, 2) == "--";
}

// Counts '\r' as blank, so an empty line of CRLF text is blank.
bool isBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// Length of the line's SQL: up to a "--" comment outside quotes, without trailing blanks.
size_t sqlLength(std::string_view line)
{
    // Only single quotes are tracked; a doubled quote toggles twice, so "--" inside a string
    // literal is not taken as a comment.
    bool quoted = false;
    size_t end = line.size();
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\'')
            quoted = !quoted;
        else if (!quoted && line.compare(i, 2, "--") == 0) {
            end = i;
            break;
        }
    }
    const size_t last = line.substr(0, end).find_last_not_of(" \t\r");
    // Gives 0 for a line that is all blanks or begins with a comment.
    return last == std::string_view::npos ? 0 : last + 1;
}

bool endsStatement(std::string_view line)
{
    const size_t n = sqlLength(line);
    // A comment after the ';' still ends the statement: "x = 0; -- note" ends one.
    return n > 0 && line[n - 1] == ';';
}

// The copies of a line are items of one list: every copy but the last ends with a comma in
// place of the line's own ending (";" or nothing), so the line reads as its last copy.
std::string asListItem(const std::string& copy)
{
    // "a INT," is kept; "x = 0; -- c" becomes "x = 0, -- c"; "lingua1 TEXT(50)" becomes "lingua1
    // TEXT(50),", the comment and blanks after the SQL staying in place.
    const size_t n = sqlLength(copy);
    if (n > 0 && copy[n - 1] == ',')
        return copy;
    if (n > 0 && copy[n - 1] == ';')
        return copy.substr(0, n - 1) + ',' + copy.substr(n);
    return copy.substr(0, n) + ',' + copy.substr(n);
}

void expandLine(std::string_view line, int lineNo, std::string& out)
{
    // Comment lines are copied even with braces; a line without '{' is copied too, but a stray '}'
    // in it is an error.
    if (isComment(line) || line.find('{') == std::string_view::npos) {
        if (line.find('}') != std::string_view::npos && !isComment(line))
            throw FamilyError(lineNo, "'}' without '{'");
        out.append(line);
        out += '\n';
        return;
    }
    const std::vector<std::string> copies = combinations(parse(line, lineNo));
    // "x{1..3} = 0;" gives "x1 = 0,", "x2 = 0," and "x3 = 0;".
    for (size_t i = 0; i < copies.size(); ++i)
        out += (i + 1 < copies.size() ? asListItem(copies[i]) : copies[i]) + '\n';
}

} // namespace

std::string expandFamilies(std::string_view text)
{
    std::vector<std::string_view> lines;
    // A last line without '\n' is still taken, a final '\n' adds no empty line, and every output
    // line ends with '\n'.
    for (size_t start = 0; start < text.size();) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos)
            nl = text.size();
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }

    std::string out;
    // True until a line that ends a statement is passed, and again after it; blank and comment
    // lines leave it unchanged.
    bool atStart = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const int lineNo = static_cast<int>(i) + 1;
        if (isComment(line) || isBlank(line)) {
            expandLine(line, lineNo, out);
            continue;
        }
        // A group on any later line of a statement repeats only that line, as list items.
        if (!atStart || line.find('{') == std::string_view::npos) {
            expandLine(line, lineNo, out);
            atStart = endsStatement(line);
            continue;
        }
        // A group on the first line of a statement repeats the whole statement.
        size_t last = i;
        // The statement runs to the first line ending in ';', or to the end of the text when none
        // does.
        while (!endsStatement(lines[last]) && last + 1 < lines.size())
            ++last;
        // Each copy of the first line is followed by the rest of the statement, itself expanded,
        // so groups on later lines work in every copy; these head copies get no added comma.
        for (const std::string& head : combinations(parse(line, lineNo))) {
            out += head + '\n';
            for (size_t j = i + 1; j <= last; ++j)
                expandLine(lines[j], static_cast<int>(j) + 1, out);
        }
        i = last;
        atStart = true;
    }
    return out;
}

std::string stripComments(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Tracks both single and double quotes, so quoted names are also left untouched.
    char quote = 0; // the quote character of the literal or name we are in
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            out += c;
            // In "'it''s'" the second quote closes and the third reopens, giving the same output
            // as one literal.
            if (c == quote)
                quote = 0; // a doubled quote closes and reopens: same result
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            // Blanks before the comment go too, so "a INT,  -- x" becomes "a INT,".
            while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
                out.pop_back();
            while (i < text.size() && text[i] != '\n' && text[i] != '\r')
                ++i;
            // Stops at '\n' or '\r', so CRLF line ends are kept.
            --i; // the line end is copied by the next round
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace mx::makedb
